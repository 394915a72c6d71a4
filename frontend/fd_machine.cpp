// fd_machine.cpp -- the front end's screen machine: the switch from the
// pending screen, each screen's background and banks, and one frame of the
// machine in its fixed order.
#include "frontend/fd_machine.h"

#include <cstdio>

#include "gfx2d/background.h"
#include "gfx2d/fd_cursor.h"
#include "gfx2d/pix16.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "strategy/screens/rm_frame.h"

// Runs the front end as a table of screens whose handlers are called in a fixed order once per
// frame. A handler asks for another screen by writing gFd.pendingScreen or through its next slot,
// and the switch happens at the start of a later fd_Frame, which loads the background and sprite
// banks. All handlers share gFd, while the held-button counters live in gRmScreen.
// fd_FillBackgroundTable, which fd_ResetMachine calls, must run before the first switch so that
// the paths are there.
fd_Machine gFd;

namespace {

// Size of a TGA file's fixed header. With the pixels it makes 960018 bytes, the least that
// fd_LoadBackground accepts.
constexpr int32_t kBackgroundHeader = 18;
constexpr int32_t kBackgroundBytes = 960000;
constexpr int kMaxBanks = 20;

constexpr const char* kBackgroundPaths[FD_SCREEN_COUNT] = {
    "fenwy\\data\\screens\\demoset\\mainmenu.tga", "fenwy\\data\\screens\\demoset\\options.tga",
    "fenwy\\data\\screens\\demoset\\keys.tga",     "fenwy\\data\\screens\\demoset\\raid.tga",
    "fenwy\\data\\screens\\demoset\\skirmish.tga", "fenwy\\data\\screens\\demoset\\feature.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\01.tga", "fenwy\\data\\screens\\demoset\\sshot\\02.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\03.tga", "fenwy\\data\\screens\\demoset\\sshot\\04.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\05.tga", "fenwy\\data\\screens\\demoset\\sshot\\06.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\07.tga", "fenwy\\data\\screens\\demoset\\sshot\\08.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\09.tga", "fenwy\\data\\screens\\demoset\\sshot\\10.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\11.tga", "fenwy\\data\\screens\\demoset\\sshot\\12.tga",
    "fenwy\\data\\screens\\demoset\\sshot\\13.tga", "fenwy\\data\\screens\\demoset\\sshot\\14.tga",
};

struct BankList {
    int16_t count;
    const char* banks[kMaxBanks];
};
constexpr const char kBankFolder[] = "fenwy\\data\\sprites\\demoset\\";
// Indexed by screen number, with entry 0 unused. The entries left out, screens 7-20, are
// zero-initialised and so load no banks. Each count must match its names, and their order decides
// the order in which frames are appended.
const BankList kBankLists[FD_SCREEN_COUNT + 1] = {
    {0, {}},
    {1, {"main.bin"}},
    {2, {"back.bin", "optionz.bin"}},
    {1, {"back.bin"}},
    {3, {"armybits.bin", "raid.bin", "errorbox.bin"}},
    {2, {"armybits.bin", "skirm.bin"}},
    {2, {"back.bin", "feature.bin"}},
};

// Filled at startup; entry 0 is never read.
const char* gBackgroundTable[FD_SCREEN_COUNT + 1];

// Never null: fd_SetScreenTable puts the program's own table in place of a null one, and Row
// indexes it unchecked.
const FDscreen* gTable = gFdScreenTable;

// Numbers outside 1-20 fall back on row 0, as does screen 0 before the first switch. The handlers
// are called without a null check, so every row of a table, row 0 included, needs them filled.
const FDscreen& Row(int screen) { return gTable[screen >= 1 && screen <= FD_SCREEN_COUNT ? screen : 0]; }

// Only ever raises the redraw flag, so a redraw already asked for by a switch or a request
// survives.
void CheckScreenSurface() {
    const surface_type& s = gSurfaces[gFd.screenSurface];
    if (s.sizeChanged || s.moved) gFd.redraw = 1;
}

// Counts a frame of a held button, stopping at the top rather than
// wrapping back to 0.
void CountButton(bool down, uint16_t& held, uint16_t& release) {
    if (down) {
        if (held != UINT16_MAX) ++held;
    } else {
        // A button down for three frames leaves held at 3. The first frame up sees that and makes
        // release 1, then held becomes 0; the second frame up finds held at 0 and clears release.
        if (held != 0) {
            if (release != UINT16_MAX) ++release;
        } else {
            release = 0;
        }
        held = 0;
    }
}

}  // namespace

