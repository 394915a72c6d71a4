// fd_screenshots.cpp -- painted scenes for the feature screen.  Everything
// comes from integer hashes and plain arithmetic (no library maths), so the
// pictures are the same bytes on every machine.
#include "tools/databuild/fd_screenshots.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "frontend/fd_screens_layout.h"

namespace {

// Paints the feature screen's scenes in integer 565 colours and shrinks them to thumbnails. On its
// first call fdShot_Paint runs Paint for each shot number and keeps the canvases; Paint fills in a
// Scene, lays sky, hills and ground from back to front, then adds that shot's own figures, while
// shot 11 goes to MapShot instead. The painters overwrite what lies beneath, so the order of calls
// is the depth of the picture. Anything that looks random comes from Hash with fixed seeds, so
// changing a seed, an index or a call order changes the picture for good.
constexpr int kW = 800, kH = 600;

// R, G and B unpack a 565 pixel into 0-31, 0-63 and 0-31. These are the ranges fdRgb packs, so a
// blended or averaged channel goes straight back without rescaling.
int R(uint16_t p) { return p >> 11; }
int G(uint16_t p) { return (p >> 5) & 63; }
int B(uint16_t p) { return p & 31; }

// a toward b by t/256.
uint16_t Mix(uint16_t a, uint16_t b, int t) {
    // t = 0 gives a and t = 256 gives exactly b; the division truncates, so channel 10 toward 20
    // at t = 90 gives 10 + 900 / 256 = 13. The callers here keep t within 0-256; beyond it a
    // channel could leave its range and be wrapped by fdRgb's masks.
    auto m = [t](int x, int y) { return x + (y - x) * t / 256; };
    return fdRgb(m(R(a), R(b)), m(G(a), G(b)), m(B(a), B(b)));
}

uint32_t Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps in a defined way, so the result is the same on any compiler. The
    // shifts fold high bits into the low ones, which matters because callers take remainders and
    // low 16 bits.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// 0 to 1, smooth between lattice points `period` pixels apart.
double Noise(int x, int period, int seed) {
    // Rounds down for negative x as well, where plain division would round toward zero: x = -1
    // with period 170 gives i = -1 and t = 169/170. That keeps t between 0 and 1.
    const int i = x >= 0 ? x / period : (x - period + 1) / period;
    const double t = double(x - i * period) / double(period);
    const double a = double(Hash(i, 0, seed) & 0xFFFF) / 65536.0;
    const double b = double(Hash(i + 1, 0, seed) & 0xFFFF) / 65536.0;
    // The smooth step has zero slope at t = 0 and t = 1, so neighbouring stretches join without a
    // kink; halfway it gives exactly 0.5.
    const double s = t * t * (3.0 - 2.0 * t);
    return a + (b - a) * s;
}

int Ridge(int x, int base, int amplitude, int seed) {
    // Three wavelengths whose weights add up to 1, so n stays between 0 and 1 and the ridge lies
    // between base - amplitude and base. Smaller y is higher on the canvas. The same arguments
    // give the same line again, which shot 5 uses to stand its archers on a hill.
    const double n = 0.6 * Noise(x, 170, seed) + 0.3 * Noise(x, 57, seed + 1) + 0.1 * Noise(x, 19, seed + 2);
    return base - int(double(amplitude) * n);
}

struct Scene {
    uint16_t skyTop, skyLow;
    // Must lie above 0 and below kH: Scale divides by kH - horizon and Night takes a remainder by
    // horizon.
    int horizon;
    uint16_t hillFar, hillNear, ground;
    int seed;
    bool loch = false, snow = false;
};

void Sky(FdCanvas& c, const Scene& s) {
    for (int y = 0; y < kH; ++y) {
        // The blend reaches 256 at the horizon and stays there; with the horizon at 250, row 125
        // gets 128, an even mix.
        const uint16_t col = Mix(s.skyTop, s.skyLow, y < s.horizon ? y * 256 / s.horizon : 256);
        c.Fill(0, y, kW, 1, col);
    }
}

// A hill line filled down to the bottom; returns nothing, the canvas holds it.
void Hills(FdCanvas& c, int base, int amplitude, uint16_t colour, int seed, bool snowCaps) {
    // Each column is filled from its ridge to the bottom edge, so a later call hides the lower
    // part of an earlier one. Far hills therefore have to be painted before near ones.
    for (int x = 0; x < kW; ++x) {
        const int top = Ridge(x, base, amplitude, seed);
        for (int y = top < 0 ? 0 : top; y < kH; ++y) {
            uint16_t col = colour;
            // Six rows of snow under the ridge are certain and the next three depend on the
            // pixel's hash, which gives the cap a ragged lower edge.
            if (snowCaps && y < top + 6 + int(Hash(x, y, seed) % 4)) col = fdRgb(29, 60, 30);
            c.Put(x, y, col);
        }
    }
}

void Ground(FdCanvas& c, int from, uint16_t colour, int seed) {
    for (int y = from; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t h = Hash(x, y, seed);
            // Speckle from -12 to 11 plus one step for every 12 rows below the start. Values above
            // 0 darken and the rest lighten, so the ground grows darker toward the viewer: 240
            // rows down the range is 8 to 31, all dark.
            const int shade = int(h % 24) - 12 + (y - from) / 12;
            c.Put(x, y, Mix(colour, shade > 0 ? fdRgb(2, 4, 1) : fdRgb(20, 44, 14), shade > 0 ? shade * 3 : -shade * 3));
        }
}

void Loch(FdCanvas& c, int top, int bottom, uint16_t sky, int seed) {
    const uint16_t water = Mix(fdRgb(4, 14, 14), sky, 90);
    for (int y = top; y < bottom; ++y) {
        // The shore narrows with the square of the distance from the bottom row. For the 58 rows
        // Paint asks for, the inset is 58 * 58 / 40 = 84 at the top, giving x 144 to 717, and 0 at
        // the last row, giving x 60 to 759.
        const int inset = (bottom - y) * (bottom - y) / 40;
        for (int x = 60 + inset; x < kW - 40 - inset / 2; ++x) {
            uint16_t col = water;
            // Hashing x / 9 gives nine neighbouring pixels one answer, so the glints are short
            // level streaks rather than dots.
            if (Hash(x / 9, y, seed) % 11 == 0) col = Mix(water, fdRgb(28, 58, 28), 110);
            c.Put(x, y, col);
        }
    }
}

// The size of things at a height on the ground: 1 at the horizon, up to 4.
int Scale(const Scene& s, int y) { return 1 + 3 * (y - s.horizon) / (kH - s.horizon); }

void Hut(FdCanvas& c, int x, int y, int k) {
    // x is the middle of the hut and y its ground line. The roof's 6 * k rows each lose a pixel at
    // both ends: for k = 2 they shrink from 32 to 10 pixels.
    const int w = 14 * k, h = 8 * k;
    c.Fill(x - w / 2, y - h, w, h, fdRgb(17, 28, 12));
    for (int j = 0; j < 6 * k; ++j) c.Fill(x - w / 2 - k + j, y - h - j, w + 2 * k - 2 * j, 1, fdRgb(21, 34, 6));
    c.Fill(x - k, y - 4 * k, 2 * k, 4 * k, fdRgb(6, 8, 3));
}

void Tree(FdCanvas& c, int x, int y, int k) {
    // Scatter calls this through a function pointer, so the parameters must stay as they are. The
    // trunk's foot is at y and the lighter disc up and to the left reads as the sunlit side.
    c.Fill(x - k / 2, y - 4 * k, k > 1 ? k : 1, 4 * k, fdRgb(8, 10, 4));
    c.Disc(x, y - 7 * k, 3 * k, fdRgb(3, 14, 4));
    c.Disc(x - k, y - 8 * k, 2 * k, fdRgb(4, 18, 5));
}

// One soldier standing at (x, y): kind 0 sword, 1 spear, 2 bow.
void Soldier(FdCanvas& c, int x, int y, int k, uint16_t coat, int kind) {
    c.Fill(x - k, y - 2 * k, k, 2 * k, fdRgb(6, 8, 4));          // legs
    c.Fill(x - k, y - 5 * k, 2 * k, 3 * k, coat);                // body
    c.Disc(x, y - 6 * k, k > 1 ? k - 1 : 0, fdRgb(26, 44, 24));  // head
    if (kind == 1) c.Line(x + k, y - 1, x + k, y - 10 * k, fdRgb(20, 30, 10));
    if (kind == 1) c.Put(x + k, y - 10 * k - 1, fdRgb(28, 56, 28));
    if (kind == 2) c.Line(x + k + 1, y - 7 * k, x + k + 1, y - 2 * k, fdRgb(20, 28, 8));
    // The sword ends at x + 3 * k, just where the next man of a Formation row, 4 * k along,
    // begins.
    if (kind == 0) c.Line(x + k, y - 3 * k, x + 3 * k, y - 6 * k, fdRgb(26, 54, 26));
}

void Formation(FdCanvas& c, const Scene& s, int x, int y, int rows, int cols, uint16_t coat, int kind) {
    for (int r = 0; r < rows; ++r) {
        // The row pitch comes from the first row's scale while each man's size comes from his own
        // row. Rows run downward, so nearer men are painted over those behind; odd rows shift by k
        // to stagger them.
        const int yy = y + r * 3 * Scale(s, y);
        const int k = Scale(s, yy);
        for (int col = 0; col < cols; ++col) Soldier(c, x + col * 4 * k + (r % 2) * k, yy, k, coat, kind);
    }
}

void Banner(FdCanvas& c, int x, int y, uint16_t colour) {
    c.Line(x, y, x, y - 26, fdRgb(10, 14, 6));
    c.Fill(x + 1, y - 26, 12, 8, colour);
}

void Stockade(FdCanvas& c, int x0, int x1, int y, int h) {
    for (int x = x0; x < x1; x += 4) {
        c.Fill(x, y - h, 3, h, fdRgb(16, 24, 8));
        c.Put(x + 1, y - h - 1, fdRgb(16, 24, 8));
    }
}

void Castle(FdCanvas& c, int cx, int y, int w, int h) {
    const uint16_t stone = fdRgb(17, 34, 17), dark = fdRgb(9, 18, 9);
    c.Fill(cx - w / 2, y - h, w, h, stone);
    for (int x = cx - w / 2; x < cx + w / 2; x += 8) c.Fill(x, y - h - 5, 5, 5, stone);
    for (int t = -1; t <= 1; t += 2) {
        // The towers are 20 wide and centred on the ends of the wall: cx = 520 and w = 260 put
        // their left edges at 380 and 640.
        const int tx = cx + t * w / 2 - 10;
        c.Fill(tx, y - h - 24, 20, h + 24, stone);
        for (int x = tx; x < tx + 20; x += 7) c.Fill(x, y - h - 29, 4, 5, stone);
        c.Fill(tx + 8, y - h - 14, 3, 6, dark);
    }
    c.Fill(cx - 9, y - 22, 18, 22, dark);
}

void Wagon(FdCanvas& c, int x, int y, int k) {
    c.Fill(x, y - 6 * k, 14 * k, 4 * k, fdRgb(18, 26, 8));
    c.Fill(x + k, y - 9 * k, 12 * k, 3 * k, fdRgb(26, 50, 20));
    c.Ring(x + 3 * k, y - k, 2 * k, fdRgb(6, 8, 3));
    c.Ring(x + 11 * k, y - k, 2 * k, fdRgb(6, 8, 3));
    c.Fill(x + 15 * k, y - 7 * k, 5 * k, 3 * k, fdRgb(12, 16, 6));  // the horse
    c.Fill(x + 16 * k, y - 4 * k, k, 4 * k, fdRgb(12, 16, 6));
    c.Fill(x + 19 * k, y - 4 * k, k, 4 * k, fdRgb(12, 16, 6));
}

void Fire(FdCanvas& c, int x, int y, int k) {
    // Discs shrink from 8 * k and each blends over the last, so the middle is tinted most often
    // and most strongly. For k = 2 the strength climbs from 20 at radius 16 to 94 at radius 2. It
    // reads the canvas, so it has to follow Night, which would dim it.
    for (int r = 8 * k; r > 0; r -= 2) {
        const int t = 256 - r * 256 / (8 * k);
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) c.Put(x + i, y + j, Mix(c.At(x + i, y + j), fdRgb(31, 40, 4), t / 3 + 20));
    }
    c.Disc(x, y - k, k, fdRgb(31, 60, 12));
}

