// spy.h -- the clans' spies: each walks to a foreign location and stays
// there, letting its clan see that location's troops, until it is
// discovered, called home or stopped.  The spies of a clan sit in its
// CClanData's spy list.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_daily.h"

class loc_eco;
class route_path;
struct clan_SpyList;

constexpr uint32_t SPY_IDLE = 0;
constexpr uint32_t SPY_PLACED = 1;
constexpr uint32_t SPY_TRAVELLING = 2;
constexpr int32_t SPY_SPEED = 16;              // route points a day
constexpr int SPY_AGENT_KIND = AGENT_SPY;
constexpr double SPY_DISCOVERY_CHANCE = 0.1;   // a day, while placed
constexpr double SPY_DISCOVERY_SHIFT = 0.2;    // of the way toward -1, both relations
constexpr int SPY_PLACED_TEXT = 1079, SPY_PLACED_FORM = 11;
constexpr int SPY_LOST_TEXT_CLAN1 = 1104, SPY_LOST_TEXT = 1080;
constexpr int SPY_FOUND_TEXT_CLAN1 = 1105, SPY_FOUND_TEXT = 1081;
constexpr int SPY_DISCOVERED_FORM_CLAN1 = 1, SPY_DISCOVERED_FORM = 10;

class CSpy : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CSpy() = default;

public:
    // Idle on its home's map cell, placed there, without a route or links.
    CSpy(int clan, loc_eco* home);
    // Every pointer: placement, home, destination, route and both links.
    void Relocate(const KernelRelocation& relocation) override;
    // Leaves the list it is still in; its route goes with it.
    ~CSpy() override;
    using CKernelObject::operator new;

    // Drops the old route and routes to the location; 1 when a path was
    // found (travelling), else 0 and nothing else changes.
    int SendTo(loc_eco* target);
    int Route(loc_eco* target);
    void Recall();
    // To route point [step]; spies meet no one on the way.
    void Step();
    // Never called: idle on its home's cell at the route's start.
    void Reset();
    // Its marker and route on the map view (the map view's).
    void Draw();

    // The day of every spy of the list.  Whoever holds the list keeps it
    // where it is (pins its record).
    static void DailyStep(clan_SpyList* list);
    // A computer clan sends spies from the location to the locations of the
    // clans it fears most, reusing idle spies before training new ones.
    static void Decide(clan_SpyList* list, loc_eco* location);
    static void RecallFrom(clan_SpyList* list, loc_eco* location);
    // Spies placed at the location become idle where they stand.
    static void StopAt(clan_SpyList* list, loc_eco* location);
    static void RemoveWithHome(clan_SpyList* list, loc_eco* location);
    // Spies of the location get another home of the list's owner clan, or
    // are removed when it has none (always, while the owner word is 0).
    static void RehomeOrRemove(clan_SpyList* list, loc_eco* location);
    static void DeleteAll(clan_SpyList* list);
    static CSpy* FindIdle(clan_SpyList* list);
    static CSpy* NextIdle(CSpy* spy);
    static void Append(clan_SpyList* list, CSpy* spy);
    // Out of the list, deleted with its route.
    static void Remove(clan_SpyList* list, CSpy* spy);
    // Never called: out of the list, not deleted.
    static void Unlink(clan_SpyList* list, CSpy* spy);

    uint32_t state;
    int32_t clan;
    loc_eco* placement;    // null while travelling
    loc_eco* home;
    loc_eco* destination;  // while travelling
    int32_t speed;
    float x, y;
    int32_t step;
    route_path* route;
    CSpy* next;
    CSpy* prev;
};

// 1 when a spy of the list is placed at the location (a travelling spy
// counts nowhere, an idle one where it stands).
int clan_HasSpyAt(const clan_SpyList* list, const loc_eco* location);
// The same for the clan's own list; 0 for a clan without a record.
int clan_HasSpyAt(int clan, const loc_eco* location);
// 1 when the player's clan has a spy at a location the clan owns.
int clan_SpiedByCurrentClan(int clan);
