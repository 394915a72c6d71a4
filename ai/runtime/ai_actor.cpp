// ai_actor.cpp -- CAIActor: scheduling on the actor wheel, the message
// queue, agent membership.
#include "ai/runtime/ai_actor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "kernel/numeric.h"

CAIActor::CAIActor() { ai_AddActor(this); }

static bool Unlink(CAIActor** link, CAIActor* actor) {
    while (*link && *link != actor) link = &(*link)->bucketLink;
    if (!*link) return false;
    *link = actor->bucketLink;
    actor->bucketLink = nullptr;
    return true;
}

// The actor is in its bucket, or in the bucket the tick is running.
static bool UnlinkFromBucket(CAIActor* actor) {
    return Unlink(&ai_kernel.actorBuckets[actor->dueTick & kAIWheelMask], actor) ||
           Unlink(&ai_kernel.runningActors, actor);
}

// An actor deleted during a battle leaves nothing behind that points at it:
// not its place on the wheel or the dying list, not its queue, not the
// messages still on their way to it (the delivery step drops a message
// without a receiver), not the messages it sent, not the perception rows.
CAIActor::~CAIActor() {
    ClearPath();
    if (!UnlinkFromBucket(this)) Unlink(&ai_kernel.dyingActors, this);
    while (ai_message* m = queueHead) {
        queueHead = m->next;
        ai_FreeMessage(m);
    }
    queueTail = nullptr;
    for (ai_message* m = ai_kernel.pendingMessages; m; m = m->next) {
        if (m->receiver == this) m->receiver = nullptr;
        if (m->sender == this) m->sender = nullptr;
    }
    AIPerception& p = ai_kernel.perception;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows; ++i)
        if (p.rows[i].actor == this) p.rows[i].actor = nullptr;
    ai_RemoveActor(this);
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i)
        for (ai_message* m = ai_kernel.actors[i]->queueHead; m; m = m->next)
            if (m->sender == this) m->sender = nullptr;
}

void CAIActor::ScheduleAt(CAIActor* actor, uint32_t t) {
    if (t != 0 && t <= actor->dueTick) return;
    switch (actor->Condition()) {
    case 0:
        if (actor->dueTick != 0) UnlinkFromBucket(actor);
        if (t != 0) {
            CAIActor*& head = ai_kernel.actorBuckets[t & kAIWheelMask];
            actor->bucketLink = head;
            head = actor;
        } else {
            actor->bucketLink = nullptr;
        }
        actor->dueTick = t;
        break;
    case 1:
        if (actor->dueTick != 0) UnlinkFromBucket(actor);
        // Listed at 0 it would never come due: it dies next tick.
        if (t == 0) t = ai_kernel.tick + 1;
        actor->bucketLink = ai_kernel.dyingActors;
        ai_kernel.dyingActors = actor;
        actor->SetCondition(2);
        actor->dueTick = t;
        break;
    default:
        actor->dueTick = t;
        break;
    }
}

void CAIActor::Enqueue(ai_message* message) {
    message->next = nullptr;
    if (queueTail)
        queueTail->next = message;
    else
        queueHead = message;
    queueTail = message;
}

void CAIActor::ProcessMessages() {
    while (ai_message* message = queueHead) {
        queueHead = message->next;
        if (!queueHead) queueTail = nullptr;
        switch (message->type) {
        case 1: OnEnemyInView(message); break;
        case 2: OnViewClear(message); break;
        case 3: OnMissileHit(message); break;
        case 5: OnDeathSeen(message); break;
        case 6: OnAlarm(message); break;
        case 7: OnRoutCall(message); break;
        case 8: OnOpponentCall(message); break;
        case 9: OnMessage9(message); break;
        default: break;  // type 4 and unknown types are dropped unread
        }
        ai_FreeMessage(message);
    }
}

void CAIActor::SetAgentIndex(CAIAgent* a, int32_t index) {
    if (a == agent) memberIndex = index;
}

int32_t CAIActor::GetAgentIndex(CAIAgent* a) const { return a == agent ? memberIndex : -1; }

CAIAgent* CAIActor::GetAgent(uint32_t classId) const {
    return agent && agent->IsKindOf(classId) ? agent : nullptr;
}

