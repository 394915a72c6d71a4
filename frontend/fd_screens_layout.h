// fd_screens_layout.h -- where the front end's panels lie, as fractions of
// the 800 x 600 screen surface.  The screens lay their sub-surfaces out from
// these, and the data builder paints each background's panels from the same
// numbers, so the two cannot drift apart.
#pragma once

struct FDpanelRect {
    float x0, y0, x1, y1;
};

namespace fdLayout {

// Main menu (screen 1).
constexpr FDpanelRect kMenu = {0.0975f, 0.255f, 0.5425f, 0.79333335f};
// The back button's panel of the options and the feature screen.
constexpr FDpanelRect kBack = {0.04375f, 0.91333336f, 0.13375f, 0.9633333f};
// Options (screen 2).
constexpr FDpanelRect kLabels = {0.17625f, 0.33f, 0.425f, 0.7083333f};
constexpr FDpanelRect kSliders = {0.5075f, 0.31833333f, 0.845f, 0.5966667f};
// Keys (screen 3).
constexpr FDpanelRect kKeysBar = {0.04375f, 0.91333336f, 0.95375f, 0.9633333f};
// Raid and skirmish (screens 4 and 5).
constexpr FDpanelRect kDemoBar = {0.0425f, 0.91f, 0.95625f, 0.97666667f};
constexpr FDpanelRect kRaidText = {0.31625f, 0.39166668f, 0.94125f, 0.825f};
constexpr FDpanelRect kSkirmishText = {0.31625f, 0.39166668f, 0.9275f, 0.825f};
constexpr FDpanelRect kArmy = {0.06875f, 0.58666664f, 0.2725f, 0.85833335f};
// Feature (screen 6).
constexpr FDpanelRect kThumbnails = {0.04375f, 0.29f, 0.95625f, 0.54f};
constexpr FDpanelRect kDescription = {0.03875f, 0.59833336f, 0.955f, 0.865f};

// The thumbnails: two lines of seven, each 79 x 59, 108 and 88 pixels apart.
constexpr int kThumbWidth = 79;
constexpr int kThumbHeight = 59;
constexpr int kThumbStepX = 108;
constexpr int kThumbStepY = 88;
constexpr int kScreenshots = 14;

}  // namespace fdLayout
