// fd_screens_feature.cpp -- the feature screen's fourteen thumbnails with
// their titles and descriptions, and the fourteen screenshots they open.
#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/background.h"
#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "platform/host/keys.h"
#include "strategy/sim/text_db.h"

namespace {

FDpanel gBack, gThumbnails, gDescription;

void BackButton(surface_type* s);
void Thumbnails(surface_type* s);
void Description(surface_type* s);

const FDpanelRow kPanels[] = {
    {&gBack, &fdLayout::kBack, BackButton},
    {&gThumbnails, &fdLayout::kThumbnails, Thumbnails},
    {&gDescription, &fdLayout::kDescription, Description},
};
constexpr int kPanelCount = 3;

constexpr int32_t kFirstThumbnail = 1210;
constexpr int32_t kTitleText = 1847, kDescriptionText = 1861;

void BackButton(surface_type* s) {
    if (!fd_MouseOver(gBack)) return;
    if (fd_Button(s, 1, 0, 1206, 1207)) {
        gFd.pendingScreen = FD_SCREEN_MAIN_MENU;
        fd_ButtonSound();
    }
}

// The thumbnail under the mouse, -1 for none: two lines of seven.
int32_t ThumbnailAt(int32_t x, int32_t y) {
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 7; ++i) {
            const int left = 2 + fdLayout::kThumbStepX * i, top = 2 + fdLayout::kThumbStepY * j;
            if (x > left && x < left + 80 && y > top && y < top + 60) return 7 * j + i;
        }
    return -1;
}

void Thumbnails(surface_type* s) {
    gFdScreens.featureHover = fd_MouseOver(gThumbnails) ? ThumbnailAt(gFd.mouseX, gFd.mouseY) : -1;
    const int32_t d = gFdScreens.featureHover;
    if (d < 0) return;
    const int16_t x = int16_t(2 + fdLayout::kThumbStepX * (d % 7)), y = int16_t(2 + fdLayout::kThumbStepY * (d / 7));
    draw2d_BlitSpriteOpaque(s, x, y, int16_t(kFirstThumbnail + d));
    if (!fd_LeftHeld() && !gFd.leftRelease) return;
    draw2d_DrawRect(s, x, y, fdLayout::kThumbWidth, fdLayout::kThumbHeight, pix16_PackRgb(0, 28, 5));
    if (gFd.leftRelease) {
        gFd.pendingScreen = uint8_t(FD_SCREEN_FIRST_SHOT + d);
        fd_ButtonSound();
    }
}

void Description(surface_type* s) {
    const int32_t d = gFdScreens.featureHover;
    if (d < 0) return;
    draw2d_DrawText(s, 0, 0, textDb_Text(kTitleText + d), 6, 0);
    fd_PrintWrapped(s, 81, 41, 600, 20, textDb_Text(kDescriptionText + d), 4, 0);
}

}  // namespace

// Escape leads to the skirmish screen, as the screen table has it, though
// the back button leads to the main menu; while no raid has unlocked the
// skirmish, Escape goes back to the main menu as the back button does.
void fd_FeatureInput() {
    if (fd_KeyReleased(FD_ESC_FEATURE, KEY_ESCAPE))
        gFd.pendingScreen = gFdCampaign.skirmishUnlocked ? FD_SCREEN_SKIRMISH : FD_SCREEN_MAIN_MENU;
}

void fd_FeatureLayout() { fd_LayoutPanels(kPanels, kPanelCount); }
void fd_FeatureDraw() { fd_StandardDraw(kPanels, kPanelCount); }
void fd_FeatureEnter() { fd_EnablePanels(kPanels, kPanelCount); }

int16_t fd_FeatureNext() {
    fd_MarkPanels(kPanels, kPanelCount);
    return 0;
}

void fd_ScreenshotInput() {
    if (fd_KeyReleased(FD_ESC_SHOT, KEY_ESCAPE, KEY_RETURN)) {
        gFd.pendingScreen = FD_SCREEN_FEATURE;
        fd_ButtonSound();
    }
}

void fd_ScreenshotDraw() {
    if (gFd.layoutChanged && gFd.redraw) {
        draw2d_CopyBackground();
        draw2d_MarkDirty(gFd.screenSurface);
    }
    if (gFd.leftRelease) {
        gFd.pendingScreen = FD_SCREEN_FEATURE;
        fd_ButtonSound();
    }
}
