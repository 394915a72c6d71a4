// The perception memory's tests: soldiers of numbered units, a world to put
// them in, a walk that checks a set's lists and every pointer into them,
// the set's dump as text for failure messages, and a driver that steps the
// sets and proximities as the planner does.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_mneme.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_mneme_set.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_proximity.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/tests/ai_world_scope.h"

namespace mnemetest {

// A soldier of a unit (group), with what the groups total.
class CUnitSoldier : public CAIActor {
    AI_CLASS(CUnitSoldier, CAIActor)
public:
    CUnitSoldier() {
        SetKind(ARTEFACT_HUMAN);
        state |= kArtefactHumanBit;
        radius = 0.25f;
        health = 10.0f;
        strength = 2.0f;
    }
    float GetRating() const override { return rating; }
    int32_t GetGroupId() const override { return unit; }
    int32_t GetGroupSize() const override { return unitSize; }
    float GetAttack() const override { return attack; }
    float GetDefence() const override { return defence; }
    int JoinAgent(CAIAgent* g) override {
        SetAgent(this, g, g->AddMember(this));
        return 1;
    }
    void Kill() {
        state &= ~kArtefactHumanBit;
        SetCondition(ARTEFACT_DEAD);
    }
    int32_t unit = -1;
    int32_t unitSize = 1;
    float rating = 1.0f;
    float attack = 3.0f;
    float defence = 2.0f;
};

inline void RegisterMnemeClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    CUnitSoldier::RegisterClass();
}

// The set's dump, a line each.
inline std::string DumpText(const CAIMnemeSet* set) {
    std::string text;
    set->Dump([](void* context, const char* line) { *static_cast<std::string*>(context) += std::string(line) + "\n"; },
              &text);
    return text;
}

// Walks every list of the set: links both ways, mnemes of the right kind,
// every group's head and followed mneme on the set's lists, every mneme's
// tracked group on them, and no actor pointing at a group that is not.
// The sanitizers do not watch inside the AI heap, so this walk does.
inline testing::AssertionResult SetIsConsistent(const CAIMnemeSet* set, const std::vector<CUnitSoldier*>& actors) {
    std::set<const CAIMneme*> mnemes;
    std::set<const CAIMnemePtr*> groups;
    auto fail = [set](const std::string& why) { return testing::AssertionFailure() << why << "\n" << DumpText(set); };
    for (uint32_t k = 0; k < kMnemeKinds; ++k) {
        const CAIMneme* prev = nullptr;
        for (const CAIMneme* m = set->mnemeLists[k]; m; m = m->nextMneme) {
            if (m->prevMneme != prev) return fail("a mneme's back link is wrong");
            if (!mnemes.insert(m).second) return fail("a mneme list loops");
            if (m->memberCount > 0 && m->kind != int32_t(k)) return fail("a mneme on another kind's list");
            if (m->memberCount > uint32_t(m->memberCapacity)) return fail("a mneme holds more than its room");
            prev = m;
        }
        const CAIMnemePtr* prevGroup = nullptr;
        for (const CAIMnemePtr* g = set->groupLists[k]; g; g = g->nextGroup) {
            if (g->prevGroup != prevGroup) return fail("a group's back link is wrong");
            if (!groups.insert(g).second) return fail("a group list loops");
            if (g->currentCount > uint32_t(g->currentCapacity)) return fail("a group holds more than its room");
            prevGroup = g;
        }
    }
    for (const CAIMnemePtr* g : groups) {
        if (g->headMneme && !mnemes.count(g->headMneme)) return fail("a group's head mneme is gone");
        if (g->mneme && !mnemes.count(g->mneme)) return fail("a group's followed mneme is gone");
    }
    for (const CAIMneme* m : mnemes)
        if (m->trackedGroup && !groups.count(m->trackedGroup)) return fail("a mneme's tracked group is gone");
    for (const CUnitSoldier* a : actors)
        if (a->trackedGroup && !groups.count(a->trackedGroup)) return fail("an actor points at a group that is gone");
    return testing::AssertionSuccess();
}

