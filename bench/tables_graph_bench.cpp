// The location table drawn with every clan's locations on campaign one
// (collect, sort, draw), beside a plain loop that sorts the same locations
// by name and formats their first rows; and kind 3 of the economy graph
// added and removed over a 365-day horizon, beside the bare running sums of
// the same five curves (bench/ratios.txt holds the bounds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/campaign_year.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_tables.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

namespace {

// ---- the location table on campaign one ----

constexpr int kPanelWidth = 700, kPanelHeight = 500;
// Surface 1 points straight into this buffer while the panel is installed, so it must not be
// resized between InstallPanel and RemovePanel.
std::vector<uint16_t> gPanelPixels;
// There is one slot for the saved state, so installs and removals must alternate: a second install
// in a row would save the benchmark's own panel over the real one.
rmScreen_Panel gSavedInfo;
int16_t gSavedCount = 0;
surface_type gSavedSurface;
double gTableSeconds = 0;
// Sums the formatted lengths, so that the compiler cannot drop the formatting.
size_t gSink = 0;

void InstallPanel() {
    gPanelPixels.assign(size_t(kPanelWidth) * kPanelHeight, 0);
    gSavedInfo = gPanels[PANEL_INFO];
    gSavedCount = gSurfaceCount;
    gSavedSurface = gSurfaces[1];
    surface_type& s = gSurfaces[1];
    s = {};
    s.pixels = reinterpret_cast<uint8_t*>(gPanelPixels.data());
    s.width = kPanelWidth;
    s.height = kPanelHeight;
    // The pitch is in bytes, not pixels: 700 * 2 = 1400.
    s.pitch = kPanelWidth * 2;
    s.bytesPerPixel = 2;
    // Index 1 needs a count of at least 2; a larger count is left as it is.
    gSurfaceCount = std::max<int16_t>(gSurfaceCount, 2);
    gPanels[PANEL_INFO] = {1, 1, 0};
    gShowAll = 1;
    gTableSeconds = 0;
}

void RemovePanel() {
    gShowAll = 0;
    gPanels[PANEL_INFO] = gSavedInfo;
    gSurfaces[1] = gSavedSurface;
    gSurfaceCount = gSavedCount;
}

// Adds to the total rather than replacing it, so the draws of a whole run sum up until the next
// InstallPanel zeroes it.
template <class F>
void Timed(F f) {
    const CampaignYearClock::time_point start = CampaignYearClock::now();
    f();
    gTableSeconds += std::chrono::duration<double>(CampaignYearClock::now() - start).count();
}

void DrawTable() { Timed([] { rmScreen_LocationTableDraw(); }); }

// Each character's cell of pixels written as a glyph would be.
void PlainText(const char* text, int x, int y) {
    // A character is a block 7 wide and 12 high in a cell 8 wide. Text stops where a cell would
    // cross the right edge, so the last cell starts at x = 692 at most. Only the right and bottom
    // edges are checked: x and y must not be negative.
    for (const char* c = text; *c && x + 8 <= kPanelWidth; ++c, x += 8)
        for (int r = 0; r < 12 && y + r < kPanelHeight; ++r)
            std::fill_n(gPanelPixels.data() + size_t(y + r) * kPanelWidth + size_t(x), 7, uint16_t(*c));
}

// The same locations by name, and the first 13 rows' cells as text drawn
// as plain pixel blocks.
void PlainTable() {
    Timed([] {
        std::vector<loc_eco*> rows;
        // The walk takes the start first and ends on coming back to it or on a null link, so a
        // ring and an open list both work. With no current location the table stays empty.
        if (loc_eco* start = gStrat.currentLocation) {
            loc_eco* l = start;
            do {
                rows.push_back(l);
                l = l->next;
            } while (l && l != start);
        }
        // The comparison is bounded by the field's size, so a name that fills its field without a
        // terminator is not read past its end.
        std::sort(rows.begin(), rows.end(),
                  [](const loc_eco* a, const loc_eco* b) { return std::strncmp(a->name, b->name, LOC_NAME_SIZE) < 0; });
        char text[64];
        // Rows are 20 pixels apart from y = 72, so the thirteenth starts at 312 and ends well
        // inside the panel's 500.
        for (size_t k = 0; k < rows.size() && k < 13; ++k) {
            const loc_eco* l = rows[k];
            const int y = 72 + 20 * int(k);
            gSink += size_t(std::snprintf(text, sizeof text, "%.*s", LOC_NAME_SIZE, l->name));
            PlainText(text, 14, y);
            // The casts cut toward zero, and the percent sign comes before its number: a rate of
            // 0.25 prints as %25. snprintf keeps at most 63 characters but returns the uncut
            // length, which is what the sink adds.
            gSink += size_t(std::snprintf(text, sizeof text, "%d %d %d %d %d %d \xA3%d %%%d", l->leaderCount,
                                          l->goodsOfTheDay, l->armyCount, l->condition, int(l->morale * 5.9f),
                                          int(l->population), int(l->money), int(l->incomeRate * 100.0f)));
            PlainText(text, 100, y);
        }
        benchmark::DoNotOptimize(gSink);
    });
}

// This and the plain loop differ only in the middle hook, so their shares compare the two ways of
// drawing.
void BM_LocationTableShowAll(benchmark::State& state) {
    campaignYear_Time(state, false, {InstallPanel, DrawTable, RemovePanel, &gTableSeconds, "table_share"});
}
void BM_LocationTablePlainLoop(benchmark::State& state) {
    campaignYear_Time(state, false, {InstallPanel, PlainTable, RemovePanel, &gTableSeconds, "table_share"});
}

// ---- the graph's kind 3 over 365 days ----

struct GraphScene {
    GraphScene() : kernel(1u << 20, kKernelAnyBase) {
        // Made global before the location is created, so that kernel allocations from here on come
        // from this scene's heap.
        previous = kernel_SetGlobal(&kernel);
        strat_ResetState();
        eco_SetForecastHorizon(365);
        location = new loc_eco("Bench", 0, 1, loc_Position{32, 32, 1}, 400.0f, 1200.0f, loc_TradeExperience{},
                               nullptr);
        gStrat.currentLocation = location;
        // Fixed daily changes from -10 to 10, so the curves both rise and fall: series 2 on day 3
        // gives 53 % 21 - 10 = 1.
        for (int t = 0; t < FORECAST_SERIES_COUNT; ++t)
            for (int d = 0; d < FORECAST_CURVE_DAYS; ++d) gEcoForecast.curves[t][d] = float((t * 7 + d * 13) % 21 - 10);
        rmScreen_GraphSetColours();
    }
    // The graph is cleared while this kernel is still the global one; the kernel itself, being a
    // member, goes only after the body has put the previous one back.
    ~GraphScene() {
        rmScreen_GraphClear();
        gStrat.currentLocation = nullptr;
        strat_ResetState();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    loc_eco* location = nullptr;
};

constexpr int kKind3Lines = 5;

void BM_GraphAddKind3(benchmark::State& state) {
    GraphScene scene;
    for (auto _ : state) {
        rmScreen_GraphAddKind(scene.location, 3);
        // Removing the kind again lets each iteration add it to a graph without it.
        rmScreen_GraphRemoveKind(3);
        benchmark::ClobberMemory();
    }
    // A line has 366 points, today and 365 days on, so an iteration counts 5 * 366 = 1830 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * kKind3Lines * 366);
}

void BM_GraphPlainSums(benchmark::State& state) {
    GraphScene scene;
    static constexpr int kTypes[kKind3Lines] = {0, 2, 3, 1, 5};
    std::vector<float> curves(size_t(kKind3Lines) * 366);
    for (auto _ : state) {
        float peak = 0.0f;
        for (int i = 0; i < kKind3Lines; ++i) {
            float* c = curves.data() + size_t(i) * 366;
            // Day 0 is the present value and each later day adds its change. Series 0 changes by 3
            // and then by -5, so a start of s runs s, s + 3, s - 2. The curve's own day 0 is not
            // used.
            c[0] = eco_SeriesValue(scene.location, kTypes[i]);
            for (int d = 1; d <= 365; ++d) {
                c[d] = c[d - 1] + gEcoForecast.curves[kTypes[i]][d];
                // The peak starts at zero and leaves out day 0, so a line that stays below zero
                // does not move it.
                peak = std::max(peak, c[d]);
            }
        }
        benchmark::DoNotOptimize(peak);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kKind3Lines * 366);
}

}  // namespace

// One iteration each, on manual time, so the figure is the time the run reports and not the wall
// clock around it.
BENCHMARK(BM_LocationTableShowAll)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LocationTablePlainLoop)->UseManualTime()->Iterations(1);
BENCHMARK(BM_GraphAddKind3);
BENCHMARK(BM_GraphPlainSums);
