// rm_town_bars.cpp -- the status bars along the top of the strategic
// screens, and the campaign map's side panel: the location, caravan or
// stronghold picked on the map, or the location spy mode shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/fd_text.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/spritebank.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "strategy/screens/calendar_draw.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/text_db.h"

int16_t gSpyMode = 0;
int16_t gPanelButtonY = 0;
int16_t gPanelButtonWidth = 0;

namespace {

constexpr int kStatusNameFirst = 423;  // status 1
constexpr int kStatusCount = 7;
constexpr int kSizeNameFirst = 437;    // class 0
constexpr int kSizeClassLast = 3;
constexpr int32_t kStatusFrame = 2262, kPeopleFrame = 2263, kMoneyFrame = 2266;
constexpr int32_t kGoodsIconBase = 2170;
constexpr int16_t kButtonRegion = 10;
constexpr int16_t kCentre = 128;
// The rate on the town bar answers the mouse over these columns.
constexpr int16_t kRateLeft = 508, kRateX = 528, kRateRight = 551;
// Pixels between a group of the town bar and the words before it: 10, or as
// few as 8 when the line is long, before the location's name is cut.
constexpr int32_t kGroupGap = 10, kGroupGapLeast = 8;
// Pixels between a status line's last word and the time: 12, or as few as
// a letter on the clan screens' line before its name is cut.
constexpr int32_t kClockGap = 12;


const char* Text(int id) { return textDb_Text(id); }

// Where the colon after a status bar icon stands: at its column, or past the
// icon when the icon drawn there is wider (our icons are 16 pixels; at 10 the
// people's icon covered the colon and touched the number).
int32_t IconColon(int32_t frame, int32_t column) {
    const sprite_frame* f = draw2d_Frame(frame);
    const int32_t right = f ? f->xOffset + f->width + 1 : 0;
    return right > column ? right : column;
}

// The side panel's one button, centred on the middle line and 20 rows high;
// its rectangle is left for the input of the next frame.
void DrawPanelButton(surface_type* s, const char* caption, int16_t y) {
    const int32_t w = draw2d_TextWidth(caption, 1) + draw2d_TextWidth("nn", 1);
    gPanelButtonY = y;
    gPanelButtonWidth = int16_t(w);
    draw2d_DrawText(s, kCentre, y, caption, 1, 2);
    uint16_t colour = pix16_PackRgb(15, 15, 15);
    if (rmScreen_MouseOverPanel(PANEL_MAP_SIDE) && gPanelMouse.hover[kButtonRegion])
        colour = mouseState.leftHeld ? pix16_PackRgb(30, 1, 1) : pix16_PackRgb(30, 30, 30);
    draw2d_DrawRect(s, int16_t(kCentre - w / 2), y, int16_t(w), 20, colour);
    draw2d_DrawRect(s, int16_t(127 - w / 2), int16_t(y - 1), int16_t(w + 2), 22, colour);
}

// 1 while the left button holds the side panel's button down.
bool PanelButtonHeld() {
    const int16_t half = int16_t(gPanelButtonWidth / 2);
    rmScreen_HoverRegion(kButtonRegion, int16_t(kCentre - half), gPanelButtonY, int16_t(kCentre + half),
                         int16_t(gPanelButtonY + 20));
    return rmScreen_MouseOverPanel(PANEL_MAP_SIDE) && gPanelMouse.hover[kButtonRegion] && mouseState.leftHeld;
}

void SidePanelChanged() {
    if (gPanelMouse.changed) gPanels[PANEL_MAP_SIDE].redraw = 1;
}

const char* ClanName(int clan) {
    const clan_record* r = clan_Get(clan);
    return r && r->name ? r->name : "";
}

bool SeenByPlayer(const loc_eco* l) {
    return l->clan == gStrat.currentClan || clan_HasSpyAt(gStrat.currentClan, l) || gShowAll == 1;
}

}  // namespace

int32_t rmScreen_SizeClass(float population) {
    const double people = double(num_TruncToInt(population));
    if (people < 0.0) return -1;
    return num_TruncToInt(std::sqrt(people) * 0.125 - 1.0);
}

// Four names serve every size: a town too big or too small for them takes
// the nearest.
int32_t rmScreen_SizeNameText(int32_t sizeClass) {
    if (sizeClass < 0) sizeClass = 0;
    if (sizeClass > kSizeClassLast) sizeClass = kSizeClassLast;
    return kSizeNameFirst + sizeClass;
}

int32_t rmScreen_StatusNameText(int32_t status) {
    if (status < 1) status = 1;
    if (status > kStatusCount) status = kStatusCount;
    return kStatusNameFirst + status - 1;
}

