// The game file: block layout, the chain, finding blocks, misuse and
// malformed files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/game_file.h"
#include "testsupport/test_env.h"

namespace {

// Builds a little-endian word from the top byte down: 54 00 00 00 gives 0x54, which is 84. The
// uint8_t cast stops a char of 0x80 or more from sign-extending over the upper bits, and at()
// throws on a short file instead of reading past it.
uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes.at(at + i));
    return v;
}

// SetWord and GetWord use the machine's own byte order, for records in memory; Word is for bytes
// of the file. The caller must keep at + 4 within the record.
void SetWord(uint8_t* record, int at, uint32_t value) { memcpy(record + at, &value, 4); }
uint32_t GetWord(const uint8_t* record, int at) {
    uint32_t v;
    memcpy(&v, record + at, 4);
    return v;
}

// Lowest byte first: Words({1, 8}) gives 01 00 00 00 08 00 00 00, the eight bytes that open a game
// file.
std::string Words(std::initializer_list<uint32_t> words) {
    std::string s;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) s.push_back(char(w >> (8 * i)));
    return s;
}

// Each test starts with no game file open and a fresh folder.
class GameFile : public ::testing::Test {
protected:
    void SetUp() override { gameFile_Reset(); }
    void TearDown() override { gameFile_Reset(); }
    TempDataDir mDir;
};

TEST_F(GameFile, EveryCodeReadsBackTheRecordItWrote) {
    // Text fields come back with a NUL in their last byte; code 2 keeps
    // four bytes of padding that read as zero; nothing beyond the size.
    struct Case { uint32_t code; std::vector<int> zeroed; };
    const Case cases[] = {
        {0, {63}},  {1, {}},     {2, {68, 69, 70, 71}}, {3, {63}},  {4, {}},    {5, {63}},
        {6, {63}},  {7, {}},     {8, {}},               {9, {}},    {10, {}},   {11, {}},
        {12, {}},   {13, {67}},  {14, {71}},            {15, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int size = gameFile_CodeSize(c.code);
        gameFile_OpenWrite("Dummy", "Round trip");
        uint8_t* record = gameFile_NewBlock(c.code);
        uint8_t written[kGameFileRecordSize];
        // The values run from 1 to 251 and are never 0, so a byte the reader cleared differs from
        // one it kept. For code 2, byte 68 is 1 + (476 + 2) % 251 = 228 and must come back as 0.
        for (int i = 0; i < kGameFileRecordSize; ++i) written[i] = uint8_t(1 + (i * 7 + c.code) % 251);
        memcpy(record, written, sizeof written);  // bytes past the size too
        gameFile_NewBlock(1);  // not the last block, so the payload is padded
        gameFile_Close();

        // Starts as zeros and takes just the code's size, so the bytes written past it must be
        // gone after reading.
        uint8_t expected[kGameFileRecordSize] = {};
        memcpy(expected, written, size);
        for (int z : c.zeroed) expected[z] = 0;

        gameFile_OpenRead("Dummy");
        // For code 0 this must give the block added above and not the title, which has code 0 too
        // and is already the current block after the open.
        const uint8_t* read = gameFile_FindBlock(c.code);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(gGameFile.mSize, uint32_t(size));
        EXPECT_EQ(0, memcmp(read, expected, sizeof expected));
        gameFile_Close();
    }
}

TEST_F(GameFile, PermutedCodesStoreWordsInTheirFileOrder) {
    // (code, payload offset, record offset): where a record word lands in
    // the file for the codes that store out of record order.
    struct Case { uint32_t code; int payload; int record; };
    const Case cases[] = {
        {5, 64, 64}, {5, 68, 76}, {5, 72, 68}, {5, 76, 72}, {5, 80, 80},
        {11, 0, 8}, {11, 4, 12}, {11, 8, 4}, {11, 12, 0}, {11, 16, 16}, {11, 212, 212},
        {12, 0, 4}, {12, 4, 8}, {12, 8, 16}, {12, 12, 20}, {12, 16, 24}, {12, 20, 12},
        {12, 24, 28}, {12, 28, 32}, {12, 224, 228}, {12, 228, 0}, {12, 232, 232},
        {13, 0, 4}, {13, 60, 64}, {13, 64, 0}, {13, 68, 68}, {13, 140, 140},
        {14, 0, 0}, {14, 4, 8}, {14, 64, 68}, {14, 68, 4}, {14, 72, 72}, {14, 88, 88},
        {6, 64, 64}, {6, 72, 72}, {6, 268, 268},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.payload);
        gameFile_OpenWrite("Dummy", "Order");
        uint8_t* record = gameFile_NewBlock(c.code);
        // One marked word in a cleared record, with its record offset in the low half. For {5, 68,
        // 76} the word set at record byte 76 must turn up at file byte 84 + 12 + 68 = 164.
        SetWord(record, c.record, 0xC0DE0000u + c.record);
        gameFile_Close();
        std::string bytes = mDir.ReadFile("Dummy");
        EXPECT_EQ(Word(bytes, 84 + 12 + c.payload), 0xC0DE0000u + c.record);
    }
}

