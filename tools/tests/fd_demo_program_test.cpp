// The demo campaign through the whole program, headless on the default data
// set: from the main menu into the raid, and, once a raid has unlocked it,
// from the key list's Escape into the skirmish, each battle fought until Left
// Ctrl and X abandon the field, and back on its screen with the records as
// the "results" on disk say.  While no raid has unlocked the skirmish, the
// key list's Escape and the main menu's skirmish button do not open it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "game/program.h"
#include "platform/host/headless.h"
#include "platform/host/keys.h"
#include "tools/tests/built_data.h"

namespace {

class DemoProgram : public BuiltDataTest {
protected:
    void SetUp() override {
        BuiltDataTest::SetUp();
        std::filesystem::remove("results");
        std::filesystem::remove("dummy");
    }

    // A left click: down on one pass, up on the next; the screens act on
    // the frame after the release.
    static void Click(uint32_t pass, int x, int y) {
        hostHeadless_At(pass, {HEADLESS_MOUSE_MOVE, x, y});
        hostHeadless_At(pass + 1, {HEADLESS_BUTTON_DOWN, 0});
        hostHeadless_At(pass + 2, {HEADLESS_BUTTON_UP, 0});
    }
    // In the battle the clock runs: a second late, it catches up with ticks
    // before its next frame, which sees Left Ctrl and X held and abandons the
    // field at once.
    static void FightAndAbandon(uint32_t pass) {
        hostHeadless_At(pass, {HEADLESS_CLOCK, 1000});
        hostHeadless_At(pass + 4, {HEADLESS_KEY_DOWN, KEY_LCONTROL});
        hostHeadless_At(pass + 4, {HEADLESS_KEY_DOWN, KEY_X});
        hostHeadless_At(pass + 29, {HEADLESS_KEY_UP, KEY_X});
        hostHeadless_At(pass + 29, {HEADLESS_KEY_UP, KEY_LCONTROL});
        // Enough for an outcome card (three seconds) to play out.
        hostHeadless_At(pass + 34, {HEADLESS_CLOCK, 4000});
    }
    static int Run() {
        char name[] = "glenmorven";
        char* argv[] = {name, nullptr};
        return program_Main(1, argv, HOST_HEADLESS);
    }
    static std::vector<std::string> Starts() {
        std::vector<std::string> states;
        for (const std::string& line : gDir->TraceLines())
            if (line.find("Kernel: ") != std::string::npos && line.find("startup - success") != std::string::npos)
                states.push_back(line.substr(line.find("Kernel: ")));
        return states;
    }

    // The program's records against fresh ones (the skirmish unlocked as
    // the run had it) with "results" applied.
    static void ExpectRecordsAsTheResultsSay(int army) {
        const fd_CampaignFlags flags = gFdCampaign;
        const TCdemo_army kept = gDemoArmies[army];
        const TCdemo_village village = gDemoVillage;
        fd_InitDemoArmies();
        gFdCampaign.skirmishUnlocked = flags.skirmishUnlocked;
        fd_ApplyResults("results");
        EXPECT_EQ(memcmp(&flags, &gFdCampaign, sizeof flags), 0);
        EXPECT_EQ(kept.RowCount(), gDemoArmies[army].RowCount());
        for (int row = 0; row < FD_DEMO_ROWS; ++row) {
            EXPECT_EQ(kept.Soldiers(row), gDemoArmies[army].Soldiers(row)) << row;
            EXPECT_EQ(kept.Weapon(row), gDemoArmies[army].Weapon(row)) << row;
        }
        for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) EXPECT_EQ(village.BurntMark(i), gDemoVillage.BurntMark(i)) << i;
    }
};

const std::vector<std::string> kThereAndBack = {
    "Kernel: Intro startup - success", "Kernel: Front end startup - success",
    "Kernel: 3D interlude startup - success", "Kernel: Front end startup - success"};

TEST_F(DemoProgram, TheRaidFromTheMenuComesBackToTheRaidScreen) {
    host_Init(HOST_HEADLESS);
    hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
    Click(5, 200, 178);                  // the main menu's raid button
    Click(11, 759, 560);                 // the raid screen's raid button: the battle
    FightAndAbandon(20);
    hostHeadless_At(100, {HEADLESS_CLOSE});
    ASSERT_EQ(Run(), 0);

    EXPECT_EQ(Starts(), kThereAndBack);
    ASSERT_TRUE(std::filesystem::exists("results"));
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_RAID);
    EXPECT_NE(gFdCampaign.raidResult, 0);
    ExpectRecordsAsTheResultsSay(0);
}

// What a raid that brought loot home leaves: the skirmish unlocked, here
// once the front end has started with fresh records.
void UnlockTheSkirmishOnTheMenu(uint32_t pass) {
    if (pass == 4) gFdCampaign.skirmishUnlocked = 1;
}

// The screens shown by the end of each pass, in order, once each.
std::vector<int> gScreensSeen;
void NoteTheScreen(uint32_t) {
    if (gScreensSeen.empty() || gScreensSeen.back() != gFd.currentScreen) gScreensSeen.push_back(gFd.currentScreen);
}

TEST_F(DemoProgram, ALockedSkirmishOpensNeitherFromTheKeyListNorFromTheMenu) {
    host_Init(HOST_HEADLESS);
    // A fresh process starts with no screen until the front end opens; an
    // earlier test of this process left its last one behind.
    fd_ResetMachine();
    gScreensSeen.clear();
    hostHeadless_SetPassHook(NoteTheScreen);
    hostHeadless_KeyTap(2, KEY_ESCAPE);   // the intro's card: skipped
    Click(5, 200, 400);                   // the options
    Click(11, 171, 388);                  // the key list
    hostHeadless_KeyTap(17, KEY_ESCAPE);  // its Escape: back to the options
    Click(21, 63, 563);                   // the options' back button: the main menu
    Click(27, 200, 230);                  // the dimmed skirmish button: nothing
    hostHeadless_At(40, {HEADLESS_CLOSE});
    ASSERT_EQ(Run(), 0);
    const std::vector<int> seen = {0, FD_SCREEN_MAIN_MENU, FD_SCREEN_OPTIONS, FD_SCREEN_KEYS, FD_SCREEN_OPTIONS,
                                   FD_SCREEN_MAIN_MENU};
    EXPECT_EQ(gScreensSeen, seen);
    EXPECT_FALSE(std::filesystem::exists("dummy"));
}

TEST_F(DemoProgram, TheSkirmishFromTheKeyListComesBackToTheSkirmishScreen) {
    host_Init(HOST_HEADLESS);
    hostHeadless_SetPassHook(UnlockTheSkirmishOnTheMenu);
    hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
    Click(5, 200, 400);                  // the options
    Click(11, 171, 388);                 // the key list
    hostHeadless_KeyTap(17, KEY_ESCAPE); // its Escape: the skirmish screen
    Click(21, 759, 560);                 // the battle button
    FightAndAbandon(30);
    hostHeadless_At(110, {HEADLESS_CLOSE});
    ASSERT_EQ(Run(), 0);

    EXPECT_EQ(Starts(), kThereAndBack);
    ASSERT_TRUE(std::filesystem::exists("results"));
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_SKIRMISH);
    EXPECT_NE(gFdCampaign.skirmishResult, 0);
    ExpectRecordsAsTheResultsSay(1);
}

}  // namespace
