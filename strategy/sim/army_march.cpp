// army_march.cpp -- an army's orders, its route and speed, its daily pay and
// march and what it does on arrival; disbanding; a territory changing hands.
#include <algorithm>
#include <cstring>
#include <vector>

#include "strategy/sim/census.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/encounters.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {
// Carries an army from an order to its outcome. Giving an order takes the army off the lists of
// its old place, then finds a route and marks it moving. The daily pass pays each army of the
// current location, advances those on the march by their stored speed, and hands one whose route
// has run out to the arrival step. Arrival turns the marching order into a battle, a post or a
// return home, and a homecoming may make the clan plan its armies anew. Route searches and battle
// joins can move heap records, so records in use are pinned first.
constexpr float kSlowestSpeed = 3.0f;    // heavy armour
constexpr float kFootSpeed = 5.0f;
constexpr float kMountedSpeed = 13.0f;
constexpr int kMountedType = 23;
constexpr int kHeavyArmour = 3;
constexpr int kArrivedText = 1102;       // at a location not its home
constexpr int kHomeText = 1099;
constexpr int kArmyLocationForm = 6;

// Side codes of the battles an arriving army joins.
constexpr int32_t kSideAttack = BATTLE_SIDE_LOCATION;
constexpr int32_t kSideRaid = BATTLE_SIDE_RAID;
constexpr int32_t kSideSiege = BATTLE_SIDE_SIEGE;
constexpr int32_t kSideEnvoy = BATTLE_SIDE_ENVOY;

int32_t Now() { return int32_t(gCalendar.gameSeconds); }

// The player's clan is the current location's, as the battle list takes it
// (campaign two keeps the start's clan number, 3, for a clan not in play).
bool IsPlayer(int clan) { return clan == gStrat.currentClan; }

void Post(int text, int form, int kind) {
    event_Post(textDb_Format(text, form), 1, kind, 3, nullptr, nullptr, 0);
}

void PostArmyAt(int text, army* a, loc_eco* location) {
    gMessage.armyRecord = a;
    gMessage.location = location;
    Post(text, kArmyLocationForm, 0);
}

// Arrive clears moving only at home, so a patrolling or stationed army can still have it at 1;
// this test is what stops army_MarchOne from making it arrive again.
bool Marches(uint8_t order) {
    switch (order) {
    case ARMY_RAID: case ARMY_ENVOY: case ARMY_PATROL: case ARMY_GARRISON: case ARMY_ATTACK:
    case ARMY_SIEGE: case ARMY_RETURNING:
        return true;
    default:
        return false;
    }
}

void LeaveTerritory(army* a) {
    if (territory_record* t = army_TerritoryUnder(a)) t->armies.Remove(a);
}

// Marching on a stronghold: the route goes to the building's cell.
void RouteToStronghold(army* a, loc_eco* location, loc_building* building) {
    CKernelPin pinBuilding(building);
    const int bx = building->mapX, by = building->mapY;
    if (!army_BuildRoute(a, bx, by)) return;
    a->moving = 1;
    a->targetLocation = location;
    a->siegeLocation = building->location;
    a->targetX = bx;
    a->targetY = by;
    a->orderLocation = location;
}

void RouteToPoint(army* a, int x, int y, loc_eco* location) {
    if (!army_BuildRoute(a, x, y)) return;
    a->moving = 1;
    a->targetLocation = location;
    a->orderLocation = location;
}

