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

CAIActor::CAIActor() {
    lowFlags |= kArtefactActorFlag;
    ai_AddActor(this);
}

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

// The rows one pass of Perceive meets, in the order met, each holding its
// squared distance until the pass is over, and a sort key for each: its
// distance's bits above its place in that order.  Kept between passes for
// their storage.
std::vector<AIPerceptionRow> gMet;
std::vector<uint64_t> gMetKeys;
std::vector<uint64_t> gMetSpare;   // the keys dealt
std::vector<uint32_t> gMetBucket;  // each row's bucket in a deal
std::vector<uint32_t> gMetStarts;  // where each bucket of a deal starts

// A distance's bits order as the distance does, it being a square root:
// never below 0.  One that is not a number sorts last.
uint32_t DistanceBits(float distance) {
    if (std::isnan(distance)) return 0x7F800000u;
    if (!(distance > 0.0f)) return 0;
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    return bits;
}

// Sorts keys that are nearly in order; past a few moves a key it gives up
// and answers false, leaving them in some order.
bool SortNearlySorted(uint64_t* keys, size_t count) {
    size_t budget = 8 * count;
    for (size_t i = 1; i < count; ++i) {
        const uint64_t k = keys[i];
        size_t j = i;
        for (; j > 0 && keys[j - 1] > k; --j) {
            keys[j] = keys[j - 1];
            if (--budget == 0) {
                keys[j - 1] = k;
                return false;
            }
        }
        keys[j] = k;
    }
    return true;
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
    float farthest2 = 0.0f;  // the greatest squared distance met

    // The square root waits for the end of the pass, where the rows' roots
    // are taken one after another rather than each in the walk's way.
    void AddRow(CAIArtefact* a, float dx, float dy, float d2) {
        gMet.push_back(AIPerceptionRow{a, dx, dy, d2, -1, -1});
        farthest2 = farthest2 < d2 ? d2 : farthest2;
    }

    // The keys are whole (no two alike), so any sort of them gives the one
    // order.  A comparison sort of a crowd's rows mispredicted its way
    // through a quarter of the battle's tick, and a radix pass over the
    // bits spent as much on its tallies.  A crowd's rows spread evenly over
    // the squared distance: dealt by it into about twice as many buckets as
    // there are rows, they are left nearly in order, for one pass of
    // insertion to finish.  Rows bunched into a few buckets (a huddle seen
    // beside a far building) make insertion give up, and are sorted whole.
    void Finish() {
        const size_t count = gMet.size();
        gMetKeys.resize(count);
        // Plain pointers: the compiler may not assume that a store through
        // one leaves the vectors themselves alone.
        AIPerceptionRow* const met = gMet.data();
        uint64_t* keys = gMetKeys.data();
        uint32_t* starts = nullptr;
        uint32_t* bucket = nullptr;
        if (count > 16) {
            uint32_t buckets = 32;
            while (buckets < 2 * count && buckets < 8192) buckets <<= 1;
            const float scale = farthest2 > 0.0f && farthest2 < 1.0e30f ? float(buckets) / farthest2 : 0.0f;
            gMetBucket.resize(count);
            gMetStarts.assign(buckets, 0);
            starts = gMetStarts.data();
            bucket = gMetBucket.data();
            for (size_t i = 0; i < count; ++i) {
                const float at = met[i].distance * scale;
                const uint32_t b = at < float(buckets) && at >= 0.0f ? uint32_t(at) : buckets - 1;
                bucket[i] = b;
                ++starts[b];
            }
            uint32_t start = 0;
            for (uint32_t b = 0; b < buckets; ++b) {
                const uint32_t size = starts[b];
                starts[b] = start;
                start += size;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const float distance = std::sqrt(met[i].distance);
            met[i].distance = distance;
            keys[i] = uint64_t(DistanceBits(distance)) << 32 | uint64_t(i);
        }
        if (count > 16) {
            gMetSpare.resize(count);
            uint64_t* const dealt = gMetSpare.data();
            for (size_t i = 0; i < count; ++i) dealt[starts[bucket[i]]++] = keys[i];
            gMetKeys.swap(gMetSpare);
            keys = gMetKeys.data();
        }
        if (!SortNearlySorted(keys, count)) std::sort(keys, keys + count);
        const size_t n = std::min(count, size_t(kAIPerceptionLimit));
        AIPerceptionRow* const rows = p.rows;
        for (size_t i = 0; i < n; ++i) rows[i] = met[keys[i] & 0xFFFFFFFFu];
        p.rowCount = int32_t(n);
        gMet.clear();
    }

    bool IsEnemy(const CAIArtefact* a) const {
        const int32_t other = a->owner;
        if (side < 0 || other < 0 || other >= kAIMaxPlayers || !ai_kernel.players[other]) return false;
        return ai_kernel.relations[side][other] == AI_RELATION_ENEMY;
    }

    // A live human (or occupant) within the radius: a row, and counted.
    void Counted(CAIArtefact* a, float dx, float dy, float d2) {
        AddRow(a, dx, dy, d2);
        CAIActor* actor = a->IsActor() ? static_cast<CAIActor*>(a) : nullptr;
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
        AddRow(a, dx, dy, d2);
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
