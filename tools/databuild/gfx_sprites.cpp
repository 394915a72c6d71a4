// gfx_sprites.cpp -- the battle's sprite table, its pictures and the step
// that writes the pages and "gfx.txd".
#include "tools/databuild/gfx_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine3d/overlay.h"
#include "engine3d/tex3df_write.h"
#include "tools/databuild/font_glyphs.h"
#include "tools/databuild/palettes.h"

namespace {

// Turns the battle's sprite table into palette pages and a list of rectangles for the archive.
// databuild_GfxSprites reads the text, gfxSprites_ParseTable checks it, gfxSprites_Paint has Draw
// paint each row through a Cell, and the page files and definitions are then made from the same
// rows. Draw chooses a painter by the row's picture word; KnownFrame must agree with it on words
// and frame ranges, because painters index their tables with the frame unchecked. Pages start as
// index 0, the cut-out, so whatever a painter leaves alone stays see-through, and later strokes
// cover earlier ones.
struct Colour {
    int r, g, b;
};

// One sprite's rectangle on its page; pixel (x, y) of the cell.
class Cell {
public:
    // Keeps references, so the page and the row must outlive the cell. The page must hold
    // kGfxPageSide squared bytes and the row's rectangle must lie inside it.
    Cell(std::vector<uint8_t>& page, const GfxSpriteRow& row) : mPage(page), mRow(row) {}
    int Width() const { return mRow.width; }
    int Height() const { return mRow.height; }
    void Set(int x, int y, Colour c) {
        // Clips to the sprite's own rectangle, so painters may draw past their edges freely.
        // Without it a stroke would run into the neighbouring sprite on the page.
        if (x < 0 || y < 0 || x >= mRow.width || y >= mRow.height) return;
        mPage[size_t(mRow.y + y) * kGfxPageSide + size_t(mRow.x + x)] = Index(c);
    }
    // Every pixel whose centre the test accepts.
    template <typename Inside>
    void Fill(Colour c, Inside inside) {
        // The half pixel makes the test see pixel centres, so a shape centred on a whole number
        // comes out symmetric: a disc at 4.0 treats pixels 3 and 4 alike. Each call visits the
        // whole cell, whatever the size of the shape.
        for (int y = 0; y < mRow.height; ++y)
            for (int x = 0; x < mRow.width; ++x)
                if (inside(double(x) + 0.5, double(y) + 0.5)) Set(x, y, c);
    }
    void Disc(double cx, double cy, double r, Colour c) {
        Fill(c, [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }
    void Segment(double x0, double y0, double x1, double y1, double thickness, Colour c) {
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        Fill(c, [&](double x, double y) {
            // t is the nearest point along the segment, 0 at the start and 1 at the end; clamping
            // it gives round ends. A segment of no length keeps t = 0 and becomes a dot instead of
            // dividing by zero. Thickness 2 takes the pixels whose centres lie within 1 of the
            // line.
            double t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            return ex * ex + ey * ey <= thickness * thickness / 4.0;
        });
    }
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Colour c) {
        Fill(c, [&](double x, double y) {
            // Each value tells on which side of one edge the point lies. Accepting all of one sign
            // or all of the other lets callers give the corners in either turning direction;
            // points on an edge count as inside.
            const double d0 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            const double d1 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
            const double d2 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
            return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
        });
    }

    // The nearest colour of the sprite palette that is not the cut-out black;
    // a grey takes the nearest of the palette's near-greys, so that stone
    // and smoke keep no tint of the colour cube.
    static uint8_t Index(Colour c) {
        // Pure black is how a painter asks for see-through. Any other colour searches from index
        // 1, so a very dark shade still gets an opaque index.
        if (c.r == 0 && c.g == 0 && c.b == 0) return 0;
        const uint32_t* palette = palette_Sprite();
        // A requested colour counts as grey when its channels lie within 12 of each other, and it
        // then considers palette entries with a spread of at most 20. So 60, 55, 50 (spread 10) is
        // matched as a grey and 35, 28, 20 (spread 15) is not.
        const bool grey = Spread(c.r, c.g, c.b) <= 12;
        // The start distance is larger than any possible one, at most 3 * 255 * 255. Equal
        // distances keep the lower index, and index 1 is the answer if no entry qualifies.
        int best = 1, bestDistance = 1 << 30;
        for (int i = 1; i < 256; ++i) {
            const int pr = int(palette[i] >> 16 & 0xFF), pg = int(palette[i] >> 8 & 0xFF), pb = int(palette[i] & 0xFF);
            if (grey && Spread(pr, pg, pb) > 20) continue;
            const int r = pr - c.r, g = pg - c.g, b = pb - c.b;
            const int distance = r * r + g * g + b * b;
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return uint8_t(best);
    }

private:
    static int Spread(int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}); }

    std::vector<uint8_t>& mPage;
    const GfxSpriteRow& mRow;
};

// Rows of 3 x 5 digits, indexed by the digit's value. Digits paints from this table and
// gfxSprites_ShowsNumber recognises numbers by it, so a changed shape changes both, and numbers
// painted with the old shape are no longer recognised.
const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// Digits of the placeholder's little font, scaled, from (x0, y0).
void Digits(Cell& cell, int x0, int y0, int value, int scale, Colour ink) {
    // The value must not be negative, since a minus sign would index outside kDigits. Each digit
    // takes four columns, three of strokes and one gap, times the scale.
    const std::string text = std::to_string(value);
    for (size_t d = 0; d < text.size(); ++d)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[text[d] - '0'][row][col] == '#')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            cell.Set(x0 + (int(d) * 4 + col) * scale + sx, y0 + row * scale + sy, ink);
}

// A box in the sprite's own size showing its number, until its art comes.
void Placeholder(Cell& cell, int number) {
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            cell.Set(x, y, edge ? Colour{140, 140, 140} : Colour{40, 40, 70});
        }
    const std::string text = std::to_string(number);
    // Double size needs 14 rows and 8 columns a digit plus 2, so a three-digit number needs a cell
    // 26 wide. There the text is (3 * 4 - 1) * 2 = 22 wide and starts at x = 2. In a cell too
    // narrow even for single size x0 goes negative and Cell::Set trims the digits.
    const int scale = h >= 14 && w >= int(text.size()) * 8 + 2 ? 2 : 1;
    const int textWidth = (int(text.size()) * 4 - 1) * scale;
    const int x0 = (w - textWidth) / 2, y0 = (h - 5 * scale) / 2;
    Digits(cell, x0, y0, number, scale, Colour{255, 255, 160});
}

// ---- The interface's symbols: what a unit is doing, drawn in a box ---------------

// A pen over a square box of the cell in design units 0-16.
struct Pen {
    Cell& cell;
    // The box's top-left corner in cell pixels, and the pixels per design unit. X and Y turn
    // design units into pixels; lengths such as radii and thicknesses are scaled by s alone.
    double x0, y0, s;
    double X(double u) const { return x0 + u * s; }
    double Y(double v) const { return y0 + v * s; }
    void Seg(double a, double b, double c, double d, double t, Colour k) const {
        // A stroke never gets thinner than one pixel: at s = 0.5 a stroke of 1.2 units would be
        // 0.6 pixel and could slip between pixel centres, leaving gaps.
        cell.Segment(X(a), Y(b), X(c), Y(d), std::max(1.0, t * s), k);
    }
    void Tri(double a, double b, double c, double d, double e, double f, Colour k) const {
        cell.Triangle(X(a), Y(b), X(c), Y(d), X(e), Y(f), k);
    }
    // The least radius, 0.7, is just under 0.707, the farthest any point can be from its nearest
    // pixel centre, so even a tiny dot nearly always marks a pixel.
    void Dot(double u, double v, double r, Colour k) const { cell.Disc(X(u), Y(v), std::max(0.7, r * s), k); }
    void Ring(double u, double v, double r, double t, Colour k) const {
        // The thickness is taken inward from r, and the hole's radius stops at 0, so a ring
        // thicker than its radius becomes a full disc.
        const double cx = X(u), cy = Y(v), ro = r * s, ri = std::max(0.0, (r - t) * s);
        cell.Fill(k, [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return d <= ro && d >= ri;
        });
    }
    void Box(double a, double b, double c, double d, Colour k) const {
        // The right and bottom edges are left out, so two boxes sharing an edge do not both claim
        // the pixels on it.
        cell.Fill(k, [=, this](double x, double y) { return x >= X(a) && x < X(c) && y >= Y(b) && y < Y(d); });
    }
    void Arrow(double a, double b, double c, double d, double t, Colour k) const {
        // (ux, uy) is the direction of length 1; the tiny lower bound on l avoids dividing by zero
        // when both ends coincide. The shaft stops short of the end and the tip goes one unit past
        // it: from (2, 8) to (15, 8) the shaft ends at 12.5, the tip is at 16 and the barbs are at
        // x = 11, y 4.8 and 11.2.
        const double dx = c - a, dy = d - b, l = std::max(1e-6, std::hypot(dx, dy)), ux = dx / l, uy = dy / l;
        Seg(a, b, c - 2.5 * ux, d - 2.5 * uy, t, k);
        Tri(c + ux, d + uy, c - 4 * ux - 3.2 * uy, d - 4 * uy + 3.2 * ux, c - 4 * ux + 3.2 * uy, d - 4 * uy - 3.2 * ux, k);
    }
};

// Cases 0-27 below and the default for 28. Sign also divides by this to choose hue and rim, so a
// new symbol changes the look of most signs.
constexpr int kBattleSymbols = 29;

