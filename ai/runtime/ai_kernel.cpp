// ai_kernel.cpp -- the AI's per-battle state, its reset and its tables.
#include "ai/runtime/ai_kernel.h"

#include <cstdarg>
#include <cstring>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_selection.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/runtime/ai_timebomb.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/pool.h"
#include "kernel/trace.h"
#include "kernel/trace_limit.h"

AIKernelState ai_kernel;

namespace {

// One warning a battle per table, then a count: a player who keeps giving
// orders into a full table would otherwise fill the trace instead.
TraceLimit gOrderRefusals[AI_ORDER_TABLES] = {
    TraceLimit("orders refused, the agent table full"),
    TraceLimit("queued orders refused, too many groups with orders queued"),
    TraceLimit("queued orders refused, a group's queue full"),
    TraceLimit("orders refused, the AI heap short of room"),
};
int gRefusedThisBattle[AI_ORDER_TABLES];

const char* const kOrderTableName[AI_ORDER_TABLES] = {"agent table", "sequencer table", "queue of a group", "AI heap"};

// What another machine's commands bring may be warned of on every machine,
// as often as that machine cares to send it: kAICommandWarningsASecond
// lines a second of battle, the count of the rest said as the second turns.
int64_t BattleSecond() { return int64_t(ai_kernel.tick / (ai_kernel.ticksPerSecond ? ai_kernel.ticksPerSecond : 1)); }
TraceLimit gCommandWarnings("warnings of command packets", kAICommandWarningsASecond, BattleSecond);

void FlushBattleWarnings() {
    for (TraceLimit& limit : gOrderRefusals) limit.Flush();
    gCommandWarnings.Flush();
}

}  // namespace

void ai_RegisterClasses() {
    CAISelectionSet::RegisterClass();
    CAIPlayer::RegisterClass();
    CAITimeBomb::RegisterClass();
    CAIActor::RegisterClass();
    CAIAgent::RegisterClass();
    CAICommand::RegisterClass();
    CAISequencer::RegisterClass();
}

void ai_Reset() {
    // The message pool is the one thing outside the AI heap.
    Pool* oldPool = ai_kernel.messagePool;
    ai_kernel.messagePool = nullptr;
    pool_Delete(oldPool);
    // The 3D stand-in forgets what the previous battle asked of it.
    ai3DFake_BeginBattle();
    // A battle left without its end hook still says what it refused.
    FlushBattleWarnings();
    memset(gRefusedThisBattle, 0, sizeof gRefusedThisBattle);

    ai_kernel.tick = 0xFFFFFFFFu;
    ai_kernel.ticksPerSecond = 1;
    ai_kernel.secondsPerTick = 1.0f;
    ai_kernel.gameResult = 0;
    ai_kernel.resultCountdown = -1;
    ai_kernel.humanPlayer = -1;
    ai_kernel.gameType = 0;
    ai_kernel.dramaType = 0;

    ai_kernel.playerCount = 0;
    memset(ai_kernel.players, 0, sizeof ai_kernel.players);
    ai_kernel.actorCount = 0;
    memset(ai_kernel.actorBuckets, 0, sizeof ai_kernel.actorBuckets);
    ai_kernel.dyingActors = nullptr;
    ai_kernel.agentCount = 0;
    memset(ai_kernel.agentBuckets, 0, sizeof ai_kernel.agentBuckets);
    ai_kernel.parkedAgents = nullptr;
    ai_kernel.runningActors = nullptr;
    ai_kernel.runningAgents = nullptr;

    ai_kernel.timeBombs = nullptr;
    ai_kernel.activeSequencers = nullptr;
    ai_kernel.deletedSequencers = nullptr;
    ai_kernel.idleSequencers = nullptr;
    ai_kernel.dangerCount = 0;
    ai_kernel.prevTimeMs = 0;
    ai_kernel.timeMs = 0;
    ai_kernel.pendingMessages = nullptr;

    ai_kernel.planner = new CAIStrateejomat();
    ai_kernel.messagePool = pool_New(kAIMessagePoolSize, int32_t(sizeof(ai_message)));

    ai_kernel.missileCount = 0;
    ai_kernel.cheatMode = 0;
    ai_kernel.resourcesTransferred = 0;
    memset(ai_kernel.typedText, 0, sizeof ai_kernel.typedText);
    ai_kernel.typedTextPlayer = -1;
    memset(&ai_kernel.perception, 0, sizeof ai_kernel.perception);
    ai_kernel.combatCount = 0;
}

