// army.cpp -- the army record: its life in its home's ring and its clan's
// list, its troop slots, where it stands and its leader.
#include "strategy/sim/census.h"
#include "strategy/sim/army.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

namespace {
// Keeps an army record tied to the records around it for as long as it lives. Construction places
// it at its home, numbers it and links it into the home's ring and the clan's list; destruction
// undoes those links and then clears pointers that others still hold to it. The slot, position and
// leader functions work on the record in between. An army stores its leader as his index plus one
// and he points back to the army, so both sides must change together.
constexpr int kTypeTextMask = 7;

bool IsEngine(int type) { return type >= ARMY_ENGINE_FIRST; }

// Every army of every location's ring.
template <class F>
void EachRingArmy(F&& f) {
    // The counts bound both walks, since a ring leads back to its start. The callback runs before
    // a->next is read, so it must not delete the army.
    loc_eco* l = gStrat.currentLocation;
    for (int k = 0; l && k < gStrat.locationCount; ++k, l = l->next) {
        army* a = l->armyRing;
        for (int n = 0; a && n < l->armyCount; ++n, a = a->next) f(a);
    }
}

// Whatever else names the army forgets it: the caravan it guards, any army
// whose encounter partner it is and every battle side.
void ForgetArmy(const army* gone) {
    caravan* c = gCaravans.head;
    for (int k = 0; c && k < gCaravans.count; ++k, c = c->next)
        if (c->guard == gone) c->guard = nullptr;
    EachRingArmy([gone](army* a) {
        if (a->encounter == gone) a->encounter = nullptr;
    });
    for (int i = 0; i < LEADER_COUNT; ++i)
        if (leaders_type* leader = leader_Get(i); leader && leader->army == gone) leader->army = nullptr;
    gBattleList.ForgetArmy(gone);
    screenLink_ForgetRecord(gone);
}
}  // namespace

army::army(loc_eco* base) {
    // The reference below may compact: hold both records where they are.
    CKernelPin pinThis(this), pinHome(base);
    home = base;
    order = ARMY_AT_HOME;
    x = float(base->mapX);
    y = float(base->mapY);
    speed = ARMY_START_SPEED;
    clan = base->clan;
    orderLocation = base;
    base->armyNumber = num_Narrow<int16_t>(base->armyNumber + 1);
    // Numbers run from 1 to 99 and start again: after 99 the counter reaches 100 and becomes 1, so
    // two armies of one home can share a number.
    if (base->armyNumber > ARMY_NUMBER_MAX) base->armyNumber = 1;
    number = base->armyNumber;
    // This draw's value is dropped, but it still takes a number from the generator, so removing it
    // would change the draws that follow.
    rm_Random();
    // The mask keeps the low three bits, so a draw ending in binary 101 gives 468 + 5 = 473.
    typeText = num_Narrow<int16_t>(ARMY_TYPE_TEXT_FIRST + int(rm_Random() & 0xFFFFu & kTypeTextMask));
    loc_AddArmy(base, this);
    clan_AddArmy(clan, this);
}

void army::Relocate(const KernelRelocation& relocation) {
    // A new pointer field needs its own line here, or it would keep the old address once the heap
    // has moved its record.
    relocation.Move(home);
    relocation.Move(targetLocation);
    relocation.Move(encounter);
    relocation.Move(siegeLocation);
    relocation.Move(orderLocation);
    relocation.Move(route);
    relocation.Move(next);
    relocation.Move(prev);
}

army::~army() {
    // An empty record (the class registry's) was never in a ring.
    if (!home) return;
    // The men are counted while the slots still hold them; army_DisbandIntoLocation empties its
    // troop slots first so that they do not count as lost.
    census_Count(CENSUS_ARMY_GONE, -double(census_ArmyMen(this)));
    loc_RemoveArmy(home, this);
    // The list is found from the army's present position, so an army must leave a territory's list
    // before its x and y change.
    if (territory_record* t = army_TerritoryUnder(this)) t->armies.Remove(this);
    if (targetLocation) targetLocation->armiesPresent.Remove(this);
    clan_RemoveArmy(clan, this);
    delete route;
    route = nullptr;
    ForgetArmy(this);
}

// ---- troop slots -----------------------------------------------------------

army_TroopSlot* army_Slot(army* a, int n) {
    if (!a || n < 0 || n >= ARMY_SLOTS) return nullptr;
    return &a->slots[n];
}

army_TroopSlot* army_NthSlot(army* a, int n) {
    if (!a) return nullptr;
    // The countdown moves only on slots with men: with men of 0, 12, 0 and 8, n = 1 passes slot 1
    // and returns slot 3.
    for (army_TroopSlot& s : a->slots)
        if (s.men > 0 && n-- == 0) return &s;
    return nullptr;
}

