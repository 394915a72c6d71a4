// unit_model.cpp -- choosing a soldier's kind, weapon and textures, and
// assembling its model from the shared body, the texture pool and the
// weapon.
#include "engine3d/unit_model.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/core3d.h"
#include "engine3d/tex_idlist.h"
#include "kernel/dad.h"
#include "kernel/failure.h"

// Turns a character folder and a kit string into a finished model. unit_Choose matches words of
// both texts against the tables, and unit_AssembleModel names each level's textures, loads the
// body with them and joins the weapon; whatever does not fit ends in UnitFail. The archive's
// current folder is shared state throughout: it must be the character's on entry, and each
// relative path counts on the step before having returned there.
const UnitKind kUnitKindTable[kUnitKinds] = {
    {"axeman", 0, "am-", 0},   {"swordsman", 6, "sw-", 3}, {"berserker", 6, "b-", 1},
    {"bowman", 13, "sash", 2}, {"spear", 9, "sm-", 3},     {nullptr, 0, "am-", 0},
};

// The words are matched as substrings and the first hit wins, so a word that contains another
// stands ahead of it: "broadaxe" before "axe", "longspear" before "spear", "crossbow" before
// "bow". The codes are rows of kUnitWeaponTable.
const UnitWeaponWord kUnitWeaponWords[kUnitWeapons] = {
    {"broadaxe", 1},    {"axe", 0},    {"mace", 10},     {"dagger", 5},      {"club", 4},      {"claymore", 3},
    {"broadsword", 2},  {"greatsword", 6}, {"longspear", 9}, {"spear", 12}, {"halberd", 7},   {"lance", 8},
    {"pitchfork", 11},  {"longbow", 14}, {"crossbow", 15}, {"bow", 13},       {"nooffence", 16},
};

// Indexed by weapon code, so the row order must stay in step with the codes above. Codes 8 and 9
// share one folder; 13, 14 and 16 share "unarmed", but 16 takes a different animation.
const UnitWeapon kUnitWeaponTable[kUnitWeapons] = {
    {"axe", "One_handed"},       {"broadaxe", "Two_handed"},  {"broadsword", "One_handed"},
    {"claymore", "Two_handed"},  {"club", "One_handed"},      {"dagger", "One_handed"},
    {"greatsword", "Two_handed"}, {"halberd", "Spear"},       {"longspear", "Spear"},
    {"longspear", "Spear"},      {"mace", "One_handed"},      {"pitchfork", "Spear"},
    {"sspear", "Spear"},         {"unarmed", "Bow"},          {"unarmed", "Bow"},
    {"Cbow", "Crossbow"},        {"unarmed", "Unarmed"},
};

// Indexed by the kit's colour number and pasted into texture names: 10 gives "k.red".
const char* const kUnitColourNames[kUnitColours] = {"black", "blue",   "brown",  "green", "grey",
                                                    "lblue", "lgreen", "mccamp", "orange", "purple",
                                                    "red",   "turq",   "white",  "yellow"};