TEST_F(GameFile, TitleOnlyFileIsEightyFourBytesWithTheLastBlockMarked) {
    gameFile_OpenWrite("Dummy", "Dummy Game");
    gameFile_Close();
    std::string bytes = mDir.ReadFile("Dummy");
    ASSERT_EQ(bytes.size(), 84u);
    // The contents flag 1 and the first block's offset 8, then the title's block header: code 0,
    // next 0 because no block follows, and size 64.
    EXPECT_EQ(bytes.substr(0, 20), Words({1, 8, 0, 0, 64}));
    EXPECT_EQ(bytes.substr(20), std::string("Dummy Game") + std::string(54, '\0'));
    EXPECT_EQ(gGameFile.mFile.GetState(), 1);
}

TEST_F(GameFile, LongTitleIsCutTo63Characters) {
    std::string title(70, 'T');
    gameFile_OpenWrite("Dummy", title.c_str());
    gameFile_Close();
    gameFile_OpenRead("Dummy");
    // Opening for reading already loads the title block, so the record holds the title before any
    // find.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(gGameFile.mRecord)), std::string(63, 'T'));
    EXPECT_EQ(mDir.ReadFile("Dummy").substr(20, 64), std::string(63, 'T') + '\0');
}

TEST_F(GameFile, NewBlockGivesAClearedRecordAndChainsByAbsoluteOffsets) {
    gameFile_OpenWrite("Dummy", "Chain");
    uint8_t* record = gameFile_NewBlock(6);
    // Dirties the whole record, so the zeros checked below show that the next gameFile_NewBlock
    // clears it.
    memset(record, 0xAB, kGameFileRecordSize);
    record = gameFile_NewBlock(1);
    for (int i = 0; i < kGameFileRecordSize; ++i) ASSERT_EQ(record[i], 0) << i;
    gameFile_NewBlock(2);  // the last block: 68 bytes, no padding
    gameFile_Close();
    std::string bytes = mDir.ReadFile("Dummy");
    // block 0 at 8 -> 84; code 6 at 84 -> 368; code 1 at 368 -> 396; code 2 last
    EXPECT_EQ(Word(bytes, 8 + 4), 84u);
    EXPECT_EQ(Word(bytes, 84), 6u);
    // The second word of a block header is the next block's offset from the start of the file: 84
    // + 12 + 272 = 368 here, and 368 + 12 + 16 = 396 for the block after.
    EXPECT_EQ(Word(bytes, 84 + 4), 368u);
    EXPECT_EQ(Word(bytes, 368 + 4), 396u);
    EXPECT_EQ(Word(bytes, 396), 2u);
    EXPECT_EQ(Word(bytes, 396 + 4), 0u);
    EXPECT_EQ(bytes.size(), 396u + 12 + 68);
}

