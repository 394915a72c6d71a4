// campaign_year.h -- a year of campaign one on the daily step, for the
// benchmarks that time a part of it as a share of the whole.  The year runs
// in a kernel of its own with the strategic game's pointer variables
// registered there, and gives it back after, so that it neither runs out of
// a heap that an earlier benchmark filled nor leaves its campaign to the
// later ones.  Under the sanitizers the year is a month.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "game/boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_text.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/databuild.h"
#include "tools/dayrun/dayrun.h"
#include "kernel/asan.h"

#if GLEN_ASAN
constexpr int kCampaignYearDays = 30;
#else
constexpr int kCampaignYearDays = 365;
#endif

using CampaignYearClock = std::chrono::steady_clock;

// What a benchmark times of the year: `install` puts its timed calls in
// before the first day and `remove` takes them out after the last, `day`
// runs one day, and `partSeconds` is what its timed calls added up.
struct CampaignYearPart {
    void (*install)();
    void (*day)();
    void (*remove)();
    double* partSeconds;
    const char* shareName;  // the counter that shows the part's share
};

// The default data set, built once into a folder of its own, made the
// current folder on every call: other benchmarks change folders between.
// The strategic game's classes and pointers, registered in the global kernel
// as the program's start registers them.
inline void campaignYear_RegisterStrategic() {
    boot_RegisterAll();
    boot_RegisterStrategicPointers();
}

inline bool campaignYear_BuildData() {
    static const ScratchFolder folder("glen_year_bench");
    static const bool built = [] {
        if (!folder.Made()) return false;
        std::string error;
        return databuild_Build(folder.Path(), std::string(GLEN_SOURCE_DIR) + "/data", &error);
    }();
    return built && chdir(folder.Path().c_str()) == 0;
}

class CampaignYear {
public:
    CampaignYear() : mKernel(kKernelHeapSize, kKernelAnyBase), mPrevious(kernel_SetGlobal(&mKernel)) {}
    ~CampaignYear() {
        screenLink_Reset();
        strat_ResetState();
        mKernel.Reset();
        kernel_SetGlobal(mPrevious);
    }
    CampaignYear(const CampaignYear&) = delete;
    CampaignYear& operator=(const CampaignYear&) = delete;

    // The seconds of the whole year; false when campaign one cannot start.
    bool Run(const CampaignYearPart& part, double* yearSeconds) {
        if (!campaignYear_BuildData()) return false;
        campaignYear_RegisterStrategic();
        mKernel.SetState(STATE_STRATEGIC);
        dad_Init();
        dad_OpenArchive();
        dayRun_Start(0);
        *part.partSeconds = 0;
        part.install();
        const CampaignYearClock::time_point start = CampaignYearClock::now();
        for (int d = 0; d < kCampaignYearDays; ++d) part.day();
        *yearSeconds = std::chrono::duration<double>(CampaignYearClock::now() - start).count();
        part.remove();
        dayRun_Stop();
        return true;
    }

private:
    CKernel mKernel;
    CKernel* mPrevious;
};

// The iteration timed as the part alone or as the whole year: the two sides
// of the share's ratio.
inline void campaignYear_Time(benchmark::State& state, bool wholeYear, const CampaignYearPart& part) {
    for (auto _ : state) {
        double year = 0;
        CampaignYear run;
        if (!run.Run(part, &year)) {
            state.SkipWithError("cannot start campaign one");
            return;
        }
        state.SetIterationTime(wholeYear ? year : *part.partSeconds);
        state.counters["days"] = kCampaignYearDays;
        state.counters[part.shareName] = year > 0 ? *part.partSeconds / year : 0;
        state.counters["year_ms"] = year * 1000.0;
    }
}
