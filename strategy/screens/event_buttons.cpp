// event_buttons.cpp -- the page's choice buttons: each button set's texts,
// their rows packed from the right, hover regions 30 up and the click.
#include <cstdint>

#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int kMaxButtons = 12;
constexpr int16_t kButtonFont = 14;
constexpr int kRowLimit = 530;   // a row's running width stays below this
constexpr int kJoinSpace = 30;   // what each text adds to its row beyond its width
constexpr int kSpreadWidth = 560;
constexpr int kMinGap = 10;
constexpr int16_t kRightEdge = 610;
constexpr int16_t kLowestRow = 310;
constexpr int16_t kRowStep = 35;
constexpr int16_t kButtonHeight = 25;

// A set's entries: text ids, or 0 before a fixed text.
struct SetEntry {
    int id;
    const char* text;
};

int Entries(int32_t set, SetEntry* out) {
    static const int kSet2[] = {1195, 1192}, kSet5[] = {1217, 1200, 1219}, kSet6[] = {1187, 1219},
                     kSet7[] = {1217, 1200, 1201}, kSet30[] = {1198, 1205}, kSet31[] = {1198, 1205, 1207, 1208},
                     kSet32[] = {1198, 1205, 1206}, kSet33[] = {1209, 1210}, kSet34[] = {1198, 1205, 1208},
                     kSet35[] = {1198, 1205, 1211}, kSet36[] = {1198, 1205, 1210};
    static const char* const kSet4[] = {"Yes", "No", "Dont Know", "Possibly", "Maybe", "Pult me please officer",
                                        "Yes", "No", "Dont Know", "Possibly", "Maybe", "Pult"};
    static const char* const kSet8[] = {"Load", "Cancel"};
    static const char* const kSet9[] = {"Save", "Erase", "Cancel"};
    auto ids = [&](const int* list, int n) {
        for (int i = 0; i < n; ++i) out[i] = {list[i], nullptr};
        return n;
    };
    auto fixed = [&](const char* const* list, int n) {
        for (int i = 0; i < n; ++i) out[i] = {0, list[i]};
        return n;
    };
    static const int kOne1[] = {1191}, kOne3[] = {1187};
    switch (set) {
    case 1: return ids(kOne1, 1);
    case 2: return ids(kSet2, 2);
    case 3: return ids(kOne3, 1);
    case 4: return fixed(kSet4, 12);
    case 5: return ids(kSet5, 3);
    case 6: return ids(kSet6, 2);
    case 7: return ids(kSet7, 3);
    case 8: return fixed(kSet8, 2);
    case 9: return fixed(kSet9, 3);
    case 30: return ids(kSet30, 2);
    case 31: return ids(kSet31, 4);
    case 32: return ids(kSet32, 3);
    case 33: return ids(kSet33, 2);
    case 34: return ids(kSet34, 3);
    case 35: return ids(kSet35, 3);
    case 36: return ids(kSet36, 3);
    default: return 0;
    }
}

bool OverPage() { return rmScreen_MouseOverPanel(PANEL_EVENT_PAGE); }

}  // namespace

int event_ButtonTexts(int32_t buttonSet, const char** texts, int max) {
    SetEntry entries[kMaxButtons];
    const int n = Entries(buttonSet, entries);
    int kept = 0;
    for (int i = 0; i < n && kept < max; ++i) texts[kept++] = entries[i].text ? entries[i].text : textDb_Text(entries[i].id);
    return kept;
}

void event_DrawButtons(const event_type* page) {
    const char* texts[kMaxButtons];
    const int n = event_ButtonTexts(page->buttonSet, texts, kMaxButtons);
    event_ChoicePage(n, texts);
}

