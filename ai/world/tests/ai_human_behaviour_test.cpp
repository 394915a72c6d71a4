// Tests of what a human does in the battle: its sense of threat and its
// breaking, the choice of an opponent, its reactions to messages, its
// agent, what it sees and carries, and the update soldiers and leaders
// share.
#include <gtest/gtest.h>

#include <string>

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_message.h"
#include "ai/world/ai_drama_state.h"
#include "ai/world/tests/human_world.h"

namespace {

using AiHumanLife = HumanWorld;

// A human whose perceived enemy strength rises by one every tick: fed once
// after four silent ticks it smooths exactly as when fed every tick.
TEST_F(AiHumanLife, ThreatCatchesUpSkippedTicksInEqualSteps) {
    CAIHuman* stepped = new CAIHuman();
    CAIHuman* skipping = new CAIHuman();
    ai_kernel.tick = 10;
    Perceived(stepped, {}, 0.0f);
    stepped->ProcessMessages();
    skipping->ProcessMessages();
    for (int k = 1; k <= 4; ++k) {
        ai_kernel.tick = uint32_t(10 + k);
        Perceived(stepped, {}, float(k));
        stepped->ProcessMessages();
    }
    skipping->ProcessMessages();
    EXPECT_EQ(skipping->threat, stepped->threat);
    EXPECT_EQ(skipping->threatInput, 4.0f);
    EXPECT_EQ(skipping->threatSlope, 1.0f);
    EXPECT_EQ(skipping->threatTick, 14);
    // Rising input is followed at the rise rate (0.5), one step behind:
    // smoothed 0, 0.5, 1.25, 2.125 from inputs 0, 1, 2, 3.
    EXPECT_FLOAT_EQ(stepped->threat, 2.125f);
    // Nothing happens twice in one tick.
    skipping->ProcessMessages();
    EXPECT_EQ(skipping->threat, stepped->threat);
    // Falling input at the fall rate (0.25).
    skipping->ResetThreat();
    EXPECT_EQ(skipping->threatRiseRate, 0.01f);
    EXPECT_EQ(skipping->threat, 0.0f);
}

// The break test with a seeded generator: odds T x (1 - rank) in F + T
// once the threat's slope quickens; the broken human routs with its group.
TEST_F(AiHumanLife, BreakingOddsFollowRankAndTheBalanceOfStrength) {
    CUnit* unit = Unit(nullptr, 0);
    CSoldier* s = Fighter(0, 10.0f, 10.0f, unit);
    CSoldier* mate = Fighter(0, 11.0f, 10.0f, unit);
    CSoldier* enemy = Fighter(1, 30.0f, 10.0f);
    Recount();
    s->actorFlags |= ACTOR_BUSY;  // no opponent choice in the way
    struct Case {
        float rank, friends;
        int wantPerMille;
    };
    // T = 1 each time.
    const Case cases[] = {{0.0f, 1.0f, 500}, {0.5f, 1.0f, 250}, {0.0f, 3.0f, 250}, {1.0f, 0.0f, 0}};
    aiMath_SeedRandom(12345.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        s->rank = c.rank;
        int broke = 0;
        const int trials = 2000;
        for (int i = 0; i < trials; ++i) {
            ai_kernel.tick += 1;
            s->threatTick = int32_t(ai_kernel.tick) - 1;
            s->threatInput = s->threatSlope = 0.0f;  // the slope changes by T
            Perceived(s, {mate, enemy}, 1.0f, c.friends);
            s->ProcessMessages();
            if (!(s->humanFlags & HUMAN_ROUTING)) continue;
            ++broke;
            // It joined a new rout made for its group, which was called.
            CAIAgent* rout = s->ownAgent;
            ASSERT_NE(rout, nullptr);
            EXPECT_TRUE(rout->IsKindOf(aiClass_GetId("CAIRout")));
            EXPECT_EQ(rout->memberCapacity, 2u);
            ASSERT_NE(mate->queueHead, nullptr);
            EXPECT_EQ(mate->queueHead->type, uint32_t(HUMAN_MESSAGE_ROUT));
            EXPECT_EQ(mate->queueHead->object1, rout);
            mate->CAIActor::ProcessMessages();  // read and dropped
            s->LeaveAgent(rout);
            s->humanFlags &= ~HUMAN_ROUTING;
            s->actorFlags |= ACTOR_BUSY;
            s->busyTick = 0;
            delete rout;
        }
        EXPECT_NEAR(broke * 1000 / trials, c.wantPerMille, 35);
    }
}

// The first reading of the threat is where it starts from: a raw soldier
// with the enemy in view as the battle begins does not take it for a surge
// and break; a threat that then comes at once still breaks it.
TEST_F(AiHumanLife, TheEnemyInViewAtTheFirstReadingIsNoSurge) {
    CUnit* unit = Unit(nullptr, 0);
    CSoldier* s = Fighter(0, 10.0f, 10.0f, unit);
    CSoldier* enemy = Fighter(1, 30.0f, 10.0f);
    Recount();
    s->rank = 0.0f;
    s->actorFlags |= ACTOR_BUSY;  // no opponent choice in the way
    ASSERT_EQ(s->threatTick, 0);
    for (uint32_t tick = 1; tick <= 3; ++tick) {
        ai_kernel.tick = tick;
        // Odds of breaking 1 once the slope quickens: no friend in view.
        Perceived(s, {enemy}, 100.0f, 0.0f);
        s->ProcessMessages();
        EXPECT_EQ(s->humanFlags & HUMAN_ROUTING, 0u) << "tick " << tick;
    }
    EXPECT_EQ(s->threatInput, 100.0f);
    EXPECT_EQ(s->threatSlopeChange, 0.0f);
    ai_kernel.tick = 4;
    Perceived(s, {enemy}, 300.0f, 0.0f);
    s->ProcessMessages();
    EXPECT_NE(s->humanFlags & HUMAN_ROUTING, 0u);
}

TEST_F(AiHumanLife, ARoutCalledByAComradeTakesTheBrokenHumanIn) {
    CUnit* unit = Unit(nullptr, 0);
    CSoldier* s = Fighter(0, 10.0f, 10.0f, unit);
    CSoldier* mate = Fighter(0, 11.0f, 10.0f, unit);
    CSoldier* stranger = Fighter(0, 12.0f, 10.0f);
    CSoldier* enemy = Fighter(1, 30.0f, 10.0f);
    Recount();
    // The stranger's rout is full: the call of someone outside the group is
    // passed over by the break, and refused when read.
    CAIAgent* theirs = new CAIAgent();
    theirs->AllocateMembers(1, 0);
    ASSERT_EQ(stranger->JoinAgent(theirs), 1);
    CAIAgent* ours = new CAIAgent();
    ours->AllocateMembers(2, 0);
    ai_kernel.tick = 50;
    ai_PostMessage(stranger, s, 50, HUMAN_MESSAGE_ROUT, theirs, nullptr, 0);
    ai_PostMessage(mate, s, 50, HUMAN_MESSAGE_ROUT, ours, nullptr, 0);
    s->threatTick = 49;
    // An overwhelming threat that came at once: it breaks.
    Perceived(s, {mate, enemy}, 100.0f, 0.0f);
    s->ProcessMessages();
    EXPECT_NE(s->humanFlags & HUMAN_ROUTING, 0u);
    EXPECT_EQ(s->ownAgent, ours);
    EXPECT_EQ(ours->memberCount, 1u);
    EXPECT_EQ(theirs->memberCount, 1u);
    EXPECT_EQ(s->queueHead, nullptr);

    // When the comrade's rout is full the break does nothing more.
    CSoldier* late = Fighter(0, 9.0f, 10.0f, unit);
    Recount();
    ASSERT_EQ(mate->JoinAgent(ours), 1);
    ai_kernel.tick = 51;
    ai_PostMessage(mate, late, 51, HUMAN_MESSAGE_ROUT, ours, nullptr, 0);
    late->threatTick = 50;
    late->actorFlags |= ACTOR_BUSY;
    Perceived(late, {mate, enemy}, 100.0f, 0.0f);
    late->ProcessMessages();
    EXPECT_EQ(late->humanFlags & HUMAN_ROUTING, 0u);
    EXPECT_EQ(late->ownAgent, nullptr);
}

// A rout is thrown away once its last member has left it, while its call
// may still wait in a comrade's queue: read then, as a call or by a break,
// it is passed over (the comrade read the freed rout and the program fell
// over, in a town battle of the test battles), and a break makes a rout of
// its own.
TEST_F(AiHumanLife, ACallFromARoutThatIsGoneIsPassedOver) {
    CUnit* unit = Unit(nullptr, 0);
    CSoldier* s = Fighter(0, 10.0f, 10.0f, unit);
    CSoldier* mate = Fighter(0, 11.0f, 10.0f, unit);
    CSoldier* enemy = Fighter(1, 30.0f, 10.0f);
    Recount();
    for (const bool breaks : {false, true}) {
        SCOPED_TRACE(breaks ? "by a break" : "as a call");
        CAIAgent* gone = new CAIAgent();
        gone->AllocateMembers(2, 0);
        ai_kernel.tick = breaks ? 80 : 60;
        ai_PostMessage(mate, s, ai_kernel.tick, HUMAN_MESSAGE_ROUT, gone, nullptr, 0);
        delete gone;
        s->threatTick = int32_t(ai_kernel.tick) - 1;
        s->threatInput = s->threatSlope = 0.0f;
        s->actorFlags |= ACTOR_BUSY;  // no opponent choice in the way
        // The break: an overwhelming threat that came at once.
        Perceived(s, {mate, enemy}, breaks ? 100.0f : 0.0f, 0.0f);
        s->ProcessMessages();
        EXPECT_EQ(s->queueHead, nullptr);
        if (!breaks) {
            EXPECT_EQ(s->humanFlags & HUMAN_ROUTING, 0u);
            EXPECT_EQ(s->ownAgent, nullptr);
            continue;
        }
        EXPECT_NE(s->humanFlags & HUMAN_ROUTING, 0u);
        ASSERT_NE(s->ownAgent, nullptr);
        EXPECT_TRUE(s->ownAgent->IsKindOf(aiClass_GetId("CAIRout")));
    }
}

TEST_F(AiHumanLife, FormationBreakingDrawsAreRarerForBetterRanksAndForLeaders) {
    struct Case {
        bool leader;
        float rank;
        int wantPerMille;
    };
    // Test value 2: soldiers 1 in 2 at rank 0, leaders 1 in 8, never at rank 1.
    const Case cases[] = {{false, 0.0f, 500}, {true, 0.0f, 125}, {false, 1.0f, 0}, {true, 1.0f, 0}};
    CSoldier* enemy = Fighter(1, 60.0f, 10.0f);
    aiMath_SeedRandom(777.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leader ? "leader" : "soldier");
        CAIHuman* h = c.leader ? static_cast<CAIHuman*>(new CLeader()) : Fighter(0, 10.0f, 10.0f);
        h->owner = 0, h->x = 10.0f, h->y = 10.0f;
        h->rank = c.rank;
        h->sightRadius = 100.0f;  // the enemy at 50 is far beyond the sure distance
        int engaged = 0;
        const int trials = 4000;
        for (int i = 0; i < trials; ++i) {
            ai_kernel.tick += 1;
            Perceived(h, {enemy}, 0.0f);
            h->ProcessMessages();
            if (h->opponent) {
                ++engaged;
                EXPECT_EQ(h->opponent, enemy);
                EXPECT_NE(h->humanFlags & HUMAN_ENGAGING, 0u);
                h->SetOpponent(nullptr);
            } else {
                // It only turns to face the enemy.
                EXPECT_EQ(h->pendingFacing, 0);
            }
        }
        EXPECT_NEAR(engaged * 1000 / trials, c.wantPerMille, 30);
    }
}