// On arrival: where it joins a battle, stands or turns back.
void Arrive(army* a) {
    // The army is set on the exact target first: the last step can pass the route's end, and the
    // territory lookup for a patrol reads this position.
    a->x = float(a->targetX);
    a->y = float(a->targetY);
    const int32_t tx = a->targetX, ty = a->targetY;
    switch (a->order) {
    case ARMY_RAID:
        if (CBattle::StationOrJoin(a)) gBattleList.Join(a, kSideRaid, tx, ty, a->targetLocation, nullptr, nullptr);
        a->order = ARMY_STATIONED;
        break;
    case ARMY_ENVOY:
        gBattleList.Join(a, kSideEnvoy, tx, ty, a->targetLocation, nullptr, nullptr);
        a->order = ARMY_STATIONED;
        break;
    case ARMY_PATROL:
        a->order = ARMY_PATROLLING;
        if (territory_record* t = army_TerritoryUnder(a)) t->armies.Add(a);
        break;
    case ARMY_GARRISON:
        a->order = ARMY_AT_HOME;
        // With no target the home check after the switch is skipped, so a garrison gets no
        // homecoming message or replanning.
        a->targetLocation = nullptr;
        break;
    case ARMY_ATTACK:
        if (CBattle::StationOrJoin(a))
            gBattleList.Join(a, kSideAttack, tx, ty, a->targetLocation, nullptr, nullptr);
        a->order = ARMY_STATIONED;
        break;
    case ARMY_SIEGE: {
        loc_eco* besieged = a->siegeLocation;
        // The building is looked up again by its cell because the march takes days, in which it
        // may have gone or its location passed to the army's own clan; then the army is only
        // stationed.
        loc_building* b = besieged ? loc_FindGroupBuildingAt(besieged, tx, ty) : nullptr;
        if (b && besieged->clan != a->clan) gBattleList.Join(a, kSideSiege, tx, ty, a->targetLocation, nullptr, b);
        else a->order = ARMY_STATIONED;
        break;
    }
    case ARMY_RETURNING:
        if (a->targetLocation == a->home) {
            a->order = ARMY_IDLE;
        } else {
            if (a->targetLocation) a->targetLocation->armiesPresent.Add(a);
            a->order = ARMY_STATIONED;
            if (IsPlayer(a->clan)) PostArmyAt(kArrivedText, a, a->targetLocation);
        }
        break;
    default:
        break;
    }
    army_DropRoute(a);
    if (a->targetLocation && a->targetLocation == a->home) {
        a->moving = 0;
        a->homeTime = Now();
        // Planning may disband this army, so it is the last step and nothing in this function
        // reads the army after it.
        if (IsPlayer(a->clan)) PostArmyAt(kHomeText, a, a->home);
        else clan_LocationArmies(clan_Data(a->clan), a->home);
    }
}
}  // namespace

// ---- orders ----------------------------------------------------------------

void army_DropRoute(army* a) {
    a->routePosition = 0;
    delete a->route;
    a->route = nullptr;
}

int army_BuildRoute(army* a, int x1, int y1) {
    CKernelPin pin(a);
    delete a->route;
    a->route = nullptr;
    gRoute.clan = a->clan;
    gRoute.clanRecord = clan_Get(a->clan);
    route_path* path = route_Find(num_TruncToInt(a->x), num_TruncToInt(a->y), x1, y1, route_ArmyStepCost);
    a->route = path;
    a->routePosition = 0;
    return path ? 1 : 0;
}

float army_MarchSpeed(const army* a) {
    float before = kFootSpeed, lowest = 0.0f;
    for (int i = 0; i < ARMY_SLOTS; ++i) {
        const army_TroopSlot& s = a->slots[i];
        // An empty slot repeats the speed before it, so it cannot lower the result. One mounted
        // slot followed by empty ones gives 13; an empty first slot counts as foot, so mounted men
        // in the second give 5.
        float speed = before;
        if (s.men > 0) {
            speed = s.troopType == kMountedType ? kMountedSpeed : kFootSpeed;
            if (s.armourCode == kHeavyArmour) speed = kSlowestSpeed;
        }
        if (i == 0 || speed < lowest) lowest = speed;
        before = speed;
    }
    return lowest;
}

