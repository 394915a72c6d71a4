// terrain_gen.cpp -- the battle region's height map and land textures.
#include "tools/databuild/terrain_gen.h"

#include <algorithm>
#include <cmath>

#include "engine3d/tex3df_write.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_types.h"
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

// ---- Land textures ----------------------------------------------------------
// Every land texture is drawn in colour and only then put through the game
// palette, so a ground can mix the ramps (heather over peat, stones in
// grass).  Each repeats every 32 texels: the noise lattices wrap, so a
// texture's last row runs on into its first and neighbouring quads meet
// without a seam.

constexpr int kTexSize = 32;
constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Value noise that wraps every `period` lattice points.
double WrapNoise(double x, double y, int period, uint32_t salt) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const auto at = [&](int a, int b) {
        return Lattice(((a % period) + period) % period, ((b % period) + period) % period, salt);
    };
    const double u = Smooth(x - fx), v = Smooth(y - fy);
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return a + u * (b - a) + v * (c - a) + u * v * (a - b - c + d);
}

// Octaves of wrapping noise over one texture, 0..1; the first octave has
// `cells` lattice cells across the texture.
double WrapFbm(double x, double y, int cells, int octaves, uint32_t salt) {
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int o = 0; o < octaves && cells <= kTexSize; ++o) {
        const double f = double(cells) / kTexSize;
        sum += amplitude * WrapNoise(x * f, y * f, cells, salt + static_cast<uint32_t>(o) * 131u);
        total += amplitude;
        amplitude *= 0.55;
        cells *= 2;
    }
    return sum / total;
}

// One texel's own grain, -0.5..0.5.
double Grain(int x, int y, uint32_t salt) { return Lattice(x & (kTexSize - 1), y & (kTexSize - 1), salt) - 0.5; }

// Distance to the nearest of a wrapping grid of jittered points, `cells`
// across, and the salt of the point found: stones, clods and tussocks.
double Cells(int x, int y, int cells, uint32_t salt, uint32_t* which) {
    const double size = double(kTexSize) / cells;
    const double px = x + 0.5, py = y + 0.5;
    const int cx = static_cast<int>(px / size), cy = static_cast<int>(py / size);
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            const double ox = (gx + 0.15 + 0.7 * Lattice(wx, wy, salt)) * size;
            const double oy = (gy + 0.15 + 0.7 * Lattice(wx, wy, salt + 1)) * size;
            const double d = std::hypot(px - ox, py - oy) / size;
            if (d < best) {
                best = d;
                if (which) *which = Hash(wx, wy, salt + 2);
            }
        }
    return best;
}

constexpr Colour kGrass{78, 112, 44}, kDarkGrass{50, 82, 34}, kDryGrass{128, 124, 66};
constexpr Colour kEarth{112, 82, 52}, kPeat{64, 48, 34}, kStone{122, 116, 104};
constexpr Colour kSlate{92, 98, 112}, kSand{196, 180, 132}, kSea{36, 74, 112};
constexpr Colour kSnow{214, 218, 224}, kHeather{104, 70, 96}, kMoss{70, 92, 42};

Colour GrassLike(int x, int y, Colour base, uint32_t salt, double patches) {
    const double broad = WrapFbm(x, y, 4, 3, salt);
    // Blades: short streaks running down the texture, lighter at their tips.
    const double blade = Grain(x, y / 3 + (x % 3), salt + 5) + 0.5 * Grain(x, y, salt + 6);
    Colour c = Mix(base, kDryGrass, patches * Step(0.55, 0.8, broad));
    c = Mix(c, kDarkGrass, 0.5 * Step(0.5, 0.2, broad));
    return Scale(c, 0.86 + 0.3 * blade);
}

Colour RockLike(int x, int y, Colour base, uint32_t salt) {
    const double broad = WrapFbm(x, y, 4, 4, salt);
    const double crack = std::fabs(WrapFbm(x, y, 4, 3, salt + 40) - 0.5);
    Colour c = Scale(base, 0.78 + 0.45 * broad + 0.15 * Grain(x, y, salt + 3));
    if (crack < 0.035) c = Scale(c, 0.55);  // dark seams between the slabs
    return c;
}

