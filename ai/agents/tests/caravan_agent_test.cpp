// The caravan: sharing the escorts out, carts setting off in file, escorts
// keeping station, and the ambush.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_caravan_agent.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_world_player.h"

namespace {

constexpr float kX = 120.0f, kY = 120.0f;

class Caravan : public AgentBattle {
protected:
    // A cart whose drive answers what the test says.
    CScriptedMover* Cart(float x, float y) {
        CScriptedMover* c = Mover(x, y);
        c->state = (c->state & ~(15u << kArtefactKindShift)) | (ARTEFACT_VEHICLE << kArtefactKindShift);
        c->owner = battle.Side(0)->index;
        c->radius = 0.3f;
        return c;
    }
    CAICaravanAgent* Make(std::initializer_list<CAIActor*> members) {
        auto* a = AgentBattle::Make<CAICaravanAgent>("CAICaravanAgent", members, 0);
        a->SetDestination(kX + 40.0f, kY, 0x7FFF);
        a->Start();
        return a;
    }
    static float Distance(const CAIArtefact* a, float x, float y) { return std::hypot(a->x - x, a->y - y); }
};

TEST_F(Caravan, IsRegisteredByItsOwnModuleAsAReusableAgent) {
    ASSERT_NE(aiClass_FindByName("CAICaravanAgent"), nullptr);
    CScriptedMover* cart = Cart(kX, kY);
    CAIHuman* h = Soldier(0, kX, kY + 1.0f);
    CAICaravanAgent* a = Make({cart, h});
    EXPECT_NE(a->agentFlags & kAgentReusable, 0);
    EXPECT_EQ(a->memberDataSize, 28u);
    EXPECT_EQ(a->LeadKind(), 2);
    CAICaravanAgent* walking = Make({Soldier(0, kX, kY + 2.0f)});
    EXPECT_EQ(walking->LeadKind(), 0);
}

// Quota two a cart, nearest first; the fifth, left over, goes to the cart of
// the last member that has one (the last member is the fifth itself).
TEST_F(Caravan, TwoCartsShareFiveEscortsNearestFirstAndTheLastCartTakesTheRest) {
    CScriptedMover* c0 = Cart(kX, kY);
    CScriptedMover* c1 = Cart(kX + 10.0f, kY);
    CAIHuman* near0a = Soldier(0, kX, kY + 1.0f);
    CAIHuman* near1a = Soldier(0, kX + 10.0f, kY + 1.0f);
    CAIHuman* near0b = Soldier(0, kX + 1.0f, kY + 0.5f);
    CAIHuman* near1b = Soldier(0, kX + 11.0f, kY + 0.5f);
    CAIHuman* between = Soldier(0, kX + 5.0f, kY + 1.0f);
    CAICaravanAgent* a = Make({c0, c1, near0a, near1a, near0b, near1b, between});
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a->Data(i)->state, CARAVAN_CART_NEW);
        EXPECT_EQ(a->Data(i)->cart, i);
    }
    for (int32_t i = 2; i < 7; ++i) EXPECT_EQ(a->Data(i)->state, CARAVAN_ESCORT_NO_CART);

    EXPECT_EQ(a->StepMember(0, 0), STEP_CARRY_ON);  // the first cart's first step shares out
    EXPECT_EQ(a->Data(0)->state, CARAVAN_CART_SHARING);
    EXPECT_EQ(a->Data(0)->escortCount, 2);
    EXPECT_EQ(a->Data(1)->escortCount, 3);
    const int32_t expectedCart[] = {0, 1, 0, 1, 1};
    for (int32_t i = 2; i < 7; ++i) {
        SCOPED_TRACE(i);
        const AICaravanMemberData* d = a->Data(i);
        EXPECT_EQ(d->cart, expectedCart[i - 2]);
        EXPECT_EQ(d->state, CARAVAN_ESCORT_GOING);
        // Its spot lies beside its cart: a radius and 0.32 to 0.64 out.
        const float reach = std::hypot(d->offset[0], d->offset[1]);
        EXPECT_GE(reach, 0.3f + 0.32f - 1e-5f);
        EXPECT_LT(reach, 0.3f + 0.64f + 1e-5f);
        const CAIActor* cart = a->Member(d->cart);
        EXPECT_FLOAT_EQ(d->spotX, cart->x + d->offset[0]);
        EXPECT_FLOAT_EQ(d->spotY, cart->y + d->offset[1]);
        float gx = 0, gy = 0;
        EXPECT_TRUE(RequestedGoal(a->Member(i), &gx, &gy));
        EXPECT_NEAR(std::hypot(gx - d->spotX, gy - d->spotY), 0.0f, 0.2f);
    }
    (void)between;
}

