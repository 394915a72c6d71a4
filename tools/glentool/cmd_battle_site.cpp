// cmd_battle_site.cpp -- "glentool battle site": a battle's stronghold or
// village placed on the AI map and its ground levelled, as the set-up does.
//
//   battle site [--ground flat:H|test:SEED|terrain] --stronghold T | --village N
//               [--centre X Z] OUT.png
//       builds the AI map over the ground (the battle terrain unless told
//       otherwise) and the model types and strongholds of the data folder
//       here; a stronghold (1-6) goes on the flattest dry spot, a village of
//       N buildings round the map's centre; prints the centre cell, each
//       building placed (type, cell, heading, base height), the levelled
//       cells and the map's connected areas, and draws 3 pixels a cell:
//       height in grey, water blue, levelled cells tinted gold, building
//       footprints red, closed passages dark
//   --breach (a stronghold only) then tells for each of its rings whether
//       it shuts its inside off from the ground outside, whether a route
//       leads in once every piece a ram or catapult can bring down has
//       fallen, and whether its walls stand whole against a man who walks
//       straight rather than by route (else each gap he walks out by)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_map_search.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "battle/battle_site.h"
#include "game/boot.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/random.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/ground_choice.h"
#include "tools/glentool/host_file.h"

namespace {

constexpr long kMaxVillage = 100;
constexpr int kScale = 3, kSide = kAiMapSize * kScale;

struct SiteOptions {
    GroundChoice ground;
    bool haveCentre = false;
    float centreX = 4000.0f, centreY = 4000.0f;
    long stronghold = 0;
    long village = 0;
    bool breach = false;
    const char* out = nullptr;
};

bool ParseSite(int argc, char** argv, SiteOptions* o) {
    o->ground.kind = GroundChoice::TERRAIN;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const int left = argc - i - 1;
        if (strcmp(a, "--ground") == 0 && left >= 1) {
            if (!glentool_ParseGround(argv[++i], &o->ground)) return false;
        } else if (strcmp(a, "--centre") == 0 && left >= 2) {
            if (!glentool_ParseFloat(argv[i + 1], &o->centreX) || !glentool_ParseFloat(argv[i + 2], &o->centreY)) return false;
            o->haveCentre = true;
            i += 2;
        } else if (strcmp(a, "--stronghold") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 1, kStrongholdTypeCount - 1, &o->stronghold)) return false;
        } else if (strcmp(a, "--village") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 1, kMaxVillage, &o->village)) return false;
        } else if (strcmp(a, "--breach") == 0) {
            o->breach = true;
        } else if (!o->out && a[0] && a[0] != '-') {
            o->out = a;
        } else {
            return false;
        }
    }
    return o->out && (o->stronghold != 0) != (o->village != 0) && (!o->breach || o->stronghold != 0);
}

// The model types a village is made of: dwellings, halls, workshops and
// stores, taken in turn.
std::vector<int32_t> VillageTypes(long count) {
    std::vector<int32_t> kinds;
    for (int t = 1; t < kModelTypeCount; ++t)
        if (gModelTypes[t].object != MODEL_TYPE_UNDEFINED && gModelTypes[t].style >= 0 && gModelTypes[t].style <= 3)
            kinds.push_back(t);
    std::vector<int32_t> types;
    for (long i = 0; i < count && !kinds.empty(); ++i) types.push_back(kinds[size_t(i) % kinds.size()]);
    return types;
}

void Shade(uint8_t* p, int r, int g, int b, int keep) {
    p[0] = static_cast<uint8_t>((p[0] * keep + r * (256 - keep)) / 256);
    p[1] = static_cast<uint8_t>((p[1] * keep + g * (256 - keep)) / 256);
    p[2] = static_cast<uint8_t>((p[2] * keep + b * (256 - keep)) / 256);
}

bool UnderABuilding(float x, float y) {
    const float point[2] = {x, y};
    for (int i = 0; i < aiModel_Count(); ++i) {
        const CAIModel* m = aiModel_Get(i);
        if (m && m->GetCell() && m->Inside(point, 0.0f)) return true;
    }
    return false;
}

