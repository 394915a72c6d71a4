// "glentool aimap": the AI map over a flat, a generated and the built
// battle terrain, as a table of cells and a picture, its areas, and the
// routes it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Reads back what the map commands write, as cell tables, pictures and printed routes, and checks
// it against grounds whose answers can be worked out. The map is 256 by 256 cells, listed row by
// row, so cell x, y is row y * 256 + x of the table and the tests index neighbours that way. Rows
// parses a dumped table and Route a printed path. Several tests first dump the map to find the
// lake or count the lit cells, then hold the tool's other output against that. Wrong words must
// end in exit code 2.
struct CellRow {
    int x, y;
    long height;
    unsigned long flags;
    unsigned visibility;
};

// The table's rows after its header line.
std::vector<CellRow> Rows(const std::string& text, std::string* header) {
    std::istringstream in(text);
    // The header has to be taken off first, or the number reads below would fail on its words.
    std::getline(in, *header);
    std::vector<CellRow> rows;
    CellRow r;
    std::string flags;
    // The loop ends at the first row that does not parse, so a malformed table shows up as a short
    // row count. The flags are read as a word because they are written in hex.
    while (in >> r.x >> r.y >> r.height >> flags >> r.visibility) {
        r.flags = strtoul(flags.c_str(), nullptr, 16);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(AimapTool, DumpsTheGridOverAFlatAndAGeneratedGround) {
    TempDataDir dir;
    std::string out, header;
    const std::string base = dir.Path() + "/flat";
    ASSERT_EQ(RunTool("aimap dump --ground flat:10 " + base, &out), 0) << out;
    std::vector<CellRow> rows = Rows(Slurp(base + ".txt"), &header);
    // 256 x 256 cells. The checks by index below rely on this count.
    ASSERT_EQ(rows.size(), 65536u) << header;
    EXPECT_NE(header.find("x y height flags visibility"), std::string::npos);
    EXPECT_EQ(rows[0].x, 0);
    // Index 257 is 1 * 256 + 1, the cell at 1, 1 and the first one that touches no border.
    EXPECT_EQ(rows[257].x, 1);
    EXPECT_EQ(rows[257].y, 1);
    // 10 x 0.32 is 3.2, and 3.2 x 65536 is 209715.2, of which the fraction is dropped.
    EXPECT_EQ(rows[257].height, 209715);  // 10 world units x 0.32, 16.16
    EXPECT_EQ(rows[257].flags, 0x3Cu);    // open every way, dry
    // 0x18 is 0x10, the passage towards x + 1, with 0x8, the passage towards y + 1. The other two
    // bits of 0x3C would lead off the map.
    EXPECT_EQ(rows[0].flags, 0x18u);      // the corner: open towards x + 1 and y + 1 only
    // A PNG file starts with one byte that is not text, then these three letters.
    EXPECT_EQ(Slurp(base + ".png").substr(1, 3), "PNG");

    const std::string lake = dir.Path() + "/lake";
    ASSERT_EQ(RunTool("aimap dump --ground test:7 --centre 4000 4000 " + lake, &out), 0) << out;
    rows = Rows(Slurp(lake + ".txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    int water = 0;
    for (const CellRow& r : rows) {
        // Bit 0x200 marks water. Land cells are skipped, so passages are checked from the water
        // side.
        if (!(r.flags & 0x200)) continue;
        ++water;
        // The lake is closed off: every passage from water to land is shut.
        if (r.x < 255 && !(rows[size_t(r.y * 256 + r.x + 1)].flags & 0x200)) {
            EXPECT_EQ(r.flags & 0x10, 0u);
        }
        // The test for 255 keeps the index of the next row inside the table.
        if (r.y < 255 && !(rows[size_t((r.y + 1) * 256 + r.x)].flags & 0x200)) {
            EXPECT_EQ(r.flags & 0x8, 0u);
        }
    }
    EXPECT_GT(water, 300);
    // The count in the tool's summary must agree with the cells in its table.
    EXPECT_NE(out.find(std::to_string(water) + " water"), std::string::npos) << out;

    for (const char* bad : {"aimap dump", "aimap dump --ground flat:x a", "aimap dump --ground test:-1 a",
                            "aimap dump --ground hills a", "aimap dump --centre 1 a", "aimap draw a"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
}

TEST(AimapTool, BuildsOverTheBuiltBattleTerrain) {
    TempDataDir dir;
    std::string out, header;
    // This run must come before the data is put in the folder: it shows that a missing terrain is
    // an error of its own, exit code 1 and not 2.
    ASSERT_EQ(RunTool("aimap dump --ground terrain " + dir.Path() + "/t", &out), 1);
    EXPECT_NE(out.find("no DAD.IO"), std::string::npos) << out;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &out)) << out;
    ASSERT_EQ(RunTool("aimap dump --ground terrain " + dir.Path() + "/t", &out), 0) << out;
    const std::vector<CellRow> rows = Rows(Slurp(dir.Path() + "/t.txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    long lo = rows[0].height, hi = rows[0].height;
    for (const CellRow& r : rows) lo = std::min(lo, r.height), hi = std::max(hi, r.height);
    EXPECT_LT(lo, hi);  // the land has relief under the map
    // Its shores are clean enough for the areas to fit their table.
    ASSERT_EQ(RunTool("aimap dump --ground terrain --areas " + dir.Path() + "/t", &out), 0) << out;
    const size_t at = out.find(" areas");
    ASSERT_NE(at, std::string::npos) << out;
    // Steps back from the word to the space before its number, so ", 2 areas" is read as 2.
    const int areas = atoi(out.substr(out.rfind(' ', at - 1) + 1).c_str());
    EXPECT_GE(areas, 1);
    // The id sits in the top eight bits of the flags, which hold no number above 255.
    EXPECT_LE(areas, 255);
}

TEST(AimapTool, DumpWithAreasPutsTheIdsInTheFlags) {
    TempDataDir dir;
    std::string out, header;
    const std::string base = dir.Path() + "/areas";
    ASSERT_EQ(RunTool("aimap dump --ground test:7 --areas " + base, &out), 0) << out;
    EXPECT_NE(out.find(", 2 areas"), std::string::npos) << out;
    const std::vector<CellRow> rows = Rows(Slurp(base + ".txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    // Shifting by 24 leaves only the area id, which must follow the water bit in every cell.
    for (const CellRow& r : rows) {
        // The land (where the scan starts) is area 1, the lake area 2.
        ASSERT_EQ(r.flags >> 24, (r.flags & 0x200) ? 2u : 1u) << r.x << "," << r.y;
    }
}

// The printed route: the count line, then one "x y" a point.
static std::vector<std::pair<float, float>> Route(const std::string& out) {
    std::istringstream in(out);
    size_t n = 0;
    in >> n;
    // For "no path" the count fails to parse and becomes 0, so the result is an empty route and
    // the count check still holds.
    std::vector<std::pair<float, float>> points;
    float x, y;
    while (in >> x >> y) points.push_back({x, y});
    EXPECT_EQ(points.size(), n) << out;
    return points;
}

TEST(AimapTool, PathPrintsTheRouteGoalFirst) {
    TempDataDir dir;
    std::string out;
    const std::string png = dir.Path() + "/route.png";
    struct Case {
        const char* ends;
        const char* expected;
    };
    // The goal comes first and the start last, with one point for each cell entered. The second
    // case starts and ends at negative coordinates, off the map, and still gets a route in single
    // steps. In the third both ends lie in cell 7, 7, so the goal is the only point.
    for (const Case& c : {Case{"10.5 10.5 13.5 10.5", "4\n13.5 10.5\n12.5 10.5\n11.5 10.5\n10.5 10.5\n"},
                          Case{"-3.5 10.5 -1.5 11.5", "4\n-1.5 11.5\n-2.5 11.5\n-2.5 10.5\n-3.5 10.5\n"},
                          Case{"7.25 7.5 7.75 7", "1\n7.75 7\n"}}) {
        ASSERT_EQ(RunTool(std::string("aimap path --ground flat:10 ") + c.ends + " " + png, &out), 0) << out;
        EXPECT_EQ(out, c.expected) << c.ends;
        EXPECT_EQ(Slurp(png).substr(1, 3), "PNG");
    }
    for (const char* bad : {"aimap path 1 2 3 x.png", "aimap path 1 2 3 4", "aimap path --cost 4 1 2 3 4 x.png",
                            "aimap path 1 2 nan 4 x.png", "aimap path --walls -1 1 2 3 4 x.png",
                            "aimap path --areas 1 2 3 4 x.png"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
}

TEST(AimapTool, PathGoesRoundTheLakeAndTheWalls) {
    TempDataDir dir;
    std::string out, header;
    ASSERT_EQ(RunTool("aimap dump --ground test:7 " + dir.Path() + "/map", &out), 0) << out;
    const std::vector<CellRow> rows = Rows(Slurp(dir.Path() + "/map.txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    // From the lake's west shore to its east: the straight line crosses it.
    int lakeX0 = 256, lakeX1 = -1, lakeY = -1;
    // Rows are listed by rising y, so the first water cell gives the lake's top edge. The line of
    // travel is laid 25 rows below it.
    for (const CellRow& r : rows)
        if (r.flags & 0x200) lakeY = lakeY < 0 ? r.y + 25 : lakeY;
    // Finds the outermost water cells of that row, starting from limits that any real column
    // replaces.
    for (const CellRow& r : rows)
        if ((r.flags & 0x200) && r.y == lakeY) lakeX0 = std::min(lakeX0, r.x), lakeX1 = std::max(lakeX1, r.x);
    // Fails if the row held no water, since the limits would still be 256 and -1.
    ASSERT_LT(lakeX0, lakeX1);
    // The ends stand three cells beyond the water on either side, in the middle of their cells.
    // The closing space separates them from the file name added later.
    const std::string ends = std::to_string(lakeX0 - 3) + ".5 " + std::to_string(lakeY) + ".5 " +
                             std::to_string(lakeX1 + 3) + ".5 " + std::to_string(lakeY) + ".5 ";
    for (const char* cost : {"0", "1", "3"}) {
        ASSERT_EQ(RunTool(std::string("aimap path --ground test:7 --walls 7 --cost ") + cost + " " + ends + dir.Path() +
                              "/round.png",
                          &out),
                  0)
            << out;
        const std::vector<std::pair<float, float>> points = Route(out);
        // A straight line would have lakeX1 - lakeX0 + 7 points: with water from 100 to 120 it
        // runs from 97 to 123, which is 27. More than that means a detour.
        ASSERT_GT(points.size(), size_t(lakeX1 - lakeX0 + 7)) << "cost " << cost;
        for (size_t i = 0; i < points.size(); ++i) {
            // Cutting off the fraction gives the cell, as long as the route stays at coordinates
            // of 0 or more.
            const int x = static_cast<int>(points[i].first), y = static_cast<int>(points[i].second);
            ASSERT_EQ(rows[size_t(y * 256 + x)].flags & 0x200, 0u) << "in the lake at " << x << "," << y;
            if (i > 0) {
                // The two differences add up to exactly 1 for a step along one axis, so a diagonal
                // step or a jump fails. Halves are exact in a float, which allows the exact
                // comparison.
                EXPECT_EQ(std::abs(points[i].first - points[i - 1].first) + std::abs(points[i].second - points[i - 1].second),
                          1.0f);
            }
        }
    }
    // Into the lake from dry land: no route.
    const std::string wet = std::to_string((lakeX0 + lakeX1) / 2) + ".5 " + std::to_string(lakeY) + ".5 ";
    // Finding no route is an answer and not an error, so the exit code stays 0.
    ASSERT_EQ(RunTool("aimap path --ground test:7 20.5 20.5 " + wet + dir.Path() + "/wet.png", &out), 0) << out;
    EXPECT_EQ(out, "no path\n");
}

TEST(AimapTool, SightCountsTheCellsOneViewerSeesAndHillsHideSome) {
    TempDataDir dir;
    std::string out;
    const std::string png = dir.Path() + "/sight.png";
    ASSERT_EQ(RunTool("aimap sight --ground flat:10 128 128 " + png, &out), 0) << out;
    EXPECT_EQ(out, "793 cells seen from 128 128, of 793 within reach\n");
    EXPECT_EQ(Slurp(png).substr(1, 3), "PNG");
    ASSERT_EQ(RunTool("aimap sight --ground flat:10 0.5 0.5 " + png, &out), 0) << out;
    // The full disc is the centre and four quarters of 198 cells. In the corner the centre, one
    // quarter and the 15 cells along the other border are left: 1 + 198 + 15 = 214.
    EXPECT_EQ(out, "214 cells seen from 0 0, of 214 within reach\n");

    // Over the built battle terrain's relief part of the disc lies in shadow.
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &out)) << out;
    ASSERT_EQ(RunTool("aimap sight --ground terrain 108 83 " + png, &out), 0) << out;
    int seen = 0, reach = 0;
    ASSERT_EQ(sscanf(out.c_str(), "%d cells seen from 108 83, of %d within reach", &seen, &reach), 2) << out;
    // The disc lies wholly on the map here, so its reach is the same 793 as on flat ground.
    EXPECT_EQ(reach, 793);
    EXPECT_GT(seen, 700);
    EXPECT_LT(seen, reach);

    for (const char* bad : {"aimap sight 1 x.png", "aimap sight 1 2", "aimap sight -1 5 x.png", "aimap sight 5 256 x.png",
                            "aimap sight --viewers 1 1 5 5 x.png", "aimap sight 5 nan x.png"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
}

TEST(AimapTool, DumpWithViewersRunsTheRingsEmptyAndShadesTheFog) {
    TempDataDir dir;
    std::string out, header;
    const std::string one = dir.Path() + "/one";
    ASSERT_EQ(RunTool("aimap dump --ground flat:10 --viewers 1 5 " + one, &out), 0) << out;
    std::vector<CellRow> rows = Rows(Slurp(one + ".txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    int lit = 0;
    for (const CellRow& r : rows) {
        // A viewer adds 2 and bit 0 is set along with it, so a cell seen by the one viewer reads 3
        // and an unseen one 0.
        ASSERT_TRUE(r.visibility == 0 || r.visibility == 3) << r.x << "," << r.y << " " << r.visibility;
        lit += r.visibility == 3;
    }
    EXPECT_GT(lit, 100);
    EXPECT_NE(out.find("1 viewers: " + std::to_string(lit) + " cells seen, 0 explored, rings empty after 1 ticks"),
              std::string::npos)
        << out;

    // More viewers than a ring holds: every seen cell is explored, and no
    // count is more than the viewers could give.
    const std::string many = dir.Path() + "/many";
    ASSERT_EQ(RunTool("aimap dump --ground test:7 --viewers 600 9 " + many, &out), 0) << out;
    rows = Rows(Slurp(many + ".txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    int seen = 0;
    for (const CellRow& r : rows) {
        // If all 600 viewers saw one cell it would read 2 x 600 + 1 = 1201.
        ASSERT_LE(r.visibility, 2u * 600u + 1u) << r.x << "," << r.y;
        // A value of 2 or more means at least one viewer sees the cell now, and bit 0 must then be
        // set as well.
        if (r.visibility >= 2) {
            ASSERT_EQ(r.visibility & 1u, 1u) << r.x << "," << r.y;
            ++seen;
        }
    }
    EXPECT_NE(out.find("600 viewers: " + std::to_string(seen) + " cells seen"), std::string::npos) << out;
    EXPECT_EQ(Slurp(many + ".png").substr(1, 3), "PNG");

    // The last line shows that the path command does not take the viewers option.
    for (const char* bad : {"aimap dump --viewers 5000 1 a", "aimap dump --viewers x 1 a", "aimap dump --viewers 3 a",
                            "aimap path --viewers 1 1 1 2 3 4 x.png"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
}
