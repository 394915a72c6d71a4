// The effects the timed events ask of the battle, as the effects answer
// them, and the "events" printer of "battle play".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/battle_events_print.h"
#include "battle/battle_fx.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_select.h"
#include "battle/tests/no_ai_world.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/timed_event.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"

namespace {

class BattleEvents : public testing::Test {
protected:
    void SetUp() override {
        noAiWorld_Reset();  // the interface alone, no world an earlier test freed
        previous = kernel_SetGlobal(&kernel);
        kernel.SetState(STATE_BATTLE);
        ai3DFake_Leave();  // earlier tests may have left the recording back end picked
        ai3D_ClearBridge();
        battleFx_InstallEventCalls();
        fx_Init();
        timedEvent_InitPool();
    }
    void TearDown() override {
        battleEvents_Collect(0);
        timedEvent_FreeAll();
        ai3D_SetEffectCalls(nullptr);
        kernel_SetGlobal(previous);
    }
    std::string Printed(uint32_t frame) {
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        battleEvents_Print(out, frame);
        fclose(out);
        std::string s(text, size);
        free(text);
        return s;
    }
    CKernel kernel;
    CKernel* previous = nullptr;
};

TEST_F(BattleEvents, FiveFiresBurnAndASixthIsRefusedUntilOneIsFree) {
    const Ai3dEffectCalls& fx = ai3D_EffectCalls();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fx.addFire(0, 0, 0, 1, 1000), i);
    EXPECT_EQ(fx.addFire(0, 0, 0, 1, 1000), -1);
    EXPECT_EQ(gFx.firesBurning, 5);
}

TEST_F(BattleEvents, ADeathSetsTheDeadFlagForTheInterface) {
    static const BattleUiWorld kTen = {[] { return 10; }, [] { return 10; }, nullptr, nullptr, nullptr, nullptr};
    battleUi_SetWorld(&kTen);
    gBattleUi.selectionChanged = 0;
    ai3D_EffectCalls().markForDeselect(3);
    EXPECT_EQ(ai3D_Character(3)->interfaceFlags & kUiDead, kUiDead);
    EXPECT_EQ(gBattleUi.selectionChanged, 1);
    // A number the bridge never gave is nobody's.
    ai3D_EffectCalls().markForDeselect(12);
    EXPECT_EQ(ai3D_Character(12)->interfaceFlags & kUiDead, 0);
    battleUi_SetWorld(nullptr);
}

TEST_F(BattleEvents, ThePrinterShowsEachFramesEventsOnce) {
    battleEvents_Collect(1);
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_Fire;
    e->due = 40;
    e->word6.i = -1;
    timedEvent_Schedule(e, 0);
    for (int i = 0; i < 5; ++i) fx_AddFire(0, 0, 0, 1, 1000);  // the sixth is refused: the event stays active
    timedEvent_RunDue(50);
    const std::string first = Printed(3);
    EXPECT_NE(first.find("3\tevent\tt=50\tdue=40\tFire\tsubject=0\tvalue=0 (0)\tresult=1\n"), std::string::npos)
        << first;
    EXPECT_EQ(Printed(4), "");
}

}  // namespace
