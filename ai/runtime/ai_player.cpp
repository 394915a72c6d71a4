// ai_player.cpp -- AI players: table, relations, orders under construction,
// main enemies and the outcome rules that end a battle.
#include "ai/runtime/ai_player.h"

#include <strings.h>

#include <cstring>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_selection.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/runtime/ai_settings.h"
#include "kernel/trace.h"

CAIPlayer::CAIPlayer() {
    if (ai_kernel.playerCount >= uint32_t(kAIMaxPlayers))
        trace_Error("Too many players: the player table holds %d", kAIMaxPlayers);
    index = int32_t(ai_kernel.playerCount++);
    ai_kernel.players[index] = this;
    // Enemy to every existing player and to itself both ways, then self on
    // its own diagonal.
    for (int32_t i = 0; i <= index; ++i) {
        ai_kernel.relations[index][i] = AI_RELATION_ENEMY;
        ai_kernel.relations[i][index] = AI_RELATION_ENEMY;
    }
    ai_kernel.relations[index][index] = AI_RELATION_SELF;
    selection = new CAISelectionSet();
    selection->Reserve(kPlayerSetRoom);
    orderTargets = new CAISelectionSet();
    orderTargets->Reserve(kPlayerSetRoom);
}

CAIPlayer::~CAIPlayer() {
    delete selection;
    delete orderTargets;
    // A player deleted during a battle leaves no pointer to it in the table
    // or in another player's main enemy; the table's users skip empty slots.
    if (index >= 0 && index < kAIMaxPlayers && ai_kernel.players[index] == this)
        ai_kernel.players[index] = nullptr;
    for (CAIPlayer* q : ai_kernel.players)
        if (q && q->mainEnemy == this) q->mainEnemy = nullptr;
}

void CAIPlayer::SetControl(int32_t type) {
    controlType = type;
    if (type == AI_CONTROL_LOCAL) ai_SetHumanPlayer(index);
}

void CAIPlayer::SetName(const char* text) {
    aiRoot_Free(name);
    name = nullptr;
    if (!text) return;
    size_t length = strlen(text);
    name = static_cast<char*>(aiRoot_NewBuffer(uint32_t(length + 1)));
    memcpy(name, text, length + 1);
}

CAIPlayer* CAIPlayer::FindByName(const char* text) {
    for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) {
        CAIPlayer* p = ai_kernel.players[i];
        if (p && p->name && strcasecmp(p->name, text) == 0) return p;
    }
    return nullptr;
}

int CAIPlayer::ResetOrder(int32_t mode) {
    orderX = orderY = -1.0f;
    orderFacing = kNoFacing;
    orderMode = mode;
    selection->Clear();
    orderTargets->Clear();
    orderSpeed = 1.0f;
    return 1;
}

int CAIPlayer::AddOrderActor(uint32_t offset) {
    // An offset from a packet that names no object is dropped, not followed.
    CAIObject* object = static_cast<CAIObject*>(aiRoot_AtOffset(offset));
    if (!object || !object->IsKindOf(CAIArtefact::sClassEntry->id)) {
        ai_CommandWarning("No AI object at offset %X on CAIPlayer::AddOrderActor", offset);
        return 1;
    }
    CAIArtefact* artefact = static_cast<CAIArtefact*>(object);
    const uint32_t vehicle = aiClass_GetId("CAIVehicle");
    const uint32_t human = aiClass_GetId("CAIHuman");
    bool mine = artefact->owner == index;
    bool soldier = (vehicle && artefact->IsKindOf(vehicle)) || (human && artefact->IsKindOf(human));
    CAISelectionSet* set = mine && soldier ? selection : orderTargets;
    // The sets hold 512, and a packet may name one object again and again:
    // a full set drops the offset instead of ending the program.
    if (set->count >= set->capacity) {
        ai_CommandWarning("Order full on CAIPlayer::AddOrderActor(%X)", offset);
        return 1;
    }
    set->Add(artefact);
    return 1;
}

int CAIPlayer::SetOrderPoint(float x, float y, int32_t facing) {
    orderX = x;
    orderY = y;
    orderFacing = facing;
    return 1;
}

CAISequencer* CAIPlayer::FindSequencer(CAISelectionSet* set) {
    set->Mark();
    CAISequencer* found = nullptr;
    for (CAISequencer* s = ai_kernel.activeSequencers; s && !found; s = s->next)
        if (s->selection->count == set->count && !s->selection->AnyUnmarked()) found = s;
    set->Unmark();
    return found;
}

static CAIActor* AsActor(CAIArtefact* a) {
    return a->IsKindOf(CAIActor::sClassEntry->id) ? static_cast<CAIActor*>(a) : nullptr;
}

