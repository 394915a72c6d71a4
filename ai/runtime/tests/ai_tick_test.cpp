// The AI tick: clock, timing wheels, round robin, result countdown, time
// bombs, parked agents and the tables' limits.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_timebomb.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "testsupport/test_env.h"

namespace {

// (actor id, tick) of every run, in order.
std::vector<std::pair<int, uint32_t>> gRuns;

// An actor that logs its runs and then reschedules itself `step` ticks
// after its due tick (0: unschedules itself, as an idle actor does).
class CTickActor : public CAIActor {
    AI_CLASS(CTickActor, CAIActor)
public:
    void Update() override {
        gRuns.emplace_back(id, ai_kernel.tick);
        if (step == 0)
            ScheduleAt(this, 0);
        else
            ScheduleAt(this, dueTick + step);
    }
    int32_t id = 0;
    uint32_t step = 0;
};

// An agent that thinks once per `step` ticks from its due tick.
class CTickAgent : public CAIAgent {
    AI_CLASS(CTickAgent, CAIAgent)
public:
    void Think() override {
        ++thoughts;
        ScheduleAt(this, dueTick + step);
    }
    int32_t thoughts = 0;
    uint32_t step = 256;
};

// A bomb that requests a result of 1 with a 200-tick countdown.
class CResultBomb : public CAITimeBomb {
    AI_CLASS(CResultBomb, CAITimeBomb)
public:
    void Fire() override {
        ai_SetGameResult(1, 200);
        fired = ai_kernel.tick;
        ScheduleAt(this, kAINever);
    }
    uint32_t fired = 0;
};

// A bomb that forgets to take itself off the list.
class CStuckBomb : public CAITimeBomb {
    AI_CLASS(CStuckBomb, CAITimeBomb)
public:
    void Fire() override { ++fires; }
    int32_t fires = 0;
};

// An actor and an agent that are deleted while their bucket runs.
class CVanishingActor : public CAIActor {
    AI_CLASS(CVanishingActor, CAIActor)
public:
    void Update() override { delete this; }
};

class CVanishingAgent : public CAIAgent {
    AI_CLASS(CVanishingAgent, CAIAgent)
public:
    void Think() override { delete this; }
};

void RegisterTickTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    CTickActor::RegisterClass();
    CTickAgent::RegisterClass();
    CResultBomb::RegisterClass();
    CStuckBomb::RegisterClass();
    CVanishingActor::RegisterClass();
    CVanishingAgent::RegisterClass();
}

struct TickWorld : AIWorldScope {
    TickWorld() {
        RegisterTickTestClasses();
        gRuns.clear();
    }
    CTickActor* Actor(int id, uint32_t step = 0) {
        CTickActor* a = new CTickActor();
        a->id = id;
        a->step = step;
        return a;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) ai_Tick();
    }
    std::vector<uint32_t> RunsOf(int id) const {
        std::vector<uint32_t> ticks;
        for (auto& run : gRuns)
            if (run.first == id) ticks.push_back(run.second);
        return ticks;
    }
};

}  // namespace

TEST(AITick, ABattleStartsWithAnEmpty3DCallLog) {
    {
        TickWorld first;
        ai3D_MarkWater(3, 4);
        ASSERT_FALSE(ai3DFake_Calls().empty());
    }
    TickWorld second;
    EXPECT_TRUE(ai3DFake_Calls().empty());
}

TEST(AITick, FirstTickIsZeroAndTimeGrowsBy50At20TicksASecond) {
    TickWorld world;
    ai_SetTicksPerSecond(20);
    EXPECT_FLOAT_EQ(ai_kernel.secondsPerTick, 0.05f);
    for (uint32_t t = 0; t < 5; ++t) {
        ai_Tick();
        EXPECT_EQ(ai_kernel.tick, t);
        EXPECT_EQ(ai_kernel.timeMs, 50 * (t + 1));
        EXPECT_EQ(ai_kernel.prevTimeMs, 50 * t);
    }
}

