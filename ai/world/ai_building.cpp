// ai_building.cpp -- CAIBuilding: flags, damage, collapse and fire.
#include "ai/world/ai_building.h"

#include <cmath>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_drama_state.h"
#include "engine3d/ai3d_services.h"
#include "kernel/numeric.h"

namespace {

// The action of a person taken out of the battle.
constexpr uint32_t kActionLeaveBattle = 0x10000010u;

bool IsHuman(const CAIArtefact* a) {
    const AIClassEntry* human = aiClass_FindByName("CAIHuman");
    return human && a->IsKindOf(human->id);
}

// Every living occupant takes the hit; a person it kills leaves the battle.
void HitOccupants(CAIModel* m, float hit) {
    for (CAIArtefact* o = m->occupants; o;) {
        CAIArtefact* next = o->nextInCell;
        if (o->Condition() == ARTEFACT_ALIVE && !o->Damage(hit) && IsHuman(o))
            static_cast<CAIActor*>(o)->PlayAction(kActionLeaveBattle, &o->x, o->facing, 0);
        o = next;
    }
}

void TellDamage(CAIBuilding* b, uint32_t due, float fraction) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_SetBuildingDamage;
    e->due = due;
    e->subject.p = b;
    e->value.f = fraction;
    timedEvent_Schedule(e, 1);
}

void Burst(const CAIBuilding* b, uint32_t due) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_ImpactBurst;
    e->due = due;
    e->subject.f = b->x, e->value.f = b->groundHeight, e->word3.f = b->y;
    e->word4.f = b->radius;
    timedEvent_Schedule(e, 1);
}

// The square of cells the building may cover, kept on the grid.
struct Square {
    int x0, y0, x1, y1;
};
Square FootprintSquare(const CAIBuilding* b) {
    Square s{num_TruncToInt(b->x - b->radius), num_TruncToInt(b->y - b->radius), num_TruncToInt(b->x + b->radius),
             num_TruncToInt(b->y + b->radius)};
    if (s.x0 < 0) s.x0 = 0;
    if (s.y0 < 0) s.y0 = 0;
    if (s.x1 > 254) s.x1 = 255;
    if (s.y1 > 254) s.y1 = 255;
    return s;
}

bool CornerInside(const CAIBuilding* b, int x, int y) {
    if (x > 255 || y > 255) return true;
    const float p[2] = {static_cast<float>(x), static_cast<float>(y)};
    return b->Inside(p, 0.0f) != 0;
}

// The four edges of a cell in the order lower, right, upper, left: the
// passage bit here, the neighbour across and its bit.
struct EdgeSide {
    int ax, ay, bx, by;  // the edge's corners, relative to the cell
    uint32_t here;
    int nx, ny;
    uint32_t there;
};
constexpr EdgeSide kEdges[4] = {
    {0, 0, 1, 0, AIMAP_OPEN_YM, 0, -1, AIMAP_OPEN_YP},
    {1, 0, 1, 1, AIMAP_OPEN_XP, 1, 0, AIMAP_OPEN_XM},
    {0, 1, 1, 1, AIMAP_OPEN_YP, 0, 1, AIMAP_OPEN_YM},
    {0, 0, 0, 1, AIMAP_OPEN_XM, -1, 0, AIMAP_OPEN_XP},
};

// How far inside the outline an edge's middle must lie: an outline that
// runs along the middle of a row of cells (a stronghold piece of even size
// set on the half cell) only touches it.
constexpr float kMiddleDepth = 1.0f / 1024.0f;

// How deep a point lies under the building: its distance from the nearest
// side's line of the outline, below 0 outside.
float DepthUnder(const CAIBuilding* b, float px, float py) {
    float depth = 0.0f;
    for (int i = 0; i < b->outlineCount; ++i) {
        const OutlineVertex& v = b->outline[i];
        const float d = v.lineValue - (v.dx * py - v.dy * px);
        if (i == 0 || d < depth) depth = d;
    }
    return depth;
}

