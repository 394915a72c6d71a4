// ai_kernel.h -- the per-battle state of the AI runtime, its reset, and the
// registration of the AI kernel's base classes.
//
// Everything here is reset by ai_Reset at a battle's start, after the AI heap
// exists; the objects it points to live in the AI heap and vanish with it.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_perception.h"

class CAIActor;
class CAIAgent;
class CAIPlayer;
class CAISequencer;
class CAIStrateejomat;
class CAITimeBomb;
struct Pool;
struct ai_message;

constexpr int kAIWheelSize = 256;  // buckets of each timing wheel
constexpr uint32_t kAIWheelMask = 255;
constexpr int kAIMaxActors = 512;
constexpr int kAIMaxAgents = 512;
constexpr int kAIMaxPlayers = 16;
constexpr int kAITypedTextSize = 128;
constexpr int kAIMessagePoolSize = 256;
// What a player's orders may take, so that no number of orders ends a
// battle: the agent table less the room kept for the agents the AI makes
// itself within a tick (routs, goals, dramas); groups with orders queued
// at once; orders queued for one group; and the AI heap less its last bytes.
constexpr int kAIAgentRoomKept = 64;
constexpr int kAIMaxSequencers = 128;
constexpr int kAIMaxQueuedCommands = 32;
constexpr uint32_t kAIHeapRoomKept = 131072;
// Lines a second of battle that warnings of command packets may take.
constexpr int kAICommandWarningsASecond = 16;
constexpr int32_t AI_DRAMA_PASTORAL = 3;
// A due tick of all ones: dead (actors), parked (agents), off the list (bombs).
constexpr uint32_t kAINever = 0xFFFFFFFFu;

// Relations between players, control types and outcomes.
enum : int32_t { AI_RELATION_SELF = 1, AI_RELATION_ENEMY = 4 };
enum : int32_t { AI_CONTROL_LOCAL = 1, AI_CONTROL_COMPUTER = 2, AI_CONTROL_REMOTE = 3 };
enum : int32_t { AI_OUTCOME_UNDECIDED = 0, AI_OUTCOME_LOST = 1, AI_OUTCOME_WON = 4 };
enum : int32_t { AI_GAME_SINGLE = 1, AI_GAME_MULTI = 2 };

struct AIKernelState {
    uint32_t tick;
    uint32_t prevTimeMs;
    uint32_t timeMs;
    uint32_t ticksPerSecond;
    float secondsPerTick;
    int32_t cheatMode;
    int32_t resourcesTransferred;
    int32_t gameResult;
    int32_t resultCountdown;
    int32_t humanPlayer;
    int32_t gameType;
    int32_t dramaType;
    CAITimeBomb* timeBombs;
    CAISequencer* activeSequencers;
    CAISequencer* idleSequencers;
    CAISequencer* deletedSequencers;
    CAIStrateejomat* planner;
    uint32_t dangerCount;
    AIDanger dangers[kAIDangerRingSize];
    CAIActor* actorBuckets[kAIWheelSize];
    CAIActor* dyingActors;
    CAIAgent* agentBuckets[kAIWheelSize];
    CAIAgent* parkedAgents;
    CAIActor* actors[kAIMaxActors];
    uint32_t actorCount;
    CAIAgent* agents[kAIMaxAgents];
    uint32_t agentCount;
    CAIPlayer* players[kAIMaxPlayers];
    uint32_t playerCount;
    Pool* messagePool;
    ai_message* pendingMessages;
    AIMissile missiles[kAIMaxMissiles];
    uint32_t missileCount;
    char typedText[kAITypedTextSize];
    // Who typed it: in a networked battle a code acts for its typist's side.
    int32_t typedTextPlayer;
    int32_t relations[kAIMaxPlayers][kAIMaxPlayers];
    AIPerception perception;
    // The bucket being processed, taken off its wheel so that a member
    // rescheduled into the same bucket waits for its next turn.
    CAIActor* runningActors;
    CAIAgent* runningAgents;
    // The battle music's combat counter: lowered by an actor that dies
    // while it sees an enemy; the battle's music selector reads it.
    int32_t combatCount;
};

extern AIKernelState ai_kernel;

// Registers CAISelectionSet, CAIPlayer, CAITimeBomb, CAIActor, CAIAgent,
// CAICommand and CAISequencer, in that order (from the boot sequence).
void ai_RegisterClasses();
// Resets the state for a new battle; the AI heap must exist.
void ai_Reset();
// The end-of-battle hook: the message pool goes back to the general
// allocator; everything else goes with the AI heap.
void ai_End();
// Advances the AI world by one tick.
void ai_Tick();

// The per-battle hooks of the stronghold placement table: every placement
// loses its placed flag and its instance; the end hook does nothing.
void ai_ResetStrongholds();
void ai_EndStrongholds();

// The tables' guarded appends: a full table is a fatal message naming it.
void ai_AddActor(CAIActor* actor);
void ai_RemoveActor(CAIActor* actor);
void ai_AddAgent(CAIAgent* agent);
void ai_RemoveAgent(CAIAgent* agent);

// The tables a player's orders fill.  An order that finds its table full is
// refused: these answer false, with one warning a battle about that table
// and the count of the rest said when the battle ends; the battle goes on.
enum AIOrderTable { AI_ORDER_AGENTS, AI_ORDER_SEQUENCERS, AI_ORDER_COMMANDS, AI_ORDER_HEAP, AI_ORDER_TABLES };
bool ai_OrderFindsRoom(AIOrderTable table, uint32_t used, uint32_t room);
// The AI heap short of its last bytes, for what an order keeps there.
bool ai_OrderFindsHeapRoom();
// One more agent for an order: the agent table short of its kept room, and
// the heap as above.
bool ai_OrderFindsAgentRoom();
// Refusals since the battle began, of one table.
int ai_OrderRefusals(AIOrderTable table);
// A warning that a command packet caused: limited to
// kAICommandWarningsASecond lines a second of battle, the count of the rest
// said as the second turns (ai_PollWarnings, each tick) or the battle ends.
void ai_CommandWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ai_PollWarnings();
