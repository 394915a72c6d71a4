// The demo campaign's records: the village and the armies as the campaign
// starts, the row and weapon rules, the equipment's sprites with their
// fatal texts, the army panel, and the weapon picker through queued reads.
#include <gtest/gtest.h>

#include <deque>

#include "ai/runtime/ai_math.h"
#include "frontend/fd_demo.h"
#include "frontend/tests/screens_fixture.h"
#include "platform/host/host.h"
#include "platform/host/window.h"

using namespace screens_test;

namespace {

struct Row {
    int row, soldiers, weapon, shield, armour;
};
struct ArmyCase {
    int army;
    const char* name;
    const char* leader;
    int weapon, shield, armour;
    std::vector<Row> rows;
};

// In a folder of their own, for the trace log of the fatal texts.
class DemoRecords : public ::testing::Test {
protected:
    TempDataDir mDir;
};

TEST_F(DemoRecords, TheVillageComesOutTheSameEveryCampaign) {
    fd_InitDemoArmies();
    const int32_t kBuildings[FD_VILLAGE_BUILDINGS] = {5, 3, 3, 1, 5, 3, 2, 5, 1, 2, 2, 5};
    const int32_t kStore0[21] = {6, 0, 4, 3, 4, 0, 0, 0, 3, 7, 0, 2, 3, 8, 5, 0, 0, 4, 0, 14, 0};
    for (int run = 0; run < 2; ++run) {
        gDemoVillage.Burn(4);
        aiMath_SeedRandom(999.0f);  // whatever the generator held before
        fd_InitDemoArmies();
        for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) {
            EXPECT_EQ(gDemoVillage.BuildingValue(i), kBuildings[i]) << i;
            EXPECT_EQ(gDemoVillage.BurntMark(i), 0.0f) << i;
        }
        for (int k = 0; k < FD_STORE_COUNTS; ++k) {
            EXPECT_EQ(gDemoVillage.StoreCount(0, k), k < 21 ? kStore0[k] : 0) << k;
            const int32_t second = k == 21 ? 4 : k == 24 ? 8 : k == 25 ? 6 : k == 31 ? 10 : 0;
            EXPECT_EQ(gDemoVillage.StoreCount(1, k), second) << k;
        }
        EXPECT_EQ(gDemoVillage.StoreType(0), 12);
        EXPECT_EQ(gDemoVillage.StoreType(1), 16);
        EXPECT_EQ(gDemoVillage.StoreFigure(0), 3);
        EXPECT_EQ(gDemoVillage.StoreFigure(1), 8);
    }
}

// Made at boot, the records leave the AI generator where it was.
TEST_F(DemoRecords, TheBootsRecordsLeaveTheAiGeneratorAlone) {
    gDemoArmies[2].SetTroopRow(1, 6, 17, 0, 0);
    gFdCampaign.pickerEnabled = 1;
    aiMath_SeedRandom(4321.0f);
    fd_CreateDemoRecords();
    EXPECT_EQ(aiMath_RandomState(), 4321);
    EXPECT_EQ(gDemoVillage.BuildingValue(0), 5);
    EXPECT_EQ(gDemoVillage.StoreCount(1, 31), 10);
    EXPECT_EQ(gDemoArmies[2].RowCount(), 0);
    EXPECT_EQ(gDemoArmies[2].Soldiers(1), 0);
    EXPECT_EQ(gFdCampaign.pickerEnabled, 0);
}