TEST(AITick, ResultRequestedDuringTickTIsReportedAtTheEndOfTickTPlus199) {
    TickWorld world;
    ai_SetTicksPerSecond(20);
    CResultBomb* bomb = new CResultBomb();
    CAITimeBomb::ScheduleAt(bomb, 10);
    world.Ticks(11);
    EXPECT_EQ(bomb->fired, 10u);
    world.Ticks(199 - 1);  // through the end of tick 208
    EXPECT_EQ(ai_kernel.tick, 208u);
    EXPECT_EQ(ai_GetGameResult(), 0);
    ai_Tick();  // tick 209 = 10 + 199
    EXPECT_EQ(ai_GetGameResult(), 1);
}

TEST(AITick, ActorDue300TicksAheadFirstRunsWhenItsBucketComesRound) {
    TickWorld world;
    CTickActor* a = world.Actor(1);
    CAIActor::ScheduleAt(a, 300);
    world.Ticks(64);
    // Once run it unschedules itself and joins the round robin (index 0).
    EXPECT_EQ(world.RunsOf(1), (std::vector<uint32_t>{44}));
}

// A member rescheduled a whole turn of the wheel ahead from inside its own
// bucket must wait for that turn, not run again in the same tick for ever.
TEST(AITick, MemberRescheduled256AheadFromItsOwnBucketWaitsForItsTurn) {
    TickWorld world;
    CTickActor* a = world.Actor(1, 256);
    CAIActor::ScheduleAt(a, 3);
    CTickAgent* g = new CTickAgent();
    CAIAgent::ScheduleAt(g, 3);
    world.Ticks(3 + 256 * 2 + 1);
    EXPECT_EQ(world.RunsOf(1), (std::vector<uint32_t>{3, 259, 515}));
    EXPECT_EQ(g->thoughts, 3);
}

TEST(AITick, UnscheduledActorsRunOnceEvery32TicksInTheRoundRobin) {
    TickWorld world;
    for (int i = 0; i < 40; ++i) world.Actor(i);
    world.Ticks(72);
    EXPECT_EQ(world.RunsOf(0), (std::vector<uint32_t>{0, 32, 64}));
    EXPECT_EQ(world.RunsOf(32), (std::vector<uint32_t>{0, 32, 64}));
    EXPECT_EQ(world.RunsOf(39), (std::vector<uint32_t>{7, 39, 71}));
}

TEST(AITick, TimeBombsFireInDueOrderAndAStuckBombCannotHoldTheTick) {
    TickWorld world;
    CResultBomb* late = new CResultBomb();
    CResultBomb* early = new CResultBomb();
    CAITimeBomb::ScheduleAt(late, 5);
    CAITimeBomb::ScheduleAt(early, 2);
    EXPECT_EQ(ai_kernel.timeBombs, early);
    EXPECT_EQ(early->next, late);
    CAITimeBomb::ScheduleAt(early, kAINever);  // off the list again
    EXPECT_EQ(ai_kernel.timeBombs, late);
    CAITimeBomb::ScheduleAt(early, 2);

    CStuckBomb* stuck = new CStuckBomb();
    CAITimeBomb::ScheduleAt(stuck, 1);
    world.Ticks(6);
    EXPECT_EQ(stuck->fires, 1);
    EXPECT_EQ(stuck->dueTick, kAINever);
    EXPECT_EQ(early->fired, 2u);
    EXPECT_EQ(late->fired, 5u);
    EXPECT_EQ(ai_kernel.timeBombs, nullptr);
}

