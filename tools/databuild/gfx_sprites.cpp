// gfx_sprites.cpp -- the battle's sprite table, its pictures and the step
// that writes the pages and "gfx.txd".
#include "tools/databuild/gfx_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine3d/overlay.h"
#include "engine3d/tex3df_write.h"
#include "tools/databuild/font_glyphs.h"
#include "tools/databuild/palettes.h"

namespace {

struct Colour {
    int r, g, b;
};

// One sprite's rectangle on its page; pixel (x, y) of the cell.
class Cell {
public:
    Cell(std::vector<uint8_t>& page, const GfxSpriteRow& row) : mPage(page), mRow(row) {}
    int Width() const { return mRow.width; }
    int Height() const { return mRow.height; }
    void Set(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= mRow.width || y >= mRow.height) return;
        mPage[size_t(mRow.y + y) * kGfxPageSide + size_t(mRow.x + x)] = Index(c);
    }
    // Every pixel whose centre the test accepts.
    template <typename Inside>
    void Fill(Colour c, Inside inside) {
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
            double t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            return ex * ex + ey * ey <= thickness * thickness / 4.0;
        });
    }
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Colour c) {
        Fill(c, [&](double x, double y) {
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
        if (c.r == 0 && c.g == 0 && c.b == 0) return 0;
        const uint32_t* palette = palette_Sprite();
        const bool grey = Spread(c.r, c.g, c.b) <= 12;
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

const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// A box in the sprite's own size showing its number, until its art comes.
void Placeholder(Cell& cell, int number) {
    const int w = cell.Width(), h = cell.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            cell.Set(x, y, edge ? Colour{140, 140, 140} : Colour{40, 40, 70});
        }
    const std::string text = std::to_string(number);
    const int scale = h >= 14 && w >= int(text.size()) * 8 + 2 ? 2 : 1;
    const int textWidth = (int(text.size()) * 4 - 1) * scale;
    const int x0 = (w - textWidth) / 2, y0 = (h - 5 * scale) / 2;
    for (size_t d = 0; d < text.size(); ++d)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[text[d] - '0'][row][col] == '#')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            cell.Set(x0 + (int(d) * 4 + col) * scale + sx, y0 + row * scale + sy,
                                     Colour{255, 255, 160});
}

// A stone tumbling through eight turns of its marks.
void Boulder(Cell& cell, int frame) {
    const double c = 15.5, r = 11.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (dx * dx + dy * dy > r * r) continue;
            const int shade = int(150 - 55 * (dx + dy) / (r * 1.414));
            cell.Set(x, y, Colour{shade, shade, shade});
        }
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
    const char* name;
    double dx, dy;  // on the screen, y down; 0, 0 for straight at or away
    int depth;      // 0 across the view, 1 toward the eye, -1 away from it
};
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
    if (look.dx == 0 && look.dy == 0) {
        if (look.depth > 0) {
            // Its point seen head on.
            cell.Fill(head, [c](double x, double y) { return std::fabs(x - c) + std::fabs(y - c) <= 5.0; });
            cell.Disc(c, c, 1.2, Colour{255, 255, 255});
        } else {
            // Its fletching seen from behind.
            for (int k = 0; k < 3; ++k) {
                const double a = (90.0 + 120.0 * k) * M_PI / 180.0;
                cell.Segment(c, c, c + 7 * std::cos(a), c - 7 * std::sin(a), 2.0, feather);
            }
            cell.Disc(c, c, 2.0, shaft);
        }
        return;
    }
    const double length = std::sqrt(look.dx * look.dx + look.dy * look.dy);
    const double ux = look.dx / length, uy = look.dy / length, nx = -uy, ny = ux;
    // Foreshortened along the view; the nearer end drawn larger.
    const double tail = look.depth == 0 ? 13 : look.depth > 0 ? 7 : 9;
    const double tip = look.depth == 0 ? 13 : look.depth > 0 ? 9 : 7;
    const double headLength = look.depth == 0 ? 5 : look.depth > 0 ? 6 : 3;
    const double headHalf = look.depth == 0 ? 3 : look.depth > 0 ? 4.5 : 2;
    const double fletch = look.depth == 0 ? 2 : look.depth > 0 ? 1.5 : 3;
    cell.Segment(c - tail * ux, c - tail * uy, c + (tip - headLength) * ux, c + (tip - headLength) * uy, 1.6, shaft);
    const double bx = c + (tip - headLength) * ux, by = c + (tip - headLength) * uy;
    cell.Triangle(c + tip * ux, c + tip * uy, bx + headHalf * nx, by + headHalf * ny, bx - headHalf * nx,
                  by - headHalf * ny, head);
    for (int side : {-1, 1}) {
        const double fx = c - tail * ux, fy = c - tail * uy;
        cell.Segment(fx, fy, fx + 4 * ux + side * fletch * nx, fy + 4 * uy + side * fletch * ny, 1.4, feather);
    }
}