TEST_F(DemoRecords, ANewCampaignRebuildsEveryArmyAndClearsTheFlags) {
    gFdCampaign = {1, 1, 1, 1, 3, 2, 1};
    gDemoArmies[1].SetTroopRow(3, 9, 4, 0, 0);  // a row the table leaves empty
    fd_InitDemoArmies();
    EXPECT_EQ(gFdCampaign.skirmishUnlocked, 0);
    EXPECT_EQ(gFdCampaign.raidResult, 0);
    EXPECT_EQ(gFdCampaign.pickerEnabled, 0);
    const ArmyCase cases[] = {
        {0, "Raiders of Alloa", "Angus Mackay", 2, 0, 2, {{1, 2, 4, 0, 0}, {3, 2, 4, 0, 0}, {7, 2, 2, 0, 2}}},
        {1, "Alloa Heavy Infantry", "Ruaridh Keir", 3, 0, 1,
         {{0, 1, 4, 0, 0}, {2, 5, 3, 0, 1}, {4, 1, 4, 0, 0}, {5, 4, 13, 0, 2}, {6, 3, 5, 0, 2}, {8, 3, 5, 0, 2},
          {9, 4, 13, 0, 2}}},
        {2, "", "Tam Baird", 9, 0, 2, {{1, 6, 17, 0, 0}, {3, 10, 9, 0, 2}, {5, 6, 13, 0, 2}, {7, 6, 10, 0, 2}}},
        {3, "English", "Essex", 2, 0, 1,
         {{0, 2, 4, 0, 2}, {2, 8, 14, 0, 3}, {4, 2, 4, 0, 2}, {6, 8, 2, 0, 1}, {8, 8, 2, 0, 1}}},
        {4, "Scott Irregulars", "Wat Scott", 1, 0, 1, {{1, 10, 2, 0, 0}, {3, 10, 2, 0, 0}, {6, 5, 13, 0, 0}, {8, 5, 13, 0, 0}}},
    };
    for (const ArmyCase& c : cases) {
        const TCdemo_army& a = gDemoArmies[c.army];
        EXPECT_STREQ(a.ArmyName(), c.name) << c.army;
        EXPECT_STREQ(a.LeaderName(), c.leader) << c.army;
        EXPECT_EQ(a.LeaderFigure(), 5) << c.army;
        EXPECT_EQ(a.LeaderWeapon(), c.weapon) << c.army;
        EXPECT_EQ(a.LeaderShield(), c.shield) << c.army;
        EXPECT_EQ(a.LeaderArmour(), c.armour) << c.army;
        EXPECT_EQ(a.RowCount(), int(c.rows.size())) << c.army;
        int soldiers[FD_DEMO_ROWS] = {};
        for (const Row& r : c.rows) {
            soldiers[r.row] = r.soldiers;
            EXPECT_EQ(a.Weapon(r.row), r.weapon) << c.army << " row " << r.row;
            EXPECT_EQ(a.Shield(r.row), r.shield) << c.army << " row " << r.row;
            EXPECT_EQ(a.Armour(r.row), r.armour) << c.army << " row " << r.row;
        }
        for (int row = 0; row < FD_DEMO_ROWS; ++row) EXPECT_EQ(a.Soldiers(row), soldiers[row]) << c.army << " row " << row;
    }
    // Qualities 1, 3-7, 10 and 9 from the arguments, sevenths made in double.
    const TCdemo_army& raiders = gDemoArmies[0];
    const int32_t args[8] = {3, 3, 2, 2, 5, 0, 2, 0};
    const int into[8] = {0, 2, 3, 4, 5, 6, 9, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(raiders.Quality(into[i]), float(args[i] * (1.0 / 7.0))) << i;
    EXPECT_EQ(raiders.Quality(1), 0.0f);
    EXPECT_EQ(raiders.Quality(7), 0.0f);
}

TEST_F(DemoRecords, RowsCountWhenFirstSetAndHoldAtMostAUnit) {
    TCdemo_army a;
    a.SetTroopRow(4, 0, 4, 0, 0);  // an empty row set to 0 still counts
    EXPECT_EQ(a.RowCount(), 1);
    a.SetTroopRow(4, 0, 4, 0, 0);  // and counts again while it stays empty
    EXPECT_EQ(a.RowCount(), 2);
    a.SetTroopRow(2, 7, 3, 1, 2);
    a.SetTroopRow(2, 8, 3, 1, 2);  // a row with soldiers counts once
    EXPECT_EQ(a.RowCount(), 3);
    a.SetTroopRow(6, 40, 5, 0, 2);
    EXPECT_EQ(a.Soldiers(6), FD_DEMO_ROW_MOST);
    a.ClearTroops();
    EXPECT_EQ(a.RowCount(), 0);
    EXPECT_EQ(a.Soldiers(2), 0);
    EXPECT_EQ(a.Weapon(2), 3);  // the codes stay
    EXPECT_EQ(a.Armour(2), 2);
}

TEST_F(DemoRecords, AGlobalWeaponArmsTheLeaderAndEveryRowWithSoldiers) {
    TCdemo_army a;
    a.SetLeader("Someone", 5, 2, 0, 2);
    a.SetTroopRow(1, 3, 4, 0, 0);
    a.SetTroopRow(5, 0, 9, 0, 2);  // empty
    a.SetGlobalWeapon(7);
    EXPECT_EQ(a.Weapon(1), 7);
    EXPECT_EQ(a.Weapon(5), 9);
    EXPECT_EQ(a.LeaderWeapon(), 7);
    EXPECT_FATAL(a.SetGlobalWeapon(15), "FDdemozones(64): That's not a weapon.");
}

TEST_F(DemoRecords, NamesAreCutTo63Characters) {
    TCdemo_army a;
    const std::string longName(80, 'x');
    a.SetName(longName.c_str());
    a.SetLeader(longName.c_str(), 5, 0, 0, 0);
    EXPECT_EQ(std::string(a.ArmyName()), std::string(63, 'x'));
    EXPECT_EQ(std::string(a.LeaderName()), std::string(63, 'x'));
}

TEST_F(DemoRecords, EquipmentCodesMapToTheirFrames) {
    const int32_t weapons[FD_PICKER_WEAPONS] = {4, 2, 1, 3, 5, 6, 8, 7, 13, 11, 12, 9, 10, 16, 14};
    for (int i = 0; i < FD_PICKER_WEAPONS; ++i) {
        EXPECT_EQ(fd_WeaponFromIndex(i), weapons[i]) << i;
        EXPECT_EQ(fd_WeaponFrame(weapons[i]), 1206 + i) << weapons[i];
    }
    const struct {
        int32_t code, shield, armour;  // 0: fatal
    } cases[] = {{-2, 1227, 0}, {0, 1227, 0}, {1, 1221, 1225}, {2, 1222, 1224}, {3, 1223, 1226}, {4, 0, 0}};
    for (const auto& c : cases) {
        if (c.shield) EXPECT_EQ(fd_ShieldFrame(c.code), c.shield) << c.code;
        else EXPECT_FATAL(fd_ShieldFrame(c.code), "FDdemozones(49): That's not a shield.");
        if (c.armour) EXPECT_EQ(fd_ArmourFrame(c.code), c.armour) << c.code;
        else EXPECT_FATAL(fd_ArmourFrame(c.code), "FDdemozones(60): That's not armour.");
    }
    for (int32_t code : {0, 15, 17}) EXPECT_FATAL(fd_WeaponFrame(code), "FDdemozones(36): That's not a weapon.");
    for (int32_t index : {-1, 15}) EXPECT_FATAL(fd_WeaponFromIndex(index), "FDdemozones(64): That's not a weapon.");
}

// ---- on the raid screen's banks: frame n a block of value n ----

class DemoPanel : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        Enter(FD_SCREEN_RAID);
        gReads.clear();
        gReadsPastEnd = 0;
        rmScreen_SetSources(nullptr, Read);
    }
    void TearDown() override {
        rmScreen_SetSources(nullptr, nullptr);
        host_ClearQuit();
        ScreensTest::TearDown();
    }
    // The picker's reads, one queued mouse each; an empty queue closes the
    // window, so a picker that would wait for ever ends the test.
    static void Read() {
        if (gReads.empty()) {
            win_PostQuitMessage(0);
            ++gReadsPastEnd;
            return;
        }
        const MouseState before = mouseState;
        mouseState = gReads.front();
        gReads.pop_front();
        mouseState.leftChanged = uint16_t(mouseState.leftHeld != before.leftHeld);
    }
    static void Queue(int x, int y, bool held) {
        MouseState m{};
        m.x = x;
        m.y = y;
        m.leftHeld = held;
        gReads.push_back(m);
    }
    static inline std::deque<MouseState> gReads;
    static inline int gReadsPastEnd = 0;
};

