// clan_locations.h -- each clan's list of its locations: one list per clan
// number 0 to 68 (0 owns nothing), kept by the location record as locations
// come and go, and saved with the strategic heap image.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/strat_constants.h"

class loc_eco;

// One location in a list, with the safety score a clan gives it.
class CLocationReference : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~CLocationReference() override = default;
    using CKernelObject::operator new;

    loc_eco* location;
    float score;
    int32_t time;  // game seconds of the score
    CLocationReference* next;
    CLocationReference* prev;
};

// The 69 lists, one kernel object so that they move with the heap.
class clan_LocationLists : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~clan_LocationLists() override;
    using CKernelObject::operator new;

    CClanLocationsList lists[CLAN_LAST + 1];
};

// Registered for the strategic heap image; null outside a campaign.
extern clan_LocationLists* gClanLocations;

// The clan's list, or null for a number outside 0 to 68 or no lists.
CClanLocationsList* clan_LocationList(int clan);
// Makes the 69 empty lists (freeing any earlier ones with their references).
void clan_CreateLocationLists();
void clan_FreeLocationLists();
void clan_AddLocation(int clan, loc_eco* location);
// The location's clan becomes the one given, and the clan records' counts
// of locations follow it (its lists are the caller's: the hand-overs move
// it between them in their own order); armies based there that are of
// another clan go over to it, lists and all.
void clan_RelabelLocation(loc_eco* location, int clan);
