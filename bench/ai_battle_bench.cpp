// The battle's simulation tick with 400 soldiers, 200 a side, on the
// harness's flat map over the shipped tuning: the two
// bodies closing from 3.5 apart, and locked in melee (made unkillable so the
// melee lasts).  Each reports its human updates as items, so that its time
// per 1,000 human steps compares with the same count of empty actor updates
// through the same tick.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "battle/equipment_codes.h"
#include "bench/shipped_tuning.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "engine3d/ai3d_fake.h"
#include "kernel/kernel.h"

namespace {

constexpr int kPerSide = 200;
// The bodies are set up again after this many ticks of closing, before the
// melee has changed what is timed.
constexpr int kClosingTicks = 40;

// The tuning values as they were, put back when the benchmark ends so that
// the benchmarks after it run on what they expect.
class KeptTuning {
public:
    KeptTuning() {
        int count = 0;
        table = aiStat_Table(&count);
        for (int i = 0; i < count; ++i) kept.push_back(table[i].real ? *table[i].real : float(*table[i].integer));
    }
    ~KeptTuning() {
        for (size_t i = 0; i < kept.size(); ++i) {
            if (table[i].real)
                *table[i].real = kept[i];
            else
                *table[i].integer = int32_t(kept[i]);
        }
    }
    const AiStatInfo* table = nullptr;
    std::vector<float> kept;
};

// The humans whose update runs in the coming tick: due now, or on the
// round robin with no due tick.
int64_t HumansDue() {
    const uint32_t next = ai_kernel.tick + 1;
    int64_t n = 0;
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k) {
        const CAIActor* a = ai_kernel.actors[k];
        if (!a->IsKindOf(CAIHuman::sClassEntry->id) || a->Condition() != ARTEFACT_ALIVE) continue;
        if (a->dueTick == next || (a->dueTick == 0 && (k & 31) == (next & 31))) n += 1;
    }
    return n;
}

std::unique_ptr<CAIBattleHarness> Field(float gap, bool unkillable) {
    AIBattleConfig config;
    config.seed = 7;
    auto h = bench_ShippedTuningHarness(config);
    aiScene_Armies(*h, kPerSide, gap);
    if (unkillable)
        for (uint32_t k = 0; k < ai_kernel.actorCount; ++k) ai_kernel.actors[k]->health = 1.0e9f;
    return h;
}

// 0 closing, 1 in melee.
void BM_AiBattleTick400(benchmark::State& state) {
    const bool melee = state.range(0) == 1;
    KeptTuning kept;
    std::unique_ptr<CAIBattleHarness> h = Field(melee ? 0.25f : 3.5f, melee);
    // The melee is timed once it has been joined.
    if (melee) h->Run(20);
    int64_t steps = 0;
    int sinceSetUp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!melee && sinceSetUp == kClosingTicks) {
            h.reset();
            h = Field(3.5f, false);
            sinceSetUp = 0;
        }
        steps += HumansDue();
        // The recording 3D stand-in would keep every call of a long run.
        ai3DFake_BeginBattle();
        state.ResumeTiming();
        h->Tick();
        sinceSetUp += 1;
    }
    state.SetItemsProcessed(steps);
    state.counters["steps_per_tick"] = benchmark::Counter(double(steps) / double(state.iterations()));
    h.reset();
}
BENCHMARK(BM_AiBattleTick400)->ArgName("melee")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The field under orders, its 400 humans unkillable so that the fight
// lasts: 0, side 0's swordsmen under one attack order against side 1's
// (which fight back on their own); 1, side 0 made longbowmen holding their
// ground under an archer defence while side 1 is ordered to attack them.
std::vector<CAIHuman*> SideHumans(int32_t player) {
    std::vector<CAIHuman*> out;
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k) {
        CAIActor* a = ai_kernel.actors[k];
        if (a->owner == player && a->IsKindOf(CAIHuman::sClassEntry->id)) out.push_back(static_cast<CAIHuman*>(a));
    }
    return out;
}

// As an order makes its agent: the members joined, the targets added, started.
void Ordered(const char* className, const std::vector<CAIHuman*>& members, const std::vector<CAIHuman*>& targets) {
    auto* agent = static_cast<CAIAgent*>(aiClass_FindByName(className)->creator());
    agent->AllocateMembers(uint32_t(members.size()), uint32_t(targets.size()));
    float rank = 0.0f;
    for (CAIHuman* m : members)
        if (m->JoinAgent(agent)) rank += m->GetRank();
    agent->orderFactor = agent->memberCount ? rank / float(agent->memberCount) : 0.0f;
    for (CAIHuman* t : targets) agent->AddTarget(t);
    agent->Start();
}

std::unique_ptr<CAIBattleHarness> OrderedField(bool archers) {
    AIBattleConfig config;
    config.seed = 7;
    auto h = bench_ShippedTuningHarness(config);
    aiScene_Armies(*h, kPerSide, 2.0f);
    const std::vector<CAIHuman*> ours = SideHumans(h->Side(0)->index), theirs = SideHumans(h->Side(1)->index);
    if (archers) {
        // Longbows in the battle game file's code.
        for (CAIHuman* m : ours) m->Equip(aiClass_CreateById(aiSetup_OffenceClassId(12)));
        for (CAIHuman* m : ours) m->ComputeRanges();
        Ordered("CAIDefendWA", ours, {theirs.front()});
        Ordered("CAIAttackH", theirs, ours);
    } else {
        Ordered("CAIAttackH", ours, theirs);
    }
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k) ai_kernel.actors[k]->health = 1.0e9f;
    return h;
}

// 0 an attack order, 1 an archer defence.
void BM_AiBattleOrders400(benchmark::State& state) {
    KeptTuning kept;
    std::unique_ptr<CAIBattleHarness> h = OrderedField(state.range(0) == 1);
    h->Run(20);
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steps += HumansDue();
        ai3DFake_BeginBattle();
        state.ResumeTiming();
        h->Tick();
    }
    state.SetItemsProcessed(steps);
    state.counters["steps_per_tick"] = benchmark::Counter(double(steps) / double(state.iterations()));
    h.reset();
}
BENCHMARK(BM_AiBattleOrders400)->ArgName("order")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An actor whose update only comes back next tick.
class CIdleActor : public CAIActor {
    AI_CLASS(CIdleActor, CAIActor)
public:
    void Update() override { ScheduleAt(this, ai_kernel.tick + 1); }
};

void BM_AiEmptyActorUpdates400(benchmark::State& state) {
    AIBattleScope scope;
    if (!aiClass_FindByName("CIdleActor")) CIdleActor::RegisterClass();
    aiMap_Init();
    ai_SetTicksPerSecond(20);
    for (int i = 0; i < 2 * kPerSide; ++i) CAIActor::ScheduleAt(new CIdleActor(), 1);
    for (auto _ : state) ai_Tick();
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPerSide);
    aiMap_End();
    ai3DFake_Reset();
}
BENCHMARK(BM_AiEmptyActorUpdates400)->Unit(benchmark::kMicrosecond);

}  // namespace
