// army_reference.cpp -- lists of armies named by owners that do not own
// them, and each clan's army list.
#include "strategy/sim/army_reference.h"

#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "strategy/sim/army.h"
#include "strategy/sim/loc_eco.h"

// Keeps doubly linked lists whose nodes name armies without owning them, so deleting a node leaves
// its army alone. Adding an army records its clan in the list's clan set and hangs a new node at
// the tail; the questions and bulk orders walk from the head. One such list per clan sits in the
// table below, which clan_CreateArmyLists must make before clan_AddArmy or clan_RemoveArmy has any
// effect. Nodes and table live on a heap that moves its records, so each hands its pointers to the
// relocation.
clan_ArmyLists* gClanArmies = nullptr;

void CArmyReference::Relocate(const KernelRelocation& relocation) {
    relocation.Move(armyRecord);
    relocation.Move(next);
    relocation.Move(prev);
}

// Drops head and tail without deleting nodes, so it is for a list that holds none; DeleteAll is
// the one that frees them.
void CArmyReferenceList::Init() {
    for (int32_t& c : clanSet) c = 0;
    clanCount = troopCache = sideCode = 0;
    head = tail = nullptr;
}

// Reads each successor before its node is freed. The clan set stays as it was; Init resets that.
void CArmyReferenceList::DeleteAll() {
    CArmyReference* ref = head;
    while (ref) {
        CArmyReference* after = ref->next;
        delete ref;
        ref = after;
    }
    head = tail = nullptr;
}

// Does not look for duplicates, which is why Add asks HasClan first. Once the set holds CLAN_LAST
// clans a further one is dropped silently.
void CArmyReferenceList::AddClan(int clan) {
    if (clanCount < 0 || clanCount >= CLAN_LAST) return;
    clanSet[clanCount++] = clan;
}

int CArmyReferenceList::HasClan(int clan) const {
    for (int i = 0; i < clanCount && i < CLAN_LAST; ++i)
        if (clanSet[i] == clan) return 1;
    return 0;
}

int CArmyReferenceList::ClanAt(int position) const {
    return position >= 0 && position < clanCount && position < CLAN_LAST ? clanSet[position] : 0;
}

void CArmyReferenceList::Add(army* a) {
    if (!HasClan(a->clan)) AddClan(a->clan);
    // The new reference may compact the heap: the army and the record this
    // list is embedded in (a location, a table, a battle) stay where they are.
    CKernelPin pinArmy(a);
    CKernelPin pinOwner(gKernel ? gKernel->BlockOf(this) : nullptr);
    auto* ref = new CArmyReference();
    ref->armyRecord = a;
    ref->prev = tail;
    if (tail) tail->next = ref;
    else head = ref;
    tail = ref;
}

void CArmyReferenceList::RemoveNode(CArmyReference* node) {
    if (!node) return;
    if (node->prev) node->prev->next = node->next;
    else head = node->next;
    if (node->next) node->next->prev = node->prev;
    else tail = node->prev;
    delete node;
}

// Takes out the first node naming the army and stops; an army not in the list changes nothing, and
// the clan set keeps its clan.
void CArmyReferenceList::Remove(const army* a) {
    for (CArmyReference* ref = head; ref; ref = ref->next)
        if (ref->armyRecord == a) {
            RemoveNode(ref);
            return;
        }
}

int CArmyReferenceList::Count() const {
    int n = 0;
    for (const CArmyReference* ref = head; ref; ref = ref->next) ++n;
    return n;
}

int CArmyReferenceList::Contains(const army* a) const {
    int n = 0;
    for (const CArmyReference* ref = head; ref; ref = ref->next)
        if (ref->armyRecord == a) ++n;
    return n;
}

army* CArmyReferenceList::FirstArmy() const { return head ? head->armyRecord : nullptr; }
int CArmyReferenceList::FirstClan() const { return head ? head->armyRecord->clan : 0; }
int CArmyReferenceList::FirstLeader() const { return head ? head->armyRecord->leader : 0; }
loc_eco* CArmyReferenceList::FirstHome() const { return head ? head->armyRecord->home : nullptr; }

int CArmyReferenceList::CountTroops() const {
    int n = 0;
    for (const CArmyReference* ref = head; ref; ref = ref->next) n += army_CountTroops(ref->armyRecord);
    return n;
}

int CArmyReferenceList::CountSlots() const {
    int n = 0;
    for (const CArmyReference* ref = head; ref; ref = ref->next) n += army_CountSlots(ref->armyRecord);
    return n;
}

// Whole division, so 50 men in 3 slots give 16; a list without slots gives 0.
int CArmyReferenceList::MenPerUnit() const {
    const int slots = CountSlots();
    return slots ? CountTroops() / slots : 0;
}

void CArmyReferenceList::ClearTroops() {
    for (CArmyReference* ref = head; ref; ref = ref->next) army_ClearTroops(ref->armyRecord);
}

void CArmyReferenceList::ClearOrders() {
    for (CArmyReference* ref = head; ref; ref = ref->next) army_ClearOrder(ref->armyRecord);
}

void CArmyReferenceList::DropDeadLeaders() {
    for (CArmyReference* ref = head; ref; ref = ref->next) army_DropDeadLeader(ref->armyRecord);
}

// Clears the encounter and movement of survivors too. The node is unlinked before its army is
// disbanded, so this list no longer names the army by then, and the successor is fetched before
// the node goes.
void CArmyReferenceList::DisbandBroken() {
    CArmyReference* ref = head;
    while (ref) {
        CArmyReference* after = ref->next;
        army* a = ref->armyRecord;
        a->encounter = nullptr;
        a->moving = 0;
        if (army_FightingMen(a) == 0) {
            RemoveNode(ref);
            army_DisbandIntoLocation(a, a->home);
        }
        ref = after;
    }
}

// One manned engine slot in one army is enough; an engine slot without men does not count.
int CArmyReferenceList::IsEngineType() const {
    for (const CArmyReference* ref = head; ref; ref = ref->next)
        for (const army_TroopSlot& s : ref->armyRecord->slots)
            if (s.men > 0 && s.troopType >= ARMY_ENGINE_FIRST && s.troopType <= ARMY_ENGINE_LAST) return 1;
    return 0;
}

// ---- the clans' lists ------------------------------------------------------

void clan_ArmyLists::Relocate(const KernelRelocation& relocation) {
    for (CArmyReferenceList& list : lists) list.Relocate(relocation);
}

clan_ArmyLists::~clan_ArmyLists() {
    for (CArmyReferenceList& list : lists) list.DeleteAll();
}

void clan_CreateArmyLists() {
    clan_FreeArmyLists();
    gClanArmies = new clan_ArmyLists();
}

void clan_FreeArmyLists() {
    delete gClanArmies;
    gClanArmies = nullptr;
}

CArmyReferenceList* clan_ArmyList(int clan) {
    if (clan < 0 || clan > CLAN_LAST) trace_Error("Clan army list: clan %d outside 0-%d", clan, CLAN_LAST);
    return gClanArmies ? &gClanArmies->lists[clan] : nullptr;
}

void clan_AddArmy(int clan, army* a) {
    if (CArmyReferenceList* list = clan_ArmyList(clan)) list->Add(a);
}

void clan_RemoveArmy(int clan, const army* a) {
    if (CArmyReferenceList* list = clan_ArmyList(clan)) list->Remove(a);
}

// The table itself stays, so armies can be added again without clan_CreateArmyLists.
void clan_ClearArmyLists() {
    if (!gClanArmies) return;
    for (CArmyReferenceList& list : gClanArmies->lists) list.DeleteAll();
}
