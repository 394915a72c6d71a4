// ai_sequencer.h -- CAICommand and CAISequencer: queued orders, and the
// object that issues them one after the other to a group of actors, each to
// a behaviour agent, waiting for the agent's members to finish in between.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIAgent;
class CAISelectionSet;

class CAICommand : public CAIObject {
    AI_CLASS(CAICommand, CAIObject)
public:
    // No next command; an empty target set of its own.
    CAICommand();
    ~CAICommand() override;

    const AIClassEntry* agentClass = nullptr;
    float pointX = -1.0f, pointY = -1.0f;
    int32_t facing = 0x7FFF;
    CAICommand* nextCommand = nullptr;
    CAISelectionSet* commandTargets = nullptr;
};

// Due ticks with a meaning of their own.
constexpr uint32_t kSequencerIdle = 0;
constexpr uint32_t kSequencerDeleted = 0xFFFFFFFFu;
constexpr uint32_t kSequencerWaiting = 0xFFFFFFFEu;

class CAISequencer : public CAIObject {
    AI_CLASS(CAISequencer, CAIObject)
public:
    // Idle, on the idle list, with an empty selection of its own.
    CAISequencer();
    // Takes the sequencer off its list; its queue and selection go with it.
    ~CAISequencer() override;

    void SetPlayer(int32_t index) { player = index; }
    // Appended to the queue; an idle or waiting sequencer steps next tick.
    void AddCommand(CAICommand* command);
    // The first queued order of a group that is carrying out an order given
    // at once: the sequencer drives that order's agent as if it had issued
    // it, and steps when its members are done.
    void WaitFor(CAIAgent* current);
    // Moves the sequencer to the list its new due tick names.
    static void ScheduleAt(CAISequencer* sequencer, uint32_t tick);
    // Next tick when nothing is pending, else parked (pending / total)^2 x
    // 8 hours ahead, so that the next command waits for the last member.
    void Retime(int32_t pending, int32_t total);
    // Issues the next command, or ends an empty sequencer.
    void Step();
    // Commands still queued.
    int32_t QueuedCount() const;

    uint32_t dueTick = 0;
    CAISequencer* next = nullptr;
    CAICommand* firstCommand = nullptr;
    CAICommand* lastCommand = nullptr;
    CAIAgent* agent = nullptr;
    int32_t keepCount = 0;
    int32_t player = -1;
    CAISelectionSet* selection = nullptr;

private:
    void ReleaseAgent();
};

// The live sequencers, on whichever of the kernel's three lists.
uint32_t aiSequencer_Count();

// The number of members an order makes room for: the unmarked actors of the
// set, and the occupants owned by `player` of every unmarked one that is a
// model (a vehicle and its crew).
uint32_t aiOrder_CountMembers(const CAISelectionSet* set, int32_t player);
