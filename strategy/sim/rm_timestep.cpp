// rm_timestep.cpp -- the world's day, in its fixed order, and the frame's
// smaller steps.
#include "strategy/sim/rm_timestep.h"

#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {

// The screens' second panel group is redrawn only on their first views.
constexpr int kPanelGroupViews = 2;

// The construction planning of a changed location keeps what it found.
void PlanConstruction(loc_eco* l) {
    eco_ConstructionPlan plan;
    eco_PlanConstruction(l, ECO_MODE_DAY, &plan);
    l->buildingsUnfinished = num_Narrow<int16_t>(plan.buildings);
    l->partsUnfinished = num_Narrow<int16_t>(plan.parts);
    l->buildingBuilders = plan.buildingPool;
    l->partBuilders = plan.partPool;
}

const rm_DayCalls kReal = {
    rm_FireDueEvents,  clan_DailyTurn,        eco_MarketDrift,       loc_DailyWork,
    loc_PeriodicUpdate, eco_PlanTrade,        eco_PickGoodsOfTheDay, eco_UpdateJobCaps,
    eco_RefreshForecast, loc_StoreForecastChange, PlanConstruction,  eco_UpdatePrices,
    army_DailyMarch,   caravan_DailyPass,     leader_DailyArrival,   leader_DailyLoyalty,
    clan_SumStatistics,
};
const rm_DayCalls* gCalls = &kReal;

// Every routine may allocate, and an allocation may move the records: the
// current location is taken afresh after each call (the heap keeps the
// registered pointer up to date).
loc_eco* Current() { return gStrat.currentLocation; }

// The other locations, each once, from the current one's successor; the
// walk ends back on the location it started from.  The count is taken
// before the walk: a location founded on the way is linked in just before
// its founder, behind the walk, and gets its first day tomorrow.
void OtherLocationsDay() {
    const rm_DayCalls& c = *gCalls;
    const int others = gStrat.locationCount - 1;
    gStrat.currentLocation = Current()->next;
    for (int i = 0; i < others; ++i) {
        c.dailyWork();
        loc_eco* l = Current();
        // A countdown already at or below 0 still comes round.
        if (--l->updateCountdown <= 0) {
            l->updateCountdown = l->updatePeriod;
            if (l->periodicUpdate) c.periodicUpdate(l);
            if (Current()->autoTrade) c.planTrade();
        }
        c.pickGoodsOfTheDay(Current());
        gStrat.currentLocation = Current()->next;
    }
}

// The location that was current: every day its full update, its countdown
// left alone.
void CurrentLocationDay() {
    const rm_DayCalls& c = *gCalls;
    c.dailyWork();
    c.updateJobCaps(Current());
    if (Current()->periodicUpdate) c.periodicUpdate(Current());
    else c.refreshForecast(Current());
    if (Current()->autoTrade) c.planTrade();
    c.pickGoodsOfTheDay(Current());
    c.storeForecastChange(Current());
}

// The armies of every location, each location current in turn; the walk
// counts the ring as it is now, founded locations too.
void ArmiesMarch() {
    const int count = gStrat.locationCount;
    for (int i = 0; i < count && Current(); ++i) {
        gCalls->armiesMarch();
        gStrat.currentLocation = Current()->next;
    }
}

void NewDay() {
    const rm_DayCalls& c = *gCalls;
    c.fireDueEvents();
    c.clanTurn();
    c.marketDrift();
    if (Current()) {
        OtherLocationsDay();
        CurrentLocationDay();
    }
    ArmiesMarch();
    c.caravanPass();
    c.leaderArrival();
    c.leaderLoyalty();
    gScreenLink.redrawNewDay = 1;
    c.sumStatistics();
}

void LocationChanged() {
    const rm_DayCalls& c = *gCalls;
    c.updateJobCaps(Current());
    c.planConstruction(Current());
    gStrat.locationChanged = 0;
    if (Current()->periodicUpdate) c.periodicUpdate(Current());
    else c.refreshForecast(Current());
    gScreenLink.redrawLocationPanels = 1;
    if (gScreenLink.viewNumber < kPanelGroupViews) gScreenLink.redrawPanelGroup = 1;
    gScreenLink.redraw = 1;
    c.updatePrices(Current());
    c.pickGoodsOfTheDay(Current());
}

void ForecastRequested() {
    gStrat.forecastRequested = 0;
    gCalls->refreshForecast(Current());
    gScreenLink.redraw = 1;
    if (gScreenLink.viewNumber < kPanelGroupViews) gScreenLink.redrawPanelGroup = 1;
}

}  // namespace

void rm_TimeStep() {
    if (gCalendar.newDay) NewDay();
    // The flags wait while there is no location to bring up to date.
    else if (!Current()) return;
    else if (gStrat.locationChanged) LocationChanged();
    else if (gStrat.forecastRequested) ForecastRequested();
}

void rm_RunAllLocations() {
    const rm_DayCalls& c = *gCalls;
    const int count = gStrat.locationCount;
    for (int i = 0; i < count && Current(); ++i) {
        gStrat.currentLocation = Current()->next;
        c.periodicUpdate(Current());
        c.dailyWork();
        c.planTrade();
    }
    c.caravanPass();
    c.sumStatistics();
}

void loc_StoreForecastChange(loc_eco* location) {
    if (!location) return;
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
        location->yearChange[s] = gEcoForecast.produced[s] - gEcoForecast.consumed[s];
}

void rm_SetCurrentClan(int clan) { gStrat.currentClan = num_Narrow<uint8_t>(clan); }

void rm_SelectClan(unsigned char clan) { gStrat.currentClan = clan; }

const rm_DayCalls& rm_RealDayCalls() { return kReal; }

void rm_SetDayCalls(const rm_DayCalls* calls) { gCalls = calls ? calls : &kReal; }