TEST(AITick, ParkedAgentSurvivesWhileASequencerRefersToIt) {
    TickWorld world;
    CAIAgent* kept = new CAIAgent();
    CAIAgent* dropped = new CAIAgent();
    kept->sequencerRefs = 1;
    CAIAgent::ScheduleAt(kept, kAINever);
    CAIAgent::ScheduleAt(dropped, kAINever);
    EXPECT_EQ(kept->State(), AGENT_PARKED);
    EXPECT_EQ(ai_kernel.agentCount, 2u);
    world.Ticks(3);
    EXPECT_EQ(ai_kernel.agentCount, 1u);
    EXPECT_EQ(ai_kernel.agents[0], kept);
    EXPECT_EQ(ai_kernel.parkedAgents, kept);
    kept->sequencerRefs = 0;
    ai_Tick();
    EXPECT_EQ(ai_kernel.agentCount, 0u);
    EXPECT_EQ(ai_kernel.parkedAgents, nullptr);
}

TEST(AITick, EmptiedSequencerIsDestroyedAtTheEndOfItsStep) {
    TickWorld world;
    CAISequencer* s = new CAISequencer();
    EXPECT_EQ(ai_kernel.idleSequencers, s);
    CAISequencer::ScheduleAt(s, 4);
    EXPECT_EQ(ai_kernel.activeSequencers, s);
    EXPECT_EQ(ai_kernel.idleSequencers, nullptr);
    world.Ticks(4);
    EXPECT_EQ(ai_kernel.activeSequencers, s);  // due at tick 4, not yet run
    ai_Tick();
    EXPECT_EQ(ai_kernel.activeSequencers, nullptr);
    EXPECT_EQ(ai_kernel.deletedSequencers, nullptr);
}

TEST(AITick, DyingActorMovesToTheDyingListAndDiesAtItsTick) {
    TickWorld world;
    CTickActor* a = world.Actor(1);
    CAIActor::ScheduleAt(a, 2);
    a->SetCondition(1);  // health reached zero
    CAIActor::ScheduleAt(a, 4);
    EXPECT_EQ(a->Condition(), 2u);
    EXPECT_EQ(ai_kernel.dyingActors, a);
    EXPECT_EQ(ai_kernel.actorBuckets[2], nullptr);
    world.Ticks(5);
    EXPECT_EQ(a->Condition(), 3u);
    EXPECT_EQ(a->dueTick, kAINever);
    EXPECT_TRUE(world.RunsOf(1).empty());  // a dying actor never updates again
}

TEST(AITick, ActorScheduleKeepsTheLaterTickAndZeroUnschedules) {
    TickWorld world;
    CTickActor* a = world.Actor(1);
    CAIActor::ScheduleAt(a, 10);
    CAIActor::ScheduleAt(a, 7);
    EXPECT_EQ(a->dueTick, 10u);
    EXPECT_EQ(ai_kernel.actorBuckets[10], a);
    CAIActor::ScheduleAt(a, 0);
    EXPECT_EQ(a->dueTick, 0u);
    EXPECT_EQ(ai_kernel.actorBuckets[10], nullptr);
}