// Mnemes and groups of one kind list, in list order.
inline std::vector<CAIMneme*> Mnemes(const CAIMnemeSet* set, uint32_t kind = ARTEFACT_HUMAN) {
    std::vector<CAIMneme*> out;
    for (CAIMneme* m = set->mnemeLists[kind]; m; m = m->nextMneme) out.push_back(m);
    return out;
}
inline std::vector<CAIMnemePtr*> Groups(const CAIMnemeSet* set, uint32_t kind = ARTEFACT_HUMAN) {
    std::vector<CAIMnemePtr*> out;
    for (CAIMnemePtr* g = set->groupLists[kind]; g; g = g->nextGroup) out.push_back(g);
    return out;
}
inline std::set<CAIActor*> Members(CAIActor* const* list, uint32_t n) { return {list, list + n}; }

struct MnemeWorld : AIWorldScope {
    MnemeWorld() {
        RegisterMnemeClasses();
        gAiMnemeGroupsChanged = 0;
    }
    CUnitSoldier* Soldier(int32_t owner, int32_t unit, float x, float y, int32_t unitSize = 5) {
        auto* s = new CUnitSoldier();
        s->owner = owner;
        s->unit = unit;
        s->unitSize = unitSize;
        s->x = x;
        s->y = y;
        soldiers.push_back(s);
        return s;
    }
    // One set pass from wherever the set stands to its next restart state,
    // the set checked after every step; answers the number of calls.
    int Pass(CAIMnemeSet* set) {
        std::vector<CUnitSoldier*> own;
        for (CUnitSoldier* s : soldiers)
            if (set->setPlayer == -1 || s->owner == set->setPlayer) own.push_back(s);
        int calls = 0;
        do {
            set->Update();
            calls += 1;
            EXPECT_TRUE(SetIsConsistent(set, own)) << "after call " << calls << " in state " << set->setState;
        } while (set->setState != MNEMESET_RESTART && calls < 100000);
        return calls;
    }
    std::vector<CUnitSoldier*> soldiers;
};

// Players that are each other's enemies, with a set each, stepped as the
// planner steps them: the first pass files every living human, then each
// pass updates the sets to the end of their pass, deletes, makes and links
// the proximities.
struct TwoSides : MnemeWorld {
    explicit TwoSides(int players = 2) {
        for (int i = 0; i < players; ++i) {
            new CAIPlayer();
            sets[i] = new CAIMnemeSet();
            sets[i]->setPlayer = i;
        }
        count = uint32_t(players);
    }
    void PlannerPass() {
        if (first) {
            for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
                CAIActor* a = ai_kernel.actors[i];
                if (a->owner >= 0 && a->owner < kAIMaxPlayers && sets[a->owner] && (a->state & kArtefactHumanBit))
                    sets[a->owner]->AddArtefact(a);
            }
            first = false;
        }
        for (uint32_t p = 0; p < count; ++p) {
            sets[p]->Update();  // the restart
            Pass(sets[p]);
        }
        aiProximity_DeleteAll(&lists);
        makeAnswer = PROXIMITY_MORE;
        for (int guard = 0; makeAnswer == PROXIMITY_MORE && guard < 1000000; ++guard)
            makeAnswer = aiProximity_MakeStep(&lists, sets, count);
        if (makeAnswer == PROXIMITY_NO_GROUPS) return;
        while (aiProximity_LinkStep(&lists, count) != PROXIMITY_DONE) {
        }
    }
    std::string Dumps() const {
        std::string text;
        for (uint32_t p = 0; p < count; ++p) text += DumpText(sets[p]);
        return text;
    }
    CAIMnemeSet* sets[kAIMaxPlayers] = {};
    uint32_t count = 0;
    AIProximityLists lists = {};
    int32_t makeAnswer = PROXIMITY_MORE;
    bool first = true;
};

}  // namespace mnemetest
