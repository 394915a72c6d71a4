// The simulation's side of the screens: radii and the workers' copies.
#include "strategy/sim/tests/world_fixture.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

using ScreenLink = StratWorld;

// Checks what the simulation hands the screens: map radii, copies of a location's jobs and locks,
// and pointers to the viewed records. The load calls fill gScreenLink from the location, while a
// change in people is written to the location and leaves the copies stale until the next load.
// Deleting a location clears the view pointers that hold it and passes its address to the hook.
TEST_F(ScreenLink, RadiiAndWorkerCopies) {
    loc_eco* l = AddLocation("A", 1, 0, 0, 36.9f);
    // The fraction is dropped: 36 / 20 adds 1.8, where 36.9 / 20 would add 1.845.
    EXPECT_FLOAT_EQ(mapView_WorkRadius(l), 1.0f + 1.8f);
    EXPECT_EQ(mapView_StrongholdRadius(3), 10);
    for (int j = 0; j < JOB_COUNT; ++j) {
        l->jobs[j] = int16_t(j + 1);
        l->jobLocks[j] = uint8_t(j % 2);
    }
    rmScreen_WorkersLoad();
    rmScreen_WorkersLoadLocks();
    for (int j = 0; j < JOB_COUNT; ++j) {
        EXPECT_EQ(gScreenLink.jobSliders[j], j + 1);
        EXPECT_EQ(gScreenLink.jobLockCopies[j], j % 2);
    }
}

TEST_F(ScreenLink, LossesGoRoundTheUnlockedJobsFromWhereTheLastStopped) {
    loc_eco* l = AddLocation("A", 1, 0, 0, 11);
    const int16_t jobs[JOB_COUNT] = {3, 0, 2, 0, 0, 0, 0, 0, 5, 1};
    std::copy(jobs, jobs + JOB_COUNT, l->jobs);
    l->jobLocks[JOB_FORESTERS] = 1;
    auto load = [] {
        rmScreen_WorkersLoad();
        rmScreen_WorkersLoadLocks();
    };
    auto expectJobs = [&](std::initializer_list<int> want) {
        int j = 0;
        for (int w : want) EXPECT_EQ(l->jobs[j++], w) << "job " << j - 1;
    };

    load();
    rmScreen_WorkersAddPeople(l, 3);  // newcomers are idle
    expectJobs({3, 0, 2, 0, 0, 0, 0, 0, 8, 1});
    EXPECT_EQ(gScreenLink.jobSliders[JOB_IDLE], 5);  // the caller reloads

    load();
    // One person goes per step, past empty and locked jobs: farmers 3 to 2, idle 8 to 7, builders
    // 1 to 0, farmers 2 to 1.
    rmScreen_WorkersAddPeople(l, -4);  // farmers, idle, builders, farmers
    expectJobs({1, 0, 2, 0, 0, 0, 0, 0, 7, 0});
    load();
    rmScreen_WorkersAddPeople(l, -2);  // on from the miners: idle, farmers
    expectJobs({0, 0, 2, 0, 0, 0, 0, 0, 6, 0});
    // Once only the locked job has people, the lock counts for nothing.
    load();
    // The six idle go first; the seventh loss then takes the locked job from 2 to 1.
    rmScreen_WorkersAddPeople(l, -7);
    expectJobs({0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(ScreenLink, ALossLargerThanThePeopleEndsWithNoOneLeft) {
    loc_eco* l = AddLocation("A", 1, 0, 0, 3);
    l->jobs[JOB_MINERS] = 1;
    l->jobs[JOB_TAILORS] = 1;
    l->jobs[JOB_IDLE] = 1;
    l->jobLocks[JOB_TAILORS] = 1;
    rmScreen_WorkersLoad();
    rmScreen_WorkersLoadLocks();
    // Three people cannot cover the loss, so the round must end when the jobs are all 0.
    rmScreen_WorkersAddPeople(l, -1000);
    for (int16_t j : l->jobs) EXPECT_EQ(j, 0);
    rmScreen_WorkersAddPeople(nullptr, -5);  // no location: nothing to do
}

namespace {
const void* sForgotten = nullptr;
void RecordForgotten(const void* record) { sForgotten = record; }
}  // namespace

TEST_F(ScreenLink, DeletedRecordsLeaveEveryViewPointerAndTheScreensHook) {
    loc_eco* a = AddLocation("A", 1, 0, 0);
    loc_eco* b = AddLocation("B", 1, 5, 5);
    screenLink_SetForgetHook(RecordForgotten);
    sForgotten = nullptr;
    gScreenLink.viewLocation = b;
    gScreenLink.viewOther = b;
    // Only the address matters here: a pointer to another record must survive the deletion of b.
    gScreenLink.viewCaravan = reinterpret_cast<caravan*>(a);
    delete b;
    EXPECT_EQ(gScreenLink.viewLocation, nullptr);
    EXPECT_EQ(gScreenLink.viewOther, nullptr);
    EXPECT_EQ(gScreenLink.viewCaravan, reinterpret_cast<caravan*>(a));
    EXPECT_EQ(sForgotten, b);
    screenLink_SetForgetHook(nullptr);
    screenLink_ForgetRecord(a);
    EXPECT_EQ(gScreenLink.viewCaravan, nullptr);
}