TEST_F(GameFile, FindContinuesTheSameCodeAndRestartsForAnother) {
    gameFile_OpenWrite("Dummy", "Find");
    // The marks are distinct and not 0, because Find below returns 0 for no block.
    const struct { uint32_t code, mark; } blocks[] = {{14, 1}, {15, 2}, {15, 3}, {14, 4}};
    for (const auto& b : blocks) SetWord(gameFile_NewBlock(b.code), 0, b.mark);
    gameFile_Close();

    gameFile_OpenRead("Dummy");
    auto Find = [](uint32_t code) -> int {
        const uint8_t* r = gameFile_FindBlock(code);
        return r ? int(GetWord(r, 0)) : 0;
    };
    EXPECT_EQ(Find(15), 2);
    EXPECT_EQ(Find(15), 3);
    EXPECT_EQ(Find(15), 0);  // the chain ends
    EXPECT_EQ(Find(15), 0);  // and stays ended
    EXPECT_EQ(Find(14), 1);  // another code starts from the first block
    EXPECT_EQ(Find(15), 2);
    EXPECT_EQ(Find(14), 1);  // A, then B, then A again restarts
    EXPECT_EQ(Find(14), 4);
    EXPECT_EQ(Find(9), 0);   // not in the file at all
    // The failed search for 9 counts as another code, so 14 starts over at mark 1.
    EXPECT_EQ(Find(14), 1);
}