// Both corners inside cover an edge; so does its middle well inside.  The
// corners alone left a building turned off the grid, or lying off the cell
// lines, with a fringe of cells each more than half under it open through
// it, and the route search planned ways there that a man's steering, which
// keeps to the outline, would not take: two men stood against such a house
// for good.  When the corners do not cover it, the middle's depth is left
// in `depth`.
enum class Cover { kNone, kCorners, kMiddle };
Cover EdgeCover(const CAIBuilding* b, int x, int y, const EdgeSide& e, float* depth) {
    if (CornerInside(b, x + e.ax, y + e.ay) && CornerInside(b, x + e.bx, y + e.by)) return Cover::kCorners;
    *depth = DepthUnder(b, static_cast<float>(x) + 0.5f * static_cast<float>(e.ax + e.bx),
                   static_cast<float>(y) + 0.5f * static_cast<float>(e.ay + e.by));
    return *depth >= kMiddleDepth ? Cover::kMiddle : Cover::kNone;
}

// A cell the middles alone would shut on every side would be an island of
// its own, one more connected area a cell (the map holds 255), though part
// of it lies outside: of the edges only their middles cover, the one whose
// middle lies least deep stays open, and the cell is a dead end that no way
// passes through.  The edge's index, or -1 when the cell keeps an open side
// (or is the building's whole, or lies off the grid).
int DeadEndEdge(const CAIBuilding* b, int x, int y) {
    if (!aiMap_CellAt(x, y)) return -1;
    int open = -1;
    float shallowest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float depth = 0.0f;
        const Cover c = EdgeCover(b, x, y, kEdges[i], &depth);
        if (c == Cover::kNone) return -1;
        if (c == Cover::kMiddle && (open < 0 || depth < shallowest)) open = i, shallowest = depth;
    }
    return open;
}

// Whether the building closes the edge: covered, and the dead end of
// neither cell beside it (both cells see the edge alike, so the passage
// closes on both sides or on none).
bool Covered(const CAIBuilding* b, int x, int y, int i) {
    float depth = 0.0f;
    if (EdgeCover(b, x, y, kEdges[i], &depth) == Cover::kNone) return false;
    const EdgeSide& e = kEdges[i];
    return DeadEndEdge(b, x, y) != i && DeadEndEdge(b, x + e.nx, y + e.ny) != ((i + 2) & 3);
}

}  // namespace

uint32_t aiBuilding_FlagsForType(int32_t t) {
    if ((t >= 1 && t <= 10) || (t >= 23 && t <= 25)) return 12;
    if ((t >= 11 && t <= 16) || (t >= 18 && t <= 21) || (t >= 28 && t <= 30)) return 14;
    if (t == 31 || t == 34 || t == 40 || t == 60) return 29;
    if (t == 32 || t == 33 || (t >= 35 && t <= 39) || (t >= 42 && t <= 45)) return 20;
    if (t == 41) return 31;
    if (t == 46 || t == 61) return 17;
    if (t >= 47 && t <= 59) return 16;
    if (t >= 62 && t <= 64) return 19;
    return 0;
}

CAIBuilding::CAIBuilding() {
    health = 50.0f;
    SetKind(ARTEFACT_MODEL);
}

CAIBuilding::~CAIBuilding() = default;

void CAIBuilding::MarkFootprint() {
    if (ai_map_cell* cells = aiMap_Cells()) {
        const Square s = FootprintSquare(this);
        for (int cy = s.y0; cy <= s.y1; ++cy)
            for (int cx = s.x0; cx <= s.x1; ++cx)
                for (int i = 0; i < 4; ++i)
                    if (Covered(this, cx, cy, i)) cells[cy * 256 + cx].flags &= ~kEdges[i].here;
    }
    buildingFlags = aiBuilding_FlagsForType(type);
}

