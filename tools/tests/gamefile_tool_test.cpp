// glentool gamefile: files made by hand read back through dump identically;
// bad listings and bad files get a clear error and a non-zero status; --fields
// shows a battle file by its fields.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/game_blocks.h"
#include "testsupport/test_env.h"
#include "tools/tests/tool_run.h"

namespace {

// Gives exactly size bytes as lower-case hex, two digits each. Text shorter than size is filled up
// with 00 and longer text is cut, so Hex("T", 64) is "54" followed by 63 pairs of "00".
std::string Hex(const std::string& bytes, size_t size) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        // The cast to uint8_t keeps a byte of 0x80 or more from being widened as a negative int,
        // which would print as ffffff.. and be cut to "ff" by the three-byte buffer.
        snprintf(two, sizeof two, "%02x", i < bytes.size() ? uint8_t(bytes[i]) : 0);
        out += two;
    }
    return out;
}

// Fills a block with bytes from 1 to 250, so no byte is an accidental NUL. As 13 and 250 share no
// factor, values repeat only after 250 bytes, and a shifted or swapped byte shows. With seed 5 the
// first bytes are 6 and 19.
std::string Distinct(size_t size, int seed) {
    std::string s;
    for (size_t i = 0; i < size; ++i) s.push_back(char(1 + (i * 13 + seed) % 250));
    return s;
}

TEST(GamefileTool, MadeFileDumpsBackIdentically) {
    TempDataDir dir;
    // Text fields end in a NUL, as the reader always gives them back.
    std::string player = Distinct(84, 5);
    player[63] = 0;
    // The codes run 0, 1, 5, 12, 15, 2, so the dump has to keep the file's order and not sort. The
    // last block fills 68 of its 72 bytes and leaves the rest 0, since the next test shows a
    // non-zero byte 68 being refused.
    std::string listing = "0 64 " + Hex("Dummy Game", 64) + "\n" +
                       "1 16 " + Hex(std::string("\x01\0\0\0\x02\0\0\0", 8), 16) + "\n" +
                       "5 84 " + Hex(player, 84) + "\n" +
                       "12 236 " + Hex(Distinct(236, 9), 236) + "\n" +
                       "15 64 " + Hex(Distinct(64, 3), 64) + "\n" +
                       "2 72 " + Hex(Distinct(68, 1), 72) + "\n";
    dir.WriteFile("blocks.txt", listing);
    ToolResult made = RunTool("gamefile make " + dir.Path() + "/blocks.txt " + dir.Path() + "/dummy");
    ASSERT_EQ(made.status, 0) << made.output;
    ToolResult dumped = RunTool("gamefile dump " + dir.Path() + "/dummy");
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    // The whole text is compared, so spacing, digit case and line ends must match what Hex and the
    // listing above produce.
    EXPECT_EQ(dumped.output, listing);
}