TEST_F(AiHumanLife, ANearEnemyIsTakenAtOnceAndTheGroupIsCalled) {
    CUnit* unit = Unit(nullptr, 0);
    CSoldier* s = Fighter(0, 10.0f, 10.0f, unit);
    CSoldier* mate = Fighter(0, 10.0f, 12.0f, unit);
    CSoldier* friendOutside = Fighter(0, 10.0f, 13.0f);
    CSoldier* enemy = Fighter(1, 10.0f, 11.0f);
    s->sightRadius = 8.0f;  // sure within 0.333 x 8 at rank 0
    s->rank = 0.9f;         // ... which shrinks with rank, to 1.3 here
    ai_kernel.tick = 5;
    // The first enemy human of the list is the one considered.
    Perceived(s, {mate, enemy, friendOutside});
    s->ProcessMessages();
    EXPECT_EQ(s->opponent, enemy);
    EXPECT_NE(s->humanFlags & HUMAN_ENGAGING, 0u);
    EXPECT_EQ(s->engageX, 10.0f);
    EXPECT_EQ(s->engageZ, 10.0f);
    ASSERT_NE(mate->queueHead, nullptr);
    EXPECT_EQ(mate->queueHead->type, uint32_t(HUMAN_MESSAGE_OPPONENT));
    EXPECT_EQ(friendOutside->queueHead, nullptr);
    // The mate takes the called enemy when free (busy with its agent's
    // work it chooses none of its own).
    mate->x = 3.0f;
    mate->actorFlags |= ACTOR_BUSY;
    mate->ProcessMessages();
    EXPECT_EQ(mate->opponent, enemy);
    EXPECT_EQ(mate->engageX, 3.0f);

    // Busy with its agent's work, or within its busy time, it chooses none.
    CSoldier* busy = Fighter(0, 10.0f, 10.0f);
    busy->busyTick = 6;
    Perceived(busy, {enemy});
    busy->ProcessMessages();
    EXPECT_EQ(busy->opponent, nullptr);
}