// Lying snow: white, shaded blue-grey in the hollows of its drifts, with a
// few trodden tracks running across it.  Winter pulls these types down over
// the lowland where a battle is fought, so they must read as snow first.
Colour SnowLike(int x, int y, uint32_t salt) {
    const Colour shadow{150, 164, 200};
    const double drift = WrapFbm(x, y, 4, 4, salt + 80);
    const double ridge = std::sin(2.0 * kPi * (2.0 * (x + 2 * y) / kTexSize + 0.8 * drift));
    double shade = 0.55 * Step(0.6, 0.25, drift) + 0.12 * Step(0.3, 1.0, ridge);
    // Tracks: two bent furrows (whole numbers of waves across, so they run on
    // into the next quad), trodden grey in their middles.
    for (int k = 0; k < 2; ++k) {
        const double along = 2.0 * kPi * (k == 0 ? x : y) / kTexSize;
        const double centre = kTexSize * (0.3 + 0.45 * k) + 2.5 * std::sin(along + 1.7 * k);
        const double across = std::fabs((k == 0 ? y : x) - centre);
        shade = std::max(shade, 0.6 * Step(1.6, 0.4, across));
    }
    return Scale(Mix(kSnow, shadow, shade), 0.96 + 0.1 * Grain(x, y, salt));
}

// Snow over rock: the rock shows where the cover thins below `bare`, its
// edges shadowed blue where the snow lies thin.
Colour SnowOnRock(int x, int y, Colour rock, uint32_t salt, double bare) {
    const double cover = WrapFbm(x, y, 4, 4, salt + 70);
    if (cover < bare) return Scale(RockLike(x, y, rock, salt), 0.85);
    const Colour snow = SnowLike(x, y, salt);
    return Mix(snow, Colour{140, 150, 178}, 0.5 * Step(bare + 0.06, bare, cover));
}

Colour WaterLike(int x, int y, Colour base, uint32_t salt, double depth) {
    const double swell = WrapFbm(x, y, 4, 3, salt);
    // Wave crests: three bands across the texture (a whole number, so the
    // last row runs on into the first), bent by the swell.  A crest rises
    // and falls over a few rows rather than starting on one: a hard-edged
    // crest that happened to begin at the texture's edge drew a line along
    // every quad's side.
    const double band = std::sin(2.0 * kPi * (3.0 * y + 2.0 * swell * kTexSize / 4.0) / kTexSize);
    // Deep water shows its swell more strongly, so it is not one flat blue.
    Colour c = Scale(base, 0.82 + (0.3 + 0.25 * depth) * swell);
    c = Mix(c, Colour{150, 180, 200}, (0.45 - 0.25 * depth) * Step(0.2, 1.0, band));
    return Scale(c, 1.0 + 0.06 * Grain(x, y, salt + 9));
}

