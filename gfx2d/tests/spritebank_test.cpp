// Sprite banks: the pools, the frame numbering of resident, appended and
// replaced banks, conversion at load, and refusal of damaged banks.
#include <cstring>

#include "gfx2d/tests/gfx_fixture.h"

using SpriteBankTest = Gfx2dTest;

TEST_F(SpriteBankTest, FramePixelsFollowInHeaderOrder) {
    StartScreen(16, 16, false);
    LoadResident({Art(2, 2, 1), Art(3, 1, 2), Art(1, 1, 3)});
    ASSERT_EQ(gResidentFrames, 3);
    EXPECT_EQ(gResidentPixelBytes, 16u);
    EXPECT_EQ(gFrameHeaders[0].framePixels, 0u);
    EXPECT_EQ(gFrameHeaders[1].framePixels, 8u);
    EXPECT_EQ(gFrameHeaders[2].framePixels, 14u);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(1))[2], 2);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(2))[0], 3);
}

TEST_F(SpriteBankTest, NumberingOfAppendedAndReplacedBanks) {
    StartScreen(16, 16, false);
    auto frames = [](int n, uint16_t value) {
        std::vector<SpriteArt> v;
        for (int i = 0; i < n; ++i) v.push_back(Art(1, 2, uint16_t(value + i)));
        return v;
    };
    LoadResident(frames(100, 1000));
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
    // Each step: the bank appended (or how), the first number it got, frames after.
    EXPECT_EQ(draw2d_FrameCount(), 100);
    int32_t first = draw2d_FrameCount();
    EXPECT_EQ(Append(frames(5, 2000)), 5);
    EXPECT_EQ(first, 100);
    first = draw2d_FrameCount();
    EXPECT_EQ(Append(frames(7, 3000)), 7);
    EXPECT_EQ(first, 105);
    EXPECT_EQ(draw2d_FrameCount(), 112);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(104))[0], 2004);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(111))[0], 3006);
    EXPECT_EQ(gAppendedPixelBytes, 12u * 4);

    // Replacing: the appended frames start again behind the resident ones.
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
    EXPECT_EQ(Append(frames(3, 4000)), 3);
    EXPECT_EQ(draw2d_FrameCount(), 103);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(100))[0], 4000);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(99))[0], 1099);
    EXPECT_EQ(draw2d_Frame(103), nullptr);

    // Dropping the last frames one by one, and never into the resident bank.
    draw2d_DropLastFrame();
    EXPECT_EQ(draw2d_FrameCount(), 102);
    EXPECT_EQ(gAppendedPixelBytes, 8u);
    EXPECT_EQ(Append(frames(1, 5000)), 1);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(102))[0], 5000);
    for (int i = 0; i < 10; ++i) draw2d_DropLastFrame();
    EXPECT_EQ(gAppendedFrames, 0);
    EXPECT_EQ(gAppendedPixelBytes, 0u);
    EXPECT_EQ(draw2d_FrameCount(), 100);
}

TEST_F(SpriteBankTest, A555DisplayConvertsPixelsOnceAtLoad) {
    StartScreen(16, 16, true);
    SpriteArt a = Art(4, 1, 0);
    a.pixels = {0xFFFF, 0xF800, 0x0020, 0x0000};
    LoadResident({a});
    const uint16_t* p = draw2d_FramePixels(draw2d_Frame(0));
    EXPECT_EQ(p[0], 0x7FFF);
    EXPECT_EQ(p[1], 0x7C00);
    EXPECT_EQ(p[2], 0x0000);
    EXPECT_EQ(p[3], 0x0000);
    Append({a});
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(1))[0], 0x7FFF);
}

TEST_F(SpriteBankTest, FramesOutsideTheLoadedOnesAreRefused) {
    StartScreen(16, 16, false);
    EXPECT_EQ(draw2d_Frame(0), nullptr);  // nothing loaded yet
    LoadResident({Art(1, 1, 1), Art(1, 1, 2)});
    for (int32_t n : {-1, 2, 3332, 3333, 32767, -32768}) EXPECT_EQ(draw2d_Frame(n), nullptr) << n;
    EXPECT_NE(draw2d_Frame(1), nullptr);
}

namespace {

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    PutU16(b, at, uint16_t(v));
    PutU16(b, at + 2, uint16_t(v >> 16));
}

}  // namespace

