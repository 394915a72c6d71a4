// The news log: its ring of 60, what event_Post writes into it, the ordinal
// suffixes, and the log travelling in a heap image reloaded elsewhere.
#include <cstring>
#include <string>

#include "strategy/sim/calendar.h"
#include "strategy/sim/news.h"
#include "strategy/sim/text_db.h"
#include "strategy/sim/tests/world_fixture.h"
#include "testsupport/test_env.h"

namespace {

class News : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        news_RegisterClasses();
        news_Log = new news_system;
    }
    // This body runs before the base fixture's members are destroyed, so the global does not
    // outlive the heap its log was made in.
    ~News() override { news_Log = nullptr; }
};

}  // namespace

TEST_F(News, TheSixtyFirstItemPushesOutTheFirst) {
    // Day and month are taken from i so that each can be checked later: item 61 carries day 30 and
    // month 1. Index 0 is the newest item and index 59 the oldest, which is item 2 once item 1 has
    // gone.
    for (int i = 1; i <= 61; ++i) news_Log->Add(i % 31, i % 12, ("item " + std::to_string(i)).c_str());
    EXPECT_EQ(news_Log->count, 60);
    EXPECT_STREQ(news_Log->GetText(0), "item 61");
    EXPECT_EQ(news_Log->GetDay(0), 61 % 31);
    EXPECT_EQ(news_Log->GetMonth(0), 61 % 12);
    EXPECT_STREQ(news_Log->GetText(59), "item 2");
    // The ring closes both ways.
    EXPECT_EQ(news_Log->newest->previous->next, news_Log->newest);
    // From the newest item, previous leads straight to the oldest, while next runs from newer to
    // older.
    EXPECT_STREQ(news_Log->newest->previous->text, "item 2");
    // The pushed-out item and its text went back to the heap.
    const uint32_t used = mKernel.TotalUsed();
    // Item 62 pushes out item 2. Their texts differ by one character, so the equal totals hold
    // only if both take the same space in the heap.
    news_Log->Add(0, 0, "item 62");
    EXPECT_EQ(mKernel.TotalUsed(), used);
}

TEST_F(News, AnEmptyTextStillMakesAnItemAndTextsAreCopies) {
    // A writable array, so the test can change the caller's text after the log has taken it.
    char text[16] = "";
    news_Log->Add(3, 4, text);
    ASSERT_EQ(news_Log->count, 1);
    EXPECT_STREQ(news_Log->GetText(0), "");
    EXPECT_NE(news_Log->GetText(0), text);
    std::strcpy(text, "later");
    EXPECT_STREQ(news_Log->GetText(0), "");
    // A lone item is its own neighbour; the ring has no null link to test for.
    EXPECT_EQ(news_Log->newest->next, news_Log->newest);
    EXPECT_FATAL(news_Log->GetText(1), "News item 1 of 1");
}

// The category decides first: 4, 8, 9 and -1 are left out. Within a logged category a kind of -1
// still keeps the page out of the log.
TEST_F(News, EventPostLogsTheNewsCategoriesWithTheCalendarsDate) {
    gCalendar.dayOfMonth = 27;
    gCalendar.month = 2;
    struct Case {
        int category, kind;
        bool logged;
    } cases[] = {
        {0, 0, true},   {1, 47, true},  {2, 3, true},  {3, 0, true},   {5, 36, true},
        {6, 44, true},  {7, 37, true},  {4, 0, false}, {8, 0, false},  {9, 1, false},
        {1, -1, false}, {7, -1, false}, {-1, 0, false},
    };
    // All rows share one log, so the running total also shows that a row which must not be logged
    // added nothing.
    int expected = 0;
    for (const Case& c : cases) {
        std::string text = "page " + std::to_string(c.category) + "/" + std::to_string(c.kind);
        event_Post(text.c_str(), c.category, c.kind, 3, nullptr, nullptr, 0);
        if (c.logged) ++expected;
        ASSERT_EQ(news_Log->count, expected) << text;
        if (c.logged) {
            EXPECT_EQ(news_Log->GetText(0), text);
        }
    }
    EXPECT_EQ(news_Log->GetDay(0), 27);
    EXPECT_EQ(news_Log->GetMonth(0), 2);
    // Also when the filter turns the page away.
    EXPECT_EQ(event_Post("refused", 1, 0, 3, nullptr, nullptr, 0), nullptr);
    EXPECT_STREQ(news_Log->GetText(0), "refused");
    // Without a log nothing is written, and the page still goes out.
    news_Log = nullptr;
    EXPECT_NE(event_Post("no log", 1, 1, 3, nullptr, nullptr, 0), nullptr);
}

