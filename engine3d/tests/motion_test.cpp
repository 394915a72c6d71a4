// Animation timing and motion events: the timing table and its file, the
// queueing of actions, their placement frame by frame and the animation
// rates that follow the ground covered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/motion.h"
#include "engine3d/tests/bridge_world.h"
#include "kernel/kernel_states.h"
#include "testsupport/test_env.h"

namespace {

class Motion : public BridgeWorld {
protected:
    // Character n walking: code, start and end (x, z), headings, ticks.
    MotionEvent* Event(uint32_t code, float x0, float z0, float x1, float z1, int32_t h0, int32_t h1,
                       uint32_t t0, uint32_t t1) {
        MotionEvent* e = motion_AllocEvent();
        e->action = code;
        e->startX = x0, e->startZ = z0, e->endX = x1, e->endZ = z1;
        e->startHeading = h0, e->endHeading = h1;
        e->startTick = t0, e->endTick = t1;
        return e;
    }
    // One action with a timing record of the given duration (ms) and stride.
    void Timing(int set, int action, uint32_t duration, float stride) {
        AnimTiming& t = anim_Timings()[set * kAnimActions + action];
        t = anim_TimingOf(static_cast<float>(duration) * 0.03f, stride);
        t.duration = duration;
    }
};

TEST_F(Motion, QueueingFillsTheStepsAndWrapsTheHeadingChange) {
    struct Case {
        int32_t from, to, change;
    };
    const Case cases[] = {{4000, 100, 196}, {100, 4000, -196}, {0, 2048, 2048}, {1000, 1000, 0}};
    for (const Case& c : cases) {
        MotionEvent* e = Event(1 | 1 << 8, 10.0f, 20.0f, 13.0f, 24.0f, c.from, c.to, 5, 9);
        EXPECT_EQ(motion_Queue(Walker(), e), 9u);
        EXPECT_EQ(e->endHeading, c.change) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(e->endX, 3.0f);
        EXPECT_FLOAT_EQ(e->endZ, 4.0f);
        EXPECT_FLOAT_EQ(e->startHeight, Ground(10.0f, 20.0f));
        const float dy = Ground(13.0f, 24.0f) - Ground(10.0f, 20.0f);
        EXPECT_FLOAT_EQ(e->pathLength, std::sqrt(9.0f + 16.0f + dy * dy));
    }
    // A jump puts the actor at the end: no step, no length.
    MotionEvent* jump = Event(1 | kMotionJump, 10.0f, 20.0f, 13.0f, 24.0f, 0, 0, 5, 9);
    motion_Queue(Walker(), jump);
    EXPECT_FLOAT_EQ(jump->startX, 13.0f);
    EXPECT_FLOAT_EQ(jump->startZ, 24.0f);
    EXPECT_EQ(jump->endX, 0.0f);
    EXPECT_EQ(jump->pathLength, 0.0f);
}

TEST_F(Motion, AnEventWithoutAnEndLastsThreeQuartersToFiveQuartersOfItsAnimation) {
    Timing(1, 16, 1000, 1.0f);  // 30 frames
    Timing(1, 17, 0, 1.0f);     // no frames
    struct Case {
        int action;
        float draw;
        uint32_t ticks;
    };
    // 30 frames at 20 ticks a second: 15 to 25 ticks; under one tick is one.
    const Case cases[] = {{16, 0.0f, 15}, {16, 0.25f, 20}, {16, 0.4999f, 24}, {17, 0.3f, 1}};
    for (const Case& c : cases) {
        clock.draw = c.draw;
        MotionEvent* e = Event(uint32_t(c.action) | 1 << 8, 0, 0, 1, 0, 0, 0, 40, 40);
        EXPECT_EQ(motion_Queue(Walker(), e), 40u + c.ticks) << c.action << " " << c.draw;
    }
    EXPECT_EQ(clock.lastRange, 0.5f);
    // A start before now counts as now, in ticks and in render time.
    clock.tick = 50;
    MotionEvent* late = Event(16 | 1 << 8, 0, 0, 1, 0, 0, 0, 44, 0);
    clock.draw = 0.0f;
    EXPECT_EQ(motion_Queue(Walker(), late), 65u);
    EXPECT_EQ(late->startTick, clock.timeMs);
}

TEST_F(Motion, OutsideABattleOrWithoutACharacterTheEventGoesBackToThePoolWithItsValues) {
    struct Case {
        int state;
        int character;
    };
    const Case cases[] = {{STATE_STRATEGIC, 0}, {STATE_BATTLE, 7}, {STATE_BATTLE, -1}, {STATE_NETBATTLE, 400}};
    for (const Case& c : cases) {
        kernel.SetState(c.state);
        MotionEvent* e = Event(1 | 1 << 8, 1.0f, 1.0f, 4.0f, 5.0f, 0, 0, 3, 8);
        const int pooled = motion_PooledCount();
        EXPECT_EQ(motion_Queue(c.character, e), 8u);
        EXPECT_EQ(motion_PooledCount(), pooled + 1);
        EXPECT_FLOAT_EQ(e->endX, 3.0f);  // the caller reads its step after queueing
        EXPECT_FLOAT_EQ(e->endZ, 4.0f);
        EXPECT_EQ(motion_AllocEvent(), e);  // the next one reuses it
        motion_FreeEvent(e);
    }
    kernel.SetState(STATE_BATTLE);
    anim_Start(7, 36 | 1 << 8);  // no such character: nothing
    EXPECT_EQ(ai3D_Character(7)->animation, 0);
}

TEST_F(Motion, ClearingTheBridgeGivesTheQueuedEventsBack) {
    const int walker = Walker();
    motion_Queue(walker, Event(1 | 1 << 8, 0, 0, 1, 0, 0, 0, 1, 5));
    motion_Queue(walker, Event(1 | 1 << 8, 1, 0, 2, 0, 0, 0, 5, 9));
    const int pooled = motion_PooledCount();
    ai3D_ClearBridge();
    EXPECT_EQ(motion_PooledCount(), pooled + 2);
    EXPECT_EQ(ai3D_Character(walker)->queue, nullptr);
}

TEST_F(Motion, AWalkGlidesBetweenItsPointsAndEndsAtRest) {
    const int n = Walker();
    Timing(1, kAnimRestAction, 1000, 0.5f);
    motion_Queue(n, Event(1 | 1 << 8, 10.0f, 10.0f, 20.0f, 30.0f, 0, 1024, 2, 12));  // 100 to 600 ms
    clock.timeMs = 1000;
    const Instance3D* walker = ai3D_GetCharacterInstance(n);
    struct Frame {
        uint32_t t;
        float x, z;
        int32_t heading;
    };
    const Frame frames[] = {{350, 15.0f, 20.0f, 512}, {475, 17.5f, 25.0f, 768}, {600, 20.0f, 30.0f, 1024}};
    for (const Frame& f : frames) {
        motion_Update(f.t);
        EXPECT_FLOAT_EQ(walker->frame.m[3][0], f.x) << f.t;
        EXPECT_FLOAT_EQ(walker->frame.m[3][2], f.z) << f.t;
        EXPECT_FLOAT_EQ(walker->frame.m[3][1], Ground(f.x, f.z)) << f.t;
        EXPECT_NEAR(walker->frame.m[2][0], math3d_Sin(f.heading), 1e-6f) << f.t;
        EXPECT_NEAR(walker->frame.m[2][2], math3d_Cos(f.heading), 1e-6f) << f.t;
    }
    EXPECT_EQ(motion_QueueHead(n), nullptr);
    const Character3D* c = ai3D_Character(n);
    EXPECT_EQ(c->animation, anim_ActionAnimation(kAnimRestAction, 1));
    EXPECT_FLOAT_EQ(c->rate, 30.0f / (30.0f * 1000.0f));
    // A render time before the last update, or past the tick's, changes nothing.
    const Matrix4 before = walker->frame;
    motion_Update(500);
    EXPECT_EQ(motion_LastUpdate(), 600u);
    motion_Update(5000);
    EXPECT_EQ(motion_LastUpdate(), 1000u);  // cut to the tick's render time
    EXPECT_EQ(memcmp(&before, &walker->frame, sizeof before), 0);
}

TEST_F(Motion, BackToBackTheSecondIsPlacedAtOnceWithoutTheFirstsEnd) {
    const int n = Walker();
    motion_Queue(n, Event(1 | 1 << 8, 0.0f, 0.0f, 10.0f, 0.0f, 0, 0, 0, 10));   // 0 to 500 ms
    motion_Queue(n, Event(1 | 1 << 8, 50.0f, 0.0f, 60.0f, 0.0f, 0, 0, 10, 20));  // 500 to 1000 ms
    clock.timeMs = 2000;
    motion_Update(250);
    EXPECT_FLOAT_EQ(ai3D_GetCharacterFrame(n)->m[3][0], 5.0f);
    motion_Update(750);  // the first has ended and the second has started
    EXPECT_FLOAT_EQ(ai3D_GetCharacterFrame(n)->m[3][0], 55.0f);
    // At 2000 ticks a second two ticks can share a millisecond: an event of
    // no length sits at its end.
    clock.tps = 2000, clock.timeMs = 0;
    MotionEvent* flash = Event(1 | 1 << 8, 70.0f, 0.0f, 80.0f, 0.0f, 0, 0, 30, 31);
    motion_Queue(n, flash);
    EXPECT_EQ(flash->startTick, flash->endTick);
    clock.timeMs = 5000;
    motion_Update(5000);
    EXPECT_FLOAT_EQ(ai3D_GetCharacterFrame(n)->m[3][0], 80.0f);
}

TEST_F(Motion, SpeedMatchedWalksPlayAtTheGroundSpeedAndPickTheNearestGait) {
    flatGround = true;
    const int n = Walker();
    // A walk of 2.0 over 1000 ms on stride 1.0 and 1000 ms: two cycles.
    Timing(1, 5, 1000, 1.0f);
    motion_Queue(n, Event(5 | 1 << 8 | kMotionSpeedMatched, 0, 0, 2.0f, 0, 0, 0, 0, 20));  // 0 to 1000 ms
    clock.timeMs = 5000;
    motion_Update(1);
    EXPECT_FLOAT_EQ(ai3D_Character(n)->rate, 0.002f);
    EXPECT_EQ(ai3D_Character(n)->animation, anim_ActionAnimation(5, 1));
    motion_FreeQueued();
    // Three gaits of 1000, 500 and 250 ms a stride at 0.002 a ms: factors
    // 2, 1 and 0.5; the middle one is chosen.
    const float perStride[3] = {1000.0f, 500.0f, 250.0f};
    for (int k = 0; k < 3; ++k) anim_Timings()[1 * kAnimActions + 14 + k].msPerStride = perStride[k];
    clock.timeMs = 0;
    motion_Queue(n, Event(14 | 1 << 8 | kMotionSpeedMatched | kMotionThreeGaits, 0, 0, 2.0f, 0, 0, 0, 20, 40));
    clock.timeMs = 5000;
    motion_Update(1001);
    EXPECT_EQ(ai3D_Character(n)->animation, anim_ActionAnimation(14, 1) + 1);
    EXPECT_FLOAT_EQ(ai3D_Character(n)->rate, 0.002f * 500.0f * 0.001f);
}

TEST_F(Motion, AnimStartDrawsItsPhaseFromItsOwnGeneratorAndEmptiesTheQueue) {
    const int n = Walker();
    Timing(2, 36, 1000, 1.0f);
    motion_Queue(n, Event(1 | 2 << 8, 0, 0, 1, 0, 0, 0, 0, 10));
    ASSERT_NE(motion_QueueHead(n), nullptr);
    anim_SetSeed(21845);
    anim_Start(n, 0x10000024u | 2 << 8);
    const uint16_t s = uint16_t(21845u * 32763u - 1u);
    EXPECT_EQ(anim_Seed(), s);
    const Character3D* c = ai3D_Character(n);
    EXPECT_FLOAT_EQ(c->phase, float(s) / 65536.0f);
    EXPECT_EQ(c->animation, 7);
    EXPECT_EQ(c->nextAnimation, 0);
    EXPECT_FLOAT_EQ(c->rate, 30.0f / (30.0f * 1000.0f));
    EXPECT_EQ(motion_QueueHead(n), nullptr);
    // No frames: no rate.
    anim_Start(n, 36 | 5 << 8);
    EXPECT_EQ(c->rate, 0.0f);
}

// ---- The timing table ---------------------------------------------------------

TEST(AnimTimingTable, ARecordFollowsItsAnimationsFramesAndStride) {
    struct Case {
        float frames, stride;
        uint32_t duration;
        float msPerStride;
    };
    const Case cases[] = {
        {30.0f, 2.0f, 1000, 500.0f},  // one second of frames
        {45.0f, 0.0f, 1500, 1e8f},    // no stride
        {0.0f, 1.0f, 5, 1.0f},        // no duration: at least 5 ms, 1 a stride
        {0.1f, 1.0f, 5, 3.0f},        // 3 ms raised to 5 after the division
    };
    for (const Case& c : cases) {
        const AnimTiming t = anim_TimingOf(c.frames, c.stride);
        EXPECT_EQ(t.duration, c.duration) << c.frames;
        EXPECT_FLOAT_EQ(t.msPerStride, c.msPerStride) << c.frames;
        EXPECT_EQ(t.zero, 0u);
    }
}

TEST(AnimTimingTable, TheActionTableMapsTheSiegeEnginesOneToOne) {
    struct Case {
        int action, set, animation;
    };
    const Case cases[] = {{0, 0, 2},   {1, 2, 8},   {40, 12, 0}, {38, 5, 2},  {57, 10, 3},
                          {61, 10, 7}, {63, 11, 3}, {64, 11, 4}, {66, 12, 3}, {68, 12, 5}, {50, 1, 24}};
    for (const Case& c : cases) EXPECT_EQ(anim_ActionAnimation(c.action, c.set), c.animation);
}

TEST(AnimTimingTable, TheBuildFillsTheNamedSetsAndTheFileHoldsExactlyTheTable) {
    TempDataDir dir;
    // The engine's own table, whatever back end an earlier test picked.
    ai3DFake_Leave();
    anim_ClearTimings();
    std::vector<float> frames(45), strides(45);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = float(10 + i), strides[i] = 1.0f;
    const AnimSetSource sources[] = {{"One_handed", 45, frames.data(), strides.data()}};
    anim_SetLoadedSets(sources, 1);
    anim_LoadTimings();
    const std::string bytes = dir.ReadFile(kAnimTimingPath);
    ASSERT_EQ(bytes.size(), 14352u);
    // Sets 2 and 3 share the name; the others keep their zeros.
    EXPECT_EQ(anim_Timing(2, 1)->duration, uint32_t((10 + 8) / 30.0f * 1000.0f));
    EXPECT_EQ(anim_Timing(3, 2)->duration, uint32_t((10 + 40) / 30.0f * 1000.0f));
    EXPECT_EQ(anim_Timing(4, 1)->duration, 0u);
    // Read back from the file, field by field.
    std::vector<AnimTiming> built(anim_Timings(), anim_Timings() + kAnimTimingRecords);
    anim_ClearTimings();
    anim_SetLoadedSets(nullptr, 0);
    anim_LoadTimings();
    EXPECT_EQ(memcmp(built.data(), anim_Timings(), sizeof(AnimTiming) * kAnimTimingRecords), 0);
    motion_FreeAll();
}

TEST(AnimTimingTable, ABadFileOrAShortSetIsFatalNamingIt) {
    std::vector<uint8_t> bytes(kAnimTimingFileBytes, 0);
    EXPECT_FATAL(anim_ReadTimingBytes(bytes.data(), bytes.size() - 1, "t.bin"), "t.bin");
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float v : bad)
        for (size_t field : {4u, 8u}) {
            std::vector<uint8_t> b = bytes;
            memcpy(&b[16 * 300 + field], &v, 4);
            EXPECT_FATAL(anim_ReadTimingBytes(b.data(), b.size(), "t.bin"), "not a number");
        }
    std::vector<float> frames(20, 20.0f), strides(20, 1.0f);  // the table reaches 23
    const AnimSetSource shortSet[] = {{"Spear", 20, frames.data(), strides.data()}};
    EXPECT_FATAL(anim_BuildTimings(shortSet, 1), "Spear");
}

}  // namespace
