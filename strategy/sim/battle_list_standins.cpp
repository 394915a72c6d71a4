// battle_list_standins.cpp -- STAND-INS for what the battle list calls of
// resolving and of the envoy's pages.
// Each does the least: nothing is decided, written or read, and the list
// deletes the battle after.  Each goes when the real one comes.
#include "strategy/sim/battle_list.h"

void CBattle::Resolve() { Finish(); }
void CBattle::AutoResolve() {}
void CBattle::DecideDiplomacy() {}
void CBattle::ApplyHostility() {}
void CBattle::Finish() {}
void CBattle::DiplomacyPage() {}
void CBattle::DiplomacyReport() {}
