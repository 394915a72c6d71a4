// eco_land.cpp -- the spiral walk that places a location's herds and land
// workers on the cells around it.
#include "strategy/sim/eco_land.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_spiral.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

eco_LandAllocation gEcoLand;
int16_t gEcoJobCaps[JOBCAP_COUNT];

namespace {

// What a pass works: its land value, the head of each herd a whole unit
// holds before the location's land efficiency is applied, and the harvest
// of an arable unit.
struct LandPass {
    int value;
    float head7;
    float head5;
    float head6;
    int16_t arableYield;
};
constexpr LandPass kPass1 = {1, 40.0f, 80.0f, 160.0f, 360};
constexpr LandPass kPass2 = {2, 30.0f, 60.0f, 120.0f, 240};
constexpr LandPass kPass4 = {4, 20.0f, 40.0f, 80.0f, 120};

// What the cells of each land type are: which pass takes them (its land
// value, 0 none), the kind of unit they become and the land weight they add.
struct LandTypeRule {
    int passValue;
    int kind;
    int weight;
};
constexpr LandTypeRule kLandTypes[ECO_LAND_TYPE_LAST + 1] = {
    {1, LAND_PLAIN, 1},   {0, -1, 0},           {4, LAND_ARABLE, 1},  {2, LAND_ARABLE, 2},
    {1, LAND_ARABLE, 3},  {2, LAND_FOREST, 1},  {1, LAND_FOREST, 2},  {2, LAND_MINE, 1},
    {1, LAND_MINE, 2},    {2, LAND_QUARRY, 1},  {1, LAND_QUARRY, 2},
};

int16_t Narrow16(int v) { return num_Narrow<int16_t>(v); }
int16_t Trunc16(float v) { return num_Narrow<int16_t>(num_TruncToInt(v)); }

void AddCap(int cap, int amount) { gEcoJobCaps[cap] = Narrow16(gEcoJobCaps[cap] + amount); }

// A new unit heads the location's land ring: the ring lists the newest first.
void AddUnit(loc_eco* location, int x, int y, int kind, int value, int16_t workers,
             int16_t herd7, int16_t herd5, int16_t herd6, int16_t yield) {
    location->landRing =
        new unit_of_worked_land(location, Narrow16(x), Narrow16(y), kind, value, workers, herd7,
                                herd5, herd6, yield, location->landRing);
}

// The first herd of a pasture unit: a whole unit when the need fills one,
// else the need, leaving share c of the unit free.
void FirstHerd(int16_t* herd, int16_t* need, float capacity, float* c) {
    if (float(*need) >= capacity) {
        *herd = Trunc16(capacity);
        *need = Trunc16(float(*need) - capacity);
        *c = 0.0f;
    } else {
        *herd = *need;
        *c = 1.0f - float(*need) / capacity;
        *need = 0;
    }
}

// A further herd in the free share of a unit.
void RestHerd(int16_t* herd, int16_t* need, float capacity, float headFactor, float spare,
              float* c) {
    const float room = *c * headFactor * spare;
    if (float(*need) >= room) {
        *herd = Narrow16(*herd + num_TruncToInt(room));
        *need = Trunc16(float(*need) - room);
        *c = 0.0f;
    } else {
        *herd = Narrow16(*herd + *need);
        *c -= float(*need) / capacity;
        *need = 0;
    }
}

// Farmland: herds first, each cell one pasture unit, then arable land.
void FarmCell(loc_eco* location, const LandPass& pass, int weight, int x, int y) {
    location->farmLand = Narrow16(location->farmLand + weight);
    eco_LandAllocation& a = gEcoLand;
    const float spare = 2.0f - location->landEfficiency;
    const float k7 = spare * pass.head7;
    const float k5 = spare * pass.head5;
    const float k6 = spare * pass.head6;

    if (a.need7 <= 0 && a.need5 <= 0 && a.need6 <= 0) {
        AddCap(JOBCAP_FARMERS, ECO_ARABLE_WORKERS);
        if (a.farmers > 0) {
            const int16_t workers = std::min<int16_t>(ECO_ARABLE_WORKERS, a.farmers);
            AddUnit(location, x, y, LAND_ARABLE, pass.value, workers, 0, 0, 0, pass.arableYield);
            a.farmers = Narrow16(a.farmers - workers);
        }
        return;
    }

    AddCap(JOBCAP_FARMERS, ECO_PASTURE_HERDERS);
    int16_t herd7 = 0, herd5 = 0, herd6 = 0;
    float c = 1.0f;
    if (a.need7 > 0) {
        const bool partial = float(a.need7) < k7;
        FirstHerd(&herd7, &a.need7, k7, &c);
        if (partial && a.need5 > 0) {
            RestHerd(&herd5, &a.need5, k5, pass.head5, spare, &c);
            if (c > 0.0f && a.need6 > 0) RestHerd(&herd6, &a.need6, k6, pass.head6, spare, &c);
        }
    } else if (a.need5 > 0) {
        const bool partial = float(a.need5) < k5;
        FirstHerd(&herd5, &a.need5, k5, &c);
        if (partial && a.need6 > 0) RestHerd(&herd6, &a.need6, k6, pass.head6, spare, &c);
    } else {
        FirstHerd(&herd6, &a.need6, k6, &c);
    }

    int16_t herders = 0;
    if (a.farmers > 0) {
        const float wanted = (1.0f - c) * float(ECO_PASTURE_HERDERS);
        if (float(a.farmers) >= wanted) {
            a.farmers = Trunc16(float(a.farmers) - wanted);
            herders = Trunc16(wanted);
        } else {
            herders = a.farmers;
            a.farmers = 0;
        }
        location->herdFarmers = Narrow16(location->herdFarmers + herders);
    }
    location->landInUse += 1.0f - c;
    AddUnit(location, x, y, LAND_PASTURE, pass.value, herders, herd7, herd5, herd6, 0);
}

// Mines, quarries and forests: one unit of up to 30 of the job's workers.
void WorkCell(loc_eco* location, int kind, int value, int weight, int x, int y) {
    int16_t* remaining = nullptr;
    int16_t* landWeight = nullptr;
    int cap = 0;
    switch (kind) {
    case LAND_MINE:
        remaining = &gEcoLand.miners;
        landWeight = &location->mineLand;
        cap = JOBCAP_MINERS;
        break;
    case LAND_QUARRY:
        remaining = &gEcoLand.quarrymen;
        landWeight = &location->quarryLand;
        cap = JOBCAP_QUARRYMEN;
        break;
    default:
        remaining = &gEcoLand.foresters;
        landWeight = &location->forestLand;
        cap = JOBCAP_FORESTERS;
        break;
    }
    AddCap(cap, ECO_UNIT_WORKERS);
    *landWeight = Narrow16(*landWeight + weight);
    if (*remaining > 0) {
        const int16_t workers = std::min<int16_t>(ECO_UNIT_WORKERS, *remaining);
        AddUnit(location, x, y, kind, value, workers, 0, 0, 0, 0);
        *remaining = Narrow16(*remaining - workers);
    }
}

// Plain land feeds few: one cell for each 300 people, part counting whole.
// Its farmers leave the farmers to place, as on arable land, so that no one
// is both on a unit and sent idle.
void PlainCell(loc_eco* location, int x, int y) {
    if (!(float(location->plainLand) < location->population / 300.0f)) return;
    location->plainLand = Narrow16(location->plainLand + 1);
    AddCap(JOBCAP_FARMERS, ECO_UNIT_WORKERS);
    if (gEcoLand.farmers > 0) {
        const int16_t workers = std::min<int16_t>(ECO_UNIT_WORKERS, gEcoLand.farmers);
        AddUnit(location, x, y, LAND_PLAIN, 1, workers, 0, 0, 0, 2);
        gEcoLand.farmers = Narrow16(gEcoLand.farmers - workers);
    }
}

void AllocCell(loc_eco* location, const LandPass& pass, int landType, int x, int y) {
    if (!location || landType < 0 || landType > ECO_LAND_TYPE_LAST) return;
    const LandTypeRule& rule = kLandTypes[landType];
    if (rule.passValue != pass.value) return;
    switch (rule.kind) {
    case LAND_ARABLE:
        FarmCell(location, pass, rule.weight, x, y);
        break;
    case LAND_PLAIN:
        PlainCell(location, x, y);
        break;
    default:
        WorkCell(location, rule.kind, pass.value, rule.weight, x, y);
        break;
    }
}

using CellHandler = void (*)(loc_eco*, int, int, int);

// One pass over the location's own cells, nearest rings first.
void WalkSpiral(loc_eco* location, int radius, CellHandler handler) {
    const uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    if (!land) return;
    loc_WalkOwnCells(location, radius,
                     [&](int x, int y, size_t at) { handler(location, land[at], x, y); });
}

}  // namespace

