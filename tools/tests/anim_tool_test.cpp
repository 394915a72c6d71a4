// "glentool anim timings" over the built data folder: the timing file the
// builder made from data/animations.txt, one record a line; and the
// refusal of files that are not a timing table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine3d/motion.h"
#include "tools/databuild/databuild_animations.h"
#include "tools/databuild/databuild_skeletons.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

using AnimTool = BuiltDataTest;

// Joins three views of the same data: the rows the tool prints, the action table reached through
// anim_ActionAnimation, and the frames and strides in the source text. The expected timing is
// computed afresh from the source with anim_TimingOf, so a stale or misordered built file shows up
// as a differing row.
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
    // The first row holds the column headings and the last one the total, so the loop leaves out
    // both ends; the size check above keeps those two rows apart.
    for (size_t i = 1; i + 1 < rows.size(); ++i) {
        const auto& r = rows[i];
        ASSERT_EQ(r.size(), 8u) << out;
        const int set = std::atoi(r[0].c_str()), action = std::atoi(r[2].c_str());
        const int animation = std::atoi(r[3].c_str());
        EXPECT_NE(r[1], "Invalid");  // sets 0 and 6 keep no timing
        EXPECT_EQ(animation, anim_ActionAnimation(action, set));
        // Row and source are matched by name because a set number is no index into the source
        // list: One_handed, for one, serves two set numbers.
        const AnimSourceSet* source = nullptr;
        for (const AnimSourceSet& s : sets)
            if (s.name == r[1]) source = &s;
        ASSERT_NE(source, nullptr) << r[1];
        const AnimTiming t = anim_TimingOf(source->frames[size_t(animation)], source->strides[size_t(animation)]);
        EXPECT_EQ(std::strtoul(r[4].c_str(), nullptr, 10), t.duration) << set << " " << action;
        EXPECT_FLOAT_EQ(std::strtof(r[5].c_str(), nullptr), t.stride);
        // The tolerance grows with the value: 500 ms per stride may be off by 0.005 in the printed
        // text.
        EXPECT_NEAR(std::strtof(r[6].c_str(), nullptr), t.msPerStride, t.msPerStride * 1e-5f);
        ++shown;
    }
    EXPECT_EQ(shown, 11 * kAnimActions);  // every set but the two without animations
    // The tool's own total must agree with the rows counted here, so a row dropped from the
    // listing but still counted fails.
    EXPECT_EQ(rows.back()[1], std::to_string(shown) + " of 897");
}

// The three ways of being killed (actions 16 to 18) reach a die animation in
// every set a soldier's body takes, the horseman's too, and no other action
// reaches one: the killed fall and stay down, and nobody falls when he steps
// or strikes.
TEST(AnimTable, TheDeathActionsAloneReachADieAnimation) {
    std::vector<AnimSourceSet> sets;
    std::string error;
    ASSERT_TRUE(animSource_Read(std::string(GLEN_SOURCE_DIR) + "/data/animations.txt", &sets, &error)) << error;
    const int die = animKind_Parse("die");
    int deaths = 0;
    // Walks set numbers rather than source records, so a record shared by two numbers is checked
    // under both.
    for (int set = 0; set < kAnimSets; ++set) {
        const AnimSourceSet* source = nullptr;
        for (const AnimSourceSet& s : sets)
            if (s.name == anim_SetName(set)) source = &s;
        // A set number without a source record is passed over; the count of deaths after the loop
        // keeps too many skips from going unnoticed.
        if (!source) continue;
        const std::string body = skeleton_ForSet(source->name).name;
        const bool soldiers = body == "human" || body == "horse";
        for (int action = 0; action < kAnimActions; ++action) {
            const int32_t a = anim_ActionAnimation(action, set);
            // The cast turns a negative animation into a huge number, so this one comparison
            // refuses both ends of the range before the value is used as an index.
            ASSERT_LT(size_t(a), source->kinds.size()) << source->name << " " << action;
            const bool death = action >= 16 && action <= 18;
            if (death && soldiers) ++deaths;
            // Equality checks both directions: a soldier's death action must reach a die
            // animation, and any other pairing, a death action on another body included, must not.
            EXPECT_EQ(source->kinds[size_t(a)] == die, death && soldiers)
                << source->name << " (set " << set << ") action " << action << " animation " << a;
        }
    }
    EXPECT_EQ(deaths, 3 * 8);  // Unarmed, One_handed twice, Two_handed, Spear, Bow, Crossbow, Horse
}

