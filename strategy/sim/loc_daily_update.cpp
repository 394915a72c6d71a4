// loc_daily_update.cpp -- a location's periodic update: whether it sends
// people out to found a new location, how its people are set to work and
// which buildings it plans.
#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

namespace {

// Chances of the founding roll per person and per unit of land want.
constexpr float kFoundingPerHead = 60.0f;

// Start locations of the computer clans, once crowded, ask now and then
// to found a new location: the more people and the shorter of land, the
// likelier.
void FoundingRoll(loc_eco* l) {
    if (l->canFound == 0 || l->clan == gStrat.currentClan) {
        l->foundFlag = 0;
        return;
    }
    if (!(l->population > float(LOC_FOUNDING_POPULATION))) return;
    if (!(float(crand_Next()) < l->population * kFoundingPerHead)) return;
    float weights = 0.0f;
    for (float w : l->landWeights) weights += w;
    if (float(crand_Next()) < weights * l->landWeightSum * kFoundingPerHead) l->foundFlag = 1;
}

}  // namespace

void loc_PeriodicUpdate(loc_eco* location) {
    if (!location) return;
    // The forecasts and the planned buildings allocate.
    const CKernelPin pin(location);
    FoundingRoll(location);
    eco_TakeClanPolicy(location);
    eco_ReleaseWorkers(location);
    eco_RefreshForecast(location);
    eco_AllocateFood(location);
    // The food jobs end on a forecast of the location as it stands; a step
    // that moves no one keeps it (eco_workforce.h).
    bool fresh = eco_AssignArmourers(location, true);
    fresh = eco_SearchMiners(location) || fresh;
    if (loc_PlanBuildings(location)) fresh = false;
    eco_AssignBuilders(location, fresh);
    eco_SearchForesters(location);
    eco_SearchQuarrymen(location);
    location->jobs[JOB_IDLE] = gStrat.workerPool;
    eco_CapCraftJobs(location, 1);
}
