// A location's people from day to day: hunger, health, morale, the four
// terms of the population, the jobs that follow it, and the plague.
#include "strategy/sim/tests/world_fixture.h"

#include <cstring>

#include "kernel/crand.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_population.h"
#include "strategy/sim/news.h"

namespace {

class EcoPopulation : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        gCalendar = calendar_State{};
        crand_Seed(1);
        mLoc = AddLocation("Glen", 1, 0, 0, 100);
        gStrat.currentClan = 1;
    }
    void TearDown() override {
        delete news_Log;
        news_Log = nullptr;
    }

    // Everyone idle but the first jobs, the jobs summing to the people.
    void SetPeople(float population) {
        mLoc->population = mLoc->populationShown = population;
        std::memset(mLoc->jobs, 0, sizeof mLoc->jobs);
        mLoc->jobs[JOB_IDLE] = int16_t(population);
    }
    int JobSum() const {
        int sum = 0;
        for (int16_t j : mLoc->jobs) sum += j;
        return sum;
    }
    // Whether the C library generator was drawn from since it was seeded
    // with the seed.
    static bool Drew(uint32_t seed) {
        const int next = crand_Next();
        crand_Seed(seed);
        return crand_Next() != next;
    }

    loc_eco* mLoc = nullptr;
};

TEST_F(EcoPopulation, HungerFollowsTheRationAndHealthFollowsHunger) {
    struct Case {
        float ration, hunger, expected;
    } cases[] = {
        {1.0f, 0.8f, 0.4f},     // a full ration halves hunger
        {0.0f, 0.2f, 0.4f},     // no food: a quarter of the way to 1
        {0.0f, 1.0f, 1.0f},
        {0.5f, 1.0f / 3.0f, 1.0f / 3.0f},  // the fixed point 0.5 (1 - r) / (0.5 (1 - r) + r)
    };
    for (const Case& c : cases) {
        mLoc->rationReceived = c.ration;
        mLoc->hunger = c.hunger;
        mLoc->health = 1.0f;
        mLoc->dietImbalance = 0.0f;
        eco_UpdateHungerAndHealth(mLoc);
        EXPECT_NEAR(mLoc->hunger, c.expected, 1e-6) << c.ration << " " << c.hunger;
    }
    // Well fed on an even diet, health drifts toward 1 ...
    mLoc->rationReceived = 1.0f;
    mLoc->hunger = 0.0f;
    mLoc->health = 0.5f;
    eco_UpdateHungerAndHealth(mLoc);
    EXPECT_NEAR(mLoc->health, 0.5f + 0.125f * 0.5f + 0.05f * (1 - 0.5625f), 1e-6);
    // ... starving on one food it falls.
    mLoc->rationReceived = 0.0f;
    mLoc->hunger = 1.0f;
    mLoc->health = 1.0f;
    mLoc->dietImbalance = 1.0f;
    eco_UpdateHungerAndHealth(mLoc);
    EXPECT_NEAR(mLoc->health, (1.0f - 0.0625f) * (1.0f - 0.025f), 1e-6);
}

TEST_F(EcoPopulation, MoraleFallsWithIllHealthHungerLevyAndCrowding) {
    struct Case {
        float health, hunger, levy;
        int16_t built4;
        float expected;
    } cases[] = {
        // Each step pulls 1.0 down and back up by a tenth of what is left.
        {1.0f, 0.0f, 0.0f, 100, 1.0f},
        {0.0f, 0.0f, 0.0f, 100, 0.55f},  // 4/9, then 4.5/9 and 4.95/9 back
        {1.0f, 1.0f, 0.0f, 100, 12.0f / 21.0f},  // 11/21, then a tenth of 10/21 back
        {1.0f, 0.0f, 0.1f, 100, (1.0f - 1.0f / 11.0f) * 1.0f + 0.1f * 0.9f * (1.0f / 11.0f)},
        // 100 people in room for 60: (1 - 100 / 140) x 10/101 lost.
        {1.0f, 0.0f, 0.0f, 60, 1.0f - (1.0f - 100.0f / 140.0f) * 10.0f / 101.0f},
    };
    for (const Case& c : cases) {
        mLoc->morale = 1.0f;
        mLoc->health = c.health;
        mLoc->hunger = c.hunger;
        mLoc->incomeRate = c.levy;
        mLoc->built4 = c.built4;
        eco_UpdateMorale(mLoc);
        EXPECT_NEAR(mLoc->morale, c.expected, 1e-6) << c.health << " " << c.hunger << " " << c.levy << " "
                                                    << c.built4;
    }
}

