// display2d.h -- the display state the 2D kit draws through: the pixel form,
// the current mode, the back image as locked for a frame and its
// presentation through the host layer.  The back image is a plain 16-bit
// buffer in memory; the host shows it (SDL) or keeps it (headless).
#pragma once

#include <cstdint>

// One display mode: size and depth, and the masks of its pixel format.
struct ScreenMode {
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t alphaFlag;
};

// The back image as locked: first pixel, bytes from row to row, size.
struct LockDesc {
    uint8_t* surface;
    int32_t pitch;
    int32_t width;
    int32_t height;
};

struct ScreenRect {
    int32_t left, top, right, bottom;
};

// 2 = not yet decided, 1 = 565, 0 = 555.  Only 0 means 555.
extern uint8_t gPixelFormat;
// The current mode (the 2D screens ask for 800 x 600 x 16).
extern ScreenMode gScreenMode;
extern LockDesc gLockDesc;
// The back image's first pixel as last locked.
extern uint8_t* gLockedPixels;
// The window's client area in screen co-ordinates; our window's image is
// the whole back image, so its corner is (0, 0).
extern ScreenRect gClientScreenRect;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Makes a zeroed back image of width x height 16-bit pixels and records the
// mode (green mask by the pixel form).
void display2d_SetMode(int width, int height);
bool display2d_Is555();
// Locks the back image into gLockDesc and gLockedPixels.
void display2d_LockBack();
void display2d_UnlockBack();
// Shows the whole back image through the host.
void display2d_PresentBack();
// Forgets the back image and the mode (tests).
void display2d_Reset();
