// test_battles.cpp -- the scenarios of the test battle menu and the default
// battle, each written block by block into the open game file.
#include "battle/test_battles.h"

#include <cstdio>

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_model_type.h"
#include "battle/test_battle_blocks.h"
#include "engine3d/objdb.h"
#include "kernel/game_blocks.h"
#include "kernel/trace.h"

namespace {

// Writes seven numbered scenarios and one default battle as runs of blocks into a game file that
// is already open. testBattle_Write picks a scenario by its index from 0, one less than its menu
// number. Most writers begin with Common for the game, world, script and map, then add players,
// clans, armies and units that refer to each other by id. Army ids start at 1, clan and player ids
// at 0. Several sizes, weapons and buildings are drawn from the AI's generator, so adding,
// dropping or moving a draw changes everything drawn after it.
constexpr float kPi = 3.14159265f;
// Armies start this far (thousands of ground units) either side of the
// centre: a few hundred paces, out of each other's reach.
constexpr float kApart = 0.4f;

// Scenarios 1-6 are fought in June whatever the menu said, in December
// when it snows.
int32_t ScenarioMonth(int32_t weather) { return weather == 4 ? 12 : 6; }

// There is no month among the parameters: it comes from ScenarioMonth, which is why the callers
// leave theirs unnamed. The weather is the block writers' index, where snow is 4 and a storm 3.
void Common(int32_t drama, float x, float z, int32_t minutes, int32_t hours, int32_t day, int32_t year,
            int32_t weather) {
    tbWrite_Game(drama);
    tbWrite_World(minutes, hours, day, ScenarioMonth(weather), year, weather);
    tbWrite_Script();
    tbWrite_Map(x, z);
}

// The same soldiers in units of `size`, slots from `firstSlot`.
void Units(int32_t army, int32_t firstSlot, int32_t units, int32_t size, const TestBattleKit& kit) {
    for (int32_t i = 0; i < units; ++i) tbWrite_Unit(army, firstSlot + i, size, kit);
}

// The two sides of scenarios 6 and 7: English lances, claymores in leather
// and daggers come ashore against long spears and short axes.
void TownSides(float x, float z) {
    // Needs clans 0 and 1 from the caller. The leader ids 1 and 2 given here are the ones the two
    // armies name below.
    tbWrite_Leader(1, "Laird McHuman", 0, TB_LONG_SPEAR, TB_TARGE, TB_CHAIN_MAIL, 0);
    tbWrite_Leader(2, "Sir Roger", 1, TB_LANCE, TB_GREAT_SHIELD, TB_PLATE, 1);
    // The defenders stand 0.2 beyond the centre in z and the English 0.6 before it. With z = 201.0
    // that is 201.2 against 200.4, so the sides start 0.8 apart.
    tbWrite_Army(0, 1, "McHuman 1", 1, x, z + kApart * 0.5f);
    // Slots must not overlap within an army: three units take 0 to 2 and the next call starts at
    // 3, for 40 men in five units. The English below fill slots 0 to 5 with 10 + 16 + 16 = 42.
    Units(1, 0, 3, 8, {TB_LONG_SPEAR, TB_NO_SHIELD, TB_LEATHER, 0});
    Units(1, 3, 2, 8, {TB_SHORT_AXE, TB_TARGE, TB_NO_ARMOUR, 0});
    tbWrite_Army(1, 2, "English 1", 2, x, z - kApart * 1.5f);
    Units(2, 0, 2, 5, {TB_LANCE, TB_NO_SHIELD, TB_CHAIN_MAIL, 1});
    Units(2, 2, 2, 8, {TB_CLAYMORE, TB_NO_SHIELD, TB_LEATHER, 0});
    Units(2, 4, 2, 8, {TB_DAGGER, TB_TARGE, TB_NO_ARMOUR, 0});
}

}  // namespace