void ai_End() {
    // Everything else goes with the AI heap, but message nodes come from the
    // general allocator: those still pending or queued go back to the pool
    // and the pool is deleted, so that no battle leaks them.  The actors are
    // still there (the AI heap goes after this).
    FlushBattleWarnings();
    Pool* pool = ai_kernel.messagePool;
    if (!pool) return;
    while (ai_message* m = ai_kernel.pendingMessages) {
        ai_kernel.pendingMessages = m->next;
        pool_Put(pool, m);
    }
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        CAIActor* actor = ai_kernel.actors[i];
        while (ai_message* m = actor->queueHead) {
            actor->queueHead = m->next;
            pool_Put(pool, m);
        }
        actor->queueTail = nullptr;
    }
    ai_kernel.messagePool = nullptr;
    pool_Delete(pool);
}

void ai_AddActor(CAIActor* actor) {
    if (ai_kernel.actorCount >= uint32_t(kAIMaxActors))
        trace_Error("Too many actors: the actor table holds %d", kAIMaxActors);
    ai_kernel.actors[ai_kernel.actorCount++] = actor;
}

void ai_RemoveActor(CAIActor* actor) {
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        if (ai_kernel.actors[i] == actor) {
            ai_kernel.actors[i] = ai_kernel.actors[--ai_kernel.actorCount];
            return;
        }
    }
}

void ai_AddAgent(CAIAgent* agent) {
    if (ai_kernel.agentCount >= uint32_t(kAIMaxAgents))
        trace_Error("Too many agents: the agent table holds %d", kAIMaxAgents);
    ai_kernel.agents[ai_kernel.agentCount++] = agent;
}

void ai_RemoveAgent(CAIAgent* agent) {
    for (uint32_t i = 0; i < ai_kernel.agentCount; ++i) {
        if (ai_kernel.agents[i] == agent) {
            ai_kernel.agents[i] = ai_kernel.agents[--ai_kernel.agentCount];
            return;
        }
    }
}

bool ai_OrderFindsRoom(AIOrderTable table, uint32_t used, uint32_t room) {
    if (used < room) return true;
    gRefusedThisBattle[table] += 1;
    gOrderRefusals[table].Warn("Order refused at tick %u: the %s is full (%u of %u)", ai_kernel.tick,
                               kOrderTableName[table], used, room);
    return false;
}

bool ai_OrderFindsHeapRoom() {
    uint32_t used = 0, size = 0;
    aiRoot_Usage(&used, &size);
    // Without an AI heap nothing is taken from one.
    return size == 0 ||
           ai_OrderFindsRoom(AI_ORDER_HEAP, used, size > kAIHeapRoomKept ? size - kAIHeapRoomKept : 0);
}

bool ai_OrderFindsAgentRoom() {
    return ai_OrderFindsRoom(AI_ORDER_AGENTS, ai_kernel.agentCount, uint32_t(kAIMaxAgents - kAIAgentRoomKept)) &&
           ai_OrderFindsHeapRoom();
}

int ai_OrderRefusals(AIOrderTable table) { return gRefusedThisBattle[table]; }

void ai_CommandWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    gCommandWarnings.WarnList(format, args);
    va_end(args);
}

void ai_PollWarnings() { gCommandWarnings.Poll(); }
