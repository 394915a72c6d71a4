// icon_art.cpp -- the screens' small pictures: a drawing kit of shaded,
// outlined shapes in a 16-unit design box, and the families drawn with it.
#include "tools/databuild/icon_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "tools/databuild/spritegen.h"

namespace {

struct Col {
    int r, g, b;  // 0-255
};

uint16_t To565(Col c) {
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    const int r = clamp(c.r) >> 3, g = clamp(c.g) >> 2, b = clamp(c.b) >> 3;
    uint16_t p = uint16_t(r << 11 | g << 5 | b);
    if (p == 0) p = 0x0841;  // black is the clear colour
    return spriteGen_SafeColour(p);
}

Col Scale(Col c, double f) { return {int(c.r * f), int(c.g * f), int(c.b * f)}; }
Col Mix(Col a, Col b, double t) {
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

// The palette every picture takes its colours from.
constexpr Col kOutline{24, 18, 12};
constexpr Col kWood{150, 100, 55}, kDarkWood{100, 64, 34}, kSteel{190, 195, 205}, kIron{120, 122, 130};
constexpr Col kGold{230, 185, 60}, kStone{160, 156, 146}, kLeather{140, 90, 50}, kWool{236, 232, 220};
constexpr Col kSkin{232, 184, 150}, kRed{190, 50, 40}, kGreen{70, 140, 60}, kBlue{60, 90, 170};
constexpr Col kCloth{60, 110, 80}, kStraw{226, 196, 100}, kWhite{245, 245, 235}, kBlack{40, 36, 32};
// Hues for the families whose pictures differ by colour.
constexpr Col kHues[12] = {{190, 60, 50},  {220, 150, 50}, {210, 200, 80},  {110, 170, 60},
                           {50, 140, 90},  {60, 170, 170}, {70, 110, 200},  {120, 80, 190},
                           {180, 80, 160}, {150, 110, 70}, {190, 190, 180}, {110, 120, 110}};

// A frame drawn in design units: 0-16 across its middle square (or the
// given box), shapes shaded lighter at their top left, outlined at the end.
class Canvas {
public:
    Canvas(int w, int h) {
        art.width = int16_t(w);
        art.height = int16_t(h);
        art.pixels.assign(size_t(w) * size_t(h), 0);
        Box(0, 0, w, h);
    }
    // Design units map onto the pixel box (x, y, w, h), kept square and centred.
    void Box(double x, double y, double w, double h) {
        const double side = std::min(w, h) - 2.0;  // a pixel each side for the outline
        mScale = side / 16.0;
        mX = x + (w - side) / 2.0;
        mY = y + (h - side) / 2.0;
    }
    // Every pixel whose centre, in design units, passes the test.
    void Fill(Col c, const std::function<bool(double, double)>& inside, double x0 = 0, double y0 = 0,
              double x1 = 16, double y1 = 16, bool shade = true) {
        for (int py = 0; py < art.height; ++py)
            for (int px = 0; px < art.width; ++px) {
                const double u = (px + 0.5 - mX) / mScale, v = (py + 0.5 - mY) / mScale;
                if (!inside(u, v)) continue;
                double f = 1.0;
                if (shade) {
                    const double t = ((u - x0) / std::max(0.5, x1 - x0) + (v - y0) / std::max(0.5, y1 - y0)) / 2.0;
                    f = 1.22 - 0.45 * std::clamp(t, 0.0, 1.0);
                }
                Put(px, py, Scale(c, f));
            }
    }
    void Rect(double x0, double y0, double x1, double y1, Col c, bool shade = true) {
        Fill(c, [=](double u, double v) { return u >= x0 && u < x1 && v >= y0 && v < y1; }, x0, y0, x1, y1, shade);
    }
    void Ellipse(double cx, double cy, double rx, double ry, Col c, bool shade = true) {
        Fill(c, [=](double u, double v) { return (u - cx) * (u - cx) / (rx * rx) + (v - cy) * (v - cy) / (ry * ry) <= 1.0; },
             cx - rx, cy - ry, cx + rx, cy + ry, shade);
    }
    void Disc(double cx, double cy, double r, Col c, bool shade = true) { Ellipse(cx, cy, r, r, c, shade); }
    void Poly(std::vector<std::pair<double, double>> p, Col c, bool shade = true) {
        double x0 = 16, y0 = 16, x1 = 0, y1 = 0;
        for (auto& q : p) x0 = std::min(x0, q.first), y0 = std::min(y0, q.second), x1 = std::max(x1, q.first), y1 = std::max(y1, q.second);
        Fill(c, [&](double u, double v) {
            bool in = false;
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                if ((p[i].second > v) != (p[j].second > v) &&
                    u < (p[j].first - p[i].first) * (v - p[i].second) / (p[j].second - p[i].second) + p[i].first)
                    in = !in;
            }
            return in;
        }, x0, y0, x1, y1, shade);
    }
    void Line(double ax, double ay, double bx, double by, double thick, Col c, bool shade = true) {
        const double dx = bx - ax, dy = by - ay, len2 = std::max(1e-6, dx * dx + dy * dy);
        Fill(c, [=](double u, double v) {
            double t = ((u - ax) * dx + (v - ay) * dy) / len2;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = ax + t * dx - u, ey = ay + t * dy - v;
            return ex * ex + ey * ey <= thick * thick / 4.0;
        }, std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), shade);
    }
    // A pixel of colour straight at a pixel position.
    void Put(int px, int py, Col c) {
        if (px < 0 || py < 0 || px >= art.width || py >= art.height) return;
        art.pixels[size_t(py) * size_t(art.width) + size_t(px)] = To565(c);
    }
    // The outline rule: every clear pixel beside a drawn one turns dark.
    void Outline(Col c = kOutline) {
        const std::vector<uint16_t> before = art.pixels;
        const int w = art.width, h = art.height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (before[size_t(y * w + x)]) continue;
                bool near = false;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    near = near || (nx >= 0 && ny >= 0 && nx < w && ny < h && before[size_t(ny * w + nx)]);
                }
                if (near) art.pixels[size_t(y * w + x)] = To565(c);
            }
    }
    SpriteArt art;

private:
    double mScale = 1, mX = 0, mY = 0;
};

// ---- weapons, shields, armour and engines: equipment k of 0-23 ----

void Blade(Canvas& c, double len, double width, Col hilt) {
    // A sword on the diagonal from bottom left (grip) to top right (point).
    const double gx = 3, gy = 13, tx = gx + len * 0.707, ty = gy - len * 0.707;
    c.Line(gx + 2.2, gy - 2.2, tx, ty, width, kSteel);
    c.Line(gx + 0.8, gy - 3.6, gx + 3.6, gy - 0.8, 1.6, hilt);  // cross guard
    c.Line(gx - 0.5, gy + 0.5, gx + 2.2, gy - 2.2, 1.5, kDarkWood);
    c.Disc(gx - 0.6, gy + 0.6, 0.9, hilt);
}

