// The military screen: boxes built from the location's armies and paged,
// locked boxes, the write-back, raising, disbanding and returning carried
// men, stationing, the mission tabs, the developer key P and what happens
// to the boxes when the simulation deletes an army.
#include <gtest/gtest.h>

#include "gfx2d/colour.h"
#include "kernel/crand.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/screen_link.h"

namespace frame_test {
namespace {

// The base of the tests here: two locations, with the screen looking at mHere. A test adds armies
// with Army, then either calls the screen's functions directly after Build or runs whole frames
// through Enter and Frame. The screen keeps its state in globals that outlive a test, so SetUp and
// TearDown both reset it.
class MilitaryScreen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        gLeaderArray = nullptr;  // the last test's heap is gone
        rmScreen_MilitaryReset();
        gMilitary.homeOnly = 0;
        // Lets the simulation tell the screen that a record is going, so deleting an army also
        // drops the pointers the screen holds to it.
        screenLink_SetForgetHook(mapView_ForgetRecord);
        mL = MakeLocations({5, 5});
        mHere = mL[0];
        // 40 idle people out of 100 are the start figures behind the numbers in the tests: the
        // pool box opens with 40, and 60 people are never idle.
        mHere->jobs[JOB_IDLE] = 40;
        mHere->population = 100.0f;
        mHere->populationShown = 100.0f;
    }
    void TearDown() override {
        // Reset while the armies and locations still exist, since the boxes point at their owners;
        // the base tear-down comes last.
        rmScreen_MilitaryReset();
        screenLink_SetForgetHook(nullptr);
        gMilitaryMode = 0;
        gMilitaryAgentTab = AGENT_TAB_NONE;
        gMilitaryMapOpen = 0;
        gLeaderArray = nullptr;
        FrameTest::TearDown();
    }
    // The new army joins the ring of its home, which is mHere when none is given. With men it gets
    // one filled slot, slot 0, of type 6; with 0 men its slots are left as the constructor made
    // them.
    army* Army(int men, loc_eco* home = nullptr) {
        army* a = new army(home ? home : mHere);
        if (men > 0) {
            a->slots[0].men = int16_t(men);
            a->slots[0].troopType = 6;
        }
        return a;
    }
    // The order matters: the boxes must exist before the paging, and marking them live, locked or
    // hidden depends on the page. Calling it again replaces the old boxes, so a box pointer taken
    // earlier must be looked up anew.
    void Build() {
        rmScreen_MilitaryBuildBoxes();
        rmScreen_MilitaryPageHotspots();
        rmScreen_MilitaryMarkBoxes();
    }
    // Armies whose troop boxes are live or locked on this page.
    int PanelsShown() {
        // Box 0 stands for its army's whole panel. A locked box still counts as shown; a hidden or
        // absent one does not.
        int shown = 0;
        for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
            const military_box* b = rmScreen_MilitaryFindBox(gMilitary.listed[i], 0);
            shown += b && b->state != MIL_BOX_HIDDEN;
        }
        return shown;
    }
    // In these tests callback 1 is the arrow to the next page and 2 the one back, so a missing
    // hotspot means there is no further page that way.
    bool HotspotWithCallback(int callback) {
        for (int i = 0; i < gHotspotCount; ++i)
            if (gHotspots[i].callback == callback) return true;
        return false;
    }
    // The page counts down from 0 as the screen moves right, and box positions are kept unshifted.
    // At page -2 the pool's x has grown by two strides and the sum takes them off again, so the
    // pool stays put on the display.
    int PoolDrawnX() { return gMilitary.pool->x + MIL_PANEL_STRIDE * gMilitary.page; }
    // Puts men in the hand without taking them from a box. The reset runs first and wipes the
    // other drag fields, so a test that needs a level or a source box must set it after this call.
    void Carry(int men, int type, int shield = 0, int armour = 0) {
        rmScreen_MilitaryDragReset();
        gMilitaryDrag.count = int16_t(men);
        gMilitaryDrag.type = int16_t(type);
        gMilitaryDrag.shield = int16_t(shield);
        gMilitaryDrag.armour = int16_t(armour);
        gMilitaryDrag.dragging = 1;
    }
    // Marks an army as a click would: bit 2 of its flag and the count have to move together. The
    // list is filled by Build, so call it after that, and once per army, as a second call would
    // count it twice.
    void Select(const army* a) {
        for (int16_t i = 0; i < gMilitary.listedCount; ++i)
            if (gMilitary.listed[i] == a) {
                gMilitary.flags[i] |= 2;
                ++gMilitary.selectedCount;
            }
    }

    std::vector<loc_eco*> mL;
    loc_eco* mHere = nullptr;
};

