// The event page screen: pages shown and answered in order, the buttons'
// layouts, Enter, callbacks that post, the dim behind a page and the
// release wait.
#include <algorithm>
#include <string>

#include "gfx2d/colour.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/tests/event_fixture.h"
#include "strategy/sim/calendar.h"

using namespace event_test;

namespace {

int sCallbackPosts = 0;
int32_t PostAnother(int32_t answer, void* data) {
    Record(answer, data);
    if (sCallbackPosts-- > 0) event_Post("from the callback", 0, 1, 1, Record, nullptr, 1);
    return 1;
}

}  // namespace

TEST_F(EventPageTest, ThePagePanelSitsWhereTheTestsClick) {
    event_Post("a", 0, 1, 1, Record, nullptr, 0);
    Frame();
    ASSERT_TRUE(gPanels[PANEL_EVENT_PAGE].shown);
    const surface_type* s = event_PageSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, kPageX);
    EXPECT_EQ(s->y, kPageY);
    EXPECT_EQ(gPagesShowing, 1);
    // The page's background bank and the icons sit behind the screen banks.
    EXPECT_EQ(gEventQueue.appendedFrames, 3 + 16);
    EXPECT_EQ(FrameValue(gEventQueue.baseFrame), 0x0B00);
    EXPECT_EQ(FrameValue(gEventQueue.baseFrame + 3), 0x0B60);
}

TEST_F(EventPageTest, ThreePagesAreAnsweredInOrderAndTheCalendarResumes) {
    int data[3] = {};
    for (int i = 0; i < 3; ++i) event_Post(("page " + std::to_string(i)).c_str(), 0, 1, 1, Record, &data[i], 0);
    const int32_t frames = draw2d_FrameCount();
    Frame();
    const uint32_t before = gCalendar.gameSeconds;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(gEventQueue.shown, i);
        gNow += 5000;  // time passes while the page shows, the calendar does not
        Click(320, 315);
        if (i < 2) {
            EXPECT_EQ(gCalendar.gameSeconds, before) << i;
        }
        ASSERT_EQ(gAnswers.size(), size_t(i + 1));
        EXPECT_EQ(gAnswers[size_t(i)].first, 0);
        EXPECT_EQ(gAnswers[size_t(i)].second, &data[i]);
    }
    EXPECT_EQ(gEventQueue.count, 0);
    EXPECT_EQ(gPagesShowing, 0);
    EXPECT_EQ(gPanels[PANEL_EVENT_PAGE].shown, 0);
    EXPECT_EQ(draw2d_FrameCount(), frames);  // the page's frames are gone
    EXPECT_GT(gCalendar.gameSeconds, before);  // the release's frame ran it
}

TEST_F(EventPageTest, ACallbacksPageComesNextAndEnterAnswersOnePageAFrame) {
    sCallbackPosts = 1;
    event_Post("first", 0, 1, 1, PostAnother, nullptr, 0);
    Frame();
    keyState[KEY_RETURN] = 0x80;
    Frame();
    ASSERT_EQ(gAnswers.size(), 1u);
    ASSERT_NE(event_ShownPage(), nullptr);
    EXPECT_EQ(std::string(event_ShownPage()->text), "from the callback");
    event_Post("posted while shown", 0, 1, 1, Record, nullptr, 0);
    Frame();
    ASSERT_EQ(gAnswers.size(), 2u);
    EXPECT_EQ(std::string(event_ShownPage()->text), "posted while shown");
    Frame();
    EXPECT_EQ(gAnswers.size(), 3u);
    EXPECT_EQ(event_ShownPage(), nullptr);
    EXPECT_EQ(gPagesShowing, 0);
}

TEST_F(EventPageTest, AClickWaitsForItsReleaseBeforeTheNextPageHearsIt) {
    event_Post("a", 0, 1, 1, Record, nullptr, 0);
    event_Post("b", 0, 1, 1, Record, nullptr, 0);
    PageMouse(320, 315);
    Frame();
    Press();
    ASSERT_EQ(gAnswers.size(), 1u);
    // Still held, and Escape held: the second page waits.
    keyState[KEY_ESCAPE] = 0x80;
    keyState[KEY_RETURN] = 0x80;
    Frame();
    Release();
    EXPECT_EQ(gAnswers.size(), 1u);
    keyState[KEY_ESCAPE] = 0;
    Frame();
    EXPECT_EQ(gAnswers.size(), 2u);
}