// Whether a route search from one cell reaches the other, the search run to
// its end at once.
bool RouteBetween(int sx, int sy, int gx, int gy) {
    if (sx == gx && sy == gy) return true;
    const uint32_t goal = uint32_t(gy * kAiMapSize + gx);
    aiMap_BeginSearch(uint32_t(sy * kAiMapSize + sx), goal, gx - sx, gy - sy, 1);
    while (gAiSearch.openCount > 0) {
        gAiSearch.budget = kAiMapCells;
        aiMap_ExpandPath();
    }
    const bool found = gAiSearch.foundCell == goal;
    aiMap_ResetPathQueue();
    return found;
}

bool OpenAllRound(int x, int y) {
    const ai_map_cell* c = aiMap_CellAt(x, y);
    const uint32_t all = AIMAP_OPEN_XM | AIMAP_OPEN_XP | AIMAP_OPEN_YM | AIMAP_OPEN_YP;
    return c && (c->flags & all) == all && !UnderABuilding(float(x) + 0.5f, float(y) + 0.5f);
}

// A man who walks straight keeps his radius off every building's outline
// and passes wherever that leaves him room.  The ground about a ring is
// laid out as points on a grid much finer than a man, each knowing its
// room (its distance to the nearest outline), and flooded from the yard
// along the roomiest ways first.  When the flood reaches the edge of the
// ground a man has a way out, and the narrowest place on that way is the
// gap he squeezed through: it is told, with the two pieces either side and
// its width, and shut, so that the next flood finds the next gap.
class StraightWalk {
public:
    StraightWalk(float x0, float z0, float x1, float z1, float radius)
        : mX0(x0 - kMargin), mZ0(z0 - kMargin), mRadius(radius),
          mColumns(int((x1 - x0 + 2 * kMargin) / kStep) + 1), mRows(int((z1 - z0 + 2 * kMargin) / kStep) + 1),
          mRoom(size_t(mColumns) * size_t(mRows), kOpenGround), mWay(mRoom.size(), kUnseen) {
        for (int i = 0; i < aiModel_Count(); ++i) {
            const CAIModel* m = aiModel_Get(i);
            if (m && m->GetCell() && m->outlineCount >= 3) Measure(m);
        }
    }

    // The point nearest (x, z) that a man may stand on, or -1.
    long OpenNear(float x, float z) const {
        const int c0 = Column(x), r0 = Row(z);
        for (int reach = 0; reach < int(1.0f / kStep); ++reach)
            for (int r = r0 - reach; r <= r0 + reach; ++r)
                for (int c = c0 - reach; c <= c0 + reach; ++c)
                    if (OnGrid(c, r) && Passable(Index(c, r))) return long(Index(c, r));
        return -1;
    }

    // Floods from the start, the roomiest points first; when the flood gets
    // out, answers the narrowest point of the way it took, else -1.
    long Flood(long start) {
        std::fill(mWay.begin(), mWay.end(), kUnseen);
        std::vector<std::vector<long>> rooms(kOpenGround + 1);
        mWay[size_t(start)] = kStart;
        rooms[mRoom[size_t(start)]].push_back(start);
        for (int level = kOpenGround; level >= 0;) {
            if (rooms[size_t(level)].empty()) {
                --level;
                continue;
            }
            const long at = rooms[size_t(level)].back();
            rooms[size_t(level)].pop_back();
            const int c = int(at % mColumns), r = int(at / mColumns);
            if (c == 0 || r == 0 || c == mColumns - 1 || r == mRows - 1) return Narrowest(at);
            for (uint8_t way = 0; way < 4; ++way) {
                const size_t next = Index(c + kSteps[way][0], r + kSteps[way][1]);
                if (mWay[next] != kUnseen || !Passable(next)) continue;
                mWay[next] = uint8_t(kCameFrom + way);
                // A way is as roomy as its narrowest point so far.
                rooms[std::min<size_t>(size_t(level), mRoom[next])].push_back(long(next));
            }
        }
        return -1;
    }