void Equipment(Canvas& c, int k) {
    switch (k) {
    case 0: Blade(c, 8, 1.6, kIron); break;                 // dirk
    case 1: Blade(c, 11, 1.8, kIron); break;                // short sword
    case 2: Blade(c, 13.5, 2.2, kGold); break;              // broadsword
    case 3:                                                 // two-handed sword
        Blade(c, 15, 2.6, kSteel);
        c.Line(1.5, 11.5, 5.5, 15.5, 1.4, kSteel);
        break;
    case 4:  // hand axe: a short upright haft, one bearded blade
        c.Line(6, 15.5, 6, 2.5, 1.6, kWood);
        c.Poly({{6.5, 2.5}, {10, 2.5}, {14.5, 0.8}, {14.5, 9.5}, {10, 7}, {6.5, 6.5}}, kSteel);
        break;
    case 5:  // battle axe: a long upright haft, a crescent blade each side
        c.Line(8, 15.8, 8, 1, 1.4, kDarkWood);
        c.Poly({{9, 3}, {13, 0.8}, {15.5, 5}, {13, 9.2}, {9, 7}}, kSteel);
        c.Poly({{7, 3}, {3, 0.8}, {0.5, 5}, {3, 9.2}, {7, 7}}, kSteel);
        break;
    case 6:  // spear: a broad leaf-shaped head on a short haft
        c.Line(1.5, 15.5, 9, 8, 1.4, kWood);
        c.Poly({{7.5, 8.5}, {8.5, 4}, {15.8, 0.2}, {12, 7.5}, {7.5, 8.5}}, kSteel);
        break;
    case 7:  // pike, long with a small head
        c.Line(1, 15, 14, 2, 1.1, kDarkWood);
        c.Poly({{13.2, 2.8}, {15.8, 0.2}, {14.5, 3.6}}, kIron);
        c.Line(8, 8, 9, 7, 1.8, kLeather);
        break;
    case 8:  // halberd: a long haft, a broad axe blade under a spike
        c.Line(5, 15.8, 5, 1.5, 1.3, kDarkWood);
        c.Poly({{5, 0}, {6.2, 3}, {3.8, 3}}, kSteel);
        c.Poly({{5.5, 3.5}, {12, 2}, {15, 5.5}, {12, 10}, {5.5, 7.5}}, kSteel);
        c.Poly({{4.5, 4}, {1, 5.5}, {4.5, 6.5}}, kIron);
        break;
    case 9:  // mace: an upright handle under a round head studded all round
        c.Line(8, 15.8, 8, 9, 1.6, kWood);
        c.Rect(6.8, 13.5, 9.2, 15.8, kLeather, false);
        for (int n = 0; n < 8; ++n)
            c.Poly({{8 + 3.5 * std::cos(n * 0.785 - 0.3), 5.8 + 3.5 * std::sin(n * 0.785 - 0.3)},
                    {8 + 6.6 * std::cos(n * 0.785), 5.8 + 6.6 * std::sin(n * 0.785)},
                    {8 + 3.5 * std::cos(n * 0.785 + 0.3), 5.8 + 3.5 * std::sin(n * 0.785 + 0.3)}}, kSteel);
        c.Disc(8, 5.8, 4.2, kIron);
        c.Disc(7, 4.8, 1.2, kSteel, false);
        break;
    case 10:  // war hammer: an upright haft under a cross head, a flat face
              // one side and a beak the other
        c.Line(8, 15.8, 8, 3, 1.4, kWood);
        c.Rect(4.5, 2, 11.5, 6, kIron);
        c.Rect(11.5, 1, 14.5, 7, kSteel);
        c.Poly({{4.5, 2.5}, {0.5, 5.5}, {4.5, 5.5}}, kSteel);
        break;
    case 11:  // short bow
        c.Fill(kWood, [](double u, double v) {
            const double d = std::hypot(u - 2, v - 8);
            return d > 8 && d < 9.6 && u > 2;
        });
        c.Line(3.2, 1.5, 3.2, 14.5, 0.6, kWhite, false);
        break;
    case 12:  // longbow with its arrow
        c.Fill(kDarkWood, [](double u, double v) {
            const double d = std::hypot(u + 4, v - 8);
            return d > 12.4 && d < 14 && u > 0;
        });
        c.Line(1.8, 0.6, 1.8, 15.4, 0.6, kWhite, false);
        c.Line(1.8, 8, 14, 8, 0.9, kWood);
        c.Poly({{13, 6.5}, {16, 8}, {13, 9.5}}, kSteel);
        break;
    case 13:  // crossbow
        c.Line(8, 2, 8, 15, 2.0, kWood);
        c.Fill(kIron, [](double u, double v) {
            const double d = std::hypot(u - 8, v - 10);
            return d > 6 && d < 7.4 && v < 7.5;
        });
        c.Line(2.5, 6, 13.5, 6, 0.6, kWhite, false);
        break;
    case 14:  // club
        c.Line(3, 14, 8, 7, 1.6, kWood);
        c.Ellipse(10.5, 4.5, 3.2, 3.0, kDarkWood);
        break;
    case 15:  // targe: round, studded, with a boss
        c.Disc(8, 8, 7, kLeather);
        for (int i = 0; i < 8; ++i) c.Disc(8 + 4.8 * std::cos(i * 0.785), 8 + 4.8 * std::sin(i * 0.785), 0.7, kGold, false);
        c.Disc(8, 8, 1.8, kSteel);
        break;
    case 16:  // round wooden shield, painted
        c.Disc(8, 8, 7, kWood);
        c.Rect(7, 1, 9, 15, kRed);
        c.Rect(1, 7, 15, 9, kRed);
        c.Disc(8, 8, 1.6, kIron);
        break;
    case 17:  // great shield
        c.Poly({{2, 1}, {14, 1}, {14, 8}, {8, 15.5}, {2, 8}}, kBlue);
        c.Poly({{7, 2}, {9, 2}, {9, 12}, {8, 13.5}, {7, 12}}, kGold);
        break;
    case 18:  // mail shirt, ringed
        c.Poly({{4, 2}, {12, 2}, {15, 6}, {13, 7}, {12, 5}, {12, 15}, {4, 15}, {4, 5}, {3, 7}, {1, 6}}, kIron);
        for (int y = 4; y < 15; y += 2)
            for (int x = 5; x < 12; x += 2) c.Disc(x + (y % 4 ? 1 : 0), y, 0.45, kSteel, false);
        break;
    case 19:  // leather jerkin
        c.Poly({{4, 2}, {12, 2}, {15, 6}, {13, 7}, {12, 5}, {12, 15}, {4, 15}, {4, 5}, {3, 7}, {1, 6}}, kLeather);
        c.Line(8, 3, 8, 15, 0.6, kDarkWood, false);
        c.Rect(4, 10, 12, 11, kDarkWood, false);
        break;
    case 20:  // breastplate: a steel cuirass cut round the neck and arms,
              // flaring at the waist
        c.Poly({{2.5, 2}, {5.5, 1}, {8, 3.5}, {10.5, 1}, {13.5, 2}, {12, 6}, {12.5, 11}, {14.5, 14.5},
                {8, 15.5}, {1.5, 14.5}, {3.5, 11}, {4, 6}},
               kSteel);
        c.Line(3.5, 11.5, 12.5, 11.5, 0.8, kLeather, false);
        c.Line(8, 3, 8, 13, 0.8, kIron, false);
        break;
    case 21:  // ram: a log with an iron head on wheels
        c.Rect(1, 6, 13, 9.5, kWood);
        c.Poly({{13, 5.5}, {15.8, 7.75}, {13, 10}}, kIron);
        c.Rect(3, 3, 11, 4.5, kDarkWood);
        c.Disc(4, 12, 2.2, kDarkWood), c.Disc(11, 12, 2.2, kDarkWood);
        break;
    case 22:  // siege tower
        c.Poly({{4, 1}, {12, 1}, {13, 13}, {3, 13}}, kWood);
        for (int y = 3; y < 13; y += 3) c.Rect(4, y, 12, y + 0.8, kDarkWood, false);
        c.Rect(6.5, 8, 9.5, 13, kBlack, false);
        c.Disc(5, 14, 1.6, kIron), c.Disc(11, 14, 1.6, kIron);
        break;
    default:  // catapult
        c.Rect(1, 11, 15, 13, kWood);
        c.Line(4, 11, 13, 2.5, 1.4, kDarkWood);
        c.Disc(13, 2.5, 1.8, kStone);
        c.Poly({{6, 11}, {8, 6}, {10, 11}}, kDarkWood);
        c.Disc(3.5, 14, 1.6, kIron), c.Disc(12.5, 14, 1.6, kIron);
        break;
    }
}