void Flame(Cell& cell, int frame) {
    static const int kHeight[8] = {24, 27, 25, 28, 23, 26, 28, 25};
    static const int kSway[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    const double height = kHeight[frame], sway = kSway[frame];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double t = (31.5 - (y + 0.5)) / height;
            if (t < 0 || t > 1) continue;
            const double half = 10.0 * (1.0 - t) * std::min(1.0, t * 5.0 + 0.2);
            const double dx = std::fabs(x + 0.5 - (16.0 + sway * t * 2.0));
            if (dx > half) continue;
            Colour colour{210, 60, 20};
            if (dx < half * 0.7) colour = Colour{250, 150, 40};
            if (dx < half * 0.4 && t < 0.6) colour = Colour{255, 230, 120};
            cell.Set(x, y, colour);
        }
}

void Smoke(Cell& cell, int frame) {
    const double c = 15.5, r = 9.0 + frame;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            // Blended by adding: dark is faint, so the edge fades out.
            const int noise = int((uint32_t(x * 73 + y * 151 + frame * 37) * 2654435761u) >> 29);
            const int v = int(30 + (110 - 15 * frame) * (1.0 - d / r)) + noise * 3;
            cell.Set(x, y, Colour{v, v, v});
        }
}

void Splash(Cell& cell, int frame) {
    const Colour water{190, 210, 235};
    const double r = 3.0 + 2.0 * frame;
    cell.Fill(water, [&](double x, double y) {
        const double d = std::sqrt((x - 8) * (x - 8) + (y - 12) * (y - 12) * 4.0);
        return d <= r + 0.5 && d >= r - 2.0;
    });
    if (frame > 0)
        for (int side : {-1, 1}) cell.Disc(8 + side * (r - 1), 11 - 2 * frame, 1.0, water);
}

// A glyph of our alphabet in one of the interface's four looks: s small,
// b the small font's large style (bold), l large, h large highlighted (both
// at twice the size).  Glyph 0 is an empty cell.
void Glyph(Cell& cell, const std::string& frame) {
    const char style = frame[0];
    const int glyph = std::atoi(frame.c_str() + 1);
    if (glyph < 1) return;
    const int scale = style == 'l' || style == 'h' ? 2 : 1;
    const Colour ink = style == 's' ? Colour{235, 235, 225}
                       : style == 'b' ? Colour{255, 215, 120}
                       : style == 'l' ? Colour{215, 200, 160}
                                      : Colour{255, 255, 200};
    const std::vector<std::string> rows = fontGlyphs_Rows(glyph);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] != '#') continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale + (style == 'b' ? 1 : 0); ++sx)
                    cell.Set(int(x) * scale + sx, int(y) * scale + sy, ink);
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
    cell.Segment(114, 11, 124, 11, 2.0, Colour{230, 230, 200});
    cell.Segment(119, 6, 119, 16, 2.0, Colour{230, 230, 200});
    cell.Segment(114, h - 11, 124, h - 11, 2.0, Colour{230, 230, 200});
}

void Draw(Cell& cell, const GfxSpriteRow& row) {
    const int frame = row.frame.empty() ? 0 : std::atoi(row.frame.c_str());
    if (row.picture == "placeholder") Placeholder(cell, row.number);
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
        cell.Segment(2, 0, 2, 32, 1.5, Colour{150, 170, 200});
    } else if (row.picture == "snow") {
        cell.Disc(4, 4, 2.5, Colour{250, 250, 250});
    } else if (row.picture == "orbit") {
        cell.Disc(4, 4, 3.0, Colour{160, 200, 255});
        cell.Disc(4, 4, 1.2, Colour{255, 255, 255});
    } else if (row.picture == "arrow") {
        for (const ArrowLook& look : kArrows)
            if (row.frame == look.name) Arrow(cell, look);
    } else if (row.picture == "glyph") {
        Glyph(cell, row.frame);
    } else if (row.picture == "panel") {
        Panel(cell);
    } else if (row.picture == "marker") {
        cell.Triangle(0, 0, cell.Width(), 0, cell.Width() / 2.0, cell.Height(), Colour{255, 230, 60});
    }
}

