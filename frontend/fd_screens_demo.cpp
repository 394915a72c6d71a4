// fd_screens_demo.cpp -- the demo campaign's two screens: the raid (or
// the spy mission) on the village, and the skirmish the raid's loot
// unlocks, each with its texts, its army's panel and the weapon picker.
// After a networked battle the skirmish screen is that battle's page: its
// texts, and only the way back to the menu.
#include <algorithm>
#include <string>

#include "frontend/fd_demo.h"
#include "frontend/fd_net_result.h"
#include "frontend/fd_machine.h"
#include "frontend/fd_screens.h"
#include "frontend/fd_screens_parts.h"
#include "gfx2d/blit.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "strategy/sim/text_db.h"

namespace {

FDpanel gRaidBar, gRaidText, gRaidArmy;
FDpanel gSkirmishBar, gSkirmishText, gSkirmishArmy;

void RaidBar(surface_type* s);
void RaidText(surface_type* s);
void RaidArmy(surface_type* s);
void SkirmishBar(surface_type* s);
void SkirmishText(surface_type* s);
void SkirmishArmy(surface_type* s);

const FDpanelRow kRaid[] = {
    {&gRaidBar, &fdLayout::kDemoBar, RaidBar},
    {&gRaidText, &fdLayout::kRaidText, RaidText},
    {&gRaidArmy, &fdLayout::kArmy, RaidArmy},
};
const FDpanelRow kSkirmish[] = {
    {&gSkirmishBar, &fdLayout::kDemoBar, SkirmishBar},
    {&gSkirmishText, &fdLayout::kSkirmishText, SkirmishText},
    {&gSkirmishArmy, &fdLayout::kArmy, SkirmishArmy},
};
constexpr int kPanelCount = 3;

constexpr int32_t kPickerBox = 1239;
constexpr int16_t kHeadingFont = 6, kTextFont = 4;

// The heading and the briefing, then, once a battle has been fought, the
// result's heading and its text.
void Texts(surface_type* s, int32_t briefing, int32_t resultHeading, int32_t result, int32_t resultText) {
    draw2d_DrawText(s, 0, 0, textDb_Text(1832), kHeadingFont, 0);
    fd_PrintWrapped(s, 20, 40, 480, 20, textDb_Text(briefing), kTextFont, 0);
    if (result == 0) return;
    draw2d_DrawText(s, 0, 140, textDb_Text(resultHeading), kHeadingFont, 0);
    fd_PrintWrapped(s, 20, 180, 480, 20, textDb_Text(resultText), kTextFont, 0);
}

// A release over the army's panel opens the picker when the hidden corner
// has enabled it; the weapon picked goes to every army of that battle.
void PickWeapon(const FDpanel& panel, const int* armies, int count) {
    if (!gFdCampaign.pickerEnabled || !fd_MouseOver(panel) || !gFd.leftRelease) return;
    fd_ButtonSound();
    const int32_t picked = fd_PickGlobalWeapon(kPickerBox);
    if (picked < 0) return;
    for (int i = 0; i < count; ++i) gDemoArmies[armies[i]].SetGlobalWeapon(picked);
}

// A button of the bar's background that the campaign does not offer now:
// dimmed, so that it does not look like one to press (the texts say why).
void DimButton(surface_type* s, int32_t x, int32_t frame) { fd_DimRect(s, x, 0, fd_FrameWidth(frame), fd_FrameHeight(frame)); }

void RaidBar(surface_type* s) {
    const bool unlocked = gFdCampaign.skirmishUnlocked != 0;
    const bool canRaid = !gFdCampaign.raidLeaderLost;
    const int32_t onward = fd_FrameWidth(1236);
    if (!canRaid || unlocked) {
        DimButton(s, 341, 1231);
        DimButton(s, 729 - fd_FrameWidth(1232), 1232);
    }
    if (unlocked) draw2d_BlitSprite(s, int16_t(766 - onward), 0, 1236);
    if (unlocked && !canRaid) DimButton(s, 766 - onward, 1236);
    if (!fd_MouseOver(gRaidBar)) return;
    const int32_t x = gFd.mouseX;
    const int32_t raidWidth = fd_FrameWidth(1232);
    if (x < fd_FrameWidth(1230)) {
        if (fd_Button(s, 1, 0, 1230, 1233)) {
            gFd.pendingScreen = FD_SCREEN_MAIN_MENU;
            fd_ButtonSound();
        }
    } else if (canRaid && !unlocked && x > 340 && x < 340 + fd_FrameWidth(1231)) {
        if (fd_Button(s, 341, 0, 1231, 1234)) {
            fd_ButtonSound();
            fd_WriteSpySetup();
        }
    } else if (canRaid && !unlocked && x > 731 - raidWidth) {
        if (fd_Button(s, int16_t(729 - raidWidth), 0, 1232, 1235)) {
            fd_ButtonSound();
            fd_WriteRaidSetup();
        }
    } else if (canRaid && unlocked && x > 731 - raidWidth) {
        if (fd_Button(s, int16_t(766 - onward), 0, 1237, 1238)) {
            gFd.pendingScreen = FD_SCREEN_SKIRMISH;
            fd_ButtonSound();
        }
    }
}

void RaidText(surface_type* s) { Texts(s, 1835, 1833, gFdCampaign.raidResult, fd_RaidResultText()); }

void RaidArmy(surface_type* s) {
    const int armies[2] = {2, 0};
    PickWeapon(gRaidArmy, armies, 2);
    fd_DrawArmyPanel(&gDemoArmies[0], s, 0, 2);
}

void SkirmishBar(surface_type* s) {
    const int32_t battleWidth = fd_FrameWidth(1231);
    // No demo skirmish starts from a networked battle's page.
    const bool decided = gFdCampaign.skirmishWon || gFdCampaign.skirmishLostWithLeader || gFdNetResult.shown;
    if (decided) DimButton(s, 729 - battleWidth, 1231);
    if (!fd_MouseOver(gSkirmishBar)) return;
    const int32_t x = gFd.mouseX;
    if (x < fd_FrameWidth(1230)) {
        if (fd_Button(s, 1, 0, 1230, 1232)) {
            gFd.pendingScreen = FD_SCREEN_MAIN_MENU;
            fd_ButtonSound();
        }
    } else if (!decided && x > 731 - battleWidth) {
        if (fd_Button(s, int16_t(729 - battleWidth), 0, 1231, 1233)) {
            fd_ButtonSound();
            fd_WriteSkirmishSetup();
        }
    }
}

// The page of a networked battle: each text under the one before, and the
// outcome in the small hand when many machines have more to tell than the
// panel holds in the large one.
constexpr int32_t kNetTextGap = 20, kNetLine = 20, kNetSmallLine = 12;
constexpr int16_t kSmallTextFont = 1;

void NoLine(void*, int32_t, const char*) {}

void NetResultTexts(surface_type* s) {
    const std::string sides = fd_NetResultSides(), outcome = fd_NetResultOutcome();
    // Indented on the left, and as far from the panel's right edge.
    const int32_t wrap = s->width - 2 * kNetTextGap;
    draw2d_DrawText(s, 0, 0, fd_NetResultHeading(), kHeadingFont, 0);
    int32_t y = kNetTextGap;
    y += fd_PrintWrapped(s, 20, int16_t(y), wrap, kNetLine, sides.c_str(), kTextFont, 0) + kNetTextGap / 2;
    draw2d_DrawText(s, 0, int16_t(y), fd_NetResultOutcomeHeading(), kHeadingFont, 0);
    y += kNetTextGap;
    const bool fits = y + fd_WrapText(0, wrap, kNetLine, outcome.c_str(), kTextFont, NoLine, nullptr) <= s->height;
    fd_PrintWrapped(s, 20, int16_t(y), wrap, fits ? kNetLine : kNetSmallLine, outcome.c_str(),
                    fits ? kTextFont : kSmallTextFont, 0);
}

void SkirmishText(surface_type* s) {
    if (gFdNetResult.shown) {
        NetResultTexts(s);
        return;
    }
    Texts(s, 1841, 1834, gFdCampaign.skirmishResult, 1841 + gFdCampaign.skirmishResult);
}

void SkirmishArmy(surface_type* s) {
    // The demo's army fought no networked battle.
    if (gFdNetResult.shown) return;
    const int armies[3] = {1, 3, 4};
    PickWeapon(gSkirmishArmy, armies, 3);
    fd_DrawArmyPanel(&gDemoArmies[1], s, 0, 2);
}

}  // namespace