// Symbol n: 0-23 the behaviours in the order of their codes, then the
// worry raids' three looks, entering a building and waiting.
void BattleSymbol(const Pen& p, int n, Colour ink) {
    const Colour steel{215, 220, 230}, wood{170, 115, 55}, flame{250, 150, 40}, dark{40, 30, 25};
    // The remainder lets any number from 0 up pick a symbol: behaviours 29-31, which KnownFrame
    // accepts, draw symbols 0-2 again. Within a case the strokes are layered, so details such as a
    // pupil or a door must follow the shape they sit on.
    switch (n % kBattleSymbols) {
    case 0:  // scouting: an open eye
        // The lids are a parabola: 4.2 units high each way in the middle and closing to nothing at
        // 7 units either side.
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s - 8, v = (y - p.y0) / p.s - 8;
            return std::fabs(v) <= 4.2 * (1 - (u * u) / 49.0) && std::fabs(u) < 7;
        });
        p.Dot(8, 8, 2.4, dark);
        p.Dot(8, 8, 1.0, ink);
        break;
    case 1:  // routing: a broken sword, its point falling away
        p.Seg(3, 13, 8, 8, 1.8, steel), p.Seg(2, 10, 6, 14, 1.4, wood);
        p.Seg(10, 6, 13.5, 2.5, 1.8, steel);
        break;
    case 2:  // sent away: out of the field past its edge
        p.Seg(12, 2, 12, 14, 1.2, ink);
        p.Arrow(2, 8, 15, 8, 1.8, ink);
        break;
    case 3:  // guarding: a shield
        // Six units of half width down to v = 8, then a straight taper to a point at v = 15; at v
        // = 11.5 the half width is 3.
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            return v >= 2 && v <= 15 && std::fabs(u - 8) <= (v < 8 ? 6.0 : 6.0 * (15 - v) / 7.0);
        });
        p.Seg(8, 3, 8, 13, 1.2, dark), p.Seg(3, 7, 13, 7, 1.2, dark);
        break;
    case 4:  // at work in the fields: a pitchfork
        p.Seg(8, 6, 8, 15, 1.4, wood);
        for (double u : {4.5, 8.0, 11.5}) p.Seg(u, 1.5, u, 6, 1.1, steel);
        p.Seg(4.5, 6, 11.5, 6, 1.2, steel);
        break;
    case 5:  // at home: a cottage
        p.Box(3, 8, 13, 15, ink), p.Tri(1.5, 8.5, 14.5, 8.5, 8, 2, Colour{190, 80, 50});
        p.Box(7, 11, 9.5, 15, dark);
        break;
    case 6:  // marching: two footprints
        // Two upright ellipses, 2 units of half width and about 3.5 of half height, one lower left
        // and one upper right, like steps.
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            return (u - 5.5) * (u - 5.5) / 4.0 + (v - 10) * (v - 10) / 12.0 <= 1 ||
                   (u - 10.5) * (u - 10.5) / 4.0 + (v - 5.5) * (v - 5.5) / 12.0 <= 1;
        });
        break;
    case 7:  // patrolling: an arrow round a circle
        p.Ring(8, 8, 6, 1.8, ink);
        p.Tri(11.5, 1.0, 11.5, 6.5, 15.5, 3.5, ink);
        break;
    case 8:  // attacking: crossed swords
        p.Seg(3, 3, 13, 13, 1.6, steel), p.Seg(13, 3, 3, 13, 1.6, steel);
        p.Seg(9.5, 13.5, 13.5, 9.5, 1.4, wood), p.Seg(2.5, 9.5, 6.5, 13.5, 1.4, wood);
        break;
    case 9:  // charging on horseback: a horseshoe
        // A ring between radii 3.5 and 6 round (8, 7), opened at the bottom by dropping what lies
        // below v = 1.5 and within 3.5 of the middle.
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s - 8, v = (y - p.y0) / p.s - 7;
            const double d = std::hypot(u, v);
            return d <= 6 && d >= 3.5 && v > -7 && !(v > 1.5 && std::fabs(u) < 3.5);
        });
        for (double u : {3.5, 12.5}) p.Dot(u, 8, 0.7, dark);
        break;
    case 10:  // against an engine: a spoked wheel under a sword
        p.Ring(8, 9.5, 5.5, 1.5, wood);
        p.Seg(8, 4, 8, 15, 1.0, wood), p.Seg(2.5, 9.5, 13.5, 9.5, 1.0, wood);
        p.Seg(3, 1.5, 14, 1.5, 1.5, steel);
        break;
    case 11:  // leaving a building: a doorway and an arrow out of it
        p.Box(2, 2, 8, 15, wood), p.Box(3.5, 4, 6.5, 15, dark);
        p.Arrow(5, 9, 15.5, 9, 1.8, ink);
        break;
    case 12:  // fighting inside: a sword in a house
        p.Box(2.5, 7, 13.5, 15, Colour{150, 140, 120}), p.Tri(1, 7.5, 15, 7.5, 8, 1.5, Colour{150, 70, 45});
        p.Seg(8, 4, 8, 14, 1.6, steel), p.Seg(5.5, 11, 10.5, 11, 1.2, wood);
        break;
    case 13:  // storming a building: flames on its roof
        p.Box(2.5, 8, 13.5, 15, Colour{150, 140, 120}), p.Tri(1, 8.5, 15, 8.5, 8, 3.5, Colour{150, 70, 45});
        p.Tri(5, 7, 11, 7, 8, 0.5, flame), p.Dot(8, 6, 1.6, Colour{255, 230, 120});
        break;
    case 14:  // raiding: a bulging sack
        p.Dot(8, 10.5, 4.8, Colour{200, 170, 100}), p.Tri(5, 2.5, 11, 2.5, 8, 7, Colour{200, 170, 100});
        p.Seg(5.5, 5.5, 10.5, 5.5, 1.2, wood);
        break;
    case 15:  // shooting: a drawn bow and its arrow
        // The right-hand half of a thin ring centred on (2, 8). The string is a separate stroke
        // just right of that centre, and the arrow is drawn last to lie over both.
        p.cell.Fill(wood, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            const double d = std::hypot(u - 2, v - 8);
            return d <= 7.5 && d >= 6.2 && u > 2;
        });
        p.Seg(2.8, 1.2, 2.8, 14.8, 0.6, ink);
        p.Arrow(2.8, 8, 15, 8, 1.2, steel);
        break;
    case 16:  // archers holding: a bow over a shield
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            return v >= 5 && v <= 15.5 && std::fabs(u - 9) <= (v < 10 ? 5.0 : 5.0 * (15.5 - v) / 5.5);
        });
        // The bow goes on after the shield so that it shows in front of it.
        p.cell.Fill(wood, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            const double d = std::hypot(u - 4, v - 8);
            return d <= 6.5 && d >= 5.2 && u > 4;
        });
        p.Seg(4, 1.5, 4, 14.5, 0.6, steel);
        break;
    case 17:  // retreating: a double arrow back
        p.Arrow(14, 5.5, 2, 5.5, 1.8, ink), p.Arrow(14, 11, 2, 11, 1.8, ink);
        break;
    case 18:  // gone from the field: a cross
        p.Seg(3, 3, 13, 13, 2.4, Colour{220, 60, 50}), p.Seg(13, 3, 3, 13, 2.4, Colour{220, 60, 50});
        break;
    case 19:  // loose order: scattered men
        // One pair is spelled out so that the compiler can deduce the type of the whole list; the
        // bare braces alone would not give one.
        for (auto [u, v] : {std::pair{3.0, 4.0}, {10.0, 2.5}, {14.0, 9.0}, {5.5, 12.5}, {9.5, 8.0}, {12.0, 14.0}})
            p.Dot(u, v, 1.5, ink);
        break;
    case 20:  // in single file: men one behind the other
        // The men climb from (2.5, 12.5) to (13.6, 3.5), so the file reads as a slanting line.
        for (int i = 0; i < 4; ++i) p.Dot(2.5 + 3.7 * i, 12.5 - 3.0 * i, 1.5, ink);
        break;
    case 21:  // lined up: three ranks
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) p.Dot(2.5 + 3.7 * c, 4 + 4 * r, 1.2, ink);
        break;
    case 22:  // a wedge of men
        // Row r holds r + 1 men, 3.8 units apart and centred on 8: the last row stands at 2.3,
        // 6.1, 9.9 and 13.7.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c <= r; ++c) p.Dot(8 - 1.9 * r + 3.8 * c, 2.5 + 3.6 * r, 1.2, ink);
        break;
    case 23:  // a ring of men
        for (int i = 0; i < 8; ++i) p.Dot(8 + 5.8 * std::cos(i * M_PI / 4), 8 + 5.8 * std::sin(i * M_PI / 4), 1.3, ink);
        p.Dot(8, 8, 1.3, Colour{220, 60, 50});
        break;
    case 24:  // a raid with torches
        p.Seg(8, 7, 8, 15.5, 1.6, wood), p.Dot(8, 5, 3.2, flame), p.Dot(8, 4.5, 1.5, Colour{255, 230, 120});
        break;
    case 25:  // an alarm: a bell
        p.Dot(8, 6, 4, ink), p.Tri(4, 6, 12, 6, 8, 1, ink);
        // The bell's skirt widens from a half width of 4 at v = 6 to about 6.3 at v = 12.5,
        // joining the dome drawn above it.
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            return v >= 6 && v <= 12.5 && std::fabs(u - 8) <= 4 + (v - 6) * 0.35;
        });
        p.Seg(2, 12.5, 14, 12.5, 1.4, ink), p.Dot(8, 14.5, 1.4, flame);
        break;
    case 26:  // a night raid: a crescent moon
        // A disc with a second, shifted disc taken out of its upper right; what remains is the
        // crescent.
        p.cell.Fill(ink, [&](double x, double y) {
            const double u = (x - p.x0) / p.s, v = (y - p.y0) / p.s;
            return std::hypot(u - 8, v - 8) < 6.5 && std::hypot(u - 11, v - 6) > 5.0;
        });
        break;
    case 27:  // entering a building: an arrow into a doorway
        p.Box(9, 2, 15, 15, wood), p.Box(10.5, 4, 13.5, 15, dark);
        p.Arrow(0.5, 9, 12, 9, 1.8, ink);
        break;
    default:  // waiting: an hourglass
        // Both triangles have a corner at (8, 8), which makes the narrow waist.
        p.Tri(3, 2, 13, 2, 8, 8, Colour{220, 190, 110}), p.Tri(3, 14, 13, 14, 8, 8, Colour{220, 190, 110});
        p.Seg(2.5, 1.5, 13.5, 1.5, 1.2, wood), p.Seg(2.5, 14.5, 13.5, 14.5, 1.2, wood);
        break;
    }
}

