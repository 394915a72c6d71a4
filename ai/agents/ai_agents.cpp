/*
 * Enters the behaviour classes and the script keywords for tracing in the AI runtime, and holds
 * the switches those keywords set. aiAgents_RegisterClasses runs once at boot and ties each
 * keyword to a small callback, which copies one integer argument from the script into its switch.
 * The battle hooks are separate from this: aiAgents_Init builds the ring table, and neither hook
 * touches the switches.
 */
#include "ai/agents/ai_agents.h"

#include "ai/agents/ai_archers.h"
#include "ai/agents/ai_attack.h"
#include "ai/agents/ai_enter_building.h"
#include "ai/agents/ai_formation.h"
#include "ai/agents/ai_patrol.h"
#include "ai/agents/ai_retreat.h"
#include "ai/agents/ai_rout.h"
#include "ai/agents/ai_scout.h"
#include "ai/agents/ai_village.h"
#include "ai/agents/ai_walker.h"
#include "ai/agents/ai_worry.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"

// Zero until a script sets them; a value set in one battle is not cleared by the hooks below.
int32_t gAgentWalkerTracing = 0;
int32_t gAgentLooseTracing = 0;
int32_t gAgentLineUpTracing = 0;
int32_t gAgentWedgieTracing = 0;
int32_t gAgentSurroundTracing = 0;

namespace {

// One callback per switch, because the callback receives only the script and so must know its own
// destination.
void WalkerTracing(CScript* s) { s->IntegerArgs(&gAgentWalkerTracing, 1); }
void LooseTracing(CScript* s) { s->IntegerArgs(&gAgentLooseTracing, 1); }
void LineUpTracing(CScript* s) { s->IntegerArgs(&gAgentLineUpTracing, 1); }
void WedgieTracing(CScript* s) { s->IntegerArgs(&gAgentWedgieTracing, 1); }
void SurroundTracing(CScript* s) { s->IntegerArgs(&gAgentSurroundTracing, 1); }

}  // namespace

// One fixed order, the classes and keywords interleaved; each behaviour
// that is still to come goes in at its place.
void aiAgents_RegisterClasses() {
    CAIScout::RegisterClass();
    CAIRout::RegisterClass();
    CAISodOff::RegisterClass();
    CAIGuardBE::RegisterClass();
    CAIVillager1::RegisterClass();
    CAIVillager2::RegisterClass();
    CAIWalker::RegisterClass();
    aiScript_CreateKeyword("Walker_Tracing", WalkerTracing, 0);
    CAIPatrol::RegisterClass();
    CAIAttack::RegisterClass();
    CAIAttackH::RegisterClass();
    CAIAttackV::RegisterClass();
    CAILeaveModel::RegisterClass();
    CAIAttackBI::RegisterClass();
    CAIAttackBE::RegisterClass();
    CAIRaidBI::RegisterClass();
    CAIAttackWA::RegisterClass();
    CAIDefendWA::RegisterClass();
    CAIRetreat::RegisterClass();
    CAIHairyKipper::RegisterClass();
    CAILoose::RegisterClass();
    aiScript_CreateKeyword("Loose_Tracing", LooseTracing, 0);
    CAIConga::RegisterClass();
    // This keyword goes in ahead of CAILineUp, while the other four come straight after the class
    // they are named for.
    aiScript_CreateKeyword("LineUp_Tracing", LineUpTracing, 0);
    CAILineUp::RegisterClass();
    CAIWedgie::RegisterClass();
    aiScript_CreateKeyword("Wedgie_Tracing", WedgieTracing, 0);
    CAISurround::RegisterClass();
    aiScript_CreateKeyword("Surround_Tracing", SurroundTracing, 0);
    CAIWorry1::RegisterClass();
    CAIWorry2::RegisterClass();
    CAIWorry3::RegisterClass();
    CAIEnterBuilding::RegisterClass();
}

void aiAgents_Init() { aiAgents_BuildRingTable(); }

// Does nothing at the end of a battle: the ring table and the switches stay as they are.
void aiAgents_Uninit() {}
