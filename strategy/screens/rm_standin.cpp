// rm_standin.cpp -- the strategic game until its screens exist: a campaign
// record in the kernel heap that survives a trip to the battle, Escape back
// to the front end and B to fight a battle.
#include <cstdint>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/kernel_classes.h"
#include "kernel/trace.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_state.h"

namespace {

class CRmCampaign : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override { relocation.Move(mName); }
    char* mName = nullptr;  // a plain block of the same heap
    uint32_t mBattles = 0;  // battles fought and come back from
};

}  // namespace

static CRmCampaign* gRmCampaign;
static bool gEscapeHeld;
static bool gBattleKeyHeld;

void rm_Register() {
    kernel_RegisterClass<CRmCampaign>(0x524D0001, "CRmCampaign");
    gKernel->RegisterBss(&gRmCampaign, STATE_STRATEGIC);
}

void rm_Startup() {
    gDisplay.SetMode(800, 600, 16);
    int from = gKernel->PreviousState();
    int state = gKernel->State();
    if (state == STATE_LOAD_GAME || state == STATE_NEW_CAMPAIGN_2) {
        from = STATE_NONE;  // no saved games yet: both begin a campaign
        gKernel->SetState(STATE_STRATEGIC);
    }
    gEscapeHeld = key_Held(keyState, KEY_ESCAPE);
    gBattleKeyHeld = key_Held(keyState, KEY_B);
    // Back from a battle the heap image holds the campaign as it was left.
    if ((from == STATE_BATTLE || from == STATE_FRONTEND_RESULTS) && gRmCampaign) {
        ++gRmCampaign->mBattles;
        trace_Print("Campaign \"%s\" resumed after %u battles", gRmCampaign->mName,
                    gRmCampaign->mBattles);
        return;
    }
    gRmCampaign = new CRmCampaign;
    gRmCampaign->mName = static_cast<char*>(gKernel->AllocUp(32));
    strcpy(gRmCampaign->mName, "Glenmorven");
    trace_Print("Campaign \"%s\" begun", gRmCampaign->mName);
}

void rm_Update() {
    bool escape = key_Held(keyState, KEY_ESCAPE);
    bool battleKey = key_Held(keyState, KEY_B);
    if (escape && !gEscapeHeld) gKernel->SetState(STATE_FRONTEND);
    else if (battleKey && !gBattleKeyHeld) gKernel->SetState(STATE_BATTLE);
    gEscapeHeld = escape;
    gBattleKeyHeld = battleKey;
    gDisplay.Clear();
}

void rm_Shutdown() {
    // The campaign stays in the heap image while a battle runs.
    if (gKernel->State() == STATE_BATTLE || !gRmCampaign) return;
    gKernel->Free(gRmCampaign->mName);
    delete gRmCampaign;
    gRmCampaign = nullptr;
}
