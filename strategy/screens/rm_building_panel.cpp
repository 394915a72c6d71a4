// rm_building_panel.cpp -- the drawing of the town screens' building and
// location panel in its eleven modes, the worked-land map beside it and the
// duration text the panel shares with other screens.
#include "strategy/screens/rm_building_panel.h"

#include <cmath>
#include <cstdio>

#include "gfx2d/blit.h"
#include "gfx2d/colour.h"
#include "gfx2d/effects.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tooltip.h"
#include "kernel/numeric.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "strategy/screens/rm_building_panel_fields.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

// Draws the info panel for the current location, choosing a routine by gBuildingPanelMode. The
// entry point gathers the surface, sprite base, hover flags and mouse button into a Panel, and the
// mode routines draw through it. They read the location, its craft state and the forecast afresh
// on each draw and change none of them; the scroll and drag globals are likewise only read here.
// Region numbers are reused between modes: region 2 is the ration slider in mode 1 but the first
// product button in a workshop. Backgrounds go down first, since later sprites cover them.
int16_t gEquipListScroll = 0;
int16_t gBuildListScroll = 0;
uint8_t gRationSliderDrag = 0;
uint8_t gBuildSliderDrag = 0;
uint8_t gAutoPointDrag = 0;
double gFractalView[4] = {-3.0, 0.7, 1.2, -1.2};

namespace {

constexpr int kDurationBufferSize = 60;
constexpr int kDayText = 28, kWeekText = 29, kMonthText = 30, kYearText = 31;
constexpr int32_t kGoodsIcon = 2170;
constexpr int16_t kLocationMarker = 2169;
constexpr int kMaxComponent = 31;
constexpr uint16_t kGridColour = 0xC618;
constexpr int kWorkedLandTitle = 723;
constexpr int kTriangleRows = 102;
constexpr int kTriangleTop = 59;
constexpr int kTriangleLeft = 49;
constexpr int kMandelbrotIterations = 200;
constexpr int16_t kLeft = 0, kRight = 1, kCentre = 2;

const char* Text(int id) { return textDb_Text(id); }

int16_t I16(int32_t v) { return num_Saturate<int16_t>(v); }

// Lives for one draw and borrows the surface and hover flags. Sprite and Opaque count frames from
// base, while Icon takes an absolute frame number such as kGoodsIcon, so the two kinds of number
// must not be mixed.
struct Panel {
    surface_type* s;
    int32_t base;
    const uint8_t* hover;
    bool held;

