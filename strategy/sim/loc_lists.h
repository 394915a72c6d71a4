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
struct leaders_type;

class army;

// Armies named by an owner that does not own them: the armies present at a
// location, a clan's armies, a territory's patrols, a battle's sides.  Also
// the set of clans whose armies joined, a cached troop count and, for a
// battle side, its code.  The operations are in army_reference.cpp.
struct CArmyReferenceList {
    int32_t clanSet[CLAN_LAST];  // clan numbers in the order they joined
    int32_t clanCount;
    int32_t troopCache;
    int32_t sideCode;
    CArmyReference* head;
    CArmyReference* tail;

    // Everything cleared (a list made in zeroed memory is already so).
    void Init();
    // Deletes every reference; the clan set and the counts stay.
    void DeleteAll();
    // Appends a reference (the same army may be added twice); its clan joins
    // the set when it is not in it.
    void Add(army* a);
    // The first reference naming the army goes; nothing when there is none.
    // The clan set is unchanged.
    void Remove(const army* a);
    void RemoveNode(CArmyReference* node);
    // Appends to the clan set without looking for a duplicate; a set that is
    // full takes no more.
    void AddClan(int clan);
    int HasClan(int clan) const;
    // The clan at a position of the set, 0 outside it.
    int ClanAt(int position) const;
    int ClanCount() const { return clanCount; }

    CArmyReference* GetFirst() const { return head; }
    int Count() const;
    // Of the first army; null or 0 for an empty list.
    army* FirstArmy() const;
    int FirstClan() const;
    int FirstLeader() const;
    loc_eco* FirstHome() const;
    int Contains(const army* a) const;

    int CountTroops() const;
    int CountSlots() const;
    // Men per manned slot; 0 when no slot has men.
    int MenPerUnit() const;
    void CacheTroops() { troopCache = CountTroops(); }
    int CachedTroops() const { return troopCache; }

    void ClearTroops();
    void ClearOrders();
    void DropDeadLeaders();
    // Clears each army's encounter and moving flag; an army without
    // fighting men is disbanded into its home and leaves the list.
    void DisbandBroken();
    // Any army of troop types 30 to 32.
    int IsEngineType() const;
    // A battle's game file (battle_handoff.cpp): a Leader block per army
    // with a leader; Army blocks with their units at (x, y).
    void WriteLeaderBlocks() const;
    void WriteArmyBlocks(float x, float y, int mission) const;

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
    // Bubble passes until none swaps: the highest score first, equal scores
    // in their order.
    void Sort();
    static int ScoreHigher(const CLocationReference* a, const CLocationReference* b);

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
    // The operations are in prisoner.cpp.
    // The player's page, then the leader held here at the tail.
    void Add(leaders_type* leader);
    // Sets the leader free: his clan learns of the counted mistreatments.
    // Nothing for a leader the list does not hold.
    void Remove(leaders_type* leader);
    // Puts the prisoner to death; the caller's pointer is cleared.
    void Release(CPrisoner*& prisoner);
    void Persuade(CPrisoner*& prisoner);
    void Interrogate(CPrisoner*& prisoner);
    // The first prisoner whose home clan is the clan, or null.
    CPrisoner* FindOfClan(int clan) const;
    // The entry of the leader, or null.
    CPrisoner* Find(const leaders_type* leader) const;
    // Deletes every prisoner; count and value 0 (the location goes).
    void DeleteAll();
    void Relocate(const KernelRelocation& relocation) {
        relocation.Move(location);
        relocation.Move(head);
        relocation.Move(tail);
    }
};