// The month goes to every writer so that the calls look alike, but the tour is the only one that
// uses it.
void testBattle_Write(int32_t scenario, int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year,
                      int32_t weather) {
    switch (scenario) {
    case 0: testBattle_HoldThePass(minutes, hours, day, month, year, weather); break;
    case 1: testBattle_KingOfTheHill(minutes, hours, day, month, year, weather); break;
    case 2: testBattle_VillageRaid(minutes, hours, day, month, year, weather); break;
    case 3: testBattle_CastleSiege(minutes, hours, day, month, year, weather); break;
    case 4: testBattle_StockadeSacking(minutes, hours, day, month, year, weather); break;
    case 5: testBattle_TownDefence(minutes, hours, day, month, year, weather); break;
    case 6: testBattle_Tour(minutes, hours, day, month, year, weather); break;
    default: trace_Error("Unknown scenario type.");
    }
}

void testBattle_HoldThePass(int32_t minutes, int32_t hours, int32_t day, int32_t, int32_t year, int32_t weather) {
    const float x = 135.8f, z = 176.9f;
    Common(DRAMA_BATTLE, x, z, minutes, hours, day, year, weather);
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer 1", 1, false);
    tbWrite_Clan("McHuman", 0, 0);
    tbWrite_Clan("English", 1, 1);
    tbWrite_Leader(1, "Laird McHuman", 0, TB_GREAT_SWORD, TB_NO_SHIELD, TB_LEATHER, 0);
    tbWrite_Leader(2, "Sir Roger", 1, TB_LANCE, TB_GREAT_SHIELD, TB_PLATE, 1);
    // The pass is held by ten units: each kind twice, the first five of six.
    tbWrite_Army(0, 1, "McHuman 1", 1, x - kApart, z);
    static const int32_t kHeld[5] = {TB_CROSSBOW, TB_SHORT_AXE, TB_CLAYMORE, TB_SHORT_SPEAR, TB_GREAT_SWORD};
    // slot % 5 picks the weapon, so slots 0 and 5 are both crossbows, the first of six men and the
    // second of three. In all that is 5 x 6 + 5 x 3 = 45 soldiers against the 21 of the seven
    // English units.
    for (int32_t slot = 0; slot < 10; ++slot)
        tbWrite_Unit(1, slot, slot < 5 ? 6 : 3, {kHeld[slot % 5], TB_NO_SHIELD, TB_LEATHER, 0});
    tbWrite_Army(1, 2, "English 1", 2, x + kApart, z);
    static const TestBattleKit kEnglish[7] = {
        {TB_CLUB, TB_TARGE, TB_LEATHER, 0},           {TB_MACE, TB_TARGET_SHIELD, TB_CHAIN_MAIL, 0},
        {TB_LONG_SPEAR, TB_NO_SHIELD, TB_CHAIN_MAIL, 1}, {TB_CROSSBOW, TB_NO_SHIELD, TB_PLATE, 0},
        {TB_CLUB, TB_TARGE, TB_LEATHER, 0},           {TB_MACE, TB_TARGET_SHIELD, TB_CHAIN_MAIL, 0},
        {TB_CROSSBOW, TB_NO_SHIELD, TB_PLATE, 0},
    };
    for (int32_t slot = 0; slot < 7; ++slot) tbWrite_Unit(2, slot, 3, kEnglish[slot]);
}

// One index runs through all the tables: player i owns clan i, whose army has id i + 1. No leaders
// are written, so each army names leader -1.
void testBattle_KingOfTheHill(int32_t minutes, int32_t hours, int32_t day, int32_t, int32_t year, int32_t weather) {
    const float x = 139.1f, z = 188.2f;
    Common(DRAMA_BATTLE, x, z, minutes, hours, day, year, weather);
    static const char* const kPlayers[3] = {"Human", "Computer 1", "Computer 2"};
    static const char* const kClans[3] = {"McHuman", "McComputerControlled 1", "McComputerControlled 2"};
    for (int32_t i = 0; i < 3; ++i) tbWrite_Player(kPlayers[i], i, i == 0);
    for (int32_t i = 0; i < 3; ++i) tbWrite_Clan(kClans[i], i, i);
    // Three armies round the hill, a third of a turn apart.
    static const float kAround[3][2] = {{0.0f, -1.0f}, {0.87f, 0.5f}, {-0.87f, 0.5f}};
    static const int32_t kWeapons[7] = {TB_MACE, TB_GREAT_SWORD, TB_BROAD_AXE, TB_DAGGER,
                                        TB_BROADSWORD, TB_SHORT_AXE, TB_CLUB};
    for (int32_t i = 0; i < 3; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s 1", kClans[i]);
        // The offsets are unit directions scaled by kApart. Army 2 has (0.87, 0.5), which puts it
        // at about 139.45, 188.4.
        tbWrite_Army(i, i + 1, name, -1, x + kAround[i][0] * kApart, z + kAround[i][1] * kApart);
        // Draws 0 to 2 on top of 3, so an army has three to five units.
        const int32_t units = 3 + tbWrite_Draw(3);
        for (int32_t slot = 0; slot < units; ++slot) {
            // Gives 4 to 20 soldiers. The size is drawn in a statement of its own, before the
            // weapon, because C++ does not fix the order in which the arguments of one call are
            // evaluated.
            const int32_t soldiers = 4 + tbWrite_Draw(17);
            tbWrite_Unit(i + 1, slot, soldiers, {kWeapons[tbWrite_Draw(7)], TB_NO_SHIELD, TB_NO_ARMOUR, 0});
        }
    }
}

