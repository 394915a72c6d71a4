// no_ai_world.h -- the AI kernel as it stands between battles, for the
// interface tests that run without a world: a world an earlier test built
// and threw away leaves its players, actors, clans, armies and leaders in
// the tables, and the interface's set-up and frame ask for them.
#pragma once

#include <cstring>

#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_world.h"

inline void noAiWorld_Reset() {
    ai_kernel.humanPlayer = -1;
    ai_kernel.playerCount = 0;
    memset(ai_kernel.players, 0, sizeof ai_kernel.players);
    ai_kernel.actorCount = 0;
    memset(ai_kernel.actors, 0, sizeof ai_kernel.actors);
    aiWorld_Init();
}
