// Fuzz target for reading a campaign battle's "Results" back.  Two armies of
// two locations, a leader and two buildings are registered as a written
// file would register them; the input edits a small results file by four
// bytes at a time: a block (bits 0-5, of the blocks in file order; bit 7
// with bit 6 clear drops the block, with bit 6 set adds a copy at the end),
// a byte offset in its record (16 bits) and a value XORed there.  A file
// the reader refuses must end in its fatal error; whatever it accepts must
// leave every troop slot within 0-25 men and every building's progress
// within 0-1.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/tests/fuzz/fuzz_blocks.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const char* gFolder = "";
char gHome[4096];

const std::vector<FuzzBlock>& BaseResults() {
    static std::vector<FuzzBlock> blocks;
    if (!blocks.empty()) return blocks;
    for (int32_t i = 0; i < 2; ++i) {
        PlayerBlock p{};
        p.id = i, p.control = 1 + i, p.outcome = i ? 1 : 4;
        fuzzBlocks_Add(&blocks, p);
        ClanBlock c{};
        c.id = 1 + i, c.player = i, c.goods[42] = 30, c.goods[21] = 2;
        fuzzBlocks_Add(&blocks, c);
        UnitBlock u{};
        u.army = i, u.slot = 3 * i, u.soldiers = 5, u.offence = 4;
        fuzzBlocks_Add(&blocks, u);
        VehicleBlock v{};
        v.army = i, v.slot = 9, v.type = VEHICLE_RAM;
        fuzzBlocks_Add(&blocks, v);
        BuildingBlock b{};
        b.id = i, b.kind = BUILDING_RESULTS, b.built = i, b.damage = 0.5f;
        fuzzBlocks_Add(&blocks, b);
    }
    LeaderBlock l{};
    l.id = 5, l.clan = 1, l.holder = 2, l.abilities[0] = 0.5f;
    fuzzBlocks_Add(&blocks, l);
    return blocks;
}

struct World {
    loc_eco* home;
    loc_eco* foe;
    army* armies[2];
    loc_building* buildings[2];
    CArmyReferenceList attackers;
    CArmyReferenceList defenders;
};

void Build(World* w) {
    strat_ResetState();
    screenLink_Reset();
    gScreenLink.playerClan = 1;
    clan_CreateArmyLists();
    leader_CreateAll();
    handoff_PrepareTables();  // before records are held by plain pointers
    w->home = new loc_eco("Home", 0, 1, loc_Position{2, 5, 1}, 100, 300, loc_TradeExperience{}, nullptr);
    loc_MakeCurrent(w->home);
    w->foe = new loc_eco("Foe", 0, 2, loc_Position{14, 5, 1}, 100, 300, loc_TradeExperience{}, w->home);
    loc_MakeCurrent(w->foe);
    for (int i = 0; i < 2; ++i) w->buildings[i] = new loc_building(3 + i, w->foe->buildingRing, 1);
    loc_MakeCurrent(w->home);
    w->armies[0] = new army(w->home);
    w->armies[1] = new army(w->foe);
    w->attackers.Init();
    w->defenders.Init();
    w->attackers.Add(w->armies[0]);
    w->defenders.Add(w->armies[1]);
    for (army* a : w->armies) handoff_RegisterArmy(a);
    for (loc_building* b : w->buildings) handoff_RegisterBuilding(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CKernel* kernel = [] {
        static const ScratchFolder scratch("glen_fuzz_battle_results");
        if (!scratch.Made()) abort();
        gFolder = scratch.Path().c_str();
        CKernel* k = new CKernel(8u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        return k;
    }();
    if (!getcwd(gHome, sizeof gHome) || chdir(gFolder) != 0) abort();
    ScopedFatalCatch catcher;
    World w{};
    try {
        Build(&w);
        fuzzBlocks_WriteMutated("Results", BaseResults(), data, size);
        handoff_Battle battle{};
        battle.mission = 7;
        battle.location = w.foe;
        battle.attackers = &w.attackers;
        battle.defenders = &w.defenders;
        handoff_ReadResults(&battle);
        for (const army* a : w.armies)
            for (const army_TroopSlot& s : a->slots)
                if (s.men < 0 || s.men > ARMY_MAX_MEN_PER_SLOT || s.troopType > ARMY_ENGINE_LAST) abort();
        for (const loc_building* b : w.buildings)
            if (!(b->progress >= 0.0f && b->progress <= 1.0f)) abort();
        if (battle.fateCount < 0 || battle.fateCount > HANDOFF_FATES) abort();
    } catch (const FatalErrorCaught& e) {
        if (getenv("BATTLE_RESULTS_FUZZ_SHOW")) fprintf(stderr, "%s\n", e.text.c_str());
        gameFile_Reset();
    }
    w.attackers.DeleteAll();
    w.defenders.DeleteAll();
    handoff_ForgetTables();
    leader_FreeArray();
    clan_FreeArmyLists();
    strat_ResetState();
    kernel->Reset();
    if (chdir(gHome) != 0) abort();
    return 0;
}