TEST_F(DemoPanel, TheArmysRowsShowTheirEquipmentAndSoldiers) {
    fd_InitDemoArmies();
    TCdemo_army& raiders = gDemoArmies[0];
    raiders.SetTroopRow(0, 0, 4, 1, 1);  // empty, but with codes
    Fill(Screen(), 0);
    fd_DrawArmyPanel(&raiders, Screen(), 100, 50);
    // Row 1 (column 1, line 0): weapon 4, no shield or armour.
    EXPECT_EQ(At(100 + 9 + 30, 50 + 26), 1206);
    // Row 7 (column 2, line 1): weapon 2, armour 2, no shield.
    EXPECT_EQ(At(100 + 9 + 60, 50 + 26 + 68), 1207);
    EXPECT_EQ(At(100 + 26 + 60 + 5, 50 + 52 + 68 + 5), 1224);
    EXPECT_EQ(At(100 + 13 + 60 + 2, 50 + 52 + 68 + 2), 0);  // no shield
    // The empty row draws nothing and forgets its codes.
    EXPECT_EQ(At(100 + 9, 50 + 26), 0);
    EXPECT_EQ(raiders.Weapon(0), 0);
    EXPECT_EQ(raiders.Shield(0), 0);
    EXPECT_EQ(raiders.Armour(0), 0);
    // The name and the counts are drawn in the resident font.
    bool nameDrawn = false, countDrawn = false;
    for (int x = 100; x < 262; ++x) nameDrawn = nameDrawn || At(x, 55) != 0;
    for (int x = 100 + 30; x < 100 + 60; ++x) countDrawn = countDrawn || At(x, 50 + 72) != 0;
    EXPECT_TRUE(nameDrawn);
    EXPECT_TRUE(countDrawn);
}

