// rm_standins.cpp -- the strategic game's stand-ins for the parts of the
// program that do not exist yet, one section each; every section is
// replaced whole when its part is built.
#include "strategy/screens/rm_standins.h"

#include <cstring>

#include "kernel/kernel.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"


// ---- economy graph and workforce screen ----
int32_t gGraphWord = 0;

