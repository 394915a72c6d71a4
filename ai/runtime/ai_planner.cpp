// ai_planner.cpp -- the strategy planner's registration and the questions
// the behaviours ask it.
#include "ai/runtime/ai_planner.h"

#include "ai/runtime/ai_kernel.h"

static_assert(kPlannerPlayers == kAIMaxPlayers, "one front list per player");

void aiPlanner_RegisterClasses() { CAIStrateejomat::RegisterClass(); }

const CAIFront* CAIStrateejomat::NearestFront(int32_t player, float x, float y) const {
    if (player < 0 || player >= kPlannerPlayers) return nullptr;
    const CAIFront* best = nullptr;
    float bestSq = 0.0f;
    for (const CAIFront* f = frontLists[player]; f; f = f->nextFront) {
        const float dx = f->centreX - x, dy = f->centreY - y;
        const float sq = dx * dx + dy * dy;
        if (!best || sq < bestSq) best = f, bestSq = sq;
    }
    return best;
}
