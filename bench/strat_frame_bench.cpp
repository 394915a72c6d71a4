// The strategic frame: one frame that redraws the whole workforce screen
// (every panel's background, the status bar with the date, the arrows), one
// frame with an event page shown over the map, and a screen background read
// from the archive, flipped and widened to 565, beside memcpy of its
// 960,000 bytes (bench/ratios.txt holds the bounds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_memcpy.h"
#include "gfx2d/background.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/screen_link.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/spritegen.h"

namespace {

// Each name becomes a .tga entry in the built archive, and every entry holds the same bytes.
constexpr const char* kScreenNames[] = {"cmap",   "csettle",  "cleaders", "carmy",  "cstores", "ctrade",    "cmessage",
                                        "tmain",  "tworkers", "tmilitar", "ttrade", "tnews",   "tmess_mock"};
// Paths below the sprites folder; each of the nine gets the same bank of frames.
constexpr const char* kBanks[] = {"clan\\clansprs.bin",  "cmap\\cmapsprs.bin",  "clead\\cldsprs.bin", "tmil\\tmilsprs.bin",
                                  "town\\townsprs.bin", "twork\\twksprs.bin", "ttrade\\ttrsprs.bin",
                                  "event\\evb_info.bin", "event\\evicons.bin"};

// The screens and the calendar both read this clock. It stands still, so by it no time passes
// between two frames and a frame's work does not depend on the machine's speed.
uint32_t Clock() { return 1000; }
void NoMouse() {}

// A data folder of its own with the screens' backgrounds and banks, the
// fonts as the resident bank, and the frame started on no campaign.
struct StrategicScreens {
    // The order matters: the archive is written before it is opened, the kernel exists before
    // anything is allocated from it, and the archive is open before the base sprite bank is
    // loaded.
    StrategicScreens() {
        // The archive is written under a relative name, so the process has to be in the scratch
        // folder first. A constructor has no result to fail with, hence the abort.
        if (!folder.Made() || chdir(folder.Path().c_str()) != 0) abort();
        CDadBuilder builder;
        std::vector<uint8_t> background(size_t(RM_BACKGROUND_HEADER + RM_BACKGROUND_BYTES));
        // The header bytes stay zero and the pixels get a repeating pattern: for i = 1000, 31000
        // >> 3 is 3875, which a byte keeps as 35.
        for (size_t i = RM_BACKGROUND_HEADER; i < background.size(); ++i) background[i] = uint8_t(i * 31 >> 3);
        for (const char* name : kScreenNames) {
            std::string p = std::string("hollo\\data\\graphics\\screens\\") + name + ".tga";
            builder.AddBytes(p.c_str(), background.data(), background.size());
        }
        std::vector<uint8_t> fonts = spriteBank_Write(spriteGen_FontBlock());
        builder.AddBytes("hollo\\data\\graphics\\sprites\\base\\basesprs.bin", fonts.data(), fonts.size());
        std::vector<SpriteArt> frames(212);
        for (SpriteArt& a : frames) {
            a.width = a.height = 26;
            a.pixels.assign(26 * 26, 0x7BEF);
        }
        // The bank is encoded once and its bytes are added under every path.
        std::vector<uint8_t> bank = spriteBank_Write(frames);
        for (const char* b : kBanks) {
            std::string p = std::string("hollo\\data\\graphics\\sprites\\") + b;
            builder.AddBytes(p.c_str(), bank.data(), bank.size());
        }
        builder.Write("dad.io");

        kernel_Create();
        gPixelFormat = 1;
        display_StartHeadless(800, 600);
        dad_Init();
        dad_OpenArchive();
        screenLink_Reset();
        // Set after the reset, so that the reset cannot overwrite the map's size.
        gScreenLink.mapWidth = 712;
        gScreenLink.mapHeight = 843;
        // Both clocks go in before calendar_Init, so that nothing from there on reads another one.
        rmScreen_SetSources(Clock, NoMouse);
        calendar_SetClock(Clock);
        calendar_Init();
        // The screens' share of a new campaign.
        rmScreen_ResetFrame();
        draw2d_InitFont();
        draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
        rmScreen_ResetBackgroundTable();
        // Room for the pixels without the file's header: 800 * 600 at two bytes each is 960,000
        // bytes. The destructor gives it back.
        gBackground = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(RM_BACKGROUND_BYTES)));
        gCalendarRunning = 1;
    }
    // The background goes back to the kernel's heap and its pointer is cleared, so nothing later
    // can reach the freed pixels. The null sources take this file's functions out of the screens
    // and the calendar.
    ~StrategicScreens() {
        draw2d_FreeSpriteBanks();
        gKernel->Free(const_cast<uint16_t*>(gBackground));
        gBackground = nullptr;
        rmScreen_SetSources(nullptr, nullptr);
        calendar_SetClock(nullptr);
        dad_CloseArchive();
        draw2d_ResetSurfaces();
        gDisplay.Destroy();
    }
    // Goes after the body above has closed the archive in it.
    ScratchFolder folder{"glen_strat_bench"};
};

