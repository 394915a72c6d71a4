// strat_year_bench.cpp -- a year of campaign one from a new campaign, day
// by day as the running game steps it (the calendar a day on, then the
// daily step), timed day by day: the mean day and the worst.  At the
// fastest clock the screens run a day a frame, so a day is what a player
// waits for between two frames (bench/ratios.txt holds the budgets).  The
// days are timed by the processor time of the thread that runs them, which
// a busy machine's share of its processors leaves alone.  The counters show
// where the year goes: its forecasts, its route searches and the rest.
//
// The forecasts are timed by wrapping the forecast's two entry points at
// link time (bench/CMakeLists.txt): every call from outside the forecast's
// own module goes through the wrappers below; the route searches through
// the route finder's stopwatch.  Under the sanitizers the year is a month,
// to keep the test run's once-over short.
//
// The armies' marches and the campaign events are timed through the daily
// step's call table instead: the same year with those two steps wrapped,
// whose share of the year should stay small.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/cpu_clock.h"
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

// The seconds of the route searches made outside a forecast.
double gRouteSeconds = 0;
int64_t gRouteSearches = 0;
void CountSearch(double seconds) {
    ++gRouteSearches;
    if (gDepth == 0) gRouteSeconds += seconds;
}

// A year from a new campaign: the seconds of the whole and of forecasting,
// and the processor seconds of its days, of the first and of the worst.
struct Year {
    double seconds = 0;
    double cpuSeconds = 0;
    double forecastSeconds = 0;
    int64_t forecasts = 0;
    double firstDaySeconds = 0;
    // The worst day after the first: the first follows the campaign's
    // set-up, when the screens open, not a running clock.
    double worstDaySeconds = 0;
    int worstDay = 0;
};

Year RunYear() {
    Year year;
    dayRun_Start(0);
    gForecasts = 0;
    gForecastSeconds = 0;
    const Clock::time_point start = Clock::now();
    for (int d = 0; d < kDays; ++d) {
        const double dayStart = bench_ThreadSeconds();
        calendar_Advance(kDaySeconds);
        rm_TimeStep();
        const double day = bench_ThreadSeconds() - dayStart;
        year.cpuSeconds += day;
        if (d == 0) {
            year.firstDaySeconds = day;
        } else if (day > year.worstDaySeconds) {
            year.worstDaySeconds = day;
            year.worstDay = d + 1;
        }
    }
    year.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    year.forecastSeconds = gForecastSeconds;
    year.forecasts = gForecasts;
    dayRun_Stop();
    gKernel->Reset();
    return year;
}

void Report(benchmark::State& state, const Year& year) {
    state.counters["days"] = kDays;
    state.counters["forecasts"] = double(year.forecasts);
    state.counters["ms_per_day"] = year.seconds * 1000.0 / kDays;
    state.counters["cpu_ms_per_day"] = year.cpuSeconds * 1000.0 / kDays;
    state.counters["first_day_ms"] = year.firstDaySeconds * 1000.0;
    state.counters["worst_day_ms"] = year.worstDaySeconds * 1000.0;
    state.counters["worst_day"] = year.worstDay;
    state.counters["forecast_share"] = year.seconds > 0 ? year.forecastSeconds / year.seconds : 0;
}

// Runs the year once per iteration, its searches on the stopwatch, and
// times the iteration as `pick` says.
void TimeYears(benchmark::State& state, double (*pick)(const Year&)) {
    if (!BuildData()) {
        state.SkipWithError("cannot build the data set");
        return;
    }
    for (auto _ : state) {
        gRouteSeconds = 0;
        gRouteSearches = 0;
        route_SetSearchObserver(CountSearch);
        const Year year = RunYear();
        route_SetSearchObserver(nullptr);
        Report(state, year);
        state.counters["route_searches"] = double(gRouteSearches);
        state.counters["route_share"] = year.seconds > 0 ? gRouteSeconds / year.seconds : 0;
        if (pick) state.SetIterationTime(pick(year));
    }
}

void BM_StratYear(benchmark::State& state) { TimeYears(state, nullptr); }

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
        gArmySeconds = 0;
        rm_SetDayCalls(&gArmyTimedCalls);
        const Year year = RunYear();
        rm_SetDayCalls(nullptr);
        Report(state, year);
        state.counters["armies_events_share"] = year.seconds > 0 ? gArmySeconds / year.seconds : 0;
        state.SetIterationTime(gArmySeconds);
    }
}
BENCHMARK(BM_StratYearArmiesAndEvents)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_StratYear)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same year timed by its mean day, and by its worst day after the first.
void BM_StratDayMean(benchmark::State& state) {
    TimeYears(state, [](const Year& year) { return year.cpuSeconds / kDays; });
}
BENCHMARK(BM_StratDayMean)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_StratDayWorst(benchmark::State& state) {
    TimeYears(state, [](const Year& year) { return year.worstDaySeconds; });
}
BENCHMARK(BM_StratDayWorst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