void Scatter(FdCanvas& c, const Scene& s, int count, int from, int seed, void (*thing)(FdCanvas&, int, int, int)) {
    std::vector<int> ys;
    // from must be below kH, since the remainder is taken over the rows left beneath it. The x
    // further down is hashed from the position after sorting, not from the original index.
    for (int i = 0; i < count; ++i) ys.push_back(from + int(Hash(i, 1, seed) % uint32_t(kH - from)));
    // Far things first, so that nearer ones stand in front.
    for (size_t a = 0; a < ys.size(); ++a)
        for (size_t b = a + 1; b < ys.size(); ++b)
            if (ys[b] < ys[a]) std::swap(ys[a], ys[b]);
    for (size_t i = 0; i < ys.size(); ++i)
        thing(c, int(Hash(int(i), 2, seed) % uint32_t(kW)), ys[i], Scale(s, ys[i]));
}

void Mist(FdCanvas& c, int centre, int depth) {
    for (int y = 0; y < kH; ++y) {
        const int d = y > centre ? y - centre : centre - y;
        if (d >= depth) continue;
        // The strength falls evenly from 190 at the centre row to nothing at depth: with depth 90,
        // a row 45 away gets 95.
        const int t = 190 * (depth - d) / depth;
        for (int x = 0; x < kW; ++x) c.Put(x, y, Mix(c.At(x, y), fdRgb(22, 46, 24), t));
    }
}

