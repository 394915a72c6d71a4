// The clans: relation levels, start relations, the tables, turn tables,
// rings, statistics and appeal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "strategy/sim/record_names.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/tests/clan_fixture.h"

namespace {

// Checks the clan rules from plain conversions up to whole tables. The conversions and the random
// generator need no world; the tests on Clans get allocated tables from the fixture and set them
// up with clan_InitTable or clan_InitRelations before they read records. Territories hang from
// their clan in a closed ring and locations in a list with open ends, and the counts in the
// records must follow both. Clans count from 1, so a clan's relation to clan n is at relation[n -
// 1].
TEST(ClanLevels, RelationValuesAndLevelsGoBothWays) {
    struct Case {
        float value;
        int level;
    } cases[] = {{-2.0f, 0}, {-1.0001f, 0}, {-1.0f, 5}, {-0.8f, 5}, {-0.4f, 4}, {0.0f, 3},
                 {0.4f, 2},  {0.59f, 2},    {0.61f, 1}, {0.8f, 1},  {1.0f, 1}};
    for (const Case& c : cases) EXPECT_EQ(clan_RelationLevel(c.value), c.level) << c.value;
    // Each level has one value that stands for it, and that value leads back to the same level.
    // The other way round loses detail: 0.59 is level 2, and level 2 gives 0.4.
    const float back[6] = {-2.0f, 0.8f, 0.4f, 0.0f, -0.4f, -0.8f};
    for (int level = 0; level <= 5; ++level) {
        EXPECT_FLOAT_EQ(clan_LevelToRelation(level), back[level]);
        EXPECT_EQ(clan_RelationLevel(clan_LevelToRelation(level)), level);
    }
}

// Indexes run from 1 to 16, so index 3 is clan 36 and clan 36 is index 3. An index outside that
// range gives -1, and so does a clan that is not a major one, such as clan 1.
TEST(ClanLevels, MajorClanIndexesMapBothWays) {
    const int majors[16] = {6, 11, 36, 59, 24, 32, 14, 54, 53, 56, 25, 46, 2, 27, 5, 3};
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(clan_MajorClanNumber(i), majors[i - 1]);
        EXPECT_EQ(clan_MajorClanIndex(majors[i - 1]), i);
    }
    EXPECT_EQ(clan_MajorClanNumber(0), -1);
    EXPECT_EQ(clan_MajorClanNumber(17), -1);
    EXPECT_EQ(clan_MajorClanIndex(1), -1);
}

// The start relations test counts on this sequence. The lowest three bits of the two values are 7
// and 5, the same numbers as the draws named there.
TEST(StrategicRandom, RunsFromSeedZeroAsKnown) {
    rm_SetRandomSeed(0);
    EXPECT_EQ(rm_Random(), 0xFFFFFFFFu);
    EXPECT_EQ(rm_Random(), 0x713C6A5Du);
}

using Clans = ClanWorld;

TEST_F(Clans, SelfIsLevelZeroAndUnmetShowsTheFirstRelationText) {
    clan_InitTable();
    clan_Get(5)->relation[4] = RELATION_SELF;
    clan_Get(5)->relation[6] = RELATION_UNMET;
    clan_Get(5)->relation[7] = -1.0f;
    EXPECT_EQ(clan_RelationLevelBetween(5, 5), 0);
    // An unmet clan shares level 0 with the clan itself, whereas a relation of exactly -1 is a met
    // clan at level 5. Clan 69 is past the last one and gives 0 too.
    EXPECT_EQ(clan_RelationLevelBetween(5, 7), 0);
    EXPECT_STREQ(textDb_RelationText(5, 7), "Level0");
    EXPECT_STREQ(textDb_RelationText(5, 8), "Level5");
    EXPECT_EQ(clan_RelationLevelBetween(5, 69), 0);
}

