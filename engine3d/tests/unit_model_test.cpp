// Soldier models: the kind, weapon and colour a folder and a kit
// choose, the textures by name and id, and the weapon joined to the body at
// every level as part 14.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/model_mesh.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/model_fixture.h"
#include "engine3d/tex_idlist.h"
#include "engine3d/unit_model.h"
#include "kernel/dad.h"

// ---- Choosing ---------------------------------------------------------------------

TEST(UnitChoose, KindWeaponColourAndLeaderFromPathAndKit) {
    // A row pairs a folder path and a kit text with the choice they must give. The path sets the
    // kind, the number that opens the kit sets the colour, and the weapon word in the kit beats
    // the kind's default. Case does not matter ("SpearsMan" is kind 4, "claymore" is weapon 3),
    // and a kit without a known weapon word falls back: "7 CFlail" for a spearsman gives weapon 9.
    struct Case {
        const char* path;
        const char* kit;
        int kind, weapon, colour;
        bool leader, cavalry;
    } cases[] = {
        // The edge cases of the rules.
        {"dad:\\objects\\characters\\swordsman\\", "2 claymore", 1, 3, 2, false, false},
        {"dad:\\objects\\characters\\bowman\\", "0 CLongBow CAINoDefence CAINoArmour pigsarse", 3, 14, 0, false, false},
        {"dad:\\objects\\characters\\axeman\\", "1 CBroadAxe CTarge CPlate pigsarse", 0, 1, 1, false, false},
        {"dad:\\objects\\characters\\cavalry\\", "3 CLance CKnightShield CPlate pigsarse", 5, 8, 3, false, true},
        {"dad:\\objects\\characters\\generic leader\\", "4 CBroadSword CTarge CChainMail pigsarse leader OKAY?", 5, 2, 4, true, false},
        {"dad:\\objects\\characters\\english soldier 1\\", "5 CShortBow CAINoDefence CLeather pigsarse", 5, 13, 5, true, false},
        {"dad:\\Objects\\Characters\\SpearsMan\\", "7 CFlail", 4, 9, 7, false, false},
        {"dad:\\objects\\characters\\berserker\\", "9 CGreatSword", 2, 6, 9, false, false},
        {"dad:\\objects\\characters\\peasant\\", "6 leader for some fukup or other", 5, 0, 6, true, false},
    };
    for (const Case& c : cases) {
        // The leader flag has two sources: the "english soldier 1" row sets it with no "leader" in
        // its kit, and the peasant row sets it by the kit's word alone.
        const UnitChoice u = unit_Choose(c.path, c.kit);
        EXPECT_EQ(u.kind, c.kind) << c.path << c.kit;
        EXPECT_EQ(u.weapon, c.weapon) << c.path << c.kit;
        EXPECT_EQ(u.colour, c.colour) << c.kit;
        EXPECT_EQ(u.leader, c.leader) << c.path << c.kit;
        EXPECT_EQ(u.cavalry, c.cavalry) << c.path;
    }
}

// Builds a kit around each class name and compares the chosen weapon, then looks up that weapon's
// animation in the weapon table. The expected weapons are a permutation of 0 to 16 plus one -1, so
// two classes that fell together on one weapon would fail here.
TEST(UnitChoose, EveryOffenceClassNameGivesItsWeaponByTheWordOrder) {
    // The 18 offence codes' class names as a set-up text carries them; the
    // flail matches no word and keeps the kind's default.
    const char* const classes[18] = {"CAINoOffence", "CClaymore", "CBroadSword", "CGreatSword", "CDagger",
                                     "CShortSpear", "CLongSpear", "CHalberd", "CLance", "CShortAxe",
                                     "CBroadAxe", "CShortBow", "CLongBow", "CCrossBow", "CMace",
                                     "CFlail", "CClub", "CPitchfork"};
    // Indexed like classes. The -1 at index 15, the flail, means "take the kind's default" and is
    // replaced before the comparison.
    const int weapons[18] = {16, 3, 2, 6, 5, 12, 9, 7, 8, 0, 1, 13, 14, 15, 10, -1, 4, 11};
    // Null at index 15 skips the animation check, because there the weapon comes from the kind and
    // not from the class name.
    const char* const animations[18] = {"Unarmed", "Two_handed", "One_handed", "Two_handed", "One_handed",
                                        "Spear", "Spear", "Spear", "Spear", "One_handed", "Two_handed", "Bow",
                                        "Bow", "Crossbow", "One_handed", nullptr, "One_handed", "Spear"};
    for (int code = 0; code < 18; ++code) {
        // The kit also carries "CGreatShield", so a search for "great" alone would wrongly turn
        // the other classes into great swords.
        const std::string kit = std::string("3 ") + classes[code] + " CGreatShield CChainMail pigsarse";
        const UnitChoice u = unit_Choose("dad:\\objects\\characters\\swordsman\\", kit.c_str());
        // Row 1 of the kind table belongs to the swordsman folder passed above; changing that
        // folder means changing this index.
        const int want = weapons[code] < 0 ? kUnitKindTable[1].weapon : weapons[code];
        EXPECT_EQ(u.weapon, want) << classes[code];
        if (animations[code]) {
            EXPECT_STREQ(kUnitWeaponTable[u.weapon].animation, animations[code]) << classes[code];
        }
    }
}

