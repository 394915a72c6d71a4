// map_overlay.cpp -- the map view's background from the map image and the
// markers over it: locations, strongholds, armies, caravans and routes.
#include "strategy/screens/map_overlay.h"

#include <cstring>

#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/marker.h"
#include "gfx2d/pix16_kernels.h"
#include "gfx2d/shapes.h"
#include "gfx2d/surface.h"
#include "kernel/numeric.h"
#include "platform/display/display.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/screens/rm_keys.h"

namespace {

// Paints the campaign map in layers: the background sampled from the map image, then caravans,
// armies, strongholds and locations, each over the ones before. The marker drawers fetch the
// surface, ask mapView_CellShown what the player may see, turn map points into view points through
// ViewPoint and choose a sprite as an offset from the map bank's base, mostly shifted by the
// relation level between clans. The view's centre and zoom, the hovered objects and the show-all
// flag are shared state that the drawers read.
constexpr int kShownAbove = 200;
constexpr int kNameFont = 6;
// Offsets from the bank base, with the relation level added last: a large capital at level 2 is 64
// + 6 + 2 = 72.
constexpr int kLocationMarker = 28, kLargeLocationMarker = 64, kCapitalShift = 6;
constexpr int kCurrentMarker = 184, kCurrentCapitalMarker = 185;
constexpr uint8_t kLargeMarkerCondition = 7;
constexpr int kStrongholdMarker = 163, kFinishedStrongholdMarker = 164;
constexpr int kArmyMarker = 82, kArmyBadge = 94, kHomeShift = -15;
// The guard badge lies in the army badges' set, 94 + 7 = 101, so it steps by the same eight frames
// per relation level.
constexpr int kEmptyCaravan = 10, kLoadedCaravan = 16, kGuardBadge = 101;
constexpr int kRouteDot = 46;
constexpr int kBadgesPerLevel = 8;
// Zoom is map cells per view pixel, so a smaller number is a closer view and these limits are
// tested with "at or below".
constexpr float kNamesZoom = 0.8f;
constexpr float kDotsEveryPointZoom = 0.4f, kHalfwayZoom = 0.16f;
constexpr int kWideStride = 13;
constexpr int kDotMargin = 4;

int32_t MapBase() { return gRmScreen.mapBankBase; }

int16_t Frame(int offset) { return num_Narrow<int16_t>(MapBase() + offset); }

uint8_t PlayerClan() { return gStrat.currentClan; }

// A location of this kind stands out with the larger marker.
bool LargeMarker(const loc_eco* l) { return l->condition == kLargeMarkerCondition; }
// The start locations are the territories' capitals.
bool Capital(const loc_eco* l) { return l->canFound != 0; }

// The view point of a map point.
void ViewPoint(float mx, float my, int32_t* x, int32_t* y) {
    // The result comes back in gMapView, so it is copied out at once, before another conversion
    // can replace it.
    mapView_MapToView(double(mx), double(my));
    *x = gMapView.viewX;
    *y = gMapView.viewY;
}

// Adds the increment to each channel of a pixel, each channel kept at its
// top: a bright cell must not carry into the channel above.
uint16_t AddPerChannel(uint16_t p, int r, int g, int b, bool is555) {
    // Green starts at bit 5 in both formats; only its width and the place of red differ.
    const int gShift = 5, rShift = is555 ? 10 : 11;
    const int gMax = is555 ? 31 : 63;
    int pr = (p >> rShift) & 31, pg = (p >> gShift) & gMax, pb = p & 31;
    pr = pr + r > 31 ? 31 : pr + r;
    pg = pg + g > gMax ? gMax : pg + g;
    pb = pb + b > 31 ? 31 : pb + b;
    return uint16_t(pr << rShift | pg << gShift | pb);
}

// The hovered territory's pixels of a sampled row lightened, red and blue
// by 2 and green by 4; every pixel when there are no territories to ask.
template <bool kIs555>
void LightenRow(uint16_t* row, int32_t count, const uint8_t* territories, const int32_t* columns, uint8_t hovered) {
    constexpr int kRb = 2, kG = 4;
    if (!territories) {
        for (int32_t i = 0; i < count; ++i) row[i] = AddPerChannel(row[i], kRb, kG, kRb, kIs555);
        return;
    }
    // The owners gathered first, so that the lightening runs on whole
    // rows with no load in its way.
    static uint8_t owners[2048];
    // The buffer holds 2048 entries, so count must not exceed that; mapView_DrawBackground caps
    // its width at the same number.
    for (int32_t i = 0; i < count; ++i) owners[i] = territories[columns[i]];
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t lit = AddPerChannel(row[i], kRb, kG, kRb, kIs555);
        row[i] = owners[i] == hovered ? lit : row[i];
    }
}