TEST_F(Clans, StartRelationsMeetNearNeighboursAndCopyTheLowerRow) {
    // 1 and 2 are close, 3 is far from both; 4 to 61 stand together far
    // from the first three, so only the pairs drawn below use the generator.
    auto place = [](int t, int x, int y) {
        territory_Get(t)->centreX = int16_t(x);
        territory_Get(t)->centreY = int16_t(y);
        territory_Get(t)->pixelCount = 100;  // reach sqrt(100) x 0.35 + 80 = 83.5
    };
    place(1, 0, 0);
    place(2, 50, 0);
    place(3, 500, 0);
    for (int t = 4; t <= CAMPAIGN1_LAST; ++t) place(t, 700, 800);
    // Clans 1 and 2 are 50 apart, within the reach of 83.5, and take the first draw. Clan 3 is 450
    // or more from everyone and takes none, so the second draw falls to clans 4 and 5. One more
    // draw before or between them would change the levels expected below.
    rm_SetRandomSeed(0);  // draws 7, then 5
    clan_InitRelations();

    EXPECT_FLOAT_EQ(clan_Get(1)->relation[0], 0.8f);
    EXPECT_FLOAT_EQ(clan_Get(1)->relation[1], -0.8f);  // clan 1, r = 7: level 5
    EXPECT_FLOAT_EQ(clan_Get(2)->relation[0], -0.8f);  // copied
    for (int c : {1, 2}) {
        EXPECT_FLOAT_EQ(clan_Get(c)->relation[2], RELATION_UNMET) << c;
        EXPECT_FLOAT_EQ(clan_Get(3)->relation[c - 1], RELATION_UNMET) << c;
    }
    EXPECT_FLOAT_EQ(clan_Get(4)->relation[4], 0.0f);  // r = 5: level 3
    EXPECT_FLOAT_EQ(clan_Get(5)->relation[3], 0.0f);
    // Campaign two's clans were never touched.
    EXPECT_FLOAT_EQ(clan_Get(62)->relation[61], 0.0f);
}

TEST_F(Clans, TurnTablesOfBothCampaigns) {
    gScreenLink.playerClan = 3;  // major clan 16
    gScreenLink.clansInPlay = 10;
    clan_InitTable();
    // The sixteen major clans stand in index order, followed by 42 and 0. The player's clan 3
    // would be at entry 15, which holds -3, the mark of an empty entry, instead.
    const int32_t made[18] = {6, 11, 36, 59, 24, 32, 14, 54, 53, 56, 25, 46, 2, 27, 5, -3, 42, 0};
    EXPECT_EQ(std::memcmp(gClanTurnTable, made, sizeof made), 0);
    for (int c : {6, 3, 42}) EXPECT_EQ(clan_Get(c)->major, 1) << c;
    EXPECT_EQ(clan_Get(1)->major, 0);

    // A start-up takes majors 1 to 9 (the player's excepted) over it.
    gScreenLink.playerClan = 36;
    clan_BuildTurnTable();
    // Leaving out the player's clan 36 closes the gap, so majors 1 to 9 fill only entries 0 to 7.
    // Entry 8 keeps its old 53, and that clan now stands in the table twice.
    const int32_t built[18] = {6, 11, 59, 24, 32, 14, 54, 53, 53, 56, 25, 46, 2, 27, 5, -3, 42, 0};
    EXPECT_EQ(std::memcmp(gClanTurnTable, built, sizeof built), 0);
    EXPECT_EQ(clan_InTurnTable(53), 1);
    clan_RemoveFromTurnTable(53);
    // Removal has to clear both entries of clan 53; stopping at the first would leave it in the
    // table.
    EXPECT_EQ(clan_InTurnTable(53), 0);
    EXPECT_EQ(gClanTurnTable[7], -3);

    gScreenLink.campaign = 1;
    clan_InitTable();
    const int32_t two[18] = {63, 64, 65, 66, 67, 68, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3};
    EXPECT_EQ(std::memcmp(gClanTurnTable, two, sizeof two), 0);
    // Clan 62 is marked as major although the table starts at 63.
    EXPECT_EQ(clan_Get(62)->major, 1);
}

