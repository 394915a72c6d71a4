// The overlay flushed on a real GL (Mesa, headless): sprites where they are
// queued, cut-out texels showing the scene, exact line and rectangle
// colours, and deeper layers under shallower ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/gl_scene.h"
#include "platform/host/gl_surface.h"
#include "testsupport/test_env.h"

namespace {

const Rgb kGreen = {0, 255, 0};
const Rgb kRed = {255, 0, 0};
const Rgb kBlue = {0, 0, 255};

class OverlayPixels : public ::testing::Test {
protected:
    void SetUp() override {
        gl_UseLibrary();
        ASSERT_EQ(r3d_Init(), 1) << hostGl_LastError();
        SetDisplayMode();
        hostGl_SetCapture(true);
        r3d_SetViewport(&gBattle_viewport, 0);
        gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One 256 x 256 page, cut out where nothing is drawn (GL alpha 255
        // is what the test drops).  Sprite 1 at (1, 1), 8 x 8: its left
        // half red, its right half cut out.  Sprite 2 at (10, 1), 8 x 8,
        // blue.
        std::vector<uint8_t> page(256 * 256 * 4, 0);
        for (size_t i = 0; i < 256 * 256; ++i) page[i * 4 + 3] = 255;
        for (int y = 1; y < 9; ++y) {
            for (int x = 1; x < 18; ++x) {
                if (x >= 5 && x < 10) continue;
                uint8_t* t = &page[(size_t(y) * 256 + size_t(x)) * 4];
                t[x < 5 ? 0 : 2] = 255;
                t[3] = 0;
            }
        }
        TextureRecord& t = gTexture_table[gTexture_count++];
        gGl.GenTextures(1, &t.name);
        gGl.BindTexture(GL_TEXTURE_2D, t.name);
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.data());
        gBound_texture = 0;
        memset(gSprite_pages, 0, sizeof gSprite_pages);
        gSprite_pages[0] = reinterpret_cast<TexHandle>(&t);
        gSprite_defs[1] = SpriteDef{0, 1, 1, 8, 8};
        gSprite_defs[2] = SpriteDef{0, 10, 1, 8, 8};
        r3d_ClearOverlay();
    }
    void TearDown() override {
        glScene_SaveIfFailed();
        hostGl_SetCapture(false);
        memset(gSprite_pages, 0, sizeof gSprite_pages);
        r3d_FreeTextures();
        r3d_Shutdown();
    }

    // The scene: green everywhere, well inside the depth range.
    static void Scene() { glScene_QuadAtW(0, 0, 640, 480, 100, 0, 1, 0); }

    // Whether the colour lies at (x, y) or a pixel beside it: a line on a
    // pixel edge may fall either side.
    static bool Near(int x, int y, Rgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (glScene_Pixel(x + dx, y + dy) == colour) return true;
        return false;
    }

    HeadlessHostScope host;
};

}  // namespace

TEST_F(OverlayPixels, ASpriteLandsWhereQueuedAndItsCutOutShowsTheScene) {
    Scene();
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueSprite(1, 104.0f, 104.0f, 0x20, 4);  // centred: corner at (100, 100)
    r3d_EndFrame();
    // The page's coordinates reach 1/255 per texel over the sprite's 8
    // pixels: screen columns 0-4 take texels 1-4, columns 5-7 the cut ones.
    EXPECT_EQ(glScene_Pixel(100, 100), kRed);
    EXPECT_EQ(glScene_Pixel(104, 107), kRed);
    EXPECT_EQ(glScene_Pixel(105, 103), kGreen);
    EXPECT_EQ(glScene_Pixel(107, 107), kGreen);
    EXPECT_EQ(glScene_Pixel(99, 103), kGreen);
    EXPECT_EQ(glScene_Pixel(101, 108), kGreen);
}

