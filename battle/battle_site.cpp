// battle_site.cpp -- the site's placement on the AI map and the levelling of
// the ground under its buildings.
#include "battle/battle_site.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "engine3d/ai3d_services.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

// Finds where a stronghold can stand, creates its pieces or a village's scattered buildings around
// gBattleSite, and reshapes the ground beneath them. The site record must be filled before
// anything is placed, because the placing functions read its centre, clan and definition. A placed
// building gets a base height, and the cells under it are set near that height and flagged;
// smoothing looks for those flags, so it comes after levelling. Order matters: the first building
// to level a cell keeps it, and stronghold pieces are taken from their table in turn.
BattleSite gBattleSite;

namespace {

// The rectangles a stronghold may be centred on keep 64 cells from each
// edge of the map.
constexpr int kSpotMargin = 64;
constexpr int kSpotEnd = 192;

// Definitions count from 1, so entry 0 is refused like any number past the table.
const StrongholdType& Definition(int32_t stronghold) {
    if (stronghold < 1 || stronghold >= kStrongholdTypeCount)
        trace_Error("Unknown stronghold definition %d", stronghold);
    return gStrongholdTypes[stronghold];
}

bool IsBuilding(const CAIModel* m) { return m->IsKindOf(CAIBuilding::sClassEntry->id) != 0; }
bool IsModel(const CAIArtefact* a) { return a->IsKindOf(CAIModel::sClassEntry->id) != 0; }

// Water cells counted over every rectangle from (0, 0): any rectangle's
// count in four reads.
class WaterCounts {
public:
    // One row and one column larger than the map: the zeros at index 0 let rectangles touching the
    // map's edge be counted without a special case.
    WaterCounts() : mSum(size_t(kAiMapSize + 1) * (kAiMapSize + 1), 0) {
        const ai_map_cell* cells = aiMap_Cells();
        for (int y = 0; y < kAiMapSize; ++y)
            for (int x = 0; x < kAiMapSize; ++x) {
                const int32_t water = (cells[y * kAiMapSize + x].flags & AIMAP_WATER) ? 1 : 0;
                // The cells above and to the left are already summed; their overlap was counted
                // twice, so it is taken off once.
                At(x + 1, y + 1) = water + At(x, y + 1) + At(x + 1, y) - At(x, y);
            }
    }
    // Any water in the cells x0..x1, y0..y1 (both ends included, on the map).
    bool Any(int x0, int y0, int x1, int y1) const {
        // For the single cell (3, 3) this is At(4, 4) - At(3, 4) - At(4, 3) + At(3, 3), which
        // leaves that cell's own 0 or 1.
        return At(x1 + 1, y1 + 1) - At(x0, y1 + 1) - At(x1 + 1, y0) + At(x0, y0) != 0;
    }

private:
    int32_t& At(int x, int y) { return mSum[size_t(y) * (kAiMapSize + 1) + size_t(x)]; }
    int32_t At(int x, int y) const { return mSum[size_t(y) * (kAiMapSize + 1) + size_t(x)]; }
    std::vector<int32_t> mSum;
};

// Closes the passage between a cell and the next one along z or x; both
// cells must be on the map.
void CloseEdge(int x, int y, bool acrossRows) {
    const int nx = acrossRows ? x : x + 1, ny = acrossRows ? y + 1 : y;
    ai_map_cell* here = aiMap_CellAt(x, y);
    ai_map_cell* there = aiMap_CellAt(nx, ny);
    if (!here || !there)
        trace_Error("Stronghold wall at cells (%d, %d) and (%d, %d) is off the map", x, y, nx, ny);
    // Each cell keeps its own flag for the shared edge, so both sides are cleared; clearing one
    // would leave the passage open from the other.
    here->flags &= ~(acrossRows ? AIMAP_OPEN_YP : AIMAP_OPEN_XP);
    there->flags &= ~(acrossRows ? AIMAP_OPEN_YM : AIMAP_OPEN_XM);
}

// Halfway towards the middle of the coordinate's cell.
float TowardsCellMiddle(float v) { return v + 0.25f - 0.5f * (v - std::floor(v)); }

bool OnMap(float x, float z) { return x >= 0.0f && x < 256.0f && z >= 0.0f && z < 256.0f; }

// Within reach of another model: the two radii and a lane between them.
bool NearAnotherModel(const CAIModel* self, float x, float z) {
    for (int i = 0; i < aiModel_Count(); ++i) {
        const CAIModel* m = aiModel_Get(i);
        if (!m || m == self) continue;
        // Centre to centre: radii of 3 and 2 need more than 7.048 cells between them.
        const float reach = m->radius + self->radius + 2.048f;
        const float dx = m->x - x, dz = m->y - z;
        if (dx * dx + dz * dz <= reach * reach) return true;
    }
    return false;
}

bool HeldByAnotherModel(const ai_map_cell* cell, const CAIModel* self) {
    for (const CAIArtefact* a = cell->firstOccupant; a; a = a->nextInCell)
        if (a != self && IsModel(a)) return true;
    return false;
}

// The lowest and highest ground under a building's outline (its own spot
// when it has no outline).
void GroundUnder(const CAIModel* m, float* lowest, float* highest) {
    if (m->outlineCount <= 0) {
        *lowest = *highest = aiMap_GroundHeight(m->x, m->y);
        return;
    }
    *lowest = *highest = aiMap_GroundHeight(m->outline[0].x, m->outline[0].y);
    for (int k = 1; k < m->outlineCount; ++k) {
        const float h = aiMap_GroundHeight(m->outline[k].x, m->outline[k].y);
        *lowest = std::fmin(*lowest, h);
        *highest = std::fmax(*highest, h);
    }
}

// Only a building that stands on the map gets a base: one the village
// search left unplaced never had a position, and levelling it would
// flatten the map's corner.
CAIModel* PlacedBuilding(int32_t i) {
    CAIModel* m = aiModel_Get(i);
    return m && IsBuilding(m) && m->GetCell() ? m : nullptr;
}

}  // namespace

