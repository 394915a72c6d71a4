// ai_mneme.h -- CAIMneme, one remembered cluster of a side's troops: living
// artefacts of one kind, one owner and one group (a soldier's unit), with
// its bounding circle and its summed fighting rating.  A mneme steps one
// state per call: it merges with the next mneme of its group, drops members
// that died or changed group, finds its circle and splits in two when its
// group has spread out.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIActor;
class CAIMnemePtr;
class CAIMnemeSet;

// mnemeState values.
enum : int32_t {
    MNEME_START = 0,
    MNEME_MERGE = 1,
    MNEME_REFRESH = 2,
    MNEME_CIRCLE = 3,
    MNEME_SPLIT_TEST = 4,
    MNEME_HALF_B = 5,
    MNEME_HALF_A = 6,
    MNEME_SPLIT = 7,
    MNEME_SETTLED = 8,
    MNEME_EMPTY = 9,
};

// A split is kept when it brings a half's radius nearer to this.
constexpr float kMnemeIdealRadius = 1.024f;

class CAIMneme : public CAIObject {
    AI_CLASS(CAIMneme, CAIObject)
public:
    // Frees the member array.
    ~CAIMneme() override;

    // The first member fixes the capacity (its group's size, at least 1),
    // the kind, the team and the group; a full array grows.
    void AddMember(CAIActor* actor);
    // Swap-removes the actor (nothing when it is not a member); the last one
    // out leaves the mneme without group, kind, team or array.
    void RemoveMember(CAIActor* actor);
    // The first mneme of this one's group run in its kind list; a mneme of
    // group -1 is its own head.
    static CAIMneme* Head(CAIMneme* mneme);
    // The next mneme when it has the same group (not -1), else none.
    CAIMneme* NextOfGroup() const;
    // The first mneme after this one's group run (for group -1 the next).
    CAIMneme* AfterGroup() const;
    // One step of the state machine; answers the new state.  A merge victim
    // is destroyed here: with the set that holds this mneme given, every
    // tracked group that names the victim moves on first.
    int32_t Update(CAIMnemeSet* set = nullptr);

    int32_t mnemeState = MNEME_SETTLED;
    int32_t kind = 0;
    int32_t team = -1;
    CAIActor** members = nullptr;
    uint32_t memberCount = 0;
    int32_t memberCapacity = 0;
    int32_t groupId = -1;
    float centreX = 0.0f, centreY = 0.0f, radius = 0.0f;
    float endAX = 0.0f, endAY = 0.0f, endBX = 0.0f, endBY = 0.0f;
    CAIMneme* nextMneme = nullptr;
    CAIMneme* prevMneme = nullptr;
    float rating = 0.0f;
    CAIMnemePtr* trackedGroup = nullptr;

private:
    void Append(CAIActor* actor);
    void RemoveAt(uint32_t index);
    int32_t Merge(CAIMnemeSet* set);
    int32_t Refresh();
    int32_t Circle();
    int32_t SplitTest();
    int32_t HalfCircle(int half);
    int32_t Split();
};

// The trace switches of the perception memory ("Mneme_Tracing",
// "MnemePtr_Tracing", "MnemeSet_Tracing").
extern int32_t gAiMnemeTracing;
extern int32_t gAiMnemePtrTracing;
extern int32_t gAiMnemeSetTracing;

// Registers CAIMneme, CAIMnemePtr, CAIMnemeSet and CAIProximity with the
// three trace switches (from the boot sequence).
void aiMneme_Register();
