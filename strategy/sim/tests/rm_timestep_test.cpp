// The world's day through a recording table of its calls: the order, what
// is current at each call, the countdowns, a location founded on the way,
// a ring of one; the location-changed and forecast paths; the forecast
// balances and the screens' small setters.
#include <string>
#include <vector>

#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

std::vector<std::string> gLog;
// What the daily work of a location does besides being recorded.
void (*gOnWork)(loc_eco*) = nullptr;

std::string Name(const loc_eco* l) { return l ? l->name : "none"; }
void Note(const char* what, const loc_eco* l) { gLog.push_back(std::string(what) + ":" + Name(l)); }
void Note(const char* what) { gLog.push_back(what); }

const rm_DayCalls kRecording = {
    [] { Note("events"); },
    [] { Note("clans"); },
    [] { Note("drift"); },
    [] {
        Note("work", gStrat.currentLocation);
        if (gOnWork) gOnWork(gStrat.currentLocation);
    },
    [](loc_eco* l) { Note("periodic", l); },
    [] { Note("trade", gStrat.currentLocation); },
    [](loc_eco* l) { Note("goods", l); },
    [](loc_eco* l) { Note("caps", l); },
    [](loc_eco* l) { Note("forecast", l); },
    [](loc_eco* l) { Note("balances", l); },
    [](loc_eco* l) { Note("construction", l); },
    [](loc_eco* l) { Note("prices", l); },
    [] { Note("march", gStrat.currentLocation); },
    [] { Note("caravans"); },
    [] { Note("arrival"); },
    [] { Note("loyalty"); },
    [] { Note("statistics"); },
};

class TimeStep : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        gLog.clear();
        gOnWork = nullptr;
        gCalendar = {};
        rm_SetDayCalls(&kRecording);
    }
    void TearDown() override { rm_SetDayCalls(nullptr); }

    // A, B and C in ring order, A current, none due for its update.
    void ThreeLocations() {
        mA = AddLocation("A");
        mC = AddLocation("C");  // linked before A: the ring is A, B, C
        mB = new loc_eco("B", 0, 1, loc_Position{0, 0, 1}, 100, 300, loc_TradeExperience{}, mC);
        for (loc_eco* l : {mA, mB, mC}) {
            l->updateCountdown = 10;
            l->autoTrade = 0;
        }
        mB->updatePeriod = mC->updatePeriod = LOC_UPDATE_PERIOD;
        gStrat.locationChanged = 0;
        ASSERT_EQ(RingNames(), "A B C");
    }
    void NewDay() {
        gLog.clear();
        gCalendar.newDay = 1;
        rm_TimeStep();
    }

    loc_eco *mA = nullptr, *mB = nullptr, *mC = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(TimeStep, ANewDayRunsItsStepsInOrderAndEndsOnTheLocationItStartedFrom) {
    ThreeLocations();
    NewDay();
    EXPECT_EQ(gLog, (Log{"events", "clans", "drift",
                         // the others, each with its goods of the day
                         "work:B", "goods:B", "work:C", "goods:C",
                         // the current one: its whole update every day
                         "work:A", "caps:A", "forecast:A", "goods:A", "balances:A",
                         // every location's armies, from the current one
                         "march:A", "march:B", "march:C", "caravans", "arrival", "loyalty", "statistics"}));
    EXPECT_EQ(gStrat.currentLocation, mA);
    EXPECT_EQ(gScreenLink.redrawNewDay, 1);
    EXPECT_EQ(mB->updateCountdown, 9);
    EXPECT_EQ(mA->updateCountdown, 10);  // the current location's is left alone
}

TEST_F(TimeStep, AnExpiredCountdownReloadsAndRunsOnlyWhatTheFlagsAsk) {
    ThreeLocations();
    mB->updateCountdown = 1;
    mB->periodicUpdate = 1;
    mB->autoTrade = 1;
    // Not managed: never re-allocated, only its trade at the countdown.
    mC->updateCountdown = 1;
    mC->autoTrade = 1;
    mA->periodicUpdate = 1;
    mA->autoTrade = 1;
    NewDay();
    EXPECT_EQ(Log(gLog.begin() + 3, gLog.begin() + 16),
              (Log{"work:B", "periodic:B", "trade:B", "goods:B", "work:C", "trade:C", "goods:C", "work:A", "caps:A",
                   "periodic:A", "trade:A", "goods:A", "balances:A"}));
    EXPECT_EQ(mB->updateCountdown, 30);
    EXPECT_EQ(mC->updateCountdown, 30);
    // The next day neither is due.
    NewDay();
    EXPECT_EQ(Log(gLog.begin() + 3, gLog.begin() + 7), (Log{"work:B", "goods:B", "work:C", "goods:C"}));
    EXPECT_EQ(mB->updateCountdown, 29);
}

