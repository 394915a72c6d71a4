// Software images and the cross-fade.
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx2d/crossfade.h"
#include "gfx2d/image.h"
#include "gfx2d/pix16_kernels.h"
#include "gfx2d/tests/gfx_fixture.h"

namespace {

// Tests software images and the cross-fade against exact pixel values, row pointers and fatal
// messages. The fixture holds one image descriptor, which a test either attaches to memory of its
// own or has allocated. The blit target and the fade take no handle: a call sets them and later
// calls use them, so they would carry over into the next test if the teardown did not reset them.
// A fade runs in a fixed order: open, choose the pixel form, allocate A and B, load both, blend,
// close.
class ImageTest : public Gfx2dTest {
protected:
    void SetUp() override { image_Init(&mImage); }
    void TearDown() override {
        image_Destroy(&mImage);
        fade_Close();
        image_SetTarget(nullptr);
        Gfx2dTest::TearDown();
    }
    image_buffer mImage;
};

}  // namespace

TEST_F(ImageTest, AttachDescribesRowsAndResetsTheMipTable) {
    // A pitch of -1 asks for tightly packed rows: 800 x 2 = 1600 bytes, so row 599 starts at 599 x
    // 1600 = 958400 and the whole image takes 960000.
    std::vector<uint8_t> pixels(800 * 600 * 2);
    image_Attach(&mImage, pixels.data(), 800, 600, 2, -1);
    EXPECT_EQ(mImage.pitch, 1600);
    EXPECT_EQ(mImage.rows[599], pixels.data() + 958400);
    EXPECT_EQ(mImage.byteSize, 960000);
    EXPECT_EQ(mImage.guard, kImageGuard);
    EXPECT_EQ(mImage.isMipChain, 0);
    EXPECT_EQ(mImage.mip[8].scale, 1.0f);
    EXPECT_EQ(mImage.ownsPixels, 0);
    // A given pitch; a bottom-up image with a negative one.
    image_Attach(&mImage, pixels.data() + 1600 * 9, 10, 10, 2, -1600);
    // Row i starts at the base plus i x pitch, so from 1600 x 9 with pitch -1600 row 9 lands on
    // the buffer's first byte. Moving the base to 1600 x 19 keeps the pitch and puts row 9 at 1600
    // x 10.
    EXPECT_EQ(mImage.rows[9], pixels.data());
    image_SetRows(&mImage, pixels.data() + 1600 * 19);
    EXPECT_EQ(mImage.rows[9], pixels.data() + 1600 * 10);
}

TEST_F(ImageTest, SizesTheRowTableCannotHoldAreFatal) {
    uint8_t pixel[4] = {};
    // Each case breaks one limit: 1537 rows is one more than the 1536 of the 1 << 20 case, which
    // fails on its size instead, as 2^20 x 1536 x 2 = 3221225472 bytes do not fit in an int32_t.
    struct Case {
        int32_t width, height, bytesPerPixel;
    } cases[] = {{10, 1537, 1}, {0, 10, 2}, {10, 0, 2}, {-5, 10, 2}, {10, -1, 2}, {1 << 20, 1536, 2}, {10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bytesPerPixel);
        EXPECT_FATAL(image_Attach(&mImage, pixel, c.width, c.height, c.bytesPerPixel, -1), "image_Attach");
        EXPECT_FATAL(image_Alloc(&mImage, c.width, c.height, c.bytesPerPixel, -1), "image_Alloc");
    }
    EXPECT_FATAL(image_AllocMipChain(&mImage, 16, 16, 5, 0), "image_AllocMipChain");  // 32 levels of a 16
    EXPECT_FATAL(image_AllocMipChain(&mImage, 16, 16, 0, 1), "image_AllocMipChain");
}

TEST_F(ImageTest, CopyRowsRefusesASmallerSource) {
    image_Alloc(&mImage, 4, 3, 2, -1);
    std::vector<uint8_t> big(5 * 3 * 2, 0xAB), narrow(3 * 3 * 2), short_(4 * 2 * 2);
    image_buffer source;
    image_Init(&source);
    image_Attach(&source, big.data(), 5, 3, 2, -1);
    // A larger source is cropped: 4 of its 5 pixels are copied per row, and byte 7 of row 2 is the
    // last one written. The destination keeps its own storage.
    image_CopyRows(&mImage, &source);
    EXPECT_EQ(mImage.rows[2][7], 0xAB);
    EXPECT_EQ(mImage.ownsPixels, 1);
    // Each refused source falls short in one dimension only: this one is 3 wide for 4, the next 2
    // rows high for 3.
    image_Attach(&source, narrow.data(), 3, 3, 2, -1);
    EXPECT_FATAL(image_CopyRows(&mImage, &source), "smaller");
    image_Attach(&source, short_.data(), 4, 2, 2, -1);
    EXPECT_FATAL(image_CopyRows(&mImage, &source), "smaller");
}

