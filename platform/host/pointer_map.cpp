// pointer_map.cpp -- window pixels to the battle picture's and back.
#include "platform/host/pointer_map.h"

#include <algorithm>

#include "platform/host/backend.h"

// Fits the picture into the window and maps pixels both ways through that rectangle. The pointer
// map remembers the last place in both measures, so that Move can report motion in picture pixels
// and Warp can skip needless jumps.
HostFit host_FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH) {
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0) return {0, 0, pictureW, pictureH};
    int32_t w = windowW, h = windowH;
    // Compares the shapes by cross products, in 64 bits against overflow. A 1920 x 1080 window and
    // a 640 x 480 picture give 921600 > 691200, so w is 1440 and the bars are 240 wide.
    if (int64_t(windowW) * pictureH > int64_t(windowH) * pictureW) w = int32_t(int64_t(windowH) * pictureW / pictureH);
    else h = int32_t(int64_t(windowW) * pictureH / pictureW);
    // A sliver of a window can round to 0, and host_WindowToPicture divides by these sizes.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

namespace {

// floor(a * b / c) for c > 0, whatever the sign of a.
int32_t FloorScale(int64_t a, int64_t b, int64_t c) {
    const int64_t n = a * b;
    return int32_t(n >= 0 ? n / c : -((-n + c - 1) / c));
}

int32_t CeilScale(int64_t a, int64_t b, int64_t c) {
    const int64_t n = a * b;
    return int32_t(n >= 0 ? (n + c - 1) / c : -(-n / c));
}

}  // namespace

void host_WindowToPicture(const HostFit& fit, int32_t pictureW, int32_t pictureH, int32_t wx, int32_t wy,
                          int32_t* px, int32_t* py) {
    *px = std::clamp(FloorScale(int64_t(wx) - fit.x, pictureW, fit.width), 0, std::max(pictureW - 1, 0));
    *py = std::clamp(FloorScale(int64_t(wy) - fit.y, pictureH, fit.height), 0, std::max(pictureH - 1, 0));
}

// Rounding up undoes the other direction's floor: at 1440 for 640, picture pixel 1 goes to offset
// 3, which maps back to 1, while offset 2 maps to 0.
void host_PictureToWindow(const HostFit& fit, int32_t pictureW, int32_t pictureH, int32_t px, int32_t py,
                          int32_t windowW, int32_t windowH, int32_t* wx, int32_t* wy) {
    *wx = std::clamp(fit.x + CeilScale(px, fit.width, pictureW), 0, std::max(windowW - 1, 0));
    *wy = std::clamp(fit.y + CeilScale(py, fit.height, pictureH), 0, std::max(windowH - 1, 0));
}

void THostPointerMap::Move(int32_t wx, int32_t wy, int32_t windowW, int32_t windowH, int32_t pictureW,
                           int32_t pictureH) {
    const HostFit fit = host_FitPicture(windowW, windowH, pictureW, pictureH);
    int32_t px, py;
    host_WindowToPicture(fit, pictureW, pictureH, wx, wy, &px, &py);
    const int32_t dx = mKnown ? px - mPictureX : 0, dy = mKnown ? py - mPictureY : 0;
    mKnown = true;
    mWindowX = wx, mWindowY = wy;
    mPictureX = px, mPictureY = py;
    hostEvent_MouseMove(px, py, dx, dy);
}

bool THostPointerMap::Warp(int32_t px, int32_t py, int32_t windowW, int32_t windowH, int32_t pictureW,
                           int32_t pictureH, int32_t* wx, int32_t* wy) {
    const HostFit fit = host_FitPicture(windowW, windowH, pictureW, pictureH);
    if (mKnown) {
        int32_t nowX, nowY;
        // Mapped afresh, since the window may have changed size since the last place was stored.
        host_WindowToPicture(fit, pictureW, pictureH, mWindowX, mWindowY, &nowX, &nowY);
        if (nowX == px && nowY == py) return false;
    }
    host_PictureToWindow(fit, pictureW, pictureH, px, py, windowW, windowH, wx, wy);
    mKnown = true;
    mWindowX = *wx, mWindowY = *wy;
    // In a smaller window the pixel reached may differ from the one asked for; storing it keeps
    // the warp's own report at zero motion.
    host_WindowToPicture(fit, pictureW, pictureH, *wx, *wy, &mPictureX, &mPictureY);
    return true;
}
