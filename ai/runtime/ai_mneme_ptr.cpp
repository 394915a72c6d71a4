// ai_mneme_ptr.cpp -- CAIMnemePtr: binding to a mneme, the prune, pick,
// synchronise and reset steps, the totals and the bulk operations on the
// members.
#include "ai/runtime/ai_mneme_ptr.h"

#include <utility>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_mneme.h"
#include "ai/runtime/ai_mneme_array.h"
#include "ai/runtime/ai_proximity.h"
#include "ai/runtime/ai_root.h"
#include "kernel/trace.h"

int32_t gAiMnemeGroupsChanged = 0;

namespace {

void Mark(CAIActor* const* list, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) list[i]->state |= kArtefactMarkBit;
}
void Unmark(CAIActor* const* list, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) list[i]->state &= ~kArtefactMarkBit;
}

// |both| / |either| of the mneme's members and the list, by marking; an
// empty union overlaps nothing.
float Overlap(const CAIMneme* m, CAIActor* const* list, uint32_t n) {
    Mark(list, n);
    uint32_t both = 0;
    for (uint32_t i = 0; i < m->memberCount; ++i)
        if (m->members[i]->IsMarked()) both += 1;
    Unmark(list, n);
    const uint32_t either = n + m->memberCount - both;
    return either ? float(both) / float(either) : 0.0f;
}

template <typename Value>
float Sum(CAIActor* const* list, uint32_t n, Value value) {
    float total = 0.0f;
    for (uint32_t i = 0; i < n; ++i) total += value(list[i]);
    return total;
}

}  // namespace

CAIMnemePtr::~CAIMnemePtr() {
    for (uint32_t i = 0; i < currentCount; ++i) Release(current[i]);
    for (uint32_t i = 0; i < initialCount; ++i) Release(initial[i]);
    aiRoot_Free(current);
    aiRoot_Free(initial);
}

// An actor that leaves the group stops pointing at it, unless another group
// has taken it since.
void CAIMnemePtr::Release(CAIActor* actor) {
    if (actor->trackedGroup == this) actor->trackedGroup = nullptr;
}

void CAIMnemePtr::FollowMneme(CAIMneme* m) {
    mneme = m;
    if (!m) return;
    m->trackedGroup = this;
    rating = m->rating;
    centreX = m->centreX;
    centreY = m->centreY;
    radius = m->radius;
}

void CAIMnemePtr::Bind(CAIMneme* m) {
    headMneme = CAIMneme::Head(m);
    kind = m->kind;
    team = m->team;
    for (uint32_t i = 0; i < currentCount; ++i) Release(current[i]);
    aiRoot_Free(current);
    aiRoot_Free(initial);
    // A mneme that grew past its group's size brings all its members.
    uint32_t room = m->memberCapacity > 0 ? uint32_t(m->memberCapacity) : 1u;
    if (room < m->memberCount) room = m->memberCount;
    current = aiMneme_NewActors(room);
    initial = aiMneme_NewActors(room);
    currentCapacity = int32_t(room);
    for (uint32_t i = 0; i < m->memberCount; ++i) {
        current[i] = initial[i] = m->members[i];
        m->members[i]->trackedGroup = this;
    }
    currentCount = initialCount = m->memberCount;
    FollowMneme(m);
}

// ---- The step machine ------------------------------------------------------------------

int32_t CAIMnemePtr::Update() {
    int32_t next = trackState;
    switch (trackState) {
    case MNEMEPTR_PRUNE: next = Prune(); break;
    case MNEMEPTR_PICK: next = Pick(); break;
    case MNEMEPTR_SYNC: next = Synchronise(); break;
    case MNEMEPTR_RESET:
        ClearLinks();
        next = MNEMEPTR_PRUNE;
        break;
    case MNEMEPTR_LOST:
        // What the planner destroys in its next pass must not stay linked
        // here, where goals that still use the group read it.
        ClearLinks();
        break;
    default: break;
    }
    trackState = next;
    return next;
}

void CAIMnemePtr::ClearLinks() {
    enemyProximities = ownProximities = nullptr;
    enemyPressure = ownPressure = 0.0f;
    front = nullptr;
    nextInFront = nullptr;
}

// Members that died or changed group go; a group without a head mneme has
// lost its group, and so all of them.
int32_t CAIMnemePtr::Prune() {
    const CAIMneme* head = headMneme;
    auto stays = [head](const CAIActor* a) {
        return head && a->IsTracked() && a->GetGroupId() == head->groupId;
    };
    uint32_t i = 0;
    while (i < currentCount) {
        if (stays(current[i])) {
            ++i;
            continue;
        }
        Release(current[i]);
        current[i] = current[--currentCount];
        gAiMnemeGroupsChanged = 1;
    }
    i = 0;
    while (i < initialCount) {
        if (stays(initial[i]))
            ++i;
        else
            initial[i] = initial[--initialCount];
    }
    if (currentCount) return MNEMEPTR_PICK;
    if (gAiMnemePtrTracing) trace_Print("MnemePtr %X lost", aiRoot_OffsetOf(this));
    return MNEMEPTR_LOST;
}

