// territory_encounter.h -- what a party on the move meets in a territory.
// For now a caravan meets no one: the armies that could stop it, and the
// battles that would follow, are not in the campaign yet.
#pragma once

class caravan;

// The test a caravan's daily travel runs in the territory under its map
// cell; answers 1 when something stopped it.
int territory_CheckCaravanEncounter(int territory, caravan* c);
