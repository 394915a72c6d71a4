// The data builder's check of the tuning script: the shipped tuning passes,
// and a value that would stop a carrier from fighting is refused by line
// and name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/databuild/databuild_tuning.h"

namespace {

// Feeds variants of the shipped tuning script to databuild_CheckTuning and looks at its verdict
// and message. Both tests start from the text Shipped reads from the source tree. With swaps one
// value at a time, so that a refusal can be put down to that value alone. The last checks leave
// statements out or add one instead.
std::string Shipped() {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/corvelai/data/aistat.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped text with one statement's value replaced.
std::string With(const std::string& text, const std::string& name, const std::string& value) {
    // The opening bracket is part of the key, so a name that merely begins another name does not
    // match it. "FlailSpeed" with "0.0" gives "aiStat_FlailSpeed(0.0)", the rest of the text
    // staying as it was.
    const std::string key = "aiStat_" + name + "(";
    const size_t at = text.find(key);
    // An ASSERT cannot stand in a function that returns a value. With the name absent, the last
    // substr throws std::out_of_range, which ends the test.
    EXPECT_NE(at, std::string::npos) << name;
    const size_t close = text.find(')', at);
    return text.substr(0, at + key.size()) + value + text.substr(close);
}

TEST(DatabuildTuning, TheShippedTuningLeavesEveryWeaponUsable) {
    const std::string text = Shipped();
    // A file that could not be opened reads as empty text, so this stops before the check is
    // blamed for it.
    ASSERT_FALSE(text.empty());
    std::string error;
    EXPECT_TRUE(databuild_CheckTuning(text, &error)) << error;
}

TEST(DatabuildTuning, ValuesThatStopACarrierAreRefusedByName) {
    const std::string text = Shipped();
    // A range case may be refused under its partner's name: raising ClaymoreNearRange to 9.0 is
    // reported against ClaymoreFarRange.
    const struct {
        const char* name;
        const char* value;
        const char* says;
    } cases[] = {
        {"FlailSpeed", "0.0", "aiStat_FlailSpeed must be above 0"},
        {"FlailFarRange", "0", "aiStat_FlailFarRange must be above aiStat_FlailNearRange"},
        {"ClaymoreNearRange", "9.0", "aiStat_ClaymoreFarRange must be above aiStat_ClaymoreNearRange"},
        {"DaggerNearRange", "-1", "aiStat_DaggerNearRange must not be below 0"},
        {"LongBowRateOfFire", "0", "aiStat_LongBowRateOfFire must be above 0"},
        {"CrossBowQuiverSize", "0.5", "aiStat_CrossBowQuiverSize must hold at least one arrow"},
        {"PlateSpeed", "-0.2", "aiStat_PlateSpeed must be above 0"},
        {"TargeSpeed", "fast", "aiStat_TargeSpeed is given \"fast\", no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(databuild_CheckTuning(With(text, c.name, c.value), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // rfind from position 0 matches only at the very start, so the message must open with the
        // line.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
    std::string error;
    // The flail's six may be left out: the game gives the flail its own.
    std::string withoutFlail;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("aiStat_Flail", 0) != 0) withoutFlail += line + "\n";
    // Had nothing been dropped, the next check would merely pass the shipped text again.
    EXPECT_NE(withoutFlail.size(), text.size());
    EXPECT_TRUE(databuild_CheckTuning(withoutFlail, &error)) << error;
    EXPECT_FALSE(databuild_CheckTuning("aiStat_ClaymoreSpeed(1.0);\n", &error));
    EXPECT_NE(error.find("is missing"), std::string::npos) << error;
    // The shipped text already sets MaceSpeed, so the appended statement is the second one.
    EXPECT_FALSE(databuild_CheckTuning(text + "aiStat_MaceSpeed(0.5);\n", &error));
    EXPECT_NE(error.find("aiStat_MaceSpeed is given twice"), std::string::npos) << error;
}

}  // namespace
