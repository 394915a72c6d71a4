// The battle's frame end on the headless GL surface, with a full texture
// table of 4000 records against an empty one: ageing the priorities should
// cost little beside the swap and the clear of the 640 x 480 target.
#include <benchmark/benchmark.h>

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "platform/host/host.h"

namespace {

void BM_R3dEndFrame(benchmark::State& state) {
    // The program's window: the 2D display hands it over to GL.
    host_Init(HOST_HEADLESS);
    host_OpenWindow("Glenmorven", 800, 600, false);
    gl_UseLibrary();
    if (!r3d_Init()) {
        state.SkipWithError("no GL surface");
        host_Shutdown();
        return;
    }
    const int records = int(state.range(0));
    const uint32_t texel = 0;
    for (int i = 0; i < records; ++i) {
        TextureRecord& t = gTexture_table[gTexture_count++];
        gGl.GenTextures(1, &t.name);
        gGl.BindTexture(GL_TEXTURE_2D, t.name);
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
        t.priority = 1.0f;
    }
    for (auto _ : state) {
        r3d_EndFrame();
        // Keep every record ageing rather than resting at 0.
        for (int i = 0; i < gTexture_count; ++i) gTexture_table[i].priority = 1.0f;
    }
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
}
BENCHMARK(BM_R3dEndFrame)->ArgName("records")->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
