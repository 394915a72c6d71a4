// Army reference lists: adding and removing (a non-member, the same army
// twice), the clan set that outlives the armies, the troop sums and men per
// unit, and disbanding the broken armies of a list.
#include "strategy/sim/tests/army_fixture.h"

namespace {

class ArmyReferences : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        mHome = Town("Home", 1, 2);
        mFoe = Town("Foe", 2, 14);
    }
    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    // A list of the test's own, outside the heap.
    CArmyReferenceList mList{};
};

TEST_F(ArmyReferences, RemovingANonMemberChangesNothingAndDuplicatesGoOneAtATime) {
    army* a = Army(mHome);
    army* b = Army(mFoe);
    army* stranger = Army(mHome);
    mList.Add(a);
    mList.Add(b);
    mList.Add(a);
    EXPECT_EQ(Listed(mList), (std::vector<army*>{a, b, a}));
    mList.Remove(stranger);
    EXPECT_EQ(Listed(mList), (std::vector<army*>{a, b, a}));
    EXPECT_EQ(mList.tail->armyRecord, a);
    mList.Remove(a);  // the first reference only
    EXPECT_EQ(Listed(mList), (std::vector<army*>{b, a}));
    EXPECT_EQ(mList.head->prev, nullptr);
    mList.Remove(a);
    mList.Remove(b);
    EXPECT_EQ(mList.head, nullptr);
    EXPECT_EQ(mList.tail, nullptr);
    EXPECT_EQ(mList.FirstArmy(), nullptr);
    EXPECT_EQ(mList.FirstHome(), nullptr);
}

TEST_F(ArmyReferences, TheClanSetKeepsEachClanOnceAndOutlivesItsArmies) {
    army* a = Army(mHome);
    army* b = Army(mFoe);
    army* c = Army(mHome);
    mList.Add(a);
    mList.Add(b);
    mList.Add(c);
    EXPECT_EQ(mList.ClanCount(), 2);
    EXPECT_EQ(mList.ClanAt(0), 1);
    EXPECT_EQ(mList.ClanAt(1), 2);
    EXPECT_EQ(mList.ClanAt(2), 0);
    EXPECT_EQ(mList.FirstClan(), 1);
    EXPECT_EQ(mList.FirstHome(), mHome);
    mList.DeleteAll();
    EXPECT_EQ(mList.Count(), 0);
    EXPECT_EQ(mList.ClanCount(), 2);
    EXPECT_TRUE(mList.HasClan(2));
    // AddClan takes a clan again without asking; a full set takes no more.
    mList.AddClan(2);
    EXPECT_EQ(mList.ClanCount(), 3);
    for (int k = 0; k < 100; ++k) mList.AddClan(5);
    EXPECT_EQ(mList.ClanCount(), CLAN_LAST);
}

TEST_F(ArmyReferences, TroopSumsAndMenPerUnitEvenWithoutMen) {
    army* a = Army(mHome, {10, 5});
    army* b = Army(mFoe, {7});
    army* empty = Army(mHome, {});
    mList.Add(empty);
    // No manned slot in the list: no division by zero.
    EXPECT_EQ(mList.MenPerUnit(), 0);
    mList.Add(a);
    mList.Add(b);
    EXPECT_EQ(mList.CountTroops(), 22);
    EXPECT_EQ(mList.CountSlots(), 3);
    EXPECT_EQ(mList.MenPerUnit(), 7);
    mList.CacheTroops();
    mList.ClearTroops();
    EXPECT_EQ(mList.CountTroops(), 0);
    EXPECT_EQ(mList.CachedTroops(), 22);
    EXPECT_EQ(mList.IsEngineType(), 0);
    army_SetMen(a, 4, 1);
    army_SetTroopType(a, 4, 31);
    EXPECT_EQ(mList.IsEngineType(), 1);
}

TEST_F(ArmyReferences, BrokenArmiesAreDisbandedIntoTheirHomesAndLeaveTheList) {
    army* fighting = Army(mHome, {10});
    army* crewOnly = Army(mHome, {});
    army_SetMen(crewOnly, 0, 3);
    army_SetTroopType(crewOnly, 0, 30);
    fighting->moving = crewOnly->moving = 1;
    fighting->encounter = crewOnly;
    Forget(crewOnly);
    mList.Add(fighting);
    mList.Add(crewOnly);
    const float rams = *loc_StockField(mHome, GOODS_RAM);
    mList.DisbandBroken();
    EXPECT_EQ(Listed(mList), (std::vector<army*>{fighting}));
    EXPECT_EQ(fighting->moving, 0);
    EXPECT_EQ(fighting->encounter, nullptr);
    EXPECT_EQ(OwnArmies(mHome), (std::vector<army*>{fighting}));
    EXPECT_EQ(*loc_StockField(mHome, GOODS_RAM), rams + 1.0f);
}

}  // namespace
