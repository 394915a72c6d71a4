// rm_screen_common.cpp -- the slots several screens share: the lower-right
// panel's layout, the common layout and redraw check, the empty slots and
// the map block of the map screens, and the cut of a text to its column.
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
