// loc_create.cpp -- start locations, founded locations and their stores.
#include "strategy/sim/loc_create.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_positions.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/text_db.h"

const loc_GarrisonSlot kLocStartGarrison[LOC_GARRISON_SLOTS] = {
    {0, 17, 8, 0, 0, 0.0f, 0.0f},
    {2, 6, 19, 2, 2, 0.0f, 0.0f},
    {3, 8, 10, 0, 0, 4.0f / 7.0f, 0.4f},
    {5, 17, 4, 0, 0, 2.0f / 7.0f, 0.0f},
    {7, 6, 14, 0, 0, 0.0f, 0.8f},
};
const loc_GarrisonSlot kLocPlayerGarrison = {2, 19, 25, 0, 0, 4.0f / 7.0f, 0.8f};

namespace {

// Equipment a start location holds from the first day, by troop type.
struct StartEquipment {
    int troopType;
    float amount;
};
constexpr StartEquipment kStartEquipment[] = {{0, 4}, {1, 5}, {2, 6}, {15, 5}, {18, 5},
                                              {21, 5}, {22, 5}, {23, 5}};

// The record's block, taken and pinned before the constructor runs, which
// links it into the clan's list (an allocation) before the caller has it.
void* NewLocationBlock() {
    void* at = kernel_New(sizeof(loc_eco));
    if (gKernel && gKernel->IsObject(at)) gKernel->Pin(at);
    return at;
}

const char* Text(int id) {
    const char* t = textDb_Count() ? textDb_Text(id) : nullptr;
    return t ? t : "";
}

void SetName(loc_eco* location, const char* name) {
    std::memset(location->name, 0, sizeof location->name);
    std::strncpy(location->name, name, sizeof location->name - 1);
}

void AppendName(loc_eco* location, const char* part) {
    size_t used = std::strlen(location->name);
    if (used + 1 >= sizeof location->name) return;
    std::strncat(location->name, part, sizeof location->name - 1 - used);
}

// What both kinds of new location share after construction.
void StartWork(loc_eco* l, int people) {
    std::memset(l->jobs, 0, sizeof l->jobs);
    std::memset(l->jobLocks, 0, sizeof l->jobLocks);
    l->jobs[JOB_IDLE] = num_Narrow<int16_t>(people);
    l->updatePeriod = LOC_UPDATE_PERIOD;
    l->updateCountdown = LOC_UPDATE_PERIOD;
    l->periodicUpdate = 1;
    for (loc_SellerRing& ring : l->sellerRings) ring.count = 0;
    // The new location is current while it is built; the player's clan
    // and the update periods stay as they were.
    gStrat.currentLocation = l;
}

// f = r / 16384 (0 to 2) per value when random, else 1.
float StoreFactor(int random) { return random ? float(crand_Next()) / 16384.0f : 1.0f; }
// g = (r + 16384) / 32768 (0.5 to 1.5) per value when random, else 1.
float HerdFactor(int random) { return random ? float(crand_Next() + 16384) / 32768.0f : 1.0f; }

void SetStore(loc_eco* l, int goods, float amount) {
    if (float* field = loc_StockField(l, goods)) *field = amount;
}

void AddRandomBuildings(loc_eco* location, int categoryFlag, int demand, int complete) {
    // Tech 0 always has a type once the lists are built (they refuse to be
    // built otherwise), so the redraws below end; without lists none could.
    const loc_BuildingList* tech0 = loc_BuildingListOf(0, categoryFlag);
    if (!location || !tech0 || tech0->count == 0) return;
    const CKernelPin pin(location);  // each building allocates
    while (demand > 0) {
        int level = num_TruncToInt(double(crand_Next()) * 4.99 * double(location->builderExp) / 32768.0);
        // Experience from outside 0..1 must not reach past the lists.
        if (level < 0) level = 0;
        if (level >= BUILDING_LEVELS) level = BUILDING_LEVELS - 1;
        const loc_BuildingList* list = loc_BuildingListOf(level, categoryFlag);
        if (!list || list->count == 0) continue;  // a level without types: draw again
        const int type = list->types[list->count * crand_Next() / 32768];
        auto* building = new loc_building(type, location->buildingRing, 0);
        location->buildingRing = building;
        if (complete) loc_CompleteBuilding(location, building);
        demand -= categoryFlag == BCAT_64 ? 1 : loc_BuildingAmount(type, categoryFlag);
    }
}

}  // namespace