Colour BaseColour(int type, int x, int y) {
    const uint32_t salt = 7000u + static_cast<uint32_t>(type) * 17u;
    const double broad = WrapFbm(x, y, 4, 3, salt + 50);
    switch (type) {
        case 0: return GrassLike(x, y, kGrass, salt, 0.5);
        case 12: return GrassLike(x, y, kDarkGrass, salt, 0.2);
        case 38: {  // rough grass: tussocks and dry stalks
            uint32_t which = 0;
            const double d = Cells(x, y, 5, salt + 20, &which);
            Colour c = GrassLike(x, y, Mix(kGrass, kDryGrass, 0.35), salt, 0.8);
            if (d < 0.35) c = Scale(Mix(c, kDryGrass, 0.5), 1.1 - d);
            return c;
        }
        case 2: return RockLike(x, y, kStone, salt);
        case 10: return RockLike(x, y, kSlate, salt);
        case 30: return SnowOnRock(x, y, kSlate, salt, 0.42);  // slate drifted over
        case 4: case 6: {  // earth and dark earth: clods in the soil
            uint32_t which = 0;
            const double d = Cells(x, y, 7, salt, &which);
            const Colour soil = type == 4 ? kEarth : kPeat;
            Colour c = Scale(soil, 0.8 + 0.35 * broad + 0.2 * Grain(x, y, salt + 2));
            if (d > 0.55) c = Scale(c, 0.8);
            if ((which & 7) == 0 && d < 0.3) c = Mix(c, kMoss, 0.5);
            return c;
        }
        case 8: {  // scree: loose stones with dark gaps
            uint32_t which = 0;
            const double d = Cells(x, y, 6, salt, &which);
            const double tone = 0.75 + 0.45 * double(which & 255) / 255.0;
            Colour c = Scale(kStone, tone * (1.05 - 0.5 * d * d));
            if (d > 0.62) c = Scale(kPeat, 0.8);
            return c;
        }
        case 14: case 28: {  // forest floor and woodland: leaf litter and moss
            uint32_t which = 0;
            const double d = Cells(x, y, 8, salt, &which);
            const Colour floor = type == 14 ? Mix(kPeat, kEarth, 0.4) : Mix(kMoss, kPeat, 0.4);
            Colour c = Mix(floor, kMoss, 0.6 * broad);
            if (d < 0.3) c = ((which & 3) == 0) ? Mix(c, Colour{150, 110, 50}, 0.6) : Scale(c, 1.2);
            return Scale(c, 0.9 + 0.25 * Grain(x, y, salt + 3));
        }
        case 16: {  // sand: wind ripples
            const double ripple = std::sin(2.0 * kPi * (4.0 * (x + y) / kTexSize + 0.6 * broad));
            return Scale(kSand, 0.9 + 0.07 * ripple + 0.1 * Grain(x, y, salt) + 0.1 * broad);
        }
        case 18: {  // shallows: sand under clear water
            const Colour under = Mix(kSea, kSand, 0.45);
            return WaterLike(x, y, under, salt, 0.2);
        }
        case 20: return WaterLike(x, y, kSea, salt, 0.5);
        case 22: return WaterLike(x, y, Scale(kSea, 0.7), salt, 0.9);
        case 24: return SnowOnRock(x, y, kStone, salt, 0.36);  // snow lying on rock
        case 26: return SnowLike(x, y, salt);  // snow: drifts with blue shadows and tracks
        case 32: case 34: {  // heather and light heather: flowers over the dark shrub
            const Colour shrub = Mix(kPeat, kMoss, 0.4);
            const Colour bloom = type == 32 ? kHeather : Mix(kHeather, Colour{170, 130, 160}, 0.4);
            const double flower = Grain(x, y, salt) + 0.6 * (broad - 0.5);
            Colour c = flower > (type == 32 ? 0.1 : -0.05) ? bloom : shrub;
            return Scale(c, 0.85 + 0.3 * Grain(x, y, salt + 4) + 0.2 * broad);
        }
        case 36: {  // moor: peat, coarse grass and a little heather
            const double mix = WrapFbm(x, y, 8, 3, salt + 10);
            Colour c = Mix(kPeat, Mix(kDryGrass, kMoss, 0.5), Step(0.35, 0.6, mix));
            if (Grain(x, y, salt + 8) > 0.38) c = kHeather;
            return Scale(c, 0.85 + 0.3 * Grain(x, y, salt + 4));
        }
        default: return GrassLike(x, y, kGrass, salt, 0.5);
    }
}

// The twelve corner patterns of a transition's textures, by their form
// (0-11): whether corners P (own), S (next in x), Q (next in z) and R
// (diagonal) show the pair's second type.  Positive entries name the own
// corner's type first, negative ones the other's, so the forms of one sign
// keep P on the first type and those of the other on the second.
constexpr bool kFormCorners[12][4] = {
    {false, true, false, true}, {true, true, false, false}, {true, false, true, false},
    {false, false, true, true}, {false, true, false, false}, {true, true, false, true},
    {false, false, false, true}, {false, true, true, true}, {true, false, true, true},
    {false, false, true, false}, {true, true, true, false}, {true, false, false, false},
};

