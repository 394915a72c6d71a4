// Blits: clipping, offsets, scrolling surfaces, and what each kind stores,
// compared with small golden images on both pixel forms, each test run on
// both row paths (plain and vector).
#include <string>

#include "gfx2d/blit.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "gfx2d/tests/golden.h"

namespace {

constexpr uint16_t kBackground = 0x0C63;

class BlitTest : public Gfx2dTest, public ::testing::WithParamInterface<BlitPath> {
protected:
    BlitTest() : mPreviousPath(draw2d_SetBlitPath(GetParam())) {}
    ~BlitTest() override { draw2d_SetBlitPath(mPreviousPath); }
    void SetUp() override {
        if (GetParam() == BLIT_PATH_VECTOR && !draw2d_HasVectorBlits()) GTEST_SKIP() << "no vectors here";
    }

    // An 8 x 8 image in the given form, filled with the background, with a
    // 6 x 4 surface at (1, 1), and one frame of 3 x 2: R . B / G R .
    void Start(bool is555, uint8_t scrollMode = 0) {
        StartImage(8, 8, is555);
        draw2d_CreateSubSurface(&mPanel, Screen(), 0.125f, 0.125f, 0.875f, 0.625f, scrollMode, 0);
        ASSERT_EQ(gSurfaces[mPanel].width, 6);
        ASSERT_EQ(gSurfaces[mPanel].height, 4);
        SpriteArt a = Art(3, 2, 0);
        a.pixels = {0xF800, 0x0000, 0x001F, 0x07E0, 0xF800, 0x0000};
        LoadResident({a});
    }
    void StartImage(int width, int height, bool is555) {
        StartScreen(width, height, is555);
        mIs555 = is555;
        Fill(Screen(), kBackground);
    }
    surface_type* Panel() { return &gSurfaces[mPanel]; }

    // The whole image as text: w background, R G B colours, W white grey,
    // 0 black, ? anything else.
    std::string Image() {
        std::string out;
        for (int y = 0; y < Screen()->height; ++y) {
            for (int x = 0; x < Screen()->width; ++x) {
                uint16_t p = Pixel(Screen(), x, y);
                char c = '?';
                if (p == kBackground) c = 'w';
                else if (p == 0) c = '0';
                else if (p == (mIs555 ? 0x7C00 : 0xF800)) c = 'R';
                else if (p == (mIs555 ? 0x03E0 : 0x07E0)) c = 'G';
                else if (p == 0x001F) c = 'B';
                else if (p == (mIs555 ? 0x7FFF : 0xFFDF)) c = 'W';
                out += c;
            }
            out += '\n';
        }
        return out;
    }

    int16_t mPanel = 0;
    bool mIs555 = false;
    BlitPath mPreviousPath;
};

enum Kind { TRANSPARENT, GREY, OPAQUE };

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, BlitTest, ::testing::Values(BLIT_PATH_PLAIN, BLIT_PATH_VECTOR),
                         [](const ::testing::TestParamInfo<BlitPath>& info) {
                             return std::string(info.param == BLIT_PATH_PLAIN ? "Plain" : "Vector");
                         });

