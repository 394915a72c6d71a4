// Proximities: the range, filing by relation, the order of the pairs, the
// links and pressures of each group, and their deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "ai/runtime/tests/ai_mneme_fixture.h"

using namespace mnemetest;

namespace {

// Checks how pairs of unit groups become proximities and how those are listed, weighed and
// destroyed. Each test places one-soldier units, lets PlannerPass build groups and pairs, then
// walks the linked lists from the fixture's shared state. One proximity can stand on two player
// lists and two group lists at once, so the walkers pass the player or group whose link to follow.
// The walks stop at 10000 entries, so a list linked into a ring fails a comparison instead of
// hanging the run.
std::vector<CAIProximity*> PlayerList(CAIProximity* head, int32_t player) {
    std::vector<CAIProximity*> out;
    for (CAIProximity* p = head; p && out.size() < 10000; p = p->NextOfPlayer(player)) out.push_back(p);
    return out;
}
// The group picks which of the proximity's links to follow, so it must be the group whose list
// head was passed.
std::vector<CAIProximity*> GroupList(CAIProximity* head, const CAIMnemePtr* g) {
    std::vector<CAIProximity*> out;
    for (CAIProximity* p = head; p && out.size() < 10000; p = p->NextOfGroup(g)) out.push_back(p);
    return out;
}

struct ProximityTest : TwoSides, testing::Test {
    // A one-soldier unit of its own.
    CUnitSoldier* Lone(int32_t owner, float x, float y) { return Soldier(owner, nextUnit++, x, y, 1); }
    // Rises with each Lone call, so no two soldiers share a unit number within a test.
    int32_t nextUnit = 100;
};

struct RangeCase {
    // Distance between the two soldiers, in the units of their positions.
    float apart;
    bool samePlayer;
    bool made;
};

class ProximityRange : public ProximityTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(ProximityRange, GroupsCloserThanTheRangeArePairedAndFiledByRelation) {
    const RangeCase& k = GetParam();
    CUnitSoldier* a = Lone(0, 20.0f, 20.0f);
    // The offsets 0.6 and 0.8 form a unit vector (0.36 + 0.64 = 1), so the distance is exactly
    // k.apart. For 8.1 the second soldier stands at (24.86, 26.48).
    CUnitSoldier* b = Lone(k.samePlayer ? 0 : 1, 20.0f + k.apart * 0.6f, 20.0f + k.apart * 0.8f);
    PlannerPass();
    ASSERT_EQ(makeAnswer, PROXIMITY_DONE);
    const size_t n = k.made ? 1 : 0;
    // An enemy pair must show up on both players' lists, an own pair only on its owner's. The
    // other relation's lists must stay empty in each case.
    EXPECT_EQ(PlayerList(lists.ownProximityLists[0], 0).size(), k.samePlayer ? n : 0u);
    EXPECT_EQ(PlayerList(lists.enemyProximityLists[0], 0).size(), k.samePlayer ? 0u : n);
    EXPECT_EQ(PlayerList(lists.enemyProximityLists[1], 1).size(), k.samePlayer ? 0u : n);
    // Player 1 has at most one group here, so it can never have an own pair.
    EXPECT_EQ(lists.ownProximityLists[1], nullptr);
    // Out of range there is no proximity, and the checks below would follow a null pointer.
    if (!k.made) return;
    CAIProximity* p = k.samePlayer ? lists.ownProximityLists[0] : lists.enemyProximityLists[0];
    // A is the group met first: here the one filed first, a.
    ASSERT_EQ(p->groupA, a->trackedGroup);
    ASSERT_EQ(p->groupB, b->trackedGroup);
    EXPECT_EQ(p->playerA, 0);
    EXPECT_EQ(p->playerB, k.samePlayer ? 0 : 1);
    EXPECT_NEAR(p->distance, k.apart, 1e-4f);
    // The direction is a unit vector pointing from group A to group B; swapping the groups would
    // turn both signs.
    EXPECT_NEAR(p->dirX, 0.6f, 1e-5f);
    EXPECT_NEAR(p->dirY, 0.8f, 1e-5f);
    // Linked once into each group.
    CAIMnemePtr* g = a->trackedGroup;
    CAIMnemePtr* h = b->trackedGroup;
    // Pointers to members pick the list and the pressure once, so the same checks serve both
    // relations.
    CAIProximity* CAIMnemePtr::*list = k.samePlayer ? &CAIMnemePtr::ownProximities : &CAIMnemePtr::enemyProximities;
    float CAIMnemePtr::*pressure = k.samePlayer ? &CAIMnemePtr::ownPressure : &CAIMnemePtr::enemyPressure;
    EXPECT_EQ(GroupList(g->*list, g), std::vector<CAIProximity*>{p});
    EXPECT_EQ(GroupList(h->*list, h), std::vector<CAIProximity*>{p});
    // The weights cross over: each group's pressure takes the other group's rating, times the
    // distance.
    EXPECT_NEAR(g->*pressure, p->distance * h->rating * 0.1220703125f, 1e-5f);
    EXPECT_NEAR(h->*pressure, p->distance * g->rating * 0.1220703125f, 1e-5f);
}

// 8.1 and 8.2 enclose the limit from both sides for own and enemy pairs alike; 0.5 shows that a
// very near pair is made too.
INSTANTIATE_TEST_SUITE_P(Cases, ProximityRange,
                         testing::Values(RangeCase{8.1f, true, true}, RangeCase{8.2f, true, false},
                                         RangeCase{8.1f, false, true}, RangeCase{8.2f, false, false},
                                         RangeCase{0.5f, false, true}));

// Every pair once, in the order player, kind, group, every later group;
// each pair pushed in front, so the lists read backwards.
TEST_F(ProximityTest, PairsComeInPlayerKindAndListOrderOnePerCall) {
    Lone(0, 10.0f, 10.0f);
    Lone(0, 11.0f, 10.0f);
    CUnitSoldier* building = Lone(0, 12.0f, 10.0f);
    // Moves this unit to another kind before the pass groups it, so that the kind step of the
    // order is exercised as well.
    building->SetKind(ARTEFACT_MODEL);
    Lone(1, 10.0f, 12.0f);
    Lone(1, 11.0f, 12.0f);
    PlannerPass();
    std::vector<std::pair<CAIMnemePtr*, int32_t>> order;  // group, player
    for (int32_t player = 0; player < 2; ++player)
        for (uint32_t kind = 0; kind < kMnemeKinds; ++kind)
            for (CAIMnemePtr* g : Groups(sets[player], kind)) order.emplace_back(g, player);
    ASSERT_EQ(order.size(), 5u) << Dumps();

    // PlannerPass has already made the pairs, so they are cleared to let the loop below build them
    // again one call at a time.
    aiProximity_DeleteAll(&lists);
    int calls = 1;
    while (aiProximity_MakeStep(&lists, sets, count) == PROXIMITY_MORE) calls += 1;
    // Five groups give 5 * 4 / 2 = 10 pairs. The count starts at 1 for the call that ends the
    // loop, so the tenth call must both make the last pair and stop answering PROXIMITY_MORE.
    EXPECT_EQ(calls, 10);
    std::vector<std::tuple<CAIMnemePtr*, CAIMnemePtr*>> own[2], enemy[2];
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = i + 1; j < order.size(); ++j) {
            auto pair = std::make_tuple(order[i].first, order[j].first);
            if (order[i].second == order[j].second) {
                // Inserting in front mirrors the way the lists grow. The ten pairs split into
                // three own pairs for player 0, one for player 1 and six enemy pairs.
                own[order[i].second].insert(own[order[i].second].begin(), pair);
            } else {
                enemy[0].insert(enemy[0].begin(), pair);
                enemy[1].insert(enemy[1].begin(), pair);
            }
        }
    }
    for (int32_t player = 0; player < 2; ++player) {
        std::vector<std::tuple<CAIMnemePtr*, CAIMnemePtr*>> gotOwn, gotEnemy;
        for (CAIProximity* p : PlayerList(lists.ownProximityLists[player], player))
            gotOwn.emplace_back(p->groupA, p->groupB);
        for (CAIProximity* p : PlayerList(lists.enemyProximityLists[player], player))
            gotEnemy.emplace_back(p->groupA, p->groupB);
        EXPECT_EQ(gotOwn, own[player]) << player;
        EXPECT_EQ(gotEnemy, enemy[player]) << player;
    }
    // The cursors are left for the next pass.
    EXPECT_EQ(lists.pairGroupA, nullptr);
    EXPECT_EQ(lists.playerCursor, 0u);
}

