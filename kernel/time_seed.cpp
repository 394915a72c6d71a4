// time_seed.cpp -- the time-of-day seed source.
#include "kernel/time_seed.h"

#include <ctime>

namespace {

int32_t ClockSeed() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Keeps the low 32 bits of the seconds, so from 2147483648 on the seed is negative.
    return int32_t(uint32_t(now.tv_sec));
}

timeSeed_Source gSource = nullptr;

}  // namespace

int32_t timeSeed_Get() { return gSource ? gSource() : ClockSeed(); }

void timeSeed_SetSource(timeSeed_Source source) { gSource = source; }
