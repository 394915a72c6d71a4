// ai_worry.h -- harassing raids against a tracked group of enemies: the
// members gather where they stand, go to the group, each fights its share
// of it, and withdraw to a destination.  The second kind falls back past the
// enemy before it withdraws; the third raids as the first.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

class CAIMnemePtr;

// Raid states; the second kind's withdrawal is its state 4.
enum : int32_t {
    WORRY_GATHER = 0,
    WORRY_GO = 1,
    WORRY_FIGHT = 2,
    WORRY_WITHDRAW = 3,
    WORRY_FALL_BACK = 3,
    WORRY2_WITHDRAW = 4,
};

// What the three kinds share.  Each member entry's data word holds the
// member's assigned target (an actor), or none.
class CAIWorryRaid : public CAIAgent {
public:
    // No tracked group is let go of here: the registered kinds do it in
    // their own destructors.
    ~CAIWorryRaid() override = default;

    void Think() override;
    int StepMember(int32_t index, int again) override;
    // The start point is where the members stand now; the facing is not used.
    void SetDestination(float x, float y, int32_t facing) override;
    // Follows the group from now on (a previous one is let go); its targets
    // are built at the next Think.
    void SetGroup(CAIMnemePtr* group);
    // The targets made anew from the group's members (as many as there is
    // room for) and shared out among the members.
    void RebuildTargets();

    CAIActor* AssignedTarget(int32_t index) const { return static_cast<CAIActor*>(members[index].data); }
    // The stage where the members withdraw to the destination.
    int32_t WithdrawState() const { return fallsBack ? WORRY2_WITHDRAW : WORRY_WITHDRAW; }

    int32_t state = WORRY_GATHER;
    float startPoint[2] = {0.0f, 0.0f};
    float destination[2] = {0.0f, 0.0f};
    CAIMnemePtr* group = nullptr;
    int32_t seenVersion = 0;
    float targetCentre[2] = {kWorryUnknown, kWorryUnknown};
    int32_t fallBackHeading = 0;
    float fallBackDistance = 0.0f;
    float spreadRadius = 0.0f;
    int32_t counter = 0;

    static constexpr float kWorryUnknown = -3.4028235e38f;

protected:
    explicit CAIWorryRaid(bool fallsBackFirst) : fallsBack(fallsBackFirst) {}
    void LetGoOfGroup();

private:
    // After the fight, or when the group is gone: the fall-back or the
    // withdrawal, every member planning anew.
    void LeaveTheFight();
    int32_t JoinedWithin(const float* centre) const;
    bool AnyoneLeft() const;
    void OrderNear(int32_t index, const float* centre, int32_t costKind);
    int FallBackStep(int32_t index, int again);
    int WithdrawStep(int32_t index, int again);

    bool fallsBack;
};

class CAIWorry1 : public CAIWorryRaid {
    AI_CLASS(CAIWorry1, CAIAgent)
public:
    CAIWorry1() : CAIWorryRaid(false) {}
    ~CAIWorry1() override { LetGoOfGroup(); }
};

class CAIWorry2 : public CAIWorryRaid {
    AI_CLASS(CAIWorry2, CAIAgent)
public:
    CAIWorry2() : CAIWorryRaid(true) {}
    ~CAIWorry2() override { LetGoOfGroup(); }
};

class CAIWorry3 : public CAIWorryRaid {
    AI_CLASS(CAIWorry3, CAIAgent)
public:
    CAIWorry3() : CAIWorryRaid(false) {}
    ~CAIWorry3() override { LetGoOfGroup(); }
};