void Night(FdCanvas& c, int horizon, int seed) {
    // The whole canvas is dimmed before the stars go on, so they keep full brightness. Stars drawn
    // within 40 rows of the horizon are dropped, so fewer than 160 may appear.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c.Put(x, y, Mix(c.At(x, y), fdRgb(1, 3, 6), 190));
    for (int i = 0; i < 160; ++i) {
        const int x = int(Hash(i, 3, seed) % uint32_t(kW)), y = int(Hash(i, 4, seed) % uint32_t(horizon));
        if (c.At(x, y) != 0 && y < horizon - 40) c.Put(x, y, fdRgb(28, 58, 30));
    }
}

// The campaign map as the strategic screens show it: territories in clan
// colours on an island, borders, the sea.
FdCanvas MapShot() {
    FdCanvas c(kW, kH, fdRgb(3, 10, 14));
    struct Seed {
        int x, y;
        uint16_t colour;
    };
    const uint16_t clans[6] = {fdRgb(22, 20, 6), fdRgb(8, 30, 8),   fdRgb(20, 14, 16),
                               fdRgb(24, 36, 10), fdRgb(10, 20, 20), fdRgb(26, 26, 18)};
    std::vector<Seed> seeds;
    for (int i = 0; i < 26; ++i)
        seeds.push_back({120 + int(Hash(i, 5, 11) % 560), 70 + int(Hash(i, 6, 11) % 460), clans[Hash(i, 7, 11) % 6]});
    // Holds the index of the nearest seed, or -1 for sea. Storing the seed rather than its colour
    // lets a border appear between two neighbours of the same colour.
    std::vector<int> owner(size_t(kW) * kH, -1);
    for (int y = 0; y < kH; ++y) {
        // The island is widest around row 300, with a half width of 250 to 309; at row 0 the
        // squared term takes off 180. The noise on half and mid makes the coast uneven.
        const int half = 250 + int(60.0 * Noise(y, 90, 12)) - (y - 300) * (y - 300) / 500;
        const int mid = 400 + int(80.0 * Noise(y, 140, 13)) - 40;
        for (int x = mid - half; x < mid + half; ++x) {
            if (x < 0 || x >= kW) continue;
            // The start value exceeds any squared distance on the canvas, at most 800 * 800 + 600
            // * 600. The strict comparison gives a tie to the earlier seed.
            int best = 0, bestD = 1 << 30;
            for (size_t s = 0; s < seeds.size(); ++s) {
                const int dx = x - seeds[s].x, dy = y - seeds[s].y, d = dx * dx + dy * dy;
                if (d < bestD) bestD = d, best = int(s);
            }
            owner[size_t(y) * kW + size_t(x)] = best;
            c.Put(x, y, Mix(seeds[size_t(best)].colour, fdRgb(2, 4, 1), int(Hash(x, y, 14) % 40)));
        }
    }
    // Starts at 1 because each pixel is compared with its left and upper neighbours. Sea is -1, so
    // land with sea on those two sides gets a border line too.
    for (int y = 1; y < kH; ++y)
        for (int x = 1; x < kW; ++x) {
            const int o = owner[size_t(y) * kW + size_t(x)];
            if (o < 0) continue;
            if (o != owner[size_t(y) * kW + size_t(x - 1)] || o != owner[size_t(y - 1) * kW + size_t(x)])
                c.Put(x, y, fdRgb(4, 6, 2));
        }
    for (const Seed& s : seeds) {
        c.Disc(s.x, s.y, 3, fdRgb(30, 58, 20));
        c.Ring(s.x, s.y, 4, fdRgb(4, 6, 2));
    }
    c.Outline(0, 0, kW, kH, fdRgb(20, 34, 10));
    c.Outline(3, 3, kW - 6, kH - 6, fdRgb(20, 34, 10));
    return c;
}

