// game_blocks.h -- the blocks of a battle game file, field by field: the set-up
// file "Dummy" that starts a battle and the "Results" file it writes back.
//
// One typed record per block code.  The field table behind them (names,
// word offsets, types, ranges) is the one place the layout lives: the set-up
// reader, the results writer, the strategic hand-off, the front end's demo
// battles and the test battles all go through these records, and the tools
// print files with the same table.
//
// Positions are in thousands of ground units; ids are the writer's own and
// every cross-reference is by id; equipment fields hold the codes of
// equipment_codes.h.  Records keep ids, codes and counts exactly as read:
// whoever uses one as an index checks it first.
#pragma once

#include <cstdint>

#include "kernel/game_file.h"

enum BlockCode : uint32_t {
    BLOCK_TITLE = 0,  // the container's own first block; the battle neither reads nor writes it
    BLOCK_GAME = 1,
    BLOCK_WORLD = 2,
    BLOCK_SCRIPT = 3,
    BLOCK_MAP = 4,
    BLOCK_PLAYER = 5,
    BLOCK_CLAN = 6,
    BLOCK_VILLAGE = 7,
    BLOCK_STRONGHOLD = 8,
    BLOCK_MONASTERY = 9,
    BLOCK_EGG = 10,
    BLOCK_VEHICLE = 11,
    BLOCK_BUILDING = 12,
    BLOCK_LEADER = 13,
    BLOCK_ARMY = 14,
    BLOCK_UNIT = 15,
};

constexpr int kBlockTextSize = 64;   // 63 characters and a NUL
constexpr int kBlockGoodsCount = 50; // indexed by goods type; 0-44 are used

// Game: 1 single player, 2 multiplayer.  Drama: 1 battle, 2 siege,
// 3 pastoral, 4 covert, 5 ambush.
enum { GAME_SINGLE = 1, GAME_MULTI = 2 };
enum { DRAMA_BATTLE = 1, DRAMA_SIEGE = 2, DRAMA_PASTORAL = 3, DRAMA_COVERT = 4, DRAMA_AMBUSH = 5 };
// Player control and outcome.  A remote human is a human player of another
// machine in a networked battle.
enum { CONTROL_HUMAN = 1, CONTROL_COMPUTER = 2, CONTROL_REMOTE = 3 };
enum { OUTCOME_UNDECIDED = 0, OUTCOME_LOST = 1, OUTCOME_WON = 4 };
// Map origin kinds.
enum {
    ORIGIN_CENTRE = 0, ORIGIN_STRONGHOLD = 1, ORIGIN_ARMIES = 2,
    ORIGIN_VILLAGE = 3, ORIGIN_MONASTERY = 4, ORIGIN_EGG = 5,
};
// Vehicle types (AI model type rows) the battle accepts.
enum { VEHICLE_CATAPULT = 78, VEHICLE_RAM = 80, VEHICLE_SIEGE_TOWER = 81 };
// Building kinds in set-up files, and the kind every results block carries.
enum { BUILDING_VILLAGE = 7, BUILDING_STRONGHOLD = 8, BUILDING_RESULTS = 12 };
enum { UNIT_SOLDIERS = 0, UNIT_BERSERKERS = 1 };
constexpr int kUnitMaxSoldiers = 25;
constexpr int kArmySlots = 10;

struct TitleBlock {  // code 0
    char title[kBlockTextSize];
};

struct GameBlock {  // code 1
    int32_t gameType;  // GAME_; another value is traced and seeds as single player
    int32_t drama;     // DRAMA_
    int32_t reserved[2];
};

// Results: minutes to year are the clock at the end; rainAngle, windAngle,
// snowValue and fogAngle carry the rain, wind, snow and fog strengths, and
// every other weather word is 0.
struct WorldBlock {  // code 2
    int32_t minutes;  // 0-59
    int32_t hours;    // 0-23
    int32_t day;      // 1-31
    int32_t month;    // 1-12
    int32_t year;
    float weatherAngle, weatherRate;  // radians; the general weather
    float rainAngle, rainRate;
    float windAngle, windRate;
    float snowValue, snowRate;
    float fogAngle, fogRate;
    float stormValue, stormRate;
    // A writer's further weather value, never read by the battle.  The
    // container stores only the first 17 words of this block, so it always
    // reads back 0.
    float extraWeather;
};

