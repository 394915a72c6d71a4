// Fuzz target: the territory information reader on arbitrary bytes, the
// first byte choosing the campaign; an accepted file is then revealed on a
// map of the campaign's size.
#include <cstdint>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"
#include "testsupport/fatal_catch.h"

// Feeds arbitrary bytes to the territory information reader and, if they are accepted, reveals
// territory on a map filled with a single value. A fatal error is an accepted outcome, and the
// clean-up runs after it as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(8u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        return k;
    }();
    // Static, because the screen link keeps bare pointers into these buffers.
    static std::vector<uint8_t> layers[2];
    screenLink_Reset();
    gScreenLink.campaign = data[0] & 1;
    gScreenLink.mapWidth = territory_MapWidth(gScreenLink.campaign);
    gScreenLink.mapHeight = territory_MapHeight(gScreenLink.campaign);
    for (auto& layer : layers) layer.assign(size_t(gScreenLink.mapWidth * gScreenLink.mapHeight), uint8_t(data[0] >> 1));
    gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = layers[0].data();
    gScreenLink.mapLayers[MAP_LAYER_KNOWN] = layers[1].data();
    ScopedFatalCatch fatalCatch;
    try {
        territory_AllocTables();
        territory_LoadInfoBytes("fuzz.dta", data + 1, uint32_t(size - 1));
        clan_InitTable();
        // The first byte is used three ways: 17 gives campaign 1, map cells of 8, and the first
        // clan plus 1, as 8 % 7 is 1.
        territory_Reveal(clan_CampaignFirst() + (data[0] >> 1) % 7, TERRITORY_REVEAL_RADIUS);
    } catch (const FatalErrorCaught&) {
    }
    territory_FreeTables();
    kernel->Reset();
    return 0;
}
