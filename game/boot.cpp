// boot.cpp -- every module's registration, in dependency order.
#include "game/boot.h"

#include "ai/agents/ai_agents.h"
#include "ai/agents/ai_caravan_agent.h"
#include "ai/agents/ai_vehicle_agent.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme.h"
#include "ai/runtime/ai_object.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "battle/battle_commands.h"
#include "battle/equipment_codes.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/motion.h"
#include "engine3d/objdb.h"
#include "frontend/fd_demo.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "strategy/sim/strat_text.h"

void boot_RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    // The registry of pointer variables lives in the kernel, and this runs
    // once a process, so it must fill the program's own kernel even when a
    // test or a tool has a kernel of its own installed: filled into that
    // one, the registrations would go with it, and the program run later in
    // the same process would keep its strategic pointers in no heap (its
    // front end then frees a text block a state change had already freed).
    // A second kernel registers them itself (boot_RegisterStrategicPointers).
    CKernel* installed = kernel_SetGlobal(nullptr);
    kernel_Create();
    // Kernel and core services, then the AI runtime, the battle world, the
    // 3D engine, the battle, the strategic game and the front end: each
    // module adds its one call here in that order.
    aiObject_Register();  // also builds the AI sine table
    aiPolicy_Init();  // the policy generator's first seed
    ai_RegisterClasses();
    aiMap_Register();  // "Map_Tracing" and CAIArtefact
    aiMneme_Register();  // the perception memory's four classes and trace switches
    aiPlanner_RegisterClasses();
    aiScript_RegisterKeywords();
    aiData_Register();
    aiSetup_RegisterClassIdKeyword();
    aiModel_RegisterClasses();  // "Model_Tracing" ... "Building_SlopeClamp", CAIModel, CAIBuilding
    worldClock_RegisterTraceKeyword();  // "World_Tracing"
    cmd_RegisterKeywords();  // "Command_Tracing"
    objDb_SetSeasonQuery(worldClock_GetSeason);  // objects load in the battle's season
    // The clans choose their course by the battle's weather.
    aiPolicy_SetWeatherQuery([] {
        return aiPolicy_Weather{worldClock_GetRain(), worldClock_GetWind(), worldClock_GetSnow(), worldClock_GetFog()};
    });
    aiWorld_RegisterClasses();  // "Clan_Tracing" ... "Building_Tracing", the sides' classes and humans
    aiVehicle_RegisterClasses();
    aiVehicleAgents_RegisterClasses();  // the four agents that work them
    aiOrdnance_RegisterClasses();  // the 37 weapon, shield and armour classes
    aiAgents_RegisterClasses();  // the behaviour agents and their five trace keywords
    aiCaravanAgent_RegisterClass();  // the caravan, from its own module
    // The motion queue times its events on the AI's clock: the tick, its
    // rate, the render time of the tick's effects, and the AI's own draw.
    static const MotionClock kMotionClock = {&ai_kernel.tick, &ai_kernel.ticksPerSecond, &ai_kernel.timeMs,
                                             aiMath_Random};
    motion_SetClock(&kMotionClock);
    objDb_SetBridgeClear(ai3D_ClearBridge);  // a battle's set-up empties the bridge with the database
    aiWorld_RegisterPlayerClass();  // CPlayer, the battle side the set-up makes
    loc_RegisterClasses();
    caravan_Register();
    army_Register();  // its lists' pointer: with the campaign's variables
    battle_RegisterClasses();
    rmEvents_RegisterClasses();
    boot_RegisterStrategicPointers();
    rm_RegisterStateKeywordsAndClasses();
    event_StaticInit();
    fd_CreateDemoRecords();  // the demo campaign's records, outside the kernel heap
    if (installed) kernel_SetGlobal(installed);
}

void boot_RegisterStrategicPointers() {
    loc_RegisterPointers();
    stratText_Register();
    clan_Register();
    route_Register();
    caravan_RegisterPointers();
    rm_RegisterStateVariables();
}
