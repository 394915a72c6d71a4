// event_page.h -- the event page screen: the queued page at the head of the
// queue shown on the page panel over the dimmed screen, its choice buttons,
// the list pages, the caravan trade deal and the options pages, and the
// input that turns clicks and keys into the page callback's answer.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"
#include "strategy/sim/event_queue.h"

class loc_eco;

constexpr int EVENT_LIST_MAX = 20;
constexpr int EVENT_LIST_ROWS = 6;        // rows a list page shows at once
constexpr int EVENT_DEAL_SLOTS = 5;
constexpr int EVENT_DEAL_OFFERS = 5;
constexpr uint8_t EVENT_DEAL_EMPTY = 100;  // a deal slot's goods type when empty
constexpr int EVENT_DEAL_SLOT_MAX = 50;    // units a deal slot holds at most
constexpr int EVENT_GOODS_ICON = 2170;     // resident frame of goods type 0
constexpr int EVENT_BUTTON_REGION = 30;    // regions 30-39: the choice buttons
constexpr int EVENT_OPTION_ROWS_MAX = 10;

// Frames of the page's banks counted from its base frame B.
enum event_PageFrame {
    EVENT_FRAME_BACKGROUND = 0,
    EVENT_FRAME_DEAL_SLOTS = 1,
    EVENT_FRAME_DEAL_OFFERS = 2,
    EVENT_FRAME_DOWN_HOVER = 10,
    EVENT_FRAME_DOWN = 11,
    EVENT_FRAME_DOWN_HELD = 12,
    EVENT_FRAME_UP_HOVER = 13,
    EVENT_FRAME_UP = 14,
    EVENT_FRAME_UP_HELD = 15,
};

// The list pages' and the slot page's list.
struct event_ListState {
    int16_t offset;                 // first visible row
    int16_t codes[EVENT_LIST_MAX];  // choice codes
    int16_t count;
    int16_t selection;              // -1 none
};
extern event_ListState gEventPageList;

// The trade deal: five slots of (goods type, quantity), the carried goods
// (its count and icon are the cursor item) and the deal's total.
struct event_DealSlot {
    uint8_t goods;     // EVENT_DEAL_EMPTY when empty
    uint8_t quantity;
};
struct event_DealState {
    event_DealSlot slots[EVENT_DEAL_SLOTS];
    int16_t carried;   // goods type carried, -1 none
    int16_t total;
    int16_t offers[EVENT_DEAL_OFFERS];  // goods types offered, -1 none
    int16_t offerCount;
};
extern event_DealState gEventDeal;

// Armed with 2 when the page display opens; the territory recolouring runs
// when it has counted down to 0 (the page's second draw).
extern uint8_t gEventOpeningState;
// The options page's rows' text widths, for the slot page's hit test.
extern int32_t gEventOptionWidths[EVENT_OPTION_ROWS_MAX];

// ---- queue side ----
// Closes the shown page and moves on; after the last the page panel goes.
void event_Next();

// ---- drawing ----
void event_DrawFrame();
void event_LoadSprites(int32_t category);
void event_DrawPage();
void event_DrawButtons(const event_type* page);
// Lays out and draws n buttons (font 14) on the page surface.
void event_ChoicePage(int n, const char* const* texts);
void event_DrawChoiceButton(int16_t region, surface_type* surface, int16_t x, int16_t y, const char* text,
                            int16_t font, int16_t alignment);
// The clicked button's number from 1, or 0: a press on one of the page's
// buttons as they stand under the mouse now.
int event_ChoiceClicked(const event_type* page);
// The texts of a button set, in answer order; returns their count.
int event_ButtonTexts(int32_t buttonSet, const char** texts, int max);

// ---- input ----
void event_Input();
// True while the button or key that closed the last page is still held:
// it answered that page and is nobody else's, neither the next page's nor,
// after the last, the screens' (a button over the map would click it).
bool event_ClosingInputHeld();
void event_DefaultInput(event_type* page);

// ---- lists ----
void event_BuildMessengerList();
void event_BuildDiplomacyList(const event_type* page);
void event_MessengerListInput(event_type* page);
void event_DiplomacyListInput(event_type* page);
void event_DrawMessengerPage(const event_type* page);
void event_DrawDiplomacyPage(const event_type* page);
void event_DrawOptionsPage(const event_type* page);

// ---- the trade deal ----
// Whether one more unit of goods may go into the deal.
bool event_TradeCanAdd(const event_type* page, int goods);
void event_TradeDealInput(event_type* page);
void event_DrawTradeDealPage(const event_type* page);
// Recomputes the offers and the total from the page's caravan and place.
void event_TradeRefresh(const event_type* page);

// The page panel's surface, or null when it has none this frame.
surface_type* event_PageSurface();
// Forgets the page screen's state (a new game, tests).
void event_ResetScreen();
