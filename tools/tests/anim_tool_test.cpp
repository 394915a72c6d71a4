// "glentool anim timings" over the built data folder: the timing file the
// builder made from data/animations.txt, one record a line; and the
// refusal of files that are not a timing table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine3d/motion.h"
#include "tools/databuild/databuild_animations.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

using AnimTool = BuiltDataTest;

TEST_F(AnimTool, TheShippedTimingsFollowTheTableOfFramesAndStrides) {
    std::vector<AnimSourceSet> sets;
    std::string error;
    ASSERT_TRUE(animSource_Read(std::string(GLEN_SOURCE_DIR) + "/data/animations.txt", &sets, &error)) << error;
    std::string out;
    ASSERT_EQ(RunTool("anim timings", &out), 0) << out;
    const auto rows = ToolRows(out);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "set");
    int shown = 0;
    for (size_t i = 1; i + 1 < rows.size(); ++i) {
        const auto& r = rows[i];
        ASSERT_EQ(r.size(), 8u) << out;
        const int set = std::atoi(r[0].c_str()), action = std::atoi(r[2].c_str());
        const int animation = std::atoi(r[3].c_str());
        EXPECT_NE(r[1], "Invalid");  // sets 0 and 6 keep no timing
        EXPECT_EQ(animation, anim_ActionAnimation(action, set));
        const AnimSourceSet* source = nullptr;
        for (const AnimSourceSet& s : sets)
            if (s.name == r[1]) source = &s;
        ASSERT_NE(source, nullptr) << r[1];
        const AnimTiming t = anim_TimingOf(source->frames[size_t(animation)], source->strides[size_t(animation)]);
        EXPECT_EQ(std::strtoul(r[4].c_str(), nullptr, 10), t.duration) << set << " " << action;
        EXPECT_FLOAT_EQ(std::strtof(r[5].c_str(), nullptr), t.stride);
        EXPECT_NEAR(std::strtof(r[6].c_str(), nullptr), t.msPerStride, t.msPerStride * 1e-5f);
        ++shown;
    }
    EXPECT_EQ(shown, 11 * kAnimActions);  // every set but the two without animations
    EXPECT_EQ(rows.back()[1], std::to_string(shown) + " of 897");
}

TEST_F(AnimTool, AFileThatIsNotATimingTableIsRefusedByName) {
    ASSERT_TRUE(Spit("short.bin", std::string(100, '\0')));
    std::string nan(kAnimTimingFileBytes, '\0');
    nan[16 * 5 + 4 + 2] = '\xC0', nan[16 * 5 + 4 + 3] = '\x7F';  // a quiet NaN stride
    ASSERT_TRUE(Spit("nan.bin", nan));
    struct Case {
        const char* arguments;
        const char* says;
    };
    const Case cases[] = {{"anim timings short.bin", "short.bin is 100 bytes"},
                          {"anim timings nan.bin", "nan.bin has a value that is not a number"},
                          {"anim timings missing.bin", "cannot read missing.bin"},
                          {"anim stride", "usage"}};
    for (const Case& c : cases) {
        std::string out;
        EXPECT_NE(RunTool(c.arguments, &out), 0) << c.arguments;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
