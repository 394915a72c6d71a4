// databuild_soldiers.cpp -- the soldiers' bodies, weapons, pooled textures
// and their id list.
#include "tools/databuild/databuild_soldiers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/tex3df_write.h"
#include "engine3d/unit_model.h"
#include "tools/databuild/palettes.h"
#include "tools/databuild/databuild_skeletons.h"
#include "tools/databuild/shape_maker.h"

const char* const kSoldierFolders[] = {
    "swordsman",      "spearsman",         "bowman",            "axeman",           "berserker",     "cavalry",
    "peasant",        "English Knight",    "English Soldier 0", "English Soldier 1", "English Leader 0",
    "Generic Leader",
};
const int kSoldierFolderCount = int(sizeof kSoldierFolders / sizeof kSoldierFolders[0]);

namespace {

constexpr const char* kPrefixes[] = {"am-", "sw-", "b-", "sash", "sm-"};
constexpr int kLevels = 2;

// A colour number's ramp of the game palette and its middle shade.
struct Dye {
    int ramp, shade;
};
constexpr Dye kDyes[kUnitColours] = {
    {0, 3},  {11, 8}, {14, 6}, {2, 8}, {0, 9},  {7, 12}, {1, 11},
    {2, 6},  {15, 9}, {13, 7}, {10, 8}, {7, 8},  {8, 12}, {12, 11},
};

uint8_t Shade(Dye d, int delta) {
    int s = d.shade + delta;
    // Shade 0 of the greys is entry 0, which the renderer cuts out.
    s = s < 1 ? 1 : s > 15 ? 15 : s;
    return palette_GameIndex(d.ramp, s);
}

int Noise(int x, int y) {
    const uint32_t h = (uint32_t(x) * 374761393u + uint32_t(y) * 668265263u) ^ 0x5bd1e995u;
    return int((h * 2654435761u) >> 30);  // 0..3
}

// A 32 x 32 p8 texture through the game palette, its chain down to 4 x 4.
std::vector<uint8_t> TextureFile(const std::vector<uint8_t>& texels) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    if (!tex_Describe3df(TEX3DF_P8, 32, 32, 4, &info)) return file;
    memcpy(info.table, palette_Game(), sizeof info.table);
    std::vector<uint8_t> chain = tex_MakeChain(info, texels.data());
    info.data = chain.data();
    tex_Write3df(info, &file);
    return file;
}

