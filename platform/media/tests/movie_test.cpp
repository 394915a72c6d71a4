// Movies of ours: the file reader, placement and frames of the player, the
// movie path and queue, and the intro and queued movies in the kernel loop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"
#include "platform/media/movie.h"
#include "platform/media/rpl_card.h"
#include "testsupport/test_env.h"

namespace {

RplMovie Card(uint16_t w, uint16_t h, uint32_t frames, const char* title = "A TITLE") {
    RplMovie m;
    m.width = w;
    m.height = h;
    m.fps = 10;
    m.frames = frames;
    snprintf(m.title, sizeof m.title, "%s", title);
    snprintf(m.subtitle, sizeof m.subtitle, "%s", "SUBTITLE");
    return m;
}

class MovieTest : public testing::Test {
protected:
    // The member kernel is declared before previous, so it is already built when kernel_SetGlobal
    // receives its address and hands back the kernel it replaces.
    MovieTest() : kernel(64 * 1024, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        memset(keyState, 0, sizeof keyState);
        display_StartHeadless(800, 600);
        gInput.Init();
        hostHeadless_SetClock(1000);
        gSndcd.ResetCalls();
        // gVidlocks outlives the test, and a movie still marked from an earlier one would play in
        // the next kernel loop.
        gVidlocks.mQueued = 0;
        movie_SetPath(kIntroMoviePath);
    }
    ~MovieTest() override {
        // The player goes first because closing it destroys an image and shows the cursor through
        // the host, which is shut down below.
        gMoviePlayer.Close();
        gInput.Destroy();
        gDisplay.Destroy();
        host_Shutdown();
        // Put back here, while the member kernel still exists, so that the global pointer does not
        // outlast it.
        kernel_SetGlobal(previous);
    }
    void Write(const char* path, const RplMovie& m) { dir.WriteFile(path, rpl_Write(m)); }
    TempDataDir dir;
    CKernel kernel;
    CKernel* previous;
};

TEST(RplFile, DamagedFilesAreRefused) {
    const std::string good = rpl_Write(Card(320, 240, 5, "TITLE"));
    // Overwrites bytes in place, so the file keeps its length and only the chosen field is wrong.
    // The offsets follow the header: 4 format, 6 width, 8 height, 10 frame rate, 12 frame count,
    // 16 title length, 17 the title's first letter.
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The good file has 31 bytes: 16 of header, 6 of title and 9 of subtitle. Cutting at 22
    // therefore removes the subtitle with its length byte. A title length of 64 breaks the limit,
    // while 63 is allowed but exceeds the 14 bytes that follow it. Values with zero bytes need an
    // explicit length, or the string would end at the first zero.
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"good", good, true},
        {"empty", "", false},
        {"cut in the header", good.substr(0, 15), false},
        {"cut in the title", good.substr(0, 19), false},
        {"no subtitle length", good.substr(0, 22), false},
        {"byte after the subtitle", good + "x", false},
        {"magic", with(0, "RPLX"), false},
        {"format 129", with(4, std::string("\x81\0", 2)), false},
        {"width 0", with(6, std::string("\0\0", 2)), false},
        {"width 641", with(6, std::string("\x81\x02", 2)), false},
        {"height 481", with(8, std::string("\xE1\x01", 2)), false},
        {"fps 0", with(10, std::string("\0\0", 2)), false},
        {"fps 61", with(10, std::string("\x3D\0", 2)), false},
        {"no frames", with(12, std::string("\0\0\0\0", 4)), false},
        {"too many frames", with(12, std::string("\xA1\x8C\0\0", 4)), false},
        {"title of 64", with(16, std::string("\x40", 1)), false},
        {"title longer than the file", with(16, std::string("\x3F", 1)), false},
        {"control character", with(17, "\n"), false},
    };
    for (const auto& c : cases) {
        RplMovie m;
        const char* why = "";
        EXPECT_EQ(rpl_Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &m, &why), c.ok)
            << c.what << ": " << why;
    }
    RplMovie m;
    const char* why = "";
    ASSERT_TRUE(rpl_Parse(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &m, &why));
    EXPECT_STREQ(m.title, "TITLE");
    EXPECT_STREQ(m.subtitle, "SUBTITLE");
    EXPECT_EQ(m.frames, 5u);
}