int32_t rmScreen_PopulationChange(const loc_eco* l) {
    const float flow = l->immigrants - l->emigrants + l->births - l->deaths;
    return num_TruncToInt(flow * float(gStrat.graphHorizon));
}

void rmScreen_TownStatusBar(loc_eco* l, int) {
    surface_type* s = rmScreen_PanelSurface(PANEL_STATUS_BAR);
    if (!s || !l) return;
    const char* size = Text(rmScreen_SizeNameText(rmScreen_SizeClass(l->population)));
    const int32_t m = draw2d_TextWidth("(", 8), t = draw2d_TextWidth(size, 8);
    const int32_t close = draw2d_TextWidth(")", 8);

    // Each group stands at its own column unless the words before it reach
    // past it: then it follows them, so no word runs over the next icon.
    // When the line would still run into the time, the groups close up
    // after the name with narrower gaps instead, and last the name is cut.
    const char* status = Text(rmScreen_StatusNameText(l->condition));
    const int32_t population = num_TruncToInt(l->population), change = rmScreen_PopulationChange(l);
    const int32_t money = num_TruncToInt(l->money), rate = num_TruncToInt(l->incomeRate * 100.0f);
    char number[16];
    auto width = [&](int32_t n) {
        std::snprintf(number, sizeof number, "%d", n);
        return draw2d_TextWidth(number, 9);
    };
    // The colon after an icon stands clear of the icon as it is drawn.
    const int32_t statusColon = IconColon(kStatusFrame, 17), peopleColon = IconColon(kPeopleFrame, 10);
    const int32_t moneyColon = IconColon(kMoneyFrame, 11);
    const int32_t statusW = statusColon + 5 + draw2d_TextWidth(status, 9);
    const int32_t peopleW = peopleColon + 9 + width(population) + draw2d_TextWidth("(", 9) +
                            (change > 0 ? draw2d_TextWidth("+", 9) : 0) + width(change) + draw2d_TextWidth(")", 9);
    const int32_t moneyW = moneyColon + 5 + width(money);
    const int32_t rateW = width(rate) + draw2d_TextWidth("%", 9);
    const int32_t room = calendar_LeftmostDrawnLeft(s->width) - kClockGap;
    struct Columns {
        int32_t status, people, money, rate;
    };
    auto place = [&](int32_t nameEnd, bool ownColumns, int32_t gap) {
        auto after = [&](int32_t column, int32_t end) { return ownColumns && end + gap <= column ? column : end + gap; };
        Columns c{};
        c.status = after(250, nameEnd);
        c.people = after(358, c.status + statusW);
        c.money = after(453, c.people + peopleW);
        // The rate's mouse columns begin 20 before its number; they may take
        // the gap after the money, not more.
        c.rate = after(528, c.money + moneyW + std::max(kRateX - kRateLeft - gap, 0));
        return c;
    };
    char name[LOC_NAME_SIZE + 8];
    std::snprintf(name, sizeof name, "%s", l->name);
    int32_t a = draw2d_TextWidth(name, 8);
    Columns c = place(a + m + t + close + 10, true, kGroupGap);
    for (int32_t gap = kGroupGap; gap >= kGroupGapLeast && c.rate + rateW > room; --gap)
        c = place(a + m + t + close + 10, false, gap);
    if (c.rate + rateW > room) {
        rmScreen_FitText(l->name, 8, a - (c.rate + rateW - room), name, sizeof name);
        a = draw2d_TextWidth(name, 8);
        c = place(a + m + t + close + 10, false, kGroupGapLeast);
    }
    draw2d_DrawText(s, 0, 0, name, 8, 0);
    draw2d_DrawText(s, int16_t(a + 10), 0, "(", 8, 0);
    draw2d_DrawText(s, int16_t(a + m + 10), 0, size, 8, 0);
    draw2d_DrawText(s, int16_t(a + m + t + 10), 0, ")", 8, 0);

    draw2d_BlitSprite(s, int16_t(c.status), 0, kStatusFrame);
    draw2d_DrawText(s, int16_t(c.status + statusColon), 0, ":", 9, 0);
    draw2d_DrawText(s, int16_t(c.status + statusColon + 5), 3, status, 9, 0);

    draw2d_BlitSprite(s, int16_t(c.people), 0, kPeopleFrame);
    draw2d_DrawText(s, int16_t(c.people + peopleColon), 0, ":", 9, 0);
    const int16_t v = int16_t(draw2d_DrawNumber(s, int16_t(c.people + peopleColon + 5), 3, population, 10, 9, 0));
    int16_t x = int16_t(c.people + peopleColon + 9 + v);
    x = int16_t(x + draw2d_DrawText(s, x, 3, "(", 9, 0));
    if (change > 0) x = int16_t(x + draw2d_DrawText(s, x, 3, "+", 9, 0));
    x = int16_t(x + draw2d_DrawNumber(s, x, 3, change, 10, 9, 0));
    draw2d_DrawText(s, x, 3, ")", 9, 0);

    draw2d_BlitSprite(s, int16_t(c.money), 0, kMoneyFrame);
    draw2d_DrawText(s, int16_t(c.money + moneyColon), 0, ":", 9, 0);
    draw2d_DrawNumber(s, int16_t(c.money + moneyColon + 5), 3, money, 10, 9, 0);

    // The rate is set on the bar itself: each frame a button is held over
    // it moves it a hundredth; what is drawn is this frame's value.
    const int16_t rateX = int16_t(c.rate);
    const int16_t rateLeft = int16_t(rateX - (kRateX - kRateLeft)), rateRight = int16_t(rateX + (kRateRight - kRateX));
    const bool onRate =
        rmScreen_MouseOverPanel(PANEL_STATUS_BAR) && gPanelMouse.x >= rateLeft && gPanelMouse.x <= rateRight;
    const int16_t font = onRate ? 8 : 9;
    const int16_t w = int16_t(draw2d_DrawNumber(s, rateX, 3, rate, 10, font, 0));
    draw2d_DrawText(s, int16_t(rateX + w), 3, "%", font, 0);
    if (onRate) {
        if (mouseState.leftHeld) l->incomeRate = std::fmin(l->incomeRate + 0.01f, 1.0f);
        if (mouseState.rightHeld) l->incomeRate = std::fmax(l->incomeRate - 0.01f, 0.0f);
    }
}

