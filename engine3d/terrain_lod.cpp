// terrain_lod.cpp -- the level-of-detail grid: windows placed round the
// camera, scrolled a strip at a time or made anew, corners from the samples
// (level 0) or by midpoints from the level above, a terrain type a corner
// from its height band and a land texture a quad from its corners' types.
//
// Everything done to a corner value is 32-bit wrapping integer arithmetic,
// as in the height queries, so the drawn ground is the queried ground.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine3d/core3d.h"
#include "engine3d/lighting.h"
#include "engine3d/model_square_table.h"
#include "engine3d/terrain_internal.h"
#include "engine3d/terrain_types.h"
#include "kernel/numeric.h"

// Keeps nested square windows of terrain corners in ring buffers, so that a small camera move
// rewrites only the strips that came into the window. terrain_ScrollRings runs from level 0
// upward, because a finer level copies and halves corners of the level before it. For each level
// the origin and ring start are changed first, since the coordinate helpers used to fill a strip
// read them; then corners get heights, noise and types, and after that quads get textures, AI
// heights and, from level 3, contents. sRebuild marks levels that cannot be scrolled and must be
// filled whole, and the height, band and transition queries read the same grid and tables.
LodCell gLodGrid[kLodLevels][kLodRing][kLodRing];
// Level 0 counts its origin in its own spacings, the finer levels in spacings of the level above.
// Window column a of a finer level therefore lies at 2 * origin + a of its own spacings.
int32_t gLodOriginX[kLodLevels];
int32_t gLodOriginZ[kLodLevels];
// The ring column that holds window column 0. A scroll moves this start, so corners that stay in
// the window keep their slots.
int32_t gLodRingStartX[kLodLevels];
int32_t gLodRingStartZ[kLodLevels];
int32_t gLodLevelCount;
int32_t gTerrainFrame;
float gLodFactor[kLodLevels];
float gLodCameraHeight;

namespace {

// Sums go through unsigned because signed overflow is undefined in C++, while unsigned arithmetic
// wraps.
inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(U(a) + U(b)); }
// The C++ remainder takes the sign of v, so -1 has to be lifted to kLodRing - 1.
inline int32_t Wrap(int32_t v) {
    const int32_t m = v % kLodRing;
    return m < 0 ? m + kLodRing : m;
}

// A level waiting to be made anew at the next scroll, wherever the camera
// stands: every level at the program's start and after a clear.
bool sRebuild[kLodLevels] = {true, true, true, true, true, true};

constexpr float kBand = 65536.0f;
const LodBands kLoadedBands = {
    {0.1f * kBand, 15 * kBand, 30 * kBand, 50 * kBand, 300 * kBand, 500 * kBand, 580 * kBand, 650 * kBand,
     10000 * kBand},
    {0.05f * kBand, 12.5f * kBand, 25 * kBand, 45 * kBand, 260 * kBand, 450 * kBand, 560 * kBand, 620 * kBand,
     10000 * kBand},
    {0, 2 * kBand, 18 * kBand, 35 * kBand, 70 * kBand, 340 * kBand, 520 * kBand, 600 * kBand, 780 * kBand},
};
// The working copy: terrain_SetSeasonBands squeezes it in place and terrain_ClearLod restores it
// from the constant table.
LodBands sBands = kLoadedBands;
// Every band comparison scales the table by this.
constexpr float kBandScale = 1.333f;

// Per band: a count, then the types.
const int32_t kTypeLists[9][21] = {
    {3, 20, 22, 20},
    {3, 18, 20, 18},
    {5, 16, 38, 38, 12, 12},
    {3, 12, 38, 12},
    {7, 0, 12, 12, 12, 38, 32, 28},
    {5, 12, 8, 10, 36, 38},
    {4, 2, 10, 36, 30},
    {3, 2, 30, 24},
    {3, 26, 24, 26},
};

