// ai_selection.h -- CAISelectionSet: a counted array of references to AI
// objects on the AI heap (the members or the targets of an order), with the
// mark-bit operations that partition a selection and its ordering for orders.
//
// Members are artefacts: the set reads their state words.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIArtefact;

class CAISelectionSet : public CAIObject {
    AI_CLASS(CAISelectionSet, CAIObject)
public:
    ~CAISelectionSet() override;

    // A new zeroed array of n references; the old one is given back.
    void Reserve(int32_t n);
    // Full set: fatal (the array is never written past its capacity).
    void Add(CAIArtefact* object);
    void CopyFrom(const CAISelectionSet* other);
    // Fatal when the object is not a member.
    void Remove(CAIArtefact* object);
    void RemoveInactive();
    void RemoveUnmarked();
    void RemoveMarked();
    void Mark();
    void Unmark();
    int AnyMarked() const;
    int AnyUnmarked() const;
    int Contains(const CAIArtefact* object) const;
    int32_t FindKindOf(uint32_t classId, int32_t start) const;
    int32_t FindClass(uint32_t classId, int32_t start) const;
    void Clear() { count = 0; }
    // Leaders first, then humans, vehicles, models and buildings.
    void SortForOrder();

    CAIArtefact** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

private:
    template <typename Test>
    void RemoveWhere(Test test);
};
