// The battle's effects and weather: the pools' rings, the steps a frame
// makes of its frame times, the particles' lives, the fires and smoke, the
// weather and fog from the world clock, the lightning bolt and the ambient
// sounds, on a flat ground with a seeded generator and a clock of our own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "battle/battle_fx.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_forces.h"
#include "battle/battle_ui_frame.h"
#include "battle/tests/no_ai_world.h"
#include "battle/world_clock.h"
#include "engine3d/camera.h"
#include "engine3d/gl_fake.h"
#include "engine3d/lighting.h"
#include "engine3d/r3d.h"
#include "engine3d/terrain_internal.h"
#include "kernel/crand.h"
#include "platform/sound/battle_sound.h"

namespace {

constexpr float kHalfPi = 1.5707964f, kPi = 3.1415927f;

uint32_t gNow;
uint32_t Now() { return gNow; }

class BattleFx : public testing::Test {
protected:
    void SetUp() override {
        glFake_Install();
        math3d_BuildSinTable();
        crand_Seed(1);
        SetGround(5.0f);
        worldClock_Reset();
        worldClock_SetGeneralAngle(0.0f);  // fair: no rain, snow, fog or storm
        worldClock_SetStormValue(0.0f);
        gCamera.target.frame = gMath3dIdentity;
        gCamera.display = gCamera.target;
        gNow = 1000;
        fx_SetClock(Now);
        fx_Init();
        noAiWorld_Reset();
    }
    void TearDown() override {
        fx_SetClock(nullptr);
        gTerrainMap = nullptr;
        gl_UseLibrary();
    }
    void SetGround(float height) {
        ground.assign(size_t(kTerrainColumns) * kTerrainRows, int32_t(height * 65536.0f / 0.1f));
        gTerrainMap = ground.data();
        terrain_ForgetHeights();
        gTerrainAiReady = 0;
    }
    // Exactly n steps in one frame: the history holds this frame alone.
    void Steps(int32_t n) {
        for (int32_t& ms : gFx.frameMs) ms = 0;
        gNow += uint32_t(n) * 128u;
        glFake_ClearCalls();  // the drawing's calls would pile up
        fx_Update();
        ASSERT_EQ(gFx.steps, n);
    }
    static int Count(int type) {
        int n = 0;
        for (const Particle& p : gFx.poolA) n += p.active && p.type == type;
        for (const Particle& p : gFx.poolB) n += p.active && p.type == type;
        return n;
    }
    static const Particle* Find(int type) {
        for (const Particle& p : gFx.poolA)
            if (p.active && p.type == type) return &p;
        for (const Particle& p : gFx.poolB)
            if (p.active && p.type == type) return &p;
        return nullptr;
    }
    std::vector<int32_t> ground;
};

TEST_F(BattleFx, EachPoolsRingOverwritesItsOldestParticle) {
    struct Case {
        int type;
        bool weatherPool;
    } cases[] = {{FX_BLOOD, false}, {FX_SMOKE, false}, {FX_SPARK_ORBIT, false},
                 {FX_RAIN, true}, {FX_SNOW, true}, {FX_SPLASH, true}};
    for (const Case& c : cases) {
        fx_Init();
        const int32_t length = c.weatherPool ? kParticlePoolB : kParticlePoolA;
        Particle* pool = c.weatherPool ? gFx.poolB : gFx.poolA;
        for (int32_t i = 0; i < length; ++i) fx_SpawnParticle(float(i), 6.0f, 0.0f, c.type, 0.0f);
        fx_SpawnParticle(-1.0f, 6.0f, 0.0f, c.type, 0.0f);
        EXPECT_EQ(pool[0].position.x, -1.0f) << c.type;
        EXPECT_EQ(pool[1].position.x, 1.0f) << c.type;
        EXPECT_EQ(c.weatherPool ? gFx.ringB : gFx.ringA, 1) << c.type;
        EXPECT_EQ(fx_LiveParticles(pool, length), length) << c.type;
        EXPECT_EQ(fx_LiveParticles(c.weatherPool ? gFx.poolA : gFx.poolB,
                                   c.weatherPool ? kParticlePoolA : kParticlePoolB), 0) << c.type;
    }
    // No such type: nothing is made.
    const int32_t ringA = gFx.ringA, ringB = gFx.ringB;
    fx_SpawnParticle(0.0f, 0.0f, 0.0f, 9, 0.0f);
    fx_SpawnParticle(0.0f, 0.0f, 0.0f, -1, 0.0f);
    EXPECT_EQ(gFx.ringA, ringA);
    EXPECT_EQ(gFx.ringB, ringB);
}

TEST_F(BattleFx, StepsFollowTheLastEightFrameTimes) {
    struct Case {
        uint32_t ms;
        int frames;
        int32_t steps;
    } cases[] = {{15, 8, 0}, {16, 8, 1}, {40, 8, 2}, {40, 3, 0}, {40, 4, 1}, {40, 20, 2}, {1000, 1, 7}};
    for (const Case& c : cases) {
        fx_Init();
        fx_SpawnParticle(0.0f, 6.0f, 0.0f, FX_SPARK, 0.0f);
        int32_t total = 0;
        for (int f = 0; f < c.frames; ++f) {
            gNow += c.ms;
            fx_Update();
            total += gFx.steps;
        }
        EXPECT_EQ(gFx.steps, c.steps) << c.ms << " ms x " << c.frames;
        // A spark moves and ages once a step, so with no steps it stands still.
        EXPECT_EQ(gFx.poolA[0].age, total) << c.ms << " ms x " << c.frames;
        if (total == 0) EXPECT_EQ(gFx.poolA[0].position.y, 6.0f);
        else EXPECT_GT(gFx.poolA[0].position.y, 6.0f);
    }
}

TEST_F(BattleFx, ParticlesLiveTheirLifetimeAndLeaveStainsAndSplashes) {
    // A drop's lifetime is its fall to the ground; one spawned below the
    // ground lives as one spawned on it.
    crand_Seed(7);
    fx_SpawnParticle(0.0f, 5.0f, 0.0f, FX_BLOOD, 0.0f);
    crand_Seed(7);
    fx_SpawnParticle(0.0f, 3.0f, 0.0f, FX_BLOOD, 0.0f);
    EXPECT_EQ(gFx.poolA[0].lifetime, gFx.poolA[1].lifetime);
    EXPECT_GE(gFx.poolA[1].lifetime, 0);

    fx_Init();
    fx_SpawnParticle(0.0f, 5.5f, 0.0f, FX_BLOOD, 0.0f);
    const Particle drop = gFx.poolA[0];
    EXPECT_GT(drop.lifetime, 3 * 5);
    EXPECT_EQ(drop.blend, 32);
    Steps(drop.lifetime);
    ASSERT_EQ(Count(FX_BLOOD), 1);
    // It fell to about the ground.
    EXPECT_GE(gFx.poolA[0].position.y, 4.99f);
    EXPECT_LE(gFx.poolA[0].position.y, 5.25f);
    Steps(1);
    EXPECT_EQ(Count(FX_BLOOD), 0);
    const Particle* stain = Find(FX_STAIN);
    ASSERT_NE(stain, nullptr);
    EXPECT_FLOAT_EQ(stain->position.y, 5.03f);
    EXPECT_EQ(stain->size, drop.size);
    EXPECT_GE(stain->lifetime, 63);
    EXPECT_LE(stain->lifetime, 78);

    // A marked rain drop splashes on its floor; an unmarked one vanishes.
    gFx.precipitationCount = 0;
    fx_SpawnParticle(0.0f, 8.0f, 0.0f, FX_RAIN, 5.1f);
    fx_SpawnParticle(1.0f, 8.0f, 0.0f, FX_RAIN, -5.1f);
    EXPECT_EQ(gFx.poolB[0].anchor.x, kFxMarker);
    EXPECT_NE(gFx.poolB[1].anchor.x, kFxMarker);
    EXPECT_EQ(gFx.poolB[1].anchor.y, 5.1f);
    worldClock_SetGeneralAngle(kPi);
    worldClock_SetRainAngle(kHalfPi);  // the weather pool advances only while it rains
    fx_UpdateWeather();
    Steps(12);
    EXPECT_EQ(Count(FX_SPLASH), 1);
    const Particle* splash = Find(FX_SPLASH);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->position.x, 0.0f);
    EXPECT_LT(splash->position.y, 5.1f);
}