// ---- goods ----

// A horse's head and neck, facing right, with its mane and ear.
void HorseHead(Canvas& c, Col coat) {
    c.Poly({{3, 15.5}, {4.5, 7}, {8, 3}, {10.5, 2.2}, {15, 8.5}, {14, 10.6}, {11.5, 9.5}, {9.5, 11}, {9.5, 15.5}}, coat);
    c.Poly({{9.2, 3}, {10, 0.5}, {11, 2.8}}, coat);
    c.Line(4, 8, 8.6, 2.6, 1.6, kBlack);
    c.Disc(11.2, 4.8, 0.7, kBlack, false);
    c.Disc(14.2, 8.8, 0.4, kBlack, false);
}

void Goods(Canvas& c, int g) {
    switch (g) {
    case 0:  // timber: stacked logs
        for (auto [x, y] : {std::pair{4.5, 11.0}, {11.5, 11.0}, {8.0, 5.0}}) {
            c.Disc(x, y, 3.6, kWood);
            c.Disc(x, y, 2.0, kStraw, false);
            c.Disc(x, y, 0.7, kDarkWood, false);
        }
        break;
    case 1:  // stone: dressed blocks
        c.Rect(1, 8, 8, 15, kStone);
        c.Rect(8.5, 8, 15, 15, Scale(kStone, 0.9));
        c.Rect(4.5, 1.5, 12, 7.5, Scale(kStone, 1.05));
        break;
    case 2:  // ore: rough dark lumps flecked with rust
        c.Poly({{1, 12}, {3, 6}, {8, 4}, {11, 8}, {9, 15}, {3, 15}}, {90, 80, 76});
        c.Poly({{9, 10}, {11, 4}, {15, 6}, {15, 14}, {10, 15}}, {104, 92, 86});
        for (auto [x, y] : {std::pair{4.0, 10.0}, {7.0, 7.0}, {12.5, 9.0}, {6.0, 13.0}}) c.Disc(x, y, 0.8, {190, 90, 40}, false);
        break;
    case 3:  // silver from the mines: three ingots stacked, bright-edged
        for (auto [x, y] : {std::pair{0.5, 10.5}, {8.5, 10.5}, {4.5, 5.0}}) {
            c.Poly({{x, y + 4.5}, {x + 1.2, y}, {x + 5.8, y}, {x + 7, y + 4.5}}, {184, 190, 204});
            c.Line(x + 1.6, y + 0.8, x + 5.4, y + 0.8, 0.7, kWhite, false);
        }
        break;
    case 4:  // slate from the quarries: a pile of thin split slabs, edge on
        for (int k = 0; k < 4; ++k) {
            const double y = 12.5 - 3.2 * k, x = (k % 2) * 1.5;
            c.Rect(1 + x, y, 14 - x + (k % 2), y + 2.2, {76, 88, 110});
            c.Line(1.5 + x, y + 0.3, 13.5 - x, y + 0.3, 0.5, {150, 166, 190}, false);
        }
        break;
    case 5:  // cattle: a shaggy head with horns
        c.Line(1, 3, 5, 6, 1.4, kWool);
        c.Line(15, 3, 11, 6, 1.4, kWool);
        c.Ellipse(8, 9, 5, 6, {170, 90, 40});
        c.Ellipse(8, 13, 3, 2.2, {210, 150, 120});
        c.Disc(6, 8, 0.8, kBlack, false), c.Disc(10, 8, 0.8, kBlack, false);
        break;
    case 6:  // sheep: a woolly body with a dark face
        for (auto [x, y] : {std::pair{5.0, 7.0}, {9.0, 6.0}, {11.0, 9.0}, {6.0, 10.0}, {9.0, 11.0}}) c.Disc(x, y, 3.2, kWool);
        c.Ellipse(13.5, 7, 2.2, 2.6, kBlack);
        c.Rect(4.5, 12.5, 5.5, 15, kBlack, false), c.Rect(10, 12.5, 11, 15, kBlack, false);
        break;
    case 7:  // horses, the trade's draught animals: a head and neck in profile
        HorseHead(c, {150, 96, 52});
        break;
    case 8:  // hides: a stretched skin
        c.Poly({{3, 1}, {8, 3}, {13, 1}, {12, 6}, {15, 9}, {12, 11}, {13, 15}, {8, 13}, {3, 15}, {4, 11}, {1, 8}, {4, 6}},
               kLeather);
        c.Ellipse(8, 8, 2.5, 3.5, Scale(kLeather, 0.8), false);
        break;
    case 9:  // fleece: a rolled fleece tied with two cords
        c.Ellipse(8, 8.5, 7, 5.5, {236, 226, 200});
        for (int k = 0; k < 5; ++k) c.Disc(3 + 2.5 * k, 4 + (k % 2), 1.6, {246, 238, 216}, false);
        c.Rect(4.5, 3, 5.7, 14, kLeather, false), c.Rect(10.3, 3, 11.5, 14, kLeather, false);
        break;
    case 10:  // harvest: a sheaf of grain
        for (int i = -2; i <= 2; ++i) c.Line(8, 15, 8 + i * 2.5, 3, 1.0, kStraw);
        for (int i = -2; i <= 2; ++i) c.Ellipse(8 + i * 2.5, 2.6, 0.9, 2.0, {200, 160, 60});
        c.Rect(6, 9, 10, 10.5, kLeather, false);
        break;
    case 11:  // turnips from the plain land
        c.Ellipse(8, 10, 5, 4.5, {200, 150, 190});
        c.Ellipse(8, 11.5, 4.5, 2.6, {236, 226, 210});
        c.Poly({{6, 6}, {4, 1}, {8, 5}, {12, 1}, {10, 6}}, kGreen);
        break;
    case 12:  // meat: a leg joint
        c.Ellipse(7, 7, 6, 5, {180, 60, 50});
        c.Ellipse(6, 6, 3.5, 2.5, {220, 120, 110}, false);
        c.Line(11, 10, 14.5, 14.5, 2.0, kWhite);
        c.Disc(14.5, 14.5, 1.2, kWhite);
        break;
    case 13:  // milk in a pail
        c.Poly({{3, 5}, {13, 5}, {12, 15}, {4, 15}}, kWood);
        c.Rect(3.5, 8, 12.5, 9, kIron, false);
        c.Rect(4, 12, 12, 13, kIron, false);
        c.Ellipse(8, 5, 5, 1.4, kWhite, false);
        c.Fill(kIron, [](double u, double v) { const double d = std::hypot(u - 8, v - 5); return d > 5 && d < 6 && v < 4; });
        break;
    case 14:  // clothing: a tartan tunic
        c.Poly({{4, 2}, {12, 2}, {15, 6}, {13, 7}, {12, 5}, {12, 15}, {4, 15}, {4, 5}, {3, 7}, {1, 6}}, kCloth);
        for (int k = 5; k < 13; k += 3) c.Rect(k, 2, k + 0.8, 15, kRed, false), c.Rect(3, k + 1, 13, k + 1.8, kRed, false);
        break;
    case 15:  // jewels: a cut red stone
        c.Poly({{3, 6}, {6, 2}, {10, 2}, {13, 6}, {8, 15}}, {200, 30, 50});
        c.Poly({{5, 6}, {7, 3}, {9, 3}, {11, 6}}, {255, 140, 150}, false);
        break;
    case 16:  // gold: a ring and coins
        c.Fill(kGold, [](double u, double v) { const double d = std::hypot(u - 6, v - 7); return d > 2.6 && d < 4.6; });
        c.Ellipse(11.5, 12, 3.5, 2.2, kGold);
        c.Ellipse(11.5, 10.5, 3.5, 2.2, {245, 205, 90});
        c.Disc(6, 2.8, 1.2, {90, 170, 220});
        break;
    case 17:  // bread: a round loaf
        c.Ellipse(8, 9.5, 7, 5, {200, 140, 70});
        for (int i = 0; i < 3; ++i) c.Line(4.5 + 3 * i, 7, 5.5 + 3 * i, 10, 0.7, {240, 200, 130}, false);
        break;
    case 18:  // cheese: a wheel with a wedge cut
        c.Ellipse(8, 9, 7, 5, {240, 200, 80});
        c.Poly({{8, 9}, {15, 6}, {15, 12}}, {255, 236, 150}, false);
        c.Disc(5, 8, 0.9, {210, 160, 50}, false), c.Disc(9, 11, 0.8, {210, 160, 50}, false);
        break;
    case 19:  // ale: a tankard
        c.Rect(3, 4, 11, 15, kWood);
        c.Rect(3, 6, 11, 7, kIron, false), c.Rect(3, 12, 11, 13, kIron, false);
        c.Ellipse(7, 3.5, 4.5, 2, {250, 245, 230});
        c.Fill(kDarkWood, [](double u, double v) { const double d = std::hypot(u - 11, v - 9.5); return d > 2 && d < 3.3 && u > 11; });
        break;
    default:
        if (g == 20) {  // salted fish
            c.Ellipse(7, 8, 6, 3.2, {150, 170, 190});
            c.Poly({{12, 8}, {15.5, 4.5}, {15.5, 11.5}}, {120, 140, 160});
            c.Disc(3.5, 7.2, 0.8, kBlack, false);
            c.Line(4, 10, 10, 10, 0.6, {220, 230, 240}, false);
        } else if (g >= 21 && g <= 44) {
            Equipment(c, g - 21);
        }
        break;
    }
}

