// The builder's soldier models: the id list, the pooled textures, every
// character and weapon folder, and every troop kind a battle's set-up names
// assembled from them; and glentool's soldier, tex ids and tex gl commands
// in a built data folder.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/equipment_codes.h"
#include "engine3d/model.h"
#include "engine3d/tex_idlist.h"
#include "engine3d/unit_model.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/databuild/databuild_skeletons.h"
#include "tools/databuild/databuild_models.h"
#include "tools/databuild/databuild_soldiers.h"
#include "tools/tests/tool_run.h"

namespace {

// Keys are lower-cased because the builder's paths mix cases, so each lookup must use a lower-case
// path with backslashes. If two paths differ only in case, the later one's bytes replace the
// earlier's. A failed step is recorded with EXPECT, since ASSERT can't be used in a function that
// returns a value, and the map is still returned.
std::map<std::string, std::vector<uint8_t>> BuiltFiles() {
    std::vector<DataFile> files;
    std::string error;
    EXPECT_TRUE(databuild_ModelFiles(&files, &error)) << error;
    EXPECT_TRUE(databuild_SoldierFiles(&files, &error)) << error;
    std::map<std::string, std::vector<uint8_t>> byPath;
    for (DataFile& f : files) {
        std::string path = f.first;
        for (char& c : path) c = char(tolower(c));
        byPath[path] = std::move(f.second);
    }
    return byPath;
}

}  // namespace

TEST(SoldierData, TheIdListPoolCharacterAndWeaponFolders) {
    const std::map<std::string, std::vector<uint8_t>> files = BuiltFiles();
    const std::vector<std::string> names = databuild_SoldierTextureNames();
    ASSERT_EQ(names.size(), 91u);
    // The set drops repeats, so a size of 91 proves that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 91u);
    const std::vector<uint8_t>& list = files.at("objects\\mapid.txt");
    // Parsing fills the global id list that tex_IdCount, tex_IdName and tex_FindId read below, so
    // it has to come before them.
    tex_ParseIdList("mapid.txt", reinterpret_cast<const char*>(list.data()), list.size());
    EXPECT_EQ(tex_IdCount(), 91);
    // A name's position is its id and also its pool file's number: id 7 has to be names[7] and
    // have the file 007.3df.
    for (int i = 0; i < 91; ++i) {
        EXPECT_EQ(tex_IdName(i), names[size_t(i)]);
        char pool[64];
        snprintf(pool, sizeof pool, "objects\\tpool\\texture\\%03d.3df", i);
        EXPECT_TRUE(files.count(pool)) << pool;
    }
    for (const char* needed : {"k.mccamp.tga", "sashturq.tga", "b-yellow.tga", "face3.tga", "hairred.tga", "helmet.tga"})
        EXPECT_GE(tex_FindId(needed), 0) << needed;

    for (int f = 0; f < kSoldierFolderCount; ++f) {
        std::string folder = std::string("objects\\characters\\") + kSoldierFolders[f];
        for (char& c : folder) c = char(tolower(c));
        // What the object database asks of a character folder.
        EXPECT_TRUE(files.count(folder + "\\0\\faces.bin")) << folder;
        EXPECT_TRUE(files.count(folder + "\\0\\000.3df")) << folder;
        for (int level = 0; level < 2; ++level) {
            // A missing used.asc makes at() throw, which fails the test instead of comparing an
            // empty list.
            const std::vector<uint8_t>& used = files.at(folder + "\\" + std::to_string(level) + "\\used.asc");
            std::string text(used.begin(), used.end());
            std::vector<int> kinds;
            // The scan relies on each line, the last included, ending in CR LF, because it steps
            // two characters past each find. With "ab\r\ncd\r\n" the ends are 2 and 6, and the
            // start moves 0, 4, 8, where 8 is the size and stops the loop.
            for (size_t at = 0; at < text.size();) {
                const size_t end = text.find("\r\n", at);
                kinds.push_back(unit_LineTextureKind(text.substr(at, end - at).c_str()));
                at = end + 2;
            }
            // Order counts as well as content: line n must be of kind n, and an extra or missing
            // line fails too.
            EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4})) << folder;
        }
    }
    // Several weapons may share a folder, so the set counts distinct folders, not table rows.
    std::set<std::string> weapons;
    for (const UnitWeapon& w : kUnitWeaponTable) weapons.insert(w.folder);
    EXPECT_EQ(weapons.size(), 14u);
    // Taken by value because a set's elements are const and the name is lower-cased in place.
    for (std::string w : weapons) {
        for (char& c : w) c = char(tolower(c));
        EXPECT_TRUE(files.count("objects\\weapons\\" + w + "\\model.bin")) << w;
    }
}

