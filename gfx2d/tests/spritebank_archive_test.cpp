// Sprite banks read from the archive: resident, appended, replaced and the
// last frame exchanged, by their archive paths.
#include "gfx2d/tests/gfx_fixture.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"

namespace {

// Each test runs against a real archive file, written and opened afresh in SetUp(). The banks use
// distinct pixel values, so the first pixel of a frame tells which bank and frame it came from.
class SpriteBankArchiveTest : public Gfx2dTest {
protected:
    void SetUp() override {
        StartScreen(16, 16, false);
        CDadBuilder builder;
        Add(builder, "Hollo\\Data\\Graphics\\Sprites\\Base\\basesprs.bin", Bank({Art(2, 2, 1), Art(1, 1, 2)}));
        Add(builder, "screen1.bin", Bank({Art(1, 1, 10), Art(1, 1, 11), Art(3, 1, 12)}));
        Add(builder, "screen2.bin", Bank({Art(2, 1, 20)}));
        Add(builder, "portrait.bin", Bank({Art(4, 4, 30)}));
        std::vector<uint8_t> cut = Bank({Art(2, 2, 1)});
        // Takes away the last 16-bit pixel while the header still announces 2 by 2, so the bank is
        // found in the archive but fails its check.
        cut.resize(cut.size() - 2);
        Add(builder, "cut.bin", cut);
        // The file has to be complete on disk before the archive is opened.
        builder.Write(mDir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }
    void TearDown() override {
        dad_CloseArchive();
        Gfx2dTest::TearDown();
    }
    static void Add(CDadBuilder& b, const char* path, const std::vector<uint8_t>& bytes) {
        b.AddBytes(path, bytes.data(), bytes.size());
    }
    static uint16_t First(int frame) { return draw2d_FramePixels(draw2d_Frame(frame))[0]; }
};

}  // namespace

TEST_F(SpriteBankArchiveTest, ResidentAppendedReplacedAndExchangedBanks) {
    // Written with capitals in SetUp(), so this also checks that the lookup ignores case.
    draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
    EXPECT_EQ(gResidentFrames, 2);
    EXPECT_EQ(draw2d_ReplaceAppendedBanks("screen1.bin"), 3);
    EXPECT_EQ(draw2d_AppendSpriteBank("screen2.bin"), 1);
    EXPECT_EQ(draw2d_FrameCount(), 6);
    // Frames 0 and 1 are resident, 2 to 4 come from screen1.bin and 5 from screen2.bin.
    EXPECT_EQ(First(4), 12);
    EXPECT_EQ(First(5), 20);
    // The leaders screen's exchange: the last frame goes, the new one takes its number.
    EXPECT_EQ(draw2d_ReplaceLastFrame("portrait.bin"), 1);
    EXPECT_EQ(draw2d_FrameCount(), 6);
    EXPECT_EQ(First(5), 30);
    // The two pixels of the dropped frame are no longer counted: 21 pixels of two bytes make 42.
    EXPECT_EQ(gAppendedPixelBytes, 2u * (1 + 1 + 3 + 16));
    EXPECT_EQ(draw2d_ReplaceAppendedBanks("screen2.bin"), 1);
    EXPECT_EQ(draw2d_FrameCount(), 3);
    EXPECT_EQ(First(2), 20);
}

TEST_F(SpriteBankArchiveTest, MissingAndDamagedFilesAreFatal) {
    EXPECT_FATAL(draw2d_LoadSpriteBank("nowhere.bin"), "Sprite bank \"nowhere.bin\" is not in the archive");
    EXPECT_FATAL(draw2d_LoadSpriteBank("cut.bin"), "Sprite bank \"cut.bin\" is damaged");
    draw2d_FreeSpriteBanks();
    draw2d_LoadSpriteBank("hollo\\data\\graphics\\sprites\\base\\basesprs.bin");
    // The failed append must leave the resident bank usable and add no frame.
    EXPECT_FATAL(draw2d_AppendSpriteBank("cut.bin"), "cut short");
    EXPECT_EQ(draw2d_FrameCount(), 2);
    // The archive's handles were all given back.
    for (int i = 0; i < kDadHandles + 1; ++i) {
        // Runs once more than there are handles, so a handle kept by every round would run out
        // before the end. Each round replaces the last one's frame, which keeps the count at 2 +
        // 1.
        draw2d_ReplaceAppendedBanks("screen2.bin");
    }
    EXPECT_EQ(draw2d_FrameCount(), 3);
}
