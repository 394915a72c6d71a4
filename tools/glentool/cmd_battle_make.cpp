// cmd_battle_make.cpp -- "glentool battle make DESC FILE": a battle set-up
// game file written from a small text description
// (battle/battle_description.h for its form).
//
// DESC is any file; FILE is a lower-case name, in a folder of its own or
// here, as the game looks it up.  A description with a stronghold is made
// in a data folder: the stronghold's pieces come from its definition.
#include <cctype>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "ai/runtime/ai_stronghold.h"
#include "battle/battle_description.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

// The game names files as lower-cased program paths; the tool moves into
// the file's folder and names the file there.
bool EnterFolderOf(const char* hostPath, std::string* name) {
    const std::string path = hostPath;
    const size_t slash = path.rfind('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name->empty() || *name == "." || *name == "..") {
        fprintf(stderr, "glentool battle: \"%s\" names no file\n", hostPath);
        return false;
    }
    for (char c : *name) {
        if (std::isupper(static_cast<unsigned char>(c)) || c == '\\' || c == ':') {
            fprintf(stderr, "glentool battle: \"%s\": game file names are lower case, as the game looks them up\n",
                    name->c_str());
            return false;
        }
    }
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        if (chdir(folder.c_str()) != 0) {
            fprintf(stderr, "glentool battle: no folder \"%s\"\n", folder.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int glentool_BattleMake(int argc, char** argv) {
    if (argc != 2) return -1;
    std::vector<uint8_t> bytes;
    if (!glentool_ReadHost(argv[0], &bytes)) {
        fprintf(stderr, "glentool battle make: cannot read \"%s\"\n", argv[0]);
        return 1;
    }
    BattleDescription description;
    std::string error;
    if (!battleDesc_Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &description, &error)) {
        fprintf(stderr, "glentool battle make: %s: %s\n", argv[0], error.c_str());
        return 1;
    }
    kernel_Create();
    boot_RegisterAll();
    if (description.site == BATTLE_SITE_STRONGHOLD) {
        if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
            fprintf(stderr, "glentool battle make: a stronghold's pieces come from the data folder; run it in one\n");
            return 1;
        }
        dad_Init();
        dad_OpenArchive();
        boot_Startup();
    }
    if (description.site == BATTLE_SITE_STRONGHOLD) {
        // A type with no pieces cannot be placed; the pieces are actors.
        const StrongholdType& type = gStrongholdTypes[description.stronghold];
        if (type.placementCount <= 0 || !type.placements) {
            fprintf(stderr, "glentool battle make: %s: line %d: stronghold type %d has no pieces to place\n", argv[0],
                    description.siteLine, int(description.stronghold));
            return 1;
        }
        if (!battleDesc_FitsTables(description, type.placementCount, &error)) {
            fprintf(stderr, "glentool battle make: %s: %s\n", argv[0], error.c_str());
            return 1;
        }
    }
    std::string name;
    if (!EnterFolderOf(argv[1], &name)) return 1;
    // Written beside it and renamed when whole, so that no half-written
    // file ever stands under the name.
    const std::string part = name + ".part";
    gameFile_OpenWrite(part.c_str(), "Battle");
    battleDesc_WriteBlocks(description);
    gameFile_Close();
    if (std::rename(part.c_str(), name.c_str()) != 0) {
        std::remove(part.c_str());
        fprintf(stderr, "glentool battle make: cannot write \"%s\"\n", name.c_str());
        return 1;
    }
    return 0;
}
