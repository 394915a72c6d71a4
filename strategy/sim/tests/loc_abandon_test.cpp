// Giving up the computer clans' founded places that have dwindled to a
// handful: which places qualify, and where their survivors go.
#include "strategy/sim/loc_abandon.h"

#include <gtest/gtest.h>

#include "strategy/sim/clan_armies.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/tests/clan_fixture.h"

namespace {

class LocAbandon : public ClanWorld {
protected:
    void SetUp() override {
        ClanWorld::SetUp();
        clan_ResetPeopleMoved();
        // The player's seat is current; clan 2 has a far and a near seat.
        mPlayer = Place("Player", 1, 0, 0, 300, 1);
        mFar = Place("Far", 2, 90, 90, 200, 1);
        mNear = Place("Near", 2, 40, 12, 150, 1);
        gStrat.locationChanged = 0;
    }
    void TearDown() override { clan_ResetPeopleMoved(); }

    loc_eco* Place(const char* name, int clan, int x, int y, float people, int canFound) {
        loc_eco* l = AddLocation(name, clan, x, y, people);
        l->canFound = canFound;
        for (int16_t& j : l->jobs) j = 0;
        l->jobs[JOB_IDLE] = int16_t(people);
        return l;
    }

    loc_eco *mPlayer = nullptr, *mFar = nullptr, *mNear = nullptr;
};

// Only a founded place of a computer clan below five people or starved
// below the health at which a housed place breaks out in plague by itself,
// whose clan keeps another place, is given up.
TEST_F(LocAbandon, OnlyAComputerClansDwindledFoundedPlaceWithASisterQualifies) {
    struct Case {
        const char* row;
        int clan;
        float people;
        float health;
        int canFound;
        bool dwindled;
    } cases[] = {
        {"four and a bit, founded", 2, 4.9f, 1.0f, 0, true},
        {"one, founded", 2, 1.0f, 1.0f, 0, true},
        {"five, founded", 2, 5.0f, 1.0f, 0, false},
        {"thirty starved, founded", 2, 30.0f, 0.63f, 0, true},
        {"thirty hungry, founded", 2, 30.0f, 0.64f, 0, false},
        {"a seat of one", 2, 1.0f, 1.0f, 1, false},
        {"a starved seat", 2, 30.0f, 0.5f, 1, false},
        {"the player's founded place", 1, 2.0f, 0.5f, 0, false},
        {"a clan's only place", 3, 2.0f, 0.5f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        loc_eco* l = Place("Hamlet", c.clan, 44, 14, c.people, c.canFound);
        l->health = c.health;
        EXPECT_EQ(loc_IsDwindled(l), c.dwindled);
        delete l;
        loc_MakeCurrent(mPlayer);
    }
}

// The survivors join the nearest place of their clan as idle people,
// counted as moved for the day's checks; the place is gone from the ring
// and its clan's list, and the player's location stays current.
TEST_F(LocAbandon, TheSurvivorsJoinTheNearestPlaceOfTheirClan) {
    loc_eco* hamlet = Place("Hamlet", 2, 44, 14, 4.75f, 0);
    loc_eco* thriving = Place("Thriving", 2, 46, 16, 40.0f, 0);
    ASSERT_EQ(clan_LocationList(2)->Count(), 4);
    loc_MakeCurrent(mPlayer);

    EXPECT_EQ(loc_AbandonDwindled(), 1);
    EXPECT_EQ(RingNames(), "Player Far Near Thriving");
    EXPECT_EQ(gStrat.currentLocation, mPlayer);
    EXPECT_EQ(gStrat.locationCount, 4);
    EXPECT_EQ(clan_LocationList(2)->Count(), 3);
    // Thriving (squared distance 8) is nearer than Near (20): four whole
    // people go, the fraction is lost with the place.
    EXPECT_EQ(thriving->population, 44.0f);
    EXPECT_EQ(thriving->populationShown, 44.0f);
    EXPECT_EQ(thriving->jobs[JOB_IDLE], 44);
    EXPECT_EQ(clan_PeopleMoved(thriving), 4);
    EXPECT_EQ(mNear->population, 150.0f);
    (void)hamlet;  // deleted
    // Nothing is left to give up.
    EXPECT_EQ(loc_AbandonDwindled(), 0);
    EXPECT_EQ(gStrat.locationCount, 4);
}

// A place given up frees its serial's slot in the count, and the next
// location founded must still not share a serial with one that lives.
TEST_F(LocAbandon, ALocationMadeAfterOneIsGivenUpTakesAnUnusedSerial) {
    loc_eco* hamlet = Place("Hamlet", 2, 44, 14, 2.0f, 0);
    loc_eco* last = Place("Last", 2, 60, 60, 80.0f, 0);
    ASSERT_EQ(hamlet->serial, 4);
    ASSERT_EQ(last->serial, 5);
    loc_MakeCurrent(mPlayer);
    ASSERT_EQ(loc_AbandonDwindled(), 1);
    const loc_eco* next = Place("Next", 2, 70, 70, 30.0f, 0);
    EXPECT_EQ(gStrat.locationCount, 5);
    EXPECT_EQ(next->serial, 6);
}

}  // namespace