TEST_F(EcoPopulation, TheFourTermsAreStoredAndApplied) {
    SetPeople(730.6f);
    mLoc->health = 0.9f;
    mLoc->morale = 0.8f;
    mLoc->cover1 = 1.0f;  // no outbreak on a test day
    eco_UpdatePopulation(mLoc);
    EXPECT_NEAR(mLoc->births, 730 * 0.02 / 365, 1e-6);
    EXPECT_NEAR(mLoc->deaths, 730 * 0.01 / 365 + 3.0 * 730.6 * 0.01 / 365, 1e-5);
    EXPECT_NEAR(mLoc->immigrants, 730 * 0.64 * 0.25 / 365, 1e-5);
    EXPECT_NEAR(mLoc->emigrants, 730 * 0.04 * 0.5 / 365, 1e-6);
    const float expected = 730.6f + mLoc->births + mLoc->immigrants - mLoc->deaths - mLoc->emigrants;
    EXPECT_FLOAT_EQ(mLoc->population, expected);
    EXPECT_EQ(mLoc->populationShown, mLoc->population);
    EXPECT_EQ(JobSum(), 730);
}

TEST_F(EcoPopulation, ThePopulationStaysWithinOneAndTwoThousandAndTheJobsFollow) {
    struct Case {
        float population, health, morale, expected;
    } cases[] = {
        {1.0f, 1.0f, 0.5f, 1.0f},     // terms too small to move a whole person
        {1.0f, 0.0f, 0.0f, 1.0f},     // would fall below 1
        {1.01f, 0.0f, 0.0f, 1.0f},
        {1999.5f, 1.0f, 1.0f, 2000.0f},
        {2100.0f, 1.0f, 1.0f, 2000.0f},  // above 2000: exactly 2000
    };
    for (const Case& c : cases) {
        SetPeople(c.population);
        mLoc->jobs[JOB_IDLE] = 0;
        // The people spread over the ten jobs, farmers locked.
        for (int j = 0; j < JOB_COUNT; ++j) mLoc->jobs[j] = int16_t(int(c.population) / JOB_COUNT);
        mLoc->jobs[JOB_IDLE] = int16_t(mLoc->jobs[JOB_IDLE] + int(c.population) % JOB_COUNT);
        mLoc->jobLocks[JOB_FARMERS] = 1;
        const int16_t farmers = mLoc->jobs[JOB_FARMERS];
        mLoc->health = c.health;
        mLoc->morale = c.morale;
        mLoc->cover1 = 1.0f;
        eco_UpdatePopulation(mLoc);
        EXPECT_NEAR(mLoc->population, c.expected, 1e-3) << c.population;
        EXPECT_EQ(JobSum(), int(mLoc->population)) << c.population;
        for (int16_t j : mLoc->jobs) EXPECT_GE(j, 0);
        if (c.population > 100) {
            EXPECT_EQ(mLoc->jobs[JOB_FARMERS], farmers) << "locked";
        }
    }
    // The hundred who went above 2000 came out of the nine unlocked jobs in
    // turn, not all from one.
    EXPECT_EQ(mLoc->population, 2000.0f);
    for (int j = 1; j < JOB_COUNT; ++j) EXPECT_GE(mLoc->jobs[j], 198) << j;
}

TEST_F(EcoPopulation, ThePlagueIsTestedOnOneDayInEightBySerial) {
    struct Case {
        int serial;
        float day;
        bool tested;
    } cases[] = {
        {16, 0.0f, true},  {16, 8.0f, true},  {16, 16.9f, true}, {16, 1.0f, false}, {16, 7.5f, false},
        {16, 364.0f, false}, {3, 3.0f, true}, {3, 11.2f, true},  {3, 4.0f, false},  {11, 3.0f, true},
        {7, 359.0f, true}, {7, 360.0f, false},
    };
    for (const Case& c : cases) {
        mLoc->serial = int16_t(c.serial);
        gCalendar.dayOfYear = c.day;
        mLoc->plagueDays = 0;
        mLoc->plagueExposure = 0.3f;
        mLoc->health = 1.0f;
        mLoc->cover1 = 0.999f;  // 0.94 x 32767 cannot reach it: no outbreak
        crand_Seed(77);
        eco_PlagueCheck(mLoc);
        EXPECT_EQ(Drew(77), c.tested) << c.serial << " day " << c.day;
        EXPECT_FLOAT_EQ(mLoc->plagueExposure, 0.288f) << "decays every day";
        EXPECT_EQ(mLoc->plagueDays, 0);
    }
}

