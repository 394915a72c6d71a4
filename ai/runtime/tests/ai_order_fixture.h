// Test actors, agents and a player for the order tests: soldiers that join
// and leave agents as a soldier class does, agents that walk their members
// to the destination a step a tick, a vehicle whose crew the model calls
// list, and a player whose class choice the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_selection.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_model.h"

namespace aitest {

// (member actor, again) of every step, in order.
inline std::vector<std::pair<CAIActor*, int>> gSteps;
// The crews of the test vehicles.
inline std::map<const CAIArtefact*, std::vector<CAIArtefact*>> gCrews;

class CTestSoldier : public CAIActor {
    AI_CLASS(CTestSoldier, CAIActor)
public:
    CTestSoldier() { SetKind(ARTEFACT_HUMAN); }
    int JoinAgent(CAIAgent* g) override {
        if (refuse) return 0;
        if (agent) LeaveAgent(agent);
        SetAgent(this, g, g->AddMember(this));
        return 1;
    }
    void LeaveAgent(CAIAgent* g) override {
        if (g != agent || keep) return;
        const int32_t i = memberIndex;
        SetAgent(this, nullptr, 0);
        g->RemoveMember(i);
    }
    float GetRank() const override { return rank; }
    float GetRating() const override { return rating; }
    bool refuse = false;  // JoinAgent answers 0
    bool keep = false;    // LeaveAgent does nothing, as the base does
    float rank = 0.0f;
    float rating = 1.0f;
};

// A vehicle: a model whose crew the model calls list.
class CTestVehicle : public CAIModel {
    AI_CLASS(CTestVehicle, CAIModel)
public:
    CTestVehicle() { SetKind(ARTEFACT_VEHICLE); }
    int JoinAgent(CAIAgent* g) override {
        SetAgent(this, g, g->AddMember(this));
        return 1;
    }
};

// Walks each member one unit a step towards the destination; a member that
// arrives is done.  With `answer` set, every step answers it instead.
class CWalkAgent : public CAIAgent {
    AI_CLASS(CWalkAgent, CAIAgent)
public:
    int StepMember(int32_t i, int again) override {
        CAIActor* a = Member(i);
        gSteps.emplace_back(a, again);
        if (answer) return answer;
        const float dx = destX - a->x, dy = destY - a->y, d = std::sqrt(dx * dx + dy * dy);
        if (d > 1.0f) {
            a->x += dx / d;
            a->y += dy / d;
            return 3;
        }
        a->x = destX;
        a->y = destY;
        MemberDone(i);
        return 1;
    }
    void SetDestination(float x, float y, int32_t /*facing*/) override {
        destX = x;
        destY = y;
    }
    void Start() override {
        CAIAgent::Start();
        starts += 1;
        for (uint32_t i = 0; i < memberCount; ++i) CAIActor::WakeForAgent(Member(int32_t(i)), this);
    }
    float destX = 0.0f, destY = 0.0f;
    int starts = 0;
    int answer = 0;
};

class CFormationAgent : public CWalkAgent {
    AI_CLASS(CFormationAgent, CWalkAgent)
public:
    CFormationAgent() { agentFlags |= kAgentReusable; }
};

class CStrollAgent : public CWalkAgent {
    AI_CLASS(CStrollAgent, CWalkAgent)
};

// Chooses the requested class; may mark members to leave them out of the
// round (every member but the first, or all of them).
class CTestPlayer : public CAIPlayer {
    AI_CLASS(CTestPlayer, CAIPlayer)
public:
    const AIClassEntry* ChooseAgentClass(const AIClassEntry* requested, CAISelectionSet* members,
                                         CAISelectionSet* /*targets*/) override {
        choices += 1;
        if (markAllButFirst)
            for (int32_t i = 1; i < members->count; ++i) members->items[i]->state |= kArtefactMarkBit;
        if (markAll) members->Mark();
        return refuseAll ? nullptr : requested;
    }
    int choices = 0;
    bool markAllButFirst = false;
    bool markAll = false;
    bool refuseAll = false;
};

inline void RegisterOrderClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    CTestSoldier::RegisterClass();
    CTestVehicle::RegisterClass();
    CWalkAgent::RegisterClass();
    CFormationAgent::RegisterClass();
    CStrollAgent::RegisterClass();
    CTestPlayer::RegisterClass();
}

inline CAIArtefact* FirstCrew(const CAIArtefact* model) {
    auto it = gCrews.find(model);
    return it == gCrews.end() || it->second.empty() ? nullptr : it->second.front();
}
inline CAIArtefact* NextCrew(const CAIArtefact* model, const CAIArtefact* occupant) {
    auto it = gCrews.find(model);
    if (it == gCrews.end()) return nullptr;
    for (size_t i = 0; i + 1 < it->second.size(); ++i)
        if (it->second[i] == occupant) return it->second[i + 1];
    return nullptr;
}

// The crews through the model calls, installed for the test's lifetime.
struct CrewCalls {
    CrewCalls() {
        static const AIModelCalls kCalls = [] {
            AIModelCalls calls = aiModel_Calls();
            calls.FirstOccupant = FirstCrew;
            calls.NextOccupant = NextCrew;
            return calls;
        }();
        aiModel_InstallCalls(&kCalls);
    }
    ~CrewCalls() {
        aiModel_InstallCalls(nullptr);
        gCrews.clear();
    }
};

struct OrderWorld : AIWorldScope {
    OrderWorld() {
        RegisterOrderClasses();
        gSteps.clear();
    }
    CTestSoldier* Soldier(int32_t owner, float x, float y) {
        CTestSoldier* s = new CTestSoldier();
        s->owner = owner;
        s->x = x;
        s->y = y;
        return s;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) ai_Tick();
    }
    static const AIClassEntry* Walk() { return CWalkAgent::sClassEntry; }
    static const AIClassEntry* Formation() { return CFormationAgent::sClassEntry; }
    static const AIClassEntry* Stroll() { return CStrollAgent::sClassEntry; }
};

}  // namespace aitest
