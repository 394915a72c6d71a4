// ai_sequencer.cpp -- the sequencers' three lists.
#include "ai/runtime/ai_sequencer.h"

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"

CAISequencer::CAISequencer() {
    next = ai_kernel.idleSequencers;
    ai_kernel.idleSequencers = this;
}

static CAISequencer** ListOf(uint32_t due) {
    if (due == kSequencerDeleted) return &ai_kernel.deletedSequencers;
    if (due == kSequencerIdle) return &ai_kernel.idleSequencers;
    return &ai_kernel.activeSequencers;
}

void CAISequencer::ScheduleAt(CAISequencer* s, uint32_t t) {
    for (CAISequencer** link = ListOf(s->dueTick); *link; link = &(*link)->next) {
        if (*link == s) {
            *link = s->next;
            break;
        }
    }
    s->next = nullptr;
    if (t == kSequencerDeleted) {
        s->dueTick = kSequencerDeleted;
        if (s->agent) {
            s->agent->sequencerRefs -= 1;
            s->agent->sequencer = nullptr;
        }
        s->next = ai_kernel.deletedSequencers;
        ai_kernel.deletedSequencers = s;
        return;
    }
    if (t == kSequencerIdle) {
        s->dueTick = kSequencerIdle;
        s->next = ai_kernel.idleSequencers;
        ai_kernel.idleSequencers = s;
        return;
    }
    uint32_t soonest = ai_kernel.tick + 1;
    s->dueTick = t > soonest ? t : soonest;
    CAISequencer** link = &ai_kernel.activeSequencers;
    while (*link && (*link)->dueTick < s->dueTick) link = &(*link)->next;
    s->next = *link;
    *link = s;
}

void CAISequencer::Step() {
    if (!firstCommand) {
        if (keepCount != 0) {
            ScheduleAt(this, kSequencerWaiting);
            return;
        }
        if (agent) {
            agent->sequencer = nullptr;
            agent->sequencerRefs -= 1;
            agent = nullptr;
        }
        ScheduleAt(this, kSequencerDeleted);
        return;
    }
    // Issuing commands arrives with the orders; until then a queued command
    // is dropped so that the sequencer drains.
    firstCommand = firstCommand->nextCommand;
    if (!firstCommand) lastCommand = nullptr;
    ScheduleAt(this, ai_kernel.tick + 1);
}