void CAIBuilding::OpenFootprint() {
    ai_map_cell* cells = aiMap_Cells();
    if (!cells) return;
    const Square s = FootprintSquare(this);
    for (int cy = s.y0; cy <= s.y1; ++cy)
        for (int cx = s.x0; cx <= s.x1; ++cx) {
            bool merged = false;
            for (int i = 0; i < 4; ++i) {
                const EdgeSide& e = kEdges[i];
                if (!Covered(this, cx, cy, i)) continue;
                // Past the grid's edge there is no cell to open or merge, and
                // no passage may lead there: the searches trust the bits.
                if (ai_map_cell* across = aiMap_CellAt(cx + e.nx, cy + e.ny)) {
                    cells[cy * 256 + cx].flags |= e.here;
                    across->flags |= e.there;
                }
                if (merged) continue;
                merged = true;
                const int ax = cx - (e.nx ? 1 : 0), ay = cy - (e.ny ? 1 : 0);
                const int bx = cx + (e.nx ? 1 : 0), by = cy + (e.ny ? 1 : 0);
                if (aiMap_CellAt(ax, ay) && aiMap_CellAt(bx, by))
                    aiMap_MergeAreas(aiMap_GetAreaAt(ax, ay), aiMap_GetAreaAt(bx, by));
            }
        }
}

int CAIBuilding::Damage(float hit) {
    if (CAIArtefact::Damage(hit)) {
        TellDamage(this, ai_kernel.tick, (fullStrength - health) / fullStrength);
        HitOccupants(this, hit * aiStat_BuildingHitTransmission.value);
        if (ai_kernel.tick % 4 == 0) {
            // The draw is made even when that count is empty, so every
            // machine of a networked battle draws alike.
            int i = num_TruncToInt(aiMath_Random(static_cast<float>(kBuildingStoreCount)));
            i = i < 0 ? 0 : i >= kBuildingStoreCount ? kBuildingStoreCount - 1 : i;
            if (storeCounts[i] > 0) --storeCounts[i];
        }
        return 1;
    }
    Burst(this, ai_kernel.tick);
    TellDamage(this, ai_kernel.tick + ai_kernel.ticksPerSecond / 2, (fullStrength - health) / fullStrength);
    if (fireEvent) {
        // The fire event stays active, feeding its fire, until told to stop.
        fireEvent->word6.i = -2;
        fireEvent = nullptr;
    }
    SetFireLight(0);
    HitOccupants(this, 1000.0f);
    if (buildingFlags & BUILDING_REOPENS) OpenFootprint();
    for (int32_t& c : storeCounts) c = 0;
    return 0;
}

void CAIBuilding::Update() {
    if (!(buildingFlags & BUILDING_BURNING)) {
        ScheduleAt(this, 0);
        return;
    }
    if (!fireEvent) {
        // Its lifetime is unlimited; the slot -1 asks for a fire.
        TimedEvent* e = timedEvent_Alloc();
        e->callback = timedEvent_Fire;
        e->due = ai_kernel.tick + 4 * ai_kernel.ticksPerSecond;
        e->subject.f = x, e->value.f = groundHeight + bodyHeight * 0.66f, e->word3.f = y;
        e->word4.f = radius * 0.75f;
        e->word5.i = INT32_MAX;
        e->word6.i = -1;
        timedEvent_Schedule(e, 1);
        fireEvent = e;
        SetFireLight(1);
        aiDrama_RaiseAlarm();
    }
    if (Damage(0.1f)) ScheduleAt(this, ai_kernel.tick + 2);
    else ScheduleAt(this, kAINever);
}

int CAIBuilding::SlopeTooSteep() const {
    if (outlineCount <= 0) return 0;
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < outlineCount; ++i) {
        const float p[2] = {outline[i].x, outline[i].y};
        const float h = aiMap_GroundHeightAt(p);
        if (i == 0 || h < low) low = h;
        if (i == 0 || h > high) high = h;
    }
    return high - low >= gAiBuildingSlopeClamp ? 1 : 0;
}