namespace {

// The folder a battle's set-up names for a weapon, by its class's family.
const char* FamilyFolder(int code) {
    // Indexed directly by offence code with no range check, so callers must pass 0 to
    // kOffenceCodes - 1. If kOffenceCodes grew without new names here, the added entries would be
    // null.
    static const char* const kFolders[kOffenceCodes] = {
        "peasant",   "swordsman", "swordsman", "swordsman", "swordsman", "spearsman",
        "spearsman", "spearsman", "spearsman", "axeman",    "axeman",    "bowman",
        "bowman",    "bowman",    "swordsman", "swordsman", "swordsman", "spearsman"};
    return kFolders[code];
}

class SoldierModels : public ::testing::Test {
protected:
    // The order matters: the archive must be on disk before it is opened, and open before the id
    // list is read from it. A failed model_InitLists ends SetUp there and skips the test body, but
    // TearDown still runs.
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        CDadBuilder builder;
        for (const auto& f : BuiltFiles()) builder.AddBytes(f.first.c_str(), f.second.data(), f.second.size());
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        math3d_BuildSinTable();
        tex_ResetLoaded();
        model_AllocTexturePools();
        ASSERT_EQ(model_InitLists(), 1);
        tex_ResetCache();
        tex_LoadIdList("objects\\mapid.txt");
    }
    // Models and pools are freed while the fixture's kernel is still current; the previous kernel
    // goes back last.
    void TearDown() override {
        model_FreeLists();
        model_FreeTexturePools();
        dad_CloseArchive();
        tex_ResetLoaded();
        kernel_SetGlobal(previous);
    }
    // Splits at the first '=': "swordsman=2 CClaymore" enters the folder swordsman and passes "2
    // CClaymore" to the builder. The current directory is global, so it is set back to the root
    // before returning, even when the model is null.
    Model* Build(const std::string& object) {
        const size_t equals = object.find('=');
        dad_ChangeDir(("dad:\\objects\\characters\\" + object.substr(0, equals)).c_str());
        Model* m = unit_BuildCharacterModel(object.substr(equals + 1).c_str());
        dad_ChangeDir("dad:\\");
        return m;
    }

    CKernel kernel{1u << 24, kKernelAnyBase};
    CKernel* previous = nullptr;
    TempDataDir dir;
};

}  // namespace

TEST_F(SoldierModels, EveryTroopKindOfTheSetUpWithItsTexturesAndWeapon) {
    struct Case {
        std::string object;
        const char* animation;
        bool joined;       // a weapon in part 14
        bool pooled;       // textures from the pool by colour
    };
    std::vector<Case> cases;
    for (int code = 0; code < kOffenceCodes; ++code) {
        // The set-up's texts: a soldier with a weapon, or a peasant without.
        const std::string equipment = std::string(" ") + aiSetup_OffenceClassName(code) + " CTarge CChainMail";
        // The number after '=' is the colour, kept within 0 to 13: code 13 gives 13, code 14 gives
        // 0 and code 15 gives 1.
        const std::string object = code == 0 ? "peasant=4 leader for some fukup or other"
                                             : std::string(FamilyFolder(code)) + "=" + std::to_string(code % 14) +
                                                   equipment + " pigsarse";
        // The expected animation comes from unit_Choose on the same text that Build will pass, so
        // for these cases the test checks that the built model agrees with the choice. The cases
        // added after the loop name their animation outright.
        const UnitChoice c = unit_Choose(FamilyFolder(code), object.c_str() + object.find('=') + 1);
        cases.push_back({object, kUnitWeaponTable[c.weapon].animation, true, code != 0});
    }
    // Added after the loop so that cases[code] stays the case for that offence code, which the
    // checks on cases[15] and cases[5] rely on.
    cases.push_back({"berserker=1 CGreatSword CAINoDefence CAINoArmour pigsarse", "Two_handed", true, true});
    cases.push_back({"cavalry=3 CLance CKnightShield CPlate pigsarse", "Horse", false, false});
    cases.push_back({"English Knight=0 CBroadSword CKnightShield CPlate pigsarse", "One_handed", true, false});
    cases.push_back({"English Soldier 0=0 CShortSpear CTarge CLeather pigsarse", "Spear", true, false});
    cases.push_back({"English Soldier 1=0 CLongBow CAINoDefence CLeather pigsarse", "Bow", true, false});
    cases.push_back({"English Leader 0=1 CClaymore CAINoDefence CPlate pigsarse leader OKAY?", "Two_handed", true, false});
    cases.push_back({"Generic Leader=5 CBroadSword CTarge CChainMail pigsarse leader OKAY?", "One_handed", true, false});

    // The flail matches no weapon word: the swordsman's greatsword.
    EXPECT_STREQ(cases[15].animation, "Two_handed");
    EXPECT_STREQ(cases[5].animation, "Spear");  // CShortSpear: "spear", code 12
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Model* m = Build(c.object);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->animName, c.animation);
        const ModelObject* o = m->levels[0];
        const ModelPart* parts = model_ObjectParts(o);
        if (c.joined) {
            // Fatal, because the next line indexes the part array and must not read past its end.
            ASSERT_EQ(o->partCount, 16u);
            EXPECT_GT(parts[kUnitWeaponPart].vertexCount, 0u);
        }
        // The horse and rider: the root and a part for each of the horse
        // skeleton's bones, each with its piece.
        if (std::string(c.animation) == "Horse") {
            ASSERT_EQ(o->partCount, 1u + skeleton_Horse().bones.size());
            // Starts at 1 because part 0 is the root, which need not have vertices.
            for (uint32_t k = 1; k < o->partCount; ++k) EXPECT_GT(parts[k].vertexCount, 0u) << k;
        }
        uint32_t count = 0;
        const TexDefinition* d = model_LevelDefinitions(m, 1, &count);
        // Five definitions, as many as the texture kinds in used.asc; fatal because the loop below
        // reads all five.
        ASSERT_EQ(count, 5u);
        // Definition names carry no extension while the id list's do, so ".tga" is added: helmet
        // is looked up as helmet.tga and must have file number 90.
        if (c.pooled) {
            // Pooled: each name is in the id list under its file number.
            for (uint32_t j = 0; j < 5; ++j)
                EXPECT_EQ(tex_FindId((std::string(d[j].name) + ".tga").c_str()), int(d[j].fileNumber)) << d[j].name;
        }
    }
}

