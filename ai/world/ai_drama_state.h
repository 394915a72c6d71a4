// ai_drama_state.h -- the little of the dramas' state that burning
// buildings raise: the alarm flag and the tick it was raised at.
#pragma once

#include <cstdint>

struct aiDrama_Alarm {
    int32_t raised;
    uint32_t tick;
};
extern aiDrama_Alarm gAiDramaAlarm;

// Per battle: no alarm.
void aiDrama_Reset();
// Flag 1 and the current tick.
void aiDrama_RaiseAlarm();