// Asks for the cache lines of cells first to last of an image row.
void PrefetchCells(const uint16_t* row, int32_t first, int32_t last) {
    const char* bytes = reinterpret_cast<const char*>(row);
    const size_t end = size_t(last + 1) * sizeof(uint16_t);
    for (size_t at = size_t(first) * sizeof(uint16_t); at < end; at += 64) __builtin_prefetch(bytes + at);
    // The steps of 64 start at the first cell, not at a cache line's edge, so the last byte is
    // asked for separately. For cells 0 to 40 the loop asks for bytes 0 and 64, and this line for
    // byte 81.
    __builtin_prefetch(bytes + end - 1);
}

// The resource colour of a cell: its land type through the resource
// palette, shaded by its height, each channel kept within its field.
uint16_t ResourceColour(uint8_t landType, uint8_t height, bool is555) {
    const uint8_t* e = &gPalettes[1][landType * 3];  // blue, green, red
    // The height scales brightness from 64 to 319. At height 192 the factor is 256 and a full 255
    // gives red 31 and green 63; at height 0 red falls to 7. Above 192 bright entries would pass
    // their fields, hence the caps.
    const int s = height + 64;
    int r = (e[2] * s) >> 11, g = (e[1] * s) >> 10, b = (e[0] * s) >> 11;
    if (r > 31) r = 31;
    if (g > 63) g = 63;
    if (b > 31) b = 31;
    return is555 ? uint16_t(r << 10 | (g >> 1) << 5 | b) : uint16_t(r << 11 | g << 5 | b);
}

// What the background does with the hovered territory's cells.
enum HoverMode { HOVER_NONE, HOVER_RESOURCES, HOVER_LIGHTEN };

void DrawName(surface_type* s, int32_t x, int32_t y, const char* text) {
    draw2d_DrawText(s, num_Saturate<int16_t>(x), num_Saturate<int16_t>(y), text, kNameFont, 0);
}

}  // namespace

// Gives null for an index outside the surfaces in use, and the drawers then paint nothing.
surface_type* mapView_Surface() {
    const int16_t i = gMapInputSurface;
    return i >= 0 && i < kMaxSurfaces && i < gSurfaceCount ? &gSurfaces[i] : nullptr;
}

// A cell off the map is never shown, even with gShowAll, which also protects the layer index.
// Otherwise the known layer decides: 200 is still hidden, 201 is shown. With no known layer
// nothing is shown.
int mapView_CellShown(int x, int y) {
    if (x < 0 || y < 0 || x >= gScreenLink.mapWidth || y >= gScreenLink.mapHeight) return 0;
    if (gShowAll) return 1;
    const uint8_t* known = gScreenLink.mapLayers[MAP_LAYER_KNOWN];
    return known && known[size_t(y) * size_t(gScreenLink.mapWidth) + size_t(x)] > kShownAbove;
}

