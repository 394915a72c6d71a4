// Animation sets: the parent rule, loading the binary files into the pools,
// sharing a set, the mesh set-up of raw models, the player, and the sets
// that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine3d/anim_set.h"
#include "engine3d/instance3d.h"
#include "engine3d/motion.h"
#include "engine3d/tests/anim_set_fixture.h"

// Checks animation sets from file bytes to playback: how bones find their parents, how records
// become pointers into shared pools, what a set does to a raw model's vertices, and how the player
// moves from one record to the next. Most tests build a small set in memory, add a model that
// names it, open the archive with its pools and load the model, which brings the set in with it.
// The last part spoils one file at a time and expects a fatal error that leaves no set behind.
// Record and matrix counts are chosen so that each result can be worked out by hand.
TEST(AnimParent, FollowsTheLargestFirstChildNotAboveTheBone) {
    struct Case {
        const char* what;
        std::vector<uint32_t> firstChild;
        std::vector<int32_t> parents;
    };
    // A first child of 0 means none. In {1, 3, 0, 0, 0}, bone 2 finds only the 1 not above it, so
    // its parent is bone 0; bones 3 and 4 find both 1 and 3, and the larger belongs to bone 1.
    const Case cases[] = {
        {"a chain", {1, 2, 3, 0}, {-1, 0, 1, 2}},
        {"a root with a run of three children", {1, 0, 0, 0}, {-1, 0, 0, 0}},
        {"two runs: bone 3's run starts past bone 1's", {1, 3, 0, 0, 0}, {-1, 0, 0, 1, 1}},
        {"equal first children: the first bone wins", {2, 2, 0, 0}, {-1, -1, 0, 0}},
        {"a first child above the bone does not count", {4, 0, 0, 0, 0}, {-1, -1, -1, -1, 0}},
        {"two roots", {0, 2, 0}, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t j = 0; j < c.parents.size(); ++j)
            EXPECT_EQ(anim_Parent(c.firstChild.data(), uint32_t(c.firstChild.size()), j), c.parents[j]) << "bone " << j;
    }
}

