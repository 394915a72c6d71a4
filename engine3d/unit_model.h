// unit_model.h -- soldier models: soldiers of one kind share a body but
// differ in colours, face, hair, helmet and weapon.  A character object
// named "FOLDER=KIT" is built here: the kind from the folder's path, the
// colour number and weapon from the kit, the clothing, face, hair
// and helmet textures chosen by name and numbered through the texture id
// list (tex_idlist.h), the body loaded with them from the shared texture
// pool, and the weapon model joined to it as part 14.
#pragma once

#include <cstdint>

#include "engine3d/model.h"

constexpr int kUnitKinds = 6;      // five named kinds and the default
constexpr int kUnitWeapons = 17;   // weapon codes 0-16
constexpr int kUnitColours = 14;   // colour numbers 0-13
constexpr int kUnitTextures = 5;   // texture definitions a level
constexpr uint32_t kUnitWeaponPart = 14;

struct UnitKind {
    const char* word;       // looked for in the folder's path; null for the default
    int weapon;             // the default weapon code
    const char* prefix;     // clothing texture prefix
    int face;
};
// In the order the path is tested; the last row is the default.
extern const UnitKind kUnitKindTable[kUnitKinds];

struct UnitWeaponWord {
    const char* word;
    int code;
};
// In the order the kit is tested ("longbow" before "bow").
extern const UnitWeaponWord kUnitWeaponWords[kUnitWeapons];

struct UnitWeapon {
    const char* folder;     // under "..\..\Weapons\" of the character's folder
    const char* animation;  // the body's animation set
};
extern const UnitWeapon kUnitWeaponTable[kUnitWeapons];

extern const char* const kUnitColourNames[kUnitColours];
// "hairred" for colour 0, "hairblack" for the others.
const char* unit_HairName(int colour);

// What a character folder's path and a kit choose, before any
// model is loaded.  Path and kit in any case.
struct UnitChoice {
    int kind;         // row of kUnitKindTable
    int weapon;       // code 0-16
    int colour;       // the kit's first number, truncated
    bool leader;      // own textures: "leader" in the kit or "english" in the path
    bool cavalry;     // "cavalry" in the path: the horse model alone
};
UnitChoice unit_Choose(const char* folderPath, const char* kit);

// The kind of texture line j (0-based) of a "used.asc" text: 0 for a line
// with "k." but not "k.tga", else 2 "face", 3 "hair", 4 "helmet", 1 the rest.
int unit_LineTextureKind(const char* line);
// The same for line j of "used.asc" in the archive's current folder; a
// missing file or one of fewer than five lines is fatal, naming the folder.
int unit_TextureKind(int j);
// The texture name of a kind for a colour and face ("k.red", "am-red",
// "face3", "hairblack", "helmet") into buffer.
void unit_TextureName(int kind, const char* prefix, int colour, int face, char* buffer, int size);

// The model of the character folder that is current, for the kit
// behind the object name's "="; the current folder is the same afterwards.
Model* unit_BuildCharacterModel(const char* kit);
// The body with textures by colour and face (or its own for a leader) and
// the weapon joined.  A colour outside 0-13, a body with fewer than 15
// parts, a level folder without five "used.asc" lines or a missing weapon
// folder is fatal, naming the model.
Model* unit_AssembleModel(const char* kit, int clothing, int colour, int weapon, int face,
                          int leader);

// Joins the weapon's first object at each level of the body as part 14:
// its vertices after those of the body's parts 1-9, 12 and 13, its faces
// added, every reference moved.  Body and weapon must be the last two
// models loaded; the weapon's record is given back.  name: for messages.
void model_JoinWeapon(Model* body, Model* weapon, const char* name);