// [own corner's type / 2][differing corner's type / 2]
const int32_t kTransition[20][20] = {
    {0, 2, -22, -22, -14, -14, -14, -30, -10, 2, -42, 2, 48, 48, -28, 74, -30, 2, 74, -30},
    {2, 0, 2, 2, -50, -50, 2, 2, 2, 2, 2, 2, 46, 46, 2, -52, 2, 2, -52, 2},
    {22, 2, 0, 20, 62, 58, -18, -16, 2, 2, 2, 2, 2, 2, 2, 2, -24, 2, 2, -24},
    {22, 2, -20, 0, -14, 58, -14, -30, 2, 2, 2, 2, 2, 2, 2, 2, -28, 2, 74, -30},
    {14, 50, -62, 14, 0, 64, -62, 2, 2, 2, 2, 2, 2, 2, 2, 60, 2, 2, -56, -24},
    {14, 50, -58, -58, -64, 0, -58, 2, 2, 2, 2, 2, 46, 46, -76, -56, -72, 2, -56, -72},
    {14, 2, 18, 14, 62, 58, 0, -16, -10, -38, -42, 2, 2, 2, -16, 2, -24, 2, 60, -24},
    {30, 2, 16, 30, 2, 2, 16, 0, 8, -6, -6, -6, 2, 2, 2, 2, -34, 2, 2, -26},
    {-10, 2, 2, 2, 2, 2, 10, -8, 0, -36, -40, 2, 2, 2, 2, 2, 12, 2, 2, 12},
    {2, 2, 2, 2, 2, 2, 38, 6, 36, 0, -4, -4, 2, 2, 2, 2, 2, 2, 2, 36},
    {42, 2, 2, 2, 2, 2, 42, 6, 40, 4, 0, -2, 2, 2, 2, 2, 2, 2, 2, 40},
    {2, 2, 2, 2, 2, 2, 2, 6, 2, 4, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2},
    {-48, -46, 2, 2, 2, -46, 2, 2, 2, 2, 2, 2, 0, 44, 2, -48, 2, 2, -48, 2},
    {-48, -46, 2, 2, 2, -46, 2, 2, 2, 2, 2, 2, -44, 0, 2, -48, 2, 2, -48, 2},
    {28, 2, 2, 2, 2, 76, -16, 2, 2, 2, 2, 2, 2, 2, 0, 2, -34, 2, 2, -26},
    {-74, 52, 2, 2, -60, 56, 2, 2, 2, 2, 2, 2, 48, 48, 2, 0, 2, 2, 54, 2},
    {30, 2, 24, 28, 2, 72, 24, 34, -12, 2, 2, 2, 2, 2, 34, 2, 0, 2, 66, -32},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 70, -68},
    {-74, 52, 2, -74, 56, 56, -60, 2, 2, 2, 2, 2, 48, 48, 2, -54, -66, -70, 0, -66},
    {30, 2, 24, 30, 24, 72, 24, 26, -12, -36, -40, 2, 2, 2, 26, 2, 32, 68, 66, 0},
};

// By the corner pattern k (1 to 7) of a quad's differing corners.
const int32_t kPositiveForm[8] = {12, 9, 6, 3, 4, 4, 0, 7};
// Used for negative transition entries, the table above for the rest. Slot 0 of either is not
// read, because k = 0 takes the plain texture.
const int32_t kNegativeForm[8] = {12, 5, 10, 1, 8, 8, 2, 11};

// The types in the band lists are even numbers from 0 to 38, so halving gives rows 0 to 19;
// anything else is clamped into the table.
int32_t TypeRow(int32_t type) {
    const int32_t row = type / 2;
    return row < 0 ? 0 : row > 19 ? 19 : row;
}

// The order of the arguments matters: own type 0 against 4 gives -22, own type 4 against 0 gives
// 22.
int32_t Transition(int32_t own, int32_t other) { return kTransition[TypeRow(own)][TypeRow(other)]; }

// Takes ring coordinates of any sign and wraps them; the storage order is level, z, x.
LodCell& Ring(int level, int32_t x, int32_t z) { return gLodGrid[level][Wrap(z)][Wrap(x)]; }

// Takes offsets from the window's first corner, so its result depends on the current ring start.
LodCell& Window(int level, int32_t a, int32_t b) {
    return gLodGrid[level][terrain_LodRingZ(level, b)][terrain_LodRingX(level, a)];
}

