// A line-up on the running battle: placed by a first order, it forms up;
// ordered 12 cells away, it gathers, marches along its path, turns to the
// heading it was given and settles with every member on its slot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/agents/ai_formation.h"
#include "ai/agents/tests/formation_world.h"
#include "ai/runtime/ai_kernel.h"
#include "engine3d/ai3d_fake.h"

namespace {

using FormationMarch = FormationWorld;

// The states in the order the formation passed through them.
struct MarchRun {
    std::vector<int32_t> states;
    float farthestAnchorStep = 0.0f;
    bool settled = false;
};

MarchRun RunUntilSettled(CAIBattleHarness& battle, const CAIFormation* f, int maxTicks) {
    MarchRun run;
    run.states.push_back(f->state);
    float last[2] = {f->anchor[0], f->anchor[1]};
    for (int t = 0; t < maxTicks && f->state != FORMATION_SETTLED; ++t) {
        battle.Tick();
        if (f->state != run.states.back()) run.states.push_back(f->state);
        run.farthestAnchorStep = std::max(run.farthestAnchorStep, std::hypot(f->anchor[0] - last[0], f->anchor[1] - last[1]));
        last[0] = f->anchor[0], last[1] = f->anchor[1];
    }
    run.settled = f->state == FORMATION_SETTLED;
    return run;
}

// Within a pace of its slot point.
void ExpectOnSlots(const CAIFormation* f) {
    for (uint32_t i = 0; i < f->memberCount; ++i) {
        const CAIActor* a = f->Member(int32_t(i));
        float p[2];
        FormationWorld::Slot(f, int32_t(i), p);
        EXPECT_LT(std::hypot(a->x - p[0], a->y - p[1]), 0.16f) << "member " << i << " slot " << f->MemberData(int32_t(i)).slot;
    }
}

TEST_F(FormationMarch, LineUpOfSixteenFormsUpMarchesTwelveCellsTurnsAndSettlesOnItsSlots) {
    auto* f = Make<CAILineUp>(16);
    Join(f, 16, 100.0f, 100.0f);
    f->SetDestination(-1.0f, -1.0f, kFormationNoHeading);
    const MarchRun formed = RunUntilSettled(*battle, f, 60 * 20);
    ASSERT_TRUE(formed.settled) << "state " << f->state;
    ExpectOnSlots(f);

    const float from[2] = {f->anchor[0], f->anchor[1]};
    const float to[2] = {from[0] + 12.0f, from[1]};
    f->SetDestination(to[0], to[1], 1024);
    EXPECT_EQ(f->state, FORMATION_AWAITING_PATH);
    const MarchRun marched = RunUntilSettled(*battle, f, 120 * 20);
    ASSERT_TRUE(marched.settled) << "state " << f->state;

    // Waiting for the path, then (the march starts ahead of it) straight on
    // or after gathering, then the march, the settling and the rest.
    std::vector<int32_t> states = marched.states;
    if (states.size() > 2 && states[1] == FORMATION_GATHERING) states.erase(states.begin() + 1);
    EXPECT_EQ(states, (std::vector<int32_t>{FORMATION_AWAITING_PATH, FORMATION_MARCHING, FORMATION_SETTLING,
                                           FORMATION_SETTLED}));
    EXPECT_EQ(f->heading, 1024);
    // The march ends with the last leg: the anchor never steps past the
    // carrot, which stands on the destination by then.
    EXPECT_LT(std::hypot(f->anchor[0] - to[0], f->anchor[1] - to[1]), 2.0f);
    EXPECT_GT(f->anchor[0] - from[0], 10.0f);
    // The anchor moves a step a second, never jumps.
    EXPECT_LE(marched.farthestAnchorStep, f->stepLength + 1e-4f);
    ExpectOnSlots(f);
}

// A settled line-up rests: a minute on, once no member has anything left
// to do, each member stands at ease in its own set of animations, and the
// formation thinks no more.
TEST_F(FormationMarch, SettledLineUpStandsAtEaseAfterAMinute) {
    auto* f = Make<CAILineUp>(8);
    const std::vector<CAIHuman*> men = Join(f, 8, 60.0f, 60.0f);
    men[3]->characterType = 0x0200;
    f->SetDestination(-1.0f, -1.0f, kFormationNoHeading);
    ASSERT_TRUE(RunUntilSettled(*battle, f, 60 * 20).settled);
    const uint32_t settled = f->settleTick;
    EXPECT_EQ(settled, ai_kernel.tick);
    auto eased = [] {
        std::vector<Ai3dCall> out;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == "anim_Start") out.push_back(c);
        return out;
    };
    battle->Run(59 * 20);
    EXPECT_TRUE(eased().empty());
    EXPECT_NE(f->dueTick, 0u);
    battle->Run(6 * 20);
    const std::vector<Ai3dCall> calls = eased();
    ASSERT_EQ(calls.size(), men.size());
    for (size_t i = 0; i < men.size(); ++i) {
        EXPECT_EQ(calls[i].ints[0], f->Member(int32_t(i))->object3D) << i;
        EXPECT_EQ(uint32_t(calls[i].ints[1]), f->Member(int32_t(i)) == men[3] ? 0x0227u : 39u) << i;
    }
    EXPECT_EQ(f->dueTick, 0u);
    EXPECT_EQ(f->state, FORMATION_SETTLED);
}

}  // namespace
