// rm_screens.h -- the slots of the strategic screens' table, screen by
// screen, and the screen-wide variables that their enter handlers reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "gfx2d/surface.h"

class army;
class caravan;
class CMessenger;

// The text as it fits width pixels in the font: whole when it fits, else
// cut at the end and closed with an apostrophe inside the width, as the army
// names are (never below four characters).  Written into the buffer.
const char* rmScreen_FitText(const char* text, int font, int width, char* buffer, size_t size);

// A table row of text cells, each at its column: the first left-aligned from
// its x, the others centred on theirs.  Every cell starts whole; a cell may
// lean off its column by up to the shape's lean where its neighbours leave
// room, stands at least the gap clear of the next, and the last ends by the
// row's right edge.  Where the row is too full, the cell that most exceeds
// its fair share is cut (rmScreen_FitText), down to that share, and the row
// laid out again, so a cell is cut only where the columns truly leave it no
// room.  Texts come in whole and go out as drawn, with each cell's x.
constexpr int RM_ROW_TEXT = 96, RM_ROW_CELLS_MAX = 8;
struct rmScreen_RowColumn {
    int x, fair;
};
struct rmScreen_RowShape {
    int font, gap, lean, right;
};
void rmScreen_FitRow(const rmScreen_RowShape& shape, const rmScreen_RowColumn* columns, int cells,
                     const char (*whole)[RM_ROW_TEXT], char (*drawn)[RM_ROW_TEXT], int* x);

// A panel of the current screen from its fractions of the screen surface.
void rmScreen_CreatePanel(int panel, float x0, float y0, float x1, float y1);
// The lower-right panel, shown or not, where the screens that have one put it.
void rmScreen_LowerRightLayout();

// Shared by several screens.
void rmScreen_CommonLayout();
void rmScreen_CommonDirty();
void rmScreen_EmptySlot();

// 1 cmap
void rmScreen_CmapLayout();
void rmScreen_CmapDraw();
void rmScreen_CmapDirty();
void rmScreen_CmapEnter();
void rmScreen_CmapInput();
void rmScreen_CmapSetup();

// 2 csettle
extern int16_t gTableScroll;
extern int16_t gClanGridScroll;
void rmScreen_CsettleDraw();
void rmScreen_CsettleEnter();
void rmScreen_CsettleInput();
void rmScreen_CsettleSetup();

// 3 cleaders
extern int16_t gLeadersShownClan;
extern int16_t gLeadersPortraitLoaded;  // -1 none
extern int16_t gLeaderUpdateIndex;      // the periodic leader update's rotating index
void rmScreen_CleadersDraw();
void rmScreen_CleadersEnter();
void rmScreen_CleadersInput();
void rmScreen_CleadersSetup();

// 4 carmy
void rmScreen_CarmyDraw();
void rmScreen_CarmyEnter();
void rmScreen_CarmyInput();
void rmScreen_CarmySetup();

// 5 cstores
extern int16_t gStoresScroll;
void rmScreen_CstoresLayout();
void rmScreen_CstoresDraw();
void rmScreen_CstoresEnter();
void rmScreen_CstoresInput();
void rmScreen_CstoresSetup();

// 6 ctrade
extern int16_t gCaravanFilter;
extern int16_t gCaravanScroll;
void rmScreen_CtradeLayout();
void rmScreen_CtradeDraw();
void rmScreen_CtradeEnter();
void rmScreen_CtradeInput();
// The caravans panel beside the map: filter tabs, count line, two cards from
// the scroll position, the hovered caravan's card when it is the clan's own
// or spied on, and the arrows.
void rmScreen_CaravansPanelDraw();
void rmScreen_CaravanCardDraw(const caravan* c, int16_t x, int16_t y);
// Pixels between a card's goods icons for that many shown lines.
int16_t rmScreen_CaravanGoodsSpacing(int32_t lines);