    void Sprite(int32_t x, int32_t y, int32_t n) const { draw2d_BlitSprite(s, I16(x), I16(y), I16(base + n)); }
    void Opaque(int32_t x, int32_t y, int32_t n) const {
        draw2d_BlitSpriteOpaque(s, I16(x), I16(y), I16(base + n));
    }
    void Icon(int32_t x, int32_t y, int32_t frame) const { draw2d_BlitSprite(s, I16(x), I16(y), I16(frame)); }
    void Write(int32_t x, int32_t y, const char* text, int16_t font, int16_t align) const {
        draw2d_DrawText(s, I16(x), I16(y), text, font, align);
    }
    void Number(int32_t x, int32_t y, int32_t v, int16_t font, int16_t align) const {
        draw2d_DrawNumber(s, I16(x), I16(y), v, 10, font, align);
    }
    bool Hovered(int region) const { return hover[region] != 0; }
    // Tests whether the button is down now, not where it went down, so dragging a held button onto
    // a region also shows it pressed.
    bool Pressed(int region) const { return hover[region] != 0 && held; }
};

// The forecast's figures the panel shows: [0] the days the food lasts,
// [8 + s] what series s makes over the graph's horizon.
float ForecastResult(const loc_eco* l, int index) {
    constexpr int kFoodSeries = 12;
    if (index == 0) {
        // A first day of 0 is read as no shortage, and the whole graph horizon is given as the
        // answer.
        const int16_t day = l->shortages[kFoodSeries].firstDay;
        return float(day != 0 ? day : gStrat.graphHorizon);
    }
    // Index 14, used by mode 4, becomes series 6. Indices 1 to 7 come out negative and give 0
    // instead of reading before the array.
    const int series = index - 8;
    if (series < 0 || series >= FORECAST_SERIES_COUNT) return 0.0f;
    return gEcoForecast.produced[series];
}

void DrawTitle(const Panel& p, int text) { p.Write(120, 5, Text(text), 1, kCentre); }

// ---- mode 1 ----

void DrawStores(const Panel& p, const loc_eco* l) {
    struct Stock {
        int goods;
        int16_t x, y;
    };
    constexpr Stock kStocks[] = {{10, 27, 51}, {13, 59, 51}, {5, 26, 148}, {6, 55, 148},
                                 {7, 84, 148},  {8, 26, 180},  {9, 55, 180},  {12, 84, 180}};
    p.Opaque(0, 0, 22);
    DrawTitle(p, 731);
    // A good the forecast starts below the herd of goods 5 shows in the
    // warning digits.
    for (const Stock& st : kStocks) {
        const int series = eco_SeriesOfGoods(st.goods);
        // The sign is tested before the curves are indexed: goods without a series come back
        // negative and keep the normal digits.
        const bool low = series >= 0 && gEcoForecast.curves[series][0] < l->stock5;
        p.Number(st.x, st.y, rm_GetLocationGoods(l, st.goods), low ? 18 : 16, kCentre);
    }
    const int16_t amounts[3] = {l->cull5, l->cull6, l->cull7};
    constexpr int16_t kAmountX[3] = {128, 161, 193};
    for (int i = 0; i < 3; ++i) p.Number(kAmountX[i], 166, amounts[i], 18, kCentre);
    const float share = l->rationShare;
    // The knob travels 224 pixels: share 0 puts it at x 4, 0.5 at 116 and 1 at 228.
    p.Sprite(num_TruncToInt(share * 224.0f + 4.0f), 67, 25);
    // The drag flag keeps the highlight on while the pointer strays off the slider during a drag.
    if (p.Hovered(2) || gRationSliderDrag) p.Sprite(num_TruncToInt(share * 224.0f + 3.0f), 66, 24);
    // Exact comparison works because 0.25, 0.5 and 1 are exact in binary and give 25, 50 and 100.
    // Another size, such as 0.75, writes no ration text.
    const uint16_t level = uint16_t(num_TruncToInt(l->rationSize * 100.0f));
    if (level == 25) p.Write(11, 106, Text(741), 0, kLeft);
    else if (level == 50) p.Write(11, 106, Text(740), 0, kLeft);
    else if (level == 100) p.Write(11, 106, Text(739), 0, kLeft);
    char line[96];
    snprintf(line, sizeof line, "%d %s", num_TruncToInt(ForecastResult(l, 0)), Text(742));
    p.Write(230, 106, line, 0, kRight);
    p.Sprite(6, 100, p.Pressed(3) ? 31 : 30);
    if (p.Hovered(11)) p.Sprite(213, 131, 32);
    constexpr int16_t kButtonX[3] = {115, 148, 181};
    // Column i has its upper button in region 5 + i and its lower one in region 8 + i. The
    // highlight starts one pixel up and left of the pressed frame.
    for (int i = 0; i < 3; ++i) {
        const int32_t x = kButtonX[i];
        if (p.Hovered(5 + i)) p.Sprite(x - 1, 132, 26);
        if (p.Pressed(5 + i)) p.Sprite(x, 133, 27);
        if (p.Hovered(8 + i)) p.Sprite(x - 1, 179, 28);
        if (p.Pressed(8 + i)) p.Sprite(x, 180, 29);
    }
}

// ---- workshops, modes 2 to 8 ----

struct Product {
    // The two frames count from the panel's sprite base; goods is the stock whose amount is
    // written at the button.
    int16_t x, selected, unselected, goods;
};
enum Line3 { LINE3_FORECAST, LINE3_FIVE, LINE3_FIVE_WHILE_RUNNING, LINE3_BY_PRODUCT, LINE3_WHILE_RUNNING };
struct Workshop {
    int title, c, job;
    int products;
    Product product[4];
    // Line 2: text + step x running, for running 1..runningMax.
    int line2Text, line2Step, runningMax;
    Line3 line3;
    int forecast, forecastOther;  // forecast indices: product 1, the others
};
// Mode 6 has its item strip in place of product buttons.
const Workshop kWorkshops[7] = {
    {732, 2, 3, 2, {{68, 64, 66, 1}, {142, 65, 67, 4}}, 754, 1, 2, LINE3_WHILE_RUNNING, 15, 24},
    {734, 4, 1, 2, {{68, 77, 79, 2}, {142, 78, 80, 3}}, 757, 1, 2, LINE3_FIVE, 0, 0},
    {733, 3, 2, 1, {{105, 71, 74, 0}}, 757, 0, 32767, LINE3_FORECAST, 14, 14},
    {735, 5, 4, 4, {{39, 81, 87, 17}, {83, 82, 88, 18}, {127, 83, 89, 19}, {171, 84, 90, 20}}, 759, 1, 4,
     LINE3_FORECAST, 20, 20},
    {736, 6, 5, 0, {}, 763, 1, TROOP_TYPE_COUNT, LINE3_FIVE_WHILE_RUNNING, 0, 0},
    {738, 8, 6, 2, {{68, 155, 157, 15}, {142, 156, 158, 16}}, 788, 1, 2, LINE3_BY_PRODUCT, 22, 23},
    {737, 7, 7, 1, {{105, 149, 150, 14}}, 788, 0, 32767, LINE3_FORECAST, 21, 21},
};

// The troop type of mode 6's choice, or -1.
int ChosenTroopType(int16_t choice) {
    // Choices count from 1 and the troop table from 0, so choice 1 is type 0. Callers must handle
    // -1 before indexing.
    return choice >= 1 && choice <= TROOP_TYPE_COUNT ? choice - 1 : -1;
}

// Truncated, so partial progress unlocks nothing: an experience of 0.5 is level 3, and a type
// whose valueB is 4 stays locked.
int ArmourerLevel(const loc_eco* l) { return num_TruncToInt(l->armourerExp * 6.0f); }

bool TroopLocked(const loc_eco* l, int type) {
    // The type is tested first so that -1, no valid choice, never indexes the table; it counts as
    // not locked.
    return type >= 0 && gStartTables.troopTypes[type].valueB > ArmourerLevel(l);
}

// The argument last is the highest scroll position, not the last item: the build list passes 4,
// where the five visible entries end at 8. An arrow with nowhere left to scroll is not drawn, and
// the pressed frame goes over the highlight.
void DrawArrows(const Panel& p, int16_t scroll, int16_t last) {
    if (scroll >= 1) {
        p.Sprite(0, 43, 16);
        if (p.Hovered(7)) p.Sprite(-1, 42, 15);
        if (p.Pressed(7)) p.Sprite(0, 43, 17);
    }
    if (scroll < last) {
        p.Sprite(220, 43, 19);
        if (p.Hovered(8)) p.Sprite(219, 42, 18);
        if (p.Pressed(8)) p.Sprite(220, 43, 20);
    }
}

void DrawItemStrip(const Panel& p, const loc_eco* l, int16_t choice) {
    const int level = ArmourerLevel(l);
    for (int i = 0; i < 5; ++i) {
        const int n = gEquipListScroll + i;
        if (n < 0 || n >= TROOP_TYPE_COUNT) continue;
        if (p.Hovered(2 + i)) draw2d_DrawRect(p.s, I16(28 + 39 * i), 36, 34, 34, 0xFFFF);
        // The choice counts from 1 but n from 0. Chosen items use the frames from 93 and the
        // others those from 118, in the same item order.
        p.Sprite(26 + 39 * i, 32, n + 1 == choice ? 93 + n : 118 + n);
        // The same test as TroopLocked, with the level worked out once before the loop; the mark
        // must follow the item sprite to lie on top of it.
        if (level < gStartTables.troopTypes[n].valueB) p.Sprite(29 + 39 * i, 37, 163);
    }
    DrawArrows(p, gEquipListScroll, 19);
}

// Needs a choice of at least 1, which DrawWorkshop checks, because choice - 1 indexes the cost
// tables. The branches for modes 5 and 7 test only the upper end themselves.
void DrawCostRow(const Panel& p, int mode, int16_t choice) {
    char text[32];
    if (mode == 5) {
        constexpr int16_t kIcons[4] = {2180, 2182, 2181, 2183};
        // One row per product, with columns in the order of kIcons, which is not numeric: product
        // 4 takes 1 of icon 2180 and 2 of icon 2181. Zero amounts are drawn too.
        constexpr int kAmounts[4][4] = {{3, 0, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, 10}, {1, 0, 2, 0}};
        if (choice > 4) return;
        for (int k = 0; k < 4; ++k) {
            p.Icon(10 + 45 * k, 95, kIcons[k]);
            p.Number(35 + 45 * k, 95, kAmounts[choice - 1][k], 1, kLeft);
        }
    } else if (mode == 6) {
        const int t = ChosenTroopType(choice);
        if (t < 0) return;
        const loc_TroopType& type = gStartTables.troopTypes[t];
        p.Icon(30, 95, kGoodsIcon + 0);
        p.Icon(75, 95, kGoodsIcon + 2);
        p.Icon(120, 95, kGoodsIcon + 8);
        p.Number(50, 95, type.goods0, 1, kLeft);
        p.Number(95, 95, type.goods2, 1, kLeft);
        p.Number(140, 95, type.goods8, 1, kLeft);
    } else if (mode == 7) {
        // These costs have fractions, so they are formatted as text; Number takes whole values
        // only.
        constexpr double kCosts[2][2] = {{0.25, 0.0}, {1.0, 5.0}};
        if (choice > 2) return;
        p.Write(15, 95, Text(745), 1, kLeft);
        p.Icon(70, 95, kGoodsIcon + 3);
        p.Icon(120, 95, kGoodsIcon + 4);
        snprintf(text, sizeof text, "%3.1f", kCosts[choice - 1][0]);
        p.Write(95, 95, text, 1, kLeft);
        snprintf(text, sizeof text, "%3.1f", kCosts[choice - 1][1]);
        p.Write(145, 95, text, 1, kLeft);
    } else if (mode == 8) {
        p.Write(15, 95, Text(745), 1, kLeft);
        p.Icon(70, 95, kGoodsIcon + 9);
        p.Icon(120, 95, kGoodsIcon + 8);
        p.Number(95, 95, 0, 1, kLeft);
        p.Number(145, 95, 0, 1, kLeft);
    }
}

void DrawWorkshop(const Panel& p, const loc_eco* l, int mode) {
    // The table is ordered by mode, so mode 2 is row 0 and mode 8 row 6. There is no range check
    // here; the caller lets only modes 2 to 8 through.
    const Workshop& w = kWorkshops[mode - 2];
    const int16_t running = craft_Running(l, w.c);
    const int16_t choice = craft_Choice(l, w.c);
    p.Opaque(0, 0, 21);
    DrawTitle(p, w.title);
    // Mode 5 starts a product on the click, so its buttons show the running one.
    const int16_t shown = mode == 5 ? running : choice;
    for (int k = 0; k < w.products; ++k) {
        const Product& pr = w.product[k];
        // Products are numbered from 1, so a value of 0 leaves every button unselected.
        p.Opaque(pr.x, 37, shown == k + 1 ? pr.selected : pr.unselected);
        p.Number(pr.x + 16, 69, rm_GetLocationGoods(l, pr.goods), 1, kCentre);
        if (p.Hovered(2 + k)) p.Sprite(pr.x - 2, 35, 34);
    }
    if (mode == 6) DrawItemStrip(p, l, choice);
    // Frame 56 means ready to start. A running job gives 57 whatever is chosen, and 58 means there
    // is nothing to start: no choice, or in mode 6 a troop type above the armourer's level.
    int start = 56;
    if (running != 0) start = 57;
    else if (choice < 1 || (mode == 6 && TroopLocked(l, ChosenTroopType(choice)))) start = 58;
    p.Sprite(199, 95, start);
    if (p.Hovered(20)) p.Sprite(198, 94, 54);
    if (choice >= 1) DrawCostRow(p, mode, choice);

    char line[128];
    const int32_t skill = num_TruncToInt(job_Skill(l, w.job) * 5.0f);
    // Skill picks one of a run of consecutive texts: 0.5 gives 2 and so text 598, and 1.0 gives
    // text 601.
    snprintf(line, sizeof line, "%s %s", Text(743), Text(596 + skill));
    p.Write(130, 130, line, 1, kCentre);
    // In mode 3 product 2 shows text 757 + 2 = 759. A number past runningMax would run on into
    // another workshop's texts, as 760 is mode 5's first. A step of 0 shows one text for whatever
    // runs.
    if (running >= 1 && running <= w.runningMax) {
        snprintf(line, sizeof line, "%d %s\n", l->jobs[w.job], Text(w.line2Text + w.line2Step * running));
        p.Write(130, 150, line, 1, kCentre);
    }
    bool show = true;
    // The starting 5 is the value shown by both FIVE kinds, whose cases leave it alone.
    int32_t value = 5;
    switch (w.line3) {
        case LINE3_FORECAST: value = num_TruncToInt(ForecastResult(l, w.forecast)); break;
        case LINE3_FIVE: break;
        case LINE3_FIVE_WHILE_RUNNING: show = running >= 1; break;
        case LINE3_BY_PRODUCT:
            value = num_TruncToInt(ForecastResult(l, running == 1 ? w.forecast : w.forecastOther));
            break;
        case LINE3_WHILE_RUNNING:
            show = running >= 1;
            value = num_TruncToInt(ForecastResult(l, running == 1 ? w.forecast : w.forecastOther));
            break;
    }
    if (show) {
        snprintf(line, sizeof line, "%d %s\n", value, Text(744));
        p.Write(130, 170, line, 1, kCentre);
    }
}

// ---- mode 10 ----

void DrawBuilders(const Panel& p, const loc_eco* l) {
    p.Opaque(0, 0, 21);
    if (gPlaceStrongholdMode) p.Write(120, 146, "Place stronghold now", 1, kCentre);
    DrawTitle(p, 730);
    p.Opaque(0, 122, 23);
    p.Opaque(0, 105, 170);
    // Share 0.5 puts the knob at x 114. Unlike the ration slider, hovering or dragging swaps the
    // knob's own frame instead of adding a highlight.
    p.Sprite(num_TruncToInt(l->builderShare * 224.0f + 2.0f), 103,
             p.Hovered(10) || gBuildSliderDrag ? 172 : 171);
    p.Number(15, 115, num_TruncToInt(l->buildingBuilders), 1, kLeft);
    p.Number(210, 115, num_TruncToInt(l->partBuilders), 1, kLeft);

    int32_t counts[5];
    // The counts belong to screen positions, so counts[i] goes with list entry gBuildListScroll +
    // i and must be taken with the same scroll as the loop below.
    rmScreen_BuildStripCounts(l, gBuildListScroll, counts);
    const int16_t running = craft_Running(l, 0);
    // Here running and choice are list entries themselves, not numbers one above them as in the
    // item strip. A running value of 0 means idle, and entry 0 cannot be started.
    const int16_t choice = craft_Choice(l, 0);
    for (int i = 0; i < 5; ++i) {
        const int n = gBuildListScroll + i;
        // The entry number only rises, so once it is past the list no later position can be valid.
        if (n < 0 || n >= RM_BUILD_LIST_SIZE) break;
        if (p.Hovered(2 + i)) draw2d_DrawRect(p.s, I16(27 + 39 * i), 34, 34, 34, 0xFFFF);
        p.Sprite(26 + 39 * i, 33, n == running ? 36 + n : 45 + n);
        p.Number(35 + 39 * i, 65, counts[i], 1, kCentre);
    }
    int start = 56;
    if (running != 0) start = 57;
    else if (choice < 1) start = 58;
    p.Sprite(199, 77, start);
    if (p.Hovered(20)) p.Sprite(198, 76, 54);
    DrawArrows(p, gBuildListScroll, 4);

    // Entry 0 still shows its costs although it cannot be started, so this test begins at 0 and
    // not at 1.
    if (choice >= 0 && choice < RM_BUILD_LIST_SIZE) {
        p.Icon(40, 83, kGoodsIcon + 0);
        p.Icon(90, 83, kGoodsIcon + 1);
        int32_t timber = 0, stone = 0, duration = 1;
        loc_BuildingTypeCosts(kBuildListTypes[choice], &timber, &stone, &duration);
        p.Number(40, 83, timber, 1, kRight);
        p.Number(90, 83, stone, 1, kRight);
        p.Write(115, 83, rmScreen_DurationText(duration), 1, kLeft);
    }
    if (running < 1 || running >= RM_BUILD_LIST_SIZE) return;
    const loc_building* b = rmScreen_FindConstruction(l, kBuildListTypes[running]);
    // The craft state can name an entry with no unfinished building of its type in the ring; the
    // progress part is then left out.
    if (!b) return;
    char line[128];
    // The added 0.1 lifts products that land just under a whole number before truncation: 10
    // workers at a share of 0.5 give 5.05, shown as 5.
    snprintf(line, sizeof line, "%d %s", num_TruncToInt((float(l->jobs[JOB_BUILDERS]) + 0.1f) * l->builderShare),
             Text(791 + running));
    p.Write(30, 130, line, 1, kLeft);
    snprintf(line, sizeof line, "%3.1f%% Complete.", double(b->progress) * 100.0);
    p.Write(20, 150, line, 1, kLeft);
    int32_t done = num_TruncToInt(b->progress * 60.0f);
    // Keeps both bar widths between 0 and 60, so together they always fill 60 pixels; a progress
    // of 0.5 splits them 30 and 30.
    done = done < 0 ? 0 : (done > 60 ? 60 : done);
    draw2d_BevelBar(p.s, 155, 153, done, 13, 15, 15, 2);
    draw2d_BevelBar(p.s, 155 + done, 153, 60 - done, 13, 10, 10, 10);
    p.Write(30, 170, rmScreen_RemainingText(b->daysLeft, line, sizeof line), 1, kLeft);
}

// ---- mode 11 ----

int Component(int32_t v) { return v < 0 ? 0 : (v > kMaxComponent ? kMaxComponent : v); }

void DrawAutomanagement(const Panel& p, const loc_eco* l) {
    p.Opaque(0, 0, 164);
    p.Write(120, 5, "Automanagement", 1, kCentre);
    if (l->periodicUpdate == 1) p.Sprite(7, 30, 165);
    else p.Sprite(145, 30, 166);
    if (p.Hovered(3)) p.Sprite(7, 30, 168);
    if (p.Hovered(4)) p.Sprite(145, 30, 169);
    // The triangle and its point appear only while periodicUpdate is 1; with other values the two
    // choices stand alone.
    if (l->periodicUpdate != 1) return;
    // Must come after the background, whose pixels the normal picture mixes in, and before the
    // point's sprite, which it would otherwise paint over.
    rmScreen_AutomanagePicture(p.s, l, gAutomanageFractal == 1);
    // workerScreen counts from the triangle's corner at (49, 59), so this puts the sprite's corner
    // 7 pixels left of the point and 5 above it.
    p.Sprite(l->workerScreen[0] + 42, l->workerScreen[1] + 54, 167);
}

}  // namespace

