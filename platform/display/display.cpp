// display.cpp -- the display object: modes, images and presentation.
#include "platform/display/display.h"

#include <cstring>

#include "kernel/failure.h"
#include "kernel/trace.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "platform/host/window.h"

// While undecided, display_Is555 answers false, so pictures are shown as 565.
uint8_t gPixelFormat = 2;
ScreenMode gModeTable[kModeTableSize];
int32_t gModeCount = 0;
int32_t gModeIndex = 0;
int32_t gWindowed = 0;
uint32_t gDisplayWidth = 0, gDisplayHeight = 0, gDisplayBpp = 0;
uint32_t gDisplayHeightBytes = 0;
LockDesc gLockDesc = {};
LockDesc gLockDesc2 = {};
uint8_t* gLockedPixels = nullptr;
ScreenRect gWindowRect = {};
ScreenRect gClientRect = {};
ScreenRect gClientScreenRect = {};
HostImage* gPrimarySurface = nullptr;
HostImage* gBackSurface = nullptr;
PresentFn gPresent = TDisplay::PresentCopy;

// Its destructor runs Destroy at program exit, which gives back images and presentation still
// held.
TDisplay gDisplay;

namespace {

// Borrows the image's pixels and owns nothing, so the description is stale once the image is
// destroyed.
LockDesc Lock(const HostImage* image) {
    return {image->pixels, image->pitch, int32_t(image->width), int32_t(image->height),
            image->bitsPerPixel};
}

// Must follow each change of height or depth. For example, 480 rows at 16 bits give 960, and 640
// times that is the 614,400 bytes of the image.
void SetDerived() {
    gDisplayHeightBytes = gDisplayHeight * (gDisplayBpp / 8);
}

// The values stand in the field order of ScreenMode, and the flag is 1 just when the mode has
// alpha bits.
ScreenMode FromHost(const HostMode& m) {
    return {m.width, m.height, m.bitsPerPixel, m.redMask, m.greenMask, m.blueMask, m.alphaMask,
            m.alphaMask ? 1u : 0u};
}

// Copies rows of width x bytes per pixel; one block when both pitches are
// the same.
void CopyRows(uint8_t* to, int32_t toPitch, const uint8_t* from, int32_t fromPitch, uint32_t rowBytes,
              uint32_t rows) {
    // With equal pitches whole rows are copied, padding included, and rowBytes is not used.
    // Otherwise only rowBytes of each row are written and the padding stays as it was.
    if (toPitch == fromPitch) {
        memcpy(to, from, size_t(rows) * size_t(toPitch));
        return;
    }
    for (uint32_t y = 0; y < rows; ++y)
        memcpy(to + size_t(y) * size_t(toPitch), from + size_t(y) * size_t(fromPitch), rowBytes);
}

}  // namespace

TDisplay::TDisplay() {
    gLockDesc = {};
    gLockDesc2 = {};
}

void TDisplay::Init() {
    if (!host_HasWindow()) err_FatalError("Direct Draw Creation Failed");
    HostMode desktop;
    host_DesktopMode(&desktop);
    const uint64_t bytes = desktop.bitsPerPixel / 8;
    mDesktopBudget = uint64_t(desktop.width) * bytes * desktop.height * bytes;
    // Entry 0 is filled without the budget test, so the table has at least the desktop. Entries
    // past the filled ones stay zero.
    memset(gModeTable, 0, sizeof gModeTable);
    gModeTable[0] = FromHost(desktop);
    int32_t filled = 1;
    // The sum is made in 64 bits because free memory plus the desktop's share can pass 32 bits.
    const uint64_t budget = uint64_t(host_FreeVideoMemory()) + mDesktopBudget;
    const int count = host_ModeCount();
    for (int i = 0; i < count && filled < kModeTableSize; ++i) {
        HostMode m;
        // Skipped modes leave no gap, so an index into the table is not the host's index for the
        // same mode.
        if (!host_Mode(i, &m)) continue;
        // A mode that would not fit in video memory beside the desktop
        // stays out of the table.
        if (uint64_t(m.width) * m.height * (m.bitsPerPixel / 8) > budget) continue;
        gModeTable[filled++] = FromHost(m);
    }
    gModeCount = filled;
}

