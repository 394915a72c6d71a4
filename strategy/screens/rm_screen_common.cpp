// rm_screen_common.cpp -- the slots several screens share: the lower-right
// panel's layout, the common layout and redraw check, the empty slots and
// the map block of the map screens, the cut of a text to its column and
// the table rows laid out by it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"

const char* rmScreen_FitText(const char* text, int font, int width, char* buffer, size_t size) {
    constexpr size_t kShortest = 4;
    if (!buffer || size == 0) return "";
    std::snprintf(buffer, size, "%s", text ? text : "");
    size_t n = std::strlen(buffer);
    if (n == 0 || draw2d_TextWidth(buffer, int16_t(font)) <= width) return buffer;
    do {
        --n;
        while (n > kShortest && buffer[n - 1] == ' ') --n;
        buffer[n] = '\'';
        if (n + 1 < size) buffer[n + 1] = 0;
    } while (n > kShortest && draw2d_TextWidth(buffer, int16_t(font)) > width);
    return buffer;
}

void rmScreen_FitRow(const rmScreen_RowShape& shape, const rmScreen_RowColumn* columns, int cells,
                     const char (*whole)[RM_ROW_TEXT], char (*drawn)[RM_ROW_TEXT], int* x) {
    if (cells <= 0) return;
    if (cells > RM_ROW_CELLS_MAX) cells = RM_ROW_CELLS_MAX;
    const int16_t font = int16_t(shape.font);
    // A pass from the left puts each cell as far left as its lean and the
    // cell before allow; where one cannot stand within its lean (or the
    // last ends past the row), the row is too full by the overflow.
    int32_t width[RM_ROW_CELLS_MAX], lo[RM_ROW_CELLS_MAX], want[RM_ROW_CELLS_MAX];
    bool spent[RM_ROW_CELLS_MAX] = {};
    for (int i = 0; i < cells; ++i) {
        std::memcpy(drawn[i], whole[i], RM_ROW_TEXT);
        drawn[i][RM_ROW_TEXT - 1] = 0;
        width[i] = draw2d_TextWidth(drawn[i], font);
    }
    for (int pass = 0; pass < 4 * RM_ROW_TEXT; ++pass) {
        int failed = -1;
        int32_t overflow = 0;
        for (int i = 0; i < cells; ++i) {
            // Its left edge centred as the text routine centres it.
            want[i] = i == 0 ? columns[0].x : columns[i].x - width[i] / 2;
            const int lean = i == 0 ? 0 : shape.lean;
            lo[i] = want[i] - lean;
            if (i > 0) lo[i] = std::max<int32_t>(lo[i], lo[i - 1] + width[i - 1] + shape.gap);
            if (failed >= 0) continue;
            if (lo[i] > want[i] + lean) failed = i, overflow = lo[i] - (want[i] + lean);
            else if (i + 1 == cells && lo[i] + width[i] > shape.right)
                failed = i, overflow = lo[i] + width[i] - shape.right;
        }
        if (failed < 0) break;
        int cut = -1;
        int32_t most = 0;
        for (int i = 0; i <= failed; ++i)
            if (!spent[i] && width[i] - columns[i].fair > most) most = width[i] - columns[i].fair, cut = i;
        int32_t room = 0;
        if (cut >= 0) {
            room = std::max<int32_t>(width[cut] - overflow, columns[cut].fair);
        } else {
            // Every cell at its share or less: the one that failed gives way.
            for (cut = failed; cut >= 0 && spent[cut]; --cut) {}
            if (cut < 0) break;
            room = width[cut] - overflow;
        }
        rmScreen_FitText(whole[cut], font, room, drawn[cut], RM_ROW_TEXT);
        const int32_t narrower = draw2d_TextWidth(drawn[cut], font);
        // A text cut as short as it goes gives no more.
        if (narrower >= width[cut]) spent[cut] = true;
        width[cut] = narrower;
    }
    // From the right: each cell as near its centre as its lean, the row's
    // end and the cell after it allow.
    int32_t next = shape.right + shape.gap;
    for (int i = cells - 1; i >= 0; --i) {
        const int lean = i == 0 ? 0 : shape.lean;
        const int32_t hi = std::min<int32_t>(want[i] + lean, next - shape.gap - width[i]);
        const int32_t left = std::max(lo[i], std::min(want[i], hi));
        x[i] = i == 0 ? left : left + width[i] / 2;
        next = left;
    }
}

void rmScreen_LowerRightLayout() {
    if (gPanels[PANEL_LOWER_RIGHT].shown)
        rmScreen_CreatePanel(PANEL_LOWER_RIGHT, 0.7875f, 0.9166667f, 0.975f, 0.98333335f);
}

void rmScreen_CommonLayout() { rmScreen_LowerRightLayout(); }

void rmScreen_CommonDirty() { rmScreen_CheckPanel(PANEL_INFO); }

void rmScreen_EmptySlot() {}
void rmScreen_NoKeys() {}
void rmScreen_NoSetup() {}
void rmScreen_NoStatusBar(loc_eco*, int) {}

void rmScreen_MapBlock(int panel) {
    if (rmScreen_DrawBlock(panel)) mapView_DrawMapBlock();
}

void rmScreen_OpenMapRequest(int8_t* mapOpen) {
    if (*mapOpen < 0) {
        *mapOpen = int8_t(-*mapOpen);
        rmScreen_ResetMapPanelSize();
        gPanels[PANEL_MAP].redraw = 1;
        return;
    }
    if (*mapOpen > 0 && gPanels[PANEL_MAP].shown && (gFullRedraw || gPanels[PANEL_MAP].redraw)) {
        // The frame round the map, from the second bank.
        constexpr int kMapFrame = 211;
        draw2d_BlitSpriteOpaque(&gSurfaces[gPanels[PANEL_SCREEN].index], 324, 86,
                                int16_t(gRmScreen.secondBankBase + kMapFrame));
        rmScreen_MapBlock(PANEL_MAP);
    }
}
