// ai_mneme.cpp -- CAIMneme: membership, the group runs of a kind list, the
// step machine with its shared scratch, and the perception memory's
// registration.
#include "ai/runtime/ai_mneme.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_mneme_array.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_mneme_set.h"
#include "ai/runtime/ai_proximity.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "kernel/trace.h"

int32_t gAiMnemeTracing = 0;
int32_t gAiMnemePtrTracing = 0;
int32_t gAiMnemeSetTracing = 0;

namespace {

void MnemeTracing(CScript* script) { script->IntegerArgs(&gAiMnemeTracing, 1); }
void MnemePtrTracing(CScript* script) { script->IntegerArgs(&gAiMnemePtrTracing, 1); }
void MnemeSetTracing(CScript* script) { script->IntegerArgs(&gAiMnemeSetTracing, 1); }

// A circle through the farthest pair of a list of members.
struct Span {
    float cx, cy, r;
    float ax, ay, bx, by;
    float rating;
};

// The one scratch of the update steps: the member positions, radii and
// ratings taken by the refresh, the two halves of the split test and their
// circles.  It carries them from one step of a mneme to its next; a step
// that finds it holding another mneme's figures (or a member count that
// changed since) takes them afresh, so a step never reads past the members.
struct Scratch {
    const CAIMneme* owner = nullptr;
    uint32_t count = 0;
    int stage = 0;  // 2 positions, 4 halves, 5 half B's circle, 6 both circles
    std::vector<float> x, y, radius, rating;
    std::vector<uint32_t> half[2];  // 0 half A, 1 half B
    std::vector<uint32_t> all;      // every member, for the whole circle
    Span circle[2];

    void Size(uint32_t n) {
        if (x.size() < n) {
            x.resize(n);
            y.resize(n);
            radius.resize(n);
            rating.resize(n);
        }
    }
    void Put(uint32_t i, const CAIActor* a) {
        x[i] = a->x;
        y[i] = a->y;
        radius[i] = a->radius;
        rating[i] = a->GetRating();
    }
    bool Holds(const CAIMneme* m, int atLeast) const {
        return owner == m && count == m->memberCount && stage >= atLeast;
    }
};

Scratch gScratch;

// The circle of the listed members: one member is its own circle; more are
// spanned by the pair farthest apart (the first such pair found).
Span CircleOf(const uint32_t* index, uint32_t n) {
    const Scratch& s = gScratch;
    Span c{};
    for (uint32_t k = 0; k < n; ++k) c.rating += s.rating[index[k]];
    if (n == 0) return c;
    if (n == 1) {
        const uint32_t i = index[0];
        c.cx = c.ax = c.bx = s.x[i];
        c.cy = c.ay = c.by = s.y[i];
        c.r = s.radius[i];
        return c;
    }
    float best = -1.0f;
    uint32_t bi = index[0], bj = index[1];
    for (uint32_t k = 0; k < n; ++k) {
        for (uint32_t l = k + 1; l < n; ++l) {
            const float dx = s.x[index[l]] - s.x[index[k]], dy = s.y[index[l]] - s.y[index[k]];
            const float d2 = dx * dx + dy * dy;
            if (d2 > best) {
                best = d2;
                bi = index[k];
                bj = index[l];
            }
        }
    }
    c.ax = s.x[bi];
    c.ay = s.y[bi];
    c.bx = s.x[bj];
    c.by = s.y[bj];
    const float dx = c.bx - c.ax, dy = c.by - c.ay;
    c.r = 0.5f * std::sqrt(dx * dx + dy * dy);
    c.cx = 0.5f * (c.ax + c.bx);
    c.cy = 0.5f * (c.ay + c.by);
    return c;
}

}  // namespace

void aiMneme_Register() {
    CAIMneme::RegisterClass();
    CAIMnemePtr::RegisterClass();
    CAIMnemeSet::RegisterClass();
    CAIProximity::RegisterClass();
    aiScript_CreateKeyword("Mneme_Tracing", MnemeTracing, 0);
    aiScript_CreateKeyword("MnemePtr_Tracing", MnemePtrTracing, 0);
    aiScript_CreateKeyword("MnemeSet_Tracing", MnemeSetTracing, 0);
}

CAIMneme::~CAIMneme() {
    if (gScratch.owner == this) gScratch.owner = nullptr;
    aiRoot_Free(members);
}

// ---- Membership -------------------------------------------------------------------------