// A sign of the interface: a bevelled plate in one of twelve hues with a
// rim of one of three metals, and on it one of the interface's symbols, so
// that no two plates of the pages look alike.
void Sign(Cell& cell, int number) {
    static const Colour kHues[12] = {{150, 50, 40},  {170, 100, 40}, {150, 140, 50}, {80, 130, 50},
                                     {40, 110, 70},  {40, 120, 120}, {50, 80, 150},  {90, 60, 140},
                                     {130, 60, 110}, {110, 80, 50},  {110, 110, 100}, {70, 80, 70}};
    static const Colour kRims[3] = {{210, 175, 90}, {190, 195, 205}, {170, 110, 60}};
    // The symbol changes with each number, the hue every 29 and the rim every 348, so a
    // combination returns only after 29 * 12 * 3 = 1044 numbers. Sign 400 has symbol 23, hue 1 and
    // rim 1.
    const Colour hue = kHues[(number / kBattleSymbols) % 12], rim = kRims[(number / (kBattleSymbols * 12)) % 3];
    const Colour light{std::min(255, hue.r + 50), std::min(255, hue.g + 50), std::min(255, hue.b + 50)};
    const Colour dark{hue.r / 2, hue.g / 2, hue.b / 2};
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            // The four corner pixels stay index 0, which rounds the plate.
            if (corner) continue;
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The first test that fits wins: the rim, then a light line inside the top and left,
            // then a dark one inside the bottom and right. Together they make the plate look
            // raised.
            cell.Set(x, y, edge ? rim : (x == 1 || y == 1) ? light : (x == w - 2 || y == h - 2) ? dark : hue);
        }
    // The symbol's square box is 3 pixels smaller than the shorter side and centred, so it keeps
    // clear of the rim. BattleSymbol reduces the number to a symbol by itself.
    const double side = std::min(w, h) - 3.0;
    BattleSymbol(Pen{cell, (w - side) / 2.0, (h - side) / 2.0, side / 16.0}, number, Colour{250, 245, 225});
}

// A stone tumbling through eight turns of its marks.
void Boulder(Cell& cell, int frame) {
    const double c = 15.5, r = 11.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (dx * dx + dy * dy > r * r) continue;
            // Light falls from the upper left: the shade runs from about 205 there through 150 in
            // the middle to about 95 at the lower right.
            const int shade = int(150 - 55 * (dx + dy) / (r * 1.414));
            cell.Set(x, y, Colour{shade, shade, shade});
        }
    // Each frame turns the two marks by 45 degrees while the shading stays put, so the stone seems
    // to roll under a fixed light. Eight frames make a full turn, and the sequence repeats without
    // a jump.
    const double a = frame * M_PI / 4.0;
    cell.Disc(c + 6 * std::cos(a), c + 6 * std::sin(a), 3.0, Colour{70, 70, 70});
    cell.Disc(c - 5 * std::cos(a + 0.6), c - 5 * std::sin(a + 0.6), 2.0, Colour{100, 100, 100});
}

// Falling drops 0-2, stains on the ground 3-4.
void Blood(Cell& cell, int frame) {
    const Colour drop{170, 12, 12}, stain{110, 0, 0};
    switch (frame) {
    case 0: cell.Disc(8, 8, 2.0, drop); break;
    case 1: cell.Disc(8, 8, 3.0, drop); break;
    case 2:
        // A tall ellipse, 2 pixels of half width and 5 of half height, for a drop stretched by its
        // fall.
        cell.Fill(drop, [](double x, double y) { return (x - 8) * (x - 8) / 4.0 + (y - 8) * (y - 8) / 25.0 <= 1.0; });
        break;
    case 3:
        cell.Disc(8, 9, 4.5, stain);
        cell.Disc(12, 6, 2.0, stain);
        cell.Disc(4, 12, 1.5, stain);
        break;
    default:
        cell.Disc(8, 8, 6.5, Colour{90, 0, 0});
        cell.Disc(13.5, 11, 2.0, Colour{90, 0, 0});
        cell.Disc(3, 4, 2.0, Colour{90, 0, 0});
        break;
    }
}

struct ArrowLook {
    // The word the sprite table uses as its frame. KnownFrame accepts the names in kArrows and
    // Draw finds the look by the same names, so a renamed look needs its table rows changed too.
    const char* name;
    double dx, dy;  // on the screen, y down; 0, 0 for straight at or away
    int depth;      // 0 across the view, 1 toward the eye, -1 away from it
};
// The four straight directions lie across the view, while each diagonal comes in one form toward
// the eye and one away from it. Arrow takes its sizes from depth, so a new entry needs no further
// code.
const ArrowLook kArrows[] = {
    {"right", 1, 0, 0},           {"left", -1, 0, 0},           {"up", 0, -1, 0},
    {"down", 0, 1, 0},            {"toward", 0, 0, 1},          {"away", 0, 0, -1},
    {"up-left-away", -1, -1, -1}, {"up-right-away", 1, -1, -1}, {"down-left-away", -1, 1, -1},
    {"down-right-toward", 1, 1, 1}, {"up-left-toward", -1, -1, 1}, {"up-right-toward", 1, -1, 1},
    {"down-left-toward", -1, 1, 1}, {"down-right-away", 1, 1, -1},
};

void Arrow(Cell& cell, const ArrowLook& look) {
    const Colour shaft{150, 100, 50}, head{200, 200, 215}, feather{235, 235, 235};
    const double c = 15.5;
    // An arrow flying straight along the view has no direction on the screen. It must be finished
    // here, because the code below divides by the length of (dx, dy).
    if (look.dx == 0 && look.dy == 0) {
        if (look.depth > 0) {
            // Its point seen head on.
            cell.Fill(head, [c](double x, double y) { return std::fabs(x - c) + std::fabs(y - c) <= 5.0; });
            cell.Disc(c, c, 1.2, Colour{255, 255, 255});
        } else {
            // Its fletching seen from behind.
            for (int k = 0; k < 3; ++k) {
                // Three vanes at 90, 210 and 330 degrees. The sine is subtracted because y grows
                // downward, so the first vane points up.
                const double a = (90.0 + 120.0 * k) * M_PI / 180.0;
                cell.Segment(c, c, c + 7 * std::cos(a), c - 7 * std::sin(a), 2.0, feather);
            }
            cell.Disc(c, c, 2.0, shaft);
        }
        return;
    }
    // (ux, uy) points along the flight and (nx, ny) across it, both of length 1, so a diagonal
    // arrow is no longer than its table sizes say.
    const double length = std::sqrt(look.dx * look.dx + look.dy * look.dy);
    const double ux = look.dx / length, uy = look.dy / length, nx = -uy, ny = ux;
    // Foreshortened along the view; the nearer end drawn larger.
    const double tail = look.depth == 0 ? 13 : look.depth > 0 ? 7 : 9;
    // Tail and tip are measured from the centre: 26 pixels in all across the view and 16 when
    // foreshortened. An arrow coming on gets a large head (6 long, 4.5 half wide) and small
    // feathers, one going away the reverse.
    const double tip = look.depth == 0 ? 13 : look.depth > 0 ? 9 : 7;
    const double headLength = look.depth == 0 ? 5 : look.depth > 0 ? 6 : 3;
    const double headHalf = look.depth == 0 ? 3 : look.depth > 0 ? 4.5 : 2;
    const double fletch = look.depth == 0 ? 2 : look.depth > 0 ? 1.5 : 3;
    cell.Segment(c - tail * ux, c - tail * uy, c + (tip - headLength) * ux, c + (tip - headLength) * uy, 1.6, shaft);
    // The shaft ends where the head begins. For "right" the tail is at x = 2.5, the head's base at
    // 23.5 and its tip at 28.5.
    const double bx = c + (tip - headLength) * ux, by = c + (tip - headLength) * uy;
    cell.Triangle(c + tip * ux, c + tip * uy, bx + headHalf * nx, by + headHalf * ny, bx - headHalf * nx,
                  by - headHalf * ny, head);
    // One stroke to each side, from the tail 4 pixels forward and fletch pixels outward.
    for (int side : {-1, 1}) {
        const double fx = c - tail * ux, fy = c - tail * uy;
        cell.Segment(fx, fy, fx + 4 * ux + side * fletch * nx, fy + 4 * uy + side * fletch * ny, 1.4, feather);
    }
}

void Flame(Cell& cell, int frame) {
    // One height and one sway for each of the eight frames KnownFrame allows; the frame indexes
    // both unchecked. The last sway, -1, leads back to the first, 0, so the loop closes smoothly.
    static const int kHeight[8] = {24, 27, 25, 28, 23, 26, 28, 25};
    static const int kSway[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    const double height = kHeight[frame], sway = kSway[frame];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Height in the flame, 0 at the bottom row and 1 at the tip; rows above the tip are
            // skipped and stay see-through.
            const double t = (31.5 - (y + 0.5)) / height;
            if (t < 0 || t > 1) continue;
            // The width narrows toward the tip but is pinched at the foot: the half width is 2 at
            // t = 0, its widest 8.4 at t = 0.16, and 0 at the tip.
            const double half = 10.0 * (1.0 - t) * std::min(1.0, t * 5.0 + 0.2);
            // The lean grows with height, so the foot stays at x = 16 while the tip moves twice
            // the sway, at most 4 pixels.
            const double dx = std::fabs(x + 0.5 - (16.0 + sway * t * 2.0));
            if (dx > half) continue;
            Colour colour{210, 60, 20};
            // Each hotter colour replaces the one before in a narrower core, and the yellow one
            // stops at 60 per cent of the height.
            if (dx < half * 0.7) colour = Colour{250, 150, 40};
            if (dx < half * 0.4 && t < 0.6) colour = Colour{255, 230, 120};
            cell.Set(x, y, colour);
        }
}

void Smoke(Cell& cell, int frame) {
    // Each frame is one pixel larger in radius and 15 dimmer in the middle: frame 0 has radius 9
    // and a centre of about 140, frame 3 has 12 and about 95, before the noise.
    const double c = 15.5, r = 9.0 + frame;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            // Blended by adding: dark is faint, so the edge fades out.
            const int noise = int((uint32_t(x * 73 + y * 151 + frame * 37) * 2654435761u) >> 29);
            // noise is the top three bits of a hash, 0-7, and adds up to 21 to break up the rings.
            // The value is never below 30, so Index does not take the puff's edge for cut-out
            // black.
            const int v = int(30 + (110 - 15 * frame) * (1.0 - d / r)) + noise * 3;
            cell.Set(x, y, Colour{v, v, v});
        }
}

void Splash(Cell& cell, int frame) {
    const Colour water{190, 210, 235};
    const double r = 3.0 + 2.0 * frame;
    // Counting vertical distance double flattens the ring to half its height, as if seen on the
    // ground at a slant. The band reaches from r - 2 to r + 0.5, with r 3, 5 and 7 for the three
    // frames.
    cell.Fill(water, [&](double x, double y) {
        const double d = std::sqrt((x - 8) * (x - 8) + (y - 12) * (y - 12) * 4.0);
        return d <= r + 0.5 && d >= r - 2.0;
    });
    // From the second frame two drops fly off, 2 pixels higher and 2 further out with each frame.
    if (frame > 0)
        for (int side : {-1, 1}) cell.Disc(8 + side * (r - 1), 11 - 2 * frame, 1.0, water);
}

