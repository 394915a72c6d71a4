// core3d_clock.cpp -- the frame clock, the two counters and the stopwatch.
#include <ctime>

#include "engine3d/core3d.h"
#include "platform/host/host.h"

// Turns the host's millisecond tick into a frame time and step in seconds, and keeps two plain
// counters and a stopwatch that reads the wall clock, independent of the frame clock.
Core3dClock gCore3dClock = {0.0f, 0.0f, 0.0f};

static float NowSeconds() { return float(host_TickCount()) * 0.001f; }

void core3d_ClockTick() {
    gCore3dClock.previous = gCore3dClock.current;
    gCore3dClock.current = NowSeconds();
    gCore3dClock.step = gCore3dClock.current - gCore3dClock.previous;
}

void core3d_ClockReset() {
    // Both ends take one reading, so the next tick's step covers only the time since this reset.
    gCore3dClock.current = gCore3dClock.previous = NowSeconds();
    gCore3dClock.step = 0.0f;
}

static uint32_t sCount1 = 0;
static uint32_t sCount2 = 0;

void core3d_ResetCount1() { sCount1 = 0; }
void core3d_AddCount1() { ++sCount1; }
uint32_t core3d_GetCount1() { return sCount1; }
void core3d_ResetCount2() { sCount2 = 0; }
void core3d_AddCount2() { ++sCount2; }
uint32_t core3d_GetCount2() { return sCount2; }

// The stopwatch counts milliseconds from an epoch of its own, in 32 bits.
static const int64_t kTimerEpochSeconds = 821038800;
static int32_t sTimerOrigin = 0;

static int32_t WallMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return int32_t(uint32_t(uint64_t(now.tv_sec - kTimerEpochSeconds) * 1000u +
                            uint64_t(now.tv_nsec / 1000000)));
}

void core3d_TimerStart() { sTimerOrigin = WallMilliseconds(); }

// Unsigned subtraction cancels a wrap between start and reading: 0xFFFFFF00 to 0x00000100 gives
// 512 ms, 0.512 s. A span past 2^31 ms, about 24.8 days, turns negative.
float core3d_TimerSeconds() { return float(int32_t(uint32_t(WallMilliseconds()) - uint32_t(sTimerOrigin))) * 0.001f; }
