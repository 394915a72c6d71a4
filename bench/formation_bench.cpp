// A line-up of 400 soldiers on the harness's flat map over the shipped
// tuning: dealing the slots (greedy, each slot taking the nearest member
// left, so quadratic) and one Think of the formation while it marches,
// each against computing the 400 slot points once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/agents/ai_formation.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "bench/shipped_tuning.h"

namespace {

constexpr int kMembers = 400;
constexpr int kPathPoints = 64;

// 400 soldiers scattered over a 20 x 20 square round the middle of the map,
// joined to one line-up placed in the middle facing east, on a straight
// path 60 cells long to the east.
class Field {
public:
    Field() {
        battle = bench_ShippedTuningHarness(AIBattleConfig{});
        aiAgents_BuildRingTable();
        battle->Tick();
        lineUp = static_cast<CAILineUp*>(aiClass_CreateByName("CAILineUp"));
        lineUp->AllocateMembers(kMembers, 0);
        for (int i = 0; i < kMembers; ++i) {
            CAIHuman* h = battle->Human(0, AIHarnessHuman{}, 118.0f + float(i % 20), 118.0f + float(i / 20), 0);
            h->JoinAgent(lineUp);
        }
        lineUp->SetDestination(128.0f, 128.0f, 0);
        path = static_cast<float*>(aiRoot_NewBuffer(kPathPoints * 2 * sizeof(float)));
        for (int i = 0; i < kPathPoints; ++i) {
            path[2 * i] = 188.0f - float(i) * 60.0f / float(kPathPoints - 1);
            path[2 * i + 1] = 128.0f;
        }
    }
    // The march as it stands at its start: anchor at the path's start,
    // marching, the carrot not yet moved on.
    void StartMarch() {
        lineUp->anchor[0] = 128.0f, lineUp->anchor[1] = 128.0f;
        lineUp->heading = 0;
        lineUp->destination[0] = 188.0f, lineUp->destination[1] = 128.0f;
        lineUp->state = FORMATION_MARCHING;
        lineUp->pathPoints = path;
        lineUp->pathCount = kPathPoints;
        lineUp->waypointIndex = kPathPoints;
    }

    std::unique_ptr<CAIBattleHarness> battle;
    CAILineUp* lineUp = nullptr;
    float* path = nullptr;
};

void BM_FormationSlotPoints400(benchmark::State& state) {
    Field field;
    const CAILineUp* f = field.lineUp;
    float sum = 0.0f;
    for (auto _ : state) {
        for (int32_t s = 0; s < kMembers; ++s) {
            float p[2];
            f->SlotPosition(f->anchor, f->heading, s, p);
            sum += p[0] + p[1];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FormationSlotPoints400);

void BM_FormationAssignSlots400(benchmark::State& state) {
    Field field;
    CAILineUp* f = field.lineUp;
    for (auto _ : state) {
        f->AssignSlots(f->anchor, f->heading);
        benchmark::DoNotOptimize(f->MemberData(kMembers - 1).slot);
    }
}
BENCHMARK(BM_FormationAssignSlots400);

void BM_FormationMarchThink400(benchmark::State& state) {
    Field field;
    CAILineUp* f = field.lineUp;
    for (auto _ : state) {
        field.StartMarch();
        f->Think();
        benchmark::DoNotOptimize(f->anchor[0]);
    }
    // The path is the field's; the formation must not free it.
    f->pathPoints = nullptr;
    f->pathCount = 0;
}
BENCHMARK(BM_FormationMarchThink400);

}  // namespace
