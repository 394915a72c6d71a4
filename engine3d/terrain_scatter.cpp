// terrain_scatter.cpp -- the small scenery of one ground point, as the
// level-of-detail grid scatters it at its two finest item levels, so that
// the battle set-up knows where it stands.
#include "engine3d/ai3d_services.h"
#include "engine3d/terrain_internal.h"
#include "kernel/numeric.h"

namespace {

struct Scatter {
    float x, z;
    int flag1 = 0, flag2 = 0;  // the set-up's marks of the last AI cell read
};

// The corner of the point's cell of size s, and the AI cell's marks there
// once the AI map is built.
void CellCorner(Scatter& sc, float s, float* gx, float* gz) {
    *gx = static_cast<float>(num_TruncToInt(sc.x / s)) * s;
    *gz = static_cast<float>(num_TruncToInt(sc.z / s)) * s;
    if (gTerrainAiReady != 1) return;
    float minX, minZ, maxX, maxZ;
    ai3D_GetMapRect(&minX, &minZ, &maxX, &maxZ);
    if (*gx > minX && *gx < maxX && *gz > minZ && *gz < maxZ) {
        float height;
        ai3D_GetGroundInfo(*gx, *gz, &height, &sc.flag1, &sc.flag2);
    }
}

int Place(JunkItem* items, int count, int n, uint32_t seed, float gx, float gz, float s,
          float sizeFactor) {
    uint32_t w = seed & 0xffffu;
    for (int i = 0; i < n; ++i) {
        JunkItem& item = items[count++];
        item.x = gx + static_cast<float>(w & 0xffu) * s / 256.0f;
        item.z = gz + static_cast<float>(w & 0xff00u) * s / 65536.0f;
        item.y = terrain_HeightAt(item.x, item.z) - 0.1f;
        const uint32_t t = w * 13561u - 1u;
        item.size = (static_cast<float>(t & 0xe0u) / 512.0f + 1.0f) * sizeFactor;
        w = ((t & 0xffffu) * 27433u - 1u) & 0xffffu;
    }
    return count;
}

}  // namespace

int terrain_ScatterJunk(float x, float z, JunkItem* items) {
    if (!gTerrainMap) return 0;
    const TerrainPoint p = terrain_Locate(x, z);
    const int ix = p.ix, iz = p.iz;
    // Two noise fields from mirrored places of the map: A mirrored in x, B in z.
    auto a = [](int c, int r) {
        return static_cast<int32_t>((static_cast<uint32_t>(terrain_Sample(c, r)) & 0xf7fffu) + 0x800000u);
    };
    auto b = [](int c, int r) {
        return static_cast<int32_t>((static_cast<uint32_t>(terrain_Sample(c, r)) & 0xfffffu) + 0x800000u);
    };
    TerrainCorners fa{a(759 - ix, iz), a(758 - ix, iz), a(759 - ix, iz + 1), a(758 - ix, iz + 1)};
    TerrainCorners fb{b(ix, 864 - iz), b(ix + 1, 864 - iz), b(ix, 863 - iz), b(ix + 1, 863 - iz)};
    Scatter sc{p.x, p.z};
    float u = p.u, v = p.v;
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        terrain_Subdivide<terrain_MidB>(fb, static_cast<double>(u), static_cast<double>(v));
        terrain_Subdivide<terrain_MidA>(fa, static_cast<double>(u), static_cast<double>(v));
        u = terrain_HalfFraction(u);
        v = terrain_HalfFraction(v);
        float gx, gz;
        if (k == 2) {
            const float s = 6.25f;
            CellCorner(sc, s, &gx, &gz);
            if ((fa.h00 & 3) == 0 && !sc.flag1)
                count = Place(items, count, fb.h00 & 3, static_cast<uint32_t>(fa.h00), gx, gz, s, 0.5f);
        } else if (k == 3) {
            const float s = 3.125f;
            CellCorner(sc, s, &gx, &gz);
            if ((fb.h00 & 7) == 0 && !sc.flag2)
                count = Place(items, count, fa.h00 & 1, static_cast<uint32_t>(fb.h00), gx, gz, s, 2.0f);
        }
    }
    return count;
}
