// rm_tnews.cpp -- screen 12, the town's news: the clan's news log, newest
// first, one dated entry per item, scrolled an item at a time.
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/news.h"
#include "strategy/sim/text_db.h"
#include "platform/sound/battle_sound.h"

// Lists the news log from gNewsScroll on and scrolls it by whole items, not pixels. Drawing finds
// out whether items remain below the last one shown and leaves that in gNewsMore; input reads it
// to decide whether scrolling down is allowed, so it relies on the latest draw.
int16_t gNewsScroll = 0;
int16_t gNewsMore = 0;

namespace {
constexpr int16_t kUpRegion = 1, kDownRegion = 2;
constexpr int16_t kArrowX = 650, kUpY = 225, kDownY = 260;
constexpr int kUpFrame = 11, kUpHover = 10, kDownFrame = 14, kDownHover = 13;
constexpr int kOneItem = 1779, kItems = 1778, kNoItems = 1780, kFirstMonth = 9;
constexpr int kTextX = 120, kDateX = 20, kListY = 50, kWrapWidth = 530, kLineHeight = 15, kListEnd = 370;
constexpr int kArrowSample = 5;

// A missing log counts as empty, which also keeps the drawing loop from ever touching the null
// pointer.
int NewsCount() { return news_Log ? news_Log->count : 0; }

// Does no range check: callers test gNewsScroll or gNewsMore first. Setting changed is what makes
// rmScreen_TnewsInput ask for a full redraw.
void Scroll(int by) {
    gNewsScroll = int16_t(gNewsScroll + by);
    gPanelMouse.changed = 1;
    bsnd_Play(kArrowSample, 1, 1.0f);
}
}  // namespace

void rmScreen_TnewsEnter() {
    for (int p : {PANEL_INFO, PANEL_STATUS_BAR, PANEL_LOWER_RIGHT}) gPanels[p].shown = 1;
    gNewsScroll = 0;
}

void rmScreen_NewsDateText(int day, int month, char* out, size_t size) {
    std::snprintf(out, size, "%d%s %s.", day, rm_OrdinalSuffix(day), textDb_Text(kFirstMonth + month));
}

void rmScreen_NewsPanelDraw() {
    surface_type* s = rmScreen_PanelSurface(PANEL_INFO);
    if (!s) return;
    const int count = NewsCount();
    char line[160];
    if (count == 0) std::snprintf(line, sizeof line, "%s.", textDb_Text(kNoItems));
    else std::snprintf(line, sizeof line, "%d %s.", count, textDb_Text(count == 1 ? kOneItem : kItems));
    draw2d_DrawText(s, 20, 4, line, 10, 0);

    gNewsMore = 0;
    // Starting from day 0 gives the topmost item its date even when scrolling has hidden earlier
    // items of the same day, since days are counted from 1 here.
    int y = 0, previousDay = 0, previousMonth = 0;
    if (gNewsScroll < 0) gNewsScroll = 0;
    for (int i = 0; gNewsScroll + i < count; ++i) {
        const int n = gNewsScroll + i;
        const int day = news_Log->GetDay(n) + 1;
        const int month = news_Log->GetMonth(n);
        // Items sharing a date show it once, beside the first of them.
        if (day != previousDay || month != previousMonth) {
            rmScreen_NewsDateText(day, month, line, sizeof line);
            draw2d_DrawText(s, kDateX, int16_t(kListY + y), line, 1, 0);
        }
        const char* text = news_Log->GetText(n);
        // The text's height sets where the next item starts, plus 15 rows as a gap; a null text is
        // printed as an empty one.
        y += fd_PrintWrapped(s, kTextX, int16_t(kListY + y), kWrapWidth, kLineHeight, text ? text : "", 1, 0) +
             kLineHeight;
        previousDay = day;
        previousMonth = month;
        // The item that crosses the end is drawn whole.
        if (y > kListEnd) {
            // With 10 items and a scroll of 2, stopping at i = 4 leaves 7 > 4, so there is more;
            // at i = 7 the last item has been drawn and the flag stays 0.
            if (count - gNewsScroll - 1 > i) gNewsMore = 1;
            break;
        }
    }

    const bool over = rmScreen_MouseOverPanel(PANEL_INFO);
    const int32_t b = gRmScreen.firstBankBase;
    if (gNewsScroll > 0) {
        draw2d_BlitSprite(s, kArrowX, kUpY, int16_t(b + kUpFrame));
        if (over && gPanelMouse.hover[kUpRegion]) draw2d_BlitSprite(s, kArrowX, kUpY, int16_t(b + kUpHover));
    }
    if (gNewsMore == 1) {
        draw2d_BlitSprite(s, kArrowX, kDownY, int16_t(b + kDownFrame));
        if (over && gPanelMouse.hover[kDownRegion]) draw2d_BlitSprite(s, kArrowX, kDownY, int16_t(b + kDownHover));
    }
}

void rmScreen_TnewsInput() {
    rmScreen_MouseUpdate();
    rmScreen_LocationArrowsInput();
    if (rmScreen_MouseOverPanel(PANEL_INFO)) {
        rmScreen_HoverRegion(kUpRegion, kArrowX, kUpY, kArrowX + 15, kUpY + 25);
        rmScreen_HoverRegion(kDownRegion, kArrowX, kDownY, kArrowX + 15, kDownY + 25);
        if (mouseState.leftHeld && gPanelMouse.pressPulse) {
            if (gPanelMouse.hover[kUpRegion] && gNewsScroll > 0) Scroll(-1);
            else if (gPanelMouse.hover[kDownRegion] && gNewsMore == 1) Scroll(1);
        }
    }
    // The wheel is read outside the panel test, so it scrolls wherever the mouse stands.
    if (mouseState.dz > 0 && gNewsScroll > 0) Scroll(-1);
    else if (mouseState.dz < 0 && gNewsMore == 1) Scroll(1);
    if (gPanelMouse.changed) gFullRedraw = 1;
}

void rmScreen_TnewsDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_INFO)) {
        rmScreen_NewsPanelDraw();
        rmScreen_HotspotDraw();
    }
    rmScreen_LocationArrowsDraw();
}
