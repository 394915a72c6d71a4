// battle_description.h -- a battle described in a few lines of text, and the
// set-up game file written from it: what "glentool battle make" turns into
// a file.
//
// One statement a line; "#" starts a comment; names in double quotes.
//
//   drama battle|siege|pastoral|covert|ambush
//   game single|multi
//   time HH:MM
//   date DAY MONTH YEAR
//   weather fine|rain|storm|gale|snow      or the twelve weather words
//   centre X Z                              map centre, thousands of ground units
//   site none
//   site village VILLAGERS BUILDINGS [owner SIDE]
//   site stronghold TYPE [owner SIDE]       TYPE 1-6; its pieces are written
//   side "PLAYER" human|computer            starts a side; the lines below are its
//     clan "CLAN"
//     army X Z                              thousands of ground units
//     soldiers N WEAPON SHIELD ARMOUR [mounted] [berserker]
//     leader "NAME" WEAPON SHIELD ARMOUR [mounted]
//   vehicle catapult|ram|tower SIDE ARMY SLOT   a siege engine in formation slot
//                                           SLOT (0-9) of the side's ARMY-th army
//
// Equipment by name ("claymore", "targe", "chainmail", "none") or by code.
// Soldiers go 25 to a unit and 10 units to an army; a side with more than
// ten units gets further armies beside the first.  SIDE counts sides from 1;
// a site belongs to the last side's clan unless an owner is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BattleDescSoldiers {
    int32_t count = 0;
    int32_t offence = 0, defence = 0, armour = 0;
    int32_t mounted = 0;
    int32_t berserker = 0;
};

struct BattleDescLeader {
    std::string name;
    int32_t offence = 0, defence = 0, armour = 0;
    int32_t mounted = 0;
};

struct BattleDescSide {
    std::string player;
    int32_t human = 0;
    std::string clan;
    float armyX = 0.0f, armyZ = 0.0f;
    bool haveArmy = false;
    std::vector<BattleDescSoldiers> soldiers;
    bool haveLeader = false;
    BattleDescLeader leader;
    int line = 0;          // of its "side" statement
    int soldiersLine = 0;  // of its last "soldiers" statement
    int armyLine = 0;      // of its "army" statement
};

struct BattleDescVehicle {
    int32_t type = 0;  // the model type row: 78 catapult, 80 ram, 81 siege tower
    int32_t side = 0;  // from 1
    int32_t army = 0;  // from 1, within the side
    int32_t slot = 0;
    int line = 0;      // of its "vehicle" statement
};

enum { BATTLE_SITE_NONE = 0, BATTLE_SITE_VILLAGE = 1, BATTLE_SITE_STRONGHOLD = 2 };

struct BattleDescription {
    int32_t drama = 1;
    int32_t gameType = 1;
    int32_t hours = 12, minutes = 0;
    int32_t day = 1, month = 6, year = 1300;
    float weather[12] = {};
    float centreX = 0.0f, centreZ = 0.0f;
    bool haveCentre = false;
    int32_t site = BATTLE_SITE_NONE;
    int32_t villagers = 0, buildings = 0;
    int32_t stronghold = 0;
    int32_t owner = 0;  // side index from 1; 0 the last side
    int siteLine = 0;
    int centreLine = 0;
    std::vector<BattleDescSide> sides;
    std::vector<BattleDescVehicle> vehicles;
};

// Limits a description keeps to, so that every file it makes is one the
// set-up can read.
constexpr int kBattleDescMaxSides = 8;
constexpr int kBattleDescMaxSoldiers = 5000;  // a side
constexpr int kBattleDescMaxVillagers = 1000;
constexpr int kBattleDescMaxBuildings = 100;
constexpr int kBattleDescMaxBytes = 65536;
constexpr int kBattleDescMaxVehicles = 16;  // the battle's table of vehicles

// The armies a side's soldiers make: ten units of 25 an army, at least one.
int32_t battleDesc_ArmyCount(const BattleDescSide& side);

// Whether the battle's tables hold what the description brings, with a
// stronghold's pieces counted as buildings: soldiers, units, armies (in all
// and a clan's), leaders and actors (villagers not counted: the set-up
// brings as many as there is room for).  False, with the line to blame and
// what overflows in *error.
bool battleDesc_FitsTables(const BattleDescription& description, int32_t strongholdPieces, std::string* error);

// Reads a description.  False, with "line N: what is wrong" in *error, for
// anything it does not know or that is out of range; a description needs a
// centre, at least one side (two unless pastoral), every side a clan and an
// army, a leader no side without soldiers, and no more than the tables hold
// (battleDesc_FitsTables, a stronghold's pieces not yet counted).
bool battleDesc_Parse(const char* text, size_t size, BattleDescription* description, std::string* error);

// Writes the description's blocks into the game file open for writing:
// Game, World, Script, Map, Players, Clans, the site and its buildings,
// the leaders, then each army followed by its units.  A stronghold's pieces
// come from the stronghold definitions loaded at boot.
void battleDesc_WriteBlocks(const BattleDescription& description);
