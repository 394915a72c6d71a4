// event_lists.cpp -- the list pages (the messenger's message choices, the
// diplomatic actions) and the options, save and load pages: their lists,
// scrolling, the row under the mouse, and their drawing.
#include <cstdint>

#include "ai/runtime/ai_data.h"
#include "gfx2d/blit.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/army.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"
#include "strategy/screens/rm_keys.h"

namespace {

// Runs the event page's scrolling lists and draws them together with the options, save and load
// pages. Input and drawing meet in gEventPageList: the list builders fill its codes and count, the
// input step moves its offset and selection, and the drawing reads all of them. For the messenger
// and diplomacy pages both the input and the draw entry points rebuild the list first, so a row
// number means the same entry in each. A clicked row is turned into its code, handed to the page's
// callback, and the answer is stored in the page before the queue moves on.
constexpr int kListTextBase = 1276;
constexpr int kArrowSample = 5;
constexpr int16_t kRowTop = 95;
constexpr int16_t kRowHeight = 30;
constexpr int16_t kRowWidth = 500;
constexpr int16_t kOptionsTop = 110;
constexpr int16_t kCreditLineY = 345;
constexpr int16_t kUpRegion = 1, kDownRegion = 2;

bool OverPage() { return rmScreen_MouseOverPanel(PANEL_EVENT_PAGE); }

// Copies the codes, so callers may pass a local array. Anything past EVENT_LIST_MAX is dropped,
// and offset and selection stay as they were, which keeps the scroll position across the rebuild
// on every call.
void SetList(const int16_t* codes, int n) {
    if (n > EVENT_LIST_MAX) n = EVENT_LIST_MAX;
    for (int i = 0; i < n; ++i) gEventPageList.codes[i] = codes[i];
    gEventPageList.count = int16_t(n);
}

// The player's relation level towards the owner of the army's target.
int DiplomacyLevel(const event_type* page, bool* known) {
    const loc_eco* target = page->army ? page->army->targetLocation : nullptr;
    *known = target != nullptr;
    if (!target) return 0;
    const clan_record* player = clan_Get(gStrat.currentClan);
    const int other = target->clan;
    if (!player || other < 1 || other > CLAN_LAST) return 0;
    return clan_RelationLevel(player->relation[other - 1]);
}

void ScrollUp() {
    if (gEventPageList.offset > 0) --gEventPageList.offset;
}
// The offset stops where the last entry fills the bottom row. A list no longer than
// EVENT_LIST_ROWS never scrolls, the limit being zero or negative.
void ScrollDown() {
    if (gEventPageList.offset < gEventPageList.count - EVENT_LIST_ROWS) ++gEventPageList.offset;
}

// The list pages' and the options page's shared input: arrows, wheel and
// the row under the mouse.
void ListScrollAndSelect() {
    rmScreen_HoverRegion(kUpRegion, 30, 150, 45, 175);
    const bool onUp = gPanelMouse.hover[kUpRegion];
    rmScreen_HoverRegion(kDownRegion, 30, 190, 45, 215);
    const bool onDown = gPanelMouse.hover[kDownRegion];
    if (!OverPage()) {
        // With no row selected, a click elsewhere on the screen can't choose an entry.
        gEventPageList.selection = -1;
        return;
    }
    // Only the sign of the wheel counts, so a large turn still moves one row per call.
    if (mouseState.dz > 0) ScrollUp();
    else if (mouseState.dz < 0) ScrollDown();
    if (gPanelMouse.pressPulse && mouseState.leftHeld) {
        if (onUp) ScrollUp();
        else if (onDown) ScrollDown();
    }
    const int x = gPanelMouse.x, y = gPanelMouse.y;
    // Rows are found by fixed height, counted from the scrolled top: with offset 2 and y at 130,
    // (130 - 95) / 30 is 1, giving row 3. The result isn't checked against count here.
    if (y > kRowTop && y < kRowTop + EVENT_LIST_ROWS * kRowHeight && x > 60 && x < 560)
        gEventPageList.selection = int16_t(gEventPageList.offset + (y - kRowTop) / kRowHeight);
    else gEventPageList.selection = -1;
}

void ListInput(event_type* page) {
    if (key_Held(keyState, KEY_R)) {
        bsnd_Play(kArrowSample, 1, 1.0f);
        gPanels[PANEL_EVENT_PAGE].redraw = 1;
    }
    // A list with nothing in it (a diplomacy page without its army) closes
    // like any page.
    if (gEventPageList.count <= 0) {
        event_DefaultInput(page);
        return;
    }
    ListScrollAndSelect();
    const int row = gEventPageList.selection;
    // On a short list the mouse can be over an empty row, whose number is at or past count; the
    // test keeps the code lookup inside the list.
    if (row >= 0 && row < gEventPageList.count && mouseState.leftHeld) {
        // The callback gets the code, not the row, because left-out actions shift the rows: at
        // relation level 1 the list starts 1, 5, 7, so row 1 means code 5. A page without a
        // callback gets result 0.
        page->result = page->callback ? page->callback(gEventPageList.codes[row], page->data) : 0;
        event_Next();
    }
}

// An arrow is drawn only while there is something to scroll to on its side, by the same limits
// that ScrollUp and ScrollDown keep.
void DrawArrows(surface_type* s) {
    const int16_t b = gEventQueue.baseFrame;
    const bool held = mouseState.leftHeld;
    if (gEventPageList.offset > 0) {
        const bool hover = gPanelMouse.hover[kUpRegion] && OverPage();
        const int f = hover && held ? EVENT_FRAME_UP_HELD : hover ? EVENT_FRAME_UP_HOVER : EVENT_FRAME_UP;
        draw2d_BlitSprite(s, 30, 150, int16_t(b + f));
    }
    if (gEventPageList.offset < gEventPageList.count - EVENT_LIST_ROWS) {
        const bool hover = gPanelMouse.hover[kDownRegion] && OverPage();
        const int f = hover && held ? EVENT_FRAME_DOWN_HELD : hover ? EVENT_FRAME_DOWN_HOVER : EVENT_FRAME_DOWN;
        draw2d_BlitSprite(s, 30, 190, int16_t(b + f));
    }
}

void DrawListPage(const event_type* page, int titleId) {
    surface_type* s = event_PageSurface();
    if (!s) return;
    draw2d_DrawText(s, 320, 30, textDb_Text(titleId), 12, 2);
    (void)page;
    int y = kRowTop;
    for (int row = gEventPageList.offset; row < gEventPageList.offset + EVENT_LIST_ROWS && row < gEventPageList.count; ++row) {
        const int16_t font = row == gEventPageList.selection ? 15 : 14;
        // The next row starts where the printed height leaves off. The text id is the base plus
        // the code, so code 9 reads text 1285.
        y += fd_PrintWrapped(s, 60, int16_t(y), kRowWidth, kRowHeight,
                             textDb_Text(kListTextBase + gEventPageList.codes[row]), font, 0);
    }
    DrawArrows(s);
}

// The options page's rows by position: the game options' four texts, or
// the slot descriptions.
int OptionRows(const event_type* page, const char** rows) {
    if (page->kind == -3) {
        static const int kIds[] = {1685, 1656, 1469, 1472};
        for (int i = 0; i < 4; ++i) rows[i] = textDb_Text(kIds[i]);
        return 4;
    }
    if (page->kind == -1 || page->kind == -2) {
        for (int i = 0; i < RM_SAVE_SLOTS && i < EVENT_OPTION_ROWS_MAX; ++i) rows[i] = event_SaveSlotDescription(i);
        return RM_SAVE_SLOTS;
    }
    return 0;
}

}  // namespace