void CAIMneme::Append(CAIActor* actor) { aiMneme_AppendActor(members, memberCount, memberCapacity, actor); }

void CAIMneme::AddMember(CAIActor* actor) {
    if (memberCount == 0) {
        const int32_t size = actor->GetGroupSize();
        aiRoot_Free(members);
        memberCapacity = size < 1 ? 1 : size;
        members = aiMneme_NewActors(uint32_t(memberCapacity));
        kind = int32_t(actor->Kind());
        team = actor->owner;
        groupId = actor->GetGroupId();
    }
    Append(actor);
}

void CAIMneme::RemoveAt(uint32_t i) {
    members[i] = members[--memberCount];
    if (memberCount != 0) return;
    groupId = -1;
    kind = 0;
    team = -1;
    aiRoot_Free(members);
    members = nullptr;
    memberCapacity = 0;
}

void CAIMneme::RemoveMember(CAIActor* actor) {
    for (uint32_t i = 0; i < memberCount; ++i) {
        if (members[i] == actor) {
            RemoveAt(i);
            return;
        }
    }
}

// ---- Group runs -----------------------------------------------------------------------------

CAIMneme* CAIMneme::Head(CAIMneme* mneme) {
    if (!mneme || mneme->groupId == -1) return mneme;
    while (mneme->prevMneme && mneme->prevMneme->groupId == mneme->groupId) mneme = mneme->prevMneme;
    return mneme;
}

CAIMneme* CAIMneme::NextOfGroup() const {
    return groupId != -1 && nextMneme && nextMneme->groupId == groupId ? nextMneme : nullptr;
}

CAIMneme* CAIMneme::AfterGroup() const {
    const CAIMneme* m = this;
    while (m->NextOfGroup()) m = m->nextMneme;
    return m->nextMneme;
}

// ---- The step machine ------------------------------------------------------------------------

int32_t CAIMneme::Update(CAIMnemeSet* set) {
    int32_t next = mnemeState;
    switch (mnemeState) {
    case MNEME_START:
        trackedGroup = nullptr;
        next = MNEME_MERGE;
        break;
    case MNEME_MERGE: next = Merge(set); break;
    case MNEME_REFRESH: next = Refresh(); break;
    case MNEME_CIRCLE: next = Circle(); break;
    case MNEME_SPLIT_TEST: next = SplitTest(); break;
    case MNEME_HALF_B: next = HalfCircle(1); break;
    case MNEME_HALF_A: next = HalfCircle(0); break;
    case MNEME_SPLIT: next = Split(); break;
    case MNEME_SETTLED: next = MNEME_START; break;
    default: break;  // empty stays empty: the set removes it
    }
    mnemeState = next;
    return next;
}

int32_t CAIMneme::Merge(CAIMnemeSet* set) {
    CAIMneme* victim = NextOfGroup();
    if (!victim) return MNEME_REFRESH;
    for (uint32_t i = 0; i < victim->memberCount; ++i) Append(victim->members[i]);
    if (gAiMnemeTracing)
        trace_Print("Mneme %X absorbs %X (group %d, %u members)", aiRoot_OffsetOf(this), aiRoot_OffsetOf(victim),
                    groupId, memberCount);
    // Groups that name the victim move on before it goes.
    if (set) set->ForgetMneme(victim, this, victim->groupId);
    nextMneme = victim->nextMneme;
    if (nextMneme) nextMneme->prevMneme = this;
    victim->nextMneme = victim->prevMneme = nullptr;
    delete victim;
    return MNEME_MERGE;
}

int32_t CAIMneme::Refresh() {
    Scratch& s = gScratch;
    s.Size(memberCount);
    rating = 0.0f;
    const int32_t group = groupId;
    uint32_t i = 0;
    while (i < memberCount) {
        CAIActor* a = members[i];
        if (a->IsTracked() && a->GetGroupId() == group) {
            s.Put(i, a);
            rating += s.rating[i];
            ++i;
        } else {
            RemoveAt(i);  // the member moved into the gap is tested in turn
        }
    }
    s.owner = this;
    s.count = memberCount;
    s.stage = 2;
    return memberCount ? MNEME_CIRCLE : MNEME_EMPTY;
}

