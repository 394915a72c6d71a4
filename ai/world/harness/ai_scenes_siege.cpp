// ai_scenes_siege.cpp -- the siege engines at work: a catapult crewed and
// thrown at a watch post, a ram against a palisade gate, a siege tower
// docking against a palisade tower.  The engines and buildings are made as
// their 3D objects would give them, so that the scenes need no archive.
// Distances are AI map units on the shipped tuning (see ai_battle_scenes.cpp).
#include "ai/world/harness/ai_scenes_siege.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "ai/agents/ai_vehicle_agent.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_regen.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

constexpr float kDoorDip = -0.01f;
constexpr float kStationDepth = 0.2f;
constexpr int32_t kVehicleStyle = 6;

// A quadrilateral in the bridge's 3D order (x, height, y), clockwise seen
// from above; corners 0 and 3 at `dip` make edge 3-0 a doorway.
void Quad(std::vector<float>* out, float x0, float y0, float x1, float y1, float dip, bool outerLow) {
    // Corners 0 and 3 lie on the outer side: y0 for a tile on the low side,
    // y1 (and the order turned half round) for one on the high side.
    const float c[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const float d[4][2] = {{x1, y1}, {x1, y0}, {x0, y0}, {x0, y1}};
    const auto& p = outerLow ? c : d;
    for (int k = 0; k < 4; ++k) {
        out->push_back(p[k][0]);
        out->push_back(k == 0 || k == 3 ? dip : 0.0f);
        out->push_back(p[k][1]);
    }
}

void Install(int32_t type, const char* name, int32_t style, float halfX, float halfY, float height,
             const std::vector<float>& internal, int lengthenDoors) {
    const float external[] = {-halfX, -halfY, halfX, -halfY, halfX, halfY, -halfX, halfY};
    AIModelNodes nodes{};
    nodes.name = name;
    nodes.external = external;
    nodes.externalCount = 4;
    nodes.internal = internal.data();
    nodes.internalCount = int(internal.size() / 3);
    const float ground[6] = {-halfX, halfX, -halfY, halfY, 0.0f, 0.003f};
    const float full[6] = {-halfX, halfX, -halfY, halfY, kDoorDip, height};
    memcpy(nodes.groundBounds, ground, sizeof ground);
    memcpy(nodes.fullBounds, full, sizeof full);
    nodes.lengthenDoors = lengthenDoors;
    AIModelData data;
    aiModel_Regenerate(nodes, &data);
    // The map and the movers ask the models through these; the harness
    // leaves them out while its battles have no models.
    aiModel_InstallRuntimeCalls();
    ModelTypeRecord& r = gModelTypes[type];
    r = ModelTypeRecord{};
    strncpy(r.name, name, sizeof r.name - 1);
    r.style = style;
    r.width = 2.0f * halfX;
    r.depth = 2.0f * halfY;
    aiModel_InstallType(&r, data);
    r.height = height;
    r.object = 0;  // bound: no 3D object to load it from
}

}  // namespace

void aiSiege_InstallVehicleType(int32_t type, const char* name, int32_t tiles, float halfLength, float halfWidth) {
    std::vector<float> internal;
    // The crew stands on platforms beside the frame, outside its outline,
    // stepping on over the platform's outer side.
    const float w = halfWidth;
    // Stations: back left, front left, back right, front right.
    const float xs[2][2] = {{-0.35f, -0.05f}, {0.05f, 0.35f}};  // the platforms may overhang
    for (int32_t k = 0; k < tiles && k < 4; ++k) {
        const auto& x = xs[k & 1];
        if (k < 2)
            Quad(&internal, x[0], -w - kStationDepth, x[1], -w, kDoorDip, true);
        else
            Quad(&internal, x[0], w, x[1], w + kStationDepth, kDoorDip, false);
    }
    // The rest down the middle of the frame, back to front: the last one is
    // the front.
    const int32_t rest = tiles > 4 ? tiles - 4 : 0;
    const float span = 2.0f * halfLength * 0.9f;
    for (int32_t k = 0; k < rest; ++k) {
        const float x0 = -span * 0.5f + span * float(k) / float(rest);
        const float x1 = -span * 0.5f + span * float(k + 1) / float(rest);
        Quad(&internal, x0, -w * 0.8f, x1, w * 0.8f, 0.0f, true);
    }
    Install(type, name, kVehicleStyle, halfLength, halfWidth, 0.8f, internal, 0);
}

