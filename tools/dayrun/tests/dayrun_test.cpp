// The day runner over a campaign built from the data builder's data: a year
// with every invariant holding, the same stores from two runs, a broken
// invariant caught with its place, and glentool's "strat days".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_text.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/built_data.h"
#include "tools/dayrun/dayrun.h"
#include "tools/tests/tool_run.h"

namespace {

constexpr uint32_t kHeap = 32u << 20;

class DayRun : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        boot_RegisterAll();
        BuildDefaultData();
    }
    static void TearDownTestSuite() { FreeDefaultData(); }
    void SetUp() override {
        ASSERT_TRUE(gBuilt);
        Open();
    }
    void TearDown() override { Close(); }

    // A kernel of its own for each run, so that a second run starts from
    // the same empty heap as the first.
    void Open() {
        mKernel = new CKernel(kHeap, kKernelAnyBase);
        mPrevious = kernel_SetGlobal(mKernel);
        // The strategic game's pointer variables, which a compaction moves.
        loc_RegisterPointers();
        stratText_Register();
        clan_Register();
        route_Register();
        caravan_RegisterPointers();
        mKernel->SetState(STATE_STRATEGIC);
        dad_Init();
        dad_OpenArchive();
        dayRun_Start(0);
    }
    void Close() {
        if (!mKernel) return;
        dayRun_Stop();
        dad_CloseArchive();
        screenLink_Reset();
        strat_ResetState();
        kernel_SetGlobal(mPrevious);
        delete mKernel;
        mKernel = nullptr;
    }

    // Runs the days; the first broken invariant ends the test.
    void Run(int days, std::vector<dayRun_Totals>* totals = nullptr) {
        for (int d = 0; d < days; ++d) {
            dayRun_Totals t;
            dayRun_Fault fault;
            ASSERT_TRUE(dayRun_Day(&t, &fault)) << dayRun_Describe(fault);
            if (totals) totals->push_back(t);
        }
    }

    CKernel* mKernel = nullptr;
    CKernel* mPrevious = nullptr;
};

TEST_F(DayRun, EveryLocationGetsTheJobSplitAndItsLand) {
    loc_eco* start = gStrat.currentLocation;
    loc_eco* l = start;
    int n = 0;
    do {
        SCOPED_TRACE(l->name);
        int sum = 0;
        for (int16_t j : l->jobs) sum += j;
        EXPECT_EQ(sum, num_TruncToInt(l->population));
        EXPECT_GT(l->jobs[JOB_BAKERS], 0);
        EXPECT_GT(l->jobs[JOB_TAILORS], 0);
        EXPECT_GT(l->jobs[JOB_BUILDERS], 0);
        EXPECT_GT(l->jobs[JOB_ARMOURERS], 0);
        EXPECT_NE(l->armourerItem, 0);
        EXPECT_NE(l->jewellerProduct, 0);
        EXPECT_GT(l->landUnitCount, 0);
        ++n;
        l = l->next;
    } while (l != start);
    EXPECT_EQ(n, 61);
    dayRun_Fault fault;
    EXPECT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
}

// The year, then the same year again from a fresh start: the stores, the
// prices and the caravans come out byte for byte the same.  Every day the
// caravan ring's count is its walk and each caravan is in its home's list
// alone (the invariants).
TEST_F(DayRun, AYearOfCampaignOneKeepsEveryInvariantAndRunsAlikeTwice) {
    std::vector<dayRun_Totals> year;
    int mostCaravans = 0, daysSomeCameHome = 0, returning = 0;
    for (int d = 0; d < 365; ++d) {
        const int before = gCaravans.count;
        Run(1, &year);
        if (HasFatalFailure()) return;
        mostCaravans = std::max<int>(mostCaravans, gCaravans.count);
        if (gCaravans.count < before) ++daysSomeCameHome;
        const caravan* c = gCaravans.head;
        for (int i = 0; c && i < gCaravans.count; ++i, c = c->next) returning += c->state == CARAVAN_RETURNING;
    }
    EXPECT_GT(mostCaravans, 10);
    EXPECT_GT(daysSomeCameHome, 30);
    EXPECT_GT(returning, 0);
    ASSERT_EQ(year.size(), 365u);
    EXPECT_EQ(dayRun_DaysRun(), 365);
    EXPECT_EQ(year[0].day, 181);
    EXPECT_EQ(year.back().year, 1281);
    // People are born and die every day and the stores spoil.
    for (const dayRun_Totals& t : year) {
        EXPECT_GT(t.births, 0.0);
        EXPECT_GT(t.deaths, 0.0);
        EXPECT_GE(t.population, 61.0);
    }
    double spoilt = 0;
    for (const dayRun_Totals& t : year) spoilt += t.spoilage;
    EXPECT_GT(spoilt, 0.0);
    // Fed and housed, the people neither die out nor starve.
    EXPECT_GT(year.back().population, 0.5 * year[0].population);
    EXPECT_GT(year.back().food, 0.0);
    const std::string first = dayRun_StoresBytes();

    Close();
    Open();
    Run(365);
    EXPECT_TRUE(dayRun_StoresBytes() == first) << "the second run's stores differ";
}

