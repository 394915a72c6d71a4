// The battle interface's frame: one with 400 characters selected on the
// screen (the pick and the selection walk every one of them), one over an
// empty field, and queuing 800 sprites straight onto the overlay, which is
// what a frame full of text and icons costs at least.  No GL: the frame's
// work is the queuing; the flush is the overlay benchmark's.
#include <benchmark/benchmark.h>

#include <cstring>

#include "ai/runtime/ai_kernel.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_frame.h"
#include "battle/battle_ui_select.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"

namespace {

int sActors = 0;
int Count() { return sActors; }
bool Actor(int n, BattleUiActor* out) {
    *out = BattleUiActor{UI_SOLDIER, uint32_t(n), UI_SIDE_OWN, nullptr, n / 25 % 10, n / 25, n % 25, 25};
    return true;
}
void Label(int n, int* x, int* y, int* size) {
    *x = 140 + 25 * (n % 20);
    *y = 60 + 20 * (n / 20);
    *size = 12;
}
int Armies(BattleUiArmy*, int) { return 0; }
int SlotActors(const void*, int, int*, int) { return 0; }
const BattleUiWorld kWorld = {Count, Count, Actor, Label, Armies, SlotActors};

void Start(int actors) {
    // No battle here: the AI benchmarks before this one may leave a side
    // table whose heap is gone, which the frame's local tick would read.
    ai_kernel.humanPlayer = -1;
    SetDisplayMode();
    draw2d_InitFont();
    for (SpriteDef& d : gSprite_defs) d = SpriteDef{0, 0, 0, 6, 11};
    sActors = actors;
    battleUi_SetWorld(&kWorld);
    gBattleUi = {};
    gBattleUi.tool = TOOL_SELECT;
    gBattleUi.pastoral = 0;
    battleUi_ResetSelection();
    for (int n = 0; n < actors; ++n) battleUi_Flags(n) |= kUiSelected;
    mouseState = MouseState{};
    mouseState.x = 300, mouseState.y = 200;
}

void BM_UiFrame400Selected(benchmark::State& state) {
    Start(400);
    for (auto _ : state) battleUi_Frame(nullptr);
    battleUi_SetWorld(nullptr);
}
BENCHMARK(BM_UiFrame400Selected);

void BM_UiFrameEmptyField(benchmark::State& state) {
    Start(0);
    for (auto _ : state) battleUi_Frame(nullptr);
    battleUi_SetWorld(nullptr);
}
BENCHMARK(BM_UiFrameEmptyField);

void BM_Queue800Sprites(benchmark::State& state) {
    Start(0);
    for (auto _ : state) {
        r3d_ClearOverlay();
        r3d_SetOverlayLayer(0.5f);
        for (int i = 0; i < 800; ++i) r3d_QueueSprite(118 + i % 60, float(i % 640), float(i / 2), 0x20, 0);
        benchmark::DoNotOptimize(gOverlay.itemCount);
    }
    battleUi_SetWorld(nullptr);
}
BENCHMARK(BM_Queue800Sprites);

}  // namespace