void aiSiege_InstallBuildingType(int32_t type, const char* name, float halfX, float halfY, float height, bool floor) {
    std::vector<float> internal;
    if (floor) {
        // The door tile on the low y side, a tile behind it.
        Quad(&internal, -0.4f * halfX, -halfY, 0.4f * halfX, -0.6f * halfY, kDoorDip, true);
        Quad(&internal, -0.4f * halfX, -0.6f * halfY, 0.4f * halfX, 0.6f * halfY, 0.0f, true);
    }
    Install(type, name, 0, halfX, halfY, height, internal, 1);
}

CAIVehicle* aiSiege_Vehicle(CAIBattleHarness& h, const char* className, int32_t type, int side, float x, float y,
                            int32_t facing) {
    auto* v = static_cast<CAIVehicle*>(aiClass_CreateByName(className));
    const float at[2] = {x, y};
    v->SetPosition(at, facing);
    v->Model(type);
    v->SetOwner(h.Side(side)->index);
    gAiWorldChanged = 1;
    return v;
}

CAIBuilding* aiSiege_Building(CAIBattleHarness& h, int32_t type, int side, float x, float y, int32_t facing) {
    CAIBuilding* b = h.Building(type, x, y, facing);
    b->SetOwner(h.Side(side)->index);
    return b;
}

// ---- The scenes ------------------------------------------------------------------------

namespace {

constexpr int32_t kBroadSword = 2, kTarge = 1, kLeather = 2;
constexpr float kMiddle = 128.0f;
constexpr int32_t kEast = 0, kWest = 2048;
const AIHarnessHuman kSwordsman{kBroadSword, kTarge, kLeather, 0.0f, false};

constexpr int32_t kCatapultType = 78, kRamType = 80, kTowerType = 81;
constexpr int32_t kWatchPostType = 31, kPalisadeTowerType = 46;
// The palisade gate's number, which the building flags make a target for
// rams and catapults.
constexpr int32_t kPalisadeGateType = 61;

// What the scene is about, for its printer and its marks; a new battle
// starts afresh.
struct SiegeScene {
    CAIVehicle* vehicle = nullptr;
    CAIBuilding* target = nullptr;
    uint32_t tick = 0;
    int32_t crew = 0;
    int32_t state = -1;
    float strength = 0.0f;
    bool collapsed = false, opened = false, docked = false;
};
SiegeScene gScene;

double D(float v) { return static_cast<double>(v); }

}  // namespace

bool aiSiege_GroundOpen(const CAIBuilding* b) {
    constexpr uint32_t kOpen = AIMAP_OPEN_XM | AIMAP_OPEN_XP | AIMAP_OPEN_YM | AIMAP_OPEN_YP;
    const float at[2] = {b->x, b->y};
    const ai_map_cell* c = aiMap_Cells() ? aiMap_GetCell(at) : nullptr;
    return c && (c->flags & kOpen) == kOpen;
}