// Division drops the remainder, and each limit lies high enough that a larger unit never shows as
// 1: 21 days are 3 weeks, 56 are 2 months, 699 are 24 months and 700 are 2 years. Copy the text
// before calling again if it must be kept.
const char* rmScreen_DurationText(int32_t days) {
    static char text[kDurationBufferSize];
    int32_t n = days;
    int unit = kDayText;
    if (days >= 700) {
        n = days / 336;
        unit = kYearText;
    } else if (days >= 56) {
        n = days / 28;
        unit = kMonthText;
    } else if (days >= 21) {
        n = days / 7;
        unit = kWeekText;
    }
    // A unit text longer than the buffer is cut, never written past it.
    snprintf(text, sizeof text, "%d %s", n, Text(unit));
    return text;
}

const char* rmScreen_RemainingText(int32_t daysLeft, char* out, int size) {
    // With no room even for the terminator, out is left untouched and a constant empty text is
    // returned.
    if (size <= 0) return "";
    if (daysLeft < 0) snprintf(out, size_t(size), "? remaining");
    else snprintf(out, size_t(size), "%s remaining", rmScreen_DurationText(daysLeft));
    return out;
}

void rmScreen_BuildStripCounts(const loc_eco* location, int scroll, int32_t counts[5]) {
    // Cleared before the early return, so the caller can draw the counts even without a location
    // or buildings.
    for (int i = 0; i < 5; ++i) counts[i] = 0;
    if (!location || !location->buildingRing) return;
    const loc_building* first = location->buildingRing;
    const loc_building* b = first;
    // The first building is handled before the test, since the ring ends where it began. A null
    // next also ends the walk.
    do {
        for (int i = 0; i < 5; ++i) {
            const int n = scroll + i;
            // Finished and unfinished buildings both count. There is no stop at a match, so a type
            // standing at two visible entries would count at both.
            if (n >= 0 && n < RM_BUILD_LIST_SIZE && b->type == kBuildListTypes[n]) ++counts[i];
        }
        b = b->next;
    } while (b && b != first);
}

