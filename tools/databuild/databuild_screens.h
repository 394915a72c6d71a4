// databuild_screens.h -- the step that draws the strategic screens'
// backgrounds into the archive: "hollo\data\graphics\screens\NAME.tga" for
// the thirteen screens, 800 x 600 in 16-bit 555.  Each shows the screen's
// name, outlines the panels the screen lays out and carries the tab bar in
// the tab colours the tabs light up from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"

constexpr int kScreenCount = 13;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The tab colours the images carry: tabs 1-7 (clan screens), 8-12 (town).
constexpr uint16_t kClanTab555 = 0x315A;
constexpr uint16_t kTownTab555 = 0x754A;
// The colour a hovered tab is lit with; the art never uses it.
constexpr uint16_t kTabHover555 = 0x7FFE;

// The name of screen 1-13 ("cmap" ... "tmess_mock"); its file is NAME.tga.
const char* databuild_ScreenName(int screen);
// A panel rectangle in pixels, ends included: as the layout makes it from
// its fractions of the screen.
struct PanelRect {
    int x0, y0, x1, y1;
};
std::vector<PanelRect> databuild_ScreenPanels(int screen);
// The background of screen 1-13, 555 pixels, top row first.
std::vector<uint16_t> databuild_ScreenBackground(int screen);

bool databuild_ScreenBackgrounds(DataBuild& build, std::string* error);