// ---- symbols for badges and buttons ----

constexpr int kSymbols = 16;

void Symbol(Canvas& c, int s, Col ink) {
    switch (s % kSymbols) {
    case 0: c.Rect(7, 3, 9, 13, ink), c.Rect(3, 7, 13, 9, ink); break;                      // cross
    case 1: c.Line(4, 4, 12, 12, 2, ink), c.Line(12, 4, 4, 12, 2, ink); break;             // saltire
    case 2: c.Poly({{8, 2.5}, {13.5, 8}, {8, 13.5}, {2.5, 8}}, ink); break;                 // lozenge
    case 3: c.Fill(ink, [](double u, double v) { const double d = std::hypot(u - 8, v - 8); return d > 2.6 && d < 5; }); break;
    case 4: c.Poly({{3, 11}, {8, 5}, {13, 11}, {13, 13}, {8, 7.5}, {3, 13}}, ink); break;   // chevron
    case 5: c.Poly({{8, 3}, {13.5, 13}, {2.5, 13}}, ink); break;                           // triangle
    case 6: {                                                                             // star
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 2.4 : 5.8;
            p.push_back({8 + r * std::cos(a), 8.4 + r * std::sin(a)});
        }
        c.Poly(p, ink);
        break;
    }
    case 7: c.Poly({{3, 6.5}, {9, 6.5}, {9, 3}, {14, 8}, {9, 13}, {9, 9.5}, {3, 9.5}}, ink); break;   // arrow right
    case 8: c.Poly({{13, 6.5}, {7, 6.5}, {7, 3}, {2, 8}, {7, 13}, {7, 9.5}, {13, 9.5}}, ink); break;  // arrow left
    case 9: c.Poly({{6.5, 13}, {6.5, 7}, {3, 7}, {8, 2}, {13, 7}, {9.5, 7}, {9.5, 13}}, ink); break;  // arrow up
    case 10: c.Poly({{6.5, 3}, {6.5, 9}, {3, 9}, {8, 14}, {13, 9}, {9.5, 9}, {9.5, 3}}, ink); break;  // arrow down
    case 11:                                                                              // tower
        c.Rect(5, 5, 11, 13.5, ink);
        for (double x : {4.5, 7.25, 10.0}) c.Rect(x, 3, x + 1.5, 5, ink);
        break;
    case 12: c.Line(8, 2.5, 8, 13.5, 1.6, ink), c.Line(5, 10, 11, 10, 1.6, ink), c.Poly({{6.5, 3}, {8, 1}, {9.5, 3}}, ink); break;  // sword
    case 13: c.Fill(ink, [](double u, double v) { return std::hypot(u - 8, v - 8) < 5.5 && std::hypot(u - 10.5, v - 6.5) > 4.5; }); break;  // crescent
    case 14: for (auto [x, y] : {std::pair{5.0, 10.5}, {11.0, 10.5}, {8.0, 5.0}}) c.Disc(x, y, 2.2, ink); break;  // three balls
    default: c.Rect(3.5, 4, 12.5, 6, ink), c.Rect(3.5, 7, 12.5, 9, ink), c.Rect(3.5, 10, 12.5, 12, ink); break;  // bars
    }
}

// A bevelled button face over the whole frame: lit (hovered), plain or pressed.
void ButtonFace(Canvas& c, Col face, int look) {
    const int w = c.art.width, h = c.art.height;
    const Col light = Mix(face, kWhite, 0.45), dark = Mix(face, kBlack, 0.6);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool outer = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool topLeft = x == 1 || y == 1, bottomRight = x == w - 2 || y == h - 2;
            Col p = Scale(face, 1.12 - 0.3 * double(y) / std::max(1, h - 1));
            if (look == 0) p = Mix(p, kWhite, 0.18);
            if (outer) p = kOutline;
            else if (topLeft) p = look == 2 ? dark : light;
            else if (bottomRight) p = look == 2 ? light : dark;
            c.Put(x, y, p);
        }
}

SpriteArt Badge(int i, int w, int h) {
    Canvas c(w, h);
    const Col hue = kHues[(i / kSymbols) % 12];
    c.Poly({{1, 1}, {15, 1}, {15, 9}, {8, 15.5}, {1, 9}}, hue);
    c.Box(w * 0.2, h * 0.12, w * 0.6, h * 0.6);
    Symbol(c, i % kSymbols, kWhite);
    c.Box(0, 0, w, h);
    c.Outline();
    return c.art;
}

// An army's strength plate: a board in the order's colour with a pale
// cartouche across its middle, where the screen writes the army's men, and
// the order's own symbol small on each end, so the number never stands on
// a picture.
SpriteArt Tally(int i, int w, int h) {
    Canvas c(w, h);
    const Col hue = kHues[(i * 5 + 1) % 12];
    const Col rim = Mix(hue, kBlack, 0.45), light = Mix(hue, kWhite, 0.35);
    const Col parchment{226, 212, 176}, shade{196, 180, 142};
    const int mid0 = std::max(3, w / 2 - 12), mid1 = std::min(w - 4, w / 2 + 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool cartouche = x >= mid0 && x <= mid1 && y >= 3 && y <= h - 4;
            Col p = Scale(hue, 1.1 - 0.3 * double(y) / std::max(1, h - 1));
            if (edge) p = kOutline;
            else if (x == 1 || y == 1) p = light;
            else if (x == w - 2 || y == h - 2) p = rim;
            else if (cartouche) p = (x == mid0 || y == 3) ? shade : parchment;
            c.Put(x, y, p);
        }
    // A small order mark in each end of the board.
    const double end = std::max(4, mid0 - 1);
    for (double left : {1.0, double(mid1 + 1)}) {
        c.Box(left, h / 2.0 - end / 2.0, end, end);
        Symbol(c, i, kWhite);
    }
    c.Box(0, 0, w, h);
    return c.art;
}