void army_GiveOrder(army* a, int16_t x, int16_t y, loc_eco* location, uint8_t order) {
    // Routes are found in the heap: the army and the location stay put.
    CKernelPin pinArmy(a), pinLocation(location);
    a->order = order;
    a->orderTime = Now();
    if (army_IsAtHome(a)) a->homeTime = a->orderTime;
    a->encounterTime = Now();
    // The old links go before the new target is written: targetLocation names the list to leave,
    // and the unchanged position finds the territory.
    if (a->targetLocation) a->targetLocation->armiesPresent.Remove(a);
    a->siegeLocation = nullptr;
    army_DropRoute(a);
    LeaveTerritory(a);
    a->targetX = x;
    a->targetY = y;
    a->speed = army_MarchSpeed(a);
    switch (order) {
    case ARMY_RAID:
    case ARMY_ENVOY:
    case ARMY_PATROL:
    case ARMY_RETURNING:
        RouteToPoint(a, x, y, location);
        break;
    case ARMY_GARRISON:
    case ARMY_SIEGE: {
        loc_building* b = location ? loc_FindGroupBuildingAt(location, x, y) : nullptr;
        if (!b) err_FatalError("No Castle !!!!!!");
        RouteToStronghold(a, location, b);
        break;
    }
    case ARMY_ATTACK: {
        loc_building* s = location ? loc_FindClanStrongholdNear(location) : nullptr;
        if (!s) {
            RouteToPoint(a, x, y, location);
            break;
        }
        CKernelPin pinStronghold(s);
        // A stronghold near the target turns the attack into a siege aimed at its cell, but only
        // once a route to it is found.
        if (army_BuildRoute(a, s->mapX, s->mapY)) {
            a->order = ARMY_SIEGE;
            a->moving = 1;
            a->targetLocation = location;
            a->siegeLocation = s->location;
            a->targetX = s->mapX;
            a->targetY = s->mapY;
            a->orderLocation = location;
        }
        break;
    }
    default:
        break;
    }
}

void army_OrderToLocation(army* a, loc_eco* location, uint8_t order) {
    if (!location) return;
    army_GiveOrder(a, location->mapX, location->mapY, location, order);
}

void army_Recall(army* a) {
    if (a->order == ARMY_GUARD) {
        // The caravan names its guard, so the home's sent caravans are searched for the one that
        // points to this army. This must precede the change of order, which is what shows that the
        // army is a guard.
        sent_caravans* node = a->home->sentCaravans;
        if (!node) trace_Error("Guarding the concept of a caravan only");
        caravan* guarded = nullptr;
        for (int k = 0; node && k < a->home->sentCaravanCount; ++k, node = node->next)
            if (node->sent && node->sent->guard == a) guarded = node->sent;
        if (!guarded) trace_Error("Guarding army id not attached to a caravan");
        guarded->guard = nullptr;
    }
    army_DropRoute(a);
    a->order = ARMY_IDLE;
    if (army_IsAtHome(a)) a->moving = 0;
    else army_OrderToLocation(a, a->home, ARMY_RETURNING);
}

// The target location and its list of armies present are left as they are; the next army_GiveOrder
// clears that entry.
void army_ClearOrder(army* a) {
    army_DropRoute(a);
    a->order = ARMY_IDLE;
    a->moving = 0;
}

// ---- the day ---------------------------------------------------------------

void army_DailyUpkeep(army* a) {
    loc_eco* h = a->home;
    const bool training = a->order == ARMY_TRAINING;
    const float t = training ? 1.0f : 0.0f;
    const float target = training ? 1.0f : 0.5f;
    for (army_TroopSlot& s : a->slots) {
        if (s.men <= 0) continue;
        // The rate is for thirty days: 25 men cost 0.2 * 25 / 30, about 0.17 a day, or 0.25 in
        // training.
        const float cost = (0.2f + 0.1f * t) * float(s.men) / 30.0f;
        const float m = h->money;
        if (m >= cost) {
            // Pay moves loyalty by 0.2% of the gap towards the target, so a high value sinks too:
            // 0.8 outside training becomes 0.7994.
            s.loyalty += (target - s.loyalty) * 0.002f;
            h->money -= cost;
            if (training) s.rank += (1.0f - s.rank) * 0.004f;
        } else {
            // Part pay scales both effects: with 0.1 for a cost of 0.25, loyalty falls by 60% of
            // 0.2% and rank gains 40% of its usual step. Slots are paid in order, so the later
            // ones then find no money.
            s.loyalty -= s.loyalty * 0.002f * (cost - m) / cost;
            if (training) s.rank += (1.0f - s.rank) * 0.004f * m / cost;
            h->money = 0.0f;
        }
    }
}

