// Tests of the AI data bootstrap: model types, strongholds and the tuning
// table, on small fixtures and on the data the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

namespace {

// Feeds small scripts, and then the scripts the game ships, through the loaders and checks the
// global tables they fill. ai_LoadModelTypes reads the model types and then the strongholds, whose
// placements refer to models by name, so a stronghold test needs a model script as well. The
// tuning loaders run keywords that write into the aiStat_ values, and a required flag on each
// keyword records whether a script has set it. These tables and flags outlive a test, so the
// tuning tests reset the values and those that mark flags restore them. Scripts are written or
// copied after a TempDataDir is made.
const char kModelHeader[] =
    "enumerator TGeometry { AsBuilt, Scaled };\n"
    "enumerator TStyle { Dwelling, Hall, Workshop, Store, Defence, Wall, Vehicle, Engine };\n"
    "enumerator TFacing { North, East, South, West };\n"
    "structure TModel { TGeometry Geometry = Scaled; TStyle Style = Dwelling; float Width = 2.0;\n"
    "  float Depth = 1.5; float OriginX = 0.25; float OriginY = -0.5; TFacing Facing = East;\n"
    "  integer Type = 1; integer Duration = 10; integer Timber = 3; integer Stone = 4;\n"
    "  integer Strength = 70000; integer Capacity = 5; integer Tech = 2; };\n"
    "structure TOther { integer X; };\n";

const char kEmptyStronghold[] = "// none\n";

// Writes all five stronghold scripts, with the caller's text in the first and the other four empty
// of statements, so that whatever a test finds in the stronghold tables came from its own text.
void WriteStrongholds(const TempDataDir& dir, const std::string& stockade) {
    dir.WriteFile("Common\\Data\\AIStockade.txt", stockade);
    for (const char* name : {"AICastle_sm", "AICastle_md", "AICastle_lg", "AIFortress"})
        dir.WriteFile((std::string("Common\\Data\\") + name + ".txt").c_str(), kEmptyStronghold);
}

// A model's type number is its position among the members of Models, counted from 1: Cottage 1,
// Hall 2, Stray 3, Barn 4. Number 0 stays undefined. Members added later by a with block carry on
// the same count, so reordering or inserting members renumbers every model after them.
TEST(AiData, ModelTypesByPositionSkippingOtherMembers) {
    TempDataDir dir;
    boot_RegisterAll();
    dir.WriteFile("Common\\Data\\AIModels.txt",
                  std::string(kModelHeader) +
                      "TModel Models[] = [ Cottage, Hall = { Style = Hall; Facing = West; Width = 4.0; } ];\n"
                      "with Models { TOther Stray; TModel Barn = { Style = Store; Tech = 0; }; };\n");
    WriteStrongholds(dir, kEmptyStronghold);
    ai_LoadModelTypes();
    EXPECT_EQ(gModelTypes[0].object, MODEL_TYPE_UNDEFINED);
    EXPECT_EQ(gModelTypes[1].object, MODEL_TYPE_UNBOUND);
    EXPECT_STREQ(gModelTypes[1].name, "Cottage");
    // Cottage gives no values of its own, so these come from the structure's defaults. Enumerators
    // count from 0, which makes Scaled 1 and East 1.
    EXPECT_EQ(gModelTypes[1].geometry, 1);
    EXPECT_EQ(gModelTypes[1].facing, 1);
    EXPECT_FLOAT_EQ(gModelTypes[1].width, 2.0f);
    EXPECT_FLOAT_EQ(gModelTypes[1].origin[0], 0.25f);
    EXPECT_FLOAT_EQ(gModelTypes[1].origin[1], -0.5f);
    EXPECT_EQ(gModelTypes[1].definition[MODEL_DEF_STONE], 4);
    // 70000 - 65536 = 4464 is what is left in the 16-bit field.
    EXPECT_EQ(gModelTypes[1].definition[MODEL_DEF_STRENGTH], int16_t(70000));  // cut to 16 bits
    EXPECT_EQ(gModelTypes[1].definition[MODEL_DEF_OTHER], 0);
    EXPECT_EQ(gModelTypes[1].definition[MODEL_DEF_TECH], 2);
    EXPECT_STREQ(gModelTypes[2].name, "Hall");
    EXPECT_EQ(gModelTypes[2].style, 1);
    EXPECT_EQ(gModelTypes[2].facing, 3);
    // The stray member is counted but makes no type.
    EXPECT_EQ(gModelTypes[3].object, MODEL_TYPE_UNDEFINED);
    EXPECT_STREQ(gModelTypes[4].name, "Barn");
    EXPECT_EQ(gModelTypes[4].style, 3);
    EXPECT_EQ(gModelTypes[5].object, MODEL_TYPE_UNDEFINED);
}

// Type numbers run from 1 to 81. The list holds M0 to M81, which is 82 models, so M80 takes number
// 81 and M81 is the first that does not fit. No stronghold scripts are written, because both loads
// stop at the models.
TEST(AiData, MoreThan81ModelsIsFatal) {
    TempDataDir dir;
    boot_RegisterAll();
    std::string list = "TModel Models[] = [";
    for (int i = 0; i < 82; ++i) list += (i ? ", M" : "M") + std::to_string(i);
    dir.WriteFile("Common\\Data\\AIModels.txt", std::string(kModelHeader) + list + "];\n");
    EXPECT_FATAL(ai_LoadModelTypes(), "Too many model definitions: M81 would be type 82");
    // The loader looks the list up by the name Models; a list of the right type under another name
    // does not count.
    dir.WriteFile("Common\\Data\\AIModels.txt", std::string(kModelHeader) + "TModel Other[] = [A];\n");
    EXPECT_FATAL(ai_LoadModelTypes(), "Models is not a member of script");
}

struct StrongholdCase {
    const char* text;
    const char* message;
};

// Loads one good script and checks the records it makes, then runs a series of faulty ones, each
// of which must stop with its own message and line number.
TEST(AiData, StrongholdGroupsExtentsAndErrors) {
    TempDataDir dir;
    boot_RegisterAll();
    dir.WriteFile("Common\\Data\\AIModels.txt",
                  std::string(kModelHeader) + "TModel Models[] = [ Wall, Tower, \"Gate House\" ];\n");
    // Both strongholds stand in the stockade's file: the name given to BeginStronghold picks the
    // record, not the file it is read from.
    WriteStrongholds(dir,
                     "BeginStronghold(\"Stockade\");\nProtects(12);\n"
                     "Uses(-1.5, 0.0, \"Wall\", North);\nUses(1.25, 2.0, \"Wall\", East);\nNewGroup();\n"
                     "Uses(0.0, -0.5, \"Gate House\", South);\nRing(1, 2, 3, 4);\nEndStronghold();\n"
                     "BeginStronghold(\"Fortress\");\nUses(0.0, 0.0, \"Tower\", West);\nEndStronghold();\n");
    ai_LoadModelTypes();
    const StrongholdType& s = gStrongholdTypes[STRONGHOLD_STOCKADE];
    ASSERT_EQ(s.placementCount, 3);
    EXPECT_EQ(s.protects, 12);
    // Model names are resolved to type numbers: Wall is 1, Tower 2 and Gate House 3, by their
    // order in the list above.
    EXPECT_EQ(s.placements[0].modelType, 1);
    EXPECT_EQ(s.placements[2].modelType, 3);
    EXPECT_EQ(s.placements[1].direction, 1);
    EXPECT_EQ(s.placements[2].direction, 2);
    // A group is marked only on its last placement. NewGroup marks the one before it, index 1, and
    // EndStronghold marks index 2, so index 0 has no flag and belongs to the group that ends at 1.
    EXPECT_EQ(s.placements[0].flags, 0);
    EXPECT_EQ(s.placements[1].flags, PLACEMENT_GROUP_END);
    EXPECT_EQ(s.placements[2].flags, PLACEMENT_GROUP_END);
    // 2.75 and 2.5 wide: rounded up.
    EXPECT_EQ(s.extentX, 3);
    // The extents span the placement positions: x runs from -1.5 to 1.25, which is 2.75, and y
    // from -0.5 to 2.0, which is 2.5. Both round up to 3.
    EXPECT_EQ(s.extentY, 3);
    ASSERT_EQ(s.ringCount, 1);
    EXPECT_EQ(s.rings[0].values[3], 4);
    const StrongholdType& f = gStrongholdTypes[STRONGHOLD_FORTRESS];
    ASSERT_EQ(f.placementCount, 1);
    // The placements of all strongholds share one array, each taking the run after the one before:
    // the stockade has 0 to 2, so the fortress starts at 3.
    EXPECT_EQ(f.placements, &gStrongholdPlacements[3]);
    EXPECT_EQ(f.placements[0].flags, PLACEMENT_GROUP_END);
    // A single placement spans nothing, so the extent is 0 and not the width of its model.
    EXPECT_EQ(f.extentX, 0);
    EXPECT_EQ(gStrongholdTypes[0].placementCount, 0);

    std::string tooMany = "BeginStronghold(\"Stockade\");\n";
    for (int i = 0; i <= kStrongholdPlacementMax; ++i) tooMany += "Uses(0.0, 0.0, \"Wall\", North);\n";
    std::string tooManyRings = "BeginStronghold(\"Stockade\");\n";
    for (int i = 0; i <= kStrongholdRingMax; ++i) tooManyRings += "Ring(0, 0, 0, 0);\n";
    // Some messages cover more than their words suggest. A second BeginStronghold is a duplicate
    // even with another name, because the first is still open. A stronghold without placements
    // cannot be ended, and gets the same message as an EndStronghold with nothing open. A missing
    // EndStronghold is noticed only at the end of the script, one line after the last statement.
    const StrongholdCase cases[] = {
        {"BeginStronghold(\"Stockade\");\nUses(0.0, 0.0, \"Moat\", North);\n", "line 2 : Unknown model"},
        {"BeginStronghold(\"Stockade\");\nUses(0.0, 0.0, \"\", North);\n", "line 2 : Unknown model"},
        {"BeginStronghold(\"Stockade\");\nUses(0.0, 0.0, \"Wall\", Up);\n", "Invalid direction"},
        {"BeginStronghold(\"Keep\");\n", "Invalid strong hold name"},
        {"BeginStronghold(\"Stockade\");\nBeginStronghold(\"Fortress\");\n", "Duplicate stronghold type"},
        {"Protects(3);\n", "Undefined stronghold type"},
        {"BeginStronghold(\"Stockade\");\nNewGroup();\n", "No old group for NewGroup()"},
        {"\n\nEndStronghold();\n", "line 3 : No stronghold to end"},
        {"BeginStronghold(\"Stockade\");\nEndStronghold();\n", "No stronghold to end"},
        {"BeginStronghold(\"Stockade\");\nUses(0.0, 0.0, \"Wall\", North);\n",
         "common/data/aistockade.txt\" line 3 : Stronghold Stockade has no EndStronghold()"},
        {tooMany.c_str(), "line 302 : Too many stronghold placements (at most 300)"},
        {tooManyRings.c_str(), "line 66 : Too many stronghold rings (at most 64)"},
    };
    for (const StrongholdCase& c : cases) {
        WriteStrongholds(dir, c.text);
        EXPECT_FATAL(ai_LoadModelTypes(), c.message);
        // Record 0 serves no type: nothing is ever written into it.
        EXPECT_EQ(gStrongholdTypes[0].placementCount, 0);
    }
}

// Values flagged as converted are multiplied by 0.128 as they are stored: a radius of 10 becomes
// 1.28 and a catapult speed of 4 becomes 0.512, while the horse's 3 stays 3. When a value is given
// twice the last one stands, and both are logged.
TEST(AiData, TuningValuesAreSetLoggedAndConverted) {
    TempDataDir dir;
    boot_RegisterAll();
    aiStat_Reset();
    dir.WriteFile("CorvelAI\\Data\\AIStat.txt",
                  "aiStat_HumanRadius(10);\naiStat_LongBowQuiverSize(24);\naiStat_ShortBowQuiverSize(24);\n"
                  "aiStat_GlobalHitMultiplier(1.5);\naiStat_GlobalHitMultiplier(2.5);\naiStat_DeathDelay(5000);\n"
                  "aiStat_HorseMaxSpeed(3.0);\naiStat_CatapultMaxSpeed(4.0);\n");
    ai_LoadTuning();
    EXPECT_FLOAT_EQ(aiStat_HumanRadius.value, 1.28f);
    EXPECT_FLOAT_EQ(aiStat_LongBowQuiverSize.value, 24.0f);
    EXPECT_FLOAT_EQ(aiStat_ShortBowQuiverSize.value, 3.072f);
    EXPECT_FLOAT_EQ(aiStat_GlobalHitMultiplier.value, 2.5f);
    EXPECT_EQ(aiStat_DeathDelay.value, 5000);
    EXPECT_FLOAT_EQ(aiStat_HorseMaxSpeed.value, 3.0f);
    EXPECT_FLOAT_EQ(aiStat_CatapultMaxSpeed.value, 0.512f);
    EXPECT_EQ(aiStat_HumanMaxSpeed.value, 0.0f);  // never set: stays 0
    // A value's id is the hash of its keyword's name, so renaming a value changes its id.
    EXPECT_EQ(aiStat_HumanRadius.id, aiScript_KeywordHash("aiStat_HumanRadius"));
    std::vector<std::string> logged;
    for (const std::string& line : dir.TraceLines())
        if (line.find(" set to ") != std::string::npos) logged.push_back(line);
    // Reals are logged as read (before conversion); integers are not logged.
    std::vector<std::string> expected = {
        "aiStat_HumanRadius set to 10.000000",          "aiStat_LongBowQuiverSize set to 24.000000",
        "aiStat_ShortBowQuiverSize set to 24.000000",   "aiStat_GlobalHitMultiplier set to 1.500000",
        "aiStat_GlobalHitMultiplier set to 2.500000",   "aiStat_HorseMaxSpeed set to 3.000000",
        "aiStat_CatapultMaxSpeed set to 4.000000",
    };
    EXPECT_EQ(logged, expected);
}

TEST(AiData, TableHolds186ValuesIn47ConvertedAnd3Integers) {
    boot_RegisterAll();
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    ASSERT_EQ(count, 186);
    int converted = 0, integers = 0;
    // isConverted and isInteger count as 0 or 1 here, so the sums are the numbers of flagged
    // entries.
    for (int i = 0; i < count; ++i) converted += table[i].isConverted, integers += table[i].isInteger;
    EXPECT_EQ(converted, 47);
    EXPECT_EQ(integers, 3);
    EXPECT_STREQ(table[0].name, "aiStat_GlobalHitMultiplier");
    EXPECT_STREQ(table[179].name, "aiStat_DeathSinkRate");
    // The flail's six, added after the rest so that every other keeps its id.
    EXPECT_STREQ(table[180].name, "aiStat_FlailFarRange");
    EXPECT_STREQ(table[185].name, "aiStat_FlailDefenceFactor");
    // Registered in the table's order: the registry is newest first.
    int seen = 0;
    // Walking from the newest keyword meets the table backwards: the first aiStat_ name found must
    // be entry 185, the next 184, down to 0. Other keywords may lie in between and are passed
    // over. Stopping once seen reaches count keeps the index from going below 0.
    for (ScriptKeyword* k = aiScript_FirstKeyword(); k && seen < count; k = k->next)
        if (k->name.rfind("aiStat_", 0) == 0) {
            EXPECT_EQ(k->name, table[count - 1 - seen++].name);
        }
    EXPECT_EQ(seen, count);
    // The expected ending is 15 characters long, hence the 15. A shorter credit line would make
    // substr throw, which also fails the test.
    EXPECT_EQ(std::string(ai_FormatCreditLine()).substr(std::string(ai_FormatCreditLine()).size() - 15),
              "Build ID v0D:07");
}

// ---------------------------------------------------------------------------
// The data the game ships.

void InstallShippedData() {
    namespace fs = std::filesystem;
    // The target folders are relative, so the copy lands in the current directory; the tests make
    // their TempDataDir before they call this. A missing source folder throws, and files already
    // there are overwritten.
    for (const char* folder : {"corvelai", "common"})
        fs::copy(fs::path(GLEN_SOURCE_DIR) / "data" / folder, folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Puts the tuning keywords' required flags back as they were, so that a
// test that marks them leaves a later one the flags the registration gave.
class KeepRequiredFlags {
public:
    // Only keywords registered by now are saved, so boot_RegisterAll has to run before one of
    // these is made.
    KeepRequiredFlags() {
        for (ScriptKeyword* k = aiScript_FirstKeyword(); k; k = k->next)
            if (k->name.rfind("aiStat_", 0) == 0) mSaved.emplace_back(k, k->required);
    }
    // Running from the destructor restores the flags even when an ASSERT leaves the test early.
    ~KeepRequiredFlags() {
        for (auto& [k, required] : mSaved) k->required = required;
    }

private:
    // The pointers are borrowed from the registry, so the keywords must still exist when the
    // destructor writes through them.
    std::vector<std::pair<ScriptKeyword*, int>> mSaved;
};

// Reads the tuning script straight from the source tree, without needing InstallShippedData. A
// file that cannot be opened gives an empty string and no error, so callers notice it only through
// what they do with the text.
std::string ShippedTuning() {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/data/corvelai/data/aistat.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tuning script written with the 180 values and without the flail's six
// still loads: nothing required is missing and the flail fights with the
// values the shipped tuning gives it, however often the script loads; a
// script that gives the six loads them.
TEST(AiShippedData, TheFlailsSixAreOptionalAndTheOther180Required) {
    TempDataDir dir;
    boot_RegisterAll();
    KeepRequiredFlags keep;
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    ASSERT_EQ(count, kAiStatCount);
    for (int i = 0; i < count; ++i) {
        ScriptKeyword* k = aiScript_FindKeywordByName(table[i].name);
        ASSERT_NE(k, nullptr);
        // The optional values are the tail of the table, from kAiStatRequiredCount on. A new
        // required value added at the end would fall among the optional ones.
        EXPECT_EQ(table[i].isOptional, i >= kAiStatRequiredCount) << table[i].name;
        EXPECT_EQ(k->required != 0, !table[i].isOptional) << table[i].name;
        // The flag has three states: 0 for an optional keyword, 1 for a required one not yet set,
        // and 2 once a script has set it. Going back to 1 discards what earlier loads left.
        if (k->required) k->required = 1;
    }
    const std::string shipped = ShippedTuning();
    dir.WriteFile("CorvelAI\\Data\\AIStat.txt", shipped);
    aiStat_Reset();
    ai_LoadTuning();
    std::vector<float> flail;
    // These are the values as stored, after any conversion, so they can be compared directly with
    // what the later loads leave.
    for (int i = kAiStatRequiredCount; i < count; ++i) flail.push_back(*table[i].real);

    std::string old;
    std::istringstream lines(shipped);
    int left = 0;
    // Splits the shipped text: lines that begin with a flail keyword are counted and dropped, the
    // rest are kept with the newline getline took off. The count must be 6, which also catches a
    // script that could not be read.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("aiStat_Flail", 0) == 0) ++left;
        else old += line + "\n";
    }
    ASSERT_EQ(left, 6);
    dir.WriteFile("CorvelAI\\Data\\AIStat.txt", old);
    // Loading twice shows that a second load does not convert the flail's values again: 3.5 x
    // 0.128 is 0.448, and another pass would turn it into about 0.057.
    for (int load = 0; load < 2; ++load) {
        // Required flags go back to 1 before each load, so a 2 afterwards proves that this load
        // set the value and not the one before.
        for (int i = 0; i < count; ++i)
            if (ScriptKeyword* k = aiScript_FindKeywordByName(table[i].name); k->required) k->required = 1;
        ai_LoadTuning();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(aiScript_FindKeywordByName(table[i].name)->required, table[i].isOptional ? 0 : 2)
                << table[i].name << " on load " << load;
        for (int i = kAiStatRequiredCount; i < count; ++i)
            EXPECT_EQ(*table[i].real, flail[size_t(i - kAiStatRequiredCount)]) << table[i].name << " on load " << load;
    }
    EXPECT_FLOAT_EQ(aiStat_FlailFarRange.value, 3.5f * 0.128f);
    EXPECT_FLOAT_EQ(aiStat_FlailSpeed.value, 0.75f);

    dir.WriteFile("CorvelAI\\Data\\AIStat.txt",
                  old + "aiStat_FlailFarRange(5.0);\naiStat_FlailNearRange(2.0);\naiStat_FlailSpeed(0.5);\n"
                        "aiStat_FlailPenalty(0.25);\naiStat_FlailCombatSkill(0.9);\naiStat_FlailDefenceFactor(0.2);\n");
    ai_LoadTuning();
    // The two ranges are converted, 5.0 x 0.128 = 0.64 and 2.0 x 0.128 = 0.256; the other four are
    // stored as written.
    EXPECT_FLOAT_EQ(aiStat_FlailFarRange.value, 0.64f);
    EXPECT_FLOAT_EQ(aiStat_FlailNearRange.value, 0.256f);
    EXPECT_FLOAT_EQ(aiStat_FlailSpeed.value, 0.5f);
    EXPECT_FLOAT_EQ(aiStat_FlailPenalty.value, 0.25f);
    EXPECT_FLOAT_EQ(aiStat_FlailCombatSkill.value, 0.9f);
    EXPECT_FLOAT_EQ(aiStat_FlailDefenceFactor.value, 0.2f);
    aiStat_Reset();
}

TEST(AiShippedData, EveryTuningValueIsSetAndSound) {
    TempDataDir dir;
    InstallShippedData();
    boot_RegisterAll();
    KeepRequiredFlags keep;
    // Marks every tuning keyword as required, the flail's optional six included, so the shipped
    // script has to set all 186. The saved flags undo this at the end of the test.
    for (ScriptKeyword* k = aiScript_FirstKeyword(); k; k = k->next)
        if (k->name.rfind("aiStat_", 0) == 0) k->required = 1;
    aiStat_Reset();
    ai_LoadTuning();
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    for (int i = 0; i < count; ++i) {
        ScriptKeyword* k = aiScript_FindKeywordByName(table[i].name);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->required, 2) << table[i].name << " is never set";
    }
    EXPECT_GT(aiStat_GlobalHitMultiplier.value, 0.0f);
    // Together with the check that follows, this keeps the limit above 0 and at most 512 - 128 -
    // 16 = 368.
    EXPECT_GT(aiStat_GlobalHumanLimit.value, 0.0f);
    // Soldiers, plus the buildings and engines of a battle, within the AI's
    // 512 actors.
    EXPECT_LE(aiStat_GlobalHumanLimit.value + 128 + 16, 512.0f);
    const char* const weapons[] = {"Claymore", "BroadSword", "GreatSword", "Dagger", "ShortSpear", "LongSpear",
                                   "Halberd", "Lance", "ShortAxe", "BroadAxe", "ShortBow", "LongBow",
                                   "CrossBow", "Mace", "Club", "Pitchfork"};
    // Finds a value by its full name, so the loops below can build names such as
    // aiStat_LancePenalty's neighbours from a weapon and a suffix. An integer entry has no real
    // pointer and is read through the other one. An unknown name is reported with ADD_FAILURE,
    // because an ASSERT cannot be used in a function that returns a value.
    auto value = [&](const std::string& name) {
        for (int i = 0; i < count; ++i)
            if (name == table[i].name) return table[i].real ? *table[i].real : float(*table[i].integer);
        ADD_FAILURE() << "no value " << name;
        return 0.0f;
    };
    for (const char* w : weapons) {
        std::string n = std::string("aiStat_") + w;
        // The near range must lie strictly below the far one; equal ranges fail as well.
        EXPECT_LT(value(n + "NearRange"), value(n + "FarRange")) << w;
        EXPECT_GT(value(n + "NearRange"), 0.0f) << w;
        EXPECT_GT(value(n + "Speed"), 0.0f) << w;
    }
    for (const char* bow : {"ShortBow", "LongBow", "CrossBow"}) {
        float rate = value(std::string("aiStat_") + bow + "RateOfFire");
        EXPECT_GE(rate, 0.0f);
        EXPECT_LE(rate, 1.0f);
        // The limit applies to the stored value. The short bow's is converted, so its script has
        // to give at least 7.8125, since 7.8125 x 0.128 = 1.
        EXPECT_GE(value(std::string("aiStat_") + bow + "QuiverSize"), 1.0f);
    }
    for (const char* engine : {"Catapult", "BatteringRam", "SiegeTower"}) {
        // This too is compared after conversion: a catapult speed of 0.4 in the script is stored
        // as 0.0512 and fails, while 0.5 gives 0.064 and passes.
        EXPECT_GT(value(std::string("aiStat_") + engine + "MaxSpeed"), 0.062f) << engine;
        EXPECT_GT(value(std::string("aiStat_") + engine + "AccelerationRate"), 0.0f) << engine;
        EXPECT_GT(value(std::string("aiStat_") + engine + "TurningRate"), 0.0f) << engine;
    }
    // Two soldiers side by side fit between files of a line-up 0.192 apart.
    EXPECT_LT(2.0f * (aiStat_HumanRadius.value + 0.0032f), 0.192f);
    // With the check above, the radius lies between 0 and 0.0928, as 2 x (0.0928 + 0.0032) =
    // 0.192. It is converted, so the script's figure has to stay below 0.725.
    EXPECT_GT(aiStat_HumanRadius.value, 0.0f);
    // The horse's speed is in AI units already, like the converted human's.
    EXPECT_GT(aiStat_HorseMaxSpeed.value, aiStat_HumanMaxSpeed.value);
    EXPECT_LE(aiStat_HumanMoveWalk.value, aiStat_HumanMoveRun.value);
    EXPECT_LE(aiStat_HumanMoveCharge.value, 1.0f);
    EXPECT_GT(aiStat_HumanMoveSkulk.value, 0.0f);
}

// A tuning script that leaves out a value a battle reads is refused before
// any battle, naming the file and the values: every one left out would stay
// 0, and a man with no reach never lands a blow.  The values a battle never
// reads, and the flail's six (they have their own), may be left out.
TEST(AiShippedData, ATuningScriptLeavingOutWhatABattleReadsIsRefusedNamingTheFile) {
    TempDataDir dir;
    boot_RegisterAll();
    const std::string shipped = ShippedTuning();
    // Returns the shipped script without the statements that set the given values. The opening
    // bracket is part of the match, so a name that is the start of a longer one does not remove
    // both. It relies on each statement starting its line with no space before the bracket.
    const auto without = [&](std::vector<std::string> names) {
        std::string text;
        std::istringstream lines(shipped);
        for (std::string line; std::getline(lines, line);) {
            bool dropped = false;
            for (const std::string& name : names) dropped = dropped || line.rfind(name + "(", 0) == 0;
            if (!dropped) text += line + "\n";
        }
        return text;
    };
    // The empty script leaves out 172 because 186 values less the flail's 6 and the 8 that no
    // battle reads are needed. The message spells out the first three and counts the rest, 172 - 3
    // = 169; with one or two missing it names them all.
    const struct {
        const char* what;
        std::string script;
        std::string refusal;  // empty: it loads
    } cases[] = {
        {"an empty script", "",
         "The tuning script \"corvelai/data/aistat.txt\" leaves out 172 of the values a battle needs: "
         "aiStat_GlobalHitMultiplier, aiStat_GlobalHumanLimit, aiStat_RankPowerSeries and 169 more"},
        {"the great sword's reach left out", without({"aiStat_GreatSwordFarRange", "aiStat_GreatSwordNearRange"}),
         "The tuning script \"corvelai/data/aistat.txt\" leaves out 2 of the values a battle needs: "
         "aiStat_GreatSwordFarRange, aiStat_GreatSwordNearRange"},
        {"the death sink's count left out", without({"aiStat_DeathSinkCount"}),
         "leaves out 1 of the values a battle needs: aiStat_DeathSinkCount"},
        {"the eight nothing reads left out",
         without({"aiStat_HumanMoveSkulk", "aiStat_RankDefenceDifferential", "aiStat_RankVisionDifferential",
                  "aiStat_LeaderBrawnDifferential", "aiStat_CatapultCombatSkill", "aiStat_BatteringRamCombatSkill",
                  "aiStat_FireyArrowHits", "aiStat_RoutRankScale"}),
         ""},
        {"the flail's six left out",
         without({"aiStat_FlailFarRange", "aiStat_FlailNearRange", "aiStat_FlailSpeed", "aiStat_FlailPenalty",
                  "aiStat_FlailCombatSkill", "aiStat_FlailDefenceFactor"}),
         ""},
        {"the shipped script", shipped, ""},
    };
    // A script loaded whole first: what a later one leaves out is its own,
    // whatever the one before it set.
    dir.WriteFile("CorvelAI\\Data\\AIStat.txt", shipped);
    ai_LoadBattleTuning();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile("CorvelAI\\Data\\AIStat.txt", c.script);
        if (c.refusal.empty()) {
            ai_LoadBattleTuning();
            continue;
        }
        // The trace keeps growing from case to case, so only the lines added after this point
        // belong to the present one.
        const size_t before = dir.TraceLines().size();
        EXPECT_FATAL(ai_LoadBattleTuning(), c.refusal);
        // The trace names every value left out, however many.
        const std::vector<std::string> lines = dir.TraceLines();
        int named = 0;
        for (size_t i = before; i < lines.size(); ++i)
            named += lines[i].find(" is not set by corvelai/data/aistat.txt") != std::string::npos ? 1 : 0;
        const size_t count = c.refusal.find("leaves out ");
        ASSERT_NE(count, std::string::npos);
        // The expected number is read out of the refusal text itself: "leaves out " is 11
        // characters long, and atoi stops at the space after the digits.
        EXPECT_EQ(named, std::atoi(c.refusal.c_str() + count + 11));
    }
    aiStat_Reset();
}

// A tuning script cut short, in the middle of a statement, names the file
// as the data folder holds it, not as the program names it inside.
TEST(AiShippedData, ATuningScriptCutShortNamesTheFileAsTheDataFolderHoldsIt) {
    TempDataDir dir;
    boot_RegisterAll();
    const std::string shipped = ShippedTuning();
    // Looks for the first statement that starts a line in the second half of the script and cuts
    // just after its opening bracket, so the text ends where an argument is due.
    const size_t middle = shipped.find("\naiStat_", shipped.size() / 2);
    ASSERT_NE(middle, std::string::npos);
    const std::string cut = shipped.substr(0, shipped.find('(', middle) + 1);
    const long line = std::count(cut.begin(), cut.end(), '\n') + 1;
    dir.WriteFile("CorvelAI\\Data\\AIStat.txt", cut);
    EXPECT_FATAL(ai_LoadBattleTuning(),
                 "Syntax error in \"corvelai/data/aistat.txt\" line " + std::to_string(line) + " : ");
    aiStat_Reset();
}

TEST(AiShippedData, ModelTypesAndStrongholdsLoad) {
    TempDataDir dir;
    InstallShippedData();
    boot_RegisterAll();
    ai_LoadModelTypes();
    // A loaded type reads MODEL_TYPE_UNBOUND and an empty number MODEL_TYPE_UNDEFINED, so this
    // proves there is no gap in the numbering. The checks below depend on fixed numbers, so a
    // model inserted in the middle of the script breaks them.
    for (int t = 1; t < kModelTypeCount; ++t) EXPECT_EQ(gModelTypes[t].object, MODEL_TYPE_UNBOUND) << t;
    EXPECT_STREQ(gModelTypes[30].name, "Prison");
    EXPECT_GT(gModelTypes[30].definition[MODEL_DEF_CAPACITY], 0);
    EXPECT_STREQ(gModelTypes[78].name, "Catapult");
    EXPECT_STREQ(gModelTypes[80].name, "Battering Ram");
    EXPECT_STREQ(gModelTypes[81].name, "Siege Tower");
    for (int t : {76, 77, 78, 79, 80, 81}) EXPECT_TRUE(gModelTypes[t].style == 6 || gModelTypes[t].style == 7) << t;
    for (int t = 1; t < 76; ++t) EXPECT_LT(gModelTypes[t].style, 6) << t;
    // Builders without experience raise Tech 0 types only: every category
    // needs one.
    for (int category : {1, 4, 16, 32, 64}) {
        // The type field is a set of bits, so one model can serve several categories: a value of 5
        // counts for both 1 and 4.
        bool found = false;
        for (int t = 1; t < kModelTypeCount; ++t)
            found = found || ((gModelTypes[t].definition[MODEL_DEF_TYPE] & category) &&
                              gModelTypes[t].definition[MODEL_DEF_TECH] == 0);
        EXPECT_TRUE(found) << "category " << category;
    }
    for (int t = 1; t < kModelTypeCount; ++t) {
        EXPECT_GE(gModelTypes[t].definition[MODEL_DEF_TECH], 0);
        EXPECT_LE(gModelTypes[t].definition[MODEL_DEF_TECH], 4);
        // The wall test below measures spacing against the width, and a width of 0 would let it
        // pass for sections in one spot.
        EXPECT_GT(gModelTypes[t].width, 0.0f);
    }
    for (int s : {STRONGHOLD_STOCKADE, STRONGHOLD_SMALL_CASTLE, STRONGHOLD_MEDIUM_CASTLE, STRONGHOLD_LARGE_CASTLE,
                  STRONGHOLD_FORTRESS}) {
        const StrongholdType& type = gStrongholdTypes[s];
        EXPECT_GT(type.placementCount, 0) << aiStronghold_Name(s);
        // One placement alone has an extent of 0, so this also asks for at least two at different
        // x positions.
        EXPECT_GT(type.extentX, 0);
        // The flag is masked out, so other bits may be set beside it. Without it the last group
        // would have no end inside the stronghold's own placements.
        EXPECT_EQ(type.placements[type.placementCount - 1].flags & PLACEMENT_GROUP_END, PLACEMENT_GROUP_END);
    }
    // The shipped scripts define no walled keep, so its record stays empty.
    EXPECT_EQ(gStrongholdTypes[STRONGHOLD_WALLED_KEEP].placementCount, 0);
    // 0 means that no stronghold is left open after the last script.
    EXPECT_EQ(aiStronghold_OpenType(), 0);
}

TEST(AiShippedData, WallSectionsInALineDoNotOverlap) {
    TempDataDir dir;
    InstallShippedData();
    boot_RegisterAll();
    ai_LoadModelTypes();
    // Sections of one model facing one way along one line stand at least
    // three quarters of their width apart: a wall is a row of sections that
    // overlap a little, so that no gap between two lets a man through, not
    // a pile.
    for (int s = 1; s < kStrongholdTypeCount; ++s) {
        const StrongholdType& type = gStrongholdTypes[s];
        for (int i = 0; i < type.placementCount; ++i) {
            // Starting j after i compares each pair once and never a placement with itself.
            for (int j = i + 1; j < type.placementCount; ++j) {
                const StrongholdPlacement& a = type.placements[i];
                const StrongholdPlacement& b = type.placements[j];
                if (a.modelType != b.modelType || a.direction != b.direction) continue;
                // Directions 0 and 2 are north and south; sections facing either way form a row
                // along x, those facing east or west a row along y.
                bool alongX = a.direction == 0 || a.direction == 2;
                // Rows are told apart by an exact comparison of the other coordinate, so opposite
                // walls of one castle are not measured against each other. Sections even slightly
                // out of line count as separate rows.
                if ((alongX ? a.y : a.x) != (alongX ? b.y : b.x)) continue;
                float gap = std::fabs(alongX ? a.x - b.x : a.y - b.y);
                // For a model 2.0 wide the positions must be at least 1.5 apart; the 1e-4 allows
                // for float rounding when the spacing is exactly that.
                EXPECT_GE(gap + 1e-4f, 0.75f * gModelTypes[a.modelType].width)
                    << aiStronghold_Name(s) << ": " << gModelTypes[a.modelType].name << " " << i << " and " << j;
            }
        }
    }
}

}  // namespace
