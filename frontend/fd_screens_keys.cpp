// fd_screens_keys.cpp -- the key list: two pages of what each key does,
// a page button and back to the options.
#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/font.h"
#include "platform/host/keys.h"
#include "strategy/sim/text_db.h"

namespace {

FDpanel gBar;

void Bar(surface_type* s);

const FDpanelRow kPanels[] = {{&gBar, &fdLayout::kKeysBar, Bar}};
constexpr int kPanelCount = 1;

// A run of list lines: the first label's text id and place, how many, how
// far apart; the key names start at their own id and x.  A key name stands
// on its label's line: the label's font and the names' font are one height
// here, so a name set lower than its label reads as half a line off.
struct KeyRun {
    int label, count;
    int16_t labelY, step;
    int name;
    int16_t nameX;
};
const KeyRun kPage0[] = {
    {1875, 6, 160, 23, 1901, 342},
    {1881, 1, 305, 0, 1907, 342},
    {1882, 8, 335, 23, 1908, 342},
};
const KeyRun kPage1[] = {
    {1890, 4, 178, 30, 1916, 392},
    {1894, 1, 290, 0, 1920, 392},
    {1896, 4, 340, 30, 1922, 392},
    {1900, 1, 480, 0, 1926, 392},
};
constexpr int16_t kLabelX = 142;

void DrawList() {
    surface_type* screen = &gSurfaces[gFd.screenSurface];
    const KeyRun* runs = gFdScreens.keysPage ? kPage1 : kPage0;
    const int runCount = gFdScreens.keysPage ? 4 : 3;
    for (int r = 0; r < runCount; ++r)
        for (int i = 0; i < runs[r].count; ++i) {
            const int16_t y = int16_t(runs[r].labelY + runs[r].step * i);
            draw2d_DrawText(screen, kLabelX, y, textDb_Text(runs[r].label + i), 1, 0);
            draw2d_DrawText(screen, runs[r].nameX, y, textDb_Text(runs[r].name + i), 0, 0);
        }
}

void Bar(surface_type* s) {
    DrawList();
    if (!fd_MouseOver(gBar)) return;
    if (gFd.mouseX < 71) {
        if (fd_Button(s, 1, 0, 1206, 1207)) {
            gFd.pendingScreen = FD_SCREEN_OPTIONS;
            fd_ButtonSound();
        }
    } else if (gFd.mouseX >= 653) {
        if (fd_Button(s, 652, 0, 1208, 1209)) {
            gFdScreens.keysPage = uint8_t(1 - gFdScreens.keysPage);
            gFd.fullRedrawRequest = 1;
            fd_ButtonSound();
        }
    }
}

}  // namespace

// Escape leads to the skirmish screen, as the screen table has it, though
// the back button leads to the options; while no raid has unlocked the
// skirmish, Escape goes back to the options as the back button does.
void fd_KeysInput() {
    if (fd_KeyReleased(FD_ESC_KEYS, KEY_ESCAPE)) {
        gFd.pendingScreen = gFdCampaign.skirmishUnlocked ? FD_SCREEN_SKIRMISH : FD_SCREEN_OPTIONS;
        fd_ButtonSound();
    }
}

void fd_KeysLayout() { fd_LayoutPanels(kPanels, kPanelCount); }
void fd_KeysDraw() { fd_StandardDraw(kPanels, kPanelCount); }
void fd_KeysEnter() { fd_EnablePanels(kPanels, kPanelCount); }

int16_t fd_KeysNext() {
    fd_MarkPanels(kPanels, kPanelCount);
    return 0;
}