// 7 cmessage
void rmScreen_CmessageLayout();
void rmScreen_CmessageDraw();
void rmScreen_CmessageEnter();
void rmScreen_CmessageInput();
// The player's messengers, gathered every frame of the messengers screen;
// the panel shows three from the first shown.
constexpr int RM_MESSENGER_LIST_SIZE = 300;
extern CMessenger* gMessengerList[RM_MESSENGER_LIST_SIZE];
extern int16_t gMessengerCount;
extern int16_t gMessengerFirst;
void rmScreen_CollectMessengers();
void rmScreen_MessengersPanelDraw();
// An entry's two texts: where the messenger goes, and what it carries.
void rmScreen_MessengerTexts(const CMessenger* m, char* route, size_t routeSize, char* message, size_t messageSize);
// One entry centred on x; returns the height it took (0 for none).
int32_t rmScreen_MessengerLineDraw(surface_type* s, const CMessenger* m, int16_t x, int16_t y);
// Clears the list's entry of a messenger the simulation deleted.
void rmScreen_MessengersForgetRecord(const void* record);

// 8 tmain
extern uint8_t gBuildingPanelMode;
void rmScreen_TmainLayout();
void rmScreen_TmainDraw();
void rmScreen_TmainDirty();
void rmScreen_TmainEnter();
void rmScreen_TmainInput();

// 9 tworkers
extern uint8_t gWorkforceMapMode;
// Hands the workforce panel's job slot boxes to the drawing kit's pies.
void rmScreen_WorkforceSlotsInstall();
// Non-zero while a stronghold chosen on the builders' panel waits to be
// placed on the map: its kind, the group type minus 999 (2-7).
extern uint8_t gPlaceStrongholdMode;
void rmScreen_TworkersLayout();
void rmScreen_TworkersDraw();
void rmScreen_TworkersDirty();
void rmScreen_TworkersEnter();
void rmScreen_TworkersInput();
void rmScreen_TworkersSetup();

// 10 tmilitar
extern uint8_t gMilitaryMode;
extern void* gMilitarySelected;
// The mission hand-over the campaign map reads, set by the military
// screen's tabs: the army picked for a mission, whose order is the map's
// order mode (null none); the agent tab that is on; the flag the map raises
// once it has given the order.
enum rmScreen_AgentTab : uint8_t { AGENT_TAB_NONE, AGENT_TAB_SPY, AGENT_TAB_SCOUT, AGENT_TAB_MESSENGER };
extern army* gMilitaryMissionArmy;
extern uint8_t gMilitaryAgentTab;
extern uint8_t gMilitaryOrderGiven;
void rmScreen_TmilitarLayout();
void rmScreen_TmilitarDraw();
void rmScreen_TmilitarDirty();
void rmScreen_TmilitarEnter();
void rmScreen_TmilitarInput();
void rmScreen_TmilitarSetup();

// 11 ttrade
extern int16_t gTradePage;
extern int16_t gTradeStage;
extern int16_t gTradeListScroll;
extern int16_t gGuardIndex;
void rmScreen_TtradeLayout();
void rmScreen_TtradeDraw();
void rmScreen_TtradeDirty();
void rmScreen_TtradeEnter();
void rmScreen_TtradeInput();
void rmScreen_TtradeSetup();

// 12 tnews
extern int16_t gNewsScroll;
// 1 when the last draw stopped with items left below it.
extern int16_t gNewsMore;
void rmScreen_NewsPanelDraw();
// "<day><suffix> <month name>." of an item's date line (day 1-based).
void rmScreen_NewsDateText(int day, int month, char* out, size_t size);
void rmScreen_TnewsDraw();
void rmScreen_TnewsEnter();
void rmScreen_TnewsInput();

// The map block of the map screens' draw slots, on the map panel or on
// another panel that shows the map.
void rmScreen_MapBlock(int panel);
// Opening a map that the draw slot was asked for (tmilitar, ttrade):
// a negative byte is an open request.
void rmScreen_OpenMapRequest(int8_t* mapOpen);
