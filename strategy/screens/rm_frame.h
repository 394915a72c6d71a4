// rm_frame.h -- the strategic frame: the table of thirteen screens and their
// eight handlers, each screen's background and sprite banks, the frame
// pipeline that runs once per kernel pass, the panels' shared mouse state
// with its hover regions, and the panel records with their layout and
// redraw flags.
#pragma once

#include <cstdint>

class loc_eco;
struct surface_type;

// Screens 1-13; 0 before the first change.
enum rmScreen_Number : uint8_t {
    SCREEN_NONE = 0,
    SCREEN_CMAP = 1,
    SCREEN_CSETTLE = 2,
    SCREEN_CLEADERS = 3,
    SCREEN_CARMY = 4,
    SCREEN_CSTORES = 5,
    SCREEN_CTRADE = 6,
    SCREEN_CMESSAGE = 7,
    SCREEN_TMAIN = 8,
    SCREEN_TWORKERS = 9,
    SCREEN_TMILITAR = 10,
    SCREEN_TTRADE = 11,
    SCREEN_TNEWS = 12,
    SCREEN_TMESS_MOCK = 13,
};
constexpr int RM_SCREEN_COUNT = 13;

// ---- the screen table ----

using rmScreen_Handler = void (*)();
using rmScreen_StatusHandler = void (*)(loc_eco* location, int clan);

// The eight handler slots of a screen, in slot order.
struct rmScreen_Row {
    rmScreen_Handler keys;              // 0
    rmScreen_Handler layout;            // 1: the screen's own panel surfaces
    rmScreen_Handler draw;              // 2
    rmScreen_StatusHandler statusBar;   // 3
    rmScreen_Handler redrawCheck;       // 4
    rmScreen_Handler enter;             // 5
    rmScreen_Handler input;             // 6
    rmScreen_Handler setup;             // 7: once, on the first frame after a change
};
// Rows 1-13; row 0 is never used.  Row 13 keeps its place with empty slots.
extern const rmScreen_Row gScreenTable[RM_SCREEN_COUNT + 1];

// ---- the screens' assets ----

constexpr int RM_MAX_SCREEN_BANKS = 2;
struct rmScreen_Assets {
    const char* background;                 // under "hollo\data\graphics\screens\"
    const char* banks[RM_MAX_SCREEN_BANKS];  // under "hollo\data\graphics\sprites\", null for none
    uint8_t mapBank;                         // "cmap\cmapsprs.bin" appended after them
    uint8_t portraits;                       // the leader portraits loaded after that
};
extern const rmScreen_Assets gScreenAssets[RM_SCREEN_COUNT + 1];
// The backgrounds as a campaign starts or loads: the current background
// table takes the thirteen screens' paths.
void rmScreen_ResetBackgroundTable();
// The current background table (full archive paths), rows 1-13.
const char* rmScreen_BackgroundPath(int screen);

constexpr int32_t RM_BACKGROUND_BYTES = 960000;
constexpr int32_t RM_BACKGROUND_HEADER = 18;

// ---- frame state ----
// The day run (every calendar step a whole day; F1, ended by the left
// button) is the screen link's fastMode, which the calendar reads too.

// The screen the next frame enters (0 none): any handler requests a change
// by writing it.
extern uint8_t gPendingScreen;
// Set while an event page shows; cleared when the page queue empties.
extern uint8_t gPagesShowing;
// Set by nothing, saved with a game; acts like a page showing and also
// stops the battle list.
extern uint8_t gPageHold;
// The calendar and the body drawing run only while it is set.
extern uint8_t gCalendarRunning;

struct rmScreen_State {
    uint8_t currentScreen;    // 0 before the first change
    uint8_t setupPending;     // set by a change, cleared after the setup slot ran
    uint16_t leftHeldFrames;  // frames in a row with the button down
    uint16_t rightHeldFrames;
    // The sprite frames the screens count from: the first screen bank,
    // the second, the map bank.
    int32_t firstBankBase;
    int32_t secondBankBase;
    int32_t mapBankBase;
};
extern rmScreen_State gRmScreen;

// ---- panels ----

enum rmScreen_PanelId {
    PANEL_SCREEN,          // background and town title; its flag is the full redraw
    PANEL_EVENT_PAGE,
    PANEL_STATUS_BAR,
    PANEL_INFO,
    PANEL_MAP,
    PANEL_MAP_SIDE,
    PANEL_BUTTON_BAR,
    PANEL_LOWER_RIGHT,
    PANEL_WORKFORCE,
    PANEL_GRAPH_AREA,      // its redraw flag serves the graph title too
    PANEL_GRAPH_TITLE,
    PANEL_GOODS_STRIP,
    PANEL_SECOND_MAP,
    PANEL_ARMY,
    PANEL_BOX_AREA,
    PANEL_STORES_HEADER,
    PANEL_COUNT
};

