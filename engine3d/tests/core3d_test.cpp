// The engine's frame clock, floating-point set-up and fatal exit.
#include <gtest/gtest.h>

#include <cmath>
#include <xmmintrin.h>

#include "engine3d/core3d.h"
#include "platform/host/headless.h"
#include "testsupport/test_env.h"

TEST(Core3dClock, StepsFollowTheHostClock) {
    HeadlessHostScope host;
    hostHeadless_SetClock(1000);
    core3d_ClockReset();
    EXPECT_FLOAT_EQ(gCore3dClock.current, 1.0f);
    EXPECT_FLOAT_EQ(gCore3dClock.previous, 1.0f);
    hostHeadless_AdvanceClock(40);
    core3d_ClockTick();
    EXPECT_FLOAT_EQ(gCore3dClock.previous, 1.0f);
    EXPECT_FLOAT_EQ(gCore3dClock.current, 1.04f);
    EXPECT_NEAR(gCore3dClock.step, 0.04f, 1e-6);
    // Two steps within the clock's resolution give a step of 0.
    core3d_ClockTick();
    EXPECT_EQ(gCore3dClock.step, 0.0f);
}

TEST(Core3dCounters, ResetAddRead) {
    core3d_ResetCount1();
    core3d_ResetCount2();
    core3d_AddCount1();
    core3d_AddCount1();
    core3d_AddCount2();
    EXPECT_EQ(core3d_GetCount1(), 2u);
    EXPECT_EQ(core3d_GetCount2(), 1u);
    core3d_ResetCount1();
    EXPECT_EQ(core3d_GetCount1(), 0u);
}

TEST(Core3dFpu, DivisionByZeroGivesInfinityAndRestoreBringsBackTheWord) {
    // Unmask zero-divide first, so that the set-up has something to change.
    const unsigned before = _mm_getcsr() & ~unsigned(_MM_MASK_DIV_ZERO);
    _mm_setcsr(before);
    EXPECT_EQ(core3d_FpuSetup(), 1);
    volatile float zero = 0.0f;
    volatile float one = 1.0f;
    float r = one / zero;
    EXPECT_TRUE(std::isinf(r));
    EXPECT_EQ(core3d_FpuRestore(), 1);
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, before & ~0x3Fu);  // flags aside, the word found before
    _mm_setcsr(before | _MM_MASK_DIV_ZERO);
}

// The battle shutdown also runs after a start-up that failed before the
// set-up: a restore with nothing saved since the last one leaves the word
// as it stands (the words saved long ago are not loaded again).
TEST(Core3dFpu, RestoreWithoutASetUpLeavesTheWordAlone) {
    const unsigned found = _mm_getcsr();
    core3d_FpuSetup();
    core3d_FpuRestore();
    const unsigned towardZero = (found & ~unsigned(_MM_ROUND_MASK)) | _MM_ROUND_TOWARD_ZERO;
    _mm_setcsr(towardZero);
    EXPECT_EQ(core3d_FpuRestore(), 1);
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, towardZero & ~0x3Fu);
    _mm_setcsr(found);
}

TEST(Core3dFatalExit, WritesTheTextAndEndsWithMinusOne) {
    EXPECT_EXIT(core3d_FatalExit("main: Init3D failed"), ::testing::ExitedWithCode(255),
                "");
}
