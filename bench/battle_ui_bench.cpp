// The battle interface's frame: one with 400 characters selected on the
// screen (the pick and the selection walk every one of them), one over an
// empty field, and queuing 800 sprites straight onto the overlay, which is
// what a frame full of text and icons costs at least.  No GL: the frame's
// work is the queuing; the flush is the overlay benchmark's.
#include <benchmark/benchmark.h>

#include <cstring>

#include "ai/runtime/ai_kernel.h"
#include "battle/battle_fx.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_forces.h"
#include "battle/battle_ui_frame.h"
#include "battle/battle_ui_select.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_bridge.h"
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
    // The world clock's weather reset as a battle's set-up resets it (with
    // no World block after it here: calm) and the particle pools emptied as
    // the interface's set-up empties them; the effects benchmarks before
    // this one leave both pools full and rain falling, which the frame's
    // effects step would otherwise draw and refill at every frame.
    worldClock_Reset();
    fx_Init();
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

// The forces panels' share: two armies of eight units of 25, every one of
// the 400 selected whole, so that the strip shows sixteen units, the open
// page sixteen slots and every soldier a health bar; against the same
// armies with nothing selected.
int sHosts[2];
bool HostActor(int n, BattleUiActor* out) {
    *out = BattleUiActor{UI_SOLDIER, uint32_t(n), UI_SIDE_OWN, &sHosts[n / 200], n / 25 % 8, n / 25, n % 25, 25};
    return true;
}
int HostArmies(BattleUiArmy* out, int room) {
    int n = 0;
    for (int a = 0; a < 2 && n < room; ++a) {
        BattleUiArmy& e = out[n++];
        e = BattleUiArmy{&sHosts[a], "Host", {}, {}};
        for (int s = 0; s < kUiSlots; ++s) {
            e.slotKind[s] = s < 8 ? 1 : 0;
            e.slotUnit[s] = s < 8 ? a * 8 + s : -1;
        }
    }
    return n;
}
int HostSlotActors(const void* army, int slot, int* numbers, int room) {
    const int first = (army == &sHosts[1] ? 200 : 0) + 25 * slot;
    int n = 0;
    for (int i = 0; i < 25 && n < room && slot < 8; ++i) numbers[n++] = first + i;
    return n;
}
const BattleUiWorld kHostWorld = {Count, Count, HostActor, Label, HostArmies, HostSlotActors};

int NoLeaders() { return 0; }
int32_t NoPortrait(int) { return 0; }
bool HostArmy(const void*, BattleUiForceArmy* out) {
    *out = BattleUiForceArmy{"Host", 200, -1, -1, 0};
    return true;
}
bool HostSlot(const void* army, int slot, BattleUiForceSlot* out) {
    *out = BattleUiForceSlot{slot < 8 ? 1 : 0, 3, 0, 25, (army == &sHosts[1] ? 200 : 0) + 25 * slot};
    return true;
}
bool HostForceActor(int, BattleUiForceActor* out) {
    *out = BattleUiForceActor{3, 0, -1, 0.5f, 0, 0, 0.0f, 0.0f};
    return true;
}
const BattleUiForces kHostForces = {NoLeaders, NoPortrait, HostArmy, HostSlot, HostForceActor};

void StartHosts(bool selected) {
    Start(400);
    battleUi_SetWorld(&kHostWorld);
    battleUi_SetForces(&kHostForces);
    battleUi_ResetSelection();
    for (int n = 0; n < 400; ++n) {
        ai3D_Character(n)->health = 10.0f;
        if (selected) battleUi_Flags(n) |= kUiSelected;
    }
    for (int a = 0; a < gArmy_count && selected; ++a)
        for (int s = 0; s < 8; ++s) gArmy_list[a].slots[s] = -25;
    gUiSelection.selected = selected ? 400 : 0;
    battleUi_ResetArmyPage();
    gArmyPage.open = 1;
}

void StopHosts() {
    battleUi_SetWorld(nullptr);
    battleUi_SetForces(nullptr);
    battleUi_SetArmyPageHook(nullptr);
}

void BM_UiFrameForces400Selected(benchmark::State& state) {
    StartHosts(true);
    for (auto _ : state) battleUi_Frame(nullptr);
    StopHosts();
}
BENCHMARK(BM_UiFrameForces400Selected);

void BM_UiFrameForcesNoneSelected(benchmark::State& state) {
    StartHosts(false);
    for (auto _ : state) battleUi_Frame(nullptr);
    StopHosts();
}
BENCHMARK(BM_UiFrameForcesNoneSelected);

}  // namespace
