// ai_artefact.h -- CAIArtefact, the base of every AI object with a place on
// the battlefield: its position on the AI map or on a model's floor, its
// facing, owner, health and radius, and the packed state word that the map,
// the perception code and the minimap read.  Also the minimap blip table and
// the fire-light table that artefacts keep themselves in.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"
#include "engine3d/timed_event.h"

class CAIActor;
struct ai_map_cell;
struct FloorTile;
struct Matrix4;
struct Instance3D;

// ---- The state word, every field ---------------------------------------------
// bits 0-3 condition: 0 alive, 1 dying, 2 on the dying list, 3 dead; any
// nonzero value hides the artefact from the radius queries.
constexpr uint32_t kArtefactConditionMask = 0x0000000Fu;
enum : uint32_t { ARTEFACT_ALIVE = 0, ARTEFACT_DYING = 1, ARTEFACT_DYING_LISTED = 2, ARTEFACT_DEAD = 3 };
// bits 4-7: nonzero while the artefact stands inside a model (floor tiles).
constexpr uint32_t kArtefactInsideShift = 4;
constexpr uint32_t kArtefactInsideMask = 0xFu << kArtefactInsideShift;
// bits 8-11: owner code from the owner's control type.
constexpr uint32_t kArtefactOwnerCodeShift = 8;
constexpr uint32_t kArtefactOwnerCodeMask = 0xFu << kArtefactOwnerCodeShift;
// bits 12-15: the local human player's relation to the owner (1 own side, 4 enemy).
constexpr uint32_t kArtefactRelationShift = 12;
constexpr uint32_t kArtefactRelationMask = 0xFu << kArtefactRelationShift;
// bits 16-19: kind; bits 20-23: sub-kind (models 1).
constexpr uint32_t kArtefactKindShift = 16;
constexpr uint32_t kArtefactSubKindShift = 20;
// bit 25: marked by the selection sets.
constexpr uint32_t kArtefactMarkBit = 1u << 25;
// bit 26: this human is its cell's registered viewer.
constexpr uint32_t kArtefactViewerBit = 1u << 26;
// bit 27: shown on the minimap.
constexpr uint32_t kArtefactMinimapBit = 1u << 27;
// bit 28: kept by construction.
constexpr uint32_t kArtefactKeepBit = 1u << 28;
// bit 29: fire light on.
constexpr uint32_t kArtefactFireLightBit = 1u << 29;
// bit 30: set by the human constructor, cleared at death.
constexpr uint32_t kArtefactHumanBit = 1u << 30;
// bit 31: leader (lighter on the minimap).
constexpr uint32_t kArtefactLeaderBit = 1u << 31;
enum : uint32_t { ARTEFACT_HUMAN = 1, ARTEFACT_KIND2 = 2, ARTEFACT_MODEL = 3, ARTEFACT_VEHICLE = 4 };

// ---- The low flags, a small field the derived classes set as they are built ----
// bit 0: an actor (CAIActor and every class below it).  Perception meets
// every artefact round every perceiver, and asking each whether it is an
// actor walked the class tree through a virtual call.
constexpr uint32_t kArtefactActorFlag = 1u << 0;

class CAIArtefact : public CAIObject {
    AI_CLASS(CAIArtefact, CAIObject)
public:
    CAIArtefact();
    // An artefact deleted in a battle gives up its cell and its blip row.
    ~CAIArtefact() override;

    virtual void SetFacing(int32_t angle);
    virtual void SetPosition(const float* point, int32_t angle);
    virtual void SetPositionXY(int32_t angle, float px, float py);
    // 1 while alive, 0 once dead.
    virtual int Damage(float hit);
    // Deflects a step from `from` towards `to` round the object: `to` and the
    // step length are rewritten when it answers 1 (models only).
    virtual int AvoidClockwise(const float* /*from*/, float* /*to*/, float* /*step*/, float /*margin*/) {
        return 0;
    }
    virtual int AvoidAnticlockwise(const float* /*from*/, float* /*to*/, float* /*step*/, float /*margin*/) {
        return 0;
    }
    // Inclusive: (point - position)^2 <= (radius + margin)^2.
    virtual int InRange(const float* point, float margin) const;

    void SetOwner(int32_t player);
    void SetFireLight(int on);

