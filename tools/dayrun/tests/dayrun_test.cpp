// The world's days over both campaigns built from the data builder's data,
// on the game's own daily step: every invariant holding day by day, the
// same world from two runs and from a heap image reloaded at another base
// midway, a broken invariant caught with its place, and glentool's "strat
// days".  Under the sanitizers the runs are a few weeks long; the optimised
// build runs the whole year.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/census.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/loc_abandon.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "strategy/sim/run_state.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/messenger.h"
#include "ai/runtime/ai_object.h"
#include "kernel/crand.h"
#include "kernel/random.h"
#include "strategy/sim/scout.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_text.h"
#include "gfx2d/background.h"
#include "gfx2d/spritebank.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/event_queue.h"
#include "strategy/screens/rm_state.h"
#include "platform/display/display.h"
#include "kernel/block_chain.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/tests/built_data.h"
#include "tools/dayrun/dayrun.h"
#include "tools/tests/tool_run.h"
#include "kernel/asan.h"

namespace {

constexpr uint32_t kHeap = 32u << 20;
#if GLEN_ASAN
constexpr int kDays = 40;       // the short form
constexpr int kImageDay = 10;   // then thirty days on
#else
constexpr int kDays = 365;      // a year
constexpr int kImageDay = 100;
#endif

class DayRun : public BuiltDataTest {
protected:
    static void SetUpTestSuite() {
        boot_RegisterAll();
        BuildDefaultData();
    }
    static void TearDownTestSuite() { FreeDefaultData(); }
    void SetUp() override { ASSERT_TRUE(gBuilt); }
    void TearDown() override { Close(); }

    // A kernel of its own for each run, so that a second run starts from
    // the same empty heap as the first.
    void Open(int campaign = 0) {
        mKernel = new CKernel(kHeap, kKernelAnyBase);
        mPrevious = kernel_SetGlobal(mKernel);
        boot_RegisterStrategicPointers();
        mKernel->SetState(STATE_STRATEGIC);
        dad_Init();
        dad_OpenArchive();
        dayRun_Start(campaign);
    }
    void Close() {
        if (!mKernel) return;
        dayRun_Stop();
        // As the kernel leaves the state: nothing names the heap any more.
        mKernel->ForgetRegistered(STATE_STRATEGIC);
        dad_CloseArchive();
        screenLink_Reset();
        strat_ResetState();
        kernel_SetGlobal(mPrevious);
        delete mKernel;
        mKernel = nullptr;
    }

    // A second kernel, in the strategic state, takes over the run to load
    // its heap image; the first stays mapped, so the second cannot have its
    // base.  Returns the first, which the test deletes.
    CKernel* SecondKernel() {
        CKernel* first = mKernel;
        mKernel = new CKernel(kHeap, kKernelAnyBase);
        kernel_SetGlobal(mKernel);
        boot_RegisterStrategicPointers();
        mKernel->EnterState(STATE_STRATEGIC);
        return first;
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

    // Saved into the slot as the save page saves, between two days.
    static void SaveAsThePageDoes(int slot) {
        ASSERT_EQ(rm_SaveSlotChosen(slot, const_cast<char*>(event_NewSlotDescription(slot))), 1);
        ASSERT_EQ(rm_SaveFailure()[0], '\0') << rm_SaveFailure();
    }

    // The slot loaded as the load page's answer loads it from the running
    // campaign, whatever this process played before: the state's end frees
    // the campaign, an emptied kernel at another base (the first stays
    // mapped) takes over, the strategic state's own start loads, and the
    // day runner takes the campaign over.  Returns the first kernel, which
    // the test deletes after Close.
    CKernel* LoadAsThePageDoes(int slot) {
        EXPECT_EQ(rm_LoadSlotChosen(slot, nullptr), 1);
        EXPECT_EQ(mKernel->State(), STATE_LOAD_GAME);
        rm_Shutdown();
        CKernel* first = SecondKernel();
        mKernel->SetState(STATE_LOAD_GAME);
        rm_Startup();
        EXPECT_EQ(mKernel->State(), STATE_STRATEGIC) << rm_SaveFailure();
        EXPECT_NE(mKernel->HeapStart(), first->HeapStart());
        dayRun_TakeOverLoaded();
        return first;
    }

    // The world's hash after each of the days.
    std::vector<uint64_t> Hashes(int days) {
        std::vector<uint64_t> hashes;
        for (int d = 0; d < days && !HasFatalFailure(); ++d) {
            Run(1);
            hashes.push_back(dayRun_WorldHash());
        }
        return hashes;
    }

    static void EraseSlot(int slot) {
        for (const char* extension : {".dta", ".hp"})
            std::remove(("savedata/games/slot" + std::to_string(slot) + extension).c_str());
    }

    CKernel* mKernel = nullptr;
    CKernel* mPrevious = nullptr;
};

// What another campaign of this process could have left outside the heap,
// unlike the saved game's in every part: every destroyed clan back in the
// turn table, other job caps, pool and flag, another job to take a loss of
// people from first, another forecast.
void LeaveAnotherCampaignsDays(const std::vector<int>& destroyed) {
    for (size_t i = 0; i < destroyed.size(); ++i) gClanTurnTable[i] = destroyed[i];
    for (int16_t& cap : gEcoJobCaps) cap = int16_t(cap + 7);
    gEcoBuilderCap = int16_t(gEcoBuilderCap + 7);
    gStrat.workerPool = int16_t(gStrat.workerPool + 7);
    gStrat.shortOfFarmers = uint8_t(!gStrat.shortOfFarmers);
    gScreenLink.jobTakeNext = int16_t((gScreenLink.jobTakeNext + 3) % JOB_COUNT);
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        gEcoForecast.start[s] += 100.0f;
        gEcoForecast.lowest[s] -= 100.0f;
    }
}

// The clans destroyed now.
std::vector<int> DestroyedClans() {
    std::vector<int> destroyed;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c)
        if (const CClanData* d = clan_Data(c); d && !d->active) destroyed.push_back(c);
    return destroyed;
}