void mapView_DrawBackground() {
    surface_type* s = mapView_Surface();
    // Clamped before the centre and zoom are read below, so the sampling starts from the corrected
    // view.
    mapView_ClampView();
    const int32_t mw = gScreenLink.mapWidth, mh = gScreenLink.mapHeight;
    if (!s || !s->pixels || !gMapImage || mw <= 0 || mh <= 0) return;
    const int32_t w = s->width, h = s->height;
    const bool is555 = display_Is555();

    // 16.16 from the view's top-left cell, each pixel the cell under it;
    // columns and rows past the image repeat its edge.
    const double zoom = double(gMapView.zoom);
    // Cells per pixel in 16.16: a zoom of 0.5 gives 32768, so each cell covers two pixels. For a
    // view 640 wide centred on column 200, left is 200 - 0.5 * 640 * 0.5 = 40 cells.
    const int64_t step = int64_t(zoom * 65536.0);
    const int64_t left = int64_t((double(gMapView.centreX) - zoom * double(w) * 0.5) * 65536.0);
    const int64_t top = int64_t((double(gMapView.centreY) - zoom * double(h) * 0.5) * 65536.0);
    static int32_t columns[2048];
    // Only the first 2048 pixels of a wider surface are painted, which keeps the column table and
    // LightenRow's buffer within bounds.
    const int32_t shownW = w < 2048 ? w : 2048;
    for (int32_t i = 0; i < shownW; ++i) {
        int64_t c = (left + step * i) >> 16;
        columns[i] = int32_t(c < 0 ? 0 : c >= mw ? mw - 1 : c);
    }
    // Every row samples the same columns: planned once a frame, kept to
    // reuse its room.
    static pix16_ColumnPlan plan;
    pix16_PlanColumns(&plan, columns, shownW, mw);

    const uint8_t hovered = gMapView.hoveredTerritory;
    HoverMode mode = HOVER_NONE;
    if (hovered != 0 && hovered != MAP_NO_TERRITORY) {
        // The resource view and the SCREEN_TMAIN screen recolour the hovered territory by its
        // land; elsewhere it is only lightened.
        mode = gMapView.resourceView || gRmScreen.currentScreen == SCREEN_TMAIN ? HOVER_RESOURCES : HOVER_LIGHTEN;
    }
    const uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    const uint8_t* resources = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    const territory_record* tr = territory_Get(hovered);
    const bool markers = gMapView.markers != 0;
    const bool seen = tr && tr->seenBy[PlayerClan()];
    // Land is shown only for a territory the player's clan has seen, with markers on and all three
    // layers present. Failing that, the row is drawn plain rather than lightened.
    if (mode == HOVER_RESOURCES && !(markers && seen && territories && heights && resources)) mode = HOVER_NONE;
    // With markers off the territory layer is not needed, because LightenRow then gets null and
    // lightens the whole view.
    if (mode == HOVER_LIGHTEN && markers && !territories) mode = HOVER_NONE;

    // Clamped rows are never negative, so the first view row cannot match and previousDst is set
    // before any copy.
    int32_t previousRow = -1;
    const uint16_t* previousDst = nullptr;
    for (int32_t j = 0; j < h; ++j) {
        int64_t r = (top + step * j) >> 16;
        const int32_t row = int32_t(r < 0 ? 0 : r >= mh ? mh - 1 : r);
        const size_t rowAt = size_t(row) * size_t(mw);
        const uint16_t* src = gMapImage + rowAt;
        uint16_t* dst = reinterpret_cast<uint16_t*>(s->pixels + j * s->pitch);
        // Zoomed in, a map row fills several view rows in a run: the run's
        // first is sampled, the others copy it.
        if (row == previousRow) {
            // Copies finished pixels, hover colouring included. Rows clamped to the top or bottom
            // edge take this path as well.
            memcpy(dst, previousDst, size_t(shownW) * sizeof(uint16_t));
            continue;
        }
        previousRow = row;
        previousDst = dst;
        // The next map row this view samples is asked for while this one is
        // drawn: the processor's own read-ahead follows a row along, not
        // the jump to the next.
        const int64_t below = (top + step * (j + 1)) >> 16;
        // Zoomed in, or above the image's top, the next view row can fall on this same map row, so
        // at least the following one is taken. At zoom 3, map row 10 asks for row 13.
        const int64_t next = below > row ? below : row + 1;
        if (next < mh && shownW > 0)
            PrefetchCells(gMapImage + size_t(next) * size_t(mw), columns[0], columns[shownW - 1]);
        switch (mode) {
        case HOVER_NONE:
            pix16_GatherRow(dst, src, plan);
            break;
        case HOVER_RESOURCES:
            for (int32_t i = 0; i < shownW; ++i) {
                const size_t at = rowAt + size_t(columns[i]);
                // Layers are indexed from the map's start and src from the row's start, so only
                // the former add rowAt.
                dst[i] = territories[at] == hovered ? ResourceColour(resources[at], heights[at], is555)
                                                    : src[columns[i]];
            }
            break;
        case HOVER_LIGHTEN:
            pix16_GatherRow(dst, src, plan);
            if (is555)
                LightenRow<true>(dst, shownW, markers ? territories + rowAt : nullptr, columns, hovered);
            else
                LightenRow<false>(dst, shownW, markers ? territories + rowAt : nullptr, columns, hovered);
            break;
        }
    }
}