SpriteArt ButtonFrame(int i, int w, int h) {
    Canvas c(w, h);
    const int look = i % 3, symbol = i / 3;
    ButtonFace(c, kHues[(symbol / kSymbols + 9) % 12], look);
    c.Box(2, 2, w - 4, h - 4);
    Symbol(c, symbol % kSymbols, look == 0 ? Col{255, 250, 200} : kWhite);
    c.Outline(kOutline);
    return c.art;
}

// A soldier of troop type t: tunic in his kind's colour, bonnet or helm,
// the weapon he bears held up beside him.
SpriteArt Troop(int t, int w, int h) {
    Canvas c(w, h);
    const Col tunic = kHues[(t / 15 * 5 + 3) % 12];
    c.Rect(2.6, 12, 4.6, 16, kLeather), c.Rect(5.8, 12, 7.8, 16, kLeather);  // legs
    c.Poly({{1.5, 6}, {8.8, 6}, {9.4, 13}, {0.9, 13}}, tunic);                 // body
    c.Rect(1, 10, 9.3, 11, kLeather, false);                                   // belt
    c.Disc(5.2, 3.5, 2.5, kSkin);                                              // head
    c.Rect(2.8, 0.6, 7.6, 2.2, t % 2 ? kIron : Col{60, 80, 150});             // helm or bonnet
    c.Line(8.6, 7.2, 11, 9.4, 1.6, tunic);                                     // the arm out
    c.Box(w * 0.28, 0, w * 0.72, h * 0.92);
    Equipment(c, t % 24);
    c.Box(0, 0, w, h);
    c.Outline();
    return c.art;
}

SpriteArt Gauge(int i, int w, int h) {
    Canvas c(w, h);
    const int pips = 7;
    for (int k = 0; k < pips; ++k) {
        const double x0 = 0.5 + k * 15.0 / pips, x1 = x0 + 15.0 / pips - 0.6;
        c.Rect(x0, 4, x1, 12, k <= i ? Mix(kRed, kGold, double(k) / (pips - 1)) : Col{70, 66, 60});
    }
    c.Outline();
    return c.art;
}

SpriteArt Ornament(int i, int w, int h) {
    Canvas c(w, h);
    // Hue, lobes and heart by turn: 240 knots before one comes again.
    static constexpr Col kHearts[4] = {kGold, kWhite, kRed, kBlue};
    const Col hue = kHues[i % 12];
    const int lobes = 3 + (i / 12) % 5;
    c.Fill(hue, [lobes](double u, double v) {
        const double d = std::hypot(u - 8, v - 8), a = std::atan2(v - 8, u - 8);
        return d < 5 + 2 * std::cos(lobes * a);
    });
    c.Disc(8, 8, 1.6, kHearts[(i / 60) % 4]);
    c.Outline();
    return c.art;
}

// A triangle pointing along a direction on a bevelled button.
SpriteArt ArrowButton(int dir, int look, int w, int h) {
    Canvas c(w, h);
    ButtonFace(c, {90, 80, 50}, look);
    c.Box(2, 2, w - 4, h - 4);
    const Col ink = look == 0 ? Col{255, 236, 140} : look == 1 ? Col{220, 190, 90} : Col{255, 255, 230};
    switch (dir) {
    case 0: c.Poly({{12, 2}, {12, 14}, {3, 8}}, ink); break;   // previous: left
    case 1: c.Poly({{4, 2}, {4, 14}, {13, 8}}, ink); break;    // next: right
    case 2: c.Poly({{2, 4}, {14, 4}, {8, 13}}, ink); break;    // down
    default: c.Poly({{2, 12}, {14, 12}, {8, 3}}, ink); break;  // up
    }
    c.Outline(kOutline);
    return c.art;
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

namespace {

// A goods icon in the box (x, y, w, h) of a frame of width x height: the
// rest of the frame stays clear.
SpriteArt GoodsInBox(int goods, int width, int height, int bx, int by, int bw, int bh, bool lit) {
    Canvas c(width, height);
    c.Box(bx, by, bw, bh);
    if (lit) {
        // Picked: a warm glow behind the icon.
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x) {
                const double d = std::hypot((x + 0.5 - bx - bw / 2.0) / bw, (y + 0.5 - by - bh / 2.0) / bh);
                if (d < 0.5) c.Put(x, y, Mix({255, 230, 140}, {150, 110, 40}, d * 2));
            }
    }
    Goods(c, goods);
    c.Outline();
    return c.art;
}

// A stores item as the military screen's stores strip shows it: the frame
// is drawn from the strip's top (y 10), above the mode buttons' foot, and
// the item's picture stands in its lower part, over the amount written
// under it (y 117) and where the slot is hovered (y 49-109).
SpriteArt StoresItem(int item, int width, int height, bool lit) {
    const int side = std::min(width, height / 2);
    return GoodsInBox(21 + item % 24, width, height, (width - side) / 2, height - side - 2, side, side, lit);
}

}  // namespace

SpriteArt iconArt_Goods(int goods, int width, int height, bool lit) {
    return GoodsInBox(goods, width, height, 0, 0, width, height, lit);
}

SpriteArt iconArt_Panel(int width, int height, int variant) {
    SpriteArt art;
    art.width = int16_t(width);
    art.height = int16_t(height);
    art.pixels.resize(size_t(width) * size_t(height));
    const Col ground = kHues[(variant * 5 + 9) % 12];
    const Col deep = Mix(ground, kBlack, 0.78), weave = Mix(ground, kBlack, 0.68);
    const Col rim = {150, 112, 60}, rimLight = {214, 176, 104}, rimDark = {84, 60, 30};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            Col p;
            if (edge == 0) p = kOutline;
            else if (edge < 5) p = (x < y + 0 && x < 5) || y < 5 ? (edge == 1 ? rimLight : rim) : (edge == 1 ? rimDark : rim);
            else if (edge == 5) p = kOutline;
            else p = (x + y) % 6 == 0 || (x - y + 6000) % 6 == 0 ? weave : Mix(deep, weave, (Hash(uint32_t(x * 977 + y)) & 7) / 40.0);
            art.pixels[size_t(y) * size_t(width) + size_t(x)] = To565(p);
        }
    return art;
}

SpriteArt iconArt_Face(int number, int width, int height) {
    const uint32_t h = Hash(uint32_t(number) * 2654435761u + 17);
    static constexpr Col kSkins[4] = {{236, 192, 160}, {214, 168, 130}, {196, 146, 110}, {240, 206, 180}};
    static constexpr Col kHair[6] = {{60, 40, 24}, {150, 70, 30}, {200, 170, 100}, {120, 120, 120}, {30, 26, 24}, {230, 230, 225}};
    const Col skin = kSkins[h % 4], hair = kHair[(h >> 2) % 6], tunic = kHues[(h >> 5) % 12];
    const bool beard = (h >> 9) & 1, longBeard = ((h >> 10) & 3) == 0, bald = ((h >> 12) & 3) == 0;
    const double faceW = 3.6 + ((h >> 14) & 3) * 0.35, eyeY = 6.6 + ((h >> 16) & 1) * 0.4;
    Canvas c(width, height);
    // The backdrop: a dusk sky from top to bottom.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.Put(x, y, Mix({70, 90, 120}, {30, 34, 40}, double(y) / height));
    c.Box(0, 0, width, height);
    c.Poly({{1, 16}, {2, 12}, {5, 10.5}, {11, 10.5}, {14, 12}, {15, 16}}, tunic);  // shoulders
    c.Rect(6.5, 9, 9.5, 11.5, skin);                                               // neck
    if (!bald) c.Ellipse(8, 5.2, faceW + 0.8, 4.6, hair);
    c.Ellipse(8, 6.8, faceW, 4.4, skin);
    if (!bald) c.Ellipse(8, 3.4, faceW, 1.8, hair);
    c.Disc(8 - 1.5, eyeY, 0.55, kBlack, false), c.Disc(8 + 1.5, eyeY, 0.55, kBlack, false);
    c.Line(5.8, eyeY - 1.1, 7.2, eyeY - 1.0, 0.5, Scale(hair, 0.8), false);
    c.Line(8.8, eyeY - 1.0, 10.2, eyeY - 1.1, 0.5, Scale(hair, 0.8), false);
    c.Line(8, eyeY + 0.4, 8.3, eyeY + 2.2, 0.6, Scale(skin, 0.8), false);
    if (beard) c.Poly({{8 - faceW, 7.5}, {8 + faceW, 7.5}, {8 + 1.5, longBeard ? 13 : 11.4}, {8 - 1.5, longBeard ? 13 : 11.4}}, hair);
    c.Line(7, 9.6, 9, 9.6, 0.5, beard ? Scale(hair, 0.6) : Col{150, 70, 60}, false);
    return c.art;
}

