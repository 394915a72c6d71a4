// The battle's 2D overlay and particles on the headless GL surface: a frame
// end that flushes 800 glyph-sized sprites of one page, one that first draws
// both particle pools full (430 particles), beside an empty frame end.
// The particles' fill is llvmpipe's, on its own threads, whose wall time
// on a shared machine follows the share of the processors they get: the
// "TwoCores" run gives llvmpipe two threads on two processors, a small
// machine's share, and times the particle frame end whole by the processor
// time of all the program's threads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/particles.h"
#include "engine3d/r3d.h"
#include "platform/host/host.h"
#include "bench/cpu_clock.h"
#include "bench/two_cores.h"

namespace {

const int32_t kGlyph[] = {1, -1};
const int32_t kSmoke[] = {2, -1};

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
    // One 256 x 256 page: a glyph of 8 x 11 and a smoke puff of 32 x 32.
    std::vector<uint8_t> texels(256 * 256 * 4, 0x80);
    TextureRecord& t = gTexture_table[gTexture_count++];
    gGl.GenTextures(1, &t.name);
    gGl.BindTexture(GL_TEXTURE_2D, t.name);
    gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gBound_texture = 0;
    memset(gSprite_pages, 0, sizeof gSprite_pages);
    gSprite_pages[0] = reinterpret_cast<TexHandle>(&t);
    gSprite_defs[1] = SpriteDef{0, 0, 0, 8, 11};
    gSprite_defs[2] = SpriteDef{0, 32, 0, 32, 32};
    return true;
}

void Close() {
    memset(gSprite_pages, 0, sizeof gSprite_pages);
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
}

void EmptyFrameEnd() {
    gGl.Begin(GL_TRIANGLES);
    r3d_EndFrame();
}

void BM_FrameEndEmpty(benchmark::State& state) {
    if (!Open(state)) return;
    for (auto _ : state) EmptyFrameEnd();
    Close();
}
BENCHMARK(BM_FrameEndEmpty)->Unit(benchmark::kMicrosecond);

void BM_FrameEndGlyphs(benchmark::State& state) {
    if (!Open(state)) return;
    for (auto _ : state) {
        r3d_ClearOverlay();
        r3d_SetOverlayLayer(1.0f);
        // Text as the interface draws it: glyph after glyph, line by line.
        for (int i = 0; i < kOverlayMaxItems; ++i)
            r3d_QueueSprite(kGlyph[0], float(i % 80) * 8.0f, float(i / 80) * 12.0f, 0x20, 0);
        gGl.Begin(GL_TRIANGLES);
        r3d_EndFrame();
    }
    Close();
}
BENCHMARK(BM_FrameEndGlyphs)->Unit(benchmark::kMicrosecond);

// With allThreads, each iteration is timed by the processor time of every
// thread of the program.
void FrameEndParticles(benchmark::State& state, bool allThreads) {
    if (!Open(state)) return;
    Camera camera{};
    camera.frame = gMath3dIdentity;
    camera.fov = kCameraStandardFov;
    std::vector<Particle> poolA(kParticlePoolA), poolB(kParticlePoolB);
    auto fill = [](std::vector<Particle>& pool, float spread, float depth) {
        for (size_t i = 0; i < pool.size(); ++i) {
            Particle& p = pool[i];
            p.active = 1;
            p.position = {float(int(i % 25) - 12) * spread, float(int(i / 25) - 5) * spread,
                          depth + float(i % 7)};
            p.sprites = kSmoke;
            p.size = 0.2f;
            p.blend = 192;
            p.spin = uint16_t(i % 3 == 0 ? 300 : 0);
        }
    };
    fill(poolA, 1.0f, 20.0f);
    fill(poolB, 3.0f, 60.0f);
    for (auto _ : state) {
        const double start = allThreads ? bench_ProcessSeconds() : 0.0;
        gGl.Begin(GL_TRIANGLES);
        r3d_DrawParticles(&gBattle_viewport, &camera, poolA.data(), kParticlePoolA);
        r3d_DrawParticles(&gBattle_viewport, &camera, poolB.data(), kParticlePoolB);
        r3d_EndFrame();
        if (allThreads) state.SetIterationTime(bench_ProcessSeconds() - start);
    }
    Close();
}

void BM_FrameEndParticles(benchmark::State& state) { FrameEndParticles(state, false); }
BENCHMARK(BM_FrameEndParticles)->Unit(benchmark::kMicrosecond);

void BM_FrameEndParticlesTwoCores(benchmark::State& state) {
    const BenchTwoCores two;
    FrameEndParticles(state, true);
}
BENCHMARK(BM_FrameEndParticlesTwoCores)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
