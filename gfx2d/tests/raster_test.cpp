// The software rasteriser: rejection, the split point, edge clipping, the
// mip level, span choice, and small golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx2d/raster.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

constexpr int kW = 12, kH = 10;
constexpr uint16_t kUntouched = 0xEEEE;

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = kernel_SetGlobal(&mKernel);
        image_Init(&mTarget);
        image_Attach(&mTarget, reinterpret_cast<uint8_t*>(mPixels.data()), kW, kH, 2, -1);
        SetClip(0, 0, kW - 1, kH - 1);
        mTarget.clip = &mClip;
        image_SetTarget(&mTarget);
        // An 8 x 8 texture of texels x + 8y; shade level L of texel t shows
        // as L << 8 | t, so a pixel tells both.
        image_Init(&mTexture);
        image_Attach(&mTexture, mTexels, 8, 8, 1, -1);
        for (int i = 0; i < 64; ++i) mTexels[i] = uint8_t(i);
        for (size_t i = 0; i < mShades.size(); ++i) mShades[i] = uint16_t(i);
        mTexture.palette = mShades.data();
        raster_SelectAddSpan(0, 16);
        raster_SetColourTable(nullptr);
    }
    void TearDown() override {
        image_SetTarget(nullptr);
        kernel_SetGlobal(mPrevious);
    }
    void SetClip(int x0, int y0, int x1, int y1) { image_SetClip(&mClip, x0, y0, x1, y1); }
    void Clear() { std::fill(mPixels.begin(), mPixels.end(), kUntouched); }
    uint16_t At(int x, int y) const { return mPixels[size_t(y * kW + x)]; }
    // Texel numbers in hex, ".." where nothing was drawn.
    std::string Texels() const {
        std::string s;
        char cell[4];
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (At(x, y) == kUntouched) s += "..";
                else {
                    snprintf(cell, sizeof cell, "%02X", At(x, y) & 0xFF);
                    s += cell;
                }
            }
            s += '\n';
        }
        return s;
    }
    void Draw(int flags, raster_Vertex a, raster_Vertex b, raster_Vertex c, const image_buffer* t = nullptr) {
        raster_DrawTriangle(flags, t ? t : &mTexture, &a, &b, &c);
    }

    CKernel mKernel{4u << 20, kKernelAnyBase};
    CKernel* mPrevious = nullptr;
    std::vector<uint16_t> mPixels = std::vector<uint16_t>(kW * kH, kUntouched);
    image_buffer mTarget, mTexture;
    image_ClipRect mClip;
    uint8_t mTexels[64];
    std::vector<uint16_t> mShades = std::vector<uint16_t>(256 * 256);
};

// Rows of hex texel cells, each padded to the image's width.
std::string Golden(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) s += (std::string(r) + std::string(size_t(kW) * 2, '.')).substr(0, size_t(kW) * 2) + "\n";
    return s;
}

// The triangle (0, 0) (8, 0) (0, 8) with u = x, v = y covers rows 1 to 7,
// columns (0, 8 - row]: texel x + 8 row.
const std::string kCorner = Golden({"", "..090A0B0C0D0E0F", "..111213141516", "..191A1B1C1D", "..21222324", "..292A2B",
                                    "..3132", "..39", "", ""});

}  // namespace

