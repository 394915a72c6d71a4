// eco_workforce_search.cpp -- the searches for the fewest workers of a job
// that keep its store from running short over the forecast, and the moves
// and re-runs the allocation makes for every try.
#include <cstdlib>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/eco_workforce_seams.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"

namespace {

eco_WorkforceSeams gSeams = {eco_UpdateJobCaps, eco_RefreshForecast};

// How a try is judged.
enum class Judge {
    Store,    // the minimum against the need, or the store's end against today
    Harvest,  // the food of the fields against the need, by the time of year
};

// One search of the family: the job, its cap (none: the pool alone bounds
// the range), the series it keeps from running short and how a try is judged.
struct SearchRule {
    int job;
    int cap;  // a gEcoJobCaps index, or -1
    int series;
    Judge judge;
};

constexpr int kNoCap = -1;
constexpr SearchRule kMiners = {JOB_MINERS, JOBCAP_MINERS, SERIES_ORE, Judge::Store};
constexpr SearchRule kForesters = {JOB_FORESTERS, JOBCAP_FORESTERS, SERIES_TIMBER, Judge::Store};
constexpr SearchRule kQuarrymen = {JOB_QUARRYMEN, JOBCAP_QUARRYMEN, SERIES_STONE, Judge::Store};
constexpr SearchRule kFarmers = {JOB_FARMERS, kNoCap, SERIES_HARVEST, Judge::Harvest};
constexpr SearchRule kBakers = {JOB_BAKERS, kNoCap, SERIES_FOOD, Judge::Store};

// What the forecast leaves of the series beyond what the location needs.
float Margin(const loc_eco* location, const SearchRule& rule, float need) {
    const eco_Forecast& f = gEcoForecast;
    const int s = rule.series;
    if (rule.judge == Judge::Harvest) {
        const int day = num_TruncToInt(gCalendar.dayOfYear);
        if (day > ECO_HARVEST_FIRST_DAY && day <= ECO_HARVEST_LAST_DAY) return f.lowest[s] - need;
        // Entry 0 of the curve holds the value at the start of the last step.
        return f.curves[s][0] - need;
    }
    if (f.lowestDay[s] >= ECO_SEARCH_EARLIEST_DAY) return f.lowest[s] - need;
    return f.running[s] - eco_SeriesValue(location, s);
}

bool Holds(const loc_eco* location, const SearchRule& rule, float need) {
    // Judged as the 16-bit whole number the margin truncates to: a margin
    // past 32767 wraps, as it always has.
    const int16_t margin = num_Narrow<int16_t>(num_TruncToInt(Margin(location, rule, need)));
    if (margin <= 0) return false;
    return rule.judge != Judge::Harvest || location->jobs[JOB_FARMERS] > location->herdFarmers;
}

// Halves its way to the smallest count that holds: forward while the
// forecast runs short, back while it holds, then single steps.  The count
// stays where the last try left it, not on the last count that held.
// True when it tried a count: nothing after the last try's forecast changes
// the location.
bool Search(loc_eco* location, const SearchRule& rule) {
    if (!location) return false;
    loc_eco* l = location;
    const float need = eco_SeriesNeed(l, rule.series);
    if (l->jobLocks[rule.job] != 0 || gStrat.workerPool <= 0) return false;
    const CKernelPin pin(l);
    int range = gStrat.workerPool;
    if (rule.cap != kNoCap && gEcoJobCaps[rule.cap] < range) range = gEcoJobCaps[rule.cap];
    int step = range / 2;
    int found = 0;
    int lastGood = 0;
    do {
        eco_MoveWorkers(l, rule.job, step);
        eco_RecomputeForWorkforce(l);
        step /= 2;
        if (Holds(l, rule, need)) {
            lastGood = l->jobs[rule.job];
            step = -std::abs(step);
            if (step == 0) found = 1;
        } else {
            step = std::abs(step);
            if (step == 0) {
                step = 1;
                if (found == 0)
                    found = -1;
                else
                    found = lastGood == 0 ? 2 : 1;
            }
        }
    } while (found <= 0);
    return true;
}

}  // namespace

void eco_SetWorkforceSeams(const eco_WorkforceSeams* seams) {
    gSeams = seams ? *seams : eco_WorkforceSeams{eco_UpdateJobCaps, eco_RefreshForecast};
}

void eco_MoveWorkers(loc_eco* location, int job, int n) {
    location->jobs[job] = num_Narrow<int16_t>(location->jobs[job] + n);
    gStrat.workerPool = num_Narrow<int16_t>(gStrat.workerPool - n);
}

void eco_RefreshForWorkforce(loc_eco* location) { gSeams.refreshForecast(location); }

void eco_RecomputeForWorkforce(loc_eco* location) {
    const CKernelPin pin(location);
    gSeams.updateJobCaps(location);
    eco_MoveWorkers(location, JOB_IDLE, -location->jobs[JOB_IDLE]);
    gSeams.refreshForecast(location);
}

bool eco_SearchFarmers(loc_eco* location) { return Search(location, kFarmers); }
bool eco_SearchMiners(loc_eco* location) { return Search(location, kMiners); }
bool eco_SearchForesters(loc_eco* location) { return Search(location, kForesters); }
bool eco_SearchQuarrymen(loc_eco* location) { return Search(location, kQuarrymen); }
bool eco_SearchBakers(loc_eco* location) { return Search(location, kBakers); }