void event_BuildMessengerList() {
    static const int16_t kCodes[] = {9, 10, 11, 12, 6, 14, 4, 6, 15};
    SetList(kCodes, 9);
}

void event_BuildDiplomacyList(const event_type* page) {
    bool known = false;
    const int level = DiplomacyLevel(page, &known);
    // Emptied before the early return, so a page without a target shows no rows left from an
    // earlier list and its input falls to the default handling.
    gEventPageList.count = 0;
    if (!known) return;
    const bool all = gShowAll != 0;
    int16_t codes[EVENT_LIST_MAX];
    int n = 0;
    // Codes are added in rising order whatever the level; gShowAll lets through even those whose
    // condition fails. Level 2, for example, adds 3 and 6 to the eight unconditional codes, making
    // ten.
    auto add = [&](int code, bool when) {
        if (when || all) codes[n++] = int16_t(code);
    };
    add(0, level == 5);
    add(1, true);
    add(2, level == 5);
    add(3, level != 1);
    add(4, false);
    add(5, true);
    add(6, level == 2);
    add(7, true);
    add(8, true);
    add(9, true);
    add(10, level == 1);
    add(11, level == 1);
    add(12, level == 1);
    add(13, true);
    add(14, true);
    add(15, true);
    SetList(codes, n);
}

void event_MessengerListInput(event_type* page) {
    // Only pages of negative kind carry the list; the others take the default input and leave the
    // shared list untouched.
    if (page->kind >= 0) {
        event_DefaultInput(page);
        return;
    }
    event_BuildMessengerList();
    ListInput(page);
}

void event_DiplomacyListInput(event_type* page) {
    if (page->kind >= 0) {
        event_DefaultInput(page);
        return;
    }
    event_BuildDiplomacyList(page);
    ListInput(page);
}

void event_DrawMessengerPage(const event_type* page) {
    event_BuildMessengerList();
    DrawListPage(page, 1013);
}

void event_DrawDiplomacyPage(const event_type* page) {
    event_BuildDiplomacyList(page);
    DrawListPage(page, 1015);
}

void event_DrawOptionsPage(const event_type* page) {
    surface_type* s = event_PageSurface();
    if (!s) return;
    static const int kTitles[] = {1656, 1469, 1470};
    // Kinds -1, -2 and -3 map to indices 0, 1 and 2, so kind -2 takes title 1469. The range test
    // keeps other kinds from indexing outside the table.
    if (page->kind >= -3 && page->kind <= -1) draw2d_DrawText(s, 320, 30, textDb_Text(kTitles[-page->kind - 1]), 12, 2);
    const char* rows[EVENT_OPTION_ROWS_MAX];
    const int n = OptionRows(page, rows);
    // The arrows drawn below and the scroll limits read this count, so it must be set before
    // DrawArrows.
    gEventPageList.count = int16_t(n);
    int y = kOptionsTop;
    const bool slots = page->kind == -1 || page->kind == -2;
    for (int row = gEventPageList.offset; row < gEventPageList.offset + EVENT_LIST_ROWS && row < n; ++row) {
        // On the slot pages the chosen slot stays lit after the mouse has left it.
        const bool lit = row == gEventPageList.selection || (slots && row == event_SaveSlotSelected());
        const int16_t font = lit ? 15 : 14;
        // Measured in the font the row is drawn with, so a lit row's stored width is that of font
        // 15.
        gEventOptionWidths[row] = draw2d_TextWidth(rows[row], font);
        y += fd_PrintWrapped(s, 320, int16_t(y), kRowWidth, kRowHeight, rows[row], font, 2);
    }
    DrawArrows(s);
    // Under the buttons, whose row stands at 310 and answers down to 335:
    // at 320 the credit line ran through the middle button's word.
    draw2d_DrawText(s, 320, kCreditLineY, ai_FormatCreditLine(), 1, 2);
}
