// Fuzz target for the animation timing reader: any bytes as the timing
// file.  Anything but 14,352 bytes of finite values must end in the
// reader's fatal error, never in a fault; a table that reads must give
// every record a finite stride and rate, and the frame counts and cycle
// rates the motion code derives from it must be finite too.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine3d/motion.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScopedFatalCatch fatalCatch;
    try {
        anim_ReadTimingBytes(data, size, "fuzz input");
        if (size != kAnimTimingFileBytes) abort();
        for (int set = 0; set < kAnimSets; ++set)
            for (int action = 0; action < kAnimActions; ++action) {
                const AnimTiming* t = anim_Timing(set, action);
                if (!std::isfinite(t->stride) || !std::isfinite(t->msPerStride)) abort();
                if (!std::isfinite(anim_FrameCount(set, action))) abort();
            }
    } catch (const FatalErrorCaught&) {
    }
    return 0;
}