TEST_F(BattleFx, GreyRampsFollowAgeAndTheNight) {
    struct Case {
        int type;
        int32_t steps;
        int32_t dayPhase;
        uint32_t grey;
    } cases[] = {
        {FX_FLAME, 10, DAYPHASE_DAY, 27},    // the last step's age 9: 9 x 6 / 2
        {FX_FLAME, 100, DAYPHASE_DAY, 127},  // 255 / 2
        {FX_SMOKE, 100, DAYPHASE_DAY, 127},
        {FX_RAIN, 14, DAYPHASE_DAY, 130},
        {FX_RAIN, 16, DAYPHASE_DAY, 150},
        {FX_RAIN, 16, DAYPHASE_NIGHT, 45},
        {FX_SNOW, 16, DAYPHASE_DAY, 110},
        {FX_SNOW, 16, DAYPHASE_NIGHT, 60},
        {FX_SPLASH, 3, DAYPHASE_DAY, 60},
        {FX_SPLASH, 3, DAYPHASE_NIGHT, 30},
        {FX_SPARK_ORBIT, 83, DAYPHASE_DAY, 30},  // (85 - 82) x 10
    };
    worldClock_SetGeneralAngle(kPi);
    worldClock_SetRainAngle(kHalfPi);
    for (const Case& c : cases) {
        fx_Init();
        fx_UpdateWeather();
        fx_SpawnParticle(0.0f, 20.0f, 0.0f, c.type, c.type == FX_FLAME ? 0.02f : -1.0f);
        gFx.dayPhase = c.dayPhase;
        for (int32_t i = 0; i < c.steps; ++i) {
            Steps(1);
            gFx.dayPhase = c.dayPhase;
        }
        const Particle* p = Find(c.type);
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_EQ(p->colour, 0xFF000000u | c.grey << 16 | c.grey << 8 | c.grey) << c.type << " " << c.steps;
    }
}