void army_SetMen(army* a, int slot, int men) {
    if (army_TroopSlot* s = army_Slot(a, slot)) s->men = num_Narrow<int16_t>(men);
}
void army_SetTroopType(army* a, int slot, int type) {
    if (army_TroopSlot* s = army_Slot(a, slot)) s->troopType = num_Narrow<uint8_t>(type);
}
void army_SetDefenceCode(army* a, int slot, int code) {
    if (army_TroopSlot* s = army_Slot(a, slot)) s->defenceCode = code;
}
void army_SetArmourCode(army* a, int slot, int code) {
    if (army_TroopSlot* s = army_Slot(a, slot)) s->armourCode = code;
}

int army_CountSlots(const army* a) {
    int n = 0;
    for (const army_TroopSlot& s : a->slots)
        if (s.men > 0) ++n;
    return n;
}

int army_CountTroops(const army* a) {
    int n = 0;
    for (const army_TroopSlot& s : a->slots) n += s.men;
    return n;
}

int army_FightingMen(const army* a) {
    int n = 0;
    for (const army_TroopSlot& s : a->slots)
        if (!IsEngine(s.troopType)) n += s.men;
    return n;
}

int army_EngineCount(const army* a) {
    int n = 0;
    for (const army_TroopSlot& s : a->slots)
        if (IsEngine(s.troopType)) n += s.men;
    return n;
}

int army_HasCrewForEngines(const army* a) {
    // Each engine needs four hands and the leader counts as one: two engines need 8, so 7 men and
    // a leader are enough. With no engines the answer is 1.
    return (a->leader ? 1 : 0) + army_FightingMen(a) >= 4 * army_EngineCount(a) ? 1 : 0;
}

void army_ClearTroops(army* a) {
    for (army_TroopSlot& s : a->slots) s = army_TroopSlot{};
}

// ---- position --------------------------------------------------------------

int army_IsAtLocation(const army* a, const loc_eco* location) {
    return location && a->x == float(location->mapX) && a->y == float(location->mapY) ? 1 : 0;
}

int army_IsAtHome(const army* a) { return army_IsAtLocation(a, a->home); }

void army_PlaceAt(army* a, const loc_eco* location) {
    if (!location) return;
    a->x = float(location->mapX);
    a->y = float(location->mapY);
}

territory_record* army_TerritoryUnder(const army* a) {
    const uint8_t* layer = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    const int cx = num_TruncToInt(a->x), cy = num_TruncToInt(a->y);
    if (!layer || cx < 0 || cy < 0 || cx >= w || cy >= h) return nullptr;
    // The layer holds one byte per cell, row by row: at width 100, cell (5, 2) is byte 205, and
    // its value is the territory number.
    return territory_Get(layer[size_t(cy) * size_t(w) + size_t(cx)]);
}

// ---- leaders ---------------------------------------------------------------

void army_TakeHomeLeader(army* a) {
    const loc_eco* h = a->home;
    for (int i = 0; i < h->leaderCount && i < LOC_MAX_LEADERS; ++i) {
        leaders_type* l = leader_Get(h->leaders[i]);
        // A leader held prisoner elsewhere is still listed at his home, but
        // cannot lead from his prison: taken, he would be caught a second
        // time and held in two prisons at once.
        if (!l || l->army || l->heldAt) continue;
        army_SetLeader(a, h->leaders[i]);
        return;
    }
}

void army_ForgetLeader(int leader, const army* except) {
    leaders_type* l = leader_Get(leader);
    if (!l) return;
    EachRingArmy([&](army* a) {
        if (a != except && a->leader == leader + 1) a->leader = 0;
    });
    if (l->army != except) l->army = nullptr;
}

void army_SetLeader(army* a, int leader) {
    leaders_type* l = leader_Get(leader);
    if (!a || !l) return;
    // The leader it had goes free.
    if (a->leader && a->leader != leader + 1)
        if (leaders_type* old = leader_Get(a->leader - 1); old && old->army == a) old->army = nullptr;
    // Clearing the other armies comes before the two writes below, which then leave this army as
    // the only one naming him.
    army_ForgetLeader(leader, a);
    l->army = a;
    a->leader = num_Narrow<uint8_t>(leader + 1);
}

void army_DropDeadLeader(army* a) {
    if (!a->leader) return;
    const int index = a->leader - 1;
    const leaders_type* l = leader_Get(index);
    // Only brawn and brain both at exactly 0 mark a leader as dead; either one above 0 keeps him.
    if (!l || l->brawn != 0.0f || l->brain != 0.0f) return;
    leader_RemoveFromLocation(index);
    a->leader = 0;
}

void army_DeleteAll() {
    loc_eco* l = gStrat.currentLocation;
    // Each deletion must shorten the ring: the destructor takes the army out through
    // loc_RemoveArmy, and the loop reads the head again each time.
    for (int k = 0; l && k < gStrat.locationCount; ++k, l = l->next)
        while (l->armyRing && l->armyCount > 0) delete l->armyRing;
}

void army_Register() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<army>(0x41520001, "army");
    kernel_RegisterClass<CArmyReference>(0x41520002, "CArmyReference");
    kernel_RegisterClass<clan_ArmyLists>(0x41520003, "CArmyReferenceList");
}

void army_RegisterPointers() { kernel_Create().RegisterBss(&gClanArmies, STATE_STRATEGIC); }