    // Frames on the facing.
    void RelativeTo(const CAIArtefact* other, float* vector, float* length) const;
    void ToLocal(const float* point, float* out) const;
    void RotateToLocal(float vx, float vy, float* ox, float* oy) const;
    void RotateToWorld(float vx, float vy, float* ox, float* oy) const;
    void ToWorld(const float* local, float* out) const;
    int32_t AngleTo(int32_t heading) const { return (heading - facing) & 0xFFF; }
    int32_t AbsoluteAngle(int32_t relative) const { return (facing + relative) & 0xFFF; }

    ai_map_cell* GetCell() const { return cell; }
    void SetCell(ai_map_cell* c) { cell = c; }
    void SetNextInCell(CAIArtefact* next) { nextInCell = next; }
    int32_t GetObject3D() const { return object3D; }
    int32_t GetBlip() const { return blip; }
    void SetBlip(int32_t b) { blip = b; }
    uint32_t GetKind() const { return Kind(); }

    uint32_t Condition() const { return state & kArtefactConditionMask; }
    void SetCondition(uint32_t c) { state = (state & ~kArtefactConditionMask) | (c & 15u); }
    uint32_t Kind() const { return (state >> kArtefactKindShift) & 15u; }
    void SetKind(uint32_t kind) {
        state = (state & ~(15u << kArtefactKindShift)) | ((kind & 15u) << kArtefactKindShift);
    }
    uint32_t Relation() const { return (state & kArtefactRelationMask) >> kArtefactRelationShift; }
    bool IsInside() const { return (state & kArtefactInsideMask) != 0; }
    bool IsMarked() const { return (state & kArtefactMarkBit) != 0; }
    // Answers as IsKindOf(CAIActor) does, from the flag the actor's
    // constructor set.
    bool IsActor() const { return (lowFlags & kArtefactActorFlag) != 0; }
    // What the planner tracks in its groups: living humans, and the vehicles
    // still standing, which a caravan cannot travel without.
    bool IsTracked() const {
        return (state & kArtefactHumanBit) != 0 || (Kind() == ARTEFACT_VEHICLE && Condition() == ARTEFACT_ALIVE);
    }

    float x = 0.0f, y = 0.0f;
    float groundHeight = -1.0f;
    int32_t facing = 0;
    CAIArtefact* nextInCell = nullptr;
    ai_map_cell* cell = nullptr;
    FloorTile* floor = nullptr;
    int32_t owner = -1;
    int32_t object3D = -1;
    int32_t blip = -1;
    float health = 0.0f;
    float radius = 0.0f;
    float bodyHeight = 0.0f;
    float strength = 0.0f;
    uint32_t state = 0;
    uint32_t lowFlags = 0;  // the low flags, above

private:
    void Move(int32_t angle, float px, float py, bool strict);
    void WalkFloor(float px, float py, bool strict);
};

// The battle world's census flag: set when the world changed (a death, a
// new parent index); the census clears it.
extern int32_t gAiWorldChanged;

// ---- A model's floor tile (links point at the tiles across each edge) ------
struct FloorTile {
    CAIArtefact* owner;        // the model whose instance this tile belongs to
    FloorTile* links[4];       // the tile across edge k (corner k to k + 1), or null
    float corners[4][3];       // x, y, height
    float edgeCosts[4];
    float centre[3];
    float radius;
    float normalX, normalY;
    float inverseNormalHeight;
    float planeValue;
    float pathDistance;
    FloorTile* predecessor;
};

// ---- One vertex of a model's outline (32 bytes, in memory as in the file) ----
// The vertices run clockwise seen from above: a point P lies on the inner
// side of the edge to the next vertex when dx P.y - dy P.x <= lineValue.
struct OutlineVertex {
    float x, y;
    float dx, dy;            // unit direction to the next vertex
    float lineValue;         // dx y - dy x
    float outwardX, outwardY;  // (x, y) / distance
    float distance;          // from the model's origin
};