TEST_F(AnimTool, AFileThatIsNotATimingTableIsRefusedByName) {
    ASSERT_TRUE(Spit("short.bin", std::string(100, '\0')));
    // The file has the full table size so that it gets past the length check and is refused for
    // its contents.
    std::string nan(kAnimTimingFileBytes, '\0');
    // Records are 16 bytes with the stride at offset 4, so record 5 has its stride in bytes 84 to
    // 87. Setting the upper two gives 00 00 C0 7F, which is 0x7FC00000 read as a little-endian
    // float.
    nan[16 * 5 + 4 + 2] = '\xC0', nan[16 * 5 + 4 + 3] = '\x7F';  // a quiet NaN stride
    ASSERT_TRUE(Spit("nan.bin", nan));
    struct Case {
        const char* arguments;
        const char* says;
    };
    // Animations count from 0, so for a set of 5 the number 5 is the first one past the end.
    const Case cases[] = {{"anim timings short.bin", "short.bin is 100 bytes"},
                          {"anim timings nan.bin", "nan.bin has a value that is not a number"},
                          {"anim timings missing.bin", "cannot read missing.bin"},
                          {"anim stride", "usage"},
                          {"anim dump 'objects\\Nothing'", "no folder objects\\Nothing"},
                          {"anim strip 'objects\\Ram' 5 x.png", "has 5 animations, no 5"},
                          {"anim strip 'objects\\Ram' two x.png", "two is not an animation number"},
                          {"anim strip 'objects\\Ram' 1 x.png --model 'objects\\Nothing'", "no folder"}};
    for (const Case& c : cases) {
        std::string out;
        EXPECT_NE(RunTool(c.arguments, &out), 0) << c.arguments;
        // Any nonzero status passes the check above; the message is what proves the command failed
        // for the intended reason.
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST_F(AnimTool, DumpShowsTheShippedSetAsTheLoaderTakesIt) {
    std::vector<AnimSourceSet> sets;
    std::string error;
    ASSERT_TRUE(animSource_Read(std::string(GLEN_SOURCE_DIR) + "/data/animations.txt", &sets, &error)) << error;
    const Skeleton& human = skeleton_Human();
    std::string out;
    ASSERT_EQ(RunTool("anim dump 'objects\\One_handed'", &out), 0) << out;
    const auto rows = ToolRows(out);
    ASSERT_GE(rows.size(), 3u);
    // The last cell is compared with itself: the matrix count may be anything, while the other
    // seven cells and the row's length are fixed.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"set", "One_handed", "bones", "15", "animations", "45", "matrices",
                                                 rows[0].back()}));
    // Bones: each parent as the skeleton has it, slots in bone order.
    for (size_t b = 0; b < human.bones.size(); ++b) {
        const auto& r = rows[2 + b];
        ASSERT_EQ(r.size(), 7u) << out;
        EXPECT_EQ(std::atoi(r[1].c_str()), human.bones[b].parent) << human.bones[b].name;
        EXPECT_EQ(std::atoi(r[3].c_str()), int(b));
    }
    // Animations: frames and travel from the table.
    const AnimSourceSet* table = nullptr;
    for (const AnimSourceSet& s : sets)
        if (s.name == "One_handed") table = &s;
    ASSERT_NE(table, nullptr);
    // Two rows precede the bones and one more separates them from the animations. With 15 bones
    // the animations start at row 18, and 45 of them make 63 rows in all.
    const size_t first = 2 + human.bones.size() + 1;
    ASSERT_EQ(rows.size(), first + table->frames.size()) << out;
    for (size_t a = 0; a < table->frames.size(); ++a) {
        // Exact comparison: the printed text must read back as the very value in the table, with
        // no rounding allowed for.
        EXPECT_EQ(std::strtof(rows[first + a][2].c_str(), nullptr), table->frames[a]) << a;
        EXPECT_EQ(std::strtof(rows[first + a][3].c_str(), nullptr), table->strides[a]) << a;
    }
}

TEST_F(AnimTool, StripDrawsEveryFrameOfTheSkeletonOrThePosedModel) {
    // The empty string leaves the option out and draws the bare skeleton; the other run poses a
    // model with the same animation.
    for (const char* model : {"", " --model 'objects\\characters\\swordsman'"}) {
        SCOPED_TRACE(model);
        std::string out;
        // Both runs write the same name, so the old picture goes first; otherwise the second run
        // could pass on the first one's file.
        remove("strip.png");
        ASSERT_EQ(RunTool(std::string("anim strip 'objects\\One_handed' 4 strip.png") + model, &out), 0) << out;
        const auto rows = ToolRows(out);
        ASSERT_EQ(rows.size(), 1u) << out;
        const int frames = std::atoi(rows[0][3].c_str());
        EXPECT_GT(frames, 1);
        // Frames stand side by side in cells 96 pixels square, so a strip of 10 frames would be
        // 960 by 96. The width is tied to the frame count the tool reported.
        EXPECT_EQ(PngSize(Slurp("strip.png")), (std::pair<uint32_t, uint32_t>{uint32_t(96 * frames), 96u}));
    }
}

}  // namespace
