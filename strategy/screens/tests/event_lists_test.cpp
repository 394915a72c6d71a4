// The list pages: the messenger's nine choices scrolled to the end, the
// diplomacy list by relation level, a list without its army, the arrow
// sound; and the options page's rows.
#include <string>

#include "platform/sound/battle_sound.h"
#include "strategy/screens/tests/event_fixture.h"
#include "strategy/sim/army.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/screens/rm_keys.h"

using namespace event_test;

using EventListTest = EventPageTest;

TEST_F(EventListTest, AListScrolledToItsEndShowsItsLastSixRows) {
    event_Post("", 5, -1, 0, Record, nullptr, 0);
    PageMouse(300, 100);
    Frame();
    ASSERT_EQ(gEventPageList.count, 9);
    for (int notch = 0; notch < 5; ++notch) {
        gMouse.dz = -120;
        Frame();
    }
    gMouse.dz = 0;
    EXPECT_EQ(gEventPageList.offset, 3);  // count - 6, and no further
    // The lowest row is list row 8: the last code, 15.
    PageMouse(300, 95 + 5 * 30 + 10);
    Frame();
    EXPECT_EQ(gEventPageList.selection, 8);
    Press();
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 15);
    EXPECT_EQ(gEventPages[0].result, 1015);
    EXPECT_EQ(gEventQueue.count, 0);
}

TEST_F(EventListTest, ArrowsScrollOnTheirPulseAndRPlaysTheArrowSound) {
    event_Post("", 5, -1, 0, Record, nullptr, 0);
    Frame();
    // The down arrow shows (offset 0 of 9 rows), the up arrow does not.
    EXPECT_EQ(PagePixel(30, 190), FrameValue(gEventQueue.baseFrame + EVENT_FRAME_DOWN));
    PageMouse(35, 200);
    Frame();
    Press();
    EXPECT_EQ(gEventPageList.offset, 1);
    Release();
    PageMouse(35, 160);
    Frame();
    Press();
    EXPECT_EQ(gEventPageList.offset, 0);
    Release();
    EXPECT_TRUE(gAnswers.empty());  // the arrows are no rows
    keyState[KEY_R] = 0x80;
    Frame();
    EXPECT_EQ(gBsndRecord.plays, 1);
    EXPECT_EQ(gBsndRecord.lastSlot, 5);
    // Attenuation 1 at full levels: the sound object's -2.
    EXPECT_EQ(gBsndRecord.lastVolume, -2);
}

TEST_F(EventListTest, TheDiplomacyListFollowsTheRelationLevel) {
    std::vector<loc_eco*> l = MakeLocations({1, 2});
    gStrat.currentClan = 1;
    gClanTable = new clan_Table;
    army* envoy = new army(l[0]);
    envoy->targetLocation = l[1];
    struct Case {
        int level;
        bool showAll;
        std::vector<int> codes;
    } cases[] = {
        {5, false, {0, 1, 2, 3, 5, 7, 8, 9, 13, 14, 15}},
        {1, false, {1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {2, false, {1, 3, 5, 6, 7, 8, 9, 13, 14, 15}},
        {3, false, {1, 3, 5, 7, 8, 9, 13, 14, 15}},
        {0, false, {1, 3, 5, 7, 8, 9, 13, 14, 15}},
        {3, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        clan_Get(1)->relation[2 - 1] = c.level ? clan_LevelToRelation(c.level) : -2.0f;
        gShowAll = c.showAll ? 1 : 0;
        event_type page = {};
        page.army = envoy;
        event_BuildDiplomacyList(&page);
        std::vector<int> codes(gEventPageList.codes, gEventPageList.codes + gEventPageList.count);
        EXPECT_EQ(codes, c.codes) << c.level << " " << c.showAll;
    }
    gShowAll = 0;
    gClanTable = nullptr;
}

TEST_F(EventListTest, ADiplomacyListWithoutItsArmyIsEmptyAndClosesLikeAnyPage) {
    event_Post("", 7, -1, 1, Record, nullptr, 0);
    PageMouse(300, 100);
    Frame();
    EXPECT_EQ(gEventPageList.count, 0);
    Press();  // on a row's place: nothing to read
    Release();
    EXPECT_TRUE(gAnswers.empty());
    keyState[KEY_RETURN] = 0x80;
    Frame();
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 0);
    EXPECT_EQ(gEventQueue.count, 0);
}

TEST_F(EventListTest, TheOptionsPageRecordsItsRowsWidths) {
    event_Post("", 9, -3, 0, Record, nullptr, 0);
    Frame();
    EXPECT_EQ(gEventPageList.count, 4);
    EXPECT_EQ(gEventOptionWidths[0], draw2d_TextWidth("t1685", 14));
    EXPECT_EQ(gEventOptionWidths[3], draw2d_TextWidth("t1472", 14));
    event_ResetQueue();
    event_Post("", 9, -2, 8, Record, nullptr, 0);
    Frame();
    Frame();
    EXPECT_EQ(gEventPageList.count, 10);
    EXPECT_EQ(gEventOptionWidths[5], draw2d_TextWidth("Empty Slot", 14));
}
