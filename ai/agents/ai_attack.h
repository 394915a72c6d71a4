// ai_attack.h -- the attack family: a group sent against humans, vehicles
// or buildings, each member after a target of its own, and the order to
// leave a model, which moves the same way.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

class CAIArtefact;
class CAIModel;

// What each member of an attack keeps about its target: the target's
// movement mode and position when the member last aimed at it.
struct AIAttackMemberData {
    int32_t targetMode;
    float aimX, aimY;
    CAIArtefact* target;
};

class CAIAttack : public CAIAgent {
    AI_CLASS(CAIAttack, CAIAgent)
public:
    CAIAttack();

    // Members take the targets in turn: member i the target i mod count.
    void Start() override;
    // Every 2 s; out of members or targets the agent disbands.
    void Think() override;
    int StepMember(int32_t index, int again) override;

    // The nearest intact target that no other member holds becomes the
    // member's, and the member plans again; false when there is none.
    bool Retarget(int32_t index);
    AIAttackMemberData* Data(int32_t index) const { return static_cast<AIAttackMemberData*>(members[index].data); }

protected:
    void Aim(int32_t index, CAIArtefact* target);
};

// Against humans: sees and fights, chases what it cannot see.
class CAIAttackH : public CAIAttack {
    AI_CLASS(CAIAttackH, CAIAttack)
public:
    // As the attack's, after letting the dead go: members that fight leave
    // their agent's steps to their own opponents and do not come back to
    // see a target fall, and the fallen never step again.  A living member
    // whose target fell is sent after another.
    void Think() override;
    int StepMember(int32_t index, int again) override;
};

// Against a vehicle: the members are done at once.
class CAIAttackV : public CAIAttack {
    AI_CLASS(CAIAttackV, CAIAttack)
public:
    int StepMember(int32_t index, int again) override;
};

// Against a building with floor tiles: up to the top floor to set it
// alight, then out.
class CAIAttackBI : public CAIAttack {
    AI_CLASS(CAIAttackBI, CAIAttack)
public:
    void Think() override;
    int StepMember(int32_t index, int again) override;

    int32_t phase = 0;  // 0 going in, 1 leaving
};

// Against a building without floor tiles: to the wall to set it alight,
// then out.
class CAIAttackBE : public CAIAttack {
    AI_CLASS(CAIAttackBE, CAIAttack)
public:
    void Think() override;
    int StepMember(int32_t index, int again) override;

    int32_t phase = 0;

private:
    int FirstStepAtWall(int32_t index, CAIModel* building);
};

// Up to the top floor of the first target, then a note to the battle's
// event ring.
class CAIRaidBI : public CAIAttack {
    AI_CLASS(CAIRaidBI, CAIAttack)
public:
    void Think() override;
    int StepMember(int32_t index, int again) override;
};

// Everybody out of the first target, to a point around it.
class CAILeaveModel : public CAIAgent {
    AI_CLASS(CAILeaveModel, CAIAgent)
public:
    void Think() override;
    int StepMember(int32_t index, int again) override;
};

// The AI event that a raider's arrival posts.
constexpr int32_t kAiEventRaid = 5;