// The agent an order of this player gave the whole group and that no
// sequencer drives: what a first queued order of the group must wait for.
static CAIAgent* OrderInHand(const CAISelectionSet* set, int32_t player) {
    CAIActor* first = AsActor(set->items[0]);
    CAIAgent* g = first ? first->agent : nullptr;
    if (!g || g->sequencer || g->State() != AGENT_ACTIVE || g->memberCount == 0 || g->player != player)
        return nullptr;
    for (int32_t i = 1; i < set->count; ++i) {
        CAIActor* actor = AsActor(set->items[i]);
        if (!actor || actor->GetAgentIndex(g) == -1) return nullptr;
    }
    return g;
}

CAIAgent* CAIPlayer::IssueOrder(const AIClassEntry* requested) {
    selection->RemoveInactive();
    orderTargets->RemoveInactive();
    if (selection->count == 0) return nullptr;
    selection->SortForOrder();
    orderTargets->SortForOrder();

    if (orderMode == 1) {
        CAISequencer* s = FindSequencer(selection);
        // Queued orders wait, each with its own copy of its targets: a
        // player who queues faster than his groups carry them out would fill
        // the AI heap with them.
        if (!ai_OrderFindsHeapRoom() ||
            (s && !ai_OrderFindsRoom(AI_ORDER_COMMANDS, uint32_t(s->QueuedCount()), kAIMaxQueuedCommands)) ||
            (!s && !ai_OrderFindsRoom(AI_ORDER_SEQUENCERS, aiSequencer_Count(), kAIMaxSequencers)))
            return nullptr;
        if (!s) {
            s = new CAISequencer();
            s->SetPlayer(index);
            s->selection->CopyFrom(selection);
            if (CAIAgent* current = OrderInHand(selection, index)) s->WaitFor(current);
        }
        CAICommand* c = new CAICommand();
        c->agentClass = requested;
        c->pointX = orderX;
        c->pointY = orderY;
        c->facing = orderFacing;
        c->commandTargets->CopyFrom(orderTargets);
        s->AddCommand(c);
        return nullptr;
    }

    CAIAgent* g = nullptr;
    while (selection->count > 0) {
        const AIClassEntry* h = ChooseAgentClass(requested, selection, orderTargets);
        if (!h) break;
        const uint32_t n = aiOrder_CountMembers(selection, index);
        uint32_t m = 0;
        for (int32_t i = 0; i < orderTargets->count; ++i)
            if (!orderTargets->items[i]->IsMarked()) ++m;
        // A choice that marks every member would make an empty agent each
        // round until the agent table is full: such a round ends the order.
        if (!selection->AnyUnmarked()) {
            selection->Unmark();
            orderTargets->Unmark();
            break;
        }

        CAIActor* first = AsActor(selection->items[0]);
        CAIAgent* old = first ? first->GetAgent(h->id) : nullptr;
        bool reuse = old && (old->agentFlags & kAgentReusable) && old->memberCount == n &&
                     old->targetCapacity >= m;
        for (int32_t i = 1; reuse && i < selection->count; ++i) {
            CAIArtefact* a = selection->items[i];
            if (a->IsMarked()) continue;
            CAIActor* actor = AsActor(a);
            reuse = actor && actor->GetAgentIndex(old) != -1;
        }
        if (reuse) {
            g = old;
            while (g->targetCount > 0) g->RemoveTarget(0);
            selection->Unmark();
            selection->Clear();
        } else {
            // A full table refuses the rest of the order; the battle goes on.
            if (!ai_OrderFindsAgentRoom()) {
                selection->Unmark();
                orderTargets->Unmark();
                break;
            }
            CAIObject* made = h->creator ? h->creator() : nullptr;
            if (!made || !made->IsKindOf(CAIAgent::sClassEntry->id)) {
                trace_Warning("Class %s is no agent on CAIPlayer::IssueOrder", h->name);
                delete made;
                selection->Unmark();
                orderTargets->Unmark();
                break;
            }
            g = static_cast<CAIAgent*>(made);
            g->AllocateMembers(n, m);
            // Marked members stay, in their order, for the next round.
            float sum = 0.0f;
            int32_t kept = 0;
            for (int32_t i = 0; i < selection->count; ++i) {
                CAIArtefact* a = selection->items[i];
                if (a->IsMarked()) {
                    a->state &= ~kArtefactMarkBit;
                    selection->items[kept++] = a;
                    continue;
                }
                CAIActor* actor = AsActor(a);
                if (actor && actor->JoinAgent(g)) sum += actor->GetRank();
            }
            selection->count = kept;
            g->orderFactor = g->memberCount ? sum / float(g->memberCount) : sum;
            g->player = index;
        }
        for (int32_t i = 0; i < orderTargets->count; ++i) {
            CAIArtefact* t = orderTargets->items[i];
            if (t->IsMarked())
                t->state &= ~kArtefactMarkBit;
            else
                g->AddTarget(t);
        }
        g->SetDestination(orderX, orderY, orderFacing);
        g->speedFactor = orderSpeed;
        g->Start();
    }
    return g;
}

