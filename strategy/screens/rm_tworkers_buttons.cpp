// rm_tworkers_buttons.cpp -- the workforce screen's two button rows: the
// graph views on the goods strip and the ten information buttons beside
// the job boxes, with the builders' list of buildings.
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_tworkers.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"
#include "platform/sound/battle_sound.h"

namespace {

// Turns mouse presses into a choice of graph view or information page, and draws the buttons that
// show it. The input functions write sprite frames into the two layers of gWorkers.rowA and rowB,
// layer 0 for hover or press and layer 1 for the standing choice, and the draw functions only blit
// what they find there. A panel is flagged for redraw when its layers differ from the frame
// before. The builders' choice also opens a list kept as a position, which the arrows move and
// rmScreen_WorkersListBuilding turns into a building.
constexpr int kRowAButtons = 9, kRowAWidth = 25;
constexpr int kFirstGraphTip = 168;
// Top left corners on the workforce panel, in slot order: slot 0's button at (2, 152) stands above
// and left of its box, which begins at (13, 177).
constexpr int16_t kInfoPoints[RM_JOB_SLOTS][2] = {{2, 152},   {113, 152}, {113, 412}, {2, 412}, {224, 152},
                                                  {335, 152}, {335, 412}, {224, 412}, {3, 2},   {224, 2}};
constexpr int kInfoSize = 15;
constexpr int kInfoHover = 13, kInfoSelected = 11;
// A choice is slot + 1, so 10 is the last slot; 11 lies just past the slots and means that none is
// picked.
constexpr int kNoChoice = 11, kBuildersChoice = 10;
constexpr int kButtonSample = 1;
// The list's arrows on the information panel: the strip arrows of the
// first bank (hovered look skipped, pressed look one on).
constexpr int16_t kListX = 200, kPreviousY = 80, kNextY = 170, kListW = 26, kListH = 20;
constexpr int kPreviousFrame = 16, kNextFrame = 19;

int32_t B2() { return gRmScreen.secondBankBase; }

// The graph button of the present view.
int ViewButton() {
    // Returns a button number from 1 to 9, or 0 when the graph type is outside 1 to 7, in which
    // case rmScreen_WorkersEnter marks no button.
    if (gWorkforceMapMode == 2) return 8;
    if (gWorkforceMapMode == 0) return 9;
    return gGraphType >= 1 && gGraphType <= 7 ? gGraphType : 0;
}

loc_building* FirstBuilding() {
    const loc_eco* l = gStrat.currentLocation;
    return l ? l->buildingRing : nullptr;
}

bool ListShown() { return gBuildingPanelMode == kBuildersChoice && FirstBuilding() != nullptr; }

bool HasPrevious() { return ListShown() && gWorkers.listPosition > 0; }
// The last building's next is either null or the first building again, and both end the list. With
// three buildings in a closed ring, position 2 has the first as its next, so there is no further
// step.
bool HasNext() {
    loc_building* current = rmScreen_WorkersListBuilding();
    return ListShown() && current && gWorkers.listPosition < gWorkers.listCount && current->next &&
           current->next != FirstBuilding();
}

// The right and bottom edges are excluded: a 15-pixel button at x = 2 covers 2 to 16. The job
// boxes' own hit test includes its edges.
bool InRect(int x, int y, int x0, int y0, int w, int h) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h; }

}  // namespace

void rmScreen_WorkersEnter() {
    std::memset(gWorkers.rowA, 0, sizeof gWorkers.rowA);
    std::memset(gWorkers.rowB, 0, sizeof gWorkers.rowB);
    gWorkers.infoLatch = gWorkers.listLatch = 0;
    if (const int c = ViewButton(); c >= 1) gWorkers.rowA[c - 1][1] = B2() + 1 + c;
}

// Each choice starts the list at its first building. The count is taken here once, and is 0 for
// choices other than the builders'.
void rmScreen_WorkersSelectInfo(int choice) {
    gBuildingPanelMode = uint8_t(choice);
    gPanels[PANEL_INFO].redraw = 1;
    gWorkers.listPosition = 0;
    const loc_eco* l = gStrat.currentLocation;
    gWorkers.listCount = choice == kBuildersChoice && l ? l->buildingCount : 0;
}

loc_building* rmScreen_WorkersListBuilding() {
    loc_building* b = FirstBuilding();
    if (gBuildingPanelMode != kBuildersChoice) return nullptr;
    for (int i = 0; b && i < gWorkers.listPosition; ++i) b = b->next;
    return b;
}

