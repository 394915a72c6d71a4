// army_reference.h -- the nodes of the army reference lists (the list itself
// is embedded in its owners, loc_lists.h) and each clan's army list.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/strat_constants.h"

class army;

class CArmyReference : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~CArmyReference() override = default;
    using CKernelObject::operator new;

    army* armyRecord;
    CArmyReference* next;
    CArmyReference* prev;
};

// The army lists of clans 0 to 68, one kernel object so that they move with
// the heap.  An army is in its clan's list from its construction to its end.
class clan_ArmyLists : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    // Deletes the references, never the armies.
    ~clan_ArmyLists() override;
    using CKernelObject::operator new;

    CArmyReferenceList lists[CLAN_LAST + 1];
};

// Registered for the strategic heap image; null outside a campaign.
extern clan_ArmyLists* gClanArmies;

// Makes the 69 empty lists (freeing any earlier ones); gives them back.
void clan_CreateArmyLists();
void clan_FreeArmyLists();
// The clan's list; null when there are no lists.  A clan outside 0 to 68 is
// a fatal error naming the table.
CArmyReferenceList* clan_ArmyList(int clan);
void clan_AddArmy(int clan, army* a);
void clan_RemoveArmy(int clan, const army* a);
// Every clan's army list emptied (the armies stay).
void clan_ClearArmyLists();