namespace {

// The engine, six soldiers behind it and the target ahead of it, facing
// the engine so that its approach points lie on this side; a keeper of the
// target's side far off, so that the battle goes on until the scene ends.
void Siege(CAIBattleHarness& h, const AISceneOptions& o, const char* vehicleClass, int32_t vehicleType,
           const char* vehicleName, int32_t tiles, float frame, int32_t targetType, float targetX) {
    if (h.CurrentTick() == UINT32_MAX) h.Tick();
    aiSiege_InstallVehicleType(vehicleType, vehicleName, tiles, frame, 0.6f * frame);
    switch (targetType) {
    case kWatchPostType: aiSiege_InstallBuildingType(targetType, "Watch Post", 0.5f, 0.5f, 1.5f, false); break;
    case kPalisadeGateType: aiSiege_InstallBuildingType(targetType, "Palisade Gate", 0.3f, 1.2f, 1.0f, false); break;
    default: aiSiege_InstallBuildingType(targetType, "Palisade Tower", 0.6f, 0.6f, 2.0f, true); break;
    }
    gScene = SiegeScene{};
    CAIVehicle* v = aiSiege_Vehicle(h, vehicleClass, vehicleType, 0, kMiddle - 4.0f, kMiddle, kEast);
    CAIBuilding* target = aiSiege_Building(h, targetType, 1, targetX, kMiddle, kEast);
    gScene.vehicle = v;
    gScene.target = target;
    gScene.strength = target->health;
    const int n = o.members >= 1 ? (o.members < 12 ? o.members : 12) : 6;
    CAIPlayer* p = h.Side(0);
    p->ResetOrder(0);
    p->AddOrderActor(aiRoot_OffsetOf(v));
    for (int i = 0; i < n; ++i) {
        CAIHuman* s = h.Human(0, kSwordsman, kMiddle - 6.0f, kMiddle + (float(i) - float(n - 1) * 0.5f) * 0.4f, kEast);
        p->AddOrderActor(aiRoot_OffsetOf(s));
    }
    p->AddOrderActor(aiRoot_OffsetOf(target));
    h.Human(1, kSwordsman, kMiddle + 40.0f, kMiddle + 40.0f, kWest);
    p->IssueOrder(aiClass_FindByName("CAIAttack"));
}

// Four of six man the catapult and two walk beside it; it drives, turns to
// the post, aims and throws until the post falls.
void Catapult(CAIBattleHarness& h, const AISceneOptions& o) {
    Siege(h, o, "CAICatapult", kCatapultType, "Catapult", 4, 0.5f, kWatchPostType, kMiddle + 6.0f);
}
// A ram against a palisade gate until it falls and its ground opens.
void Ram(CAIBattleHarness& h, const AISceneOptions& o) {
    Siege(h, o, "CAIRam", kRamType, "Battering Ram", 4, 0.5f, kPalisadeGateType, kMiddle + 2.0f);
}
// A siege tower against a palisade tower: approach, then dock.  The tower
// stops at its stand-off (0.288) outside the building's circle, and its
// docking tile links only while the two circles overlap: its own radius
// must be larger than the stand-off.
void Tower(CAIBattleHarness& h, const AISceneOptions& o) {
    Siege(h, o, "CAISiegeTower", kTowerType, "Siege Tower", 8, 0.5f, kPalisadeTowerType, kMiddle + 2.0f);
}

const CAIVehicleAgent* AgentOf(const CAIVehicle* v) {
    return v && v->agent && v->agent->IsKindOf(CAIVehicleAgent::sClassEntry->id)
               ? static_cast<const CAIVehicleAgent*>(v->agent)
               : nullptr;
}

// The edge of the tower's docking tile that leads onto another model, or -1.
int32_t DockedEdge(const CAIVehicle* v) {
    if (v->floorTileCount <= kSiegeTowerDockTile) return -1;
    const FloorTile& t = v->floorTiles[kSiegeTowerDockTile];
    for (int32_t e = 0; e < 4; ++e)
        if (t.links[e] && t.links[e]->owner != v) return e;
    return -1;
}

// The vehicle's line and one per human member; then what happened since
// the last print: mounts, shots, hits, the collapse, the dock.
void PrintSiege(FILE* out) {
    SiegeScene& s = gScene;
    const uint32_t now = ai_kernel.tick;
    const CAIVehicle* v = s.vehicle;
    if (!v) return;
    s.tick = now;
    const CAIVehicleAgent* a = AgentOf(v);
    const int32_t state = a ? a->Data(0)->state : -1;
    fprintf(out, "vehicle\tclass=%s\tstate=%d\tspeed=%.4f\theading=%d\tdrive=%u\tcrew=%d\tx=%.3f\ty=%.3f\n",
            v->GetClassName(), state, D(v->speed), v->facing, v->driveFlags, v->crewCount, D(v->x), D(v->y));
    if (a)
        for (uint32_t i = 1; i < a->memberCount; ++i) {
            const AIVehicleMemberData* d = a->Data(int32_t(i));
            fprintf(out, "crew\t%u\thuman=%d\tstate=%d\tstation=%d\thold=%.3f,%.3f\n", i, a->Member(int32_t(i))->object3D,
                    d->state, d->station, D(d->hold[0]), D(d->hold[1]));
        }
    if (v->crewCount != s.crew) fprintf(out, "event\t%u\tmounted\tcrew=%d\n", now, v->crewCount);
    s.crew = v->crewCount;
    // The throw and the first work action come in one step: a catapult
    // newly working has thrown.
    if (state == VEHICLE_WORK_SECOND && s.state != state && v->IsKindOf(CAICatapult::sClassEntry->id)) {
        const auto* c = static_cast<const CAICatapult*>(v);
        const CAIArtefact* t = s.target;
        const float height = 0.5f * t->bodyHeight + t->groundHeight - (c->groundHeight + 0.64f);
        fprintf(out, "event\t%u\tshot\tdistance=%.3f\theight=%.3f\televation=%d\tspeed=%.3f\n", now, D(c->aimDistance),
                D(height), c->elevation, D(c->launchSpeed));
    }
    s.state = state;
    const CAIBuilding* t = s.target;
    if (t->health != s.strength) fprintf(out, "event\t%u\thit\tstrength=%.3f\n", now, D(t->health));
    s.strength = t->health;
    if (!s.collapsed && t->Condition() != ARTEFACT_ALIVE) {
        s.collapsed = true;
        fprintf(out, "event\t%u\tcollapse\tbuilding=b%d\n", now, t->index);
    }
    if (!s.opened && (t->buildingFlags & BUILDING_REOPENS) && s.collapsed && aiSiege_GroundOpen(t)) {
        s.opened = true;
        fprintf(out, "event\t%u\topened\tbuilding=b%d\n", now, t->index);
    }
    const int32_t edge = DockedEdge(v);
    if (!s.docked && edge >= 0) {
        s.docked = true;
        fprintf(out, "event\t%u\tdocked\ttile=%d\tedge=%d\tbuilding=b%d\n", now, kSiegeTowerDockTile, edge,
                static_cast<const CAIModel*>(v->floorTiles[kSiegeTowerDockTile].links[edge]->owner)->index);
    }
}

void Outline(AISceneCanvas& canvas, const CAIModel* m, uint8_t r, uint8_t g, uint8_t b) {
    for (int32_t i = 0; i < m->outlineCount; ++i) {
        const OutlineVertex* p = m->OutlinePoint(i);
        const OutlineVertex* q = m->OutlinePoint((i + 1) % m->outlineCount);
        canvas.Line(p->x, p->y, q->x, q->y, r, g, b);
    }
}

// The target's outline (red once down), the vehicle's (yellow) with its
// stations' doorways, the crew by state: white walking to a station, green
// mounted, blue the spares' hold points.
void MarkSiege(AISceneCanvas& canvas) {
    const SiegeScene& s = gScene;
    if (!s.vehicle) return;
    const bool down = s.target->Condition() != ARTEFACT_ALIVE;
    Outline(canvas, s.target, 200, down ? 40 : 200, down ? 40 : 200);
    Outline(canvas, s.vehicle, 255, 220, 40);
    for (int32_t k = 0; k < s.vehicle->crewNeeded && k < s.vehicle->floorTileCount; ++k) {
        const FloorTile& t = s.vehicle->floorTiles[k];
        canvas.Line(t.corners[0][0], t.corners[0][1], t.corners[1][0], t.corners[1][1], 255, 140, 0);
    }
    const CAIVehicleAgent* a = AgentOf(s.vehicle);
    if (!a) return;
    for (uint32_t i = 1; i < a->memberCount; ++i) {
        const AIVehicleMemberData* d = a->Data(int32_t(i));
        const CAIActor* m = a->Member(int32_t(i));
        if (d->state >= CREW_TO_DOOR && d->state <= CREW_MOUNTED) {
            const bool on = d->state != CREW_TO_DOOR;
            canvas.Dot(m->x, m->y, 2, on ? 60 : 255, 255, on ? 60 : 255);
        } else if (d->state >= CREW_TO_HOLD) {
            canvas.Dot(d->hold[0], d->hold[1], 2, 80, 140, 255);
        }
    }
}

// A tower has docked; anything else has brought its target down, and a
// gate's ground is open again.
bool SiegeDone() {
    const SiegeScene& s = gScene;
    if (!s.vehicle) return false;
    if (s.vehicle->IsKindOf(CAISiegeTower::sClassEntry->id)) return DockedEdge(s.vehicle) >= 0;
    if (s.target->Condition() == ARTEFACT_ALIVE) return false;
    return !(s.target->buildingFlags & BUILDING_REOPENS) || aiSiege_GroundOpen(s.target);
}

const AIScene kSiegeScenes[] = {
    {"siege-catapult", "six soldiers crew a catapult and throw at a watch post until it falls", Catapult, PrintSiege,
     MarkSiege, SiegeDone},
    {"siege-ram", "a crewed ram strikes a palisade gate until it falls", Ram, PrintSiege, MarkSiege, SiegeDone},
    {"siege-tower", "a crewed siege tower drives to a palisade tower and docks", Tower, PrintSiege, MarkSiege,
     SiegeDone},
};

}  // namespace

const AISceneTable aiScenes_Siege = {kSiegeScenes, int(std::size(kSiegeScenes))};

bool aiSiege_SceneDone() { return SiegeDone(); }
