// rm_building_panel_fields.h -- the location fields the building panel
// reads and sets, by the panel's own meaning: the product each producing
// mode runs and the one picked, and the experience of each job's trade.
#pragma once

#include <cstdint>

#include "strategy/sim/loc_eco.h"

// Producing slot c (0 builders, 2-8 the workshops): the nine words from the
// stronghold notice to the jewellers' product, in record order.
inline int16_t loc_eco::* const kCraftRunningFields[9] = {
    &loc_eco::strongholdNotice, &loc_eco::farmingOn,   &loc_eco::quarryProduct,
    &loc_eco::forestryOn,       &loc_eco::mineProduct, &loc_eco::bakerRecipe,
    &loc_eco::armourerItem,     &loc_eco::tailorsOn,   &loc_eco::jewellerProduct};

inline int16_t craft_Running(const loc_eco* l, int c) { return c >= 0 && c < 9 ? l->*kCraftRunningFields[c] : 0; }
inline int16_t& craft_RunningRef(loc_eco* l, int c) { return l->*kCraftRunningFields[c]; }
inline int16_t craft_Choice(const loc_eco* l, int c) { return c >= 0 && c < 9 ? l->jobSettings[c] : 0; }

// The experience of job j's trade, 0 to 1; the idle have none.
inline float job_Skill(const loc_eco* l, int job) {
    float loc_eco::* const kSkill[JOB_COUNT] = {
        &loc_eco::farmerExp,  &loc_eco::minerExp,    &loc_eco::foresterExp, &loc_eco::quarrymanExp,
        &loc_eco::bakerExp,   &loc_eco::armourerExp, &loc_eco::jewellerExp, &loc_eco::tailorExp,
        nullptr,              &loc_eco::builderExp};
    if (job < 0 || job >= JOB_COUNT || !kSkill[job]) return 0.0f;
    return l->*kSkill[job];
}
