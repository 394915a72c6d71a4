// "glentool battle fx": the effects and weather frame by frame in the
// default data set, and the words it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

struct FrameLine {
    int frame, steps, poolA, poolB, fires, bolt;
};

// The frame lines of an output, after its header.
std::vector<FrameLine> Frames(const std::string& output) {
    std::vector<FrameLine> frames;
    std::istringstream in(output);
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        if (line == "frame\tsteps\tpool250\tpool180\tfires\tbolt") {
            header = true;
            continue;
        }
        FrameLine f{};
        if (header && sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d\t%d", &f.frame, &f.steps, &f.poolA, &f.poolB,
                             &f.fires, &f.bolt) == 6)
            frames.push_back(f);
    }
    return frames;
}

int WarmPixels(const std::string& png) {
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = test_ReadPng(png, false, &width, &height);
    int warm = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) warm += rgb[i] > 200 && rgb[i + 1] > 120 && rgb[i + 2] < 120;
    return warm;
}

class BattleFxTool : public BuiltDataTest {};

TEST_F(BattleFxTool, AStormRainsAndGrowsABoltWhileFiresBurn) {
    std::string out;
    ASSERT_EQ(RunTool("battle fx --weather storm --fires 3 --frames 120 storm.png", &out), 0) << out;
    EXPECT_NE(out.find("storm.png\t640 x 480\tstorm weather"), std::string::npos) << out;
    EXPECT_EQ(PngSize(Slurp("storm.png")), std::make_pair(640u, 480u));
    const std::vector<FrameLine> frames = Frames(out);
    ASSERT_EQ(frames.size(), 120u) << out;
    // 33 ms frames: the eight-frame history gives 2 steps from frame 8 on.
    EXPECT_EQ(frames[0].steps, 0);
    EXPECT_EQ(frames[7].steps, 2);
    EXPECT_EQ(frames[119].steps, 2);
    // Nine drops a frame, falling while it rains.
    EXPECT_GT(frames[119].poolB, 9);
    EXPECT_GT(frames[119].poolA, 0);
    for (const FrameLine& f : frames) EXPECT_EQ(f.fires, 3) << f.frame;
    // A bolt starts with one point and grows two generations a frame to 63.
    bool grew = false;
    for (size_t i = 0; i + 3 < frames.size(); ++i)
        if (frames[i].bolt == 1) {
            EXPECT_EQ(frames[i + 1].bolt, 7);
            EXPECT_EQ(frames[i + 2].bolt, 31);
            EXPECT_EQ(frames[i + 3].bolt, 63);
            grew = true;
        }
    EXPECT_TRUE(grew) << out;

    // The fires' flames show as warm pixels, which neither sky, ground,
    // rain nor smoke has.
    ASSERT_EQ(RunTool("battle fx --weather storm --frames 120 nofire.png", &out), 0) << out;
    EXPECT_GT(WarmPixels("storm.png"), 10);
    EXPECT_EQ(WarmPixels("nofire.png"), 0);
}

TEST_F(BattleFxTool, FineWeatherHasNoPrecipitationAndShortFramesStandStill) {
    std::string out;
    ASSERT_EQ(RunTool("battle fx --fires 2 --frames 40 fine.png", &out), 0) << out;
    std::vector<FrameLine> frames = Frames(out);
    ASSERT_EQ(frames.size(), 40u) << out;
    for (const FrameLine& f : frames) {
        EXPECT_EQ(f.poolB, 0) << f.frame;
        EXPECT_EQ(f.bolt, 0) << f.frame;
    }
    EXPECT_GT(frames.back().poolA, 0);

    ASSERT_EQ(RunTool("battle fx --weather snow --fires 2 --frames 40 --frame-ms 15 still.png", &out), 0) << out;
    frames = Frames(out);
    ASSERT_EQ(frames.size(), 40u) << out;
    for (const FrameLine& f : frames) {
        EXPECT_EQ(f.steps, 0) << f.frame;
        EXPECT_EQ(f.poolA, 0) << f.frame;  // the fires make no flames without steps
    }
    // Snow still falls in: three flakes a frame from the second, once the
    // first frame's weather has been read.
    EXPECT_EQ(frames.back().poolB, 3 * 39);
}

TEST_F(BattleFxTool, RefusesBadWordsAndRunsOnlyInADataFolder) {
    const struct {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"battle fx --weather hail x.png", 2, "\"hail\" is no weather"},
        {"battle fx --fires 6 x.png", 2, "--fires \"6\" is not 0 to 5"},
        {"battle fx --frames 0 x.png", 2, "--frames \"0\" is not 1 to 100000"},
        {"battle fx --frame-ms -1 x.png", 2, "--frame-ms \"-1\" is not 0 to 10000"},
        {"battle fx --frames 3", 2, "usage"},
        {"battle fx a.png b.png", 2, "usage"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(c.arguments, &out), c.status) << c.arguments;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    TempDataDir elsewhere;
    std::string out;
    EXPECT_EQ(RunTool("battle fx x.png", &out), 1);
    EXPECT_NE(out.find("run it in a data folder"), std::string::npos) << out;
}

}  // namespace
