// ai_drama_state.cpp -- the dramas' module state.
#include "ai/world/ai_drama_state.h"

#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_drama.h"

// Keeps the dramas' shared globals and a fixed ring of events, where a new note overwrites the
// oldest slot and a reset rewinds the count without wiping the slots.
aiDrama_Alarm gAiDramaAlarm = {0, 0};
int32_t gAiDramaFirstCall = 1;
CAIAgent* gAiDramaGathering = nullptr;
int32_t gAiDramaSiteClan = -1;

namespace {
aiDrama_Event gEvents[kAiDramaEvents];
uint32_t gEventCount = 0;
}  // namespace

void aiDrama_Note(int32_t kind, int32_t player, int32_t a, int32_t b) {
    gEvents[gEventCount % kAiDramaEvents] = aiDrama_Event{ai_kernel.tick, kind, player, a, b};
    gEventCount += 1;
}

uint32_t aiDrama_EventCount() { return gEventCount; }

const aiDrama_Event* aiDrama_EventAt(uint32_t n) {
    // Only the newest 256 events can be read: with 300 recorded, numbers 0 to 43 give null and 44
    // to 299 are found.
    if (n >= gEventCount || gEventCount - n > kAiDramaEvents) return nullptr;
    return &gEvents[n % kAiDramaEvents];
}

void aiDrama_ResetScene() {
    gAiDramaAlarm = aiDrama_Alarm{0, 0};
    gAiDramaFirstCall = 1;
    gAiDramaGathering = nullptr;
    gEventCount = 0;
    aiDrama_ResetEngines();
}

void aiDrama_Reset() {
    aiDrama_ResetScene();
    gAiDramaSiteClan = -1;
}

void aiDrama_RaiseAlarm() { gAiDramaAlarm = aiDrama_Alarm{1, ai_kernel.tick}; }