namespace {

// The cavalry's model: the folder's own, animated as a horse.
constexpr const char* kHorseAnimation = "Horse";
constexpr const char* kWeaponFolder = "..\\..\\Weapons\\";
constexpr const char* kTexturePool = "..\\..\\..\\TPool\\Texture";
// Four corner pairs, running round the whole texture and stopping just short of 1.
constexpr float kFullRect[8] = {0, 0, 0.99999f, 0, 0.99999f, 0.99999f, 0, 0.99999f};

// Null becomes an empty string. The clean-up works in place on the copy, so the caller's text is
// left alone.
std::string Lower(const char* text) {
    std::string s = text ? text : "";
    dad_CleanPath(s.data());
    return s;
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// "dad:\objects\characters\swordsman\=2 claymore": the model in messages.
std::string ModelName(const char* kit) {
    char folder[kCore3dDirSize];
    core3d_GetDir(folder);
    return std::string(folder) + "=" + (kit ? kit : "");
}

// Does not return; the callers index tables and use pointers straight after their checks on the
// strength of that.
[[noreturn]] void UnitFail(const char* kit, const char* why) {
    const std::string text = "Soldier model " + ModelName(kit) + ": " + why;
    err_FatalError(text.c_str());
}

// The lines of "used.asc" in the current folder.
std::vector<std::string> UsedLines(const char* kit) {
    const int handle = dad_Open("used.asc");
    if (handle < 0) {
        char folder[kCore3dDirSize];
        core3d_GetDir(folder);
        UnitFail(kit, (std::string("no \"used.asc\" in level folder ") + folder).c_str());
    }
    const uint32_t size = dad_FileSize(handle);
    std::string text(size, '\0');
    if (size) dad_Read(handle, int(size), text.data());
    dad_Close(handle);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // Either character ends a line and empty pieces are dropped, so "a\r\nb" gives two lines,
        // not three.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < size_t(kUnitTextures)) {
        char folder[kCore3dDirSize];
        core3d_GetDir(folder);
        UnitFail(kit, (std::string("\"used.asc\" of ") + folder + " has fewer than five lines").c_str());
    }
    return lines;
}

// Gives a model or does not return, so no caller tests for null. The cavalry, leader and weapon
// loads pass no shared folder; ordinary soldiers pass the texture pool.
Model* LoadHere(const char* sharedFolder, const char* animation, const char* kit) {
    Model* model = model_Load(sharedFolder, animation);
    if (!model) UnitFail(kit, "the folder holds no model");
    return model;
}

}  // namespace

const char* unit_HairName(int colour) { return colour == 0 ? "hairred" : "hairblack"; }

UnitChoice unit_Choose(const char* folderPath, const char* kitText) {
    const std::string path = Lower(folderPath), kit = Lower(kitText);
    UnitChoice c{};
    // The default row is chosen beforehand and the loop stops short of it, because its word is
    // null and cannot be searched for.
    c.kind = kUnitKinds - 1;
    for (int k = 0; k + 1 < kUnitKinds; ++k)
        if (Has(path, kUnitKindTable[k].word)) {
            c.kind = k;
            break;
        }
    // The kind's own weapon stands unless the kit names one: a "swordsman" folder starts with 6,
    // and the kit "2 claymore" changes it to 3 with colour 2.
    c.weapon = kUnitKindTable[c.kind].weapon;
    for (const UnitWeaponWord& w : kUnitWeaponWords)
        if (Has(kit, w.word)) {
            c.weapon = w.code;
            break;
        }
    double n = 0;
    // A kit without a number leaves the colour at 0.
    if (unit_ParseNumber(kit.c_str(), &n)) {
        // Out of the int range: still outside the colours, which is all
        // that matters of it.
        c.colour = n > -1e9 && n < 1e9 ? int(n) : -1;
    }
    c.leader = Has(kit, "leader") || Has(path, "english");
    c.cavalry = Has(path, "cavalry");
    return c;
}

int unit_LineTextureKind(const char* line) {
    // The second test keeps colour names ending in k out of kind 0: "am-black.tga" contains "k."
    // but also "k.tga", so it falls through to 1, while "k.red.tga" gives 0.
    if (strstr(line, "k.") && !strstr(line, "k.tga")) return 0;
    if (strstr(line, "face")) return 2;
    if (strstr(line, "hair")) return 3;
    if (strstr(line, "helmet")) return 4;
    return 1;
}

int unit_TextureKind(int j) {
    const std::vector<std::string> lines = UsedLines("");
    if (j < 0 || size_t(j) >= lines.size()) UnitFail("", "no such line of \"used.asc\"");
    return unit_LineTextureKind(lines[size_t(j)].c_str());
}

// Kinds 0 and 1 index the colour names unchecked, so the colour must already be 0-13. A name too
// long for the buffer is cut short.
void unit_TextureName(int kind, const char* prefix, int colour, int face, char* buffer, int size) {
    const size_t room = size_t(size);
    switch (kind) {
    case 0: snprintf(buffer, room, "k.%s", kUnitColourNames[colour]); break;
    case 1: snprintf(buffer, room, "%s%s", prefix, kUnitColourNames[colour]); break;
    case 2: snprintf(buffer, room, "face%d", face); break;
    case 3: snprintf(buffer, room, "%s", unit_HairName(colour)); break;
    default: snprintf(buffer, room, "helmet"); break;
    }
}

