// timed_event_calls.cpp -- the installed tables of calls to the AI's world
// and to the battle's effects; without one, the empty table answers.
#include "engine3d/timed_event.h"

namespace {
Ai3dWorldCalls gWorld;
Ai3dEffectCalls gEffects;
}  // namespace

void ai3D_SetWorldCalls(const Ai3dWorldCalls* calls) { gWorld = calls ? *calls : Ai3dWorldCalls{}; }
const Ai3dWorldCalls& ai3D_WorldCalls() { return gWorld; }
void ai3D_SetEffectCalls(const Ai3dEffectCalls* calls) { gEffects = calls ? *calls : Ai3dEffectCalls{}; }
const Ai3dEffectCalls& ai3D_EffectCalls() { return gEffects; }
