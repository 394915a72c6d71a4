// terrain_gen.cpp -- the battle region's height map and land textures.
#include "tools/databuild/terrain_gen.h"

#include <algorithm>
#include <cmath>

#include "engine3d/tex3df_write.h"
#include "engine3d/terrain.h"
#include "tools/databuild/palettes.h"
#include "tools/databuild/tga_writer.h"

namespace {

constexpr int kW = kTerrainColumns, kH = kTerrainRows;

uint32_t Hash(int x, int y, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Lattice(int x, int y, uint32_t salt) { return double(Hash(x, y, salt) & 0xffffu) / 65535.0; }

double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise, 0..1, one lattice point a unit.
double Noise(double x, double y, uint32_t salt) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double u = Smooth(x - fx), v = Smooth(y - fy);
    const double a = Lattice(ix, iy, salt), b = Lattice(ix + 1, iy, salt);
    const double c = Lattice(ix, iy + 1, salt), d = Lattice(ix + 1, iy + 1, salt);
    return a + u * (b - a) + v * (c - a) + u * v * (a - b - c + d);
}

// Octaves of noise, 0..1, the first of wavelength `scale` samples.
double Fbm(double x, double y, double scale, int octaves, uint32_t salt) {
    double sum = 0.0, amplitude = 1.0, total = 0.0, f = 1.0 / scale;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * Noise(x * f, y * f, salt + static_cast<uint32_t>(o) * 101u);
        total += amplitude;
        amplitude *= 0.5;
        f *= 2.0;
    }
    return sum / total;
}

double Step(double lo, double hi, double v) { return Smooth(std::clamp((v - lo) / (hi - lo), 0.0, 1.0)); }

uint8_t SampleAt(int c, int r) {
    const double edge = std::min({double(c), double(kW - 1 - c), double(r), double(kH - 1 - r)});
    if (edge < 6.0) return 255;
    // Warped coordinates, so no feature runs straight for long.
    const double x = c + 60.0 * (Fbm(c, r, 150.0, 3, 7) - 0.5);
    const double y = r + 60.0 * (Fbm(c, r, 150.0, 3, 11) - 0.5);
    // The coast: land where the broad noise and the distance from the map's
    // edge together rise above the sea.
    const double land = 1.6 * (Fbm(x, y, 120.0, 5, 17) - 0.5) + 0.55 * Step(0.0, 170.0, edge) - 0.2;
    if (land <= 0.0) return 255;
    const double inland = Step(0.0, 0.15, land);
    const double hills = Fbm(x, y, 50.0, 5, 29);
    // Glens: long valleys where a slow noise crosses its middle.
    const double glen = std::fabs(Fbm(x, y, 95.0, 3, 41) - 0.5);
    const double open = 0.4 + 0.6 * Step(0.0, 0.09, glen);
    // A few high ranges: ridges of a slow noise, only where a slower one is high.
    const double ridge = 1.0 - std::fabs(2.0 * Fbm(x, y, 70.0, 4, 53) - 1.0);
    const double ranges = Step(0.5, 0.7, Fbm(x, y, 180.0, 2, 67));
    const double h = inland * (0.05 + 0.4 * hills * hills * open + 0.7 * ridge * ridge * ranges * open);
    return static_cast<uint8_t>(245 - std::lround(std::clamp(h, 0.0, 1.0) * 245.0));
}

struct Look {
    int ramp, shade, spread;
};

// Types by height band: sea and shore, sand, grasses, forest floor and
// heather, earth and moor, rock, slate and scree, snow.
Look LookOf(int type) {
    switch (type) {
        case 0: return {1, 8, 3};    // grass
        case 2: return {5, 7, 3};    // high rock
        case 4: return {3, 7, 3};    // earth
        case 6: return {3, 5, 2};    // dark earth
        case 8: return {5, 9, 3};    // scree
        case 10: return {6, 7, 3};   // slate
        case 12: return {1, 6, 3};   // dark grass
        case 14: return {2, 6, 3};   // forest floor
        case 16: return {4, 10, 2};  // sand
        case 18: return {7, 10, 2};  // shallows
        case 20: return {7, 6, 2};   // sea
        case 22: return {7, 4, 2};   // deep sea
        case 24: return {8, 9, 3};   // snow on rock
        case 26: return {8, 13, 2};  // snow
        case 28: return {2, 8, 3};   // woodland
        case 30: return {6, 10, 3};  // light slate
        case 32: return {13, 7, 3};  // heather
        case 34: return {13, 10, 2}; // light heather
        case 36: return {3, 9, 3};   // moor
        case 38: return {1, 10, 3};  // rough grass
        default: return {0, 8, 1};   // placeholder
    }
}

}  // namespace

const std::vector<uint8_t>& terrainGen_Samples() {
    static const std::vector<uint8_t> samples = [] {
        std::vector<uint8_t> s(size_t(kW) * kH);
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) s[size_t(r) * kW + size_t(c)] = SampleAt(c, r);
        return s;
    }();
    return samples;
}

bool terrainGen_IsLand(float worldX, float worldZ) {
    if (!(worldX >= 0.0f && worldX < kTerrainMaxX && worldZ >= 0.0f && worldZ < kTerrainMaxZ))
        return false;
    const int c = static_cast<int>(worldX / kTerrainSampleSpacing);
    const int r = static_cast<int>(worldZ / kTerrainSampleSpacing);
    const std::vector<uint8_t>& s = terrainGen_Samples();
    for (int dr = 0; dr <= 1; ++dr)
        for (int dc = 0; dc <= 1; ++dc)
            if (s[size_t(std::min(r + dr, kH - 1)) * kW + size_t(std::min(c + dc, kW - 1))] == 255) return false;
    return true;
}

std::vector<uint8_t> terrainGen_Image() {
    uint32_t grey[256];
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    return tga_WritePaletted(kW, kH, grey, terrainGen_Samples().data());
}

std::vector<uint8_t> terrainGen_LandTexture(int n) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    if (!tex_Describe3df(TEX3DF_P8, 32, 32, 1, &info)) return file;
    const uint32_t* palette = palette_Game();
    for (int i = 0; i < 256; ++i) info.table[i] = palette[i];
    const bool drawn = n <= 38 && n % 2 == 0;
    const Look look = LookOf(drawn ? n : -1);
    uint8_t largest[32 * 32];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int shade = look.shade;
            if (drawn) {
                const uint32_t h = Hash(x, y, 1000u + static_cast<uint32_t>(n));
                shade += int(h % uint32_t(2 * look.spread + 1)) - look.spread;
                if (look.ramp == 7 && (y + int(Hash(x / 8, y / 4, 7) % 3)) % 8 == 0) shade += 2;  // waves
            } else {
                shade += ((x / 8 + y / 8) & 1) ? 1 : -1;  // a quiet check: not yet drawn
            }
            largest[y * 32 + x] = palette_GameIndex(look.ramp, std::clamp(shade, 1, 15));
        }
    std::vector<uint8_t> chain = tex_MakeChain(info, largest);
    info.data = chain.data();
    tex_Write3df(info, &file);
    return file;
}
