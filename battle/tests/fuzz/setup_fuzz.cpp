// Fuzz target for the battle set-up reader.  The input changes a small
// battle that sets up (two sides, a leader, a village with two buildings, a
// catapult) by edits of four bytes each: a block (bits 0-5, of the blocks in
// file order; bit 7 with bit 6 clear drops the block, with bit 6 set adds a
// copy of it at the end), a byte offset in its record (16 bits) and a value
// XORed there.  A file the reader cannot build a battle from must end in its
// fatal error, never in a fault, a read off a table or a hang.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_model_regen.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/tests/model_test_util.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/battle_music.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/objdb.h"
#include "game/boot.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/tests/fuzz/fuzz_blocks.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

namespace {

// The battle's files live in a folder of the process's own, current only
// while an input runs, so that the fuzzer's own folders keep their meaning.
const char* gFolder = "";
char gHome[4096];

void Enter() {
    if (!getcwd(gHome, sizeof gHome) || chdir(gFolder) != 0) abort();
}
void Leave() {
    if (chdir(gHome) != 0) abort();
}

// The folder with the AI's data folder in it, the kernel and the
// registration, once per process.
void StandUp() {
    static bool done = false;
    if (done) return;
    done = true;
    static const ScratchFolder scratch("glen_fuzz_setup");
    if (!scratch.Made()) abort();
    gFolder = scratch.Path().c_str();
    Enter();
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
    AIModelData hut;
    aiModel_Regenerate(HutNodes().Nodes(), &hut);
    const struct {
        int type;
        const char* name;
        int style;
    } types[] = {{78, "Catapult", 6}, {80, "Ram", 6}, {81, "Tower", 7}, {20, "House", 0}, {21, "Barn", 0}};
    for (const auto& t : types) {
        DefineType(t.type, t.name, t.style);
        aiModelFile_Save(t.name, hut);
    }
    Leave();
}

// The battle the input changes.
const std::vector<FuzzBlock>& BaseBattle() {
    static std::vector<FuzzBlock> blocks;
    if (!blocks.empty()) return blocks;
    fuzzBlocks_Add(&blocks, GameBlock{GAME_SINGLE, DRAMA_BATTLE, {}});
    WorldBlock w{};
    w.hours = 12, w.day = 1, w.month = 6, w.year = 1300;
    fuzzBlocks_Add(&blocks, w);
    MapBlock m{};
    m.centreX = m.centreZ = 4.0f;
    m.originKind = ORIGIN_ARMIES, m.originArmy = -1;
    fuzzBlocks_Add(&blocks, m);
    for (int32_t i = 0; i < 2; ++i) {
        PlayerBlock p{};
        snprintf(p.name, sizeof p.name, "Side %d", int(i));
        p.id = 10 + i, p.control = 1 + i, p.orderFactor = 1.0f;
        fuzzBlocks_Add(&blocks, p);
        ClanBlock c{};
        snprintf(c.name, sizeof c.name, i ? "Scots" : "English");
        c.id = 20 + i, c.player = 10 + i, c.goods[3] = 5, c.goods[4] = -5;
        fuzzBlocks_Add(&blocks, c);
    }
    VillageBlock v{};
    v.x = 4.0f, v.z = 4.2f, v.clan = 21, v.villagers = 30;
    fuzzBlocks_Add(&blocks, v);
    for (int32_t i = 0; i < 2; ++i) {
        BuildingBlock b{};
        b.id = 60 + i, b.kind = BUILDING_VILLAGE, b.built = i, b.damage = 0.5f, b.modelType = 20 + i;
        fuzzBlocks_Add(&blocks, b);
    }
    LeaderBlock l{};
    l.id = 40, l.clan = 20, l.offence = 2, l.abilities[0] = 0.5f;
    snprintf(l.name, sizeof l.name, "Chief");
    fuzzBlocks_Add(&blocks, l);
    for (int32_t i = 0; i < 2; ++i) {
        ArmyBlock a{};
        a.clan = 20 + i, a.id = 30 + i, a.leader = i ? -1 : 40, a.x = i ? 4.4f : 3.6f, a.z = 4.0f;
        fuzzBlocks_Add(&blocks, a);
        UnitBlock u{};
        u.army = 30 + i, u.slot = i, u.soldiers = 25, u.offence = 1 + 4 * i, u.defence = 1, u.armour = 1;
        u.tuning[0] = u.tuning[1] = u.tuning[2] = u.tuning[3] = 0.5f;
        fuzzBlocks_Add(&blocks, u);
    }
    VehicleBlock c{};
    c.id = 1, c.type = 78, c.army = 30, c.slot = 3;
    fuzzBlocks_Add(&blocks, c);
    return blocks;
}

void EndBattle() {
    gameFile_Reset();
    if (!aiRoot_Exists()) {
        aiPolicy_FreeLoadedRecords();
        return;
    }
    aiResults_RunEndHooks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StandUp();
    Enter();
    ScopedFatalCatch catcher;
    try {
        fuzzBlocks_WriteMutated("Dummy", BaseBattle(), data, size);
        aiSetup_ReadGameFile("Dummy");
    } catch (const FatalErrorCaught& e) {
        if (getenv("SETUP_FUZZ_SHOW")) fprintf(stderr, "%s\n", e.text.c_str());
    }
    EndBattle();
    Leave();
    return 0;
}