void eco_SumLandWorkers() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    l->landWorkers = Narrow16(l->jobs[JOB_FARMERS] + l->jobs[JOB_MINERS] +
                              l->jobs[JOB_FORESTERS] + l->jobs[JOB_QUARRYMEN]);
}

void eco_SumCraftWorkers() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    l->craftWorkers = Narrow16(l->jobs[JOB_BAKERS] + l->jobs[JOB_ARMOURERS] +
                               l->jobs[JOB_JEWELLERS] + l->jobs[JOB_TAILORS] +
                               l->jobs[JOB_BUILDERS]);
}

void eco_ZeroLandJobCaps() {
    for (int cap : {JOBCAP_FARMERS, JOBCAP_MINERS, JOBCAP_QUARRYMEN, JOBCAP_FORESTERS})
        gEcoJobCaps[cap] = 0;
}

void eco_TakeWorkersToPlace(const loc_eco* location) {
    if (!location) return;
    gEcoLand.farmers = location->jobs[JOB_FARMERS];
    gEcoLand.miners = location->jobs[JOB_MINERS];
    gEcoLand.quarrymen = location->jobs[JOB_QUARRYMEN];
    gEcoLand.foresters = location->jobs[JOB_FORESTERS];
}

void eco_TakeHerdNeeds(const loc_eco* location) {
    if (!location) return;
    gEcoLand.need5 = Trunc16(location->stock5);
    gEcoLand.need6 = Trunc16(location->stock6);
    gEcoLand.need7 = Trunc16(location->stock7);
}