Model* unit_BuildCharacterModel(const char* kit) {
    char folder[kCore3dDirSize];
    core3d_GetDir(folder);
    const UnitChoice c = unit_Choose(folder, kit);
    // Cavalry returns here, so its kit's colour and weapon are never checked or used.
    if (c.cavalry) return LoadHere(nullptr, kHorseAnimation, kit);
    return unit_AssembleModel(kit, c.kind, c.colour, c.weapon, kUnitKindTable[c.kind].face,
                              c.leader ? 1 : 0);
}

Model* unit_AssembleModel(const char* kit, int clothing, int colour, int weapon, int face,
                          int leader) {
    // Both codes are checked before anything is loaded, since they index the tables below.
    if (weapon < 0 || weapon >= kUnitWeapons) UnitFail(kit, "weapon code outside 0-16");
    if (clothing < 0 || clothing >= kUnitKinds) UnitFail(kit, "clothing outside the kinds");
    const UnitWeapon& arms = kUnitWeaponTable[weapon];
    char remembered[kCore3dDirSize];
    core3d_GetDir(remembered);
    Model* body = nullptr;
    // A leader's colour is not checked, as no texture name is built from it.
    if (leader) {
        body = LoadHere(nullptr, arms.animation, kit);
    } else {
        if (colour < 0 || colour >= kUnitColours) {
            char why[64];
            snprintf(why, sizeof why, "colour %d is outside 0-13", colour);
            UnitFail(kit, why);
        }
        TexDefinition definitions[kModelLevels * kUnitTextures] = {};
        int levels = 0;
        for (; levels < kModelLevels; ++levels) {
            const char name[2] = {char('0' + levels), 0};
            // Levels are the folders "0", "1" and so on; the first one missing ends the count, so
            // a gap hides the levels after it.
            if (dad_TryChangeDir(name) != 0) break;
            const std::vector<std::string> lines = UsedLines(kit);
            for (int j = 0; j < kUnitTextures; ++j) {
                TexDefinition& d = definitions[levels * kUnitTextures + j];
                unit_TextureName(unit_LineTextureKind(lines[size_t(j)].c_str()), kUnitKindTable[clothing].prefix,
                                 colour, face, d.name, int(sizeof d.name));
                char id[sizeof d.name + 8];
                snprintf(id, sizeof id, "%s.tga", d.name);
                // tex_IdOf rewrites the buffer in place, and the file number is then read from
                // that same buffer.
                tex_IdOf(id);
                d.key = 0;
                d.fileNumber = uint32_t(atoi(id));
                d.texture = kTexLoadFailed;
                memcpy(d.rect, kFullRect, sizeof d.rect);
            }
            // Back to the character's folder, which the next level's name and the pool's path are
            // relative to.
            core3d_ChangeDir("..");
        }
        if (levels == 0) UnitFail(kit, "no level folder \"0\"");
        // Must come before the load that uses the definitions; the array stays alive until that
        // load has returned.
        model_SetSharedDefinitions(definitions, levels);
        body = LoadHere(kTexturePool, arms.animation, kit);
    }
    if (dad_TryChangeDir((std::string(kWeaponFolder) + arms.folder).c_str()) != 0)
        UnitFail(kit, (std::string("no weapon folder ") + kWeaponFolder + arms.folder).c_str());
    // Nothing else may be loaded between the body and this, because the join needs them to be the
    // last two models.
    Model* weaponModel = LoadHere(nullptr, nullptr, kit);
    // Restored before the join so that ModelName, which reads the current folder, names the
    // character and not the weapon folder.
    core3d_ChangeDir(remembered);
    model_JoinWeapon(body, weaponModel, ModelName(kit).c_str());
    return body;
}
