// rm_town_pies.cpp -- the town screens' glance at a location: its goods in
// a grid of icons, and one pie per job comparing the job's people with the
// population and with the places the job offers.
#include <cmath>

#include "gfx2d/background.h"
#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "kernel/numeric.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int32_t kGoodsIconBase = 2170;
constexpr int kGridTitleText = 1425;
constexpr int kNoCapacity = -1;
constexpr int kBuilderCapacity = 8;

struct PieRow {
    int job;
    int quadrant;
    int capacity;  // index into the nine job capacities, or none
    int16_t numberX, numberY;
};
// The pies sit in a two-by-two group per trade family, so the capacity
// order follows the economy's jobs, not the slots'.
constexpr PieRow kPies[10] = {
    {0, 0, 0, 98, 152},   {3, 1, 2, 209, 152},  {1, 2, 1, 209, 412}, {2, 3, 3, 98, 412},
    {4, 0, 4, 320, 152},  {5, 1, 5, 431, 152},  {6, 2, 7, 431, 412}, {7, 3, 6, 320, 412},
    {8, 0, kNoCapacity, 195, 2}, {9, 1, kBuilderCapacity, 417, 2},
};

float JobCapacity(int index) {
    if (index == kBuilderCapacity) return float(gEcoBuilderCap);
    return float(gEcoJobCaps[index]);
}

// The shares divide by the truncated population: a location of fewer than
// one person has no pies to show.
void DrawPies(surface_type* s, const loc_eco* location, int32_t tableFlag) {
    if (!s || !location) return;
    const int32_t p = num_TruncToInt(location->population);
    if (p < 1) return;
    const float small = float(rm_Hypot(75.0f, 104.0f));
    const float large = float(rm_Hypot(159.0f, 104.0f));
    for (int n = 0; n < 10; ++n) {
        const PieRow& pie = kPies[n];
        const float scale = n < 8 ? small : large;
        const float share = float(location->jobs[pie.job]) / float(p);
        const float t1 = std::pow(share, 0.5f) * scale;
        draw2d_DrawPieSegment(s, pie.quadrant, t1, 0.0f, n, 1, tableFlag);
        if (pie.capacity != kNoCapacity) {
            const float t2 = std::pow(JobCapacity(pie.capacity) / float(p), 0.5f) * scale;
            draw2d_DrawPieSegment(s, pie.quadrant, t2 - t1, t1, n, 2, tableFlag);
        }
        if (tableFlag == 0) draw2d_DrawNumber(s, pie.numberX, pie.numberY, location->jobs[pie.job], 10, 0, 1);
    }
}

}  // namespace

void rmScreen_GoodsGridDraw(const loc_eco* location) {
    if (surface_type* title = rmScreen_PanelSurface(PANEL_GRAPH_TITLE))
        draw2d_DrawText(title, 115, 0, textDb_Text(kGridTitleText), 1, 2);
    surface_type* s = rmScreen_PanelSurface(PANEL_GRAPH_AREA);
    if (!s) return;
    for (int j = 0; j < 6; ++j) {
        for (int k = 0; k < 7; ++k) {
            const int i = 7 * j + k;
            const int cx = 22 + 31 * k, cy = 18 + 34 * j;
            // The frame's own offsets cancel, so the icon's middle is the cell's.
            if (const sprite_frame* f = draw2d_Frame(kGoodsIconBase + i))
                draw2d_BlitSprite(s, int16_t(cx - (f->width / 2 + f->xOffset)), int16_t(cy - (f->height / 2 + f->yOffset)),
                                  int16_t(kGoodsIconBase + i));
            draw2d_DrawNumber(s, int16_t(cx), int16_t(22 + 34 * j), rm_GetLocationGoods(location, i), 10, 0, 2);
        }
    }
}

void rmScreen_WorkforcePiesDraw(const loc_eco* location) {
    const int16_t i = gPanels[PANEL_WORKFORCE].index;
    if (i < 0) return;
    draw2d_RestoreBackground(i);
    DrawPies(&gSurfaces[i], location, 0);
}

// The small pies lie in the town map's rectangle, which the overview shows
// while the map is closed.
void rmScreen_TownPiesDraw(const loc_eco* location) { DrawPies(rmScreen_PanelSurface(PANEL_MAP), location, 1); }