TEST_F(MilitaryScreen, FiveArmiesShowThreePanelsAndTwoPagesReachTheLast) {
    army* armies[5];
    for (army*& a : armies) a = Army(5);
    Build();
    ASSERT_EQ(gMilitary.listedCount, 5);
    // One pool box, and for each army a leader box and ten slot boxes: 1 + 5 * 11 = 56.
    EXPECT_EQ(gMilitary.boxCount, 1 + 5 * 11);
    EXPECT_EQ(PanelsShown(), 3);
    EXPECT_TRUE(HotspotWithCallback(1));
    EXPECT_FALSE(HotspotWithCallback(2));
    EXPECT_EQ(PoolDrawnX(), MIL_POOL_X);

    // One step right shows armies 1 to 3, so there are pages on both sides; the second step
    // reaches armies 2 to 4 and the arrow onward goes.
    rmScreen_MilitaryPageNext();
    EXPECT_TRUE(HotspotWithCallback(1));
    EXPECT_TRUE(HotspotWithCallback(2));
    rmScreen_MilitaryPageNext();
    EXPECT_FALSE(HotspotWithCallback(1));
    EXPECT_EQ(PanelsShown(), 3);
    // Paging hides boxes but keeps them, so the box of an army off the page can still be found.
    EXPECT_EQ(rmScreen_MilitaryFindBox(armies[0], 0)->state, MIL_BOX_HIDDEN);
    EXPECT_EQ(rmScreen_MilitaryFindBox(armies[2], 0)->state, MIL_BOX_LIVE);
    EXPECT_EQ(rmScreen_MilitaryFindBox(armies[4], 0)->state, MIL_BOX_LIVE);
    EXPECT_EQ(PoolDrawnX(), MIL_POOL_X);
    // The scroll grows in pixels while the page falls: page -2 is a scroll of two strides.
    EXPECT_EQ(gMilitary.scroll, 2 * MIL_PANEL_STRIDE);

    rmScreen_MilitaryPageTo(0);
    EXPECT_EQ(gMilitary.page, 0);
    EXPECT_EQ(PoolDrawnX(), MIL_POOL_X);
    EXPECT_EQ(PanelsShown(), 3);
}

// An army's boxes can be changed only while it is at home here, not stationed and not marked as
// moving. Index -1 asks for the leader box and 4 for a slot, to show that the lock covers both
// kinds.
TEST_F(MilitaryScreen, BoxesOfArmiesAwayOnOrderThirteenOrLockedAreLocked) {
    struct Case {
        const char* what;
        void (*set)(army*, loc_eco* other);
        uint8_t state;
    } cases[] = {
        {"at home", [](army*, loc_eco*) {}, MIL_BOX_LIVE},
        {"another home", [](army* a, loc_eco* other) { a->home = other; }, MIL_BOX_LOCKED},
        {"order 13", [](army* a, loc_eco*) { a->order = ARMY_STATIONED; }, MIL_BOX_LOCKED},
        {"lock byte", [](army* a, loc_eco*) { a->moving = 1; }, MIL_BOX_LOCKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        army* a = Army(3);
        loc_eco* home = a->home;
        c.set(a, mL[1]);
        Build();
        EXPECT_EQ(rmScreen_MilitaryFindBox(a, -1)->state, c.state);
        EXPECT_EQ(rmScreen_MilitaryFindBox(a, 4)->state, c.state);
        // The pool belongs to the location, so no army's state locks it.
        EXPECT_EQ(gMilitary.pool->state, MIL_BOX_LIVE);
        // The home was changed by hand while the army stayed in the ring of its first location, so
        // the true one is put back before the delete takes it out of that ring.
        a->home = home;
        a->moving = 0;
        // Boxes go before their army, so none is left pointing at a deleted owner.
        rmScreen_MilitaryFreeBoxes();
        delete a;
    }
}

TEST_F(MilitaryScreen, ABoxBuiltFromASlotAndTheLeaderBoxFollowTheRecords) {
    army* a = Army(0);
    a->slots[6].men = 12;
    a->slots[6].troopType = 8;
    a->slots[6].defenceCode = 2;
    a->slots[6].rank = 0.5f;
    Build();
    const military_box* b = rmScreen_MilitaryFindBox(a, 6);
    ASSERT_NE(b, nullptr);
    // Slot 6 falls in the second column of the first panel: 36 for the panel's left edge plus one
    // box width of 30 gives 66.
    EXPECT_EQ(b->x, 36 + 30 * 1);
    EXPECT_EQ(b->y, 147);
    EXPECT_EQ(b->count, 12);
    EXPECT_EQ(b->type, 8);
    EXPECT_EQ(b->shield, 2);
    // The filled slot of type 8 gets text 808, while slot 0, which has no men, gets the text of an
    // empty box, 885.
    EXPECT_EQ(b->tooltipText, 808);
    EXPECT_EQ(rmScreen_MilitaryFindBox(a, 0)->tooltipText, 885);
    const military_box* lb = rmScreen_MilitaryFindBox(a, -1);
    EXPECT_EQ(lb->y, 225);
    // The army has no leader, and its leader box then has both count and type 0.
    EXPECT_EQ(lb->count, 0);
    EXPECT_EQ(lb->type, 0);
}

TEST_F(MilitaryScreen, WritingBackThePoolAfterTakingTwelveLowersPopulationAndBase) {
    Build();
    // The pool opened with 40, so this leaves 28. The write-back finds the difference of 12 from
    // the idle count and takes it from both population figures: 100 - 12 = 88.
    gMilitary.pool->count = int16_t(gMilitary.pool->count - 12);
    rmScreen_MilitaryBoxWriteBack(gMilitary.pool);
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 28);
    EXPECT_EQ(mHere->population, 88.0f);
    EXPECT_EQ(mHere->populationShown, 88.0f);

    army* a = Army(0);
    Build();
    military_box* b = rmScreen_MilitaryFindBox(a, 3);
    b->count = 12;
    b->type = 13;
    b->armour = 1;
    // For a slot box the write-back copies count, type and codes into the army's slot, even one
    // that was empty before; an army box has no population to adjust.
    rmScreen_MilitaryBoxWriteBack(b);
    EXPECT_EQ(a->slots[3].men, 12);
    EXPECT_EQ(a->slots[3].troopType, 13);
    EXPECT_EQ(a->slots[3].armourCode, 1);
}