// A glyph of our alphabet in one of the interface's four looks: s small,
// b the small font's large style (bold), l large, h large highlighted (both
// at twice the size).  Glyph 0 is an empty cell.
void Glyph(Cell& cell, const std::string& frame) {
    // KnownFrame has already made sure of a style letter followed by a number up to 133, so
    // reading the first character and the rest is sound here.
    const char style = frame[0];
    const int glyph = std::atoi(frame.c_str() + 1);
    if (glyph < 1) return;
    const int scale = style == 'l' || style == 'h' ? 2 : 1;
    const Colour ink = style == 's' ? Colour{235, 235, 225}
                       : style == 'b' ? Colour{255, 215, 120}
                       : style == 'l' ? Colour{215, 200, 160}
                                      : Colour{255, 255, 200};
    const std::vector<std::string> rows = fontGlyphs_Rows(glyph);
    // The large looks stand in cells of one width: a narrow letter (an I, a
    // dot) is centred in its cell, or it reads as a gap after it.
    int left = 1 << 20, right = -1;
    // Finds the first and last columns with ink over all rows. A glyph without ink leaves right
    // below left, which the shift below tests for.
    for (const std::string& row : rows)
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '#') {
                left = std::min(left, int(x));
                right = std::max(right, int(x));
            }
    int shift = 0;
    // Centres the ink, not the glyph's nominal width. In a cell 20 wide, ink in columns 2-3 is 4
    // pixels at double size: (20 - 4) / 2 - 4 = 4, so it lands on pixels 8-11.
    if (scale == 2 && right >= left) shift = (cell.Width() - (right - left + 1) * scale) / 2 - left * scale;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] != '#') continue;
            // An ink dot becomes scale x scale pixels. The bold style adds one more column to the
            // right, which thickens the upright strokes without a second set of glyphs.
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale + (style == 'b' ? 1 : 0); ++sx)
                    cell.Set(int(x) * scale + sx + shift, int(y) * scale + sy, ink);
        }
}

// The top-left panel of the battle: a framed board with the options and
// hide buttons down its left and the radar's zoom buttons on its right.
void Panel(Cell& cell) {
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            cell.Set(x, y, edge ? Colour{150, 120, 70} : Colour{60, 48, 34});
        }
    // Paints a 16 x 16 button from its top-left corner. The icons below use fixed places that
    // match these corners: the left buttons have their middle at x = 11 and the right ones at x =
    // 119, so moving a button means moving its icon.
    auto button = [&](int x0, int y0, Colour face) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
                cell.Set(x0 + x, y0 + y, rim ? Colour{200, 170, 110} : face);
            }
    };
    button(3, 3, Colour{120, 40, 30});            // options
    button(3, h - 19, Colour{70, 70, 110});       // hide the panels
    button(111, 3, Colour{40, 90, 40});           // radar zoom in
    button(111, h - 19, Colour{40, 90, 40});      // radar zoom out
    // The plus takes two strokes and the minus one, centred on the zoom buttons at heights 11 and
    // h - 11.
    cell.Segment(114, 11, 124, 11, 2.0, Colour{230, 230, 200});
    cell.Segment(119, 6, 119, 16, 2.0, Colour{230, 230, 200});
    cell.Segment(114, h - 11, 124, h - 11, 2.0, Colour{230, 230, 200});
    // Options: a cog wheel; hiding the panels: a bar with a chevron folding
    // up into it.
    const Colour ink{230, 230, 200};
    // Eight short teeth from radius 4.5 to 6.2; the ring painted next reaches out to 5 and so
    // joins them.
    for (int t = 0; t < 8; ++t) {
        const double a = t * M_PI / 4;
        cell.Segment(11 + 4.5 * std::cos(a), 11 + 4.5 * std::sin(a), 11 + 6.2 * std::cos(a), 11 + 6.2 * std::sin(a),
                     2.0, ink);
    }
    cell.Fill(ink, [](double x, double y) {
        const double d = std::hypot(x - 11, y - 11);
        return d <= 5.0 && d >= 2.2;
    });
    cell.Segment(6, h - 15, 16, h - 15, 1.5, ink);
    cell.Segment(6.5, h - 7, 11, h - 12, 1.6, ink);
    cell.Segment(11, h - 12, 15.5, h - 7, 1.6, ink);
}

// ---- The pointer tools and order menus ----------------------------------------

// The order menus' board: two rows of sockets, the upper one hidden under
// the panel above when a menu has one row.
void MenuBar(Cell& cell) {
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The cross line is at half height instead of at the top, so the lower half keeps an
            // upper rim when it shows alone.
            const bool edge = x < 2 || x >= w - 2 || y == h / 2 || y >= h - 2;
            cell.Set(x, y, edge ? Colour{150, 120, 70} : Colour{72, 56, 38});
        }
    // Just the outlines of the sockets: 28 pixels square, at x = 5, 35, 65 and 95 and y = 2 and
    // 35.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 28; ++x)
                    if (x == 0 || y == 0 || x == 27 || y == 27)
                        cell.Set(5 + 30 * i + x, 2 + 33 * row + y, Colour{40, 30, 22});
}

// KnownFrame accepts exactly these names. Button needs a branch for each, as a name without one
// would pass the check and give a button with no icon.
const char* const kButtonIcons[] = {
    "move",   "attack", "guard",  "raid",    "regroup", "retreat", "surrender", "charge",  "line",
    "wedge",  "circle", "loose",  "follow",  "scatter", "withdraw", "bribe",    "truce",   "quarter",
    "yield",
};

// A raised stone button with the icon of its order.
void Button(Cell& cell, const std::string& icon) {
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Light along the top and left and dark along the right and bottom make the stone look
            // raised. The top-right and bottom-left corners take the light colour because that
            // test comes first.
            const Colour c = x == 0 || y == 0 ? Colour{190, 180, 160}
                             : x == w - 1 || y == h - 1 ? Colour{60, 55, 50}
                                                        : Colour{120, 112, 100};
            cell.Set(x, y, c);
        }
    const Colour ink{250, 240, 200}, red{200, 40, 30}, white{250, 250, 250}, gold{240, 200, 60};
    auto dot = [&](double x, double y) { cell.Disc(x, y, 1.8, ink); };
    // Works in cell pixels, not in Pen's design units: the tip goes 2 past the end and the barbs
    // lie 4 back and 4 to the sides. The two ends must differ, because the direction is divided by
    // their distance.
    auto arrow = [&](double x0, double y0, double x1, double y1, Colour c) {
        cell.Segment(x0, y0, x1, y1, 2.0, c);
        const double dx = x1 - x0, dy = y1 - y0, l = std::sqrt(dx * dx + dy * dy), ux = dx / l, uy = dy / l;
        cell.Triangle(x1 + 2 * ux, y1 + 2 * uy, x1 - 4 * ux - 4 * uy, y1 - 4 * uy + 4 * ux, x1 - 4 * ux + 4 * uy,
                      y1 - 4 * uy - 4 * ux, c);
    };
    const double c = 13.0;
    // The icons use fixed pixels round a centre of (13, 13), so they suit a cell about 26 pixels
    // square and do not grow with a larger one.
    if (icon == "move") arrow(6, 20, 19, 7, ink);
    else if (icon == "attack") {
        cell.Segment(6, 6, 20, 20, 2.0, white);
        cell.Segment(20, 6, 6, 20, 2.0, white);
    } else if (icon == "guard") {
        cell.Fill(Colour{60, 90, 170}, [](double x, double y) {
            return y >= 5 && y <= 21 && std::fabs(x - 13) <= (y < 14 ? 7.0 : 7.0 * (21 - y) / 7.0);
        });
    } else if (icon == "raid") {
        cell.Segment(13, 12, 13, 22, 2.5, Colour{140, 90, 40});
        cell.Disc(13, 9, 4.0, Colour{250, 150, 40});
        cell.Disc(13, 8, 2.0, Colour{255, 230, 120});
    } else if (icon == "regroup") {
        arrow(4, 13, 10, 13, ink);
        arrow(22, 13, 16, 13, ink);
    } else if (icon == "retreat") arrow(20, 13, 6, 13, ink);
    else if (icon == "surrender" || icon == "yield") {
        cell.Segment(8, 5, 8, 22, 1.5, Colour{140, 90, 40});
        // Both words share the pole and the white flag; "yield" has a shorter flag that ends at x
        // = 16 instead of 20.
        cell.Fill(white, [icon](double x, double y) {
            return x >= 9 && x <= (icon == "yield" ? 16 : 20) && y >= 5 && y <= 12;
        });
    } else if (icon == "charge") {
        arrow(5, 10, 20, 10, red);
        arrow(5, 17, 20, 17, red);
    } else if (icon == "line") {
        for (int i = 0; i < 5; ++i) dot(5 + 4 * i, c);
    } else if (icon == "wedge") {
        // Five dots, 4 apart, with the middle one highest: x 5, 9, 13, 17 and 21 at y 14, 11, 8,
        // 11 and 14.
        for (int i = -2; i <= 2; ++i) dot(c + 4 * i, 8 + 3 * std::abs(i));
    } else if (icon == "circle") {
        for (int i = 0; i < 8; ++i) dot(c + 7 * std::cos(i * M_PI / 4), c + 7 * std::sin(i * M_PI / 4));
    } else if (icon == "loose") {
        const double at[5][2] = {{6, 8}, {15, 6}, {20, 15}, {9, 18}, {14, 13}};
        for (const auto& a : at) dot(a[0], a[1]);
    } else if (icon == "follow") {
        cell.Disc(19, 13, 2.5, red);
        arrow(4, 13, 14, 13, ink);
    } else if (icon == "scatter") {
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 4 + i * M_PI / 2;
            arrow(c + 3 * std::cos(a), c + 3 * std::sin(a), c + 9 * std::cos(a), c + 9 * std::sin(a), ink);
        }
    } else if (icon == "withdraw") arrow(13, 5, 13, 20, ink);
    else if (icon == "bribe") {
        cell.Disc(c, c, 7.0, gold);
        cell.Disc(c, c, 4.5, Colour{200, 160, 40});
    } else if (icon == "truce") {
        cell.Segment(8, 5, 8, 22, 1.5, Colour{140, 90, 40});
        cell.Fill(Colour{60, 160, 60}, [](double x, double y) { return x >= 9 && x <= 20 && y >= 5 && y <= 12; });
    } else if (icon == "quarter") {
        cell.Disc(c, c, 7.5, white);
        // Repainting the middle in the button's face colour turns the white disc into a ring. This
        // value must follow the face colour above if that changes.
        cell.Disc(c, c, 5.5, Colour{120, 112, 100});
        cell.Segment(c, 6, c, 20, 2.0, white);
    }
}

