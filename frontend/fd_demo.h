// fd_demo.h -- the demo campaign: five demo armies, the demo village and
// the seven campaign flags; the equipment codes' sprites; the army panel and
// the global-weapon picker the raid and skirmish screens show; the battle
// files the screens' buttons write and the reader of what the battle sends
// back.
//
// The records are plain globals outside the kernel heap, so they outlive
// every heap change while a demo battle runs; fd_CreateDemoRecords makes
// them from the boot registration.
#pragma once

#include <cstdint>

struct surface_type;

// The campaign flags, in their order.
struct fd_CampaignFlags {
    int32_t skirmishUnlocked;
    int32_t raidLeaderLost;
    int32_t skirmishWon;
    int32_t skirmishLostWithLeader;
    int32_t raidResult;      // 0 none, 1, 3, 4, 5
    int32_t skirmishResult;  // 0 none, 2, 3, 4, 5
    int32_t pickerEnabled;   // the global-weapon picker
};
extern fd_CampaignFlags gFdCampaign;

constexpr int FD_DEMO_NAME_SIZE = 64;  // 63 characters and a NUL
constexpr int FD_DEMO_ROWS = 10;
constexpr int FD_DEMO_QUALITIES = 10;
// A row never holds more soldiers than a battle unit takes.
constexpr int32_t FD_DEMO_ROW_MOST = 25;

// A demo army; 0 the raiders, 1 the player's skirmish army, 2 the village
// militia, 3 the English, 4 the irregulars.  A row with 0 soldiers is empty.
class TCdemo_army {
public:
    // Every row empty, the row count 0 (constant: the globals need no
    // initialiser run).
    constexpr TCdemo_army() = default;

    // Every row's soldiers and the row count to 0; the rows keep their codes.
    void ClearTroops();
    void SetName(const char* name);
    void SetLeader(const char* name, int32_t figure, uint8_t weapon, uint8_t shield, uint8_t armour);
    // Eight values 0-7, each times a seventh, into qualities 1, 3, 4, 5, 6, 7,
    // 10 and 9 (counted from 1) in the order of the arguments.
    void SetQualities(int32_t q1, int32_t q2, int32_t q3, int32_t q4, int32_t q5, int32_t q6, int32_t q7,
                      int32_t q8);
    // An empty row counts towards the row count once it is set, whatever
    // the new count (0 included).  Soldiers above FD_DEMO_ROW_MOST are held
    // there; a row outside 0-9 is left alone.
    void SetTroopRow(int32_t row, int32_t soldiers, int32_t weapon, int32_t shield, int32_t armour);
    // Every non-empty row's weapon and the leader's become the weapon of the
    // picker index 0-14.
    void SetGlobalWeapon(int32_t index);

    const char* ArmyName() const { return mArmyName; }
    const char* LeaderName() const { return mLeaderName; }
    int32_t LeaderFigure() const { return mLeaderFigure; }
    float Quality(int q) const { return mQualities[q]; }  // 0-9
    uint8_t LeaderWeapon() const { return mLeaderWeapon; }
    uint8_t LeaderShield() const { return mLeaderShield; }
    uint8_t LeaderArmour() const { return mLeaderArmour; }
    // Row 0-9: soldiers, weapon, shield, armour.
    int32_t Soldiers(int row) const { return mRows[row][0]; }
    int32_t Weapon(int row) const { return mRows[row][1]; }
    int32_t Shield(int row) const { return mRows[row][2]; }
    int32_t Armour(int row) const { return mRows[row][3]; }
    int32_t RowCount() const { return mRowCount; }
    // The panel forgets an empty row's codes when it draws it.
    void ForgetCodes(int row);

private:
    char mArmyName[FD_DEMO_NAME_SIZE] = {};
    char mLeaderName[FD_DEMO_NAME_SIZE] = {};
    int32_t mLeaderFigure = 0;
    float mQualities[FD_DEMO_QUALITIES] = {};
    uint8_t mLeaderWeapon = 0, mLeaderShield = 0, mLeaderArmour = 0;
    int32_t mRows[FD_DEMO_ROWS][4] = {};
    int32_t mRowCount = 0;
};
constexpr int FD_DEMO_ARMIES = 5;
extern TCdemo_army gDemoArmies[FD_DEMO_ARMIES];

constexpr int FD_VILLAGE_BUILDINGS = 12;
constexpr int FD_VILLAGE_STORES = 2;
constexpr int FD_STORE_COUNTS = 50;

// The village the raid and the spy mission go to.
class TCdemo_village {
public:
    // The same village every time: the AI generator is seeded first.
    void Randomise();

    int32_t BuildingValue(int i) const { return mBuilding[i]; }  // 1-5
    float BurntMark(int i) const { return mBurnt[i]; }            // 0.0 or 1.0
    void Burn(int i) { mBurnt[i] = 1.0f; }
    int32_t StoreType(int j) const { return mStoreType[j]; }
    int32_t StoreFigure(int j) const { return mStoreFigure[j]; }
    int32_t StoreCount(int j, int k) const { return mStore[j][k]; }

private:
    int32_t mBuilding[FD_VILLAGE_BUILDINGS] = {};
    float mBurnt[FD_VILLAGE_BUILDINGS] = {};
    int32_t mStoreType[FD_VILLAGE_STORES] = {};
    int32_t mStoreFigure[FD_VILLAGE_STORES] = {};
    int32_t mStore[FD_VILLAGE_STORES][FD_STORE_COUNTS] = {};
};
extern TCdemo_village gDemoVillage;

// The boot registration's call: the armies empty, the village made.  It
// leaves the AI generator as it found it, so nothing else the program does
// depends on the records having been made.
void fd_CreateDemoRecords();

// Resets the campaign: flags, village and armies.
void fd_InitDemoArmies();

// The equipment codes' frames of the screen's first bank, and the weapon of
// a picker index; a code outside its table is fatal.
int32_t fd_WeaponFrame(int32_t code);
int32_t fd_WeaponFromIndex(int32_t index);
int32_t fd_ShieldFrame(int32_t code);
int32_t fd_ArmourFrame(int32_t code);
constexpr int FD_PICKER_WEAPONS = 15;

// The army's panel on the surface at (x, y).
void fd_DrawArmyPanel(TCdemo_army* army, surface_type* surface, int32_t x, int32_t y);
// The modal picker over the box sprite: the picked index 0-14, or -1 for a
// release anywhere else or a window closed while it waits.
int32_t fd_PickGlobalWeapon(int32_t boxFrame);

// Each writes the battle's game file "Dummy" (left open for the battle's
// start), requests a full redraw and the battle state.
void fd_WriteRaidSetup();
void fd_WriteSpySetup();
void fd_WriteSkirmishSetup();
// Reads the battle's "Results" into the records: FD_RESULTS_SKIRMISH after
// a skirmish, FD_RESULTS_RAID after a raid or a spy mission.  A networked
// battle's results (a multiplayer game) change no record: they make the
// page after the networked battle (fd_net_result.h), FD_RESULTS_NETWORKED.
enum { FD_RESULTS_RAID = 0, FD_RESULTS_SKIRMISH = 1, FD_RESULTS_NETWORKED = 2 };
int fd_ReadResults();
// The same over the game file of that name in the data folder.
int fd_ApplyResults(const char* name);