TEST_F(BattleFx, ImpactDustScalesWithTheStrength) {
    fx_Burst(10.0f, 6.0f, 10.0f, 1.0f);
    EXPECT_EQ(Count(FX_SMOKE), 15);
    for (int i = 0; i < 15; ++i) {
        const Particle& p = gFx.poolA[i];
        EXPECT_EQ(p.anchor.x, kFxMarker);
        EXPECT_EQ(p.position.y, 6.0f);
        EXPECT_LE(std::hypot(p.position.x - 10.0f, p.position.z - 10.0f), 1.3f + 1e-4f);
        EXPECT_GE(p.velocity.y, 0.01f);
        EXPECT_NE(p.spin & 0xFFF, 0);
    }
    fx_Burst(0.0f, 6.0f, 0.0f, 0.06f);
    EXPECT_EQ(Count(FX_SMOKE), 15);
}

TEST_F(BattleFx, FiveFiresBurnAndFeedFlamesSparksAndSmoke) {
    for (int i = 0; i < kFxEmitterSlots; ++i) EXPECT_EQ(fx_AddFire(float(i), 5.0f, 0.0f, 0.5f, 0), i);
    EXPECT_EQ(fx_AddFire(9.0f, 5.0f, 0.0f, 0.5f, 0), -1);
    EXPECT_EQ(gFx.firesBurning, 5);
    EXPECT_EQ(gFx.fires[0].lifetime, 1550);  // at least 31 seconds
    fx_Init();
    EXPECT_EQ(fx_AddFire(0.0f, 5.0f, 0.0f, 0.5f, 60000), 0);
    EXPECT_EQ(gFx.fires[0].lifetime, 3000);

    fx_Init();
    fx_AddFire(0.0f, 5.0f, 0.0f, 0.5f, 1000);
    Steps(5);
    EXPECT_EQ(Count(FX_FLAME), 0);
    Steps(1);
    EXPECT_EQ(Count(FX_FLAME), 1);
    EXPECT_EQ(Find(FX_FLAME)->size, 0.002f);
    Steps(84);
    EXPECT_EQ(gFx.smoke[0].active, -1);
    EXPECT_EQ(gFx.smoke[0].lifetime, 1550);
    EXPECT_EQ(gFx.smoke[0].size, 0.5f);
    // Sparks fly once the strength passes 140, age 421; the first at 432.
    Steps(431 - 90);
    EXPECT_EQ(Count(FX_SPARK), 0);
    Steps(1);
    EXPECT_EQ(Count(FX_SPARK), 1);
    EXPECT_GT(Count(FX_SMOKE), 0);
    EXPECT_NE(Find(FX_SMOKE)->anchor.x, kFxMarker);
}

