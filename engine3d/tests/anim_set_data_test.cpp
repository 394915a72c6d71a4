// The builder's animation sets: every set of data/animations.txt, made over
// its skeleton and through the text path, loads within the pools, and the
// timing table built from the loaded sets is byte for byte the builder's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/motion.h"
#include "engine3d/tests/anim_set_fixture.h"
#include "tools/databuild/databuild_animations.h"
#include "tools/databuild/databuild_skeletons.h"

TEST(AnimSkeleton, BreadthFirstOrderKeepsEveryBonesParentUnderTheLoadersRule) {
    for (const Skeleton* sk : {&skeleton_Human(), &skeleton_Horse(), &skeleton_Catapult(), &skeleton_Ram(),
                               &skeleton_Tower()}) {
        SCOPED_TRACE(sk->name);
        std::vector<uint32_t> order, firstChild;
        skeleton_BreadthFirst(*sk, &order, &firstChild);
        ASSERT_EQ(order.size(), sk->bones.size());
        // Slot order is bone order: part b + 1 is bone b for the mesh set-up.
        for (uint32_t h = 0; h < order.size(); ++h) EXPECT_EQ(order[h], h);
        for (uint32_t h = 0; h < order.size(); ++h) {
            const int32_t parent = anim_Parent(firstChild.data(), uint32_t(order.size()), h);
            const int want = sk->bones[order[h]].parent;
            if (want < 0)
                EXPECT_EQ(parent, -1);
            else
                EXPECT_EQ(order[size_t(parent)], uint32_t(want)) << sk->bones[order[h]].name;
        }
    }
    // The weapon hangs from the right hand and is part 14 (bone 13).
    const Skeleton& human = skeleton_Human();
    EXPECT_STREQ(human.bones[13].name, "weapon");
    EXPECT_STREQ(human.bones[size_t(human.bones[13].parent)].name, "right hand");
}

TEST_F(AnimSetTest, EveryBuiltSetLoadsWithinThePoolsAndGivesTheBuildersTimings) {
    std::vector<AnimSourceSet> sets;
    std::string error;
    ASSERT_TRUE(animSource_Read(std::string(GLEN_SOURCE_DIR) + "/data/animations.txt", &sets, &error)) << error;
    ASSERT_EQ(sets.size(), 10u);
    math3d_BuildSinTable();
    size_t records = 0;
    for (const AnimSourceSet& s : sets) {
        std::vector<DataFile> files;
        ASSERT_TRUE(animSet_Make(s, dir.HostPath("sources") + "-" + s.name, &files, &error)) << error;
        for (const DataFile& f : files) AddFile(f.first, f.second);
        AddBody("objects\\characters\\" + s.name, s.name.c_str(), 12);
        records += s.frames.size();
    }
    EXPECT_EQ(records, 193u);
    OpenWithPools();
    for (const AnimSourceSet& s : sets) {
        SCOPED_TRACE(s.name);
        const Model* model = Load("objects\\characters\\" + s.name);
        ASSERT_NE(model, nullptr);
        const AnimLoadedSet* set = anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->recordCount, s.frames.size());
        EXPECT_EQ(set->boneCount, skeleton_ForSet(s.name).bones.size());
        for (uint32_t a = 0; a < set->recordCount; ++a) {
            EXPECT_EQ(set->records[a].frameCount, s.frames[a]) << a;
            EXPECT_EQ(set->records[a].travel, s.strides[a]) << a;
        }
    }
    EXPECT_EQ(anim_RecordsUsed(), 193u);
    EXPECT_LE(anim_MatricesUsed(), kAnimMatrixPoolMatrices);

    // The builder's file, from the table; then the battle's, from the sets.
    const std::vector<AnimSetSource> sources = animSource_Sources(sets);
    anim_ClearTimings();
    anim_BuildTimings(sources.data(), int(sources.size()));
    std::vector<uint8_t> builders(kAnimTimingFileBytes), fromSets(kAnimTimingFileBytes);
    anim_WriteTimingBytes(builders.data());
    anim_ClearTimings();
    anim_LoadTimingTable();
    anim_WriteTimingBytes(fromSets.data());
    EXPECT_EQ(fromSets, builders);
    anim_ClearTimings();
}
