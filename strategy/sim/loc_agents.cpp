// loc_agents.cpp -- a location's messengers, scouts and spies: their
// training, day by day, out of the location's idle people.
#include <algorithm>
#include <cstdint>

#include "strategy/sim/census.h"
#include "kernel/numeric.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/strat_constants.h"

namespace {

// A messenger takes 30 days, a scout or spy 10; kept in single precision
// so that the thirtieth and tenth day reach 1 exactly as counted.
constexpr float kTrainingPerDay[LOC_AGENT_KINDS] = {1.0f / 30.0f, 0.1f, 0.1f};

bool KindOk(const loc_eco* location, int kind) {
    return location && kind >= 0 && kind < LOC_AGENT_KINDS;
}

}  // namespace

int loc_PeopleFree(const loc_eco* location) {
    if (!location) return 0;
    const int keep = num_TruncToInt(location->population) - 1;
    return std::max(0, std::min(int(location->jobs[JOB_IDLE]), keep));
}

void loc_TrainAgents(loc_eco* location) {
    if (!location) return;
    for (int k = 0; k < LOC_AGENT_KINDS; ++k) {
        if (location->agentLevel[k] >= LOC_AGENT_LEVEL_MAX || location->jobs[JOB_IDLE] <= 0) continue;
        float& progress = location->agentProgress[k];
        progress = progress + kTrainingPerDay[k];
        if (progress < 1.0f) continue;
        progress = 0.0f;
        ++location->agentLevel[k];
        ++location->agentsReady[k];
        // The new agent is one of the idle people, and leaves with the post.
        --location->jobs[JOB_IDLE];
        location->population -= 1.0f;
        census_Count(CENSUS_AGENTS, -1.0);
        loc_TallyAgentTrained();
    }
}

void loc_InitAgentTraining(loc_eco* location) {
    if (!location) return;
    for (int k = 0; k < LOC_AGENT_KINDS; ++k) {
        location->agentLevel[k] = 1;
        location->agentsReady[k] = 1;
        location->agentProgress[k] = 1.0f;
    }
}

void loc_AddAgent(loc_eco* location, int kind) {
    if (KindOk(location, kind) && location->agentsReady[kind] < UINT8_MAX) ++location->agentsReady[kind];
}

void loc_TakeAgent(loc_eco* location, int kind) {
    if (KindOk(location, kind) && location->agentsReady[kind] > 0) --location->agentsReady[kind];
}

void loc_LowerAgentLevel(loc_eco* location, int kind) {
    if (KindOk(location, kind) && location->agentLevel[kind] > 0) --location->agentLevel[kind];
}
