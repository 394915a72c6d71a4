// ai_drama_state.h -- the dramas' module state: the first-call flag, the
// pastoral drama's gathering agent, and the alarm that burning buildings
// and the first human to see an enemy raise.  Every drama's constructor and
// the battle's reset start it afresh, so two battles in one process run
// alike.
#pragma once

#include <cstdint>

class CAIAgent;

struct aiDrama_Alarm {
    int32_t raised;
    uint32_t tick;
};
extern aiDrama_Alarm gAiDramaAlarm;

// 1 until the first Setup of a battle, pastoral or covert drama clears it.
extern int32_t gAiDramaFirstCall;
// The pastoral drama's current gathering agent (one use held), or none.
extern CAIAgent* gAiDramaGathering;

// The clan index of the battle's site (its village or stronghold clan), -1
// for none: the battle set-up records it, the covert drama's defenders are
// its leaders and soldiers.
extern int32_t gAiDramaSiteClan;

// Per drama: first call pending, no alarm, no gathering agent (the agent
// itself goes with the AI heap).
void aiDrama_ResetScene();
// Per battle, before the set-up: the scene's state as above and no site
// clan.
void aiDrama_Reset();
// Flag 1 and the current tick.
void aiDrama_RaiseAlarm();

// What the dramas did, for the scene runner and the tests: a ring of the
// last kAiDramaEvents events of the battle, emptied with the scene state.
enum : int32_t {
    DRAMA_EVENT_LINE_UP = 1,     // a: unit table index, b: row
    DRAMA_EVENT_SCOUT = 2,       // a: army table index, b: scouts sent
    DRAMA_EVENT_SCOUT_BACK = 3,  // a: army; its scout retired and was let go
    DRAMA_EVENT_SCOUTED = 4,     // a: army; it sends no more scouts
    DRAMA_EVENT_POLICY = 5,      // a: clan table index, b: the action chosen
    DRAMA_EVENT_GOAL = 6,        // a: own group's team, b: target's team
    DRAMA_EVENT_VILLAGER = 7,    // a: actor index, b: its start tick
    DRAMA_EVENT_GATHER = 8,      // a: members
    DRAMA_EVENT_GATHERED = 9,    // the gathering agent let go
    DRAMA_EVENT_GUARD = 10,      // a: model index, b: guards
    DRAMA_EVENT_LIGHTS_OFF = 11, // a: defenders
    DRAMA_EVENT_SOD_OFF = 12,    // a: members
    DRAMA_EVENT_PATROL = 13,     // a: members
    DRAMA_EVENT_CARAVAN = 14,    // a: player, b: members (-1: no caravan class)
    DRAMA_EVENT_ENGINE = 15,     // a: target model index (-1: crew sent to fight), b: crew
};
struct aiDrama_Event {
    uint32_t tick;
    int32_t kind;
    int32_t player;
    int32_t a, b;
};
constexpr uint32_t kAiDramaEvents = 256;
void aiDrama_Note(int32_t kind, int32_t player, int32_t a, int32_t b);
// Events recorded since the scene state was reset (older ones are gone
// from the ring), and one of them by that number, or null once gone.
uint32_t aiDrama_EventCount();
const aiDrama_Event* aiDrama_EventAt(uint32_t n);