namespace {

// Takes the members' figures afresh when the scratch holds another
// mneme's (no member is dropped: only the refresh does that).
void Refill(const CAIMneme* m) {
    Scratch& s = gScratch;
    if (s.owner == m && s.count == m->memberCount && s.stage >= 2) return;
    s.Size(m->memberCount);
    for (uint32_t i = 0; i < m->memberCount; ++i) s.Put(i, m->members[i]);
    s.owner = m;
    s.count = m->memberCount;
    s.stage = 2;
}

void Halve(const CAIMneme* m) {
    Scratch& s = gScratch;
    Refill(m);
    if (s.stage >= 4) return;
    s.half[0].clear();
    s.half[1].clear();
    const float ex = m->endAX - m->endBX, ey = m->endAY - m->endBY;
    for (uint32_t i = 0; i < m->memberCount; ++i) {
        const bool a = ex * (s.x[i] - m->centreX) > ey * (m->centreY - s.y[i]);
        s.half[a ? 0 : 1].push_back(i);
    }
    s.stage = 4;
}

// Half B's circle (stage 5), then half A's (stage 6).
void HalfCircles(const CAIMneme* m, int upTo) {
    Scratch& s = gScratch;
    Halve(m);
    if (s.stage < 5) {
        s.circle[1] = CircleOf(s.half[1].data(), uint32_t(s.half[1].size()));
        s.stage = 5;
    }
    if (upTo >= 6 && s.stage < 6) {
        s.circle[0] = CircleOf(s.half[0].data(), uint32_t(s.half[0].size()));
        s.stage = 6;
    }
}

}  // namespace

int32_t CAIMneme::Circle() {
    Refill(this);
    std::vector<uint32_t>& all = gScratch.all;
    all.resize(memberCount);
    for (uint32_t i = 0; i < memberCount; ++i) all[i] = i;
    const Span c = CircleOf(all.data(), memberCount);
    centreX = c.cx;
    centreY = c.cy;
    radius = c.r;
    if (memberCount > 1) {
        endAX = c.ax;
        endAY = c.ay;
        endBX = c.bx;
        endBY = c.by;
    }
    return MNEME_SPLIT_TEST;
}

int32_t CAIMneme::SplitTest() {
    if (groupId == -1 || memberCount < 2) return MNEME_SETTLED;
    Halve(this);
    return !gScratch.half[0].empty() && !gScratch.half[1].empty() ? MNEME_HALF_B : MNEME_SETTLED;
}

int32_t CAIMneme::HalfCircle(int half) {
    HalfCircles(this, half == 1 ? 5 : 6);
    const float r = gScratch.circle[half].r;
    if (!(std::fabs(-kMnemeIdealRadius + r) <= std::fabs(-kMnemeIdealRadius + radius))) return MNEME_SETTLED;
    return half == 1 ? MNEME_HALF_A : MNEME_SPLIT;
}

int32_t CAIMneme::Split() {
    HalfCircles(this, 6);
    Scratch& s = gScratch;
    const std::vector<uint32_t>& a = s.half[0];
    const std::vector<uint32_t>& b = s.half[1];
    if (a.empty() || b.empty()) return MNEME_SETTLED;

    CAIMneme* other = new CAIMneme();
    other->kind = kind;
    other->team = team;
    other->groupId = groupId;
    const uint32_t room = uint32_t(memberCapacity) > a.size() ? uint32_t(memberCapacity) : uint32_t(a.size());
    other->members = aiMneme_NewActors(room);
    other->memberCapacity = int32_t(room);
    for (uint32_t i : a) other->members[other->memberCount++] = members[i];

    // Half B's members, in their order, to the front of this mneme's array.
    std::vector<CAIActor*> kept(b.size());
    for (size_t k = 0; k < b.size(); ++k) kept[k] = members[b[k]];
    for (size_t k = 0; k < kept.size(); ++k) members[k] = kept[k];
    memberCount = uint32_t(kept.size());

    auto take = [](CAIMneme* m, const Span& c) {
        m->centreX = c.cx;
        m->centreY = c.cy;
        m->radius = c.r;
        m->endAX = c.ax;
        m->endAY = c.ay;
        m->endBX = c.bx;
        m->endBY = c.by;
        m->rating = c.rating;
    };
    take(other, s.circle[0]);
    take(this, s.circle[1]);

    other->prevMneme = this;
    other->nextMneme = nextMneme;
    if (nextMneme) nextMneme->prevMneme = other;
    nextMneme = other;
    s.owner = nullptr;
    if (gAiMnemeTracing)
        trace_Print("Mneme %X splits off %X (group %d, %u and %u members)", aiRoot_OffsetOf(this),
                    aiRoot_OffsetOf(other), groupId, memberCount, other->memberCount);
    return MNEME_REFRESH;
}
