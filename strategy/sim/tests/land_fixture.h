// land_fixture.h -- a strategic world on a small campaign map of the test's
// own: a territory layer and a land-type layer, and locations whose jobs
// and herds the test sets.
#pragma once

#include <vector>

#include "strategy/sim/eco_land.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/world_fixture.h"

class LandWorld : public StratWorld {
protected:
    // A width x height map of territory 1, every cell of one land type.
    void UseMap(int width, int height, uint8_t landType) {
        mTerritories.assign(size_t(width * height), 1);
        mLand.assign(size_t(width * height), landType);
        gScreenLink.mapWidth = width;
        gScreenLink.mapHeight = height;
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = mTerritories.data();
        gScreenLink.mapLayers[MAP_LAYER_RESOURCE] = mLand.data();
    }
    uint8_t& Land(int x, int y) { return mLand[size_t(y * gScreenLink.mapWidth + x)]; }
    uint8_t& Owner(int x, int y) { return mTerritories[size_t(y * gScreenLink.mapWidth + x)]; }

    // A location of territory 1 whose people are all farmers until the test
    // says otherwise.
    loc_eco* AddWorkers(int x, int y, float population, float landEfficiency = 1.0f) {
        loc_eco* l = AddLocation("L", 1, x, y, population);
        l->jobs[JOB_FARMERS] = int16_t(population);
        l->landEfficiency = landEfficiency;
        return l;
    }

    // The job-cap update's land steps, in their order.
    static void Allocate(loc_eco* l) {
        eco_ZeroLandJobCaps();
        eco_TakeWorkersToPlace(l);
        eco_TakeHerdNeeds(l);
        eco_AllocateWorkedLand(l);
        eco_CapJobCaps(int(l->population));
    }

    // The units in creation order (the ring lists the newest first).
    static std::vector<const unit_of_worked_land*> UnitsOldestFirst(const loc_eco* l) {
        std::vector<const unit_of_worked_land*> units;
        if (!l->landRing) return units;
        const unit_of_worked_land* u = l->landRing->prev;
        do {
            units.push_back(u);
            u = u->prev;
        } while (u != l->landRing->prev);
        return units;
    }

    static int JobSum(const loc_eco* l) {
        int sum = 0;
        for (int16_t j : l->jobs) sum += j;
        return sum;
    }

    std::vector<uint8_t> mTerritories;
    std::vector<uint8_t> mLand;
};