TEST_F(MovieTest, SmallMoviesAreDoubledAtTheCornerAndLargerOnesCentred) {
    // Both sides must fit in 320 x 240 for doubling: 321 x 100 is one pixel too wide, so it is
    // centred at x (640 - 321) / 2 = 159 and y 190.
    const struct {
        uint16_t w, h;
        HostRect rect;
        uint32_t flags;
    } cases[] = {
        {320, 240, {0, 0, 640, 480}, kMovieFlagsDoubled},
        {100, 50, {0, 0, 200, 100}, kMovieFlagsDoubled},
        {640, 480, {0, 0, 640, 480}, kMovieFlagsCentred},
        {480, 360, {80, 60, 560, 420}, kMovieFlagsCentred},
        {321, 100, {159, 190, 480, 290}, kMovieFlagsCentred},
    };
    for (const auto& c : cases) {
        Write("rpl\\m.rpl", Card(c.w, c.h, 10));
        ASSERT_EQ(gMoviePlayer.Open("rpl\\m.rpl", nullptr, nullptr, nullptr, 1, 0), 1) << c.w;
        EXPECT_EQ(gMoviePlayer.mState, MOVIE_STARTED);
        EXPECT_EQ(gMoviePlayer.mRect.left, c.rect.left) << c.w;
        EXPECT_EQ(gMoviePlayer.mRect.top, c.rect.top) << c.w;
        EXPECT_EQ(gMoviePlayer.mRect.right, c.rect.right) << c.w;
        EXPECT_EQ(gMoviePlayer.mRect.bottom, c.rect.bottom) << c.w;
        EXPECT_EQ(gMoviePlayer.DisplayFlags(), c.flags) << c.w;
        // The card fills its place and nothing outside it.
        hostHeadless_AdvanceClock(500);  // mid-movie: full brightness
        // 500 ms is frame 5 of 10; the fades take two frames at each end, so frames 2 to 7 have
        // full light.
        gMoviePlayer.PlayFrame();
        int width = 0, height = 0;
        const std::vector<uint16_t>& front = hostHeadless_Front(&width, &height, nullptr);
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
        // One pixel in from the corner lies on the ground outside the gold rule, which is dark but
        // not black.
        EXPECT_NE(front[size_t(c.rect.top + 1) * 640 + size_t(c.rect.left + 1)], 0) << c.w;
        // The right edge is exclusive, so that column is the first one outside the card; a card
        // that reaches the screen's edge has no such column.
        if (c.rect.right < 640) {
            EXPECT_EQ(front[size_t(c.rect.top + 1) * 640 + size_t(c.rect.right)], 0) << c.w;
        }
        if (c.rect.top > 0) {
            EXPECT_EQ(front[size_t(c.rect.top - 1) * 640 + size_t(c.rect.left + 1)], 0) << c.w;
        }
        gMoviePlayer.Close();
    }
}

TEST_F(MovieTest, PlayingUntilTheLastFrameThenFinishedAndErrorOnceClosedOrUnfocused) {
    Write("rpl\\m.rpl", Card(320, 240, 5));
    const int cursor = host_CursorCount();
    ASSERT_EQ(gMoviePlayer.Open("rpl\\m.rpl", nullptr, nullptr, nullptr, 1, 0), 1);
    // The count is compared with its value before Open, so the test does not depend on what the
    // host starts with.
    EXPECT_EQ(host_CursorCount(), cursor - 1);
    EXPECT_EQ(gMoviePlayer.PlayFrame(), MOVIE_PLAYING);
    hostHeadless_AdvanceClock(399);  // frame 3 of 0-4
    EXPECT_EQ(gMoviePlayer.PlayFrame(), MOVIE_PLAYING);
    EXPECT_EQ(gMoviePlayer.Frame(), 3u);
    // The 400th millisecond brings frame 4, the last of five, which is reported as finished at
    // once.
    hostHeadless_AdvanceClock(1);
    EXPECT_EQ(gMoviePlayer.PlayFrame(), MOVIE_FINISHED);
    // 1400 ms would be frame 14; the player holds frame 4 and stays finished.
    hostHeadless_AdvanceClock(1000);
    EXPECT_EQ(gMoviePlayer.PlayFrame(), MOVIE_FINISHED);
    EXPECT_EQ(gMoviePlayer.Frame(), 4u);
    gMoviePlayer.Close();
    EXPECT_EQ(host_CursorCount(), cursor);
    EXPECT_EQ(gMoviePlayer.PlayFrame(), MOVIE_ERROR);

    // The player counts a lost focus as an error only if the window was active at Open, so this
    // must hold first.
    ASSERT_EQ(gAppActive, 1);
    ASSERT_EQ(gMoviePlayer.Open("rpl\\m.rpl", nullptr, nullptr, nullptr, 1, 0), 1);
    gAppActive = 0;  // the window lost the focus
    EXPECT_EQ(gMoviePlayer.PlayFrame(), MOVIE_ERROR);
    // The flag is global, so it is set back for the tests that follow.
    gAppActive = 1;
}