// With two bones, the 2, 3 and 1 frames take 4, 6 and 2 matrices, so the records start at 0, 4 and
// 10 and fill all 12.
TEST_F(AnimSetTest, LoadsRecordsAsPointersAndSharesTheSetBetweenModels) {
    // Record 0 follows itself, 1 stops, 2 goes on to 1.
    AddSet("Walk", AnimMakeSet(2, {{0, 2, 0.5f, 1}, {4, 3, 1.5f, 0}, {10, 1, 0, 2}}, 12));
    AddBody("models\\first", "Walk", 12);
    AddBody("models\\second", "Walk", 12);
    OpenWithPools();

    Model* first = Load("models\\first");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(anim_LoadedSetCount(), 1);
    const AnimLoadedSet* set = anim_LoadedSetAt(0);
    EXPECT_STREQ(set->name, "Walk");
    EXPECT_EQ(set->recordCount, 3u);
    EXPECT_EQ(set->boneCount, 2u);
    EXPECT_EQ(first->boneCount, 2u);
    EXPECT_EQ(first->animation, set->records);
    const AnimRecord* r = set->records;
    EXPECT_EQ(r[0].firstMatrix, set->firstMatrix);
    EXPECT_EQ(r[1].firstMatrix, set->firstMatrix + 4);
    EXPECT_EQ(r[2].firstMatrix, set->firstMatrix + 10);
    EXPECT_EQ(r[1].firstMatrix->m[3][1], 4.0f);  // the matrices came along
    // Followers are 1-based in the file: the stored 1 becomes record 0, the stored 2 becomes
    // record 1, and 0 becomes null.
    EXPECT_EQ(r[0].next, &r[0]);
    EXPECT_EQ(r[1].next, nullptr);
    EXPECT_EQ(r[2].next, &r[1]);
    EXPECT_EQ(r[1].frameCount, 3.0f);
    EXPECT_EQ(r[1].travel, 1.5f);
    EXPECT_EQ(anim_MatricesUsed(), 12u);
    EXPECT_EQ(anim_RecordsUsed(), 3u);

    // The second model names the same set, so it gets the same records and neither pool count
    // grows.
    Model* second = Load("models\\second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->animation, set->records);
    EXPECT_EQ(second->boneCount, 2u);
    EXPECT_EQ(anim_LoadedSetCount(), 1);
    EXPECT_EQ(anim_MatricesUsed(), 12u);
    EXPECT_EQ(anim_RecordsUsed(), 3u);
}

TEST_F(AnimSetTest, TheTimingTableIsBuiltFromLoadedSetsByTheirExactNames) {
    // One_handed needs the 45 animations its actions reach.
    std::vector<AnimFileRecord> records;
    uint32_t matrices = 0;
    // Animation i has i + 1 frames and a travel of i / 2, so the numbers alone tell which
    // animation a timing came from. With one bone a frame is one matrix, giving starts 0, 1, 3, 6
    // and so on.
    for (uint32_t i = 0; i < 45; ++i) {
        records.push_back({matrices, float(i + 1), float(i) * 0.5f, 0});
        matrices += i + 1;
    }
    AddSet("One_handed", AnimMakeSet(1, records, matrices));
    AddBody("models\\body", "One_handed", 12);
    OpenWithPools();
    ASSERT_NE(Load("models\\body"), nullptr);
    anim_ClearTimings();
    anim_LoadTimingTable();
    // Both timing sets are filled from the one loaded set; the expected timing is worked out again
    // from the animation that the action maps to.
    for (const int set : {2, 3})
        for (const int action : {0, 1, 4, 5, 20}) {
            SCOPED_TRACE(testing::Message() << "set " << set << " action " << action);
            const int32_t a = anim_ActionAnimation(action, set);
            const AnimTiming want = anim_TimingOf(float(a + 1), float(a) * 0.5f);
            EXPECT_EQ(anim_Timing(set, action)->duration, want.duration);
            EXPECT_EQ(anim_Timing(set, action)->stride, want.stride);
            EXPECT_EQ(anim_Timing(set, action)->msPerStride, want.msPerStride);
        }
    // A set that was not loaded keeps nothing.
    EXPECT_EQ(anim_Timing(4, 0)->duration, 0u);
    EXPECT_TRUE(dir.ReadFile(kAnimTimingPath).size() == kAnimTimingFileBytes);
    anim_ClearTimings();
}

TEST_F(AnimSetTest, RawModelsMoveEachBonesPartIntoItsSpaceOncePerLevel) {
    // Bone 0 (part 1) moves by 10 along x, bone 1 (part 2) by 20.  The
    // single-level model repeats its level in all five pointers.
    AddSet("Walk", AnimMakeSet(2, {{0, 1, 0, 0}}, 2));
    // Type 1 is the raw model and type 12 the cached one. Each is written twice, with and without
    // the set, so that the second gives the unmoved vertices to compare with.
    for (const uint32_t type : {1u, 12u}) {
        ModelSource source = TwoLevelSource(type);
        source.levels.resize(1);
        source.animName = "Walk";
        AddModel(type == 1 ? "models\\raw" : "models\\cached", model_WriteSource(source));
        source.animName = "";
        AddModel(type == 1 ? "models\\rawplain" : "models\\cachedplain", model_WriteSource(source));
    }
    OpenWithPools();
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "raw" : "cached");
        const Model* posed = Load(raw ? "models\\raw" : "models\\cached");
        const Model* plain = Load(raw ? "models\\rawplain" : "models\\cachedplain");
        ASSERT_NE(posed, nullptr);
        ASSERT_NE(plain, nullptr);
        // All five pointers share one level, so a move made once per pointer would shift bone 1's
        // part by 100 instead of 20.
        EXPECT_EQ(posed->levels[1], posed->levels[0]);
        const ModelPart* a = model_ObjectParts(posed->levels[0]);
        const ModelPart* b = model_ObjectParts(plain->levels[0]);
        // Part 0 belongs to no bone and stays; part k follows bone k - 1, whose rest frame lies at
        // 10k along x. The cached model must not move at all.
        const float moves[3] = {0.0f, 10.0f, 20.0f};
        for (int part = 0; part < 3; ++part)
            for (uint32_t v = 0; v < a[part].vertexCount; ++v) {
                EXPECT_FLOAT_EQ(a[part].vertices[v].x, b[part].vertices[v].x + (raw ? moves[part] : 0.0f))
                    << "part " << part << " vertex " << v;
                EXPECT_FLOAT_EQ(a[part].vertices[v].y, b[part].vertices[v].y);
            }
    }
}

