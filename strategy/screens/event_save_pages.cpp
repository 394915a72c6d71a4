// event_save_pages.cpp -- the game-options, save and load pages' input: the
// slot table read from the slot files, the page list, scrolling, the row
// under the mouse, and the Load, Save, Erase and Cancel buttons.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/file.h"
#include "platform/host/input.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/news.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int16_t kUpRegion = 1, kDownRegion = 2;
constexpr int kRowsTop = 110, kRowHeight = 30;
constexpr int kRowsLeft = 60, kRowsRight = 560, kRowsCentre = 320;
constexpr int kMonthText = 9;
constexpr int kOptionsKind = -3, kLoadKind = -2, kSaveKind = -1;
constexpr const char* kSlotFiles = "Savedata\\Games\\slotx";
constexpr int kSlotDigitAt = 19;

// A row: the slot file's description (59 characters at most), or what is
// wrong with a slot that gives none.
constexpr int kRowSize = RM_SLOT_LISTED_SIZE + RM_SAVE_REASON_SIZE;
char sDescriptions[RM_SAVE_SLOTS][kRowSize];
int32_t sEmpty[RM_SAVE_SLOTS];
int16_t sSelected = -1;
char sNewDescription[RM_SLOT_DESCRIPTION_SIZE];

bool OverPage() { return rmScreen_MouseOverPanel(PANEL_EVENT_PAGE); }

void SlotFile(int slot, const char* extension, char* path, size_t size) {
    std::snprintf(path, size, "%s%s", kSlotFiles, extension);
    path[kSlotDigitAt] = char('0' + slot);
}

void ScrollUp() {
    if (gEventPageList.offset > 0) --gEventPageList.offset;
}
void ScrollDown() {
    if (gEventPageList.offset < gEventPageList.count - EVENT_LIST_ROWS) ++gEventPageList.offset;
}

// The row under the mouse: within the band of the rows shown and strictly
// within the drawn width of that row's text about the centre; -1 elsewhere.
// Only the six rows shown count: below them lie the buttons, and a press on
// Save or Erase must not pick a slot nobody sees.
int16_t HoveredRow() {
    const int x = gPanelMouse.x, y = gPanelMouse.y;
    const int count = gEventPageList.count;
    const int shown = count < EVENT_LIST_ROWS ? count : EVENT_LIST_ROWS;
    if (!(y > kRowsTop && y < kRowsTop + kRowHeight * shown && x > kRowsLeft && x < kRowsRight)) return -1;
    const int row = gEventPageList.offset + (y - kRowsTop) / kRowHeight;
    if (row < 0 || row >= count || row >= EVENT_OPTION_ROWS_MAX) return -1;
    const int half = gEventOptionWidths[row] / 2;
    if (!(x > kRowsCentre - half && x < kRowsCentre + half)) return -1;
    return int16_t(row);
}

void DeleteSlot(int slot) {
    for (const char* extension : {".dta", ".hp"}) {
        char path[RM_SLOT_DESCRIPTION_SIZE];
        SlotFile(slot, extension, path, sizeof path);
        CFile file;
        file.SetWarnOnly(1);
        if (file.Name(path) && file.Exists()) file.Delete();
    }
}

}  // namespace

// "Slot %c, Clan %s. %s %d" with the date "%d%s %s.", each bounded.
const char* event_NewSlotDescription(int slot) {
    char date[RM_SLOT_DESCRIPTION_SIZE];
    std::snprintf(date, sizeof date, "%d%s %s.", gCalendar.dayOfMonth + 1, rm_OrdinalSuffix(gCalendar.dayOfMonth + 1),
                  textDb_Text(kMonthText + gCalendar.month));
    const loc_eco* here = gStrat.currentLocation;
    const clan_record* clan = here ? clan_Get(here->clan) : nullptr;
    const char* name = clan && clan->name ? clan->name : "";
    // A long clan name is cut: the text must leave the seal's bytes free.
    const int length = std::snprintf(sNewDescription, RM_SLOT_TEXT_SIZE, "Slot %c, Clan %s. %s %d", char('A' + slot),
                                     name, date, int(gCalendar.year));
    if (length < 0) sNewDescription[0] = '\0';
    return sNewDescription;
}

namespace {

// A slot the load would refuse for its slot file or for a heap image cut
// short is listed as damaged, with why, in place of a description it may
// still give: it can be overwritten or erased,
// not picked for a load that fails.  A sound slot file that gives no text
// would leave a blank row, which nobody can pick: it is named by its letter.
void NameSlot(int n) {
    char why[RM_SAVE_REASON_SIZE];
    if (!rm_CheckSlot(n, why, sizeof why, RM_CHECK_LISTED))
        std::snprintf(sDescriptions[n], kRowSize, "Slot %c is damaged: %s", char('A' + n), why);
    else if (!sDescriptions[n][0])
        std::snprintf(sDescriptions[n], kRowSize, "Slot %c", char('A' + n));
}

}  // namespace

