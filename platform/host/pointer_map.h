// pointer_map.h -- the battle's picture shown in a window of another size,
// and the mouse's window pixels taken back into the picture's.  The battle
// draws a fixed 640 x 480 picture and the window shows it scaled, its shape
// kept, with black bars where the shapes differ; the program reads the
// mouse as pixels of what it drew, so every window pixel is mapped through
// the same rectangle the picture is shown in.
#pragma once

#include <cstdint>

// Where a picture of pictureW x pictureH lies in a window: the largest
// rectangle of its shape that fits, centred.
struct HostFit {
    int32_t x, y, width, height;
};
HostFit host_FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH);

// A window pixel as a pixel of the picture, held to the picture's edges (a
// bar points at the picture's nearest edge).
void host_WindowToPicture(const HostFit& fit, int32_t pictureW, int32_t pictureH, int32_t wx, int32_t wy,
                          int32_t* px, int32_t* py);
// The window pixel that maps back to a picture pixel (the first of those
// that do when the window is the larger), held inside the window.
void host_PictureToWindow(const HostFit& fit, int32_t pictureW, int32_t pictureH, int32_t px, int32_t py,
                          int32_t windowW, int32_t windowH, int32_t* wx, int32_t* wy);

// Follows the mouse in window pixels while the battle's picture is shown
// and hands each place on (hostEvent_MouseMove) as picture pixels, its
// motion the difference of those places: the battle moves its pointer by
// the motion, which then adds up to exactly where the mouse is.
class THostPointerMap {
public:
    // Forgets the last place (a new picture or window).
    void Reset() { mKnown = false; }
    void Move(int32_t wx, int32_t wy, int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH);
    // The program puts the mouse on picture pixel (px, py): false when the
    // mouse already lies on it (a warp would only undo the part of a pixel
    // it has moved); else the window pixel to put it on, which becomes the
    // last place, so that the window's own report of the warp moves nothing.
    bool Warp(int32_t px, int32_t py, int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH,
              int32_t* wx, int32_t* wy);

private:
    bool mKnown = false;
    int32_t mWindowX = 0, mWindowY = 0;
    int32_t mPictureX = 0, mPictureY = 0;
};

// The battle's picture while the GL surface is open: its size, or false.
bool hostGl_PictureSize(int32_t* width, int32_t* height);
