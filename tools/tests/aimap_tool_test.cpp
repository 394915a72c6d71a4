// "glentool aimap dump": the AI map over a flat, a generated and the built
// battle terrain, as a table of cells and a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "testsupport/test_env.h"
#include "tools/tests/tool_run.h"

namespace {

struct CellRow {
    int x, y;
    long height;
    unsigned long flags;
    unsigned visibility;
};

// The table's rows after its header line.
std::vector<CellRow> Rows(const std::string& text, std::string* header) {
    std::istringstream in(text);
    std::getline(in, *header);
    std::vector<CellRow> rows;
    CellRow r;
    std::string flags;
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
    ASSERT_EQ(rows.size(), 65536u) << header;
    EXPECT_NE(header.find("x y height flags visibility"), std::string::npos);
    EXPECT_EQ(rows[0].x, 0);
    EXPECT_EQ(rows[257].x, 1);
    EXPECT_EQ(rows[257].y, 1);
    EXPECT_EQ(rows[257].height, 209715);  // 10 world units x 0.32, 16.16
    EXPECT_EQ(rows[257].flags, 0x3Cu);    // open every way, dry
    EXPECT_EQ(rows[0].flags, 0x18u);      // the corner: open towards x + 1 and y + 1 only
    EXPECT_EQ(Slurp(base + ".png").substr(1, 3), "PNG");

    const std::string lake = dir.Path() + "/lake";
    ASSERT_EQ(RunTool("aimap dump --ground test:7 --centre 4000 4000 " + lake, &out), 0) << out;
    rows = Rows(Slurp(lake + ".txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    int water = 0;
    for (const CellRow& r : rows) {
        if (!(r.flags & 0x200)) continue;
        ++water;
        // The lake is closed off: every passage from water to land is shut.
        if (r.x < 255 && !(rows[size_t(r.y * 256 + r.x + 1)].flags & 0x200)) {
            EXPECT_EQ(r.flags & 0x10, 0u);
        }
        if (r.y < 255 && !(rows[size_t((r.y + 1) * 256 + r.x)].flags & 0x200)) {
            EXPECT_EQ(r.flags & 0x8, 0u);
        }
    }
    EXPECT_GT(water, 300);
    EXPECT_NE(out.find(std::to_string(water) + " water"), std::string::npos) << out;

    for (const char* bad : {"aimap dump", "aimap dump --ground flat:x a", "aimap dump --ground test:-1 a",
                            "aimap dump --ground hills a", "aimap dump --centre 1 a", "aimap draw a"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad;
}

TEST(AimapTool, BuildsOverTheBuiltBattleTerrain) {
    TempDataDir dir;
    std::string out, header;
    ASSERT_EQ(RunTool("aimap dump --ground terrain " + dir.Path() + "/t", &out), 1);
    EXPECT_NE(out.find("no DAD.IO"), std::string::npos) << out;
    ASSERT_EQ(RunTool("data build " + dir.Path() + " " + GLEN_SOURCE_DIR + "/data", &out), 0) << out;
    ASSERT_EQ(RunTool("aimap dump --ground terrain " + dir.Path() + "/t", &out), 0) << out;
    const std::vector<CellRow> rows = Rows(Slurp(dir.Path() + "/t.txt"), &header);
    ASSERT_EQ(rows.size(), 65536u);
    long lo = rows[0].height, hi = rows[0].height;
    for (const CellRow& r : rows) lo = std::min(lo, r.height), hi = std::max(hi, r.height);
    EXPECT_LT(lo, hi);  // the land has relief under the map
}