    // Shuts every point within the reach of a point, a gap found and told.
    void ShutAround(long at, float reach) {
        const float x = X(at), z = Z(at);
        for (int r = Row(z - reach); r <= Row(z + reach) + 1; ++r)
            for (int c = Column(x - reach); c <= Column(x + reach) + 1; ++c)
                if (OnGrid(c, r) && std::hypot(X(long(Index(c, r))) - x, Z(long(Index(c, r))) - z) <= reach)
                    mRoom[Index(c, r)] = 0;
    }

    float X(long at) const { return mX0 + float(at % mColumns) * kStep; }
    float Z(long at) const { return mZ0 + float(at / mColumns) * kStep; }
    float Room(long at) const { return float(mRoom[size_t(at)]) * kStep; }

    // The distance from a point to a model's outline, 0 within it, and the
    // nearest point of the outline.
    static float NearestOnOutline(const CAIModel* m, const float* p, float* q) {
        q[0] = p[0], q[1] = p[1];
        if (m->Inside(p, 0.0f)) return 0.0f;
        float best = INFINITY;
        for (int k = 0; k < m->outlineCount; ++k) {
            const OutlineVertex& a = m->outline[k];
            const OutlineVertex& b = m->outline[k + 1 < m->outlineCount ? k + 1 : 0];
            const float ex = b.x - a.x, ez = b.y - a.y, len2 = ex * ex + ez * ez;
            const float t = len2 > 0.0f ? std::clamp(((p[0] - a.x) * ex + (p[1] - a.y) * ez) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = std::hypot(a.x + t * ex - p[0], a.y + t * ez - p[1]);
            if (d < best) best = d, q[0] = a.x + t * ex, q[1] = a.y + t * ez;
        }
        return best;
    }

private:
    static constexpr float kStep = 0.02f;   // a man is about eight of these across
    static constexpr float kMargin = 6.0f;  // ground round the ring, beyond its outworks
    // Room is counted in steps up to two cells; past that the ground is open.
    static constexpr uint8_t kOpenGround = 100;
    static constexpr uint8_t kUnseen = 0, kStart = 1, kCameFrom = 2;
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

    int Column(float x) const { return int(std::floor((x - mX0) / kStep)); }
    int Row(float z) const { return int(std::floor((z - mZ0) / kStep)); }
    bool OnGrid(int c, int r) const { return c >= 0 && r >= 0 && c < mColumns && r < mRows; }
    size_t Index(int c, int r) const { return size_t(r) * size_t(mColumns) + size_t(c); }
    bool Passable(size_t at) const { return float(mRoom[at]) * kStep > mRadius; }

    // The room of every point within open ground's reach of the outline.
    void Measure(const CAIModel* m) {
        float lo[2] = {m->outline[0].x, m->outline[0].y}, hi[2] = {lo[0], lo[1]};
        for (int k = 1; k < m->outlineCount; ++k) {
            lo[0] = std::min(lo[0], m->outline[k].x), hi[0] = std::max(hi[0], m->outline[k].x);
            lo[1] = std::min(lo[1], m->outline[k].y), hi[1] = std::max(hi[1], m->outline[k].y);
        }
        const float reach = float(kOpenGround) * kStep;
        for (int r = std::max(0, Row(lo[1] - reach)); r <= std::min(mRows - 1, Row(hi[1] + reach) + 1); ++r)
            for (int c = std::max(0, Column(lo[0] - reach)); c <= std::min(mColumns - 1, Column(hi[0] + reach) + 1);
                 ++c) {
                const float p[2] = {mX0 + float(c) * kStep, mZ0 + float(r) * kStep};
                float q[2];
                const float steps = std::floor(NearestOnOutline(m, p, q) / kStep);
                uint8_t& room = mRoom[Index(c, r)];
                if (steps < float(room)) room = uint8_t(steps);
            }
    }

    // The narrowest place on the way from the start to the end: of the
    // points of least room, the first from the start where the two nearest
    // pieces stand on opposite sides (a gap between them, not the corner
    // where two of them meet, nor the outside of a wall the way hugs);
    // failing that, the first of least room.
    long Narrowest(long end) const {
        std::vector<long> way;
        uint8_t least = kOpenGround;
        for (long at = end;;) {
            way.push_back(at);
            least = std::min(least, mRoom[size_t(at)]);
            if (mWay[size_t(at)] == kStart) break;
            const uint8_t step = uint8_t(mWay[size_t(at)] - kCameFrom);
            at = long(Index(int(at % mColumns) - kSteps[step][0], int(at / mColumns) - kSteps[step][1]));
        }
        long first = -1;
        for (auto it = way.rbegin(); it != way.rend(); ++it) {
            if (mRoom[size_t(*it)] > least + 1) continue;
            if (first < 0) first = *it;
            if (BetweenTwo(*it)) return *it;
        }
        return first;
    }

    bool BetweenTwo(long at) const {
        const float p[2] = {X(at), Z(at)};
        const float reach = Room(at) + 3.0f * kStep;
        float towards[2][2];
        int found = 0;
        for (int i = 0; i < aiModel_Count() && found < 2; ++i) {
            const CAIModel* m = aiModel_Get(i);
            if (!m || !m->GetCell() || m->outlineCount < 3) continue;
            float q[2];
            if (NearestOnOutline(m, p, q) > reach) continue;
            towards[found][0] = q[0] - p[0], towards[found][1] = q[1] - p[1];
            ++found;
        }
        if (found < 2) return false;
        const float dot = towards[0][0] * towards[1][0] + towards[0][1] * towards[1][1];
        const float lengths = std::hypot(towards[0][0], towards[0][1]) * std::hypot(towards[1][0], towards[1][1]);
        return dot < -0.7f * lengths;
    }

    float mX0, mZ0, mRadius;
    int mColumns, mRows;
    std::vector<uint8_t> mRoom, mWay;
};

// The two pieces whose outlines lie nearest a point.
void NearestTwo(const float* p, const CAIModel** a, const CAIModel** b) {
    float da = INFINITY, db = INFINITY;
    *a = *b = nullptr;
    for (int i = 0; i < aiModel_Count(); ++i) {
        const CAIModel* m = aiModel_Get(i);
        if (!m || !m->GetCell() || m->outlineCount < 3) continue;
        float q[2];
        const float d = StraightWalk::NearestOnOutline(m, p, q);
        if (d < da) *b = *a, db = da, *a = m, da = d;
        else if (d < db) *b = m, db = d;
    }
}

// Each ring's walls against a man who walks straight from its yard: "walls
// whole", or every gap he gets out by, widest first, at most kMaxGaps.
void ReportStraightWalk(const StrongholdType& s, int cornerX, int cornerZ, int ring, int yardX, int yardZ) {
    constexpr int kMaxGaps = 8;
    const int32_t* v = s.rings[ring].values;
    StraightWalk walk(float(cornerX + v[0]), float(cornerZ + v[1]), float(cornerX + v[2]), float(cornerZ + v[3]),
                      aiStat_HumanRadius.value);
    const long start = walk.OpenNear(float(yardX) + 0.5f, float(yardZ) + 0.5f);
    if (start < 0) {
        printf("ring %d: no room for a man in its yard\n", ring + 1);
        return;
    }
    int gaps = 0;
    for (long at = walk.Flood(start); at >= 0 && gaps < kMaxGaps; at = walk.Flood(start), ++gaps) {
        const float p[2] = {walk.X(at), walk.Z(at)};
        const CAIModel *a, *b;
        NearestTwo(p, &a, &b);
        printf("ring %d: a man walks out at %.2f %.2f from the corner, a gap %.2f wide between %s and %s\n", ring + 1,
               double(p[0] - float(cornerX)), double(p[1] - float(cornerZ)), double(2.0f * walk.Room(at)),
               a ? gModelTypes[a->type].name : "nothing", b ? gModelTypes[b->type].name : "nothing");
        walk.ShutAround(at, walk.Room(at) + 0.06f);
    }
    if (gaps == 0) printf("ring %d: walls whole\n", ring + 1);
}

// Each ring of the stronghold: a cell of its yard (open all round, nearest
// its middle) against a cell well outside the stronghold's corner, before
// and after everything an engine may batter down has fallen (a collapse
// opens such a piece's footprint).
void ReportBreach(int32_t type) {
    const StrongholdType& s = gStrongholdTypes[type];
    const int x = num_TruncToInt(gBattleSite.x) - s.extentX / 2;
    const int z = num_TruncToInt(gBattleSite.z) - s.extentY / 2;
    const int outX = std::max(0, x - 8), outY = std::max(0, z - 8);
    struct Yard {
        int x = -1, y = -1;
        bool shut = false;
    };
    std::vector<Yard> yards(size_t(s.ringCount));
    for (int i = 0; i < s.ringCount; ++i) {
        const int32_t* v = s.rings[i].values;
        const float midX = float(x) + 0.5f * float(v[0] + v[2]), midY = float(z) + 0.5f * float(v[1] + v[3]);
        float best = 0.0f;
        for (int cy = z + v[1] + 1; cy < z + v[3]; ++cy)
            for (int cx = x + v[0] + 1; cx < x + v[2]; ++cx) {
                const float d = (float(cx) + 0.5f - midX) * (float(cx) + 0.5f - midX) +
                                (float(cy) + 0.5f - midY) * (float(cy) + 0.5f - midY);
                if (OpenAllRound(cx, cy) && (yards[size_t(i)].x < 0 || d < best))
                    yards[size_t(i)].x = cx, yards[size_t(i)].y = cy, best = d;
            }
        if (yards[size_t(i)].x >= 0) yards[size_t(i)].shut = !RouteBetween(outX, outY, yards[size_t(i)].x, yards[size_t(i)].y);
    }
    // Before anything falls: a fallen piece is a breach, not a gap.
    for (int i = 0; i < s.ringCount; ++i)
        if (yards[size_t(i)].x >= 0) ReportStraightWalk(s, x, z, i, yards[size_t(i)].x, yards[size_t(i)].y);
    int fallen = 0;
    constexpr uint32_t kBattered = 1u | 16u;  // an engine's target that opens when it falls
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || !m->GetCell() || !m->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        auto* b = static_cast<CAIBuilding*>(m);
        if ((b->buildingFlags & kBattered) != kBattered) continue;
        b->OpenFootprint();
        ++fallen;
    }
    for (int i = 0; i < s.ringCount; ++i) {
        const Yard& y = yards[size_t(i)];
        if (y.x < 0) {
            printf("ring %d: no open yard\n", i + 1);
            continue;
        }
        printf("ring %d: yard cell %d %d %s; after %d pieces fall %s\n", i + 1, y.x, y.y, y.shut ? "shut" : "open",
               fallen, RouteBetween(outX, outY, y.x, y.y) ? "reached" : "shut");
    }
}