void BM_RmScreenFullRedrawFrame(benchmark::State& state) {
    StrategicScreens screens;
    gPendingScreen = SCREEN_TWORKERS;
    // Two frames go by untimed, so that the change to the pending screen is not counted in the
    // loop.
    for (int i = 0; i < 2; ++i) {
        draw2d_BeginFrame();
        rmScreen_Frame();
        draw2d_EndFrame();
    }
    for (auto _ : state) {
        // Set again before each frame, because one request is not relied on to last for several.
        gRmState.resumed = 1;  // the next frame redraws the whole screen
        draw2d_BeginFrame();
        benchmark::DoNotOptimize(rmScreen_Frame());
        draw2d_EndFrame();
    }
    // One item is one frame, so the items per second are the frame rate.
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RmScreenFullRedrawFrame)->Unit(benchmark::kMicrosecond);

void BM_EventPageFrame(benchmark::State& state) {
    StrategicScreens screens;
    // The queue is emptied first, so that the page posted below is the only one in it.
    event_ResetQueue();
    event_ResetScreen();
    gPendingScreen = SCREEN_CMAP;
    event_Post("A page of news, long enough to wrap over three or four lines of the page, as the daily "
               "step's reports are, with a button to close it.",
               0, 1, 1, nullptr, nullptr, 1);
    for (int i = 0; i < 2; ++i) {
        draw2d_BeginFrame();
        rmScreen_Frame();
        draw2d_EndFrame();
    }
    // Unlike the full redraw above, nothing here asks for the whole screen again: this is the cost
    // of a frame while the page simply stays up.
    for (auto _ : state) {
        draw2d_BeginFrame();
        benchmark::DoNotOptimize(rmScreen_Frame());
        draw2d_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // The page is dropped here, while the kernel and the archive are still up; the destructor of
    // screens runs only after this.
    event_ResetQueue();
    event_ResetScreen();
}
BENCHMARK(BM_EventPageFrame)->Unit(benchmark::kMicrosecond);

void BM_RmScreenLoadBackground(benchmark::State& state) {
    StrategicScreens screens;
    for (auto _ : state) {
        rmScreen_LoadBackground(SCREEN_TWORKERS);
        benchmark::DoNotOptimize(gBackground);
        // Makes the compiler treat the pixels as read, so that no write to them can be dropped.
        benchmark::ClobberMemory();
    }
    // Only the pixel bytes count, not the header, which gives the same number per iteration as the
    // memcpy below and makes the two rates comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * RM_BACKGROUND_BYTES);
}
BENCHMARK(BM_RmScreenLoadBackground)->Unit(benchmark::kMicrosecond);

void BM_MemcpyBackground(benchmark::State& state) { bench_MemcpyBytes(state, size_t(RM_BACKGROUND_BYTES)); }
BENCHMARK(BM_MemcpyBackground)->Unit(benchmark::kMicrosecond);

}  // namespace
