// ai_sequencer.h -- CAICommand and CAISequencer: queued orders and the
// object that issues them one after the other to a group of actors.  For now
// a sequencer carries its lists and scheduling; commands and their issuing
// arrive with the orders.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIAgent;

class CAICommand : public CAIObject {
    AI_CLASS(CAICommand, CAIObject)
public:
    CAICommand* nextCommand = nullptr;
};

// Due ticks with a meaning of their own.
constexpr uint32_t kSequencerIdle = 0;
constexpr uint32_t kSequencerDeleted = 0xFFFFFFFFu;
constexpr uint32_t kSequencerWaiting = 0xFFFFFFFEu;

class CAISequencer : public CAIObject {
    AI_CLASS(CAISequencer, CAIObject)
public:
    // Idle, on the idle list.
    CAISequencer();

    // Moves the sequencer to the list its new due tick names.
    static void ScheduleAt(CAISequencer* sequencer, uint32_t tick);
    // One step: issues the next command, or retires an empty sequencer.
    void Step();

    uint32_t dueTick = 0;
    CAISequencer* next = nullptr;
    CAICommand* firstCommand = nullptr;
    CAICommand* lastCommand = nullptr;
    CAIAgent* agent = nullptr;
    int32_t keepCount = 0;
    int32_t player = -1;
};