rmScreen_ClanStatusLine rmScreen_ClanStatusLayout(int clan, int32_t surfaceWidth) {
    rmScreen_ClanStatusLine line{};
    const clan_record* r = clan_Get(clan);
    if (!r) return line;
    constexpr int16_t kFont = 9, kAfterNumber = 6;
    const int32_t numbers[4] = {r->locationCount, r->population, r->money, r->leaderCount};
    const int one[4] = {22, 24, 25, 26}, many[4] = {23, 24, 25, 27};
    int32_t words = draw2d_TextWidth(Text(21), kFont) + draw2d_TextWidth(ClanName(clan), kFont);
    for (int i = 0; i < 4; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", numbers[i]);
        words += draw2d_TextWidth(number, kFont) + kAfterNumber +
                 draw2d_TextWidth(Text(numbers[i] == 1 ? one[i] : many[i]), kFont);
    }
    // The line ends before the time, wherever the time stands this year, so
    // that it keeps one form from day to day: the gaps after the words close
    // up to fit it (20 pixels where there is room, a letter at the least),
    // then the gap before the time, down to a letter.  When they cannot, the
    // word before the clan's name goes, and last the name is cut with an
    // apostrophe.
    const int32_t letter = draw2d_TextWidth("n", kFont);
    line.room = calendar_LeftmostDrawnLeft(surfaceWidth) - kClockGap;
    line.gap = 20;
    while (line.gap > letter && words + 4 * line.gap > line.room) --line.gap;
    if (words + 4 * line.gap > line.room) line.room += kClockGap - std::min(kClockGap, letter);
    line.prefix = Text(21);
    if (words + 4 * line.gap > line.room) {
        words -= draw2d_TextWidth(line.prefix, kFont);
        line.prefix = "";
    }
    std::snprintf(line.name, sizeof line.name, "%s", ClanName(clan));
    for (size_t n = std::strlen(line.name); n > 1 && words + 4 * line.gap > line.room; --n) {
        words -= draw2d_TextWidth(line.name, kFont);
        line.name[n - 2] = '\'';
        line.name[n - 1] = 0;
        words += draw2d_TextWidth(line.name, kFont);
    }
    line.width = words + 3 * line.gap;
    return line;
}

