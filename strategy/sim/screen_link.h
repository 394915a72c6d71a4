// screen_link.h -- what the strategic simulation asks of the strategic
// screens: posting event pages, the screens' flags and copies it reads or
// sets, the map view's object pointers, and a few small routines.  Until the
// screens exist a headless stand-in serves: it keeps the posted pages so that
// tests can read them, and draws nothing.  The screens install their own
// services over it (screenLink_Install) when they start.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class loc_eco;
class loc_building;
class army;
class caravan;

constexpr int EVENT_PAGE_COUNT = 80;
constexpr int EVENT_TEXT_SIZE = 256;

// Called with (answer index, data) when the player answers; returns 1.
using event_Handler = int (*)(int answer, void* data);

// One event page.
struct event_type {
    char text[EVENT_TEXT_SIZE];
    int32_t category;
    int32_t kind;
    int32_t buttons;
    event_Handler handler;
    void* data;
    int32_t answer;
    int32_t amount;
    int32_t value;
    int32_t relation;
    int32_t armySlot;
    int32_t cleared;
};

// The screens' side of the link.  Post returns the page, or null when the
// page filter rejected it.
struct screenLink_Services {
    event_type* (*Post)(const char* text, int category, int kind, int buttons,
                        event_Handler handler, void* data, int force);
};

// Installs the screens' services; null puts the headless stand-in back.
void screenLink_Install(const screenLink_Services* services);

event_type* event_Post(const char* text, int category, int kind, int buttons,
                       event_Handler handler, void* data, int force);
event_type* event_PostPlain(const char* text);

// The screens' state that the simulation reads or sets.
struct screenLink_State {
    // Redraw requests: set here, cleared by the screens when they redraw.
    uint8_t redraw;
    uint8_t redrawLocationPanels;
    uint8_t redrawPanelGroup;
    uint8_t redrawNewDay;
    int32_t viewNumber;
    // The map view's objects under the cursor or selected; saved with the
    // strategic heap image.
    caravan* viewCaravan;
    loc_eco* viewLocation;
    loc_building* viewBuilding;
    army* viewArmy;
    void* viewOther;
    // The workers screen's copies of the current location's jobs and locks.
    int16_t jobSliders[JOB_COUNT];
    uint8_t jobLockCopies[JOB_COUNT];
    // Headless stand-in: the pages posted since the last reset, the last
    // of them kept in the page ring.
    int32_t postedCount;
    event_type pages[EVENT_PAGE_COUNT];
};

extern screenLink_State gScreenLink;
// Clears the state and puts the headless stand-in back.
void screenLink_Reset();
// The n-th page posted since the reset (0 the first), while it is still in
// the ring; null otherwise.
const event_type* screenLink_Posted(int n);

// Radius in map cells of the land a location works: sqrt(trunc(population))
// / 6 + 1.8.
float mapView_WorkRadius(const loc_eco* location);
// Radius of a stronghold of any kind: 10 cells.
int mapView_StrongholdRadius(int strongholdKind);

// Adds a signed amount to a location's store of a goods type 0..44, without
// clamping; nothing for no location or another goods number.
void rm_AddLocationGoods(loc_eco* location, int goods, int16_t amount);

// Copy the current location's ten job counts, or its ten job locks, into
// the workers screen's sliders.
void rmScreen_WorkersLoad();
void rmScreen_WorkersLoadLocks();