namespace {

// The buttons of n texts as the page lays them out: one, centred low on
// the page, or rows packed from the right edge up, each row's texts spread
// over its width; fn (region, x, y, text, alignment) for each button.
template <class Fn>
void LayOut(int n, const char* const* texts, Fn fn) {
    if (n <= 0) return;
    if (n == 1) {
        fn(EVENT_BUTTON_REGION, int16_t(320), kLowestRow, texts[0], int16_t(2));
        return;
    }
    if (n > kMaxButtons) n = kMaxButtons;
    // Rows of text indices, each in the order taken (last text first), so
    // that the first of a row is drawn rightmost.
    int rows[kMaxButtons][kMaxButtons];
    int rowSize[kMaxButtons] = {};
    int rowCount = 0, running = 0;
    for (int i = n - 1; i >= 0; --i) {
        const int w = draw2d_TextWidth(texts[i], kButtonFont);
        if (rowCount == 0 || running + w >= kRowLimit) {
            ++rowCount;
            running = 0;
        }
        rows[rowCount - 1][rowSize[rowCount - 1]++] = i;
        running += w + kJoinSpace;
    }
    int16_t region = int16_t(EVENT_BUTTON_REGION - 1 + n);
    for (int r = 0; r < rowCount; ++r) {
        const int16_t y = int16_t(kLowestRow - kRowStep * r);
        int sum = 0;
        for (int k = 0; k < rowSize[r]; ++k) sum += draw2d_TextWidth(texts[rows[r][k]], kButtonFont);
        int gap = rowSize[r] > 1 ? (kSpreadWidth - sum) / (rowSize[r] - 1) : 0;
        if (gap < kMinGap) gap = kMinGap;
        int x = kRightEdge;
        for (int k = 0; k < rowSize[r]; ++k) {
            const char* text = texts[rows[r][k]];
            fn(region--, int16_t(x), y, text, int16_t(1));
            x -= draw2d_TextWidth(text, kButtonFont) + gap;
        }
    }
}

// A button's hover region, from its text's place as drawn.
void ButtonRegion(int16_t region, int16_t x, int16_t y, const char* text, int16_t font, int16_t alignment) {
    const int w = draw2d_TextWidth(text, font);
    int x0 = x, x1 = x + w;
    if (alignment == 1) {
        x0 = x - w;
        x1 = x;
    } else if (alignment != 0) {
        x0 = x - w / 2;
        x1 = x + w / 2;
    }
    rmScreen_HoverRegion(region, int16_t(x0), y, int16_t(x1), int16_t(y + kButtonHeight));
}

}  // namespace

void event_ChoicePage(int n, const char* const* texts) {
    surface_type* s = event_PageSurface();
    if (!s) return;
    LayOut(n, texts, [s](int16_t region, int16_t x, int16_t y, const char* text, int16_t alignment) {
        event_DrawChoiceButton(region, s, x, y, text, kButtonFont, alignment);
    });
}

void event_DrawChoiceButton(int16_t region, surface_type* surface, int16_t x, int16_t y, const char* text,
                            int16_t font, int16_t alignment) {
    ButtonRegion(region, x, y, text, font, alignment);
    const bool hovered = region >= 0 && region < RM_HOVER_REGIONS && gPanelMouse.hover[region] && OverPage();
    const int shift = hovered && mouseState.leftHeld ? 1 : 0;
    draw2d_DrawText(surface, int16_t(x + shift), int16_t(y + shift), text, int16_t(hovered ? font + 1 : font),
                    alignment);
}

int event_ChoiceClicked(const event_type* page) {
    if (!mouseState.leftHeld || !OverPage() || !gPanelMouse.pressEdge) return 0;
    // The buttons answer to where the mouse is now: a click that comes with
    // the move onto a button counts there, though the last drawing saw the
    // mouse elsewhere.
    if (page) {
        const char* texts[kMaxButtons];
        const int n = event_ButtonTexts(page->buttonSet, texts, kMaxButtons);
        LayOut(n, texts, [](int16_t region, int16_t x, int16_t y, const char* text, int16_t alignment) {
            ButtonRegion(region, x, y, text, kButtonFont, alignment);
        });
    }
    for (int r = EVENT_BUTTON_REGION; r < EVENT_BUTTON_REGION + 10; ++r)
        if (gPanelMouse.hover[r]) return r - (EVENT_BUTTON_REGION - 1);
    return 0;
}