// Texture of the quad whose own corner is P, next in x S, next in z Q and
// diagonal R.
void QuadTexture(LodCell& p, const LodCell& s, const LodCell& q, const LodCell& r) {
    // k is a bit mask of the corners that differ from P: 1 for Q, 2 for R, 4 for S. When several
    // differ, the first in the order Q, R, S alone picks the transition entry.
    const int32_t t = p.type;
    int32_t g = 0, k = 0;
    if (t != q.type) {
        g = Transition(t, q.type);
        k = (t == r.type ? 1 : 3) + (t != s.type ? 4 : 0);
    } else if (t != r.type) {
        g = Transition(t, r.type);
        k = t == s.type ? 2 : 6;
    } else if (t != s.type) {
        g = Transition(t, s.type);
        k = 4;
    }
    // Each transition entry owns six textures per unit of g, and its sign selects the form table.
    // Own type 0 with only Q differing, of type 4, has g = -22 and k = 1: 28 + 132 + 5 = 165.
    if (k == 0)
        p.texture = t;
    else
        p.texture = g >= 0 ? 28 + 6 * g + kPositiveForm[k] : 28 - 6 * g + kNegativeForm[k];
    p.squareNode = kSquareTableFirstSlot;
    // The renderer recomputes what it finds marked so.
    p.normal.y = -1.0f;
    p.colour[3] = static_cast<uint8_t>(gLight_stamp - 1);
}

// Reads the types of all four corners, so they must be filled before the quad is textured.
void QuadTextureAt(int level, int32_t x, int32_t z) {
    QuadTexture(Ring(level, x, z), Ring(level, x + 1, z), Ring(level, x, z + 1), Ring(level, x + 1, z + 1));
}

// Replaces the stored height itself, so a finer level that later copies or halves this corner
// starts from the AI value. The type stays as picked from the earlier height.
void AiHeight(int level, int32_t x, int32_t z) {
    if (gTerrainAiReady != 1) return;
    float wx, wz;
    terrain_LodCornerWorld(level, Wrap(x), Wrap(z), &wx, &wz);
    terrain_AiCorner(&Ring(level, x, z).height, wx, wz);
}

void Level0Corner(int32_t a, int32_t b) {
    LodCell& c = Window(0, a, b);
    const int32_t col = Add(gLodOriginX[0], a), row = Add(gLodOriginZ[0], b);
    // Noise comes from the height samples at the mirrored row and column, so a corner gets the
    // same noise each time it returns to the window. The masks and the added 0x800000 keep it just
    // above one half of a 24-bit fraction.
    const int32_t mirrorRow = static_cast<int32_t>(U(kTerrainRows - 1) - U(row));
    const int32_t mirrorCol = static_cast<int32_t>(U(kTerrainColumns - 1) - U(col));
    c.height = terrain_ClampedSample(col, row);
    c.noiseB = static_cast<int32_t>((U(terrain_ClampedSample(col, mirrorRow)) & 0xfffffu) + 0x800000u);
    c.noiseA = static_cast<int32_t>((U(terrain_ClampedSample(mirrorCol, row)) & 0xf7fffu) + 0x800000u);
    terrain_PickCellType(&c);
}

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

// The corners of window columns a0-a1 and rows b0-b1 (a strip spans the
// whole other axis), then every quad that gained a corner.
void Level0Strip(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    // All corners come first because a quad reads its neighbours. terrain_BuildQuad takes the far
    // corner, so a strip of column 5 alone runs a over 5 and 6 and remakes quads 4 and 5. Window
    // column 0 is no quad's far corner, hence the lower bound of 1.
    for (int32_t b = b0; b <= b1; ++b)
        for (int32_t a = a0; a <= a1; ++a) Level0Corner(a, b);
    for (int32_t b = Max(b0, 1); b <= Min(b1 + 1, kLodSeam); ++b)
        for (int32_t a = Max(a0, 1); a <= Min(a1 + 1, kLodSeam); ++a)
            terrain_BuildQuad(terrain_LodRingX(0, a), terrain_LodRingZ(0, b));
}

// The type is picked last: it depends on the new height and noiseA, and may rewrite noiseA for the
// finer levels to build on.
void Midpoint(LodCell& c, const LodCell& p, const LodCell& q) {
    c.height = terrain_Mid(p.height, q.height);
    c.noiseB = terrain_MidB(p.noiseB, q.noiseB);
    c.noiseA = terrain_MidA(p.noiseA, q.noiseA);
    terrain_PickCellType(&c);
}

