// The front end: an idle main-menu frame, a frame that redraws the whole
// screen and the five-step fade after a switch, beside memcpy of the
// 960,000-byte screen; and a 1,000-character paragraph word-wrapped beside
// the same characters drawn line by line (bench/ratios.txt holds the bounds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_memcpy.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_state.h"
#include "gfx2d/background.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_frame.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/spritegen.h"

namespace {

constexpr int32_t kScreenBytes = 960000;

void NoMouse() {}

// A data folder of its own with the twenty backgrounds, the fonts as the
// resident bank and the screens' banks, and the machine started on the
// main menu.
struct FrontEnd {
    FrontEnd() {
        if (!folder.Made() || chdir(folder.Path().c_str()) != 0) abort();
        CDadBuilder builder;
        std::vector<uint8_t> background(size_t(18 + kScreenBytes));
        for (size_t i = 18; i < background.size(); ++i) background[i] = uint8_t(i * 31 >> 3);
        fd_FillBackgroundTable();
        for (int s = 1; s <= FD_SCREEN_COUNT; ++s)
            builder.AddBytes(fd_BackgroundPath(s), background.data(), background.size());
        std::vector<SpriteArt> fontFrames = spriteGen_FontBlock();
        fontFrames.resize(1206);
        std::vector<uint8_t> fonts = spriteBank_Write(fontFrames);
        builder.AddBytes("fenwy\\data\\sprites\\english\\etxtfonts.bin", fonts.data(), fonts.size());
        std::vector<SpriteArt> frames(22);
        for (SpriteArt& a : frames) {
            a.width = a.height = 40;
            a.pixels.assign(40 * 40, 0x7BEF);
        }
        std::vector<uint8_t> bank = spriteBank_Write(frames);
        for (const char* b : {"main.bin", "back.bin", "optionz.bin", "armybits.bin", "raid.bin", "errorbox.bin",
                              "skirm.bin", "feature.bin"}) {
            std::string p = std::string("fenwy\\data\\sprites\\demoset\\") + b;
            builder.AddBytes(p.c_str(), bank.data(), bank.size());
        }
        builder.Write("dad.io");

        kernel_Create();
        gKernel->SetState(STATE_FRONTEND);
        gPixelFormat = 1;
        display_StartHeadless(800, 600);
        dad_Init();
        dad_OpenArchive();
        rmScreen_SetSources(nullptr, NoMouse);
        draw2d_InitFont();
        draw2d_LoadSpriteBank("Fenwy\\Data\\Sprites\\English\\Etxtfonts.bin");
        fd_InitScreenSet();
        for (int i = 0; i < 2; ++i) fd_Update();
    }
    ~FrontEnd() {
        fd_ReleaseAll();
        fd_ResetMachine();
        rmScreen_SetSources(nullptr, nullptr);
        dad_CloseArchive();
        draw2d_ResetSurfaces();
        gDisplay.Destroy();
    }
    // Goes after the body above has closed the archive in it, and puts the
    // later benchmarks back in the folder this one started in.
    ScratchFolder folder{"glen_fd_bench"};
};

void Frame() {
    gDisplay.LockBack();
    benchmark::DoNotOptimize(fd_Frame());
    gDisplay.Unlock();
}

void BM_FdIdleMenuFrame(benchmark::State& state) {
    FrontEnd fe;
    for (auto _ : state) Frame();
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreenBytes);
}
BENCHMARK(BM_FdIdleMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_FdFullRedrawFrame(benchmark::State& state) {
    FrontEnd fe;
    for (auto _ : state) {
        gFd.fullRedrawRequest = 1;
        Frame();
        // The screens draw their picture through the kit's copy on a full
        // redraw; the bare machine's frame does the same here.
        draw2d_CopyBackground();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreenBytes);
}
BENCHMARK(BM_FdFullRedrawFrame)->Unit(benchmark::kMicrosecond);

void BM_FdFadeFiveSteps(benchmark::State& state) {
    FrontEnd fe;
    gDisplay.LockBack();
    for (auto _ : state) fd_FadeIn();
    gDisplay.Unlock();
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreenBytes);
}
BENCHMARK(BM_FdFadeFiveSteps)->Unit(benchmark::kMicrosecond);

void BM_FdMemcpyScreen(benchmark::State& state) { bench_MemcpyBytes(state, size_t(kScreenBytes)); }
BENCHMARK(BM_FdMemcpyScreen)->Unit(benchmark::kMicrosecond);

// Words of two to nine letters and their blanks, 1,000 characters.
std::string Paragraph() {
    std::string text;
    for (int i = 0; text.size() < 1000; ++i) {
        text.append(size_t(2 + i * 7 % 8), char('a' + i % 26));
        text += ' ';
    }
    text.resize(1000);
    return text;
}

void BM_FdPrintWrapped1000(benchmark::State& state) {
    FrontEnd fe;
    gDisplay.LockBack();
    surface_type* s = &gSurfaces[gFd.screenSurface];
    const std::string text = Paragraph();
    for (auto _ : state) benchmark::DoNotOptimize(fd_PrintWrapped(s, 20, 20, 600, 20, text.c_str(), 4, 0));
    gDisplay.Unlock();
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_FdPrintWrapped1000)->Unit(benchmark::kMicrosecond);

void BM_FdDrawText1000(benchmark::State& state) {
    FrontEnd fe;
    gDisplay.LockBack();
    surface_type* s = &gSurfaces[gFd.screenSurface];
    const std::string text = Paragraph();
    // The same characters in lines of 50, all on the screen as the wrapped
    // paragraph is: one line of 1,000 would run off the edge, where the
    // blits cost nothing.
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size(); at += 50) lines.push_back(text.substr(at, 50));
    for (auto _ : state) {
        int16_t y = 20;
        for (const std::string& line : lines) {
            benchmark::DoNotOptimize(draw2d_DrawText(s, 20, y, line.c_str(), 4, 0));
            y = int16_t(y + 20);
        }
    }
    gDisplay.Unlock();
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_FdDrawText1000)->Unit(benchmark::kMicrosecond);

}  // namespace
