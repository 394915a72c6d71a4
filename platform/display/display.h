// display.h -- the display object: the table of display modes, the change
// between the desktop mode and the 16-bit image modes, the back image the 2D
// screens draw into and the primary (the picture on show), their
// presentation through the host, and the state the 2D kit draws through.
//
// Nothing here changes the machine's video mode: an image mode is an image
// of that size scaled to the window; mode 0 is the desktop, recorded, with
// images of the window's client size.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

// One display mode: size and depth, and the masks of its pixel format.
struct ScreenMode {
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;  // bit 10 set means 565 for a 16-bit mode
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t alphaFlag;
};

// An image as locked: first pixel, bytes from row to row, size and depth.
struct LockDesc {
    uint8_t* surface;
    int32_t pitch;
    int32_t width;
    int32_t height;
    uint32_t bitsPerPixel;
};

struct ScreenRect {
    int32_t left, top, right, bottom;
};

constexpr int kModeTableSize = 150;

// 2 = not yet decided, 1 = 565, 0 = 555.  Only 0 means 555.
extern uint8_t gPixelFormat;
// Entry 0 is the desktop; then the host's modes that fit the budget.
extern ScreenMode gModeTable[kModeTableSize];
// The entries SetMode searches: every filled one.
extern int32_t gModeCount;
extern int32_t gModeIndex;
// 1 in the desktop mode, 0 in an image mode.
extern int32_t gWindowed;
extern uint32_t gDisplayWidth, gDisplayHeight, gDisplayBpp;
// Height x bytes per pixel: width times it is the whole image in bytes.
extern uint32_t gDisplayHeightBytes;
// The back image as last locked (the present locks the primary into it).
extern LockDesc gLockDesc;
// The back image as the present locked it.
extern LockDesc gLockDesc2;
// The back image's first pixel as last locked; null while released.
extern uint8_t* gLockedPixels;
// The desktop's rectangle as recorded by mode 0.
extern ScreenRect gWindowRect;
// The client area in client co-ordinates (what a desktop-mode present
// takes from the back image) and in screen co-ordinates (where it goes on
// the primary).  In an image mode both are the whole image.
extern ScreenRect gClientRect;
extern ScreenRect gClientScreenRect;
extern HostImage* gPrimarySurface;
extern HostImage* gBackSurface;
// The present of the image modes; the program installs PresentCopy.
using PresentFn = void (*)();
extern PresentFn gPresent;

class TDisplay {
public:
    TDisplay();
    ~TDisplay() { Destroy(); }
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    // Fills the mode table from the host; fatal without a window to show on.
    void Init();
    // The first of the searched entries with this size and depth; 0 when
    // none matches (nothing changes then).
    int SetMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel);
    int SetModeIndex(int32_t index);
    // 1 when the images were made, 0 when they could not be.
    int ChangeMode(int32_t index, int videoMemory);
    int CreateSurfaces(int recreate, int videoMemory);
    // Frees the images; with all, also the presentation the window holds.
    void ReleaseSurfaces(int all);
    // Makes the lost presentation anew; the images stay.
    void Restore();
    // Blacks the back image and presents it.
    void Clear();
    // Desktop mode: the client rectangle of the back image onto the primary
    // where the client area lies; image modes: gPresent.
    void Present();
    static void PresentCopy();
    // The present variants nothing calls are the same present.
    void FlipPresent() { Present(); }
    void BltFastPresent() { Present(); }
    void BltPresent() { Present(); }
    // White on black at the client corner of the back image.
    void TextOut(const char* text);
    // The same at (x, y) from the client corner.
    void TextOutAt(int32_t x, int32_t y, const char* text);
    void SetCursorResource(int32_t number);
    // Gives everything back; safe to run again.
    void Destroy();

    // The back image into gLockDesc and gLockedPixels; false when there is
    // none.  The primary likewise into the given description.
    bool LockBack();
    bool LockPrimary(LockDesc* desc) const;
    void Unlock() {}

    bool HasPresenter() const { return mPresenter; }
    int32_t CursorResource() const { return mCursorResource; }
    uint64_t DesktopBudget() const { return mDesktopBudget; }

    uint32_t mTextColour = 0xFFFFFF;
    uint16_t mColourWord = 0xFFFF;
    uint32_t mBackColour = 0;

private:
    // Stands where the display driver's objects stood: the window's
    // presentation is ours.
    bool mPresenter = false;
    int32_t mCursorResource = 0;
    uint64_t mDesktopBudget = 0;
};

extern TDisplay gDisplay;

// The display's face: seven rows of five ('#' for ink) for a character,
// small letters as capitals; null for a character it has no glyph for.
// The movie cards letter their titles with it too.
const char* display_GlyphRows(char c);

inline bool display_Is555() { return gPixelFormat == 0; }

// Tests and tools: the headless host with its window, one image mode of this
// size besides the usual ones, the table filled and that mode set.  Returns
// the result of the mode change.
int display_StartHeadless(uint32_t width, uint32_t height);
