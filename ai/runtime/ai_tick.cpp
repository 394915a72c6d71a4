// ai_tick.cpp -- ai_Tick, the one routine that advances the AI world by one
// tick, in sixteen steps.
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_cheat.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/runtime/ai_timebomb.h"
#include "kernel/trace.h"

constexpr int kAIRunsPerTick = 16;

static void RunActor(CAIActor* actor) {
    CAIActor::Perceive(actor, actor->sightRadius);
    actor->ProcessMessages();
    actor->Update();
}

static void FireTimeBombs() {
    while (CAITimeBomb* bomb = ai_kernel.timeBombs) {
        if (bomb->dueTick > ai_kernel.tick) break;
        bomb->Fire();
        // A bomb that stays due after firing would hold the tick for ever.
        if (ai_kernel.timeBombs == bomb && bomb->dueTick <= ai_kernel.tick) {
            trace_Warning("Time bomb %s stayed due after firing", bomb->GetClassName());
            CAITimeBomb::ScheduleAt(bomb, kAINever);
        }
    }
}

// The bucket is taken off the wheel before it runs, so that a member that
// reschedules itself a whole number of turns ahead waits for its next turn
// instead of running again in this one.
static void RunAgentBucket(uint32_t bucket) {
    ai_kernel.runningAgents = ai_kernel.agentBuckets[bucket];
    ai_kernel.agentBuckets[bucket] = nullptr;
    while (CAIAgent* agent = ai_kernel.runningAgents) {
        agent->Think();
        if (ai_kernel.runningAgents == agent) {
            // Think left the agent where it was: it keeps its place on the
            // wheel and thinks when the bucket comes round again.
            ai_kernel.runningAgents = agent->bucketLink;
            agent->bucketLink = ai_kernel.agentBuckets[bucket];
            ai_kernel.agentBuckets[bucket] = agent;
        }
    }
}

// An actor that its update leaves where it was runs again at once; one
// whose agent keeps answering so would hold the tick for ever, so after
// kAIRunsPerTick runs in a row it waits for the next tick.
static void RunActorBucket(uint32_t bucket) {
    ai_kernel.runningActors = ai_kernel.actorBuckets[bucket];
    ai_kernel.actorBuckets[bucket] = nullptr;
    CAIActor* last = nullptr;
    int runs = 0;
    while (CAIActor* actor = ai_kernel.runningActors) {
        runs = actor == last ? runs + 1 : 1;
        last = actor;
        if (runs > kAIRunsPerTick) {
            trace_Warning("Actor ran %d times in tick %u for agent %s", kAIRunsPerTick, ai_kernel.tick,
                          actor->agent ? actor->agent->GetClassName() : "none");
            CAIActor::ScheduleAt(actor, ai_kernel.tick + 1);
            if (ai_kernel.runningActors == actor) {
                // Not alive: it cannot be rescheduled, only taken out.
                ai_kernel.runningActors = actor->bucketLink;
                actor->bucketLink = nullptr;
            }
            continue;
        }
        RunActor(actor);
    }
}

static void RunRoundRobin() {
    for (uint32_t k = ai_kernel.tick & 31; k < ai_kernel.actorCount; k += 32) {
        CAIActor* actor = ai_kernel.actors[k];
        if (actor->dueTick == 0) RunActor(actor);
    }
}

static void DestroyParkedAgents() {
    CAIAgent** link = &ai_kernel.parkedAgents;
    while (CAIAgent* agent = *link) {
        if (agent->sequencerRefs == 0) {
            *link = agent->bucketLink;
            delete agent;
        } else {
            link = &agent->bucketLink;
        }
    }
}

static void RunDyingActors() {
    for (CAIActor* actor = ai_kernel.dyingActors; actor; actor = actor->bucketLink) {
        if (actor->dueTick != ai_kernel.tick) continue;
        actor->ProcessMessages();
        actor->Die();
    }
}

static void StepSequencers() {
    CAISequencer* s = ai_kernel.activeSequencers;
    while (s && s->dueTick <= ai_kernel.tick) {
        CAISequencer* next = s->next;
        s->Step();
        s = next;
    }
}

static void DestroyDeletedSequencers() {
    CAISequencer* list = ai_kernel.deletedSequencers;
    ai_kernel.deletedSequencers = nullptr;
    while (CAISequencer* s = list) {
        list = s->next;
        if (s->keepCount != 0) {
            s->next = ai_kernel.deletedSequencers;
            ai_kernel.deletedSequencers = s;
        } else {
            delete s;
        }
    }
}

void ai_Tick() {
    ai_kernel.tick += 1;
    ai_kernel.prevTimeMs = ai_kernel.timeMs;
    ai_kernel.timeMs += 1000 / ai_kernel.ticksPerSecond;
    ai_PollWarnings();

    if (ai_kernel.gameType == AI_GAME_MULTI)
        for (uint32_t i = 0; i < ai_kernel.playerCount; ++i)
            if (ai_kernel.players[i]) ai_kernel.players[i]->syncFlag = 1;

    aiPlayer_ChooseMainEnemies();
    if (ai_kernel.typedText[0]) ai_CheckCheats();
    ai_DeliverDueMessages();
    aiMissile_FlyAll();
    FireTimeBombs();
    RunAgentBucket(ai_kernel.tick & kAIWheelMask);
    RunActorBucket(ai_kernel.tick & kAIWheelMask);
    RunRoundRobin();
    DestroyParkedAgents();
    RunDyingActors();
    StepSequencers();
    DestroyDeletedSequencers();
    if (ai_kernel.planner) ai_kernel.planner->Run();
    if (ai_kernel.resultCountdown >= 0) ai_kernel.resultCountdown -= 1;
}
