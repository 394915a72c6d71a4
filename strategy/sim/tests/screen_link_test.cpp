// The headless stand-in for the strategic screens.
#include "strategy/sim/tests/world_fixture.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {
int gAnswered = -1;
int Answer(int answer, void*) {
    gAnswered = answer;
    return 1;
}
event_type gScreensPage;
event_type* ScreensPost(const char*, int, int kind, int, event_Handler, void*, int force) {
    gScreensPage.kind = kind;
    return force ? &gScreensPage : nullptr;  // the screens' filter may refuse
}
}  // namespace

using ScreenLink = StratWorld;

TEST_F(ScreenLink, HeadlessPagesAreKeptForTestsAndTextsAreBounded) {
    int data = 7;
    event_type* page = event_Post("Siege?", 2, 4, 2, Answer, &data, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->text, "Siege?");
    EXPECT_EQ(page->category, 2);
    EXPECT_EQ(page->buttons, 2);
    EXPECT_EQ(page->handler(1, page->data), 1);
    EXPECT_EQ(gAnswered, 1);
    event_PostPlain(std::string(1000, 'x').c_str());
    ASSERT_NE(screenLink_Posted(1), nullptr);
    EXPECT_EQ(std::strlen(screenLink_Posted(1)->text), size_t(EVENT_TEXT_SIZE - 1));
    EXPECT_EQ(screenLink_Posted(1)->handler, nullptr);
    EXPECT_EQ(screenLink_Posted(2), nullptr);
    for (int i = 0; i < EVENT_PAGE_COUNT; ++i) event_PostPlain("more");
    EXPECT_EQ(screenLink_Posted(0), nullptr);  // fallen out of the ring
    EXPECT_NE(screenLink_Posted(EVENT_PAGE_COUNT + 1), nullptr);
}

TEST_F(ScreenLink, InstalledScreensTakeOverUntilReset) {
    static const screenLink_Services screens = {ScreensPost};
    screenLink_Install(&screens);
    EXPECT_EQ(event_Post("a", 1, 9, 0, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(event_Post("a", 1, 9, 0, nullptr, nullptr, 1), &gScreensPage);
    EXPECT_EQ(gScreenLink.postedCount, 0);
    screenLink_Install(nullptr);
    EXPECT_NE(event_Post("a", 1, 9, 0, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(gScreenLink.postedCount, 1);
}

TEST_F(ScreenLink, RadiiAndWorkerCopies) {
    loc_eco* l = AddLocation("A", 1, 0, 0, 36.9f);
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
    rmScreen_WorkersAddPeople(l, -4);  // farmers, idle, builders, farmers
    expectJobs({1, 0, 2, 0, 0, 0, 0, 0, 7, 0});
    load();
    rmScreen_WorkersAddPeople(l, -2);  // on from the miners: idle, farmers
    expectJobs({0, 0, 2, 0, 0, 0, 0, 0, 6, 0});
    // Once only the locked job has people, the lock counts for nothing.
    load();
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
    rmScreen_WorkersAddPeople(l, -1000);
    for (int16_t j : l->jobs) EXPECT_EQ(j, 0);
    rmScreen_WorkersAddPeople(nullptr, -5);  // no location: nothing to do
}