void mapView_DrawLocations() {
    loc_eco* l = gStrat.currentLocation;
    // Ends at the count or at a null link, whichever comes first, so a list that closes on itself
    // is walked once.
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) {
        // With markers off, locations appear only under gShowAll; what the player knows is not
        // consulted.
        const bool shown = gMapView.markers ? mapView_CellShown(l->mapX, l->mapY) != 0 : gShowAll != 0;
        if (shown) mapView_DrawLocation(l);
    }
}

void mapView_DrawLocation(loc_eco* l) {
    surface_type* s = mapView_Surface();
    if (!s || !l) return;
    int32_t x = 0, y = 0;
    ViewPoint(float(l->mapX), float(l->mapY), &x, &y);
    const bool hovered = gScreenLink.viewLocation == l;
    const bool capital = Capital(l);
    int offset = (LargeMarker(l) ? kLargeLocationMarker : kLocationMarker) + (capital ? kCapitalShift : 0);
    uint16_t colour = 0;
    // The hovered location keeps the level 0 sprite and a near-white circle; the others take both
    // sprite and colour from the relation to the player's clan.
    if (hovered) {
        colour = pix16_PackRgb(30, 30, 30);
    } else {
        colour = pix16_RelationColour(PlayerClan(), l->clan);
        offset += clan_RelationLevelBetween(PlayerClan(), l->clan);
    }
    const int16_t vx = num_Saturate<int16_t>(x), vy = num_Saturate<int16_t>(y);
    // The radius is in map cells; dividing by the zoom gives pixels, so 12 cells at zoom 0.5
    // become 24.
    const double radius = double(mapView_WorkRadius(l)) / double(gMapView.zoom);
    // A second circle one pixel further out thickens the hovered location's ring.
    if (hovered) draw2d_DrawCircle(s, vx, vy, colour, num_Saturate<int16_t>(num_TruncToInt(radius + 1.0)));
    draw2d_DrawCircle(s, vx, vy, colour, num_Saturate<int16_t>(num_TruncToInt(radius)));
    // Replaces the whole offset worked out above, so the current location's sprite ignores size,
    // relation and hover. Its circle keeps the colour already chosen.
    if (l == gStrat.currentLocation) offset = capital ? kCurrentCapitalMarker : kCurrentMarker;
    draw2d_BlitSpriteCentred(s, vx, vy, Frame(offset));
    if (!gMapView.names) return;
    if (hovered) {
        DrawName(s, x + 12, y - 8, l->name);
        if (const clan_record* c = clan_Get(l->clan)) DrawName(s, x + 12, y + 4, c->name);
    } else if (gMapView.zoom <= kNamesZoom || capital) {
        DrawName(s, x + 12, y - 8, l->name);
    }
}

void mapView_DrawBuildings() {
    surface_type* s = mapView_Surface();
    if (!s || !gMapView.markers) return;
    const uint16_t white = pix16_PackRgb(31, 31, 31);
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) {
        loc_building* b = l->buildingRing;
        for (int k = 0; b && k < l->buildingCount; ++k, b = b->next) {
            // Types below BUILDING_GROUP_FIRST get no marker on the map; subtracting that value
            // below turns the type into the radius index.
            if (b->type < BUILDING_GROUP_FIRST || !mapView_CellShown(b->mapX, b->mapY)) continue;
            int32_t x = 0, y = 0;
            ViewPoint(float(b->mapX), float(b->mapY), &x, &y);
            int offset = kStrongholdMarker;
            // An unfinished stronghold has one sprite for every clan. A finished one adds the
            // relation level, unless it is hovered.
            if (b->complete == 1) {
                offset = kFinishedStrongholdMarker;
                if (gScreenLink.viewBuilding != b && b->location)
                    offset += clan_RelationLevelBetween(PlayerClan(), b->location->clan);
            }
            const int16_t vx = num_Saturate<int16_t>(x), vy = num_Saturate<int16_t>(y);
            draw2d_BlitSpriteCentred(s, vx, vy, Frame(offset));
            const double r = double(mapView_StrongholdRadius(b->type - BUILDING_GROUP_FIRST)) / double(gMapView.zoom);
            draw2d_DrawCircle(s, vx, vy, white, num_Saturate<int16_t>(num_TruncToInt(r)));
        }
    }
    // The stronghold waiting to be placed follows the cursor over the
    // current location's territory.
    if (gRmScreen.currentScreen == SCREEN_TWORKERS && gPlaceStrongholdMode && gStrat.currentLocation &&
        gHoveredSurface == gMapInputSurface &&
        gMapView.hoveredTerritory == gStrat.currentLocation->territory) {
        const double r = double(mapView_StrongholdRadius(gPlaceStrongholdMode)) / double(gMapView.zoom);
        draw2d_DrawCircle(s, gPanelMouse.x, gPanelMouse.y, white, num_Saturate<int16_t>(num_TruncToInt(r)));
    }
}