void CAIActor::SetAgent(CAIActor* actor, CAIAgent* a, int32_t index) {
    if (a == actor->agent) return;
    if (actor->agent) {
        actor->actorFlags &= ~ACTOR_BUSY;
        if (actor->actorFlags & ACTOR_JOINED) {
            actor->agent->MemberLeaves(actor->memberIndex);
            actor->actorFlags &= ~ACTOR_JOINED;
        }
    }
    actor->agent = a;
    actor->memberIndex = index;
    if (a) {
        actor->actorFlags |= ACTOR_BUSY | ACTOR_FIRST_STEP | ACTOR_JOINED;
        a->MemberJoins(index);
    }
}

void CAIActor::Rescheduled(int answer) {
    switch (answer) {
    case 1:
        ScheduleAt(this, 0);
        actorFlags &= ~ACTOR_BUSY;
        break;
    case 2: ScheduleAt(this, dueTick); break;
    case 3: ScheduleAt(this, dueTick + 1); break;
    case 4: ScheduleAt(this, 0); break;
    default: break;
    }
}

int CAIActor::StepAgent(CAIActor* actor) {
    int again = (actor->actorFlags & ACTOR_FIRST_STEP) ? 0 : 1;
    actor->actorFlags &= ~ACTOR_FIRST_STEP;
    int answer = actor->agent ? actor->agent->StepMember(actor->memberIndex, again) : 1;
    actor->Rescheduled(answer);
    return answer;
}

void CAIActor::Update() {
    if (!(actorFlags & ACTOR_BUSY) || !agent) {
        ScheduleAt(this, 0);
        return;
    }
    if (!(actorFlags & ACTOR_JOINED)) {
        agent->MemberJoins(memberIndex);
        actorFlags |= ACTOR_JOINED;
    }
    StepAgent(this);
}

int CAIActor::WakeForAgent(CAIActor* actor, CAIAgent* a) {
    if (a != actor->agent) return 0;
    actor->actorFlags |= ACTOR_BUSY;
    if (actor->dueTick != 0) return 2;
    ScheduleAt(actor, ai_kernel.tick + 1);
    return 1;
}

void CAIActor::Die() {
    ai_BroadcastToPerceived(this, ai_kernel.tick, 5, nullptr, nullptr,
                            num_TruncToInt(sightRadius));
    dueTick = kAINever;
    if (!(state & kArtefactKeepBit)) aiMap_RemoveArtefact(this);
    state &= ~(kArtefactConditionMask | kArtefactOwnerCodeMask | kArtefactHumanBit);
    SetCondition(ARTEFACT_DEAD);
    if (blip != -1) aiMap_RemoveBlip(this);
    if (actorFlags & ACTOR_SEES_ENEMY) ai_kernel.combatCount -= 1;
}

// ---- Perception ------------------------------------------------------------------------

namespace {

// The rows one pass of Perceive meets, in the order met, and a sort key
// for each: its distance's bits above its place in that order.  Sorted and
// cut to the table's room when the pass is over; kept between passes for
// their storage.
std::vector<AIPerceptionRow> gMet;
std::vector<uint64_t> gMetKeys;
std::vector<uint64_t> gMetSpare;  // the other half of a deal or a radix pass
std::vector<uint32_t> gMetEnds;   // where each bucket of a deal starts, then ends

// A distance's bits order as the distance does, it being a square root:
// never below 0.  One that is not a number sorts last.
uint32_t DistanceBits(float distance) {
    if (std::isnan(distance)) return 0x7F800000u;
    if (!(distance > 0.0f)) return 0;
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    return bits;
}

// One pass of Perceive: every row met is gathered, then the nearest kept
// in order, equal distances in the order met, past the table's room only
// the nearest.  (Sorting each row into place as it came moved up to the
// whole table for every row: in a crowd the pass went quadratic.)
struct PerceptionPass {
    AIPerception& p;
    const CAIActor* perceiver;
    int32_t side;  // the perceiver's player, -1 for none
    float r2;