namespace {

// ---- the town screens' buttons: a picture on a bevelled face ----

// Greys a colour for a button that cannot be pressed now.
Col Greyed(Col c) {
    const int v = (c.r * 3 + c.g * 6 + c.b) / 10;
    return Mix({v, v, v}, {70, 70, 66}, 0.35);
}

// A face of w x h in the look (0 lit, 1 plain, 2 pressed in, as chosen)
// with the picture drawn in the box (x, y, bw, bh) and outlined on its
// own, so that it stands off the face.
SpriteArt PictureButton(int w, int h, Col face, int look, bool grey, double x, double y, double bw, double bh,
                        const std::function<void(Canvas&)>& picture) {
    Canvas back(w, h);
    ButtonFace(back, grey ? Greyed(face) : face, look);
    Canvas front(w, h);
    front.Box(x, y, bw, bh);
    picture(front);
    front.Box(0, 0, w, h);
    front.Outline();
    for (size_t i = 0; i < back.art.pixels.size(); ++i) {
        uint16_t p = front.art.pixels[i];
        if (!p) continue;
        if (grey) {
            const Col c{(p >> 11) << 3, (p >> 5 & 63) << 2, (p & 31) << 3};
            p = To565(Greyed(c));
        }
        back.art.pixels[i] = p;
    }
    return back.art;
}

// A wagon on two wheels, seen from the side.
void Wagon(Canvas& c, double y) {
    c.Rect(2, y, 14, y + 3.5, kWood);
    c.Rect(2, y - 1, 14, y, kDarkWood);
    for (double x : {5.0, 11.0}) {
        c.Disc(x, y + 4.5, 2.0, kDarkWood);
        c.Disc(x, y + 4.5, 0.6, kStraw, false);
    }
}

// An arrow over a wagon: to the left (goods coming in), to the right
// (goods going out), or both ways.
void WagonArrow(Canvas& c, bool in, bool out) {
    const Col ink{240, 210, 90};
    c.Rect(3, 3.2, 13, 4.8, ink, false);
    if (in) c.Poly({{1, 4}, {4.5, 0.8}, {4.5, 7.2}}, ink, false);
    if (out) c.Poly({{15, 4}, {11.5, 0.8}, {11.5, 7.2}}, ink, false);
    Wagon(c, 9);
}

// A sack tied at its neck, for the goods page.
void Sack(Canvas& c) {
    c.Ellipse(8, 10.5, 6, 5, kStraw);
    c.Poly({{5.5, 6.5}, {10.5, 6.5}, {9.5, 3}, {6.5, 3}}, kStraw);
    c.Rect(6, 5, 10, 6.2, kLeather, false);
    c.Poly({{6.5, 3}, {5, 1}, {8, 2}, {11, 1}, {9.5, 3}}, Scale(kStraw, 0.85));
}

// A shield with a sword behind it, for the guard page.
void GuardShield(Canvas& c) {
    c.Line(3, 13, 13, 3, 1.4, kSteel);
    c.Poly({{11.5, 2.5}, {14.5, 1.5}, {13.5, 4.5}}, kSteel);
    c.Poly({{3, 3}, {12, 3}, {12, 9}, {7.5, 15}, {3, 9}}, kRed);
    c.Rect(6.8, 4, 8.2, 12, kGold, false), c.Rect(4, 6.5, 11, 7.9, kGold, false);
}

// A strongbox with coins heaped at its side, for the treasury.
void Strongbox(Canvas& c, int w, int h) {
    const double chest = h * 0.85, heap = std::min(h * 0.5, (w - chest) / 2.0);
    c.Box(0, h - heap - 1, heap, heap);
    for (int k = 0; k < 3; ++k) c.Ellipse(8, 13.5 - k * 3.2, 7, 2.6, k % 2 ? kGold : Col{245, 205, 90});
    c.Box(w - heap, h - heap - 1, heap, heap);
    for (int k = 0; k < 2; ++k) c.Ellipse(8, 13.5 - k * 3.2, 7, 2.6, k % 2 ? kGold : Col{245, 205, 90});
    c.Box((w - chest) / 2.0, (h - chest) / 2.0, chest, chest);
    c.Rect(1, 6, 15, 15, kDarkWood);
    c.Poly({{1, 6}, {2.5, 2}, {13.5, 2}, {15, 6}}, kWood);
    c.Rect(1, 5.6, 15, 6.9, kIron, false);
    c.Rect(3, 6, 4.2, 15, kIron, false), c.Rect(11.8, 6, 13, 15, kIron, false);
    c.Rect(7, 7.5, 9, 10.5, kGold, false);
    c.Box(0, 0, w, h);
}

// A man walking, for the caravan that goes on foot.
void Walker(Canvas& c) {
    c.Line(7, 10, 4, 15.5, 1.8, kLeather), c.Line(8.5, 10, 12, 15.5, 1.8, kLeather);
    c.Poly({{5.5, 5}, {10, 5}, {10.5, 11}, {5, 11}}, kCloth);
    c.Line(6, 6, 3.5, 10, 1.4, kCloth), c.Line(9.8, 6, 12, 9.5, 1.4, kCloth);
    c.Disc(7.8, 3, 2.2, kSkin);
    c.Line(13, 2, 13, 15.5, 1.0, kWood);
}

// The trade screen's pictures by name; false for any other name.
bool TradeArt(const std::string& name, int w, int h, SpriteArt* out) {
    auto suffix = [&](const char* tail, std::string* stem) {
        const size_t n = std::char_traits<char>::length(tail);
        if (name.size() <= n || name.compare(name.size() - n, n, tail) != 0) return false;
        *stem = name.substr(0, name.size() - n);
        return true;
    };
    std::string stem = name;
    const bool lit = suffix("lit", &stem);
    const bool grey = !lit && suffix("grey", &stem);
    // Chosen tabs and switches stand pressed in and bright.
    const int look = lit ? 2 : 1;
    const Col tabFace = lit ? Col{170, 130, 60} : Col{96, 80, 52};
    const double side = std::min(w, h) - 6;
    const double px = (w - side) / 2.0, py = (h - side) / 2.0;
    if (stem == "tabgoods") {
        *out = PictureButton(w, h, tabFace, look, false, px, py, side, side, Sack);
    } else if (stem == "tabguard") {
        *out = PictureButton(w, h, tabFace, look, false, px, py, side, side, GuardShield);
    } else if (stem == "taball" || stem == "tabbuy" || stem == "tabsell") {
        const bool in = stem != "tabsell", outward = stem != "tabbuy";
        *out = PictureButton(w, h, tabFace, look, false, px, py, side, side,
                             [&](Canvas& c) { WagonArrow(c, in, outward); });
    } else if (stem == "autoon" || stem == "autooff") {
        const bool on = stem == "autoon";
        const Col face = on ? (lit ? Col{80, 170, 70} : Col{50, 90, 45}) : (lit ? Col{190, 70, 50} : Col{100, 50, 40});
        *out = PictureButton(w, h, face, look, false, px, py, side, side, [&](Canvas& c) {
            if (on) c.Line(3, 9, 6.5, 13, 2.6, kWhite), c.Line(6.5, 13, 13, 3, 2.6, kWhite);
            else c.Line(3.5, 3.5, 12.5, 12.5, 2.6, kWhite), c.Line(12.5, 3.5, 3.5, 12.5, 2.6, kWhite);
        });
    } else if (stem == "treasury") {
        Canvas c(w, h);
        if (lit)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double d = std::hypot((x + 0.5 - w / 2.0) / w, (y + 0.5 - h / 2.0) / h);
                    if (d < 0.5) c.Put(x, y, Mix({255, 230, 140}, {150, 110, 40}, d * 2));
                }
        Strongbox(c, w, h);
        c.Outline();
        *out = c.art;
    } else if (stem == "horses" || stem == "cattle" || stem == "onfoot") {
        const Col face{90, 110, 70};
        *out = PictureButton(w, h, face, 1, grey, px, py, side, side, [&](Canvas& c) {
            if (stem == "horses") HorseHead(c, {150, 96, 52});
            else if (stem == "cattle") Goods(c, 5);
            else Walker(c);
        });
    } else if (stem == "cart") {
        // An empty cart: the wagon alone, nothing loaded on it.
        Canvas c(w, h);
        c.Box(1, 1, w - 2, h - 2);
        Wagon(c, 8);
        c.Box(0, 0, w, h);
        c.Outline();
        *out = c.art;
    } else {
        return false;
    }
    return true;
}

