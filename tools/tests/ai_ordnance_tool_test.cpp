// "glentool ai ordnance" in a built data folder: one line per weapon,
// shield and armour class in registration order, every answer as
// Name=value, on the tuning values the game ships.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_ordnance.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Turns the tool's printed text into Line records, then holds them against the tuning table loaded
// in the test's own process. Lines keeps the values twice: in a map for lookup by name and in a
// vector for the order of printing, since the map sorts its keys. The main test picks the expected
// names from the ids a line carries, then compares values as text through Printed and Tuning. The
// other test covers the exit codes for bad words and for a folder without tuning.
struct Line {
    std::string name;
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
};

std::vector<Line> Lines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream words(row);
        Line line;
        words >> line.name;
        std::string word;
        while (words >> word) {
            // A word without an equals sign fails the test but is then skipped, so it reaches
            // neither the order nor the values.
            const size_t equals = word.find('=');
            EXPECT_NE(equals, std::string::npos) << row;
            if (equals == std::string::npos) continue;
            line.order.push_back(word.substr(0, equals));
            line.values[word.substr(0, equals)] = word.substr(equals + 1);
        }
        lines.push_back(line);
    }
    return lines;
}

// Values are compared as text, so this must format as the tool prints: %g keeps six significant
// digits and drops trailing zeros.
std::string Printed(float v) {
    char text[32];
    snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// Searches the table from the front and returns a pointer to the live value, or null when no entry
// has that name.
const float* Tuning(const std::string& name) {
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    for (int i = 0; i < count; ++i)
        if (name == table[i].name) return table[i].real;
    return nullptr;
}

class AiOrdnanceTool : public BuiltDataTest {};

TEST_F(AiOrdnanceTool, PrintsEveryClassInOrderWithTheShippedValues) {
    std::string out;
    ASSERT_EQ(RunTool("ai ordnance", &out), 0) << out;
    const std::vector<Line> lines = Lines(out);
    // Stops here on a wrong count, because the lines are indexed below without further checks.
    ASSERT_EQ(lines.size(), size_t(kAiOrdnanceClasses)) << out;

    // The same tuning, read here from the same folder.
    AIWorldScope world;
    // Tuning reads the live table, so the load must come before the first lookup.
    aiStat_Reset();
    ai_LoadTuning();
    const std::vector<std::string> common = {"EquipKind", "PolearmFlag", "KindOfCBow", "CombatSkill",
                                             "DefenceFactor", "Speed"};
    const std::vector<std::string> weapon = {"EquipKind", "WeaponId", "StrikeFlagA", "StrikeFlagB",
                                             "PolearmFlag", "KindOfCBow", "CombatSkill", "DefenceFactor",
                                             "Speed", "FarRange", "NearRange", "Penalty"};
    // RateOfFire stands in neither list above because it is appended for bows only.
    const std::set<std::string> tuned = {"CombatSkill", "DefenceFactor", "Speed", "FarRange",
                                         "NearRange",   "Penalty",       "RateOfFire"};
    int bows = 0;
    for (int i = 0; i < kAiOrdnanceClasses; ++i) {
        const Line& l = lines[size_t(i)];
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.name, aiOrdnance_ClassAt(i)->name);
        const bool isWeapon = l.values.count("WeaponId") == 1;
        const bool isBow = l.values.at("KindOfCBow") == "1";
        bows += isBow;
        std::vector<std::string> expected = isWeapon ? weapon : common;
        // An id goes in right after EquipKind, so a shield expects EquipKind, ShieldId,
        // PolearmFlag and so on.
        if (l.values.count("ShieldId")) expected.insert(expected.begin() + 1, "ShieldId");
        if (l.values.count("ArmourId")) expected.insert(expected.begin() + 1, "ArmourId");
        if (isBow) expected.push_back("RateOfFire");
        EXPECT_EQ(l.order, expected);

        // A named piece prints its own converted tuning values, the flail
        // as every other.
        const bool named = l.values.count("WeaponId") ? l.values.at("WeaponId") != "0"
                           : l.values.count("ShieldId") ? l.values.at("ShieldId") != "0"
                           : l.values.count("ArmourId") ? l.values.at("ArmourId") != "0"
                                                        : false;
        // With an id of 0, or no id at all, the line carries neutral values and no tuning entry is
        // looked up.
        if (!named) {
            EXPECT_EQ(l.values.at("CombatSkill"), "0");
            EXPECT_EQ(l.values.at("Speed"), "1");
            continue;
        }
        for (const std::string& op : expected) {
            if (!tuned.count(op)) continue;
            // The entry's name drops the first letter of the class: CClaymore and FarRange give
            // aiStat_ClaymoreFarRange.
            const float* value = Tuning("aiStat_" + l.name.substr(1) + op);
            ASSERT_NE(value, nullptr) << op;
            EXPECT_EQ(l.values.at(op), Printed(*value)) << op;
        }
    }
    EXPECT_EQ(bows, 4);  // the bow family and its three named bows
    // Spot values from the shipped table: a converted range, a flag.
    EXPECT_EQ(lines[13].name, "CClaymore");
    // 4.5 x 0.128 prints as 0.576.
    EXPECT_EQ(lines[13].values.at("FarRange"), Printed(4.5f * 0.128f));
    EXPECT_EQ(lines[19].values.at("PolearmFlag"), "1");  // the halberd
}

// Exit code 2 means the words were wrong, 1 that the command was understood but could not be
// carried out. RunTool is given no folder, so the empty one must be created just before the last
// run.
TEST_F(AiOrdnanceTool, RefusesWordsAndFoldersWithoutTuning) {
    std::string out;
    EXPECT_EQ(RunTool("ai ordnance extra", &out), 2) << out;
    EXPECT_EQ(RunTool("ai", &out), 2) << out;
    TempDataDir empty;
    ASSERT_EQ(RunTool("ai ordnance", &out), 1) << out;
    EXPECT_NE(out.find("no tuning values here"), std::string::npos) << out;
}

}  // namespace