// The look of a menu button under the pointer: a bright rim, or a dark one
// with a shaded face while it is pressed; inside the rim black, cut out.
void ButtonFrame(Cell& cell, bool pressed) {
    const int w = cell.Width(), h = cell.Height();
    const Colour rim = pressed ? Colour{200, 60, 40} : Colour{255, 230, 120};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            if (edge) cell.Set(x, y, rim);
            else if (pressed && (x < 4 || y < 4)) cell.Set(x, y, Colour{40, 36, 32});
        }
}

// The names KnownFrame accepts for a pointer. Pointer needs a branch for each, or the sprite would
// come out empty.
const char* const kPointerLooks[] = {
    "move",   "attack-tool", "guard",     "raid-tool", "default",       "scroll-left", "scroll-right", "scroll-up",
    "scroll-down", "attack-character", "attack-building", "raid-building", "other-side", "own",
};

// The pointers: the hot spot is the corner the interface anchors the sprite
// by (top-left, top-right for scrolling right, bottom-left for down).
void Pointer(Cell& cell, const std::string& look) {
    const Colour dark{20, 20, 20};
    // The dark shape goes down first and a smaller one in the face colour over it, which leaves an
    // outline. The arrow's point is at (0, 0), the top-left corner.
    auto shaft = [&](Colour face) {
        cell.Triangle(0, 0, 0, 18, 12, 12, dark);
        cell.Triangle(1.5, 2.5, 1.5, 15, 10, 11, face);
        cell.Segment(6, 10, 11, 20, 3.5, dark);
        cell.Segment(6, 10, 11, 20, 1.8, face);
    };
    // A ring between radii 8 and 10 with two crossing lines, all centred on (14, 14). The raid and
    // attack-building looks add their mark at the lower right afterwards.
    auto crosshair = [&](Colour c) {
        cell.Fill(c, [](double x, double y) {
            const double d = std::sqrt((x - 14) * (x - 14) + (y - 14) * (y - 14));
            return d >= 8 && d <= 10;
        });
        cell.Segment(14, 1, 14, 27, 1.5, c);
        cell.Segment(1, 14, 27, 14, 1.5, c);
    };
    // Each scrolling look is one triangle with its point in a corner: (0, 0) for left and up, (32,
    // 0) for right and (0, 32) for down. The 32 is fixed, so these points reach the corner in a
    // cell 32 pixels square.
    const Colour scroll{255, 240, 120};
    if (look == "default") shaft(Colour{250, 250, 250});
    else if (look == "own") shaft(Colour{90, 220, 90});
    else if (look == "other-side") shaft(Colour{110, 150, 240});
    else if (look == "move") {
        shaft(Colour{250, 250, 250});
        cell.Disc(22, 24, 3.0, Colour{240, 200, 60});
        cell.Disc(27, 19, 2.5, Colour{240, 200, 60});
    } else if (look == "attack-tool") {
        cell.Segment(1, 1, 22, 22, 2.5, Colour{220, 220, 235});
        cell.Segment(16, 24, 24, 16, 2.5, Colour{140, 90, 40});
    } else if (look == "guard") {
        shaft(Colour{250, 250, 250});
        cell.Fill(Colour{60, 90, 170}, [](double x, double y) {
            return y >= 16 && y <= 30 && std::fabs(x - 23) <= (y < 23 ? 6.0 : 6.0 * (30 - y) / 7.0);
        });
    } else if (look == "raid-tool" || look == "raid-building") {
        if (look == "raid-tool") shaft(Colour{250, 250, 250});
        else crosshair(Colour{230, 60, 30});
        cell.Segment(24, 20, 24, 31, 2.5, Colour{140, 90, 40});
        cell.Disc(24, 17, 4.0, Colour{250, 150, 40});
    } else if (look == "attack-character") crosshair(Colour{230, 40, 30});
    else if (look == "attack-building") {
        crosshair(Colour{230, 40, 30});
        cell.Fill(Colour{170, 150, 120}, [](double x, double y) { return x >= 20 && x <= 30 && y >= 22 && y <= 30; });
        cell.Triangle(19, 22, 31, 22, 25, 17, Colour{150, 60, 40});
    } else if (look == "scroll-left") cell.Triangle(0, 0, 26, 8, 8, 14, scroll);
    else if (look == "scroll-right") cell.Triangle(32, 0, 6, 8, 20, 18, scroll);
    else if (look == "scroll-up") cell.Triangle(0, 0, 14, 8, 8, 26, scroll);
    else if (look == "scroll-down") cell.Triangle(0, 32, 8, 6, 26, 18, scroll);
}

// Corner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right of the
// frame round what the pointer picked.
void Bracket(Cell& cell, int corner) {
    const Colour c{255, 255, 140};
    const double w = cell.Width(), h = cell.Height();
    // Bit 0 of the corner means right and bit 1 means bottom. Corner 2 starts at (1, h - 1), with
    // one arm running right and the other up, 8 pixels each; the inset of 1 keeps the 2-pixel
    // stroke inside the cell.
    const double x = corner & 1 ? w - 1.0 : 1.0, y = corner & 2 ? h - 1.0 : 1.0;
    cell.Segment(x, y, corner & 1 ? x - 8 : x + 8, y, 2.0, c);
    cell.Segment(x, y, x, corner & 2 ? y - 8 : y + 8, 2.0, c);
}

// A sack of stores, over a building whose people may take from it.
void Stores(Cell& cell) {
    // An ellipse with half axes 8 and 7 for the sack; the neck above it and the dark tie across
    // are painted over it.
    cell.Fill(Colour{180, 140, 80}, [](double x, double y) {
        return (x - 10) * (x - 10) / 64.0 + (y - 12) * (y - 12) / 49.0 <= 1.0;
    });
    cell.Triangle(6, 6, 14, 6, 10, 2, Colour{180, 140, 80});
    cell.Segment(6, 6, 14, 6, 1.5, Colour{90, 60, 30});
}

bool Listed(const char* const* names, size_t count, const std::string& name) {
    // Compares whole names, capitals included, so the table's words must be written exactly as
    // listed.
    for (size_t i = 0; i < count; ++i)
        if (name == names[i]) return true;
    return false;
}


// ---- The forces panels: army page and tabs, slot marks, badges, icons -------------

const Colour kBoard{60, 48, 34}, kRim{150, 120, 70}, kGold{230, 200, 110};

void Frame(Cell& cell, Colour face, Colour rim) {
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cell.Set(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? rim : face);
}


// The open army's page: a board with its header strip and two rows of
// five slot wells.
void ArmyPage(Cell& cell) {
    // Frame fills the whole cell, so it has to come before the header line and the wells.
    Frame(cell, kBoard, kRim);
    for (int x = 2; x < cell.Width() - 2; ++x) cell.Set(x, 24, kRim);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 22; ++x) {
                    const bool rim = x == 0 || y == 0 || x == 21 || y == 23;
                    // The wells are 22 x 24, 24 apart across and 44 apart down: they begin at x =
                    // 5, 29, 53, 77 and 101, and at y = 29 and 73.
                    cell.Set(24 * c + 5 + x, 44 * r + 29 + y, rim ? Colour{110, 90, 60} : Colour{35, 28, 20});
                }
}

// The tab row's strip, one tab and the lit tab.
void TabRow(Cell& cell) { Frame(cell, Colour{45, 36, 26}, kRim); }
void Tab(Cell& cell, bool lit) {
    const int w = cell.Width(), h = cell.Height();
    cell.Fill(lit ? Colour{200, 160, 60} : Colour{110, 85, 55}, [&](double x, double y) {
        // The sides lean in by 3 pixels at the top and by nothing at the bottom, giving the tab
        // its sloped shape. The highlight below runs from 3 to w - 4 to match that narrower top.
        const double slope = 3.0 * (1.0 - y / h);
        return x >= slope && x <= w - slope;
    });
    for (int x = 3; x < w - 3; ++x) cell.Set(x, 0, lit ? Colour{255, 230, 150} : kRim);
}

// The page header: plain, pressed (darker, shifted) and the whole army
// selected (a gold rim).
void Header(Cell& cell, int look) {
    const Colour face = look == 1 ? Colour{40, 32, 22} : Colour{80, 64, 44};
    Frame(cell, face, look == 2 ? kGold : kRim);
    // With the frame already gold, a second gold row inside the top and the bottom makes those two
    // edges twice as thick.
    if (look == 2)
        for (int x = 1; x < cell.Width() - 1; ++x) cell.Set(x, 1, kGold), cell.Set(x, cell.Height() - 2, kGold);
}

// Slot marks: 0 under the pointer, 1 pressed, 2 partly and 3 wholly
// selected, as rims round the slot's well.
void SlotMark(Cell& cell, int look) {
    static const Colour kLooks[4] = {{200, 200, 200}, {255, 255, 255}, {90, 170, 255}, {60, 230, 60}};
    const int w = cell.Width(), h = cell.Height(), thick = look == 3 ? 2 : 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool rim = x < thick || y < thick || x >= w - thick || y >= h - thick;
            // Along an edge two pixels are painted and two skipped, which sets the partly selected
            // mark apart by pattern as well as by colour. The inside is never painted, so the
            // slot's picture shows through the mark.
            const bool dashed = look == 2 && (x + y) % 4 >= 2;
            if (rim && !dashed) cell.Set(x, y, kLooks[look]);
        }
}

// An army's number badge.
void Badge(Cell& cell, int number) {
    Frame(cell, Colour{120, 30, 25}, kGold);
    // Centres a single 3 x 5 digit; KnownFrame limits the number to 1-9, so a second digit never
    // has to fit.
    Digits(cell, (cell.Width() - 3) / 2, (cell.Height() - 5) / 2, number, 1, Colour{255, 245, 200});
}

// A unit's behaviour: its symbol on a small shield-shaped plaque whose
// colour tells the kind of thing it does: red fighting, blue moving, green
// holding or at work, gold in formation, grey leaving the field.
Colour BehaviourHue(int code) {
    // The codes are those of BattleSymbol, so a reordering there has to be repeated here. The
    // default covers 1, 2, 17, 18 and 28, and also 29-31, whose symbols repeat 0-2 while their
    // plaque stays grey.
    switch (code) {
    case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 24: return Colour{150, 40, 32};
    case 0: case 6: case 7: case 11: case 19: case 20: case 27: return Colour{45, 80, 150};
    case 3: case 4: case 5: case 16: case 25: case 26: return Colour{45, 115, 55};
    case 21: case 22: case 23: return Colour{160, 120, 30};
    default: return Colour{95, 90, 85};
    }
}