template <typename F>
std::vector<uint8_t> Paint(F texel) {
    std::vector<uint8_t> t(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t[size_t(y) * 32 + size_t(x)] = texel(x, y);
    return t;
}

// The pooled textures by name (without ".tga").
std::vector<uint8_t> Kilt(int colour) {
    const Dye d = kDyes[colour];
    return TextureFile(Paint([d](int x, int y) {
        if (x % 8 == 3 || y % 8 == 3) return Shade(d, -5);
        return Shade(d, ((x / 4) % 2 + (y / 4) % 2) * 2 - 2 + Noise(x, y) / 2);
    }));
}

std::vector<uint8_t> Clothing(int prefix, int colour) {
    const Dye d = kDyes[colour];
    return TextureFile(Paint([d, prefix](int x, int y) {
        const uint8_t plain = Shade(d, Noise(x, y) - 1);
        switch (prefix) {
        case 0: return x < 3 || x > 28 ? Shade(d, -4) : plain;                       // trimmed tunic
        case 1: return y >= 22 && y < 26 ? palette_GameIndex(14, 4) : plain;          // belted
        case 2: return (x + y) % 12 < 4 ? plain : palette_GameIndex(9, 9 + Noise(x, y));  // painted skin
        case 3: return std::abs(x - y) < 5 ? plain : palette_GameIndex(0, 8 + Noise(x, y));  // sash on grey
        default: return (x >= 14 && x < 18) || (y >= 10 && y < 14) ? Shade(d, 4) : plain;  // crossed
        }
    }));
}

std::vector<uint8_t> Face(int face) {
    return TextureFile(Paint([face](int x, int y) {
        if ((y >= 10 && y < 13) && ((x >= 8 && x < 12) || (x >= 20 && x < 24))) return palette_GameIndex(0, 2);
        if (y >= 22 && y < 24 && x >= 11 && x < 21) return palette_GameIndex(10, 4);
        // Faces 1 and 3 are bearded, 1 red and 3 dark.
        if (y >= 24 && (face == 1 || face == 3)) return face == 1 ? palette_GameIndex(15, 6) : palette_GameIndex(0, 3);
        return palette_GameIndex(9, 8 + face + Noise(x, y) / 2);
    }));
}

std::vector<uint8_t> Hair(bool red) {
    return TextureFile(Paint([red](int x, int y) {
        const int wave = ((x + (y / 3) % 4) / 3) % 2;
        return red ? palette_GameIndex(15, 5 + wave * 2 + Noise(x, y) / 2) : palette_GameIndex(0, 2 + wave + Noise(x, y) / 2);
    }));
}

std::vector<uint8_t> Helmet() {
    return TextureFile(Paint([](int x, int y) {
        if (x % 8 == 4 && y % 8 == 4) return palette_GameIndex(8, 14);
        return palette_GameIndex(6, 8 + (y < 4 ? 3 : 0) + Noise(x, y) / 2);
    }));
}

std::vector<uint8_t> Plain(int ramp, int shade) {
    return TextureFile(Paint([ramp, shade](int x, int y) { return palette_GameIndex(ramp, shade + Noise(x, y) / 2); }));
}

// A bone's part within the skeleton's tree of parts: part b + 1 is bone b,
// the parts of one bone's children make one run, and a part names the
// first part of its children's run.  The renderer carries a part's frame
// on to its children, and the sets keep each bone's matrix within its
// parent's: a body whose parts were all the root's children drew a hand,
// a shin or a helmet at its joint's offset from the feet, and fell apart
// when the chest turned.
void BonePart(LevelMaker& make, const Skeleton& skeleton, size_t bone) {
    std::vector<uint32_t> order, firstChild;
    skeleton_BreadthFirst(skeleton, &order, &firstChild);
    const size_t n = skeleton.bones.size();
    const bool last = bone + 1 == n || skeleton.bones[bone + 1].parent != skeleton.bones[bone].parent;
    make.Part(last, firstChild[bone] ? firstChild[bone] + 1 : 0);
}

// The body: one object of 16 parts, an empty unanimated root whose child
// is the chest, and under it the other bones of the human skeleton as its
// tree has them (part b + 1 is bone b).  The kilt rides with the chest, so
// that a falling man takes it down with him.  Part 14 holds the hand's
// weapon and is empty until a weapon is joined.
void Body(LevelMaker& make, const uint32_t* tex, bool detailed) {
    enum { kKilt, kClothing, kFace, kHair, kHelmet };
    make.Object();
    make.Part(true, 1);
    struct Limb {
        const char* bone;
        int texture;  // -1: an empty part
        float x0, y0, z0, x1, y1, z1;
    };
    static const Limb kLimbs[] = {
        {"chest", kClothing, -0.24f, 1.05f, -0.15f, 0.24f, 1.5f, 0.15f},
        {"right upper arm", kClothing, 0.24f, 1.2f, -0.06f, 0.34f, 1.5f, 0.06f},
        {"left upper arm", kClothing, -0.34f, 1.2f, -0.06f, -0.24f, 1.5f, 0.06f},
        {"head", kFace, -0.11f, 1.55f, -0.11f, 0.11f, 1.78f, 0.11f},
        {"right thigh", kKilt, 0.04f, 0.45f, -0.08f, 0.2f, 0.75f, 0.08f},
        {"left thigh", kKilt, -0.2f, 0.45f, -0.08f, -0.04f, 0.75f, 0.08f},
        {"right hand", kFace, 0.27f, 0.85f, -0.04f, 0.34f, 0.95f, 0.04f},
        {"right forearm", kClothing, 0.26f, 0.95f, -0.05f, 0.34f, 1.2f, 0.05f},
        {"left forearm", kClothing, -0.34f, 0.95f, -0.05f, -0.26f, 1.2f, 0.05f},
        {"hair", kHair, -0.12f, 1.7f, -0.12f, 0.12f, 1.8f, 0.12f},
        {"helmet", kHelmet, -0.13f, 1.76f, -0.13f, 0.13f, 1.9f, 0.13f},
        {"right shin", kClothing, 0.05f, 0.0f, -0.07f, 0.19f, 0.45f, 0.07f},
        {"left shin", kClothing, -0.19f, 0.0f, -0.07f, -0.05f, 0.45f, 0.07f},
        {"weapon", -1, 0, 0, 0, 0, 0, 0},
        {"left hand", kFace, -0.34f, 0.85f, -0.04f, -0.27f, 0.95f, 0.04f},
    };
    const Skeleton& skeleton = skeleton_Human();
    static_assert(sizeof kLimbs / sizeof kLimbs[0] == 15, "one limb a bone of the human skeleton");
    for (size_t i = 0; i < sizeof kLimbs / sizeof kLimbs[0]; ++i) {
        const Limb& l = kLimbs[i];
        BonePart(make, skeleton, i);
        if (i == 0) make.Box(tex[kKilt], -0.22f, 0.75f, -0.14f, 0.22f, 1.05f, 0.14f, false, true);
        if (l.texture >= 0) make.Box(tex[l.texture], l.x0, l.y0, l.z0, l.x1, l.y1, l.z1, true, detailed);
    }
}

// The horse with its rider: the unanimated root, then one part a bone of
// the horse skeleton in its tree, as the human body is made.
void HorseBody(LevelMaker& make, const uint32_t* tex) {
    enum { kLegs, kHide, kFace };
    make.Object();
    make.Part(true, 1);
    struct Piece {
        int texture;
        float x0, y0, z0, x1, y1, z1;
    };
    static const Piece kPieces[] = {
        {kHide, -0.3f, 0.9f, -0.9f, 0.3f, 1.5f, 0.9f},       // barrel
        {kHide, -0.15f, 1.3f, 0.8f, 0.15f, 2.0f, 1.2f},      // neck
        {kLegs, -0.27f, 0.0f, 0.6f, -0.13f, 0.9f, 0.75f},    // left foreleg
        {kLegs, 0.13f, 0.0f, 0.6f, 0.27f, 0.9f, 0.75f},      // right foreleg
        {kLegs, -0.27f, 0.0f, -0.8f, -0.13f, 0.9f, -0.65f},  // left hind leg
        {kLegs, 0.13f, 0.0f, -0.8f, 0.27f, 0.9f, -0.65f},    // right hind leg
        {kHide, -0.2f, 1.5f, -0.2f, 0.2f, 2.2f, 0.2f},       // rider
        {kHide, -0.1f, 1.9f, 1.05f, 0.1f, 2.15f, 1.5f},      // head
        {kFace, -0.1f, 2.2f, -0.1f, 0.1f, 2.45f, 0.1f},      // rider's head
    };
    static_assert(sizeof kPieces / sizeof kPieces[0] == 9, "one piece a bone of the horse skeleton");
    for (size_t i = 0; i < sizeof kPieces / sizeof kPieces[0]; ++i) {
        const Piece& p = kPieces[i];
        BonePart(make, skeleton_Horse(), i);
        make.Box(tex[p.texture], p.x0, p.y0, p.z0, p.x1, p.y1, p.z1, true, false);
    }
}

// The mesh set-up a raw body gets at load, done here for the cached one:
// each bone's part moves into the bone's space at rest (its joint to the
// origin; the root's joint is the origin already).
void IntoBoneSpace(const Skeleton& skeleton, ModelSourceLevel* level) {
    ModelSourceObject& body = level->objects.front();
    for (size_t p = 1; p < body.parts.size() && p - 1 < skeleton.bones.size(); ++p) {
        const SkeletonBone& bone = skeleton.bones[p - 1];
        const ModelSourcePart& part = body.parts[p];
        for (uint32_t v = part.first; v < part.first + part.count && v < level->vertices.size(); ++v) {
            level->vertices[v].x -= bone.x * kShapeFileScale;
            level->vertices[v].y -= bone.y * kShapeFileScale;
            level->vertices[v].z -= bone.z * kShapeFileScale;
        }
    }
}

// The loader makes a model animated as a horse ten times larger than any
// other (its pivots are read ten times larger too), so the horse is written
// at a tenth: at the soldiers' scale it was drawn ten times the size of its
// skeleton, a red wall with its rider at its foot.
void ShrinkForHorseSet(ModelSourceLevel* level) {
    constexpr float kHorseSetGrowth = 10.0f;
    for (ModelVertex& v : level->vertices) {
        v.x /= kHorseSetGrowth;
        v.y /= kHorseSetGrowth;
        v.z /= kHorseSetGrowth;
    }
}

struct Look {
    const char* folder;
    const char* prefix;  // clothing of the used.asc lines
    int face;
    bool own;            // textures of its own, not the pool's
    int colour;          // of its own textures
};

ShapeModel Character(const Look& look) {
    ShapeModel m;
    m.folder = std::string("Objects\\Characters\\") + look.folder;
    m.source.type = 1;
    const bool cavalry = std::string(look.folder) == "cavalry";
    m.source.animName = cavalry ? "Horse" : "One_handed";
    m.source.levels.resize(kLevels);
    std::string stem = look.folder;
    for (char& c : stem) c = c == ' ' ? '_' : char(tolower(c));
    const char* const parts[kUnitTextures] = {"kilt", "clothing", "face", "hair", "helmet"};
    for (int level = 0; level < kLevels; ++level) {
        LevelMaker make(&m.source.levels[size_t(level)]);
        uint32_t tex[kUnitTextures];
        for (int j = 0; j < kUnitTextures; ++j) tex[j] = make.Texture(stem + "_" + parts[j]);
        if (cavalry) {
            HorseBody(make, tex);
            IntoBoneSpace(skeleton_Horse(), &m.source.levels[size_t(level)]);
            ShrinkForHorseSet(&m.source.levels[size_t(level)]);
        } else {
            Body(make, tex, level == 0);
            IntoBoneSpace(skeleton_Human(), &m.source.levels[size_t(level)]);
        }
    }
    const int colour = look.own ? look.colour : 10;
    m.textures = {Kilt(colour), Clothing(0, colour), Face(look.face),
                  Hair(colour == 0), Helmet()};
    return m;
}

ShapeModel Weapon(const char* folder, int material, float length, bool twoBlades) {
    ShapeModel m;
    m.folder = std::string("Objects\\Weapons\\") + folder;
    m.source.type = 1;
    m.source.levels.resize(kLevels);
    for (int level = 0; level < kLevels; ++level) {
        LevelMaker make(&m.source.levels[size_t(level)]);
        std::string stem = folder;
        for (char& c : stem) c = char(tolower(c));
        const uint32_t shaft = make.Texture("weapon_" + stem + "_shaft");
        const uint32_t head = make.Texture("weapon_" + stem + "_head");
        make.Object();
        make.Part(true);
        // Held in the right hand, pointing up and forward.
        make.Box(shaft, 0.28f, 0.8f, -0.02f, 0.32f, 0.8f + length * 0.7f, 0.02f, false, false);
        if (material >= 0) {
            make.Box(head, 0.26f, 0.8f + length * 0.7f, -0.03f, 0.34f, 0.8f + length, 0.03f, true, false);
            if (twoBlades) make.Box(head, 0.18f, 0.8f + length * 0.7f, -0.02f, 0.42f, 0.8f + length * 0.75f, 0.02f, true, true);
        }
        // A weapon is joined into the body's weapon part: it lives in the
        // weapon bone's space, as the body's parts live in theirs.
        const SkeletonBone& grip = skeleton_Human().bones[kUnitWeaponPart - 1];
        for (ModelVertex& v : m.source.levels[size_t(level)].vertices) {
            v.x -= grip.x * kShapeFileScale;
            v.y -= grip.y * kShapeFileScale;
            v.z -= grip.z * kShapeFileScale;
        }
    }
    m.textures = {Plain(14, 7), Plain(material < 0 ? 14 : material, 11)};
    return m;
}

}  // namespace