// The window offset in the level above of level L's first corner.
int32_t ParentOffsetX(int level) {
    // Brings both origins to spacings of the level above before subtracting. Origins of 200 on
    // level 2 and 96 on level 1 give 200 - 2 * 96 = 8, so column 0 here is the parent's column 8.
    return static_cast<int32_t>(U(gLodOriginX[level]) - U(level == 1 ? 1 : 2) * U(gLodOriginX[level - 1]));
}
int32_t ParentOffsetZ(int level) {
    return static_cast<int32_t>(U(gLodOriginZ[level]) - U(level == 1 ? 1 : 2) * U(gLodOriginZ[level - 1]));
}

// Fills the strip in three passes, each reading what the one before wrote: even corners copied
// from the parent level, then corners odd on one axis, then the centres odd on both. The parent
// level must already stand at its new place.
void FineStrip(int level, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    const int32_t px = ParentOffsetX(level), pz = ParentOffsetZ(level);
    // The quads the strip makes lose their old lists first, all of them
    // before any is filled: a stale node must not meet an instance that this
    // strip has listed again.
    if (level >= 3)
        for (int32_t b = Max(b0 - 1, 0); b <= Min(b1, kLodSeam - 1); ++b)
            for (int32_t a = Max(a0 - 1, 0); a <= Min(a1, kLodSeam - 1); ++a)
                terrain_ReleaseQuad(level, terrain_LodRingX(level, a), terrain_LodRingZ(level, b));
    for (int32_t b = b0 + (b0 & 1); b <= b1; b += 2)
        for (int32_t a = a0 + (a0 & 1); a <= a1; a += 2) {
            LodCell& c = Window(level, a, b);
            const LodCell& parent = Window(level - 1, Add(px, a / 2), Add(pz, b / 2));
            // The whole-cell copy would overwrite this cell's list head with the parent's, so its
            // own is set aside and put back. The parent's list is kept beside it in parentObjects.
            CellObjectNode* own = c.objects;
            c = parent;
            c.objects = own;
            c.parentObjects = parent.objects;
        }
    for (int32_t b = b0; b <= b1; ++b)
        for (int32_t a = a0; a <= a1; ++a) {
            if ((a & 1) && !(b & 1))
                Midpoint(Window(level, a, b), Window(level, a - 1, b), Window(level, a + 1, b));
            else if (!(a & 1) && (b & 1))
                Midpoint(Window(level, a, b), Window(level, a, b - 1), Window(level, a, b + 1));
        }
    for (int32_t b = b0 + !(b0 & 1); b <= b1; b += 2)
        for (int32_t a = a0 + !(a0 & 1); a <= a1; a += 2) {
            LodCell& c = Window(level, a, b);
            const LodCell &top = Window(level, a, b - 1), &bottom = Window(level, a, b + 1);
            const LodCell &left = Window(level, a - 1, b), &right = Window(level, a + 1, b);
            // The nesting of the midpoints is the same as in terrain_Subdivide. Another order
            // could round differently and part the drawn ground from the queried one.
            c.height = terrain_Mid(terrain_Mid(top.height, bottom.height), terrain_Mid(left.height, right.height));
            c.noiseB = terrain_MidB(terrain_MidB(top.noiseB, bottom.noiseB), terrain_MidB(left.noiseB, right.noiseB));
            c.noiseA = terrain_MidA(terrain_MidA(top.noiseA, bottom.noiseA), terrain_MidA(left.noiseA, right.noiseA));
            terrain_PickCellType(&c);
            // Called from the centre, when the corners of the four quads around it are in place.
            terrain_BuildCell(level, terrain_LodRingX(level, a), terrain_LodRingZ(level, b));
        }
}

void Strip(int level, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    if (level == 0)
        Level0Strip(a0, a1, b0, b1);
    else
        FineStrip(level, a0, a1, b0, b1);
}

