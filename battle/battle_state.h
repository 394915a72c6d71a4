// battle_state.h -- the battle's game states: 8 (a battle on this machine)
// and 10 (a networked battle).
#pragma once

void battle_Startup();
void battle_FrameStep();
void battle_Shutdown();

void battle_NetStartup();
void battle_NetFrameStep();
void battle_NetShutdown();
