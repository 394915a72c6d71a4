// The small battle description: what it refuses, and the set-up file it
// writes; the outcome movie table of the battle's end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_description.h"
#include "battle/battle_state.h"
#include "kernel/game_blocks.h"
#include "testsupport/test_env.h"

namespace {

// Feeds battle texts to the parser and checks both outcomes: a refusal whose message names the
// offending line or side, or a description that is written to a game file and read back block by
// block. Parse fills the description that battleDesc_WriteBlocks turns into blocks, and All
// gathers the blocks of one type so that their links can be compared by id. This text drives the
// round trip, and its counts, names and order fix the numbers expected there. The last test stands
// apart and checks the table that picks a movie from the drama and the result.
const char kTwoSides[] =
    "# a comment line\n"
    "drama siege\n"
    "game multi\n"
    "time 06:45\n"
    "date 3 11 1320\n"
    "weather rain\n"
    "centre 135.5 176.25\r\n"
    "site village 30 3 owner 1\n"
    "side \"Clan Side\" human   # trailing comment\n"
    "  clan \"McAlpin\"\n"
    "  army 135.5 176.0\n"
    "  soldiers 260 claymore targe Leather\n"
    "  soldiers 3 13 0 3 mounted\n"
    "  leader \"Kenneth\" greatsword none chainmail mounted\n"
    "side Raiders computer\n"
    "  clan English\n"
    "  army 135.5 176.5\n"
    "  soldiers 5 pitchfork none none berserker\n"
    "vehicle ram 1 2 9\n"
    "vehicle catapult 2 1 3\n"
    "vehicle tower 1 1 0\n";

// The size goes along with the pointer, so a NUL inside the text reaches the parser instead of
// ending the text early; one refusal case depends on that.
bool Parse(const std::string& text, BattleDescription* d, std::string* error) {
    return battleDesc_Parse(text.data(), text.size(), d, error);
}

// Relies on each block_Find call moving on to the next block of type T and returning false when
// none is left. The blocks keep the order in which they were found, and the tests index them by
// it.
template <typename T> std::vector<T> All() {
    std::vector<T> out;
    T block;
    while (block_Find(&block)) out.push_back(block);
    return out;
}

// 1268 is 4 x 317, a leap year, so 29 February passes here, while the refusal test shows the same
// day failing in 1267. Each date gets a fresh description, so nothing carries over from the one
// before.
TEST(BattleDescription, TakesTheLastDayOfEachMonthAndALeapDay) {
    const std::string base = "centre 1 2\nside A human\nclan C\narmy 1 2\nside B computer\nclan D\narmy 1 2\n";
    for (const char* date : {"date 31 1 1300", "date 28 2 1267", "date 29 2 1268", "date 30 4 1300", "date 31 12 1300"}) {
        BattleDescription d;
        std::string error;
        EXPECT_TRUE(Parse(std::string(date) + "\n" + base, &d, &error)) << date << ": " << error;
    }
}

TEST(BattleDescription, RefusesWhatItCannotWriteNamingTheLine) {
    const std::string base = "centre 1 2\nside A human\nclan C\narmy 1 2\nside B computer\nclan D\narmy 1 2\n";
    // The text is a std::string because one case holds a NUL and must give its length explicitly.
    // The limits follow from the split into units and armies: 5000 soldiers make 5000 / 25 = 200
    // units, and 200 / 10 = 20 armies, more than the 6 a clan leads.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"drama brawl\n" + base, "line 1: unknown drama"},
        {"time 24:00\n" + base, "line 1: time is HH:MM"},
        {"date 0 6 1300\n" + base, "line 1: date is"},
        {"date 31 2 1267\n" + base, "line 1: there is no day 31 in month 2 of 1267"},
        {"date 29 2 1267\n" + base, "line 1: there is no day 29 in month 2"},
        {"drama battle\ndate 31 4 1300\n" + base, "line 2: there is no day 31 in month 4"},
        {"weather drizzle\n" + base, "line 1: unknown weather"},
        {"weather 1 2 3\n" + base, "line 1: unknown or malformed"},
        {"weather 0 0 0 0 0 0 0 0 0 0 0 nan\n" + base, "line 1: weather words are numbers"},
        {"centre 1e9 2\n" + base, "line 1: centre is X Z"},
        {"clan X\n" + base, "line 1: \"clan\" before any side"},
        {base + "soldiers 10 spoon none none\n", "line 8: soldiers \"spoon\" is no weapon"},
        {base + "soldiers 10 claymore 5 none\n", "line 8: soldiers \"5\" is no shield"},
        {base + "soldiers 10 claymore none 4\n", "line 8: soldiers \"4\" is no armour"},
        {base + "soldiers 0 claymore none none\n", "line 8: soldiers are 1 to"},
        {base + "soldiers 10 claymore none none flying\n", "line 8: unknown soldiers word"},
        {base + "soldiers 4000 club none none\nsoldiers 1001 club none none\n", "line 9: a side has at most"},
        {base + "leader \"\" club none none\n", "line 8: a leader's name"},
        {base + "leader L club none none\nleader M club none none\n", "line 9: a side has one leader"},
        {base + "side \"" + std::string(64, 'n') + "\" human\n", "line 8: a player's name"},
        {base + "side \"open human\n", "line 8: an unclosed quote"},
        {base + "site stronghold 7\n", "line 8: a stronghold type is 1 to 6"},
        {base + "site village 20 101\n", "line 8: buildings are 0 to 100"},
        {base + "site village 20 5 owner 3\n", "line 8: the site's owner is no side"},
        {std::string("centre 1 2\nside A human\nclan C\narmy 1 2\n"), "fewer than two sides"},
        {std::string("side A human\nclan C\narmy 1 2\nside B human\nclan D\narmy 1 2\n"), "no centre"},
        {std::string("centre 1 2\nside A human\narmy 1 2\nside B computer\nclan D\narmy 1 2\n"),
         "side \"A\" has no clan"},
        {std::string("centre 1 2\nside A human\nclan C\nside B computer\nclan D\narmy 1 2\n"),
         "side \"A\" has no army"},
        {base + "vehicle trebuchet 1 1 0\n", "line 8: a vehicle is catapult, ram or tower"},
        {base + "vehicle ram 1 1 10\n", "line 8: a vehicle's slot is 0 to 9"},
        {base + "vehicle ram 0 1 1\n", "line 8: a vehicle's side is 1 to"},
        {base + "vehicle ram 1 0 1\n", "line 8: a vehicle's army counts from 1"},
        {base + "vehicle ram 1 1\n", "line 8: unknown or malformed statement \"vehicle\""},
        {base + "vehicle ram 3 1 1\n", "line 8: a vehicle's side is no side"},
        {base + "vehicle ram 1 2 1\n", "line 8: side 1 has 1 army"},
        {base + "vehicle catapult 1 1 3\nvehicle ram 1 1 3\n",
         "line 9: slot 3 of side 1's army 1 has a vehicle already (line 8)"},
        {base + [] {
             std::string many;
             for (int i = 0; i <= kBattleDescMaxVehicles; ++i)
                 many += "vehicle ram " + std::to_string(1 + i / 10) + " 1 " + std::to_string(i % 10) + "\n";
             return many;
         }(),
         "line 24: at most 16 vehicles"},
        // The set-up's map reaches four thousand ground units round the centre.
        {"centre 300 300\nside A human\nclan C\narmy 135.9 246.98\nside B computer\nclan D\narmy 300 300\n",
         "line 4: army at (135.900, 246.980) lies off the map round the centre"},
        {"centre 1 2\nside A human\nclan C\narmy 1 2\nside B computer\nclan D\narmy 5.001 2\n", "line 7: army at"},
        {std::string("centre 1 2\n\0side A\n", 20), "line 2: a NUL byte"},
        // More than the battle's tables hold, blamed on the line that overflows.
        {"centre 1 2\nside A human\nclan C\narmy 1 2\nsoldiers 250 club none none\nside B computer\nclan D\n"
         "army 1 2\nsoldiers 200 club none none\n",
         "line 9: the battle would hold 450 soldiers; its table holds 416"},
        {base + "soldiers 5000 club none none\n", "line 8: side \"B\" would make 20 armies; a clan leads at most 6"},
        {base + "leader L club none none\n", "line 5: side \"B\" has a leader but no soldiers"},
        {std::string(size_t(kBattleDescMaxBytes) + 1, '\n'), "longer than"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters because one case is longer than the parser's size limit and would
        // flood the output.
        SCOPED_TRACE(c.text.substr(0, 60));
        BattleDescription d;
        std::string error;
        EXPECT_FALSE(Parse(c.text, &d, &error));
        // The expected text need only occur somewhere in the message, so the table can hold just
        // its telling part.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A pastoral battle needs one side only.
    BattleDescription d;
    std::string error;
    EXPECT_TRUE(Parse("drama pastoral\ncentre 1 2\nside A human\nclan C\narmy 1 2\n", &d, &error)) << error;
}

TEST(BattleDescription, WritesSidesInUnitsOfTwentyFiveAndArmiesOfTenUnits) {
    TempDataDir dir;
    BattleDescription d;
    std::string error;
    // Stops the test here if the text is refused, as everything after it depends on the filled
    // description.
    ASSERT_TRUE(Parse(kTwoSides, &d, &error)) << error;
    gameFile_OpenWrite("Dummy", "Battle");
    battleDesc_WriteBlocks(d);
    gameFile_Close();

    gameFile_OpenRead("Dummy");
    GameBlock game;
    ASSERT_TRUE(block_Find(&game));
    EXPECT_EQ(game.gameType, GAME_MULTI);
    EXPECT_EQ(game.drama, DRAMA_SIEGE);
    WorldBlock world;
    ASSERT_TRUE(block_Find(&world));
    EXPECT_EQ(world.hours, 6);
    EXPECT_EQ(world.minutes, 45);
    EXPECT_EQ(world.day, 3);
    EXPECT_EQ(world.month, 11);
    EXPECT_EQ(world.year, 1320);
    // The text says only "weather rain"; these angles are what that one word becomes in the file.
    EXPECT_FLOAT_EQ(world.rainAngle, 0.7f);
    EXPECT_FLOAT_EQ(world.windAngle, 0.3f);
    EXPECT_EQ(world.weatherRate, 0.0f);
    ScriptBlock script;
    ASSERT_TRUE(block_Find(&script));
    // No statement in the text names a script, so this name comes from the writer itself.
    EXPECT_STREQ(script.name, "AIDefs");
    MapBlock map;
    ASSERT_TRUE(block_Find(&map));
    EXPECT_FLOAT_EQ(map.centreX, 135.5f);
    // The centre line ends in \r\n, so this also shows that the carriage return does not spoil the
    // last number.
    EXPECT_FLOAT_EQ(map.centreZ, 176.25f);
    EXPECT_EQ(map.originKind, ORIGIN_CENTRE);

    const auto players = All<PlayerBlock>();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_STREQ(players[0].name, "Clan Side");
    EXPECT_EQ(players[0].control, CONTROL_HUMAN);
    EXPECT_STREQ(players[1].name, "Raiders");
    EXPECT_EQ(players[1].control, CONTROL_COMPUTER);
    // Player ids differ from the side numbers of the text: the second side has id 1, while "owner
    // 1" and "vehicle ram 1" mean the first side.
    EXPECT_EQ(players[1].id, 1);
    const auto clans = All<ClanBlock>();
    ASSERT_EQ(clans.size(), 2u);
    EXPECT_STREQ(clans[1].name, "English");
    EXPECT_EQ(clans[1].player, players[1].id);

    // The village belongs to side 1's clan, as the owner word says.
    VillageBlock village;
    ASSERT_TRUE(block_Find(&village));
    EXPECT_EQ(village.clan, clans[0].id);
    EXPECT_EQ(village.villagers, 30);
    const auto buildings = All<BuildingBlock>();
    // "site village 30 3" gives the villagers first and the buildings second.
    ASSERT_EQ(buildings.size(), 3u);
    for (const BuildingBlock& b : buildings) {
        EXPECT_EQ(b.kind, BUILDING_VILLAGE);
        EXPECT_EQ(b.built, 1);
        // Only that some model was chosen is checked, not which one.
        EXPECT_GT(b.modelType, 0);
    }

    const auto leaders = All<LeaderBlock>();
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_STREQ(leaders[0].name, "Kenneth");
    EXPECT_EQ(leaders[0].offence, 3);  // great sword
    EXPECT_EQ(leaders[0].armour, 1);   // chain mail
    EXPECT_EQ(leaders[0].mounted, 1);
    EXPECT_EQ(leaders[0].clan, clans[0].id);

    // Side 1: 260 claymores make 10 units of 25 and one of 10, then 3
    // mounted crossbows: 12 units over two armies, the leader with the first.
    const auto armies = All<ArmyBlock>();
    ASSERT_EQ(armies.size(), 3u);
    EXPECT_EQ(armies[0].clan, clans[0].id);
    EXPECT_EQ(armies[0].leader, leaders[0].id);
    EXPECT_EQ(armies[1].clan, clans[0].id);
    // -1 marks an army without a leader; the side's one leader is not repeated in its second army.
    EXPECT_EQ(armies[1].leader, -1);
    // The text places only one army for side 1, so the writer must find another spot for the
    // second one it makes.
    EXPECT_NE(armies[0].x, armies[1].x);
    EXPECT_EQ(armies[2].clan, clans[1].id);
    EXPECT_EQ(armies[2].leader, -1);
    const auto units = All<UnitBlock>();
    ASSERT_EQ(units.size(), 13u);
    int total = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        // Units 0 to 9 fill the first army, 10 and 11 spill into the second, and unit 12 is the
        // other side's only one.
        const ArmyBlock& army = i < 10 ? armies[0] : i < 12 ? armies[1] : armies[2];
        EXPECT_EQ(units[i].army, army.id);
        // Slots start again at 0 in each army, so unit 10 has slot 0 of the second army.
        EXPECT_EQ(units[i].slot, int32_t(i < 10 ? i : i < 12 ? i - 10 : 0));
        EXPECT_LE(units[i].soldiers, kUnitMaxSoldiers);
        total += units[i].soldiers;
    }
    // 260 + 3 + 5; the leader is not counted as a soldier.
    EXPECT_EQ(total, 268);
    // The remainder of the 260 after ten full units, 260 - 10 x 25 = 10. It is not topped up with
    // the crossbows, which form a unit of their own.
    EXPECT_EQ(units[10].soldiers, 10);
    EXPECT_EQ(units[1].offence, 1);   // claymore
    EXPECT_EQ(units[1].defence, 1);   // targe
    EXPECT_EQ(units[1].armour, 2);    // leather, named in any case
    EXPECT_EQ(units[11].offence, 13);  // by code
    EXPECT_EQ(units[11].mounted, 1);
    EXPECT_EQ(units[12].kind, UNIT_BERSERKERS);
    EXPECT_EQ(units[12].offence, 17);  // pitchfork

    // Each engine in its side's army by number: side 1's second army is the
    // file's second, side 2's first the third.
    const auto vehicles = All<VehicleBlock>();
    ASSERT_EQ(vehicles.size(), 3u);
    // Side 1's army 2 exists only through the split of its soldiers, so armies must be numbered
    // after that split. Slot 9 is accepted though that army has just two units, and the tower
    // takes slot 0 of an army whose unit 0 has the same number, so the two kinds of slot do not
    // clash.
    const struct {
        int32_t type, army, slot;
    } expected[] = {{VEHICLE_RAM, armies[1].id, 9}, {VEHICLE_CATAPULT, armies[2].id, 3},
                    {VEHICLE_SIEGE_TOWER, armies[0].id, 0}};
    for (size_t i = 0; i < vehicles.size(); ++i) {
        SCOPED_TRACE(i);
        // Vehicle ids count from 1 in the order of the statements.
        EXPECT_EQ(vehicles[i].id, int32_t(i + 1));
        EXPECT_EQ(vehicles[i].type, expected[i].type);
        EXPECT_EQ(vehicles[i].army, expected[i].army);
        EXPECT_EQ(vehicles[i].slot, expected[i].slot);
    }
    gameFile_Close();
}

TEST(BattleState, TheOutcomeMovieGoesByDramaAndWhetherTheHumanWon) {
    // The won column is for result 4, the other column for results 0 and 1. Only drama 1 has a
    // nonzero value for both; dramas 3 and 5 give 0 either way.
    const struct {
        int32_t drama, won, other;
    } cases[] = {{1, 9, 3}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drama);
        EXPECT_EQ(battle_OutcomeMovie(c.drama, 4), c.won);
        EXPECT_EQ(battle_OutcomeMovie(c.drama, 1), c.other);
        EXPECT_EQ(battle_OutcomeMovie(c.drama, 0), c.other);
    }
}

}  // namespace