// The quads on the ring's seam are never made or drawn; what they listed
// goes back as soon as they come to lie there.
void ReleaseSeam(int level, bool column) {
    // Levels below 3 hold no lists. Call this after the ring start has moved, because it looks up
    // the seam through the new start.
    if (level < 3) return;
    for (int32_t i = 0; i < kLodRing; ++i) {
        if (column)
            terrain_ReleaseQuad(level, terrain_LodRingX(level, kLodSeam), terrain_LodRingZ(level, i));
        else
            terrain_ReleaseQuad(level, terrain_LodRingX(level, i), terrain_LodRingZ(level, kLodSeam));
    }
}

// With the ring start at 0, window and ring coordinates coincide. The origins must be set before
// Strip, which derives sample indexes and parent offsets from them.
void Rebuild(int level, int32_t x, int32_t z) {
    gLodOriginX[level] = x;
    gLodOriginZ[level] = z;
    gLodRingStartX[level] = gLodRingStartZ[level] = 0;
    sRebuild[level] = false;
    ReleaseSeam(level, true);
    ReleaseSeam(level, false);
    Strip(level, 0, kLodSeam, 0, kLodSeam);
}

}  // namespace

// The inverse of terrain_LodRingX: with a ring start of 5, ring column 5 is window column 0 and
// ring column 4 is the last one, kLodSeam.
int32_t terrain_LodWindowX(int level, int32_t ringX) { return Wrap(static_cast<int32_t>(U(ringX) - U(gLodRingStartX[level]))); }
int32_t terrain_LodWindowZ(int level, int32_t ringZ) { return Wrap(static_cast<int32_t>(U(ringZ) - U(gLodRingStartZ[level]))); }
int32_t terrain_LodRingX(int level, int32_t windowX) { return Wrap(Add(gLodRingStartX[level], windowX)); }
int32_t terrain_LodRingZ(int level, int32_t windowZ) { return Wrap(Add(gLodRingStartZ[level], windowZ)); }

void terrain_LodCornerWorld(int level, int32_t ringX, int32_t ringZ, float* x, float* z) {
    const float s = terrain_LodSpacing(level);
    // A finer level's origin counts spacings twice as wide as its own, hence the doubling.
    const uint32_t k = level == 0 ? 1u : 2u;
    *x = s * static_cast<float>(static_cast<int32_t>(U(gLodOriginX[level]) * k + U(terrain_LodWindowX(level, ringX))));
    *z = s * static_cast<float>(static_cast<int32_t>(U(gLodOriginZ[level]) * k + U(terrain_LodWindowZ(level, ringZ))));
}

// Checked access for callers with ring coordinates: a bad index is reported through
// core3d_FatalExit, not wrapped as Ring and Window would do.
LodCell* terrain_LodCell(int level, int32_t ringX, int32_t ringZ) {
    if (level < 0 || level >= kLodLevels || ringX < 0 || ringX > kLodSeam || ringZ < 0 || ringZ > kLodSeam) {
        char text[96];
        snprintf(text, sizeof text, "Terrain cell %d (%d, %d) outside the grid", level, ringX, ringZ);
        core3d_FatalExit(text);
    }
    return &gLodGrid[level][ringZ][ringX];
}

void terrain_ClearLod() {
    for (int l = 0; l < kLodLevels; ++l) {
        gLodOriginX[l] = gLodOriginZ[l] = gLodRingStartX[l] = gLodRingStartZ[l] = 0;
        sRebuild[l] = true;
        for (auto& row : gLodGrid[l])
            for (LodCell& c : row) {
                c.objects = c.parentObjects = nullptr;
                // The frame counter restarts at 0 below, so -1 keeps old corners from passing as
                // drawn in that frame.
                c.drawStamp = -1;
            }
    }
    float f = 1.0f;
    for (float& factor : gLodFactor) {
        // The factors run 1, 0.6, 0.36 and so on, one per level.
        factor = f;
        f *= 0.6f;
    }
    gLodLevelCount = 0;
    gTerrainFrame = 0;
    sBands = kLoadedBands;
    terrain_ResetContentsWarnings();
}

const LodBands& terrain_LodBands() { return sBands; }

bool terrain_LodLevelBuilt(int level) { return level >= 0 && level < kLodLevels && !sRebuild[level]; }

