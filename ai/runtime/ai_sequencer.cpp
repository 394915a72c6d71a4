// ai_sequencer.cpp -- queued commands and the sequencers that issue them.
#include "ai/runtime/ai_sequencer.h"

#include <initializer_list>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_selection.h"
#include "kernel/numeric.h"

// Issues queued orders to a group of actors one at a time, each through an agent that carries it
// out. AddCommand appends to a linked queue, and Step takes the front command, reuses or creates
// an agent for it and sets the next due tick through Retime. A sequencer sits on one of three
// kernel lists, and its dueTick says which, so list and tick change together in ScheduleAt. The
// agent and the sequencer point at each other, and the agent's sequencerRefs follows that link.
// The sequencer owns its queued commands and its selection.
CAICommand::CAICommand() : commandTargets(new CAISelectionSet()) {}

CAICommand::~CAICommand() { delete commandTargets; }

CAISequencer::CAISequencer() : selection(new CAISelectionSet()) {
    next = ai_kernel.idleSequencers;
    ai_kernel.idleSequencers = this;
}

// kSequencerWaiting has no list of its own: a waiting sequencer stays on the active list.
static CAISequencer** ListOf(uint32_t due) {
    if (due == kSequencerDeleted) return &ai_kernel.deletedSequencers;
    if (due == kSequencerIdle) return &ai_kernel.idleSequencers;
    return &ai_kernel.activeSequencers;
}

// Finds the list from the current dueTick, so it must run before that field changes; otherwise the
// wrong list is searched and the old link stays behind.
static void Unlink(CAISequencer* s) {
    for (CAISequencer** link = ListOf(s->dueTick); *link; link = &(*link)->next) {
        if (*link == s) {
            *link = s->next;
            break;
        }
    }
    s->next = nullptr;
}

CAISequencer::~CAISequencer() {
    Unlink(this);
    // A deleted sequencer has let its agent go already; the pointer it keeps
    // may name an agent destroyed since.
    if (dueTick != kSequencerDeleted && agent && agent->sequencer == this) ReleaseAgent();
    while (CAICommand* c = firstCommand) {
        firstCommand = c->nextCommand;
        delete c;
    }
    delete selection;
}

uint32_t aiSequencer_Count() {
    uint32_t n = 0;
    for (CAISequencer* list : {ai_kernel.activeSequencers, ai_kernel.idleSequencers, ai_kernel.deletedSequencers})
        for (const CAISequencer* s = list; s; s = s->next) ++n;
    return n;
}

int32_t CAISequencer::QueuedCount() const {
    int32_t n = 0;
    for (const CAICommand* c = firstCommand; c; c = c->nextCommand) ++n;
    return n;
}

void CAISequencer::ReleaseAgent() {
    agent->sequencer = nullptr;
    agent->sequencerRefs -= 1;
    agent = nullptr;
}

// Takes ownership of the command. A sequencer already due at an ordinary tick keeps that time, so
// a new order does not cut short the one being carried out.
void CAISequencer::AddCommand(CAICommand* command) {
    command->nextCommand = nullptr;
    if (lastCommand)
        lastCommand->nextCommand = command;
    else
        firstCommand = command;
    lastCommand = command;
    if (dueTick == kSequencerIdle || dueTick == kSequencerWaiting) ScheduleAt(this, ai_kernel.tick + 1);
}

// Overwrites the agent pointer without releasing an earlier agent, so the sequencer should hold
// none when this is called.
void CAISequencer::WaitFor(CAIAgent* current) {
    agent = current;
    current->sequencer = this;
    current->sequencerRefs += 1;
    Retime(current->pendingCount, int32_t(current->memberCount));
}

