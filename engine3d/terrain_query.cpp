// terrain_query.cpp -- the ground height anywhere: midpoint displacement of
// the samples down to cells 50/64 wide, then a bilinear blend.  The corners
// the six steps end with are kept per fine cell, so most queries only blend.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine3d/ai3d_services.h"
#include "engine3d/terrain_internal.h"
#include "kernel/numeric.h"

int32_t* gTerrainMap;
int32_t gTerrainAiReady;

namespace {

// Arithmetic shift of a wrapped 32-bit value.
inline int32_t Sar(uint32_t v, int n) { return static_cast<int32_t>(v) >> n; }

inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// The largest float below a bound, so that the sample after the point's
// cell still exists.
float Clamp(float v, float bound) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    if (v >= bound) return std::nextafter(bound, 0.0f);
    return v;
}

// Corner values of the cell at (gx, gz) of size s taken from the AI cells
// where they lie strictly inside the AI rectangle.
void Override(TerrainCorners& c, float x, float z, float s) {
    const float gx = static_cast<float>(num_TruncToInt(x / s)) * s;
    const float gz = static_cast<float>(num_TruncToInt(z / s)) * s;
    terrain_AiCorner(&c.h10, gx + s, gz);
    terrain_AiCorner(&c.h11, gx + s, gz + s);
    terrain_AiCorner(&c.h01, gx, gz + s);
    terrain_AiCorner(&c.h00, gx, gz);
}

}  // namespace

// The integer part is replaced, the seed bits stay and bit 15 is cleared.
void terrain_AiCorner(int32_t* value, float px, float pz) {
    float minX, minZ, maxX, maxZ;
    ai3D_GetMapRect(&minX, &minZ, &maxX, &maxZ);
    if (!(px > minX && px < maxX && pz > minZ && pz < maxZ)) return;
    float height;
    int flag1, flag2;
    ai3D_GetGroundInfo(px, pz, &height, &flag1, &flag2);
    const uint32_t whole = U(num_TruncToInt(height * 10.0f)) << 16;
    *value = static_cast<int32_t>((U(*value) & 0x7fffu) | whole);
}

int32_t terrain_Mid(int32_t a, int32_t b) {
    uint32_t diff = U(a) - U(b);
    if (static_cast<int32_t>(diff) < 0) diff = 0u - diff;
    const uint32_t factor = ((U(a) ^ U(b)) & 0x7fffu) - 22000u;
    return static_cast<int32_t>(U(Sar(diff, 16)) * factor + U(Sar(U(a) + U(b), 1)));
}

int32_t terrain_MidB(int32_t a, int32_t b) {
    const uint32_t low = ((U(a) & 0xffffu) ^ (U(b) & 0xffffu)) << 2;
    const uint32_t factor = ((U(a) ^ U(b)) & 0x3fu) - 32u;
    return static_cast<int32_t>((low - 0x20000u) * factor + U(Sar(U(a) + U(b), 1)));
}

int32_t terrain_MidA(int32_t a, int32_t b) {
    const uint32_t low = ((U(a) & 0xffffu) ^ (U(b) & 0xffffu)) << 1;
    const uint32_t factor = ((U(a) ^ U(b)) & 0x3fu) - 32u;
    return static_cast<int32_t>((low - 0x10000u) * factor + U(Sar(U(a) + U(b), 1)));
}

TerrainPoint terrain_Locate(float x, float z) {
    TerrainPoint p;
    p.x = Clamp(x, kTerrainMaxX);
    p.z = Clamp(z, kTerrainMaxZ);
    const float fx = p.x * 0.02f, fz = p.z * 0.02f;
    p.ix = static_cast<int>(fx);
    p.iz = static_cast<int>(fz);
    p.u = fx - static_cast<float>(p.ix);
    p.v = fz - static_cast<float>(p.iz);
    // x 0.02 may round the last representable point up onto the far sample.
    if (p.ix > kTerrainColumns - 2) {
        p.ix = kTerrainColumns - 2;
        p.u = 1.0f;
    }
    if (p.iz > kTerrainRows - 2) {
        p.iz = kTerrainRows - 2;
        p.v = 1.0f;
    }
    return p;
}