const FDscreen* fd_SetScreenTable(const FDscreen* table) {
    const FDscreen* before = gTable;
    // Only the pointer is kept, so the caller's table must outlive its use here. The returned one
    // lets the caller put the former table back.
    gTable = table ? table : gFdScreenTable;
    return before;
}

uint16_t fd_LeftHeld() { return gRmScreen.leftHeldFrames; }
uint16_t fd_RightHeld() { return gRmScreen.rightHeldFrames; }

void fd_FillBackgroundTable() {
    gBackgroundTable[0] = nullptr;
    for (int s = 1; s <= FD_SCREEN_COUNT; ++s) gBackgroundTable[s] = kBackgroundPaths[s - 1];
}

const char* fd_BackgroundPath(int screen) {
    if (screen < 1 || screen > FD_SCREEN_COUNT || !gBackgroundTable[screen]) return "";
    return gBackgroundTable[screen];
}

// Answering 0 for a number out of range also keeps fd_LoadScreenBanks from indexing past the
// lists.
int fd_BankCount(int screen) {
    return screen >= 1 && screen <= FD_SCREEN_COUNT ? kBankLists[screen].count : 0;
}

void fd_SwitchScreen(int32_t fade) {
    if (!gFd.pendingScreen) return;
    gFd.layoutChanged = 1;
    gFd.redraw = 1;
    gFd.firstFrame = 1;
    gFd.currentScreen = gFd.pendingScreen;
    // Runs after currentScreen is set but before the new background and banks are loaded, so an
    // enter handler cannot count on them. A switch it requests is lost, because pendingScreen is
    // cleared below.
    Row(gFd.currentScreen).enter();
    fd_LoadBackground(gFd.currentScreen);
    fd_LoadScreenBanks(gFd.currentScreen);
    gFd.pendingScreen = 0;
    gFd.fade = fade;
}

void fd_LoadBackground(int screen) {
    // The pixels go straight into the shared background buffer, which must already exist and have
    // room for kBackgroundBytes.
    uint16_t* pixels = const_cast<uint16_t*>(gBackground);
    if (!pixels) err_FatalError("No screen background buffer");
    const char* path = fd_BackgroundPath(screen);
    const int handle = dad_Open(path);
    if (handle < 0) {
        char text[160];
        snprintf(text, sizeof text, "Screen background \"%s\" is not in the archive", path);
        err_FatalError(text);
    }
    // A short file would end in the archive's read failure, which does not
    // say which file it was.
    const uint32_t size = dad_FileSize(handle);
    if (size < uint32_t(kBackgroundHeader + kBackgroundBytes)) {
        char text[200];
        snprintf(text, sizeof text, "Screen background \"%s\" is %u bytes, not %d", path, size,
                 kBackgroundHeader + kBackgroundBytes);
        err_FatalError(text);
    }
    // The header is skipped unread, so nothing checks the image's format: the 16-bit pixels must
    // start right after it.
    dad_Seek(handle, kBackgroundHeader, 0);
    dad_Read(handle, kBackgroundBytes, pixels);
    dad_Close(handle);
    // TGA files normally store the bottom row first, while the buffer wants the top row first.
    draw2d_FlipRows(pixels, kBackgroundWidth * 2, kBackgroundHeight);
    if (gPixelFormat) pix16_Convert555To565(pixels, kBackgroundWidth, kBackgroundHeight);
}