TEST_F(GameFile, ZeroContentsFlagGivesHeadersWithoutPayloads) {
    gameFile_OpenWrite("Dummy", "Flag");
    SetWord(gameFile_NewBlock(1), 0, 77);
    gameFile_Close();
    std::string bytes = mDir.ReadFile("Dummy");
    // The flag is stored as 1, low byte first, so clearing this byte makes the whole word 0. The
    // 77 is still in the file, but the reader must skip it: the size stays 16 and the record reads
    // as zeros.
    bytes[0] = 0;
    mDir.WriteFile("Dummy", bytes);
    gameFile_OpenRead("Dummy");
    const uint8_t* r = gameFile_FindBlock(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(gGameFile.mSize, 16u);
    EXPECT_EQ(GetWord(r, 0), 0u);
}

TEST_F(GameFile, NextBlockWalksTheFileInOrder) {
    gameFile_OpenWrite("Dummy", "Walk");
    gameFile_NewBlock(4);
    gameFile_NewBlock(2);
    gameFile_NewBlock(4);
    gameFile_Close();
    gameFile_OpenRead("Dummy");
    // The title is current right after the open, so its code is taken before the first
    // gameFile_NextBlock; otherwise the list would lack the leading 0.
    std::vector<uint32_t> codes = {gGameFile.mCode};
    while (gameFile_NextBlock()) codes.push_back(gGameFile.mCode);
    EXPECT_EQ(codes, (std::vector<uint32_t>{0, 4, 2, 4}));
}

TEST_F(GameFile, CloseOfAClosedGameFileDoesNothing) {
    gameFile_Close();
    gameFile_OpenWrite("Dummy", "x");
    gameFile_Close();
    gameFile_Close();
    // A second close that wrote its block again would make the file longer than the title's 84
    // bytes.
    EXPECT_EQ(mDir.ReadFile("Dummy").size(), 84u);
}

// The misuse messages end the program, as they do in the game.
TEST(GameFileDeathTest, MisuseEndsTheProgramWithItsMessage) {
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { void (*run)(); const char* message; };
    const Case cases[] = {
        {[] { gameFile_NewBlock(1); }, "Error: Game file not open"},
        {[] { gameFile_FindBlock(1); }, "Error: Game file not open"},
        {[] { gameFile_OpenWrite("Dummy", "x"); gameFile_FindBlock(1); },
         "Error: File \"Dummy\" : Cannot read write only file"},
        {[] { gameFile_OpenWrite("Dummy", "x"); gameFile_NewBlock(16); },
         "Error: File \"Dummy\" : Unknown block code"},
        {[] {
             // Reading needs a file that exists, so one is written and closed first.
             gameFile_OpenWrite("Dummy", "x");
             gameFile_Close();
             gameFile_OpenRead("Dummy");
             gameFile_NewBlock(1);
         },
         "Error: File \"Dummy\" : Cannot write to read only game file"},
    };
    for (const Case& c : cases) {
        TempDataDir dir;
        // The first two cases rely on no game file being open. What a case opens stays in the
        // child process, so the parent's state is unchanged by it.
        gameFile_Reset();
        EXPECT_EXIT(c.run(), testing::ExitedWithCode(1), testing::HasSubstr(c.message))
            << c.message;
    }
}

// Malformed files: each ends in a fatal error, never a hang or a bad read.
TEST_F(GameFile, MalformedChainsEndCleanly) {
    // The declared size and the real payload length are separate, so a block can claim 16 bytes
    // and hold 10.
    auto Block = [](uint32_t code, uint32_t next, uint32_t size, size_t payload) {
        return Words({code, next, size}) + std::string(payload, '\0');
    };
    const std::string title = Block(0, 84, 64, 64);
    struct Case { const char* name; std::string bytes; uint32_t find; const char* message; };
    // The first three cases look for code 2, which is not in the file, so the walk has to follow
    // the bad link: in "loops back" the block at 84 points to 8, and a reader that did not check
    // would circle between the two for good. The others ask for code 1, so that the faulty header
    // or payload is reached on the way.
    const Case cases[] = {
        {"loops back", Words({1, 8}) + title + Block(1, 8, 16, 16), 2, "Out of synch"},
        {"points at itself", Words({1, 8}) + title + Block(1, 84, 16, 16), 2, "Out of synch"},
        {"next past the end", Words({1, 8}) + title + Block(1, 4000, 16, 16), 2, "Out of synch"},
        {"truncated header", Words({1, 8}) + title + Words({1, 0}), 1, "Out of synch"},
        {"truncated payload", Words({1, 8}) + title + Block(1, 0, 16, 10), 1, "Out of synch"},
        {"unknown code", Words({1, 8}) + title + Block(16, 0, 16, 16), 1, "Unknown block code"},
        {"wrong size", Words({1, 8}) + title + Block(1, 0, 20, 20), 1, "Out of synch"},
        {"short header", Words({1}), 1, "Out of synch"},
        {"first block past the end", Words({1, 500}), 1, "Out of synch"},
        {"first block in the header", Words({1, 4}) + title, 1, "Out of synch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDir.WriteFile("Dummy", c.bytes);
        EXPECT_FATAL(
            {
                gameFile_OpenRead("Dummy");
                gameFile_FindBlock(c.find);
            },
            c.message);
        // The fatal error left the reader partway through a file; the next case must start closed.
        gameFile_Reset();
        // The check before reading finds the same fault without ending anything.
        std::string why;
        EXPECT_FALSE(gameFile_CheckBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &why));
        // A reverse search from position 0 can match just there, so this asks that the reason
        // begins with the message.
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
    }
    // A whole file written by the writer passes; cut inside a block, it fails.
    gameFile_OpenWrite("Dummy", "Whole");
    gameFile_NewBlock(1);
    gameFile_NewBlock(3);
    gameFile_Close();
    const std::string whole = mDir.ReadFile("Dummy");
    std::string why;
    EXPECT_TRUE(gameFile_CheckBytes(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), &why)) << why;
    // The cuts fall in an empty file, in the title's header (10), in the second block's header (90
    // is 84 + 6), and in the last payload, where even one missing byte must fail.
    for (size_t cut : {size_t(0), size_t(10), size_t(90), whole.size() - 40, whole.size() - 1})
        EXPECT_FALSE(gameFile_CheckBytes(reinterpret_cast<const uint8_t*>(whole.data()), cut, &why)) << cut;
}

TEST_F(GameFile, TextFieldsReadBackTerminated) {
    gameFile_OpenWrite("Dummy", "Text");
    // Fills the text to its last byte with no NUL. The file keeps all 64 letters; the terminator
    // is put in on reading, at the cost of the last letter, which leaves 63.
    memset(gameFile_NewBlock(3), 'A', 64);
    gameFile_Close();
    EXPECT_EQ(mDir.ReadFile("Dummy")[84 + 12 + 63], 'A');  // stored as written
    gameFile_OpenRead("Dummy");
    const uint8_t* r = gameFile_FindBlock(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(strlen(reinterpret_cast<const char*>(r)), 63u);
}

}  // namespace