TEST_F(DemoPanel, ThePickerAnswersTheIconReleasedOverIt) {
    // Icon 7: column 2, line 1.
    Queue(397, 242, true);
    Queue(397, 242, true);  // held: nothing yet
    Queue(397, 242, false);
    Fill(Screen(), 0x07E0);
    gFd.fullRedrawRequest = 0;
    EXPECT_EQ(fd_PickGlobalWeapon(1239), 7);
    EXPECT_TRUE(gReads.empty());
    EXPECT_EQ(gReadsPastEnd, 0);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
    EXPECT_EQ(gFd.fullRedrawRequest, 1);
    // The box and the icons are on the screen; around them it is grey.
    EXPECT_EQ(At(193 + 5, 125 + 5), 1239);
    EXPECT_EQ(At(305 + 40 * 2 + 3, 190 + 40 + 3), 1206 + 7);
    const uint16_t corner = At(2, 2);
    EXPECT_NE(corner, 0x07E0);
    EXPECT_EQ(corner >> 11, (corner >> 6) & 31);
    EXPECT_EQ(corner & 31, (corner >> 6) & 31);
}

TEST_F(DemoPanel, ThePickerAnswersNoneForAReleaseOffTheIconsOrAClosedWindow) {
    const struct {
        int x, y;
    } offIcons[] = {{250, 200}, {305, 200}, {330, 200}, {320, 190}, {320, 300}};
    for (const auto& at : offIcons) {
        gReads.clear();
        gReadsPastEnd = 0;
        Queue(at.x, at.y, true);
        Queue(at.x, at.y, false);
        EXPECT_EQ(fd_PickGlobalWeapon(1239), -1) << at.x << "," << at.y;
        EXPECT_EQ(gReadsPastEnd, 0) << at.x << "," << at.y;
        EXPECT_EQ(Plays(FD_SOUND_BUTTON), 0);
    }
    gReads.clear();
    gReadsPastEnd = 0;
    Queue(397, 242, true);  // pressed, then the window closes before the release
    gFd.fullRedrawRequest = 0;
    EXPECT_EQ(fd_PickGlobalWeapon(1239), -1);
    EXPECT_EQ(gReadsPastEnd, 1);
    EXPECT_EQ(gFd.fullRedrawRequest, 1);
}

// The raid screen's army panel opens the picker once the corner enabled it;
// the weapon goes to the raiders and the militia.
TEST_F(DemoPanel, TheRaidScreensPanelGivesThePickedWeaponToBothVillageArmies) {
    fd_InitDemoArmies();
    gFdCampaign.pickerEnabled = 1;
    Queue(305 + 3, 190 + 3, true);  // icon 0: weapon 4
    Queue(305 + 3, 190 + 3, false);
    Frame(120, 420, 0, 1);
    EXPECT_EQ(gDemoArmies[0].Weapon(7), 4);
    EXPECT_EQ(gDemoArmies[0].LeaderWeapon(), 4);
    EXPECT_EQ(gDemoArmies[2].Weapon(1), 4);
    EXPECT_EQ(gDemoArmies[1].Weapon(5), 13);  // the skirmish army is not in this battle
}

}  // namespace
