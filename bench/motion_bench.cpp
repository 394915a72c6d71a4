// The per-frame placement of 400 characters walking (bench/ratios.txt holds
// the bound) against a bare read of their 400 records: each frame
// interpolates every walker's position and heading on its event, rebuilds
// its frame, puts it on the ground and advances its animation.
//
// It stands up the engine's bridge on its own (a kernel of its own in a
// battle state, its own clock and ground, a character object entered into
// the database) and takes everything back after, so it runs the same after
// any other benchmark.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/motion.h"
#include "engine3d/objdb.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"

namespace {

constexpr int kWalkers = kAi3dCharacters;

uint32_t gTick, gTicksPerSecond = 20, gTickTime;
float NoDraw(float) { return 0.0f; }
float Slope(float x, float z) { return 3.0f + 0.01f * x + 0.02f * z; }

// A battle of 400 characters, each on a walk that outlasts the benchmark.
class WalkingBattle {
public:
    WalkingBattle() {
        previousKernel = kernel_SetGlobal(&kernel);
        kernel.SetState(STATE_BATTLE);
        wasFake = ai3DFake_Active() != 0;
        ai3DFake_Leave();
        const MotionClock* old = motion_Clock();
        hadClock = old != nullptr;
        if (old) previousClock = *old;
        gTick = 0, gTickTime = 0;
        static const MotionClock clock = {&gTick, &gTicksPerSecond, &gTickTime, NoDraw};
        motion_SetClock(&clock);
        ai3D_SetGround(Slope);
        math3d_BuildSinTable();
        objDb_ClearRecords();
        ai3D_ClearBridge();
        ObjectRecord* r = objDb_GetRecord(0);
        strcpy(r->name, "Walker");
        r->defaultId = 0;
        mModel_list[0] = &model;
        anim_ClearTimings();
        motion_Restart();
        for (int n = 0; n < kWalkers; ++n) {
            const float x = static_cast<float>(n % 20) * 4.0f, z = static_cast<float>(n / 20) * 4.0f;
            ai3D_AddCharacter(0, 1.0f, "Walker", x, z, 0);
            MotionEvent* e = motion_AllocEvent();
            e->action = 5 | 1 << 8 | kMotionSpeedMatched;
            e->startX = x, e->startZ = z, e->endX = x + 300.0f, e->endZ = z + 200.0f;
            e->startHeading = 0, e->endHeading = 1000 + n;
            e->startTick = 0, e->endTick = 2000000;
            motion_Queue(n, e);
        }
        gTickTime = 0xF0000000u;  // the render time never reaches the tick's
    }
    ~WalkingBattle() {
        motion_FreeAll();
        ai3D_ClearBridge();
        objDb_ClearRecords();
        mModel_list[0] = nullptr;
        ai3D_SetGround(nullptr);
        motion_SetClock(hadClock ? &previousClock : nullptr);
        if (wasFake) ai3DFake_Reset();
        kernel_SetGlobal(previousKernel);
    }
private:
    CKernel kernel;
    CKernel* previousKernel;
    Model model{};
    MotionClock previousClock{};
    bool hadClock = false;
    bool wasFake = false;
};

void BM_MotionUpdate400Walkers(benchmark::State& state) {
    WalkingBattle battle;
    uint32_t t = 1;
    for (auto _ : state) {
        motion_Update(t++);
        benchmark::DoNotOptimize(ai3D_Character(kWalkers - 1)->phase);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWalkers);
}
BENCHMARK(BM_MotionUpdate400Walkers);

void BM_ReadCharacterRecords400(benchmark::State& state) {
    WalkingBattle battle;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int n = 0; n < kWalkers; ++n) {
            const Character3D* c = ai3D_Character(n);
            sum += c->phase + c->instance->frame.m[3][0] + c->instance->frame.m[3][2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWalkers);
}
BENCHMARK(BM_ReadCharacterRecords400);

}  // namespace