// Each fault is put in one location after a day, found with its place, and
// taken out again.
TEST_F(DayRun, TheFirstBrokenInvariantIsReportedWithLocationFieldAndDay) {
    Run(2);
    loc_eco* l = gStrat.currentLocation->next->next;
    const std::string name = l->name;
    struct Case {
        const char* field;
        std::function<void(loc_eco*, bool)> breakIt;  // false puts it back
    };
    float saved = 0;
    int16_t savedWord = 0;
    const Case cases[] = {
        {"hunger", [&](loc_eco* x, bool b) { b ? (saved = x->hunger, x->hunger = 1.5f) : x->hunger = saved; }},
        {"health", [&](loc_eco* x, bool b) { b ? (saved = x->health, x->health = NAN) : x->health = saved; }},
        {"goods[17]", [&](loc_eco* x, bool b) { b ? (saved = x->stock17, x->stock17 = -1.0f) : x->stock17 = saved; }},
        {"goods[30]", [&](loc_eco* x, bool b) {
             b ? (saved = x->equipment[9], x->equipment[9] = -0.5f) : x->equipment[9] = saved; }},
        {"foodTotal", [&](loc_eco* x, bool b) { b ? (saved = x->foodTotal, x->foodTotal += 3) : x->foodTotal = saved; }},
        {"jobs", [&](loc_eco* x, bool b) { x->jobs[JOB_IDLE] = int16_t(x->jobs[JOB_IDLE] + (b ? 1 : -1)); }},
        {"jobs[3]", [&](loc_eco* x, bool b) {
             x->jobs[JOB_QUARRYMEN] = int16_t(x->jobs[JOB_QUARRYMEN] + (b ? -500 : 500));
             x->jobs[JOB_IDLE] = int16_t(x->jobs[JOB_IDLE] + (b ? 500 : -500)); }},
        {"population", [&](loc_eco* x, bool b) {
             b ? (saved = x->population, x->population += 0.5f) : x->population = saved; }},
        {"built16", [&](loc_eco* x, bool b) { x->built16 = int16_t(x->built16 + (b ? 4 : -4)); }},
        {"landUnitCount", [&](loc_eco* x, bool b) { x->landUnitCount = int16_t(x->landUnitCount + (b ? 1 : -1)); }},
        {"landUnitsByKind[5]", [&](loc_eco* x, bool b) {
             b ? (savedWord = x->landUnitsByKind[5], x->landUnitsByKind[5] = 99) : x->landUnitsByKind[5] = savedWord; }},
        {"offered[4]", [&](loc_eco* x, bool b) {
             b ? (savedWord = x->offered[4], x->offered[4] = -1) : x->offered[4] = savedWord; }},
        {"sentCaravanCount", [&](loc_eco* x, bool b) {
             x->sentCaravanCount = int16_t(x->sentCaravanCount + (b ? 1 : -1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        c.breakIt(l, true);
        dayRun_Fault fault;
        EXPECT_FALSE(dayRun_CheckInvariants(&fault));
        EXPECT_EQ(fault.day, 2);
        EXPECT_EQ(fault.location, name);
        EXPECT_EQ(fault.field, c.field) << dayRun_Describe(fault);
        c.breakIt(l, false);
        EXPECT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
    }
    // And the day itself stops on it.
    l->built16 = int16_t(l->built16 + 4);
    dayRun_Totals t;
    dayRun_Fault fault;
    EXPECT_FALSE(dayRun_Day(&t, &fault));
    l = gStrat.currentLocation->next->next;  // the day may have moved it
    EXPECT_EQ(fault.day, 3);
    EXPECT_EQ(fault.field, "built16");
    EXPECT_NE(dayRun_Describe(fault).find("day 3, location " + name + ": built16 = " + std::to_string(l->built16) +
                                          " (" + std::to_string(l->built16 - 4) + " in the ring)"),
              std::string::npos)
        << dayRun_Describe(fault);
}

TEST_F(DayRun, ACaravanRingCountThatIsNotItsWalkIsReported) {
    Run(20);
    ASSERT_GT(gCaravans.count, 0);
    ++gCaravans.count;
    dayRun_Fault fault;
    EXPECT_FALSE(dayRun_CheckInvariants(&fault));
    EXPECT_EQ(fault.location, "caravans");
    EXPECT_EQ(fault.field, "count");
    --gCaravans.count;
    EXPECT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
}

std::vector<std::vector<std::string>> Rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(DayRun, TheToolPrintsTheDaysTheLocationsStoresAndItsShortages) {
    const std::string name = gStrat.currentLocation->name;
    std::string out;
    ASSERT_EQ(RunTool("strat days 3 --location '" + name + "'", &out), 0) << out;
    const auto rows = Rows(out);
    // Two headers, a line of totals and one of stores a day, then the
    // shortages' header and its 20 series.
    ASSERT_EQ(rows.size(), 2u + 3u * 2u + 21u) << out.substr(0, 600);
    EXPECT_EQ(rows[0].size(), 11u);
    EXPECT_EQ(rows[0][10], "plague");
    EXPECT_EQ(rows[1].size(), 48u);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(rows[size_t(2 + 2 * d)].size(), 11u);
        EXPECT_EQ(rows[size_t(2 + 2 * d)][0], std::to_string(181 + d));
        EXPECT_EQ(rows[size_t(2 + 2 * d)][1], "1280");
        EXPECT_EQ(rows[size_t(3 + 2 * d)].size(), 48u);
        EXPECT_EQ(rows[size_t(3 + 2 * d)][0], "stores");
    }
    EXPECT_EQ(rows[8][0], "shortage");
    EXPECT_EQ(rows.back()[1], "19");

    // Without a location only the totals.
    ASSERT_EQ(RunTool("strat days 2", &out), 0) << out;
    EXPECT_EQ(Rows(out).size(), 3u);
    // The same days run the same.
    std::string again;
    ASSERT_EQ(RunTool("strat days 2", &again), 0);
    EXPECT_EQ(again, out);

    for (const char* bad : {"strat days 0", "strat days x", "strat days 3 --location Nowhere",
                            "strat days 3 --place X", "strat days"}) {
        EXPECT_EQ(RunTool(bad, &out), 2) << bad << "\n" << out;
    }
}

// The rows of one kind ("goods", "caravan", ...).
std::vector<std::vector<std::string>> RowsOf(const std::string& out, const std::string& kind) {
    std::vector<std::vector<std::string>> rows;
    for (auto& row : Rows(out))
        if (!row.empty() && row[0] == kind) rows.push_back(row);
    return rows;
}

TEST_F(DayRun, TheTradeToolShowsTheGoodsTheMarketAndCaravansOutAndBack) {
    std::string out;
    ASSERT_EQ(RunTool("strat trade 90", &out), 0) << out;
    const auto trade = RowsOf(out, "trade");
    ASSERT_EQ(trade.size(), 1u);
    EXPECT_EQ(trade[0][1], "90");
    EXPECT_EQ(trade[0][2], gStrat.currentLocation->name);  // the player's
    const auto goods = RowsOf(out, "goods");
    ASSERT_EQ(goods.size(), 45u);
    for (const auto& g : goods) {
        ASSERT_EQ(g.size(), 7u);
        EXPECT_GE(std::stod(g[3]), 1.0) << g[1];  // no price below 1
        EXPECT_GE(std::stoi(g[5]), 0) << g[1];
    }
    ASSERT_EQ(RowsOf(out, "market").size(), 1u);
    const auto count = RowsOf(out, "caravans");
    ASSERT_EQ(count.size(), 1u);
    const auto caravans = RowsOf(out, "caravan");
    EXPECT_EQ(std::to_string(caravans.size()), count[0][1]);
    int out0 = 0, back = 0;
    for (const auto& c : caravans) {
        ASSERT_EQ(c.size(), 9u);
        out0 += c[3] == "0";
        back += c[3] == "255";
    }
    EXPECT_GT(out0, 0);
    EXPECT_GT(back, 0);

    std::string again;
    ASSERT_EQ(RunTool("strat trade 90 --location Lovat", &again), 0) << again;
    EXPECT_EQ(RowsOf(again, "trade")[0][2], "Lovat");
    EXPECT_EQ(RowsOf(again, "caravan"), caravans);  // the same world, another view

    for (const char* bad : {"strat trade x", "strat trade -1", "strat trade 3 --location Nowhere",
                            "strat trade 3 --place X", "strat trade"}) {
        EXPECT_EQ(RunTool(bad, &out), 2) << bad << "\n" << out;
    }
}

}  // namespace