struct ScriptBlock {  // code 3
    char name[kBlockTextSize];  // run as "corvelai\data\" + name
};

// Results: centre = the centre the AI map was built on / 1000; the origin
// words 0; the two map flags as they stand.
struct MapBlock {  // code 4
    float centreX, centreZ;  // thousands of ground units
    int32_t originKind;      // ORIGIN_
    int32_t originArmy;      // ORIGIN_ARMIES: an army id, or -1 for the mean of all armies
    int32_t cellFlag;        // to aiMap_SetCellFlag
    int32_t baseBlock;       // to aiMap_SetBaseBlock
};

struct PlayerBlock {  // code 5
    char name[kBlockTextSize];
    float orderFactor;  // the value resetting the player's order sets to 1.0; not in results
    int32_t id;
    int32_t reserved;
    int32_t control;  // CONTROL_
    int32_t outcome;  // OUTCOME_, results only
};

struct ClanBlock {  // code 6
    char name[kBlockTextSize];  // "English" marks the English side
    int32_t id;
    int32_t player;  // the owning player's id
    // v >= 0: the clan's stock; v < 0: -v goes to the clan's second table.
    // Results: the stock at the end of the battle.
    int32_t goods[kBlockGoodsCount];
};

struct VillageBlock {  // code 7
    int32_t reserved[16];
    float x, z;  // the village centre
    int32_t clan;  // the owning clan's id
    int32_t villagers;  // how many to create, 0 for none
};

struct StrongholdBlock {  // code 8
    int32_t reserved[16];
    float x, z;  // 0 in either: the reader looks for the flattest free spot
    int32_t clan;
    int32_t definition;  // index into the stronghold definitions
};

// Monastery and Egg: a position only, read as a Map origin; either block in
// a set-up file is refused.
struct MonasteryBlock {  // code 9
    int32_t reserved[16];
    float x, z;
};

struct EggBlock {  // code 10
    int32_t reserved[16];
    float x, z;
};

struct VehicleBlock {  // code 11
    int32_t id;
    int32_t type;  // VEHICLE_; 76, 77, 79 refused, others unknown
    int32_t army;  // the army's id; -1 in results when it has none
    int32_t slot;  // its formation slot in that army; -1 as army
    int32_t goods[kBlockGoodsCount];
};

// Results (every building): kind 12, x and z the AI position in map cells,
// heading the AI heading (4096 a turn), goods 0; modelType and value unset.
struct BuildingBlock {  // code 12
    int32_t id;
    int32_t kind;    // BUILDING_; other kinds are skipped
    int32_t built;   // 1 standing, 0 under construction
    float damage;    // built: 0 intact .. 1 destroyed; else construction progress 0..1
    float x, z;      // written for village buildings; the reader places buildings itself
    int32_t heading; // reserved (0) in set-up files
    int32_t modelType;  // the building's AI model type row
    int32_t goods[kBlockGoodsCount];
    int32_t value;   // a further value copied to the building unchanged
};

// Results: as set up for a living leader (tuning2 back in the set-up
// meaning, the codes of what the leader now carries, mounted 0, holder the
// clan that took the leader or the leader's own); a dead leader keeps id
// and name, clan = holder = -1, every other word 0.
struct LeaderBlock {  // code 13
    int32_t id;
    char name[kBlockTextSize];  // must not be empty
    int32_t clan;
    int32_t reserved[2];
    float value;         // copied to the leader
    float extraValue;    // a writer's further leader value; not read, 0 in results
    float abilities[5];  // 0..1; the third rules abandoned losses, the first the escape
    float tuning[4];     // human tuning values 1-4 (2 is held inside as 1 - value)
    int32_t offence;     // offence code 0-17
    int32_t defence;     // defence code 0-4
    int32_t armour;      // armour code 0-3
    int32_t mounted;     // 1 mounted, 0 on foot
    int32_t holder;      // results only: the clan that holds the leader
};

// Results: clan, id and leader (-1 for none) only.
struct ArmyBlock {  // code 14
    int32_t clan;
    int32_t id;
    char name[kBlockTextSize];
    int32_t leader;  // a leader's id; no such leader means none
    float x, z;
    int32_t reserved[2];
};

