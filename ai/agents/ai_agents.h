// ai_agents.h -- the behaviour agent module: its classes entered in the AI
// class registry in one fixed order, its trace switches, and its per-battle
// hooks.
#pragma once

#include <cstdint>

// The trace switches, set by their script keywords and read by nothing yet.
extern int32_t gAgentWalkerTracing;
extern int32_t gAgentLooseTracing;
extern int32_t gAgentLineUpTracing;
extern int32_t gAgentWedgieTracing;
extern int32_t gAgentSurroundTracing;

// Once, from the boot registration: every behaviour class and the five
// trace keywords, in their fixed order.
void aiAgents_RegisterClasses();
// Once per battle, before the world is built.
void aiAgents_Init();
// Once per battle, by the results writer.
void aiAgents_Uninit();