// The frames each picture has, or the direction words of the arrow.
bool KnownFrame(const std::string& picture, const std::string& frame) {
    auto within = [&](int count) {
        if (frame.size() != 1 || frame[0] < '0') return false;
        return frame[0] - '0' < count;
    };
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
        return std::atoi(frame.c_str() + 1) <= 133;
    }
    if (picture == "placeholder" || picture == "spark" || picture == "rain" || picture == "snow" ||
        picture == "orbit" || picture == "panel" || picture == "marker")
        return frame.empty();
    return false;
}

}  // namespace

bool gfxSprites_ParseTable(const std::string& text, std::vector<GfxSpriteRow>* rows, std::string* error) {
    std::vector<GfxSpriteRow> byNumber(kGfxSpriteCount);
    std::vector<bool> seen(kGfxSpriteCount, false);
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        GfxSpriteRow row{};
        if (!(words >> row.number)) {
            std::string rest;
            if (std::istringstream(line) >> rest) {
                *error = "battle sprites line " + std::to_string(lineNumber) + ": no sprite number";
                return false;
            }
            continue;
        }
        std::string extra;
        const bool ok = bool(words >> row.page >> row.x >> row.y >> row.width >> row.height >> row.picture);
        if (ok && words >> row.frame) words >> extra;
        const std::string at = "battle sprites line " + std::to_string(lineNumber) + ": ";
        if (!ok || !extra.empty()) {
            *error = at + "expected NUMBER PAGE X Y WIDTH HEIGHT PICTURE [FRAME]";
            return false;
        }
        if (row.number < 0 || row.number >= kGfxSpriteCount || seen[size_t(row.number)]) {
            *error = at + "sprite " + std::to_string(row.number) + " is outside 0-799 or given twice";
            return false;
        }
        // Page names run from "gfx0" through the characters up to 255.
        if (row.page < 0 || row.page > 255 - '0') {
            *error = at + "page " + std::to_string(row.page) + " has no name";
            return false;
        }
        if (row.x < 0 || row.y < 0 || row.width < 1 || row.height < 1 || row.x + row.width > kGfxPageSide ||
            row.y + row.height > kGfxPageSide) {
            *error = at + "the rectangle leaves its 256 x 256 page";
            return false;
        }
        if (!KnownFrame(row.picture, row.frame)) {
            *error = at + "unknown picture \"" + row.picture + (row.frame.empty() ? "" : " " + row.frame) + "\"";
            return false;
        }
        seen[size_t(row.number)] = true;
        byNumber[size_t(row.number)] = row;
    }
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
    for (const GfxSpriteRow& row : rows) pages = std::max(pages, row.page + 1);
    std::vector<std::vector<uint8_t>> out(size_t(pages), std::vector<uint8_t>(kGfxPageSide * kGfxPageSide, 0));
    for (const GfxSpriteRow& row : rows) {
        Cell cell(out[size_t(row.page)], row);
        Draw(cell, row);
    }
    return out;
}

std::vector<uint8_t> gfxSprites_Definitions(const std::vector<GfxSpriteRow>& rows) {
    std::vector<uint8_t> out;
    for (const GfxSpriteRow& row : rows) {
        for (int32_t v : {row.page, row.x, row.y, row.width, row.height})
            for (int b = 0; b < 4; ++b) out.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    }
    return out;
}

std::vector<uint8_t> gfxSprites_PageFile(const std::vector<uint8_t>& texels) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    if (!tex_Describe3df(TEX3DF_P8, kGfxPageSide, kGfxPageSide, kGfxPageSide, &info)) return file;
    memcpy(info.table, palette_Sprite(), sizeof info.table);
    std::vector<uint8_t> copy = texels;
    info.data = copy.data();
    tex_Write3df(info, &file);
    return file;
}

bool databuild_GfxSprites(DataBuild& build, std::string* error) {
    const std::string path = build.sourceDir + "/battle_sprites.txt";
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
    if (!gfxSprites_ParseTable(text.str(), &rows, error)) return false;
    const std::vector<std::vector<uint8_t>> pages = gfxSprites_Paint(rows);
    for (size_t p = 0; p < pages.size(); ++p) {
        char name[5];
        r3d_SpritePageName(int32_t(p), name);
        const std::vector<uint8_t> file = gfxSprites_PageFile(pages[p]);
        if (file.empty()) {
            *error = std::string("cannot make sprites\\") + name + ".3df";
            return false;
        }
        build.AddToArchive((std::string("sprites\\") + name + ".3df").c_str(), std::string(file.begin(), file.end()));
    }
    const std::vector<uint8_t> txd = gfxSprites_Definitions(rows);
    build.AddToArchive("sprites\\gfx.txd", std::string(txd.begin(), txd.end()));
    return true;
}
