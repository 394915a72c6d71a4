// ai_mneme_set.cpp -- CAIMnemeSet: filing, the stepping of mnemes and
// groups, the summary figures, the finders and the dump.
#include "ai/runtime/ai_mneme_set.h"

#include <cstdio>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_mneme.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_root.h"
#include "kernel/trace.h"

// Files mnemes and the groups that follow them in doubly linked lists, one pair per kind, and
// refreshes them in small slices. Update advances a cycle: StepMnemes and StepGroups handle one
// object per call through shared cursors, then MakeGroups, Centre and Count each walk the lists in
// a single call. The order matters, since emptied mnemes are gone before new groups are bound and
// before the figures are taken. The restart state ends a cycle, and the next call puts the cursors
// back on kind 0. Whatever removes an object has to move its cursor on and clear the pointers that
// name it before the delete.
uint32_t CAIMnemeSet::ListOf(int32_t kind, const char* operation) const {
    // The test is made on the signed value, because the cast below would turn -1 into 4294967295.
    if (kind < 0 || kind >= int32_t(kMnemeKinds))
        trace_Error("Kind %d has none of the %u mneme lists on %s %X::%s()", kind, kMnemeKinds, GetClassName(),
                    aiRoot_OffsetOf(this), operation);
    return uint32_t(kind);
}

void CAIMnemeSet::AddMneme(CAIMneme* m) {
    const uint32_t k = ListOf(m->kind, "AddMneme");
    if (setPlayer == -1) setPlayer = m->team;
    // The new mneme goes in front of the list, and the cursor only runs forward. One added to the
    // list being stepped therefore waits for the next cycle, while one added to a later kind still
    // gets its turn in this one.
    m->prevMneme = nullptr;
    m->nextMneme = mnemeLists[k];
    if (mnemeLists[k]) mnemeLists[k]->prevMneme = m;
    mnemeLists[k] = m;
}

void CAIMnemeSet::AddArtefact(CAIActor* actor) {
    const uint32_t k = ListOf(int32_t(actor->Kind()), "AddArtefact");
    const int32_t group = actor->GetGroupId();
    if (group != -1) {
        // New mnemes are pushed at the head, so if two carry the same group id the newer one takes
        // the actor.
        for (CAIMneme* m = mnemeLists[k]; m; m = m->nextMneme) {
            if (m->groupId == group) {
                m->AddMember(actor);
                return;
            }
        }
    }
    CAIMneme* m = new CAIMneme();
    // The member goes in before the filing, because AddMneme reads the mneme's kind and team.
    m->AddMember(actor);
    AddMneme(m);
}

// ---- Stepping ---------------------------------------------------------------------------------

int32_t CAIMnemeSet::Update() {
    // A new set starts in the restart state, so its first call only places the cursors and answers
    // MNEMESET_MNEMES. The planner can therefore take a MNEMESET_RESTART answer as the end of a
    // full cycle.
    switch (setState) {
    case MNEMESET_MNEMES: StepMnemes(); break;
    case MNEMESET_GROUPS: StepGroups(); break;
    case MNEMESET_NEW_GROUPS:
        MakeGroups();
        setState = MNEMESET_CENTRE;
        break;
    case MNEMESET_CENTRE:
        Centre();
        setState = MNEMESET_COUNTS;
        break;
    case MNEMESET_COUNTS:
        Count();
        setState = MNEMESET_RESTART;
        if (gAiMnemeSetTracing) Dump();
        break;
    default:
        setState = MNEMESET_MNEMES;
        kindCursor = 0;
        mnemeCursor = mnemeLists[0];
        groupCursor = groupLists[0];
        break;
    }
    return setState;
}

void CAIMnemeSet::ForgetMneme(CAIMneme* gone, CAIMneme* absorber, int32_t group) {
    // Works only while the mneme is still linked and the mnemes of one group stand next to each
    // other. The group id comes in as an argument because an emptied mneme no longer has it; for
    // -1, or when the next mneme belongs to another group, the head becomes null.
    CAIMneme* const nextHead =
        group != -1 && gone->nextMneme && gone->nextMneme->groupId == group ? gone->nextMneme : nullptr;
    for (CAIMnemePtr* list : groupLists) {
        for (CAIMnemePtr* g = list; g; g = g->nextGroup) {
            // The two tests are independent, since a group may name the same mneme both as its
            // head and as the one it follows.
            if (g->headMneme == gone) g->headMneme = nextHead;
            if (g->mneme == gone) g->mneme = absorber;
        }
    }
    // StepMnemes has already moved the cursor by now; this covers a call made while it still
    // stands on the mneme.
    if (mnemeCursor == gone) mnemeCursor = gone->nextMneme;
}