// Checks both directions of the texture naming: a line's text to its kind 0 to 4, and a kind with
// prefix, colour and face number back to a name without extension.
TEST(UnitChoose, TextureLinesAndNames) {
    // Kind 1 also takes lines that name no other part: "sashblue.tga" and even "k.black.tga." read
    // as 1, while "k.red.tga." is 0.
    struct Line {
        const char* text;
        int kind;
    } lines[] = {{"Map 0: k.red.tga.", 0}, {"Map 0: k.black.tga.", 1}, {"sw-red.tga", 1}, {"face0.tga", 2},
                 {"hairblack.tga", 3}, {"helmet.tga", 4}, {"sashblue.tga", 1}};
    for (const Line& l : lines) EXPECT_EQ(unit_LineTextureKind(l.text), l.kind) << l.text;
    char name[32];
    // With colour 2 and face 3, kinds 0 and 1 use the colour's word "brown", kind 2 uses the face
    // number, and kind 4 uses neither.
    const std::pair<int, const char*> names[] = {{0, "k.brown"}, {1, "sw-brown"}, {2, "face3"}, {3, "hairblack"}, {4, "helmet"}};
    for (const auto& n : names) {
        unit_TextureName(n.first, "sw-", 2, 3, name, sizeof name);
        EXPECT_STREQ(name, n.second);
    }
    // Hair has its own choice of word: colour 2 gives black hair and colour 0 gives red, though
    // colour 0 is "black" for the clothes.
    unit_TextureName(3, "sw-", 0, 3, name, sizeof name);
    EXPECT_STREQ(name, "hairred");
}

// ---- Assembling -----------------------------------------------------------------------

namespace {

// Slot 14 counts among the 16 but starts empty, so a body has 15 parts with vertices, 60 in all.
constexpr int kBodyParts = 16;
// Stored as x in the weapon's vertices. It lies outside the part numbers 0 to 15 that body
// vertices carry, so one x value tells where a vertex came from.
constexpr float kWeaponMark = 100.0f;
// The body's vertices by part, in this order: the weapon goes after part 13,
// so parts 10, 11 and 15 move behind it.
constexpr int kVertexOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 10, 11, 15};

// One object whose part k holds four vertices with x = k and one quad over
// them (part 14 is empty: the weapon's); pelvis first, the rest its children.
ModelSourceLevel BodyLevel(int parts) {
    ModelSourceLevel level;
    ModelSourceObject object{};
    std::vector<uint32_t> first(size_t(parts), 0), count(size_t(parts), 0);
    // Records where each part's vertices start while appending them. With 16 parts, part 13 starts
    // at 44, part 10 at 48, part 11 at 52 and part 15 at 56; with 14 parts, part 15 is skipped.
    for (int p : kVertexOrder) {
        if (p >= parts) continue;
        first[size_t(p)] = uint32_t(level.vertices.size());
        count[size_t(p)] = 4;
        for (int i = 0; i < 4; ++i)
            level.vertices.push_back({float(p), float(i & 1), float(i >> 1), 1.0f});
    }
    // An empty part still needs a start. Here it is 44 + 4 = 48, the same as part 10's, which
    // marks where the weapon's vertices go in.
    if (parts > 14) first[14] = first[13] + 4;
    for (int p = 0; p < parts; ++p) {
        // The high bit closes a run of siblings: part 0 stands alone at the root, and the last
        // part ends the list of its children.
        const bool last = p == 0 || p == parts - 1;
        object.parts.push_back({last ? int32_t(0x80000000u) : 0, first[size_t(p)], count[size_t(p)], p == 0 ? 1u : 0u});
        // Empty parts get no face, which leaves 15 faces for a 16-part body. The corners run f,
        // f+1, f+3, f+2 to go round the square's edge, and p % 5 spreads the faces over the five
        // mappings.
        if (count[size_t(p)]) {
            const uint16_t f = uint16_t(first[size_t(p)]);
            object.faces.push_back(SourceFace(f, uint16_t(f + 1), uint16_t(f + 3), f + 2, uint32_t(p % 5)));
        }
    }
    level.objects.push_back(object);
    for (int j = 0; j < 5; ++j) level.mappings.push_back(SourceMapping(uint32_t(j)));
    // Names no pooled texture uses, so a test can tell whether a body's own textures were kept or
    // replaced.
    const char* const own[5] = {"own_a", "own_b", "own_c", "own_d", "own_e"};
    for (int j = 0; j < 5; ++j) level.definitions.push_back(SourceDefinition(own[j]));
    level.normals.assign(level.vertices.size(), Vector3{0, 1, 0});
    return level;
}

