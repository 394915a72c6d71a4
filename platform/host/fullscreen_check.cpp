// fullscreen_check.cpp -- a full-screen request the display may not carry out.
#include "platform/host/fullscreen_check.h"

void THostFullscreenCheck::Ask() {
    mPending = true;
    mDiffering = false;
}

bool THostFullscreenCheck::Refused(int32_t reportedW, int32_t reportedH, int32_t realW, int32_t realH,
                                   uint32_t now) {
    if (!mPending) return false;
    if (realW <= 0 || realH <= 0 || (reportedW == realW && reportedH == realH)) {
        // Carried out (or nothing to compare with): nothing left to check.
        mPending = false;
        return false;
    }
    if (!mDiffering) {
        mDiffering = true;
        mSince = now;
    }
    if (now - mSince < kHostFullscreenGrace) return false;
    mPending = false;
    return true;
}