std::vector<int32_t> TurnTable() { return {std::begin(gClanTurnTable), std::end(gClanTurnTable)}; }

// The first clan of the campaign after `after` still alive with a location,
// in the turn table or outside it, other than the player's; 0 none.
int LiveClan(bool inTable, int after) {
    for (int c = std::max(after + 1, clan_CampaignFirst()); c <= clan_CampaignLast(); ++c) {
        const CClanData* d = clan_Data(c);
        const CClanLocationsList* places = clan_LocationList(c);
        if (d && d->active && places && places->head && bool(clan_InTurnTable(c)) == inTable &&
            c != gStrat.currentClan)
            return c;
    }
    return 0;
}

// A clan of the turn table destroys the first other clan in it and, with
// `outside`, the first clan outside it as well; the clans destroyed.
std::vector<int> DestroyClans(bool outside) {
    const int by = LiveClan(true, 0);
    std::vector<int> gone = {LiveClan(true, by)};
    if (outside) gone.push_back(LiveClan(false, 0));
    for (int d : gone) {
        EXPECT_NE(d, 0);
        if (by && d) clan_Data(by)->DestroyClan(d);
    }
    return gone;
}

// Both campaigns, day by day, every invariant holding: each location's
// people change by their terms less the agents trained and the founders
// sent, skills stay shares, the land weights a whole, no territory holds
// more than four locations, every caravan is in exactly one list, and the
// calendar moves a day a day (a year on after 365).
TEST_F(DayRun, BothCampaignsKeepEveryInvariantDayByDay) {
    for (int campaign : {0, 1}) {
        SCOPED_TRACE(campaign);
        Open(campaign);
        const int startLocations = dayRun_StartLocations();
        EXPECT_EQ(startLocations, campaign ? 7 : 61);
        std::vector<dayRun_Totals> days;
        Run(kDays, &days);
        if (HasFatalFailure()) return;
        ASSERT_EQ(days.size(), size_t(kDays));
        EXPECT_EQ(days[0].day, 181);
        int founded = 0, trained = 0, abandoned = 0;
        for (const dayRun_Totals& t : days) {
            EXPECT_GT(t.births, 0.0);
            EXPECT_GT(t.deaths, 0.0);
            founded += t.founded;
            trained += t.trained;
            abandoned += t.abandoned;
        }
        // No place, founded or not, is ever given up by a computer clan.
        EXPECT_EQ(abandoned, 0);
        EXPECT_EQ(days.back().locations, startLocations + founded);
        EXPECT_GE(trained, 0);
        if (kDays >= 365) {
            EXPECT_EQ(days.back().year, 1281);
            // People neither die out nor starve.
            EXPECT_GT(days.back().population, 0.5 * days[0].population);
        }
        Close();
    }
}

// The same days again from a fresh start: the world comes out byte for
// byte the same.
TEST_F(DayRun, TwoRunsOfTheSameDaysComeOutAlike) {
    Open();
    Run(kDays / 2);
    const std::string first = dayRun_StoresBytes();
    Close();
    Open();
    Run(kDays / 2);
    EXPECT_TRUE(dayRun_StoresBytes() == first) << "the second run's world differs";
}

// A seed given once the campaign is made turns the world onto a course of
// its own, every invariant holding, and the same seed onto the same course.
TEST_F(DayRun, ASeedTurnsTheWorldOntoACourseOfItsOwnTheSameEachTime) {
    const int days = kDays / 2;
    std::string courses[3];
    const long seeds[3] = {-1, 7, 7};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(seeds[k]);
        Open();
        if (seeds[k] >= 0) dayRun_SeedCourse(uint32_t(seeds[k]));
        Run(days);
        if (HasFatalFailure()) return;
        courses[k] = dayRun_StoresBytes();
        Close();
    }
    EXPECT_FALSE(courses[1] == courses[0]) << "the seeded course is the unseeded one";
    EXPECT_TRUE(courses[2] == courses[1]) << "one seed, two courses";
}

// Both campaigns with their clan turns, every invariant of the clans holding
// each day: each clan of the turn table has reviewed the others, ranking
// itself last; a second run from a fresh start decides everything alike.
TEST_F(DayRun, BothCampaignsRunTheirClanTurnsAlikeTwice) {
    for (int campaign : {0, 1}) {
        SCOPED_TRACE(campaign);
        Open(campaign);
        Run(kDays);
        if (HasFatalFailure()) return;
        // A seat taken with no other territory left destroys its clan: a
        // year of war ends some, a short run none; the live count is the
        // clans still active either way.
        int active = 0;
        for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c)
            if (const CClanData* d = clan_Data(c); d && d->active) ++active;
        EXPECT_EQ(gClanLiveCount, active);
        if (kDays < 365) {
            EXPECT_EQ(gClanLiveCount, 68);
        }
        EXPECT_GT(active, 1);
        int reviewed = 0;
        for (int32_t t : gClanTurnTable) {
            if (t == CLAN_TURN_EMPTY) continue;
            const CClanData* d = clan_Data(t);
            ASSERT_NE(d, nullptr);
            if (d->lastReview == 0) continue;
            ++reviewed;
            EXPECT_EQ(d->order[CLAN_DATA_ENTRIES - 1], t);
        }
        EXPECT_GT(reviewed, 0);
        const std::string first = dayRun_StoresBytes();
        Close();
        Open(campaign);
        Run(kDays);
        const std::string second = dayRun_StoresBytes();
        size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
        EXPECT_TRUE(second == first) << "the second run's clans differ at byte " << at << " of " << first.size();
        Close();
    }
}