loc_building* rmScreen_FindConstruction(const loc_eco* location, int type) {
    if (!location || !location->buildingRing) return nullptr;
    loc_building* first = location->buildingRing;
    loc_building* b = first;
    do {
        // A finished building of the same type is passed over and the walk goes on.
        if (b->type == type && b->complete == 0) return b;
        b = b->next;
    } while (b && b != first);
    return nullptr;
}

// The sides spread 0.73 pixels a row from the apex at column 122. Row 0 gives 122 and 122, an
// empty span because x1 is exclusive; row 50 gives 85 to 158 and row 101 gives 48 to 195.
void rmScreen_TriangleSpan(int row, int32_t* x0, int32_t* x1) {
    *x0 = num_TruncToInt(73.0 - 0.73 * row + kTriangleLeft);
    *x1 = num_TruncToInt(double(kTriangleLeft) + 73.0 + 0.73 * row);
}

void rmScreen_AutomanagePicture(surface_type* s, const loc_eco* l, int alternative) {
    if (!s || !s->pixels || !l) return;
    // Full values reach 25 of the 31 a colour component can hold, leaving some room for the
    // background added below.
    const int32_t R = num_TruncToInt(l->taxRate * 25.0f);
    const int32_t G = num_TruncToInt(l->clanValueC * 25.0f);
    const int32_t B = num_TruncToInt(l->clanValueB * 25.0f);
    const int32_t px = l->workerScreen[0], py = l->workerScreen[1];
    const double left = gFractalView[0], right = gFractalView[1];
    const double top = gFractalView[2], bottom = gFractalView[3];
    for (int r = 0; r < kTriangleRows; ++r) {
        const int32_t y = kTriangleTop + r;
        if (y < 0 || y >= s->height) continue;
        uint16_t* row = reinterpret_cast<uint16_t*>(s->pixels + size_t(y) * size_t(s->pitch));
        int32_t x0 = 0, x1 = 0;
        rmScreen_TriangleSpan(r, &x0, &x1);
        if (x0 < 0) x0 = 0;
        if (x1 > s->width) x1 = s->width;
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t dx = x - kTriangleLeft;
            if (!alternative) {
                const double ax = std::abs(double(px - dx)), ay = double(py - r);
                const double d = ax * ax + ay * ay + 1.0;
                // Brightness falls off around the point: the factor is about 1.007 on it and about
                // 0.33 at 100 pixels. The added 0.3 keeps distant parts from going black.
                const double k = 1.0 / std::sqrt(d * d * (1.0 / 90000.0) + 2.0) + 0.3;
                // Half the old pixel's blue, 0 to 15, is added to all three components so the
                // background's texture shows through. The background must therefore be redrawn
                // before each call, or the picture would build on its own output.
                const int32_t b = (row[x] & 31) / 2;
                row[x] = pix16_PackRgb(Component(num_TruncToInt((R + b) * k)),
                                       Component(num_TruncToInt((G + b) * k)),
                                       Component(num_TruncToInt((B + b) * k)));
                continue;
            }
            // The view spans 100 units of the triangle: with the starting view, dx 0 is -3.0, 50
            // is -1.15 and 100 is 0.7. Columns further right continue past the right edge at the
            // same scale.
            const double cr = left + (right - left) * dx * 0.01;
            const double ci = top + (bottom - top) * r * 0.01;
            double re = 0.0, im = 0.0, re2 = 0.0, im2 = 0.0;
            int n = 0;
            while (re2 + im2 <= 4.0 && n < kMandelbrotIterations) {
                // The order matters: im needs the previous re, and re needs the previous squares,
                // so the squares are renewed last.
                im = 2.0 * re * im + ci;
                re = re2 - im2 + cr;
                re2 = re * re;
                im2 = im * im;
                ++n;
            }
            // Tests the size and not the count, because a point may escape on the very last
            // iteration and should still be coloured. Red reaches its limit from the third
            // iteration, as 3 x 13 is already above 31.
            if (re2 + im2 <= 4.0) row[x] = 0;
            else
                row[x] = pix16_PackRgb(Component(n * 13), Component(num_TruncToInt(13.0 * im2)),
                                       Component(num_TruncToInt(re2 * 13.0)));
        }
    }
}

