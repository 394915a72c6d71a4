// rm_graph.cpp -- the economy graph: forecast curves of the current
// location drawn against the coming days on the workforce screen.
#include "strategy/screens/rm_graph.h"

#include <algorithm>
#include <cmath>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/colour.h"
#include "gfx2d/shapes.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

// Draws forecast curves for the current location on a scale they share. gGraph owns the lines:
// adding one allocates a curve and sums the forecast's daily changes into it, and removing one
// frees it. A kind is a fixed group of line types, and gGraphType holds the chosen kind, 0 for
// none. Lines are found again through their kind, so the old kind must be removed before
// gGraphType changes.
rmGraph_State gGraph = {};
int32_t gGraphType = 0;
int32_t gGraphWord = 0;

namespace {

// 5-bit red, 6-bit green, 5-bit blue.
constexpr uint8_t kLineRgb[RM_GRAPH_TYPES][3] = {
    {30, 50, 1}, {23, 7, 2},  {29, 56, 22}, {4, 16, 28},  {23, 23, 2}, {28, 55, 28}, {2, 35, 6},
    {7, 30, 17}, {18, 36, 16}, {22, 18, 1}, {23, 46, 23}, {12, 10, 0}, {31, 29, 1},  {4, 7, 27},
    {18, 7, 27}, {25, 10, 5}, {24, 7, 24},  {26, 52, 2},  {18, 37, 18}, {7, 12, 3}};
constexpr int16_t kMarkers[RM_GRAPH_TYPES] = {2180, 2182, 2183, 2181, 2178, 2179, 2170, 2171, 2172, 2175,
                                              2176, 2177, 2187, 2184, 2185, 2186, 2174, 2173, 36,   166};
constexpr int kFirstTypeName = 78;
// Each row ends at -1.
constexpr int8_t kKinds[RM_GRAPH_KINDS][8] = {
    {-1}, {9, 10, 11, -1}, {0, 2, 3, 1, 5, 4, -1}, {8, 7, 6, 4, 18, -1},
    {12, 11, 1, 2, 3, -1}, {13, 5, 4, -1}, {14, 15, 16, 17, -1}};
// 0.02 as a 32-bit float lies just below 0.02: a peak of exactly 50 stays
// within one step.
constexpr double kStepFactor = double(0.02f);
constexpr int kFirstTitle = 745;

// Zero until rmScreen_GraphSetColours packs them for the display's pixel format.
uint16_t gColours[RM_GRAPH_TYPES];

bool ValidType(int type) { return type >= 0 && type < RM_GRAPH_TYPES; }
// Kinds count from 1, so kind k reads row k - 1 of kKinds.
bool ValidKind(int kind) { return kind >= 1 && kind <= RM_GRAPH_KINDS; }

int16_t Trunc16(double v) {
    // Clamped first, because converting a double outside the range of int16_t is undefined.
    return int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

// Two lines, the second one pixel higher, so that a flat stretch reads
// thicker than the axes.
void DoubleLine(surface_type* s, double x, double y, int w, int h, uint16_t colour) {
    draw2d_DrawLine(s, Trunc16(x), Trunc16(y), int16_t(w), int16_t(h), colour, nullptr);
    draw2d_DrawLine(s, Trunc16(x), Trunc16(y - 1), int16_t(w), int16_t(h), colour, nullptr);
}

// sy is pixels per unit of value and sx pixels per day. Screen y grows downwards, so a value below
// zero gives a y greater than RM_GRAPH_BASE.
void DrawCurve(surface_type* s, const rmGraph_Line& line, float sy, float sx) {
    const uint16_t colour = rmScreen_GraphColour(line.type);
    const int16_t marker = rmScreen_GraphMarker(line.type);
    float y = std::min(RM_GRAPH_BASE - sy * line.curve[0], float(RM_GRAPH_BASE));
    float x = RM_GRAPH_LEFT + 1;
    bool below = false;
    for (int j = 0; j < gGraph.days; ++j) {
        const float y2 = RM_GRAPH_BASE - sy * line.curve[j + 1];
        const float x2 = x + sx;
        // Rounds a part pixel up so that neighbouring segments meet: 2.5 gives 3, while a whole 4
        // stays 4.
        const int w = int(std::trunc(x2 - x + 0.99999f));
        if (!(y2 > RM_GRAPH_BASE)) {
            DoubleLine(s, double(x), double(y), w, int(std::trunc(y2 - y)), colour);
            below = false;
        } else if (!below) {
            // The first day below zero ends its segment on the axis and puts the marker beneath
            // it; further days below draw nothing until the curve comes back up.
            DoubleLine(s, double(x), double(y), w, int(std::trunc(RM_GRAPH_BASE - y)), colour);
            draw2d_BlitSprite(s, Trunc16(double(x2 - 1)), RM_GRAPH_BASE + 2, marker);
            below = true;
        }
        y = y2;
        x = x2;
    }
    // A curve that ends below the axis already has its marker there.
    if (!below) draw2d_BlitSprite(s, RM_GRAPH_LEFT + RM_GRAPH_WIDTH + 3, Trunc16(double(y - 8)), marker);
}

// The season letters at their day of the year, when it lies ahead within
// the horizon.
void DayLetter(surface_type* s, int day, const char* letter) {
    const float today = gCalendar.dayOfYear;
    const int horizon = gGraph.days;
    // Both ends are excluded and the year does not wrap: on day 350, day 120 is not ahead and gets
    // no letter.
    if (horizon <= 0 || !(today < float(day) && float(day) < today + float(horizon))) return;
    // With today 100 and a horizon of 40, day 120 lands half the graph's width along, plus 10
    // pixels.
    const int x = int(std::trunc((float(day) - today) * float(RM_GRAPH_WIDTH) / float(horizon) + 10.0f));
    draw2d_DrawText(s, int16_t(x), RM_GRAPH_BASE, letter, 0, 2);
}

}  // namespace

void rmScreen_GraphSetColours() {
    const bool is555 = display_Is555();
    for (int t = 0; t < RM_GRAPH_TYPES; ++t) {
        const uint8_t* c = kLineRgb[t];
        // The 555 format drops green's lowest bit: {30, 50, 1} packs green as 25 there and as 50
        // in 565.
        gColours[t] = is555 ? uint16_t((c[0] << 10) | ((c[1] >> 1) << 5) | c[2])
                            : uint16_t((c[0] << 11) | (c[1] << 5) | c[2]);
    }
    rmScreen_GraphForgetLines();
}

// Drops the lines without freeing their curves; rmScreen_GraphClear frees them first.
void rmScreen_GraphForgetLines() { gGraph = {}; }

uint16_t rmScreen_GraphColour(int type) { return ValidType(type) ? gColours[type] : 0; }
int16_t rmScreen_GraphMarker(int type) { return ValidType(type) ? kMarkers[type] : 0; }

float rmScreen_GraphAmount(const loc_eco* location, int type) {
    return ValidType(type) ? eco_SeriesValue(location, type) : 0.0f;
}

// The forecast keeps each day's value less the value it started from, and
// in entry 0 the value at the start of its last step: a day's change is the
// difference of two days, the first day's its own entry.
float rmScreen_GraphChange(int type, int day) {
    if (!ValidType(type) || day < 1 || day >= FORECAST_CURVE_DAYS) return 0.0f;
    const float* c = gEcoForecast.curves[type];
    // With c[1] = 5 and c[2] = 8, the changes are 5 and then 3.
    return day == 1 ? c[1] : c[day] - c[day - 1];
}

void rmScreen_GraphAddLine(const loc_eco* location, int type) {
    // The first line sets the horizon for all that follow, so every curve has the same length. The
    // clamp keeps the last day inside the forecast's arrays.
    if (gGraph.lineCount == 0) {
        gGraph.xUnit = 1.0f;
        gGraph.yStep = 50.0f;
        gGraph.days = std::clamp(eco_ForecastHorizon(), 0, FORECAST_CURVE_DAYS - 1);
        gGraph.yMaximum = 0.0f;
    }
    if (gGraph.lineCount >= RM_GRAPH_MAX_LINES) return;
    const int days = gGraph.days;
    // One entry more than the days, since entry 0 holds the present amount. The line owns the
    // block until it is removed or the graph cleared.
    float* curve = static_cast<float*>(kernel_Alloc(uint32_t(days + 1) * sizeof(float)));
    if (!curve) return;
    const float v = rmScreen_GraphAmount(location, type);
    curve[0] = v;
    float peak = std::max(v, 0.0f);
    for (int i = 1; i <= days; ++i) {
        // An amount of 100 with changes of 5 and 3 gives 100, 105, 108.
        curve[i] = curve[i - 1] + rmScreen_GraphChange(type, i);
        peak = std::max(peak, curve[i]);
    }
    // Rounds the peak up to a multiple of 50, at least 50: 0 and 50 give 50, 51 gives 100, 120
    // gives 150.
    const float candidate = float(50.0 * (std::trunc(double(peak) * kStepFactor) + 1.0));
    if (candidate > gGraph.yMaximum) gGraph.yMaximum = candidate;
    rmGraph_Line& line = gGraph.lines[gGraph.lineCount++];
    line.name = textDb_Text(kFirstTypeName + (ValidType(type) ? type : 0));
    line.type = type;
    line.curve = curve;
}

// Closes the gaps in place, so the remaining lines keep their order. The vertical scale is not
// lowered here; it starts afresh when a line is added to an empty graph.
void rmScreen_GraphRemoveType(int type) {
    int kept = 0;
    for (int i = 0; i < gGraph.lineCount; ++i) {
        if (gGraph.lines[i].type == type) {
            kernel_Free(gGraph.lines[i].curve);
            continue;
        }
        gGraph.lines[kept++] = gGraph.lines[i];
    }
    // The vacated slots still hold copies of curve pointers, which are cleared so that each curve
    // has one owner.
    for (int i = kept; i < gGraph.lineCount; ++i) gGraph.lines[i] = {};
    gGraph.lineCount = kept;
}

void rmScreen_GraphClear() {
    for (int i = 0; i < gGraph.lineCount; ++i) kernel_Free(gGraph.lines[i].curve);
    gGraph = {};
}

void rmScreen_GraphAddKind(const loc_eco* location, int kind) {
    if (!ValidKind(kind)) return;
    for (const int8_t* t = kKinds[kind - 1]; *t >= 0; ++t) rmScreen_GraphAddLine(location, *t);
}

// Kinds share types (type 4 is in kinds 3, 4 and 6), so this would also take lines from another
// kind if two were on the graph together.
void rmScreen_GraphRemoveKind(int kind) {
    if (!ValidKind(kind)) return;
    for (const int8_t* t = kKinds[kind - 1]; *t >= 0; ++t) rmScreen_GraphRemoveType(*t);
}

void rmScreen_GraphSelectKind(int button) {
    // Buttons 8 and 9 leave the graph for another view; the others are kind numbers.
    if (button == 8 || button == 9) {
        const uint8_t view = button == 8 ? 2 : 0;
        if (gWorkforceMapMode == view) return;
        // The lines go with the kind, or the next kind would find them
        // still there and draw them as its own.
        rmScreen_GraphRemoveKind(gGraphType);
        gWorkforceMapMode = view;
        gGraphType = 0;
        gPanels[PANEL_GRAPH_AREA].redraw = 1;
        return;
    }
    // Choosing the kind already on show does nothing. Leaving the graph sets gGraphType to 0, so
    // the same kind can be chosen again afterwards.
    if (!ValidKind(button) || button == gGraphType) return;
    // Removing the old lines first also empties the graph, which makes the next line added reset
    // the scale and horizon.
    rmScreen_GraphRemoveKind(gGraphType);
    gWorkforceMapMode = 1;
    gGraphType = button;
    rmScreen_GraphAddKind(gStrat.currentLocation, button);
    gPanels[PANEL_GRAPH_AREA].redraw = 1;
}

void rmScreen_GraphDraw(surface_type* s) {
    if (!s) return;
    draw2d_DrawLine(s, RM_GRAPH_LEFT, RM_GRAPH_BASE - RM_GRAPH_HEIGHT, 0, RM_GRAPH_HEIGHT, RM_GRAPH_AXIS_COLOUR,
                    nullptr);
    draw2d_DrawLine(s, RM_GRAPH_LEFT, RM_GRAPH_BASE, RM_GRAPH_WIDTH, 0, RM_GRAPH_AXIS_COLOUR, nullptr);
    draw2d_DrawNumber(s, 13, 14, int32_t(gGraph.yMaximum), 10, 0, 2);
    draw2d_DrawNumber(s, RM_GRAPH_LEFT + RM_GRAPH_WIDTH + 3, RM_GRAPH_BASE, gGraph.days, 10, 0, 2);
    // One tick for each 50 units: a maximum of 150 gives three. At zero the loop does not run, so
    // nothing is divided by n.
    const int n = int(gGraph.yMaximum / 50.0f);
    for (int i = 1; i <= n; ++i)
        draw2d_DrawLine(s, RM_GRAPH_LEFT, int16_t(RM_GRAPH_BASE - i * RM_GRAPH_HEIGHT / n), -3, 0,
                        RM_GRAPH_AXIS_COLOUR, nullptr);
    // Twelve marks whatever the horizon, so the days between two marks vary with it.
    for (int i = 1; i <= 12; ++i)
        draw2d_DrawLine(s, int16_t(i * RM_GRAPH_WIDTH / 12 + 10), RM_GRAPH_BASE, 0, 3, RM_GRAPH_AXIS_COLOUR,
                        nullptr);
    // No line, or a horizon of nothing: no scale to draw by.
    if (gGraph.yMaximum <= 0.0f || gGraph.days <= 0) return;
    const float sy = float(RM_GRAPH_HEIGHT) / gGraph.yMaximum;
    const float sx = float(RM_GRAPH_WIDTH) / float(gGraph.days);
    for (int i = 0; i < gGraph.lineCount; ++i) DrawCurve(s, gGraph.lines[i], sy, sx);
}

void rmScreen_GraphPanelDraw(surface_type* area, surface_type* title) {
    const int t = gGraphType;
    if (t != 0) {
        // Rebuilt at each draw, so the curves follow the current location and its latest forecast.
        rmScreen_GraphRemoveKind(t);
        rmScreen_GraphAddKind(gStrat.currentLocation, t);
    }
    // Kind 1 has no lines and shows the goods grid instead; with no kind chosen the axes are still
    // drawn.
    if (t != 1) rmScreen_GraphDraw(area);
    if (t == 1) {
        rmScreen_GoodsGridDraw(gStrat.currentLocation);
    } else if (t >= 2 && t <= 8) {
        if (title) draw2d_DrawText(title, 115, 0, textDb_Text(kFirstTitle + t), 1, 2);
        if (area) {
            if (t == 3 || t == 6) DayLetter(area, 120, "S");
            if (t == 3 || t == 5) DayLetter(area, 244, "H");
        }
    }
}
