// eco_construction.h -- a location's buildings under construction: how
// many builders the stores can keep busy, the planning that splits the
// builders between the strongholds' members and every other building, the
// sweeps that share them out, completion, and the building queries of the
// screens (costs, capacity ratios, placing a stronghold, finishing all).
//
// Modes: ECO_MODE_DAY the day's construction on the location, ECO_MODE_REFRESH
// a refresh of the screens, ECO_MODE_FORECAST a forecast step on the
// buildings' forecast progress and the forecast's running materials.
#pragma once

#include <cstdint>

class loc_eco;
class loc_building;

constexpr int ECO_BUILDER_CAP_MAX = 32000;

// The builders an amount of timber and stone can keep busy for `days` days
// over the unfinished buildings (not stronghold group records); 0..32000.
int eco_BuildersSupported(const loc_eco* location, float timber, float stone, int mode,
                          int days);

struct eco_ConstructionPlan {
    int buildings;       // unfinished buildings other than stronghold members
    int parts;           // unfinished stronghold members
    float buildingPool;  // builders for the buildings
    float partPool;      // builders for the members
};
// Counts what is unfinished and splits the builders into the two pools;
// in the day's mode on a new day also completes strongholds whose members
// are all done.
void eco_PlanConstruction(loc_eco* location, int mode, eco_ConstructionPlan* plan);
// A forecast of the location starts and ends: in between, its planning
// keeps the counts of what is unfinished instead of walking the building
// ring at every step (the forecast's buildings change only by its sweeps).
void eco_BeginConstructionForecast(const loc_eco* location);
void eco_EndConstructionForecast();
// The construction of one period of `days` days.
void eco_ConstructionPass(loc_eco* location, int mode, int days);
void eco_ConstructionStep(loc_eco* location, int mode, int days);

// Starts a stronghold of the group type (1000 + kind) at the location: the
// group's record first in the building ring, its members after it.  Refused
// (null) for a number without a stronghold group or without members.
loc_building* loc_PlaceBuilding(int groupType, loc_eco* location);
// Timber and stone per 30 days of building and the duration (at least 1)
// of a building type, or of a group as the sums over its members.  False,
// with zeros and duration 1, for a number that is neither.
bool loc_BuildingTypeCosts(int type, int32_t* timber, int32_t* stone, int32_t* duration);
// Capacity against what it serves: category 0 housing per head, 1 storage
// per unit stored, 2 category-4 capacity per head; built, and built with
// what is under construction.  An empty base gives 0.
void loc_CapacityRatios(const loc_eco* location, int category, float* built,
                        float* withPlanned);
// Completes every unfinished building at once.
void loc_FinishBuildings(loc_eco* location);