// Without carts the left-over escorts find no cart to join: they stay as
// they are, and every step of theirs waits.
TEST_F(Caravan, WithoutACartEveryStepWaitsAndNobodyMoves) {
    CAIHuman* e0 = Soldier(0, kX, kY);
    CAIHuman* e1 = Soldier(0, kX + 1.0f, kY);
    CAICaravanAgent* a = Make({e0, e1});
    for (int again : {0, 1})
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(a->StepMember(i, again), STEP_WAIT);
            EXPECT_EQ(a->Data(i)->state, CARAVAN_ESCORT_NO_CART);
            EXPECT_EQ(a->Member(i)->pathRequest, nullptr);
        }
    battle.Run(Seconds(4.0f));
    EXPECT_FLOAT_EQ(e0->x, kX);
    EXPECT_FLOAT_EQ(e1->x, kX + 1.0f);
}

// A cart sharing out waits while another cart within sqrt(5.0176) of it is
// nearer the destination; one just out of that reach does not hold it.
TEST_F(Caravan, ACartWaitsBehindANearerCartCloseByOnly) {
    const struct {
        float gap;
        int answer;
        int32_t state;
    } cases[] = {
        {2.0f, STEP_WAIT, CARAVAN_CART_SHARING},
        {2.3f, STEP_CARRY_ON, CARAVAN_CART_TRAVELLING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        CScriptedMover* behind = Cart(kX, kY);
        CScriptedMover* ahead = Cart(kX + c.gap, kY);  // the destination lies ahead, along +x
        CAICaravanAgent* a = Make({behind, ahead});
        a->StepMember(0, 0);
        a->StepMember(1, 0);
        EXPECT_EQ(a->StepMember(1, 1), STEP_CARRY_ON);  // the leading cart sets off
        EXPECT_EQ(a->Data(1)->state, CARAVAN_CART_TRAVELLING);
        EXPECT_EQ(a->StepMember(0, 1), c.answer);
        EXPECT_EQ(a->Data(0)->state, c.state);
        // Travelling carts wait for their path; given one they drive at walking pace.
        GivePath(ahead, a->destination[0], a->destination[1]);
        ahead->status = 4;
        EXPECT_EQ(a->StepMember(1, 1), STEP_NEXT_TICK);
        EXPECT_FLOAT_EQ(ahead->lastSpeed, aiStat_HumanMoveWalk.value);
        EXPECT_FLOAT_EQ(ahead->lastTolerance, 0.0f);
        a->Disband();
    }
}

// An escort at its spot keeps station; one fallen too far behind its cart
// is sent to a new spot beside it.
TEST_F(Caravan, EscortsReachTheirSpotsAndAreSentAgainWhenLeftBehind) {
    CScriptedMover* cart = Cart(kX, kY);
    CAIHuman* e = Soldier(0, kX, kY + 1.0f);
    CAICaravanAgent* a = Make({cart, e});
    a->StepMember(0, 0);
    AICaravanMemberData* d = a->Data(1);
    ASSERT_EQ(d->state, CARAVAN_ESCORT_GOING);
    GivePath(e, d->spotX, d->spotY);
    const float at[2] = {d->spotX + 0.1f, d->spotY};
    e->SetPosition(at, 0);
    EXPECT_EQ(a->StepMember(1, 1), STEP_CARRY_ON);
    EXPECT_EQ(d->state, CARAVAN_ESCORT_STATION);
    // The cart moves on 4 units: the escort is more than sqrt(10.24) behind.
    const float moved[2] = {kX + 4.0f, kY};
    cart->SetPosition(moved, 0);
    EXPECT_EQ(a->StepMember(1, 1), STEP_CARRY_ON);
    EXPECT_EQ(d->state, CARAVAN_ESCORT_GOING);
    EXPECT_LT(std::hypot(d->spotX - moved[0], d->spotY - moved[1]), 1.0f);
}

// A cart sees a human of any other player as a stranger, an ally too; its
// escorts are released to fight and it stands.
TEST_F(Caravan, AnyOtherPlayersHumanAmbushesTheCart) {
    const struct {
        const char* who;
        int side;
        int32_t relation;
        bool ambushed;
    } cases[] = {
        {"own side", 0, AI_RELATION_SELF, false},
        {"an ally", 1, 2, true},
        {"an enemy", 1, AI_RELATION_ENEMY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const int32_t own = battle.Side(0)->index, other = battle.Side(1)->index;
        const int32_t kept = ai_kernel.relations[own][other];
        ai_kernel.relations[own][other] = ai_kernel.relations[other][own] = c.relation == AI_RELATION_SELF
                                                                                 ? kept
                                                                                 : c.relation;
        CScriptedMover* cart = Cart(kX, kY);
        CAIHuman* e0 = Soldier(0, kX, kY + 0.8f);
        CAIHuman* e1 = Soldier(0, kX + 0.8f, kY);
        CAICaravanAgent* a = Make({cart, e0, e1});
        a->StepMember(0, 0);
        CAIHuman* seen = Soldier(c.side, kX - 2.0f, kY);
        a->Think();
        EXPECT_EQ(a->Data(0)->state, c.ambushed ? CARAVAN_CART_AMBUSHED : CARAVAN_CART_SHARING);
        for (int32_t i = 1; i < 3; ++i)
            EXPECT_EQ(a->Data(i)->state, c.ambushed ? CARAVAN_ESCORT_RELEASED : CARAVAN_ESCORT_GOING);
        if (c.ambushed) {
            EXPECT_EQ(a->StepMember(0, 1), STEP_WAIT);  // the cart stands
            EXPECT_EQ(a->StepMember(1, 1), STEP_DONE);  // the escort fights on its own
        }
        ai_kernel.relations[own][other] = ai_kernel.relations[other][own] = kept;
        // Out of the way of the next case.
        a->Disband();
        for (CAIActor* m : {static_cast<CAIActor*>(cart), static_cast<CAIActor*>(e0), static_cast<CAIActor*>(e1),
                            static_cast<CAIActor*>(seen)}) {
            const float away[2] = {m->x + 60.0f, m->y + 60.0f};
            m->SetPosition(away, 0);
        }
    }
}

// An ambushed cart with four escorts runs on once fewer than three live.
TEST_F(Caravan, AnAmbushedCartRunsOnWhenFewerThanThreeQuartersLive) {
    CScriptedMover* cart = Cart(kX, kY);
    std::vector<CAIHuman*> escorts;
    for (int i = 0; i < 4; ++i) escorts.push_back(Soldier(0, kX + 0.8f * std::cos(float(i)), kY + 0.8f * std::sin(float(i))));
    CAICaravanAgent* a = Make({cart, escorts[0], escorts[1], escorts[2], escorts[3]});
    a->StepMember(0, 0);
    ASSERT_EQ(a->Data(0)->escortCount, 4);
    Soldier(1, kX - 2.0f, kY);
    a->Think();
    ASSERT_EQ(a->Data(0)->state, CARAVAN_CART_AMBUSHED);
    const int32_t after[] = {CARAVAN_CART_AMBUSHED, CARAVAN_CART_RUNNING};
    for (int killed = 0; killed < 2; ++killed) {
        SCOPED_TRACE(killed);
        escorts[size_t(killed)]->SetCondition(ARTEFACT_DEAD);
        a->Think();
        EXPECT_EQ(a->Data(0)->state, after[killed]);
    }
    // Running, it drives along its path at a run.
    GivePath(cart, a->destination[0], a->destination[1]);
    cart->status = 2;
    EXPECT_EQ(a->StepMember(0, 1), STEP_NEXT_TICK);
    EXPECT_FLOAT_EQ(cart->lastSpeed, aiStat_HumanMoveRun.value);
}

}  // namespace
