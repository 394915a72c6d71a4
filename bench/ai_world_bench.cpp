// The battle world's census over full tables (16 clans, 16 armies, 160
// units, 416 soldiers, 16 leaders on two sides) against a bare loop that
// reads each soldier's unit index once.
#include <benchmark/benchmark.h>

#include "ai/runtime/ai_player.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "bench/ai_bench_world.h"
#include "engine3d/ai3d_grounds.h"

namespace {

void InstallFlatGround() { ai3DGround_InstallFlat(0.0f); }

// Soldiers are dealt out by s % 160: 416 is 2 * 160 + 96, so units 0 to 95 get three and units 96
// to 159 get two.
struct FullWorld : AIBenchWorld {
    FullWorld() : AIBenchWorld(InstallFlatGround) {
        aiWorld_Init();
        aiVehicle_Init();
        aiOrdnance_Init();
        aiModel_ForgetModels();
        CAIPlayer* players[2] = {new CAIPlayer(), new CAIPlayer()};
        // The counter c doubles as the index of the clan and army made in the same pass, so both
        // must be created in step with it. Even clans go to the first player, odd ones to the
        // second.
        for (int c = 0; c < kAiMaxClans; ++c) {
            CClan* clan = new CClan();
            clan->SetPlayer(players[c % 2]->index);
            CArmy* army = new CArmy();
            army->SetClan(c);
            CLeader* leader = new CLeader();
            leader->SetClan(c);
            leader->SetArmy(c);
            for (int slot = 0; slot < kAiArmySlots; ++slot) {
                CUnit* unit = new CUnit();
                unit->SetArmy(c);
                unit->SetSlot(slot);
            }
        }
        // 416 soldiers over 160 units: two or three each.
        for (int s = 0; s < kAiMaxSoldiers; ++s) (new CSoldier())->SetUnit(s % kAiMaxUnits);
    }
};

void BM_AiWorldCensusFull(benchmark::State& state) {
    FullWorld world;
    for (auto _ : state) {
        // Raised before every census, so each pass starts with the flag set whatever the last one
        // left in it.
        gAiWorldChanged = 1;
        aiWorld_Census();
        benchmark::ClobberMemory();
    }
    // Counted in soldiers, as in the reference loop below, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kAiMaxSoldiers);
}
BENCHMARK(BM_AiWorldCensusFull);

void BM_AiWorldReadSoldierUnits(benchmark::State& state) {
    FullWorld world;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i) sum += aiWorld_GetSoldier(i)->unitIndex;
        // Keeps the sum in use; otherwise the compiler could drop the reads being timed.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAiMaxSoldiers);
}
BENCHMARK(BM_AiWorldReadSoldierUnits);

}  // namespace