TEST_F(AiHumanLife, TheOpponentSoughtIsTheStrongestPerDistanceAmongLivingEnemies) {
    CSoldier* s = Fighter(0, 0.0f, 0.0f);
    CSoldier* weakNear = Fighter(1, 1.0f, 0.0f);
    CSoldier* strongFar = Fighter(1, 4.0f, 0.0f);
    CSoldier* dead = Fighter(1, 0.5f, 0.0f);
    CSoldier* friendly = Fighter(0, 0.5f, 0.0f);
    CSoldier* tie = Fighter(1, 0.0f, 4.0f);
    weakNear->strength = 1.0f;   // 1 per unit of distance
    strongFar->strength = 8.0f;  // 2
    tie->strength = 8.0f;        // 2, met later
    dead->strength = friendly->strength = 100.0f;
    Perceived(s, {dead, friendly, weakNear, strongFar, tie});
    dead->SetCondition(ARTEFACT_DEAD);
    EXPECT_EQ(s->FindOpponent(), strongFar);
    // None for a human held at its post, nor without enemies in view.
    s->humanFlags |= HUMAN_HELD_AT_POST;
    EXPECT_EQ(s->FindOpponent(), nullptr);
    s->humanFlags &= ~HUMAN_HELD_AT_POST;
    Perceived(s, {friendly});
    EXPECT_EQ(s->FindOpponent(), nullptr);
}