void mapView_DrawArmies() {
    surface_type* s = mapView_Surface();
    if (!s || gMapView.armiesHidden) return;
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) {
        army* a = l->armyRing;
        for (int k = 0; a && k < l->armyCount; ++k) {
            const army* f = a;
            const int cx = num_TruncToInt(f->x), cy = num_TruncToInt(f->y);
            // Without gShowAll an army must be both moving and on a shown cell, so standing armies
            // are not drawn, the player's own included.
            if (gShowAll || (f->moving && mapView_CellShown(cx, cy))) {
                // Drawn before the marker so that the dots lie under it. Other clans' routes stay
                // hidden unless gShowAll is on.
                if (gShowAll || f->clan == PlayerClan()) mapView_DrawRoute(f->route, f->speed, ROUTE_DOTS_ARMY);
                int32_t x = 0, y = 0;
                ViewPoint(f->x, f->y, &x, &y);
                // An exact comparison: the army counts as being there only when its position
                // equals the location's whole-number cell.
                const auto on = [&](const loc_eco* at) {
                    return at && float(at->mapX) == f->x && float(at->mapY) == f->y;
                };
                // Moved 15 pixels left at its home or target, since locations are painted later
                // and would cover it.
                const int32_t shift = on(f->home) || on(f->targetLocation) ? kHomeShift : 0;
                const int homeClan = f->home ? f->home->clan : f->clan;
                // The marker's level comes from the clan that holds the home location, while the
                // badge below uses the army's own clan; the two can differ.
                const int level = clan_RelationLevelBetween(PlayerClan(), homeClan);
                const int marker = kArmyMarker + (gScreenLink.viewArmy == a ? 0 : level);
                draw2d_BlitSpriteCentred(s, num_Saturate<int16_t>(x + shift), num_Saturate<int16_t>(y), Frame(marker));
                int badge = 6;
                switch (f->order) {
                case 1: badge = 1; break;
                case 2: badge = 3; break;
                case 3: case 10: badge = 4; break;
                case 4: badge = 2; break;
                case 7: badge = 0; break;
                case 11: badge = 5; break;
                case 13: badge = 7; break;
                default: break;
                }
                const int armyLevel = clan_RelationLevelBetween(PlayerClan(), f->clan);
                // Badges come in rows of eight, one row per level: order 3 picks badge 4, and at
                // level 2 the offset is 94 + 4 + 16 = 114.
                draw2d_BlitSpriteCentred(s, num_Saturate<int16_t>(x + shift + 5), num_Saturate<int16_t>(y + 6),
                                         Frame(kArmyBadge + badge + kBadgesPerLevel * armyLevel));
            }
            a = a->next;
        }
    }
}

