// ai_model.h -- CAIModel, the AI side of every large 3D object that
// soldiers walk around or into: buildings, siege vehicles and other placed
// models.  Each type's geometry (outline, floor tiles, doors) lives once in
// the pools in model coordinates; each model keeps a copy turned and moved
// to its place, which the occupancy queries, the path follower and the
// perception use.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_model_type.h"

constexpr int kAiMaxModels = 128;
constexpr uint32_t kAiModelPoolSize = 4096;

class CAIModel : public CAIActor {
    AI_CLASS(CAIModel, CAIActor)
public:
    // Entered in the table of models; "Too many models" past 128.
    CAIModel();
    ~CAIModel() override;

    // Each followed by Bind (the position ones once the model has a type).
    void SetFacing(int32_t angle) override;
    void SetPosition(const float* point, int32_t angle) override;
    void SetPositionXY(int32_t angle, float px, float py) override;
    int AvoidClockwise(const float* from, float* to, float* step, float margin) override;
    int AvoidAnticlockwise(const float* from, float* to, float* step, float margin) override;
    virtual void Mount(CAIArtefact* a, FloorTile* tile);
    virtual void UnMount(CAIArtefact* a);

    // Gives the model its type and geometry: from the data file, or in a
    // 3D battle regenerated from the 3D object and written to the file.
    void Model(int32_t modelType);
    // The world copy from the type, the position and the facing.
    void Bind();
    void SetClan(int32_t clanIndex);
    void AddOccupant(CAIArtefact* a);
    void RemoveOccupant(CAIArtefact* a);
    int CountOccupants() const;

    int Inside(const float* point, float margin) const;
    int CrossesSegment(const float* from, const float* to, float length, float margin) const;
    // 1 when the step from `from` to `to` passes in through a side of the
    // outline, its corners pushed out by the margin.
    int EntersOutline(const float* from, const float* to, float margin) const;
    // 1 when the segment from `from` to `to` touches the outline: an end
    // within it, or the way between passing in through a side.  A model
    // without an outline is met by every segment.
    int MeetsSegment(const float* from, const float* to) const;
    const OutlineVertex* OutlinePoint(int i) const { return &outline[i]; }
    int GetStyle() const;
    // Unit vector from the middle of the tile's edge 0-1 to that of 2-3.
    void DoorDirection(int tile, float* out) const;
    static int PointInTile(const FloorTile* tile, const float* point);
    void FindContacts();
    void DropContacts();
    void FindFloorPathToPoint(FloorTile* from, const float* point, FloorTile*** path, int32_t* count);

    // Present for the behaviours to come; nothing calls them yet.
    int OutlineInside(const CAIModel* other) const;
    FloorTile* NearestCornerTile(const float* point, int doorsOnly) const;
    FloorTile* TileUnder(const float* point, float* height, int doorsOnly) const;
    static void DoorwayPoint(const FloorTile* tile, float* out);
    int RandomOutlineEdge() const;

    int32_t index = 0;
    int32_t type = 0;
    int32_t outlineCount = 0;
    OutlineVertex* outline = nullptr;
    FloorTile* floorTiles = nullptr;
    int32_t floorTileCount = 0;
    int32_t doorCount = 0;
    CAIModel* contactPrevious = nullptr;
    CAIModel* contactNext = nullptr;
    CAIArtefact* occupants = nullptr;
    float rectangle[4][2] = {};
    int32_t clan = -1;
    float doorPoints[4][2] = {};
    float doorDirections[4][2] = {};
    // 1 when the order to move into the model can be given: a building whose
    // data has doors to walk in by (a vehicle's doors are its crew's
    // stations, no way in).
    int32_t vehicleEntry = 0;

    // As AvoidAnticlockwise (anticlockwise) or AvoidClockwise, leaving out
    // the corners that lie within `passed` of from: one standing at a
    // corner has come round it, and the way round is by the next.
    int AvoidPast(const float* from, float* to, float* step, float margin, bool anticlockwise, float passed);

private:
    int Avoid(const float* from, float* to, float* step, float margin, float sign, float passed);
};

// A path over linked tiles, `from` first; count 0 and null when `to` cannot
// be reached.  The array is on the AI heap.
void aiModel_FindFloorPath(FloorTile* from, FloorTile* to, FloorTile*** path, int32_t* count);

// Per battle: no models, empty pools, largest radius 0, every bound type
// unbound again; the model calls of the runtime are installed.
void aiModel_ResetTypes();
void aiModel_Uninit();
// The keywords ("Model_Tracing", "internal_model_tracing",
// "Model_BinaryLoad", "Model_BinarySave", "Building_SlopeClamp") and the
// classes CAIModel and CAIBuilding.
void aiModel_RegisterClasses();

int aiModel_Count();
// Empties the table of models (the per-battle reset).
void aiModel_ForgetModels();
// Hands the runtime this module's model calls.
void aiModel_InstallRuntimeCalls();
CAIModel* aiModel_Get(int i);
float aiModel_LargestRadius();
uint32_t aiModel_VerticesUsed();
uint32_t aiModel_TilesUsed();
// Takes room at the pools' ends; past 4096 is fatal.
OutlineVertex* aiModel_TakeVertices(uint32_t n);
FloorTile* aiModel_TakeTiles(uint32_t n);
// The type's geometry into the pools (links made pointers).
void aiModel_InstallType(ModelTypeRecord* record, const struct AIModelData& data);

extern int32_t gAiModelTracing, gAiInternalModelTracing, gAiModelBinaryLoad, gAiModelBinarySave;
extern float gAiBuildingSlopeClamp;
