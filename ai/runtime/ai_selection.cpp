// ai_selection.cpp -- selection sets.
#include "ai/runtime/ai_selection.h"

#include <cstdint>
#include <utility>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_root.h"
#include "kernel/trace.h"

// Keeps an unordered array of artefact pointers that the set owns, though not the artefacts
// themselves. The array has to be sized by Reserve or CopyFrom before Add can store anything, and
// removal fills the hole with the last member, so positions change. Marks are bits in the
// artefacts' own state, shared by all sets holding them: unmark both sets, mark one, and
// RemoveUnmarked on the other leaves their intersection, RemoveMarked the difference.
CAISelectionSet::~CAISelectionSet() { aiRoot_Free(items); }

// Old members are not carried over and count is left as it was, which is why CopyFrom zeroes count
// before calling this.
void CAISelectionSet::Reserve(int32_t n) {
    if (n < 0) n = 0;
    // The byte count must not wrap to a small block under a large capacity.
    const uint64_t bytes = uint64_t(n) * sizeof(CAIArtefact*);
    // With 8-byte pointers, 536870912 members would need 4294967296 bytes, which wraps to 0 in 32
    // bits.
    if (bytes > UINT32_MAX) trace_Error("Out of memory");
    aiRoot_Free(items);
    items = static_cast<CAIArtefact**>(aiRoot_NewBuffer(uint32_t(bytes)));
    capacity = n;
}

void CAISelectionSet::Add(CAIArtefact* object) {
    if (count >= capacity)
        trace_Error("Set full on %s %X::Add()", GetClassName(), aiRoot_OffsetOf(this));
    items[count++] = object;
}

void CAISelectionSet::CopyFrom(const CAISelectionSet* other) {
    count = 0;
    if (other->count == 0) return;
    // An array that is already large enough is reused, so capacity never shrinks here.
    if (!items || capacity < other->count) Reserve(other->count);
    for (int32_t i = 0; i < other->count; ++i) items[i] = other->items[i];
    count = other->count;
}

void CAISelectionSet::Remove(CAIArtefact* object) {
    for (int32_t i = 0; i < count; ++i) {
        if (items[i] == object) {
            // Only the first match goes; a duplicate added earlier stays in the set.
            items[i] = items[--count];
            return;
        }
    }
    trace_Error("Not in set on %s %X::Remove()", GetClassName(), aiRoot_OffsetOf(this));
}

template <typename Test>
void CAISelectionSet::RemoveWhere(Test test) {
    // Removing b from a, b, c, d leaves a, d, c: i stays at 1 so that d is tested before moving
    // on.
    int32_t i = 0;
    while (i < count) {
        if (test(items[i]))
            items[i] = items[--count];  // the moved member is tested in turn
        else
            ++i;
    }
}

void CAISelectionSet::RemoveInactive() {
    RemoveWhere([](const CAIArtefact* a) { return a->Condition() != 0; });
}
void CAISelectionSet::RemoveUnmarked() {
    RemoveWhere([](const CAIArtefact* a) { return !a->IsMarked(); });
}
void CAISelectionSet::RemoveMarked() {
    RemoveWhere([](const CAIArtefact* a) { return a->IsMarked(); });
}

void CAISelectionSet::Mark() {
    for (int32_t i = 0; i < count; ++i) items[i]->state |= kArtefactMarkBit;
}
void CAISelectionSet::Unmark() {
    for (int32_t i = 0; i < count; ++i) items[i]->state &= ~kArtefactMarkBit;
}

int CAISelectionSet::AnyMarked() const {
    for (int32_t i = 0; i < count; ++i)
        if (items[i]->IsMarked()) return 1;
    return 0;
}
int CAISelectionSet::AnyUnmarked() const {
    for (int32_t i = 0; i < count; ++i)
        if (!items[i]->IsMarked()) return 1;
    return 0;
}

int CAISelectionSet::Contains(const CAIArtefact* object) const {
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == object) return 1;
    return 0;
}

// A negative start counts as 0 and one past the end answers -1. To walk through all matches, pass
// the last answer + 1.
int32_t CAISelectionSet::FindKindOf(uint32_t classId, int32_t start) const {
    for (int32_t i = start < 0 ? 0 : start; i < count; ++i)
        if (items[i]->IsKindOf(classId)) return i;
    return -1;
}
int32_t CAISelectionSet::FindClass(uint32_t classId, int32_t start) const {
    for (int32_t i = start < 0 ? 0 : start; i < count; ++i)
        if (items[i]->IsClass(classId)) return i;
    return -1;
}

// Each pass swaps its matches to position k and the next starts behind them, so a human leader
// stays among the leaders. Whatever no pass picks ends up last. Order within a group can change:
// model 1, model 2, human becomes human, model 2, model 1.
void CAISelectionSet::SortForOrder() {
    int32_t k = 0;
    auto pass = [&](auto qualifies) {
        for (int32_t i = k; i < count; ++i) {
            if (qualifies(items[i])) {
                std::swap(items[i], items[k]);
                ++k;
            }
        }
    };
    pass([](const CAIArtefact* a) { return (a->state & kArtefactLeaderBit) != 0; });
    pass([](const CAIArtefact* a) { return a->Kind() == ARTEFACT_HUMAN; });
    pass([](const CAIArtefact* a) { return a->Kind() == ARTEFACT_VEHICLE; });
    pass([](const CAIArtefact* a) { return a->Kind() == ARTEFACT_MODEL; });
}
