// A full-screen request the display does not carry out: the window is taken
// at the size it really has, by the check alone, on the headless host's
// model of it, and on SDL's X11 driver under a display without a window
// manager (Xvfb), where the battle's picture fills the real window and the
// mouse is read against it.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/host/backend.h"
#include "platform/host/fullscreen_check.h"
#include "platform/host/gl_surface.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "testsupport/system_leaks.h"

TEST(FullscreenCheck, ARequestCountsRefusedOnlyOnceTheSizesHaveDifferedForTheGrace) {
    struct Look {
        int32_t reportedW, reportedH, realW, realH;
        uint32_t now;
        bool refused, pendingAfter;
    };
    const struct {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        {"carried out at once", {{1024, 768, 1024, 768, 0, false, false}, {1024, 768, 800, 600, 900, false, false}}},
        {"a window manager that takes its time",
         {{1024, 768, 800, 600, 0, false, true}, {1024, 768, 800, 600, 300, false, true},
          {1024, 768, 1024, 768, 400, false, false}, {1024, 768, 800, 600, 2000, false, false}}},
        {"refused", {{1024, 768, 800, 600, 10, false, true}, {1024, 768, 800, 600, 10 + kHostFullscreenGrace - 1, false, true},
                     {1024, 768, 800, 600, 10 + kHostFullscreenGrace, true, false},
                     {1024, 768, 800, 600, 5000, false, false}}},
        {"the grace counts from the first difference seen",
         {{1024, 768, 800, 600, 4000, false, true}, {1024, 768, 800, 600, 4000 + kHostFullscreenGrace, true, false}}},
        {"the clock wrapping", {{1024, 768, 800, 600, 0xFFFFFF00u, false, true}, {1024, 768, 800, 600, 0x200, true, false}}},
        {"no real size to compare with", {{1024, 768, 0, 0, 0, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THostFullscreenCheck check;
        EXPECT_FALSE(check.Pending());
        EXPECT_FALSE(check.Refused(1024, 768, 800, 600, 100000));  // no request, nothing to find
        check.Ask();
        for (const Look& l : c.looks) {
            SCOPED_TRACE(l.now);
            EXPECT_EQ(check.Refused(l.reportedW, l.reportedH, l.realW, l.realH, l.now), l.refused);
            EXPECT_EQ(check.Pending(), l.pendingAfter);
        }
    }
}

namespace {

void HeadlessWindowAfter(bool refuse, uint32_t ms, int32_t* width, int32_t* height) {
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    hostHeadless_SetDesktop({1024, 768, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0});
    hostHeadless_RefuseFullscreen(refuse);
    ASSERT_TRUE(host_OpenWindow("Glenmorven", 800, 600, true));
    host_CollectEvents();
    hostHeadless_AdvanceClock(ms);
    host_CollectEvents();
    hostHeadless_WindowSize(width, height);
}

}  // namespace

TEST(FullscreenCheck, TheHeadlessWindowRefusedFullScreenIsTakenAtItsOwnSizeAfterTheGrace) {
    const struct {
        bool refuse;
        uint32_t ms;
        int32_t width, height;
    } cases[] = {
        {false, kHostFullscreenGrace, 1024, 768},
        {true, kHostFullscreenGrace - 1, 1024, 768},  // still as the library reports it
        {true, kHostFullscreenGrace, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refuse << " after " << c.ms);
        int32_t width = 0, height = 0;
        HeadlessWindowAfter(c.refuse, c.ms, &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        const HostRect client = host_ClientScreenRect();
        EXPECT_EQ(client.right - client.left, c.width);
        EXPECT_EQ(client.bottom - client.top, c.height);
        host_Shutdown();
    }
}

// Under Xvfb there is no window manager: the request is never carried out.
TEST(FullscreenCheck, AnSdlWindowRefusedFullScreenShowsThePictureAndReadsTheMouseAtItsRealSize) {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string before = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SystemLeaksAllowed systemLeaks;
    ASSERT_TRUE(host_Init(HOST_SDL)) << host_LastError();
    ASSERT_TRUE(host_OpenWindow("Glenmorven", 800, 600, true)) << host_LastError();
    SDL_Window* window = static_cast<SDL_Window*>(host_WindowHandle());
    int realW = 0, realH = 0;
    ASSERT_TRUE(hostSdl_RealWindowSize(window, &realW, &realH));
    // The check's grace, and a little more, with the events pumped.
    const uint32_t start = host_TickCount();
    while (host_TickCount() - start < kHostFullscreenGrace + 300) {
        host_CollectEvents();
        SDL_Delay(10);
    }
    ASSERT_TRUE(hostSdl_RealWindowSize(window, &realW, &realH));
    HostMode desktop;
    host_DesktopMode(&desktop);
    if (realW == int(desktop.width) && realH == int(desktop.height)) {
        host_Shutdown();
        GTEST_SKIP() << "a window manager carried the request out";
    }
    EXPECT_EQ(realW, 800);
    EXPECT_EQ(realH, 600);
    const HostRect client = host_ClientScreenRect();
    EXPECT_EQ(client.right - client.left, realW);
    EXPECT_EQ(client.bottom - client.top, realH);

    // The battle's 640 x 480 picture: its top-left quarter red, the rest blue.
    ASSERT_TRUE(hostGl_Open(640, 480)) << hostGl_LastError();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 240, 320, 240);  // rows counted from the bottom
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    hostGl_SetCaptureWindow(true);
    hostGl_Swap();
    hostGl_SetCaptureWindow(false);
    int w = 0, h = 0;
    const std::vector<uint8_t>& shown = hostGl_CapturedWindow(&w, &h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    ASSERT_EQ(shown.size(), size_t(800 * 600 * 3));
    auto red = [&](int x, int y) { return shown[size_t(y * 800 + x) * 3] > 200 && shown[size_t(y * 800 + x) * 3 + 2] < 50; };
    auto blue = [&](int x, int y) { return shown[size_t(y * 800 + x) * 3] < 50 && shown[size_t(y * 800 + x) * 3 + 2] > 200; };
    // The whole picture in the window, its quarter ending at the middle.
    EXPECT_TRUE(red(0, 0));
    EXPECT_TRUE(red(396, 296));
    EXPECT_TRUE(blue(404, 304));
    EXPECT_TRUE(blue(799, 599));
    EXPECT_TRUE(blue(799, 0));
    EXPECT_TRUE(blue(0, 599));

    // The mouse's window pixels land on the picture's.
    const struct {
        int x, y, px, py;
    } places[] = {{400, 300, 320, 240}, {799, 599, 639, 479}, {0, 0, 0, 0}, {512, 384, 409, 307}};
    for (const auto& p : places) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = p.x;
        e.motion.y = p.y;
        SDL_PushEvent(&e);
        HostMouse mouse;
        host_ReadMouse(&mouse);
        EXPECT_EQ(mouse.x, p.px) << p.x << ", " << p.y;
        EXPECT_EQ(mouse.y, p.py) << p.x << ", " << p.y;
    }
    hostGl_Close();
    host_Shutdown();
    if (before.empty()) unsetenv("SDL_VIDEODRIVER");
    else setenv("SDL_VIDEODRIVER", before.c_str(), 1);
}
