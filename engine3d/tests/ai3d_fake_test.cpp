// The AI-3D bridge's coordinate formulas and the recording stand-in.
#include <gtest/gtest.h>

#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"

TEST(Ai3dBridge, CoordinatesRoundTripAroundTheMapCentre) {
    ai3DFake_Reset();
    ai3D_SetMapCentre(10000.0f, 20000.0f);
    // AI cell 0 lies at (centre - 4000) x 0.1, cell 256 at (centre + 4000) x 0.1.
    EXPECT_FLOAT_EQ(ai3D_AIToWorldX(0), 600.0f);
    EXPECT_FLOAT_EQ(ai3D_AIToWorldX(256), 1400.0f);
    EXPECT_FLOAT_EQ(ai3D_AIToWorldZ(128), 2000.0f);
    EXPECT_NEAR(ai3D_WorldToAIX(ai3D_AIToWorldX(37.5f)), 37.5f, 1e-3);
    EXPECT_NEAR(ai3D_WorldToAIZ(ai3D_AIToWorldZ(200.25f)), 200.25f, 1e-3);
    EXPECT_FLOAT_EQ(ai3D_AIToWorldHeight(3.2f), 10.0f);
    EXPECT_EQ(ai3D_MapSize(), 256);
}

TEST(Ai3dBridge, HeadingConversionIsItsOwnInverse) {
    for (int a : {0, 1, 1024, 2048, 4095}) {
        EXPECT_EQ(ai3D_WorldToAIHeading(ai3D_AIToWorldHeading(a)), a);
        EXPECT_GE(ai3D_AIToWorldHeading(a), 0);
        EXPECT_LT(ai3D_AIToWorldHeading(a), 4096);
    }
    EXPECT_EQ(ai3D_AIToWorldHeading(0), 1024);
}

TEST(Ai3dFake, RecordsMotionAndAnswersTheEndTick) {
    ai3DFake_Reset();
    ai3DFake_SetAnimationTicks(7);
    MotionEvent* e = motion_AllocEvent();
    e->action = 0x0105;
    e->startTick = 100;
    e->endTick = 100;  // not after the start: the animation's length decides
    EXPECT_EQ(motion_Queue(3, e), 107u);
    MotionEvent* f = motion_AllocEvent();
    f->startTick = 100;
    f->endTick = 140;
    EXPECT_EQ(motion_Queue(4, f), 140u);
    ASSERT_EQ(ai3DFake_Calls().size(), 2u);
    EXPECT_EQ(ai3DFake_Calls()[0].name, "motion_Queue");
    EXPECT_EQ(ai3DFake_Calls()[0].ints[0], 3);
    EXPECT_EQ(ai3DFake_Calls()[0].ints[1], 0x0105);
    ai3DFake_Reset();
    EXPECT_TRUE(ai3DFake_Calls().empty());
}

TEST(Ai3dFake, TimedEventsCarryTheirCallbackAndAnswerZero) {
    ai3DFake_Reset();
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_PlaySound;
    e->due = 40;
    e->subject = 92;  // a bow shot
    e->volume = 0.5f;
    timedEvent_Schedule(e, 1);
    EXPECT_EQ(e->callback(e), 0);
    ASSERT_EQ(ai3DFake_Calls().size(), 2u);
    EXPECT_EQ(ai3DFake_Calls()[0].name, "timedEvent_Schedule");
    EXPECT_EQ(ai3DFake_Calls()[0].ints[2], 1);
    EXPECT_EQ(ai3DFake_Calls()[1].name, "timedEvent_PlaySound");
    EXPECT_EQ(ai3DFake_Calls()[1].ints[1], 92);
    EXPECT_FLOAT_EQ(ai3DFake_Calls()[1].floats[3], 0.5f);
    for (TimedEventCallback callback :
         {timedEvent_SpawnHitParticles, timedEvent_SetCharacterHealth, timedEvent_SetBuildingHealth,
          timedEvent_NotifyAI, timedEvent_SetCharacterFloor, timedEvent_SetBuildingOccupied,
          timedEvent_SetBuildingDamage, timedEvent_Fire, timedEvent_ImpactBurst})
        EXPECT_EQ(callback(e), 0);
    EXPECT_EQ(ai3DFake_Calls().size(), 11u);
}

TEST(Ai3dFake, LogKeepsTheFirstCallsOfABattleAndCountsTheRest) {
    ai3DFake_Reset();
    for (size_t i = 0; i < kAi3dFakeMaxCalls + 10; ++i) ai3D_MarkWater(int(i), 0);
    ASSERT_EQ(ai3DFake_Calls().size(), kAi3dFakeMaxCalls);
    EXPECT_EQ(ai3DFake_DroppedCalls(), 10u);
    EXPECT_EQ(ai3DFake_Calls().front().ints[0], 0);
    EXPECT_EQ(ai3DFake_Calls().back().ints[0], int32_t(kAi3dFakeMaxCalls - 1));
}

TEST(Ai3dFake, BattleSetUpForgetsThePreviousBattleButKeepsTheSettings) {
    ai3DFake_Reset();
    ai3DFake_SetAnimationTicks(9);
    ai3D_SetMapCentre(10000.0f, 20000.0f);
    for (size_t i = 0; i < kAi3dFakeMaxCalls + 1; ++i) ai3D_MarkWater(1, 2);
    ai3DFake_BeginBattle();
    EXPECT_TRUE(ai3DFake_Calls().empty());
    EXPECT_EQ(ai3DFake_DroppedCalls(), 0u);
    EXPECT_FLOAT_EQ(ai3D_AIToWorldX(0), 600.0f);  // the centre stays
    MotionEvent* e = motion_AllocEvent();
    e->startTick = 10;
    e->endTick = 10;
    EXPECT_EQ(motion_Queue(1, e), 19u);  // and the animation length
    ASSERT_EQ(ai3DFake_Calls().size(), 1u);
}