// Entry 0 is searched too, so a request with its size and depth selects the desktop mode. After a
// desktop-mode change that entry holds the client area's size, not the desktop's. The result 0 can
// mean no match or a match whose images could not be made.
int TDisplay::SetMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    for (int32_t i = 0; i < gModeCount; ++i) {
        const ScreenMode& m = gModeTable[i];
        if (m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel)
            return ChangeMode(i, 0);
    }
    return 0;
}

int TDisplay::SetModeIndex(int32_t index) { return ChangeMode(index, 0); }

int TDisplay::ChangeMode(int32_t index, int videoMemory) {
    // A bad index is refused before any state is touched. Past this point the mode index stays
    // changed even when the images fail.
    if (index < 0 || index >= gModeCount) return 0;
    gModeIndex = index;
    // Motion gathered before the change is dropped both here and in the host, so it is not read as
    // movement in the new mode.
    mouseState.dx = mouseState.dy = mouseState.dz = 0;
    host_ZeroMouseMotion();
    if (gCursorShown) gInput.ShowCursor();
    else gInput.HideCursor();
    if (index == 0) {
        HostMode desktop;
        host_DesktopMode(&desktop);
        gWindowRect = {0, 0, int32_t(desktop.width), int32_t(desktop.height)};
        gModeTable[0].width = gDisplayWidth = desktop.width;
        gModeTable[0].height = gDisplayHeight = desktop.height;
        // Worked out before gWindowed is changed, because it compares the old kind of mode with
        // the new. Going from one image mode to another keeps the presentation and remakes only
        // the images.
        int recreate = !gWindowed || !mPresenter;
        gWindowed = 1;
        int result = CreateSurfaces(recreate, videoMemory);
        // Width and height are left alone here: CreateSurfaces may have just set them to the
        // client area's size.
        ScreenMode& entry = gModeTable[0];
        entry.bitsPerPixel = desktop.bitsPerPixel;
        entry.redMask = desktop.redMask;
        entry.greenMask = desktop.greenMask;
        entry.blueMask = desktop.blueMask;
        entry.alphaMask = desktop.alphaMask;
        entry.alphaFlag = desktop.alphaMask ? 1 : 0;
        return result;
    }
    const ScreenMode& m = gModeTable[index];
    gDisplayWidth = m.width;
    gDisplayHeight = m.height;
    gDisplayBpp = m.bitsPerPixel;
    // CreateSurfaces derives this again, since in the desktop mode it changes the height and depth
    // itself.
    SetDerived();
    gInput.SetMouseLimits(int32_t(m.width), 0, int32_t(m.height) - 1, 0);
    int recreate = gWindowed || !mPresenter;
    gWindowed = 0;
    int result = CreateSurfaces(recreate, videoMemory);
    mouseState.x = 200;
    mouseState.y = 200;
    host_WarpCursor(150, 150);
    return result;
}

// gWindowed must already be set for the new mode, because it decides the image sizes. In an image
// mode the width, height and depth must be set as well.
int TDisplay::CreateSurfaces(int recreate, int) {
    ReleaseSurfaces(recreate);
    if (recreate) {
        if (!host_HasWindow()) err_FatalError("Direct Draw Creation Failed");
        mPresenter = true;
    }
    // Checked in both modes: a presentation or an image that cannot be had
    // leaves the display without images, and the caller carries on.
    bool made = host_CreatePresentation();
    // The primary is as large as the desktop and the back image as large as the client area, so
    // Present can place one within the other.
    if (made && gWindowed) {
        HostMode desktop;
        host_DesktopMode(&desktop);
        gDisplayBpp = gModeTable[0].bitsPerPixel = desktop.bitsPerPixel;
        HostRect client = host_ClientScreenRect();
        int32_t cw = client.right - client.left, ch = client.bottom - client.top;
        gClientRect = {0, 0, cw, ch};
        gClientScreenRect = {client.left, client.top, client.right, client.bottom};
        gPrimarySurface = host_CreateImage(desktop.width, desktop.height, gDisplayBpp);
        // An empty client area gets no back image, so the call ends in the failure below and
        // returns 0.
        gBackSurface = cw > 0 && ch > 0 ? host_CreateImage(uint32_t(cw), uint32_t(ch), gDisplayBpp) : nullptr;
        gModeTable[0].width = gDisplayWidth = uint32_t(cw < 0 ? 0 : cw);
        gModeTable[0].height = gDisplayHeight = uint32_t(ch < 0 ? 0 : ch);
    } else if (made) {
        gPrimarySurface = host_CreateImage(gDisplayWidth, gDisplayHeight, gDisplayBpp);
        gBackSurface = host_CreateImage(gDisplayWidth, gDisplayHeight, gDisplayBpp);
        gClientRect = gClientScreenRect = {0, 0, int32_t(gDisplayWidth), int32_t(gDisplayHeight)};
    }
    SetDerived();
    // If only one image was made it is freed again, so both exist or neither does. The
    // presentation flag stays set, which lets Restore try again later.
    if (!made || !gPrimarySurface || !gBackSurface) {
        trace_Print("Video memory primary surface create failed");
        ReleaseSurfaces(0);
        return 0;
    }
    return 1;
}

