// frame_pace.cpp -- the pass's wait for the next frame in a window: a pass
// begins no sooner than a frame after the one before it, so a screen with
// nothing to do sleeps instead of spinning.  A pass that asks for no wait
// (the battle catching up its ticks) lets the next begin at once.
#include <chrono>
#include <thread>

#include "platform/host/host.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(1000000 / 60);

Clock::time_point sDue{};
bool sSkip = false;

}  // namespace

void hostPace_SkipNextWait() { sSkip = true; }

void hostPace_Reset() {
    sDue = Clock::time_point{};
    sSkip = false;
}

void hostPace_Wait() {
    const Clock::time_point now = Clock::now();
    if (sSkip || sDue == Clock::time_point{}) {
        sSkip = false;
        sDue = now + kFrame;
        return;
    }
    if (now < sDue) {
        std::this_thread::sleep_until(sDue);
        sDue += kFrame;
    } else {
        // A pass that ran long starts the count again from now: no burst of
        // passes to make up for it.
        sDue = now + kFrame;
    }
}