// Button layouts: where each answer's button sits, its region and its
// rightmost column.
TEST_F(EventPageTest, ButtonSetsLayOutFromTheRight) {
    const int w1191 = draw2d_TextWidth("t1191", 14);
    const int ws = draw2d_TextWidth("Save", 14), we = draw2d_TextWidth("Erase", 14),
              wc = draw2d_TextWidth("Cancel", 14);
    const int gap9 = std::max(10, (560 - ws - we - wc) / 2);
    struct Button {
        int answer, x0, x1, y;
    };
    struct Case {
        int set;
        std::vector<Button> buttons;
    } cases[] = {
        {1, {{0, 320 - w1191 / 2, 320 + w1191 / 2, 310}}},
        {9,
         {{2, 610 - wc, 610, 310},
          {1, 610 - wc - gap9 - we, 610 - wc - gap9, 310},
          {0, 610 - wc - gap9 - we - gap9 - ws, 610 - wc - gap9 - we - gap9, 310}}},
    };
    for (const Case& c : cases) {
        event_ResetQueue();
        event_Post("page", 0, 1, c.set, Record, nullptr, 0);
        for (const Button& b : c.buttons) {
            PageMouse((b.x0 + b.x1) / 2, b.y + 12);
            Frame();
            Frame();
            EXPECT_EQ(gPanelMouse.hover[EVENT_BUTTON_REGION + b.answer], 1) << c.set << " " << b.answer;
            PageMouse(b.x0 - 1, b.y + 12);
            Frame();
            EXPECT_EQ(gPanelMouse.hover[EVENT_BUTTON_REGION + b.answer], 0) << c.set << " " << b.answer;
        }
    }
    // Cancel, the rightmost, answers 2.
    event_ResetQueue();
    event_Post("page", 4, 0, 9, Record, nullptr, 0);
    gAnswers.clear();
    Frame();
    Click(610 - wc / 2, 320);
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 2);
}

TEST_F(EventPageTest, TheTestSetTakesSeveralRowsAndAnswersInListOrder) {
    event_Post("page", 0, 1, 4, Record, nullptr, 0);
    Frame();
    const char* texts[12];
    ASSERT_EQ(event_ButtonTexts(4, texts, 12), 12);
    // Find each button by sweeping the rows: every answer has a button, the
    // last text sits rightmost on the lowest row, the first one row up.
    std::vector<int> rowOf(12, -1);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 640; x += 2) {
            PageMouse(x, 310 - 35 * row + 12);
            Frame();
            for (int a = 0; a < 12; ++a)
                if (a < 10 && gPanelMouse.hover[EVENT_BUTTON_REGION + a]) rowOf[size_t(a)] = row;
        }
    for (int a = 0; a < 10; ++a) EXPECT_GE(rowOf[size_t(a)], 0) << a;
    EXPECT_GT(rowOf[0], 0);
    EXPECT_EQ(rowOf[9], 0);
}

TEST_F(EventPageTest, NoButtonsMeansOnlyEnterAnswers) {
    event_Post("notice", 4, 0, 0, Record, nullptr, 0);
    Frame();
    Click(320, 315);
    EXPECT_TRUE(gAnswers.empty());
    keyState[KEY_RETURN] = 0x80;
    Frame();
    ASSERT_EQ(gAnswers.size(), 1u);
    EXPECT_EQ(gAnswers[0].first, 0);
}

