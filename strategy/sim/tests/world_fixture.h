// world_fixture.h -- a small strategic world in a kernel heap of its own,
// thrown away after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

class StratWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kHeapBytes = 4u << 20;

    // The battle list lives in static data: a battle left by an earlier
    // test would point into a heap that is gone.
    StratWorld() : mKernel(kHeapBytes, kKernelAnyBase) {
        mPrevious = kernel_SetGlobal(&mKernel);
        gBattleList.Reset();
    }
    ~StratWorld() override {
        gBattleList.Reset();
        strat_ResetState();
        screenLink_Reset();
        kernel_SetGlobal(mPrevious);
    }
    void SetUp() override {
        strat_ResetState();
        screenLink_Reset();
    }

    // A location linked before the current one; the first becomes current.
    loc_eco* AddLocation(const char* name, int clan = 1, int x = 0, int y = 0,
                         float population = 100) {
        loc_eco* l = new loc_eco(name, 0, clan, loc_Position{int16_t(x), int16_t(y), 1},
                                 population, 3 * population, loc_TradeExperience{},
                                 gStrat.currentLocation);
        if (!gStrat.currentLocation) loc_MakeCurrent(l);
        return l;
    }

    // Names from the current location round the ring, "" for no ring.
    static std::string RingNames() {
        std::string names;
        loc_eco* start = gStrat.currentLocation;
        if (!start) return names;
        loc_eco* l = start;
        int guard = 0;
        do {
            if (!names.empty()) names += ' ';
            names += l->name;
            EXPECT_EQ(l->next->prev, l) << "ring links disagree at " << l->name;
            l = l->next;
        } while (l != start && ++guard < 1000);
        return names;
    }

    CKernel mKernel;
    CKernel* mPrevious = nullptr;
};
