// The hand-over of a battle game file from outside the game's states: the
// file becomes the open "Dummy", state 8 comes next and its end quits; a
// file that is no game file is refused before anything changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/battle_handover.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

class BattleHandOver : public ::testing::Test {
protected:
    BattleHandOver() {
        mPrevious = kernel_SetGlobal(&mKernel);
        mKernel.ResetStates();
        battle_ResetHandOver();
    }
    ~BattleHandOver() override {
        gameFile_Reset();
        battle_ResetHandOver();
        kernel_SetGlobal(mPrevious);
    }
    // A small game file written by the game file writer, under a host name.
    std::string WriteGameFile(const char* name) {
        gameFile_OpenWrite(name, "Handed over");
        gameFile_NewBlock(1)[0] = 7;
        gameFile_Close();
        gameFile_Reset();
        return mDir.ReadFile(name);
    }

    TempDataDir mDir;
    CKernel mKernel{1u << 20, kKernelAnyBase};
    CKernel* mPrevious = nullptr;
};

TEST_F(BattleHandOver, AGameFileBecomesTheOpenDummyAndTheBattleEndsTheProgram) {
    const std::string bytes = WriteGameFile("skirmish");
    std::string why;
    ASSERT_TRUE(battle_HandOver("skirmish", &why)) << why;
    EXPECT_EQ(mDir.ReadFile("Dummy"), bytes);
    // Open, as the battle start looks for it, and readable from its first block.
    EXPECT_GE(gGameFile.mFile.GetState(), int(CFile::MODE_READ));
    EXPECT_EQ(gGameFile.mMode, uint32_t(GAMEFILE_READING));
    EXPECT_NE(gameFile_FindBlock(1), nullptr);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
    EXPECT_TRUE(battle_HandedOver());
    for (int from : {STATE_STRATEGIC, STATE_FRONTEND, STATE_INTRO}) EXPECT_EQ(battle_EndState(from), STATE_QUIT);
}

TEST_F(BattleHandOver, WithoutAFileNothingIsHandedOverAndTheGameFileIsClosed) {
    gameFile_OpenWrite("Dummy", "left open by somebody");
    std::string why;
    ASSERT_TRUE(battle_HandOver(nullptr, &why));
    EXPECT_FALSE(gGameFile.mFile.IsOpen());
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
    EXPECT_EQ(battle_EndState(STATE_STRATEGIC), STATE_QUIT);
}

TEST_F(BattleHandOver, ABattleOfTheGameGoesBackWhereItCameFrom) {
    EXPECT_EQ(battle_EndState(STATE_STRATEGIC), STATE_STRATEGIC);
    EXPECT_EQ(battle_EndState(STATE_FRONTEND), STATE_FRONTEND_RESULTS);
    EXPECT_EQ(battle_EndState(STATE_NONE), STATE_FRONTEND_RESULTS);
}

TEST_F(BattleHandOver, WhatIsNoGameFileIsRefusedAndNothingChanges) {
    const std::string good = WriteGameFile("good");
    std::string pastEnd = good;
    pastEnd[4] = char(0xF0);  // the first block's offset past the end
    std::string beforeHeader = good;
    beforeHeader[4] = 4;
    beforeHeader[5] = beforeHeader[6] = beforeHeader[7] = 0;
    mDir.WriteFile("empty", "");
    mDir.WriteFile("short", std::string(19, '\0'));
    mDir.WriteFile("pastend", pastEnd);
    mDir.WriteFile("beforeheader", beforeHeader);
    // A whole file cut short: its first blocks are whole, a later one is not.
    mDir.WriteFile("cut", good.substr(0, good.size() - 40));
    mDir.WriteFile("Dummy", "the last battle's file");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing", "cannot open \"missing\""},
        {".", "\".\" is not a file"},
        {"empty", "\"empty\" is not a battle game file"},
        {"short", "\"short\" is not a battle game file"},
        {"pastend", "\"pastend\" is not a battle game file"},
        {"beforeheader", "\"beforeheader\" is not a battle game file"},
        {"cut", "\"cut\" is not a battle game file (Out of synch at byte "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        EXPECT_FALSE(battle_HandOver(c.file, &why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        EXPECT_EQ(mDir.ReadFile("Dummy"), "the last battle's file");
        EXPECT_FALSE(gGameFile.mFile.IsOpen());
        EXPECT_EQ(mKernel.State(), STATE_INTRO);
        EXPECT_FALSE(battle_HandedOver());
    }
}

}  // namespace