TEST_F(MovieTest, AMissingOrDamagedMovieFailsWithAWarningAndLeavesTheCursorAsItWas) {
    // These four bytes are the right magic but fall short of the 16-byte header, so this file
    // opens and fails in the parser, while the other path fails at opening.
    dir.WriteFile("rpl\\bad.rpl", "RPLC");
    const int cursor = host_CursorCount();
    for (const char* path : {"rpl\\none.rpl", "rpl\\bad.rpl"}) {
        EXPECT_EQ(gMoviePlayer.Open(path, nullptr, nullptr, nullptr, 1, 0), 0) << path;
        EXPECT_EQ(gMoviePlayer.mState, MOVIE_CLOSED);
        // Open hides the cursor before it loads, so an equal count shows that the failure gave it
        // back.
        EXPECT_EQ(host_CursorCount(), cursor);
        const std::vector<std::string> lines = dir.TraceLines();
        EXPECT_NE(lines.back().find("cannot be played"), std::string::npos) << path;
    }
}

TEST_F(MovieTest, TheCardFadesInHoldsAndFadesOut) {
    const RplMovie m = Card(320, 240, 8);
    // Eight frames give fades of two frames and a divisor of three: 85, then 170, then full light
    // from frame 2.
    EXPECT_EQ(rpl_Brightness(m, 0), 256 / 3);
    EXPECT_EQ(rpl_Brightness(m, 1), 2 * 256 / 3);
    EXPECT_EQ(rpl_Brightness(m, 2), 256);
    EXPECT_EQ(rpl_Brightness(m, 5), 256);
    // The last frame mirrors the first, with no frames left after it.
    EXPECT_EQ(rpl_Brightness(m, 7), 256 / 3);
    EXPECT_EQ(rpl_Brightness(m, 8), 0);
    EXPECT_EQ(rpl_Brightness(Card(320, 240, 3), 0), 256);  // too short to fade
}

TEST_F(MovieTest, QueuedCodesSetTheirPathsAndTheMoviePathIsBounded) {
    kernel.SetState(STATE_STRATEGIC);
    gVidlocks.QueueMovie(3);
    EXPECT_STREQ(gMoviePath, "rpl\\Utter_Defeat.rpl");
    EXPECT_EQ(gVidlocks.mQueued, 1);
    EXPECT_EQ(gVidlocks.mQueuedState, STATE_STRATEGIC);
    // The table ends at 16, so the path of code 3 must survive.
    gVidlocks.QueueMovie(17);  // keeps the path
    EXPECT_STREQ(gMoviePath, "rpl\\Utter_Defeat.rpl");
    for (int code = 1; code <= 16; ++code) {
        gVidlocks.QueueMovie(code);
        EXPECT_STREQ(gMoviePath, movie_PathOfCode(code)) << code;
    }
    const std::string longPath(300, 'x');
    movie_SetPath(longPath.c_str());
    // The buffer holds 128 characters with the terminator, so 127 of the 300 remain.
    EXPECT_EQ(strlen(gMoviePath), 127u);
}

TEST_F(MovieTest, CodeZeroIsFatal) {
    EXPECT_FATAL(gVidlocks.QueueMovie(0), "I don't want to choose.");
}

TEST(MovieDeathTest, CodeZeroEndsTheProgram) {
    // In this style the child process runs the test binary anew up to this test instead of going
    // on from a bare fork, which is sounder if threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(gVidlocks.QueueMovie(0), testing::ExitedWithCode(1), "I don't want to choose.");
}

// The kernel loop with the intro state and the queued movie; the front end
// is a stand-in that queues what a test asks and then quits.
std::vector<int> gQueueOnFrontEnd;
int gIntroPasses = 0;
int gFrontEndPasses = 0;
uint32_t gFrontEndStartPass = 0;

// Stands in for the intro's update so that passes can be counted; the real update still decides
// when the intro ends.
void IntroUpdate() {
    ++gIntroPasses;
    movie_IntroUpdate();
}
void FeStartup() { gFrontEndStartPass = hostHeadless_Pass(); }
// With codes to queue, the first pass queues them and moves to the results state, and the next
// pass quits. Without any, the first pass quits. A queued movie therefore shows as two front end
// passes in the tests.
void FeUpdate() {
    ++gFrontEndPasses;
    if (gFrontEndPasses == 1 && !gQueueOnFrontEnd.empty()) {
        for (int code : gQueueOnFrontEnd) gVidlocks.QueueMovie(code);
        gKernel->SetState(STATE_FRONTEND_RESULTS);
        return;
    }
    gKernel->SetState(STATE_QUIT);
}