std::vector<ShapeModel> databuild_SoldierShapes() {
    std::vector<ShapeModel> shapes;
    const Look looks[] = {
        {"swordsman", "sw-", 3, false, 0},      {"spearsman", "sm-", 3, false, 0},
        {"bowman", "sash", 2, false, 0},        {"axeman", "am-", 0, false, 0},
        {"berserker", "b-", 1, false, 0},       {"cavalry", "am-", 0, true, 10},
        {"peasant", "am-", 0, true, 3},         {"English Knight", "am-", 0, true, 12},
        {"English Soldier 0", "am-", 1, true, 10}, {"English Soldier 1", "am-", 2, true, 10},
        {"English Leader 0", "am-", 3, true, 12},  {"Generic Leader", "am-", 3, true, 1},
    };
    for (const Look& l : looks) shapes.push_back(Character(l));
    struct Arms {
        const char* folder;
        int material;
        float length;
        bool two;
    };
    const Arms arms[] = {
        {"axe", 6, 0.7f, false},         {"broadaxe", 6, 1.1f, true},   {"broadsword", 8, 0.9f, false},
        {"claymore", 8, 1.3f, true},     {"club", -1, 0.7f, false},     {"dagger", 8, 0.35f, false},
        {"greatsword", 8, 1.2f, true},   {"halberd", 6, 2.2f, true},    {"longspear", 6, 2.6f, false},
        {"mace", 5, 0.7f, false},        {"pitchfork", 5, 1.8f, true},  {"sspear", 6, 1.8f, false},
        {"unarmed", -1, 0.05f, false},   {"Cbow", 14, 0.7f, true},
    };
    for (const Arms& a : arms) shapes.push_back(Weapon(a.folder, a.material, a.length, a.two));
    return shapes;
}

