// loc_daily.h -- a location's day: the daily work of the current location
// (herds, land and crafts, agents, people, money, stores, prices, skills,
// land weights), its periodic update (the founding roll, the workforce and
// the building plans), the founding of new locations, the training of
// messengers, scouts and spies, and what a location is worth to a clan's
// planning.
#pragma once

#include <cstdint>

class loc_eco;

// Agent kinds, in the order of the location's three agent arrays.
enum loc_AgentKind : int {
    AGENT_MESSENGER = 0,
    AGENT_SCOUT = 1,
    AGENT_SPY = 2,
};
constexpr int LOC_AGENT_LEVEL_MAX = 2;         // a location trains two levels of a kind
constexpr int LOC_FOUNDING_POPULATION = 100;   // only a larger location rolls to found
constexpr int LOC_TERRITORY_LOCATIONS_MAX = 4; // founding stops at this many in a territory
constexpr int LOC_FOUNDING_SPACING_SQUARED = 625;  // 25 cells to the nearest location
constexpr int LOC_FOUNDING_WINDOW = 3;         // the score's cells reach 3 each way
constexpr float LOC_COVER1_MAX = 0.999f;
constexpr int LOC_LAND_WEIGHT_CELLS = 8000;    // map cells per unit of a land count

// The current location's day, in its fixed order; nothing without one.
void loc_DailyWork();

// The founding roll, the workforce allocation and the building plans.  The
// location is the current one.
void loc_PeriodicUpdate(loc_eco* location);

// New buildings where the people outgrow the housing, the stores outgrow
// the storehouses, and category 4 is short.  The location is the current one.
// Each says whether it planned any: one that planned none changed nothing.
bool loc_PlanBuildings(loc_eco* location);
bool loc_PlanHousing(loc_eco* location);
bool loc_PlanStores(loc_eco* location);
bool loc_PlanCategory4(loc_eco* location);

// One try at founding a location from this one: a random spot of its
// territory that scores well, lies far enough from every location and can
// be reached; a failed try leaves the request for tomorrow.
void loc_FoundNewLocation(loc_eco* location);
// How well the land round (x, y) suits the location's land weights; cells
// off the map add nothing.
float loc_FoundingScore(const loc_eco* location, int x, int y);
// 1 when no location stands within 25 cells of (x, y), else 0.
int loc_SpotIsFree(int x, int y);

// The five land weights: how much the location lacks of each land kind
// that the map holds, normalised to sum 1, and their sum before that.
void loc_UpdateLandWeights(loc_eco* location);
// Every trade learns a little, in proportion to its share of the people.
void loc_RaiseSkills(loc_eco* location);
void loc_CollectIncome(loc_eco* location);
// Category-1 capacity per head, at most LOC_COVER1_MAX.
void loc_UpdateHousingRatio(loc_eco* location);

// The idle people who may leave the location outside its day (as recruits
// or an escort): every idle one, so long as one whole person stays behind,
// for no population step follows to bring a location back to one.
int loc_PeopleFree(const loc_eco* location);
// A day of training for each kind below level 2 while someone is idle; a
// finished agent takes one idle person from the location (even the last:
// the day's people step that follows brings it back to one).
void loc_TrainAgents(loc_eco* location);
// Each kind at level 1 with one agent ready.
void loc_InitAgentTraining(loc_eco* location);
// One kind's ready count or level, up or down by one; nothing for a kind
// outside 0..2, and a count never wraps below 0 or above 255.
void loc_AddAgent(loc_eco* location, int kind);
void loc_TakeAgent(loc_eco* location, int kind);
void loc_LowerAgentLevel(loc_eco* location, int kind);

// The location's goods, people, buildings and land valued at the prices and
// land weights of the price location.
float loc_Worth(const loc_eco* location, const loc_eco* priceLocation);

// What the locations' days have done since the last reset, for the tools
// that run days and check them: agents trained, locations founded and the
// people who left to found them.
struct loc_DayTally {
    int32_t agentsTrained;
    int32_t locationsFounded;
    int32_t foundersSent;
};
const loc_DayTally& loc_Tally();
void loc_ResetTally();
// Recorded by the training and by every founding.
void loc_TallyAgentTrained();
void loc_TallyFounded(int founders);
