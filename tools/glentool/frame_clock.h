// frame_clock.h -- the headless clock of a battle played frame by frame:
// sixty frames make exactly a second, each frame a whole number of
// milliseconds (16 or 17), so a played battle times alike at every run.
#pragma once

#include <cstdint>

#include "platform/host/headless.h"

// Moves the headless clock on from the start of battle frame n to the start
// of frame n + 1.
inline void glentool_AdvanceFrameClock(uint32_t frame) {
    const auto at = [](uint32_t n) { return uint32_t(uint64_t(n) * 1000 / 60); };
    hostHeadless_AdvanceClock(at(frame + 1) - at(frame));
}
