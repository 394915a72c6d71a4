// strat_year_bench.cpp -- a year of campaign one from a new campaign, day
// by day as the running game steps it (the calendar a day on, then the
// daily step): its time, the forecasts it runs and the share of the year
// spent forecasting.  The current location's daily re-planning alone runs a
// few dozen one-year forecasts a day, so forecasting should be most of the
// year (bench/ratios.txt holds the bound) and a mean day should stay under
// 16 ms, so that a day run keeps 60 frames a second.
//
// The forecasts are timed by wrapping the forecast's two entry points at
// link time (bench/CMakeLists.txt): every call from outside the forecast's
// own module goes through the wrappers below.  Under the sanitizers the
// year is a month, to keep the test run's once-over short.
//
// The armies' marches and the campaign events are timed through the daily
// step's call table instead: the same year with those two steps wrapped,
// whose share of the year should stay small.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "game/boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/databuild.h"
#include "tools/dayrun/dayrun.h"
#include "kernel/asan.h"

namespace {

#if GLEN_ASAN
constexpr int kDays = 30;
#else
constexpr int kDays = 365;
#endif
constexpr float kDaySeconds = 86400.0f;

// Forecasts run and the time they took, nested calls counted once.
int64_t gForecasts = 0;
double gForecastSeconds = 0;
int gDepth = 0;

using Clock = std::chrono::steady_clock;

template <class Call>
void Timed(Call&& call) {
    if (gDepth++ == 0) {
        const Clock::time_point start = Clock::now();
        call();
        gForecastSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    } else {
        call();
    }
    --gDepth;
}

// The default data set, built once into a folder of its own.
bool BuildData() {
    static const ScratchFolder folder("glen_year_bench");
    static const bool built = [] {
        if (!folder.Made() || chdir(folder.Path().c_str()) != 0) return false;
        std::string error;
        if (!databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error)) return false;
        kernel_Create();
        boot_RegisterAll();
        gKernel->SetState(STATE_STRATEGIC);
        dad_Init();
        dad_OpenArchive();
        return true;
    }();
    return built;
}

// The seconds spent in the armies' marches and the firing of events.
double gArmySeconds = 0;
rm_DayCalls gArmyTimedCalls;