TEST_F(BattleFx, AFireFadesInItsLastStepsUnlessItIsFed) {
    // Below strength 140 from age 1130 on, no sparks: those before have gone
    // out by 1310.  The fed fire keeps its full strength and its sparks.
    fx_AddFire(0.0f, 5.0f, 0.0f, 0.5f, 1000);
    fx_AddFire(30.0f, 5.0f, 0.0f, 0.5f, 1000);
    for (int i = 0; i < 131; ++i) {
        fx_FeedFire(1);
        Steps(10);
    }
    int nearSparks = 0, farSparks = 0;
    for (const Particle& p : gFx.poolA)
        if (p.active && p.type == FX_SPARK) (p.position.x < 15.0f ? nearSparks : farSparks) += 1;
    EXPECT_EQ(nearSparks, 0);
    EXPECT_GT(farSparks, 0);
    // The unfed one goes out after its lifetime; the count never goes below 0.
    Steps(242);
    EXPECT_EQ(gFx.fires[0].active, 0);
    EXPECT_EQ(gFx.fires[1].active, -1);
    EXPECT_EQ(gFx.firesBurning, 1);
    fx_FeedFire(0);  // a free slot is not fed
    fx_FeedFire(7);
    EXPECT_EQ(gFx.fires[0].active, 0);
}

TEST_F(BattleFx, SmokeColumnsAreRefusedWhenAllFiveAreBusyAndSparkFountainsOrbit) {
    for (int i = 0; i < kFxEmitterSlots; ++i) EXPECT_EQ(fx_AddSmoke(0.0f, 5.0f, 0.0f, 1.0f, 100), 0);
    EXPECT_EQ(fx_AddSmoke(0.0f, 5.0f, 0.0f, 1.0f, 100), -1);
    fx_Init();
    fx_AddSparks(3.0f, 6.0f, 3.0f);
    EXPECT_EQ(gFx.sparks[0].lifetime, 1500);
    Steps(64);
    EXPECT_GT(Count(FX_SPARK_ORBIT), 0);
    EXPECT_EQ(gFx.sparks[0].age, 0);  // a fountain never ages
    // Each circles its fountain across and up at its own radius.
    for (const Particle& p : gFx.poolA)
        if (p.active && p.type == FX_SPARK_ORBIT && p.age > 0) {
            EXPECT_NEAR(std::hypot(p.position.x - 3.0f, p.position.y - 6.0f), p.targetSize, 1e-3f);
            EXPECT_EQ(p.position.z, 3.0f);
        }
}

TEST_F(BattleFx, TheWeatherFollowsTheClockAndSetsTheFogOnlyWhenItChanges) {
    struct Case {
        float rainAngle, snowValue;
        int32_t kind, count;
    } cases[] = {{kHalfPi, 0.0f, 0, 9}, {0.0f, 2.0f, 1, 3}, {0.0f, 20.0f, 1, 3},
                 {0.0f, 0.5f, 1, 0}, {0.0f, 0.0f, 1, 0}};
    worldClock_SetGeneralAngle(kPi);
    for (const Case& c : cases) {
        worldClock_SetRainAngle(c.rainAngle);
        worldClock_SetSnowValue(c.snowValue);
        fx_UpdateWeather();
        EXPECT_EQ(gFx.precipitationKind, c.kind) << c.rainAngle << " " << c.snowValue;
        EXPECT_EQ(gFx.precipitationCount, c.count) << c.rainAngle << " " << c.snowValue;
    }

    fx_Init();
    glFake_ClearCalls();
    worldClock_SetFogAngle(kPi / 6.0f);  // fog 0.25
    fx_UpdateWeather();
    fx_UpdateWeather();
    EXPECT_EQ(glFake_Count("Fogf"), 1);
    EXPECT_NEAR(gFog_distance, (worldClock_GetFog() * 0.11000011f + 0.0029f + 0.029f) * 9.0909f, 1e-5f);
    worldClock_SetFogAngle(kHalfPi);
    fx_UpdateWeather();
    EXPECT_EQ(glFake_Count("Fogf"), 2);
    EXPECT_FLOAT_EQ(gFx.fog, 0.5f);
}

