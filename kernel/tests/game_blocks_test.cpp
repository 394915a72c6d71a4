// The battle game file's typed blocks: layout, round trips through a file,
// runs of one code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/game_blocks.h"
#include "testsupport/test_env.h"

namespace {

// Gives null for a missing name, and for an unknown code too, since block_Fields then sets the
// count to 0 and the loop never runs.
const BlockField* FindField(uint32_t code, const char* name) {
    int count;
    const BlockField* fields = block_Fields(code, &count);
    for (int i = 0; i < count; ++i)
        if (strcmp(fields[i].name, name) == 0) return &fields[i];
    return nullptr;
}

// A text takes kBlockTextSize bytes whatever its count; the other types are 4-byte words, so a
// count of 3 gives 12.
int FieldBytes(const BlockField& f) { return f.type == FIELD_TEXT ? kBlockTextSize : 4 * f.count; }

// The running total is where the next field must start, so a gap or an overlap fails at the first
// field it moves, and the final sum catches fields missing from the end of a table.
TEST(GameBlocks, FieldsTileEachPayloadAndMirrorTheTypedRecord) {
    for (uint32_t code = 0; code < kGameFileCodes; ++code) {
        SCOPED_TRACE(block_Name(code));
        int count;
        const BlockField* fields = block_Fields(code, &count);
        int at = 0;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(fields[i].offset, at) << fields[i].name;
            EXPECT_EQ(fields[i].member, fields[i].offset) << fields[i].name;
            EXPECT_EQ(fields[i].offset % 4, 0) << fields[i].name;
            at += FieldBytes(fields[i]);
        }
        EXPECT_EQ(at, gameFile_CodeSize(code));
    }
    int count;
    // Codes run from 0 to 15. An unknown one must clear the count as well as give null, because
    // loops such as FindField's go by the count alone.
    EXPECT_EQ(block_Fields(16, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(block_Name(16), nullptr);
}

// Literal offsets catch what the tiling test cannot: two fields of equal size that changed places
// would still tile the payload.
TEST(GameBlocks, FieldsLieAtTheirWordOffsets) {
    struct Case { uint32_t code; const char* name; int offset; BlockFieldType type; };
    const Case cases[] = {
        {BLOCK_GAME, "drama", 4, FIELD_I32},          {BLOCK_WORLD, "year", 16, FIELD_I32},
        {BLOCK_WORLD, "weatherAngle", 20, FIELD_F32}, {BLOCK_WORLD, "stormRate", 64, FIELD_F32},
        {BLOCK_MAP, "originArmy", 12, FIELD_I32},     {BLOCK_MAP, "baseBlock", 20, FIELD_I32},
        {BLOCK_PLAYER, "orderFactor", 64, FIELD_F32}, {BLOCK_PLAYER, "id", 68, FIELD_I32},
        {BLOCK_PLAYER, "control", 76, FIELD_I32},     {BLOCK_PLAYER, "outcome", 80, FIELD_I32},
        {BLOCK_CLAN, "player", 68, FIELD_I32},        {BLOCK_CLAN, "goods", 72, FIELD_I32},
        {BLOCK_VILLAGE, "villagers", 76, FIELD_I32},  {BLOCK_STRONGHOLD, "definition", 76, FIELD_I32},
        {BLOCK_MONASTERY, "z", 68, FIELD_F32},        {BLOCK_VEHICLE, "slot", 12, FIELD_I32},
        {BLOCK_BUILDING, "damage", 12, FIELD_F32},    {BLOCK_BUILDING, "modelType", 28, FIELD_I32},
        {BLOCK_BUILDING, "value", 232, FIELD_I32},    {BLOCK_LEADER, "name", 4, FIELD_TEXT},
        {BLOCK_LEADER, "clan", 68, FIELD_I32},        {BLOCK_LEADER, "value", 80, FIELD_F32},
        {BLOCK_LEADER, "abilities", 88, FIELD_F32},   {BLOCK_LEADER, "tuning", 108, FIELD_F32},
        {BLOCK_LEADER, "offence", 124, FIELD_I32},    {BLOCK_LEADER, "holder", 140, FIELD_I32},
        {BLOCK_ARMY, "id", 4, FIELD_I32},             {BLOCK_ARMY, "name", 8, FIELD_TEXT},
        {BLOCK_ARMY, "leader", 72, FIELD_I32},        {BLOCK_ARMY, "z", 80, FIELD_F32},
        {BLOCK_UNIT, "soldiers", 8, FIELD_I32},       {BLOCK_UNIT, "offence", 28, FIELD_I32},
        {BLOCK_UNIT, "mounted", 40, FIELD_I32},       {BLOCK_UNIT, "tuning", 44, FIELD_F32},
        {BLOCK_UNIT, "kind", 60, FIELD_I32},
    };
    for (const Case& c : cases) {
        const BlockField* f = FindField(c.code, c.name);
        ASSERT_NE(f, nullptr) << block_Name(c.code) << "." << c.name;
        EXPECT_EQ(f->offset, c.offset) << block_Name(c.code) << "." << c.name;
        EXPECT_EQ(f->type, c.type) << block_Name(c.code) << "." << c.name;
    }
}

// Distinct values in every field of a typed record: a number per word,
// floats with a fraction, texts of different lengths.
void FillDistinct(uint32_t code, void* typed, int seed) {
    int count;
    const BlockField* fields = block_Fields(code, &count);
    uint8_t* bytes = static_cast<uint8_t*>(typed);
    for (int i = 0; i < count; ++i) {
        const BlockField& f = fields[i];
        if (f.type == FIELD_TEXT) {
            // A leader's name is field 1, so seed 13 gives "name-1301". The text must stay shorter
            // than kBlockTextSize: the copy has no bound of its own, and the cleared byte after it
            // is the terminator.
            std::string text = std::string(f.name) + "-" + std::to_string(seed * 100 + i);
            memset(bytes + f.member, 0, kBlockTextSize);
            memcpy(bytes + f.member, text.data(), text.size());
            continue;
        }
        for (int w = 0; w < f.count; ++w) {
            // The value follows the word's byte offset, so a misplaced word is noticed: seed 15,
            // offset 44 and w = 1 give 15000 + 44 + 4 - 500 = 14548.
            int32_t n = seed * 1000 + f.offset + 4 * w - 500;
            if (f.type == FIELD_F32) {
                // The quarter is exact in a float of this size, and would be lost if the value
                // passed through an integer on the way.
                float v = float(n) + 0.25f;
                memcpy(bytes + f.member + 4 * w, &v, 4);
            } else {
                memcpy(bytes + f.member + 4 * w, &n, 4);
            }
        }
    }
}

// The game file is global state, so it is reset on both sides of a test: one that stops at a
// failed ASSERT cannot leave its file open for the next. TearDown runs before mDir is destroyed.
class GameBlocksFile : public ::testing::Test {
protected:
    void SetUp() override { gameFile_Reset(); }
    void TearDown() override { gameFile_Reset(); }
    TempDataDir mDir;
};

template <typename T> void RoundTrip(int seed) {
    constexpr uint32_t code = BlockCodeOf<T>::code;
    SCOPED_TRACE(block_Name(code));
    T written{};
    FillDistinct(code, &written, seed);
    gameFile_OpenWrite("Dummy", "Dummy Game");
    block_Write(written);
    // Keeps the block under test from being the last, which is stored without padding. When T is
    // GameBlock both blocks have the same code, and block_Find must give the first, filled one.
    gameFile_NewBlock(BLOCK_GAME);
    gameFile_Close();

    gameFile_OpenRead("Dummy");
    T read;
    // A field that block_Find leaves unset shows up as 0xEE bytes instead of passing as a zero.
    memset(&read, 0xEE, sizeof read);
    ASSERT_TRUE(block_Find(&read));
    gameFile_Close();
    int count;
    const BlockField* fields = block_Fields(code, &count);
    const uint8_t* a = reinterpret_cast<const uint8_t*>(&written);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&read);
    for (int i = 0; i < count; ++i) {
        // The 18th word is at offset 68, where seed 2 wrote a value from 2000 + 68 - 500 = 1568,
        // so a 0 here comes from the reader and not from the input.
        if (code == BLOCK_WORLD && strcmp(fields[i].name, "extraWeather") == 0) {
            // the container keeps 17 words of this block: the 18th reads 0
            EXPECT_EQ(reinterpret_cast<const WorldBlock&>(read).extraWeather, 0.0f);
            continue;
        }
        EXPECT_EQ(0, memcmp(a + fields[i].member, b + fields[i].member, FieldBytes(fields[i])))
            << fields[i].name;
    }
}

// The seeds differ so that a record left over from the type before cannot pass for the new one.
TEST_F(GameBlocksFile, EveryBlockReadsBackFieldByField) {
    RoundTrip<GameBlock>(1);       RoundTrip<WorldBlock>(2);    RoundTrip<ScriptBlock>(3);
    RoundTrip<MapBlock>(4);        RoundTrip<PlayerBlock>(5);   RoundTrip<ClanBlock>(6);
    RoundTrip<VillageBlock>(7);    RoundTrip<StrongholdBlock>(8);
    RoundTrip<MonasteryBlock>(9);  RoundTrip<EggBlock>(10);     RoundTrip<VehicleBlock>(11);
    RoundTrip<BuildingBlock>(12);  RoundTrip<LeaderBlock>(13);  RoundTrip<ArmyBlock>(14);
    RoundTrip<UnitBlock>(15);
}

TEST_F(GameBlocksFile, WordsAreLittleEndianAtTheirOffsetsInTheFile) {
    gameFile_OpenWrite("Dummy", "Dummy Game");
    UnitBlock unit{};
    unit.army = 0x01020304;
    unit.offence = 13;
    unit.tuning[1] = 0.5f;
    block_Write(unit);
    gameFile_Close();
    std::string bytes = mDir.ReadFile("Dummy");
    // The title block ends at 8 + 12 + 64 = 84, and the unit's own 12-byte block header follows,
    // so its payload starts at 96.
    const size_t payload = 84 + 12;
    EXPECT_EQ(bytes.substr(payload, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(uint8_t(bytes[payload + 28]), 13);
    // tuning starts at 44, so its second float is at 48; 0.5f is 0x3F000000, low byte first. The
    // length is given because a plain literal would end at its first NUL.
    EXPECT_EQ(bytes.substr(payload + 48, 4), std::string("\x00\x00\x00\x3f", 4));
}

// Armies and units alternate and each unit is written twice, so a search must skip the other code
// and still give equal neighbours one by one.
TEST_F(GameBlocksFile, BlocksOfOneCodeComeBackInFileOrder) {
    gameFile_OpenWrite("Dummy", "Dummy Game");
    for (int slot = 0; slot < 3; ++slot) {
        ArmyBlock army{};
        army.id = 40 + slot;
        block_Write(army);
        UnitBlock unit{};
        unit.army = 40 + slot;
        unit.slot = slot;
        block_Write(unit);
        block_Write(unit);
    }
    gameFile_Close();
    gameFile_OpenRead("Dummy");
    UnitBlock unit;
    std::string order;
    while (block_Find(&unit)) order += std::to_string(unit.army) + ":" + std::to_string(unit.slot) + " ";
    EXPECT_EQ(order, "40:0 40:0 41:1 41:1 42:2 42:2 ");
    EXPECT_EQ(unit.army, 0);  // zeroed when there is none
    // The unit search has reached the end of the file, but a search for another code starts again
    // at the first block, so no reopening is needed.
    ArmyBlock army;
    order.clear();
    while (block_Find(&army)) order += std::to_string(army.id) + " ";
    EXPECT_EQ(order, "40 41 42 ");
}

TEST_F(GameBlocksFile, TextsAreCutTo63CharactersAndAlwaysEnd) {
    LeaderBlock leader{};
    memset(leader.name, 'L', sizeof leader.name);  // no NUL at all
    uint8_t record[kGameFileRecordSize] = {};
    block_Put(leader, record);
    // Building the string stops at the first NUL, so 63 characters show that record byte 67, the
    // last of the text, is zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 4)), std::string(63, 'L'));
    EXPECT_EQ(record[68], 0);  // the clan word is untouched by the text

    memset(record, 'x', sizeof record);  // a record from elsewhere, text unterminated
    LeaderBlock read;
    block_Get(record, &read);
    EXPECT_EQ(strlen(read.name), 63u);
}

// The lower limit depends on the field: a slot of -1 is out while an army of -7 is in. Values are
// doubles so that one check serves integer and float fields.
TEST(GameBlocks, RangesFollowTheLayout) {
    struct Case { uint32_t code; const char* name; double value; bool in; };
    const Case cases[] = {
        {BLOCK_UNIT, "soldiers", 25, true},  {BLOCK_UNIT, "soldiers", 26, false},
        {BLOCK_UNIT, "slot", 9, true},       {BLOCK_UNIT, "slot", -1, false},
        {BLOCK_LEADER, "offence", 17, true}, {BLOCK_LEADER, "offence", 18, false},
        {BLOCK_UNIT, "defence", 5, false},   {BLOCK_UNIT, "armour", 3, true},
        {BLOCK_WORLD, "minutes", 60, false}, {BLOCK_WORLD, "month", 0, false},
        {BLOCK_BUILDING, "damage", 1.0, true}, {BLOCK_BUILDING, "damage", 1.5, false},
        {BLOCK_MAP, "originKind", 6, false}, {BLOCK_UNIT, "army", -7, true},
    };
    for (const Case& c : cases) {
        const BlockField* f = FindField(c.code, c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(block_InRange(*f, c.value), c.in) << block_Name(c.code) << "." << c.name << " " << c.value;
    }
}

}  // namespace