void fd_RaidLayout() { fd_LayoutPanels(kRaid, kPanelCount); }
void fd_RaidDraw() { fd_StandardDraw(kRaid, kPanelCount); }
void fd_RaidEnter() { fd_EnablePanels(kRaid, kPanelCount); }

// The texts change only with a battle, so only a full redraw draws them.
int16_t fd_RaidNext() {
    gRaidBar.dirty = 1;
    gRaidArmy.dirty = 1;
    return 0;
}

int32_t fd_RaidResultText() {
    constexpr int32_t kRaidBriefing = 1835, kNothingHome = 4, kNoRaiderHome = 1837;
    const int32_t result = gFdCampaign.raidResult;
    if (result != kNothingHome) return kRaidBriefing + result;
    for (int row = 0; row < FD_DEMO_ROWS; ++row)
        if (gDemoArmies[0].Soldiers(row) > 0) return kRaidBriefing + result;
    return kNoRaiderHome;
}

void fd_SkirmishLayout() { fd_LayoutPanels(kSkirmish, kPanelCount); }
void fd_SkirmishDraw() { fd_StandardDraw(kSkirmish, kPanelCount); }
void fd_SkirmishEnter() { fd_EnablePanels(kSkirmish, kPanelCount); }

int16_t fd_SkirmishNext() {
    fd_MarkPanels(kSkirmish, kPanelCount);
    return 0;
}