TEST_F(AiHumanLife, MessagesAlertDropStoresAndSetOrClearContact) {
    CSoldier* s = Fighter(0, 0.0f, 0.0f);
    CSoldier* archer = Fighter(1, 20.0f, 0.0f);
    CSoldier* comrade = Fighter(0, 1.0f, 0.0f);
    s->SetStoreCount(3, 7);
    s->SetStoreCount(49, 1);
    s->humanFlags |= HUMAN_HELD_AT_POST | HUMAN_CONTACT_NOW | HUMAN_CONTACT_NEW;
    ai_kernel.tick = 100;
    s->threatTick = 100;
    // Hit by a shot: alert, the perceived alarmed, the shooter its
    // opponent, every store dropped, no longer held.
    Perceived(s, {comrade});
    ai_PostMessage(nullptr, s, 100, 3, archer, nullptr, 0);
    s->ProcessMessages();
    EXPECT_NE(s->humanFlags & HUMAN_ALERT, 0u);
    EXPECT_EQ(s->opponent, archer);
    EXPECT_EQ(s->stores[3], 0u);
    EXPECT_EQ(s->stores[49], 0u);
    EXPECT_EQ(s->humanFlags & (HUMAN_CARRIES_STORES | HUMAN_HELD_AT_POST), 0u);
    ASSERT_NE(comrade->queueHead, nullptr);
    EXPECT_EQ(comrade->queueHead->type, uint32_t(HUMAN_MESSAGE_ALARM));
    comrade->ProcessMessages();
    EXPECT_NE(comrade->humanFlags & HUMAN_ALERT, 0u);
    // A blow carries the striker's weapon: no opponent from it.
    comrade->threatTick = 100;
    ai_PostMessage(nullptr, comrade, 100, 3, aiOrdnance_NoOffence(), nullptr, 0);
    comrade->ProcessMessages();
    EXPECT_EQ(comrade->opponent, nullptr);
    // The view clears: neither alert nor in contact.
    ai_PostMessage(s, s, 100, 2, nullptr, nullptr, 0);
    s->ProcessMessages();
    EXPECT_EQ(s->humanFlags & (HUMAN_ALERT | HUMAN_CONTACT_NOW | HUMAN_CONTACT_NEW), 0u);
}

