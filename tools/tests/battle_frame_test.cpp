// "glentool battle frame": a generated battle beside a village, fought by
// the whole program headless and drawn to PNG from fixed eyes at noon and
// at midnight.  Pixels are checked at chosen points against colours taken
// from a reviewed picture, never whole images: GLEN_PRINT_PROBES=1 prints
// the table anew from the pictures of this run instead of checking it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Ten soldiers a side close enough to fight, beside a village at the
// centre of the map.
const char* const kBattle =
    "drama battle\ntime 12:00\ndate 4 6 1267\nweather fine\ncentre 136 247\nsite village 10 6\n"
    "side \"User\" human\nclan \"McHuman\"\narmy 135.906 246.984\nsoldiers 10 claymore targe leather\n"
    "side \"Computer\" computer\nclan \"McComputerControlled\"\narmy 136.094 247.016\n"
    "soldiers 10 broadsword targetshield leather\n";

// Where the armies meet (world units): the map centre, ten times its
// thousands of ground units; the village stands there too.  Ground with
// nobody on it lies a little way off, and every roof is below kHigh.
constexpr double kFieldX = 13600.0, kFieldZ = 24700.0;
constexpr double kFieldY = 53.0;
constexpr double kGroundX = 13750.0, kGroundZ = 24580.0;
constexpr double kHigh = 120.0;
// Over the field from the south-west, both armies and the village in view.
const std::string kFieldView = "--at 13585 68 24690 --look 13600 53 24700";

struct Picture {
    int status = -1;
    std::string output;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string bytes;

    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

class BattleFrame : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        BuiltDataTest::SetUpTestSuite();
        ASSERT_TRUE(Spit("village.txt", kBattle));
        std::string output;
        ASSERT_EQ(RunTool("battle make village.txt village", &output), 0) << output;
    }

    // One picture of the village battle at a fixed seed; more words before
    // the file's name.
    static Picture Draw(const std::string& words, const std::string& out = "frame.png") {
        Picture p;
        std::remove(out.c_str());
        p.status = RunTool("battle frame --seed 7 " + words + " village " + out, &p.output);
        p.bytes = Slurp(out);
        p.rgb = test_ReadPng(out, false, &p.width, &p.height);
        return p;
    }

    // The ground point "pick" printed: x, y, z; empty for "none".
    static std::vector<double> Pick(const std::string& output) {
        for (const std::vector<std::string>& row : ToolRows(output)) {
            if (row.size() != 3 || row[0] != "pick" || row[2] == "none") continue;
            std::istringstream in(row[2]);
            std::vector<double> v(3);
            in >> v[0] >> v[1] >> v[2];
            if (in) return v;
        }
        return {};
    }
};

// As many soldiers as the tables take, and a village with more villagers
// than the 3D world has characters left for: the set-up brings the
// villagers there is room for, and the battle is drawn.
TEST_F(BattleFrame, ABattleAtTheTablesLimitsIsDrawn) {
    std::string text =
        "drama battle\ntime 12:00\ndate 4 6 1267\nweather fine\ncentre 136 247\nsite village 200 6\n"
        "side \"User\" human\nclan \"McHuman\"\narmy 135.906 246.984\nsoldiers 208 claymore targe leather\n"
        "leader \"Fergus\" greatsword none chainmail\n"
        "side \"Computer\" computer\nclan \"McComputerControlled\"\narmy 136.094 247.016\n"
        "soldiers 208 broadsword targetshield leather\nleader \"Donald\" claymore targe chainmail\n";
    ASSERT_TRUE(Spit("full.txt", text));
    std::string output;
    ASSERT_EQ(RunTool("battle make full.txt full", &output), 0) << output;
    std::remove("full.png");
    EXPECT_EQ(RunTool("battle frame --seed 3 --ticks 20 full full.png", &output), 0) << output;
    int width = 0, height = 0;
    EXPECT_FALSE(test_ReadPng("full.png", false, &width, &height).empty());
    EXPECT_GT(width, 0);
}