static void StartResultCountdown() {
    ai_SetGameResult(1, 10 * int32_t(ai_kernel.ticksPerSecond));
}

void CAIPlayer::SetOutcome(CAIPlayer* p, int32_t v) {
    p->outcome = v;
    const uint32_t n = ai_kernel.playerCount;
    // A single-player battle is settled through its local player.  One that
    // no human plays, every side the computer's, has none to settle through:
    // its beaten side was marked lost and the side left on the field never
    // won, undecided for the rest of the battle.  It is settled as a battle
    // of any other kind is, by the last side undecided.
    if (ai_kernel.gameType == AI_GAME_SINGLE && ai_HumanPlayer()) {
        CAIPlayer* human = ai_HumanPlayer();
        if (p == human) {
            for (uint32_t i = 0; i < n; ++i) {
                CAIPlayer* q = ai_kernel.players[i];
                if (!q || q == p || q->outcome != AI_OUTCOME_UNDECIDED) continue;
                SetOutcome(q, v == AI_OUTCOME_WON ? AI_OUTCOME_LOST : AI_OUTCOME_WON);
            }
        } else if (human) {
            bool enemiesBeaten = true;
            for (uint32_t i = 0; i < n; ++i) {
                CAIPlayer* q = ai_kernel.players[i];
                if (q && ai_kernel.relations[human->index][i] == AI_RELATION_ENEMY &&
                    q->outcome != AI_OUTCOME_LOST)
                    enemiesBeaten = false;
            }
            if (enemiesBeaten && human->outcome == AI_OUTCOME_UNDECIDED)
                SetOutcome(human, AI_OUTCOME_WON);
        }
        human = ai_HumanPlayer();
        if (human && human->outcome != AI_OUTCOME_UNDECIDED && ai_GetGameResult() == 0)
            StartResultCountdown();
        return;
    }
    uint32_t undecided = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (ai_kernel.players[i] && ai_kernel.players[i]->outcome == AI_OUTCOME_UNDECIDED)
            ++undecided;
    if (undecided >= 2 || ai_GetGameResult() != 0) return;
    for (uint32_t i = 0; i < n; ++i)
        if (ai_kernel.players[i] && ai_kernel.players[i]->outcome == AI_OUTCOME_UNDECIDED)
            ai_kernel.players[i]->outcome = AI_OUTCOME_WON;
    StartResultCountdown();
}

void aiPlayer_ChooseMainEnemies() {
    const uint32_t n = ai_kernel.playerCount;
    for (uint32_t i = 0; i < n; ++i) {
        CAIPlayer* p = ai_kernel.players[i];
        if (!p || p->controlType != AI_CONTROL_COMPUTER) continue;
        if (p->outcome == AI_OUTCOME_UNDECIDED) {
            int32_t best = -1;
            for (uint32_t j = 0; j < n; ++j)
                if (p->enemyTally[j] > 0 && (best < 0 || p->enemyTally[j] > p->enemyTally[best]))
                    best = int32_t(j);
            if (best >= 0) {
                p->mainEnemy = ai_kernel.players[best];
                continue;
            }
        }
        if (p->mainEnemy) continue;
        int32_t others = 0;
        for (uint32_t j = 0; j < n; ++j) {
            CAIPlayer* q = ai_kernel.players[j];
            if (q && q != p && q->outcome == AI_OUTCOME_UNDECIDED) ++others;
        }
        // Drawn even when there is nobody to draw, as every machine of a
        // network battle does the same.
        int32_t r = int32_t(aiMath_Random(float(others)));
        for (uint32_t j = 0; j < n; ++j) {
            CAIPlayer* q = ai_kernel.players[j];
            if (!q || q == p || q->outcome != AI_OUTCOME_UNDECIDED) continue;
            if (r-- == 0) {
                p->mainEnemy = q;
                break;
            }
        }
    }
}

const char* aiPlayer_OutcomeName(int32_t outcome) {
    switch (outcome) {
    case AI_OUTCOME_UNDECIDED: return "undecided";
    case AI_OUTCOME_LOST: return "lost";
    case AI_OUTCOME_WON: return "won";
    default: return "unknown";
    }
}