TEST_F(AiHumanLife, AnEnemyOfTheLocalPlayerSeeingSomeoneRaisesTheAlarmAndEngagesItsArmy) {
    CAIPlayer* local = Player(AI_CONTROL_LOCAL);
    CAIPlayer* computer = Player();
    CClan* clan = Clan(computer);
    CArmy* army = Army(clan);
    CUnit* unit = Unit(army, 0);
    CSoldier* s = Soldier(unit);
    CSoldier* own = Soldier(nullptr);
    Recount();
    s->SetOwner(computer->index);
    own->SetOwner(local->index);
    aiDrama_Reset();
    ai_kernel.tick = 40;
    s->actorFlags |= ACTOR_BUSY;
    // The local player's own people raise nothing.
    ai_PostMessage(own, own, 40, 1, nullptr, nullptr, 0);
    own->threatTick = 40;
    own->ProcessMessages();
    EXPECT_EQ(gAiDramaAlarm.raised, 0);
    EXPECT_EQ(army->unengaged, 1u);
    ai_PostMessage(s, s, 40, 1, nullptr, nullptr, 0);
    s->threatTick = 40;
    s->ProcessMessages();
    EXPECT_EQ(gAiDramaAlarm.raised, 1);
    EXPECT_EQ(gAiDramaAlarm.tick, 40u);
    EXPECT_EQ(army->unengaged, 0u);
}

TEST_F(AiHumanLife, StoreKindsOutsideTheInventoryAreRefusedWithAWarning) {
    CAIHuman* h = new CAIHuman();
    for (int32_t kind : {-1, 50, 1000}) h->SetStoreCount(kind, 5);
    EXPECT_EQ(h->humanFlags & HUMAN_CARRIES_STORES, 0u);
    int warnings = 0;
    for (const std::string& line : dir.TraceLines())
        warnings += line.find("store kind") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 3);
    h->SetStoreCount(0, 2);
    h->SetStoreCount(49, 1);
    EXPECT_NE(h->humanFlags & HUMAN_CARRIES_STORES, 0u);
    h->SetStoreCount(0, 0);
    EXPECT_NE(h->humanFlags & HUMAN_CARRIES_STORES, 0u);
    h->SetStoreCount(49, 0);
    EXPECT_EQ(h->humanFlags & HUMAN_CARRIES_STORES, 0u);
}

TEST_F(AiHumanLife, SightIsAForwardConeUnlessAlertAndContactIsWithinReach) {
    CAIHuman* h = new CAIHuman();
    h->sightRadius = 10.0f;
    h->facing = 0;  // along the first axis
    struct Case {
        float x, z;
        int unalerted;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 1},  {5.0f, 8.0f, 1},   {4.0f, 8.5f, 0},  // the cone: twice forward beyond lateral
        {0.0f, 3.0f, 0},  {-3.0f, 0.0f, 0},  {11.0f, 0.0f, 0}, // beside, behind, too far
    };
    for (const Case& c : cases) {
        const float p[2] = {c.x, c.z};
        h->humanFlags &= ~HUMAN_ALERT;
        EXPECT_EQ(h->SeesPoint(p, 1.0f), c.unalerted) << c.x << " " << c.z;
        h->humanFlags |= HUMAN_ALERT;
        EXPECT_EQ(h->SeesPoint(p, 1.0f), c.x < 11.0f ? 1 : 0) << c.x << " " << c.z;
    }
    const float far[2] = {15.0f, 0.0f};
    EXPECT_EQ(h->SeesPoint(far, 2.0f), 1);  // the factor stretches the radius
    CAIHuman* other = new CAIHuman();
    other->x = 4.0f;
    EXPECT_EQ(h->InContact(other), 1);
    other->x = 4.1f;
    EXPECT_EQ(h->InContact(other), 0);
}

