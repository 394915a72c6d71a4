// The display on a real X display (run under xvfb-run; skipped without
// one): the 2D presentation gives the window up for an OpenGL context and
// is made anew afterwards, as around a battle.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "testsupport/system_leaks.h"
#include "testsupport/test_env.h"

// Runs one pass through the life of a real window. Host, window, input and display come up in that
// order, an image is shown, and the display then lets go of the window so that raw OpenGL calls
// can clear and swap it. Setting the mode a second time must bring back both the SDL renderer and
// the back image. Teardown goes in reverse, with the host last.
TEST(DisplayOnScreen, PresentReleaseAnOpenGLContextThenPresentAgain) {
    const char* x = getenv("DISPLAY");
    if (!x || !*x) GTEST_SKIP() << "needs an X display (xvfb-run)";
    const char* before = getenv("SDL_VIDEODRIVER");
    // Copied because the setenv below may overwrite or move the string getenv returned. Later the
    // old pointer only tells whether the variable was set.
    std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    TempDataDir dir;
    SystemLeaksAllowed systemLeaks;
    ASSERT_TRUE(host_Init(HOST_SDL)) << host_LastError();
    ASSERT_TRUE(host_OpenWindow("Glenmorven", 800, 600, false));
    SDL_Window* window = static_cast<SDL_Window*>(host_WindowHandle());
    ASSERT_NE(window, nullptr);
    gInput.Init();
    gDisplay.Init();

    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    memset(gBackSurface->pixels, 0x3C, size_t(gBackSurface->pitch) * gBackSurface->height);
    gDisplay.Present();
    EXPECT_NE(SDL_GetRenderer(window), nullptr);

    ASSERT_EQ(gDisplay.SetModeIndex(0), 1);
    gDisplay.ReleaseSurfaces(1);
    EXPECT_EQ(gLockedPixels, nullptr);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);  // the window holds nothing of 2D

    // Creating the context also makes it current, which the function lookups and the clear depend
    // on.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    using ClearFn = void (*)(unsigned);
    using ClearColorFn = void (*)(float, float, float, float);
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    ASSERT_NE(clear, nullptr);
    clearColor(0.0f, 0.5f, 0.0f, 1.0f);
    clear(0x00004000);  // the colour buffer
    SDL_GL_SwapWindow(window);
    // Unbound first, so the context is not current when it is deleted.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);

    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    EXPECT_NE(SDL_GetRenderer(window), nullptr);
    ASSERT_NE(gBackSurface, nullptr);
    gDisplay.Clear();
    EXPECT_EQ(gBackSurface->pixels[0], 0);

    gDisplay.Destroy();
    gInput.Destroy();
    host_Shutdown();
    if (before) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}
