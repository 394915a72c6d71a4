// fd_screens_menu.cpp -- the main menu: raid, skirmish (once a raid has
// unlocked it), intro, feature, options and quit, and the corner that
// turns the global-weapon picker on.
#include "frontend/fd_demo.h"
#include "frontend/fd_net_result.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/font.h"
#include "kernel/kernel.h"
#include "platform/host/keys.h"
#include "strategy/sim/text_db.h"

namespace {

FDpanel gMenu;

void MenuButtons(surface_type* s);

const FDpanelRow kPanels[] = {{&gMenu, &fdLayout::kMenu, MenuButtons}};
constexpr int kPanelCount = 1;

// The buttons from the top: panel-relative y where each one's hits begin,
// where it is drawn, its lit frame (the pressed one is 6 later).
struct MenuButton {
    int32_t fromY;
    int16_t drawY;
    int32_t lit;
};
enum { RAID, SKIRMISH, INTRO, FEATURE, OPTIONS, QUIT };
const MenuButton kButtons[6] = {
    {0, 7, 1206}, {50, 64, 1207}, {108, 122, 1208}, {166, 180, 1209}, {223, 237, 1210}, {280, 294, 1211},
};
constexpr int kLockedSkirmishText = 1927;
constexpr int16_t kLockedSkirmishFont = 0;

// The background shows every button; a skirmish no raid has unlocked yet is
// dimmed there, with what opens it written under it.
void DrawLockedSkirmish(surface_type* s) {
    const MenuButton& b = kButtons[SKIRMISH];
    const int32_t width = fd_FrameWidth(b.lit), height = fd_FrameHeight(b.lit);
    fd_DimRect(s, 6, b.drawY, width, height);
    draw2d_DrawText(s, int16_t(6 + width / 2), int16_t(b.drawY + height + 3), textDb_Text(kLockedSkirmishText),
                    kLockedSkirmishFont, 2);
}

void Act(int button) {
    switch (button) {
    case RAID:
        fd_InitDemoArmies();
        gFd.pendingScreen = FD_SCREEN_RAID;
        fd_ButtonSound();
        break;
    case SKIRMISH:
        gFd.pendingScreen = FD_SCREEN_SKIRMISH;
        fd_ButtonSound();
        break;
    case INTRO:
        gFd.fullRedrawRequest = 1;
        gKernel->SetState(STATE_INTRO);
        break;
    case FEATURE:
        gFd.pendingScreen = FD_SCREEN_FEATURE;
        fd_ButtonSound();
        break;
    case OPTIONS:
        gFd.pendingScreen = FD_SCREEN_OPTIONS;
        fd_ButtonSound();
        break;
    default: gKernel->SetState(STATE_QUIT); break;
    }
}

void MenuButtons(surface_type* s) {
    if (!gFdCampaign.skirmishUnlocked) DrawLockedSkirmish(s);
    if (!fd_MouseOver(gMenu)) {
        // The hidden corner: a release there turns the weapon picker on.
        if (gFd.leftRelease && gFd.mouseX >= 650 && gFd.mouseX <= 773 && gFd.mouseY >= 560 && gFd.mouseY <= 587) {
            gFdCampaign.pickerEnabled = 1;
            fd_ButtonSound();
        }
        return;
    }
    int button = RAID;
    while (button < QUIT && gFd.mouseY >= kButtons[button + 1].fromY) ++button;
    if (button == SKIRMISH && !gFdCampaign.skirmishUnlocked) return;
    const MenuButton& b = kButtons[button];
    if (fd_Button(s, 6, b.drawY, b.lit, b.lit + 6, button != QUIT)) Act(button);
}

}  // namespace

void fd_MainMenuInput() {
    if (fd_KeyReleased(FD_ESC_MAIN, KEY_ESCAPE)) gFd.pendingScreen = FD_SCREEN_FEATURE;
}

void fd_MainMenuLayout() { fd_LayoutPanels(kPanels, kPanelCount); }
void fd_MainMenuDraw() { fd_StandardDraw(kPanels, kPanelCount); }
void fd_MainMenuEnter() {
    fd_EnablePanels(kPanels, kPanelCount);
    // From here the skirmish screen is the demo's again.
    fd_ForgetNetResult();
}

int16_t fd_MainMenuNext() {
    fd_MarkPanels(kPanels, kPanelCount);
    return 0;
}

void fd_ResetAfterCampaign() {
    if (gFdCampaign.raidLeaderLost || gFdCampaign.skirmishWon || gFdCampaign.skirmishLostWithLeader)
        fd_InitDemoArmies();
}