TEST_F(ImageTest, MipChainsGradientsAndRemaps) {
    image_AllocMipChain(&mImage, 16, 8, 3, 0);  // 16 x 8, 8 x 4, 4 x 2, 2 x 1
    EXPECT_EQ(mImage.isMipChain, 1);
    EXPECT_EQ(mImage.mipLevels, 3);
    EXPECT_EQ(mImage.mipScale, 0.125f);
    // First rows add up the heights above them: 8, 8 + 4, 8 + 4 + 2. Entries past the last level
    // repeat 14, so every entry names a row that exists.
    const int32_t first[] = {0, 8, 12, 14, 14, 14, 14, 14, 14};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(mImage.mip[k].firstRow, first[k]) << k;
    EXPECT_EQ(mImage.mip[2].scale, 0.25f);
    EXPECT_EQ(mImage.rows[8], mImage.rows[7] + 16);
    // Levels lie end to end in one block, one byte a pixel: 16 x 8, 8 x 4 and 4 x 2 bytes come
    // before the last level.
    EXPECT_EQ(mImage.rows[14], mImage.pixelBase + 128 + 32 + 8);
    memset(mImage.pixelBase, 3, size_t(mImage.byteSize));
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
    image_RemapBytes(&mImage, 3, 0, table);
    EXPECT_EQ(mImage.rows[0][0], 252);
    // The last byte of the smallest level: the remap has to reach the whole chain, not just level
    // 0.
    EXPECT_EQ(mImage.rows[14][1], 252);
    image_Destroy(&mImage);

    // The gradient: row i of 40 pixels darkens as 1 - (i / h)^2, the last
    // row and each row's last 8 pixels left as they were.
    image_Alloc(&mImage, 40, 4, 2, -1);
    memset(mImage.pixelBase, 0x11, size_t(mImage.byteSize));
    image_FillGradient(&mImage, 255, 255, 255, 16);
    auto at = [this](int x, int y) { return reinterpret_cast<uint16_t*>(mImage.rows[y])[x]; };
    EXPECT_EQ(at(0, 0), 0xFFFF);
    // Row 1 of 4 is scaled by 1 - 1/16, and 255 x 15/16 truncates to 239. Column 31 is the last
    // one written, since 40 - 8 = 32.
    EXPECT_EQ(at(31, 1), uint16_t((239 / 8) << 11 | (239 / 4) << 5 | 239 / 8));  // 255 x 15/16
    EXPECT_EQ(at(32, 1), 0x1111);
    EXPECT_EQ(at(0, 3), 0x1111);
    image_FillGradient(&mImage, 255, 0, 0, 15);
    EXPECT_EQ(at(0, 0), 0x7C00);
}

TEST_F(ImageTest, KeyedAndScaledBlitsKeepToTheTargetsClip) {
    std::vector<uint16_t> pixels(8 * 6, 0x5555);
    image_buffer target;
    image_Init(&target);
    image_Attach(&target, reinterpret_cast<uint8_t*>(pixels.data()), 8, 6, 2, -1);
    image_ClipRect clip;
    image_SetClip(&clip, 1, 1, 6, 4);
    target.clip = &clip;
    image_SetTarget(&target);
    std::vector<uint8_t> art(4 * 4, 9);
    art[0] = 0;
    image_buffer source;
    image_Init(&source);
    image_Attach(&source, art.data(), 4, 4, 1, -1);
    uint16_t palette[256];
    // The palette maps each index to itself, so a drawn texel 9 reads back as 9 and cannot be
    // mistaken for the 0x5555 background.
    for (int i = 0; i < 256; ++i) palette[i] = uint16_t(i);
    const image_Sprite sprite{&source, palette, 0, 0, 4, 4};
    auto text = [&pixels] {
        std::string s;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) s += pixels[size_t(y * 8 + x)] == 9 ? '#' : '.';
            s += '\n';
        }
        return s;
    };
    // The clip's bounds are inclusive, columns 1 to 6 and rows 1 to 4. The sprite would cover
    // columns -1 to 2 and rows 3 to 6, which leaves a 2 x 2 piece.
    image_BlitKeyed(&sprite, -1, 3);
    EXPECT_EQ(text(), "........\n........\n........\n.##.....\n.##.....\n........\n");
    std::fill(pixels.begin(), pixels.end(), 0x5555);
    image_BlitKeyed(&sprite, 4, -2);  // the corner's 0 is cut away
    EXPECT_EQ(text(), "........\n....###.\n........\n........\n........\n........\n");
    std::fill(pixels.begin(), pixels.end(), 0x5555);
    image_BlitKeyed(&sprite, 7, 0);
    image_BlitKeyed(&sprite, -20, -20);
    EXPECT_EQ(text(), "........\n........\n........\n........\n........\n........\n");
    // Half a source pixel a target pixel: twice the size, cut at the clip;
    // texel 0 is drawn too (black here).
    image_BlitScaled(&sprite, 2, 0, 0.5f);
    EXPECT_EQ(text(), "........\n....###.\n....###.\n..#####.\n..#####.\n........\n");
}