    void AddRow(CAIArtefact* a, float dx, float dy, float distance) {
        gMetKeys.push_back(uint64_t(DistanceBits(distance)) << 32 | uint64_t(gMet.size()));
        gMet.push_back(AIPerceptionRow{a, dx, dy, distance, -1, -1});
    }

    // The keys are met in the order of their places, so a stable sort by the
    // distance's bits alone orders them as the whole keys do.  A comparison
    // sort of a crowd's rows mispredicted its way through a quarter of the
    // battle's tick; it stays for a handful of rows, where it is quickest.
    // For a few dozen the bits are dealt into about as many buckets as there
    // are keys, by their offset from the least (an order-keeping map), and
    // each bucket's few keys sorted in place.  For more, a byte at a time,
    // least first; a byte that every key shares is passed over.
    static void SortByDistance() {
        const size_t count = gMetKeys.size();
        if (count <= 16) {
            std::sort(gMetKeys.begin(), gMetKeys.end());
        } else if (count <= 80) {
            DealByDistance();
        } else {
            RadixByDistance();
        }
    }

    static void DealByDistance() {
        const size_t count = gMetKeys.size();
        uint32_t lowest = 0xFFFFFFFFu, highest = 0;
        for (const uint64_t k : gMetKeys) {
            const uint32_t d = uint32_t(k >> 32);
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        // With two keys or more the shift stops by 31.
        int shift = 0;
        while (((highest - lowest) >> shift) >= count) ++shift;
        const size_t buckets = ((highest - lowest) >> shift) + 1;
        gMetEnds.assign(buckets + 1, 0);
        for (const uint64_t k : gMetKeys) ++gMetEnds[((uint32_t(k >> 32) - lowest) >> shift) + 1];
        for (size_t b = 1; b <= buckets; ++b) gMetEnds[b] += gMetEnds[b - 1];
        gMetSpare.resize(count);
        // Dealt: each bucket's start moves on to its end.
        for (const uint64_t k : gMetKeys) gMetSpare[gMetEnds[(uint32_t(k >> 32) - lowest) >> shift]++] = k;
        uint32_t from = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const uint32_t to = gMetEnds[b];
            uint64_t* const first = gMetSpare.data() + from;
            const uint32_t size = to - from;
            if (size > 16) {
                std::sort(first, first + size);
            } else {
                for (uint32_t i = 1; i < size; ++i) {
                    const uint64_t k = first[i];
                    uint32_t j = i;
                    for (; j > 0 && first[j - 1] > k; --j) first[j] = first[j - 1];
                    first[j] = k;
                }
            }
            from = to;
        }
        gMetKeys.swap(gMetSpare);
    }

    static void RadixByDistance() {
        const size_t count = gMetKeys.size();
        uint32_t tally[4][256] = {};
        for (const uint64_t k : gMetKeys) {
            const uint32_t d = uint32_t(k >> 32);
            ++tally[0][d & 0xFF];
            ++tally[1][(d >> 8) & 0xFF];
            ++tally[2][(d >> 16) & 0xFF];
            ++tally[3][d >> 24];
        }
        gMetSpare.resize(count);
        for (int b = 0; b < 4; ++b) {
            const int shift = 32 + 8 * b;
            if (tally[b][(gMetKeys[0] >> shift) & 0xFF] == count) continue;
            uint32_t at = 0;
            for (uint32_t& t : tally[b]) {
                const uint32_t here = t;
                t = at;
                at += here;
            }
            for (const uint64_t k : gMetKeys) gMetSpare[tally[b][(k >> shift) & 0xFF]++] = k;
            gMetKeys.swap(gMetSpare);
        }
    }

    void Finish() {
        const size_t n = std::min(gMet.size(), size_t(kAIPerceptionLimit));
        if (n > 1) SortByDistance();
        for (size_t i = 0; i < n; ++i) p.rows[i] = gMet[gMetKeys[i] & 0xFFFFFFFFu];
        p.rowCount = int32_t(n);
        gMet.clear();
        gMetKeys.clear();
    }

    bool IsEnemy(const CAIArtefact* a) const {
        const int32_t other = a->owner;
        if (side < 0 || other < 0 || other >= kAIMaxPlayers || !ai_kernel.players[other]) return false;
        return ai_kernel.relations[side][other] == AI_RELATION_ENEMY;
    }

