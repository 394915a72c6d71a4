// agent_common.cpp -- the encounter draw and the agents' level changes.
#include "strategy/sim/agent_common.h"

#include <map>

#include "ai/runtime/ai_object.h"
#include "kernel/numeric.h"
#include "kernel/random.h"
#include "strategy/sim/loc_eco.h"

namespace {
// Gives scouts and spies a shared random fraction and keeps a net tally, per location serial, of
// the agent levels raised or lowered here. Each accepted change updates the location and the tally
// together, until a reset empties the tally.
std::map<int, int> gLevelChanges;
}  // namespace

double encounter_Draw() {
    const int value = num_TruncToInt(rand_Float(gGameRandomState, 32768.0f));
    return double(value) * (1.0 / 32767.0);
}

void agentLevels_CountBack(loc_eco* location, int kind) {
    if (!location || kind < 0 || kind >= LOC_AGENT_KINDS) return;
    ++location->agentLevel[kind];
    ++location->agentsReady[kind];
    ++gLevelChanges[location->serial];
}

void agentLevels_Lower(loc_eco* location, int kind) {
    // A level already at 0 returns before the tally, so a refused change is never counted.
    if (!location || kind < 0 || kind >= LOC_AGENT_KINDS || location->agentLevel[kind] == 0) return;
    --location->agentLevel[kind];
    --gLevelChanges[location->serial];
}

int agentLevels_Changed(const loc_eco* location) {
    const auto found = location ? gLevelChanges.find(location->serial) : gLevelChanges.end();
    return found == gLevelChanges.end() ? 0 : found->second;
}

void agentLevels_Reset() { gLevelChanges.clear(); }
