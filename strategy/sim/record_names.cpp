// record_names.cpp -- the names the messages print: a clan's own copy of its
// name, a territory's owner's name.  Armies are named with the army record.
#include "strategy/sim/record_names.h"

#include "strategy/sim/clan_types.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int kClanNameText = 179;  // + clan number
}  // namespace

const char* clan_Name(int clan) {
    if (clan < 1 || clan > CLAN_LAST) return "";
    if (const clan_record* c = clan_Get(clan)) return c->name ? c->name : "";
    // Before the clan table exists (the front end, tests of the texts).
    return textDb_Text(kClanNameText + clan);
}

const char* territory_Name(int territory) {
    const territory_record* t = territory_Get(territory);
    if (!t) return clan_Name(territory);
    return t->ownerName ? t->ownerName : "";
}
