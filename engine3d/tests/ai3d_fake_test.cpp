// The AI-3D bridge's coordinate formulas and the recording stand-in.
#include <gtest/gtest.h>

#include <cmath>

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

// Queueing leaves the steps in the event, as the renderer reads them: the
// end becomes end - start, the heading's end the shorter turn, and a jump
// moves the start to the end with no step at all.
TEST(Ai3dFake, QueueingTurnsTheEndIntoTheStep) {
    struct Case {
        uint32_t action;
        float startX, startZ, endX, endZ;
        int32_t startHeading, endHeading;
        float wantStartX, wantStepX, wantStepZ, wantLength;
        int32_t wantChange;
    };
    const Case cases[] = {
        {0x0105, 10.0f, 20.0f, 13.0f, 24.0f, 100, 300, 10.0f, 3.0f, 4.0f, 5.0f, 200},
        {0x0105, 10.0f, 20.0f, 10.0f, 20.0f, 4000, 100, 10.0f, 0.0f, 0.0f, 0.0f, 196},
        {0x0105, 0.0f, 0.0f, -6.0f, 8.0f, 100, 4000, 0.0f, -6.0f, 8.0f, 10.0f, -196},
        {kMotionJump | 0x14, 10.0f, 20.0f, 13.0f, 24.0f, 0, 2048, 13.0f, 0.0f, 0.0f, 0.0f, 2048},
    };
    ai3DFake_Reset();
    for (const Case& c : cases) {
        MotionEvent* e = motion_AllocEvent();
        e->action = c.action;
        e->startX = c.startX, e->startZ = c.startZ, e->endX = c.endX, e->endZ = c.endZ;
        e->startHeading = c.startHeading, e->endHeading = c.endHeading;
        e->startTick = 5, e->endTick = 9;
        EXPECT_EQ(motion_Queue(0, e), 9u);
        EXPECT_FLOAT_EQ(e->startX, c.wantStartX);
        EXPECT_FLOAT_EQ(e->endX, c.wantStepX);
        EXPECT_FLOAT_EQ(e->endZ, c.wantStepZ);
        EXPECT_FLOAT_EQ(e->endHeight, 0.0f);  // no ground: flat
        EXPECT_FLOAT_EQ(e->pathLength, c.wantLength);
        EXPECT_EQ(e->endHeading, c.wantChange);
        // The log keeps the start and end the caller gave.
        EXPECT_FLOAT_EQ(ai3DFake_Calls().back().floats[0], c.startX);
        EXPECT_FLOAT_EQ(ai3DFake_Calls().back().floats[2], c.endX);
    }
}

// Over a ground, the heights of both ends are read and the height step
// counts in the path length.
TEST(Ai3dFake, QueueingReadsTheGroundAtBothEnds) {
    ai3DFake_Reset();
    ai3D_SetGround([](float worldX, float) { return worldX * 0.5f; });
    MotionEvent* e = motion_AllocEvent();
    e->startX = 2.0f, e->endX = 8.0f;
    e->startZ = e->endZ = 1.0f;
    motion_Queue(0, e);
    EXPECT_FLOAT_EQ(e->startHeight, 1.0f);
    EXPECT_FLOAT_EQ(e->endHeight, 3.0f);
    EXPECT_FLOAT_EQ(e->pathLength, std::sqrt(36.0f + 9.0f));
    ai3DFake_Reset();
}

// The AI's tests read what it posted from the log; the event itself stays
// where the poster can read it until the next battle.
TEST(Ai3dFake, TimedEventsAreRecordedWithTheirWordsAndStayThePosters) {
    ai3DFake_Reset();
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_PlaySound;
    e->due = 40;
    e->subject.i = 92;  // a bow shot
    e->value.f = 1.5f, e->word3.f = 2.5f, e->word4.f = 3.5f, e->word5.f = 0.5f;
    timedEvent_Schedule(e, 1);
    TimedEvent* f = timedEvent_Alloc();
    f->callback = timedEvent_SetBuildingOccupied;
    f->subject.i = 3 << 16;
    f->value.i = 1;
    timedEvent_Schedule(f, 0);
    ASSERT_EQ(ai3DFake_Calls().size(), 2u);
    const Ai3dCall& sound = ai3DFake_Calls()[0];
    EXPECT_EQ(sound.name, "timedEvent_Schedule");
    EXPECT_EQ(sound.ints[0], 40);
    EXPECT_EQ(sound.ints[1], 92);
    EXPECT_EQ(sound.ints[3], 1);
    EXPECT_FLOAT_EQ(sound.floats[0], 1.5f);
    EXPECT_FLOAT_EQ(sound.floats[3], 0.5f);
    EXPECT_EQ(ai3DFake_Calls()[1].ints[2], 1);
    EXPECT_EQ(ai3DFake_Calls()[1].ints[3], 0);
    EXPECT_EQ(e->due, 40u);  // not converted, not freed
    EXPECT_EQ(e->callback, timedEvent_PlaySound);
    EXPECT_NE(timedEvent_Alloc(), e);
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