// A raised army must be visible at once. With fewer than three armies it takes the next free
// panel; with more, the screen pages until it stands in the third.
TEST_F(MilitaryScreen, ANewArmyIsShownInItsPlaceOrAsTheThirdPanel) {
    struct Case {
        int before;
        int page;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {4, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        for (int i = 0; i < c.before; ++i) Army(1);
        Carry(30, 6);
        rmScreen_MilitaryRaiseArmy();
        EXPECT_EQ(gMilitary.page, c.page);
        // The ring is circular and new armies go in at its end, so the one before the head is the
        // newest.
        army* raised = mHere->armyRing->prev;
        const military_box* b = rmScreen_MilitaryFindBox(raised, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->state, MIL_BOX_LIVE);
        // Turns the box's unshifted x back into a panel number on the display. For the fifth army,
        // x is 36 plus four strides, and 4 + (-2) = 2, the third panel.
        const int panel = (b->x - 36) / MIL_PANEL_STRIDE + gMilitary.page;
        EXPECT_EQ(panel, c.before < 2 ? c.before : 2);
        // Clears this case away, boxes before armies, so that the next one starts from an empty
        // ring and its own count.
        rmScreen_MilitaryFreeBoxes();
        while (mHere->armyRing) delete mHere->armyRing;
    }
}

// A slot takes at most 25 men, so an army takes 10 * 25 = 250 and the other 50 stay in the hand
// with their type. The carried shield, armour and level go to each slot as defenceCode, armourCode
// and rank.
TEST_F(MilitaryScreen, RaisingThreeHundredFillsTenSlotsAndKeepsFiftyCarried) {
    Carry(300, 6, 2, 1);
    gMilitaryDrag.level = 0.25f;
    rmScreen_MilitaryRaiseArmy();
    army* a = mHere->armyRing;
    ASSERT_NE(a, nullptr);
    for (const army_TroopSlot& s : a->slots) {
        EXPECT_EQ(s.men, 25);
        EXPECT_EQ(s.troopType, 6);
        EXPECT_EQ(s.defenceCode, 2);
        EXPECT_EQ(s.armourCode, 1);
        EXPECT_EQ(s.rank, 0.25f);
    }
    EXPECT_EQ(gMilitaryDrag.count, 50);
    EXPECT_EQ(gMilitaryDrag.type, 6);

    // The rest raises a second army, and nothing is carried after.
    rmScreen_MilitaryRaiseArmy();
    EXPECT_EQ(mHere->armyCount, 2);
    EXPECT_EQ(army_CountTroops(mHere->armyRing->next), 50);
    EXPECT_EQ(gMilitaryDrag.count, 0);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());
}

TEST_F(MilitaryScreen, TheRaiseButtonFiresOncePerVisit) {
    Enter(SCREEN_TMILITAR);
    const surface_type& s = gSurfaces[gPanels[PANEL_BOX_AREA].index];
    // One press takes three frames: hover, hold, release. The screen sees the button change only
    // between frames, so the steps can't be merged; the clock moves on before each frame.
    auto press = [&](int x, int y) {
        MouseAt(s.x + x, s.y + y);
        gNow += 20;
        Frame();
        gMouse.leftHeld = 1;
        gNow += 20;
        Frame();
        gMouse.leftHeld = 0;
        gNow += 20;
        Frame();
    };
    // 300 carried: the first army takes 250 and the button stays enabled.
    Carry(300, 6);
    press(330, 20);
    EXPECT_EQ(mHere->armyCount, 1);
    EXPECT_EQ(gMilitaryDrag.count, 50);
    press(331, 21);  // still on the button: it waits for the mouse to leave
    EXPECT_EQ(mHere->armyCount, 1);
    // Leaving the button is what arms it again. This spot is still in the box area but off the
    // button, and the 50 men stay in the hand.
    press(200, 20);  // away
    press(330, 20);
    EXPECT_EQ(mHere->armyCount, 2);
    EXPECT_EQ(gMilitaryDrag.count, 0);
}

TEST_F(MilitaryScreen, DisbandingTwoSelectedDisbandsOnlyTheOneAtHome) {
    army* home = Army(10);
    army* away = Army(10);
    // Moved off its location but still belonging to it: the army is in mHere's ring and list, yet
    // does not count as at home.
    away->x += 5.0f;
    ASSERT_FALSE(army_IsAtHome(away));
    Build();
    Select(home);
    Select(away);
    rmScreen_MilitaryDisband(mHere);
    EXPECT_EQ(mHere->armyCount, 1);
    EXPECT_EQ(mHere->armyRing, away);
    // The selection is cleared for both armies, including the one that could not be disbanded.
    EXPECT_EQ(gMilitary.selectedCount, 0);
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) EXPECT_EQ(gMilitary.flags[i] & 2, 0);
    // The ten men of the disbanded army join the 40 idle.
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 50);
    // Men of type 6 carry weapon 1: goods 22.
    EXPECT_EQ(rm_GetLocationGoods(mHere, 22), 10);
    // The boxes form a circle that starts at the pool, so the walk ends when it comes back there.
    // What is left must belong to the remaining army.
    for (military_box* b = gMilitary.pool->next; b != gMilitary.pool; b = b->next) EXPECT_EQ(b->owner, away);
}

