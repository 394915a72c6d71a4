// map_image_bench.cpp -- colouring campaign one's whole map image for a
// clan (borders, relations, shading by what it knows) against one pass of
// the land palette over the same cells: the rebuild runs after every change
// of owner, battle and discovery, and on entering a map screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx2d/colour.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "tools/databuild/campaign_map.h"

namespace {

struct ImageWorld {
    ImageWorld() : kernel(8u << 20, kKernelAnyBase) {
        previous = kernel_SetGlobal(&kernel);
        gPixelFormat = 1;
        campaignMap_Generate(0, &map);
        campaignMap_Palette(2, gPalettes[2]);
        screenLink_Reset();
        mapView_Reset();
        gScreenLink.mapWidth = map.width;
        gScreenLink.mapHeight = map.height;
        // Half the map known, half not: both kinds of cell are coloured.
        known.assign(map.territories.size(), 0);
        for (size_t i = 0; i < known.size() / 2; ++i) known[i] = uint8_t(120 + i % 100);
        gScreenLink.mapLayers[MAP_LAYER_HEIGHT] = map.heights.data();
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = map.territories.data();
        gScreenLink.mapLayers[2] = map.colours.data();
        gScreenLink.mapLayers[MAP_LAYER_RESOURCE] = map.resources.data();
        gScreenLink.mapLayers[MAP_LAYER_KNOWN] = known.data();
        image.assign(map.territories.size(), 0);
        gMapImage = image.data();
        territory_AllocTables();
        territory_LoadInfoBytes("terrinf1.dta", map.info.data(), uint32_t(map.info.size()));
        clan_InitTable();
        for (float& r : clan_Get(3)->relation) r = 0.0f;
    }
    ~ImageWorld() {
        gMapImage = nullptr;
        territory_FreeTables();
        screenLink_Reset();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    CampaignMap map;
    std::vector<uint8_t> known;
    std::vector<uint16_t> image;
};

void BM_MapColourTerritories(benchmark::State& state) {
    ImageWorld world;
    for (auto _ : state) {
        mapView_ColourTerritories(3);
        benchmark::DoNotOptimize(world.image.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.image.size()));
}
BENCHMARK(BM_MapColourTerritories);

// Each cell's land colour read from the palette and packed, nothing else.
void BM_MapLandPalettePass(benchmark::State& state) {
    ImageWorld world;
    const uint8_t* land = world.map.colours.data();
    const uint8_t* palette = gPalettes[2];
    for (auto _ : state) {
        for (size_t i = 0; i < world.image.size(); ++i) {
            const uint8_t* e = palette + 3 * size_t(land[i]);
            world.image[i] = uint16_t((e[2] >> 3) << 11 | (e[1] >> 2) << 5 | e[0] >> 3);
        }
        benchmark::DoNotOptimize(world.image.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.image.size()));
}
BENCHMARK(BM_MapLandPalettePass);

}  // namespace
