// clan_agent_standins.h -- STAND-INS: the clans' spies and scouts, whose
// own module is not built yet.  The records carry what the map view sends
// and draws; their daily steps and a computer clan's decisions do nothing,
// and nothing makes an agent of a computer clan, so every question about
// them is answered as the real code answers it on empty lists.  Each is
// replaced whole by the real one, and this file goes when the last is.  The
// messengers and prisoners are real (messenger.h, prisoner.h, included here
// for this file's users).
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/prisoner.h"

class loc_eco;
class route_path;
class CClanData;
struct clan_SpyList;
struct clan_ScoutList;

constexpr uint32_t AGENT_AT_REST = 0;
constexpr uint32_t AGENT_PLACED = 1;      // a spy at a foreign location
constexpr uint32_t AGENT_TRAVELLING = 2;
constexpr int AGENT_SPEED = 16;           // route points a day

// The records live in the kernel heap and sit in their clan's lists in
// CClanData (clan_data.h); a record leaves its list when deleted.
class CSpy : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CSpy() = default;

public:
    // At rest at its home's map cell, placed there.
    CSpy(int clan, loc_eco* home);
    void Relocate(const KernelRelocation& relocation) override;
    ~CSpy() override;
    using CKernelObject::operator new;
    // Sets off for the location: 1 (no route is looked for yet).
    int SendTo(loc_eco* target);
    // Its marker, label and route on the map view (the map view's).
    void Draw();

    uint32_t state;
    int32_t clan;
    loc_eco* placement;  // null while travelling
    loc_eco* home;
    loc_eco* destination;
    int32_t speed;
    float x, y;
    int32_t step;
    route_path* route;
    CSpy* next;
};
class CScout : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CScout() = default;

public:
    CScout(int clan, loc_eco* home);
    void Relocate(const KernelRelocation& relocation) override;
    ~CScout() override;
    using CKernelObject::operator new;
    // Sets off for the map point while at rest.
    void SendTo(float targetX, float targetY);
    void Draw();

    uint32_t state;
    int32_t clan;
    float targetX, targetY;
    loc_eco* home;
    int32_t speed;
    float x, y;
    int32_t step;
    route_path* route;
    CScout* next;
};
// Appends to the clan's list (nothing for a clan without a record).
void clan_AddSpy(int clan, CSpy* spy);
void clan_AddScout(int clan, CScout* scout);
// 1 when a spy of the clan is placed at the location.
int clan_HasSpyAt(int clan, const loc_eco* location);
void agents_RegisterClasses();

// ---- what the clan turn asks of the agents ----
void CSpy_DailyStep(clan_SpyList* list);
void CScout_DailyStep(clan_ScoutList* list);
// A computer clan's spy and scout decisions for one of its locations.
void CClanData_DecideSpies(CClanData* data, loc_eco* location);
void CScout_Decide(loc_eco* location);

// ---- what a change of owner asks of them ----
// The clan's spies placed at the location stop where they are.
void CClanData_StopSpiesAt(CClanData* data, loc_eco* location);
// The loser's scouts at home in the territory change sides.
void clan_MoveScoutsOfTerritory(CClanData* loser, CClanData* taker, int territory);
// The clan's spies and messengers whose home is the location are deleted.
void CClanData_RemoveAgentsWithHome(CClanData* data, loc_eco* location);
// Every spy and messenger of a destroyed clan is deleted.
void CClanData_DeleteSpiesAndMessengers(CClanData* data);