// A bare field in furrows with a tree at its edge: the land around the town.
void Field(Canvas& c) {
    c.Poly({{0.5, 15.5}, {3, 7}, {15.5, 7}, {15.5, 15.5}}, {120, 150, 60});
    for (double x : {3.5, 7.0, 10.5, 14.0}) c.Line(x, 8, x - 2.5, 15.5, 0.8, {90, 70, 40}, false);
    c.Rect(11.5, 3, 12.7, 7.5, kDarkWood);
    c.Disc(12, 3, 2.8, kGreen);
}

// A map of the town's land: a parchment squared into cells, the town's
// pin in its middle.
void TownMap(Canvas& c) {
    c.Rect(1, 1.5, 15, 14.5, {226, 212, 176});
    for (double x : {4.5, 8.0, 11.5}) c.Line(x, 1.5, x, 14.5, 0.5, {150, 130, 100}, false);
    for (double y : {5.0, 8.0, 11.0}) c.Line(1, y, 15, y, 0.5, {150, 130, 100}, false);
    c.Rect(4.7, 8.2, 7.8, 10.8, {120, 150, 60}, false);
    c.Poly({{8, 12}, {6, 7.5}, {10, 7.5}}, kRed);
    c.Disc(8, 6.5, 2.2, kRed);
}

// The workforce screen's pictures by name; false for any other name.
bool WorkforceArt(const std::string& name, int w, int h, SpriteArt* out) {
    // The graph views' buttons: "view1" to "view9", chosen as "viewNlit".
    if (name.size() >= 5 && name.compare(0, 4, "view") == 0 && name[4] >= '1' && name[4] <= '9' &&
        (name.size() == 5 || name.substr(5) == "lit")) {
        const int view = name[4] - '0';
        const bool lit = name.size() > 5;
        const double side = std::min(w, h) - 4;
        const Col face = lit ? Col{170, 130, 60} : Col{80, 70, 50};
        *out = PictureButton(w, h, face, lit ? 2 : 1, false, (w - side) / 2.0, (h - side) / 2.0, side, side,
                             [&](Canvas& c) {
                                 // The goods in store, then the six forecast kinds by one of
                                 // their goods, the land and the town.
                                 static constexpr int kGoods[8] = {-1, 5, 10, 0, 17, 14, 15, -1};
                                 if (view == 1) Sack(c);
                                 else if (view <= 7) Goods(c, kGoods[view - 1]);
                                 else if (view == 8) Field(c);
                                 else TownMap(c);
                             });
        return true;
    }
    // Automatic management's switches: corner triangles, on at the panel's
    // top left and off at its top right, flanking the weights' triangle.
    const bool on = name.rfind("manageon", 0) == 0, off = name.rfind("manageoff", 0) == 0;
    if (on || off) {
        const std::string look = name.substr(on ? 8 : 9);
        if (!look.empty() && look != "lit" && look != "hover") return false;
        Canvas c(w, h);
        Col face = on ? Col{52, 78, 48} : Col{88, 50, 42};
        if (look == "lit") face = on ? Col{90, 190, 80} : Col{210, 80, 60};
        const Col rim = look == "hover" ? Col{250, 240, 200} : Mix(face, kWhite, 0.4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The corner's square sides run along the panel's top and
                // outer edge; the long side faces the weights' triangle.
                const int across = on ? x : w - 1 - x;
                const int reach = w - 1 - int(double(y) * double(w) / double(h));
                if (across > reach) continue;
                const bool edge = across == reach || across == 0 || y == 0 || across == reach - 1;
                if (look == "hover" && !edge) continue;
                c.Put(x, y, edge ? rim : Scale(face, 1.1 - 0.3 * double(y) / h));
            }
        if (look != "hover") {
            c.Box(on ? 6 : w - 6 - w * 0.45, 6, w * 0.45, w * 0.45);
            if (on) c.Line(3, 9, 6.5, 13, 2.6, kWhite, false), c.Line(6.5, 13, 13, 3, 2.6, kWhite, false);
            else c.Line(3.5, 3.5, 12.5, 12.5, 2.6, kWhite, false), c.Line(12.5, 3.5, 3.5, 12.5, 2.6, kWhite, false);
            c.Box(0, 0, w, h);
        }
        *out = c.art;
        return true;
    }
    if (name == "managemark") {  // the chosen point: a ring round a dot
        Canvas c(w, h);
        c.Fill(kWhite, [](double u, double v) { const double d = std::hypot(u - 8, v - 8); return d > 4.5 && d < 7; },
               0, 0, 16, 16, false);
        c.Disc(8, 8, 1.6, {250, 210, 80}, false);
        c.Outline();
        *out = c.art;
        return true;
    }
    if (name == "automanage") {  // the panel behind it all, both switches plain
        SpriteArt panel = iconArt_Panel(w, h, 0);
        for (const auto& [switchName, x0] : {std::pair<const char*, int>{"manageon", 7}, {"manageoff", 145}}) {
            SpriteArt sw;
            WorkforceArt(switchName, 90, 119, &sw);
            for (int y = 0; y < sw.height && 30 + y < h; ++y)
                for (int x = 0; x < sw.width && x0 + x < w; ++x)
                    if (const uint16_t p = sw.pixels[size_t(y) * size_t(sw.width) + size_t(x)])
                        panel.pixels[size_t(30 + y) * size_t(w) + size_t(x0 + x)] = p;
        }
        *out = panel;
        return true;
    }
    return false;
}

}  // namespace