TEST(GamefileTool, BadListingsAreRefusedWithoutWritingAFile) {
    TempDataDir dir;
    const std::string title = "0 64 " + Hex("T", 64) + "\n";
    struct Case { const char* name; std::string listing; const char* message; };
    // Each case puts one bad line after a good title, except those where the first block itself is
    // at fault. "short hex" gives 30 digits where 16 bytes need 32.
    const Case cases[] = {
        {"wrong size", title + "1 20 " + Hex("", 20) + "\n", "has size 16, not 20"},
        {"unknown code", title + "16 64 " + Hex("", 64) + "\n", "unknown block code \"16\""},
        {"short hex", title + "1 16 " + Hex("", 15) + "\n", "expected 32 hex digits"},
        {"not hex", title + "1 16 " + std::string(32, 'g') + "\n", "not a hex digit"},
        {"missing field", title + "1 16\n", "expected \"<code> <size> <hex>\""},
        {"negative code", title + "-1 16 " + Hex("", 16) + "\n", "unknown block code"},
        {"first not the title", "1 16 " + Hex("", 16) + "\n", "the first block must be 0"},
        {"empty", "\n", "holds no blocks"},
        {"title without its NUL", "0 64 " + Hex(std::string(64, 'T'), 64) + "\n",
         "byte 63 of block code 0 is not kept"},
        {"name without its NUL", title + "14 92 " + Hex(std::string(92, 'N'), 92) + "\n",
         "byte 71 of block code 14 is not kept"},
        {"padding of code 2", title + "2 72 " + Hex(std::string(72, '\x01'), 72) + "\n",
         "byte 68 of block code 2 is not kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("blocks.txt", c.listing);
        ToolResult r = RunTool("gamefile make " + dir.Path() + "/blocks.txt " + dir.Path() + "/out");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(dir.ReadFile("out"), "");
    }
}

TEST(GamefileTool, BadFilesAndNamesGiveAClearError) {
    TempDataDir dir;
    // The explicit length keeps the zero bytes, which a plain C string would lose after the first
    // byte. Read as little-endian words the file holds 1 and 8, then two more bytes.
    dir.WriteFile("short", std::string("\x01\0\0\0\x08\0\0\0\0\0", 10));
    dir.WriteFile("blocks.txt", "0 64 " + Hex("T", 64) + "\n");
    struct Case { std::string arguments; const char* message; };
    // "Upper" is not created either, yet the expected message is about the name and not about
    // opening the file.
    const Case cases[] = {
        {"gamefile dump " + dir.Path() + "/short", "Out of synch"},
        {"gamefile dump " + dir.Path() + "/missing", "Open failure"},
        {"gamefile dump " + dir.Path() + "/Upper", "lower case"},
        {"gamefile make " + dir.Path() + "/nolisting " + dir.Path() + "/out", "cannot read"},
        {"gamefile make " + dir.Path() + "/blocks.txt /no/such/folder/out", "no folder"},
        {"gamefile dump", "usage"},
        {"gamefile make " + dir.Path() + "/blocks.txt", "gamefile make LISTING FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolResult r = RunTool(c.arguments);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}


TEST(GamefileTool, FieldsDumpReadsLikeTheBattleFile) {
    TempDataDir dir;
    // The game file writer keeps global state, so it is reset before and after use. It opens
    // "Dummy" without a folder, and the tool then reads "dummy" in the temporary folder, so dir
    // has to exist first.
    gameFile_Reset();
    gameFile_OpenWrite("Dummy", "Dummy Game");
    GameBlock game{};
    game.gameType = GAME_SINGLE;
    game.drama = DRAMA_SIEGE;
    block_Write(game);
    PlayerBlock player{};
    strcpy(player.name, "User \xA3");
    player.orderFactor = 1.5f;
    player.id = 7;
    player.control = CONTROL_HUMAN;
    block_Write(player);
    UnitBlock unit{};
    unit.army = 3;
    unit.slot = 2;
    unit.soldiers = 26;  // one too many: shown, and marked
    unit.offence = 12;
    unit.reserved[1] = 5;
    block_Write(unit);
    // The file is closed before the tool opens it by its path.
    gameFile_Close();
    gameFile_Reset();

    ToolResult r = RunTool("gamefile dump --fields " + dir.Path() + "/dummy");
    ASSERT_EQ(r.status, 0) << r.output;
    // The second text runs on into "5 Player" to prove that nothing is printed between drama and
    // the next block. A reserved array with one non-zero word is shown whole, as "0 5 0 0".
    const char* expected[] = {
        "0 Title\n  title = \"Dummy Game\"\n",
        "1 Game\n  gameType = 1\n  drama = 2\n5 Player",  // reserved words that are 0 are left out
        "5 Player\n  name = \"User \\xa3\"\n  orderFactor = 1.5\n  id = 7\n  control = 1\n  outcome = 0\n",
        "  soldiers = 26  (outside 0..25)\n",
        "  reserved = 0 5 0 0  (reserved: should be 0)\n",
        "  offence = 12\n",
    };
    for (const char* text : expected)
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n---\n" << r.output;
}

}  // namespace
