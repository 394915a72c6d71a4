// loc_eco.cpp -- the location record: creation, the ring, deletion and
// relocation.
#include "strategy/sim/census.h"
#include "strategy/sim/loc_eco.h"

#include "strategy/sim/prisoner.h"
#include "strategy/sim/ring_links.h"

#include <cstring>

#include "strategy/sim/clan_locations.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_rehome.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

loc_eco::loc_eco(const char* locName, int flag, int owner, const loc_Position& position,
                 float people, float cash, const loc_TradeExperience& experience,
                 loc_eco* neighbour) {
    (void)flag;  // the creators pass it; nothing in the record keeps it
    // A serial is never given twice: once a location has been given up the
    // count is no longer above every serial in use.
    int16_t highest = 0;
    const loc_eco* l = gStrat.currentLocation;
    for (int i = 0; l && i < gStrat.locationCount; ++i, l = l->next)
        if (l->serial > highest) highest = l->serial;
    ring_LinkBefore(this, neighbour);
    ++gStrat.locationCount;
    serial = gStrat.locationCount > highest ? gStrat.locationCount : int16_t(highest + 1);

    std::memset(name, 0, sizeof name);
    if (locName) std::strncpy(name, locName, sizeof name - 1);
    clan = static_cast<uint8_t>(owner);
    mapX = position.x;
    mapY = position.y;
    territory = position.territory;
    population = people;
    money = cash;
    builderExp = experience.builders;
    bakerExp = experience.bakers;
    armourerExp = experience.armourers;
    jewellerExp = experience.jewellers;
    tailorExp = experience.tailors;

    prisoners.Init(LOC_PRISONER_LIST_VALUE, this);

    // Creation values; every other field stays as the heap zero-filled it.
    morale = 1.0f;
    hunger = 0.0f;
    dietImbalance = 1.0f;
    health = 1.0f;
    clothing = 1.0f;
    // Neither starving nor struck by plague: the condition a location
    // starts in, which the food and plague steps change and put back.
    condition = COND_NORMAL;
    incomeRate = 0.15f;
    for (int g = 0; g < GOODS_COUNT; ++g) {
        prices[g].current = goods_BasePrice(g);
        prices[g].pending = goods_BasePrice(g);
    }
    farmingOn = 1;
    quarryProduct = 1;
    forestryOn = 1;
    mineProduct = 1;
    bakerRecipe = 2;
    tailorsOn = 1;
    cull5 = 8;
    cull6 = 10;
    cull7 = 0;
    autoTrade = 1;
    for (uint8_t& share : tradeShares) share = 100;
    rationSize = 1.0f;
    landEfficiency = 0.7f;
    workerScreen[0] = 73;
    workerScreen[1] = 50;
    recipeFactors[0] = 0.1f;
    recipeFactors[1] = 0.2f;
    recipeFactors[2] = 0.0f;
    recipeFactors[3] = 0.0f;

    // The tables exist only within a campaign (they go before the
    // locations at its end): count only while they are there.
    if (clan_record* c = clan_Get(clan)) ++c->locationCount;
    if (territory_record* t = territory_Get(territory)) ++t->locationCount;
    clan_AddLocation(clan, this);
}

void loc_eco::Relocate(const KernelRelocation& relocation) {
    relocation.Move(armyRing);
    armiesPresent.Relocate(relocation);
    neighbours.Relocate(relocation);
    prisoners.Relocate(relocation);
    for (loc_SellerRing& ring : sellerRings) relocation.Move(ring.head);
    relocation.Move(sentCaravans);
    relocation.Move(landRing);
    relocation.Move(buildingRing);
    relocation.Move(next);
    relocation.Move(prev);
}

loc_eco::~loc_eco() {
    // An empty record (the class registry's) was never in the ring.
    if (!next) return;
    // Its caravans find another home while it is still in the ring.  Not
    // while the whole ring goes at the end of a campaign: the clan and
    // territory tables and the routes are gone by then, and so is every
    // home a caravan could pass to.
    if (!gStrat.deletingAll) {
        loc_RehomeCaravans(this);
        loc_RehomeArmies(this);
        census_Count(CENSUS_LOCATION_GONE, -double(population));
    }
    if (clan_record* c = clan_Get(clan)) --c->locationCount;
    if (territory_record* t = territory_Get(territory))
        if (t->locationCount) --t->locationCount;
    if (CClanLocationsList* list = clan_LocationList(clan)) list->Remove(this);
    prisoners.DeleteAll();
    --gStrat.locationCount;
    loc_eco* successor = ring_Unlink(this);
    gStrat.currentLocation = successor;
    // The map view must not keep showing a location that is gone.
    screenLink_ForgetRecord(this);
}
