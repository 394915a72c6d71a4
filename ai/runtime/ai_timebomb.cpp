// ai_timebomb.cpp -- the time bombs' ordered list.
#include "ai/runtime/ai_timebomb.h"

#include "ai/runtime/ai_kernel.h"

CAITimeBomb::~CAITimeBomb() {
    if (dueTick != kAINever) ScheduleAt(this, kAINever);
}

void CAITimeBomb::ScheduleAt(CAITimeBomb* bomb, uint32_t t) {
    if (bomb->dueTick != kAINever) {
        for (CAITimeBomb** link = &ai_kernel.timeBombs; *link; link = &(*link)->next) {
            if (*link == bomb) {
                *link = bomb->next;
                break;
            }
        }
    }
    bomb->dueTick = t;
    bomb->next = nullptr;
    if (t == kAINever) return;
    // The walk passes only bombs due strictly earlier, so a bomb goes in front of those sharing
    // its due tick: with 5, 9, 9 listed, a new 9 lands right after the 5 and fires before both.
    CAITimeBomb** link = &ai_kernel.timeBombs;
    while (*link && (*link)->dueTick < t) link = &(*link)->next;
    bomb->next = *link;
    *link = bomb;
}