struct rmScreen_Panel {
    int16_t index;   // the panel's surface this frame; -1 when it has none
    uint8_t shown;
    uint8_t redraw;
};
extern rmScreen_Panel gPanels[PANEL_COUNT];
// The whole screen is drawn anew this frame.
extern uint8_t gFullRedraw;
// The surface the map input answers to, and the last screen positions of
// the map panel and the workforce panel as their checks recorded them.
extern int16_t gMapInputSurface;
extern int16_t gMapPanelPos[2];
extern int16_t gWorkforcePanelPos[2];

// Screen-wide flags of the screens that open a map.
extern uint8_t gTradeMapShown;    // ctrade
extern uint8_t gMessageMapShown;  // cmessage
extern uint8_t gTownMapShown;     // tmain: the map instead of the overview
extern int8_t gMilitaryMapOpen;   // tmilitar: >0 open, <0 an open request
extern int8_t gTradeMapOpen;      // ttrade, the same

// The step of the layout, the checks and the enter handlers.
void rmScreen_LayoutSurfaces();
void rmScreen_UpdateDirtyFlags();
// Raises the panel's redraw flag when its surface changed size or place.
void rmScreen_CheckPanel(int panel);
void rmScreen_ResetPanels();
void rmScreen_ResetMapPanelSize();
// Map zoom from the panel mouse's height over the map panel (the zoom drag).
void mapView_ZoomFromCursor();
// A block of a draw slot: when the panel is shown and needs it, clears its
// flag, restores its background (not on the screen surface) and marks it.
// Returns 1 when the block ran.  With ownFlagOnly the full redraw does not
// count.
int rmScreen_DrawBlock(int panel, int ownFlagOnly = 0);
// The panel's surface, or none while the panel has none.
surface_type* rmScreen_PanelSurface(int panel);
// Whether the mouse is over the panel's surface.
bool rmScreen_MouseOverPanel(int panel);
// Restores a panel's background and marks it, when it has a surface.
void rmScreen_RestorePanel(int panel);

// The previous and next settlement arrows of the lower-right panel.
void rmScreen_LocationArrowsDraw();
void rmScreen_LocationArrowsInput();

// ---- the panels' mouse ----

constexpr int RM_HOVER_REGIONS = 80;
struct rmScreen_PanelMouse {
    int16_t x, y;               // mouse position on the surface under it
    uint16_t pressPulse;        // a new press, and every hold-repeat tick after it
    uint16_t pressEdge;         // a new press only
    uint16_t doubleClick;
    uint8_t hover[RM_HOVER_REGIONS];
    int32_t hoveredRegion;      // of the last hover test, -1 when it missed
    uint8_t changed;            // a hover, a button or the surface under the mouse changed
    uint16_t held;
    uint16_t repeatCount;
    uint32_t pressTime, previousPressTime, nextRepeatTime;
    int32_t lastPressRegion, secondLastPressRegion;
    int16_t pressX, pressY;
    uint16_t previousLeft, previousRight;
    int16_t hoveredSurface;     // at the last update
};
extern rmScreen_PanelMouse gPanelMouse;

void rmScreen_MouseUpdate();
void rmScreen_HoverRegion(int16_t region, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// A region that only counts over one panel's surface: elsewhere it is not
// hovered.
void rmScreen_PanelRegion(int panel, int16_t region, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Where the frame takes "now" and the mouse from: null restores the
// kernel's frame tick and the input object's read (tests put fakes).
using rmScreen_ClockFn = uint32_t (*)();
using rmScreen_MouseFn = void (*)();
void rmScreen_SetSources(rmScreen_ClockFn clock, rmScreen_MouseFn readMouse);
uint32_t rmScreen_Now();
// TInput::ReadMouse, or the test's reader.
void rmScreen_ReadMouse();

// ---- the frame ----

// One strategic frame with the back image locked; 1 when anything was drawn.
int rmScreen_Frame();
void rmScreen_Switch();
void rmScreen_DispatchKeys();
void rmScreen_Input();
void rmScreen_AdvanceAndDraw();
void rmScreen_DrawBody();
void rmScreen_LoadBackground(int screen);
void rmScreen_LoadSpriteBanks(int screen);
void rmScreen_DrawTownTitle();

// The two callbacks of the map side's pages: the message choice (any
// choice but 15 becomes the page data's message kind) and the test page of
// Shift+/ (the debug page), whose every answer is shown back on a page
// reading "Zone:%d".
int rmScreen_MessageChoiceChosen(int answer, void* data);
int32_t rmScreen_TestPageChosen(int32_t answer, void* data);

// Empty slots.
void rmScreen_NoKeys();
void rmScreen_NoSetup();
void rmScreen_NoStatusBar(loc_eco* location, int clan);

// Forgets every frame, panel and mouse state (tests and state starts).
void rmScreen_ResetFrame();