void rmScreen_BuildingPanelDraw() {
    // Comes before any panel drawing, so that restored pixels cannot cover the new picture.
    draw2d_RestoreTooltipBackground();
    // Stored back, not just treated as 11, so other users of the mode see the same value.
    if (gBuildingPanelMode == 0) gBuildingPanelMode = 11;
    if (gBuildingPanelMode > 11) return;
    const int16_t index = gPanels[PANEL_INFO].index;
    const loc_eco* l = gStrat.currentLocation;
    if (index < 0 || !l) return;
    Panel p{&gSurfaces[index], gRmScreen.secondBankBase, gPanelMouse.hover, mouseState.leftHeld != 0};
    const int mode = gBuildingPanelMode;
    if (mode == 1) DrawStores(p, l);
    else if (mode >= 2 && mode <= 8) DrawWorkshop(p, l, mode);
    else if (mode == 10) DrawBuilders(p, l);
    else if (mode == 11) DrawAutomanagement(p, l);
}

rmScreen_WorkedLandGrid rmScreen_WorkedLandGridOf(const loc_eco* location) {
    rmScreen_WorkedLandGrid g{};
    int32_t a = num_TruncToInt(mapView_WorkRadius(location));
    if (a < 0) a = 0;
    g.radius = a;
    g.cell = 200 / (2 * a + 1);
    // Taken from the rounded cell size so that the lines divide it evenly. Radius 3 makes 7 cells
    // of 200 / 7 = 28 pixels, a size of 196 and a corner at (14, 10).
    g.size = g.cell * (2 * a + 1);
    g.x = 112 - g.size / 2;
    g.y = 108 - g.size / 2;
    return g;
}