bool iconArt_Single(const std::string& name, int width, int height, SpriteArt* out) {
    if (TradeArt(name, width, height, out) || WorkforceArt(name, width, height, out)) return true;
    Canvas c(width, height);
    auto purse = [&](bool lit) {
        c.Poly({{3, 6}, {13, 6}, {15, 12}, {12, 15.5}, {4, 15.5}, {1, 12}}, lit ? Col{190, 130, 70} : kLeather);
        c.Poly({{5, 2}, {11, 2}, {9.5, 6}, {6.5, 6}}, lit ? Col{170, 110, 60} : kDarkWood);
        c.Rect(5, 5.5, 11, 6.8, kGold, false);
    };
    auto bag = [&](double size) {
        const double m = 8 - size / 2;
        c.Ellipse(8, 16 - size * 0.45, size * 0.5, size * 0.45, kStraw);
        c.Poly({{8 - size * 0.2, 16 - size * 0.85}, {8 + size * 0.2, 16 - size * 0.85}, {8, 16 - size * 0.7}}, kLeather);
        (void)m;
    };
    if (name == "lock") {
        c.Fill(kIron, [](double u, double v) { const double d = std::hypot(u - 8, v - 6.5); return d > 2.6 && d < 4.2 && v < 7.5; });
        c.Rect(3, 7, 13, 15.5, kGold);
        c.Disc(8, 10.5, 1.2, kBlack, false), c.Rect(7.5, 10.5, 8.5, 13.5, kBlack, false);
    } else if (name == "marker") {
        c.Poly({{8, 15.5}, {3, 7}, {13, 7}}, kRed);
        c.Disc(8, 6, 5, kRed);
        c.Disc(8, 6, 2, kWhite, false);
    } else if (name == "cell" || name == "slot") {
        const bool slot = name == "slot";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int e = std::min({x, y, width - 1 - x, height - 1 - y});
                Col p = slot ? Col{70, 60, 40} : Col{56, 52, 40};
                if (e == 0) p = kOutline;
                else if (e == 1) p = (x == 1 || y == 1) ? Col{140, 120, 80} : Col{30, 26, 20};
                else if ((x + y) % 5 == 0) p = Scale(p, 1.15);
                c.Put(x, y, p);
            }
        return *out = c.art, true;
    } else if (name == "banner") {  // the location's standing
        c.Line(3, 1, 3, 15.5, 1.2, kWood);
        c.Poly({{4, 1.5}, {14, 1.5}, {11.5, 5}, {14, 8.5}, {4, 8.5}}, kRed);
        c.Disc(3, 1, 1, kGold);
    } else if (name == "countframe") {
        // A framed picture whose foot is a plain dark strip open to the
        // frame's bottom edge: the count written under the icon stands
        // there, clear of any rim, even where the next frame abuts.
        SpriteArt art = iconArt_Panel(width, height, 4);
        const int strip = std::min(height / 2, 12);
        for (int y = height - strip; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool side = x == 0 || x == width - 1;
                const Col p = side ? kOutline : y == height - strip ? Col{84, 60, 30} : Col{30, 24, 18};
                art.pixels[size_t(y) * size_t(width) + size_t(x)] = To565(p);
            }
        // Its top row is the strip's dark too: stacked, a count that runs a
        // row past its frame's foot still stands on dark, not on the rim.
        for (int x = 1; x < width - 1; ++x) art.pixels[size_t(x)] = To565(Col{30, 24, 18});
        return *out = art, true;
    } else if (name == "letter") {  // a folded letter under its seal
        c.Rect(1, 3.5, 15, 13, kWool);
        c.Poly({{1, 3.5}, {15, 3.5}, {8, 9.5}}, {210, 204, 186});
        c.Disc(8, 9.5, 1.8, kRed);
    } else if (name == "people") {
        c.Disc(5, 5, 2.2, kSkin), c.Poly({{1.5, 15.5}, {2, 8}, {8, 8}, {8.5, 15.5}}, kBlue);
        c.Disc(11, 4, 2.4, kSkin), c.Poly({{7.5, 15.5}, {8, 7}, {14, 7}, {14.5, 15.5}}, kGreen);
    } else if (name == "food") {
        c.Ellipse(8, 10, 7, 5, {200, 140, 70});
        c.Line(4.5, 8, 11.5, 8, 0.7, {240, 200, 130}, false);
    } else if (name == "soldiers") {
        c.Line(4, 15, 12, 1, 1.2, kWood);
        c.Poly({{11, 1}, {14, 0}, {13, 3}}, kSteel);
        c.Disc(7, 9, 5, kRed);
        c.Disc(7, 9, 1.5, kSteel);
    } else if (name == "coins") {
        for (int k = 0; k < 4; ++k) c.Ellipse(8 - (k % 2) * 2, 13 - k * 2.6, 6, 2.2, k % 2 ? kGold : Col{245, 205, 90});
    } else if (name == "purse" || name == "purselit") {
        purse(name == "purselit");
    } else if (name == "bag1" || name == "bag2" || name == "bag3") {
        bag(name == "bag1" ? 9 : name == "bag2" ? 12.5 : 15.5);
    } else {
        return false;
    }
    c.Outline();
    *out = c.art;
    return true;
}

bool iconArt_Family(const std::string& family, int count, int width, int height, std::vector<SpriteArt>* out) {
    for (int i = 0; i < count; ++i) {
        if (family == "goods") out->push_back(iconArt_Goods(i % 45, width, height, false));
        else if (family == "goodslit") out->push_back(iconArt_Goods(i % 45, width, height, true));
        // The 24 stores items (goods 21-44), as the goods icons show them.
        else if (family == "stores") out->push_back(StoresItem(i, width, height, false));
        else if (family == "storeslit") out->push_back(StoresItem(i, width, height, true));
        else if (family == "weapons") {
            Canvas c(width, height);
            Equipment(c, i % 24);
            c.Outline();
            out->push_back(c.art);
        } else if (family == "troops") out->push_back(Troop(i, width, height));
        else if (family == "emblems") out->push_back(Badge(i, width, height));
        else if (family == "tallies") out->push_back(Tally(i, width, height));
        else if (family == "buttons") out->push_back(ButtonFrame(i, width, height));
        else if (family == "gauge") out->push_back(Gauge(i, width, height));
        else if (family == "pips") {
            // A rating's gems, dull red for the first to bright gold for the seventh.
            Canvas c(width, height);
            const Col gem = Mix({150, 40, 30}, {255, 215, 70}, std::min(1.0, i / 6.0));
            c.Poly({{1, 8}, {4, 3}, {12, 3}, {15, 8}, {12, 13}, {4, 13}}, gem);
            c.Poly({{4, 5}, {7, 4}, {7, 6}}, Mix(gem, kWhite, 0.6), false);
            c.Outline();
            out->push_back(c.art);
        }
        else if (family == "faces") out->push_back(iconArt_Face(i, width, height));
        else if (family == "panels") out->push_back(iconArt_Panel(width, height, i));
        else if (family == "ornaments") out->push_back(Ornament(i, width, height));
        else if (family == "arrows") out->push_back(ArrowButton(i / 3 % 2, i % 3, width, height));
        else if (family == "return") out->push_back(ArrowButton(0, i % 2 == 0 ? 1 : 0, width, height));
        else if (family == "listarrows") out->push_back(ArrowButton(2 + i / 3 % 2, i % 3, width, height));
        else if (family == "uparrows") out->push_back(ArrowButton(3 - i / 3 % 2, i % 3, width, height));
        else if (family == "armour") {
            // Picture k shows stores item 14 + k: shield k (item 14 + k) for
            // k 1-3 and armour k - 3 (item 17 + (k - 3)) for k 4-6, as the
            // screens add a shield or armour number to the picture before
            // them; picture 0, where no shield is drawn, is the club.
            Canvas c(width, height);
            Equipment(c, 14 + i % 10);
            c.Outline();
            out->push_back(c.art);
        } else if (family == "buildings") {
            Canvas c(width, height);
            const Col wall = i % 2 ? kStone : Col{200, 180, 140}, roof = kHues[(i * 5) % 12];
            c.Rect(2.5, 7, 13.5, 15.5, wall);
            c.Poly({{1, 7.5}, {8, 1.5}, {15, 7.5}}, roof);
            c.Rect(6.5, 11, 9.5, 15.5, kDarkWood, false);
            c.Box(width * 0.55, height * 0.42, width * 0.4, height * 0.4);
            Symbol(c, i, kWhite);
            c.Box(0, 0, width, height);
            c.Outline();
            out->push_back(c.art);
        }
        else return false;
    }
    return true;
}