TEST_F(MilitaryScreen, CarriedMenAndWagonsGoBackToTheStoresAndPopulation) {
    // Wagons are not people: two of them add 2 to goods 43 and leave the idle count at 40. Men go
    // back to the idle and their gear to the stores, weapon n as goods 21 + n, so weapon 3 is
    // goods 24. The 12 men with shield 2 also give back 12 of goods 37.
    struct Case {
        const char* what;
        int men, type, shield;
        int idle;
        std::vector<std::pair<int, int>> goods;
    } cases[] = {
        {"two wagons of type 31", 2, 31, 0, 40, {{43, 2}, {22, 0}}},
        {"12 of type 6 with shield 2", 12, 6, 2, 52, {{22, 12}, {37, 12}, {43, 0}}},
        {"men of type 13 carry weapon 3", 4, 13, 0, 44, {{24, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mHere->jobs[JOB_IDLE] = 40;
        mHere->population = mHere->populationShown = 100.0f;
        // Takes out of each store exactly what it holds, so the amounts checked below come from
        // this case alone.
        for (int g = 21; g < 45; ++g) rm_AddLocationGoods(mHere, g, -rm_GetLocationGoods(mHere, g));
        Build();
        Carry(c.men, c.type, c.shield);
        rmScreen_MilitaryReturnCarried(mHere);
        EXPECT_EQ(mHere->jobs[JOB_IDLE], c.idle);
        // The 60 people who are not idle stay as they were, so 52 idle makes a population of 112.
        EXPECT_EQ(mHere->population, 60.0f + float(c.idle));
        EXPECT_EQ(mHere->populationShown, 60.0f + float(c.idle));
        // The pool box on the screen must follow the location, or a later write-back would undo
        // the return.
        EXPECT_EQ(gMilitary.pool->count, c.idle);
        for (auto [goods, amount] : c.goods) EXPECT_EQ(rm_GetLocationGoods(mHere, goods), amount) << goods;
        EXPECT_FALSE(rmScreen_MilitaryCarriesMen());
    }
}

TEST_F(MilitaryScreen, ADeletedArmyLeavesNoBoxSelectionOrMissionBehind) {
    army* a = Army(5);
    army* b = Army(5);
    Build();
    Select(a);
    gMilitaryMissionArmy = a;
    // The delete reaches the screen through the forget hook. It drops the boxes of both armies,
    // the selection and the mission army at once, and only marks a rebuild, as the army is still
    // being taken apart.
    delete a;
    EXPECT_EQ(gMilitary.pool, nullptr);
    EXPECT_EQ(gMilitary.selectedCount, 0);
    EXPECT_EQ(gMilitaryMissionArmy, nullptr);
    EXPECT_EQ(gMilitary.rebuild, 1);
    // The next pass sees the rebuild mark and makes the boxes again from the armies that are left.
    rmScreen_MilitaryClick();
    ASSERT_EQ(gMilitary.listedCount, 1);
    EXPECT_EQ(gMilitary.listed[0], b);
    for (military_box* x = gMilitary.pool->next; x != gMilitary.pool; x = x->next) EXPECT_EQ(x->owner, b);
}

TEST_F(MilitaryScreen, StationingTakesOnlyVisitorsAndFreesTheirLeaderWithHisRating) {
    leader_CreateAll();
    army* visitor = Army(5, mL[1]);
    leader_AssignToLocation(mL[1], 7, 33);
    // An army stores its leader as his number plus one, so that 0 can mean none: 8 is leader 7.
    // The leader points back at the army, and the two links have to agree.
    visitor->leader = 8;
    leader_Get(7)->army = visitor;
    // A visitor belongs to another location's ring and is known here only through this list, which
    // Build reads along with the ring: one visitor and one own army make two.
    mHere->armiesPresent.Add(visitor);
    army* own = Army(5);
    Build();
    ASSERT_EQ(gMilitary.listedCount, 2);
    Select(visitor);
    Select(own);
    // For the visitor this changes the home, moves it from one ring to the other, takes it off the
    // visitors' list and parts it from its leader. He becomes a free leader of this location and
    // keeps his worth of 33.
    rmScreen_MilitaryStation();
    EXPECT_EQ(visitor->home, mHere);
    EXPECT_EQ(visitor->leader, 0);
    EXPECT_EQ(visitor->order, ARMY_IDLE);
    EXPECT_EQ(mHere->armyCount, 2);
    EXPECT_EQ(mL[1]->armyCount, 0);
    EXPECT_EQ(mHere->armiesPresent.GetFirst(), nullptr);
    EXPECT_EQ(leader_Get(7)->home, mHere);
    EXPECT_EQ(leader_Get(7)->worth, 33);
    EXPECT_EQ(leader_Get(7)->army, nullptr);
    // The own army stays selected.
    EXPECT_EQ(gMilitary.selectedCount, 1);
    rmScreen_MilitaryFreeLeaders();
    ASSERT_EQ(gMilitary.freeCount, 1);
    // freeLeaders holds places in the location's own leader table, not leader numbers, so it takes
    // a second lookup to get 7.
    EXPECT_EQ(mHere->leaders[gMilitary.freeLeaders[0]], 7);
}

TEST_F(MilitaryScreen, KeyPHeldForThirtyFramesTakesEachLeaderOnce) {
    leader_CreateAll();
    // Every leader lives elsewhere, which leaves them to be taken as prisoners here.
    for (int n = 0; n < LEADER_COUNT; ++n) leader_Get(n)->home = mL[1];
    gMilitaryMode = 2;
    keyState[KEY_P] = 0x80;
    // A fixed seed makes the same leaders come up in each run.
    crand_Seed(7);
    // The key stays down, so the call may act on any of the 30 frames. A leader who is already a
    // prisoner must not be added again.
    for (int frame = 0; frame < 30; ++frame) rmScreen_MilitaryKeyP();
    keyState[KEY_P] = 0;
    EXPECT_GT(mHere->prisoners.count, 0);
    for (CPrisoner* p = mHere->prisoners.head; p; p = p->next)
        for (CPrisoner* q = p->next; q; q = q->next) EXPECT_NE(p->leader, q->leader);
}

TEST_F(MilitaryScreen, MissionTabsEnableByLeaderAndMenAndOrderTwelveStaysOnTheScreen) {
    leader_CreateAll();
    army* a = Army(12);
    Build();
    Select(a);
    rmScreen_MilitaryMissionTabs();
    // Entry 0 is unused, as tabs count from 1. Without a leader only tabs 1, 5, 6 and 8 are open
    // to the 12 men.
    const uint8_t noLeader[9] = {0, 1, 0, 0, 0, 1, 1, 0, 1};
    for (int t = 1; t <= 8; ++t) EXPECT_EQ(gMilitary.tabEnabled[t], noLeader[t]) << t;
    a->leader = 3;
    rmScreen_MilitaryMissionTabs();
    for (int t = 1; t <= 6; ++t) EXPECT_EQ(gMilitary.tabEnabled[t], 1) << t;
    EXPECT_EQ(gMilitary.tabEnabled[7], 0);  // more than ten men
    EXPECT_EQ(gMilitary.tabEnabled[8], 1);

    // Tab 8 trains: no map, the army keeps its new order and is deselected.
    gHoveredSurface = gPanels[PANEL_BOX_AREA].index = 3;
    // Tabs are 37 pixels apart from x = 16, so tab 8 starts at 275 and this is 5 pixels inside it.
    gPanelMouse.x = 16 + 37 * 7 + 5;
    gPanelMouse.y = 70;
    mouseState.leftHeld = 1;
    // Held and changed together make a fresh press; held alone is a button kept down and does not
    // fire a tab.
    mouseState.leftChanged = 1;
    rmScreen_MilitaryMissionTabs();
    EXPECT_EQ(a->order, ARMY_TRAINING);
    EXPECT_EQ(gMilitaryMissionArmy, a);
    EXPECT_EQ(gMilitaryMapOpen, 0);
    EXPECT_EQ(gMilitary.selectedCount, 0);
}

TEST_F(MilitaryScreen, TheMissionLineNamesTheOrderOrSaysItIsInvalid) {
    // With no mission army set the call still returns a text, the same one an order that is no
    // mission gets.
    EXPECT_STREQ(rmScreen_MilitaryMissionLine(), "Invalid mission type!!!");
    army* a = Army(1);
    gMilitaryMissionArmy = a;
    a->order = ARMY_STATIONED;
    EXPECT_STREQ(rmScreen_MilitaryMissionLine(), "Invalid mission type!!!");
}

// Levels outside 0 to 1 are held at the ends, so -3 gives font 16 and 40 gives 19, and no font
// outside the four is picked.
TEST_F(MilitaryScreen, CountFontsStayWithinSixteenToNineteen) {
    const struct {
        float level;
        int font;
    } cases[] = {{0.0f, 16}, {0.3f, 17}, {1.0f, 19}, {-3.0f, 16}, {40.0f, 19}};
    for (const auto& c : cases) EXPECT_EQ(rmScreen_MilitaryLevelFont(c.level), c.font) << c.level;
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// Screen 10 drawn whole in both pixel forms, in each of its three modes:
// the pictures of its banks land where they belong.
class MilitaryScreenForms : public MilitaryScreen, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the display is in this pixel form from the start.
        mIs555 = GetParam();
        MilitaryScreen::SetUp();
    }
    // Probes are given relative to a panel; its surface's position turns them into screen
    // coordinates.
    uint16_t PanelPixel(int panel, int x, int y) const {
        const surface_type& s = gSurfaces[gPanels[panel].index];
        return ScreenPixel(s.x + x, s.y + y);
    }
    void Over(int panel, int x, int y) {
        const surface_type& s = gSurfaces[gPanels[panel].index];
        MouseAt(s.x + x, s.y + y);
        gNow += 20;
        Frame();
    }
    // The mouse stays where it clicked, so hover looks remain until the next Over moves it away.
    void Click(int panel, int x, int y) {
        Over(panel, x, y);
        gMouse.leftHeld = 1;
        gNow += 20;
        Frame();
        gMouse.leftHeld = 0;
        gNow += 20;
        Frame();
    }
    // The second bank's frame n as the display holds it.
    uint16_t F(int n) const {
        // A frame of the test bank is filled with one value, 0x0500 + n. For the 555 form red and
        // green move down one bit, which drops the lowest green bit, and blue stays. Frame 190 is
        // 0x05BE and becomes 0x02DE.
        const uint16_t v = uint16_t(0x0500 + n);
        return mIs555 ? uint16_t(((v >> 1) & 0x7FE0) | (v & 0x1F)) : v;
    }
    struct Probe {
        const char* what;
        int panel, x, y;
        uint16_t value;
    };
    void Check(const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(PanelPixel(p.panel, p.x, p.y), p.value);
        }
    }
};

TEST_P(MilitaryScreenForms, GoldenProbesOfEachMode) {
    Army(5);  // order 5, at home: order pictures 3 and 13
    Enter(SCREEN_TMILITAR);
    // Rests the mouse where no button is, so the probes meet plain looks and not hovered ones.
    Over(PANEL_BOX_AREA, 200, 120);
    Check({
        {"order picture", PANEL_ARMY, 28, 54, F(3)},
        {"order picture below", PANEL_ARMY, 28, 218, F(13)},
        {"agent frame", PANEL_ARMY, 562, 49, F(20)},
        {"troop box of type 6", PANEL_ARMY, 38, 81, F(28 + 6)},
        {"pool box", PANEL_ARMY, 573, 58, F(28 + 29)},
        {"armies background", PANEL_BOX_AREA, 4, 48, F(190)},
        {"first mission tab, off", PANEL_BOX_AREA, 16, 61, F(122)},
        {"eighth mission tab, off", PANEL_BOX_AREA, 16 + 37 * 7, 61, F(129)},
    });
    Click(PANEL_BOX_AREA, 20, 20);
    EXPECT_EQ(gMilitaryMode, 1);
    // The click left the mouse on the mode button; it moves off so that the button shows its plain
    // look for this mode.
    Over(PANEL_BOX_AREA, 200, 120);
    Check({
        {"stores background", PANEL_BOX_AREA, 4, 48, F(212)},
        {"stores mode's button", PANEL_BOX_AREA, 3, 0, F(89)},
    });
    Click(PANEL_BOX_AREA, 70, 20);
    EXPECT_EQ(gMilitaryMode, 2);
    Over(PANEL_BOX_AREA, 200, 120);
    Check({
        {"prisoners backdrop", PANEL_BOX_AREA, 4, 48, F(154)},
        {"release, greyed", PANEL_BOX_AREA, 248, 59, F(152)},
        {"persuade, greyed", PANEL_BOX_AREA, 284, 97, F(150)},
        {"prisoner mode's button", PANEL_BOX_AREA, 52, 0, F(89)},
    });
}

INSTANTIATE_TEST_SUITE_P(BothForms, MilitaryScreenForms, ::testing::Values(false, true));

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

TEST_F(MilitaryScreen, LeavingWithTheMapShownAndNoOrderGivenRestoresTheOrder) {
    leader_CreateAll();
    army* a = Army(5);
    a->leader = 2;
    Build();
    Select(a);
    gHoveredSurface = gPanels[PANEL_BOX_AREA].index = 3;
    gPanelMouse.x = 20;  // tab 1: home
    gPanelMouse.y = 70;
    mouseState.leftHeld = 1;
    mouseState.leftChanged = 1;
    // The tab gives the army its order at once, before a target is picked, and the old order is
    // remembered so that it can be put back.
    rmScreen_MilitaryMissionTabs();
    EXPECT_EQ(a->order, ARMY_RETURNING);
    EXPECT_EQ(a->moving, 1);
    // -1 is a map that has been asked for but not yet drawn; it turns positive once frames run.
    EXPECT_EQ(gMilitaryMapOpen, -1);
    // Held on: the tabs wait for the release, frame by frame.
    a->order = ARMY_AT_HOME;
    // The order was set back by hand just before, so if the held button fired the tab again, it
    // would show as ARMY_RETURNING.
    rmScreen_MilitaryMissionTabs();
    EXPECT_EQ(a->order, ARMY_AT_HOME);
    a->order = ARMY_RETURNING;
    rmScreen_MilitaryRestoreMission();
    EXPECT_EQ(a->order, ARMY_AT_HOME);
    EXPECT_EQ(a->moving, 0);
    // With the order given by the map, nothing is put back.
    a->order = ARMY_RETURNING;
    // This flag tells the restore that the map finished the order, so the remembered one is now
    // out of date.
    gMilitaryOrderGiven = 1;
    rmScreen_MilitaryRestoreMission();
    EXPECT_EQ(a->order, ARMY_RETURNING);
    gMilitaryOrderGiven = 0;
}

TEST_F(MilitaryScreen, ALeaderWhoLeftHisArmyIsDroppedFromItsBoxOnTheNextFrame) {
    leader_CreateAll();
    army* a = Army(5);
    a->leader = 4;
    leader_Get(3)->army = a;
    Build();
    // The box type is built from the army's leader field, which is the number plus one: leader 3
    // gives MIL_LEADER_TYPE + 4.
    ASSERT_EQ(rmScreen_MilitaryFindBox(a, -1)->type, MIL_LEADER_TYPE + 4);
    a->leader = 0;  // the simulation took him
    // Nothing announces the change, so each pass has to compare the leader box with its army and
    // empty it when they differ.
    rmScreen_MilitaryClick();
    military_box* b = rmScreen_MilitaryFindBox(a, -1);
    EXPECT_EQ(b->type, 0);
    EXPECT_EQ(b->count, 0);
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// Portraits come in the order leaders, prisoners, visiting armies'
// leaders, two frames each, a leader named twice loading once; a leader
// box shows his small picture and the trade screen's guard his strip one.
TEST_F(MilitaryScreen, PortraitsLoadInOrderAndTheBoxesAndTheGuardFindThem) {
    leader_CreateAll();
    leader_AssignToLocation(mHere, 3, 10);
    leader_AssignToLocation(mHere, 7, 10);
    leader_Get(5)->home = mL[1];
    // Leader 5 belongs elsewhere and gets his portrait only because he is a prisoner here.
    mHere->prisoners.Add(leader_Get(5));
    army* visitor = Army(4, mL[1]);
    visitor->leader = 8;  // leader 7 again
    mHere->armiesPresent.Add(visitor);
    army* own = Army(4);
    own->leader = 4;  // leader 3
    rmScreen_MilitaryLoadPortraits();
    const int32_t base = gMilitary.portraitBase;
    // Leaders 3, 7 and 5 at two frames each make six; the visitor's leader 7 and the own army's
    // leader 3 were loaded already.
    EXPECT_EQ(draw2d_FrameCount(), base + 6);
    const struct {
        // Takes the leader's own number, not the number plus one that armies store. Anyone without
        // a loaded portrait gives -1.
        int leader;
        int32_t frame;
    } expected[] = {{3, base}, {7, base + 2}, {5, base + 4}, {4, -1}, {60, -1}, {-1, -1}};
    for (const auto& e : expected) EXPECT_EQ(rmScreen_MilitaryPortraitFrame(e.leader), e.frame) << e.leader;
    // The source pictures lie two to a leader, so leader 7 starts at 2 * 7 = 14.
    EXPECT_EQ(FrameValue(base + 2), 0x0C00 + 14);
    Build();
    const military_box* b = rmScreen_MilitaryFindBox(own, -1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, MIL_LEADER_TYPE + 4);
    // The drawing code adds the type to the box's frame, so for a leader box the frame is set to
    // cancel it out. The sum lands on the second of leader 3's pictures, 2 * 3 + 1.
    EXPECT_EQ(FrameValue(b->frame + b->type), 0x0C00 + 2 * 3 + 1);
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// Leaving the screen puts carried men back in the box they came from, or,
// when a rebuild took that box, back into the location's people.
TEST_F(MilitaryScreen, LeavingTheScreenLosesNoCarriedMan) {
    army* a = Army(10);
    Build();
    military_box* b = rmScreen_MilitaryFindBox(a, 0);
    // Taking six of ten men by hand: the box keeps 4, the write-back puts that in the slot, and
    // the six are then only in the drag.
    b->count = 4;
    rmScreen_MilitaryBoxWriteBack(b);
    Carry(6, 6);
    gMilitaryDrag.source = b;
    rmScreen_MilitaryCancelDrag();
    EXPECT_EQ(a->slots[0].men, 10);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());

    b = rmScreen_MilitaryFindBox(a, 0);
    b->count = 4;
    rmScreen_MilitaryBoxWriteBack(b);
    Carry(6, 6);
    gMilitaryDrag.source = b;
    Build();  // the box is gone
    // The rebuild must clear the source, as it would otherwise point at a freed box.
    EXPECT_EQ(gMilitaryDrag.source, nullptr);
    rmScreen_MilitaryCancelDrag();
    // With no box to return to, the six men join the idle people, 40 + 6 = 46, and the slot keeps
    // its 4.
    EXPECT_EQ(a->slots[0].men, 4);
    EXPECT_EQ(mHere->jobs[JOB_IDLE], 46);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A free leader picked from the strip raises an army of his own; one who
// has an army is not in the strip.
TEST_F(MilitaryScreen, AFreeLeaderPickedFromTheStripRaisesHisOwnArmy) {
    leader_CreateAll();
    leader_AssignToLocation(mHere, 2, 10);
    leader_AssignToLocation(mHere, 6, 10);
    army* led = Army(3);
    led->leader = 3;
    // Leader 2 now leads an army, which leaves leader 6 as the one free man and so the first in
    // the strip.
    leader_Get(2)->army = led;
    gHoveredSurface = gPanels[PANEL_BOX_AREA].index = 3;
    gPanelMouse.x = 340;  // the strip's first portrait
    gPanelMouse.y = 90;
    mouseState.leftHeld = 1;
    mouseState.leftChanged = 1;
    rmScreen_MilitaryLeaderStrip();
    ASSERT_EQ(gMilitary.freeCount, 1);
    ASSERT_TRUE(rmScreen_MilitaryCarriesMen());
    // A carried leader uses the same coding as a leader box: leader 6 is MIL_LEADER_TYPE + 7.
    EXPECT_EQ(gMilitaryDrag.type, MIL_LEADER_TYPE + 7);
    rmScreen_MilitaryRaiseArmy();
    army* raised = mHere->armyRing->prev;
    ASSERT_NE(raised, led);
    EXPECT_EQ(raised->leader, 7);
    EXPECT_EQ(leader_Get(6)->army, raised);
    // The leader alone is enough to raise an army; its slots stay empty.
    EXPECT_EQ(army_CountTroops(raised), 0);
    EXPECT_FALSE(rmScreen_MilitaryCarriesMen());
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// The looks that follow the mouse: a strip arrow's hover look one pixel up
// and left and its pressed look in its place, an agent icon's outline
// (the panels redrawn for it alone), and the map's return button.
TEST_P(MilitaryScreenForms, ArrowsAgentsAndTheReturnButtonFollowTheMouse) {
    leader_CreateAll();
    // Six free leaders are more than the strip shows at once, so it has somewhere to scroll.
    for (int n = 0; n < 6; ++n) leader_AssignToLocation(mHere, n, 10);
    mHere->agentsReady[2] = 1;  // a spy
    Army(5);
    Enter(SCREEN_TMILITAR);
    Over(PANEL_BOX_AREA, 680, 95);
    Check({{"right arrow", PANEL_BOX_AREA, 675, 90, F(136)}, {"its hover look", PANEL_BOX_AREA, 674, 89, F(135)}});
    gMouse.leftHeld = 1;
    gNow += 20;
    Frame();
    EXPECT_EQ(gMilitary.freeScroll, 1);
    Check({{"its pressed look", PANEL_BOX_AREA, 675, 90, F(137)},
           {"the left arrow, not hovered", PANEL_BOX_AREA, 315, 90, F(133)}});
    gMouse.leftHeld = 0;
    Over(PANEL_BOX_AREA, 200, 120);
    // This pixel lies just outside the arrow's own picture, so it tells whether the hover look has
    // gone.
    EXPECT_NE(PanelPixel(PANEL_BOX_AREA, 674, 89), F(135));

    Over(PANEL_ARMY, 300, 300);
    // The same pixel is read with the mouse away and then on the icon, so the outline colour is
    // shown to come from hovering.
    EXPECT_NE(PanelPixel(PANEL_ARMY, 580, 106), pix16_PackRgb(30, 30, 30));
    Over(PANEL_ARMY, 580, 112);
    EXPECT_EQ(PanelPixel(PANEL_ARMY, 580, 106), pix16_PackRgb(30, 30, 30));

    // Tab 1 of the selected army shows the map; over the return button its
    // hover look.
    Click(PANEL_ARMY, 100, 40);
    ASSERT_EQ(gMilitary.selectedCount, 1);
    Click(PANEL_BOX_AREA, 20, 70);
    // The click only asks for the map; a further frame puts it on the display and makes
    // gMilitaryMapOpen positive.
    Over(PANEL_ARMY, 100, 100);
    ASSERT_GT(gMilitaryMapOpen, 0);
    Check({{"return button", PANEL_ARMY, 192, 286, F(130)}});
    Over(PANEL_ARMY, 200, 300);
    Check({{"return button, hovered", PANEL_ARMY, 192, 286, F(131)}});
}

// The wheel scrolls the strip or the list of the mode under the mouse;
// the stores list turns the other way.
TEST_F(MilitaryScreen, TheWheelScrollsTheStripsAndTheStoresList) {
    leader_CreateAll();
    for (int n = 0; n < 6; ++n) leader_AssignToLocation(mHere, n, 10);
    for (int item = 0; item < 10; ++item) rm_AddLocationGoods(mHere, 21 + item, 1);
    Build();
    gHoveredSurface = gPanels[PANEL_BOX_AREA].index = 3;
    gPanelMouse.x = 200;
    gPanelMouse.y = 20;
    // The cases run in order and share the scroll positions, so each expected value builds on the
    // last. The strip stops at 2 with six leaders and the stores list at 3 with ten goods; a
    // repeated value is a turn against the end.
    struct Case {
        int mode, notches;
        int16_t* scroll;
        int16_t expected;
    } cases[] = {
        {0, 120, &gMilitary.freeScroll, 1},   {0, 120, &gMilitary.freeScroll, 2},
        {0, 120, &gMilitary.freeScroll, 2},   {0, -120, &gMilitary.freeScroll, 1},
        {1, -120, &gMilitary.storeScroll, 1}, {1, -120, &gMilitary.storeScroll, 2},
        {1, -120, &gMilitary.storeScroll, 3}, {1, -120, &gMilitary.storeScroll, 3},
        {1, 120, &gMilitary.storeScroll, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " wheel " << c.notches);
        gMilitaryMode = uint8_t(c.mode);
        mouseState.dz = c.notches;
        rmScreen_MilitaryClick();
        // The wheel movement is cleared by hand, as no frame runs here to do it.
        mouseState.dz = 0;
        EXPECT_EQ(*c.scroll, c.expected);
    }
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A location picked on the map, or another picked, redraws the panels
// once; the same pick again does not.
TEST_F(MilitaryScreen, AnotherLocationPickedOnTheMapRedrawsThePanels) {
    Build();
    // The order of the cases matters, as each pick is compared with the one before. An army counts
    // as no location, so going from mL[0] to an army is a change, and from there to nothing is
    // not.
    struct Case {
        const char* what;
        void* picked;
        int kind;
        uint8_t redraw;
    } cases[] = {
        {"a location picked", mL[1], PICKED_LOCATION, 1}, {"the same again", mL[1], PICKED_LOCATION, 0},
        {"another", mL[0], PICKED_LOCATION, 1},          {"an army instead", mL[0], PICKED_ARMY, 1},
        {"nothing still", nullptr, PICKED_LOCATION, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gMapView.pickedObject = c.picked;
        gMapView.pickedKind = c.kind;
        // Cleared before each pass, so a 1 afterwards was set by this pass.
        gPanels[PANEL_ARMY].redraw = 0;
        gMilitaryMapOpen = 1;
        rmScreen_MilitaryClick();
        EXPECT_EQ(gPanels[PANEL_ARMY].redraw, c.redraw);
    }
    gMilitaryMapOpen = 0;
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// Every mission tab pressed on an army with a leader and a handful of men:
// the army takes the tab's order and, except for training, the campaign map
// opens in the box area's place with nothing picked on it yet.
TEST_F(MilitaryScreen, EachMissionTabGivesItsOrderAndOpensTheMapForATarget) {
    leader_CreateAll();
    const struct {
        int tab;
        uint8_t order;
        bool map;
    } cases[] = {{1, ARMY_RETURNING, true}, {2, ARMY_ATTACK, true},   {3, ARMY_ENVOY, true},
                 {4, ARMY_PATROL, true},    {5, ARMY_GARRISON, true}, {6, ARMY_AT_HOME, true},
                 {7, ARMY_RAID, true},      {8, ARMY_TRAINING, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // Five men and a leader open all eight tabs: some need a leader, and tab 7 is closed to
        // more than ten men.
        army* a = Army(5);
        a->leader = 2;
        Build();
        rmScreen_MilitaryClearSelection();
        Select(a);
        gPanels[PANEL_MAP].shown = 0;
        gMilitaryMapOpen = 0;
        // An old pick left on the map must not be taken as the target of the new mission.
        gMapView.pickedObject = mL[1];
        gHoveredSurface = gPanels[PANEL_BOX_AREA].index = 3;
        // Five pixels inside the tab: tab 3 is 16 + 37 * 2 + 5 = 95.
        gPanelMouse.x = int16_t(16 + 37 * (c.tab - 1) + 5);
        gPanelMouse.y = 70;
        mouseState.leftHeld = 1;
        mouseState.leftChanged = 1;
        rmScreen_MilitaryMissionTabs();
        EXPECT_EQ(a->order, c.order);
        EXPECT_EQ(a->moving, 1);
        EXPECT_EQ(gMilitaryMissionArmy, a);
        EXPECT_EQ(gPanels[PANEL_MAP].shown, c.map ? 1 : 0);
        EXPECT_EQ(gMilitaryMapOpen, c.map ? -1 : 0);
        if (c.map) {
            EXPECT_EQ(gMapView.pickedObject, nullptr);
        }
        // Let go: the tabs listen again.
        mouseState.leftHeld = 0;
        mouseState.leftChanged = 1;
        // The release has to pass through the function once, or it would still be waiting for it
        // and ignore the next case's press.
        rmScreen_MilitaryMissionTabs();
        mouseState = {};
        gMilitaryMissionArmy = nullptr;
        rmScreen_MilitaryFreeBoxes();
        delete a;
    }
    gPanels[PANEL_MAP].shown = 0;
    gMilitaryMapOpen = 0;
}

}  // namespace
}  // namespace frame_test