// Deleting an actor, an agent or a bomb takes it off every list the tick
// walks and out of the messages on their way; under the sanitizer a link
// left behind is a use after free in the ticks that follow.
TEST(AITick, DeletedMembersLeaveNothingForTheTickToFollow) {
    TickWorld world;
    ai_Tick();  // tick 0
    CTickActor* waiting = world.Actor(1);
    CAIActor::ScheduleAt(waiting, 3);
    CTickActor* dying = world.Actor(2);
    dying->SetCondition(1);
    CAIActor::ScheduleAt(dying, 4);
    CTickActor* receiver = world.Actor(3);
    CTickActor* reader = world.Actor(4);
    ai_PostMessage(nullptr, receiver, 5, 3, nullptr, nullptr, 1);  // pending
    ai_PostMessage(nullptr, receiver, 0, 3, nullptr, nullptr, 2);  // queued now
    ai_PostMessage(waiting, reader, 6, 3, nullptr, nullptr, 3);
    ai_PostMessage(waiting, reader, 0, 3, nullptr, nullptr, 4);
    ai_kernel.perception.rows[0].actor = waiting;
    ai_kernel.perception.rowCount = 1;
    CTickAgent* agent = new CTickAgent();
    CAIAgent::ScheduleAt(agent, 3);
    CAIAgent* parked = new CAIAgent();
    CAIAgent::ScheduleAt(parked, kAINever);
    CResultBomb* bomb = new CResultBomb();
    CAITimeBomb::ScheduleAt(bomb, 2);

    for (CAIObject* o : std::initializer_list<CAIObject*>{waiting, dying, receiver, agent, parked, bomb})
        delete o;
    EXPECT_EQ(ai_kernel.actorBuckets[3], nullptr);
    EXPECT_EQ(ai_kernel.dyingActors, nullptr);
    EXPECT_EQ(ai_kernel.agentBuckets[3], nullptr);
    EXPECT_EQ(ai_kernel.parkedAgents, nullptr);
    EXPECT_EQ(ai_kernel.timeBombs, nullptr);
    EXPECT_EQ(ai_kernel.perception.rows[0].actor, nullptr);
    ASSERT_NE(ai_kernel.pendingMessages, nullptr);
    EXPECT_EQ(ai_kernel.pendingMessages->receiver, nullptr);
    EXPECT_EQ(ai_kernel.pendingMessages->next->sender, nullptr);
    EXPECT_EQ(reader->queueHead->sender, nullptr);
    EXPECT_EQ(ai_kernel.actorCount, 1u);
    EXPECT_EQ(ai_kernel.agentCount, 0u);

    // Members that delete themselves while their bucket runs.
    CAIActor::ScheduleAt(new CVanishingActor(), 7);
    CAIActor::ScheduleAt(new CVanishingActor(), 7);
    CAIAgent::ScheduleAt(new CVanishingAgent(), 7);
    CAIAgent::ScheduleAt(new CVanishingAgent(), 7);
    world.Ticks(8);
    EXPECT_EQ(ai_kernel.pendingMessages, nullptr);
    EXPECT_EQ(ai_kernel.actorCount, 1u);
    EXPECT_EQ(ai_kernel.agentCount, 0u);
    EXPECT_EQ(ai_kernel.actorBuckets[7], nullptr);
}

TEST(AITick, FullTablesAreFatalAndNamed) {
    TickWorld world;
    for (int i = 0; i < kAIMaxActors; ++i) new CAIActor();
    EXPECT_FATAL(new CAIActor(), "Too many actors");
    for (int i = 0; i < kAIMaxAgents; ++i) new CAIAgent();
    EXPECT_FATAL(new CAIAgent(), "Too many agents");
    for (int i = 0; i < kAIMaxPlayers; ++i) new CAIPlayer();
    EXPECT_FATAL(new CAIPlayer(), "Too many players");
    EXPECT_EQ(ai_kernel.actorCount, uint32_t(kAIMaxActors));
}

// A battle world with players and scheduled actors ticks to a result
// without any display.
TEST(AITick, AWorldWithPlayersAndActorsTicksToAResult) {
    TickWorld world;
    ai_SetTicksPerSecond(20);
    ai_SetGameType(AI_GAME_SINGLE);
    CAIPlayer* human = new CAIPlayer();
    CAIPlayer* enemy = new CAIPlayer();
    human->SetControl(AI_CONTROL_LOCAL);
    enemy->SetControl(AI_CONTROL_COMPUTER);
    for (int i = 0; i < 20; ++i) CAIActor::ScheduleAt(world.Actor(i, 1 + uint32_t(i % 7)), uint32_t(i));
    int ticks = 0;
    while (ai_GetGameResult() == 0 && ticks < 2000) {
        if (ticks == 100) CAIPlayer::SetOutcome(enemy, AI_OUTCOME_LOST);
        ai_Tick();
        ++ticks;
    }
    EXPECT_EQ(ai_GetGameResult(), 1);
    EXPECT_EQ(human->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(ticks, 100 + 10 * 20);
    EXPECT_EQ(enemy->mainEnemy, human);
    EXPECT_FALSE(world.RunsOf(19).empty());
}
