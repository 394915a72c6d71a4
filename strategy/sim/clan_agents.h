// clan_agents.h -- a clan's agents together: messengers, scouts, spies and
// the prisoners they bring about; their kernel classes' registration, the
// clan's lists, and what a change of owner does to the messengers.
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

// Appends to the clan's list (nothing for a clan without a record).
void clan_AddSpy(int clan, CSpy* spy);
void clan_AddScout(int clan, CScout* scout);
void agents_RegisterClasses();

// ---- what a change of owner asks of them ----
// The clan's messengers whose home is the location are deleted.
void CClanData_RemoveMessengersWithHome(CClanData* data, loc_eco* location);
// Every messenger of a destroyed clan is deleted.
void CClanData_DeleteMessengers(CClanData* data);