TEST_F(BattleFx, RainFallsAheadOfTheCameraOnlyWhileItRains) {
    fx_SpawnParticle(0.0f, 20.0f, 0.0f, FX_RAIN, -5.1f);
    Steps(4);
    EXPECT_EQ(gFx.poolB[0].age, 0);  // no rain: the pool stands still
    worldClock_SetGeneralAngle(kPi);
    worldClock_SetRainAngle(kHalfPi);
    fx_UpdateWeather();
    Steps(4);
    EXPECT_EQ(gFx.poolB[0].age, 4);
    EXPECT_EQ(fx_LiveParticles(gFx.poolB, kParticlePoolB), 1 + 9);
    // Around a point 18 ahead of the camera (its z axis), 7 above the ground.
    for (int i = 1; i <= 9; ++i) {
        const Particle& p = gFx.poolB[i];
        EXPECT_EQ(p.type, FX_RAIN);
        EXPECT_FLOAT_EQ(p.position.y, 12.0f);
        const float d = std::hypot(p.position.x, p.position.z - 18.0f);
        EXPECT_GE(d, 4.5f - 1e-3f);
        EXPECT_LE(d, 18.0f + 3.6f + 1e-3f);
    }
}

TEST_F(BattleFx, ABoltStartsInAStormAndGrowsAndFades) {
    worldClock_SetGeneralAngle(kPi);
    worldClock_SetStormValue(0.99f);
    for (int i = 0; i < 1000; ++i) fx_StartLightning();
    EXPECT_EQ(gFx.bolt.state, 0);
    worldClock_SetStormValue(1.0f);
    for (int i = 0; i < 1000 && gFx.bolt.state == 0; ++i) fx_StartLightning();
    ASSERT_EQ(gFx.bolt.state, -1);
    ASSERT_EQ(gFx.bolt.count, 1);
    const Vector3 top = gFx.bolt.points[0];
    EXPECT_EQ(top.y, 110.0f);
    EXPECT_GE(top.z, 205.0f);  // ahead along the camera's z axis
    EXPECT_LE(top.z, 268.0f);
    EXPECT_LE(std::fabs(top.x), 128.0f);
    for (int i = 0; i < 200; ++i) fx_StartLightning();  // one bolt at a time
    EXPECT_EQ(gFx.bolt.points[0].x, top.x);
    EXPECT_EQ(gFx.bolt.points[0].z, top.z);

    struct Grown {
        int32_t count, generation, state;
    } grown[] = {{7, 2, -1}, {31, 4, -1}, {63, 5, -2}, {63, 5, -3}};
    gFx.steps = 1;
    for (const Grown& g : grown) {
        fx_GrowLightning();
        EXPECT_EQ(gFx.bolt.count, g.count);
        EXPECT_EQ(gFx.bolt.generation, g.generation);
        EXPECT_EQ(gFx.bolt.state, g.state);
    }
    // Every fork lies below the point it grew from.
    for (int32_t i = 1; i < gFx.bolt.count; ++i)
        EXPECT_LT(gFx.bolt.points[i].y, gFx.bolt.points[(i - 1) / 2].y) << i;
    gFx.steps = 28;
    fx_GrowLightning();
    EXPECT_EQ(gFx.bolt.state, -31);
    gFx.steps = 5;
    fx_GrowLightning();
    EXPECT_EQ(gFx.bolt.state, 0);
}

