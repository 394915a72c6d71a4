// census.h -- the world's people counted where they come and go: the
// people step of each location, agents leaving with their posts, men lost
// in battle, and people gone with an army or a location.  Moves between a
// location and an army (recruits, men sent home, founders) are no change
// of the whole and are not counted.  The day runner checks each day that
// the people in locations and the men in armies changed by these alone.
#pragma once

class army;

enum census_Kind {
    CENSUS_PEOPLE_STEP,    // births, deaths and migration as a location's people step applied them
    CENSUS_AGENTS,         // idle people who left with an agent's post
    CENSUS_BATTLE,         // men who fell or were taken in battle
    CENSUS_ARMY_GONE,      // men of an army deleted with them still in it
    CENSUS_LOCATION_GONE,  // the people of a location that was lost
    CENSUS_KINDS
};

// People added (positive) or taken (negative) from the world's count.
void census_Count(census_Kind kind, double people);
double census_Counted(census_Kind kind);
double census_CountedAll();
void census_Reset();
// An army's men: the men of its troop slots (siege engines are no men).
int census_ArmyMen(const army* a);
const char* census_KindName(census_Kind kind);
