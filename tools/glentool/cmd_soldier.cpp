// cmd_soldier.cpp -- "glentool soldier "FOLDER=KIT"..." builds soldier
// models in a data folder as a battle does (the texture id list read, the
// body from "objects\characters\FOLDER" with its pooled textures, the
// weapon joined) and prints for each the kind, clothing prefix, face,
// weapon code and folder and animation set, and per level of detail the
// five textures with their ids, the parts, vertices and faces and the
// weapon's vertex range.  "glentool soldier --all" does so for every troop
// kind a battle's set-up names: each weapon of the equipment codes in its
// family's folder, the berserker, cavalry, peasant, the English and the
// leaders.  No GL surface is opened: textures are only read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "battle/equipment_codes.h"
#include "engine3d/core3d.h"
#include "engine3d/math3d.h"
#include "engine3d/model.h"
#include "engine3d/tex_idlist.h"
#include "engine3d/unit_model.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool soldier \"FOLDER=KIT\"...\n"
                    "       glentool soldier --all\n");
    return 2;
}

// The folder a set-up names for a weapon by its family.
const char* FamilyFolder(int code) {
    if (code == 0) return "peasant";
    if (code <= 4) return "swordsman";      // blades
    if (code <= 8) return "spearsman";      // poles
    if (code <= 10) return "axeman";        // axes
    if (code <= 13) return "bowman";        // bows
    if (code <= 16) return "swordsman";     // percussion
    return "spearsman";                     // improvised
}

std::vector<std::string> EveryKind() {
    std::vector<std::string> names;
    for (int code = 0; code < kOffenceCodes; ++code) {
        const std::string kit = std::to_string(code % kUnitColours) + " " + aiSetup_OffenceClassName(code) +
                                 " CTarge CChainMail pigsarse";
        names.push_back(std::string(FamilyFolder(code)) + "=" + kit +
                        (code == 0 ? " leader for some fukup or other" : ""));
    }
    names.push_back("berserker=1 CGreatSword CAINoDefence CAINoArmour pigsarse");
    names.push_back("cavalry=3 CLance CKnightShield CPlate pigsarse");
    names.push_back("English Knight=0 CBroadSword CKnightShield CPlate pigsarse");
    names.push_back("English Soldier 0=0 CShortSpear CTarge CLeather pigsarse");
    names.push_back("English Soldier 1=0 CLongBow CAINoDefence CLeather pigsarse");
    names.push_back("English Leader 0=0 CClaymore CAINoDefence CPlate pigsarse leader OKAY?");
    names.push_back("Generic Leader=5 CBroadSword CTarge CChainMail pigsarse leader OKAY?");
    return names;
}

const char* KindWord(int kind) { return kUnitKindTable[kind].word ? kUnitKindTable[kind].word : "default"; }

bool Show(const std::string& object) {
    const size_t equals = object.find('=');
    if (equals == std::string::npos) {
        fprintf(stderr, "glentool soldier: \"%s\" has no \"=\"\n", object.c_str());
        return false;
    }
    const std::string folder = object.substr(0, equals), kit = object.substr(equals + 1);
    const std::string path = "dad:\\objects\\characters\\" + folder;
    if (dad_TryChangeDir(path.c_str()) != 0) {
        fprintf(stderr, "glentool soldier: no character folder \"%s\"\n", path.c_str());
        return false;
    }
    char here[kCore3dDirSize];
    core3d_GetDir(here);
    const UnitChoice c = unit_Choose(here, kit.c_str());
    Model* model = unit_BuildCharacterModel(kit.c_str());
    dad_ChangeDir("dad:\\");
    const UnitKind& kind = kUnitKindTable[c.kind];
    printf("%s\n", object.c_str());
    printf("  kind %s  prefix %s  face %d  colour %d  weapon %d %s  animation %s%s%s\n", KindWord(c.kind),
           kind.prefix, kind.face, c.colour, c.weapon, kUnitWeaponTable[c.weapon].folder, model->animName,
           c.leader ? "  own textures" : "", c.cavalry ? "  horse" : "");
    for (uint32_t level = 0; level < model->levelCount; ++level) {
        ModelObject* object0 = model->levels[level];
        const ModelPart* parts = model_ObjectParts(object0);
        uint32_t faces = 0;
        for (const ModelFace* f = object0->firstFace;; ++f) {
            ++faces;
            if (f->bits[3] & kFaceLast) break;
        }
        printf("  level %u:", level);
        uint32_t count = 0;
        const TexDefinition* d = model_LevelDefinitions(model, int(level), &count);
        for (uint32_t j = 0; j < count; ++j) {
            if (c.leader || c.cavalry)
                printf(" %s", d[j].name);
            else
                printf(" %s %03u", d[j].name, d[j].fileNumber);
        }
        printf("\n    parts %u  vertices %u  faces %u", object0->partCount, object0->vertexCount, faces);
        if (!c.cavalry && object0->partCount > kUnitWeaponPart) {
            const ModelPart& w = parts[kUnitWeaponPart];
            const uint32_t first = uint32_t(w.vertices - parts[0].vertices);
            printf("  weapon vertices %u-%u", first, first + w.vertexCount - 1);
        }
        printf("\n");
    }
    return true;
}

}  // namespace

int glentool_Soldier(int argc, char** argv) {
    if (argc < 1) return Usage();
    std::vector<std::string> objects;
    if (argc == 1 && strcmp(argv[0], "--all") == 0)
        objects = EveryKind();
    else
        for (int i = 0; i < argc; ++i) objects.push_back(argv[i]);
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool soldier: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    CKernel kernel(1u << 24, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    dad_Init();
    dad_OpenArchive();
    math3d_BuildSinTable();
    model_AllocTexturePools();
    model_InitLists();
    model_SetDetail(2);
    tex_ResetCache();
    tex_LoadIdList("objects\\mapid.txt");
    int status = 0;
    for (const std::string& o : objects)
        if (!Show(o)) status = 1;
    model_FreeLists();
    model_FreeTexturePools();
    dad_CloseArchive();
    kernel_SetGlobal(previous);
    return status;
}