void fd_LoadScreenBanks(int screen) {
    const int count = fd_BankCount(screen);
    char path[128];
    for (int k = 0; k < count; ++k) {
        snprintf(path, sizeof path, "%s%s", kBankFolder, kBankLists[screen].banks[k]);
        // The first bank takes the place of the previous screen's banks and the rest follow it. A
        // screen without banks makes neither call, so the earlier banks stay loaded.
        if (k == 0) draw2d_ReplaceAppendedBanks(path);
        else draw2d_AppendSpriteBank(path);
    }
}

int fd_Frame() {
    // 1
    gFd.redraw = gFd.fullRedrawRequest;
    // Cleared at once, so a request made by a handler during this frame is kept for the next. The
    // switch comes after this step, or its own redraw flag would be overwritten.
    gFd.fullRedrawRequest = 0;
    gRedrawFrame = 0;
    // The surfaces are built afresh each frame by the layout step, so the count starts again from
    // 0.
    gSurfaceCount = 0;
    // 2
    fd_SwitchScreen(1);
    // 3: nothing clears the layout flag once a switch has set it, so from
    // then on the layout runs every frame.
    if (gFd.layoutChanged) {
        draw2d_CreateScreenSurface(&gFd.screenSurface, &gModeTable[gModeIndex], 0.0f, 0.0f, 1.0f, 1.0f, 1);
        gScreenSurface = gFd.screenSurface;
        CheckScreenSurface();
        Row(gFd.currentScreen).layout();
        if (gFd.firstFrame && gFd.currentScreen) {
            // The mouse is read only in step 5, so these are the previous frame's coordinates.
            gFd.lastMouseX = gFd.mouseX;
            gFd.lastMouseY = gFd.mouseY;
            Row(gFd.currentScreen).firstFrame();
            gFd.firstFrame = 0;
        }
    }
    // 4
    CheckScreenSurface();
    Row(gFd.currentScreen).spare();
    // 5
    rmScreen_ReadMouse();
    // Needs the surfaces that the layout step has just made. With the mouse at 310, 200 over a
    // surface at 300, 150, the handlers see 10, 50.
    draw2d_SurfaceAtPoint(mouseState.x, mouseState.y);
    const surface_type& under = gSurfaces[gHoveredSurface];
    gFd.mouseX = mouseState.x - under.x;
    gFd.mouseY = mouseState.y - under.y;
    // 6
    Row(gFd.currentScreen).input();
    // 7
    const int16_t next = Row(gFd.currentScreen).next();
    if (next < 0) gRedrawFrame = 1;
    else if (next > 0) gFd.pendingScreen = uint8_t(next);
    // 8
    surface_type* screen = &gSurfaces[gFd.screenSurface];
    const bool cursor = gFdCursor.mCount != 0 && gFd.layoutChanged;
    // The cursor is taken off before the draw handler runs and put back after it, so that the
    // handler works on the picture without the cursor.
    if (cursor) gFdCursor.Restore(screen);
    // The coordinates are relative to the surface under the mouse, so a still mouse also counts as
    // moved when that surface changes.
    if (gFd.mouseX != gFd.lastMouseX || gFd.mouseY != gFd.lastMouseY) {
        gFd.lastMouseX = gFd.mouseX;
        gFd.lastMouseY = gFd.mouseY;
        gFd.hoverCounter[0] = gFd.hoverCounter[1] = 0;
    }
    Row(gFd.currentScreen).draw();
    if (cursor) gFdCursor.Draw(screen, mouseState.x - screen->x, mouseState.y - screen->y);
    // 9: the handlers of the next frame see this frame's buttons.
    CountButton(mouseState.leftHeld != 0, gRmScreen.leftHeldFrames, gFd.leftRelease);
    CountButton(mouseState.rightHeld != 0, gRmScreen.rightHeldFrames, gFd.rightRelease);
    // 10
    return gRedrawFrame;
}

void fd_ResetMachine() {
    // Leaves no screen current or pending, so a caller must write pendingScreen after this call,
    // not before.
    gFd = {};
    gRmScreen.leftHeldFrames = gRmScreen.rightHeldFrames = 0;
    fd_FillBackgroundTable();
}