    // A live human (or occupant) within the radius: a row, and counted.
    void Counted(CAIArtefact* a, float dx, float dy, float d2) {
        AddRow(a, dx, dy, std::sqrt(d2));
        CAIActor* actor = a->IsKindOf(CAIActor::sClassEntry->id) ? static_cast<CAIActor*>(a) : nullptr;
        const float rating = actor ? actor->GetRating() : 0.0f;
        if (!IsEnemy(a)) {
            p.friendStrength += rating;
            return;
        }
        p.enemyCount += 1;
        p.enemyStrength += rating;
        if (!actor) return;
        if (actor->trackedGroup) actor->trackedGroup->seenFlag = 1;
        // An idle enemy is woken to see its perceiver in turn.
        if (!(actor->actorFlags & ACTOR_SEES_ENEMY) && actor->dueTick == 0)
            CAIActor::ScheduleAt(actor, ai_kernel.tick + 1);
    }

    void Visit(CAIArtefact* a) {
        const float dx = a->x - perceiver->x, dy = a->y - perceiver->y;
        const float d2 = dx * dx + dy * dy;
        const uint32_t kind = a->Kind();
        if (kind == ARTEFACT_HUMAN) {
            if (a->Condition() == ARTEFACT_ALIVE && d2 <= r2) Counted(a, dx, dy, d2);
            return;
        }
        if (kind == ARTEFACT_KIND2) return;
        AddRow(a, dx, dy, std::sqrt(d2));
        const AIModelCalls& models = aiModel_Calls();
        for (CAIArtefact* o = models.FirstOccupant(a); o; o = models.NextOccupant(a, o)) {
            if (o == perceiver || o->Condition() != ARTEFACT_ALIVE) continue;
            const float ox = o->x - perceiver->x, oy = o->y - perceiver->y;
            const float o2 = ox * ox + oy * oy;
            if (o2 <= r2) Counted(o, ox, oy, o2);
        }
    }
};

// floor(v) clamped to the grid; a value that is not a number gives 0.
int CellBound(float v) { return std::clamp(num_TruncToInt(std::floor(v)), 0, 255); }

}  // namespace

void CAIActor::Perceive(CAIActor* actor, float r) {
    AIPerception& p = ai_kernel.perception;
    p.rowCount = 0;
    p.enemyCount = 0;
    p.enemyStrength = 0.0f;
    p.friendStrength = 0.0f;
    // Without an owner player an artefact has no enemies.
    const int32_t side =
        actor->owner >= 0 && actor->owner < kAIMaxPlayers && ai_kernel.players[actor->owner] ? actor->owner : -1;
    PerceptionPass pass{p, actor, side, r * r};
    if (aiMap_Cells()) {
        const int x0 = CellBound(actor->x - r), x1 = CellBound(actor->x + r);
        const int y0 = CellBound(actor->y - r), y1 = CellBound(actor->y + r);
        for (int y = y0; y <= y1; ++y) {
            ai_map_cell* row = aiMap_Cells() + y * 256;
            aiMap_ForEachOccupied(y, x0, x1, [&](int x) {
                for (CAIArtefact* a = row[x].firstOccupant; a; a = a->nextInCell)
                    if (a != actor) pass.Visit(a);
                return false;
            });
        }
    }
    pass.Finish();
    if (ai_kernel.dramaType == AI_DRAMA_PASTORAL) {
        p.enemyCount = 0;
        p.enemyStrength = 0.0f;
        return;
    }
    if (p.enemyCount > 0 && !(actor->actorFlags & ACTOR_SEES_ENEMY)) {
        actor->actorFlags |= ACTOR_SEES_ENEMY;
        ai_PostMessage(actor, actor, ai_kernel.tick, 1, nullptr, nullptr, 0);
    } else if (p.enemyCount == 0 && (actor->actorFlags & ACTOR_SEES_ENEMY)) {
        actor->actorFlags &= ~ACTOR_SEES_ENEMY;
        ai_PostMessage(actor, actor, ai_kernel.tick, 2, nullptr, nullptr, 0);
    }
}
