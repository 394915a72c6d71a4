// databuild_aimodels.cpp -- the AI model data files of the default data set.
#include "tools/databuild/databuild_aimodels.h"

#include "tools/databuild/databuild_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/script.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_model_regen.h"
#include "game/boot.h"
#include "kernel/path.h"

namespace {

constexpr int kSiegeTower = 81;
constexpr float kWall = 0.1f;      // the walls' thickness round an enterable floor
constexpr float kDoorDip = 0.001f;  // the doorway's depth below the ground
constexpr float kTileSize = 1.2f;   // floor tiles are about this wide
// A crew station is a platform beside the frame, this deep, with this gap
// to the frame: the crew steps onto it from outside and stands clear of
// the hull, which a walker keeps its body's width away from.
constexpr float kStation = 0.2f;
constexpr float kStationGap = 0.03f;
// A battle's vehicles, each as large as the largest vehicle type.
constexpr int kBattleVehicles = 16;

bool IsVehicle(const ModelTypeRecord& r) { return r.style == 6 || r.style == 7; }
bool IsWall(const ModelTypeRecord& r) { return r.style == 5; }

}  // namespace

float databuild_ModelHeight(int type, const ModelTypeRecord& r) {
    if (type == kSiegeTower) return 3.0f;
    if (IsVehicle(r)) return r.style == 6 ? 0.5f : 0.8f;
    return IsWall(r) ? 0.9f : 1.2f;
}

namespace {

// One quadrilateral, corners in the order given, as (x, height, y).
void Quad(std::vector<float>* out, const float (&c)[4][3]) {
    for (const auto& p : c) out->insert(out->end(), {p[0], p[2], p[1]});
}

// A tile over [xa, xb] x [ya, yb], clockwise from (xa, ya).
void GridTile(std::vector<float>* out, float xa, float xb, float ya, float yb) {
    const float c[4][3] = {{xa, ya, 0}, {xa, yb, 0}, {xb, yb, 0}, {xb, ya, 0}};
    Quad(out, c);
}

}  // namespace

SyntheticModelNodes databuild_ModelNodes(int type, const ModelTypeRecord& r) {
    SyntheticModelNodes n{};
    const float x0 = -r.width * 0.5f - r.origin[0], x1 = r.width * 0.5f - r.origin[0];
    const float y0 = -r.depth * 0.5f - r.origin[1], y1 = r.depth * 0.5f - r.origin[1];
    const float xm = (x0 + x1) * 0.5f, ym = (y0 + y1) * 0.5f;
    // The corners clockwise, with the sides' midpoints among them.
    n.external = {x0, y0, x0, ym, x0, y1, xm, y1, x1, y1, x1, ym, x1, y0, xm, y0};
    const float height = databuild_ModelHeight(type, r);
    float low = 0.0f;
    if (IsVehicle(r)) {
        const int perSide = type == kSiegeTower ? 4 : 2;
        const float step = (x1 - x0) / float(perSide);
        for (int i = 0; i < perSide; ++i) {
            const float a = x0 + step * float(i), b = a + step;
            // Edge 0-1 the doorway, out from the frame; edge 2-3 along it.
            const float lo = y0 - kStationGap, hi = y1 + kStationGap;
            const float lowSide[4][3] = {{b, lo - kStation, 0}, {a, lo - kStation, 0}, {a, lo, 0}, {b, lo, 0}};
            const float highSide[4][3] = {{a, hi + kStation, 0}, {b, hi + kStation, 0}, {b, hi, 0}, {a, hi, 0}};
            Quad(&n.internal, lowSide);
            Quad(&n.internal, highSide);
        }
    } else if (!IsWall(r)) {
        const float ix0 = x0 + kWall, ix1 = x1 - kWall, iy0 = y0 + kWall, iy1 = y1 - kWall;
        const int columns = std::max(1, int(std::lround((ix1 - ix0) / kTileSize)));
        const int rows = std::max(1, int(std::lround((iy1 - iy0) / kTileSize)));
        const float cw = (ix1 - ix0) / float(columns), rh = (iy1 - iy0) / float(rows);
        // The door through the low y wall, in the middle column; listed
        // with its doorway last, as a 3D object's floor may come.
        const float da = ix0 + cw * float(columns / 2), db = da + cw;
        const float door[4][3] = {{da, y0, -kDoorDip}, {da, iy0, 0}, {db, iy0, 0}, {db, y0, -kDoorDip}};
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const float xa = ix0 + cw * float(column), ya = iy0 + rh * float(row);
                const float xb = column + 1 == columns ? ix1 : xa + cw;
                const float yb = row + 1 == rows ? iy1 : ya + rh;
                GridTile(&n.internal, xa, xb, ya, yb);
            }
        Quad(&n.internal, door);
        low = -kDoorDip;
    }
    const float ground[6] = {x0, x1, y0, y1, low, 0.0f};
    const float full[6] = {x0, x1, y0, y1, low, height};
    memcpy(n.groundBounds, ground, sizeof ground);
    memcpy(n.fullBounds, full, sizeof full);
    return n;
}