TEST_F(AiHumanLife, JoiningAnAgentWaitsForTheRallyAndResetsTheHumansState) {
    CSoldier* s = Fighter(0, 3.0f, 4.0f);
    CSoldier* enemy = Fighter(1, 5.0f, 4.0f);
    CAIAgent* first = new CAIAgent();
    first->AllocateMembers(2, 0);
    CAIAgent* second = new CAIAgent();
    second->AllocateMembers(1, 0);
    ai_kernel.tick = 100;
    s->rallyLockout = 101;
    EXPECT_EQ(s->JoinAgent(first), 0);
    EXPECT_EQ(first->memberCount, 0u);
    ai_kernel.tick = 101;
    s->opponent = enemy;
    s->humanFlags |= HUMAN_ROUTING | HUMAN_SCOUTING | HUMAN_KEEPING_RANKS | HUMAN_CHARGING | HUMAN_SURE_HIT;
    Perceived(s, {enemy});
    ASSERT_EQ(s->JoinAgent(first), 1);
    EXPECT_EQ(s->agent, first);
    EXPECT_EQ(s->GetOwnMemberIndex(first), 0);
    EXPECT_EQ(s->GetOwnMemberIndex(second), -1);
    EXPECT_EQ(s->dueTick, 102u);
    EXPECT_EQ(s->busyTick, 101u + 80u);
    EXPECT_EQ(s->opponent, nullptr);
    EXPECT_EQ(s->anchorX, 3.0f);
    // Enemies in view at a first join: newly in contact.
    EXPECT_EQ(s->humanFlags & 0x7FF80u, HUMAN_CONTACT_NEW | HUMAN_CONTACT_NOW | HUMAN_HELD_AT_POST);
    // Again with enemies in view: in contact before too.
    ASSERT_EQ(s->JoinAgent(second), 1);
    EXPECT_EQ(first->memberCount, 0u);
    EXPECT_EQ(s->humanFlags & 0x7FF80u, HUMAN_CONTACT_NOW | HUMAN_CONTACT_BEFORE | HUMAN_HELD_AT_POST);
    // A full agent refuses; the held flag goes when it strays beyond sight.
    CSoldier* other = Fighter(0, 0.0f, 0.0f);
    EXPECT_EQ(other->JoinAgent(second), 0);
    s->x = 3.0f + s->sightRadius;
    s->threatTick = int32_t(ai_kernel.tick);
    Perceived(s, {});
    s->ProcessMessages();
    EXPECT_EQ(s->humanFlags & HUMAN_HELD_AT_POST, 0u);
    s->LeaveAgent(second);
    EXPECT_EQ(s->agent, nullptr);
    EXPECT_EQ(s->ownAgent, nullptr);
    EXPECT_EQ(second->memberCount, 0u);
    // The dead join nothing.
    other->SetCondition(ARTEFACT_DEAD);
    EXPECT_EQ(other->JoinAgent(first), 0);
}

TEST_F(AiHumanLife, AMemberIndexFollowsItsAgentsReordering) {
    CAIAgent* g = new CAIAgent();
    g->AllocateMembers(3, 0);
    CSoldier* a = Fighter(0, 0.0f, 0.0f);
    CSoldier* b = Fighter(0, 1.0f, 0.0f);
    CSoldier* c = Fighter(0, 2.0f, 0.0f);
    for (CSoldier* s : {a, b, c}) ASSERT_EQ(s->JoinAgent(g), 1);
    a->LeaveAgent(g);  // c takes a's place
    EXPECT_EQ(c->GetOwnMemberIndex(g), 0);
    EXPECT_EQ(c->memberIndex, 0);
    EXPECT_EQ(b->GetOwnMemberIndex(g), 1);
    // An agent thrown away with its members listed is forgotten, not used.
    delete g;
    CAIAgent* next = new CAIAgent();
    next->AllocateMembers(1, 0);
    ASSERT_EQ(b->JoinAgent(next), 1);
    EXPECT_EQ(b->GetOwnMemberIndex(next), 0);
}

