// rm_timestep.h -- the world's day and the strategic frame's step.  Once per
// frame, right after the calendar has moved on, rm_TimeStep runs the whole
// world's day when a new day has begun, in its fixed order; otherwise it
// brings the current location up to date when the player changed something
// there, or refreshes its forecast when the workforce screen asks.
//
// The day walks the location ring by moving the current location itself,
// so that every routine it calls works on the location being processed;
// when it is done the current location is the one it started from.  Only
// the current location is re-planned every day, every other one when its
// countdown runs out.
#pragma once

class loc_eco;

// Once per strategic frame, after calendar_Advance.
void rm_TimeStep();

// Every location from the current one's successor round to the current one:
// its periodic update, daily work and trade planning, whatever its
// countdown and flags; then the caravans and the clan statistics.  Nothing
// in the game calls it.
void rm_RunAllLocations();

// The location's forecast balances: produced less consumed of each of the
// 20 quantities over the forecast's accounting window.
void loc_StoreForecastChange(loc_eco* location);

// The current-clan byte.  The screens call these when the player's view
// changes clan.
void rm_SetCurrentClan(int clan);
void rm_SelectClan(unsigned char clan);

// What the day calls, one entry per routine, so that a test can watch the
// order and what is current at each call.  The real routines are the
// default.
struct rm_DayCalls {
    void (*fireDueEvents)();
    void (*clanTurn)();
    void (*marketDrift)();
    void (*dailyWork)();  // on the current location
    void (*periodicUpdate)(loc_eco*);
    void (*planTrade)();  // on the current location
    void (*pickGoodsOfTheDay)(loc_eco*);
    void (*updateJobCaps)(loc_eco*);
    void (*refreshForecast)(loc_eco*);
    void (*storeForecastChange)(loc_eco*);
    void (*planConstruction)(loc_eco*);  // stores the counts and pools in it
    void (*updatePrices)(loc_eco*);
    void (*armiesMarch)();  // of the current location
    void (*caravanPass)();
    void (*leaderArrival)();
    void (*leaderLoyalty)();
    void (*sumStatistics)();
};
// The real routines.
const rm_DayCalls& rm_RealDayCalls();
// Null puts the real routines back.
void rm_SetDayCalls(const rm_DayCalls* calls);