void army_StepOnRoute(army* a) {
    const route_point& p = a->route->points[a->routePosition];
    a->x = float(p.x);
    a->y = float(p.y);
    const uint8_t* layer = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (!layer || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return;
    const int t = layer[size_t(p.y) * size_t(w) + size_t(p.x)];
    if (t >= CLAN_FIRST && t <= CLAN_LAST) territory_CheckArmyEncounter(t, a);
}

void army_MarchOne(army* a) {
    // A battle joined or a list entered on arrival allocates.
    CKernelPin pin(a);
    army_DailyUpkeep(a);
    if (a->moving != 1 || !Marches(a->order)) return;
    // At speed 13 a route of 30 points puts the army on point 13, then 26, and position 39 is past
    // the end, so it arrives on the third day. Points between are skipped, without an encounter
    // check here.
    a->routePosition = num_TruncToInt(float(a->routePosition) + a->speed);
    const route_path* route = a->route;
    if (route && route->points && a->routePosition >= 0 && a->routePosition < route->count) {
        army_StepOnRoute(a);
        return;
    }
    Arrive(a);
}

void army_DailyMarch() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    CKernelPin pinLocation(l);
    // An army reaching home has the clan plan its home's armies again, which
    // may disband any of them, the next one due included.  So the day's
    // marchers are noted by their numbers before the first moves, and each
    // is found in the ring again when its turn comes: one disbanded meanwhile
    // is passed over instead of read from freed memory.  Numbers wrap at
    // ARMY_NUMBER_MAX, so a number's n-th marcher is its n-th army in the ring.
    std::vector<int16_t> marchers;
    army* a = l->armyRing;
    for (int k = 0; a && k < l->armyCount; ++k, a = a->next) marchers.push_back(a->number);
    for (size_t i = 0; i < marchers.size() && l->armyCount > 0; ++i) {
        int64_t before = std::count(marchers.begin(), marchers.begin() + int64_t(i), marchers[i]);
        army* m = l->armyRing;
        // For the second of two armies numbered 7, before starts at 1: the first match lowers it
        // to 0, the second stops the walk and leaves -1. A value still at 0 or more means the army
        // is gone.
        for (int k = 0; m && k < l->armyCount; ++k, m = m->next)
            if (m->number == marchers[i] && before-- == 0) break;
        if (m && before < 0) army_MarchOne(m);
    }
    if (!gBattleList.IsEmpty()) gBattleList.Sort();
}

int army_DailyCostEstimate(const army* a) {
    const float rate = a->order == ARMY_TRAINING ? 0.3f : 0.2f;
    int sum = 0;
    // The sum is cut to a whole number after each slot: three slots of 7 men at 0.2 give 1, 2,
    // then 3, not 4. The rate is not divided by 30, so this covers thirty days of upkeep.
    for (const army_TroopSlot& s : a->slots) sum = num_TruncToInt(float(s.men) * rate + float(sum));
    return sum;
}

void army_DisbandIntoLocation(army* a, loc_eco* location) {
    rmScreen_ArmyReturnEquipment(a, location);
    LeaveTerritory(a);
    int men = 0;
    // Engines are not men: 20 men of type 4 and 2 of type 30 add 20 to the population.
    for (const army_TroopSlot& s : a->slots)
        if (s.men > 0 && s.troopType <= ARMY_TROOP_TYPE_LAST) men += s.men;
    if (location) {
        location->population += float(men);
        location->populationShown += float(men);
        location->jobs[JOB_IDLE] = num_Narrow<int16_t>(location->jobs[JOB_IDLE] + men);
    } else {
        // With no location to take them, the men are counted as gone here, since their slots are
        // emptied before the destructor counts.
        census_Count(CENSUS_ARMY_GONE, -double(men));
    }
    // Its men are home (or gone): the deletion takes nobody with it.
    for (army_TroopSlot& s : a->slots)
        if (s.troopType <= ARMY_TROOP_TYPE_LAST) s.men = 0;
    if (a->leader)
        if (leaders_type* l = leader_Get(a->leader - 1)) l->army = nullptr;
    delete a;
}