// A heap image written midway, while the clans' turns are under way, and read
// back at another base in another kernel with everything outside the heap
// as a new process starts it, as a saved game is loaded: with the days'
// state the save carries put back, the rest of the days run as if nothing
// had happened.
TEST_F(DayRun, AHeapImageReloadedAtAnotherBaseMidwayEndsTheSame) {
    Open();
    Run(kDays);
    const std::string straight = dayRun_StoresBytes();
    Close();

    Open();
    Run(kImageDay);
    if (HasFatalFailure()) return;
    TempDataDir images;
    strat_RunState run;
    strat_CaptureRunState(&run);
    ASSERT_EQ(mKernel->SaveHeap("campaign.img"), 1);
    CKernel* first = SecondKernel();
    {
        ASSERT_NE(mKernel->HeapStart(), first->HeapStart());
        ASSERT_EQ(mKernel->LoadHeap("campaign.img"), 1);
        // Nothing may still lean on the old heap: under the sanitizer any
        // read of it is reported.
        chain_Poison(&first->Chain(), 0, first->HeapSize());
    }
    // As a new process finds it: what lives outside the heap as the program
    // starts it, then what a saved game carries put back.
    dayRun_NewProcessState();
    ASSERT_TRUE(strat_ApplyRunState(run));
    ASSERT_TRUE(route_Resume());
    Run(kDays - kImageDay);
    EXPECT_TRUE(dayRun_StoresBytes() == straight) << "the reloaded run's world differs";
    Close();
    chain_Unpoison(&first->Chain(), 0, first->HeapSize());
    delete first;
}

// A location given up while a caravan of another home heads for it: the
// caravan forgets it (its record is freed) and comes home, the world's
// invariants hold, and a heap image saved then plays on as the straight run
// does, where a caravan keeping the freed record would read whatever the
// heap later put there, and the image would carry none.
TEST_F(DayRun, ALocationGivenUpWithACaravanHeadingForItPlaysOnAlikeFromAHeapImage) {
    constexpr int kMostDays = 200, kDaysOn = 10;
    // The same day, location and caravan in both runs: the first caravan of
    // the ring bound for a location of another home whose clan holds another
    // location, and that no battle or agent is bound to.
    auto giveUp = [](std::string* name) {
        const caravan* c = gCaravans.head;
        for (int i = 0; c && i < gCaravans.count; ++i, c = c->next) {
            loc_eco* d = c->destination;
            if (!d || d == c->home) continue;
            bool awaited = false;
            for (const CBattle* b = gBattleList.GetHead(); b; b = b->next) awaited |= b->location == d;
            for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k)
                if (const CClanData* data = clan_Data(k)) {
                    for (const CSpy* s = data->spies.head; s; s = s->next)
                        awaited |= s->placement == d || s->destination == d;
                    for (const CMessenger* m = data->messengers.head; m; m = m->next) awaited |= m->destination == d;
                }
            loc_eco* to = nullptr;
            for (loc_eco* o : dayRun_Locations())
                if (!to && o != d && o->clan == d->clan) to = o;
            if (awaited || !to) continue;
            *name = d->name;
            loc_GiveUp(d, to);
            return true;
        }
        return false;
    };

    Open();
    std::string name;
    int days = 0;
    while (days < kMostDays && !giveUp(&name)) {
        Run(1);
        if (HasFatalFailure()) return;
        ++days;
    }
    ASSERT_LT(days, kMostDays) << "no caravan on its way to a location that can be given up";
    EXPECT_EQ(dayRun_FindLocation(name.c_str()), nullptr);
    // Each day checks every caravan is bound for a location of the world or
    // for none.
    Run(kDaysOn);
    const std::string straight = dayRun_StoresBytes();
    Close();

    Open();
    Run(days);
    std::string again;
    ASSERT_TRUE(giveUp(&again));
    ASSERT_EQ(again, name);
    TempDataDir images;
    strat_RunState run;
    strat_CaptureRunState(&run);
    ASSERT_EQ(mKernel->SaveHeap("campaign.img"), 1);
    CKernel* first = SecondKernel();
    ASSERT_EQ(mKernel->LoadHeap("campaign.img"), 1);
    chain_Poison(&first->Chain(), 0, first->HeapSize());
    dayRun_NewProcessState();
    ASSERT_TRUE(strat_ApplyRunState(run));
    ASSERT_TRUE(route_Resume());
    Run(kDaysOn);
    EXPECT_TRUE(dayRun_StoresBytes() == straight) << "the reloaded run's world differs";
    Close();
    chain_Unpoison(&first->Chain(), 0, first->HeapSize());
    delete first;
}

