// known_mask_bench.cpp -- rebuilding the known-territory mask of campaign
// one for a clan that has met every clan (every territory revealed, every
// border faded) against clearing the same mask with memset: the rebuild
// runs after every battle and every discovery.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "tools/databuild/campaign_map.h"

namespace {

struct MaskWorld {
    MaskWorld() : kernel(8u << 20, kKernelAnyBase) {
        previous = kernel_SetGlobal(&kernel);
        campaignMap_Generate(0, &map);
        screenLink_Reset();
        gScreenLink.mapWidth = map.width;
        gScreenLink.mapHeight = map.height;
        mask.assign(map.territories.size(), 0);
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = map.territories.data();
        gScreenLink.mapLayers[MAP_LAYER_KNOWN] = mask.data();
        territory_AllocTables();
        territory_LoadInfoBytes("terrinf1.dta", map.info.data(), uint32_t(map.info.size()));
        clan_InitTable();
        gStrat.currentClan = 3;
    }
    ~MaskWorld() {
        territory_FreeTables();
        screenLink_Reset();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    CampaignMap map;
    std::vector<uint8_t> mask;
};

void BM_TerritoryRebuildKnownMask(benchmark::State& state) {
    MaskWorld world;
    for (auto _ : state) {
        // Met at level 3 throughout: the rebuild's own seeing leaves it so.
        for (float& r : clan_Get(3)->relation) r = 0.0f;
        territory_RebuildKnownMask(3);
        benchmark::DoNotOptimize(world.mask.data());
    }
}
BENCHMARK(BM_TerritoryRebuildKnownMask);

void BM_KnownMaskMemset(benchmark::State& state) {
    std::vector<uint8_t> mask(size_t(712) * 843);
    for (auto _ : state) {
        std::memset(mask.data(), 0, mask.size());
        benchmark::DoNotOptimize(mask.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KnownMaskMemset);

}  // namespace
