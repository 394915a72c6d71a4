// rm_hotspots.h -- the two small controls every strategic screen shares:
// the tab bar drawn in the backgrounds (hover by recolouring the tab in
// place, a click wipes the screen in towards the tab and enters its screen)
// and the sprite buttons a screen registers as hotspots.
#pragma once

#include <cstdint>

// ---- tab bar ----
constexpr int RM_TAB_COUNT = 12;
constexpr int RM_TAB_LEFT = 174;
constexpr int RM_TAB_TOP = 552;
constexpr int RM_TAB_SIZE = 33;
constexpr int RM_TAB_STRIDE = 38;  // the tab and its gap
constexpr int RM_TAB_WIPE_FRAMES = 26;
constexpr int RM_TAB_TOOLTIP = 834;  // + tab
// Tab pixel values in the backgrounds, and the hover colour.
constexpr uint16_t RM_TAB_CLAN_565 = 0x629A, RM_TAB_CLAN_555 = 0x315A;
constexpr uint16_t RM_TAB_TOWN_565 = 0xEA8A, RM_TAB_TOWN_555 = 0x754A;
constexpr uint16_t RM_TAB_HOVER_565 = 0xFFFE, RM_TAB_HOVER_555 = 0x7FFE;

struct rmScreen_TabState {
    uint8_t hovered;   // 0 none
    uint8_t previous;  // 255 after the init
    uint8_t wiping;    // 0 none
    float top, bottom, left, right;
    float topStep, bottomStep, leftStep, rightStep;
    int16_t counter;
};
extern rmScreen_TabState gTabs;

// Every screen change.
void rmScreen_TabsInit();
// 0 nothing to do, -1 while a wipe runs, 1-12 when a wipe has ended and
// that screen is to be entered.
int rmScreen_TabsUpdate();
// The tab (1-12) under a point of the screen surface, 0 none.
int rmScreen_TabAt(int32_t x, int32_t y);
// A tab's pixel value, and the hover colour, in the display's form.
uint16_t rmScreen_TabColour(int tab);
uint16_t rmScreen_TabHoverColour();

// ---- hotspots ----
constexpr int RM_MAX_HOTSPOTS = 19;
constexpr int RM_HOTSPOT_CALLBACKS = 6;

enum rmScreen_HotspotState : int16_t { HOTSPOT_NORMAL = 0, HOTSPOT_HOVERED = 1, HOTSPOT_PRESSED = 2 };

struct rmScreen_Hotspot {
    int16_t state;
    int16_t x, y;            // on its surface
    int16_t width, height;   // of the frame, when added
    int16_t frame;
    int16_t surface;
    int16_t callback;        // 1-6 in the screen's table
    int16_t backgroundFrame; // 0 none; the caller sets it after adding
    uint8_t* redraw;         // the owner's redraw flag
    uint8_t mode;            // 0: frame + state; 1: background, then base + state
    const char* tooltip;
    int16_t dx, dy;          // taken from (x, y) for the background frame
    // A text of the database to show instead of tooltip (0 none): looked
    // up when shown, since the texts move in the heap.
    int16_t tooltipText;
};
struct rmScreen_HotspotDrawEntry {
    int16_t x, y;
    int16_t picture;         // mode 0 frame + state, mode 1 the state
    int16_t surface;
    int16_t backgroundFrame;
    uint8_t mode;
    int16_t dx, dy;
};
extern rmScreen_Hotspot gHotspots[RM_MAX_HOTSPOTS];
extern int16_t gHotspotCount;
extern rmScreen_HotspotDrawEntry gHotspotDrawList[RM_MAX_HOTSPOTS];
extern int16_t gHotspotDrawCount;
// Mode 1 draws this frame + state over the background frame.
extern int16_t gHotspotFrameBase;
using rmScreen_HotspotCallback = void (*)();
// Slots 1-6; slot 0 is never called.
extern rmScreen_HotspotCallback gHotspotCallbacks[RM_HOTSPOT_CALLBACKS + 1];

// Append a hotspot (state 0, no background frame) and its draw entry; a
// 20th is ignored.  Answers the new record, null when none was added.
rmScreen_Hotspot* rmScreen_HotspotAdd(int16_t x, int16_t y, int16_t frame, int16_t surface, int16_t callback,
                                      uint8_t* redraw, uint8_t mode, const char* tooltip);
rmScreen_Hotspot* rmScreen_HotspotAddOffset(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t frame,
                                            int16_t surface, int16_t callback, uint8_t* redraw, uint8_t mode,
                                            const char* tooltip);
void rmScreen_HotspotClear();
// The frame's hit test: states, tooltips, redraw flags, one callback a
// press; rebuilds the draw list.
void rmScreen_HotspotProcess();
void rmScreen_HotspotDraw();
// The current screen's callbacks, at the first frame of a screen.
void rmScreen_HotspotSetScreenCallbacks();
void rmScreen_NoHotspotCallback();

// ---- the campaign map's toggle row ----
constexpr int RM_TOGGLE_FIRST_FRAME = 185;  // in the screen's first bank
constexpr int RM_TOGGLE_HOVER_FRAME = 191;  // 192 pressed
constexpr int RM_TOGGLE_STRIDE = 38;
// The six display switches as hotspots on the map's button bar.
void rmScreen_CmapToggleHotspots();
// Each toggle's picture follows its switch, which the keys flip too;
// raises the bar's redraw flag when one changed.
void rmScreen_CmapToggleSync();