void eco_AllocateWorkedLand(loc_eco* location) {
    if (!location) return;
    eco_ClearWorkedLand(location);
    eco_ScanWorkedLand(location);
}

void eco_ClearWorkedLand(loc_eco* location) {
    if (!location) return;
    location->farmLand = 0;
    location->mineLand = 0;
    location->quarryLand = 0;
    location->forestLand = 0;
    location->plainLand = 0;
    location->herdFarmers = 0;
    location->landInUse = 0.0f;
    // The ring is taken apart here rather than through the units' own
    // bookkeeping, so that a unit counted elsewhere cannot stall the loop.
    while (unit_of_worked_land* unit = location->landRing) {
        unit_of_worked_land* next = unit->next != unit ? unit->next : nullptr;
        delete unit;
        location->landRing = next;
    }
}

void eco_ScanWorkedLand(loc_eco* location) {
    if (!location) return;
    // The walk makes units, which may compact the heap, while it holds the
    // location's address.
    const CKernelPin pin(location);
    const int radius = num_TruncToInt(mapView_WorkRadius(location));
    WalkSpiral(location, radius, eco_AllocLandValue1);
    WalkSpiral(location, radius, eco_AllocLandValue2);
    WalkSpiral(location, radius, eco_AllocLandValue4);
    eco_FinishLandAllocation(location);
}

void eco_AllocLandValue1(loc_eco* location, int landType, int x, int y) {
    AllocCell(location, kPass1, landType, x, y);
}

void eco_AllocLandValue2(loc_eco* location, int landType, int x, int y) {
    AllocCell(location, kPass2, landType, x, y);
}

void eco_AllocLandValue4(loc_eco* location, int landType, int x, int y) {
    AllocCell(location, kPass4, landType, x, y);
}

void eco_FinishLandAllocation(loc_eco* location) {
    if (!location) return;
    location->pastureNeed = float(gEcoLand.need5) * 0.0125f + float(gEcoLand.need6) * 0.00625f +
                            float(gEcoLand.need7) * 0.025f;
    const struct {
        int job;
        int16_t* unplaced;
    } jobs[] = {{JOB_FARMERS, &gEcoLand.farmers},
                {JOB_MINERS, &gEcoLand.miners},
                {JOB_QUARRYMEN, &gEcoLand.quarrymen},
                {JOB_FORESTERS, &gEcoLand.foresters}};
    for (const auto& j : jobs) {
        location->jobs[j.job] = Narrow16(location->jobs[j.job] - *j.unplaced);
        location->jobs[JOB_IDLE] = Narrow16(location->jobs[JOB_IDLE] + *j.unplaced);
    }
}

void eco_CapJobCaps(int population) {
    for (int16_t& cap : gEcoJobCaps)
        if (cap > population) cap = Narrow16(population);
}