int loc_StartPopulation(int32_t pixelCount) {
    int p = num_TruncToInt(std::sqrt(double(pixelCount < 0 ? 0 : pixelCount)) * 5.0);
    return p < 1 ? 1 : p;
}

void loc_CreateStartLocations() {
    // The market and the caravan ring of an earlier campaign went with its
    // heap.
    eco_ResetMarket();
    loc_CreateAllStart();
}

void loc_CreateAllStart() {
    gStrat.locationCount = 0;
    eco_SetForecastHorizon(FORECAST_HORIZON_DAYS);
    gStrat.graphHorizon = FORECAST_HORIZON_DAYS;
    int stagger = LOC_STAGGER_START;
    for (int t = clan_CampaignFirst(); t <= clan_CampaignLast(); ++t) {
        const territory_record* tr = territory_Get(t);
        if (!tr) return;
        const loc_StartCell& cell = kLocStartPositions[t - 1];
        loc_eco* l = loc_CreateStart(t, loc_StartPopulation(tr->pixelCount), cell.x, cell.y, tr->owner);
        l->canFound = 1;
        loc_ScatterLandTypes(l);
        if (l->clan == gStrat.currentClan) {
            l->updatePeriod = 1;
            l->updateCountdown = num_Narrow<int16_t>(stagger);
        } else {
            stagger = stagger >= 30 ? 1 : stagger + 1;
            l->updateCountdown = num_Narrow<int16_t>(stagger);
        }
    }
}

loc_eco* loc_CreateStart(int territory, int population, int x, int y, int clan) {
    const int p = population > LOC_START_POPULATION_MAX - 1 ? LOC_START_POPULATION_MAX : population;
    // The stores are drawn before the record exists; it makes no draw.
    loc_eco* l = new (NewLocationBlock()) loc_eco(Text(LOC_START_NAME_TEXT + territory), 0, clan,
                             loc_Position{num_Narrow<int16_t>(x), num_Narrow<int16_t>(y),
                                          num_Narrow<int16_t>(territory)},
                             float(p), float(3 * p), loc_TradeExperience{}, gStrat.currentLocation);
    eco_InitStores(l, p, 1);
    eco_InitLivestock(l, p, 1);
    StartWork(l, p);
    l->plagueDays = 0;
    l->plagueExposure = 0.0f;
    l->plagueStrength = 0.0f;
    if (const clan_record* c = clan_Get(clan)) {
        l->taxRate = c->taxRate;
        l->clanValueB = c->valueB;
        l->clanValueC = c->valueC;
    }
    l->builderShare = l->taxRate;
    loc_InitAgentTraining(l);
    l->tradeWord = 20;
    for (const StartEquipment& e : kStartEquipment) l->equipment[e.troopType] = e.amount;

    crand_Seed(uint32_t(l->serial));
    const int demand = num_TruncToInt(double(p) * 0.8);
    loc_AddRandomBuildings1(l, demand, 1);
    loc_AddRandomBuildings4(l, demand, 1);
    loc_AddRandomBuildings10(l, num_TruncToInt(double(loc_TotalBulkStock(l)) * 0.8), 1);
    loc_AddRandomBuildings20(l, num_TruncToInt(double(loc_TotalEquipmentStock(l)) * 0.8), 1);
    loc_AddRandomBuildings40(l, 1);
    loc_AddStartGarrison(l);

    l->leaderCount = 0;
    const int major = clan_MajorClanIndex(clan);
    const clan_record* c = clan_Get(clan);
    if (major != -1 && c && c->leaderCount == 0) {
        for (uint8_t leader : gScreenLink.leaderPairs[major - 1])
            if (const leaders_type* record = leader_Get(leader))
                leader_AssignToLocation(l, leader, record->worth);
    }
    if (gKernel && gKernel->IsObject(l)) gKernel->Unpin(l);
    return l;
}