TEST_F(AnimSetTest, PlayerLoopsStopsAndHandsOverToTheFollower) {
    // 0 loops (10 frames), 1 stops (5 frames), 2 (4 frames) goes on to 1.
    AddSet("Walk", AnimMakeSet(1, {{0, 10, 0, 1}, {10, 5, 0, 0}, {15, 4, 0, 2}}, 19));
    AddBody("models\\body", "Walk", 12);
    OpenWithPools();
    Model* model = Load("models\\body");
    ASSERT_NE(model, nullptr);
    const AnimRecord* r = static_cast<const AnimRecord*>(model->animation);
    Instance3D instance{};
    instance.model = model;

    anim_Set(&instance, 0);
    EXPECT_EQ(instance.player.record, &r[0]);
    EXPECT_FLOAT_EQ(instance.player.rate, 0.1f);
    // 12 frames at 30 a second: 1.2 wraps to 0.2.
    EXPECT_EQ(anim_Advance(&instance, 12.0f / 30.0f), nullptr);
    EXPECT_EQ(instance.player.record, &r[0]);
    EXPECT_NEAR(instance.player.phase, 0.2f, 1e-5f);

    // Three of five frames give 0.6. Three more would give 1.2, but with no follower the phase is
    // held at 0.999, just short of the end, and the rate drops to 0, so later calls change
    // nothing.
    anim_Set(&instance, 1);
    EXPECT_EQ(anim_Advance(&instance, 3.0f / 30.0f), nullptr);
    EXPECT_NEAR(instance.player.phase, 0.6f, 1e-5f);
    EXPECT_EQ(anim_Advance(&instance, 3.0f / 30.0f), nullptr);
    EXPECT_FLOAT_EQ(instance.player.phase, 0.999f);
    EXPECT_EQ(instance.player.rate, 0.0f);
    EXPECT_EQ(anim_Advance(&instance, 1.0f), nullptr);
    EXPECT_FLOAT_EQ(instance.player.phase, 0.999f);

    // Four frames reach the end exactly. The call returns the follower only on such a change of
    // record, not when a loop wraps, and the follower starts at phase 0 with its own rate of 1 /
    // 5.
    anim_Set(&instance, 2);
    EXPECT_EQ(anim_Advance(&instance, 4.0f / 30.0f), &r[1]);
    EXPECT_EQ(instance.player.record, &r[1]);
    EXPECT_EQ(instance.player.phase, 0.0f);
    EXPECT_FLOAT_EQ(instance.player.rate, 0.2f);

    // The given length replaces the record's own 10 frames.
    anim_Play(&instance, 0, 40.0f);
    EXPECT_EQ(instance.player.record, &r[0]);
    EXPECT_FLOAT_EQ(instance.player.rate, 1.0f / 40.0f);

    // The set holds animations 0 to 2, so 3 and -1 are the nearest numbers outside it.
    EXPECT_FATAL(anim_Set(&instance, 3), "\"Walk\" has no animation 3");
    EXPECT_FATAL(anim_Play(&instance, -1, 10.0f), "has no animation -1");
}