void TDisplay::ReleaseSurfaces(int all) {
    host_DestroyImage(gBackSurface);
    host_DestroyImage(gPrimarySurface);
    gBackSurface = nullptr;
    gPrimarySurface = nullptr;
    // The descriptions point into the pixels just freed, so they are cleared with them.
    gLockDesc = {};
    gLockDesc2 = {};
    gLockedPixels = nullptr;
    // The flag makes a repeated full release harmless: the presentation is given back once for
    // each time it was taken.
    if (all && mPresenter) {
        host_ReleasePresentation();
        mPresenter = false;
    }
}

// Our images live in memory and survive what takes the presentation away;
// only the presentation is made anew.  Remaking the images here would free
// them under a 2D frame that read the mouse in the middle of drawing.
void TDisplay::Restore() {
    if (!mPresenter) return;
    // The images are missing after an earlier failure, so there is nothing to keep and both are
    // made, with one second try.
    if (!gBackSurface || !gPrimarySurface) {
        if (!CreateSurfaces(0, 1)) CreateSurfaces(0, 1);
        return;
    }
    // The second call runs only when the first fails, and the message is printed only when both
    // do.
    if (!host_CreatePresentation() && !host_CreatePresentation())
        trace_Print("Video memory primary surface create failed");
}

// Draw through gLockDesc only after a fresh call, since a mode change frees the image and
// PresentCopy points the description at the primary.
bool TDisplay::LockBack() {
    if (!gBackSurface) return false;
    gLockDesc = Lock(gBackSurface);
    gLockedPixels = gLockDesc.surface;
    return true;
}

bool TDisplay::LockPrimary(LockDesc* desc) const {
    if (!gPrimarySurface) return false;
    *desc = Lock(gPrimarySurface);
    return true;
}

void TDisplay::Clear() {
    if (!LockBack()) return;
    // A 640-pixel row at 16 bits is 1,280 bytes. When the pitch is larger, rows are cleared one at
    // a time and the padding is left alone.
    const uint32_t rowBytes = uint32_t(gLockDesc.width) * gLockDesc.bitsPerPixel / 8;
    if (uint32_t(gLockDesc.pitch) == rowBytes) {
        memset(gLockDesc.surface, 0, size_t(rowBytes) * size_t(gLockDesc.height));
    } else {
        for (int32_t y = 0; y < gLockDesc.height; ++y)
            memset(gLockDesc.surface + size_t(y) * size_t(gLockDesc.pitch), 0, rowBytes);
    }
    Unlock();
    Present();
}

