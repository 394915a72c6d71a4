// The battle's sprite pages from data/battle_sprites.txt: the table's
// checks, the shipped table's numbers and pictures, the pages and
// "gfx.txd" as written; and glentool's sprites page and overlay draw over a
// built data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_env.h"
#include "tools/databuild/gfx_sprites.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Reads the table from the source tree, not from built data. A file that cannot be opened gives an
// empty string.
std::string ShippedTable() {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/battle_sprites.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped table with the line of sprite n replaced (or dropped when
// empty) and extra lines after it.
std::string Edited(int n, const std::string& line, const std::string& extra = "") {
    std::istringstream in(ShippedTable());
    std::string out, l;
    // The space after the number keeps sprite 5 from matching the lines of 50 or 585.
    const std::string prefix = std::to_string(n) + " ";
    while (std::getline(in, l)) {
        if (l.compare(0, prefix.size(), prefix) == 0) {
            // The replacement gets its newline here, while extra is added as it stands and must
            // bring its own.
            if (!line.empty()) out += line + "\n";
            out += extra;
        } else {
            out += l + "\n";
        }
    }
    return out;
}

}  // namespace

// The other rows stay as shipped, so a refusal comes from the edited line. For instance, x 240
// plus width 32 reaches 272, past the page's 256, and the first case adds a second row for sprite
// 5 at another place to show that the number alone makes it a duplicate.
TEST(GfxSprites, TheTableIsRefusedWithTheLineAtFault) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {Edited(5, "5 0 0 0 32 16 placeholder", "5 0 32 0 32 16 placeholder\n"), "given twice"},
        {Edited(5, ""), "sprite 5 is missing"},
        {Edited(5, "5 0 240 0 32 16 placeholder"), "leaves its 256 x 256 page"},
        {Edited(5, "5 0 0 0 0 16 placeholder"), "leaves its 256 x 256 page"},
        {Edited(5, "5 208 0 0 32 16 placeholder"), "has no name"},
        {Edited(5, "5 0 0 0 32 16 dragon"), "unknown picture \"dragon\""},
        {Edited(5, "5 0 0 0 32 16 flame 8"), "unknown picture \"flame 8\""},
        {Edited(585, "585 6 0 64 32 32 arrow sideways"), "unknown picture \"arrow sideways\""},
        {Edited(5, "5 0 0 0 32 16 spark 1"), "unknown picture"},
        {Edited(5, "5 0 0 0 32 16 glyph s134"), "unknown picture \"glyph s134\""},
        {Edited(5, "5 0 0 0 32 16 badge 0"), "unknown picture \"badge 0\""},
        {Edited(5, "5 0 0 0 32 16 behaviour 32"), "unknown picture \"behaviour 32\""},
        {Edited(5, "5 0 0 0 32 16 vehicle x"), "unknown picture \"vehicle x\""},
        {Edited(5, "5 0 0 0 32 16 armypage 1"), "unknown picture \"armypage 1\""},
        {Edited(5, "5 0 0 0 32 16 glyph s99999999999"), "unknown picture"},
        {Edited(5, "5 0 0 0 32 16 glyph x1"), "unknown picture"},
        {Edited(6, "6 12 131 1 26 26 button dance"), "unknown picture \"button dance\""},
        {Edited(6, "6 12 131 1 26 26 button"), "unknown picture \"button\""},
        {Edited(390, "390 12 133 138 32 32 pointer sideways"), "unknown picture \"pointer sideways\""},
        {Edited(409, "409 12 22 204 12 12 bracket 4"), "unknown picture \"bracket 4\""},
        {Edited(28, "28 12 131 55 28 28 hover 1"), "unknown picture \"hover 1\""},
        {Edited(5, "5 0 0 0 32 16 store 45"), "unknown picture \"store 45\""},
        {Edited(5, "5 0 0 0 32 16 store 4x"), "unknown picture"},
        {Edited(5, "5 0 0 0 32 16 store"), "unknown picture"},
        {Edited(5, "5 0 0 0 32 16 popup door"), "unknown picture \"popup door\""},
        {Edited(5, "5 0 0 0 32 16 flame 1 2"), "expected NUMBER PAGE"},
        {Edited(5, "5 0 0 0 32"), "expected NUMBER PAGE"},
        {Edited(5, "five 0 0 0 32 16 placeholder"), "no sprite number"},
        {Edited(5, "800 0 0 0 32 16 placeholder"), "outside 0-799"},
    };
    // Rows and error are made anew for each case, so a message left by an earlier one cannot
    // satisfy the search.
    for (const Case& c : cases) {
        std::vector<GfxSpriteRow> rows;
        std::string error;
        EXPECT_FALSE(gfxSprites_ParseTable(c.text, &rows, &error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(GfxSprites, TheShippedTableDrawsTheBattlesPicturesWhereTheyAreCalled) {
    std::vector<GfxSpriteRow> rows;
    std::string error;
    ASSERT_TRUE(gfxSprites_ParseTable(ShippedTable(), &rows, &error)) << error;
    // The checks below use a sprite's number as its index into rows, so a wrong count has to stop
    // the test here.
    ASSERT_EQ(rows.size(), size_t(kGfxSpriteCount));
    const struct {
        int first, last;
        const char* picture;
    } drawn[] = {{429, 436, "boulder"}, {437, 441, "blood"}, {585, 598, "arrow"}, {599, 606, "flame"},
                 {607, 607, "spark"},   {608, 611, "smoke"}, {612, 612, "rain"},   {613, 613, "snow"},
                 {614, 616, "splash"},  {617, 617, "orbit"},  {60, 68, "glyph"},   {98, 250, "glyph"},  {284, 366, "glyph"},
                 {463, 534, "glyph"},   {0, 0, "panel"},      {201, 201, "marker"},
                 {1, 1, "menubar"},     {6, 25, "button"},    {28, 28, "hover"},   {29, 29, "pressed"},
                 {386, 394, "pointer"}, {399, 400, "pointer"}, {404, 404, "pointer"}, {407, 408, "pointer"},
                 {406, 406, "stores"},  {409, 412, "bracket"},
                 {2, 2, "armypage"},    {3, 3, "tabrow"},     {4, 5, "tab"},     {367, 369, "header"},
                 {370, 373, "slotmark"}, {377, 382, "badge"}, {31, 59, "behaviour"}, {69, 97, "behaviour"}, {413, 427, "state"},
                 {655, 655, "vehicle"}, {657, 658, "vehicle"}, {660, 661, "vehicle"},
                 {442, 458, "popup"},   {618, 654, "store"},   {656, 656, "store"},   {659, 659, "store"}};
    // Ranges are applied in order and a later one overwrites an earlier one. That is how 201 ends
    // up as "marker" although 98 to 250 is listed as "glyph", so keep the single entry after the
    // range.
    std::map<int, std::string> expected;
    for (const auto& d : drawn)
        for (int n = d.first; n <= d.last; ++n) expected[n] = d.picture;
    // The interface's fonts, by the character map: the small font's "A"
    // and the large style's raw "0", the large font's "A" and raw "0",
    // plain and highlighted.
    const struct {
        // The highlighted "A" of the large font lies 26 numbers after the plain one (489 - 463),
        // and the highlighted "0" 10 after its plain one (525 - 515).
        int number;
        const char* frame;
    } glyphs[] = {{118, "s1"}, {108, "b53"}, {117, "b62"}, {463, "l1"}, {489, "h1"}, {515, "l53"}, {525, "h53"}};
    for (const auto& g : glyphs) EXPECT_EQ(rows[size_t(g.number)].frame, g.frame) << g.number;
    // A number without an entry in the map has to be a "sign", so giving such a sprite a real
    // picture means adding it to the list above.
    for (const GfxSpriteRow& row : rows) {
        const auto it = expected.find(row.number);
        EXPECT_EQ(row.picture, it == expected.end() ? "sign" : it->second) << row.number;
    }
    // The arrows in the order the missile drawer picks them.
    const char* directions[] = {"right", "left", "up", "down", "toward", "away", "up-left-away",
                                "up-right-away", "down-left-away", "down-right-toward", "up-left-toward",
                                "up-right-toward", "down-left-toward", "down-right-away"};
    // The 14 directions cover 585 to 598, the same range the list above gives to "arrow".
    for (int d = 0; d < 14; ++d) EXPECT_EQ(rows[size_t(585 + d)].frame, directions[d]) << d;
}

// Works on the painted pages in memory: first the layout of the rectangles, then the look of the
// pictures, and last the binary definitions made from the same rows.
TEST(GfxSprites, PagesHoldEveryPictureInItsOwnRectangleAndTheDefinitionsMatch) {
    std::vector<GfxSpriteRow> rows;
    std::string error;
    ASSERT_TRUE(gfxSprites_ParseTable(ShippedTable(), &rows, &error)) << error;
    const std::vector<std::vector<uint8_t>> pages = gfxSprites_Paint(rows);
    // Pages are numbered 0 to 14, and both owner and texel index them by a row's page.
    ASSERT_EQ(pages.size(), 15u);
    // No two rectangles share a texel, so no picture paints over another.
    std::vector<std::vector<int>> owner(pages.size(), std::vector<int>(kGfxPageSide * kGfxPageSide, -1));
    for (const GfxSpriteRow& row : rows)
        for (int y = row.y; y < row.y + row.height; ++y)
            for (int x = row.x; x < row.x + row.width; ++x) {
                // Each texel remembers the last sprite that claimed it, with -1 for free, so a
                // clash can name both sprites.
                int& o = owner[size_t(row.page)][size_t(y * kGfxPageSide + x)];
                EXPECT_EQ(o, -1) << "sprites " << o << " and " << row.number << " overlap";
                o = row.number;
            }
    // This needs a second loop: the texel diagonally above and left of a sprite may belong to a
    // row that comes later, so owner must be complete. The first row and column of each page stay
    // unused.
    for (const GfxSpriteRow& row : rows) {
        EXPECT_GE(row.x, 1) << row.number;
        EXPECT_GE(row.y, 1) << row.number;
        EXPECT_EQ(owner[size_t(row.page)][size_t((row.y - 1) * kGfxPageSide + row.x - 1)], -1) << row.number;
    }
    // Reads a texel by its place inside sprite n, where 0 means cut out. For a sprite at 133, 138,
    // the texel 2, 3 is at 141 * 256 + 135 = 36231 in its page. Nothing checks x and y against the
    // sprite's size, so a larger value reads whatever lies beside it.
    auto texel = [&](int n, int x, int y) {
        const GfxSpriteRow& r = rows[size_t(n)];
        return pages[size_t(r.page)][size_t((r.y + y) * kGfxPageSide + r.x + x)];
    };
    // The panel is an opaque board; a boulder is round, its corner cut out.
    EXPECT_NE(texel(0, 0, 0), 0);
    EXPECT_NE(texel(0, 16, 8), 0);
    EXPECT_EQ(texel(429, 0, 0), 0);
    EXPECT_NE(texel(429, 16, 16), 0);
    // The signs are plates with their corners cut, no two alike, and none
    // the numbered box the check looks for.
    std::set<std::vector<uint8_t>> signs;
    for (const GfxSpriteRow& row : rows) {
        if (row.picture != "sign") continue;
        std::vector<uint8_t> cell;
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x) cell.push_back(texel(row.number, x, y));
        EXPECT_EQ(cell[0], 0) << row.number;
        // Index width + 1 is the texel at 1, 1. With index 0 empty and this one filled, the cut at
        // the corner is no deeper than one texel along the diagonal.
        EXPECT_NE(cell[size_t(row.width + 1)], 0) << row.number;
        EXPECT_NE(cell, gfxSprites_PlaceholderCell(row.number, row.width, row.height)) << row.number;
        EXPECT_FALSE(gfxSprites_ShowsNumber(cell, row.width, row.height, row.number)) << row.number;
        EXPECT_TRUE(signs.insert(cell).second) << row.number << " looks like another sign";
    }
    // The list in the test before this one names 557 different sprites, and 800 - 557 leaves 243
    // signs. The set holds that many only if they all differ, and giving a sign a real picture
    // lowers the number.
    EXPECT_EQ(signs.size(), 243u);
    // The behaviour icons, the health bars' state icons and the store
    // kinds: each its own picture, none marked with its code or its
    // number, each with at least three colours (a symbol on a ground, not
    // a flat mark).
    for (const char* picture : {"behaviour", "state", "store"}) {
        // The set is made anew for each kind, so icons are compared within their kind and not
        // across kinds.
        std::set<std::vector<uint8_t>> seen;
        for (const GfxSpriteRow& row : rows) {
            if (row.picture != picture) continue;
            std::vector<uint8_t> cell;
            for (int y = 0; y < row.height; ++y)
                for (int x = 0; x < row.width; ++x) cell.push_back(texel(row.number, x, y));
            EXPECT_TRUE(seen.insert(cell).second) << picture << " " << row.number << " looks like another";
            EXPECT_FALSE(gfxSprites_ShowsNumber(cell, row.width, row.height, row.number)) << row.number;
            // The code is the number at the start of the row's frame text, which differs from the
            // sprite number checked above.
            EXPECT_FALSE(gfxSprites_ShowsNumber(cell, row.width, row.height, std::atoi(row.frame.c_str())))
                << picture << " " << row.number << " shows its code";
            // Counts distinct byte values, so the see-through 0 is one of the three where a cell
            // has it.
            EXPECT_GE(std::set<uint8_t>(cell.begin(), cell.end()).size(), 3u) << picture << " " << row.number;
        }
        // The counts follow the ranges listed in the test above: 29 + 29 behaviours, 15 states,
        // and 37 + 2 stores. A kind added to the loop needs an entry here too, because at() throws
        // for a missing key.
        const std::map<std::string, size_t> counts{{"behaviour", 58}, {"state", 15}, {"store", 39}};
        EXPECT_EQ(seen.size(), counts.at(picture)) << picture;
    }
    // Left is right mirrored about the cell's centre (pixel x to 30 - x),
    // down is up mirrored, and none of them is its own mirror.
    int rightAsymmetric = 0, upAsymmetric = 0;
    // The mirror runs about pixel 15, as 30 - 15 = 15, so 31 columns and rows take part and the
    // last ones of a 32-pixel cell are not compared.
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            EXPECT_EQ(texel(585, x, y), texel(586, 30 - x, y)) << x << ", " << y;
            EXPECT_EQ(texel(587, x, y), texel(588, x, 30 - y)) << x << ", " << y;
            rightAsymmetric += texel(585, x, y) != texel(585, 30 - x, y);
            upAsymmetric += texel(587, x, y) != texel(587, x, 30 - y);
        }
    EXPECT_GT(rightAsymmetric, 0);
    EXPECT_GT(upAsymmetric, 0);
    // "A" below its two accent rows: the small one at its size, the large
    // one doubled and centred in its 12-pixel cell (so that a narrow "I"
    // leaves no gap after it).
    EXPECT_EQ(texel(118, 0, 2), 0);
    EXPECT_NE(texel(118, 1, 2), 0);
    // The letters follow one another from 463, so "I" is 463 + 8 = 471.
    for (int glyph : {463, 463 + ('I' - 'A')}) {
        // The start values lie outside the cell, so a glyph with no ink leaves right below left
        // and stops at the ASSERT.
        int left = 99, right = -1;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 12; ++x)
                if (texel(glyph, x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << glyph;
        // Compares the empty columns on both sides of a 12-pixel cell. Ink in columns 3 to 8
        // leaves 3 and 3, and ink in 2 to 8 leaves 2 and 3, which still passes.
        EXPECT_LE(std::abs(left - (11 - right)), 1) << glyph << ": " << left << " to " << right;
    }

    // Every order button has its own icon (the two charges aside), and the
    // pointers and brackets differ from one another.
    auto same = [&](int a, int b) {
        // Sprites of different size count as different at once, which also keeps the loops from
        // reading past the smaller one.
        const GfxSpriteRow &ra = rows[size_t(a)], &rb = rows[size_t(b)];
        if (ra.width != rb.width || ra.height != rb.height) return false;
        for (int y = 0; y < ra.height; ++y)
            for (int x = 0; x < ra.width; ++x)
                if (texel(a, x, y) != texel(b, x, y)) return false;
        return true;
    };
    // Compares all 190 pairs among the 20 buttons. The check works both ways: 13 and 18 must be
    // equal, and any other equal pair fails.
    for (int a = 6; a <= 25; ++a)
        for (int b = a + 1; b <= 25; ++b) EXPECT_EQ(same(a, b), a == 13 && b == 18) << a << " " << b;
    // Leaves out 406, which is a "stores" picture and not a pointer or bracket. In the loops below
    // a sprite equals itself and no other, so each pair is compared in both orders.
    const int shown[] = {386, 387, 388, 389, 390, 391, 392, 393, 394, 399, 400, 404, 407, 408, 409, 410, 411, 412};
    for (int a : shown)
        for (int b : shown) EXPECT_EQ(same(a, b), a == b) << a << " " << b;
    // The default pointer's hot spot is its top-left texel; scrolling right
    // has it top-right.
    EXPECT_NE(texel(390, 0, 0), 0);
    EXPECT_NE(texel(392, 31, 0), 0);
    EXPECT_EQ(texel(392, 0, 0), 0);

    const std::vector<uint8_t> txd = gfxSprites_Definitions(rows);
    // The definitions are 20 bytes for each sprite in number order, so sprite 612 starts at byte
    // 12240. The size is asserted because field reads at computed offsets.
    ASSERT_EQ(txd.size(), size_t(kGfxSpriteCount * 20));
    // Puts together one of a sprite's five little-endian 32-bit numbers: page, x, y, width,
    // height. Each byte is widened to unsigned before the shift, so a high top byte does not shift
    // into the sign of an int.
    auto field = [&](int n, int f) {
        const uint8_t* b = &txd[size_t(n * 20 + f * 4)];
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    };
    // Takes the first and last sprites and two between, so a wrong record size or a shifted start
    // shows up.
    for (int n : {0, 429, 612, 799}) {
        const GfxSpriteRow& r = rows[size_t(n)];
        EXPECT_EQ(field(n, 0), r.page);
        EXPECT_EQ(field(n, 1), r.x);
        EXPECT_EQ(field(n, 2), r.y);
        EXPECT_EQ(field(n, 3), r.width);
        EXPECT_EQ(field(n, 4), r.height);
    }
    // A fixed number, where the loop above compares with the table's own rows: widening sprite 612
    // in the table fails here.
    EXPECT_EQ(field(612, 3), 12);
    EXPECT_FALSE(gfxSprites_PageFile(pages[0]).empty());
}

class SpritesTool : public BuiltDataTest {};

TEST_F(SpritesTool, APageAndAnOverlayFrameAsPngs) {
    std::string out;
    ASSERT_EQ(RunTool("sprites page 8 page8.png", &out), 0) << out;
    EXPECT_NE(out.find("page 8\t256 x 256\t46 sprites"), std::string::npos) << out;
    // The picture is 768 on a side, the 256-texel page drawn at three times its size.
    EXPECT_EQ(PngSize(Slurp("page8.png")), (std::pair<uint32_t, uint32_t>{768, 768}));
    // 15 is a well-formed number, but the pages end at 14, so the tool reports a missing sprite
    // file. A page of -1 is turned down with status 2 instead.
    EXPECT_NE(RunTool("sprites page 15 page15.png", &out), 0);
    EXPECT_NE(out.find("no sprites\\gfx?.3df"), std::string::npos) << out;
    EXPECT_EQ(RunTool("sprites page -1 x.png", &out), 2);

    // Has at least one of each kind of line and uses both particle pools, 250 and 180, the two
    // that the error case below names.
    const std::string script =
        "# a frame with all kinds of lines\n"
        "camera 0 2 -10 0 1 0\n"
        "billboard 429 0 1 0 0.025 32\n"
        "particle 250 1 0 0 603 0.02 0 192\n"
        "particle 180 -1 3 0 612 0.05 0 192\n"
        "particle 250 2 1 0 608 0.02 700 192\n"
        "layer 0.5\n"
        "sprite 585 100 100 32 4\n"
        "line 10 10 200 10 0x00FF0000\n"
        "rect 20 20 120 80 0x0000FF00\n"
        "marker 50 50 0x00FFFFFF\n";
    ASSERT_TRUE(Spit("frame.txt", script));
    ASSERT_EQ(RunTool("overlay draw frame.txt frame.png", &out), 0) << out;
    EXPECT_EQ(PngSize(Slurp("frame.png")), (std::pair<uint32_t, uint32_t>{640, 480}));

    struct Case {
        const char* line;
        const char* error;
    } bad[] = {{"sprite 1 2 3", "\"sprite\" takes 5 numbers"},
               {"wobble 1", "unknown \"wobble\""},
               {"line 1 2 3 4 red", "\"red\" is not a number"},
               {"particle 100 0 0 0 1 1 0 0", "pool 100 is neither 250 nor 180"},
               {"camera 1 1 1 1 1 1", "the camera looks at itself"}};
    for (const Case& c : bad) {
        ASSERT_TRUE(Spit("bad.txt", std::string("layer 1\n") + c.line + "\n"));
        // A fault in the script's content gives status 1, as does a script that cannot be read,
        // while the bad page argument above gives 2.
        EXPECT_EQ(RunTool("overlay draw bad.txt bad.png", &out), 1) << c.line;
        EXPECT_NE(out.find("line 2: " + std::string(c.error)), std::string::npos) << out;
    }
    EXPECT_EQ(RunTool("overlay draw missing.txt x.png", &out), 1);
    EXPECT_NE(out.find("cannot read"), std::string::npos) << out;
}