TEST_F(BattleFrame, BadWordsGetAClearMessage) {
    const struct {
        std::string words;
        int status;
        const char* message;
    } cases[] = {
        {"--seed -1 village out.png", 2, "\"-1\" is no seed"},
        {"--ticks many village out.png", 2, "\"many\" is no tick count"},
        {"--time 24:00 village out.png", 2, "\"24:00\" is no time"},
        {"--time 12 village out.png", 2, "\"12\" is no time"},
        {"--at 1 2 x --look 0 0 0 village out.png", 2, "\"x\" is no coordinate"},
        {"--at 1 2 3 village out.png", 2, "--at and --look go together"},
        {"--at 1 2 3 --look 1 2 3 village out.png", 2, "the eye and the point it looks at are the same"},
        {"--pick 320 nan village out.png", 2, "\"nan\" is no screen y"},
        {"--frames 0 village out.png", 2, "\"0\" is no picture count"},
        {"--frames 2 --every 0 village out.png", 2, "\"0\" is no frame step"},
        {"--every 5 village out.png", 2, "--every goes with --frames"},
        {"village out.bmp", 2, "\"out.bmp\" is no picture name"},
        {"village", 2, "usage"},
        {"--at 1 2 village out.png", 2, "\"village\" is no coordinate"},
        {"missing out.png", 1, "cannot open \"missing\""},
        {"village nowhere/out.png", 1, "cannot write \"nowhere/out.png\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        std::string output;
        EXPECT_EQ(RunTool("battle frame " + c.words, &output), c.status) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    // Outside a data folder.
    TempDataDir empty;
    std::string output;
    EXPECT_EQ(RunTool("battle frame village out.png", &output), 1) << output;
    EXPECT_NE(output.find("no DAD.IO here"), std::string::npos) << output;
}

// Both pictures the same size and their pixels counted where they differ.
// The radar's square at the top left, whose dots lie round the eye.
constexpr int kRadarSide = 130;

int Differing(const Picture& a, const Picture& b, bool radar = true) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        const size_t pixel = i / 3;
        if (!radar && int(pixel % size_t(a.width)) < kRadarSide && int(pixel / size_t(a.width)) < kRadarSide) continue;
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
    }
    return n;
}

std::string Eye(double x, double y, double z, double lx, double ly, double lz) {
    std::ostringstream words;
    words << "--at " << x << ' ' << y << ' ' << z << " --look " << lx << ' ' << ly << ' ' << lz;
    return words.str();
}

TEST_F(BattleFrame, TheSameFrameTwiceGivesTheSameBytes) {
    // From the battle's own camera, which follows the player's soldier.
    const Picture a = Draw("--ticks 6", "a.png"), b = Draw("--ticks 6", "b.png");
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
    EXPECT_NE(a.output.find("a.png\tframe "), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("\tticks 6\t"), std::string::npos) << a.output;
    ASSERT_FALSE(a.bytes.empty());
    EXPECT_TRUE(a.bytes == b.bytes);
}

TEST_F(BattleFrame, LookingStraightUpShowsTheSameSkyFromAnywhere) {
    // The sky turns with the camera's heading alone and nothing stands this
    // high, so eyes far apart see the same picture (but for the radar, whose
    // dots lie round each eye), and no ground to pick.
    const Picture here = Draw("--ticks 10 --time 12:00 " + Eye(kFieldX, kHigh, kFieldZ, kFieldX, kHigh + 50, kFieldZ) +
                              " --pick 320 240", "here.png");
    const Picture there = Draw("--ticks 10 --time 12:00 " +
                               Eye(kFieldX + 250, kHigh, kFieldZ - 200, kFieldX + 250, kHigh + 50, kFieldZ - 200),
                               "there.png");
    ASSERT_EQ(here.status, 0) << here.output;
    ASSERT_EQ(there.status, 0) << there.output;
    EXPECT_EQ(Differing(here, there, false), 0);
    EXPECT_NE(here.output.find("pick\t320.0 240.0\tnone\n"), std::string::npos) << here.output;
}

TEST_F(BattleFrame, ThePickAtTheCentreOfADownwardViewIsTheGroundLookedAt) {
    std::string output;
    ASSERT_EQ(RunTool("terrain height " + std::to_string(kGroundX) + " " + std::to_string(kGroundZ), &output), 0)
        << output;
    const double ground = std::stod(output.substr(output.find_first_of("-0123456789")));
    // Straight down from 40 units up: the middle of the picture is the
    // ground below the eye.
    const Picture p = Draw("--ticks 10 --time 12:00 " +
                           Eye(kGroundX, ground + 40, kGroundZ, kGroundX, ground, kGroundZ) + " --pick 320 240");
    ASSERT_EQ(p.status, 0) << p.output;
    const std::vector<double> at = Pick(p.output);
    ASSERT_EQ(at.size(), 3u) << p.output;
    // Within one quad of the finest level (50 units halved five times).
    EXPECT_NEAR(at[0], kGroundX, 1.5625);
    EXPECT_NEAR(at[2], kGroundZ, 1.5625);
    EXPECT_NEAR(at[1], ground, 1.0);
}

