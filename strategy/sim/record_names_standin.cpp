// record_names_standin.cpp -- names until the clan, territory, leader and
// army records exist.  At a campaign's start every clan owns the territory
// of its own number, so a territory shows its clan's name; leaders and
// armies have no name yet.
#include "strategy/sim/record_names.h"
#include "strategy/sim/strat_constants.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int kClanNameText = 179;  // + clan number
}  // namespace

const char* clan_Name(int clan) {
    if (clan < 1 || clan > CLAN_LAST) return "";
    return textDb_Text(kClanNameText + clan);
}

const char* territory_Name(int territory) { return clan_Name(territory); }

void leader_FullName(int leader, char* buffer, int size) {
    (void)leader;
    if (size > 0) buffer[0] = 0;
}

void army_FileName(const army* a, char* buffer, int size) {
    (void)a;
    if (size > 0) buffer[0] = 0;
}
