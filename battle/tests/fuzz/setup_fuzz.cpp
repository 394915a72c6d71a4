// Fuzz target for the battle set-up reader: any bytes as the blocks of a
// battle game file (a code byte, then that block's record, short records
// filled with zeros) read as a battle is.  A file the reader cannot build a
// battle from must end in its fatal error, never in a fault, a read off a
// table or a hang.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "battle/ai_setup.h"
#include "battle/battle_music.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/objdb.h"
#include "game/boot.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"

namespace {

// A folder of its own made current, with the AI's data folder in it; the
// kernel and the registration once per process.
void StandUp() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[64];
    snprintf(folder, sizeof folder, "/tmp/glen-fuzz-setup-%d", int(getpid()));
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) abort();
    if (chdir(folder) != 0) abort();
    mkdir("corvelai", 0700);
    mkdir("corvelai/data", 0700);
    static CKernel kernel(1u << 24, kKernelAnyBase);
    kernel_SetGlobal(&kernel);
    boot_RegisterAll();
    ai3DFake_Reset();
    ai3DGround_InstallFlat(10.0f);
    ai3DFake_InjectObject("Ash", Ai3dFakeObject{});
    aiPolicy_CreateFile(0x57575757);
    // Few enough people that dividing down is reached.
    aiStat_GlobalHumanLimit.value = 60.0f;
}

void EndBattle() {
    gameFile_Reset();
    aiPolicy_FreeLoadedRecords();
    if (!aiRoot_Exists()) return;
    aiAgents_Uninit();
    aiVehicle_Uninit();
    aiModel_Uninit();
    ai_EndStrongholds();
    aiWorld_Uninit();
    aiMap_End();
    worldClock_End();
    ai_End();
    aiRoot_Destroy();
    objDb_Free();
    aiOrdnance_Uninit();
    battle_MusicEnd();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StandUp();
    ScopedFatalCatch catcher;
    try {
        gameFile_OpenWrite("Dummy", "Fuzz");
        size_t at = 0;
        while (at < size) {
            const uint32_t code = 1 + data[at++] % 15u;
            uint8_t* record = gameFile_NewBlock(code);
            const size_t n = std::min(size - at, size_t(gameFile_CodeSize(code)));
            memcpy(record, data + at, n);
            at += n;
        }
        gameFile_Close();
        aiSetup_ReadGameFile("Dummy");
    } catch (const FatalErrorCaught&) {
    }
    EndBattle();
    return 0;
}
