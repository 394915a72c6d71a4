// The battle's picture in a window of another size: the rectangle it is
// shown in, the mouse's window pixels mapped into it and back, and the
// motion handed on as the difference of the mapped places.
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/pointer_map.h"

TEST(PointerMap, WindowPixelsLandOnThePicturesPixelsAndBack) {
    const struct {
        int32_t ww, wh;
        HostFit fit;
        int32_t wx, wy, px, py;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}, 100, 100, 100, 100},
        {800, 600, {0, 0, 800, 600}, 100, 100, 80, 80},
        {800, 600, {0, 0, 800, 600}, 799, 599, 639, 479},
        {1024, 768, {0, 0, 1024, 768}, 512, 384, 320, 240},
        // A wide window: bars left and right point at the picture's edges.
        {1280, 720, {160, 0, 960, 720}, 100, 360, 0, 240},
        {1280, 720, {160, 0, 960, 720}, 1200, 719, 639, 479},
        {1280, 720, {160, 0, 960, 720}, 640, 360, 320, 240},
        // A tall one: bars above and below.
        {640, 960, {0, 240, 640, 480}, 320, 10, 320, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ww << " x " << c.wh << " at " << c.wx << ", " << c.wy);
        const HostFit fit = host_FitPicture(c.ww, c.wh, 640, 480);
        EXPECT_EQ(fit.x, c.fit.x);
        EXPECT_EQ(fit.y, c.fit.y);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
        int32_t px, py;
        host_WindowToPicture(fit, 640, 480, c.wx, c.wy, &px, &py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
    // Every picture pixel has a window pixel that maps back onto it.
    for (const auto& c : cases) {
        const HostFit fit = host_FitPicture(c.ww, c.wh, 640, 480);
        if (fit.width < 640) continue;
        for (int32_t p = 0; p < 640; p += 7) {
            int32_t wx, wy, px, py;
            host_PictureToWindow(fit, 640, 480, p, p * 3 / 4, c.ww, c.wh, &wx, &wy);
            host_WindowToPicture(fit, 640, 480, wx, wy, &px, &py);
            ASSERT_EQ(px, p) << c.ww;
            ASSERT_EQ(py, p * 3 / 4) << c.ww;
        }
    }
}

// The battle adds up the motion: however the mouse goes, in steps smaller
// than a picture pixel or through a warp the window reports back, the sum
// is where it is in the picture.
TEST(PointerMap, TheMotionAddsUpToTheMousesPlace) {
    ASSERT_TRUE(host_Init(HOST_HEADLESS));
    THostPointerMap map;
    int32_t pointerX = 320, pointerY = 240;
    auto read = [&] {
        HostMouse m;
        host_ReadMouse(&m);
        pointerX += m.dx;
        pointerY += m.dy;
    };
    int32_t wx, wy;
    ASSERT_TRUE(map.Warp(320, 240, 800, 600, 640, 480, &wx, &wy));
    EXPECT_EQ(wx, 400);
    EXPECT_EQ(wy, 300);
    map.Move(wx, wy, 800, 600, 640, 480);  // the window's report of the warp
    read();
    EXPECT_EQ(pointerX, 320);
    // One window pixel at a time to the right: a picture pixel is 1.25 of them.
    for (int32_t x = 401; x <= 500; ++x) {
        map.Move(x, 300, 800, 600, 640, 480);
        read();
        EXPECT_EQ(pointerX, x * 4 / 5) << x;
        // The program pins the mouse under its pointer every frame: where it
        // already is, nothing moves it back by a part of a pixel.
        EXPECT_FALSE(map.Warp(pointerX, pointerY, 800, 600, 640, 480, &wx, &wy)) << x;
    }
    map.Move(100, 100, 800, 600, 640, 480);
    read();
    EXPECT_EQ(pointerX, 80);
    EXPECT_EQ(pointerY, 80);
    host_Shutdown();
}
