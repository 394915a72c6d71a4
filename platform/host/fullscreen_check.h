// fullscreen_check.h -- a full-screen request the display may not carry out.
//
// The window library takes a full-screen request as done at once and
// reports the desktop's size from then on, while a display without a window
// manager, or with one that declines, leaves the window as it was.  Drawn at
// the reported size, the picture's top and right would fall outside the
// window and the mouse would be read against a size the window does not
// have.  The check compares the reported size with the window system's own
// and, once they have differed for a while (a window manager takes a moment
// to act on the request), counts the request refused: the back end then
// takes the window at its real size.
#pragma once

#include <cstdint>

// How long the reported and the real size may differ before a request
// counts as refused, in host milliseconds.
constexpr uint32_t kHostFullscreenGrace = 500;

class THostFullscreenCheck {
public:
    // A full-screen request was made: to be checked.
    void Ask();
    // Nothing to check (a window opened without the request, or closed).
    void Reset() { mPending = false; }
    bool Pending() const { return mPending; }
    // The sizes as the window library reports them and as the window system
    // has them, at now.  True once, when the request counts as refused;
    // the check ends then, or as soon as the two agree.
    bool Refused(int32_t reportedW, int32_t reportedH, int32_t realW, int32_t realH, uint32_t now);

private:
    bool mPending = false;
    bool mDiffering = false;
    uint32_t mSince = 0;
};
