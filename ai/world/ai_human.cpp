// ai_human.cpp -- CAIHuman's construction: a human in play with the tuning's
// body, sight and speed.
#include "ai/world/ai_human.h"

#include "ai/runtime/ai_stat.h"

CAIHuman::CAIHuman() {
    SetKind(ARTEFACT_HUMAN);
    state |= kArtefactHumanBit;
    radius = aiStat_HumanRadius.value;
    bodyHeight = aiStat_HumanHeight.value;
    sightRadius = aiStat_HumanVisualRange.value;
    aiWorld_SetMaxSpeed(this, aiStat_HumanMaxSpeed.value);
    aiWorld_SetSpeedScale(this, 1.0f);
    // The stats are derived, and full health given, once equipped.
    constexpr uint32_t kKept = HUMAN_LEFT_BATTLE | HUMAN_MOUNTED | HUMAN_ENGAGING | 0xFFF00000u;
    humanFlags = (humanFlags & kKept) | HUMAN_STATS_STALE | HUMAN_FULL_HEALTH;
    pace = aiStat_HumanMoveWalk.value;
    threatFallRate = aiStat_HumanThreatStimuleDSR.value;
    threatRiseRate = aiStat_HumanThreatStimuleRSR.value;
}