TEST_F(EcoPopulation, AnOutbreakNeedsTheDrawAboveHealthTimesHousing) {
    gCalendar.dayOfYear = 0.0f;
    mLoc->serial = 8;
    // Without housing any draw above 0 starts one.
    mLoc->cover1 = 0.0f;
    mLoc->health = 1.0f;
    crand_Seed(5);
    const int r = crand_Next();
    const int strengthDraw = crand_Next();
    ASSERT_GT(r, 0);
    crand_Seed(5);
    eco_PlagueCheck(mLoc);
    EXPECT_EQ(mLoc->plagueDays, 1);
    EXPECT_EQ(mLoc->condition, COND_PLAGUE);
    EXPECT_FLOAT_EQ(mLoc->plagueStrength, float((strengthDraw + 30) & 63) * 0.2f + 30.0f);
    // Healthy and housed, with no exposure, no draw can reach it.
    mLoc->plagueDays = 0;
    mLoc->condition = COND_NORMAL;
    mLoc->cover1 = 0.999f;
    mLoc->plagueExposure = 0.0f;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        crand_Seed(seed);
        eco_PlagueCheck(mLoc);
    }
    EXPECT_EQ(mLoc->plagueDays, 0);
}

TEST_F(EcoPopulation, ThePlaguesDaysKillAndItRecedesWithAPageForThePlayer) {
    news_Log = new news_system();
    SetPeople(1000.0f);
    mLoc->health = 0.8f;
    mLoc->cover1 = 0.5f;
    // The outbreak is posted for the player's own location.
    crand_Seed(3);
    eco_PlagueOutbreak(mLoc);
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_STREQ(gEventPages[0].text, "Plague has broken out");
    EXPECT_EQ(gEventPages[0].category, 0);
    EXPECT_EQ(gEventPages[0].kind, 0);
    EXPECT_EQ(gEventPages[0].buttonSet, 3);
    EXPECT_EQ(news_Log->count, 1);

    // The first day kills 0.0001 x strength x population x (2 - cover1 x
    // health), before the counters move.
    mLoc->plagueStrength = 40.0f;
    const float deaths = eco_PlagueDay(mLoc);
    EXPECT_NEAR(deaths, 0.0001 * 40 * 1000 * (2 - 0.4), 1e-4);
    EXPECT_EQ(mLoc->plagueDays, 2);
    EXPECT_EQ(mLoc->plagueStrength, 39.0f);
    EXPECT_NEAR(eco_PlagueDay(mLoc), 0.0001 * 2 * 39 * 1000 * 1.6, 1e-4);

    // While it runs the deaths include it and no outbreak is drawn.
    crand_Seed(9);
    mLoc->plagueStrength = 0.5f;
    const float withPlague = eco_Deaths(mLoc);
    EXPECT_FALSE(Drew(9));
    EXPECT_NEAR(withPlague, 1000 * 0.01 / 365 + 3.0 * 1000 * 0.04 / 365 + 0.0001 * 3 * 0.5 * 1000 * 1.6, 1e-4);
    // Below 0 it recedes.
    EXPECT_EQ(mLoc->plagueDays, 0);
    EXPECT_EQ(mLoc->condition, COND_NORMAL);
    ASSERT_EQ(gEventQueue.count, 2);
    EXPECT_STREQ(gEventPages[1].text, "Plague has receded");
    EXPECT_EQ(news_Log->count, 2);

    // Another clan's plague comes and goes without a page.
    mLoc->clan = 2;
    eco_PlagueOutbreak(mLoc);
    mLoc->plagueStrength = 0.0f;
    eco_PlagueDay(mLoc);
    EXPECT_EQ(mLoc->plagueDays, 0);
    EXPECT_EQ(gEventQueue.count, 2);
}

TEST_F(EcoPopulation, TheDayRunsHungerMoraleAndNumbersInOrder) {
    SetPeople(500.0f);
    mLoc->rationReceived = 0.0f;
    mLoc->hunger = 0.0f;
    mLoc->health = 1.0f;
    mLoc->morale = 1.0f;
    mLoc->incomeRate = 0.0f;
    mLoc->built4 = 1000;
    mLoc->cover1 = 1.0f;
    eco_DailyPopulation(mLoc);
    // Hunger came first (0.25), so morale and the emigrants already felt it.
    EXPECT_FLOAT_EQ(mLoc->hunger, 0.25f);
    EXPECT_LT(mLoc->morale, 1.0f);
    EXPECT_GT(mLoc->emigrants, 0.0f);
    EXPECT_LT(mLoc->health, 1.0f);
}

}  // namespace
