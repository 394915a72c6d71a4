// The "clan_stat" statement: what it writes into the clan table, the
// statements it refuses, and the shipped data script.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "strategy/sim/clan_stat.h"
#include "strategy/sim/tests/clan_fixture.h"
#include "testsupport/fatal_catch.h"

namespace {

// Runs clan_stat statements as script text and checks what they leave in gClanTable. RunClanScript
// registers the keyword and executes the text, and ErrorOf wraps it to turn a fatal stop into a
// string that can be searched. Most texts begin with this enumeration, because the statement looks
// its weapon names up in weapon_num. The fixture only allocates the table, so the tests that read
// records call clan_InitTable first, while one test runs with no table at all.
const char kWeapons[] =
    "enumerator weapon_num { NO_WEAPON, CLAYMORE, BROADSWORD, GREATSWORD, DAGGER, SHORTSPEAR, "
    "LONGSPEAR, HALBERD = 7, LANCE, BIG = 300 };\n";

// The keyword outlives a single test, so the static flag keeps later calls from registering it
// again.
void RegisterOnce() {
    static bool done = false;
    if (!done) clan_RegisterStatKeyword(), done = true;
}

// Every call gets a new CScript, so an enumeration declared by an earlier text is not there any
// more. The case without a weapon enumeration relies on this, as the cases before it do declare
// one.
void RunClanScript(const std::string& text) {
    RegisterOnce();
    CScript script;
    script.ExecuteText("clan_stat test", text.data(), text.size());
}

// The script error a statement stops with, or "" when it runs.
std::string ErrorOf(const std::string& text) {
    // While the catcher lives, a fatal error arrives as an exception. One without text is returned
    // as "fatal", so an empty result can only mean that the script ran to its end.
    ScopedFatalCatch catcher;
    try {
        RunClanScript(text);
    } catch (const FatalErrorCaught& e) {
        return e.text.empty() ? "fatal" : e.text;
    }
    return "";
}

}  // namespace

using ClanStat = ClanWorld;

TEST_F(ClanStat, FillsTheRecordAtItsPosition) {
    clan_InitTable();
    RunClanScript(std::string(kWeapons) +
        "clan_stat(3, 1, 1, 2, CLAYMORE, DAGGER, HALBERD, LANCE, NO_WEAPON, SHORTSPEAR, LONGSPEAR, BIG, 35);\n");
    // Positions count from 0 and clans from 1. The shares 1, 1 and 2 add up to 4, which gives
    // 0.25, 0.25 and 0.5.
    const clan_record& c = gClanTable->clans[3];  // clan 4
    EXPECT_EQ(c.taxRate, 0.25f);
    EXPECT_EQ(c.valueB, 0.25f);
    EXPECT_EQ(c.valueC, 0.5f);
    EXPECT_EQ(c.percentage, 35.0f * 0.01f);
    // Unnumbered names continue from the one before, so DAGGER is 4 and LANCE, after HALBERD = 7,
    // is 8. BIG is stored as 300 - 256 = 44.
    const uint8_t codes[8] = {1, 4, 7, 8, 0, 5, 6, 300 & 0xFF};  // truncated to a byte
    EXPECT_EQ(std::memcmp(c.weapons, codes, 8), 0);
    EXPECT_EQ(gClanTable->clans[2].taxRate, 0.0f);
    EXPECT_EQ(gClanTable->clans[4].taxRate, 0.0f);
}

TEST_F(ClanStat, SharesAreScaledBySingleReciprocal) {
    clan_InitTable();
    RunClanScript(std::string(kWeapons) + "clan_stat(0, 1, 1, 1, CLAYMORE, CLAYMORE, CLAYMORE, CLAYMORE, CLAYMORE, "
                                "CLAYMORE, CLAYMORE, CLAYMORE, 0);\n");
    const float third = 1.0f * (1.0f / 3.0f);
    EXPECT_EQ(gClanTable->clans[0].taxRate, third);
    EXPECT_EQ(gClanTable->clans[0].valueC, third);
}