void Behaviour(Cell& cell, int code) {
    const int w = cell.Width(), h = cell.Height();
    const Colour hue = BehaviourHue(code);
    const Colour light{std::min(255, hue.r + 70), std::min(255, hue.g + 70), std::min(255, hue.b + 70)};
    const Colour rim{200, 170, 100};
    // Full width down to 60 per cent of the height, then a straight taper to a point at the
    // bottom.
    cell.Fill(rim, [&](double x, double y) {
        return y >= 0 && y <= h && std::fabs(x - w / 2.0) <= (y < h * 0.6 ? w / 2.0 : (w / 2.0) * (h - y) / (h * 0.4));
    });
    // The same outline drawn smaller, by 1.2 at the sides and 1.5 at the point. What stays
    // uncovered of the shape beneath is the rim, so the two fills must keep this order.
    cell.Fill(hue, [&](double x, double y) {
        return y >= 1.2 && y <= h - 1.5 &&
               std::fabs(x - w / 2.0) <= (y < h * 0.6 ? w / 2.0 - 1.2 : (w / 2.0 - 1.2) * (h - 1.5 - y) / (h * 0.4 - 1.5));
    });
    for (int x = 2; x < w - 2; ++x) cell.Set(x, 1, light);
    // The symbol's box starts at (2, 2) and takes its side from the width alone; a plaque 20 wide
    // gives 16 pixels, one for each design unit.
    const double side = w - 4.0;
    BattleSymbol(Pen{cell, 2.0, 2.0, side / 16.0}, code, Colour{250, 245, 225});
}

// The little state icon over a health bar, 8 x 8: one pictogram a state,
// each in its own colour with a dark rim, readable at one pixel a stroke.
void StateIcon(Cell& cell, int state) {
    static const char* const kPictures[15][8] = {
        {"..##....", "...#....", "....#...", "##.###..", "....#...", "...#....", "..##....", "........"},  // bow
        {"........", "........", "........", "#.#.#.#.", "#.#.#.#.", "........", "........", "........"},  // file
        {"#######.", "#######.", "#######.", "#######.", ".#####..", "..###...", "...#....", "........"},  // shield
        {"###.....", "#.#..#..", "#.#...#.", "#.######", "#.#...#.", "#.#..#..", "###.....", "........"},  // out
        {"...#....", "..###...", ".#####..", "#.#.#.#.", "#..#..#.", "#.#.#.#.", "#######.", "........"},  // inside
        {"...#....", "..###...", ".#####..", "#######.", "#.....#.", "#..#..#.", "#######.", "........"},  // house
        {"..#.....", ".#......", "########", ".#......", "..#.....", "........", "........", "........"},  // back
        {"........", "..###...", ".#...#..", "#..#..#.", ".#...#..", "..###...", "........", "........"},  // eye
        {".#...#..", "#.....#.", "#.....#.", "#.....#.", ".#...#..", "..###...", "........", "........"},  // shoe
        {"#.....#.", ".#...#..", "..#.#...", "...#....", "..#.#...", ".#...#..", "#.....#.", "........"},  // swords
        {"..###...", ".#.#.#..", "#..#..#.", "#######.", "#..#..#.", ".#.#.#..", "..###...", "........"},  // wheel
        {"...#....", "....#...", "######..", "....#...", "...#....", "........", "........", "........"},  // march
        {"..####..", ".#....#.", "#......#", "#......#", "#......#", ".#....#.", "..##.#..", "....##.."},  // patrol
        {"#.#.#...", "#.#.#...", "#####...", "..#.....", "..#.....", "..#.....", "..#.....", "........"},  // fork
        {"..##....", ".#.####.", "#..####.", "#..####.", "#...##..", ".#......", "..##....", "........"},  // hold
    };
    // One ink for each picture above, in the same order; a new state needs an entry in both
    // tables, a new count in the remainder below and a wider range in KnownFrame.
    static const Colour kInks[15] = {{240, 200, 90},  {200, 200, 255}, {90, 150, 255},  {230, 230, 230}, {255, 120, 80},
                                     {255, 170, 90},  {150, 200, 255}, {255, 255, 160}, {230, 170, 110}, {255, 80, 70},
                                     {210, 150, 80},  {120, 220, 255}, {120, 255, 160}, {190, 230, 110}, {255, 220, 120}};
    const int s = state % 15;
    for (int y = 0; y < 8 && y < cell.Height(); ++y)
        for (int x = 0; x < 8 && x < cell.Width(); ++x) {
            if (kPictures[s][y][x] == '#') {
                cell.Set(x, y, kInks[s]);
                continue;
            }
            // A dark rim round the strokes keeps them apart from the bar.
            bool near = false;
            // Looks at the eight neighbours and at the pixel itself, which is known to be clear
            // here. The bounds are tested before the picture is read, since neighbours of the
            // outer pixels lie outside the 8 x 8 table.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = near || (nx >= 0 && ny >= 0 && nx < 8 && ny < 8 && kPictures[s][ny][nx] == '#');
                }
            // The rim's shade is not pure black, so Index keeps it opaque. Clear pixels with no
            // stroke beside them stay cut out.
            if (near) cell.Set(x, y, Colour{24, 20, 18});
        }
}

// A siege vehicle by type: 0 a catapult's arm, 1 a ram's beam under its
// roof, 2 a tower.
void Vehicle(Cell& cell, int type) {
    const Colour wood{150, 105, 55}, dark{90, 60, 30}, wheel{60, 60, 60};
    // The wheels are common to all types and go down first, so the body covers them where they
    // meet.
    for (double wx : {5.0, 16.0}) cell.Disc(wx, 20, 3.0, wheel);
    if (type == 0) {
        cell.Segment(2, 16, 20, 16, 2.5, wood);
        cell.Segment(8, 16, 18, 4, 2.0, dark);
        cell.Disc(18, 4, 2.5, Colour{130, 130, 130});
    } else if (type == 1) {
        cell.Triangle(2, 15, 20, 15, 11, 5, dark);
        cell.Segment(0, 13, 21, 13, 2.5, wood);
    } else {
        // Planks with a dark beam on each fourth row: 4, 8, 12 and 16.
        for (int y = 1; y < 17; ++y)
            for (int x = 6; x < 16; ++x) cell.Set(x, y, (y % 4 == 0) ? dark : wood);
    }
}

// ---- The battle's popup panel and the store kinds ---------------------------------

const char* const kPopupPieces[] = {"top-left", "top", "top-right", "left", "right", "bottom-left", "bottom",
                                    "bottom-right", "cloth", "knob", "track", "exit-lit", "exit", "take-lit",
                                    "back-lit", "take", "back"};

// A piece of the popup's frame: a gilded band along the named edges of the
// cell, a stud where two meet; the rest is cut out over the cloth.
void PopupBorder(Cell& cell, bool top, bool bottom, bool left, bool right) {
    const int w = cell.Width(), h = cell.Height();
    constexpr int kBand = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // d is the distance to the nearest named edge and starts at the band's width, so an
            // edge that was not named has no effect. Pixels 0-1 from the edge are dark, 2-4 gilded
            // and 5-6 light; anything further in stays cut out.
            int d = kBand;
            if (top) d = std::min(d, y);
            if (bottom) d = std::min(d, h - 1 - y);
            if (left) d = std::min(d, x);
            if (right) d = std::min(d, w - 1 - x);
            if (d >= kBand) continue;
            cell.Set(x, y, d < 2 ? Colour{90, 66, 36} : d < 5 ? Colour{176, 138, 74} : Colour{226, 196, 122});
        }
    // A stud needs a horizontal and a vertical edge, so straight pieces get none. 3.5 is the
    // middle of the 7-pixel band.
    if ((top || bottom) && (left || right)) {
        const double sx = left ? 3.5 : w - 3.5, sy = top ? 3.5 : h - 3.5;
        cell.Disc(sx, sy, 4.5, Colour{120, 30, 24});
        cell.Disc(sx, sy, 2.0, Colour{240, 210, 140});
    }
}

// An arrow in a small button: up takes from the building, down puts back.
void PopupArrow(Cell& cell, bool up, bool lit) {
    const int w = cell.Width(), h = cell.Height();
    const Colour face = lit ? Colour{70, 120, 60} : Colour{50, 62, 44};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cell.Set(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? Colour{176, 138, 74} : face);
    const Colour ink = lit ? Colour{255, 255, 200} : Colour{200, 190, 150};
    const double mid = w / 2.0;
    // Both arrows are 8 pixels wide at the base and stop 1.5 pixels short of the edge they point
    // to, leaving the border whole.
    if (up) cell.Triangle(mid - 4, h - 2, mid + 4, h - 2, mid, 1.5, ink);
    else cell.Triangle(mid - 4, 2, mid + 4, 2, mid, h - 1.5, ink);
}

void Popup(Cell& cell, const std::string& piece) {
    const int w = cell.Width(), h = cell.Height();
    // The eight frame pieces differ only in which edges they name to PopupBorder, in the order
    // top, bottom, left, right. Each name in kPopupPieces needs a branch in this chain, since
    // KnownFrame accepts them all.
    if (piece == "top-left") PopupBorder(cell, true, false, true, false);
    else if (piece == "top") PopupBorder(cell, true, false, false, false);
    else if (piece == "top-right") PopupBorder(cell, true, false, false, true);
    else if (piece == "left") PopupBorder(cell, false, false, true, false);
    else if (piece == "right") PopupBorder(cell, false, false, false, true);
    else if (piece == "bottom-left") PopupBorder(cell, false, true, true, false);
    else if (piece == "bottom") PopupBorder(cell, false, true, false, false);
    else if (piece == "bottom-right") PopupBorder(cell, false, true, false, true);
    else if (piece == "cloth") {
        // Stretched over the whole panel: a fine weave, never black.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                cell.Set(x, y, (x + y) % 4 == 0 || (x - y + 64) % 4 == 0 ? Colour{66, 52, 38} : Colour{48, 38, 28});
    } else if (piece == "knob") {
        cell.Fill(Colour{120, 90, 40},
                  [&](double x, double y) { return x > 1 && x < w - 1 && y > 0.5 && y < h - 0.5; });
        // Lies inside the darker shape painted just before, which remains visible as an outline.
        cell.Fill(Colour{232, 202, 124}, [&](double x, double y) { return x > 3 && x < w - 3 && y > 2 && y < h - 2; });
    } else if (piece == "track") {
        // The knob's left edge runs from 0 to 96; its middle marks the value.
        cell.Segment(6, h / 2.0, 102, h / 2.0, 3.0, Colour{110, 90, 60});
        // Five ticks at x = 6, 30, 54, 78 and 102: the two ends of the bar and its quarters.
        for (int t = 0; t <= 4; ++t) cell.Segment(6 + 24 * t, 3, 6 + 24 * t, h - 3, 1.0, Colour{176, 138, 74});
    } else if (piece == "exit" || piece == "exit-lit") {
        const bool lit = piece == "exit-lit";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                cell.Set(x, y, rim ? Colour{176, 138, 74} : lit ? Colour{110, 40, 30} : Colour{70, 30, 24});
            }
        // A doorway with an arrow leaving it.
        cell.Fill(Colour{30, 24, 20}, [](double x, double y) { return x > 6 && x < 16 && y > 6 && y < 26; });
        // The arrow is painted after the doorway and starts inside it, so it seems to come out.
        // Lit and unlit differ in colours alone, so the two sprites can replace each other without
        // a shift.
        cell.Segment(11, 16, 22, 16, 3.0, lit ? Colour{255, 255, 200} : Colour{210, 190, 140});
        cell.Triangle(21, 10, 21, 22, 28, 16, lit ? Colour{255, 255, 200} : Colour{210, 190, 140});
    } else if (piece == "take" || piece == "take-lit") {
        PopupArrow(cell, true, piece == "take-lit");
    } else if (piece == "back" || piece == "back-lit") {
        PopupArrow(cell, false, piece == "back-lit");
    }
}