TEST_F(Clans, TerritoryRingsFollowTheirOwners) {
    clan_InitTable();
    EXPECT_EQ(clan_TerritoryCount(7), 1);
    EXPECT_EQ(territory_Get(7)->owner, 7);
    // The territory holds the address of its owner's name and not a copy, so a renamed clan shows
    // at once in all its territories.
    EXPECT_EQ(territory_Get(7)->ownerName, clan_Get(7)->nameText);
    territory_node* n8 = clan_Get(8)->territories;
    territory_node* n9 = clan_Get(9)->territories;
    territory_RemoveFromClan(n8);
    EXPECT_EQ(clan_TerritoryCount(8), 0);
    EXPECT_EQ(clan_Get(8)->territories, nullptr);
    EXPECT_EQ(territory_Get(8)->owner, 0);
    territory_AddToClan(n8, 7, 8);
    territory_RemoveFromClan(n9);
    territory_AddToClan(n9, 7, 9);
    EXPECT_EQ(clan_TerritoryCount(7), 3);
    // New nodes join at the end of the ring, just before the first, so the order is 7, 8, 9 and
    // the first node's prev is 9.
    territory_node* first = clan_Get(7)->territories;
    EXPECT_EQ(first->territory, 7);
    EXPECT_EQ(first->next->territory, 8);
    EXPECT_EQ(first->next->next->territory, 9);
    EXPECT_EQ(first->prev->territory, 9);
    // A territory is named by its owner, whose name is its own copy.
    std::strcpy(clan_Get(7)->nameText, "Renamed");
    EXPECT_STREQ(territory_Name(9), "Renamed");
    EXPECT_STREQ(clan_Name(7), "Renamed");
    // The ring starts after the removed node.
    territory_RemoveFromClan(first);
    EXPECT_EQ(clan_Get(7)->territories->territory, 8);
    EXPECT_EQ(clan_TerritoryCount(7), 2);

    // A second set-up takes the nodes back.
    clan_InitTable();
    // Each clan is back to the territory of its own number, in a ring of one node that points to
    // itself, though 8 and 9 were with clan 7 a moment ago.
    for (int c : {7, 8, 9}) {
        EXPECT_EQ(clan_TerritoryCount(c), 1) << c;
        EXPECT_EQ(clan_Get(c)->territories->next, clan_Get(c)->territories);
    }
}

TEST_F(Clans, LocationsAreCountedAndListedByClanAndTerritory) {
    clan_InitTable();
    loc_eco* a = AddLocation("Aird", 4);
    loc_eco* b = AddLocation("Brora", 4);
    loc_eco* c = AddLocation("Crask", 5);
    EXPECT_EQ(clan_Get(4)->locationCount, 2);
    EXPECT_EQ(territory_Get(1)->locationCount, 3);  // the fixture stands them all in 1
    ASSERT_EQ(clan_LocationList(4)->Count(), 2);
    EXPECT_EQ(clan_LocationList(4)->head->location, a);
    EXPECT_EQ(clan_LocationList(4)->tail->location, b);
    EXPECT_EQ(clan_LocationList(5)->head->location, c);
    // Deleting the location updates both counts and the clan's list, where b becomes the head and
    // loses its link back.
    delete a;
    EXPECT_EQ(clan_Get(4)->locationCount, 1);
    EXPECT_EQ(territory_Get(1)->locationCount, 2);
    EXPECT_EQ(clan_LocationList(4)->head->location, b);
    EXPECT_EQ(clan_LocationList(4)->head->prev, nullptr);
    // The tables go before the locations at a campaign's end.
    const uint32_t before = mKernel.TotalUsed();
    // The locations left have to be deletable with their tables and lists already gone. The
    // fixture's destructor frees the same tables again, so a second call must do no harm.
    territory_FreeTables();
    clan_FreeLocationLists();
    EXPECT_LT(mKernel.TotalUsed(), before);
    loc_DeleteAll();
    EXPECT_EQ(gStrat.locationCount, 0);
}

TEST_F(Clans, StatisticsAndAppealAddUpTheClansLocations) {
    clan_InitTable();
    loc_eco* a = AddLocation("Aird", 4, 0, 0, 100.5f);
    AddLocation("Brora", 4, 0, 0, 50.0f);
    a->money = 20.7f;
    a->leaderCount = 2;
    clan_SumStatistics();
    // Fractions are dropped: 100.5 and 50 people count as 150, and money of 20.7 as 20.
    EXPECT_EQ(clan_Get(4)->population, 150);
    EXPECT_EQ(clan_Get(4)->locationCount, 2);
    EXPECT_EQ(clan_Get(4)->leaderCount, 2);
    EXPECT_EQ(clan_Get(4)->money, 20 + 150);  // Brora's 3 x population

    // One location, money m, no leaders: v = 0.2, then + 0.2 x 0.8 x m / (1 + m).
    loc_DeleteAll();
    loc_eco* lone = AddLocation("Lone", 6);
    lone->money = 3.0f;
    // For m = 3 this is 0.2 + 0.16 x 0.75 = 0.32.
    EXPECT_NEAR(clan_Appeal(6), 0.2 + 0.2 * 0.8 * 3.0 / 4.0, 1e-6);
    // A debt of exactly 1 would divide by zero: the term adds nothing.
    lone->money = -1.0f;
    float v = clan_Appeal(6);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_NEAR(v, 0.2, 1e-6);
    // A clan without locations gets 0, not the 0.2 that a single poor location brings.
    EXPECT_EQ(clan_Appeal(7), 0.0f);
}

}  // namespace
