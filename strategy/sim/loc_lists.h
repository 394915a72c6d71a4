// loc_lists.h -- the three lists a location record carries inside itself:
// the armies standing at it, its neighbours in its clan's range, and the
// leaders it holds prisoner.  Only their fields and their relocation live
// here; what is done with them belongs to the army, clan and prisoner code.
//
// They are embedded in the location record, so they carry no virtual table:
// a heap image swaps only the table pointer at the start of each object
// block, and a pointer to a table in the middle of a block would not survive
// a reload in another process.  The owning record relocates them.
#pragma once

#include <cstdint>

#include "kernel/relocatable.h"

#include "strategy/sim/strat_constants.h"

class loc_eco;
class CArmyReference;
class CLocationReference;
class CPrisoner;

struct CArmyReferenceList {
    int32_t clanSet[CLAN_LAST];  // clan numbers in the order they joined
    int32_t clanCount;
    int32_t troopCache;
    int32_t sideCode;
    CArmyReference* head;
    CArmyReference* tail;

    void Relocate(const KernelRelocation& relocation) {
        relocation.Move(head);
        relocation.Move(tail);
    }
};

struct CClanLocationsList {
    int32_t owner;  // stays 0 in play
    CLocationReference* head;
    CLocationReference* tail;

    // A new reference at the tail (score 0, time 0).
    void Append(loc_eco* location);
    // Deletes the location's reference; false when it is not in the list.
    bool Remove(const loc_eco* location);
    void DeleteAll();
    int Count() const;

    void Relocate(const KernelRelocation& relocation) {
        relocation.Move(head);
        relocation.Move(tail);
    }
};

struct CPrisonerList {
    int32_t value;  // 5 for every location
    int32_t count;
    loc_eco* location;  // the captor
    CPrisoner* head;
    CPrisoner* tail;

    void Init(int32_t v, loc_eco* captor) {
        value = v;
        count = 0;
        location = captor;
        head = tail = nullptr;
    }
    void Relocate(const KernelRelocation& relocation) {
        relocation.Move(location);
        relocation.Move(head);
        relocation.Move(tail);
    }
};