// Store kind k: one of four shapes (sack, crate, barrel, jar) in one of
// twelve colours, so that no two kinds look alike.
void Store(Cell& cell, int kind) {
    static const Colour kHues[12] = {{200, 60, 50},  {220, 150, 50}, {220, 210, 80},  {120, 190, 60},
                                     {60, 150, 80},  {60, 180, 180}, {70, 120, 210},  {120, 80, 200},
                                     {190, 80, 170}, {150, 110, 70}, {200, 200, 200}, {120, 120, 120}};
    // The shape changes with each kind and the colour every four, giving 48 different looks for
    // kinds 0-44. Kind 37 is a crate (37 % 4 = 1) in colour 9.
    const Colour c = kHues[(kind / 4) % 12];
    // Half the colour plus 10, so the detail strokes stay darker than the body but can never turn
    // into cut-out black.
    const Colour dark{c.r / 2 + 10, c.g / 2 + 10, c.b / 2 + 10};
    const int h = cell.Height();
    switch (kind % 4) {
    case 0:  // a sack
        cell.Disc(9, h / 2.0 + 2, 6.5, c);
        cell.Triangle(5, 4, 13, 4, 9, h / 2.0, c);
        cell.Segment(6, 4, 12, 4, 1.5, dark);
        break;
    case 1:  // a crate
        cell.Fill(c, [&](double x, double y) { return x > 2 && x < 17 && y > 1 && y < h - 1; });
        cell.Segment(3, 2, 16, h - 2, 1.5, dark);
        cell.Segment(3, h - 2, 16, 2, 1.5, dark);
        break;
    case 2:  // a barrel
        cell.Fill(c, [&](double x, double y) {
            // bulge is the largest squared distance from the middle line: 49 at half height, less
            // toward the ends. Eight rows from the middle it is 36.2, about 6 pixels each way,
            // which rounds the barrel's sides slightly.
            const double bulge = 49 - (y - h / 2.0) * (y - h / 2.0) * 0.2;
            return x > 3 && x < 16 && y > 1 && y < h - 1 && (x - 9.5) * (x - 9.5) < bulge;
        });
        cell.Segment(3, 5, 16, 5, 1.2, dark);
        cell.Segment(3, h - 5, 16, h - 5, 1.2, dark);
        break;
    default:  // a jar
        cell.Disc(9.5, h / 2.0 + 2, 6.0, c);
        cell.Fill(c, [](double x, double y) { return x > 7 && x < 12 && y > 1 && y < 6; });
        cell.Segment(6, 2, 13, 2, 1.5, dark);
        break;
    }
    // A light glint on the upper left of the shape, so it reads as round
    // or raised rather than as a flat patch of colour.
    const Colour glint{std::min(255, c.r + 70), std::min(255, c.g + 70), std::min(255, c.b + 70)};
    // Goes on after the shape, at a place all four shapes cover, so one dot serves them all.
    cell.Disc(7, h / 2.0, 1.2, glint);
}

void Draw(Cell& cell, const GfxSpriteRow& row) {
    // Words such as "move" or "s12" give 0 here; the painters that need words take row.frame
    // itself. An empty frame also gives 0.
    const int frame = row.frame.empty() ? 0 : std::atoi(row.frame.c_str());
    // A picture without a branch in this chain leaves its cell blank, so a new picture word needs
    // a branch here as well as a rule in KnownFrame.
    if (row.picture == "placeholder") Placeholder(cell, row.number);
    else if (row.picture == "sign") Sign(cell, row.number);
    else if (row.picture == "boulder") Boulder(cell, frame);
    else if (row.picture == "blood") Blood(cell, frame);
    else if (row.picture == "flame") Flame(cell, frame);
    else if (row.picture == "smoke") Smoke(cell, frame);
    else if (row.picture == "splash") Splash(cell, frame);
    else if (row.picture == "spark") {
        cell.Segment(1, 4, 7, 4, 1.5, Colour{255, 220, 120});
        cell.Segment(4, 1, 4, 7, 1.5, Colour{255, 220, 120});
        cell.Disc(4, 4, 1.0, Colour{255, 255, 255});
    } else if (row.picture == "rain") {
        // A long streak, brightest at its head (the drop's point is the
        // sprite's bottom): a drop is drawn only thousandths of a world unit
        // wide, so a thin faint line vanished at the battle's 640 x 480.
        const double mid = cell.Width() * 0.5;
        cell.Segment(mid, 1, mid, cell.Height() - 1, 5.0, Colour{175, 195, 225});
        // Overlaps the lower part of the thinner, dimmer streak, so it has to be painted second.
        cell.Segment(mid, cell.Height() * 0.45, mid, cell.Height() - 2, 8.0, Colour{225, 235, 250});
    } else if (row.picture == "snow") {
        cell.Disc(4, 4, 2.5, Colour{250, 250, 250});
    } else if (row.picture == "orbit") {
        cell.Disc(4, 4, 3.0, Colour{160, 200, 255});
        cell.Disc(4, 4, 1.2, Colour{255, 255, 255});
    } else if (row.picture == "arrow") {
        // The names in kArrows differ from one another, so one look at most is painted.
        for (const ArrowLook& look : kArrows)
            if (row.frame == look.name) Arrow(cell, look);
    } else if (row.picture == "glyph") {
        Glyph(cell, row.frame);
    } else if (row.picture == "panel") {
        Panel(cell);
    } else if (row.picture == "popup") {
        Popup(cell, row.frame);
    } else if (row.picture == "store") {
        Store(cell, frame);
    } else if (row.picture == "marker") {
        // The corners follow the cell's size: the base spans the top edge and the point touches
        // the middle of the bottom one.
        cell.Triangle(0, 0, cell.Width(), 0, cell.Width() / 2.0, cell.Height(), Colour{255, 230, 60});
    } else if (row.picture == "menubar") {
        MenuBar(cell);
    } else if (row.picture == "button") {
        Button(cell, row.frame);
    } else if (row.picture == "hover" || row.picture == "pressed") {
        ButtonFrame(cell, row.picture == "pressed");
    } else if (row.picture == "pointer") {
        Pointer(cell, row.frame);
    } else if (row.picture == "bracket") {
        Bracket(cell, frame);
    } else if (row.picture == "stores") {
        Stores(cell);
    } else if (row.picture == "armypage") {
        ArmyPage(cell);
    } else if (row.picture == "tabrow") {
        TabRow(cell);
    } else if (row.picture == "tab") {
        Tab(cell, frame == 1);
    } else if (row.picture == "header") {
        Header(cell, frame);
    } else if (row.picture == "slotmark") {
        SlotMark(cell, frame);
    } else if (row.picture == "badge") {
        Badge(cell, frame);
    } else if (row.picture == "behaviour") {
        Behaviour(cell, frame);
    } else if (row.picture == "state") {
        StateIcon(cell, frame);
    } else if (row.picture == "vehicle") {
        Vehicle(cell, frame);
    }
}

// The frames each picture has, or the direction words of the arrow.
bool KnownFrame(const std::string& picture, const std::string& frame) {
    // Takes exactly one character, so "07" is refused; with a count of 8 the frames "0" to "7"
    // pass.
    auto within = [&](int count) {
        if (frame.size() != 1 || frame[0] < '0') return false;
        return frame[0] - '0' < count;
    };
    // These counts protect the painters: Flame's tables have eight entries and are indexed with
    // the frame directly. Raise a count only together with the tables behind it.
    if (picture == "boulder" || picture == "flame") return within(8);
    if (picture == "blood") return within(5);
    if (picture == "smoke") return within(4);
    if (picture == "splash") return within(3);
    if (picture == "arrow") {
        for (const ArrowLook& look : kArrows)
            if (frame == look.name) return true;
        return false;
    }
    if (picture == "glyph") {
        // A style letter and at most three digits, so the number read stays small.
        if (frame.size() < 2 || frame.size() > 4 || std::string("sblh").find(frame[0]) == std::string::npos)
            return false;
        for (size_t i = 1; i < frame.size(); ++i)
            if (frame[i] < '0' || frame[i] > '9') return false;
        // 133 is the last glyph fontGlyphs_Rows describes. 0 passes as well, because Glyph leaves
        // that cell empty.
        return std::atoi(frame.c_str() + 1) <= 133;
    }
    if (picture == "button") return Listed(kButtonIcons, std::size(kButtonIcons), frame);
    if (picture == "pointer") return Listed(kPointerLooks, std::size(kPointerLooks), frame);
    if (picture == "bracket") return within(4);
    // One or two digits, so the conversion cannot overflow; a leading zero as in "07" is accepted.
    // The range is inclusive at both ends.
    auto number = [&](int low, int high) {
        if (frame.empty() || frame.size() > 2) return false;
        for (char c : frame)
            if (c < '0' || c > '9') return false;
        const int n = std::atoi(frame.c_str());
        return n >= low && n <= high;
    };
    if (picture == "tab") return number(0, 1);
    if (picture == "header") return number(0, 2);
    // SlotMark has four looks and reads its table with this number unchecked.
    if (picture == "slotmark") return number(0, 3);
    if (picture == "badge") return number(1, 9);
    if (picture == "behaviour") return number(0, 31);
    if (picture == "state") return number(0, 14);
    if (picture == "vehicle") return number(0, 2);
    if (picture == "armypage" || picture == "tabrow") return frame.empty();
    if (picture == "popup") {
        for (const char* piece : kPopupPieces)
            if (frame == piece) return true;
        return false;
    }
    if (picture == "store") {
        // The kind, 0-44, in at most two digits.
        if (frame.empty() || frame.size() > 2) return false;
        for (char c : frame)
            if (c < '0' || c > '9') return false;
        return std::atoi(frame.c_str()) <= 44;
    }
    // These pictures have a single look, so a frame word after them is treated as a mistake and
    // not ignored.
    if (picture == "placeholder" || picture == "sign" || picture == "spark" || picture == "rain" || picture == "snow" ||
        picture == "orbit" || picture == "panel" || picture == "marker" || picture == "menubar" ||
        picture == "hover" || picture == "pressed" || picture == "stores")
        return frame.empty();
    return false;
}

}  // namespace