void CAISequencer::ScheduleAt(CAISequencer* s, uint32_t t) {
    Unlink(s);
    if (t == kSequencerDeleted) {
        s->dueTick = kSequencerDeleted;
        // The agent's side of the link is cut but s->agent stays set, which is why the destructor
        // tests for kSequencerDeleted first. Step releases its agent before coming here, so the
        // count does not drop twice.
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
    // A due tick is at least one tick ahead: at tick 100 a request for 90 becomes 101.
    uint32_t soonest = ai_kernel.tick + 1;
    s->dueTick = t > soonest ? t : soonest;
    // The active list is kept in ascending order of due tick. A new entry goes in front of those
    // with an equal tick, and waiting sequencers gather at the tail because of their huge value.
    CAISequencer** link = &ai_kernel.activeSequencers;
    while (*link && (*link)->dueTick < s->dueTick) link = &(*link)->next;
    s->next = *link;
    *link = s;
}

// With 5 of 10 pending at 10 ticks per second, the delay is 0.25 x 28800 x 10 = 72000 ticks, or
// two hours. The test for a zero total also keeps the division defined.
void CAISequencer::Retime(int32_t p, int32_t n) {
    uint32_t due = ai_kernel.tick + 1;
    if (p != 0 && n != 0) {
        const int32_t pp = p * p, nn = n * n;
        const float ahead = float(pp) / float(nn) * 28800.0f * float(ai_kernel.ticksPerSecond);
        due = uint32_t(num_TruncToInt(float(ai_kernel.tick + 1) + ahead));
    }
    ScheduleAt(this, due);
}

uint32_t aiOrder_CountMembers(const CAISelectionSet* set, int32_t player) {
    const uint32_t model = aiClass_GetId("CAIModel");
    const AIModelCalls& calls = aiModel_Calls();
    uint32_t n = 0;
    for (int32_t i = 0; i < set->count; ++i) {
        const CAIArtefact* a = set->items[i];
        // Marked artefacts are skipped together with their occupants.
        if (a->IsMarked()) continue;
        n += 1;
        if (!model || !a->IsKindOf(model)) continue;
        for (const CAIArtefact* o = calls.FirstOccupant(a); o; o = calls.NextOccupant(a, o))
            if (o->owner == player) n += 1;
    }
    return n;
}

// The selection's actors offered to the agent; the mean rank of those that
// joined (their sum when none did).
static float JoinAll(CAIAgent* g, const CAISelectionSet* set) {
    const uint32_t actorId = CAIActor::sClassEntry->id;
    float sum = 0.0f;
    for (int32_t i = 0; i < set->count; ++i) {
        CAIArtefact* a = set->items[i];
        if (!a->IsKindOf(actorId)) continue;
        CAIActor* actor = static_cast<CAIActor*>(a);
        if (actor->JoinAgent(g)) sum += actor->GetRank();
    }
    return g->memberCount ? sum / float(g->memberCount) : sum;
}

// Works in order: end or park when the queue is empty, drop everything when the agent has no
// members left, trim the selection, then issue one command.
void CAISequencer::Step() {
    if (!firstCommand) {
        // A non-zero keepCount parks the sequencer instead of deleting it, so a later AddCommand
        // can wake it.
        if (keepCount != 0) {
            ScheduleAt(this, kSequencerWaiting);
            return;
        }
        if (agent) ReleaseAgent();
        ScheduleAt(this, kSequencerDeleted);
        return;
    }
    if (agent) {
        if (agent->memberCount == 0) {
            while (CAICommand* c = firstCommand) {
                firstCommand = c->nextCommand;
                delete c;
            }
            lastCommand = nullptr;
            ReleaseAgent();
            ScheduleAt(this, kSequencerDeleted);
            return;
        }
        // Actors that have left the agent leave the group.
        agent->MarkMembers();
        selection->RemoveUnmarked();
        // The marks serve only the trimming above and must be off before aiOrder_CountMembers
        // runs, since it skips marked artefacts.
        agent->UnmarkMembers();
    }
    selection->RemoveInactive();

    // Once unlinked, the command belongs to this call, so each way out below has to delete it.
    CAICommand* c = firstCommand;
    firstCommand = c->nextCommand;
    if (!firstCommand) lastCommand = nullptr;

    CAIPlayer* owner = player >= 0 && player < kAIMaxPlayers ? ai_kernel.players[player] : nullptr;
    const AIClassEntry* h =
        owner ? owner->ChooseAgentClass(c->agentClass, selection, c->commandTargets) : nullptr;
    // Without a valid player or a chosen class this command is dropped, while those behind it stay
    // queued.
    if (!h) {
        delete c;
        return;
    }

    CAIAgent* g = agent;
    const uint32_t actorId = CAIActor::sClassEntry->id;
    // The agent must also be of the chosen class: a reusable agent of one
    // behaviour does not carry out a command for another.
    bool reuse = g && (g->agentFlags & kAgentReusable) && g->IsKindOf(h->id) &&
                 g->memberCount == uint32_t(selection->count) &&
                 g->targetCapacity >= uint32_t(c->commandTargets->count);
    for (int32_t i = 1; reuse && i < selection->count; ++i) {
        CAIArtefact* a = selection->items[i];
        reuse = a->IsKindOf(actorId) && static_cast<CAIActor*>(a)->GetAgentIndex(g) != -1;
    }
    if (reuse) {
        while (g->targetCount > 0) g->RemoveTarget(0);
    } else {
        // A full table refuses the command, as it refuses an order given at once.
        CAIObject* made = ai_OrderFindsAgentRoom() && h->creator ? h->creator() : nullptr;
        if (!made || !made->IsKindOf(CAIAgent::sClassEntry->id)) {
            delete made;
            delete c;
            return;
        }
        g = static_cast<CAIAgent*>(made);
        // Room is made before JoinAll offers the agent its actors.
        g->AllocateMembers(aiOrder_CountMembers(selection, player), uint32_t(c->commandTargets->count));
        // A leader in the first place pulls the factor halfway to its own rank: a mean of 2 and a
        // leader of rank 4 give 3.
        float mean = JoinAll(g, selection);
        if (g->memberCount > 0 && (g->Member(0)->state & kArtefactLeaderBit))
            mean = (g->Member(0)->GetRank() + mean) * 0.5f;
        g->orderFactor = mean;
        g->player = player;
        // The old agent is let go only now, so a failed creation above leaves the existing link as
        // it was.
        if (agent) ReleaseAgent();
        agent = g;
        g->sequencer = this;
        g->sequencerRefs += 1;
    }
    // Both paths meet here; a reused agent has had its old targets removed, so it holds just the
    // new ones.
    for (int32_t i = 0; i < c->commandTargets->count; ++i) g->AddTarget(c->commandTargets->items[i]);
    g->SetDestination(c->pointX, c->pointY, c->facing);
    g->Start();
    Retime(g->pendingCount, int32_t(g->memberCount));
    delete c;
}