float terrain_SetSeasonBands(float v) {
    // One unit above the fixed band 3 limit, 51 with the loaded table. It keeps the scale g
    // positive, so the upper limits stay in ascending order.
    const float floor = sBands.limit[3] / 65536.0f + 1.0f;
    if (!(v >= floor)) v = floor;  // NaN too
    float* tables[3] = {sBands.limit, sBands.upper, sBands.lower};
    // Chosen so that limit[7] lands exactly on v while entries 0 to 3 stay put. From the loaded
    // table v = 350 gives g = 0.5: limit[7] goes from 650 to 350 and limit[4] from 300 to 175. A
    // second call works from the squeezed values.
    const float g = (v * 65536.0f - sBands.limit[3]) / (sBands.limit[7] - sBands.limit[3]);
    for (float* t : tables)
        for (int i = 4; i <= 8; ++i) t[i] = t[3] + g * (t[i] - t[3]);
    for (int l = 0; l < kLodLevels; ++l) {
        gLodOriginX[l] = gLodOriginZ[l] = 0;
        // Types and textures were picked with the old bands, so every level has to be filled
        // again.
        sRebuild[l] = true;
    }
    return v;
}

// Takes the first band whose scaled limit is not below the height: at 40 * 65536 the limit of 30
// scales to 39.99 and is passed, so band 3 is chosen. Above the last limit the type is left as it
// was.
void terrain_PickCellType(LodCell* cell) {
    const float h = static_cast<float>(cell->height);
    int band = 0;
    while (band < 9 && sBands.limit[band] * kBandScale < h) ++band;
    if (band == 9) return;
    // Outside the band's inner range the noise is pulled back to about one half, which selects the
    // middle of the list.
    if (h >= sBands.upper[band] * kBandScale || h <= sBands.lower[band] * kBandScale)
        cell->noiseA = static_cast<int32_t>((U(cell->noiseA) & 0xffffu) + 0x800000u);
    const int32_t count = kTypeLists[band][0];
    // noiseA acts as a 24-bit fraction of the list: in band 4, with seven types, 0xC00000 is 0.75,
    // and 5.25 gives index 5, type 32.
    int32_t index = static_cast<int32_t>(U(count) * U(cell->noiseA)) >> 24;
    // Far from a transition the finer levels' noise can drift past the list.
    index = index < 0 ? 0 : index >= count ? count - 1 : index;
    cell->type = kTypeLists[band][1 + index];
}

// The arguments name the quad's far corner; the quad belongs to the corner one step back on both
// axes. Ring wraps the -1 that a 0 leads to.
void terrain_BuildQuad(int32_t ringX, int32_t ringZ) {
    QuadTextureAt(0, ringX - 1, ringZ - 1);
    AiHeight(0, ringX - 1, ringZ - 1);
}

void terrain_BuildCell(int level, int32_t ringX, int32_t ringZ) {
    QuadTextureAt(level, ringX - 1, ringZ - 1);
    QuadTextureAt(level, ringX, ringZ - 1);
    QuadTextureAt(level, ringX - 1, ringZ);
    QuadTextureAt(level, ringX, ringZ);
    // Level 5 gets no override of its own; it inherits the replaced heights through the corners it
    // copies from level 4.
    if (level <= 4) {
        AiHeight(level, ringX - 1, ringZ - 1);
        AiHeight(level, ringX, ringZ - 1);
        AiHeight(level, ringX, ringZ);
        AiHeight(level, ringX - 1, ringZ);
    }
    if (level >= 3) terrain_UpdateContents(level, ringX, ringZ);
}

float terrain_CellHeightAt(int level, int32_t ringX, int32_t ringZ, float dx, float dz) {
    const LodCell* c00 = terrain_LodCell(level, ringX, ringZ);
    // The neighbour past the ring's last column or row is in slot 0. Only the quad's own corner
    // goes through the index check.
    const int32_t x1 = ringX == kLodSeam ? 0 : ringX + 1, z1 = ringZ == kLodSeam ? 0 : ringZ + 1;
    const float s = terrain_LodSpacing(level);
    const float u = dx / s, v = dz / s;
    const float h00 = static_cast<float>(c00->height);
    const float h10 = static_cast<float>(gLodGrid[level][ringZ][x1].height);
    const float h01 = static_cast<float>(gLodGrid[level][z1][ringX].height);
    const float h11 = static_cast<float>(gLodGrid[level][z1][x1].height);
    // Bilinear blend, with dx and dz measured from the quad's own corner: corners of 0, 10, 20 and
    // 40 give 17.5 in the middle.
    const float h = h00 + u * (h10 - h00) + v * (h01 - h00) + u * v * (h00 - h10 - h01 + h11);
    return h * 0.1f / 65536.0f;
}