bool WritePicture(const char* path) {
    const ai_map_cell* cells = aiMap_Cells();
    int lo = 0, hi = 0;
    glentool_AiMapHeightRange(&lo, &hi);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    const uint32_t closedBits[3][3] = {{0, AIMAP_OPEN_YM, 0}, {AIMAP_OPEN_XM, 0, AIMAP_OPEN_XP}, {0, AIMAP_OPEN_YP, 0}};
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) {
            const ai_map_cell& c = cells[y * kAiMapSize + x];
            const double t = hi > lo ? (double(c.height) - lo) / (double(hi) - lo) : 0.5;
            const uint8_t grey = static_cast<uint8_t>(30.0 + 210.0 * t);
            uint8_t colour[4] = {grey, grey, grey, 255};
            if (c.flags & AIMAP_WATER) Shade(colour, 30, 60, 200, 96);
            if (c.flags & AIMAP_LEVELLED) Shade(colour, 230, 190, 60, 128);
            if (UnderABuilding(float(x) + 0.5f, float(y) + 0.5f)) Shade(colour, 200, 30, 30, 64);
            for (int py = 0; py < kScale; ++py)
                for (int px = 0; px < kScale; ++px) {
                    uint8_t* p = &pixels[((size_t(y) * kScale + size_t(py)) * kSide + size_t(x) * kScale + size_t(px)) * 4];
                    memcpy(p, colour, 4);
                    const uint32_t bit = closedBits[py][px];
                    if (bit && !(c.flags & bit)) p[0] = p[1] = p[2] = 20;
                }
        }
    return png_WriteRgba(path, pixels.data(), kSide, kSide, kSide);
}

}  // namespace