// Shift+/ puts up the test page; the button clicked on it comes back as the
// zone page, which asks nothing further.
TEST_F(EventPageTest, TheTestPagesAnswerComesBackAsTheZonePage) {
    keyState[KEY_LSHIFT] = keyState[KEY_SLASH] = 0x80;
    Frame();
    keyState[KEY_LSHIFT] = keyState[KEY_SLASH] = 0;
    ASSERT_NE(event_ShownPage(), nullptr);
    EXPECT_EQ(event_ShownPage()->category, 8);
    EXPECT_EQ(event_ShownPage()->callback, rmScreen_TestPageChosen);
    // A button of the lowest row other than the first answer.
    int answer = -1, x = 0;
    for (; x < 640 && answer < 1; x += 2) {
        PageMouse(x, 310 + 12);
        Frame();
        for (int a = 1; a < 10; ++a)
            if (gPanelMouse.hover[EVENT_BUTTON_REGION + a]) answer = a;
    }
    ASSERT_GE(answer, 1);
    Click(x - 2, 310 + 12);
    ASSERT_NE(event_ShownPage(), nullptr);
    EXPECT_EQ(std::string(event_ShownPage()->text), "Zone:" + std::to_string(answer));
    EXPECT_EQ(event_ShownPage()->category, 0);
    EXPECT_EQ(event_ShownPage()->buttonSet, 3);
    EXPECT_EQ(event_ShownPage()->callback, nullptr);
    keyState[KEY_RETURN] = 0x80;
    Frame();
    keyState[KEY_RETURN] = 0;
    EXPECT_EQ(event_ShownPage(), nullptr);
    EXPECT_EQ(gEventQueue.count, 0);
}

// The dim: outside the panel the screen as the last frame left it, each
// channel halved three times.
class EventDim : public EventPageTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        mIs555 = GetParam();
        EventPageTest::SetUp();
    }
};

TEST_P(EventDim, OutsideThePanelTheLastFrameIsHalvedThreeTimes) {
    Frame();
    const uint16_t before = ScreenPixel(700, 500), corner = ScreenPixel(10, 590);
    event_Post("a", 0, 1, 1, Record, nullptr, 0);
    Frame();
    const uint16_t mask = GetParam() ? 0x3DEF : 0x7BEF;
    auto halved = [mask](uint16_t p) {
        for (int i = 0; i < 3; ++i) p = uint16_t((p >> 1) & mask);
        return p;
    };
    EXPECT_EQ(ScreenPixel(700, 500), halved(before));
    EXPECT_EQ(ScreenPixel(10, 590), halved(corner));
    // Drawn again, the page leaves the dim alone.
    Frame();
    EXPECT_EQ(ScreenPixel(10, 590), halved(corner));
}

// Pages in a row, as a battle's result posts them: the screen is not drawn
// while they show, so the next page keeps the first one's dim rather than
// darkening the screen to black; once they are all answered, the screen is
// drawn again and the next run's first page dims it afresh.
TEST_P(EventDim, PagesInARowKeepTheFirstPagesDim) {
    Frame();
    // A white pixel on the screen, outside the page panel: the backgrounds'
    // own pixels are gone after one halving.
    auto paint = [] { reinterpret_cast<uint16_t*>(gLockedPixels + 590 * gLockDesc.pitch)[10] = 0xFFFF; };
    const uint16_t mask = GetParam() ? 0x3DEF : 0x7BEF;
    uint16_t dimmed = 0xFFFF;
    for (int i = 0; i < 3; ++i) dimmed = uint16_t((dimmed >> 1) & mask);
    paint();
    event_Post("first", 0, 1, 1, Record, nullptr, 0);
    event_Post("second", 0, 1, 1, Record, nullptr, 0);
    Frame();
    EXPECT_EQ(ScreenPixel(10, 590), dimmed);
    Click(320, 315);
    Frame();
    ASSERT_EQ(gEventQueue.shown, 1);
    EXPECT_EQ(ScreenPixel(10, 590), dimmed);
    // A page posted while the second shows goes behind it: no dim either.
    event_Post("third", 0, 1, 1, Record, nullptr, 0);
    Click(320, 315);
    Frame();
    ASSERT_EQ(gEventQueue.shown, 2);
    EXPECT_EQ(ScreenPixel(10, 590), dimmed);
    Click(320, 315);
    Frame();
    ASSERT_EQ(gEventQueue.count, 0);
    paint();
    event_Post("again", 0, 1, 1, Record, nullptr, 0);
    Frame();
    EXPECT_EQ(ScreenPixel(10, 590), dimmed);
}
INSTANTIATE_TEST_SUITE_P(BothForms, EventDim, ::testing::Values(false, true));
