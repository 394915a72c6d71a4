// ai_drama_state.cpp -- the dramas' alarm.
#include "ai/world/ai_drama_state.h"

#include "ai/runtime/ai_kernel.h"

aiDrama_Alarm gAiDramaAlarm = {0, 0};

void aiDrama_Reset() { gAiDramaAlarm = aiDrama_Alarm{0, 0}; }

void aiDrama_RaiseAlarm() { gAiDramaAlarm = aiDrama_Alarm{1, ai_kernel.tick}; }
