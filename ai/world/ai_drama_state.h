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