KernelProgram Program() {
    KernelProgram p;
    p.intro = {movie_IntroStartup, IntroUpdate, movie_IntroShutdown};
    p.frontEnd = {FeStartup, FeUpdate, nullptr};
    p.movieQueued = movie_Queued;
    p.movieQueuedOpen = movie_QueuedOpen;
    p.movieQueuedFrame = movie_QueuedFrame;
    p.movieQueuedClose = movie_QueuedClose;
    return p;
}

// Sets the clock to move 100 ms a pass, which is one frame of a card at 10 frames a second, so a
// pass count is a frame count. The counters and the list of codes are shared by the whole file and
// must be cleared for each test.
class MovieLoopTest : public MovieTest {
protected:
    MovieLoopTest() {
        gQueueOnFrontEnd.clear();
        gIntroPasses = gFrontEndPasses = 0;
        hostHeadless_SetClockPerPass(100);
        hostHeadless_KeepFrames(true);
        kernel.ResetStates();
    }
};

TEST_F(MovieLoopTest, TheIntroPlaysToItsEndAndPutsThePathBack) {
    // Written in lower case but opened as kIntroMoviePath with its capital, so the test also
    // depends on both spellings reaching the same file.
    Write("rpl\\intro.rpl", Card(320, 240, 6));
    kernel.Run(Program());
    // The clock moves 100 ms a pass from the startup's: frames 1 to 5.
    EXPECT_EQ(gIntroPasses, 5);
    EXPECT_EQ(gFrontEndPasses, 1);
    EXPECT_STREQ(gMoviePath, kIntroMoviePath);
    EXPECT_EQ(gSndcd.Calls().toggleCalls, 2);  // paused and resumed around it
}

TEST_F(MovieLoopTest, EscapeHeldAtTheStartEndsTheIntroAfterOnePass) {
    // Long enough that the movie's own end cannot be what stops the intro after one pass.
    Write("rpl\\intro.rpl", Card(320, 240, 100));
    // Scheduled for the current pass before the kernel runs, so the key is already down at the
    // intro's first update.
    hostHeadless_At(hostHeadless_Pass(), {HEADLESS_KEY_DOWN, KEY_ESCAPE});
    kernel.Run(Program());
    EXPECT_EQ(gIntroPasses, 1);
    EXPECT_EQ(gFrontEndPasses, 1);
}

TEST_F(MovieLoopTest, AMissingIntroGoesToTheFrontEndAtOnce) {
    // No intro file is written, so the startup's Open fails and asks for the front end before an
    // update can run.
    kernel.Run(Program());
    EXPECT_EQ(gIntroPasses, 0);
    EXPECT_EQ(gFrontEndPasses, 1);
    // The startup toggles the music even when Open fails, and the shutdown toggles it again, so
    // the two cancel out.
    EXPECT_EQ(gSndcd.Calls().toggleCalls, 2);  // the intro toggles either way
}

TEST_F(MovieLoopTest, OfTwoMoviesQueuedTheLastPlaysToItsEnd) {
    // Code 1 would show doubled at the corner, code 3 fills the screen.
    Write("rpl\\defeat_of_castle.rpl", Card(100, 100, 4));
    Write("rpl\\utter_defeat.rpl", Card(640, 480, 4));
    // Both are queued in the same front end pass, before the loop can play either, so the path of
    // code 3 replaces that of code 1.
    gQueueOnFrontEnd = {1, 3};
    kernel.Run(Program());
    EXPECT_EQ(gFrontEndPasses, 2);
    EXPECT_EQ(gVidlocks.mQueued, 0);
    EXPECT_STREQ(gMoviePath, kIntroMoviePath);
    int shown = 0;
    for (const HeadlessFrame& f : hostHeadless_Frames()) {
        // Movie images are 640 wide, and the intro adds none because its file is not written here.
        if (f.width != 640) continue;
        ++shown;
        // The card of code 1 would end at 200 x 200 after doubling, so this point would be black.
        EXPECT_NE(f.pixels[size_t(400) * 640 + 600], 0);  // only the large card reaches here
    }
    EXPECT_EQ(shown, 3);  // frames 1 to 3, a pass of 100 ms each
    EXPECT_EQ(gSndcd.Calls().toggleCalls, 2 + 2);  // the intro's two and the movie's two
}

TEST_F(MovieLoopTest, AQueuedMovieThatFailsToOpenLeavesTheMusicAsItWas) {
    gQueueOnFrontEnd = {9};  // no such file here
    kernel.Run(Program());
    EXPECT_EQ(gFrontEndPasses, 2);
    EXPECT_EQ(gVidlocks.mQueued, 0);
    // The failed open leaves sQueuedOpened false, so movie_QueuedClose clears the queue without a
    // toggle; one here would leave the music in the wrong state.
    EXPECT_EQ(gSndcd.Calls().toggleCalls, 2);  // the intro's only
}

}  // namespace
