// battle_setup_link_standins.cpp -- LINK-TIME STAND-IN, to be deleted when
// the results writer lands: "Results" holds one Player block per player
// with its outcome, and the battle's modules end and the AI heap goes as
// the writer's end hooks will do it.
#include <cstdint>
#include <cstdio>

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "battle/ai_results.h"
#include "battle/battle_music.h"
#include "battle/game_blocks.h"
#include "battle/world_clock.h"
#include "kernel/game_file.h"

void aiSetup_WriteResults() {
    gameFile_OpenWrite("Results", "Results");
    if (aiRoot_Exists()) {
        for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) {
            const CAIPlayer* p = ai_kernel.players[i];
            if (!p) continue;
            PlayerBlock block{};
            std::snprintf(block.name, sizeof block.name, "%s", p->name ? p->name : "");
            block.id = int32_t(i);
            block.control = p->controlType;
            block.outcome = p->outcome;
            block_Write(block);
        }
    }
    gameFile_Close();
    if (!aiRoot_Exists()) return;
    battle_MusicEnd();
    aiAgents_Uninit();
    aiOrdnance_Uninit();
    aiVehicle_Uninit();
    aiWorld_Uninit();
    aiMap_End();
    ai_End();
    worldClock_End();
    aiRoot_Destroy();
}