namespace {

std::string UsedAsc(const char* prefix) {
    // The modeller's own colour: red, whose kilt name does not end in "k.tga".
    const std::string names[kUnitTextures] = {"k.red.tga", std::string(prefix) + "red.tga", "face0.tga",
                                              "hairred.tga", "helmet.tga"};
    std::string text;
    for (int j = 0; j < kUnitTextures; ++j) text += "Map " + std::to_string(j) + ": " + names[j] + ".\r\n";
    return text;
}

}  // namespace

std::vector<std::string> databuild_SoldierTextureNames() {
    std::vector<std::string> names;
    for (const char* colour : kUnitColourNames) names.push_back(std::string("k.") + colour + ".tga");
    for (const char* prefix : kPrefixes)
        for (const char* colour : kUnitColourNames) names.push_back(std::string(prefix) + colour + ".tga");
    for (int face = 0; face < 4; ++face) names.push_back("face" + std::to_string(face) + ".tga");
    names.push_back("hairred.tga");
    names.push_back("hairblack.tga");
    names.push_back("helmet.tga");
    return names;
}

bool databuild_SoldierFiles(std::vector<DataFile>* files, std::string* error) {
    if (!databuild_ShapeFiles(databuild_SoldierShapes(), files, error)) return false;
    const std::vector<std::string> names = databuild_SoldierTextureNames();
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        list += std::to_string(i) + " \"" + names[i] + "\"\r\n";
        std::vector<uint8_t> texture;
        const std::string& n = names[i];
        if (n.compare(0, 2, "k.") == 0) {
            texture = Kilt(int((i) % kUnitColours));
        } else if (n.compare(0, 4, "face") == 0) {
            texture = Face(n[4] - '0');
        } else if (n.compare(0, 4, "hair") == 0) {
            texture = Hair(n == "hairred.tga");
        } else if (n == "helmet.tga") {
            texture = Helmet();
        } else {
            const size_t at = i - kUnitColours;
            texture = Clothing(int(at / kUnitColours), int(at % kUnitColours));
        }
        char path[64];
        snprintf(path, sizeof path, "objects\\tpool\\texture\\%03zu.3df", i);
        files->push_back({path, std::move(texture)});
    }
    files->push_back({"objects\\mapid.txt", std::vector<uint8_t>(list.begin(), list.end())});
    for (int f = 0; f < kSoldierFolderCount; ++f) {
        const std::string folder = std::string("Objects\\Characters\\") + kSoldierFolders[f];
        const UnitChoice c = unit_Choose(kSoldierFolders[f], "");
        const std::string used = UsedAsc(kUnitKindTable[c.kind].prefix);
        for (int level = 0; level < kLevels; ++level)
            files->push_back({folder + "\\" + std::to_string(level) + "\\used.asc",
                              std::vector<uint8_t>(used.begin(), used.end())});
    }
    return true;
}

bool databuild_Soldiers(DataBuild& build, std::string* error) {
    std::vector<DataFile> files;
    if (!databuild_SoldierFiles(&files, error)) return false;
    for (const DataFile& f : files)
        build.AddToArchive(f.first.c_str(), std::string(f.second.begin(), f.second.end()));
    return true;
}
