// "glentool terrain": the built data set's terrain, as a picture, a height
// and the scenery of a point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testsupport/test_env.h"
#include "tools/databuild/terrain_gen.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// The PNG's width and height from its header.
void PngSize(const std::string& bytes, int* w, int* h) {
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // so the big-endian width starts at byte 16 and the height at 20. The uint8_t casts keep a
    // byte of 0x80 or more from being sign-extended over the others.
    auto word = [&](size_t at) {
        return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 |
               int(uint8_t(bytes[at + 2])) << 8 | int(uint8_t(bytes[at + 3]));
    };
    *w = bytes.size() > 24 ? word(16) : 0;
    *h = bytes.size() > 24 ? word(20) : 0;
}

}  // namespace

TEST(TerrainTool, ShowsTheBuiltLand) {
    TempDataDir dir;
    std::string out;
    // Runs before the data set is built, while the folder has no archive, so it must stay ahead of
    // testdata_DefaultDataInto.
    ASSERT_EQ(RunTool("terrain height 100 100", &out), 1);
    EXPECT_NE(out.find("no DAD.IO"), std::string::npos) << out;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &out)) << out;

    const std::string png = dir.Path() + "/land.png";
    ASSERT_EQ(RunTool("terrain png " + png, &out), 0) << out;
    int w = 0, h = 0;
    PngSize(Slurp(png), &w, &h);
    EXPECT_EQ(w, 760);
    EXPECT_EQ(h, 865);
    // 100 units in steps of 0.5 make 200 intervals, and with both end points 201 samples a side.
    ASSERT_EQ(RunTool("terrain png " + png + " --at 20000 20000 --size 100 --step 0.5", &out), 0) << out;
    PngSize(Slurp(png), &w, &h);
    EXPECT_EQ(w, 201);
    EXPECT_EQ(h, 201);

    // The sea at the edge is 0; a point the generator calls land is 8 or more.
    ASSERT_EQ(RunTool("terrain height 10 10", &out), 0) << out;
    EXPECT_EQ(out, "0.000000\n");
    float x = 0, z = 0;
    // Walks the diagonal until the generator reports land. The loop can end on its last candidate,
    // 29750, without testing it, so the assertion below decides.
    for (float t = 15000.0f; t < 30000.0f && !terrainGen_IsLand(x, z); t += 250.0f) x = z = t;
    ASSERT_TRUE(terrainGen_IsLand(x, z));
    const std::string point = std::to_string(x) + " " + std::to_string(z);
    ASSERT_EQ(RunTool("terrain height " + point, &out), 0) << out;
    EXPECT_GE(strtod(out.c_str(), nullptr), 8.0) << out;
    ASSERT_EQ(RunTool("terrain height " + point + " --depth 0", &out), 0) << out;
    EXPECT_GE(strtod(out.c_str(), nullptr), 8.0) << out;
    ASSERT_EQ(RunTool("terrain scatter " + point, &out), 0) << out;
    EXPECT_NE(out.find("item"), std::string::npos) << out;

    EXPECT_EQ(RunTool("terrain height 1 two", &out), 2);
    EXPECT_EQ(RunTool("terrain png " + png + " --at 1 2", &out), 2);
    // 100000 units at step 1 would need 100001 points a side; the tool refuses this as a usage
    // error, status 2.
    EXPECT_EQ(RunTool("terrain png " + png + " --at 0 0 --size 100000 --step 1", &out), 2);
}
