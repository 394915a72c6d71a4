// Two sides of a few units stepped pass after pass as the planner steps
// them, while soldiers die and a unit spreads: every unit (or split half)
// keeps a tracked group, every pointer stays on the lists, and close units
// of the two sides stand in enemy proximities.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ai/runtime/tests/ai_mneme_fixture.h"

using namespace mnemetest;

namespace {

struct MnemeWorldTest : TwoSides, testing::Test {
    MnemeWorldTest() {
        // Side 0 along y = 10, side 1 along y = 15: units 0 and 3, 1 and 4
        // face each other 5 apart; 0 and 1 (and 3 and 4) stand 7 apart; 2
        // and 5 stand alone.
        const float xs[6] = {10.0f, 17.0f, 40.0f, 10.0f, 17.0f, 70.0f};
        for (int32_t unit = 0; unit < 6; ++unit)
            for (int i = 0; i < 5; ++i)
                units[unit].push_back(Soldier(unit < 3 ? 0 : 1, unit, xs[unit] + 0.3f * float(i),
                                              unit < 3 ? 10.0f : 15.0f, 5));
    }

    // Each living soldier is a current member of the group it points at,
    // whose members are all living soldiers of its unit and who follows a
    // mneme with exactly those members.
    void CheckGroups() {
        for (auto& [unit, soldiers] : units) {
            for (CUnitSoldier* s : soldiers) {
                if (!(s->state & kArtefactHumanBit)) continue;
                CAIMnemePtr* g = s->trackedGroup;
                ASSERT_NE(g, nullptr) << "unit " << unit << "\n" << Dumps();
                const std::set<CAIActor*> current = Members(g->current, g->currentCount);
                EXPECT_TRUE(current.count(s)) << Dumps();
                for (CAIActor* a : current) {
                    EXPECT_EQ(a->GetGroupId(), unit);
                    EXPECT_TRUE(a->state & kArtefactHumanBit);
                }
                ASSERT_NE(g->mneme, nullptr);
                EXPECT_EQ(Members(g->mneme->members, g->mneme->memberCount), current) << Dumps();
                EXPECT_EQ(g->trackState, MNEMEPTR_RESET);
            }
        }
    }

    // Each group holds, once, every proximity of its player's lists that
    // names it, and its pressure is theirs.
    void CheckLinks() {
        for (uint32_t player = 0; player < count; ++player) {
            std::map<const CAIMnemePtr*, int> expected;
            for (CAIProximity* p = lists.enemyProximityLists[player]; p; p = p->NextOfPlayer(int32_t(player))) {
                const CAIMnemePtr* mine = p->playerA == int32_t(player) ? p->groupA : p->groupB;
                expected[mine] += 1;
            }
            for (uint32_t kind = 0; kind < kMnemeKinds; ++kind) {
                for (CAIMnemePtr* g : Groups(sets[player], kind)) {
                    int n = 0;
                    float pressure = 0.0f;
                    for (CAIProximity* p = g->enemyProximities; p && n < 1000; p = p->NextOfGroup(g)) {
                        n += 1;
                        pressure += p->distance * p->Other(g)->rating * 0.1220703125f;
                    }
                    EXPECT_EQ(n, expected[g]) << Dumps();
                    EXPECT_NEAR(g->enemyPressure, pressure, 1e-4f);
                }
            }
        }
    }

    // Whether an enemy proximity joins a group holding `a` and one holding `b`.
    bool Facing(const CUnitSoldier* a, const CUnitSoldier* b) const {
        for (CAIProximity* p = lists.enemyProximityLists[0]; p; p = p->NextOfPlayer(0))
            if ((p->groupA == a->trackedGroup && p->groupB == b->trackedGroup) ||
                (p->groupB == a->trackedGroup && p->groupA == b->trackedGroup))
                return true;
        return false;
    }

    std::map<int32_t, std::vector<CUnitSoldier*>> units;
};

TEST_F(MnemeWorldTest, UnitsKeepTheirGroupsAndCloseEnemiesStayPairedPassAfterPass) {
    std::set<CAIMnemePtr*> unitOneGroups;
    for (int pass = 0; pass < 8; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 2) {
            units[0][0]->Kill();
            units[0][3]->Kill();
        }
        if (pass == 3) {
            // Two of unit 1 walk off to the north, a pace apart (closer, a
            // pair splits into two soldiers of their own radii).
            units[1][3]->y = units[1][4]->y = 40.0f;
            units[1][3]->x = 17.5f;
            units[1][4]->x = 18.5f;
        }
        if (pass == 5)
            for (CUnitSoldier* s : units[2]) s->Kill();
        if (pass == 6) units[3][1]->Kill();
        PlannerPass();
        ASSERT_EQ(makeAnswer, PROXIMITY_DONE);
        CheckGroups();
        CheckLinks();
        EXPECT_TRUE(Facing(units[0][1], units[3][0])) << Dumps();
        EXPECT_TRUE(Facing(units[1][0], units[4][0])) << Dumps();
        EXPECT_FALSE(Facing(units[2][0], units[5][0]));
        EXPECT_FALSE(Facing(units[0][1], units[4][0]));
        if (pass >= 4) {
            // Split: the walkers have a group of their own, facing nobody;
            // the unit's first group keeps the three who stayed.
            CAIMnemePtr* stayed = units[1][0]->trackedGroup;
            CAIMnemePtr* walked = units[1][3]->trackedGroup;
            EXPECT_NE(stayed, walked);
            EXPECT_EQ(stayed->currentCount, 3u);
            EXPECT_EQ(walked->currentCount, 2u);
            EXPECT_EQ(stayed->initialCount, 5u);
            EXPECT_EQ(walked->enemyProximities, nullptr);
            unitOneGroups.insert(stayed);
            unitOneGroups.insert(walked);
        }
        if (pass >= 5) {
            for (CUnitSoldier* s : units[2]) EXPECT_EQ(s->trackedGroup, nullptr);
            uint32_t groups = 0;
            for (uint32_t kind = 0; kind < kMnemeKinds; ++kind) groups += uint32_t(Groups(sets[0], kind).size());
            EXPECT_EQ(groups, 3u) << Dumps();  // unit 0, unit 1's two halves
        }
    }
    EXPECT_EQ(unitOneGroups.size(), 2u);
    EXPECT_EQ(units[0][1]->trackedGroup->currentCount, 3u);
    EXPECT_EQ(units[3][0]->trackedGroup->currentCount, 4u);
    aiRoot_CheckHeap();
}

}  // namespace