std::vector<uint8_t> databuild_ModelFile(int type, const ModelTypeRecord& r, std::string* error) {
    SyntheticModelNodes s{};
    std::string reason;
    if (!databuild_ObjectNodes(type, r, &s, &reason)) {
        if (error) *error = reason;
        return {};
    }
    AIModelNodes nodes{};
    nodes.name = r.name;
    nodes.external = s.external.data();
    nodes.externalCount = int(s.external.size() / 2);
    nodes.internal = s.internal.data();
    nodes.internalCount = int(s.internal.size() / 3);  // three floats a point
    memcpy(nodes.groundBounds, s.groundBounds, sizeof nodes.groundBounds);
    memcpy(nodes.fullBounds, s.fullBounds, sizeof nodes.fullBounds);
    nodes.lengthenDoors = !IsVehicle(r);
    AIModelData data;
    aiModel_Regenerate(nodes, &data);
    data.width = r.width;
    data.depth = r.depth;
    data.origin[0] = r.origin[0];
    data.origin[1] = r.origin[1];
    std::vector<uint8_t> bytes;
    aiModelFile_Encode(data, &bytes);
    return bytes;
}

bool databuild_LoadModelTypes(const std::string& dataDir, bool* any, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    fs::current_path(dataDir, ec);
    if (ec) {
        *error = "cannot enter " + dataDir;
        return false;
    }
    boot_RegisterAll();
    // Sources without model definitions make no model files (the program
    // refuses them at its start, not the builder).
    bool defined;
    {
        CScript script;
        script.Execute("Common\\Data\\AIModels");
        defined = script.LookupPath("Models") && script.LookupPath("_Structure.TModel");
    }
    if (defined) ai_LoadModelTypes();
    fs::current_path(previous, ec);
    *any = defined;
    return true;
}

namespace {

struct Counts {
    uint64_t vertices, tiles;
};

}  // namespace

bool databuild_AiModels(DataBuild& build, std::string* error) {
    bool any = false;
    if (!databuild_LoadModelTypes(build.outDir, &any, error)) return false;
    if (!any) return true;
    Counts of[kModelTypeCount] = {};
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        if (!aiModelFile_NameIsSafe(r.name)) {
            *error = std::string("model type name \"") + r.name + "\" cannot name a data file";
            return false;
        }
        const std::vector<uint8_t> bytes = databuild_ModelFile(t, r, error);
        if (bytes.empty()) return false;
        const std::string path = std::string("CorvelAI\\Data\\") + r.name + ".bin";
        if (!build.WriteFile(path.c_str(), bytes.data(), bytes.size(), error)) return false;

        // Read back from the disk through the program's reader.
        const std::filesystem::path host = std::filesystem::path(build.outDir) / path_ToHost(path.c_str());
        FILE* f = fopen(host.c_str(), "rb");
        std::vector<uint8_t> back(bytes.size() + 1);
        const size_t got = f ? fread(back.data(), 1, back.size(), f) : 0;
        if (f) fclose(f);
        AIModelData data;
        char reason[128];
        if (!aiModelFile_Decode(back.data(), got, kAiModelPoolSize, kAiModelPoolSize, &data, reason, sizeof reason)) {
            *error = host.string() + ": " + reason;
            return false;
        }
        const bool enterable = !IsVehicle(r) && !IsWall(r);
        if ((enterable && (data.tiles.empty() || data.doorCount == 0)) ||
            (IsVehicle(r) && data.tiles.size() < (t == kSiegeTower ? 8u : 4u))) {
            *error = std::string("model type ") + r.name + " lacks its floor, doors or stations";
            return false;
        }
        of[t] = Counts{data.outline.size(), data.tiles.size()};
    }

    Counts vehicle{0, 0}, vehicleTypes{0, 0};
    for (int t = 1; t < kModelTypeCount; ++t)
        if (gModelTypes[t].object != MODEL_TYPE_UNDEFINED && IsVehicle(gModelTypes[t])) {
            vehicle.vertices = std::max(vehicle.vertices, of[t].vertices);
            vehicle.tiles = std::max(vehicle.tiles, of[t].tiles);
            vehicleTypes.vertices += of[t].vertices;
            vehicleTypes.tiles += of[t].tiles;
        }
    for (int s = 1; s < kStrongholdTypeCount; ++s) {
        const StrongholdType& st = gStrongholdTypes[s];
        Counts need{vehicleTypes.vertices + kBattleVehicles * vehicle.vertices,
                    vehicleTypes.tiles + kBattleVehicles * vehicle.tiles};
        std::set<int> types;
        for (int i = 0; i < st.placementCount; ++i) {
            const int t = st.placements[i].modelType;
            if (t < 1 || t >= kModelTypeCount) continue;
            if (types.insert(t).second) need.vertices += of[t].vertices, need.tiles += of[t].tiles;
            need.vertices += of[t].vertices;
            need.tiles += of[t].tiles;
        }
        if (need.vertices > kAiModelPoolSize || need.tiles > kAiModelPoolSize) {
            *error = std::string("the ") + aiStronghold_Name(s) + " and a battle's vehicles overflow the model pools (" +
                     std::to_string(need.vertices) + " vertices, " + std::to_string(need.tiles) + " tiles)";
            return false;
        }
    }
    return true;
}