// The interface's set-up starts every battle, so a second battle in one
// process draws and steps nothing of the first one's effects.
TEST_F(BattleFx, TheNextBattlesInterfaceStartsWithNoneOfTheLastOnesEffects) {
    worldClock_SetGeneralAngle(kPi);
    worldClock_SetStormValue(1.0f);
    for (int i = 0; i < kParticlePoolA; ++i) fx_SpawnParticle(float(i % 9), 1.0f, 10.0f, i % 2 ? FX_SMOKE : FX_FLAME, 0.02f);
    for (int i = 0; i < kParticlePoolB; ++i) fx_SpawnParticle(float(i % 9), 8.0f, 10.0f, FX_RAIN, -1.0f);
    ASSERT_GE(fx_AddFire(0.0f, 5.0f, 10.0f, 1.0f, 60000), 0);
    ASSERT_EQ(fx_AddSmoke(0.0f, 5.0f, 10.0f, 1.0f, 500), 0);
    fx_AddSparks(0.0f, 5.0f, 10.0f);
    for (int i = 0; i < 1000 && gFx.bolt.state == 0; ++i) fx_StartLightning();
    Steps(3);
    ASSERT_EQ(fx_LiveParticles(gFx.poolA, kParticlePoolA), kParticlePoolA);
    ASSERT_EQ(fx_LiveParticles(gFx.poolB, kParticlePoolB), kParticlePoolB);
    ASSERT_NE(gFx.bolt.state, 0);

    gNow += 50000;
    // No battle's AI behind it: no side of ours, no armies to list.
    ai_kernel.humanPlayer = -1;
    battleUi_Init();
    battleUi_SetWorld(nullptr);
    battleUi_SetForces(nullptr);

    EXPECT_EQ(fx_LiveParticles(gFx.poolA, kParticlePoolA), 0);
    EXPECT_EQ(fx_LiveParticles(gFx.poolB, kParticlePoolB), 0);
    EXPECT_EQ(gFx.ringA, 0);
    EXPECT_EQ(gFx.ringB, 0);
    EXPECT_EQ(gFx.firesBurning, 0);
    for (int s = 0; s < kFxEmitterSlots; ++s) {
        EXPECT_EQ(gFx.fires[s].active, 0) << s;
        EXPECT_EQ(gFx.smoke[s].active, 0) << s;
        EXPECT_EQ(gFx.sparks[s].active, 0) << s;
    }
    EXPECT_EQ(gFx.bolt.state, 0);
    EXPECT_EQ(gFx.precipitationCount, 0);
    // The gap since the last battle's frame is no frame time of this one.
    EXPECT_EQ(gFx.lastClock, gNow);
    for (int32_t ms : gFx.frameMs) EXPECT_EQ(ms, 0);
}

TEST_F(BattleFx, AmbientSoundsComeFromTheCamerasSurroundings) {
    struct Case {
        const char* what;
        float ground, cameraY, timeOfDay;
        bool windy;
        float fraction;
        int32_t low, high;  // the slots it may play; -1 for none
    } cases[] = {
        // Birds by day 0.0175 of the frames at height 10: the later in that
        // share the fraction falls, the more of the three songs it picks from.
        {"birds by day", 5.0f, 10.0f, 100.0f, false, 0.01f, 118, 118},
        {"a later bird", 5.0f, 10.0f, 100.0f, false, 0.017f, 118, 119},
        {"owls by night", 5.0f, 10.0f, 300.0f, false, 0.01f, 129, 129},
        {"too rare", 5.0f, 10.0f, 100.0f, false, 0.5f, -1, -1},
        {"waves over water", 0.0f, 10.0f, 100.0f, false, 0.005f, 127, 127},
        {"no birds over water", 0.0f, 10.0f, 100.0f, false, 0.01f, -1, -1},
        {"gusts high up", 5.0f, 100.0f, 100.0f, true, 0.01f, 121, 123},
        {"no gusts low down", 5.0f, 30.0f, 100.0f, true, 0.01f, -1, -1},
    };
    for (const Case& c : cases) {
        SetGround(c.ground);
        worldClock_SetGeneralAngle(c.windy ? kPi : 0.0f);
        worldClock_SetWindAngle(c.windy ? kHalfPi : 0.0f);
        gTime_of_day = c.timeOfDay;
        gCamera.target.frame.m[3][1] = c.cameraY;
        bsnd_ResetRecord();
        gFx.gust = 0;
        fx_AmbientSounds(c.fraction);
        if (c.low < 0) {
            EXPECT_EQ(gBsndRecord.plays, 0) << c.what;
            continue;
        }
        EXPECT_EQ(gBsndRecord.plays, 1) << c.what;
        EXPECT_GE(gBsndRecord.lastSlot, c.low) << c.what;
        EXPECT_LE(gBsndRecord.lastSlot, c.high) << c.what;
    }
}

}  // namespace
