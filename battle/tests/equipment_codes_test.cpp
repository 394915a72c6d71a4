// Equipment codes both ways, and the kind codes of humans.
#include <gtest/gtest.h>

#include <set>

#include "ai/runtime/ai_class.h"
#include "battle/equipment_codes.h"
#include "testsupport/test_env.h"

namespace {

// Each code is taken to its class name and to its id, and the id is then turned back into a code,
// so the forward and reverse lookups of a table must agree for its whole range.
TEST(EquipmentCodes, EveryCodeGoesToItsClassAndBack) {
    struct Table {
        int count;
        const char* (*name)(int32_t);
        uint32_t (*id)(int32_t);
        int32_t (*code)(uint32_t);
    };
    const Table tables[] = {
        {kOffenceCodes, aiSetup_OffenceClassName, aiSetup_OffenceClassId, aiSetup_OffenceCodeOfId},
        {kDefenceCodes, aiSetup_DefenceClassName, aiSetup_DefenceClassId, aiSetup_DefenceCodeOfId},
        {kArmourCodes, aiSetup_ArmourClassName, aiSetup_ArmourClassId, aiSetup_ArmourCodeOfId},
    };
    // One set gathers the ids of all three tables, so a clash between, say, a weapon and a shield
    // also leaves it smaller than the summed counts.
    std::set<uint32_t> ids;
    for (const Table& t : tables) {
        for (int32_t code = 0; code < t.count; ++code) {
            // This asserts rather than expects because the name is hashed just below, and a null
            // must not get that far.
            ASSERT_NE(t.name(code), nullptr) << code;
            uint32_t id = t.id(code);
            EXPECT_EQ(id, aiClass_Hash(t.name(code)));
            EXPECT_EQ(t.code(id), code) << t.name(code);
            ids.insert(id);
        }
        // The name lookup answers null just outside both ends of the range, whereas the id lookup
        // stops with a fatal error there.
        EXPECT_EQ(t.name(-1), nullptr);
        EXPECT_EQ(t.name(t.count), nullptr);
        // An id from no table gives -1, since 0 is itself a valid code.
        EXPECT_EQ(t.code(aiClass_Hash("CSpoon")), -1);
    }
    // No two equipment classes share an id, or one could not be told apart.
    EXPECT_EQ(ids.size(), size_t(kOffenceCodes + kDefenceCodes + kArmourCodes));
}

// Literal pairs pin the order of the tables. Two swapped rows would still pass the round trip
// above, but would change what a stored number means.
TEST(EquipmentCodes, TheTablesHoldThePartsNamedClasses) {
    struct Case { const char* (*name)(int32_t); int32_t code; const char* cls; };
    const Case cases[] = {
        {aiSetup_OffenceClassName, 0, "CAINoOffence"}, {aiSetup_OffenceClassName, 1, "CClaymore"},
        {aiSetup_OffenceClassName, 8, "CLance"},       {aiSetup_OffenceClassName, 13, "CCrossBow"},
        {aiSetup_OffenceClassName, 17, "CPitchfork"},  {aiSetup_DefenceClassName, 0, "CAINoDefence"},
        {aiSetup_DefenceClassName, 2, "CTargetShield"}, {aiSetup_DefenceClassName, 4, "CKnightShield"},
        {aiSetup_ArmourClassName, 0, "CAINoArmour"},   {aiSetup_ArmourClassName, 2, "CLeather"},
        {aiSetup_ArmourClassName, 3, "CPlate"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.name(c.code), c.cls) << c.code;
}

TEST(EquipmentCodes, CodesOutsideTheTablesAreFatal) {
    TempDataDir dir;
    // 18, 5 and 4 are the first codes past the end of their tables, so adding a class means moving
    // these numbers too.
    EXPECT_FATAL(aiSetup_OffenceClassId(18), "Unknown offence code");
    EXPECT_FATAL(aiSetup_OffenceClassId(-1), "Unknown offence code");
    EXPECT_FATAL(aiSetup_DefenceClassId(5), "Unknown defence code");
    EXPECT_FATAL(aiSetup_ArmourClassId(4), "Unknown armour code");
}

TEST(EquipmentCodes, EntriesGiveTheirCodeAndNoneOrStrangersGiveZero) {
    // The entries are built by hand with the hash of their name as id, so nothing has to be
    // registered first.
    AIClassEntry halberd{aiClass_Hash("CHalberd"), nullptr, "CHalberd"};
    AIClassEntry plate{aiClass_Hash("CPlate"), nullptr, "CPlate"};
    AIClassEntry spoon{aiClass_Hash("CSpoon"), nullptr, "CSpoon"};
    EXPECT_EQ(aiSetup_OffenceCode(&halberd), 7);
    EXPECT_EQ(aiSetup_ArmourCode(&plate), 3);
    EXPECT_EQ(aiSetup_OffenceCode(nullptr), 0);
    EXPECT_EQ(aiSetup_DefenceCode(nullptr), 0);
    // Unlike the lookup by id, which gives -1, the lookup by entry gives 0 for a stranger, the
    // same answer as for null and the code of CAINoOffence.
    EXPECT_EQ(aiSetup_OffenceCode(&spoon), 0);
    EXPECT_EQ(aiSetup_DefenceCode(&halberd), 0);  // a weapon is no shield
    EXPECT_EQ(aiSetup_ArmourCode(&halberd), 0);
}

// The stance is multiplied by 256 and the kind added: the mounted lance's 1296 is 5 * 256 + 16.
TEST(EquipmentCodes, KindCodeIsStanceAndKind) {
    const uint32_t leader = aiClass_Hash("CLeader"), soldier = aiClass_Hash("CSoldier"),
                   berserker = aiClass_Hash("CBerserker");
    auto W = [](const char* name) { return aiClass_Hash(name); };
    // These are ids of real classes that stand for empty hands, not zero; the row with no shield
    // object passes 0 instead.
    const uint32_t noShield = W("CAINoDefence"), targe = W("CTarge"), none = W("CAINoOffence");
    // Rows that differ in one field show what it does. A targe moves the mounted mace from stance
    // 2 to 3 (527 to 783) and keeps kind 15, while a broadsword is kind 1 for the mounted leader
    // but 7 for the soldier on foot. A weapon outside the table gives 262, just as no weapon does.
    struct Case { const char* what; uint32_t cls, weapon, shield; int mounted; int32_t code; };
    const Case cases[] = {
        {"mounted leader, broadsword, targe", leader, W("CBroadSword"), targe, 1, 3 * 256 + 1},
        {"leader on foot, claymore", leader, W("CClaymore"), noShield, 0, 4 * 256 + 2},
        {"soldier on foot, halberd, shield", soldier, W("CHalberd"), targe, 0, 5 * 256 + 18},
        {"mounted soldier, lance", soldier, W("CLance"), noShield, 1, 1296},
        {"mounted soldier, mace", soldier, W("CMace"), noShield, 1, 2 * 256 + 15},
        {"mounted soldier, mace, targe", soldier, W("CMace"), targe, 1, 3 * 256 + 15},
        {"berserker, great sword", berserker, W("CGreatSword"), noShield, 0, 4 * 256 + 20},
        {"soldier, no weapon", soldier, none, noShield, 0, 1 * 256 + 6},
        {"soldier, pitchfork", soldier, W("CPitchfork"), noShield, 0, 5 * 256 + 6},
        {"soldier, dagger, targe", soldier, W("CDagger"), targe, 0, 3 * 256 + 17},
        {"soldier, dagger, no shield object", soldier, W("CDagger"), 0, 0, 2 * 256 + 17},
        {"soldier, short bow", soldier, W("CShortBow"), noShield, 0, 7 * 256 + 3},
        {"soldier, long bow", soldier, W("CLongBow"), noShield, 0, 7 * 256 + 4},
        {"soldier, crossbow", soldier, W("CCrossBow"), noShield, 0, 8 * 256 + 5},
        {"soldier, flail", soldier, W("CFlail"), noShield, 0, 6 * 256 + 11},
        {"soldier, club", soldier, W("CClub"), noShield, 0, 2 * 256 + 9},
        {"soldier, short spear", soldier, W("CShortSpear"), noShield, 0, 5 * 256 + 12},
        {"soldier, long spear", soldier, W("CLongSpear"), noShield, 0, 5 * 256 + 19},
        {"soldier, short axe", soldier, W("CShortAxe"), noShield, 0, 2 * 256 + 13},
        {"soldier, broad axe", soldier, W("CBroadAxe"), noShield, 0, 4 * 256 + 14},
        {"soldier, broadsword", soldier, W("CBroadSword"), noShield, 0, 2 * 256 + 7},
        {"soldier, a weapon outside the table", soldier, W("CSpoon"), noShield, 0, 1 * 256 + 6},
    };
    // Armour is CPlate in every row, so the table says nothing about other armour.
    for (const Case& c : cases)
        EXPECT_EQ(aiSetup_HumanKindCode(c.cls, c.weapon, c.shield, W("CPlate"), c.mounted), c.code)
            << c.what;
}

}  // namespace
