// "glentool ai human": one human equipped by the game file's codes over the
// default data set's tuning, every derived value as Name=value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class AiHumanTool : public BuiltDataTest {
protected:
    // The Name=value lines of a run that succeeded.
    static std::map<std::string, std::string> Values(const std::string& words) {
        std::string out;
        EXPECT_EQ(RunTool("ai human " + words, &out), 0) << out;
        std::map<std::string, std::string> values;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }
    static float Real(const std::map<std::string, std::string>& v, const char* name) {
        const auto it = v.find(name);
        EXPECT_NE(it, v.end()) << name;
        return it == v.end() ? -1.0f : std::strtof(it->second.c_str(), nullptr);
    }
};

// The shipped tuning: rank power 2, range differential 0.05, offence
// differential 0.25, a man's top speed 12 and a horse's 3 (the man's in the
// data unit, 0.128 map units), the claymore's reach 1.5 to 4.5 data units.
TEST_F(AiHumanTool, DerivedValuesOfBareHandsAClaymoredLeaderAndARider) {
    std::map<std::string, std::string> v = Values("--weapon 0 --shield 0 --armour 0 --rank 0");
    EXPECT_EQ(v["Weapon"], "CAINoOffence");
    EXPECT_EQ(v["Shield"], "CAINoDefence");
    EXPECT_EQ(v["Armour"], "CAINoArmour");
    EXPECT_EQ(v["Leader"], "0");
    EXPECT_EQ(v["Bowman"], "0");
    EXPECT_EQ(Real(v, "NearRange"), 0.0f);
    // Bare hands reach two of the least steps (0.1 in the tuning, in map units).
    EXPECT_FLOAT_EQ(Real(v, "FarRange"), 2.0f * 0.1f * 0.128f);
    EXPECT_FLOAT_EQ(Real(v, "MaxSpeed"), 12.0f * 0.128f);
    EXPECT_FLOAT_EQ(Real(v, "SightRadius"), 4.096f);
    EXPECT_FLOAT_EQ(Real(v, "Attack"), 1.0f);
    EXPECT_FLOAT_EQ(Real(v, "Defence"), 1.0f);
    EXPECT_FLOAT_EQ(Real(v, "Health"), 10.0f);

    v = Values("--weapon 1 --shield 1 --armour 3 --rank 1 --leader");
    EXPECT_EQ(v["Weapon"], "CClaymore");
    EXPECT_EQ(v["Shield"], "CTarge");
    EXPECT_EQ(v["Armour"], "CPlate");
    EXPECT_EQ(v["Leader"], "1");
    // Two-handed after a shield: both hands busy; the plate worn.
    EXPECT_EQ(v["ShieldHand"], "1");
    EXPECT_EQ(v["WeaponHand"], "1");
    EXPECT_EQ(v["ArmourWorn"], "1");
    EXPECT_FLOAT_EQ(Real(v, "RankPower"), 2.0f);
    EXPECT_NEAR(Real(v, "NearRange"), 1.5f * 0.128f * 1.05f, 1e-6f);
    EXPECT_NEAR(Real(v, "FarRange"), 4.5f * 0.128f * 1.05f, 1e-6f);
    EXPECT_FLOAT_EQ(Real(v, "OffenceFactor"), 1.25f);
    EXPECT_FLOAT_EQ(Real(v, "DefenceFactor"), 1.25f);
    EXPECT_FLOAT_EQ(Real(v, "SightRadius"), 5.12f);
    // A leader's strength is twice the sum of attack and defence.
    EXPECT_FLOAT_EQ(Real(v, "Strength"), (Real(v, "Defence") + Real(v, "Attack")) * 2.0f);

    v = Values("--weapon 0 --shield 0 --armour 0 --rank 0 --mounted");
    EXPECT_EQ(v["Mounted"], "1");
    EXPECT_FLOAT_EQ(Real(v, "MaxSpeed"), 3.0f);
    EXPECT_FLOAT_EQ(Real(v, "Strength"), 1.0f);
}

// On the shipped tuning the flail reaches and swings like the weapon it is.
TEST_F(AiHumanTool, TheFlailCanFightAndBadWordsGetTheUsage) {
    std::map<std::string, std::string> v = Values("--weapon 15 --shield 0 --armour 0 --rank 0");
    EXPECT_EQ(v["Weapon"], "CFlail");
    EXPECT_GE(Real(v, "NearRange"), 0.0f);
    EXPECT_GT(Real(v, "FarRange"), Real(v, "NearRange"));
    EXPECT_GT(Real(v, "HandlingSpeed"), 0.0f);
    EXPECT_GT(Real(v, "MaxSpeed"), 0.0f);
    for (const char* words : {"--weapon 18 --shield 0 --armour 0 --rank 0", "--weapon 0 --shield 5 --armour 0 --rank 0",
                              "--weapon 0 --shield 0 --armour -1 --rank 0", "--weapon 0 --shield 0 --armour 0",
                              "--weapon 0 --shield 0 --armour 0 --rank x", "--weapon 0 --shield 0 --armour 0 --rank 0 --fast"}) {
        std::string out;
        EXPECT_EQ(RunTool(std::string("ai human ") + words, &out), 2) << words;
        EXPECT_NE(out.find("usage: glentool ai human"), std::string::npos) << out;
    }
}

}  // namespace