TEST_F(TimeStep, ALoneLocationGetsOnlyTheCurrentLocationsTreatment) {
    mA = AddLocation("A");
    mA->autoTrade = 0;
    gStrat.locationChanged = 0;
    NewDay();
    EXPECT_EQ(gLog, (Log{"events", "clans", "drift", "work:A", "caps:A", "forecast:A", "goods:A", "balances:A",
                         "march:A", "caravans", "arrival", "loyalty", "statistics"}));
    // With no location at all the day still comes, over no ring.
    strat_ResetState();
    NewDay();
    EXPECT_EQ(gLog, (Log{"events", "clans", "drift", "caravans", "arrival", "loyalty", "statistics"}));
}

TEST_F(TimeStep, ALocationFoundedOnTheWayLiesBehindTheWalkAndMarchesTheSameDay) {
    ThreeLocations();
    // B founds N: it is linked in just before its founder.
    gOnWork = [](loc_eco* l) {
        if (std::string(l->name) != "B" || gStrat.locationCount != 3) return;
        loc_eco* n = new loc_eco("N", 0, 1, loc_Position{0, 0, 1}, 15, 0, loc_TradeExperience{}, l);
        n->updatePeriod = n->updateCountdown = LOC_UPDATE_PERIOD;
        n->autoTrade = 0;
    };
    NewDay();
    EXPECT_EQ(RingNames(), "A N B C");
    EXPECT_EQ(gStrat.currentLocation, mA);
    EXPECT_EQ(Log(gLog.begin() + 3, gLog.begin() + 12),
              (Log{"work:B", "goods:B", "work:C", "goods:C", "work:A", "caps:A", "forecast:A", "goods:A",
                   "balances:A"}));
    EXPECT_EQ(Log(gLog.begin() + 12, gLog.begin() + 16), (Log{"march:A", "march:N", "march:B", "march:C"}));
    // Its first day of work is tomorrow's.
    NewDay();
    EXPECT_EQ(Log(gLog.begin() + 3, gLog.begin() + 9),
              (Log{"work:N", "goods:N", "work:B", "goods:B", "work:C", "goods:C"}));
}

TEST_F(TimeStep, AChangedLocationIsBroughtUpToDateWithoutANewDay) {
    ThreeLocations();
    for (int view : {0, 2}) {
        SCOPED_TRACE(view);
        gScreenLink = screenLink_State{};
        gScreenLink.viewNumber = view;
        gStrat.locationChanged = 1;
        gStrat.forecastRequested = 1;
        gLog.clear();
        rm_TimeStep();
        EXPECT_EQ(gLog, (Log{"caps:A", "construction:A", "forecast:A", "prices:A", "goods:A"}));
        EXPECT_EQ(gStrat.locationChanged, 0);
        EXPECT_EQ(gScreenLink.redrawLocationPanels, 1);
        EXPECT_EQ(gScreenLink.redraw, 1);
        EXPECT_EQ(gScreenLink.redrawPanelGroup, view < 2 ? 1 : 0);
        EXPECT_EQ(gScreenLink.redrawNewDay, 0);
        // The forecast request waits for the next frame.
        EXPECT_EQ(gStrat.forecastRequested, 1);
        gScreenLink = screenLink_State{};
        gScreenLink.viewNumber = view;
        gLog.clear();
        rm_TimeStep();
        EXPECT_EQ(gLog, (Log{"forecast:A"}));
        EXPECT_EQ(gStrat.forecastRequested, 0);
        EXPECT_EQ(gScreenLink.redraw, 1);
        EXPECT_EQ(gScreenLink.redrawPanelGroup, view < 2 ? 1 : 0);
        EXPECT_EQ(gScreenLink.redrawLocationPanels, 0);
        // Then nothing at all.
        gLog.clear();
        rm_TimeStep();
        EXPECT_TRUE(gLog.empty());
    }
    // A managed location gets its periodic update instead of the forecast.
    mA->periodicUpdate = 1;
    gStrat.locationChanged = 1;
    gLog.clear();
    rm_TimeStep();
    EXPECT_EQ(gLog, (Log{"caps:A", "construction:A", "periodic:A", "prices:A", "goods:A"}));
}

TEST_F(TimeStep, RunningAllLocationsIgnoresCountdownsAndFlags) {
    ThreeLocations();
    NewDay();
    gLog.clear();
    rm_RunAllLocations();
    EXPECT_EQ(gLog, (Log{"periodic:B", "work:B", "trade:B", "periodic:C", "work:C", "trade:C", "periodic:A", "work:A",
                         "trade:A", "caravans", "statistics"}));
    EXPECT_EQ(gStrat.currentLocation, mA);
    EXPECT_EQ(mB->updateCountdown, 9);
}

TEST_F(TimeStep, TheBalancesAreWhatTheForecastProducedLessWhatItConsumed) {
    mA = AddLocation("A");
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        gEcoForecast.produced[s] = float(10 * s);
        gEcoForecast.consumed[s] = float(s * s);
    }
    loc_StoreForecastChange(mA);
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) EXPECT_EQ(mA->yearChange[s], float(10 * s - s * s)) << s;
    gEcoForecast = eco_Forecast{};

    rm_SetCurrentClan(42);
    EXPECT_EQ(gStrat.currentClan, 42);
    rm_SelectClan(7);
    EXPECT_EQ(gStrat.currentClan, 7);
}

}  // namespace
