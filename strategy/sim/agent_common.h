// agent_common.h -- what scouts and spies share: the encounter draw, and the
// count of the agent levels they change at locations (a scout or spy counted
// back in, a spy discovered), which the world's checks tell apart from
// agents trained.
#pragma once

#include <cstdint>

class loc_eco;

// Game seconds an agent is safe after it is sent or caught: four days.
constexpr int32_t ENCOUNTER_GATE_SECONDS = 345600;
constexpr double SCOUT_CATCH_DISTANCE2 = 25.0;  // squared whole pixels
constexpr double SCOUT_CATCH_CHANCE = 0.8;      // caught when the draw is above

// A draw of the game's core generator as a fraction: 0 to 32767 over 32767.
double encounter_Draw();

// An agent of the kind is counted back in at the location: its level and
// ready agents rise by one.
void agentLevels_CountBack(loc_eco* location, int kind);
// The location's level of the kind falls by one; a level of 0 stays 0.
void agentLevels_Lower(loc_eco* location, int kind);
// The net change of the location's levels by the two calls above since the
// last reset (by serial: records move, serials stay).
int agentLevels_Changed(const loc_eco* location);
void agentLevels_Reset();