void testBattle_VillageRaid(int32_t minutes, int32_t hours, int32_t day, int32_t, int32_t year, int32_t weather) {
    const float x = 135.8f, z = 176.9f;
    Common(DRAMA_COVERT, x, z, minutes, hours, day, year, weather);
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer", 1, false);
    tbWrite_Clan("McHuman", 0, 0);
    tbWrite_Clan("McComputerControlled", 1, 1);
    tbWrite_Village(x, z, 1, 0);
    // Zero to nine cottages, drawn once before the loop so that the bound holds still. The id
    // carries on after them: with 4 cottages the two stores below get ids 4 and 5, and with none
    // they get 0 and 1.
    const int32_t cottages = tbWrite_Draw(10);
    int32_t id = 0;
    for (; id < cottages; ++id) tbWrite_VillageBuilding(id, 2 + tbWrite_Draw(3), true, nullptr, x, z);
    int32_t goods[kBlockGoodsCount] = {};
    // This store holds 10 of goods 1 and nothing else. The same array is filled again from index 0
    // for the next building, so the 10 does not carry over.
    goods[1] = 10;
    tbWrite_VillageBuilding(id++, 12, true, goods, x, z);
    // Something worth stealing: a little of every goods type, at random.
    for (int32_t g = 0; g < kBlockGoodsCount; ++g) {
        const float share = aiMath_Random(1.0f);
        // The product of two draws, cut to a whole number, leans towards small amounts: a share of
        // 0.5 and a draw of 15 give 7. Taking the share first, in its own statement, keeps the
        // order of the draws fixed.
        goods[g] = int32_t(share * aiMath_Random(20.0f));
    }
    tbWrite_VillageBuilding(id++, 16, true, goods, x, z);
    tbWrite_Army(0, 1, "McHuman 1", -1, x - kApart, z);
    // The last argument makes this one unit berserkers; the others in the raid are ordinary
    // soldiers.
    tbWrite_Unit(1, 0, 2, {TB_DAGGER, TB_NO_SHIELD, TB_NO_ARMOUR, 0}, true);
    tbWrite_Unit(1, 1, 2, {TB_CLAYMORE, TB_NO_SHIELD, TB_LEATHER, 0});
    tbWrite_Unit(1, 2, 2, {TB_MACE, TB_NO_SHIELD, TB_NO_ARMOUR, 0});
    tbWrite_Army(1, 2, "McComputerControlled 1", -1, x + kApart * 0.25f, z);
    tbWrite_Unit(2, 0, 6, {TB_SHORT_AXE, TB_NO_SHIELD, TB_NO_ARMOUR, 0});
    tbWrite_Unit(2, 1, 3, {TB_PITCHFORK, TB_NO_SHIELD, TB_NO_ARMOUR, 0});
}