bool gfxSprites_ParseTable(const std::string& text, std::vector<GfxSpriteRow>* rows, std::string* error) {
    // Rows are collected here by sprite number, whatever their order in the text, and handed over
    // only when the whole table is good. On failure *rows is untouched and *error says why.
    std::vector<GfxSpriteRow> byNumber(kGfxSpriteCount);
    std::vector<bool> seen(kGfxSpriteCount, false);
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Everything from a '#' on is a comment, so no field can contain that character.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        GfxSpriteRow row{};
        if (!(words >> row.number)) {
            // Reading the number failed either because the line is blank, which is fine, or
            // because it starts with something else, which is an error. A new stream is needed to
            // tell, as the failed one reads nothing more.
            std::string rest;
            if (std::istringstream(line) >> rest) {
                *error = "battle sprites line " + std::to_string(lineNumber) + ": no sprite number";
                return false;
            }
            continue;
        }
        std::string extra;
        // A field that cannot be read stops all later ones, so one test covers a missing field as
        // well as a word in place of a number.
        const bool ok = bool(words >> row.page >> row.x >> row.y >> row.width >> row.height >> row.picture);
        // The frame may be missing; a further word after it lands in extra and makes the row
        // invalid.
        if (ok && words >> row.frame) words >> extra;
        const std::string at = "battle sprites line " + std::to_string(lineNumber) + ": ";
        if (!ok || !extra.empty()) {
            *error = at + "expected NUMBER PAGE X Y WIDTH HEIGHT PICTURE [FRAME]";
            return false;
        }
        // The range is tested first, because seen is indexed with the number.
        if (row.number < 0 || row.number >= kGfxSpriteCount || seen[size_t(row.number)]) {
            *error = at + "sprite " + std::to_string(row.number) + " is outside 0-799 or given twice";
            return false;
        }
        // Page names run from "gfx0" through the characters up to 255.
        if (row.page < 0 || row.page > 255 - '0') {
            *error = at + "page " + std::to_string(row.page) + " has no name";
            return false;
        }
        // The far edges may touch the page's edge but not pass it: x = 200 with width 56 fits, 57
        // does not. Cell::Set depends on this, since it checks against the cell and not against
        // the page.
        if (row.x < 0 || row.y < 0 || row.width < 1 || row.height < 1 || row.x + row.width > kGfxPageSide ||
            row.y + row.height > kGfxPageSide) {
            *error = at + "the rectangle leaves its 256 x 256 page";
            return false;
        }
        // From here on a row's picture and frame can be trusted to have a painter, which is why
        // Draw and the painters do no checks of their own.
        if (!KnownFrame(row.picture, row.frame)) {
            *error = at + "unknown picture \"" + row.picture + (row.frame.empty() ? "" : " " + row.frame) + "\"";
            return false;
        }
        seen[size_t(row.number)] = true;
        byNumber[size_t(row.number)] = row;
    }
    // No number may be left out: gfxSprites_Definitions writes no numbers, so a sprite is known by
    // its place in the list alone and a gap would shift all that follow.
    for (int n = 0; n < kGfxSpriteCount; ++n) {
        if (!seen[size_t(n)]) {
            *error = "battle sprites: sprite " + std::to_string(n) + " is missing";
            return false;
        }
    }
    *rows = std::move(byNumber);
    return true;
}

std::vector<std::vector<uint8_t>> gfxSprites_Paint(const std::vector<GfxSpriteRow>& rows) {
    int pages = 0;
    // The page count comes from the highest page used; a lower page that no row mentions is still
    // made, blank, so page numbers stay equal to positions.
    for (const GfxSpriteRow& row : rows) pages = std::max(pages, row.page + 1);
    std::vector<std::vector<uint8_t>> out(size_t(pages), std::vector<uint8_t>(kGfxPageSide * kGfxPageSide, 0));
    // Rows are painted in the order given. Where two rectangles on a page overlap, the later row's
    // pixels win.
    for (const GfxSpriteRow& row : rows) {
        Cell cell(out[size_t(row.page)], row);
        Draw(cell, row);
    }
    return out;
}

std::vector<uint8_t> gfxSprites_PlaceholderCell(int number, int width, int height) {
    std::vector<uint8_t> page(kGfxPageSide * kGfxPageSide, 0);
    // A size that does not fit on one page gives an empty result instead of texels.
    if (width < 1 || height < 1 || width > kGfxPageSide || height > kGfxPageSide) return {};
    // Placed at the page's corner (0, 0). It is a named variable because Cell keeps a reference to
    // it.
    const GfxSpriteRow row{number, 0, 0, 0, width, height, "placeholder", ""};
    Cell cell(page, row);
    Placeholder(cell, number);
    std::vector<uint8_t> out(size_t(width) * size_t(height));
    // Copies from the page's rows of 256 into tightly packed rows of the sprite's own width.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[size_t(y * width + x)] = page[size_t(y) * kGfxPageSide + size_t(x)];
    return out;
}

bool gfxSprites_ShowsNumber(const std::vector<uint8_t>& texels, int width, int height, int number) {
    // Smaller than one 3 x 5 digit cannot show a number, and a negative number has no digits in
    // the font. The size test ensures that the reads below stay inside texels.
    if (number < 0 || width < 3 || height < 5 || texels.size() < size_t(width) * size_t(height)) return false;
    const std::string text = std::to_string(number);
    auto at = [&](int x, int y) { return texels[size_t(y) * size_t(width) + size_t(x)]; };
    // Tries the two scales Placeholder uses, at each position where the whole number fits in the
    // picture.
    for (int scale = 1; scale <= 2; ++scale) {
        const int w = (int(text.size()) * 4 - 1) * scale, h = 5 * scale;
        for (int y0 = 0; y0 + h <= height; ++y0)
            for (int x0 = 0; x0 + w <= width; ++x0) {
                // Every stroke of every digit in one ink, every gap between
                // strokes in anything else: the number painted whole.
                const uint8_t ink = at(x0, y0 + (kDigits[text[0] - '0'][0][0] == '#' ? 0 : scale));
                // The ink is read from a spot that is certainly a stroke: the first digit's
                // top-left corner, or one font row lower for a 1, the one digit with that corner
                // clear. Index 0 is cut out, so it cannot be ink.
                bool match = ink != 0;
                for (size_t d = 0; d < text.size() && match; ++d)
                    for (int row = 0; row < 5 && match; ++row)
                        for (int col = 0; col < 3 && match; ++col) {
                            const bool stroke = kDigits[text[d] - '0'][row][col] == '#';
                            for (int sy = 0; sy < scale && match; ++sy)
                                for (int sx = 0; sx < scale && match; ++sx) {
                                    const uint8_t p = at(x0 + (int(d) * 4 + col) * scale + sx, y0 + row * scale + sy);
                                    // A gap pixel may have any other colour, so a mixed background
                                    // does not matter. Only the 3 x 5 box of each digit is
                                    // compared; the column between digits is not looked at.
                                    match = stroke ? p == ink : p != ink;
                                }
                        }
                if (match) return true;
            }
    }
    return false;
}

std::vector<uint8_t> gfxSprites_Definitions(const std::vector<GfxSpriteRow>& rows) {
    std::vector<uint8_t> out;
    for (const GfxSpriteRow& row : rows) {
        // Twenty bytes a sprite: five 32-bit numbers with the lowest byte first, whatever machine
        // does the build, so 256 becomes 0, 1, 0, 0. The order of these fields and of the rows is
        // the format.
        for (int32_t v : {row.page, row.x, row.y, row.width, row.height})
            for (int b = 0; b < 4; ++b) out.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    }
    return out;
}

std::vector<uint8_t> gfxSprites_PageFile(const std::vector<uint8_t>& texels) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    // An empty result is how failure is reported; databuild_GfxSprites turns it into an error.
    if (!tex_Describe3df(TEX3DF_P8, kGfxPageSide, kGfxPageSide, kGfxPageSide, &info)) return file;
    // The same palette Cell::Index searched when painting. Storing another one would give every
    // index a different colour.
    memcpy(info.table, palette_Sprite(), sizeof info.table);
    // info.data points into this copy, so it has to stay alive until tex_Write3df has finished.
    std::vector<uint8_t> copy = texels;
    info.data = copy.data();
    tex_Write3df(info, &file);
    return file;
}

bool databuild_GfxSprites(DataBuild& build, std::string* error) {
    const std::string path = build.sourceDir + "/battle_sprites.txt";
    // With an error code exists does not throw, and it answers false when the path cannot be
    // examined, so that case too counts as having no table.
    std::error_code ec;
    // A source tree without the table asks for no sprite pages.
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<GfxSpriteRow> rows;
    // The parser has already filled in the error text. Nothing has been added to the archive at
    // this point, so a bad table contributes no pages.
    if (!gfxSprites_ParseTable(text.str(), &rows, error)) return false;
    const std::vector<std::vector<uint8_t>> pages = gfxSprites_Paint(rows);
    // p is the page number the rows carry, so the name made from it matches the page field written
    // to the definitions.
    for (size_t p = 0; p < pages.size(); ++p) {
        char name[5];
        r3d_SpritePageName(int32_t(p), name);
        const std::vector<uint8_t> file = gfxSprites_PageFile(pages[p]);
        if (file.empty()) {
            *error = std::string("cannot make sprites\\") + name + ".3df";
            return false;
        }
        // Built from iterators and not from a C string, because the bytes contain zeros that would
        // end it early.
        build.AddToArchive((std::string("sprites\\") + name + ".3df").c_str(), std::string(file.begin(), file.end()));
    }
    // Made from the same rows that were painted, so the rectangles always agree with the pictures
    // on the pages.
    const std::vector<uint8_t> txd = gfxSprites_Definitions(rows);
    build.AddToArchive("sprites\\gfx.txd", std::string(txd.begin(), txd.end()));
    return true;
}