TEST_F(AiHumanLife, ASoldierWithoutAUnitIsAGroupOfOne) {
    CSoldier* loner = Fighter(0, 0.0f, 0.0f);
    EXPECT_EQ(loner->GetGroupId(), -1);
    EXPECT_EQ(loner->GetGroupSize(), 1);
    CUnit* unit = Unit(nullptr, 0);
    CSoldier* s = Fighter(0, 0.0f, 0.0f, unit);
    Fighter(0, 0.0f, 0.0f, unit);
    Fighter(0, 0.0f, 0.0f, unit);
    Recount();
    EXPECT_EQ(s->GetGroupId(), int32_t(unit->tableIndex));
    EXPECT_EQ(s->GetGroupSize(), 3);
    EXPECT_EQ(s->GetRank(), s->rank);
}

// At 20 ticks a second a soldier whose exchange had nothing to do comes
// back 5 ticks later, a leader 20.
TEST_F(AiHumanLife, FightersComeBackAQuarterOfASecondOrASecondLater) {
    CSoldier* enemy = Fighter(1, 1.0f, 0.0f);
    CAIHuman* fighters[] = {Fighter(0, 0.0f, 0.0f), new CLeader(), new CBerserker()};
    const uint32_t later[] = {5, 20, 5};
    ai_kernel.tick = 200;
    for (int i = 0; i < 3; ++i) {
        CAIHuman* h = fighters[i];
        h->opponent = enemy;
        // Holding its place in the ranks with the enemy out of reach, its
        // exchange has nothing to do.
        h->humanFlags |= HUMAN_KEEPING_RANKS;
        h->Update();
        EXPECT_EQ(h->dueTick, 200u + later[i]) << h->GetClassName();
        EXPECT_EQ(h->opponent, enemy);
    }
}

TEST_F(AiHumanLife, ADeadOpponentIsReplacedInTheSameRun) {
    CSoldier* s = Fighter(0, 0.0f, 0.0f);
    CSoldier* first = Fighter(1, 1.0f, 0.0f);
    CSoldier* second = Fighter(1, 2.0f, 0.0f);
    first->strength = second->strength = 1.0f;
    ai_kernel.tick = 300;
    s->threatTick = 300;
    s->humanFlags |= HUMAN_ALERT;
    s->actorFlags |= ACTOR_BUSY;  // its agent's work keeps it from choosing for itself
    s->humanFlags |= HUMAN_KEEPING_RANKS;  // and the exchange holds it in its place
    s->opponent = first;
    first->SetCondition(ARTEFACT_DEAD);
    Perceived(s, {second});
    // The tick's run: messages, then the update.
    s->ProcessMessages();
    s->Update();
    EXPECT_EQ(s->opponent, second);
    EXPECT_EQ(s->dueTick, 305u);
}

TEST_F(AiHumanLife, AFreeFighterFinishesItsTurnOrRests) {
    CSoldier* s = Fighter(0, 0.0f, 0.0f);
    ai_kernel.tick = 10;
    CAIActor::ScheduleAt(s, 11);
    s->facing = 100;
    s->pendingFacing = 50;
    s->Update();
    EXPECT_EQ(s->pendingFacing, kAiWorldNoFacing);
    // The turn starts at its run and keeps it until the turn ends (the 3D
    // stand-in gives an action without a length one tick).
    EXPECT_EQ(s->facing, 50);
    EXPECT_EQ(s->dueTick, 12u);
    s->Update();
    EXPECT_EQ(s->dueTick, 0u);
}

TEST_F(AiHumanLife, DyingWithAnActionTakesAllItsHealthOnce) {
    CAIHuman* h = new CAIHuman();
    Equip(h, 0, 0, 0);
    h->ComputeRanges();
    h->DieWithAction(10);
    // Dying, and listed to die when its action ends.
    EXPECT_EQ(h->Condition(), uint32_t(ARTEFACT_DYING_LISTED));
    EXPECT_EQ(h->health, 0.0f);
    const uint32_t due = h->dueTick;
    h->DieWithAction(10);
    EXPECT_EQ(h->Condition(), uint32_t(ARTEFACT_DYING_LISTED));
    EXPECT_EQ(h->dueTick, due);
}

}  // namespace
