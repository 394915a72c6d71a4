// ai_mneme_set.h -- CAIMnemeSet, one player's perception memory of its own
// troops: its mnemes and tracked groups, listed per artefact kind, stepped a
// little per call (mnemes, then groups, then new groups for new mnemes, the
// weighted centre and the counts), and the finders that the planner and the
// goals use.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIActor;
class CAIMneme;
class CAIMnemePtr;
class CAIStrateejomat;

// Artefact kinds 0-4 each have a list.
constexpr uint32_t kMnemeKinds = 5;

// setState values.
enum : int32_t {
    MNEMESET_MNEMES = 0,
    MNEMESET_GROUPS = 1,
    MNEMESET_NEW_GROUPS = 2,
    MNEMESET_CENTRE = 3,
    MNEMESET_COUNTS = 4,
    MNEMESET_RESTART = 5,
};

class CAIMnemeSet : public CAIObject {
    AI_CLASS(CAIMnemeSet, CAIObject)
public:
    // The lists are not freed: everything goes with the AI heap.
    ~CAIMnemeSet() override = default;

    // Pushes the mneme onto the head of its kind's list; the set's player,
    // if still -1, becomes the mneme's team.  A kind without a list is fatal.
    void AddMneme(CAIMneme* mneme);
    // Files the actor: into the mneme of its kind with its group id, or a
    // new one (always a new one for group -1).
    void AddArtefact(CAIActor* actor);
    // One step; answers the new state.
    int32_t Update();

    // The first tracked group, from the one after `after` (else from the
    // head of the mneme's kind list), that follows exactly that mneme.
    CAIMnemePtr* FindGroupOf(const CAIMneme* mneme, const CAIMnemePtr* after) const;
    // ... whose head mneme is the head of the mneme's group run.
    CAIMnemePtr* FindGroupOfHead(CAIMneme* mneme, const CAIMnemePtr* after) const;
    // ... that follows its own head mneme (the mneme picks the kind list).
    CAIMnemePtr* FindSettledGroup(const CAIMneme* mneme, const CAIMnemePtr* after) const;

    // Before a mneme is destroyed: every group that names it moves on, as
    // head to the next mneme of its group (which was `group`), as followed
    // mneme to `absorber` (none when it emptied).
    void ForgetMneme(CAIMneme* gone, CAIMneme* absorber, int32_t group);

    // The set's mnemes and groups, a line each, to `line` (the trace log's
    // trace_Print when none is given).
    void Dump(void (*line)(void* context, const char* text) = nullptr, void* context = nullptr) const;

    int32_t setPlayer = -1;
    CAIStrateejomat* setPlanner = nullptr;
    int32_t setState = MNEMESET_RESTART;
    CAIMneme* mnemeLists[kMnemeKinds] = {};
    CAIMnemePtr* groupLists[kMnemeKinds] = {};
    uint32_t kindCursor = 0;
    CAIMneme* mnemeCursor = nullptr;
    CAIMnemePtr* groupCursor = nullptr;
    float meanX = 0.0f, meanY = 0.0f;
    uint32_t headCounts[kMnemeKinds] = {};
    uint32_t mnemeCounts[kMnemeKinds] = {};
    uint32_t headTotal = 0;
    uint32_t mnemeTotal = 0;

private:
    uint32_t ListOf(int32_t kind, const char* operation) const;
    void StepMnemes();
    void StepGroups();
    void MakeGroups();
    void Centre();
    void Count();
    void DestroyGroup(CAIMnemePtr* group);
    CAIMnemePtr* FirstFrom(const CAIMneme* mneme, const CAIMnemePtr* after) const;
};