TEST_F(OverlayPixels, LinesAndRectanglesHaveTheirExactColours) {
    Scene();
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueLine(200.0f, 50.5f, 300.0f, 50.5f, 0x00C08040);
    r3d_QueueRect(300.0f, 300.0f, 340.0f, 320.0f, 0x00FF00FF);
    r3d_EndFrame();
    EXPECT_TRUE(Near(250, 50, (Rgb{0xC0, 0x80, 0x40}))) << glScene_Pixel(250, 50);
    for (const auto& at : {std::pair{320, 300}, std::pair{300, 310}, std::pair{340, 310}, std::pair{320, 320}})
        EXPECT_TRUE(Near(at.first, at.second, (Rgb{255, 0, 255}))) << at.first << ", " << at.second;
    // An outline: the inside is the scene.
    EXPECT_EQ(glScene_Pixel(320, 310), kGreen);
}

TEST_F(OverlayPixels, AShallowerLayerCoversADeeperOneWhateverTheQueueOrder) {
    Scene();
    // Blue sprite on the shallow layer first, then a yellow line across it
    // on the deep layer, and a red sprite on the deep layer under a line of
    // the shallow one queued before it.
    r3d_SetOverlayLayer(0.5f);
    r3d_QueueSprite(2, 200.0f, 100.0f, 0, 0);
    r3d_QueueLine(395.0f, 104.5f, 415.0f, 104.5f, 0x0000FFFF);
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueLine(195.0f, 104.5f, 215.0f, 104.5f, 0x00FFFF00);
    r3d_QueueSprite(1, 400.0f, 100.0f, 0, 0);
    r3d_EndFrame();
    EXPECT_EQ(glScene_Pixel(204, 104), kBlue);
    EXPECT_TRUE(Near(197, 104, (Rgb{255, 255, 0})));
    EXPECT_EQ(glScene_Pixel(402, 102), kRed);
    EXPECT_TRUE(Near(402, 104, (Rgb{0, 255, 255})));
}

// A panel's picture (a portrait, the popup's cloth) stands over the scene,
// however near, and over the markers of the deeper layer that stand in the
// view; the panel's own lines go over it.
TEST_F(OverlayPixels, APictureCoversTheSceneAndTheDeeperMarkersAndTheShallowerItemsCoverIt) {
    glScene_QuadAtW(0, 0, 640, 480, 1, 0, 1, 0);  // the scene as near as it comes
    // A blue picture of its own texture, mipmapped down to 1 x 1 as the
    // loader makes every texture, stretched over 64 x 64 at (100, 100).
    TextureRecord& t = gTexture_table[gTexture_count++];
    gGl.GenTextures(1, &t.name);
    gGl.BindTexture(GL_TEXTURE_2D, t.name);
    for (int level = 0, side = 4; side >= 1; ++level, side /= 2) {
        std::vector<uint8_t> texels(size_t(side * side) * 4, 0);
        for (size_t i = 0; i < size_t(side * side); ++i) texels[i * 4 + 2] = 255;
        gGl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    gBound_texture = 0;
    const float st[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueLine(50.0f, 120.5f, 250.0f, 120.5f, 0x00FF0000);  // a marker across it
    r3d_QueuePicture(0.9f, reinterpret_cast<TexHandle>(&t), st, 100.0f, 100.0f, 64.0f, 64.0f, 0);
    r3d_QueueLine(50.0f, 140.5f, 250.0f, 140.5f, 0x00FF0000);  // queued after, still a marker
    r3d_SetOverlayLayer(0.5f);
    r3d_QueueLine(50.0f, 150.5f, 250.0f, 150.5f, 0x00FFFF00);
    r3d_EndFrame();
    for (int x = 100; x < 164; x += 9)
        for (int y = 100; y < 164; y += 3) {
            if (y >= 148 && y <= 152) continue;
            ASSERT_EQ(glScene_Pixel(x, y), kBlue) << x << ", " << y;
        }
    EXPECT_TRUE(Near(130, 150, (Rgb{255, 255, 0})));
    // Beside the picture the markers stand over the scene.
    EXPECT_TRUE(Near(70, 120, kRed));
    EXPECT_TRUE(Near(200, 140, kRed));
    EXPECT_EQ(glScene_Pixel(99, 110), kGreen);
    EXPECT_EQ(glScene_Pixel(164, 110), kGreen);
}