// The last two digits come before the last one: 11 to 13, 111, 112 and 1013 take "th" although 1,
// 2 and 3 alone do not. Negative numbers take "th" whatever their digits, so -22 does not follow
// 22.
TEST(NewsSuffix, OrdinalSuffixes) {
    struct Case {
        int n;
        const char* suffix;
    } cases[] = {
        {0, "th"},   {1, "st"},   {2, "nd"},   {3, "rd"},   {4, "th"},    {11, "th"},   {12, "th"},
        {13, "th"},  {20, "th"},  {21, "st"},  {22, "nd"},  {23, "rd"},   {30, "th"},   {31, "st"},
        {101, "st"}, {111, "th"}, {112, "th"}, {122, "nd"}, {1013, "th"}, {-1, "th"},   {-22, "th"},
        {2147483647, "th"}, {-2147483647 - 1, "th"},
    };
    for (const Case& c : cases) EXPECT_STREQ(rm_OrdinalSuffix(c.n), c.suffix) << c.n;
}

TEST(NewsImage, TheLogSurvivesAHeapImageReloadedAtAnotherBase) {
    TempDataDir dir;
    news_RegisterClasses();
    CKernel first(1u << 20, kKernelAnyBase);
    // This test runs without the fixture and swaps the global kernel itself. The pointer to the
    // log is registered again for each kernel, and the previous kernel is put back at the end,
    // before the first one is destroyed.
    CKernel* previous = kernel_SetGlobal(&first);
    news_RegisterPointers();
    first.SetState(STATE_STRATEGIC);
    news_Log = new news_system;
    for (int i = 0; i < 5; ++i) news_Log->Add(i, i + 1, ("event " + std::to_string(i)).c_str());
    ASSERT_EQ(first.SaveHeap("news.img"), 1);
    {
        CKernel second(1u << 20, kKernelAnyBase);
        kernel_SetGlobal(&second);
        news_RegisterPointers();
        second.SetState(STATE_STRATEGIC);
        // Cleared so that a non-null log after the load can only have come from the image.
        news_Log = nullptr;
        // Nothing may still lean on the first heap: scribbled over, then
        // (under the sanitizer) poisoned whole, so that any read is reported.
        chain_Unpoison(&first.Chain(), 0, 4096);
        // The range is unpoisoned beforehand because the sanitizer would otherwise report this
        // write itself.
        std::memset(first.HeapStart(), 0xA5, 4096);
        chain_Poison(&first.Chain(), 0, 4096);
        ASSERT_EQ(second.LoadHeap("news.img"), 1);
        ASSERT_NE(news_Log, nullptr);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(news_Log);
        EXPECT_TRUE(p > second.HeapStart() && p < second.HeapStart() + second.HeapSize());
        ASSERT_EQ(news_Log->count, 5);
        for (int n = 0; n < 5; ++n) {
            // Newest first, so index n holds event 4 - n, whose month was stored one higher: index
            // 0 is event 4 with month 5.
            EXPECT_EQ(news_Log->GetText(n), "event " + std::to_string(4 - n));
            EXPECT_EQ(news_Log->GetMonth(n), 5 - n);
        }
        news_Log->Add(9, 9, "after");  // still a working ring
        EXPECT_STREQ(news_Log->newest->previous->text, "event 0");
        // The log lies in the second heap, which goes at the end of this block.
        news_Log = nullptr;
    }
    kernel_SetGlobal(previous);
}