void testBattle_CastleSiege(int32_t minutes, int32_t hours, int32_t day, int32_t, int32_t year, int32_t weather) {
    const float x = 186.4f, z = 258.4f;
    Common(DRAMA_SIEGE, x, z, minutes, hours, day, year, weather);
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer 1", 1, false);
    tbWrite_Clan("McHuman", 0, 0);
    tbWrite_Clan("McComputerControlled 1", 1, 1);
    // The stronghold belongs to clan 1, whose army is placed on the centre below while the
    // attackers start 0.8 away.
    tbWrite_Stronghold(1, 6);
    tbWrite_Army(0, 1, "McHuman 1", -1, x - kApart * 2.0f, z);
    tbWrite_Unit(1, 0, 12, {TB_MACE, TB_TARGE, TB_NO_ARMOUR, 0});
    tbWrite_Unit(1, 1, 12, {TB_SHORT_AXE, TB_TARGET_SHIELD, TB_CHAIN_MAIL, 0});
    tbWrite_Unit(1, 2, 12, {TB_CLUB, TB_NO_SHIELD, TB_LEATHER, 0});
    // The catapult belongs to army 1 and takes slot 6, clear of the units in slots 0 to 2.
    tbWrite_Vehicle(1, VEHICLE_CATAPULT, 1, 6);
    tbWrite_Army(1, 2, "McComputerControlled 1", -1, x, z);
    // The false is spelt out only to reach the tuning argument behind it: the crossbows get 0.75
    // where the other units keep 0.5.
    tbWrite_Unit(2, 0, 20, {TB_CROSSBOW, TB_NO_SHIELD, TB_NO_ARMOUR, 0}, false, 0.75f);
    tbWrite_Unit(2, 1, 15, {TB_MACE, TB_NO_SHIELD, TB_NO_ARMOUR, 0});
    tbWrite_Unit(2, 2, 15, {TB_BROADSWORD, TB_NO_SHIELD, TB_NO_ARMOUR, 0});
}

void testBattle_StockadeSacking(int32_t minutes, int32_t hours, int32_t day, int32_t, int32_t year,
                                int32_t weather) {
    const float x = 126.3f, z = 171.3f;
    Common(DRAMA_SIEGE, x, z, minutes, hours, day, year, weather);
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer 1", 1, false);
    tbWrite_Clan("McHuman", 0, 0);
    tbWrite_Clan("McComputerControlled 1", 1, 1);
    tbWrite_Stronghold(1, 1);
    const float at[2] = {x - kApart * 2.0f, x};
    static const char* const kArmies[2] = {"McHuman 1", "McComputerControlled 1"};
    // The side number serves as clan id, and side + 1 as army id. Side 0 starts at 125.5 and side
    // 1 on the centre at 126.3. Each has four claymore units of 4 to 20 men, with a single draw in
    // each call.
    for (int32_t side = 0; side < 2; ++side) {
        tbWrite_Army(side, side + 1, kArmies[side], -1, at[side], z);
        for (int32_t slot = 0; slot < 4; ++slot)
            tbWrite_Unit(side + 1, slot, 4 + tbWrite_Draw(17), {TB_CLAYMORE, TB_NO_SHIELD, TB_NO_ARMOUR, 0});
    }
}

void testBattle_TownDefence(int32_t minutes, int32_t hours, int32_t day, int32_t, int32_t year, int32_t weather) {
    const float x = 106.0f, z = 201.0f;
    Common(DRAMA_BATTLE, x, z, minutes, hours, day, year, weather);
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer 1", 1, false);
    tbWrite_Clan("McHuman", 0, 0);
    tbWrite_Clan("English", 1, 1);
    // Here the village is clan 0's, the human's own, with ten villagers.
    tbWrite_Village(x, z, 0, 10);
    int32_t id = 0;
    // The town's halls and stores, some still going up.  Each building's
    // type is drawn before whether it stands: two draws as arguments of one
    // call would come in whichever order the compiler chose, and the town
    // would differ between builds.
    for (int32_t i = 0; i < 23; ++i, ++id) {
        // The first 8 buildings are of types 6 to 8, the other 15 of types 4 or 5. About four in
        // five stand.
        const int32_t type = i < 8 ? 6 + tbWrite_Draw(3) : 4 + tbWrite_Draw(2);
        const bool standing = aiMath_Random(1.0f) < 0.8f;
        tbWrite_VillageBuilding(id, type, standing, nullptr, x, z);
    }
    // The ids run on from 23 to 52, so the town has 53 buildings. These 30, of types 1 to 3, are
    // all finished.
    for (int32_t i = 0; i < 30; ++i, ++id) tbWrite_VillageBuilding(id, 1 + tbWrite_Draw(3), true, nullptr, x, z);
    TownSides(x, z);
}

