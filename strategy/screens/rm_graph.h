// rm_graph.h -- the workforce screen's economy graph: up to five forecast
// curves of the current location, a kind (a group of quantities) at a time,
// and the view of the graph panel that the row of graph buttons chooses.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

class loc_eco;

constexpr int RM_GRAPH_TYPES = 20;      // the forecast series
constexpr int RM_GRAPH_MAX_LINES = 5;
constexpr int RM_GRAPH_KINDS = 7;
constexpr uint16_t RM_GRAPH_AXIS_COLOUR = 0xC618;
// The plot: the axes' corner, their lengths in pixels.
constexpr int RM_GRAPH_LEFT = 9, RM_GRAPH_BASE = 194, RM_GRAPH_HEIGHT = 170, RM_GRAPH_WIDTH = 185;

struct rmGraph_Line {
    const char* name;
    int32_t type;
    float* curve;  // days + 1 values, a kernel block
};
struct rmGraph_State {
    int32_t lineCount;
    float xUnit, yStep;
    int32_t days;
    float yMaximum;
    rmGraph_Line lines[RM_GRAPH_MAX_LINES];
};
extern rmGraph_State gGraph;
// The kind shown (0 none, 1-7).  The view is the workforce map mode:
// 0 worked-land minimap, 1 the graph, 2 the goods grid.
extern int32_t gGraphType;
// The graph's second word, cleared with the kind when a campaign starts or
// is loaded; nothing else sets it.
extern int32_t gGraphWord;

// Colours (by the display's pixel form), names, markers and kinds; the line
// table starts empty without giving its curves back, since a new or loaded
// campaign has already replaced the heap they came from.
void rmScreen_GraphSetColours();
uint16_t rmScreen_GraphColour(int type);
int16_t rmScreen_GraphMarker(int type);
// Type t's amount today and its change on day i (1-365); 0 outside 0-19.
float rmScreen_GraphAmount(const loc_eco* location, int type);
float rmScreen_GraphChange(int type, int day);

// From the graph button row: 1-7 a kind, 8 the goods grid, 9 the minimap.
void rmScreen_GraphSelectKind(int button);
void rmScreen_GraphAddKind(const loc_eco* location, int kind);
void rmScreen_GraphRemoveKind(int kind);
void rmScreen_GraphAddLine(const loc_eco* location, int type);
void rmScreen_GraphRemoveType(int type);
void rmScreen_GraphDraw(surface_type* s);
// Every line's curve back to the heap (the graph's tests and state ends).
void rmScreen_GraphClear();
// The line table emptied without giving the curves back: the heap they
// came from has been replaced (a new or loaded campaign, a battle's
// return).  The kind stays; its lines come back with the next draw.
void rmScreen_GraphForgetLines();
// Screen 9's graph panel in view 1: the kind's lines afresh, the graph,
// the title and the season letters.
void rmScreen_GraphPanelDraw(surface_type* area, surface_type* title);