TEST_F(ProximityTest, NoGroupAtAllStopsAndOneGroupMakesNothing) {
    // Having no groups gives an answer of its own, distinct from a finished pass that found no
    // pairs.
    EXPECT_EQ(aiProximity_MakeStep(&lists, sets, count), PROXIMITY_NO_GROUPS);
    Lone(1, 5.0f, 5.0f);
    PlannerPass();
    EXPECT_EQ(makeAnswer, PROXIMITY_DONE);
    EXPECT_EQ(lists.enemyProximityLists[1], nullptr);
    EXPECT_EQ(lists.ownProximityLists[1], nullptr);
    // A player without a set is passed over.
    CAIMnemeSet* none[2] = {nullptr, sets[1]};
    EXPECT_EQ(aiProximity_MakeStep(&lists, none, 2), PROXIMITY_DONE);
}

// An enemy proximity stands on both players' lists: each of its groups
// links it once, and the deletion destroys it once.
TEST_F(ProximityTest, EnemyProximitiesAreLinkedOnceAndDestroyedOnce) {
    CUnitSoldier* mine = Lone(0, 30.0f, 30.0f);
    std::vector<CUnitSoldier*> theirs = {Lone(1, 33.0f, 30.0f), Lone(1, 30.0f, 34.0f)};
    Lone(0, 31.0f, 31.0f);
    // The ratings must be set before the pass, which works out the pressures from them.
    theirs[0]->rating = 2.0f;
    theirs[1]->rating = 3.0f;
    PlannerPass();
    CAIMnemePtr* g = mine->trackedGroup;
    std::vector<CAIProximity*> linked = GroupList(g->enemyProximities, g);
    ASSERT_EQ(linked.size(), 2u) << Dumps();
    // The enemies stand 3 and 4 away with ratings 2 and 3, so the sum is 6 + 12 = 18 before
    // scaling, about 2.197 after it.
    EXPECT_NEAR(g->enemyPressure, (3.0f * 2.0f + 4.0f * 3.0f) * 0.1220703125f, 1e-4f);
    for (CUnitSoldier* t : theirs) {
        CAIMnemePtr* h = t->trackedGroup;
        EXPECT_EQ(GroupList(h->enemyProximities, h).size(), 2u);
    }
    // Two soldiers against two give four enemy pairs, and both players list the same four.
    EXPECT_EQ(PlayerList(lists.enemyProximityLists[0], 0).size(), 4u);
    EXPECT_EQ(PlayerList(lists.enemyProximityLists[1], 1).size(), 4u);
    EXPECT_EQ(PlayerList(lists.ownProximityLists[0], 0).size(), 1u);
    EXPECT_EQ(PlayerList(lists.ownProximityLists[1], 1).size(), 1u);

    // Offsets are noted before the deletion, because the pointers must not be followed afterwards.
    // Enemy pairs are taken from player 0 only, as player 1 lists the same objects, which leaves 4
    // + 1 + 1 = 6 offsets.
    std::vector<uint32_t> offsets;
    for (int32_t player = 0; player < 2; ++player) {
        for (CAIProximity* p : PlayerList(lists.enemyProximityLists[player], player))
            if (player == 0) offsets.push_back(aiRoot_OffsetOf(p));
        for (CAIProximity* p : PlayerList(lists.ownProximityLists[player], player))
            offsets.push_back(aiRoot_OffsetOf(p));
    }
    aiProximity_DeleteAll(&lists);
    for (int32_t player = 0; player < kAIMaxPlayers; ++player) {
        EXPECT_EQ(lists.enemyProximityLists[player], nullptr);
        EXPECT_EQ(lists.ownProximityLists[player], nullptr);
    }
    for (uint32_t offset : offsets) EXPECT_EQ(aiRoot_AtOffset(offset), nullptr) << offset;
    aiRoot_CheckHeap();
    // The next pass resets the groups' lists before linking anew.
    PlannerPass();
    // Still two links and the same pressure: leftovers from the first pass would show up as extra
    // links or a doubled sum.
    EXPECT_EQ(GroupList(g->enemyProximities, g).size(), 2u);
    EXPECT_NEAR(g->enemyPressure, (3.0f * 2.0f + 4.0f * 3.0f) * 0.1220703125f, 1e-4f);
}

}  // namespace