void aiSetup_ResetSite() { memset(&gBattleSite, 0, sizeof gBattleSite); }

void aiSetup_FindFlattestSpot(int32_t stronghold, int32_t* column, int32_t* row) {
    const StrongholdType& s = Definition(stronghold);
    // With an extent of 40, w is 20 and c runs from 84 to 171, so the tested columns stay within
    // 64 to 191.
    const int w = s.extentX / 2, d = s.extentY / 2;
    const WaterCounts water;
    bool found = false;
    float best = 0.0f;
    for (int r = d + kSpotMargin; r < kSpotEnd - d; ++r)
        for (int c = w + kSpotMargin; c < kSpotEnd - w; ++c) {
            // At the pre-scan only water blocks a cell.
            if (water.Any(c - w, r - d, c + w, r + d)) continue;
            const float a[2] = {float(c - w), float(r - d)}, b[2] = {float(c + w), float(r + d)};
            const float v = aiMap_HeightVariation(a, b);
            // A NaN would never compare as less, and taken first it would block every later spot,
            // so it is dropped before the comparison.
            if (std::isnan(v) || (found && !(v < best))) continue;
            found = true;
            best = v;
            *column = c;
            *row = r;
        }
    if (!found)
        trace_Error("No dry spot for the %s (%d x %d cells) in the middle of the map", aiStronghold_Name(stronghold),
                    s.extentX, s.extentY);
}

// Works from the same truncated corner as the pieces, so walls and buildings line up on the same
// cells.
void aiSetup_CloseStrongholdWalls() {
    const StrongholdType& s = Definition(gBattleSite.stronghold);
    const int x = num_TruncToInt(gBattleSite.x) - s.extentX / 2;
    const int z = num_TruncToInt(gBattleSite.z) - s.extentY / 2;
    for (int i = 0; i < s.ringCount; ++i) {
        const int32_t* v = s.rings[i].values;
        const int x0 = v[0], z0 = v[1], x1 = v[2], z1 = v[3];
        // A ring of 2, 2, 10, 8 shuts columns 3 to 9 between rows 2 and 3 and between rows 7 and
        // 8; the second loop shuts rows 3 to 7 at the sides, sealing the cells in between.
        for (int c = x0 + 1; c < x1; ++c) {
            CloseEdge(x + c, z + z0, true);
            CloseEdge(x + c, z + z1 - 1, true);
        }
        for (int r = z0 + 1; r < z1; ++r) {
            CloseEdge(x + x0, z + r, false);
            CloseEdge(x + x1 - 1, z + r, false);
        }
    }
}

