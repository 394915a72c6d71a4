// fd_demo.h -- what the front-end screens call of the demo campaign: its
// seven flags, its armies' panel and the global-weapon picker, the battle
// writers and the results reader.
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

// A demo army; 0 the raiders, 1 the player's skirmish army, 2 the village
// militia, 3 the English, 4 the irregulars.
class TCdemo_army {
public:
    // Every row's weapon and the leader's become the weapon of the picker
    // index 0-14.
    void SetGlobalWeapon(int32_t index);
};
constexpr int FD_DEMO_ARMIES = 5;
extern TCdemo_army gDemoArmies[FD_DEMO_ARMIES];

// Resets the campaign: flags, village and armies.
void fd_InitDemoArmies();
// The army's panel on the surface at (x, y).
void fd_DrawArmyPanel(TCdemo_army* army, surface_type* surface, int32_t x, int32_t y);
// The modal picker over the box sprite: the picked index 0-14, or -1.
int32_t fd_PickGlobalWeapon(int32_t boxFrame);
// Each writes the battle's game file and requests the battle state.
void fd_WriteRaidSetup();
void fd_WriteSpySetup();
void fd_WriteSkirmishSetup();
// Reads the battle's results: 1 after a skirmish, 0 after a raid or a spy
// mission.
int fd_ReadResults();
