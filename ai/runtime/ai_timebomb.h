// ai_timebomb.h -- CAITimeBomb: a timed callback on one time-ordered list,
// fired by the tick when due.  Derived bombs do their work in Fire, which
// must take the bomb off the list (reschedule it later, or with all ones).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAITimeBomb : public CAIObject {
    AI_CLASS(CAITimeBomb, CAIObject)
public:
    // A bomb deleted while it waits is taken off the list first.
    ~CAITimeBomb() override;
    virtual void Fire() {}

    // Puts the bomb on the list at its due tick, or takes it off with all ones.
    static void ScheduleAt(CAITimeBomb* bomb, uint32_t tick);

    uint32_t dueTick = 0xFFFFFFFFu;
    CAITimeBomb* next = nullptr;
};