TEST(SoldierTool, SoldierIdsAndGlInABuiltDataFolder) {
    TempDataDir dir;
    std::string out;
    // Run before any data is put in the folder, so that the missing archive is what fails.
    EXPECT_NE(RunTool("soldier \"swordsman=2 CClaymore\"", &out), 0);
    EXPECT_NE(out.find("no DAD.IO"), std::string::npos) << out;
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &error)) << error;

    ASSERT_EQ(RunTool("soldier \"swordsman=2 claymore\"", &out), 0) << out;
    EXPECT_NE(out.find("kind swordsman  prefix sw-  face 3  colour 2  weapon 3 claymore  animation Two_handed"),
              std::string::npos) << out;
    EXPECT_NE(out.find("level 0: k.brown 002 sw-brown 030 face3 087 hairblack 089 helmet 090"), std::string::npos) << out;
    // Only the start of the vertex range is fixed; the text stops at the dash so the weapon's size
    // may change.
    EXPECT_NE(out.find("weapon vertices 112-"), std::string::npos) << out;
    EXPECT_NE(RunTool("soldier \"nobody=2\"", &out), 0);
    EXPECT_NE(out.find("no character folder"), std::string::npos) << out;
    ASSERT_EQ(RunTool("soldier --all", &out), 0) << out;
    EXPECT_NE(out.find("Generic Leader=5"), std::string::npos) << out;

    ASSERT_EQ(RunTool("tex ids", &out), 0) << out;
    // Comparing with position 0 requires the output to begin with this text, where the other
    // searches accept it anywhere.
    EXPECT_EQ(out.find("count 91\n000\tk.black.tga\n"), 0u) << out;
    EXPECT_NE(out.find("090\thelmet.tga\n"), std::string::npos) << out;

    const std::string png = dir.HostPath("pool.png");
    ASSERT_EQ(RunTool("tex gl \"objects\\\\tpool\\\\texture\\\\030.3df\" " + png, &out), 0) << out;
    EXPECT_NE(out.find("level 0\t32 x 32\tcut 0\n"), std::string::npos) << out;
    // Each level halves the one before, 32, 16, 8, 4, 2, 1, so a 32 x 32 texture ends at level 5.
    EXPECT_NE(out.find("level 5\t1 x 1\tcut 0\n"), std::string::npos) << out;
    // Shows only that a picture was written; its pixels are not compared.
    EXPECT_FALSE(Slurp(png).empty());
    EXPECT_NE(RunTool("tex gl objects\\\\absent.3df " + png, &out), 0);
    EXPECT_NE(out.find("missing"), std::string::npos) << out;
}
