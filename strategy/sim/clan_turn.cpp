// clan_turn.cpp -- the daily clan turn that drives the computer clans, and
// the review of a clan's view of the others.
#include "strategy/sim/clan_data.h"

namespace {
// Static data, not saved: a loaded game starts its turns from clan 0 and
// the first entry of the turn table.
int gMinorCursor = 0;
int gTurnCursor = 0;
}  // namespace

void clan_ResetTurnCursors() {
    gMinorCursor = 0;
    gTurnCursor = 0;
}
int clan_MinorCursor() { return gMinorCursor; }
int clan_TurnCursor() { return gTurnCursor; }
