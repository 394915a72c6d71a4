// loc_abandon.h -- a location given up: what lived there finds the clan's
// other location before the record goes, and the founded places of the
// computer clans that have dwindled to a handful or cannot feed themselves
// are given up each day.
#pragma once

class loc_eco;

// Fewer people than this, and a computer clan's founded place is given up:
// births and newcomers are counted on whole people, so a handful never
// grows again, and a place of one or two starving souls only kept a plague
// alive for the caravans to carry away.
constexpr float LOC_DWINDLED_PEOPLE = 5.0f;
// Health below this, and the place has gone without most of its food for
// more than a week: fully housed, it can now break out in plague by itself
// (the plague test's 0.64).  Its people leave it for their clan's other
// places rather than die there of hunger and of the plague that hunger
// brings, which the caravans would carry on.
constexpr float LOC_STARVED_HEALTH = 0.64f;

// The going location's leaders, its clan's agents at home there and its
// armies pass to `to` (a location of the same clan), it leaves every
// neighbour list, and the record is deleted.  Its people are not moved.
// The current location afterwards is the going one's ring successor.
void loc_GiveUp(loc_eco* going, loc_eco* to);

// A founded location of a computer clan with fewer than
// LOC_DWINDLED_PEOPLE or a health below LOC_STARVED_HEALTH, that no battle
// or foreign agent is bound to, holding no prisoners, and whose clan holds
// another location.
bool loc_IsDwindled(const loc_eco* location);

// Each dwindled location: its people join the nearest other location of
// its clan, and it is given up.  The current location stays current.
// Returns how many were given up.
int loc_AbandonDwindled();
