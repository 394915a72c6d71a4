// ai_strongholds_hooks.cpp -- the per-battle hooks of the stronghold
// placement table: every placement starts a battle unplaced.
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_stronghold.h"

void ai_ResetStrongholds() {
    int count = aiStronghold_PlacementCount();
    if (count > kStrongholdPlacementMax) count = kStrongholdPlacementMax;
    for (int i = 0; i < count; ++i) {
        gStrongholdPlacements[i].flags &= ~PLACEMENT_PLACED;
        gStrongholdPlacements[i].instance = -1;
    }
}

void ai_EndStrongholds() {}
