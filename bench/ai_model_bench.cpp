// AI models: the inside and segment tests of a 12-vertex outline and a path
// over 64 floor tiles, each against a bare loop over the same data, and the
// regeneration of a 512-point footprint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ai/runtime/ai_root.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_model_regen.h"
#include "bench/ai_bench_world.h"
#include "engine3d/ai3d_grounds.h"

namespace {

constexpr int kPoints = 1024;
// This slot of gModelTypes is borrowed: ModelBenchWorld saves its record, overwrites it, and puts
// it back in its destructor.
constexpr int kBenchType = 80;

void InstallFlatGround() { ai3DGround_InstallFlat(0.0f); }

// A footprint of n points round a circle of radius r.
std::vector<float> Circle(int n, float r) {
    // The result is flat x, y pairs, so n points give 2n floats; the negative angle below is what
    // makes the order clockwise.
    std::vector<float> p;
    for (int i = 0; i < n; ++i) {
        const double a = -2.0 * 3.14159265358979 * i / n;  // clockwise
        p.push_back(float(r * std::cos(a)));
        p.push_back(float(r * std::sin(a)));
    }
    return p;
}

// A grid of side x side floor tiles over [-side/2, side/2]^2, clockwise.
std::vector<float> Grid(int side) {
    std::vector<float> q;
    // Half the side centres the grid on the origin: for side 8, h is 4 and the tiles run from -4
    // to 4 on both axes.
    const float h = float(side) * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float xa = float(x) - h, xb = xa + 1, ya = float(y) - h, yb = ya + 1;
            const float c[4][2] = {{xa, ya}, {xa, yb}, {xb, yb}, {xb, ya}};
            // Each corner takes three floats with the height, 0, in the middle, so a tile adds 12
            // floats and Grid(8) returns 768.
            for (const auto& p : c) q.insert(q.end(), {p[0], 0.0f, p[1]});
        }
    return q;
}

// A battle's world with one model of the given geometry at (128, 128).
struct ModelBenchWorld : AIBenchWorld {
    ModelBenchWorld(const std::vector<float>& footprint, const std::vector<float>& floor)
        : AIBenchWorld(InstallFlatGround) {
        // The copy has to come before the reset and the overwriting below, since the destructor
        // restores the slot from it.
        saved = gModelTypes[kBenchType];
        aiModel_ResetTypes();
        AIModelNodes n{};
        n.name = "Bench";
        // The nodes only borrow the vectors' storage. Callers pass temporaries, which last until
        // the constructor returns, so n must not be kept beyond it.
        n.external = footprint.data();
        n.externalCount = int(footprint.size() / 2);
        n.internal = floor.data();
        // Floor corners are three floats each, footprint points two: Grid(8) gives 768 / 3 = 256
        // corners, four for each of 64 tiles.
        n.internalCount = int(floor.size() / 3);
        AIModelData data;
        aiModel_Regenerate(n, &data);
        ModelTypeRecord& r = gModelTypes[kBenchType];
        r = ModelTypeRecord{};
        strcpy(r.name, "Bench");
        r.object = 0;
        aiModel_InstallType(&r, data);
        model = new CAIModel();
        const float p[2] = {128.0f, 128.0f};
        model->SetPosition(p, 0);
        model->Model(kBenchType);
    }
    ~ModelBenchWorld() {
        // This body runs before the base destructor, so the model goes while the AI heap and map
        // still exist.
        delete model;
        aiModel_InstallCalls(nullptr);
        gModelTypes[kBenchType] = saved;
    }
    CAIModel* model;
    ModelTypeRecord saved;
};

// Points round the model, the same every run.
std::vector<float> Probes() {
    std::vector<float> p;
    uint32_t s = 777;
    // Two draws make one point, x then y, so the vector holds 2048 floats for 1024 points.
    for (int i = 0; i < 2 * kPoints; ++i) {
        s = s * 1103515245u + 12345u;
        // The draw is a fraction below 1, so coordinates fall in [124, 132), within 4 of the
        // model's centre at 128. With an outline of radius 2, the probes land both inside and
        // outside.
        p.push_back(124.0f + float((s >> 16) & 32767u) / 32768.0f * 8.0f);
    }
    return p;
}

}  // namespace

static void BM_ModelInside12(benchmark::State& state) {
    ModelBenchWorld world(Circle(12, 2.0f), {});
    const std::vector<float> probes = Probes();
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i) benchmark::DoNotOptimize(world.model->Inside(&probes[size_t(2 * i)], 0.1f));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ModelInside12);

static void BM_ModelCrossesSegment12(benchmark::State& state) {
    ModelBenchWorld world(Circle(12, 2.0f), {});
    const std::vector<float> probes = Probes();
    // This start lies outside both the outline and the probes' square, so the segments differ only
    // in their far end.
    const float from[2] = {120.0f, 120.0f};
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i) {
            const float* to = &probes[size_t(2 * i)];
            // The length is worked out inside the timed loop, so its square root is part of the
            // measured cost.
            const float length = std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]));
            benchmark::DoNotOptimize(world.model->CrossesSegment(from, to, length, 0.1f));
        }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ModelCrossesSegment12);

// The reference: the same points read and summed, no outline.
static void BM_ModelEmptyPointLoop(benchmark::State& state) {
    const std::vector<float> probes = Probes();
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i) {
            float v = probes[size_t(2 * i)] + probes[size_t(2 * i + 1)];
            benchmark::DoNotOptimize(v);
        }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ModelEmptyPointLoop);

static void BM_ModelFindFloorPath64(benchmark::State& state) {
    // The outline encloses the whole floor: the grid's corners are about 5.66 from the centre,
    // against a radius of 8.
    ModelBenchWorld world(Circle(16, 8.0f), Grid(8));
    FloorTile* tiles = world.model->floorTiles;
    for (auto _ : state) {
        FloorTile** path;
        int32_t count;
        aiModel_FindFloorPath(&tiles[0], &tiles[63], &path, &count);
        benchmark::DoNotOptimize(count);
        // The caller owns the returned path, so it is freed in each iteration; otherwise the AI
        // heap would fill as the benchmark repeats.
        if (path) aiRoot_Free(path);
    }
    // One search counts as 64 items, which makes its rate comparable with the tile loop below.
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ModelFindFloorPath64);

// The reference: every tile's links followed once, no search.
static void BM_ModelEmptyTileLoop(benchmark::State& state) {
    ModelBenchWorld world(Circle(16, 8.0f), Grid(8));
    const FloorTile* tiles = world.model->floorTiles;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < 64; ++i)
            for (int k = 0; k < 4; ++k) sum += tiles[i].links[k] ? tiles[i].edgeCosts[k] : 0.0f;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ModelEmptyTileLoop);

static void BM_ModelRegenerate512(benchmark::State& state) {
    const std::vector<float> footprint = Circle(512, 40.0f);
    AIModelNodes n{};
    n.name = "Round";
    n.external = footprint.data();
    n.externalCount = 512;
    for (auto _ : state) {
        // A fresh result for each iteration keeps earlier output from piling up; its construction
        // and destruction are timed too.
        AIModelData data;
        aiModel_Regenerate(n, &data);
        benchmark::DoNotOptimize(data.outline.size());
    }
}
BENCHMARK(BM_ModelRegenerate512)->Unit(benchmark::kMillisecond);
