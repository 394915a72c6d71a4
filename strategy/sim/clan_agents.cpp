// clan_agents.cpp -- a clan's agents together (see the header).
#include "strategy/sim/clan_agents.h"

#include "kernel/kernel.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/loc_eco.h"

// The messenger loop rereads head after each delete, so it relies on the deletion taking the
// messenger off the list.
void CClanData::ClearAgents() {
    CSpy::DeleteAll(&spies);
    CScout::DeleteAll(&scouts);
    while (messengers.head) delete messengers.head;
}

// For a clan without a record the spy is neither listed nor deleted, so it stays with the caller.
void clan_AddSpy(int clan, CSpy* spy) {
    if (CClanData* data = clan_Data(clan)) data->AddSpy(spy);
}
void clan_AddScout(int clan, CScout* scout) {
    if (CClanData* data = clan_Data(clan)) data->AddScout(scout);
}
void agents_RegisterClasses() {
    // The flag lets repeated calls through without registering the class keys twice.
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CSpy>(0x41470001, "CSpy");
    kernel_RegisterClass<CScout>(0x41470002, "CScout");
    messenger_RegisterClasses();
    prisoner_RegisterClasses();
}

void CClanData_RemoveMessengersWithHome(CClanData* data, loc_eco* location) {
    if (!data) return;
    CMessenger::RemoveWithHome(&data->messengers, location);
}

void CClanData_DeleteMessengers(CClanData* data) {
    if (!data) return;
    while (data->messengers.head) delete data->messengers.head;
}
