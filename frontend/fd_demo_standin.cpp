// fd_demo_standin.cpp -- STAND-IN for the demo campaign until its records
// and battle files exist: the flags stay 0, the panel and the picker show
// nothing, the writers start the battle state with the battle's own default
// battle, and every result reads as a raid.  Replaced whole by the campaign.
#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "kernel/kernel.h"

fd_CampaignFlags gFdCampaign;
TCdemo_army gDemoArmies[FD_DEMO_ARMIES];

void TCdemo_army::SetGlobalWeapon(int32_t) {}

void fd_InitDemoArmies() { gFdCampaign = {}; }

void fd_DrawArmyPanel(TCdemo_army*, surface_type*, int32_t, int32_t) {}

int32_t fd_PickGlobalWeapon(int32_t) { return -1; }

namespace {

void StartBattle() {
    gFd.fullRedrawRequest = 1;
    gKernel->SetState(STATE_BATTLE);
}

}  // namespace

void fd_WriteRaidSetup() { StartBattle(); }
void fd_WriteSpySetup() { StartBattle(); }
void fd_WriteSkirmishSetup() { StartBattle(); }

int fd_ReadResults() { return 0; }