void rmScreen_ClanStatusBar(loc_eco*, int clan) {
    surface_type* s = rmScreen_PanelSurface(PANEL_STATUS_BAR);
    const clan_record* r = clan_Get(clan);
    if (!s || !r) return;
    constexpr int16_t kFont = 9, kAfterNumber = 6;
    struct Part {
        int32_t number;
        int one, many;
    } parts[] = {{r->locationCount, 22, 23}, {r->population, 24, 24}, {r->money, 25, 25}, {r->leaderCount, 26, 27}};
    const rmScreen_ClanStatusLine line = rmScreen_ClanStatusLayout(clan, s->width);
    int16_t x = 0;
    x = int16_t(x + draw2d_DrawText(s, x, 5, line.prefix, kFont, 0));
    x = int16_t(x + draw2d_DrawText(s, x, 5, line.name, kFont, 0) + line.gap);
    for (const Part& p : parts) {
        x = int16_t(x + draw2d_DrawNumber(s, x, 5, p.number, 10, kFont, 0) + kAfterNumber);
        x = int16_t(x + draw2d_DrawText(s, x, 5, Text(p.number == 1 ? p.one : p.many), kFont, 0) + line.gap);
    }
}

void rmScreen_SpyPanelDraw(loc_eco* l) {
    surface_type* s = rmScreen_PanelSurface(PANEL_MAP_SIDE);
    if (!s) return;
    draw2d_DrawText(s, kCentre, 0, Text(725), 3, 2);
    if (!l) return;
    int n = 0;
    if (SeenByPlayer(l)) {
        char number[4][16];
        snprintf(number[0], sizeof number[0], "%d", num_TruncToInt(l->population));
        snprintf(number[1], sizeof number[1], "%d", num_TruncToInt(l->money));
        snprintf(number[2], sizeof number[2], "%d", l->armyCount);
        snprintf(number[3], sizeof number[3], "%d", l->leaderCount);
        const char* values[6] = {l->name, ClanName(l->clan), number[0], number[1], number[2], number[3]};
        for (int row = 0; row < 6; ++row, ++n) {
            const int16_t y = int16_t(24 + 15 * n);
            draw2d_DrawText(s, 10, y, Text(416 + row), 1, 0);
            draw2d_DrawText(s, 100, y, values[row], 1, 0);
        }
    } else {
        draw2d_DrawText(s, kCentre, 24, Text(726), 2, 2);
        n = 1;
    }
    draw2d_BlitSprite(s, 41, int16_t(34 + 15 * n), int16_t(gRmScreen.mapBankBase + 9));
    int j = 0;
    for (int i = 0; i < GOODS_COUNT; ++i) {
        if (!l->offered[i]) continue;
        draw2d_BlitSprite(s, int16_t(54 + 30 * j), int16_t(44 + 15 * n), int16_t(kGoodsIconBase + i));
        draw2d_DrawNumber(s, int16_t(63 + 30 * j), int16_t(72 + 15 * n), num_TruncToInt(l->prices[i].current), 10, 0,
                          2);
        ++j;
    }
    n += 5;
    if (clan_SpiedByCurrentClan(l->clan)) DrawPanelButton(s, "Recall Spy", int16_t(15 * n + 24));
}

void rmScreen_RecallSpyInput(loc_eco* l) {
    if (!l) return;
    if (clan_SpiedByCurrentClan(l->clan) == 1 && PanelButtonHeld())
        if (CClanData* data = clan_Data(gStrat.currentClan)) data->RecallSpiesFrom(l);
    SidePanelChanged();
}

void rmScreen_MoneyPanelDraw(caravan* k) {
    surface_type* s = rmScreen_PanelSurface(PANEL_MAP_SIDE);
    if (!s) return;
    draw2d_DrawText(s, kCentre, 0, Text(724), 3, 2);
    if (!k || !k->home) return;
    const loc_eco* from = k->home;
    if (!(from->clan == gStrat.currentClan || clan_HasSpyAt(gStrat.currentClan, from) || gShowAll != 0)) {
        draw2d_DrawText(s, kCentre, 24, Text(1781), 2, 2);
        return;
    }
    draw2d_DrawText(s, 10, 24, Text(405), 1, 0);
    const int16_t x = int16_t(draw2d_DrawText(s, 100, 24, Text(721), 1, 0));
    draw2d_DrawText(s, int16_t(100 + x), 24, ClanName(from->clan), 1, 0);
    draw2d_DrawText(s, 10, 39, Text(406), 1, 0);
    draw2d_DrawText(s, 100, 39, from->name, 1, 0);
    if (from->clan != gStrat.currentClan && gShowAll != 1) return;

    draw2d_DrawText(s, 10, 54, Text(407), 1, 0);
    if (k->destination) draw2d_DrawText(s, 100, 54, k->destination->name, 1, 0);
    draw2d_DrawText(s, 10, 69, Text(408), 1, 0);
    draw2d_DrawText(s, 100, 69, Text(k->state != CARAVAN_BUYING ? 410 : 411), 1, 0);
    draw2d_DrawText(s, 10, 84, Text(409), 1, 0);
    for (int i = 0; i < CARAVAN_LINES && i < k->lineCount; ++i) {
        if (k->amounts[i] <= 0) continue;
        draw2d_BlitSprite(s, int16_t(100 + 27 * i), 94, int16_t(kGoodsIconBase + k->goods[i]));
        draw2d_DrawNumber(s, int16_t(106 + 27 * i), 112, k->amounts[i], 10, 1, 0);
    }
    char line[64];
    snprintf(line, sizeof line, "Money: \xA3 %d ", k->purse);
    draw2d_DrawText(s, 10, 129, line, 1, 0);
    snprintf(line, sizeof line, "carts: %d ", k->lineCount);
    draw2d_DrawText(s, 10, 144, line, 1, 0);
    if (k->animals5 > 0) {
        snprintf(line, sizeof line, "Cattle: %d\t", k->animals5);
        draw2d_DrawText(s, 10, 159, line, 1, 0);
    } else if (k->animals7 > 0) {
        snprintf(line, sizeof line, "Horses: %d\t", k->animals7);
        draw2d_DrawText(s, 10, 159, line, 1, 0);
    }
}

