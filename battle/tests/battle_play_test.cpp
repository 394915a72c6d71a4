// The printers of "battle play": found by name, run after each frame in the
// order they were asked for, and the frame hook after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battle/battle_play.h"

namespace {

std::vector<std::string> sCalls;

void PrintA(FILE*, uint32_t frame) { sCalls.push_back("a" + std::to_string(frame)); }
void PrintB(FILE*, uint32_t frame) { sCalls.push_back("b" + std::to_string(frame)); }
void Hook(uint32_t frame) { sCalls.push_back("hook" + std::to_string(frame)); }

class BattlePlayPrinters : public ::testing::Test {
protected:
    BattlePlayPrinters() {
        battlePlay_Reset();
        sCalls.clear();
        mOut = tmpfile();
    }
    ~BattlePlayPrinters() override {
        battlePlay_Reset();
        if (mOut) fclose(mOut);
    }
    FILE* mOut = nullptr;
};

TEST_F(BattlePlayPrinters, PrintersAreFoundByNameAndANameGivenAgainReplacesItsPrinter) {
    battlePlay_RegisterPrinters();
    EXPECT_EQ(battlePlay_FindPrinter("camera"), &battlePlay_PrintCamera);
    ASSERT_TRUE(battlePlay_AddPrinter("test a", PrintA));
    const uint32_t count = battlePlay_PrinterCount();
    ASSERT_TRUE(battlePlay_AddPrinter("test a", PrintB));
    EXPECT_EQ(battlePlay_PrinterCount(), count);
    EXPECT_EQ(battlePlay_FindPrinter("test a"), &PrintB);
    // The registry outlives a test: "test a" may be there from a run before
    // this one, so it is looked for among the names rather than at the end.
    int listed = 0;
    for (uint32_t i = 0; i < count; ++i)
        listed += battlePlay_PrinterName(i) && std::string(battlePlay_PrinterName(i)) == "test a";
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(battlePlay_PrinterName(count), nullptr);
    EXPECT_EQ(battlePlay_FindPrinter("nothing"), nullptr);
    EXPECT_EQ(battlePlay_FindPrinter(nullptr), nullptr);
    // Registering the battle's own printers again changes nothing.
    battlePlay_RegisterPrinters();
    EXPECT_EQ(battlePlay_PrinterCount(), count);
}

TEST_F(BattlePlayPrinters, BadNamesAreRefused) {
    const std::string tooLong(32, 'x');
    EXPECT_FALSE(battlePlay_AddPrinter("", PrintA));
    EXPECT_FALSE(battlePlay_AddPrinter(nullptr, PrintA));
    EXPECT_FALSE(battlePlay_AddPrinter(tooLong.c_str(), PrintA));
    EXPECT_FALSE(battlePlay_AddPrinter("no printer", nullptr));
    EXPECT_TRUE(battlePlay_AddPrinter(tooLong.substr(1).c_str(), PrintA));
    EXPECT_FALSE(battlePlay_Select("not registered"));
}

TEST_F(BattlePlayPrinters, EachFrameRunsTheChosenPrintersInTheOrderAskedThenTheHook) {
    ASSERT_TRUE(battlePlay_AddPrinter("test a", PrintA));
    ASSERT_TRUE(battlePlay_AddPrinter("test b", PrintB));
    ASSERT_TRUE(battlePlay_Select("test b"));
    ASSERT_TRUE(battlePlay_Select("test a"));
    battlePlay_SetFrameHook(Hook);
    // Without an output nothing is printed, but frames count and the hook runs.
    EXPECT_EQ(battlePlay_FrameEnded(), 0u);
    battlePlay_SetOutput(mOut);
    EXPECT_EQ(battlePlay_FrameEnded(), 1u);
    EXPECT_EQ(battlePlay_FrameEnded(), 2u);
    EXPECT_EQ(battlePlay_FrameCount(), 3u);
    EXPECT_EQ(sCalls, (std::vector<std::string>{"hook0", "b1", "a1", "hook1", "b2", "a2", "hook2"}));
    battlePlay_Reset();
    sCalls.clear();
    EXPECT_EQ(battlePlay_FrameEnded(), 0u);
    EXPECT_TRUE(sCalls.empty());
}

}  // namespace
