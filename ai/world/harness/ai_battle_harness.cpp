// ai_battle_harness.cpp -- the battle's AI on its own, for the tests, the
// benchmarks and glentool.
#include "ai/world/harness/ai_battle_harness.h"

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "battle/equipment_codes.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/motion.h"
#include "engine3d/timed_event.h"
#include "kernel/kernel_states.h"

void aiHarness_InitWorld() {
    aiAgents_Init();
    aiWorld_Init();
    aiVehicle_Init();
    aiOrdnance_Init();
    aiModel_ForgetModels();
}

CAIHuman* aiHarness_SeenComing(CAIHuman* human) {
    human->threatTick = int32_t(ai_kernel.tick) - 200;
    return human;
}

void aiHarness_EndWorld() {
    aiAgents_Uninit();
    aiWorld_Uninit();
    aiVehicle_Uninit();
    aiModel_ForgetModels();
}

CAIBattleHarness::CAIBattleHarness(const AIBattleConfig& config)
    : scope(config.kernelHeapSize), characters3D(config.characters3D) {
    if (characters3D) {
        // The motion queue plays only in a battle state, and the map below
        // hands its ground to the engine's bridge rather than the fake.
        scope.kernel.SetState(STATE_BATTLE);
        ai3DFake_Leave();
        ai3D_ClearBridge();
        anim_LoadTimings();
    }
    if (config.shippedTuning) ai_LoadBattleTuning();
    ai_SetTicksPerSecond(config.ticksPerSecond);
    ai_SetGameType(AI_GAME_SINGLE);
    aiHarness_InitWorld();
    aiMap_Init();
    ai3DGround_InstallFlat(config.groundHeight);
    aiMap_BuildGrid(config.centreX, config.centreZ);
    rand_Seed(random, config.seed);
    for (SideState& s : sides) {
        s.player = static_cast<CPlayer*>(aiClass_CreateByName("CPlayer"));
        s.player->SetControl(AI_CONTROL_COMPUTER);
        s.clan = new CClan();
        s.clan->SetPlayer(s.player->index);
    }
}

CAIBattleHarness::~CAIBattleHarness() {
    // The map goes first, so that nothing later reads its cells.
    aiMap_End();
    aiHarness_EndWorld();
    if (characters3D) {
        motion_FreeAll();
        // A blow's sound waits as a timed event for the display's next
        // frame; one still waiting when the battle ends goes back to the
        // pool rather than being dropped with the lists.
        timedEvent_FreeLists();
        ai3D_ClearBridge();
    }
    ai3DFake_Reset();
}

CUnit* CAIBattleHarness::NewUnit(int side) {
    SideState& s = sides[side & 1];
    if (!s.army || s.slot >= kAiArmySlots) {
        s.army = new CArmy();
        s.army->SetClan(int32_t(s.clan->tableIndex));
        s.slot = 0;
    }
    s.unit = new CUnit();
    s.unit->SetArmy(int32_t(s.army->tableIndex));
    s.unit->SetSlot(s.slot++);
    s.unitSoldiers = 0;
    return s.unit;
}

CAIHuman* CAIBattleHarness::Human(int side, const AIHarnessHuman& kind, float x, float z, int32_t facing,
                                  CUnit* unit) {
    SideState& own = sides[side & 1];
    CAIHuman* h;
    if (kind.leader) {
        if (!own.army) NewUnit(side);
        CLeader* l = new CLeader();
        l->SetClan(int32_t(own.clan->tableIndex));
        l->SetArmy(int32_t(own.army->tableIndex));
        h = l;
    } else {
        // The roster is the census's count, so the harness counts its own.
        if (!unit && (!own.unit || own.unitSoldiers >= kAiUnitRoster)) NewUnit(side);
        if (!unit || unit == own.unit) own.unitSoldiers += 1;
        CSoldier* s = new CSoldier();
        s->SetUnit(int32_t((unit ? unit : own.unit)->tableIndex));
        h = s;
    }
    h->rank = kind.rank;
    h->Equip(aiClass_CreateById(aiSetup_OffenceClassId(kind.weapon)));
    h->Equip(aiClass_CreateById(aiSetup_DefenceClassId(kind.shield)));
    h->Equip(aiClass_CreateById(aiSetup_ArmourClassId(kind.armour)));
    h->ComputeRanges();
    h->SetOwner(Side(side)->index);
    if (characters3D) {
        float wx = 0.0f, wz = 0.0f;
        ai3D_AIToWorldXZ(x, z, &wx, &wz);
        h->object3D = ai3D_AddCharacter(aiRoot_OffsetOf(h), h->health, characters3D, wx, wz,
                                        ai3D_AIToWorldHeading(facing));
        ++humanCount;
    } else {
        h->object3D = humanCount++;
    }
    const float point[2] = {x, z};
    h->SetPosition(point, facing);
    // Before the first tick the clock reads all ones, and a due tick of 0
    // would take the human off the wheel.
    const uint32_t next = ai_kernel.tick + 1;
    CAIActor::ScheduleAt(h, next ? next : 1);
    gAiWorldChanged = 1;
    return h;
}

CAIBuilding* CAIBattleHarness::Building(int32_t modelType, float x, float z, int32_t facing) {
    auto* b = new CAIBuilding();
    const float point[2] = {x, z};
    b->SetPosition(point, facing);
    b->Model(modelType);
    b->MarkFootprint();
    gAiWorldChanged = 1;
    return b;
}

void CAIBattleHarness::Tick() {
    aiMath_SeedRandom(rand_Float(random, 65536.0f));
    ai_Tick();
    aiMap_Tick();
    aiWorld_Census();
}

void CAIBattleHarness::Run(uint32_t ticks) {
    for (uint32_t i = 0; i < ticks; ++i) Tick();
}

uint32_t CAIBattleHarness::CurrentTick() const { return ai_kernel.tick; }