TEST_F(ImageTest, WeightTable) {
    std::vector<uint8_t> table(65536);
    fade_BuildTable(table.data());
    EXPECT_EQ(table[255 * 256 + 255], 255);
    EXPECT_EQ(table[128 * 256 + 255], 128);
    // Row i holds every value j weighted by i / 255, truncated: weight 100 on value 200 gives
    // 20000 / 255 = 78.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) ASSERT_EQ(table[size_t(i * 256 + j)], j * i / 255) << i << " " << j;
}

TEST_F(ImageTest, CrossFadeFromWhiteToBlackInFiveSteps) {
    std::vector<uint16_t> screen(8 * 3), white(8 * 3, 0xFFFF), black(8 * 3, 0);
    fade_Open(reinterpret_cast<uint8_t*>(screen.data()), 8, 3, 16);
    fade_Use565();
    fade_AllocA();
    fade_AllocB();
    fade_LoadA(reinterpret_cast<const uint8_t*>(white.data()), 16);
    fade_LoadB(reinterpret_cast<const uint8_t*>(black.data()), 16);
    // Over black, step n leaves each white channel shifted right by n. Step 1 gives 15, 31, 15,
    // which packs to 0x7BEF; at step 5 red and blue are gone but green is 63 >> 5 = 1, hence
    // 0x0020 rather than 0.
    const uint16_t steps[] = {0x7BEF, 0x39E7, 0x18E3, 0x0861, 0x0020};
    for (int n = 1; n <= 5; ++n) {
        fade_SetOutput(reinterpret_cast<uint8_t*>(screen.data()), 16);
        fade_BlendStep(n);
        for (uint16_t p : screen) ASSERT_EQ(p, steps[n - 1]) << n;
    }
    // Factors: 1.5 is all A, -0.5 all B.
    fade_BlendFactor(1.5f);
    EXPECT_EQ(screen[0], 0xFFFF);
    fade_BlendFactor(-0.5f);
    EXPECT_EQ(screen[0], 0);
    fade_BlendFactor(std::nanf(""));
    EXPECT_EQ(screen[23], 0);
    fade_Close();
}

TEST_F(ImageTest, CrossFadeOfOnePictureLeavesIt) {
    for (bool is555 : {false, true}) {
        std::vector<uint16_t> picture(16 * 4), screen(16 * 4, 0);
        // The multiplier scatters the bits so that neighbouring pixels differ in every channel;
        // the 555 mask clears the top bit, which belongs to no channel.
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t((i * 2654435761u) >> 7) & (is555 ? 0x7FFF : 0xFFFF);
        fade_Open(reinterpret_cast<uint8_t*>(screen.data()), 16, 4, 32);
        is555 ? fade_Use555() : fade_Use565();
        fade_AllocA();
        fade_AllocB();
        fade_LoadA(reinterpret_cast<const uint8_t*>(picture.data()), 32);
        fade_LoadB(reinterpret_cast<const uint8_t*>(picture.data()), 32);
        for (int n = 1; n <= 5; ++n) {
            fade_BlendStep(n);
            // Each channel is B - (B >> n) + (A >> n), so with A equal to B the shifted parts
            // cancel and no step may lose even one level.
            EXPECT_EQ(screen, picture) << n;
        }
        fade_Close();
    }
}

TEST_F(ImageTest, CrossFadeWithoutItsPicturesIsFatal) {
    std::vector<uint16_t> screen(8);
    fade_Open(reinterpret_cast<uint8_t*>(screen.data()), 4, 2, 8);
    // Opening alone gives neither picture storage, so blending and loading must both stop here
    // instead of touching missing buffers. After the close, even allocating is refused.
    EXPECT_FATAL(fade_BlendStep(1), "both pictures");
    EXPECT_FATAL(fade_LoadA(reinterpret_cast<const uint8_t*>(screen.data()), 8), "no storage");
    fade_Close();
    EXPECT_FATAL(fade_AllocA(), "not open");
}
