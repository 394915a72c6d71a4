// Tests of one melee exchange: what is in reach, the approach and the
// ranks kept, the blocked line with its new target or side-step, the turn
// before a blow, the weighted draw of a hit by facing, and the damage of a
// blow by leadership and drama.  A bowman's turn and reload wait are here
// too; its shots fly in the battle tests.
//
// Fixture tuning (human_world.h, moving_world.h): a claymore reaches from
// 1.5 to 4.5 at rank 0 (R = 1); radius 0.25.  Unshielded and unarmoured,
// raw: attack 1.8, base attack 1.0, defence 1.2, armour defence 1.0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_message.h"
#include "ai/world/tests/moving_world.h"
#include "engine3d/ai3d_grounds.h"

namespace {

class AiHumanFight : public MovingWorld {
protected:
    // A claymore man facing `heading` at (x, y) of player `side`.
    CNotingSoldier* Swordsman(int32_t side, float px, float py, int32_t heading) {
        return Walker(side, px, py, heading, 1, 0, 0);
    }
    // A leader armed the same way with the first statistic given.
    CLeader* Chief(int32_t side, float px, float py, int32_t heading, float toughness) {
        auto* l = new CLeader();
        l->owner = side;
        l->x = px, l->y = py;
        l->facing = heading;
        Equip(l, 1, 0, 0);
        l->ComputeRanges();
        l->radius = 0.25f;
        l->stats[0] = toughness;
        return l;
    }
    // Gives back the messages the blows queued for the actor.
    static void Forget(CAIActor* a) {
        while (ai_message* m = a->queueHead) {
            a->queueHead = m->next;
            ai_FreeMessage(m);
        }
        a->queueTail = nullptr;
    }
};

bool IsStrike(uint32_t action) { return action == 33 || action == 40 || action == 32 || action == 39 || action == 34 || action == 41; }

TEST_F(AiHumanFight, ReachRunsFromTheNearToTheFarRangeOfTheGap) {
    struct Case {
        const char* what;
        float distance;  // between the centres; the gap is 0.5 less
        int result;
        uint32_t action;
    };
    const Case cases[] = {
        {"exactly the near range", 2.0f, FIGHT_HIT, 0},
        {"exactly the far range", 5.0f, FIGHT_HIT, 0},
        {"beyond the far range: closes in", 5.5f, FIGHT_MOVING, HUMAN_ACTION_WALK},
        {"far beyond: closes in", 12.0f, FIGHT_MOVING, HUMAN_ACTION_WALK},
        // Too close: it backs off, keeping its face to the target.
        {"within the near range: steps back", 1.0f, FIGHT_MOVING, HUMAN_ACTION_STEP_BACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 100;
        CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
        CNotingSoldier* t = Swordsman(1, 10.0f + c.distance, 10.0f, 2048);
        s->humanFlags |= HUMAN_SURE_HIT;
        Perceived(s, {t});
        EXPECT_EQ(s->FightExchange(t), c.result);
        EXPECT_NE(s->humanFlags & HUMAN_ALERT, 0u);
        ASSERT_EQ(s->played.size(), 1u);
        if (c.action == 0) {
            EXPECT_TRUE(IsStrike(s->played[0].action)) << s->played[0].action;
            EXPECT_EQ(s->lastStruck, t);
            EXPECT_LT(t->health, 10.0f);
        } else {
            EXPECT_EQ(s->played[0].action, c.action);
            EXPECT_EQ(t->health, 10.0f);
            EXPECT_EQ(s->lastStruck, nullptr);
        }
    }
}

TEST_F(AiHumanFight, TheApproachWalksOrStepsFacingTheTargetAndOnlyAUsefulStepLeavesTheAgent) {
    struct Case {
        const char* what;
        float radius;    // of both
        float distance;  // between the centres
        uint32_t action;
        int32_t facing;  // of the action
        bool leftAgent;
    };
    // At full pace the jog covers 0.375 in half a second.  A step counts as
    // useful when it brings the centres nearer than the gap was: more than
    // the two radii.
    const Case cases[] = {
        {"far: walks facing its way", 0.05f, 20.0f, HUMAN_ACTION_WALK, 0, true},
        {"within twice the far range: steps forward facing the target", 0.05f, 6.0f, HUMAN_ACTION_STEP_FORWARD, 0,
         true},
        {"a step that gains nothing on the gap: walks all the same", 0.25f, 20.0f, HUMAN_ACTION_WALK, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 100;
        CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
        CNotingSoldier* t = Swordsman(1, 10.0f + c.distance, 10.0f, 2048);
        s->radius = t->radius = c.radius;
        s->pace = 1.0f;
        s->lastStepTick = 100;
        s->actorFlags |= ACTOR_BUSY;
        Perceived(s, {t});
        ASSERT_EQ(s->FightExchange(t), FIGHT_MOVING);
        ASSERT_EQ(s->played.size(), 1u);
        EXPECT_EQ(s->played[0].action, c.action);
        EXPECT_EQ(s->played[0].facing, c.facing);
        EXPECT_NEAR(s->played[0].x, 10.375f, 1e-5f);
        EXPECT_EQ(s->played[0].y, 10.0f);
        EXPECT_EQ((s->actorFlags & ACTOR_BUSY) == 0, c.leftAgent);
    }
}

TEST_F(AiHumanFight, AHumanKeepingRanksHoldsItsPlaceAndStrikesOnlyWhatComesIntoReach) {
    ai_kernel.tick = 100;
    CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
    CNotingSoldier* far = Swordsman(1, 20.0f, 10.0f, 2048);
    s->humanFlags |= HUMAN_KEEPING_RANKS | HUMAN_SURE_HIT;
    // At rank 0 (R = 1) the break draw always keeps the ranks.
    Perceived(s, {far});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(s->FightExchange(far), FIGHT_NOTHING);
    EXPECT_TRUE(s->played.empty());
    EXPECT_NE(s->humanFlags & HUMAN_KEEPING_RANKS, 0u);

    // An enemy that walks into reach is struck instead; a friend there is not.
    CNotingSoldier* mate = Swordsman(0, 10.0f, 12.0f, 0);
    CNotingSoldier* near = Swordsman(1, 13.0f, 10.5f, 2048);
    Perceived(s, {mate, near, far});
    EXPECT_EQ(s->FightExchange(far), FIGHT_HIT);
    EXPECT_EQ(s->lastStruck, near);
    EXPECT_LT(near->health, 10.0f);
    EXPECT_EQ(far->health, 10.0f);
}

TEST_F(AiHumanFight, ABlockedLineTakesAnotherTargetOrSideSteps) {
    struct Case {
        const char* what;
        bool inTheWay;     // the comrade stands on the line to the target
        bool other;        // a clear enemy in reach elsewhere
        int result;
    };
    const Case cases[] = {
        {"a comrade in the way, nobody else: a side-step", true, false, FIGHT_MOVING},
        {"a comrade in the way, an enemy beside: struck", true, true, FIGHT_HIT},
        {"the comrade off the line: the target struck", false, false, FIGHT_HIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 100;
        CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
        CNotingSoldier* t = Swordsman(1, 13.5f, 10.0f, 2048);
        CNotingSoldier* mate = Swordsman(0, 11.0f, c.inTheWay ? 9.9f : 10.4f, 0);
        CNotingSoldier* other = Swordsman(1, 13.2f, 10.7f, 3000);
        s->humanFlags |= HUMAN_SURE_HIT;
        if (c.other)
            Perceived(s, {mate, other, t});
        else
            Perceived(s, {mate, t});
        EXPECT_EQ(s->FightExchange(t), c.result);
        ASSERT_EQ(s->played.size(), 1u);
        if (c.result == FIGHT_MOVING) {
            // Sideways, still facing the target.
            const uint32_t a = s->played[0].action;
            EXPECT_TRUE(a == HUMAN_ACTION_STEP_LEFT || a == HUMAN_ACTION_STEP_RIGHT) << a;
            EXPECT_EQ(s->played[0].facing, 0);
            EXPECT_EQ(t->health, 10.0f);
        } else {
            EXPECT_EQ(s->lastStruck, c.other ? other : t);
        }
        EXPECT_EQ(mate->health, 10.0f);
    }
}

// Held at his foe's longer reach (the close-ranks draw went to the foe) a
// fighter already stands where his approach would take him, out of his own
// reach: nothing is played and the exchange has nothing to do, so his update
// waits a quarter second.  Answered "moving" with nothing played, he stayed
// due and ran again and again within the same tick.
TEST_F(AiHumanFight, AnApproachThatEndsWhereTheFighterStandsLeavesNothingToDoUntilLater) {
    // With R = 0.5 (rank 1) the close-ranks draw against 0.25 always fails.
    Stat("RankPowerSeries", 0.5f);
    Stat("RankCloseRankTest", 0.25f);
    ai_kernel.tick = 100;
    CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
    CNotingSoldier* t = Swordsman(1, 10.5f, 10.0f, 2048);
    s->rank = 1.0f;
    s->radius = t->radius = 0.05f;
    s->nearRange = 0.05f, s->farRange = 0.2f;
    t->nearRange = 0.3f, t->farRange = 0.5f;  // the middle of his reach is the gap, 0.4
    Perceived(s, {t});
    EXPECT_EQ(s->FightExchange(t), FIGHT_NOTHING);
    EXPECT_TRUE(s->played.empty());
    EXPECT_FLOAT_EQ(s->x, 10.0f);

    s->opponent = t;
    CAIActor::ScheduleAt(s, 100);
    s->Update();
    EXPECT_EQ(s->dueTick, 105u) << "a quarter second on, not again in this tick";
    EXPECT_TRUE(s->played.empty());
}

// Closer to his foe than his reach and with room behind him, a fighter
// steps back to strike; hemmed in by his own men, with no room to step
// back, his foe is dropped and, with no other to strike, he does nothing
// this time (his blocked step is not played) and neither is struck.
TEST_F(AiHumanFight, TooCloseWithNoRoomToStepBackHeWaitsForRoom) {
    for (const bool hemmedIn : {false, true}) {
        SCOPED_TRACE(hemmedIn ? "hemmed in" : "room behind");
        ai_kernel.tick = 100;
        CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
        CNotingSoldier* t = Swordsman(1, 10.6f, 10.0f, 2048);  // a gap of 0.1, his reach from 1.5
        s->humanFlags |= HUMAN_SURE_HIT;
        s->pace = 1.0f;
        s->lastStepTick = 100;
        std::vector<CNotingSoldier*> ring;
        if (hemmedIn)
            for (int32_t k = 1; k < 12; ++k) {
                const int32_t a = (k * 4096 / 12) & 0xFFF;
                if (a < 1024 || a > 3072) continue;  // his men behind and beside him
                ring.push_back(Swordsman(0, 10.0f + 0.5f * aiMath_Cos(a), 10.0f + 0.5f * aiMath_Sin(a), 0));
            }
        std::vector<CAIActor*> seen(ring.begin(), ring.end());
        seen.push_back(t);
        AIPerception& p = ai_kernel.perception;
        p.rowCount = 0;
        for (CAIActor* a : seen) {
            const float dx = a->x - s->x, dy = a->y - s->y;
            p.rows[p.rowCount++] = AIPerceptionRow{a, dx, dy, std::sqrt(dx * dx + dy * dy), -1, -1};
        }
        const int result = s->FightExchange(t);
        if (hemmedIn) {
            EXPECT_EQ(result, FIGHT_NOTHING);
            EXPECT_EQ(s->lastStruck, nullptr);
            EXPECT_EQ(t->health, 10.0f);
            EXPECT_TRUE(s->played.empty());
            EXPECT_FLOAT_EQ(s->x, 10.0f);
        } else {
            EXPECT_EQ(result, FIGHT_MOVING);
            EXPECT_EQ(t->health, 10.0f);
            ASSERT_EQ(s->played.size(), 1u);
            EXPECT_LT(s->played[0].x, 10.0f) << "a step back";
        }
        for (CNotingSoldier* m : ring) EXPECT_EQ(m->health, 10.0f);
    }
}

// Bare hands reach two of the least steps: a villager beside his foe, where
// his approach ends, lands blows; farther off he closes in.
TEST_F(AiHumanFight, BareHandsStrikeWhereTheApproachEnds) {
    CNotingSoldier* probe = Walker(0, 50.0f, 50.0f, 0, 0);
    EXPECT_FLOAT_EQ(probe->nearRange, 0.0f);
    EXPECT_FLOAT_EQ(probe->farRange, 0.02f);
    EXPECT_FLOAT_EQ(Swordsman(0, 60.0f, 60.0f, 0)->farRange, 4.5f) << "weapons keep their reach";
    const struct {
        const char* what;
        float gap;
        bool strikes;
    } cases[] = {
        {"touching", 0.0f, true},
        {"a least step apart", 0.01f, true},
        {"almost two least steps apart", 0.019f, true},
        {"beyond his fists", 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 100;
        CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0, 0);
        CNotingSoldier* t = Swordsman(1, 10.5f + c.gap, 10.0f, 2048);
        s->humanFlags |= HUMAN_SURE_HIT;
        Perceived(s, {t});
        const int result = s->FightExchange(t);
        ASSERT_EQ(s->played.size(), 1u);
        if (c.strikes) {
            EXPECT_EQ(result, FIGHT_HIT);
            EXPECT_LT(t->health, 10.0f);
        } else {
            EXPECT_EQ(result, FIGHT_MOVING);
            EXPECT_EQ(t->health, 10.0f);
        }
    }
}

TEST_F(AiHumanFight, ATargetOffTheStrikingConeIsTurnedToFirst) {
    struct Case {
        float ty;  // the target 3 ahead and this far to the side
        int result;
    };
    // The cone: the side offset at most a quarter of the forward one.
    const Case cases[] = {{0.74f, FIGHT_HIT}, {0.76f, FIGHT_TURNING}, {-0.76f, FIGHT_TURNING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ty);
        ai_kernel.tick = 100;
        CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
        CNotingSoldier* t = Swordsman(1, 13.0f, 10.0f + c.ty, 2048);
        s->humanFlags |= HUMAN_SURE_HIT;
        Perceived(s, {t});
        EXPECT_EQ(s->FightExchange(t), c.result);
        ASSERT_EQ(s->played.size(), 1u);
        if (c.result == FIGHT_TURNING) {
            EXPECT_EQ(gAiHumanMoveStatus, HUMAN_MOVE_TURNING);
            EXPECT_EQ(s->played[0].action, c.ty > 0 ? HUMAN_ACTION_TURN_RIGHT : HUMAN_ACTION_TURN_LEFT);
            EXPECT_EQ(s->played[0].facing, aiMath_AngleOf(3.0f, c.ty));
            // Not a blow: the sure hit is kept for it.
            EXPECT_NE(s->humanFlags & HUMAN_SURE_HIT, 0u);
        } else {
            EXPECT_EQ(s->humanFlags & HUMAN_SURE_HIT, 0u);
        }
    }
}

TEST_F(AiHumanFight, TheHitDrawWeighsPaceAndAttackAgainstTheTargetsParryAndDefence) {
    struct Case {
        const char* what;
        float distance;
        int32_t targetFacing;
        float strikerHandling;  // as derived when negative
        float share;            // of blows that land
    };
    // Face to face the odds are 0.75 h x attack : h x defence with equal
    // handling h; from the side or behind the target neither parries nor
    // uses its shield, so the draw favours the striker completely.
    const Case cases[] = {
        {"face to face, far: attack 1.8 against 1.2", 4.0f, 2048, -1.0f, 1.35f / 2.55f},
        {"face to face, close: base attack 1.0 against 1.2", 2.5f, 2048, -1.0f, 0.75f / 1.95f},
        {"a quarter turn off still faces", 4.0f, 1024 + 1, -1.0f, 1.35f / 2.55f},
        {"from the side", 4.0f, 1023, -1.0f, 1.0f},
        {"from behind", 4.0f, 0, -1.0f, 1.0f},
        {"from behind without any pace", 4.0f, 0, 0.0f, 0.0f},
    };
    aiMath_SeedRandom(4321.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 100;
        CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
        CNotingSoldier* t = Swordsman(1, 10.0f + c.distance, 10.0f, c.targetFacing);
        if (c.strikerHandling >= 0.0f) s->handlingSpeed = c.strikerHandling;
        Perceived(s, {t});
        const int trials = 3000;
        int hits = 0;
        for (int i = 0; i < trials; ++i) {
            t->health = 1000.0f;
            const int r = s->FightExchange(t);
            Forget(t);
            ASSERT_TRUE(r == FIGHT_HIT || r == FIGHT_MISSED) << r;
            hits += r == FIGHT_HIT;
        }
        EXPECT_NEAR(float(hits) / float(trials), c.share, 0.03f);
    }
}

TEST_F(AiHumanFight, AParriedFirstBlowMissesOnceAndASureHitLandsOnce) {
    ai_kernel.tick = 100;
    CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
    CNotingSoldier* t = Swordsman(1, 14.0f, 10.0f, 0);  // from behind: every draw hits
    Perceived(s, {t});
    s->humanFlags |= HUMAN_CONTACT_BEFORE;
    EXPECT_EQ(s->FightExchange(t), FIGHT_MISSED);
    EXPECT_EQ(s->humanFlags & HUMAN_CONTACT_BEFORE, 0u);
    EXPECT_EQ(s->FightExchange(t), FIGHT_HIT);

    // Face to face with no pace nothing lands but a sure hit, and that once.
    s->handlingSpeed = 0.0f;
    t->facing = 2048;
    for (uint32_t sure : {uint32_t(HUMAN_SURE_HIT), uint32_t(HUMAN_CONTACT_NEW)}) {
        s->humanFlags |= sure;
        EXPECT_EQ(s->FightExchange(t), FIGHT_HIT);
        EXPECT_EQ(s->FightExchange(t), FIGHT_MISSED);
    }
}

TEST_F(AiHumanFight, ABlowsDamageDependsOnLeadershipAndTheDrama) {
    struct Case {
        const char* what;
        float strikerToughness;  // negative: a soldier strikes
        float targetToughness;   // negative: a soldier is struck
        bool pastoral;
        float health;  // left of 10
        int result;
    };
    // A sure blow from 4 away: the claymore's attack 1.8.
    const Case cases[] = {
        {"soldier on soldier", -1.0f, -1.0f, false, 8.2f, FIGHT_HIT},
        {"soldier on a leader: scaled by what the leader stands", -1.0f, 0.5f, false, 9.1f, FIGHT_HIT},
        {"leader on leader: scaled by both", 0.5f, 0.25f, false, 10.0f - 1.8f * 0.75f / 0.5f, FIGHT_HIT},
        {"a leader of full brawn on a leader: the target's scale alone", 1.0f, 0.5f, false, 9.1f, FIGHT_HIT},
        {"a leader beyond full brawn on a leader: the same", 1.5f, 0.5f, false, 9.1f, FIGHT_HIT},
        {"leader on soldier: dead", 0.5f, -1.0f, false, 0.0f, FIGHT_KILLED},
        {"any blow in a pastoral drama kills", -1.0f, -1.0f, true, 0.0f, FIGHT_KILLED},
        {"but a leader is only scaled there", -1.0f, 0.5f, true, 9.1f, FIGHT_HIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.tick = 100;
        ai_kernel.dramaType = c.pastoral ? AI_DRAMA_PASTORAL : 0;
        CAIHuman* s = c.strikerToughness < 0.0f ? static_cast<CAIHuman*>(Swordsman(0, 10.0f, 10.0f, 0))
                                                : Chief(0, 10.0f, 10.0f, 0, c.strikerToughness);
        CAIHuman* t = c.targetToughness < 0.0f ? static_cast<CAIHuman*>(Swordsman(1, 14.0f, 10.0f, 2048))
                                               : Chief(1, 14.0f, 10.0f, 2048, c.targetToughness);
        s->humanFlags |= HUMAN_SURE_HIT;
        Perceived(s, {t});
        EXPECT_EQ(s->FightExchange(t), c.result);
        EXPECT_NEAR(t->health, c.health, 1e-5f);
        EXPECT_FALSE(std::isnan(t->health));
        EXPECT_EQ(t->Condition() != ARTEFACT_ALIVE, c.result == FIGHT_KILLED);
    }
    ai_kernel.dramaType = 0;
}

TEST_F(AiHumanFight, TheStruckTargetIsAlarmedByTheWeaponNotTheStrikerAndAKillFellsIt) {
    ai_kernel.tick = 100;
    CNotingSoldier* s = Swordsman(0, 10.0f, 10.0f, 0);
    CNotingSoldier* t = Swordsman(1, 14.0f, 10.0f, 2048);
    s->humanFlags |= HUMAN_SURE_HIT;
    Perceived(s, {t});
    t->health = 1.0f;
    ASSERT_EQ(s->FightExchange(t), FIGHT_KILLED);
    const ai_message* m = t->queueHead;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, 3u);
    EXPECT_EQ(m->object1, s->offence);
    // The fall: one of the two, by the strike style of the blow.
    ASSERT_EQ(t->played.size(), 1u);
    const uint32_t blow = s->played.back().action;
    EXPECT_EQ(t->played[0].action, blow == 33 ? 0x10000010u : 0x10000011u);
    EXPECT_EQ(t->played[0].x, 14.0f);
    EXPECT_EQ(t->played[0].facing, 2048);
}

TEST_F(AiHumanFight, ABowmanTurnsBeyondItsConeAndWaitsForItsBow) {
    ai_kernel.tick = 100;
    CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0, 12, 0, 0);  // a longbow
    ASSERT_NE(s->humanFlags & HUMAN_BOWMAN, 0u);
    // 513 off: a turn.
    CNotingSoldier* t = Walker(1, 10.0f + 20.0f * aiMath_Cos(513), 10.0f + 20.0f * aiMath_Sin(513), 2048);
    Perceived(s, {t});
    EXPECT_EQ(s->FightExchange(t), FIGHT_TURNING);
    ASSERT_EQ(s->played.size(), 1u);
    EXPECT_EQ(s->played[0].action, HUMAN_ACTION_TURN_RIGHT);
    EXPECT_EQ(s->played[0].facing, 513);

    // Facing it but not ready: rescheduled for (handling + 1) half seconds.
    s->played.clear();
    s->facing = 513;
    auto* bow = static_cast<CBow*>(s->offence);
    bow->readyTick = 101;
    EXPECT_EQ(s->FightExchange(t), FIGHT_BOW_NOT_READY);
    EXPECT_TRUE(s->played.empty());
    EXPECT_EQ(s->dueTick, uint32_t((s->handlingSpeed + 1.0f) * 10.0f + 100.0f));
}

// A bowman shooting at a man with nobody beyond him still finds him, about
// as often as his skill says (a raw bowman: half his shots); he never hit
// a lone mark before, and two bowmen facing each other shot for ever.
TEST_F(AiHumanFight, ABowmanHitsALoneTargetAsOftenAsHisSkill) {
    // The shot looks for men about its mark on the map.
    aiMap_Init();
    ai3DGround_InstallFlat(0.0f);
    aiMap_BuildGrid(4000.0f, 4000.0f);
    aiMath_SeedRandom(99.0f);
    CNotingSoldier* s = Walker(0, 10.0f, 10.0f, 0, 12, 0, 0);  // a longbow
    ASSERT_NE(s->humanFlags & HUMAN_BOWMAN, 0u);
    CNotingSoldier* t = Walker(1, 13.0f, 10.0f, 2048);
    aiMap_PlaceArtefact(s);
    aiMap_PlaceArtefact(t);
    Perceived(s, {t});
    auto* bow = static_cast<CBow*>(s->offence);
    const float skill = 0.5f + 0.5f * aiHuman_RankPower(s->rank);
    const int trials = 2000;
    int hits = 0;
    for (int i = 0; i < trials; ++i) {
        ai_kernel.tick = 100 + uint32_t(i);
        bow->readyTick = 0;
        s->dueTick = 0;
        const int r = s->FightExchange(t);
        ASSERT_TRUE(r == FIGHT_HIT || r == FIGHT_MISSED) << r;
        hits += r == FIGHT_HIT;
    }
    EXPECT_NEAR(float(hits) / float(trials), skill, 0.05f);
    aiMap_End();
}

}  // namespace