namespace {

// One way to break a good set: `spoil` changes its bytes in place, `file` is the file the message
// must name, and `text` is a part of the message.
struct AnimRefusal {
    const char* what;
    void (*spoil)(AnimSetBytes*);
    const char* file;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then show the description instead of raw bytes.
void PrintTo(const AnimRefusal& c, std::ostream* out) { *out << c.what; }

class AnimSetRefusal : public AnimSetTest, public testing::WithParamInterface<AnimRefusal> {};

}  // namespace

TEST_P(AnimSetRefusal, IsFatalNamingFolderAndFileAndLoadsNothing) {
    // A set that fits exactly: two frames of two bones use matrices 0 to 3 and the last frame uses
    // 4 and 5. Any refusal therefore comes from the spoiled part.
    AnimSetBytes set = AnimMakeSet(2, {{0, 2, 0, 1}, {4, 1, 0, 0}}, 6);
    GetParam().spoil(&set);
    AddSet("Walk", set);
    AddBody("models\\body", "Walk", 12);
    OpenWithPools();
    std::string text;
    {
        // The text is copied out for the checks below. If nothing is thrown it stays empty and
        // both searches fail.
        ScopedFatalCatch fatal;
        try {
            Load("models\\body");
        } catch (const FatalErrorCaught& e) {
            text = e.text;
        }
    }
    EXPECT_NE(text.find(std::string("dad:\\walk\\") + GetParam().file + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().text), std::string::npos) << text;
    EXPECT_EQ(anim_LoadedSetCount(), 0);
    EXPECT_EQ(anim_RecordsUsed(), 0u);
}

// Offsets follow the 16-byte records: byte 12 is record 0's follower and byte 16 is record 1's
// first matrix. Starting that one at 5 needs matrices 5 and 6, where the last is 5. Clearing a
// file's bytes leaves it out of the archive.
const AnimRefusal kRefusals[] = {
    {"over 40 bones", [](AnimSetBytes* s) { *s = AnimMakeSet(41, {{0, 1, 0, 0}}, 41); }, "hierarchy.bin",
     "41 bones"},
    {"records cut short", [](AnimSetBytes* s) { s->animDat.pop_back(); }, "animdat.bin", "not a whole number"},
    {"matrices cut short", [](AnimSetBytes* s) { s->animMat.resize(100); }, "animmat.bin", "not a whole number"},
    {"pivots for another bone count", [](AnimSetBytes* s) { s->pivots.resize(3 * 64); }, "pivots.bin",
     "3 bones where"},
    {"slot map for another bone count", [](AnimSetBytes* s) { s->map.resize(4); }, "map_btod.bin",
     "1 bones where"},
    {"a slot outside the bones", [](AnimSetBytes* s) { s->map[4] = 2; }, "map_btod.bin", "slot 2"},
    {"a first child outside the bones", [](AnimSetBytes* s) { s->hierarchy[0] = 7; }, "hierarchy.bin",
     "first child 7"},
    {"frames past the matrices", [](AnimSetBytes* s) { s->animDat[16] = 5; }, "animdat.bin", "past animmat.bin"},
    {"a follower past the set", [](AnimSetBytes* s) { s->animDat[12] = 3; }, "animdat.bin", "followed by 3"},
    {"a frame count of 0", [](AnimSetBytes* s) { memset(&s->animDat[4], 0, 4); }, "animdat.bin",
     "not a number above 0"},
    {"a frame count not a number",
     [](AnimSetBytes* s) {
         // Turns the stored 2.0 into 0x7FC00000, a NaN. Every ordered comparison with it is false,
         // so a test for "0 or less" alone would let it through.
         s->animDat[6] = 0xC0;
         s->animDat[7] = 0x7F;
     },
     "animdat.bin", "not a number above 0"},
    {"no animmat.bin", [](AnimSetBytes* s) { s->animMat.clear(); }, "animmat.bin", "missing"},
    {"no hierarchy.bin", [](AnimSetBytes* s) { s->hierarchy.clear(); }, "hierarchy.bin", "missing"},
    {"neither animdat.bin nor text sources", [](AnimSetBytes* s) { s->animDat.clear(); }, "animdat.bin",
     "missing, and no text sources"},
};
INSTANTIATE_TEST_SUITE_P(SetFiles, AnimSetRefusal, testing::ValuesIn(kRefusals));

// Each set fits the pool of 200 alone, but 150 + 150 does not. All records share matrix 0, so it
// is the records that run out, not the matrices.
TEST_F(AnimSetTest, AFullRecordPoolIsFatalNotAWritePast) {
    std::vector<AnimFileRecord> many;
    for (uint32_t i = 0; i < 150; ++i) many.push_back({0, 1, 0, 0});
    AddSet("First", AnimMakeSet(1, many, 1));
    AddSet("Second", AnimMakeSet(1, many, 1));
    AddBody("models\\first", "First", 12);
    AddBody("models\\second", "Second", 12);
    OpenWithPools();
    ASSERT_NE(Load("models\\first"), nullptr);
    EXPECT_FATAL(Load("models\\second"), "the record pool holds 200");
    // The refused set must have taken no records, not even the 50 that were still free.
    EXPECT_EQ(anim_RecordsUsed(), 150u);
    EXPECT_EQ(anim_LoadedSetCount(), 1);
}