TEST_F(BattleFrame, WalkingSoldiersMoveTheirPixelsWhereStillGroundKeepsItsOwn) {
    // A quarter of a second apart, looking down on the armies as they
    // close, then straight down on empty ground away from them.
    const Picture armies = Draw("--ticks 10 --time 12:00 --frames 2 --every 15 " + kFieldView, "walk.png");
    ASSERT_EQ(armies.status, 0) << armies.output;
    const Picture empty = Draw("--ticks 10 --time 12:00 --frames 2 --every 15 " +
                               Eye(kGroundX, kFieldY + 30, kGroundZ, kGroundX + 1, kFieldY, kGroundZ), "still.png");
    ASSERT_EQ(empty.status, 0) << empty.output;
    Picture walk[2], still[2];
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(k);
        walk[k].rgb = test_ReadPng("walk-00" + n + ".png", false, &walk[k].width, &walk[k].height);
        still[k].rgb = test_ReadPng("still-00" + n + ".png", false, &still[k].width, &still[k].height);
        ASSERT_EQ(walk[k].width, 640) << armies.output;
        ASSERT_EQ(still[k].width, 640) << empty.output;
    }
    EXPECT_NE(armies.output.find("walk-001.png\tframe "), std::string::npos) << armies.output;
    // The player's soldiers stand left of the middle in this view.
    int moved = 0;
    for (int y = 220; y < 290; ++y)
        for (int x = 150; x < 220; ++x)
            if (memcmp(walk[0].At(x, y), walk[1].At(x, y), 3) != 0) ++moved;
    EXPECT_GT(moved, 100);
    EXPECT_EQ(Differing(still[0], still[1]), 0);
}

// The views of the probes, each a run of the tool; the probes, the mean of
// a 5 x 5 box of pixels at each point, each channel within kTolerance of
// the colour recorded from a reviewed picture.
struct ProbeView {
    const char* name;
    const char* words;
};
const ProbeView kProbeViews[] = {
    {"field", "--time 12:00 --at 13585 68 24690 --look 13600 53 24700"},
    {"field-midnight", "--time 00:00 --at 13585 68 24690 --look 13600 53 24700"},
    // Close behind the computer's soldiers, between two cottages.
    {"soldiers", "--time 12:00 --at 13599 57 24689 --look 13606 54 24694"},
    // From 37 units up across the village to the hills.
    {"village", "--time 12:00 --at 13600 90 24640 --look 13600 53 24700"},
    // From 150 units over the lake west of the field, out across it.
    {"lake", "--time 12:00 --at 11700 150 26300 --look 11900 0 26500"},
};

struct Probe {
    const char* view;
    const char* what;
    int x, y;
    int r, g, b;
};
constexpr int kTolerance = 12;
// The interface's panel covers the view's top-left corner (x below 128, y
// below 131): no probe looks there.
const Probe kProbes[] = {
    // The near slope of a thatched roof, closed to the eye from outside.
    {"field", "cottage roof", 560, 200, 94, 85, 15},
    {"field", "cottage wall", 305, 215, 112, 118, 123},
    {"field", "a soldier", 445, 212, 17, 31, 92},
    {"field-midnight", "cottage roof", 560, 200, 71, 57, 10},
    {"field-midnight", "cottage wall", 305, 215, 96, 90, 93},
    {"soldiers", "a soldier's torso", 296, 238, 21, 33, 71},
    {"soldiers", "cottage wall", 400, 200, 161, 172, 180},
    {"soldiers", "sky", 200, 30, 206, 227, 243},
    {"village", "sky", 320, 20, 200, 223, 238},
    {"village", "far ground", 200, 110, 71, 103, 50},
    {"village", "near grass", 300, 380, 48, 82, 24},
    {"lake", "sky over the lake", 320, 120, 206, 225, 239},
    {"lake", "far water in the fog", 320, 146, 149, 170, 192},
    {"lake", "near water", 320, 300, 66, 98, 140},
};

std::vector<int> BoxMean(const Picture& p, int x, int y) {
    std::vector<int> sum(3, 0);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            for (int c = 0; c < 3; ++c) sum[c] += p.At(x + dx, y + dy)[c];
    for (int& v : sum) v = (v + 12) / 25;
    return sum;
}

// The fog colour "gl light" gives for a time of day.
std::vector<int> FogColour(const char* time) {
    std::string output;
    EXPECT_EQ(RunTool(std::string("gl light ") + time, &output), 0) << output;
    std::vector<int> fog(3, -1);
    const size_t at = output.find("fog\t");
    if (at != std::string::npos) std::istringstream(output.substr(at + 4)) >> fog[0] >> fog[1] >> fog[2];
    return fog;
}