// All levels are used at any camera height; the height above the ground is only recorded.
void terrain_LodLevelCount(const Vector3* camera, float /*focal*/, int32_t* first, int32_t* count) {
    gLodCameraHeight = camera->y - terrain_HeightAt(camera->x, camera->z);
    *first = 0;
    *count = kLodLevels;
    gLodLevelCount = kLodLevels;
}

void terrain_ScrollRings(const Vector3* camera, int32_t count) {
    if (!gTerrainMap) return;
    count = count < 0 ? 0 : count > kLodLevels ? kLodLevels : count;
    for (int l = 0; l < count; ++l) {
        int32_t nx, nz;
        if (l == 0) {
            // Sixteen spacings back puts the camera in mid-window: at x = 1000 the origin is 20 -
            // 16 = 4. The finer levels go back 8 of the wider spacings, which is 16 of their own.
            nx = num_TruncToInt(camera->x * 0.02f - 16.0f);
            nz = num_TruncToInt(camera->z * 0.02f - 16.0f);
        } else {
            const float above = terrain_LodSpacing(l - 1);
            nx = num_TruncToInt(camera->x / above - 8.0f);
            nz = num_TruncToInt(camera->z / above - 8.0f);
        }
        // In 64 bits: a jump across the whole range is a rebuild, never a
        // wrapped small step.
        const int64_t k = l == 0 ? 1 : 2;
        // Finer levels move by an even number of columns, so a kept corner stays even or odd and
        // keeps its role in FineStrip.
        const int64_t dx = (int64_t(nx) - gLodOriginX[l]) * k, dz = (int64_t(nz) - gLodOriginZ[l]) * k;
        // A shift of 32 or more leaves no corner worth keeping.
        if (sRebuild[l] || std::llabs(dx) >= 32 || std::llabs(dz) >= 32) {
            Rebuild(l, nx, nz);
            continue;
        }
        const int32_t sx = static_cast<int32_t>(dx), sz = static_cast<int32_t>(dz);
        if (sx != 0) {
            gLodRingStartX[l] = Wrap(gLodRingStartX[l] + sx);
            gLodOriginX[l] = nx;
            ReleaseSeam(l, true);
            // A move of 2 fills the last two window columns, a move of -2 fills columns 0 and 1.
            if (sx > 0)
                Strip(l, kLodRing - sx, kLodSeam, 0, kLodSeam);
            else
                Strip(l, 0, -sx - 1, 0, kLodSeam);
        }
        // The x move is complete by now, so this strip spans the new columns and also fills the
        // block where both strips meet.
        if (sz != 0) {
            gLodRingStartZ[l] = Wrap(gLodRingStartZ[l] + sz);
            gLodOriginZ[l] = nz;
            ReleaseSeam(l, false);
            if (sz > 0)
                Strip(l, 0, kLodSeam, kLodRing - sz, kLodSeam);
            else
                Strip(l, 0, kLodSeam, 0, -sz - 1);
        }
    }
    // Levels left out are not kept up to date, so they must be filled whole when they are next
    // counted in.
    for (int l = count; l < kLodLevels; ++l) {
        gLodOriginX[l] = gLodOriginZ[l] = 0;
        sRebuild[l] = true;
    }
}

int32_t terrain_TransitionEntry(int32_t own, int32_t other) { return Transition(own, other); }

const int32_t* terrain_BandTypes(int band, int32_t* count) {
    if (band < 0 || band > 8) {
        *count = 0;
        return nullptr;
    }
    *count = kTypeLists[band][0];
    // Points past the count into the static table, so the caller has nothing to free.
    return &kTypeLists[band][1];
}
