// The one window passes from the 2D display to the battle's GL and back, on
// the headless host and on SDL's X11 driver (under Xvfb), where the frame
// the window shows equals the one drawn headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/gl_scene.h"
#include "platform/display/display.h"
#include "platform/host/gl_surface.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "testsupport/test_env.h"

namespace {

// A frame of the battle: cleared, three quads at several depths, one blended.
std::vector<uint8_t> DrawFrame() {
    gl_UseLibrary();
    SetDisplayMode();
    r3d_SetViewport(&gBattle_viewport, 0x00336699u);
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glScene_QuadAtW(50, 60, 300, 400, 500, 0.9f, 0.2f, 0.1f);
    glScene_QuadAtW(200, 100, 600, 300, 900, 0.1f, 0.8f, 0.3f);
    r3d_SetBlend(true);
    glScene_QuadAtW(100, 200, 500, 260, 100, 0.5f, 0.5f, 0.5f);
    r3d_SetBlend(false);
    hostGl_SetCapture(true);
    r3d_EndFrame();
    hostGl_SetCapture(false);
    int width = 0, height = 0;
    return hostGl_Captured(&width, &height);
}

// 2D present, GL open, a frame, GL closed, 2D present again.
void HandOver(std::vector<uint8_t>* frame) {
    ASSERT_TRUE(gDisplay.HasPresenter());
    gDisplay.Present();
    ASSERT_EQ(r3d_Init(), 1) << hostGl_LastError();
    EXPECT_FALSE(host_HasPresentation());
    EXPECT_FALSE(gDisplay.HasPresenter());
    EXPECT_TRUE(hostGl_IsOpen());
    *frame = DrawFrame();
    r3d_Shutdown();
    EXPECT_FALSE(hostGl_IsOpen());
    // The next mode change of the 2D screens makes the presenter again.
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    EXPECT_TRUE(host_HasPresentation());
    EXPECT_TRUE(gDisplay.HasPresenter());
    gDisplay.Present();
}

}  // namespace

TEST(R3dHandOver, HeadlessTwoDThenGlThenTwoD) {
    ASSERT_EQ(display_StartHeadless(800, 600), 1);
    const uint32_t before = hostHeadless_PresentCount();
    std::vector<uint8_t> frame;
    HandOver(&frame);
    EXPECT_EQ(hostHeadless_PresentCount(), before + 2);
    EXPECT_EQ(frame.size(), size_t(640 * 480 * 3));
    gDisplay.Destroy();
    host_Shutdown();
}

TEST(R3dHandOver, SdlWindowShowsTheHeadlessFrame) {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";

    // The reference: the same frame headless.
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    ASSERT_TRUE(host_OpenWindow("Glenmorven", 800, 600, false));
    ASSERT_EQ(r3d_Init(), 1) << hostGl_LastError();
    const std::vector<uint8_t> headless = DrawFrame();
    r3d_Shutdown();
    host_Shutdown();

    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(host_Init(HOST_SDL)) << host_LastError();
    ASSERT_TRUE(host_OpenWindow("Glenmorven", 640, 480, false)) << host_LastError();
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    hostGl_SetCaptureWindow(true);
    std::vector<uint8_t> target;
    HandOver(&target);
    hostGl_SetCaptureWindow(false);
    int width = 0, height = 0;
    const std::vector<uint8_t>& window = hostGl_CapturedWindow(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(target == headless) << "the SDL target differs from the headless frame";
    EXPECT_TRUE(window == headless) << "the window differs from the headless frame";
    if (window != headless) {
        glScene_SavePng("R3dHandOver.window.png", window, width, height);
        glScene_SavePng("R3dHandOver.headless.png", headless, 640, 480);
    }
    gDisplay.Destroy();
    host_Shutdown();
}
