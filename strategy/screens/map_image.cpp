// map_image.cpp -- the campaign map image: one pixel a cell, coloured from
// the map layers as the viewing clan knows the map, with stronghold
// influence and the dots of the active routes; and the wall texture.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gfx2d/colour.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/display/display.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

// Paints the campaign map image as a clan knows it and loads the wall texture.
// mapView_ColourTerritories is the full repaint: it works out each territory's border and tint for
// the viewer, colours the cells from the territory, land and known layers, then lays influence
// discs and route dots on top, in that order. The helpers share gMapImage, which holds
// gScreenLink.mapWidth pixels a row. mapView_LoadWallTexture stands apart: it reads the archive
// file, has mapView_ReadWallTexture check and convert it, and keeps the result in gWallTexture.
uint16_t* gWallTexture = nullptr;

namespace {

struct Rgb {
    int32_t r, g, b;
};

constexpr int kRelationLevels = 6;
// The border of a territory by the viewer's relation level to its owner;
// the viewer's own territory is white.
constexpr Rgb kBorder[kRelationLevels] = {{64, 64, 64},  {255, 255, 0}, {40, 255, 40},
                                          {40, 40, 255}, {255, 128, 0}, {255, 40, 40}};
constexpr Rgb kOwnBorder = {255, 255, 255};
// Added to the land of a territory's interior.
constexpr Rgb kTint[kRelationLevels] = {{0, 0, 0}, {40, 40, 40}, {0, 80, 0}, {0, 0, 120}, {60, 60, 0}, {80, 0, 0}};
// Unexplored land keeps 64/319 of its colour, about a fifth: a channel of 200 becomes 40.
constexpr int32_t kUnexploredNumerator = 64, kUnexploredDenominator = 319;
// Known land is scaled by (known + 64) / 399, so even when fully known a channel of 255 comes out
// as 203.
constexpr int32_t kShadeBase = 64, kShadeDenominator = 399;
constexpr int32_t kFullyKnown = 255;
constexpr int32_t kShownAbove = 200;  // influence of a stronghold the clan knows

bool Is555() { return gPixelFormat == 0; }

int32_t Limit255(int32_t v) { return v > 255 ? 255 : v; }

// Channels must lie in 0..255, as a larger one would run into the field above it. {255, 128, 0}
// packs to 0x7E00 in 555 and to 0xFC00 in 565.
uint16_t Pack(Rgb c) {
    const uint32_t r = uint32_t(c.r), g = uint32_t(c.g), b = uint32_t(c.b);
    if (Is555()) return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Each field of the packed colour added on its own, stopping at its top.
uint16_t AddSaturating(uint16_t p, uint16_t c) {
    const uint32_t greenBits = Is555() ? 5 : 6, redShift = 5 + greenBits;
    const uint32_t greenMax = (1u << greenBits) - 1;
    auto field = [](uint32_t a, uint32_t b, uint32_t shift, uint32_t max) {
        // Sums are made on the shifted-down fields, so a carry cannot reach the neighbour: red 28
        // plus 6 is 34 and is held at 31.
        const uint32_t s = ((a >> shift) & max) + ((b >> shift) & max);
        return (s > max ? max : s) << shift;
    };
    return uint16_t(field(p, c, redShift, 31) | field(p, c, 5, greenMax) | field(p, c, 0, 31));
}

bool OnImage(int32_t x, int32_t y) {
    return gMapImage && x >= 0 && y >= 0 && x < gScreenLink.mapWidth && y < gScreenLink.mapHeight;
}

uint16_t& ImagePixel(int32_t x, int32_t y) {
    // There is no range check here; callers ask OnImage first, which also covers a missing image.
    return gMapImage[size_t(y) * size_t(gScreenLink.mapWidth) + size_t(x)];
}

// The viewer's relation level towards each territory's owner, 0 for a
// territory between owners or a viewer outside the clans.
struct TerritoryLook {
    Rgb border;
    Rgb tint;
};

// Fills entries 0 to CLAN_LAST, so looks needs CLAN_LAST + 1 places. A missing viewer, an owner
// outside the clans or a level outside the tables falls back to level 0.
void LookOfTerritories(int viewer, TerritoryLook* looks) {
    const clan_record* v = clan_Get(viewer);
    for (int t = 0; t <= CLAN_LAST; ++t) {
        const territory_record* tr = territory_Get(t);
        const int owner = tr ? tr->owner : 0;
        int level = 0;
        if (v && owner >= CLAN_FIRST && owner <= CLAN_LAST) level = clan_RelationLevel(v->relation[owner - 1]);
        if (level < 0 || level >= kRelationLevels) level = 0;
        // Without the test on v, a viewer that has no clan record could still match an owner
        // number and get the white border.
        looks[t].border = owner == viewer && v ? kOwnBorder : kBorder[level];
        looks[t].tint = gMapView.relationTint ? kTint[level] : kTint[0];
    }
}

// Whether any of the 12 cells round the cell holds another territory; the
// fast form of a border weight above 0 for cells two or more from the edge.
bool DiffersInside(const uint8_t* p, int32_t w) {
    // The cell must lie at least two in from each edge, since the reads reach two cells and two
    // rows away unchecked. The twelve offsets match kAround in mapView_BorderWeight, and both must
    // change together.
    const uint8_t t = *p;
    const size_t uw = size_t(w);
    return (p[-1] != t) | (p[1] != t) | (p[-2] != t) | (p[2] != t) | (*(p - uw) != t) | (*(p + uw) != t) |
           (*(p - 2 * uw) != t) | (*(p + 2 * uw) != t) | (*(p - uw - 1) != t) | (*(p - uw + 1) != t) |
           (*(p + uw - 1) != t) | (*(p + uw + 1) != t);
}

void DrawRouteDots() {
    const uint16_t light = pix16_PackRgb(10, 10, 12), middle = pix16_PackRgb(7, 7, 9), dark = pix16_PackRgb(4, 4, 6);
    for (int n = 0; n < route_ActiveCount(); ++n) {
        const route_path* path = route_GetActive(n);
        if (!path || !path->points) continue;
        for (int32_t i = 0; i < path->count; ++i) {
            const int32_t x = path->points[i].x, y = path->points[i].y;
            // One route point becomes a 2 x 2 block, brightest at its own cell: point (5, 7) also
            // covers (6, 7), (5, 8) and (6, 8).
            const struct {
                int32_t dx, dy;
                uint16_t colour;
            } dots[4] = {{0, 0, light}, {1, 0, middle}, {0, 1, middle}, {1, 1, dark}};
            for (const auto& d : dots)
                if (OnImage(x + d.dx, y + d.dy)) ImagePixel(x + d.dx, y + d.dy) = d.colour;
        }
    }
}

}  // namespace

float mapView_BorderWeight(const uint8_t* layer, int32_t width, int32_t height, int32_t x, int32_t y) {
    auto at = [&](int32_t cx, int32_t cy) -> int32_t {
        // Cells off the map read as territory 0, so a territory that touches the edge gets a
        // border there.
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 0;
        return layer[size_t(cy) * size_t(width) + size_t(cx)];
    };
    static constexpr int8_t kAround[12][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},  {-1, 1},
                                              {0, 1},   {1, 1},  {-2, 0}, {2, 0},  {0, -2}, {0, 2}};
    const int32_t t = at(x, y);
    int differing = 0;
    for (const auto& d : kAround)
        if (at(x + d[0], y + d[1]) != t) ++differing;
    return float(differing) * (1.0f / 12.0f);
}