TEST_F(RasterTest, TwoVerticesAtOneHeightSplitAtTheTopVertex) {
    // The top edge is level: the split point is the top vertex itself and
    // the texture steps one texel a pixel; the shade rises by 16 a pixel.
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 128, 0}, {0, 8, 0, 8, 0, 0});
    EXPECT_EQ(Texels(), kCorner);
    EXPECT_EQ(At(1, 1), 16 << 8 | 9);
    EXPECT_EQ(At(7, 1), 112 << 8 | 15);
    EXPECT_EQ(At(1, 7), 16 << 8 | 57);
    // The reversed-order flag walks the same triangle given the other way
    // (a flag of 64 or more never draws opaque: transparent here).
    std::vector<uint16_t> first = mPixels;
    Clear();
    Draw(kRasterReverseOrder | kRasterTransparent, {0, 8, 0, 8, 0, 0}, {8, 0, 8, 0, 128, 0}, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(mPixels, first);
    // Given the other way without the flag, it faces away: nothing.
    Clear();
    Draw(0, {0, 8, 0, 8, 0, 0}, {8, 0, 8, 0, 128, 0}, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Texels(), Golden({"", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(RasterTest, ATriangleLeftOfTheClipIsRejectedBeforeTheEdges) {
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    std::vector<pix16_EdgeRecord> left(raster_LeftEdges(), raster_LeftEdges() + kH);
    Clear();
    SetClip(9, 0, 11, 9);
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    EXPECT_EQ(Texels(), Golden({"", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(memcmp(left.data(), raster_LeftEdges(), left.size() * sizeof left[0]), 0);
    // Above, below and right of it likewise.
    SetClip(0, 0, 11, 9);
    Draw(0, {0, -9, 0, 0, 0, 0}, {8, -9, 8, 0, 0, 0}, {0, -1, 0, 8, 0, 0});
    Draw(0, {0, 10, 0, 0, 0, 0}, {8, 10, 8, 0, 0, 0}, {0, 18, 0, 8, 0, 0});
    Draw(0, {12, 0, 0, 0, 0, 0}, {20, 0, 8, 0, 0, 0}, {12, 8, 0, 8, 0, 0});
    EXPECT_EQ(Texels(), Golden({"", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(RasterTest, RowsClippedAwayWriteNothing) {
    SetClip(5, 2, 11, 5);
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    EXPECT_EQ(Texels(), Golden({"", "", "..........1516", "..........1D", "", "", "", "", "", ""}));
    // Row 4's span (columns 1 to 4) lies left of x 5: made empty.
    EXPECT_EQ(raster_LeftEdges()[4].x, 768);
    EXPECT_EQ(raster_RightEdges()[4].x, 767);
    // The left edge moved in to the clip carries its texture along.
    EXPECT_EQ(raster_LeftEdges()[2].x, 5);
    EXPECT_EQ(raster_LeftEdges()[2].u >> 16, 5);
}

TEST_F(RasterTest, VerticesFarOutsideOrNotNumbersStayInTheTarget) {
    // A triangle far larger than the image covers it all and no more.
    Draw(0, {-1e7f, -1e7f, 0, 0, 0, 0}, {1e7f, -1e7f, 0, 0, 0, 0}, {0, 1e7f, 0, 0, 0, 0});
    for (uint16_t p : mPixels) EXPECT_NE(p, kUntouched);
    Clear();
    Draw(0, {3e38f, 3e38f, 0, 0, 0, 0}, {-3e38f, 3e38f, 0, 0, 0, 0}, {0, -3e38f, 0, 0, 0, 0});
    for (uint16_t p : mPixels) EXPECT_NE(p, kUntouched);
    Clear();
    const float nan = std::nanf(""), inf = INFINITY;
    Draw(0, {nan, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, inf, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    Draw(0, {0, 0, 0, 0, nan, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    Draw(0, {5, 5, 0, 0, 0, 0}, {5, 5, 0, 0, 0, 0}, {5, 5, 0, 0, 0, 0});  // a point
    Draw(0, {0, 4, 0, 0, 0, 0}, {4, 4, 0, 0, 0, 0}, {9, 4, 0, 0, 0, 0});  // a level line
    for (uint16_t p : mPixels) EXPECT_EQ(p, kUntouched);
}

TEST_F(RasterTest, MipLevelFromTheFootprint) {
    struct Case {
        float footprint;
        int level;
    } cases[] = {{0, 0}, {0.99f, 0}, {1, 1}, {3.9f, 1}, {20, 3}, {64, 4}, {65535, 8}, {1e9f, 8}};
    for (const Case& c : cases) EXPECT_EQ(raster_MipLevelOfFootprint(c.footprint), c.level) << c.footprint;

    // A 64 x 64 chain whose level k holds texel k: 64 texels over 8 pixels
    // both ways is a footprint of 64, level 4.
    image_buffer chain;
    image_Init(&chain);
    image_AllocMipChain(&chain, 64, 64, 6, 0);
    for (int k = 0; k < 7; ++k)
        for (int y = 0; y < 64 >> k; ++y) memset(chain.rows[chain.mip[k].firstRow + y], k, size_t(64 >> k));
    chain.palette = mShades.data();
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 64, 0, 0, 0}, {0, 8, 0, 64, 0, 0}, &chain);
    EXPECT_EQ(At(1, 1) & 0xFF, 4);
    Clear();
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0}, &chain);
    EXPECT_EQ(At(1, 1) & 0xFF, 1);  // footprint 1
    image_Destroy(&chain);
}

TEST_F(RasterTest, SpanKindsByFlag) {
    // Transparent: texel 0 (only at (0, 0)) is skipped; a texture of zeros
    // draws nothing at all.
    std::vector<uint8_t> zeros(64, 0);
    image_buffer blank;
    image_Init(&blank);
    image_Attach(&blank, zeros.data(), 8, 8, 1, -1);
    blank.palette = mShades.data();
    Draw(kRasterTransparent, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0}, &blank);
    EXPECT_EQ(Texels(), Golden({"", "", "", "", "", "", "", "", "", ""}));
    Draw(kRasterTransparent, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    EXPECT_EQ(Texels(), kCorner);
    // Additive: the texel's colour added to the target, per form.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0x080808;
    raster_SetColourTable(colours);
    for (int form : {16, 15}) {
        std::fill(mPixels.begin(), mPixels.end(), 0);
        raster_SelectAddSpan(1, form);
        Draw(kRasterAdditive, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
        EXPECT_EQ(At(1, 1), form == 16 ? 0x0841 : 0x0421) << form;
        EXPECT_EQ(At(0, 1), 0);
    }
    // No shade palette: nothing.
    mTexture.palette = nullptr;
    Clear();
    Draw(0, {0, 0, 0, 0, 0, 0}, {8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0});
    EXPECT_EQ(Texels(), Golden({"", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(RasterTest, ShadedTexturedGoldenOnBothForms) {
    // Shade palettes from a black-and-white checker's palette, dark at the
    // left corner and bright at the right one.
    const uint32_t palette[256] = {0, 0xFFFFFF, 0xFF0000};
    for (int i = 0; i < 64; ++i) mTexels[i] = uint8_t(((i % 8) / 2 + (i / 8) / 2) % 2 ? 1 : 2);
    const float range[2] = {0.0f, 1.0f};
    for (int form : {16, 15}) {
        SCOPED_TRACE(form);
        raster_BuildShadePalettes(mShades.data(), palette, range, form);
        EXPECT_EQ(mShades[255 * 256 + 1], form == 16 ? 0xFFFF : 0x7FFF);
        EXPECT_EQ(mShades[255 * 256 + 2], form == 16 ? 0xF800 : 0x7C00);
        EXPECT_EQ(mShades[0 * 256 + 1], 0);
        Clear();
        Draw(0, {0, 0, 0, 0, 0, 0}, {10, 0, 8, 0, 255, 0}, {0, 8, 0, 8, 0, 0});
        // Each pixel is its texel's colour at the shade level of its column,
        // 25.5 levels a pixel from the left edge: never full white.
        const uint16_t white = form == 16 ? 0xFFFF : 0x7FFF;
        std::string image;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const uint16_t p = At(x, y);
                if (p == kUntouched) image += '.';
                else if (p == 0) image += '0';
                else if ((p & 0x1F) == 0) image += 'r';  // red: no blue
                else image += p == white ? 'W' : 'w';
            }
            image += '\n';
        }
        // u steps 0.8 a pixel: texel columns 0 1 2 3 4 4 5 6 along row 1.
        EXPECT_EQ(image, "............\n"
                         ".rrwwrrrw...\n"
                         ".wwrrwww....\n"
                         ".wwrrww.....\n"
                         ".rrwwr......\n"
                         ".rrw........\n"
                         ".ww.........\n"
                         ".w..........\n"
                         "............\n"
                         "............\n");
    }
}