TEST_F(SpriteBankTest, DamagedBanksAreFatalNeverOverflows) {
    StartScreen(16, 16, false);
    const std::vector<uint8_t> good = Bank({Art(2, 2, 7), Art(3, 1, 8)});  // 2 + 24 + 4 + 14 bytes
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "no frame count"});
    cases.push_back({"count only", {2, 0}, "frame headers are cut short"});
    {
        std::vector<uint8_t> b = good;
        PutU16(b, 0, 3334);
        cases.push_back({"too many frames", b, "do not fit"});
    }
    {
        std::vector<uint8_t> b = good;
        PutU16(b, 0, 60000);
        cases.push_back({"frame count beyond the file", b, "do not fit"});
    }
    {
        std::vector<uint8_t> b = good;
        PutU16(b, 2, 0xFFFF);  // width -1
        cases.push_back({"negative width", b, "negative size"});
    }
    {
        std::vector<uint8_t> b = good;
        PutU32(b, 26, 13);
        cases.push_back({"pixel count disagrees", b, "does not match"});
    }
    {
        std::vector<uint8_t> b = good;
        b.resize(b.size() - 1);
        cases.push_back({"pixels cut short", b, "cut short"});
    }
    {
        std::vector<uint8_t> b = good;
        PutU16(b, 2, 30000);
        PutU16(b, 4, 30000);
        cases.push_back({"frame larger than the pool", b, "larger than the pixel pool"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(draw2d_LoadSpriteBankBytes("bad.bin", c.bytes.data(), c.bytes.size()), c.message);
        EXPECT_EQ(gResidentFrames, 0);
        draw2d_FreeSpriteBanks();
    }
    // The good bank itself loads.
    draw2d_LoadSpriteBankBytes("good.bin", good.data(), good.size());
    EXPECT_EQ(gResidentFrames, 2);
}

TEST_F(SpriteBankTest, BanksThatOverrunThePoolsTogetherAreRefused) {
    StartScreen(16, 16, false);
    std::vector<SpriteArt> many(3000, Art(1, 1, 5));
    LoadResident(many);
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
    EXPECT_EQ(Append(std::vector<SpriteArt>(333, Art(1, 1, 6))), 333);
    std::vector<uint8_t> one = Bank({Art(1, 1, 7)});
    EXPECT_FATAL(draw2d_AppendSpriteBankBytes("extra.bin", one.data(), one.size()), "do not fit behind 3333");
    EXPECT_EQ(draw2d_FrameCount(), 3333);

    // Pixels: two banks of 3,000,000 bytes fill the pool; one more pixel does not fit.
    draw2d_FreeSpriteBanks();
    LoadResident({Art(1000, 1500, 1)});
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
    EXPECT_EQ(Append({Art(1000, 1500, 2)}), 1);
    std::vector<uint8_t> px = Bank({Art(1, 1, 3)});
    EXPECT_FATAL(draw2d_AppendSpriteBankBytes("px.bin", px.data(), px.size()), "do not fit in the pixel pool");
    EXPECT_EQ(gAppendedPixelBytes, 3000000u);
}

TEST_F(SpriteBankTest, ANewResidentBankForgetsTheFramesAppendedToTheOldPools) {
    // A small resident bank with many frames appended, then a large resident
    // bank: the old appended frames must not be numbered behind it, where
    // they would lie past the end of the 3,333 headers.
    StartScreen(16, 16, false);
    LoadResident({Art(1, 1, 1)});
    EXPECT_EQ(Append(std::vector<SpriteArt>(3000, Art(1, 1, 2))), 3000);
    LoadResident(std::vector<SpriteArt>(3000, Art(1, 1, 3)));
    EXPECT_EQ(gAppendedFrames, 0);
    EXPECT_EQ(gAppendedPixelBytes, 0u);
    EXPECT_EQ(draw2d_FrameCount(), 3000);
    EXPECT_EQ(draw2d_Frame(5000), nullptr);
    draw2d_DropLastFrame();  // nothing appended: the resident bank stays whole
    EXPECT_EQ(draw2d_FrameCount(), 3000);
    EXPECT_EQ(Append({Art(1, 1, 4)}), 1);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(3000))[0], 4);
}

TEST_F(SpriteBankTest, AppendingWithoutAResidentBankIsRefused) {
    StartScreen(16, 16, false);
    std::vector<uint8_t> b = Bank({Art(1, 1, 1)});
    EXPECT_FATAL(draw2d_AppendSpriteBankBytes("a.bin", b.data(), b.size()), "no resident bank");
}

// A loaded game's heap lies as it was saved, holes and all, and may hold
// no pools: the pools made for it find their room however the holes lie.
// The one hole that takes the header pool lies high, above holes too small
// for it that add up to more than the pixel pool; pinned there first, the
// header pool would leave the pixels only the room above it.
TEST_F(SpriteBankTest, NewPoolsFitAHeapWhoseRoomLiesInHolesBelowAHighOne) {
    StartScreen(16, 16, false);
    constexpr uint32_t kSmall = 32 * 1024, kHigh = 64 * 1024;
    std::vector<void*> holes;
    for (int i = 0; i < 300; ++i) {
        holes.push_back(mKernel.AllocUp(kSmall));
        mKernel.AllocUp(kSmall);
    }
    void* high = mKernel.AllocUp(kHigh);
    mKernel.AllocUp(8);
    const uint64_t room = mKernel.Chain().bottom - mKernel.Chain().top;
    ASSERT_GT(room, 1u << 20);
    mKernel.AllocUp(uint32_t(room - (1u << 20)));
    for (void* hole : holes) mKernel.Free(hole);
    mKernel.Free(high);
    ASSERT_LT(mKernel.Chain().bottom - mKernel.Chain().top, kPixelPoolBytes);
    ASSERT_GT(mKernel.TotalFree(), kPixelPoolBytes + kHeaderPoolBytes);

    LoadResident({Art(2, 2, 7), Art(1, 1, 9)});
    ASSERT_EQ(gResidentFrames, 2);
    EXPECT_EQ(draw2d_FramePixels(draw2d_Frame(1))[0], 9);
    EXPECT_TRUE(mKernel.IsPinned(gFrameHeaders));
    EXPECT_TRUE(mKernel.IsPinned(gFramePixels));
    mKernel.CheckHeap();
}