// Results (units with soldiers left): army, slot, survivors, codes,
// mounted, tuning; kind 0.
struct UnitBlock {  // code 15
    int32_t army;
    int32_t slot;      // 0-9
    int32_t soldiers;  // at most kUnitMaxSoldiers
    int32_t reserved[4];
    int32_t offence;   // 0-17
    int32_t defence;   // 0-4
    int32_t armour;    // 0-3
    int32_t mounted;
    float tuning[4];
    int32_t kind;      // UNIT_
};

// ---- the field table ----

enum BlockFieldType : uint8_t { FIELD_I32, FIELD_F32, FIELD_TEXT };

struct BlockField {
    const char* name;
    uint16_t offset;  // byte offset in the block record (a multiple of 4)
    BlockFieldType type;
    uint8_t count;    // words (1 for a single word; 1 for a text)
    uint16_t member;  // byte offset in the typed record
    bool reserved;    // 0 in every file the program writes
    bool ranged;      // min and max hold
    double min, max;
};

// The block's name ("Game", "World" ...) and its fields in record order;
// null and 0 for a code that is not one of the sixteen.
const char* block_Name(uint32_t code);
const BlockField* block_Fields(uint32_t code, int* count);

// Typed record <-> the container's block record, field by field.
template <typename T> struct BlockCodeOf;
#define GLEN_BLOCK_CODE(T, c) \
    template <> struct BlockCodeOf<T> { static constexpr uint32_t code = c; };
GLEN_BLOCK_CODE(TitleBlock, BLOCK_TITLE)
GLEN_BLOCK_CODE(GameBlock, BLOCK_GAME)
GLEN_BLOCK_CODE(WorldBlock, BLOCK_WORLD)
GLEN_BLOCK_CODE(ScriptBlock, BLOCK_SCRIPT)
GLEN_BLOCK_CODE(MapBlock, BLOCK_MAP)
GLEN_BLOCK_CODE(PlayerBlock, BLOCK_PLAYER)
GLEN_BLOCK_CODE(ClanBlock, BLOCK_CLAN)
GLEN_BLOCK_CODE(VillageBlock, BLOCK_VILLAGE)
GLEN_BLOCK_CODE(StrongholdBlock, BLOCK_STRONGHOLD)
GLEN_BLOCK_CODE(MonasteryBlock, BLOCK_MONASTERY)
GLEN_BLOCK_CODE(EggBlock, BLOCK_EGG)
GLEN_BLOCK_CODE(VehicleBlock, BLOCK_VEHICLE)
GLEN_BLOCK_CODE(BuildingBlock, BLOCK_BUILDING)
GLEN_BLOCK_CODE(LeaderBlock, BLOCK_LEADER)
GLEN_BLOCK_CODE(ArmyBlock, BLOCK_ARMY)
GLEN_BLOCK_CODE(UnitBlock, BLOCK_UNIT)
#undef GLEN_BLOCK_CODE

// The untyped workers: `typed` is the code's typed record.
void block_Put(uint32_t code, const void* typed, uint8_t* record);
void block_Get(uint32_t code, const uint8_t* record, void* typed);

template <typename T> void block_Put(const T& typed, uint8_t* record) {
    block_Put(BlockCodeOf<T>::code, &typed, record);
}
template <typename T> void block_Get(const uint8_t* record, T* typed) {
    block_Get(BlockCodeOf<T>::code, record, typed);
}

// Begins a block of T's code in the open game file and fills it.
template <typename T> void block_Write(const T& typed) {
    block_Put(typed, gameFile_NewBlock(BlockCodeOf<T>::code));
}
// The next block of T's code in the open game file (see gameFile_FindBlock);
// false, with *typed zeroed, when there is none.
template <typename T> bool block_Find(T* typed) {
    const uint8_t* record = gameFile_FindBlock(BlockCodeOf<T>::code);
    if (!record) {
        *typed = T{};
        return false;
    }
    block_Get(record, typed);
    return true;
}

// Whether a field's value lies in its range (true for unranged fields).
bool block_InRange(const BlockField& field, double value);