void mapView_ColourTerritories(int viewingClan) {
    const int32_t w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    const uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const uint8_t* land = gScreenLink.mapLayers[2];
    const uint8_t* known = gScreenLink.mapLayers[MAP_LAYER_KNOWN];
    if (!gMapImage || !territories || !land || !known || w <= 0 || h <= 0) return;
    TerritoryLook looks[CLAN_LAST + 1];
    LookOfTerritories(viewingClan, looks);
    const uint8_t* palette = gPalettes[2];
    const bool shading = gMapView.shading != 0;

    for (int32_t y = 0; y < h; ++y) {
        const size_t row = size_t(y) * size_t(w);
        const bool rowInside = y >= 2 && y < h - 2;
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = row + size_t(x);
            const uint8_t t = territories[i];
            const uint8_t* entry = palette + 3 * size_t(land[i]);
            // Palette entries are read as blue, green, red, three bytes a colour.
            const Rgb p = {entry[2], entry[1], entry[0]};
            const int32_t k = shading ? known[i] : kFullyKnown;
            Rgb c;
            if (t == 0 || x == 0 || y == 0) {
                c = p;
            } else if (k == 0) {
                c = {p.r * kUnexploredNumerator / kUnexploredDenominator, p.g * kUnexploredNumerator / kUnexploredDenominator,
                     p.b * kUnexploredNumerator / kUnexploredDenominator};
            } else {
                const int32_t s = k + kShadeBase;
                const bool border = rowInside && x >= 2 && x < w - 2
                                        ? DiffersInside(territories + i, w)
                                        : mapView_BorderWeight(territories, w, h, x, y) > 0;
                // A territory number above CLAN_LAST takes entry 0 instead of reading past looks.
                const TerritoryLook& look = looks[t <= CLAN_LAST ? t : 0];
                if (border) {
                    const Rgb& b = look.border;
                    // No limit is needed: s is at most 319, below the denominator, so 255 gives at
                    // most 203.
                    c = {b.r * s / kShadeDenominator, b.g * s / kShadeDenominator, b.b * s / kShadeDenominator};
                } else {
                    // A bright land under a strong tint passes 255; kept
                    // there, it cannot spill into the next field.
                    const Rgb& tint = look.tint;
                    // Blue 255 under a tint of 120 when fully known is 375 * 319 / 399 = 299, held
                    // at 255.
                    c = {Limit255((p.r + tint.r) * s / kShadeDenominator), Limit255((p.g + tint.g) * s / kShadeDenominator),
                         Limit255((p.b + tint.b) * s / kShadeDenominator)};
                }
            }
            gMapImage[i] = Pack(c);
        }
    }
    // These wait until the loop is done, because it writes every pixel; the discs add to the
    // finished colours and the dots replace what is under them.
    if (gMapView.markers) mapView_DrawInfluence();
    DrawRouteDots();
}

