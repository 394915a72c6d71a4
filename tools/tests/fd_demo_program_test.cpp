// The demo campaign through the whole program, headless on the default data
// set: from the main menu into the raid, and from the key list's Escape into
// the skirmish, each battle fought until Left Ctrl and X abandon the field, and back
// on its screen with the records as the "results" on disk say.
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

    // The program's records against fresh ones with "results" applied.
    static void ExpectRecordsAsTheResultsSay(int army) {
        const fd_CampaignFlags flags = gFdCampaign;
        const TCdemo_army kept = gDemoArmies[army];
        const TCdemo_village village = gDemoVillage;
        fd_InitDemoArmies();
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

TEST_F(DemoProgram, TheSkirmishFromTheKeyListComesBackToTheSkirmishScreen) {
    host_Init(HOST_HEADLESS);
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