int glentool_BattleSite(int argc, char** argv) {
    SiteOptions o;
    if (!ParseSite(argc, argv, &o)) return -1;
    if (!glentool_HostFileExists("common/data/aimodels.txt")) {
        fprintf(stderr, "glentool battle site: no model definitions here (run it in a data folder)\n");
        return 1;
    }
    kernel_Create();
    if (!glentool_InstallGround("battle site", o.ground, o.haveCentre, &o.centreX, &o.centreY)) return 1;
    boot_RegisterAll();
    ai_LoadModelTypes();
    ai_LoadBattleTuning();  // a man's radius, for the breach report
    if (o.stronghold && gStrongholdTypes[o.stronghold].placementCount == 0) {
        fprintf(stderr, "glentool battle site: the %s has no pieces\n", aiStronghold_Name(int(o.stronghold)));
        return 1;
    }
    // The set-up's order of the resets that matter here.
    aiRoot_Create(kAIRootDefaultSize);
    ai_Reset();
    aiMap_Init();
    ai_ResetStrongholds();
    aiModel_ResetTypes();
    ai_SetTicksPerSecond(20);
    aiMap_BuildGrid(o.centreX, o.centreY);
    aiMath_SeedRandom(1.0f);  // the levelled heights' jitter, the same every run
    aiSetup_ResetSite();

    if (o.stronghold) {
        const int32_t type = int32_t(o.stronghold);
        int32_t column = 0, row = 0;
        aiSetup_FindFlattestSpot(type, &column, &row);
        gBattleSite.kind = SITE_STRONGHOLD;
        gBattleSite.x = float(column);
        gBattleSite.z = float(row);
        gBattleSite.stronghold = type;
        const StrongholdType& s = gStrongholdTypes[type];
        std::vector<int32_t> types;
        for (int i = 0; i < s.placementCount; ++i) types.push_back(s.placements[i].modelType);
        const float radius = aiSetup_BuildStronghold(types.data(), int32_t(types.size()));
        printf("%s: centre cell %d %d, %d x %d cells, radius %.2f\n", aiStronghold_Name(type), column, row, s.extentX,
               s.extentY, double(radius));
    } else {
        gBattleSite.kind = SITE_VILLAGE;
        gBattleSite.x = gBattleSite.z = 128.0f;  // the village stands at the map's centre
        gBattleSite.villagerCount = 0;
        // Seeded as the set-up seeds it, from the position in the file.
        const uint32_t seed = uint32_t(num_TruncToInt(o.centreY)) * uint32_t(num_TruncToInt(o.centreX));
        rand_Seed(gBattleSite.random, static_cast<int32_t>(seed));
        const std::vector<int32_t> types = VillageTypes(o.village);
        const int32_t placed = aiSetup_BuildVillage(types.data(), int32_t(types.size()));
        printf("village: centre cell 128 128, %d of %ld buildings placed\n", placed, o.village);
    }
    int placedModels = 0;
    for (int i = 0; i < aiModel_Count(); ++i) {
        const CAIModel* m = aiModel_Get(i);
        if (!m || !m->GetCell()) continue;
        ++placedModels;
        printf("  %-18s cell %7.2f %7.2f  heading %4d  base %8.3f\n", gModelTypes[m->type].name, double(m->x),
               double(m->y), m->facing, double(m->groundHeight));
    }
    int levelled = 0;
    for (int i = 0; i < kAiMapCells; ++i) levelled += (aiMap_Cells()[i].flags & AIMAP_LEVELLED) != 0;
    // The set-up labels the map's areas once the buildings stand; past 255
    // the battle cannot start.
    aiMap_ComputeAreas();
    printf("%d buildings placed, %d levelled cells, %d areas\n", placedModels, levelled, int(gAiAreaCount));
    if (o.breach) ReportBreach(int32_t(o.stronghold));
    if (!WritePicture(o.out)) {
        fprintf(stderr, "glentool battle site: cannot write \"%s\"\n", o.out);
        return 1;
    }
    return 0;
}