void mapView_DrawCaravans() {
    surface_type* s = mapView_Surface();
    if (!s || !gMapView.caravans) return;
    caravan* c = gCaravans.head;
    for (int n = 0; c && n < gCaravans.count; ++n, c = c->next) {
        const int cx = num_TruncToInt(c->x), cy = num_TruncToInt(c->y);
        if (!gShowAll && !mapView_CellShown(cx, cy)) continue;
        const int clan = caravan_HomeClan(c);
        if (gShowAll || clan == PlayerClan()) mapView_DrawRoute(c->route, c->speed, ROUTE_DOTS_CARAVAN);
        // Stays 0 while the caravan is buying, so it gets the empty sprite and no number whatever
        // its lines hold.
        int load = 0;
        if (c->state != CARAVAN_BUYING)
            for (int k = 0; k < c->lineCount && k < CARAVAN_LINES; ++k) load += c->amounts[k];
        const bool hovered = gScreenLink.viewCaravan == c;
        const int level = clan_RelationLevelBetween(PlayerClan(), clan);
        int32_t x = 0, y = 0;
        ViewPoint(c->x, c->y, &x, &y);
        const int16_t vx = num_Saturate<int16_t>(x), vy = num_Saturate<int16_t>(y);
        draw2d_BlitSpriteCentred(s, vx, vy, Frame((load ? kLoadedCaravan : kEmptyCaravan) + (hovered ? 0 : level)));
        // Steps by eight per level, unlike the caravan sprite above, which steps by one; hovering
        // drops both to level 0.
        if (c->guard)
            draw2d_BlitSpriteCentred(s, num_Saturate<int16_t>(x + 7), num_Saturate<int16_t>(y + 7),
                                     Frame(kGuardBadge + (hovered ? 0 : kBadgesPerLevel * level)));
        if (load)
            draw2d_DrawNumber(s, num_Saturate<int16_t>(x - 2), num_Saturate<int16_t>(y + 13), load, 10, kNameFont, 2);
    }
}

void mapView_DrawRoute(const route_path* path, float stride, int32_t colour) {
    surface_type* s = mapView_Surface();
    if (!s || !path || path->count <= 0 || !path->points) return;
    const int32_t n = path->count;
    // A stride below one point would never leave the start: every point.
    int32_t g = num_TruncToInt(stride);
    if (g < 0) g = -g;
    if (g < 1) g = 1;
    const float zoom = gMapView.zoom;
    // Zoomed out, only every cycle-th shown point gets a dot: at zoom 1.0 one in four, at 0.5 one
    // in two. Below 0.25 the cycle is 0 and the counter resets at each point.
    const int32_t cycle = num_TruncToInt(zoom * 4.0f);
    const int16_t dot = Frame(kRouteDot + colour);
    // Measured from the dot's centre; the margin of 4 applies only to the right and bottom edges.
    const auto inside = [s](int32_t x, int32_t y) {
        return x > 0 && y > 0 && x < s->width - kDotMargin && y < s->height - kDotMargin;
    };
    int32_t counter = 0;
    bool havePrevious = false;
    int32_t px = 0, py = 0;
    int64_t f = 0;
    for (;;) {
        // Stepping comes before drawing, so point 0 gets no dot.
        f += g;
        const bool last = f >= n;
        // The final step is cut back to the last point, so the route's end is always visited: 10
        // points at stride 4 give 4, 8 and 9.
        const route_point& p = path->points[last ? n - 1 : f];
        if (mapView_CellShown(p.x, p.y)) {
            int32_t x = 0, y = 0;
            ViewPoint(float(p.x), float(p.y), &x, &y);
            // Wide strides already space the dots out, so they are not thinned further.
            if ((zoom <= kDotsEveryPointZoom || counter == 0 || g > kWideStride) && inside(x, y))
                draw2d_BlitSpriteCentred(s, num_Saturate<int16_t>(x), num_Saturate<int16_t>(y), dot);
            // Counts shown points even when they fall outside the view, so scrolling does not
            // change which points carry dots.
            if (++counter >= cycle) counter = 0;
            // The first shown point has no shown point before it to halve.
            if ((zoom < kHalfwayZoom || g > kWideStride) && havePrevious) {
                // Very close in, or with a wide stride, the gaps between dots grow large, so one
                // more goes midway between this point and the previous shown one.
                const int32_t hx = (x + px) / 2, hy = (y + py) / 2;
                if (inside(hx, hy)) draw2d_BlitSpriteCentred(s, num_Saturate<int16_t>(hx), num_Saturate<int16_t>(hy), dot);
            }
            // Kept even when the point lies outside the view, so that a midpoint just inside the
            // edge can still be drawn.
            px = x;
            py = y;
            havePrevious = true;
        }
        if (last) break;
    }
}

void mapView_DrawMapBlock() {
    // Must come first: it overwrites the view's pixels and would wipe out markers drawn before it.
    mapView_DrawBackground();
    mapView_DrawCaravans();
    mapView_DrawArmies();
    mapView_DrawBuildings();
    mapView_DrawLocations();
}