void rmScreen_WorkersButtonsInput() {
    // Row A on the goods strip.
    int32_t before[kRowAButtons][2];
    std::memcpy(before, gWorkers.rowA, sizeof before);
    for (auto& layers : gWorkers.rowA) layers[0] = 0;
    // The sign test is needed because division truncates towards zero: x = -5 would give 0 + 1 and
    // hit the first button.
    if (rmScreen_MouseOverPanel(PANEL_GOODS_STRIP) && gPanelMouse.x >= 0) {
        // x = 60 gives 60 / 25 + 1 = 3; from x = 225 on the result is 10 or more and is rejected
        // below.
        const int c = gPanelMouse.x / kRowAWidth + 1;
        if (c >= 1 && c <= kRowAButtons) {
            draw2d_SetTooltip(textDb_Text(kFirstGraphTip + c));
            gWorkers.rowA[c - 1][0] = B2();
            // There is no latch on this row: while the button is held the view is selected again
            // each frame, and sliding along the strip changes it.
            if (mouseState.leftHeld) {
                gWorkers.rowA[c - 1][0] = B2() + 1;
                for (auto& layers : gWorkers.rowA) layers[1] = 0;
                rmScreen_GraphSelectKind(c);
                gWorkers.rowA[c - 1][1] = B2() + 1 + c;
            }
        }
    }
    if (std::memcmp(before, gWorkers.rowA, sizeof before) != 0) gPanels[PANEL_GOODS_STRIP].redraw = 1;

    // Row B on the workforce panel: a press takes one button, then waits
    // for the release.
    if (!mouseState.leftHeld) gWorkers.infoLatch = 0;
    int32_t beforeB[RM_JOB_SLOTS][2];
    std::memcpy(beforeB, gWorkers.rowB, sizeof beforeB);
    for (auto& layers : gWorkers.rowB) layers[0] = 0;
    if (rmScreen_MouseOverPanel(PANEL_WORKFORCE)) {
        for (int slot = 0; slot < RM_JOB_SLOTS; ++slot) {
            if (!InRect(gPanelMouse.x, gPanelMouse.y, kInfoPoints[slot][0], kInfoPoints[slot][1], kInfoSize, kInfoSize))
                continue;
            gWorkers.rowB[slot][0] = B2() + kInfoHover;
            // Without the latch a held button would pick and drop the same choice on alternate
            // frames, since pressing the chosen button again clears it.
            if (mouseState.leftHeld && !gWorkers.infoLatch) {
                gWorkers.infoLatch = 1;
                bsnd_Play(kButtonSample, 1, 1.0f);
                for (auto& layers : gWorkers.rowB) layers[1] = 0;
                // Slot 3 gives choice 4; pressed again while 4 is showing, it gives 11 and no
                // button stays marked.
                const int choice = gBuildingPanelMode == slot + 1 ? kNoChoice : slot + 1;
                rmScreen_WorkersSelectInfo(choice);
                if (choice != kNoChoice) gWorkers.rowB[slot][1] = B2() + kInfoSelected;
            }
        }
    }
    if (std::memcmp(beforeB, gWorkers.rowB, sizeof beforeB) != 0) gPanels[PANEL_WORKFORCE].redraw = 1;
}

void rmScreen_WorkersArrowsInput() {
    if (!mouseState.leftHeld) gWorkers.listLatch = 0;
    if (!ListShown() || !rmScreen_MouseOverPanel(PANEL_INFO) || !mouseState.leftHeld || gWorkers.listLatch) return;
    const int x = gPanelMouse.x, y = gPanelMouse.y;
    if (HasPrevious() && InRect(x, y, kListX, kPreviousY, kListW, kListH)) {
        --gWorkers.listPosition;
    } else if (HasNext() && InRect(x, y, kListX, kNextY, kListW, kListH)) {
        ++gWorkers.listPosition;
    } else {
        // A press that misses both arrows leaves the latch open, so sliding onto an arrow with the
        // button still down takes one step.
        return;
    }
    gWorkers.listLatch = 1;
    gPanels[PANEL_INFO].redraw = 1;
}

void rmScreen_WorkersDrawRowA(surface_type* s) {
    if (!s) return;
    for (int i = 0; i < kRowAButtons; ++i) {
        if (gWorkers.rowA[i][0]) draw2d_BlitSprite(s, int16_t(kRowAWidth * i), 0, int16_t(gWorkers.rowA[i][0]));
        // The mark is drawn second and one pixel in, so it lies over the hover or pressed frame.
        if (gWorkers.rowA[i][1]) draw2d_BlitSprite(s, int16_t(1 + kRowAWidth * i), 1, int16_t(gWorkers.rowA[i][1]));
    }
}

void rmScreen_WorkersDrawRowB(surface_type* s) {
    if (!s) return;
    for (int i = 0; i < RM_JOB_SLOTS; ++i) {
        const int16_t x = kInfoPoints[i][0], y = kInfoPoints[i][1];
        if (gWorkers.rowB[i][0]) draw2d_BlitSprite(s, x, y, int16_t(gWorkers.rowB[i][0]));
        if (gWorkers.rowB[i][1]) draw2d_BlitSprite(s, int16_t(x + 1), int16_t(y + 1), int16_t(gWorkers.rowB[i][1]));
    }
}

void rmScreen_WorkersDrawList(surface_type* s) {
    if (!s || !ListShown()) return;
    const bool pressed = mouseState.leftHeld && rmScreen_MouseOverPanel(PANEL_INFO);
    const int32_t b = gRmScreen.firstBankBase;
    auto arrow = [&](int16_t y, int frame) {
        const bool down = pressed && InRect(gPanelMouse.x, gPanelMouse.y, kListX, y, kListW, kListH);
        draw2d_BlitSprite(s, kListX, y, int16_t(b + frame + (down ? 1 : 0)));
    };
    // These are the same tests the input uses, so an arrow is drawn only where a press would move
    // the list.
    if (HasPrevious()) arrow(kPreviousY, kPreviousFrame);
    if (HasNext()) arrow(kNextY, kNextFrame);
}