// True when ground of types a and b can meet: they are chosen in the same
// height band or in neighbouring ones.
bool CanMeet(int a, int b) {
    int bandsA = 0, bandsB = 0;
    for (int band = 0; band < 9; ++band) {
        int32_t count = 0;
        const int32_t* types = terrain_BandTypes(band, &count);
        for (int i = 0; i < count; ++i) {
            if (types[i] == a) bandsA |= 1 << band;
            if (types[i] == b) bandsB |= 1 << band;
        }
    }
    return (bandsA & (bandsB | bandsB << 1 | bandsB >> 1)) != 0;
}

// The pair of types transition g (even, above 0) stands between: of the
// table's entries for g, the pair named most often, pairs that can meet on
// the ground counting far above the rest; the first such on a tie.
void TransitionPair(int g, int* first, int* second) {
    int votes[20][20] = {};
    int best = 0;
    *first = 0;
    *second = 0;
    for (int own = 0; own < 20; ++own)
        for (int other = 0; other < 20; ++other) {
            if (own == other) continue;
            const int32_t e = terrain_TransitionEntry(own * 2, other * 2);
            int a = -1, b = -1;
            if (e == g) a = own, b = other;
            else if (e == -g) a = other, b = own;
            if (a < 0) continue;
            votes[a][b] += CanMeet(a * 2, b * 2) ? 100 : 1;
            if (votes[a][b] > best) {
                best = votes[a][b];
                *first = a * 2;
                *second = b * 2;
            }
        }
}

uint8_t PaletteIndex(Colour c) {
    const uint32_t* palette = palette_Game();
    const double r = std::clamp(c.r, 0.0, 255.0), g = std::clamp(c.g, 0.0, 255.0),
                 b = std::clamp(c.b, 0.0, 255.0);
    int best = 1;
    double bestDistance = 1e18;
    // Never entry 0, the black the renderer cuts out.
    for (int i = 1; i < 256; ++i) {
        const double dr = double((palette[i] >> 16) & 255) - r, dg = double((palette[i] >> 8) & 255) - g,
                     db = double(palette[i] & 255) - b;
        // Weighted as the eye weighs them, so a shade keeps its hue.
        const double d = 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

int terrainGen_TransitionGroup(int n, int* first, int* second, int* form) {
    if (n < 40 || n >= kTerrainGenLandTextures) return 0;
    const int g = 2 * ((n - 28) / 12);
    TransitionPair(g, first, second);
    *form = (n - 28) % 12;
    return g;
}

void terrainGen_LandTexels(int n, uint8_t* texels) {
    int first = 0, second = 0, form = 0;
    const bool transition = terrainGen_TransitionGroup(n, &first, &second, &form) != 0;
    // Numbers below the transitions that name no type draw their even neighbour.
    const int type = transition ? first : std::clamp(n - (n & 1), 0, 38);
    for (int y = 0; y < kTexSize; ++y)
        for (int x = 0; x < kTexSize; ++x) {
            Colour c = BaseColour(type, x, y);
            if (transition) {
                const bool* k = kFormCorners[form];
                const double u = (x + 0.5) / kTexSize, v = (y + 0.5) / kTexSize;
                const double w = (1 - u) * (1 - v) * k[0] + u * (1 - v) * k[1] + (1 - u) * v * k[2] + u * v * k[3];
                // A ragged edge: the same wrapping noise in every form, so
                // the line carries on across the quads' shared edges.
                const double edge = w + 0.7 * (WrapFbm(x, y, 4, 3, 9100u) - 0.5) + 0.12 * Grain(x, y, 9200u);
                if (edge > 0.5) c = BaseColour(second, x, y);
            }
            texels[y * kTexSize + x] = PaletteIndex(c);
        }
}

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
    if (n < 0 || n >= kTerrainGenLandTextures) return file;
    if (!tex_Describe3df(TEX3DF_P8, kTexSize, kTexSize, 1, &info)) return file;
    const uint32_t* palette = palette_Game();
    for (int i = 0; i < 256; ++i) info.table[i] = palette[i];
    uint8_t largest[kTexSize * kTexSize];
    terrainGen_LandTexels(n, largest);
    std::vector<uint8_t> chain = tex_MakeChain(info, largest);
    info.data = chain.data();
    tex_Write3df(info, &file);
    return file;
}