// Two equal levels, with an animation name that the claymore and horse tests expect to see
// replaced.
ModelSource Body(int parts) {
    ModelSource s;
    s.type = 12;
    s.animName = "One_handed";
    s.levels = {BodyLevel(parts), BodyLevel(parts)};
    return s;
}

// A single triangle with no fourth corner (-1) and a single level, while the body has two: the one
// weapon level must serve both of the body's.
ModelSource Weapon() {
    ModelSource s;
    s.type = 12;
    ModelSourceLevel level;
    ModelSourceObject object{};
    object.parts.push_back({int32_t(0x80000000u), 0, 3, 0});
    object.faces.push_back(SourceFace(0, 1, 2, -1, 0, 0));
    level.objects.push_back(object);
    for (int i = 0; i < 3; ++i) level.vertices.push_back({kWeaponMark, float(i), 0, 1.0f});
    level.normals.assign(3, Vector3{0, 1, 0});
    level.mappings.push_back(SourceMapping(0));
    level.definitions.push_back(SourceDefinition("blade"));
    s.levels = {level};
    return s;
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class UnitModel : public ModelTest {
protected:
    // Fills the archive with textures, the id list, six bodies and two weapons, then opens it. The
    // id list is loaded after Open because it is itself one of the added files.
    void SetUp() override {
        // The modeller's order is not the classifier's: the kinds decide.
        const std::string used = "Map 0: helmet.tga.\r\nMap 1: sw-red.tga.\r\nMap 2: k.red.tga.\r\n"
                                 "Map 3: face0.tga.\r\nMap 4: hairred.tga.\r\n";
        const char* const names[] = {"k.brown.tga", "sw-brown.tga", "face3.tga", "hairblack.tga", "helmet.tga",
                                     "k.black.tga", "sw-black.tga", "hairred.tga"};
        std::string list;
        // Ids run 1, 4, 7 up to 22, so an id cannot pass for a position in the list. The file name
        // pads the id to three digits: 1 becomes "001.3df" and 10 becomes "010.3df".
        for (int i = 0; i < 8; ++i) {
            list += std::to_string(i * 3 + 1) + " \"" + names[i] + "\"\r\n";
            AddTexture("objects\\tpool\\texture\\" + std::string(i * 3 + 1 < 10 ? "00" : "0") +
                       std::to_string(i * 3 + 1) + ".3df");
        }
        AddFile("objects\\mapid.txt", Text(list));
        // Leader and cavalry have no "used.asc" and must build without it. The last three are each
        // broken in one way: too few parts, no "used.asc" in level 1, and four lines instead of
        // five.
        const struct {
            const char* folder;
            int parts;
            int usedLevels;
            int usedLines;
        } bodies[] = {{"swordsman", kBodyParts, 2, 5}, {"generic leader", kBodyParts, 0, 0},
                      {"cavalry", kBodyParts, 0, 0},   {"thin swordsman", 14, 2, 5},
                      {"lost swordsman", kBodyParts, 1, 5}, {"short swordsman", kBodyParts, 2, 4}};
        for (const auto& b : bodies) {
            const std::string folder = std::string("objects\\characters\\") + b.folder;
            AddModel(folder, model_WriteSource(Body(b.parts)));
            std::string lines;
            size_t at = 0;
            // Copies whole lines, line feed included, so a shorter count still leaves a
            // well-formed text.
            for (int n = 0; n < b.usedLines; ++n) {
                const size_t end = used.find('\n', at) + 1;
                lines += used.substr(at, end - at);
                at = end;
            }
            for (int level = 0; level < b.usedLevels; ++level)
                AddFile(folder + "\\" + std::to_string(level) + "\\used.asc", Text(lines));
        }
        // Claymore and broadsword are the only weapon folders; the dagger test relies on there
        // being no third.
        AddModel("objects\\weapons\\claymore", model_WriteSource(Weapon()));
        AddModel("objects\\weapons\\broadsword", model_WriteSource(Weapon()));
        Open();
        tex_LoadIdList("objects\\mapid.txt");
    }

    // The builder takes only the kit and finds the soldier's folder through the current directory,
    // so that is set first. It must be unchanged afterwards, even though the weapon is reached by
    // a relative path.
    Model* Build(const char* folder, const char* kit) {
        dad_ChangeDir((std::string("dad:\\objects\\characters\\") + folder).c_str());
        char before[300], after[300];
        dad_GetCwd(before, sizeof before);
        Model* m = unit_BuildCharacterModel(kit);
        dad_GetCwd(after, sizeof after);
        EXPECT_STREQ(after, before);
        dad_ChangeDir("dad:\\");
        return m;
    }
};

float Mark(ModelObject* object, const ModelFace* face, int corner) { return model_CornerVertex(object, face, corner)->x; }

}  // namespace