void event_ReadSaveSlots() {
    for (int n = 0; n < RM_SAVE_SLOTS; ++n) {
        std::memset(sDescriptions[n], 0, kRowSize);
        sEmpty[n] = 1;
        char path[RM_SLOT_DESCRIPTION_SIZE];
        SlotFile(n, ".dta", path, sizeof path);
        CFile file;
        file.SetWarnOnly(1);
        if (!file.Name(path) || !file.Exists()) {
            std::snprintf(sDescriptions[n], kRowSize, "Empty Slot");
            continue;
        }
        sEmpty[n] = 0;
        if (file.Open(CFile::MODE_READ)) {
            // Get answers 255 at the end of the file: it ends the text as a
            // 255 byte does.
            for (int i = 0; i < RM_SLOT_LISTED_SIZE - 1; ++i) {
                const int c = file.Get();
                if (c == 0 || c == 255) break;
                sDescriptions[n][i] = char(c);
            }
            file.Close();
        }
        NameSlot(n);
    }
}

const char* event_SaveSlotDescription(int slot) {
    return slot >= 0 && slot < RM_SAVE_SLOTS ? sDescriptions[slot] : "";
}

int event_SaveSlotEmpty(int slot) { return slot >= 0 && slot < RM_SAVE_SLOTS ? sEmpty[slot] : 1; }

int16_t event_SaveSlotSelected() { return sSelected; }

void event_ResetSaveSlotPage() { sSelected = -1; }

void event_SaveSlotList(const event_type* page) {
    static const int16_t kOptions[] = {0, 2, 3, 1};
    if (page->kind == kOptionsKind) {
        for (int i = 0; i < 4; ++i) gEventPageList.codes[i] = kOptions[i];
        gEventPageList.count = 4;
    } else if (page->kind == kLoadKind || page->kind == kSaveKind) {
        for (int i = 0; i < RM_SAVE_SLOTS; ++i) gEventPageList.codes[i] = int16_t(i);
        gEventPageList.count = RM_SAVE_SLOTS;
    } else {
        gEventPageList.count = 0;
    }
}

void event_SaveSlotPage(event_type* page) {
    rmScreen_HoverRegion(kUpRegion, 30, 150, 45, 175);
    rmScreen_HoverRegion(kDownRegion, 30, 190, 45, 215);
    event_SaveSlotList(page);
    if (page->kind != kOptionsKind && page->kind != kLoadKind && page->kind != kSaveKind) {
        event_DefaultInput(page);
        return;
    }
    const int b = event_ChoiceClicked(page);
    int16_t hovered = -1;
    if (OverPage()) {
        if (mouseState.dz > 0) ScrollUp();
        else if (mouseState.dz < 0) ScrollDown();
        if (mouseState.leftHeld && gPanelMouse.pressPulse) {
            if (gPanelMouse.hover[kUpRegion]) ScrollUp();
            else if (gPanelMouse.hover[kDownRegion]) ScrollDown();
        }
        hovered = HoveredRow();
    }
    gEventPageList.selection = hovered;
    const bool held = mouseState.leftHeld != 0;
    auto answer = [page](int16_t row, void* data) {
        page->result = page->callback ? page->callback(gEventPageList.codes[row], data) : 0;
        event_Next();
    };

    if (page->kind == kOptionsKind) {
        if (hovered >= 0 && held) answer(hovered, page->data);
        return;
    }
    if (held && hovered >= 0) sSelected = hovered;
    const bool selected = sSelected >= 0 && sSelected < gEventPageList.count;
    if (page->kind == kLoadKind) {
        if (b == 1 && selected && held && !event_SaveSlotEmpty(gEventPageList.codes[sSelected])) {
            const int16_t row = sSelected;
            sSelected = -1;
            answer(row, page->data);
        } else if (b == 2 && held) {
            sSelected = -1;
            event_Next();
        }
        return;
    }
    if (b == 1 && selected && held) {
        const int16_t row = sSelected;
        sSelected = -1;
        answer(row, const_cast<char*>(event_NewSlotDescription(gEventPageList.codes[row])));
    } else if (b == 2 && selected && held) {
        DeleteSlot(gEventPageList.codes[sSelected]);
        sSelected = -1;
        event_ReadSaveSlots();
    } else if (b == 3 && held) {
        sSelected = -1;
        event_Next();
    }
}