// Writes the opening blocks itself instead of calling Common, so the menu's month is kept. The
// weather argument is ignored and fine weather written.
void testBattle_Tour(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year, int32_t) {
    const float x = 106.0f, z = 201.0f;
    tbWrite_Game(DRAMA_BATTLE);
    tbWrite_World(minutes, hours, day, month, year, 0);
    tbWrite_Script();
    tbWrite_Map(x, z);
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer 1", 1, false);
    tbWrite_Clan("McHuman", 0, 0);
    tbWrite_Clan("English", 1, 1);
    // Buildings without a village: the set-up makes none of them.
    for (int32_t id = 0; id < 40; ++id) tbWrite_VillageBuilding(id, 1 + id % 8, true, nullptr, x, z);
    TownSides(x, z);
}

// Fills the World block by hand because tbWrite_World leaves every rate at 0, and this battle sets
// rates for the weather, rain, wind, snow, fog and storm. It also brings its own clock and date,
// so the default choice needs none.
void testBattle_VillageShowcase() {
    GameBlock game{};
    game.gameType = GAME_SINGLE;
    game.drama = DRAMA_PASTORAL;
    block_Write(game);
    WorldBlock w{};
    w.minutes = 1;
    w.hours = 13;
    w.day = 4;
    w.month = 6;
    w.year = 1267;
    w.weatherAngle = 0.0f;
    w.weatherRate = kPi / 30.0f;
    w.rainRate = kPi / 60.0f;
    w.windAngle = kPi / 2.0f;
    w.windRate = kPi / 60.0f;
    w.snowValue = kPi;
    w.snowRate = kPi / 120.0f;
    w.fogRate = kPi / 120.0f;
    w.stormValue = kPi / 2.0f;
    w.stormRate = kPi / 128.0f;
    block_Write(w);
    tbWrite_Script();
    const float x = 136.0f, z = 247.0f;
    tbWrite_Map(x, z);
    tbWrite_Village(x, z, 1, 20);
    // One of every building there is to see.
    int32_t goods[kBlockGoodsCount] = {};
    goods[0] = 10;
    int32_t count = 0;
    // The id comes from count and the model type from t, so the ids stay without gaps when types
    // are passed over. The loop ends at 100 buildings or at the end of the table, whichever comes
    // first.
    for (int32_t t = 0; t < kModelTypeCount && count < 100; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        // The undefined test comes first, so the name of an unused record is never looked up. A
        // type whose object is missing from the building database is left out.
        if (r.object == MODEL_TYPE_UNDEFINED || !objDb_ObjectExists(OBJDB_BUILDING, r.name)) continue;
        tbWrite_VillageBuilding(count++, t, true, goods, x, z);
    }
    tbWrite_Player("Human", 0, true);
    tbWrite_Player("Computer", 1, false);
    tbWrite_Clan("McHuman 1", 0, 0);
    tbWrite_Clan("McComputerControlled 1", 1, 1);
    tbWrite_Leader(1, "Laird McHuman", 0, TB_CLAYMORE, TB_NO_SHIELD, TB_NO_ARMOUR, 0);
    // The one army in this battle: clan 1 gets a village but no soldiers. Its seven units below
    // are of one man each, so each shows a different kit.
    tbWrite_Army(0, 1, "McHuman 1", 1, 137.1f, 247.1f);
    static const TestBattleKit kSeven[7] = {
        {TB_NO_WEAPON, TB_NO_SHIELD, TB_NO_ARMOUR, 0}, {TB_DAGGER, TB_NO_SHIELD, TB_NO_ARMOUR, 0},
        {TB_DAGGER, TB_TARGE, TB_NO_ARMOUR, 0},        {TB_CLAYMORE, TB_NO_SHIELD, TB_NO_ARMOUR, 0},
        {TB_LONG_SPEAR, TB_NO_SHIELD, TB_NO_ARMOUR, 0}, {TB_BROADSWORD, TB_NO_SHIELD, TB_NO_ARMOUR, 1},
        {TB_CROSSBOW, TB_NO_SHIELD, TB_NO_ARMOUR, 0},
    };
    for (int32_t slot = 0; slot < 7; ++slot) tbWrite_Unit(1, slot, 1, kSeven[slot]);
}
