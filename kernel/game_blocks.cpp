// game_blocks.cpp -- the field table of the battle game file's blocks.
#include "kernel/game_blocks.h"

#include <cstddef>
#include <cstring>

namespace {

// F: one field.  Ranges where the layout gives one; R marks reserved words.
#define I(T, m, at) {#m, at, FIELD_I32, 1, uint16_t(offsetof(T, m)), false, false, 0, 0}
// Both bounds are inclusive and stored as doubles, so integer and float fields share one form of
// entry.
#define IR(T, m, at, lo, hi) {#m, at, FIELD_I32, 1, uint16_t(offsetof(T, m)), false, true, lo, hi}
#define FL(T, m, at) {#m, at, FIELD_F32, 1, uint16_t(offsetof(T, m)), false, false, 0, 0}
#define FR(T, m, at, lo, hi) {#m, at, FIELD_F32, 1, uint16_t(offsetof(T, m)), false, true, lo, hi}
#define TX(T, m, at) {#m, at, FIELD_TEXT, 1, uint16_t(offsetof(T, m)), false, false, 0, 0}
#define IA(T, m, at, n) {#m, at, FIELD_I32, n, uint16_t(offsetof(T, m)), false, false, 0, 0}
#define FA(T, m, at, n) {#m, at, FIELD_F32, n, uint16_t(offsetof(T, m)), false, false, 0, 0}
// One pair of bounds serves all n words; block_InRange is given a single element at a time.
#define FAR(T, m, at, n, lo, hi) {#m, at, FIELD_F32, n, uint16_t(offsetof(T, m)), false, true, lo, hi}
// The reserved mark is only a description: block_Put and block_Get copy these words like any
// others and do not force them to 0.
#define RES(T, m, at, n) {#m, at, FIELD_I32, n, uint16_t(offsetof(T, m)), true, false, 0, 0}

const BlockField kTitle[] = {TX(TitleBlock, title, 0)};

// In each table the third argument is the byte offset in the file's record, while offsetof finds
// the member in the struct. Moving a struct member therefore leaves the file layout alone, but
// changing an offset here changes the format.
const BlockField kGame[] = {
    IR(GameBlock, gameType, 0, 1, 2),
    IR(GameBlock, drama, 4, 1, 5),
    RES(GameBlock, reserved, 8, 2),
};

const BlockField kWorld[] = {
    IR(WorldBlock, minutes, 0, 0, 59),   IR(WorldBlock, hours, 4, 0, 23),
    IR(WorldBlock, day, 8, 1, 31),       IR(WorldBlock, month, 12, 1, 12),
    I(WorldBlock, year, 16),             FL(WorldBlock, weatherAngle, 20),
    FL(WorldBlock, weatherRate, 24),     FL(WorldBlock, rainAngle, 28),
    FL(WorldBlock, rainRate, 32),        FL(WorldBlock, windAngle, 36),
    FL(WorldBlock, windRate, 40),        FL(WorldBlock, snowValue, 44),
    FL(WorldBlock, snowRate, 48),        FL(WorldBlock, fogAngle, 52),
    FL(WorldBlock, fogRate, 56),         FL(WorldBlock, stormValue, 60),
    FL(WorldBlock, stormRate, 64),       FL(WorldBlock, extraWeather, 68),
};

const BlockField kScript[] = {TX(ScriptBlock, name, 0)};

// originArmy carries no range because -1 is a legal value beside the army ids.
const BlockField kMap[] = {
    FL(MapBlock, centreX, 0),  FL(MapBlock, centreZ, 4),   IR(MapBlock, originKind, 8, 0, 5),
    I(MapBlock, originArmy, 12), I(MapBlock, cellFlag, 16), I(MapBlock, baseBlock, 20),
};

const BlockField kPlayer[] = {
    TX(PlayerBlock, name, 0),        FL(PlayerBlock, orderFactor, 64), I(PlayerBlock, id, 68),
    RES(PlayerBlock, reserved, 72, 1), IR(PlayerBlock, control, 76, CONTROL_HUMAN, CONTROL_REMOTE),
    IR(PlayerBlock, outcome, 80, 0, 4),
};

// The 50 goods words start at 72 and end at 72 + 200 = 272, the whole length of the block. They
// are unranged since negative amounts have a meaning.
const BlockField kClan[] = {
    TX(ClanBlock, name, 0), I(ClanBlock, id, 64), I(ClanBlock, player, 68),
    IA(ClanBlock, goods, 72, kBlockGoodsCount),
};

// The sixteen reserved words fill bytes 0 to 63, which puts x at 64. The upper bound of villagers
// is the largest int32_t, so in effect the range only rules out negative values.
const BlockField kVillage[] = {
    RES(VillageBlock, reserved, 0, 16), FL(VillageBlock, x, 64), FL(VillageBlock, z, 68),
    I(VillageBlock, clan, 72),          IR(VillageBlock, villagers, 76, 0, 2147483647.0),
};

const BlockField kStronghold[] = {
    RES(StrongholdBlock, reserved, 0, 16), FL(StrongholdBlock, x, 64), FL(StrongholdBlock, z, 68),
    I(StrongholdBlock, clan, 72),          IR(StrongholdBlock, definition, 76, 0, 2147483647.0),
};

// The position lies at 64 and 68 here, as it does in the Village, Stronghold and Egg blocks.
const BlockField kMonastery[] = {
    RES(MonasteryBlock, reserved, 0, 16), FL(MonasteryBlock, x, 64), FL(MonasteryBlock, z, 68),
};

const BlockField kEgg[] = {
    RES(EggBlock, reserved, 0, 16), FL(EggBlock, x, 64), FL(EggBlock, z, 68),
};

const BlockField kVehicle[] = {
    I(VehicleBlock, id, 0),   I(VehicleBlock, type, 4), I(VehicleBlock, army, 8),
    I(VehicleBlock, slot, 12), IA(VehicleBlock, goods, 16, kBlockGoodsCount),
};

// The goods run from 32 to 231, which is why value follows at 232.
const BlockField kBuilding[] = {
    I(BuildingBlock, id, 0),          I(BuildingBlock, kind, 4),
    IR(BuildingBlock, built, 8, 0, 1), FR(BuildingBlock, damage, 12, 0, 1),
    FL(BuildingBlock, x, 16),         FL(BuildingBlock, z, 20),
    I(BuildingBlock, heading, 24),    I(BuildingBlock, modelType, 28),
    IA(BuildingBlock, goods, 32, kBlockGoodsCount), I(BuildingBlock, value, 232),
};

// Offsets follow from the sizes before them: the name takes 4 to 67, the five abilities 88 to 107
// and the four tuning values 108 to 123, so offence begins at 124.
const BlockField kLeader[] = {
    I(LeaderBlock, id, 0),                 TX(LeaderBlock, name, 4),
    I(LeaderBlock, clan, 68),              RES(LeaderBlock, reserved, 72, 2),
    FL(LeaderBlock, value, 80),            FL(LeaderBlock, extraValue, 84),
    FAR(LeaderBlock, abilities, 88, 5, 0, 1), FA(LeaderBlock, tuning, 108, 4),
    IR(LeaderBlock, offence, 124, 0, 17),  IR(LeaderBlock, defence, 128, 0, 4),
    IR(LeaderBlock, armour, 132, 0, 3),    IR(LeaderBlock, mounted, 136, 0, 1),
    I(LeaderBlock, holder, 140),
};

const BlockField kArmy[] = {
    I(ArmyBlock, clan, 0), I(ArmyBlock, id, 4), TX(ArmyBlock, name, 8), I(ArmyBlock, leader, 72),
    FL(ArmyBlock, x, 76),  FL(ArmyBlock, z, 80), RES(ArmyBlock, reserved, 84, 2),
};

// Slots count from 0, hence the upper bound of kArmySlots - 1, which is 9.
const BlockField kUnit[] = {
    I(UnitBlock, army, 0),                   IR(UnitBlock, slot, 4, 0, kArmySlots - 1),
    IR(UnitBlock, soldiers, 8, 0, kUnitMaxSoldiers), RES(UnitBlock, reserved, 12, 4),
    IR(UnitBlock, offence, 28, 0, 17),       IR(UnitBlock, defence, 32, 0, 4),
    IR(UnitBlock, armour, 36, 0, 3),         IR(UnitBlock, mounted, 40, 0, 1),
    FA(UnitBlock, tuning, 44, 4),            I(UnitBlock, kind, 60),
};

#undef I
#undef IR
#undef FL
#undef FR
#undef TX
#undef IA
#undef FA
#undef FAR
#undef RES

// typedSize is the size of the struct in memory, which block_Get needs to clear a record it knows
// only as a void pointer.
struct BlockEntry {
    const char* name;
    const BlockField* fields;
    int count;
    size_t typedSize;
};

#define E(name, table, T) {name, table, int(sizeof table / sizeof table[0]), sizeof(T)}
// Indexed directly by block code, so the entries must stay in the order of BlockCode. A swapped
// pair would still compile and would read one block with the other's layout.
const BlockEntry kBlocks[kGameFileCodes] = {
    E("Title", kTitle, TitleBlock),         E("Game", kGame, GameBlock),
    E("World", kWorld, WorldBlock),         E("Script", kScript, ScriptBlock),
    E("Map", kMap, MapBlock),               E("Player", kPlayer, PlayerBlock),
    E("Clan", kClan, ClanBlock),            E("Village", kVillage, VillageBlock),
    E("Stronghold", kStronghold, StrongholdBlock), E("Monastery", kMonastery, MonasteryBlock),
    E("Egg", kEgg, EggBlock),               E("Vehicle", kVehicle, VehicleBlock),
    E("Building", kBuilding, BuildingBlock), E("Leader", kLeader, LeaderBlock),
    E("Army", kArmy, ArmyBlock),            E("Unit", kUnit, UnitBlock),
};
#undef E

// The typed records hold nothing but their fields, so each is exactly as
// long as its block's payload.
static_assert(sizeof(GameBlock) == 16 && sizeof(WorldBlock) == 72 && sizeof(ScriptBlock) == 64);
// Every member is four bytes wide or a 64-byte text, so no padding arises: PlayerBlock is 64 + 5 *
// 4 = 84. A member added to the struct alone stops the build here.
static_assert(sizeof(MapBlock) == 24 && sizeof(PlayerBlock) == 84 && sizeof(ClanBlock) == 272);
static_assert(sizeof(VillageBlock) == 80 && sizeof(StrongholdBlock) == 80);
static_assert(sizeof(MonasteryBlock) == 72 && sizeof(EggBlock) == 72);
// VehicleBlock is 4 + 50 words, or 216 bytes; BuildingBlock is 8 + 50 + 1 words, or 236.
static_assert(sizeof(VehicleBlock) == 216 && sizeof(BuildingBlock) == 236);
static_assert(sizeof(LeaderBlock) == 144 && sizeof(ArmyBlock) == 92 && sizeof(UnitBlock) == 64);

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void PutWord(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetWord(const uint8_t* at) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // shifted by 24 would not fit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

const char* block_Name(uint32_t code) { return code < kGameFileCodes ? kBlocks[code].name : nullptr; }

const BlockField* block_Fields(uint32_t code, int* count) {
    if (code >= kGameFileCodes) {
        *count = 0;
        // With the count at 0 the loops in block_Put and block_Get do not run, so an unknown code
        // copies nothing.
        return nullptr;
    }
    *count = kBlocks[code].count;
    return kBlocks[code].fields;
}

void block_Put(uint32_t code, const void* typed, uint8_t* record) {
    int count;
    const BlockField* fields = block_Fields(code, &count);
    const uint8_t* from = static_cast<const uint8_t*>(typed);
    for (int f = 0; f < count; ++f) {
        const BlockField& field = fields[f];
        if (field.type == FIELD_TEXT) {
            // Bounded: at most 63 characters and always a NUL.
            const char* text = reinterpret_cast<const char*>(from + field.member);
            // Stops at 63 even if the typed text has no NUL, so it does not read on into the next
            // member.
            size_t length = strnlen(text, kBlockTextSize - 1);
            // Clears all 64 bytes first, so nothing left in the record shows behind a shorter
            // text.
            memset(record + field.offset, 0, kBlockTextSize);
            memcpy(record + field.offset, text, length);
            continue;
        }
        for (int i = 0; i < field.count; ++i) {
            uint32_t word;
            // Copies the bits without converting them, which lets floats and integers share this
            // path. A float 1.0 is the word 0x3F800000 and is stored as 00 00 80 3F.
            memcpy(&word, from + field.member + 4 * i, 4);
            PutWord(record + field.offset + 4 * i, word);
        }
    }
}

// Values are taken as they stand, with no range check; a caller that wants one uses block_InRange
// on each value.
void block_Get(uint32_t code, const uint8_t* record, void* typed) {
    int count;
    const BlockField* fields = block_Fields(code, &count);
    // The test keeps an unknown code from indexing past kBlocks; in that case the typed record is
    // left untouched.
    if (code < kGameFileCodes) memset(typed, 0, kBlocks[code].typedSize);
    uint8_t* to = static_cast<uint8_t*>(typed);
    for (int f = 0; f < count; ++f) {
        const BlockField& field = fields[f];
        if (field.type == FIELD_TEXT) {
            memcpy(to + field.member, record + field.offset, kBlockTextSize - 1);
            // The last byte is set here rather than copied, so the text ends even when the record
            // fills all 64 bytes.
            to[field.member + kBlockTextSize - 1] = 0;
            continue;
        }
        for (int i = 0; i < field.count; ++i) {
            uint32_t word = GetWord(record + field.offset + 4 * i);
            memcpy(to + field.member + 4 * i, &word, 4);
        }
    }
}

bool block_InRange(const BlockField& field, double value) {
    // The ends belong to the range: for hours, 0 and 23 pass and 24 fails. A NaN fails any ranged
    // field, as both comparisons are false. A double holds every int32_t and float exactly, so
    // converting the value loses nothing.
    return !field.ranged || (value >= field.min && value <= field.max);
}