// A refusal has to come before the first write, even when the fault is at the very end of the
// statement, as with the missing bracket after the percentage. Position 68 is the first one past
// the table, and the shares 2, -1 and -1 are refused for their sum of 0, not for their signs.
TEST_F(ClanStat, RefusedStatementsWriteNothing) {
    clan_InitTable();
    const std::string eight = "CLAYMORE, DAGGER, HALBERD, LANCE, LANCE, LANCE, LANCE, LANCE";
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"position below 0", std::string(kWeapons) + "clan_stat(-1, 1, 1, 2, " + eight + ", 5);", "outside"},
        {"position past the table", std::string(kWeapons) + "clan_stat(68, 1, 1, 2, " + eight + ", 5);",
         "outside"},
        {"shares adding to 0", std::string(kWeapons) + "clan_stat(5, 0, 0, 0, " + eight + ", 5);", "add up to 0"},
        {"shares cancelling out", std::string(kWeapons) + "clan_stat(5, 2, -1, -1, " + eight + ", 5);",
         "add up to 0"},
        {"no weapon enumeration", "clan_stat(5, 1, 1, 2, " + eight + ", 5);", "weapon_num"},
        {"another enumeration only", "enumerator other { CLAYMORE };\nclan_stat(5, 1, 1, 2, " + eight + ", 5);",
         "weapon_num"},
        {"a name not in it", std::string(kWeapons) + "clan_stat(5, 1, 1, 2, CLAYMORE, SPOON, " +
                                 "HALBERD, LANCE, LANCE, LANCE, LANCE, LANCE, 5);",
         "SPOON"},
        {"seven weapons", std::string(kWeapons) + "clan_stat(5, 1, 1, 2, CLAYMORE, DAGGER, HALBERD, LANCE, " +
                              "LANCE, LANCE, LANCE, 5);",
         "Expected"},
        {"no closing bracket", std::string(kWeapons) + "clan_stat(5, 1, 1, 2, " + eight + ", 5;", "Expected"},
    };
    for (const Case& c : cases) {
        // Every record is marked afresh before each case, so a write to the wrong record shows up
        // as well as one to the record named.
        for (clan_record& r : gClanTable->clans) r.taxRate = -7.0f, r.percentage = -7.0f;
        std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        for (const clan_record& r : gClanTable->clans) {
            EXPECT_EQ(r.taxRate, -7.0f) << c.what;
            EXPECT_EQ(r.percentage, -7.0f) << c.what;
        }
    }
}

// With no table there is nowhere to write, yet the statement is still parsed and checked: shares
// 1, 2 and 3 at the last position pass, and shares of 0 are still an error.
TEST(ClanStatWithoutTable, ReadsAndChecksOnly) {
    ASSERT_EQ(gClanTable, nullptr);
    EXPECT_EQ(ErrorOf(std::string(kWeapons) + "clan_stat(67, 1, 2, 3, CLAYMORE, DAGGER, HALBERD, LANCE, LANCE, "
                                               "LANCE, LANCE, LANCE, 100);"),
              "");
    EXPECT_NE(ErrorOf(std::string(kWeapons) + "clan_stat(67, 0, 0, 0, CLAYMORE, DAGGER, HALBERD, LANCE, LANCE, "
                                               "LANCE, LANCE, LANCE, 100);"),
              "");
}

TEST_F(ClanStat, RunsTheDataScriptFromTheDataFolder) {
    clan_InitTable();
    // This test does not go through RunClanScript, so it has to register the keyword itself before
    // the data script is run.
    RegisterOnce();
    mDir.WriteFile("hollo\\data\\2dman.txt",
                   std::string(kWeapons) +
                       "clan_stat(10, 3, 3, 4, LANCE, LANCE, LANCE, LANCE, LANCE, LANCE, LANCE, LANCE, 50);\n");
    rm_RunScreenDataScript();
    // The shares 3, 3 and 4 add up to 10, so the last one becomes 4 x 1/10. The comparison is
    // exact, so the expected value is worked out with the reciprocal too.
    EXPECT_EQ(gClanTable->clans[10].valueC, 4.0f * (1.0f / 10.0f));
    EXPECT_EQ(gClanTable->clans[10].weapons[7], 8);
}

#ifdef GLEN_SOURCE_DIR
TEST_F(ClanStat, ShippedScriptFillsEveryClan) {
    clan_InitTable();
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/hollo/data/2dman.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    RunClanScript(text.str());
    for (int position = 0; position < CLAN_LAST; ++position) {
        const clan_record& c = gClanTable->clans[position];
        // The three scaled shares are rounded separately, so their sum may miss 1 by a little.
        EXPECT_NEAR(c.taxRate + c.valueB + c.valueC, 1.0f, 1e-6f) << "position " << position;
        EXPECT_GT(c.percentage, 0.0f) << "position " << position;
        for (uint8_t w : c.weapons) EXPECT_LE(w, 17) << "position " << position;
    }
}
#endif
