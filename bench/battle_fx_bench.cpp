// The battle's effects frame on the headless GL surface: fx_Update with both
// particle pools full (430 particles drawn and advanced two steps, rain
// falling) beside the same frame with the pools empty.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "battle/battle_fx.h"
#include "battle/world_clock.h"
#include "engine3d/camera.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/particles.h"
#include "engine3d/r3d.h"
#include "platform/host/host.h"

namespace {

uint32_t gNow;
// 33 ms frames: two steps each once the history is full.
uint32_t Clock() { return gNow += 33; }

bool Open(benchmark::State& state) {
    host_Init(HOST_HEADLESS);
    host_OpenWindow("Glenmorven", 800, 600, false);
    gl_UseLibrary();
    if (!r3d_Init()) {
        state.SkipWithError("no GL surface");
        host_Shutdown();
        return false;
    }
    SetDisplayMode();
    math3d_BuildSinTable();
    // One 256 x 256 page holding every effect sprite as a 32 x 32 square.
    std::vector<uint8_t> texels(256 * 256 * 4, 0x80);
    TextureRecord& t = gTexture_table[gTexture_count++];
    gGl.GenTextures(1, &t.name);
    gGl.BindTexture(GL_TEXTURE_2D, t.name);
    gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gBound_texture = 0;
    memset(gSprite_pages, 0, sizeof gSprite_pages);
    gSprite_pages[0] = reinterpret_cast<TexHandle>(&t);
    for (int32_t n = 437; n <= 617; ++n) gSprite_defs[n] = SpriteDef{0, 0, 0, 32, 32};
    gCamera.target.frame = gMath3dIdentity;
    gCamera.target.fov = kCameraStandardFov;
    gCamera.display = gCamera.target;
    worldClock_Reset();
    worldClock_SetGeneralAngle(3.1415927f);
    worldClock_SetRainAngle(1.5707964f);
    fx_SetClock(Clock);
    fx_Init();
    return true;
}

void Close() {
    fx_SetClock(nullptr);
    memset(gSprite_pages, 0, sizeof gSprite_pages);
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
}

// Both pools full of particles in front of the camera.
void Fill() {
    for (int i = 0; i < kParticlePoolA; ++i)
        fx_SpawnParticle(float(i % 20) - 10.0f, float(i % 7), 5.0f + float(i % 30), i % 2 ? FX_SMOKE : FX_FLAME, 0.02f);
    for (int i = 0; i < kParticlePoolB; ++i)
        fx_SpawnParticle(float(i % 30) - 15.0f, 8.0f, 5.0f + float(i % 40), FX_RAIN, -1.0f);
}

void BM_FxFrameEmpty(benchmark::State& state) {
    if (!Open(state)) return;
    worldClock_SetRainAngle(0.0f);
    fx_UpdateWeather();
    for (auto _ : state) {
        gGl.Begin(GL_TRIANGLES);
        fx_Update();
        r3d_EndFrame();
    }
    Close();
}
BENCHMARK(BM_FxFrameEmpty)->Unit(benchmark::kMicrosecond);

void BM_FxFrameFullPools(benchmark::State& state) {
    if (!Open(state)) return;
    fx_UpdateWeather();
    for (int i = 0; i < 8; ++i) fx_Update();  // the frame history full: 2 steps a frame
    for (auto _ : state) {
        state.PauseTiming();
        Fill();
        state.ResumeTiming();
        gGl.Begin(GL_TRIANGLES);
        fx_Update();
        r3d_EndFrame();
    }
    Close();
}
BENCHMARK(BM_FxFrameFullPools)->Unit(benchmark::kMicrosecond);

}  // namespace