loc_eco* loc_CreateFounded(int territory, int x, int y, int clan, int population) {
    const int p = population;
    loc_eco* l = new (NewLocationBlock()) loc_eco(Text(LOC_START_NAME_TEXT + clan), 0, clan,
                             loc_Position{num_Narrow<int16_t>(x), num_Narrow<int16_t>(y),
                                          num_Narrow<int16_t>(territory)},
                             float(p), float(3 * p), loc_TradeExperience{}, gStrat.currentLocation);
    eco_InitStores(l, p, 0);
    eco_InitLivestock(l, p, 0);
    // The money's draw follows the stores', as the founders count it out.
    l->money = float(3 * p) + float(crand_Next() / 15);
    StartWork(l, p);
    l->autoTrade = 1;

    crand_Seed(uint32_t(l->serial));
    // The founders bring their homes with them, as the start locations have
    // theirs: with a single house for all of them their crowding made a
    // plague certain at the first test, and it took most of them.
    loc_AddRandomBuildings1(l, num_TruncToInt(double(p) * 0.8), 1);
    loc_AddRandomBuildings4(l, num_TruncToInt(double(p) * 0.5), 1);
    loc_AddRandomBuildings10(l, loc_TotalBulkStock(l) / 2, 1);
    loc_AddRandomBuildings20(l, loc_TotalEquipmentStock(l) / 2, 1);
    loc_AddRandomBuildings40(l, 1);
    l->leaderCount = 0;
    if (gKernel && gKernel->IsObject(l)) gKernel->Unpin(l);
    return l;
}

void loc_FoundFrom(loc_eco* location, int x, int y, int n) {
    if (!location) return;
    const CKernelPin pin(location);  // the new location and its buildings allocate
    location->foundFlag = 0;
    const float before = location->population;
    const float after = before - float(n);
    // The workers screen's routine takes the founders from the jobs, one at
    // a time round them, through the current location's sliders.
    rmScreen_WorkersLoad();
    rmScreen_WorkersLoadLocks();
    rmScreen_WorkersAddPeople(location, num_TruncToInt(after) - num_TruncToInt(before));
    location->population = after;
    location->populationShown = after;
    loc_eco* founded = loc_CreateFounded(location->territory, x, y, location->clan, n);
    loc_TallyFounded(n);
    // Set to work and planned at once, while it is the current location.
    loc_PeriodicUpdate(founded);
    loc_RandomName(founded);
    // It stands before the location that was current: the walk goes on there.
    gStrat.currentLocation = founded->next;
    clan_SumStatistics();
    // Joining its clan's campaign data comes with the clan data.
}

void loc_RandomName(loc_eco* location) {
    if (!location) return;
    SetName(location, Text(LOC_NAME_FIRST_TEXT + crand_Next() * 42 / 32768));
    if (crand_Next() & 1) AppendName(location, Text(LOC_NAME_MIDDLE_TEXT + crand_Next() * 11 / 32768));
    AppendName(location, Text(LOC_NAME_LAST_TEXT + crand_Next() * 15 / 32768));
}

void eco_InitStores(loc_eco* l, int p, int random) {
    if (!l) return;
    // (p div d) x f + base, goods by goods in this order.
    struct Store {
        int goods, divisor;
        float base;
    };
    static constexpr Store kStores[] = {
        {10, 2, 20}, {1, 2, 20},  {12, 6, 20}, {11, 6, 20}, {13, 4, 20}, {8, 4, 20},
        {9, 3, 20},  {0, 3, 20},  {2, 5, 20},  {4, 20, 20}, {3, 30, 20}, {14, 8, 2},
        {15, 30, 2}, {16, 50, 2},
    };
    for (const Store& s : kStores) SetStore(l, s.goods, float(p / s.divisor) * StoreFactor(random) + s.base);
    for (float& e : l->equipment) e = 0.0f;
    float food = 0.0f;
    for (int goods : {17, 19, 18, 20}) {
        const float amount = float(p / 5) * StoreFactor(random) * 0.25f + 2.0f;
        SetStore(l, goods, amount);
        food += amount;
    }
    l->foodTotal = food;
}

void eco_InitLivestock(loc_eco* l, int p, int random) {
    if (!l) return;
    l->stock5 = float(p / 2) * HerdFactor(random);
    l->stock6 = float(p) * HerdFactor(random);
    l->stock7 = float(p / 40) * HerdFactor(random);
    l->cull5 = 8;
    l->cull6 = 10;
}

void loc_AddRandomBuildings1(loc_eco* l, int demand, int complete) { AddRandomBuildings(l, BCAT_1, demand, complete); }
void loc_AddRandomBuildings4(loc_eco* l, int demand, int complete) { AddRandomBuildings(l, BCAT_4, demand, complete); }
void loc_AddRandomBuildings10(loc_eco* l, int demand, int complete) { AddRandomBuildings(l, BCAT_16, demand, complete); }
void loc_AddRandomBuildings20(loc_eco* l, int demand, int complete) { AddRandomBuildings(l, BCAT_32, demand, complete); }
void loc_AddRandomBuildings40(loc_eco* l, int complete) { AddRandomBuildings(l, BCAT_64, 1, complete); }