// The player's clan lost its last location and the player answered the
// page: the campaign asks for the front end, and the day runner's world goes
// on.  Its heap is still the strategic game's: saved after the request it
// loads again in another kernel, with the world as it was.
TEST_F(DayRun, ACampaignOverForThePlayerStillSavesAndLoads) {
    Open();
    Run(2);
    if (HasFatalFailure()) return;
    rm_DefeatMovie5(1, nullptr);
    ASSERT_EQ(mKernel->State(), STATE_FRONTEND);
    Run(1);
    const std::string saved = dayRun_StoresBytes();
    TempDataDir images;
    ASSERT_EQ(mKernel->SaveHeap("campaign.img"), 1);
    CKernel* first = SecondKernel();
    EXPECT_EQ(mKernel->LoadHeap("campaign.img"), 1);
    EXPECT_TRUE(dayRun_StoresBytes() == saved) << "the loaded world differs";
    Close();
    delete first;
}

// Saved through the game's save page, and loaded through its load page into
// an emptied kernel after the straight run went on ten days (whatever that
// left outside the heap): campaign two, with or without a clan destroyed
// before the save, goes on exactly as the straight run did, day by day.
// Campaign one holds no destroyed clan in its turn table or its events
// after the load, its table is the saved one whatever this process's own
// table held, and each of its computer clans outside the table has its
// attack and raid anew from the loaded day.
TEST_F(DayRun, AGameLoadedThroughThePagesGoesOnAsTheSavedOne) {
    constexpr int kSlot = 7, kDaysOn = 10;
    struct Case {
        const char* name;
        int campaign;
        // Clans destroyed before the save: none, one of the turn table, or
        // one of it and one outside it.
        int destroy;
        bool sameCourse;
    };
    const Case cases[] = {
        {"campaign two", 1, 0, true},
        {"campaign two, a clan destroyed", 1, 1, true},
        {"campaign one, clans of the turn table and outside it destroyed", 0, 2, false},
    };
    HeadlessHostScope host;
    gPixelFormat = 1;
    ASSERT_EQ(display_StartHeadless(800, 600), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.campaign);
        dayRun_SeedCourse(7);
        Run(kImageDay);
        if (HasFatalFailure()) return;
        if (c.destroy) DestroyClans(c.destroy > 1);
        const std::vector<int> destroyed = DestroyedClans();
        EXPECT_GE(destroyed.size(), size_t(c.destroy));
        const std::vector<int32_t> table = TurnTable();
        SaveAsThePageDoes(kSlot);
        const std::vector<uint64_t> straight = Hashes(kDaysOn);
        LeaveAnotherCampaignsDays(destroyed);
        CKernel* first = LoadAsThePageDoes(kSlot);
        EXPECT_EQ(TurnTable(), table);
        EXPECT_EQ(DestroyedClans(), destroyed);
        const uint32_t now = gCalendar.gameSeconds;
        for (const CRMEvent* e = gEventList.head; e; e = e->next) {
            EXPECT_FALSE(std::count(destroyed.begin(), destroyed.end(), int(e->clan))) << int(e->clan);
            EXPECT_FALSE(clan_InTurnTable(e->clan)) << int(e->clan);
            const double delay = dynamic_cast<const CAttack*>(e) ? 86400.0 : 172800.0;
            EXPECT_EQ(double(e->time), double(float(double(now) + e->clan * delay))) << int(e->clan);
        }
        if (!c.sameCourse) {
            EXPECT_GT(gEventList.Count(), 0);
        }
        // Each day checks every invariant, the events of each clan too.
        const std::vector<uint64_t> loaded = Hashes(kDaysOn);
        if (c.sameCourse) {
            ASSERT_EQ(loaded.size(), straight.size());
            for (size_t d = 0; d < loaded.size(); ++d)
                EXPECT_EQ(loaded[d], straight[d]) << "day " << kImageDay + 1 + int(d) << " after the load";
        }
        Close();
        delete first;
        EraseSlot(kSlot);
    }
    gDisplay.Destroy();
}

// One save of campaign one with destroyed clans, loaded once after a
// campaign-one start and once after a campaign-two start in the same
// process: the two loaded games are one world, day after day.
TEST_F(DayRun, OneSaveLoadedAfterEitherCampaignIsOneWorld) {
    constexpr int kSlot = 8, kDaysOn = 5;
    HeadlessHostScope host;
    gPixelFormat = 1;
    ASSERT_EQ(display_StartHeadless(800, 600), 1);
    Open(0);
    dayRun_SeedCourse(1);
    Run(kImageDay);
    if (HasFatalFailure()) return;
    DestroyClans(true);
    SaveAsThePageDoes(kSlot);
    Close();
    std::vector<uint64_t> worlds[2];
    for (int campaign : {0, 1}) {
        SCOPED_TRACE(campaign);
        Open(campaign);
        Run(2);
        LeaveAnotherCampaignsDays({});
        CKernel* first = LoadAsThePageDoes(kSlot);
        worlds[campaign].push_back(dayRun_WorldHash());
        const std::vector<uint64_t> days = Hashes(kDaysOn);
        worlds[campaign].insert(worlds[campaign].end(), days.begin(), days.end());
        Close();
        delete first;
    }
    EXPECT_EQ(worlds[0], worlds[1]);
    EraseSlot(kSlot);
    gDisplay.Destroy();
}

