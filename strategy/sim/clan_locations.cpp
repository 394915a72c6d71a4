// clan_locations.cpp -- the clans' location lists.
#include "strategy/sim/clan_locations.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_eco.h"

clan_LocationLists* gClanLocations = nullptr;

void CLocationReference::Relocate(const KernelRelocation& relocation) {
    relocation.Move(location);
    relocation.Move(next);
    relocation.Move(prev);
}

void CClanLocationsList::Append(loc_eco* location) {
    auto* ref = new CLocationReference();
    ref->location = location;
    ref->prev = tail;
    if (tail) tail->next = ref;
    else head = ref;
    tail = ref;
}

bool CClanLocationsList::Remove(const loc_eco* location) {
    for (CLocationReference* ref = head; ref; ref = ref->next) {
        if (ref->location != location) continue;
        if (ref->prev) ref->prev->next = ref->next;
        else head = ref->next;
        if (ref->next) ref->next->prev = ref->prev;
        else tail = ref->prev;
        delete ref;
        return true;
    }
    return false;
}

void CClanLocationsList::DeleteAll() {
    CLocationReference* ref = head;
    while (ref) {
        CLocationReference* after = ref->next;
        delete ref;
        ref = after;
    }
    head = tail = nullptr;
}

int CClanLocationsList::Count() const {
    int n = 0;
    for (const CLocationReference* ref = head; ref; ref = ref->next) ++n;
    return n;
}

void clan_LocationLists::Relocate(const KernelRelocation& relocation) {
    for (CClanLocationsList& list : lists) list.Relocate(relocation);
}

clan_LocationLists::~clan_LocationLists() {
    for (CClanLocationsList& list : lists) list.DeleteAll();
}

CClanLocationsList* clan_LocationList(int clan) {
    if (!gClanLocations || clan < 0 || clan > CLAN_LAST) return nullptr;
    return &gClanLocations->lists[clan];
}

void clan_CreateLocationLists() {
    clan_FreeLocationLists();
    gClanLocations = new clan_LocationLists();
}

void clan_FreeLocationLists() {
    delete gClanLocations;
    gClanLocations = nullptr;
}

void clan_AddLocation(int clan, loc_eco* location) {
    if (CClanLocationsList* list = clan_LocationList(clan)) list->Append(location);
}

void clan_RelabelLocation(loc_eco* location, int clan) {
    if (!location || location->clan == clan) return;
    if (clan_record* from = clan_Get(location->clan)) --from->locationCount;
    if (clan_record* to = clan_Get(clan)) ++to->locationCount;
    location->clan = num_Narrow<uint8_t>(clan);
    // The armies based there are the location's clan's.  A hand-over moves
    // the old clan's away first; what is left of another clan was raised
    // there by the new clan's decisions while the location still bore the
    // old name, and took that clan and its list: it goes over too, or it
    // would stay in the old clan's list as the new clan's army.
    const CKernelPin pinLocation(location);
    army* a = location->armyRing;
    for (int i = 0; a && i < location->armyCount; ++i, a = a->next) {
        if (a->clan == clan) continue;
        const CKernelPin pinArmy(a);
        clan_RemoveArmy(a->clan, a);
        clan_AddArmy(clan, a);
        a->clan = num_Narrow<uint8_t>(clan);
    }
}
