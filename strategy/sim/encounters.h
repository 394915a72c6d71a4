// encounters.h -- what a party on the move meets in a territory: a foreign
// army standing there may engage a marching army or ambush a caravan, and
// the battle list takes it from there.  (Scouts and messengers are caught
// by their own checks, scout.h and messenger.h.)
#pragma once

#include <cstdint>

class army;
class caravan;

// While set, armies do not ambush caravans.
extern uint8_t gNoAmbush;

// The test an army's daily step runs in the territory under it: the first
// foreign army standing near enough, free of any other encounter, may
// engage it.  1 when one did (hostile or not).
int territory_CheckArmyEncounter(int territory, army* a);
// The test a caravan's daily travel runs in the territory under its map
// cell; 1 when an army met it (hostile or not).
int territory_CheckCaravanEncounter(int territory, caravan* c);

// A party being deleted: no army keeps it as its encounter partner.
void encounter_ForgetParty(const void* party);