namespace {

float Blend(const TerrainCorners& c, float u, float v) {
    const float f00 = static_cast<float>(c.h00), f10 = static_cast<float>(c.h10);
    const float f01 = static_cast<float>(c.h01), f11 = static_cast<float>(c.h11);
    const float h = f00 + u * (f10 - f00) + v * (f01 - f00) + u * v * (f00 - f10 - f01 + f11);
    return h * 0.1f / 65536.0f;
}

// The subdivision of p's sample cell down depth steps: the corners it ends
// with, and p's fractions in the last cell.  Inlined: a plain blend (depth
// 0) costs little more than the call.
[[gnu::always_inline]] inline TerrainCorners Walk(int32_t depth, const TerrainPoint& p, float* uOut, float* vOut) {
    TerrainCorners c{terrain_Sample(p.ix, p.iz), terrain_Sample(p.ix + 1, p.iz),
                     terrain_Sample(p.ix, p.iz + 1), terrain_Sample(p.ix + 1, p.iz + 1)};
    float u = p.u, v = p.v;
    float s = kTerrainSampleSpacing;
    for (int32_t k = 0; k < depth; ++k) {
        if (k <= 4 && gTerrainAiReady == 1) Override(c, p.x, p.z, s);
        terrain_Subdivide<terrain_Mid>(c, static_cast<double>(u), static_cast<double>(v));
        u = terrain_HalfFraction(u);
        v = terrain_HalfFraction(v);
        s *= 0.5f;
    }
    *uOut = u;
    *vOut = v;
    return c;
}

// ---- The fine cells' corners ------------------------------------------------
// Six halvings pick a quarter by the fraction's leading bit and double it
// exactly, so the quarters taken are the first six bits of the fraction and
// the last fraction is the rest: a fine cell is (sample x 64 + those bits)
// on each axis, and its corners hang on nothing else but the map and, inside
// the AI rectangle, the cells.  Unless the AI corners, which are placed by
// dividing the point's own coordinate rather than by the steps taken, fall
// in another cell: near an edge that division could round across it.  A run
// over every float of both axes found no such point, but the check is cheap
// and keeps the answer exact whatever that arithmetic becomes: such a point
// is walked in full.
//
// One slot per fine cell, 1024 x 1024 of them, placed by the low bits of its
// indexes: any 800 x 800 square of the world (the AI map's) has a slot to
// each fine cell, so a battle's queries seldom push each other out.  24 MB,
// taken lazily by the pages written (about 16 MB in a battle of 512).  A
// slot holds its cell and the generation it was filled in; anything the
// corners depend on changing starts a new generation.
constexpr int kFineBits = 6;
constexpr int kSlotBits = 10;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1u;

struct FineSlot {
    uint64_t tag;  // the fine cell's x | z << 16 | generation << 32; 0 never used
    TerrainCorners corners;
};

struct HeightCache {
    FineSlot* slots;  // null until the first query
    uint32_t generation = 1;
    const int32_t* map;
    int32_t ready;
    uint32_t cellsEpoch;
};
HeightCache gCache;

void NewGeneration() {
    if (++gCache.generation == 0) {
        // After four billion generations the first tags could come back.
        gCache.generation = 1;
        if (gCache.slots) memset(gCache.slots, 0, sizeof(FineSlot) << (2 * kSlotBits));
    }
    gCache.map = gTerrainMap;
    gCache.ready = gTerrainAiReady;
    gCache.cellsEpoch = ai3D_CellHeightsEpoch();
}

// A fraction's fine cell within its sample cell, and what is left of it.
// The far edge (a clamped point's 1.0) lies in the last cell.
inline int FineBits(float f, float* rest) {
    const float scaled = f * 64.0f;
    const int bits = f < 1.0f ? static_cast<int>(scaled) : 63;
    *rest = scaled - static_cast<float>(bits);
    return bits;
}

}  // namespace

void terrain_ForgetHeights() {
    free(gCache.slots);
    gCache.slots = nullptr;
    NewGeneration();
}

float terrain_WalkedHeightAt(int32_t depth, float x, float z) {
    if (!gTerrainMap) return 0.0f;
    float u, v;
    const TerrainCorners c = Walk(depth, terrain_Locate(x, z), &u, &v);
    return Blend(c, u, v);
}

float terrain_HeightAtDepth(int32_t depth, float x, float z) {
    if (depth != kFineBits) return terrain_WalkedHeightAt(depth, x, z);
    if (!gTerrainMap) return 0.0f;
    const TerrainPoint p = terrain_Locate(x, z);
    if (gCache.map != gTerrainMap || gCache.ready != gTerrainAiReady ||
        (gTerrainAiReady == 1 && gCache.cellsEpoch != ai3D_CellHeightsEpoch()))
        NewGeneration();
    float u, v;
    const uint32_t fineX = static_cast<uint32_t>(p.ix) << kFineBits | static_cast<uint32_t>(FineBits(p.u, &u));
    const uint32_t fineZ = static_cast<uint32_t>(p.iz) << kFineBits | static_cast<uint32_t>(FineBits(p.v, &v));
    if (gTerrainAiReady == 1) {
        // The AI corners' finest placement is the point over 3.125; the
        // coarser ones are it halved, which rounds alike, so this one
        // check covers all five.
        const float finest = kTerrainSampleSpacing / 16.0f;
        if (static_cast<uint32_t>(num_TruncToInt(p.x / finest)) != fineX >> 2 ||
            static_cast<uint32_t>(num_TruncToInt(p.z / finest)) != fineZ >> 2)
            return terrain_WalkedHeightAt(kFineBits, x, z);
    }
    if (!gCache.slots) {
        gCache.slots = static_cast<FineSlot*>(calloc(size_t(1) << (2 * kSlotBits), sizeof(FineSlot)));
        if (!gCache.slots) return terrain_WalkedHeightAt(kFineBits, x, z);
    }
    FineSlot& slot = gCache.slots[(fineZ & kSlotMask) << kSlotBits | (fineX & kSlotMask)];
    const uint64_t tag = (fineX | fineZ << 16) | uint64_t(gCache.generation) << 32;
    if (slot.tag != tag) {
        float wu, wv;
        slot.corners = Walk(kFineBits, p, &wu, &wv);
        slot.tag = tag;
    }
    return Blend(slot.corners, u, v);
}

float terrain_HeightAt(float x, float z) { return terrain_HeightAtDepth(kFineBits, x, z); }

// The band search the level-of-detail grid would make is of no use here: the
// battle set-up marks no cell for band 4, and the bands found would give
// high ground the water mark.
int32_t terrain_HeightBandAt(float /*x*/, float /*z*/) { return 4; }

int terrain_AiMapsReady() { return gTerrainAiReady; }

int terrain_BuildAiMaps() {
    gTerrainAiReady = 0;
    ai3D_SampleGround();
    gTerrainAiReady = 1;
    return 1;
}
