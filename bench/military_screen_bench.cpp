// military_screen_bench.cpp -- the military screen's army panels for a
// location of 20 armies: the boxes built anew (as every raise, disband or
// filter change does) and the panels drawn, beside memcpy of the panels'
// pixels.  The screen must manage at least 500 of these a second.
//
// The frame's drag update over the same location's boxes, every one live,
// beside a plain loop over their rectangles: the update may take at most
// twice the loop's time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_memcpy.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "gfx2d/surface.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_military.h"
#include "strategy/sim/army.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"
#include "tools/databuild/spritegen.h"

namespace {

constexpr int kWidth = 736, kHeight = 359;  // the army panels' surface
constexpr int kArmies = 20;

struct MilitaryScene {
    MilitaryScene() : kernel(32u << 20, kKernelAnyBase), pixels(size_t(kWidth) * kHeight, 0) {
        previous = kernel_SetGlobal(&kernel);
        strat_ResetState();
        gPixelFormat = 1;
        std::vector<SpriteArt> frames = spriteGen_FontBlock();
        const size_t fonts = frames.size();
        for (int i = 0; i < 400; ++i) frames.push_back(spriteGen_NumberedPicture(27, 27, i));
        const std::vector<uint8_t> bank = spriteBank_Write(frames);
        draw2d_LoadSpriteBankBytes("bench", bank.data(), bank.size());
        draw2d_InitFont();
        gRmScreen.secondBankBase = int32_t(fonts);
        std::vector<std::string> texts(1929, "Text");
        texts[1928] = "LAST_ENTRY";
        std::vector<uint8_t> pool, offsets;
        for (const std::string& t : texts) {
            const uint32_t at = uint32_t(pool.size());
            for (int b = 0; b < 4; ++b) offsets.push_back(uint8_t(at >> (8 * b)));
            pool.insert(pool.end(), t.begin(), t.end());
            pool.push_back(0);
        }
        textDb_LoadBytes(pool.data(), uint32_t(pool.size()), offsets.data(), uint32_t(offsets.size()));
        s.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        s.width = kWidth;
        s.height = kHeight;
        s.pitch = kWidth * 2;
        s.bytesPerPixel = 2;
        location = new loc_eco("Bench", 0, 1, loc_Position{32, 32, 1}, 400.0f, 1200.0f, loc_TradeExperience{},
                               nullptr);
        loc_MakeCurrent(location);
        location->jobs[JOB_IDLE] = 120;
        for (int i = 0; i < kArmies; ++i) {
            army* a = new army(location);
            for (int k = 0; k < ARMY_SLOTS; ++k) {
                a->slots[k].men = int16_t(5 + (i + k) % 20);
                a->slots[k].troopType = uint8_t((i + k) % 24);
                a->slots[k].defenceCode = k % 4;
                a->slots[k].rank = 0.1f * float(k);
            }
        }
        rmScreen_MilitaryReset();
    }
    ~MilitaryScene() {
        rmScreen_MilitaryReset();
        rm_FreeTextAndLeaders();
        strat_ResetState();
        draw2d_FreeSpriteBanks();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    std::vector<uint16_t> pixels;
    surface_type s{};
    loc_eco* location = nullptr;
};

void BM_MilitaryBuildAndDrawPanels(benchmark::State& state) {
    MilitaryScene scene;
    for (auto _ : state) {
        rmScreen_MilitaryBuildBoxes();
        rmScreen_MilitaryMarkBoxes();
        rmScreen_MilitaryDraw(&scene.s);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 2);
}

void BM_MilitaryPanelsMemcpy(benchmark::State& state) { bench_MemcpyBytes(state, size_t(kWidth) * kHeight * 2); }

// The boxes built and all made live, the mouse over the army panels but on
// none of them, so that every box is tested every frame.
struct UpdateScene : MilitaryScene {
    UpdateScene() {
        rmScreen_MilitaryBuildBoxes();
        military_box* b = gMilitary.pool;
        for (int16_t i = 0; i < gMilitary.boxCount; ++i, b = b->next) {
            b->state = MIL_BOX_LIVE;
            rects.push_back({b->x, b->y, b->w, b->h});
        }
        gHoveredSurface = gPanels[PANEL_ARMY].index = 3;
        gPanelMouse.x = 5;
        gPanelMouse.y = 5;
    }
    ~UpdateScene() { gPanels[PANEL_ARMY].index = -1; }
    struct Rect {
        int16_t x, y, w, h;
    };
    std::vector<Rect> rects;
};

void BM_MilitaryUpdateOverBoxes(benchmark::State& state) {
    UpdateScene scene;
    for (auto _ : state) {
        rmScreen_MilitaryUpdate();
        benchmark::DoNotOptimize(gMilitaryDrag.hovered);
    }
    state.counters["boxes"] = double(scene.rects.size());
}

void BM_MilitaryBoxRectsLoop(benchmark::State& state) {
    UpdateScene scene;
    for (auto _ : state) {
        const int mx = gPanelMouse.x, my = gPanelMouse.y, scroll = gMilitary.scroll;
        const UpdateScene::Rect* found = nullptr;
        for (const UpdateScene::Rect& r : scene.rects)
            if (mx >= r.x - scroll && mx <= r.x + r.w - scroll && my >= r.y && my <= r.y + r.h) found = &r;
        benchmark::DoNotOptimize(found);
    }
    state.counters["boxes"] = double(scene.rects.size());
}

}  // namespace

BENCHMARK(BM_MilitaryBuildAndDrawPanels);
BENCHMARK(BM_MilitaryPanelsMemcpy);
BENCHMARK(BM_MilitaryUpdateOverBoxes);
BENCHMARK(BM_MilitaryBoxRectsLoop);