// ---- What the map asks of models until the model module installs its calls --
struct AIModelCalls {
    int (*Inside)(const CAIArtefact* model, float px, float py, float margin);
    int (*GetStyle)(const CAIArtefact* model);
    int (*Geometry)(const CAIArtefact* model);  // the model type's geometry value
    void (*AddOccupant)(CAIArtefact* model, CAIArtefact* occupant);
    void (*RemoveOccupant)(CAIArtefact* model, CAIArtefact* occupant);
    CAIArtefact* (*FirstOccupant)(const CAIArtefact* model);
    float (*LargestRadius)();
    int (*FloorTileCount)(const CAIArtefact* model);
    // The occupant after `occupant` in the model's list, or null.
    CAIArtefact* (*NextOccupant)(const CAIArtefact* model, const CAIArtefact* occupant);
    // 1 when the outline, pushed out by the margin, lies on both sides of the
    // segment ahead of `from`.
    int (*CrossesSegment)(const CAIArtefact* model, const float* from, const float* to, float length, float margin);
    // A path over linked floor tiles from `from` to `to` (from first), or a
    // count of 0 and null; the array is on the AI heap.
    void (*FindFloorPath)(FloorTile* from, FloorTile* to, FloorTile*** path, int32_t* count);
    // A path from a tile to the door tile nearest the point (or the nearest
    // by path without one), the door tile first.
    void (*FindFloorPathToPoint)(CAIArtefact* model, FloorTile* from, const float* point, FloorTile*** path,
                                 int32_t* count);
    void (*Mount)(CAIArtefact* model, CAIArtefact* occupant, FloorTile* tile);
    void (*UnMount)(CAIArtefact* model, CAIArtefact* occupant);
    int (*DoorCount)(const CAIArtefact* model);
    // Door tile k is the model's floor tile k; its world door point and
    // outward direction.
    FloorTile* (*DoorTile)(const CAIArtefact* model, int door);
    void (*DoorPoint)(const CAIArtefact* model, int door, float* point, float* direction);
    // The table of models, in the order they were made; a slot whose model
    // is gone answers null.
    int (*ModelCount)();
    CAIActor* (*ModelAt)(int index);
    // Sets the burning bit of an actor that is a building (1), or leaves
    // any other actor alone (0).
    int (*SetBurning)(CAIActor* actor);
    // 1 when the segment from `from` to `to` touches the model's outline
    // (either end within it, or the way between passing in through a side).
    int (*MeetsSegment)(const CAIArtefact* model, const float* from, const float* to);
};
// The installed calls; null puts the stand-in back (a model is its circle,
// has no occupants, style 0, geometry 0, no larger radius than 0, no doors,
// no floor paths, crosses nothing, mounts nobody; there are no models, and
// nothing burns; a segment that meets its circle meets the model).
void aiModel_InstallCalls(const AIModelCalls* calls);
const AIModelCalls& aiModel_Calls();

// ---- Minimap blips -------------------------------------------------------------
constexpr int kAiMaxBlips = 256;
struct aiMap_Blip {
    int32_t colour;  // 0xRRGGBB
    Matrix4* frame;
    CAIArtefact* artefact;
};
extern aiMap_Blip gAiBlips[kAiMaxBlips];
extern int32_t gAiBlipCount;
void aiMap_AddBlip(CAIArtefact* a);
void aiMap_RemoveBlip(CAIArtefact* a);
// An artefact that has just been given its 3D object takes the blip its
// place calls for: its placing on the grid came first, when a blip could
// not yet be given, and one standing still would never be shown.  Humans
// by the rule of a move (own always, others in seen cells), buildings and
// engines when the radar draws them.
void aiMap_ShowOnMinimap(CAIArtefact* a);
// A blip's colour as 0xRRGGBB for an artefact of that relation (1 own, 2
// allied, 3 neutral, 4 enemy; leaders lighter), 0 where the radar shows
// none; and the frame of its 3D object the radar reads its place from.
int32_t aiMap_BlipColour(const CAIArtefact* a, uint32_t relation);
Matrix4* aiMap_BlipFrame(const CAIArtefact* a);
// From the artefact after `after` (the head when null) to the list's end.
void aiMap_AddBlipsInCell(ai_map_cell* cell, CAIArtefact* after);
void aiMap_RemoveBlipsInCell(ai_map_cell* cell, CAIArtefact* after);

// ---- Fire lights -----------------------------------------------------------------
constexpr int kAiMaxFireLights = 32;
// The engine reads and removes the entries itself.
using aiMap_FireLight = Ai3dFireLight;
extern aiMap_FireLight gAiFireLights[kAiMaxFireLights];
extern int32_t gAiFireLightCount;

// Plays sample slot at the AI point (x, y) and height at the AI tick due,
// full volume, through the 3D side's timed events.
void ai_PlaySoundAt(int32_t slot, uint32_t due, float x, float y, float height);