const uint16_t kRed = fdRgb(24, 6, 4), kBlue = fdRgb(4, 10, 22), kGreen = fdRgb(6, 24, 8), kGold = fdRgb(28, 46, 6);

FdCanvas Paint(int shot) {
    if (shot == 11) return MapShot();
    // These values serve shots 3, 4, 6, 7, 12 and 13 unchanged; the cases below replace just what
    // differs.
    Scene s{fdRgb(8, 24, 20), fdRgb(20, 46, 24), 250, fdRgb(8, 18, 12), fdRgb(6, 16, 6), fdRgb(8, 22, 6), shot * 7};
    switch (shot) {
    case 1: s.skyTop = fdRgb(10, 16, 18), s.skyLow = fdRgb(30, 40, 16), s.loch = true; break;
    case 2: s.loch = true; break;
    case 5: s.horizon = 210; break;
    case 8: s.skyTop = fdRgb(12, 20, 18); break;
    case 9:
        s.skyTop = fdRgb(14, 30, 24), s.skyLow = fdRgb(26, 54, 28), s.hillFar = fdRgb(18, 38, 22);
        s.hillNear = fdRgb(22, 46, 24), s.ground = fdRgb(26, 54, 28), s.snow = true;
        break;
    case 10: s.loch = true, s.horizon = 280; break;
    case 14: s.skyTop = fdRgb(14, 12, 12), s.skyLow = fdRgb(31, 30, 6); break;
    default: break;
    }
    FdCanvas c(kW, kH);
    Sky(c, s);
    if (shot == 1 || shot == 14) c.Disc(shot == 1 ? 600 : 180, s.horizon - 40, 26, fdRgb(31, 56, 18));
    // From here the order is from far to near, each layer covering the one before from its own top
    // line down. The farthest ridge is mixed toward the low sky to look hazy, and the different
    // seed offsets keep the ridges from repeating one another.
    Hills(c, s.horizon - 20, 150, Mix(s.hillFar, s.skyLow, 90), s.seed, s.snow);
    Hills(c, s.horizon, 90, s.hillFar, s.seed + 10, s.snow);
    Ground(c, s.horizon + 20, s.ground, s.seed + 20);
    Hills(c, s.horizon + 40, 40, s.hillNear, s.seed + 30, false);
    Ground(c, s.horizon + 60, s.ground, s.seed + 40);
    // Reaches ten rows into the last ground layer, so it must come after it.
    if (s.loch) Loch(c, s.horizon + 12, s.horizon + 70, s.skyLow, s.seed);
    switch (shot) {
    case 1: Scatter(c, s, 40, s.horizon + 80, 1, Tree); break;
    case 2:
        Scatter(c, s, 25, s.horizon + 90, 2, Tree);
        // i % 3 deals the huts into rows at 420, 450 and 480, with scales 2, 2 and 3.
        for (int i = 0; i < 9; ++i) Hut(c, 220 + 50 * i + (i % 3) * 9, 420 + (i % 3) * 30, 2 + (i % 3) / 2);
        break;
    case 3:
        for (int i = 0; i < 6; ++i) Hut(c, 480 + 45 * i, 380 + (i % 2) * 25, 2);
        Formation(c, s, 90, 360, 3, 10, kGreen, 0);
        Formation(c, s, 150, 450, 2, 8, kGreen, 1);
        break;
    case 4: Formation(c, s, 140, 330, 6, 26, kBlue, 1); break;
    case 5:
        Hills(c, 430, 30, s.hillNear, 77, false);
        // Base 430, amplitude 30 and seed 77 must match the Hills call above, or the archers would
        // float or sink; the 2 sets their feet just into the slope.
        for (int i = 0; i < 40; ++i) Soldier(c, 40 + 18 * i, Ridge(40 + 18 * i, 430, 30, 77) + 2, 3, kGreen, 2);
        break;
    case 6:
        Formation(c, s, 80, 340, 4, 14, kGreen, 0);
        Formation(c, s, 470, 330, 4, 14, kRed, 1);
        Banner(c, 150, 330, kGreen);
        Banner(c, 560, 320, kRed);
        break;
    case 7:
        Stockade(c, 330, 700, 380, 26);
        for (int i = 0; i < 5; ++i) Hut(c, 380 + 70 * i, 370, 2);
        Stockade(c, 300, 730, 470, 40);
        Formation(c, s, 60, 440, 4, 12, kGreen, 0);
        break;
    case 8:
        Castle(c, 520, 320, 260, 70);
        Formation(c, s, 80, 420, 5, 18, kRed, 1);
        Formation(c, s, 380, 470, 3, 16, kRed, 0);
        Banner(c, 520, 220, kGold);
        break;
    case 9:
        Formation(c, s, 260, 420, 3, 14, kBlue, 1);
        Scatter(c, s, 18, s.horizon + 80, 9, Tree);
        break;
    case 10:
        Scatter(c, s, 20, s.horizon + 90, 10, Tree);
        Mist(c, s.horizon + 40, 90);
        break;
    case 12:
        for (int i = 0; i < 7; ++i) Hut(c, 160 + 80 * i, 400 + (i % 2) * 40, 3);
        Formation(c, s, 60, 500, 2, 10, kGreen, 0);
        // Night falls on the huts and men already painted; the fires come after it to stay bright.
        Night(c, s.horizon, s.seed);
        for (int i = 0; i < 4; ++i) Fire(c, 200 + 160 * i, 380 + (i % 2) * 40, 2 + i % 2);
        break;
    case 13:
        for (int y = s.horizon + 60; y < kH; ++y) {
            // The road widens from a half width of 25 at row 310 to 97 at the bottom. Its middle
            // swings from 360 to 300 at row 420 and out to 460.
            const int mid = 400 + (y - 420) * (y - 420) / 200 - 100, half = 10 + (y - s.horizon) / 4;
            c.Fill(mid - half, y, 2 * half, 1, fdRgb(17, 26, 9));
        }
        for (int i = 0; i < 4; ++i) Wagon(c, 260 + 60 * i, 400 + 30 * i, 2 + i / 2);
        Formation(c, s, 560, 470, 2, 6, kGreen, 1);
        break;
    case 14:
        Formation(c, s, 200, 380, 5, 20, kGreen, 1);
        Banner(c, 300, 370, kGold);
        Banner(c, 480, 380, kGreen);
        break;
    default: break;
    }
    return c;
}

}  // namespace