int aiSetup_PlaceStrongholdPiece(int32_t modelType) {
    const StrongholdType& s = Definition(gBattleSite.stronghold);
    StrongholdPlacement* piece = nullptr;
    // The first piece not yet marked is the next one, so callers must pass model types in the
    // table's order.
    for (int i = 0; i < s.placementCount && !piece; ++i)
        if (!(s.placements[i].flags & PLACEMENT_PLACED)) piece = &s.placements[i];
    if (!piece) trace_Error("Malformed stronghold");

    CAIBuilding* b = new CAIBuilding();
    b->Model(modelType);
    b->SetClan(gBattleSite.clan);
    const ModelTypeRecord& r = gModelTypes[modelType];
    // Headings have 4096 steps to a turn, so this is a quarter turn per unit: direction 3 with
    // facing 2 gives 5120, which wraps to 1024.
    const int32_t h = ((piece->direction + r.facing) * 1024) & 4095;
    const float a = r.width * 0.5f, e = r.depth * 0.5f;
    float x = static_cast<float>(num_TruncToInt(gBattleSite.x) - s.extentX / 2) + 0.5f;
    float z = static_cast<float>(num_TruncToInt(gBattleSite.z) - s.extentY / 2) + 0.5f;
    // Moves from the piece's corner to its centre, with the half sizes swapped and signed by the
    // turn. A width of 4 and depth of 2 shift x by -1 and z by +2 at heading 0, but x by -2 and z
    // by -1 at 1024.
    if (h < 512 || h >= 3584) x -= e, z += a;
    else if (h < 1536) x -= a, z -= e;
    else if (h < 2560) x += e, z -= a;
    else x += a, z += e;
    x += piece->x;
    z += piece->y;
    if (!OnMap(x, z))
        trace_Error("Stronghold piece %d (%s) at (%.2f, %.2f) is off the map", int(piece - s.placements), r.name,
                    double(x), double(z));
    const float point[2] = {x, z};
    b->SetPosition(point, h);
    b->MarkFootprint();
    // The mark is kept in the shared definition table, which is how the next call knows to move
    // on.
    piece->flags |= PLACEMENT_PLACED;
    piece->instance = b->index;
    return (piece->flags & PLACEMENT_GROUP_END) ? 1 : 0;
}

int aiSetup_PlaceVillageBuilding(int32_t modelType) {
    CAIBuilding* b = new CAIBuilding();
    b->Model(modelType);
    b->SetClan(gBattleSite.clan);
    BattleSite& site = gBattleSite;
    // Adds a constant to the squared radius, so the area grows evenly with each building asked
    // for, even one that finds no spot: a radius of 10 becomes about 10.62 after 100 calls.
    site.radius = std::sqrt(site.radius * site.radius + 0.128f);
    float attempt = site.radius;
    for (;;) {
        // The draws come in a fixed order from the site's generator; adding, dropping or swapping
        // one changes every later spot and heading.
        const int32_t angle = num_TruncToInt(rand_Float(site.random, 4096.0f));
        const float f = rand_Float(site.random, 1.0f);
        const float x = TowardsCellMiddle(site.x + f * attempt * aiMath_Cos(angle));
        const float z = TowardsCellMiddle(site.z + f * attempt * aiMath_Sin(angle));
        // Widened before the tests, so each refusal retries on a larger circle and a crowded site
        // ends in a spot off the map, not an endless loop.
        attempt = std::sqrt(attempt * attempt + 0.0128f);
        if (!OnMap(x, z)) return 0;
        if (NearAnotherModel(b, x, z)) continue;
        const int32_t heading = num_TruncToInt(rand_Float(site.random, 4096.0f));
        // The OnMap test above has to come first, since the cell is read without a null check.
        const ai_map_cell* cell = aiMap_CellAt(num_TruncToInt(x), num_TruncToInt(z));
        if ((cell->flags & AIMAP_WATER) || HeldByAnotherModel(cell, b)) continue;
        const float point[2] = {x, z};
        b->SetPosition(point, heading);
        aiMap_MarkRadius(point, 8.192f);
        b->MarkFootprint();
        ++site.buildingCount;
        return 1;
    }
}

void aiSetup_SetBaseHeights(int32_t first, int32_t end, int32_t mode) {
    if (first < 0) first = 0;
    if (end > aiModel_Count()) end = aiModel_Count();
    float groupHeight = 0.0f;
    // The group's height must be known before the first member is levelled, hence a pass of its
    // own. Peaks of 3.0 and 4.5 give every member 4.5.
    if (mode == 1) {
        bool any = false;
        for (int32_t i = first; i < end; ++i)
            if (const CAIModel* m = PlacedBuilding(i)) {
                float lowest, highest;
                GroundUnder(m, &lowest, &highest);
                // The first height is taken as it is, so ground below zero is not lifted to the
                // starting 0.
                groupHeight = any ? std::fmax(groupHeight, highest) : highest;
                any = true;
            }
    }
    for (int32_t i = first; i < end; ++i) {
        CAIModel* m = PlacedBuilding(i);
        if (!m) continue;
        if (mode == 1) {
            m->groundHeight = groupHeight;
        } else {
            float lowest, highest;
            GroundUnder(m, &lowest, &highest);
            // Midway between the extremes: ground from 2.0 to 3.0 gives a base of 2.5.
            m->groundHeight = (lowest + highest) * 0.5f;
        }
        aiSetup_LevelUnderModel(m);
    }
}