TEST_F(UnitModel, TheWeaponIsPart14AtEveryLevelAndEveryFaceKeepsItsOwnPart) {
    const ModelListUse before = model_ListUse();
    Model* m = Build("swordsman", "2 CClaymore CTarge CChainMail pigsarse");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->animName, "Two_handed");
    EXPECT_EQ(m->levelCount, 2u);
    // The weapon's record is free again; the lists hold body and weapon once.
    EXPECT_EQ(model_ListUse().models, before.models + 1);
    // Two levels of 60 body vertices and 3 weapon vertices make 126; a weapon record left behind
    // would add its own 3.
    EXPECT_EQ(model_ListUse().vertices, before.vertices + 2 * (15 * 4 + 3));
    // Runs past the two stored levels too, since the higher slots must also lead to a complete
    // object.
    for (int k = 0; k < kModelLevels; ++k) {
        SCOPED_TRACE(k);
        ModelObject* object = m->levels[k];
        ASSERT_EQ(object->partCount, uint32_t(kBodyParts));
        EXPECT_EQ(object->vertexCount, 15u * 4 + 3);
        ModelPart* parts = model_ObjectParts(object);
        // Part 0 comes first in kVertexOrder, so its vertices are the start of the object's and
        // indexes can be counted from here.
        const ModelVertex* base = parts[0].vertices;
        for (int p = 0; p < kBodyParts; ++p) {
            const float mark = p == 14 ? kWeaponMark : float(p);
            EXPECT_EQ(parts[p].vertexCount, p == 14 ? 3u : 4u) << p;
            for (uint32_t i = 0; i < parts[p].vertexCount; ++i) EXPECT_EQ(parts[p].vertices[i].x, mark) << p;
        }
        // Inserted right after part 13's vertices.
        EXPECT_EQ(parts[14].vertices, parts[13].vertices + 4);
        const uint32_t weaponFirst = uint32_t(parts[14].vertices - base);
        int bodyFaces = 0, weaponFaces = 0;
        // The face list has no count here; the kFaceLast bit ends it, so a join that loses or
        // misplaces that bit breaks this loop.
        for (ModelFace* f = object->firstFace;; ++f) {
            const float mark = Mark(object, f, 0);
            // Catches corners not moved along with their vertices. Part 10's first corner goes
            // from 48 to 51; left at 48 it would point into the weapon.
            for (int c = 1; c < 4; ++c) EXPECT_EQ(Mark(object, f, c), mark);
            if (mark == kWeaponMark) {
                ++weaponFaces;
                // A corner holds 16 times the vertex index, so the weapon's vertices 48 to 50 are
                // stored as 768 to 800. The triangle's missing fourth corner must lie in that
                // range as well.
                for (int c = 0; c < 4; ++c) {
                    EXPECT_GE(f->corners[c] / 16u, weaponFirst);
                    EXPECT_LT(f->corners[c] / 16u, weaponFirst + 3);
                }
                EXPECT_EQ(f->part, &parts[14]);
            } else {
                ++bodyFaces;
            }
            if (f->bits[3] & kFaceLast) break;
        }
        EXPECT_EQ(bodyFaces, 15);
        EXPECT_EQ(weaponFaces, 1);
        // The five pooled textures by kind, with their ids from the list.
        uint32_t count = 0;
        const TexDefinition* d = model_LevelDefinitions(m, k < 2 ? k : 1, &count);
        ASSERT_EQ(count, 5u);
        const char* const names[5] = {"helmet", "sw-brown", "k.brown", "face3", "hairblack"};
        // The id is three times the name's place in the SetUp list plus one: "helmet" at place 4
        // gives 13.
        const uint32_t ids[5] = {13, 4, 1, 7, 10};
        for (int j = 0; j < 5; ++j) {
            EXPECT_STREQ(d[j].name, names[j]);
            EXPECT_EQ(d[j].fileNumber, ids[j]);
        }
    }
}