// A game the day runner saved before it held the screens' blocks: its image
// holds no background and no pools.  Laid out high in the heap over holes
// that its used blocks leave, it loads through the pages, the holes gathered
// into room for the blocks; with used blocks that leave no room for them,
// the pick refuses it with a notice and the running game goes on.
TEST_F(DayRun, AGameSavedWithoutTheScreensBlocksLoadsWhereTheyFitAndIsRefusedBeforeLeavingWhereNot) {
    constexpr int kSlot = 6;
    constexpr uint32_t kFill = 64 * 1024;
    HeadlessHostScope host;
    gPixelFormat = 1;
    ASSERT_EQ(display_StartHeadless(800, 600), 1);
    for (bool holes : {true, false}) {
        SCOPED_TRACE(holes ? "holes below its top" : "no room for the blocks");
        Open(0);
        Run(2);
        if (HasFatalFailure()) return;
        draw2d_FreeSpriteBanks();
        mKernel->Free(const_cast<uint16_t*>(gBackground));
        gBackground = nullptr;
        mKernel->Free(gWallTexture);
        gWallTexture = nullptr;
        // The fill takes their room and the heap's up to its last megabyte.
        std::vector<void*> fill;
        while (mKernel->LargestFree() >= chain_BlockSize(kFill) ||
               mKernel->Chain().bottom - mKernel->Chain().top > (1u << 20))
            fill.push_back(mKernel->AllocUpNoCompact(kFill));
        if (holes)
            for (size_t i = 0; i < fill.size(); i += 2) mKernel->Free(fill[i]);
        const std::string world = dayRun_StoresBytes();
        const int locations = gStrat.locationCount;
        SaveAsThePageDoes(kSlot);
        if (holes) {
            CKernel* first = LoadAsThePageDoes(kSlot);
            EXPECT_TRUE(dayRun_StoresBytes() == world) << "the loaded world differs";
            EXPECT_GT(gResidentFrames, 0);
            EXPECT_NE(gBackground, nullptr);
            mKernel->CheckHeap();
            Run(1);
            Close();
            delete first;
        } else {
            event_ResetQueue();
            EXPECT_EQ(rm_LoadSlotChosen(kSlot, nullptr), 1);
            EXPECT_EQ(mKernel->State(), STATE_STRATEGIC);
            ASSERT_EQ(gEventQueue.count, 1);
            EXPECT_STREQ(gEventPages[0].text, "Slot G cannot be loaded: it needs more room than the heap has.");
            EXPECT_EQ(gStrat.locationCount, locations);
            EXPECT_TRUE(dayRun_StoresBytes() == world);
            event_ResetQueue();
            Close();
        }
    }
    EraseSlot(kSlot);
    gDisplay.Destroy();
}

// A loaded game whose player then falls is still the strategic game's heap:
// saved after the fall through the page, it loads again as the same world.
TEST_F(DayRun, AGameLoadedThenOverForThePlayerSavesAndLoadsAgain) {
    constexpr int kFirstSlot = 4, kSecondSlot = 5;
    HeadlessHostScope host;
    gPixelFormat = 1;
    ASSERT_EQ(display_StartHeadless(800, 600), 1);
    Open();
    Run(2);
    if (HasFatalFailure()) return;
    SaveAsThePageDoes(kFirstSlot);
    CKernel* first = LoadAsThePageDoes(kFirstSlot);
    // As glentool's load leaves the kernel: the strategic state requested
    // by the load's start, not driven from outside, until the day runner
    // takes the campaign over.
    mKernel->ResetStates();
    mKernel->SetState(STATE_STRATEGIC);
    dayRun_TakeOverLoaded();
    Run(1);
    rm_DefeatMovie5(1, nullptr);
    ASSERT_EQ(mKernel->State(), STATE_FRONTEND);
    Run(1);
    const std::string saved = dayRun_StoresBytes();
    SaveAsThePageDoes(kSecondSlot);
    char why[RM_SAVE_REASON_SIZE] = "";
    EXPECT_TRUE(rm_CheckSlot(kSecondSlot, why, sizeof why)) << why;
    CKernel* second = LoadAsThePageDoes(kSecondSlot);
    EXPECT_TRUE(dayRun_StoresBytes() == saved) << "the loaded world differs";
    Run(1);
    Close();
    delete second;
    delete first;
    EraseSlot(kFirstSlot);
    EraseSlot(kSecondSlot);
    gDisplay.Destroy();
}

// The days move the date on as the game's frames do: a save after forty
// days from 29th June 1280 is described and dated 8th August, its weekday
// forty days on.
TEST_F(DayRun, ASaveAfterTheDaysCarriesTheDateTheCalendarHasReached) {
    constexpr int kSlot = 3, kDaysOn = 40;
    Open();
    EXPECT_EQ(gCalendar.month, 5);
    EXPECT_EQ(gCalendar.dayOfMonth, 28);
    const int weekday = gCalendar.weekday;
    Run(kDaysOn);
    if (HasFatalFailure()) return;
    SaveAsThePageDoes(kSlot);
    std::vector<uint8_t> bytes(RM_SLOT_FILE_SIZE + 1);
    FILE* f = std::fopen("savedata/games/slot3.dta", "rb");
    ASSERT_NE(f, nullptr);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    rm_SlotRecord record{};
    const char* why = nullptr;
    ASSERT_TRUE(rm_DecodeSlotRecord(bytes.data(), bytes.size(), &record, &why)) << why;
    EXPECT_EQ(record.month, 7);
    EXPECT_EQ(record.dayOfMonth, 7);
    EXPECT_EQ(record.year, 1280);
    EXPECT_EQ(record.weekday, (weekday + kDaysOn) % 7);
    EXPECT_NE(std::string(record.description).find(". 8th August. 1280"), std::string::npos) << record.description;
    EraseSlot(kSlot);
}