// Of several mnemes of the group, the one that best keeps the members first
// seen, else the members tracked now.
int32_t CAIMnemePtr::Pick() {
    CAIMneme* chosen = headMneme;
    if (headMneme && headMneme->NextOfGroup()) {
        float best1 = 0.0f, best2 = 0.0f;
        for (CAIMneme* m = headMneme; m; m = m->NextOfGroup()) {
            const float o1 = Overlap(m, initial, initialCount);
            const float o2 = Overlap(m, current, currentCount);
            if (o1 > best1 || o2 > best2) {
                chosen = m;
                best1 = o1;
                best2 = o2;
            }
        }
    }
    FollowMneme(chosen);
    return MNEMEPTR_SYNC;
}

// The current members become the followed mneme's.
int32_t CAIMnemePtr::Synchronise() {
    if (!mneme) return MNEMEPTR_RESET;
    bool changed = false;
    Mark(current, currentCount);
    for (uint32_t i = 0; i < mneme->memberCount; ++i) {
        CAIActor* a = mneme->members[i];
        if (a->IsMarked()) continue;
        aiMneme_AppendActor(current, currentCount, currentCapacity, a);
        a->trackedGroup = this;
        changed = true;
    }
    Unmark(current, currentCount);
    Mark(mneme->members, mneme->memberCount);
    uint32_t i = 0;
    while (i < currentCount) {
        if (current[i]->IsMarked()) {
            ++i;
            continue;
        }
        Release(current[i]);
        current[i] = current[--currentCount];
        changed = true;
    }
    Unmark(mneme->members, mneme->memberCount);
    if (changed) {
        changeCount += 1;
        gAiMnemeGroupsChanged = 1;
    }
    return MNEMEPTR_RESET;
}

// ---- Figures -----------------------------------------------------------------------------

void CAIMnemePtr::Centre(float* out) const {
    out[0] = currentCount ? Sum(current, currentCount, [](const CAIActor* a) { return a->x; }) / float(currentCount)
                          : 0.0f;
    out[1] = currentCount ? Sum(current, currentCount, [](const CAIActor* a) { return a->y; }) / float(currentCount)
                          : 0.0f;
}

float CAIMnemePtr::TotalStrength() const {
    return Sum(current, currentCount, [](const CAIActor* a) { return a->strength; });
}
float CAIMnemePtr::TotalHealth() const {
    return Sum(current, currentCount, [](const CAIActor* a) { return a->health; });
}
float CAIMnemePtr::TotalOffence() const {
    if (kind != ARTEFACT_HUMAN) return 0.0f;
    return Sum(current, currentCount, [](const CAIActor* a) { return a->GetAttack(); });
}
float CAIMnemePtr::TotalDefence() const {
    if (kind != ARTEFACT_HUMAN) return 0.0f;
    return Sum(current, currentCount, [](const CAIActor* a) { return a->GetDefence(); });
}
float CAIMnemePtr::InitialStrength() const {
    return Sum(initial, initialCount, [](const CAIActor* a) { return a->strength; });
}
float CAIMnemePtr::InitialHealth() const {
    return Sum(initial, initialCount, [](const CAIActor* a) { return a->health; });
}
float CAIMnemePtr::InitialOffence() const {
    if (kind != ARTEFACT_HUMAN) return 0.0f;
    return Sum(initial, initialCount, [](const CAIActor* a) { return a->GetAttack(); });
}
float CAIMnemePtr::InitialDefence() const {
    if (kind != ARTEFACT_HUMAN) return 0.0f;
    return Sum(initial, initialCount, [](const CAIActor* a) { return a->GetDefence(); });
}

// ---- Bulk operations --------------------------------------------------------------------

// A bubble sort by ascending key: adjacent pairs out of order are swapped
// until a pass swaps nothing, so equal keys keep their order (and a key
// that is not a number stays where it is).
void CAIMnemePtr::Sort(const float* origin, float a, float b, bool along) {
    std::vector<float> keys(currentCount);
    for (uint32_t i = 0; i < currentCount; ++i) {
        const float dx = current[i]->x - origin[0], dy = current[i]->y - origin[1];
        keys[i] = along ? b * dy + a * dx : a * dy - b * dx;
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (uint32_t i = 0; i + 1 < currentCount; ++i) {
            if (keys[i] > keys[i + 1]) {
                std::swap(keys[i], keys[i + 1]);
                std::swap(current[i], current[i + 1]);
                swapped = true;
            }
        }
    }
}

void CAIMnemePtr::SortAcross(const float* origin, float a, float b) { Sort(origin, a, b, false); }
void CAIMnemePtr::SortAlong(const float* origin, float a, float b) { Sort(origin, a, b, true); }

void CAIMnemePtr::JoinAgent(CAIAgent* agent) {
    for (uint32_t i = 0; i < currentCount; ++i) current[i]->JoinAgent(agent);
}

void CAIMnemePtr::AddTargetsTo(CAIAgent* agent) {
    for (uint32_t i = 0; i < currentCount; ++i) agent->AddTarget(current[i]);
}

void CAIMnemePtr::AddEnemyProximity(CAIProximity* p) {
    const CAIMnemePtr* other = p->Push(this, &enemyProximities);
    enemyPressure += p->distance * (other ? other->rating : 0.0f) * kMnemePressureFactor;
}

void CAIMnemePtr::AddOwnProximity(CAIProximity* p) {
    const CAIMnemePtr* other = p->Push(this, &ownProximities);
    ownPressure += p->distance * (other ? other->rating : 0.0f) * kMnemePressureFactor;
}