// One mneme step; a settled mneme moves the cursor on, an empty one is
// destroyed; past the last list the groups' turn begins.
void CAIMnemeSet::StepMnemes() {
    if (CAIMneme* m = mnemeCursor) {
        const int32_t group = m->groupId;  // an emptied mneme forgets it
        const int32_t s = m->Update(this);
        if (s == MNEME_EMPTY) {
            mnemeCursor = m->nextMneme;
            ForgetMneme(m, nullptr, group);
            // A mneme without a predecessor should be the head of the list being stepped; the
            // comparison keeps another list's head from being overwritten.
            if (m->prevMneme)
                m->prevMneme->nextMneme = m->nextMneme;
            else if (kindCursor < kMnemeKinds && mnemeLists[kindCursor] == m)
                mnemeLists[kindCursor] = m->nextMneme;
            if (m->nextMneme) m->nextMneme->prevMneme = m->prevMneme;
            delete m;
        } else if (s == MNEME_SETTLED || s < MNEME_START || s > MNEME_EMPTY) {
            // A state outside the known range counts as settled, so the cursor can't stick on it.
            // In the states between, the cursor stays and the same mneme is stepped again next
            // call.
            mnemeCursor = m->nextMneme;
        }
    }
    // Empty lists cost no extra call: with kinds 1 to 3 empty, the end of list 0 leads straight to
    // list 4. When kindCursor reaches 5 it wraps to 0 and the state changes.
    while (!mnemeCursor) {
        if (++kindCursor >= kMnemeKinds) {
            kindCursor = 0;
            mnemeCursor = mnemeLists[0];
            groupCursor = groupLists[0];
            setState = MNEMESET_GROUPS;
            return;
        }
        mnemeCursor = mnemeLists[kindCursor];
    }
}

// One group step; a group through its reset moves the cursor on, a lost
// one is kept while goals use it and destroyed otherwise.
void CAIMnemeSet::StepGroups() {
    if (CAIMnemePtr* g = groupCursor) {
        const int32_t s = g->Update();
        if (s == MNEMEPTR_LOST) {
            groupCursor = g->nextGroup;
            // A lost group still in use stays linked and is looked at again in the next cycle,
            // until its use count is 0.
            if (g->useCount == 0) {
                if (g->prevGroup)
                    g->prevGroup->nextGroup = g->nextGroup;
                else if (kindCursor < kMnemeKinds && groupLists[kindCursor] == g)
                    groupLists[kindCursor] = g->nextGroup;
                if (g->nextGroup) g->nextGroup->prevGroup = g->prevGroup;
                DestroyGroup(g);
            }
        } else if (s == MNEMEPTR_RESET || s < MNEMEPTR_PRUNE || s > MNEMEPTR_LOST) {
            groupCursor = g->nextGroup;
        }
    }
    while (!groupCursor) {
        if (++kindCursor >= kMnemeKinds) {
            kindCursor = 0;
            setState = MNEMESET_NEW_GROUPS;
            return;
        }
        groupCursor = groupLists[kindCursor];
    }
}

// No mneme keeps following a group that goes; its members are let go by
// the group's destructor.
void CAIMnemeSet::DestroyGroup(CAIMnemePtr* group) {
    // All kinds are searched, not just the group's own. A mneme cleared here has no group, so
    // MakeGroups gives it a new one.
    for (CAIMneme* list : mnemeLists)
        for (CAIMneme* m = list; m; m = m->nextMneme)
            if (m->trackedGroup == group) m->trackedGroup = nullptr;
    // The caller has already taken the group out of its list; clearing its links keeps the
    // destructor from reaching its former neighbours.
    group->nextGroup = group->prevGroup = nullptr;
    delete group;
}

void CAIMnemeSet::MakeGroups() {
    for (uint32_t k = 0; k < kMnemeKinds; ++k) {
        for (CAIMneme* m = mnemeLists[k]; m; m = m->nextMneme) {
            if (m->trackedGroup) continue;
            CAIMnemePtr* g = new CAIMnemePtr();
            g->Bind(m);
            g->nextGroup = groupLists[k];
            if (groupLists[k]) groupLists[k]->prevGroup = g;
            groupLists[k] = g;
        }
    }
}

