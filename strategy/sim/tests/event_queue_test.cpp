// The event page queue: the filter, the news copy, posting, the full queue
// and the records' first texts.
#include <cstring>
#include <string>

#include "strategy/sim/news.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

// Posts pages to the event queue and checks three results: the global page records, the queue's
// counters and the news log's count. The fixture gives each test a new news log on top of the base
// world, because a post can reach the log even when no page is queued. Return values are compared
// with addresses in the global array, which shows the slot used. The callback helper adds 100, so
// its result differs from its input.
int32_t Answer(int32_t answer, void*) { return answer + 100; }

class EventQueue : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        news_Log = new news_system;
    }
    // The log pointer is cleared before the base class takes the world down, the reverse of the
    // set-up order.
    void TearDown() override {
        news_Log = nullptr;
        StratWorld::TearDown();
    }
};

}  // namespace

TEST_F(EventQueue, FilterNewsCopyAndForce) {
    // Showing and news are decided separately, so each case holds both answers. Category 0, kind
    // 16 is hidden with set 3 but shown with set 2, and is news both times; category 4, kind 0 is
    // shown without being news.
    struct Case {
        int category, kind, set;
        bool shown, news;
    } cases[] = {
        {0, 0, 3, true, true},     {0, 16, 3, false, true},  {0, 16, 2, true, true},
        {1, 4, 3, false, true},    {1, 4, 2, true, true},    {1, 4, 0, false, true},
        {1, 1, 1, true, true},     {1, 3, 0, true, true},    {1, 14, 0, false, true},
        {1, 15, 0, true, true},    {1, 21, 0, false, true},  {1, 54, 0, true, true},
        {1, 55, 0, false, true},   {2, 35, 3, false, true},  {2, 36, 3, true, true},
        {2, 43, 1, false, true},   {2, 45, 1, true, true},   {6, 49, 0, false, true},
        {6, 52, 0, true, true},    {1, -1, 0, false, false}, {2, -3, 3, false, false},
        {6, -1, 0, false, false},  {7, -1, 0, true, false},  {5, -1, 4, true, false},
        {3, 0, 0, true, true},     {4, 0, 0, true, false},   {8, 0, 3, true, false},
        {9, -1, 0, true, false},   {9, -3, 8, true, false},  {9, 5, 1, true, false},
        {10, 0, 0, false, false},  {10, 0, 2, true, false},  {-1, 0, 0, false, false},
        {5, 7, 0, true, true},     {7, 3, 1, true, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.category) + "/" + std::to_string(c.kind) + "/" +
                                 std::to_string(c.set);
        EXPECT_EQ(event_ShouldShow(c.category, c.kind, c.set), c.shown) << name;
        EXPECT_EQ(event_IsNewsCategory(c.category, c.kind), c.news) << name;
        // Without this reset the forced page of the previous case would still be counted, and the
        // expected 0 or 1 would fail.
        event_ResetQueue();
        // The log keeps growing from case to case, so only the difference is checked.
        const int logged = news_Log->count;
        event_type* page = event_Post(name.c_str(), c.category, c.kind, c.set, nullptr, nullptr, 0);
        EXPECT_EQ(page != nullptr, c.shown) << name;
        EXPECT_EQ(gEventQueue.count, c.shown ? 1 : 0) << name;
        EXPECT_EQ(news_Log->count, logged + (c.news ? 1 : 0)) << name;  // also when dropped
        // Forced, every page is queued.
        EXPECT_NE(event_Post(name.c_str(), c.category, c.kind, c.set, nullptr, nullptr, 1), nullptr) << name;
    }
}

TEST_F(EventQueue, PostingFillsTheNextRecordAndTextsStandAsWritten) {
    int data = 5;
    // Record 0 is dirtied first, so the zero checks after the post prove that posting clears these
    // fields.
    gEventPages[0].value = 3.0f;
    gEventPages[0].flag = 1;
    gEventPages[0].army = reinterpret_cast<army*>(&data);  // stale from an earlier page
    // The percent signs must come back untouched: the text is stored, not used as a format.
    event_type* page = event_Post("%s%n %d", 2, 5, 32, Answer, &data, 0);
    ASSERT_EQ(page, &gEventPages[0]);
    EXPECT_STREQ(page->text, "%s%n %d");
    EXPECT_EQ(page->category, 2);
    EXPECT_EQ(page->kind, 5);
    EXPECT_EQ(page->buttonSet, 32);
    EXPECT_EQ(page->data, &data);
    EXPECT_EQ(page->callback(1, page->data), 101);
    EXPECT_EQ(page->flag, 0);
    EXPECT_EQ(page->value, 0.0f);
    EXPECT_EQ(page->army, nullptr);

    event_type* plain = event_PostPlain(std::string(1000, 'x').c_str(), 4, 0, 0);
    ASSERT_EQ(plain, &gEventPages[1]);
    // An overlong text is cut to leave room for the end mark.
    EXPECT_EQ(std::strlen(plain->text), size_t(EVENT_TEXT_SIZE - 1));
    EXPECT_EQ(plain->buttonSet, 0);
    EXPECT_EQ(plain->callback, nullptr);
    EXPECT_EQ(plain->data, nullptr);
    EXPECT_EQ(gEventQueue.count, 2);
    // A second post does not change the shown page.
    EXPECT_EQ(event_ShownPage(), &gEventPages[0]);

    event_ResetQueue();
    EXPECT_EQ(gEventQueue.count, 0);
    EXPECT_EQ(gEventQueue.shown, 0);
    EXPECT_EQ(gEventQueue.baseFrame, 0);
    // The shown index is 0 here too, but an empty queue has no shown page.
    EXPECT_EQ(event_ShownPage(), nullptr);
}

TEST_F(EventQueue, TheEightyFirstIsNotQueuedButItsNewsIsKept) {
    // Category 4, kind 0 pages are not news, so filling the queue leaves the log alone.
    for (int i = 0; i < EVENT_PAGE_COUNT; ++i)
        ASSERT_EQ(event_PostPlain(std::to_string(i).c_str(), 4, 0, 0), &gEventPages[i]);
    const int logged = news_Log->count;
    event_type* spare = event_Post("one too many", 1, 1, 2, Answer, nullptr, 0);
    ASSERT_NE(spare, nullptr);
    // The caller gets a writable record outside the array, so it need not test for a full queue.
    EXPECT_TRUE(spare < &gEventPages[0] || spare >= &gEventPages[EVENT_PAGE_COUNT]);
    spare->value = 1.0f;  // a poster's write lands outside the queue
    EXPECT_EQ(gEventQueue.count, EVENT_PAGE_COUNT);
    EXPECT_EQ(news_Log->count, logged + 1);
    for (int i = 0; i < EVENT_PAGE_COUNT; ++i) EXPECT_EQ(std::string(gEventPages[i].text), std::to_string(i));
}

TEST_F(EventQueue, TheRecordsAreNumberedFromZero) {
    event_StaticInit();
    for (int i = 0; i < EVENT_PAGE_COUNT; ++i) {
        EXPECT_EQ(std::string(gEventPages[i].text), "Temptext " + std::to_string(i));
        EXPECT_EQ(gEventPages[i].callback, nullptr);
        EXPECT_EQ(gEventPages[i].caravan, nullptr);
    }
    EXPECT_EQ(gEventQueue.count, 0);
}