TEST_F(BattleFrame, ProbedPixelsKeepTheirColours) {
    const char* print = std::getenv("GLEN_PRINT_PROBES");
    const bool printing = print && std::string(print) == "1";
    std::vector<Picture> pictures;
    for (const ProbeView& view : kProbeViews) {
        pictures.push_back(Draw(view.words, std::string(view.name) + ".png"));
        ASSERT_EQ(pictures.back().status, 0) << pictures.back().output;
        ASSERT_EQ(pictures.back().width, 640);
        ASSERT_EQ(pictures.back().height, 480);
    }
    auto pictureOf = [&](const char* name) -> const Picture& {
        for (size_t i = 0; i < std::size(kProbeViews); ++i)
            if (std::string(kProbeViews[i].name) == name) return pictures[i];
        ADD_FAILURE() << "no view " << name;
        return pictures[0];
    };
    for (const Probe& probe : kProbes) {
        const std::vector<int> got = BoxMean(pictureOf(probe.view), probe.x, probe.y);
        if (printing) {
            printf("    {\"%s\", \"%s\", %d, %d, %d, %d, %d},\n", probe.view, probe.what, probe.x, probe.y, got[0],
                   got[1], got[2]);
            continue;
        }
        SCOPED_TRACE(std::string(probe.view) + ": " + probe.what);
        EXPECT_NEAR(got[0], probe.r, kTolerance);
        EXPECT_NEAR(got[1], probe.g, kTolerance);
        EXPECT_NEAR(got[2], probe.b, kTolerance);
    }
    // Out over the water the fog thickens with distance: the water at the
    // horizon is nearer the fog's colour than the water below the eye, and
    // above the horizon the sky shows, not the fog.
    const std::vector<int> fog = FogColour("12:00");
    const auto fromFog = [&](int x, int y) {
        const std::vector<int> p = BoxMean(pictureOf("lake"), x, y);
        return std::abs(p[0] - fog[0]) + std::abs(p[1] - fog[1]) + std::abs(p[2] - fog[2]);
    };
    EXPECT_LT(fromFog(320, 146), fromFog(320, 300) / 2);
    EXPECT_GT(fromFog(320, 60), 3 * 12);
    // The night is darker than the day everywhere the probes look.
    for (const Probe& probe : kProbes) {
        if (std::string(probe.view) != "field") continue;
        const std::vector<int> day = BoxMean(pictureOf("field"), probe.x, probe.y),
                               night = BoxMean(pictureOf("field-midnight"), probe.x, probe.y);
        EXPECT_LT(night[0] + night[1] + night[2], day[0] + day[1] + day[2]) << probe.what;
    }
}

// Looking up shows the sky's own texture, its cloud and blue, where the
// fog's flat colour used to stand; at midnight the same sky is dark.
TEST_F(BattleFrame, LookingUpShowsTheSkyTextureNotTheFog) {
    const std::string up = Eye(kFieldX, kHigh, kFieldZ, kFieldX + 15, kHigh + 50, kFieldZ);
    const Picture noon = Draw("--ticks 10 --time 12:00 " + up, "up-noon.png");
    const Picture night = Draw("--ticks 10 --time 00:00 " + up, "up-night.png");
    ASSERT_EQ(noon.status, 0) << noon.output;
    ASSERT_EQ(night.status, 0) << night.output;
    const std::vector<int> fog = FogColour("12:00");
    int unlike = 0, shades = 0;
    std::vector<bool> seen(1 << 15, false);
    for (int y = 180; y < 300; y += 2)
        for (int x = 260; x < 380; x += 2) {
            const uint8_t* p = noon.At(x, y);
            if (std::abs(p[0] - fog[0]) + std::abs(p[1] - fog[1]) + std::abs(p[2] - fog[2]) > 24) ++unlike;
            const int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
            if (!seen[size_t(key)]) seen[size_t(key)] = true, ++shades;
        }
    EXPECT_GT(unlike, 60 * 60 / 2) << "most of the view up is sky, not fog";
    EXPECT_GE(shades, 6) << "a texture, not one colour";
    const std::vector<int> day = BoxMean(noon, 320, 240), dark = BoxMean(night, 320, 240);
    EXPECT_GT(day[2], day[0]) << "blue over red at noon";
    EXPECT_LT(dark[0] + dark[1] + dark[2], (day[0] + day[1] + day[2]) / 2);
}

}  // namespace