void mapView_AddDisc(int32_t x, int32_t y, float radius, uint16_t colour) {
    // Written this way round, the test also turns away a NaN radius.
    if (!gMapImage || !(radius >= 0)) return;
    // No disc reaches further than the map is wide and high.
    const double limit = double(gScreenLink.mapWidth) + double(gScreenLink.mapHeight);
    const double r = double(radius) < limit ? double(radius) : limit;
    // Radius 2.5 gives rr 6 and two rows beyond the middle, with spans of 2, 2 and 1. As i never
    // exceeds the whole part of r, i * i never exceeds rr and the root is never taken of a
    // negative number.
    const int64_t rr = int64_t(std::floor(r * r));
    const int32_t rows = num_TruncToInt(r);
    auto add = [&](int32_t px, int32_t py) {
        if (OnImage(px, py)) ImagePixel(px, py) = AddSaturating(ImagePixel(px, py), colour);
    };
    for (int32_t i = 0; i <= rows; ++i) {
        const int32_t span = num_TruncToInt(std::sqrt(double(rr - int64_t(i) * i)));
        for (int32_t j = span; j >= 0; --j) {
            add(x + j, y + i);
            // The cells on the two axes are their own mirror images; adding them twice would make
            // a bright cross.
            if (j) add(x - j, y + i);
            if (i) {
                add(x + j, y - i);
                if (j) add(x - j, y - i);
            }
        }
    }
}

