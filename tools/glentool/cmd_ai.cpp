// cmd_ai.cpp -- "glentool ai": pieces of the battle AI on the tuning the game
// ships, each subcommand in its own file.
#include <cstdio>
#include <cstring>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "game/boot.h"
#include "kernel/file.h"
#include "kernel/kernel.h"
#include "tools/glentool/commands.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool ai ordnance\n"
                    "       glentool ai human --weapon 0-17 --shield 0-4 --armour 0-3 --rank R [--mounted] [--leader]\n"
                    "       glentool ai scene NAME [--seed N] [--ticks N] [--every K] [--png DIR]\n");
    return 2;
}

bool FileHere(const char* programPath) {
    CFile f;
    f.SetWarnOnly(1);
    return f.Name(programPath) && f.Exists();
}

}  // namespace

bool glentool_StartBattleAi(const char* command) {
    if (!FileHere("CorvelAI\\Data\\AIStat.txt") && !FileHere("CorvelAI\\Data\\AIStat.tas")) {
        fprintf(stderr, "glentool %s: no tuning values here (run it in a data folder)\n", command);
        return false;
    }
    kernel_Create();
    boot_RegisterAll();
    ai_LoadBattleTuning();
    // The set-up's per-battle resets that the battle world's objects need.
    aiRoot_Create(kAIRootDefaultSize);
    ai_Reset();
    aiHarness_InitWorld();
    return true;
}

int glentool_Ai(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "ordnance") == 0) return glentool_AiOrdnance(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "scene") == 0) return glentool_AiScene(argc - 1, argv + 1);
    if (const int status = glentool_AiHuman(argc, argv); status >= 0) return status;
    return Usage();
}