const FdCanvas& fdShot_Paint(int shot) {
    static std::vector<FdCanvas> shots;
    // The first call paints the whole set, whichever shot is asked for. The vector does not change
    // afterwards, so returned references stay valid; a number out of range gets shot 1.
    if (shots.empty())
        for (int i = 1; i <= fdLayout::kScreenshots; ++i) shots.push_back(Paint(i));
    if (shot < 1 || shot > fdLayout::kScreenshots) shot = 1;
    return shots[size_t(shot - 1)];
}

FdCanvas fdShot_Thumbnail(const FdCanvas& shot, bool dim) {
    const int tw = fdLayout::kThumbWidth, th = fdLayout::kThumbHeight;
    FdCanvas t(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // One block's end is the next one's start, so each source pixel is counted once
            // although 800 does not divide by 79: block 0 spans columns 0-9 and block 78 spans
            // 789-799.
            const int x0 = x * shot.width / tw, x1 = (x + 1) * shot.width / tw;
            const int y0 = y * shot.height / th, y1 = (y + 1) * shot.height / th;
            int r = 0, g = 0, b = 0, n = 0;
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    const uint16_t p = shot.At(i, j);
                    r += R(p), g += G(p), b += B(p), ++n;
                }
            // A source smaller than the thumbnail can give an empty block; this avoids dividing by
            // zero and leaves the pixel black before any dimming.
            if (n == 0) n = 1;
            uint16_t p = fdRgb(r / n, g / n, b / n);
            if (dim) p = Mix(p, fdRgb(2, 4, 2), 130);
            t.Put(x, y, p);
        }
    return t;
}