void rmScreen_GarrisonPanelDraw(loc_building* b) {
    surface_type* s = rmScreen_PanelSurface(PANEL_MAP_SIDE);
    if (!s) return;
    draw2d_DrawText(s, kCentre, 0, Text(728), 3, 2);
    if (!b) {
        draw2d_DrawText(s, kCentre, 24, Text(726), 2, 2);
        return;
    }
    const loc_eco* l = b->location;
    const int16_t x = int16_t(draw2d_DrawText(s, 10, 24, Text(1782), 1, 0));
    if (l) draw2d_DrawText(s, int16_t(10 + x), 24, l->name, 1, 0);
    int stateText = 0;
    if (b->complete == 0) stateText = 1783;
    else if (b->complete == 1) stateText = b->progress < 0.999f ? 1784 : 1785;
    else if (b->complete == 2) stateText = 1786;
    int16_t y = 48;
    if (stateText) {
        draw2d_DrawText(s, 10, y, Text(stateText), 1, 0);
        y = 63;
    }
    // The garrison is the last of the location's armies standing on the
    // stronghold's own cell.
    const army* garrison = nullptr;
    if (l && l->armyRing) {
        const army* first = l->armyRing;
        const army* a = first;
        int walked = 0;
        do {
            if (a->x == float(b->mapX) && a->y == float(b->mapY)) garrison = a;
            a = a->next;
        } while (a && a != first && ++walked < l->armyCount);
    }
    if (garrison) {
        char name[128];
        draw2d_DrawText(s, 10, y, army_DisplayName(garrison, 1, 200, name, int(sizeof name)), 1, 0);
    } else {
        draw2d_DrawText(s, 10, y, "No Garrison", 1, 0);
    }
}

void rmScreen_SpyModeDraw(loc_eco* l) {
    surface_type* s = rmScreen_PanelSurface(PANEL_MAP_SIDE);
    if (!s) return;
    draw2d_DrawText(s, kCentre, 5, Text(1788), 3, 2);
    char line[160];
    snprintf(line, sizeof line, "%s %s.", Text(1787), l ? l->name : "");
    const int32_t h = fd_PrintWrapped(s, kCentre, 40, 200, 20, line, 2, 2);
    DrawPanelButton(s, "End Spy Mode", int16_t(h + 50));
}

void rmScreen_EndSpyModeInput() {
    if (PanelButtonHeld()) {
        gSpyMode = 0;
        gPendingScreen = SCREEN_CMAP;
    }
    SidePanelChanged();
}

void rmScreen_CmapSidePanelDraw() {
    if (gSpyMode) {
        rmScreen_SpyModeDraw(gSpyModeLocation);
        return;
    }
    switch (gMapView.pickedKind) {
    case PICKED_LOCATION: rmScreen_SpyPanelDraw(static_cast<loc_eco*>(gMapView.pickedObject)); break;
    case PICKED_CARAVAN: rmScreen_MoneyPanelDraw(static_cast<caravan*>(gMapView.pickedObject)); break;
    case PICKED_BUILDING: rmScreen_GarrisonPanelDraw(static_cast<loc_building*>(gMapView.pickedObject)); break;
    default: break;
    }
}

void rmScreen_CmapSidePanelInput() {
    if (gSpyMode) rmScreen_EndSpyModeInput();
    else if (gMapView.pickedKind == PICKED_LOCATION)
        rmScreen_RecallSpyInput(static_cast<loc_eco*>(gMapView.pickedObject));
}