void TimedFireDueEvents() {
    const Clock::time_point start = Clock::now();
    rm_RealDayCalls().fireDueEvents();
    gArmySeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

void TimedArmiesMarch() {
    const Clock::time_point start = Clock::now();
    rm_RealDayCalls().armiesMarch();
    gArmySeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

// A year from a new campaign; the seconds of the whole and of forecasting.
// The worst single day of the last year run, in seconds.
double gWorstDaySeconds = 0;

void RunYear(double* yearSeconds, double* forecastSeconds, int64_t* forecasts) {
    dayRun_Start(0);
    gForecasts = 0;
    gForecastSeconds = 0;
    gWorstDaySeconds = 0;
    const Clock::time_point start = Clock::now();
    for (int d = 0; d < kDays; ++d) {
        const Clock::time_point dayStart = Clock::now();
        calendar_Advance(kDaySeconds);
        rm_TimeStep();
        gWorstDaySeconds = std::max(gWorstDaySeconds, std::chrono::duration<double>(Clock::now() - dayStart).count());
    }
    *yearSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    *forecastSeconds = gForecastSeconds;
    *forecasts = gForecasts;
    dayRun_Stop();
    gKernel->Reset();
}

void Report(benchmark::State& state, double year, int64_t forecasts) {
    state.counters["days"] = kDays;
    state.counters["forecasts"] = double(forecasts);
    state.counters["ms_per_day"] = year * 1000.0 / kDays;
    state.counters["worst_day_ms"] = gWorstDaySeconds * 1000.0;
}

// Runs the year once per iteration and reports it; the forecasting time
// goes to the share counter, or is the iteration's time when it is manual.
void TimeYears(benchmark::State& state, bool forecastingIsTheTime) {
    if (!BuildData()) {
        state.SkipWithError("cannot build the data set");
        return;
    }
    for (auto _ : state) {
        double year = 0, forecasting = 0;
        int64_t forecasts = 0;
        RunYear(&year, &forecasting, &forecasts);
        Report(state, year, forecasts);
        if (forecastingIsTheTime)
            state.SetIterationTime(forecasting);
        else
            state.counters["forecast_share"] = year > 0 ? forecasting / year : 0;
    }
}

void BM_StratYear(benchmark::State& state) { TimeYears(state, false); }

// The same year, timed by the armies' marches and the events alone.
void BM_StratYearArmiesAndEvents(benchmark::State& state) {
    if (!BuildData()) {
        state.SkipWithError("cannot build the data set");
        return;
    }
    gArmyTimedCalls = rm_RealDayCalls();
    gArmyTimedCalls.fireDueEvents = TimedFireDueEvents;
    gArmyTimedCalls.armiesMarch = TimedArmiesMarch;
    for (auto _ : state) {
        double year = 0, forecasting = 0;
        int64_t forecasts = 0;
        gArmySeconds = 0;
        rm_SetDayCalls(&gArmyTimedCalls);
        RunYear(&year, &forecasting, &forecasts);
        rm_SetDayCalls(nullptr);
        Report(state, year, forecasts);
        state.counters["armies_events_share"] = year > 0 ? gArmySeconds / year : 0;
        state.SetIterationTime(gArmySeconds);
    }
}
BENCHMARK(BM_StratYearArmiesAndEvents)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_StratYear)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same year, timed by its forecasting alone.
void BM_StratYearForecasting(benchmark::State& state) { TimeYears(state, true); }
BENCHMARK(BM_StratYearForecasting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The seconds of the route searches made outside a forecast.
double gRouteSeconds = 0;
int64_t gRouteSearches = 0;
void CountSearch(double seconds) {
    ++gRouteSearches;
    if (gDepth == 0) gRouteSeconds += seconds;
}

// The same year shared out on stopwatches of their own: its route searches,
// its forecasts, and the rest of each day (the day less the other two).
// The iteration's time is their sum, so against the year without
// stopwatches it says the parts cover the year and the watches cost
// nothing; the counters give each part's share.
void BM_StratYearPartsApart(benchmark::State& state) {
    if (!BuildData()) {
        state.SkipWithError("cannot build the data set");
        return;
    }
    for (auto _ : state) {
        double year = 0, forecasting = 0;
        int64_t forecasts = 0;
        gRouteSeconds = 0;
        gRouteSearches = 0;
        route_SetSearchObserver(CountSearch);
        RunYear(&year, &forecasting, &forecasts);
        route_SetSearchObserver(nullptr);
        Report(state, year, forecasts);
        const double rest = year - forecasting - gRouteSeconds;
        state.counters["route_searches"] = double(gRouteSearches);
        state.counters["route_share"] = year > 0 ? gRouteSeconds / year : 0;
        state.counters["forecast_share"] = year > 0 ? forecasting / year : 0;
        state.counters["rest_share"] = year > 0 ? rest / year : 0;
        state.SetIterationTime(gRouteSeconds + forecasting + rest);
    }
}
BENCHMARK(BM_StratYearPartsApart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

// The wrapped entry points of the forecast (see bench/CMakeLists.txt).
extern "C" {
void __real__Z15eco_RunForecastP7loc_eco(loc_eco* location);
void __real__Z19eco_RefreshForecastP7loc_eco(loc_eco* location);
void __wrap__Z15eco_RunForecastP7loc_eco(loc_eco* location);
void __wrap__Z19eco_RefreshForecastP7loc_eco(loc_eco* location);
void __wrap__Z15eco_RunForecastP7loc_eco(loc_eco* location) {
    ++gForecasts;
    Timed([&] { __real__Z15eco_RunForecastP7loc_eco(location); });
}
void __wrap__Z19eco_RefreshForecastP7loc_eco(loc_eco* location) {
    ++gForecasts;
    Timed([&] { __real__Z19eco_RefreshForecastP7loc_eco(location); });
}
}
