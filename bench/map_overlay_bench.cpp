// The campaign map view's background: a 407 x 406 view sampled from the
// first campaign's 712 x 843 map image, beside memcpy of the view's bytes
// (bench/ratios.txt holds the bound).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_memcpy.h"
#include "gfx2d/surface.h"
#include "platform/display/display.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"

namespace {

constexpr int kMapW = 712, kMapH = 843;
constexpr int kViewW = 407, kViewH = 406;
constexpr size_t kViewBytes = size_t(kViewW) * kViewH * 2;

// The map view on an 800 x 600 back image, over a map of its own.
struct MapScene {
    MapScene() {
        gPixelFormat = 1;
        display_StartHeadless(800, 600);
        draw2d_BeginFrame();
        int16_t screen = 0;
        draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
        surface_type& s = gSurfaces[1];
        s = {};
        s.pixels = gLockedPixels + 50 * gLockDesc.pitch + 60 * 2;
        s.width = kViewW;
        s.height = kViewH;
        s.pitch = gLockDesc.pitch;
        s.x = 60;
        s.y = 50;
        s.bytesPerPixel = 2;
        gSurfaceCount = 2;
        gMapInputSurface = 1;
        image.resize(size_t(kMapW) * kMapH);
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint16_t((i * 2654435761u) >> 11);
        territories.assign(image.size(), 1);
        gScreenLink.mapWidth = kMapW;
        gScreenLink.mapHeight = kMapH;
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = territories.data();
        gMapImage = image.data();
        mapView_Reset();
        gMapView.centreX = kMapW / 2;
        gMapView.centreY = kMapH / 2;
        gMapView.zoom = 0.54f;
    }
    ~MapScene() {
        gMapImage = nullptr;
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = nullptr;
        gMapInputSurface = -1;
        draw2d_ResetSurfaces();
        gDisplay.Destroy();
    }
    std::vector<uint16_t> image;
    std::vector<uint8_t> territories;
};

void BM_MapViewMemcpy407x406(benchmark::State& state) { bench_MemcpyBytes(state, kViewBytes); }
BENCHMARK(BM_MapViewMemcpy407x406);

// The view as every map screen redraws it, without a hovered territory.
void BM_MapViewDrawBackground(benchmark::State& state) {
    MapScene scene;
    for (auto _ : state) {
        mapView_DrawBackground();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kViewBytes));
}
BENCHMARK(BM_MapViewDrawBackground);

// The same with the hovered territory lightened under every pixel.
void BM_MapViewDrawBackgroundHovered(benchmark::State& state) {
    MapScene scene;
    gMapView.hoveredTerritory = 1;
    for (auto _ : state) {
        mapView_DrawBackground();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kViewBytes));
}
BENCHMARK(BM_MapViewDrawBackgroundHovered);

}  // namespace