void rmScreen_WorkedLandMapDraw(const loc_eco* location) {
    if (!location) return;
    // The title has its own surface; if that is missing, the map is still drawn.
    if (int16_t t = gPanels[PANEL_GRAPH_TITLE].index; t >= 0)
        draw2d_DrawText(&gSurfaces[t], 115, 0, Text(kWorkedLandTitle), 1, kCentre);
    const int16_t index = gPanels[PANEL_GRAPH_AREA].index;
    if (index < 0) return;
    surface_type* s = &gSurfaces[index];
    const rmScreen_WorkedLandGrid g = rmScreen_WorkedLandGridOf(location);
    draw2d_DrawGrid(s, I16(g.x), I16(g.y), I16(g.size), I16(g.size), I16(g.cell), I16(g.cell), kGridColour);
    draw2d_BlitSprite(s, 104, 100, kLocationMarker);
    const int32_t b = g.cell;
    const uint8_t* layer = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    const bool is555 = display_Is555();
    const unit_of_worked_land* u = location->landRing;
    // The count ends the walk, since a closed ring has no null to stop at; the null test covers a
    // list shorter than its count.
    for (int k = 0; k < location->landUnitCount && u; ++k, u = u->next) {
        // With 28-pixel cells, land in the location's own column starts at 99, one pixel inside
        // the cell edge at 98.
        const int32_t x = -(b / 2) - b * (location->mapX - u->mapX) + 113;
        // The extra cell from the -1 makes y the bottom of the square, 121 for the location's own
        // row with 28-pixel cells, because the bar grows upwards.
        const int32_t y = -(b / 2) - b * (location->mapY - u->mapY - 1) + 107;
        const int32_t q = u->kind == 0 ? 20 : 30;
        // The height is negative to rise from y. Kind 0 fills its square at 20 workers and other
        // kinds at 30: 10 workers of kind 0 in a 28-pixel cell give 27 x 10 / 20, cut to 13
        // pixels.
        const int32_t h = -((b - 1) * u->workers / q);
        uint16_t colour = 0;
        // The bounds are checked before the layer is indexed; land off the map, or a missing
        // layer, leaves the bar black.
        if (layer && u->mapX >= 0 && u->mapY >= 0 && u->mapX < gScreenLink.mapWidth &&
            u->mapY < gScreenLink.mapHeight) {
            const uint8_t e = layer[size_t(u->mapY) * size_t(gScreenLink.mapWidth) + size_t(u->mapX)];
            // Palette entries are three bytes each, stored blue, green, red.
            const uint8_t* bgr = &gPalettes[1][e * 3];
            const int red = bgr[2], green = bgr[1], blue = bgr[0];
            // The pixel layout depends on the display: 555 keeps five bits of green with red from
            // bit 10, while 565 keeps six with red from bit 11.
            colour = is555 ? uint16_t((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3)
                           : uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
        }
        draw2d_FillRect(s, I16(x), I16(y), I16(b - 1), I16(h), colour);
    }
}