void aiSetup_LevelUnderModel(CAIModel* m) {
    ai_map_cell* cells = aiMap_Cells();
    if (!cells) return;
    const float x = m->x, z = m->y, r = m->radius, base = m->groundHeight;
    // The box is a cell wider than the circle tested below, so truncation and the excluded end do
    // not cut into it; the clamps keep it on the map.
    const int c0 = num_TruncToInt(std::fmax(0.0f, x - r - 2.0f)), c1 = num_TruncToInt(std::fmin(256.0f, x + r + 2.0f));
    const int r0 = num_TruncToInt(std::fmax(0.0f, z - r - 2.0f)), r1 = num_TruncToInt(std::fmin(256.0f, z + r + 2.0f));
    const float reach = (r + 1.0f) * (r + 1.0f);
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) {
            ai_map_cell& c = cells[row * kAiMapSize + col];
            // Where two buildings overlap, the first one levelled decides the height.
            if (c.flags & AIMAP_LEVELLED) continue;
            const float dx = static_cast<float>(col) - x, dz = static_cast<float>(row) - z;
            if (dx * dx + dz * dz > reach) continue;
            c.flags |= AIMAP_LEVELLED | AIMAP_LEVELLED_MARK;
            // Heights are stored in 1/65536ths, so 2.5 becomes 163840 before the small random
            // part, which is drawn afresh for each cell.
            c.height = num_TruncToInt((base + aiMath_Random(0.1f)) * 65536.0f);
        }
    ai3D_NotifyCellHeights();
}

void aiSetup_SmoothLevelledGround() {
    if (!aiMap_Cells()) return;
    // The scratch copy comes from the heap's far end, never the AI heap, and
    // goes back at once.  Every blend reads the copy, so the result does not
    // depend on the order of the cells.
    auto* copy = static_cast<int32_t*>(gKernel->AllocDown(sizeof(int32_t) * kAiMapCells));
    ai_map_cell* cells = aiMap_Cells();
    for (int i = 0; i < kAiMapCells; ++i) copy[i] = cells[i].height;
    double share[5][5];
    // The weight of a neighbour's own height grows with distance: 0 at the centre, about 0.47 two
    // cells along an axis and 2/3 at the block's corners.
    for (int dz = -2; dz <= 2; ++dz)
        for (int dx = -2; dx <= 2; ++dx) share[dz + 2][dx + 2] = std::sqrt(double(dx * dx + dz * dz)) / std::sqrt(18.0);
    // Stopping three cells short of the edge keeps the five by five block inside the map.
    for (int row = 3; row <= 252; ++row)
        for (int col = 3; col <= 252; ++col) {
            if (!(cells[row * kAiMapSize + col].flags & AIMAP_LEVELLED)) continue;
            const double centre = copy[row * kAiMapSize + col];
            for (int dz = -2; dz <= 2; ++dz)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int n = (row + dz) * kAiMapSize + col + dx;
                    const double t = share[dz + 2][dx + 2];
                    const double blend = t * copy[n] + (1.0 - t) * centre;
                    // Compares with the live height, so where several levelled cells reach the
                    // same neighbour the highest blend wins. A centre of 3.0 lifts ground of 1.0
                    // two cells away to about 2.06.
                    if (blend > cells[n].height) cells[n].height = num_TruncToInt(blend);
                }
        }
    ai3D_NotifyCellHeights();
    gKernel->Free(copy);
}

float aiSetup_BuildStronghold(const int32_t* modelTypes, int32_t count) {
    aiSetup_CloseStrongholdWalls();
    const int32_t first = aiModel_Count();
    int32_t groupStart = first;
    for (int32_t i = 0; i < count; ++i) {
        // A piece that ends a group levels everything since groupStart: if 10 models existed and
        // the third piece ends it, models 10 to 12 share one height and the next group starts at
        // 13.
        if (aiSetup_PlaceStrongholdPiece(modelTypes[i])) {
            aiSetup_SetBaseHeights(groupStart, aiModel_Count(), 1);
            groupStart = aiModel_Count();
        }
    }
    // Levels the last pieces when the list stops before a group's end.
    if (groupStart < aiModel_Count()) aiSetup_SetBaseHeights(groupStart, aiModel_Count(), 1);
    float radius = 0.0f;
    for (int32_t i = first; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m) continue;
        trace_Print("Joining %s", gModelTypes[m->type].name);
        const float dx = m->x - gBattleSite.x, dz = m->y - gBattleSite.z;
        radius = std::fmax(radius, std::sqrt(dx * dx + dz * dz));
        // Waits for this second pass so that every piece already stands when contacts are looked
        // for.
        m->FindContacts();
    }
    aiSetup_SmoothLevelledGround();
    return radius;
}

int32_t aiSetup_BuildVillage(const int32_t* modelTypes, int32_t count) {
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!aiSetup_PlaceVillageBuilding(modelTypes[i])) continue;
        ++placed;
        // Relies on the new building being the last model in the list. Levelling it at once means
        // the next building is measured on ground already changed.
        aiSetup_SetBaseHeights(aiModel_Count() - 1, aiModel_Count(), 0);
    }
    return placed;
}
