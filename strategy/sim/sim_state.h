// sim_state.h -- the strategic simulation's own state outside the records:
// the current location (head of the location ring), the counts and the
// flags, and the building type table it reads.  Kept in one place so that a
// test can build a small world and throw it away with one reset.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class loc_eco;

// One building type as the strategic game reads it.  The table is filled at
// start-up from the AI model definitions; entry 0 holds no building.
struct strat_BuildingType {
    uint8_t categories;  // category flags 1, 4, 16, 32, 64
    int32_t duration;    // builder-days
    int32_t timber;      // goods 0 per building
    int32_t stone;       // goods 1 per building
    int32_t strength;
    int32_t capacity;
    int32_t tech;        // level 0 to 4
    int32_t nameText;    // text id of its name
};

// A building group (stronghold) 1000 + kind: its member building types in
// the order the stronghold layout places them.
constexpr int STRAT_GROUP_COUNT = 7;  // kinds 1 to 6; 0 serves none
constexpr int STRAT_GROUP_MEMBERS_MAX = 300;
struct strat_BuildingGroup {
    int16_t memberCount;
    int16_t members[STRAT_GROUP_MEMBERS_MAX];
};

struct strat_State {
    loc_eco* currentLocation;  // head of the ring; every per-location call works on it
    int16_t locationCount;
    uint8_t locationChanged;   // the daily step brings the current location up to date
    uint8_t forecastRequested; // the workforce screen wants a fresh forecast
    // A new campaign's first frame runs a full day even when no time has
    // passed: the frame's calendar step raises the new-day flag once while
    // this is set.  A loaded game never sets it.
    uint8_t firstDay;
    // Set while every location is being deleted at the end of a campaign:
    // the tables a location's going would consult are gone by then.
    uint8_t deletingAll;
    uint8_t currentClan;       // owner of the current location
    strat_BuildingType buildingTypes[BUILDING_TYPE_COUNT];
    strat_BuildingGroup buildingGroups[STRAT_GROUP_COUNT];
    // Days the economy forecast's graph counts (the forecast's own horizon
    // is the economy's, eco_ForecastHorizon).
    int16_t graphHorizon;
    // The market's random walk and the two prices it sets (goods 16 and 15
    // follow them); saved with the game.
    float marketDrift;
    float marketPrices[2];
    // The workforce allocation's scratch values, for one location at a
    // time: the free-worker pool the release fills and the assignments
    // drain, and the flag set when the farmers filled from the pool do not
    // exceed what the herds ask for.  The job caps are the land's and the
    // crafts' (gEcoJobCaps, gEcoBuilderCap).
    int16_t workerPool;
    uint8_t shortOfFarmers;
};

extern strat_State gStrat;

// Empties the state (no locations, no building types).  The records in the
// kernel heap are the heap's business: a test throws its heap away after.
void strat_ResetState();

// The building type of a number from data, or null when the number is not
// a building type 1 to 81 (strongholds, 1000 and above, have no entry).
const strat_BuildingType* strat_BuildingTypeOf(int type);
