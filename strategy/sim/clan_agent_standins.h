// clan_agent_standins.h -- STAND-INS: the clans' messengers and the
// prisoners, whose own modules are not built yet.  The
// records carry what the map view sends and draws; their daily steps and a
// computer clan's decisions do nothing, and nothing makes an agent of a
// computer clan or a prisoner, so every question about them is answered as
// the real code answers it on empty lists.  Each is replaced whole by the
// real one, and this file goes when the last is.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/scout.h"
#include "strategy/sim/spy.h"

class loc_eco;
class route_path;
class CClanData;
class CPrisoner;
struct clan_SpyList;
struct clan_ScoutList;
struct clan_MessengerList;

constexpr uint32_t AGENT_AT_REST = 0;
constexpr uint32_t AGENT_PLACED = 1;      // a spy at a foreign location
constexpr uint32_t AGENT_TRAVELLING = 2;
constexpr int AGENT_SPEED = 16;           // route points a day

// Appends to the clan's list (nothing for a clan without a record).
void clan_AddSpy(int clan, CSpy* spy);
void clan_AddScout(int clan, CScout* scout);
void agents_RegisterClasses();

// ---- what a change of owner asks of them ----
// The clan's messengers whose home is the location are deleted.
void CClanData_RemoveMessengersWithHome(CClanData* data, loc_eco* location);
// Every messenger of a destroyed clan is deleted.
void CClanData_DeleteMessengers(CClanData* data);