void CAIMnemeSet::Centre() {
    float sx = 0.0f, sy = 0.0f, weight = 0.0f;
    for (const CAIMneme* list : mnemeLists) {
        for (const CAIMneme* m = list; m; m = m->nextMneme) {
            // Each mneme weighs as much as its members: 3 members at x 10 and 1 at x 30 give (30 +
            // 30) / 4 = 15. A set without members gets (0, 0) instead of a division by zero.
            const float w = float(m->memberCount);
            sx += m->centreX * w;
            sy += m->centreY * w;
            weight += w;
        }
    }
    meanX = weight > 0.0f ? sx / weight : 0.0f;
    meanY = weight > 0.0f ? sy / weight : 0.0f;
}

void CAIMnemeSet::Count() {
    headTotal = mnemeTotal = 0;
    for (uint32_t k = 0; k < kMnemeKinds; ++k) {
        headCounts[k] = mnemeCounts[k] = 0;
        for (CAIMneme* m = mnemeLists[k]; m; m = m->nextMneme) {
            mnemeCounts[k] += 1;
            // Only the mneme that is its own head counts, so a group split over several mnemes
            // adds one head.
            if (CAIMneme::Head(m) == m) headCounts[k] += 1;
        }
        headTotal += headCounts[k];
        mnemeTotal += mnemeCounts[k];
    }
}

// ---- Finders ------------------------------------------------------------------------------------

CAIMnemePtr* CAIMnemeSet::FirstFrom(const CAIMneme* mneme, const CAIMnemePtr* after) const {
    // With `after` given, the mneme's kind is not looked at. `after` must still be linked, or the
    // search leaves the list.
    if (after) return after->nextGroup;
    const int32_t k = mneme->kind;
    return k >= 0 && k < int32_t(kMnemeKinds) ? groupLists[k] : nullptr;
}

// Passing each result back as `after` walks through all the matches.
CAIMnemePtr* CAIMnemeSet::FindGroupOf(const CAIMneme* mneme, const CAIMnemePtr* after) const {
    for (CAIMnemePtr* g = FirstFrom(mneme, after); g; g = g->nextGroup)
        if (g->mneme == mneme) return g;
    return nullptr;
}

CAIMnemePtr* CAIMnemeSet::FindGroupOfHead(CAIMneme* mneme, const CAIMnemePtr* after) const {
    // Comparing heads lets any mneme of a run find the group, not just the one it follows.
    const CAIMneme* head = CAIMneme::Head(mneme);
    for (CAIMnemePtr* g = FirstFrom(mneme, after); g; g = g->nextGroup)
        if (g->headMneme == head) return g;
    return nullptr;
}

CAIMnemePtr* CAIMnemeSet::FindSettledGroup(const CAIMneme* mneme, const CAIMnemePtr* after) const {
    // Both pointers can be null after ForgetMneme, and two nulls would compare equal, hence the
    // first test.
    for (CAIMnemePtr* g = FirstFrom(mneme, after); g; g = g->nextGroup)
        if (g->mneme && g->mneme == g->headMneme) return g;
    return nullptr;
}

// ---- The dump ------------------------------------------------------------------------------------

namespace {

// The text goes through "%s" so that a percent sign in it is not read as a format.
void TraceLine(void* /*context*/, const char* text) { trace_Print("%s", text); }

}  // namespace

void CAIMnemeSet::Dump(void (*line)(void* context, const char* text), void* context) const {
    if (!line) line = TraceLine;
    // One buffer serves every line, so a `line` function that keeps the text has to copy it.
    char text[kTraceTextSize];
    snprintf(text, sizeof text, "MnemeSet %X player %d state %d: %u mnemes, %u heads, mean (%.3f, %.3f)",
             aiRoot_OffsetOf(this), setPlayer, setState, mnemeTotal, headTotal, double(meanX), double(meanY));
    line(context, text);
    for (uint32_t k = 0; k < kMnemeKinds; ++k) {
        for (const CAIMneme* m = mnemeLists[k]; m; m = m->nextMneme) {
            snprintf(text, sizeof text,
                     "  mneme %X kind %d group %d team %d members %u circle (%.3f, %.3f) r %.3f state %d",
                     aiRoot_OffsetOf(m), m->kind, m->groupId, m->team, m->memberCount, double(m->centreX),
                     double(m->centreY), double(m->radius), m->mnemeState);
            line(context, text);
        }
        for (const CAIMnemePtr* g = groupLists[k]; g; g = g->nextGroup) {
            snprintf(text, sizeof text,
                     "  group %X kind %d state %d current %u initial %u circle (%.3f, %.3f) r %.3f use %d "
                     "pressure enemy %.3f own %.3f",
                     aiRoot_OffsetOf(g), g->kind, g->trackState, g->currentCount, g->initialCount,
                     double(g->centreX), double(g->centreY), double(g->radius), g->useCount,
                     double(g->enemyPressure), double(g->ownPressure));
            line(context, text);
        }
    }
}
