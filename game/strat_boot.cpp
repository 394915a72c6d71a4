// strat_boot.cpp -- the strategic game's share of the boot step.
#include "game/strat_boot.h"

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_stronghold.h"
#include "kernel/numeric.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"

// Fills the strategic state's building tables by value from the AI tables, so a later change to
// the AI side shows here only after another copy. Both loops use one index for source and target.
void boot_CopyStrategicTypes() {
    static_assert(kModelTypeCount == BUILDING_TYPE_COUNT, "one building type per model type");
    static_assert(kStrongholdTypeCount == STRAT_GROUP_COUNT, "one group per stronghold type");
    for (int type = BUILDING_TYPE_FIRST; type <= BUILDING_TYPE_LAST; ++type) {
        const int16_t* d = gModelTypes[type].definition;
        strat_BuildingType& b = gStrat.buildingTypes[type];
        b.categories = num_Narrow<uint8_t>(d[MODEL_DEF_TYPE]);
        b.duration = d[MODEL_DEF_DURATION];
        b.timber = d[MODEL_DEF_TIMBER];
        b.stone = d[MODEL_DEF_STONE];
        b.strength = d[MODEL_DEF_STRENGTH];
        b.capacity = d[MODEL_DEF_CAPACITY];
        b.tech = d[MODEL_DEF_TECH];
        // Name texts are numbered in type order: type 3 gets BUILDING_NAME_TEXT + 3.
        b.nameText = BUILDING_NAME_TEXT + type;
    }
    for (int kind = 0; kind < STRAT_GROUP_COUNT; ++kind) {
        strat_BuildingGroup& g = gStrat.buildingGroups[kind];
        const StrongholdType& s = gStrongholdTypes[kind];
        // Without a placement list the count is ignored, so the loop below never follows a null
        // pointer.
        int n = s.placements ? s.placementCount : 0;
        if (n < 0) n = 0;
        // Placements past the limit are dropped, keeping the first ones.
        if (n > STRAT_GROUP_MEMBERS_MAX) n = STRAT_GROUP_MEMBERS_MAX;
        g.memberCount = num_Narrow<int16_t>(n);
        for (int i = 0; i < n; ++i) g.members[i] = num_Narrow<int16_t>(s.placements[i].modelType);
    }
}

void boot_Startup() {
    // Must come first: the copy follows each type's definition pointer.
    ai_Startup();
    boot_CopyStrategicTypes();
}
