// rm_standins.h -- what the strategic game calls of parts of the program
// that do not exist yet.  Each section stands in for one of them and does
// the least its callers need; each is replaced whole by the real thing.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_battle_launch.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/route.h"

class loc_eco;
class loc_building;
class caravan;
class army;

// ---- the battle list ----
// (The battle list is the simulation's, battle_list.h.)

// ---- sound ----
// (The screens' samples play through platform/sound/battle_sound.h.)

// ---- battle hand-off ----
// (Battles started from the map are rm_battle_launch.h.)

// ---- economy graph and workforce screen ----
extern int32_t gGraphWord;