void TDisplay::Present() {
    // In an image mode a null gPresent means nothing is shown.
    if (!gWindowed) {
        if (gPresent) gPresent();
        return;
    }
    if (!gBackSurface || !gPrimarySurface) return;
    // The client rectangle of the back image goes where the client area is
    // on the desktop; what lies off the desktop is not drawn.
    const uint32_t bytes = gBackSurface->bitsPerPixel / 8;
    int32_t sx = gClientRect.left, sy = gClientRect.top;
    int32_t dx = gClientScreenRect.left, dy = gClientScreenRect.top;
    int32_t w = gClientRect.right - gClientRect.left, h = gClientRect.bottom - gClientRect.top;
    // Cutting the left or top edge moves the source along by the same amount: a client area 640
    // wide at -30 is read from column 30, 610 wide, and drawn at 0.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    // The far edges only shorten the copy. With a desktop 1,024 wide and the area at 800, 224
    // columns remain.
    if (w > int32_t(gPrimarySurface->width) - dx) w = int32_t(gPrimarySurface->width) - dx;
    if (h > int32_t(gPrimarySurface->height) - dy) h = int32_t(gPrimarySurface->height) - dy;
    // The back image bounds the copy too, so no row is read past its end.
    if (w > int32_t(gBackSurface->width) - sx) w = int32_t(gBackSurface->width) - sx;
    if (h > int32_t(gBackSurface->height) - sy) h = int32_t(gBackSurface->height) - sy;
    // Must come before the copy: a window wholly off the desktop leaves a negative size, which
    // would turn huge as size_t.
    if (w <= 0 || h <= 0) return;
    for (int32_t y = 0; y < h; ++y)
        memcpy(gPrimarySurface->pixels + size_t(dy + y) * size_t(gPrimarySurface->pitch) + size_t(dx) * bytes,
               gBackSurface->pixels + size_t(sy + y) * size_t(gBackSurface->pitch) + size_t(sx) * bytes,
               size_t(w) * bytes);
    host_Show(gPrimarySurface, display_Is555(), {dx, dy, dx + w, dy + h});
}

void TDisplay::PresentCopy() {
    if (!gBackSurface || !gPrimarySurface) return;
    // After this gLockDesc describes the picture on show, while gLockedPixels still points where
    // LockBack left it. Drawing code has to call LockBack again before the next frame.
    gLockDesc = Lock(gPrimarySurface);
    gLockDesc2 = Lock(gBackSurface);
    // The smaller size of the two images is taken, so neither is overrun.
    const uint32_t rows = gBackSurface->height < gPrimarySurface->height ? gBackSurface->height
                                                                          : gPrimarySurface->height;
    const uint32_t width = gBackSurface->width < gPrimarySurface->width ? gBackSurface->width
                                                                         : gPrimarySurface->width;
    CopyRows(gLockDesc.surface, gLockDesc.pitch, gLockDesc2.surface, gLockDesc2.pitch,
             width * gBackSurface->bitsPerPixel / 8, rows);
    // The host shows it at the display's pace (vsync, or 60 Hz held).
    host_Show(gPrimarySurface, display_Is555(), {0, 0, int32_t(width), int32_t(rows)});
}

void TDisplay::SetCursorResource(int32_t number) {
    // The number is only recorded; the host shows its arrow whatever it is.
    mCursorResource = number;
    host_SetArrowCursor();
}

void TDisplay::Destroy() {
    // Covers a second call and the destructor running after an explicit Destroy.
    if (!mPresenter && !gBackSurface && !gPrimarySurface) return;
    ReleaseSurfaces(1);
}

int display_StartHeadless(uint32_t width, uint32_t height) {
    // A host already running as another kind is initialised again as headless; a headless one is
    // kept, with its window if it has one.
    if (!host_IsInitialised() || host_Kind() != HOST_HEADLESS) host_Init(HOST_HEADLESS);
    if (!host_HasWindow()) host_OpenWindow("Glenmorven", 800, 600, false);
    // Modes and free memory must be set before Init, which reads both to fill the table. The masks
    // are those of a 565 picture.
    hostHeadless_SetModes({{width, height, 16, 0xF800, 0x07E0, 0x001F, 0},
                           {640, 480, 16, 0xF800, 0x07E0, 0x001F, 0},
                           {800, 600, 16, 0xF800, 0x07E0, 0x001F, 0}});
    hostHeadless_SetFreeVideoMemory(0xF0000000u);
    gDisplay.Init();
    // Puts the standard present back in case a caller had installed another.
    gPresent = TDisplay::PresentCopy;
    return gDisplay.SetMode(width, height, 16);
}