void mapView_DrawInfluence() {
    const uint8_t* known = gScreenLink.mapLayers[MAP_LAYER_KNOWN];
    loc_eco* first = gStrat.currentLocation;
    if (!known || !first) return;
    const uint16_t influence = pix16_PackRgb(6, 0, 6);
    loc_eco* l = first;
    // The count bounds the walk should a ring ever fail to close.
    for (int n = 0; l && n < gStrat.locationCount; ++n) {
        if (loc_building* b0 = l->buildingRing) {
            loc_building* b = b0;
            for (int m = 0; b && m < l->buildingCount; ++m) {
                // OnImage comes before the known layer is read, because the cell is used as an
                // index there.
                if (b->type >= BUILDING_GROUP_FIRST && OnImage(b->mapX, b->mapY) &&
                    known[size_t(b->mapY) * size_t(gScreenLink.mapWidth) + size_t(b->mapX)] > kShownAbove)
                    mapView_AddDisc(b->mapX, b->mapY, float(mapView_StrongholdRadius(b->type - BUILDING_GROUP_FIRST)),
                                    influence);
                b = b->next;
                if (b == b0) break;
            }
        }
        l = l->next;
        if (l == first) break;
    }
}

int mapView_ReadWallTexture(const uint8_t* bytes, uint32_t size, uint16_t* out, const char** why) {
    // The length is checked before any byte is read, so an empty file with no buffer is refused
    // here. On failure why is set and out is left untouched.
    if (size < uint32_t(MAP_WALL_HEADER + MAP_WALL_BYTES)) {
        *why = "too short for a 32 x 32 picture";
        return 0;
    }
    // A true-colour 16-bit picture of 32 x 32 without a colour map.
    auto u16 = [&](int at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    if (bytes[1] != 0 || bytes[2] != 2 || u16(12) != uint32_t(MAP_WALL_SIZE) || u16(14) != uint32_t(MAP_WALL_SIZE) ||
        bytes[16] != 16) {
        *why = "not a 32 x 32 picture of 16 bits a pixel";
        return 0;
    }
    const uint8_t* in = bytes + MAP_WALL_HEADER;
    for (int32_t row = 0; row < MAP_WALL_SIZE; ++row)
        for (int32_t x = 0; x < MAP_WALL_SIZE; ++x) {
            const size_t at = 2 * (size_t(row) * MAP_WALL_SIZE + size_t(x));
            const uint32_t p = uint32_t(in[at] | in[at + 1] << 8);
            // 555 to 565: red up one bit, green's low bit from its top.
            const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            // The file's first row is taken as the bottom of the picture, so it goes to row 31 of
            // out. Green 16 becomes 33 and 31 becomes 63, so full green stays full.
            out[size_t(MAP_WALL_SIZE - 1 - row) * MAP_WALL_SIZE + size_t(x)] = uint16_t(r << 11 | (g << 1 | g >> 4) << 5 | b);
        }
    return 1;
}

void mapView_LoadWallTexture() {
    // In any mode other than 16 bits a pixel the texture is not loaded and gWallTexture keeps its
    // value.
    if (gModeIndex < 0 || gModeIndex >= kModeTableSize || gModeTable[gModeIndex].bitsPerPixel != 16) return;
    const int h = dad_Open(kWallTexturePath);
    if (h < 0) {
        // A missing texture costs nothing shown.
        err_Warning("Map wall texture \"hollo\\data\\bins\\ta_wall.tga\" is not in the archive");
        return;
    }
    std::vector<uint8_t> bytes(dad_FileSize(h));
    if (!bytes.empty()) dad_Read(h, int(bytes.size()), bytes.data());
    dad_Close(h);
    // Converted into a local buffer first: a file that is refused leaves an earlier texture as it
    // was.
    uint16_t pixels[MAP_WALL_SIZE * MAP_WALL_SIZE];
    const char* why = nullptr;
    if (!mapView_ReadWallTexture(bytes.data(), uint32_t(bytes.size()), pixels, &why)) {
        char text[160];
        std::snprintf(text, sizeof text, "Map wall texture \"hollo\\data\\bins\\ta_wall.tga\": %s", why);
        err_Warning(text);
        return;
    }
    // A loaded game brings its buffer back with its heap image.
    if (!gWallTexture) gWallTexture = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(MAP_WALL_BYTES)));
    for (int i = 0; i < MAP_WALL_SIZE * MAP_WALL_SIZE; ++i) gWallTexture[i] = pixels[i];
}
