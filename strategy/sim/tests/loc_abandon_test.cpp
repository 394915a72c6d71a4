// Giving a location up, as the player may: the serials of the places that
// stay are never given again.
#include "strategy/sim/loc_abandon.h"

#include <gtest/gtest.h>

#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/tests/clan_fixture.h"

namespace {

class LocAbandon : public ClanWorld {
protected:
    void SetUp() override {
        ClanWorld::SetUp();
        // The player's seat is current; clan 2 has a far and a near seat.
        mPlayer = Place("Player", 1, 0, 0, 300, 1);
        mFar = Place("Far", 2, 90, 90, 200, 1);
        mNear = Place("Near", 2, 40, 12, 150, 1);
        gStrat.locationChanged = 0;
    }

    loc_eco* Place(const char* name, int clan, int x, int y, float people, int canFound) {
        loc_eco* l = AddLocation(name, clan, x, y, people);
        l->canFound = canFound;
        for (int16_t& j : l->jobs) j = 0;
        l->jobs[JOB_IDLE] = int16_t(people);
        return l;
    }

    loc_eco *mPlayer = nullptr, *mFar = nullptr, *mNear = nullptr;
};

// A place given up frees its serial's slot in the count, and the next
// location founded must still not share a serial with one that lives.
TEST_F(LocAbandon, ALocationMadeAfterOneIsGivenUpTakesAnUnusedSerial) {
    loc_eco* hamlet = Place("Hamlet", 2, 44, 14, 2.0f, 0);
    loc_eco* last = Place("Last", 2, 60, 60, 80.0f, 0);
    ASSERT_EQ(hamlet->serial, 4);
    ASSERT_EQ(last->serial, 5);
    loc_MakeCurrent(mPlayer);
    loc_GiveUp(hamlet, last);
    loc_MakeCurrent(mPlayer);
    const loc_eco* next = Place("Next", 2, 70, 70, 30.0f, 0);
    EXPECT_EQ(gStrat.locationCount, 5);
    EXPECT_EQ(next->serial, 6);
}

}  // namespace