TEST_P(BlitTest, GoldenImagesOnBothPixelForms) {
    struct Case {
        const char* what;
        Kind kind;
        int16_t x, y;
        std::string golden;
    } cases[] = {
        {"inside", TRANSPARENT, 0, 0,
         Rows({"wwwwwwww", "wRwBwwww", "wGRwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
        {"clipped left and top", TRANSPARENT, -1, -1,
         Rows({"wwwwwwww", "wRwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
        {"clipped right and bottom", TRANSPARENT, 4, 3,
         Rows({"wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwRww", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
        {"wholly right of the surface", TRANSPARENT, 6, 0,
         Rows({"wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
        {"wholly above the surface", TRANSPARENT, 0, -2,
         Rows({"wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
        {"opaque copies zeros", OPAQUE, 4, 2,
         Rows({"wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwR0w", "wwwwwGRw", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
        {"grey of the blue field", GREY, 0, 0,
         Rows({"wwwwwwww", "w0wWwwww", "w00wwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"})},
    };
    for (bool is555 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (is555 ? " 555" : " 565"));
            Start(is555);
            if (c.kind == TRANSPARENT) draw2d_BlitSprite(Panel(), c.x, c.y, 0);
            else if (c.kind == GREY) draw2d_BlitSpriteGrey(Panel(), c.x, c.y, 0);
            else draw2d_BlitSpriteOpaque(Panel(), c.x, c.y, 0);
            EXPECT_EQ(Image(), c.golden);
            TearDown();
        }
    }
}

// A frame wider than a vector, drawn at an odd column and clipped at an odd
// column, so rows have whole vectors of mixed, all-clear and all-solid
// pixels and a tail.
TEST_P(BlitTest, WideFramesMixVectorsAndTails) {
    // 19 x 2: R . B G repeated; then 8 G, 8 clear, R R B.
    SpriteArt a = Art(19, 2, 0);
    const uint16_t R = 0xF800, G = 0x07E0, B = 0x001F;
    const uint16_t rowPattern[4] = {R, 0, B, G};
    for (int i = 0; i < 19; ++i) {
        a.pixels[size_t(i)] = rowPattern[i % 4];
        a.pixels[size_t(19 + i)] = i < 8 ? G : i < 16 ? 0 : i < 18 ? R : B;
    }
    struct Case {
        const char* what;
        Kind kind;
        int16_t x;
        std::string golden;
    } cases[] = {
        {"transparent at column 2", TRANSPARENT, 2,
         Rows({"wwRwBGRwBGRwBGRwBGRwBwww", "wwGGGGGGGGwwwwwwwwRRBwww", "wwwwwwwwwwwwwwwwwwwwwwww"})},
        {"transparent clipped 3 on the left", TRANSPARENT, -3,
         Rows({"GRwBGRwBGRwBGRwBwwwwwwww", "GGGGGwwwwwwwwRRBwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwwww"})},
        {"transparent clipped 14 on the right", TRANSPARENT, 19,
         Rows({"wwwwwwwwwwwwwwwwwwwRwBGR", "wwwwwwwwwwwwwwwwwwwGGGGG", "wwwwwwwwwwwwwwwwwwwwwwww"})},
        {"grey at column 2", GREY, 2,
         Rows({"ww0wW00wW00wW00wW00wWwww", "ww00000000wwwwwwww00Wwww", "wwwwwwwwwwwwwwwwwwwwwwww"})},
        {"grey clipped 3 on the left", GREY, -3,
         Rows({"00wW00wW00wW00wWwwwwwwww", "00000wwwwwwww00Wwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwwww"})},
    };
    for (bool is555 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (is555 ? " 555" : " 565"));
            StartImage(24, 3, is555);
            LoadResident({a});
            if (c.kind == TRANSPARENT) draw2d_BlitSprite(Screen(), c.x, 0, 0);
            else draw2d_BlitSpriteGrey(Screen(), c.x, 0, 0);
            EXPECT_EQ(Image(), c.golden);
            TearDown();
        }
    }
}

TEST_P(BlitTest, ScrollingSurfaceMovesInsteadOfClipping) {
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "555" : "565");
        Start(is555, 1);
        Fill(Panel(), 0x001F);
        // Bottom edge: the surface scrolls up by one row and the frame lands
        // whole on its last two rows.
        draw2d_BlitSprite(Panel(), 0, 3, 0);
        EXPECT_EQ(Panel()->scrollOffset, 1);
        EXPECT_EQ(Image(), Rows({"wwwwwwww", "wBBBBBBw", "wBBBBBBw", "wRBBBBBw", "wGRBBBBw", "wwwwwwww", "wwwwwwww", "wwwwwwww"}));
        // Positions are now taken relative to the offset: y 0 is one row
        // above the top, so the surface scrolls back down; its top row keeps
        // what it had until drawn over.
        draw2d_BlitSprite(Panel(), 3, 0, 0);
        EXPECT_EQ(Panel()->scrollOffset, 0);
        EXPECT_EQ(Image(), Rows({"wwwwwwww", "wBBBRBBw", "wBBBGRBw", "wBBBBBBw", "wRBBBBBw", "wwwwwwww", "wwwwwwww", "wwwwwwww"}));
        TearDown();
    }
}

TEST_P(BlitTest, OffsetsAndTheScrollExampleOfALargeSurface) {
    StartScreen(200, 150, false);
    int16_t panel;
    draw2d_CreateSubSurface(&panel, Screen(), 0, 0, 0.5f, 100.0f / 150, 1, 0);
    surface_type* s = &gSurfaces[panel];
    ASSERT_EQ(s->width, 100);
    ASSERT_EQ(s->height, 100);
    SpriteArt wide = Art(8, 1, 0, 5);
    for (int i = 0; i < 8; ++i) wide.pixels[i] = uint16_t(i + 1);
    LoadResident({wide, Art(2, 30, 0x07E0)});
    // x offset 5 at x = -10: the first 5 columns are skipped, the rest starts at 0.
    draw2d_BlitSprite(Screen(), -10, 0, 0);
    EXPECT_EQ(Pixel(Screen(), 0, 0), 6);
    EXPECT_EQ(Pixel(Screen(), 2, 0), 8);
    EXPECT_EQ(Pixel(Screen(), 3, 0), 0);
    EXPECT_EQ(gCurrentFrame, draw2d_Frame(0));
    // Height 100, offset 0, a 30-row frame at y 90: scrolled up by 20, drawn at 70.
    draw2d_BlitSprite(s, 0, 90, 1);
    EXPECT_EQ(s->scrollOffset, 20);
    EXPECT_EQ(Pixel(s, 0, 69), 0);
    EXPECT_EQ(Pixel(s, 0, 70), 0x07E0);
    EXPECT_EQ(Pixel(s, 1, 99), 0x07E0);
}

TEST_P(BlitTest, FramesTallerThanAScrollingSurfaceStayInside) {
    Start(false, 1);
    LoadResident({Art(2, 9, 0xF800)});
    draw2d_BlitSprite(Panel(), 0, -3, 0);
    EXPECT_EQ(Image(), Rows({"wwwwwwww", "wRRwwwww", "wRRwwwww", "wRRwwwww", "wRRwwwww", "wwwwwwww", "wwwwwwww", "wwwwwwww"}));
}

TEST_P(BlitTest, UnloadedFramesDrawNothing) {
    Start(false);
    const std::string before = Image();
    for (int16_t frame : {int16_t(-1), int16_t(1), int16_t(3333), int16_t(32767)}) {
        draw2d_BlitSprite(Panel(), 0, 0, frame);
        draw2d_BlitSpriteOpaque(Panel(), 0, 0, frame);
        draw2d_BlitSpriteGrey(Panel(), 0, 0, frame);
    }
    EXPECT_EQ(Image(), before);
}