// Counts the texture names requested from the fake GL. The fake goes in before r3d_Init, and the
// textures are freed before the real library is put back, so both use the same functions.
TEST_F(UnitModel, ASecondSoldierOfTheSameColourSharesItsTextures) {
    HeadlessHostScope host;
    glFake_Install();
    ASSERT_EQ(r3d_Init(), 1);
    Build("swordsman", "2 CClaymore CTarge CChainMail pigsarse");
    const int names = glFake_Count("GenTextures");
    EXPECT_EQ(names, 6);  // five pooled and the blade
    // Only shield and armour differ, and neither adds a texture.
    Build("swordsman", "2 CClaymore CGreatShield CPlate pigsarse");
    EXPECT_EQ(glFake_Count("GenTextures"), names);
    // Helmet, face3 and blade do not depend on the colour and are reused, so three new names
    // remain.
    Build("swordsman", "0 CClaymore CGreatShield CPlate pigsarse");
    EXPECT_EQ(glFake_Count("GenTextures"), names + 3);  // k.black, sw-black, hairred
    r3d_FreeTextures();
    gl_UseLibrary();
}

TEST_F(UnitModel, LeadersKeepTheirOwnTexturesAndCavalryIsTheHorseAlone) {
    Model* leader = Build("generic leader", "4 CBroadSword CTarge CChainMail pigsarse leader OKAY?");
    EXPECT_STREQ(leader->animName, "One_handed");
    uint32_t count = 0;
    const TexDefinition* d = model_LevelDefinitions(leader, 0, &count);
    ASSERT_EQ(count, 5u);
    // Still the body's own name: the pooled names were not applied, yet the weapon below was
    // joined.
    EXPECT_STREQ(d[0].name, "own_a");
    EXPECT_EQ(model_ObjectParts(leader->levels[0])[14].vertexCount, 3u);

    const uint32_t models = model_ListUse().models;
    // There is no lance folder in the archive, so an attempt to load the weapon would end in the
    // fatal error the dagger gets. One added model and an empty part 14 show that none was loaded.
    Model* horse = Build("cavalry", "3 CLance CKnightShield CPlate pigsarse");
    EXPECT_STREQ(horse->animName, "Horse");
    EXPECT_EQ(model_ListUse().models, models + 1);
    EXPECT_EQ(model_ObjectParts(horse->levels[0])[14].vertexCount, 0u);
}

// 14 is the first colour past the range and -1 the first before it. The thin body's last part is
// 13, so it has no slot 14, and the level 0 "used.asc" does not stand in for the one missing in
// level 1.
TEST_F(UnitModel, BadSoldiersAreFatalNamingTheModel) {
    EXPECT_FATAL(Build("swordsman", "14 CClaymore"), "colour 14 is outside 0-13");
    EXPECT_FATAL(Build("swordsman", "-1 CClaymore"), "swordsman\\=-1 CClaymore");
    EXPECT_FATAL(Build("thin swordsman", "2 CClaymore"), "the body needs 15 parts");
    EXPECT_FATAL(Build("lost swordsman", "2 CClaymore"), "no \"used.asc\" in level folder dad:\\objects\\characters\\lost swordsman\\1\\");
    EXPECT_FATAL(Build("short swordsman", "2 CClaymore"), "has fewer than five lines");
    EXPECT_FATAL(Build("swordsman", "2 CDagger"), "no weapon folder ..\\..\\Weapons\\dagger");
}