// Each fault is put in one location after a day, found with its place, and
// taken out again.
TEST_F(DayRun, TheFirstBrokenInvariantIsReportedWithLocationFieldAndDay) {
    Open();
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
        {"minerExp", [&](loc_eco* x, bool b) { b ? (saved = x->minerExp, x->minerExp = 1.25f) : x->minerExp = saved; }},
        {"cover1", [&](loc_eco* x, bool b) { b ? (saved = x->cover1, x->cover1 = 1.0f) : x->cover1 = saved; }},
        {"landWeights", [&](loc_eco* x, bool b) {
             b ? (saved = x->landWeights[2], x->landWeights[2] += 0.01f) : x->landWeights[2] = saved; }},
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
    Open();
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

// The census: men taken from an army that nobody counts break it; the same
// men counted as fallen in battle keep it.
TEST_F(DayRun, TheCensusCatchesPeopleGoneUncounted) {
    Open();
    Run(3);
    army* a = nullptr;
    for (loc_eco* l : dayRun_Locations())
        if (l->armyRing && census_ArmyMen(l->armyRing) > 5) {
            a = l->armyRing;
            break;
        }
    ASSERT_NE(a, nullptr);
    army_TroopSlot* slot = nullptr;
    for (army_TroopSlot& s : a->slots)
        if (s.men > 5 && s.troopType <= ARMY_TROOP_TYPE_LAST) slot = &s;
    ASSERT_NE(slot, nullptr);
    dayRun_Fault fault;
    ASSERT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
    slot->men = int16_t(slot->men - 5);
    EXPECT_FALSE(dayRun_CheckInvariants(&fault));
    EXPECT_EQ(fault.location, "world");
    EXPECT_EQ(fault.field, "census");
    EXPECT_NE(fault.detail.find("battle 0.0"), std::string::npos) << fault.detail;
    census_Count(CENSUS_BATTLE, -5);
    EXPECT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
    slot->men = int16_t(slot->men + 5);
    census_Count(CENSUS_BATTLE, 5);
    EXPECT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
}

// Forty days: the first attacks of clans 1 to 40 have fired and sent armies
// against other clans (marching, besieging or, arrived, standing there),
// every army and event invariant holding each day; then each
// such invariant, broken, is reported with what broke.
TEST_F(DayRun, AttacksGoOutAndABrokenArmyOrEventInvariantIsReported) {
    Open();
    Run(40);
    if (HasFatalFailure()) return;
    army* marching = nullptr;
    army* any = nullptr;
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; n < gStrat.locationCount; ++n, l = l->next) {
        army* a = l->armyRing;
        for (int k = 0; a && k < l->armyCount; ++k, a = a->next) {
            if (!any && a->slots[0].men > 0) any = a;
            if (!marching && a->targetLocation &&
                (a->order == ARMY_ATTACK || a->order == ARMY_SIEGE || a->order == ARMY_STATIONED))
                marching = a;
        }
    }
    ASSERT_NE(marching, nullptr) << "no army went out in 40 days";
    EXPECT_NE(marching->targetLocation->clan, marching->clan);
    ASSERT_NE(any, nullptr);
    ASSERT_NE(gEventList.head, nullptr);
    const int computerClan = gEventList.head->clan;
    const std::string home = any->home->name;

    struct Case {
        const char* location;
        std::string field;
        std::function<void(bool)> breakIt;  // false puts it back
    };
    CAttack* extra = nullptr;
    const Case cases[] = {
        {home.c_str(), "army slot 0", [&](bool b) { any->slots[0].men = int16_t(any->slots[0].men + (b ? 40 : -40)); }},
        {home.c_str(), "army speed", [&](bool b) { any->speed = b ? 0.0f : army_MarchSpeed(any); }},
        {home.c_str(), "armyCount", [&](bool b) { any->home->armyCount = int16_t(any->home->armyCount + (b ? 1 : -1)); }},
        {home.c_str(), "army", [&](bool b) {
             b ? clan_ArmyList(any->clan)->Remove(any) : clan_ArmyList(any->clan)->Add(any); }},
        {"events", "attacks of clan " + std::to_string(computerClan), [&](bool b) {
             if (b) gEventList.Insert(extra = new CAttack(computerClan, 1e9f));
             else gEventList.Remove(extra); }},
        {"events", "count", [&](bool b) { gEventList.count += b ? 1 : -1; }},
        {"battles", "busy", [&](bool b) { gBattleList.busy = b ? 1 : 0; }},
        // A battle whose side still names an army that is gone (here a
        // record that is no army at all).
        {"battles", "attackers", [&](bool b) {
             if (b) {
                 CBattle* battle = new CBattle();
                 gBattleList.Append(battle);
                 battle->attackers.Add(any);
                 battle->attackers.head->armyRecord = reinterpret_cast<army*>(any->home);
             } else {
                 gBattleList.DeleteAll();
             } }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        c.breakIt(true);
        dayRun_Fault fault;
        EXPECT_FALSE(dayRun_CheckInvariants(&fault));
        EXPECT_EQ(fault.location, c.location);
        EXPECT_EQ(fault.field, c.field) << dayRun_Describe(fault);
        c.breakIt(false);
        EXPECT_TRUE(dayRun_CheckInvariants(&fault)) << dayRun_Describe(fault);
    }
}


TEST_F(DayRun, TheToolPrintsTheDaysTheLocationsStoresJobsAndShortagesAndDrawsTheMap) {
    Open();
    const std::string name = gStrat.currentLocation->name;
    std::string out;
    ASSERT_EQ(RunTool("strat days 3 --location '" + name + "'", &out), 0) << out;
    const auto rows = ToolRows(out);
    // Three headers, a line of totals, one of stores and one of jobs a day,
    // then the shortages' header and its 20 series.
    ASSERT_EQ(rows.size(), 3u + 3u * 3u + 21u) << out.substr(0, 600);
    ASSERT_EQ(rows[0].size(), 16u);
    EXPECT_EQ(rows[0][10], "plague");
    EXPECT_EQ((std::vector<std::string>(rows[0].begin() + 11, rows[0].end())),
              (std::vector<std::string>{"locations", "trained", "founded", "caravans", "abandoned"}));
    EXPECT_EQ(rows[1].size(), 48u);
    ASSERT_EQ(rows[2].size(), 13u);
    EXPECT_EQ(rows[2][12], "product");
    for (int d = 0; d < 3; ++d) {
        const auto& totals = rows[size_t(3 + 3 * d)];
        ASSERT_EQ(totals.size(), 16u);
        EXPECT_EQ(totals[0], std::to_string(181 + d));
        EXPECT_EQ(totals[1], "1280");
        EXPECT_EQ(totals[11], "61");
        EXPECT_EQ(rows[size_t(4 + 3 * d)][0], "stores");
        const auto& jobs = rows[size_t(5 + 3 * d)];
        ASSERT_EQ(jobs[0], "jobs");
        int sum = 0;
        for (int j = 1; j <= 10; ++j) sum += std::stoi(jobs[size_t(j)]);
        EXPECT_GT(sum, 0);
    }
    EXPECT_EQ(rows[12][0], "shortage");
    EXPECT_EQ(rows.back()[1], "19");

    // Without a location only the totals; the same days run the same.
    ASSERT_EQ(RunTool("strat days 2", &out), 0) << out;
    EXPECT_EQ(ToolRows(out).size(), 3u);
    std::string again;
    ASSERT_EQ(RunTool("strat days 2", &again), 0);
    EXPECT_EQ(again, out);

    // Campaign two, and the map after the days.
    ASSERT_EQ(RunTool("strat days 2 --campaign 2 --png days.png", &out), 0) << out;
    EXPECT_EQ(ToolRows(out)[1][11], "7");
    const auto [w, h] = PngSize(Slurp("days.png"));
    EXPECT_EQ(w, 2u * 839u);
    EXPECT_EQ(h, 2u * 1003u);

    for (const char* bad : {"strat days 0", "strat days x", "strat days 3 --location Nowhere",
                            "strat days 3 --place X", "strat days", "strat days 3 --campaign 3",
                            "strat days 3 --png"}) {
        EXPECT_EQ(RunTool(bad, &out), 2) << bad << "\n" << out;
    }
}

// The soak runs both campaigns on each seed in children of the tool's
// "strat days --seed S --summary", a row a run, and passes when none broke;
// a seeded run is alike twice.
TEST_F(DayRun, TheSoakRunsBothCampaignsOnEverySeedARowARun) {
    std::string out;
    ASSERT_EQ(RunTool("strat days 3 --seed 5 --summary", &out), 0) << out;
    auto rows = ToolRows(out);
    ASSERT_EQ(rows.size(), 4u) << out;
    for (int d = 0; d < 3; ++d) EXPECT_EQ(rows[size_t(d)], (std::vector<std::string>{"reached", std::to_string(d + 1)}));
    ASSERT_EQ(rows[3].size(), 9u);
    EXPECT_EQ(rows[3][0], "summary");
    EXPECT_EQ(rows[3][1], "3");
    ASSERT_EQ(RunTool("strat days 3 --seed 5", &out), 0) << out;
    std::string again;
    ASSERT_EQ(RunTool("strat days 3 --seed 5", &again), 0);
    EXPECT_EQ(again, out);

    ASSERT_EQ(RunTool("strat soak --seeds 2 --days 2 --jobs 2", &out), 0) << out;
    rows = ToolRows(out);
    ASSERT_EQ(rows.size(), 1u + 4u + 1u) << out;
    EXPECT_EQ(rows[0][0], "run");
    std::vector<std::string> runs;
    for (size_t k = 1; k <= 4; ++k) {
        ASSERT_GE(rows[k].size(), 15u) << out;  // no broken invariant: the last word is empty
        EXPECT_EQ(rows[k][3], "2");
        EXPECT_EQ(rows[k][4], "ok");
        runs.push_back(rows[k][1] + "/" + rows[k][2]);
    }
    std::sort(runs.begin(), runs.end());  // in the order they ended
    EXPECT_EQ(runs, (std::vector<std::string>{"1/1", "1/2", "2/1", "2/2"}));
    EXPECT_EQ(rows.back()[0], "soak");
    for (const char* bad : {"strat soak --seeds 0", "strat soak --days", "strat soak --jobs x", "strat days 3 --seed x"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad << "\n" << out;
}

// The rows of one kind ("goods", "caravan", ...).
std::vector<std::vector<std::string>> RowsOf(const std::string& out, const std::string& kind) {
    std::vector<std::vector<std::string>> rows;
    for (auto& row : ToolRows(out))
        if (!row.empty() && row[0] == kind) rows.push_back(row);
    return rows;
}

// The computer clans send scouts and spies as their turns come; every
// agent stays in one list and a placed spy abroad; a spy placed at its own
// clan's location is reported.  The tool sends the player's scout into
// land the player has not seen: it explores it, comes home and its report
// page is shown.
TEST_F(DayRun, AgentsGoOutKeepTheirInvariantsAndTheToolFollowsThePlayersScout) {
    Open();
    Run(kDays);
    if (HasFatalFailure()) return;
    int scouts = 0, spies = 0;
    CSpy* placed = nullptr;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) {
        for (CScout* s = clan_Data(c)->scouts.head; s; s = s->next) ++scouts;
        for (CSpy* s = clan_Data(c)->spies.head; s; s = s->next) {
            ++spies;
            if (s->state == SPY_PLACED) placed = s;
        }
    }
    EXPECT_GT(scouts + spies, 0);
    if (placed) {
        loc_eco* was = placed->placement;
        placed->placement = placed->home;
        dayRun_Fault fault;
        EXPECT_FALSE(dayRun_CheckInvariants(&fault));
        EXPECT_EQ(fault.field, "spy") << dayRun_Describe(fault);
        placed->placement = was;
    }
    Close();

    // The smallest territory the player has not seen: the scout explores it
    // for a day per 200 of its pixels, then walks home with the report.
    Open();
    const int player = gStrat.currentClan;
    const std::string home = gStrat.currentLocation->name;
    const territory_record* unseen = nullptr;
    for (int t = CLAN_FIRST; t <= CAMPAIGN1_LAST; ++t) {
        const territory_record* r = territory_Get(t);
        if (!r->seenBy[player] && (!unseen || r->pixelCount < unseen->pixelCount)) unseen = r;
    }
    ASSERT_NE(unseen, nullptr);
    const std::string at = std::to_string(unseen->centreX) + " " + std::to_string(unseen->centreY);
    const int days = unseen->pixelCount / 200 + 60;
    Close();
    std::string out;
    ASSERT_EQ(RunTool("strat agents --days " + std::to_string(days) + " --scout " + at + " --png agents.png", &out),
              0)
        << out;
    bool reported = false;
    for (const auto& page : RowsOf(out, "page"))
        if (page.size() == 3 && page[2].find(home) != std::string::npos) reported = true;
    EXPECT_TRUE(reported) << out.substr(0, 3000);
    for (const auto& scout : RowsOf(out, "scout")) EXPECT_NE(scout[1], std::to_string(player)) << "still out";
    ASSERT_EQ(RowsOf(out, "kind").size(), 1u);
    EXPECT_EQ(RowsOf(out, "kind")[0].size(), 7u);
    EXPECT_GE(RowsOf(out, "placed").size(), 2u);  // the header and the computer clans' spies abroad
    const auto [w, h] = PngSize(Slurp("agents.png"));
    EXPECT_EQ(w, 2u * 712u);
    EXPECT_EQ(h, 2u * 843u);
    for (const char* bad : {"strat agents --days x", "strat agents --scout 3", "strat agents --spy Nowhere",
                            "strat agents --messenger Nowhere 2", "strat agents --campaign 3"})
        EXPECT_EQ(RunTool(bad, &out), 2) << bad << "\n" << out;
}

TEST_F(DayRun, TheTradeToolShowsTheGoodsTheMarketAndCaravansOutAndBack) {
    Open();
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

// The player's army marches on the nearest location of another clan; on
// arrival its question is asked and answered by the fixed policy (resolve),
// and every day ends with no question waiting and no battle side naming an
// army that is gone.
TEST_F(DayRun, ThePlayersAttackIsAskedAndResolvedAndEveryDayEndsWithTheListIdle) {
    Open();
    const int player = gStrat.currentClan;
    loc_eco* home = gStrat.currentLocation;
    army* mine = nullptr;
    for (army* a = home->armyRing; a && !mine; a = a->next == home->armyRing ? nullptr : a->next)
        if (army_CountTroops(a) > 0) mine = a;
    ASSERT_NE(mine, nullptr) << "the player starts with an army";
    // The nearest foreign location it finds a way to (by serial: a route
    // allocates, and the records may move).
    std::vector<std::pair<long, int>> foreign;
    loc_eco* l = home->next;
    for (int n = 1; n < gStrat.locationCount; ++n, l = l->next) {
        const long dx = l->mapX - home->mapX, dy = l->mapY - home->mapY;
        if (l->clan != player) foreign.emplace_back(dx * dx + dy * dy, l->serial);
    }
    std::stable_sort(foreign.begin(), foreign.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool ordered = false;
    int target = -1;
    {
        const CKernelPin pin(mine);
        for (const auto& [d2, serial] : foreign) {
            army_OrderToLocation(mine, dayRun_FindSerial(serial), ARMY_ATTACK);
            target = serial;
            if ((ordered = mine->route != nullptr)) break;
        }
    }
    ASSERT_TRUE(ordered) << "no way to any foreign location";
    int questions = 0;
    std::vector<dayRun_Page> asked;
    for (int d = 0; d < kDays && questions == 0; ++d) {
        dayRun_Totals t;
        dayRun_Fault fault;
        ASSERT_TRUE(dayRun_Day(&t, &fault)) << dayRun_Describe(fault);
        questions += t.battleQuestions;
        EXPECT_EQ(gBattleList.busy, 0);
        for (const dayRun_Page& page : dayRun_Pages())
            if (page.category == 2) asked.push_back(page);
    }
    EXPECT_GT(questions, 0) << "no battle question in " << kDays << " days";
    // The question as the player reads it, in the shipped words: the place
    // attacked named, and the attack's own buttons (fight, resolve, retreat;
    // yes or no where nobody stands in the way).
    ASSERT_FALSE(asked.empty());
    const std::string place = dayRun_FindSerial(target)->name;
    EXPECT_NE(asked[0].text.find(place), std::string::npos) << asked[0].text << " names not " << place;
    EXPECT_EQ(asked[0].kind, 30);
    EXPECT_TRUE(asked[0].buttonSet == 32 || asked[0].buttonSet == 2) << asked[0].buttonSet;
    EXPECT_TRUE(gBattleList.IsEmpty()) << "answered and decided the same day";
}
