// The strategy planner: its restart, a whole pass to the rest, the catch-up
// of a call that comes late, the stop, the brokers' turns, the fronts and
// their outlines, and the answers for players that are not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_mneme_fixture.h"
#include "game/boot.h"

using namespace mnemetest;

namespace {

// What the planner makes by a world class name, where the test binary has
// no such class: a bare object, to be recognised by its address.
class CPlannerTestObject : public CAIObject {
    AI_CLASS(CPlannerTestObject, CAIObject)
};

void RegisterWorldStandIns() {
    static bool done = false;
    if (done) return;
    done = true;
    CPlannerTestObject::RegisterClass();
    for (const char* name : {"CAIBattle", kPlannerBrokerClass})
        if (!aiClass_FindByName(name)) aiClass_Register(name, &CPlannerTestObject::Create);
}

// What the planner asked of the world, in order.
struct WorldLog {
    std::vector<std::string> events;
    std::map<CAIObject*, int32_t> brokerPlayer;
    std::map<CAIObject*, int> brokerCalls;
    std::map<int32_t, int> brokerPassLength;  // per player: the update that completes
    std::map<CAIObject*, CAIStrateejomat*> planners;
    int32_t dramaAnswer = 0;
    int dramaCalls = 0;
};
WorldLog* gLog = nullptr;

const aiPlanner_WorldCalls kLoggingCalls = {
    [](CAIObject*) {
        gLog->events.push_back("drama");
        gLog->dramaCalls += 1;
        return gLog->dramaAnswer;
    },
    [](CAIObject* drama, CAIStrateejomat* planner) { gLog->planners[drama] = planner; },
    [](CAIObject* broker, CAIStrateejomat* planner) { gLog->planners[broker] = planner; },
    [](CAIObject* broker, int32_t player) { gLog->brokerPlayer[broker] = player; },
    [](CAIObject* broker) {
        const int32_t player = gLog->brokerPlayer.count(broker) ? gLog->brokerPlayer[broker] : -1;
        gLog->events.push_back("broker " + std::to_string(player));
        const int calls = ++gLog->brokerCalls[broker];
        const int length = gLog->brokerPassLength.count(player) ? gLog->brokerPassLength[player] : 1;
        return int32_t(calls >= length ? 2 : 0);
    },
    [](CAIObject* broker) { return broker; },
    [](CAIObject*) { return static_cast<CAIObject*>(nullptr); },
};

// A battle of its own, with the planner stepped one call a tick.
struct PlannerWorld : MnemeWorld {
    PlannerWorld() {
        ai_SetTicksPerSecond(20);
        planner = ai_kernel.planner;
    }
    CAIPlayer* Player(int32_t controlType) {
        auto* p = new CAIPlayer();
        p->controlType = controlType;
        return p;
    }
    // A one-soldier unit of its own.
    CUnitSoldier* Lone(int32_t owner, float x, float y) { return Soldier(owner, nextUnit++, x, y, 1); }
    int32_t RunAt(uint32_t tick) {
        ai_kernel.tick = tick;
        return planner->Run();
    }
    // One call a tick from the next tick on until the state is reached;
    // answers the tick of the call that reached it.
    uint32_t RunUntil(int32_t state) {
        for (int guard = 0; guard < 100000; ++guard) {
            if (RunAt(ai_kernel.tick + 1) == state) return ai_kernel.tick;
        }
        ADD_FAILURE() << "state " << state << " never reached; at " << planner->pipelineState;
        return 0;
    }
    std::vector<CAIFront*> Fronts(int32_t player) const {
        std::vector<CAIFront*> out;
        for (CAIFront* f = planner->GetFronts(player); f && out.size() < 1000; f = f->nextFront) out.push_back(f);
        return out;
    }

    CAIStrateejomat* planner = nullptr;
    int32_t nextUnit = 100;
};

// The logging calls installed for the test, the process's own put back.
struct PlannerTest : testing::Test {
    PlannerTest() {
        boot_RegisterAll();  // whatever the boot installs is saved, not lost
        RegisterWorldStandIns();
        if (const aiPlanner_WorldCalls* before = aiPlanner_GetWorldCalls()) {
            saved = *before;
            hadCalls = true;
        }
        aiPlanner_InstallWorldCalls(&kLoggingCalls);
        gLog = &log;
    }
    ~PlannerTest() override {
        aiPlanner_InstallWorldCalls(hadCalls ? &saved : nullptr);
        gLog = nullptr;
    }

    WorldLog log;
    aiPlanner_WorldCalls saved = {};
    bool hadCalls = false;
};

// ---- Restart ----------------------------------------------------------------------------------

TEST_F(PlannerTest, FirstRunRestartsWithASetPerPlayerABrokerPerComputerAndTheDrama) {
    struct Case {
        const char* name;
        bool installed;
        int32_t dramaType;
        bool drama, brokers;
    } cases[] = {
        {"battle drama", true, 1, true, true},
        {"drama type unset", true, 0, false, true},
        {"drama type unknown", true, 9, false, true},
        {"nothing installed", false, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlannerWorld w;
        aiPlanner_InstallWorldCalls(c.installed ? &kLoggingCalls : nullptr);
        WorldLog caseLog;
        gLog = &caseLog;
        ai_SetDrama(c.dramaType);
        const int32_t types[] = {AI_CONTROL_COMPUTER, AI_CONTROL_LOCAL, AI_CONTROL_REMOTE, AI_CONTROL_COMPUTER};
        for (int32_t t : types) w.Player(t);
        CAIStrateejomat* p = w.planner;

        ai_kernel.tick = 1;
        EXPECT_EQ(p->Run(), kPlannerFileActors);

        EXPECT_EQ(p->drama != nullptr, c.drama);
        if (p->drama) {
            EXPECT_EQ(caseLog.planners[p->drama], p);
        }
        for (int32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(p->GetMnemeSet(i), nullptr);
            EXPECT_EQ(p->GetMnemeSet(i)->setPlayer, i);
            EXPECT_EQ(p->GetMnemeSet(i)->setPlanner, p);
            EXPECT_EQ(p->freshSet[i], 1);
            EXPECT_EQ(p->GetPlayerType(i), types[i]);
            CAIObject* broker = p->GetGoalBroker(i);
            EXPECT_EQ(broker != nullptr, c.brokers && types[i] == AI_CONTROL_COMPUTER);
            if (broker) {
                EXPECT_EQ(caseLog.brokerPlayer[broker], i);
                EXPECT_EQ(caseLog.planners[broker], p);
            }
        }
        EXPECT_EQ(p->GetMnemeSet(4), nullptr);
        aiPlanner_InstallWorldCalls(&kLoggingCalls);
        gLog = &log;
    }
}

// A computer that becomes remote loses its broker at the next restart;
// one that becomes the local human keeps it; a local human that becomes a
// computer gets one.
TEST_F(PlannerTest, ControlTypeChangesTakeEffectAtTheNextRestart) {
    struct Case {
        int32_t from, to;
        bool before, kept, after;
    } cases[] = {
        {AI_CONTROL_COMPUTER, AI_CONTROL_REMOTE, true, false, false},
        {AI_CONTROL_COMPUTER, AI_CONTROL_LOCAL, true, true, true},
        {AI_CONTROL_COMPUTER, AI_CONTROL_COMPUTER, true, true, true},
        {AI_CONTROL_LOCAL, AI_CONTROL_COMPUTER, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        PlannerWorld w;
        CAIPlayer* side = w.Player(c.from);
        w.Player(AI_CONTROL_REMOTE);
        w.Lone(0, 10.0f, 10.0f);
        w.Lone(1, 90.0f, 90.0f);
        CAIStrateejomat* p = w.planner;
        const uint32_t rested = w.RunUntil(kPlannerResting);
        CAIObject* first = p->GetGoalBroker(0);
        EXPECT_EQ(first != nullptr, c.before);
        side->controlType = c.to;
        EXPECT_EQ(w.RunAt(rested + 99), kPlannerResting);
        EXPECT_EQ(p->GetGoalBroker(0), first);
        EXPECT_EQ(w.RunAt(rested + 100), kPlannerUpdateSets);
        EXPECT_EQ(p->GetPlayerType(0), c.to);
        EXPECT_EQ(p->GetGoalBroker(0) != nullptr, c.after);
        if (c.kept) {
            EXPECT_EQ(p->GetGoalBroker(0), first);
        }
    }
}

// ---- The pass ---------------------------------------------------------------------------------

TEST_F(PlannerTest, APassRunsEveryStepInOrderThenRestsFiveSecondsBeforeRestarting) {
    PlannerWorld w;
    CAIStrateejomat* planner = w.planner;
    ai_SetDrama(1);
    w.Player(AI_CONTROL_COMPUTER);
    w.Player(AI_CONTROL_LOCAL);
    for (int i = 0; i < 3; ++i) w.Lone(0, 10.0f + 3.0f * float(i), 10.0f);
    for (int i = 0; i < 3; ++i) w.Lone(1, 60.0f, 10.0f + 3.0f * float(i));

    std::vector<int32_t> states;
    for (int guard = 0; guard < 10000 && (states.empty() || states.back() != kPlannerResting); ++guard)
        states.push_back(w.RunAt(ai_kernel.tick + 1));
    ASSERT_EQ(states.back(), kPlannerResting);
    // The first pass files the troops; no step is skipped or repeated out
    // of order.
    EXPECT_EQ(states.front(), kPlannerFileActors);
    for (size_t i = 1; i < states.size(); ++i) EXPECT_GE(states[i], states[i - 1]) << "call " << i;
    for (int32_t s = kPlannerFileActors; s <= kPlannerResting; ++s)
        EXPECT_NE(std::find(states.begin(), states.end(), s), states.end()) << "state " << s << " never seen";
    for (int32_t f : planner->freshSet) EXPECT_EQ(f, 0);

    // The drama had its turn once, after the computer's broker finished.
    EXPECT_EQ(log.dramaCalls, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"broker 0", "drama"}));
    ASSERT_EQ(w.Fronts(0).size(), 1u);
    ASSERT_EQ(w.Fronts(1).size(), 1u);
    EXPECT_EQ(w.Fronts(0)[0]->memberCount, 3u);

    const uint32_t rested = ai_kernel.tick;
    EXPECT_EQ(planner->restUntil, int32_t(rested + 100));
    EXPECT_EQ(w.RunAt(rested + 99), kPlannerResting);
    EXPECT_EQ(log.dramaCalls, 1);
    // Later passes start at the set updates: the sets keep their own.
    EXPECT_EQ(w.RunAt(rested + 100), kPlannerUpdateSets);
    EXPECT_EQ(planner->lastRunTick, int32_t(rested + 100));
}

TEST_F(PlannerTest, WithoutADramaTheDramasTurnPassesAtOnce) {
    PlannerWorld w;
    w.Player(AI_CONTROL_COMPUTER);
    w.Lone(0, 10.0f, 10.0f);
    w.RunUntil(kPlannerDrama);
    EXPECT_EQ(w.planner->drama, nullptr);
    EXPECT_EQ(w.RunAt(ai_kernel.tick + 1), kPlannerResting);
    EXPECT_EQ(log.dramaCalls, 0);
}

// Each call runs one step and one more for every full 5 seconds since the
// restart, also when the step never completes: a drama that keeps asking
// for another turn, a broker that never finishes.
TEST_F(PlannerTest, ALateCallCatchesUpOneStepPerFiveSecondsAndNoMore) {
    struct Case {
        uint32_t sinceRestart;
        int steps;
    } cases[] = {{0, 1}, {99, 1}, {100, 2}, {250, 3}, {1000, 11}};
    PlannerWorld w;
    CAIStrateejomat* planner = w.planner;
    auto* drama = new CPlannerTestObject();
    auto* broker = new CPlannerTestObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceRestart);
        log = WorldLog{};
        log.brokerPlayer[broker] = 7;
        log.brokerPassLength[7] = 1000000;
        log.dramaAnswer = -1;
        planner->lastRunTick = 5000;
        planner->drama = drama;
        planner->pipelineState = kPlannerDrama;
        EXPECT_EQ(w.RunAt(5000 + c.sinceRestart), kPlannerDrama);
        EXPECT_EQ(log.dramaCalls, c.steps);

        planner->pipelineState = kPlannerStepBrokers;
        planner->brokerWork[0] = broker;
        planner->brokerWorkCount = 1;
        planner->brokerCursor = 0;
        EXPECT_EQ(w.RunAt(5000 + c.sinceRestart), kPlannerStepBrokers);
        EXPECT_EQ(log.brokerCalls[broker], c.steps);
    }
}

TEST_F(PlannerTest, AWorldWithoutGroupsStopsThePlannerForGood) {
    PlannerWorld w;
    ai_SetDrama(1);
    w.Player(AI_CONTROL_COMPUTER);
    w.Player(AI_CONTROL_COMPUTER);
    w.RunUntil(kPlannerStopped);
    // Far later, and with soldiers now, a call returns at once.
    w.Lone(0, 10.0f, 10.0f);
    const size_t seen = log.events.size();
    EXPECT_EQ(w.RunAt(ai_kernel.tick + 100000), kPlannerStopped);
    EXPECT_EQ(log.events.size(), seen);
    EXPECT_EQ(log.dramaCalls, 0);
    EXPECT_EQ(w.planner->GetMnemePtrs(0, ARTEFACT_HUMAN), nullptr);
}

// Each broker is stepped in turn until its pass completes; the one still
// working goes on alone; the drama comes after the last.
TEST_F(PlannerTest, BrokersFinishingAtDifferentTimesAreSteppedUntilTheLastIsDone) {
    PlannerWorld w;
    for (int i = 0; i < 3; ++i) w.Player(i == 1 ? AI_CONTROL_LOCAL : AI_CONTROL_COMPUTER);
    w.Lone(0, 10.0f, 10.0f);
    w.Lone(1, 50.0f, 10.0f);
    w.Lone(2, 90.0f, 10.0f);
    ai_SetDrama(1);
    log.brokerPassLength[0] = 2;
    log.brokerPassLength[2] = 5;
    w.RunUntil(kPlannerResting);
    EXPECT_EQ(log.events, (std::vector<std::string>{"broker 0", "broker 2", "broker 0", "broker 2", "broker 2",
                                                    "broker 2", "broker 2", "drama"}));
    EXPECT_EQ(w.planner->brokerWorkCount, 0u);
}

// ---- Fronts -----------------------------------------------------------------------------------

TEST_F(PlannerTest, GroupsCloserThanTheRangeChainIntoOneFront) {
    struct Case {
        const char* name;
        std::vector<float> xs;
        size_t fronts;
    } cases[] = {
        {"8 apart", {20.0f, 28.0f}, 1},
        {"9 apart", {20.0f, 29.0f}, 2},
        {"a chain of 6 apart", {20.0f, 26.0f, 32.0f}, 1},
        {"each 9 apart", {20.0f, 29.0f, 38.0f}, 3},
        {"a pair and one apart", {20.0f, 27.0f, 40.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlannerWorld w;
        w.Player(AI_CONTROL_COMPUTER);
        w.Player(AI_CONTROL_COMPUTER);
        for (float x : c.xs) w.Lone(0, x, 30.0f);
        w.Lone(1, 120.0f, 120.0f);
        w.RunUntil(kPlannerResting);
        const std::vector<CAIFront*> fronts = w.Fronts(0);
        EXPECT_EQ(fronts.size(), c.fronts);
        // Every group in exactly one front of its player, which it names.
        uint32_t members = 0;
        for (CAIFront* f : fronts) {
            EXPECT_EQ(f->team, 0);
            for (CAIMnemePtr* g = f->groupList; g; g = g->nextInFront) EXPECT_EQ(g->front, f);
            members += f->memberCount;
        }
        EXPECT_EQ(members, c.xs.size());
        for (CAIMnemePtr* g = w.planner->GetMnemePtrs(0, ARTEFACT_HUMAN); g; g = g->nextGroup)
            EXPECT_NE(g->front, nullptr);
        // The next pass makes the same fronts of the same objects.
        w.RunAt(ai_kernel.tick + 100);
        w.RunUntil(kPlannerResting);
        std::vector<CAIFront*> again = w.Fronts(0);
        EXPECT_EQ(std::set<CAIFront*>(again.begin(), again.end()), std::set<CAIFront*>(fronts.begin(), fronts.end()));
    }
}

TEST_F(PlannerTest, NearestFrontIsTheFirstOfTheLeastDistanceAndNoneWithoutFronts) {
    PlannerWorld w;
    CAIStrateejomat* planner = w.planner;
    CAIFront a, b, c;
    a.centreX = 10.0f;
    b.centreX = 30.0f;
    c.centreX = 30.0f;
    c.centreY = 0.0f;
    a.nextFront = &b;
    b.nextFront = &c;
    planner->frontLists[2] = &a;
    EXPECT_EQ(planner->NearestFront(2, 12.0f, 0.0f), &a);
    EXPECT_EQ(planner->NearestFront(2, 29.0f, 0.0f), &b);
    EXPECT_EQ(planner->NearestFront(3, 29.0f, 0.0f), nullptr);
    EXPECT_EQ(planner->NearestFront(-1, 29.0f, 0.0f), nullptr);
    EXPECT_EQ(planner->NearestFront(16, 29.0f, 0.0f), nullptr);
    planner->frontLists[2] = nullptr;
}

// ---- Outlines ---------------------------------------------------------------------------------

struct OutlineTest : PlannerTest, PlannerWorld {
    OutlineTest() {
        Player(AI_CONTROL_COMPUTER);
        Player(AI_CONTROL_COMPUTER);
    }
    // Runs the first pass to its rest; player 0's one front.
    CAIFront* Pass() {
        RunUntil(kPlannerResting);
        const std::vector<CAIFront*> fronts = Fronts(0);
        EXPECT_EQ(fronts.size(), 1u);
        return fronts.empty() ? nullptr : fronts[0];
    }
    static bool Zero(const AIFrontPoint* outline) {
        for (int i = 0; i < 4; ++i)
            if (outline[i].x != 0.0f || outline[i].y != 0.0f) return false;
        return true;
    }
};

// Every group of the front to one side of the line from the seer's troops:
// a square of side 2r about the front's first group, its first side along
// that line.  The front's own player gets no outline.
TEST_F(OutlineTest, AOneSidedFrontGetsASquareAboutItsFirstGroup) {
    Lone(0, 50.0f, 40.0f);
    Lone(0, 56.0f, 40.0f);
    Lone(1, 20.0f, 40.0f);
    CAIFront* front = Pass();
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(Zero(front->outlines[0]));
    const CAIMnemePtr* first = front->groupList;
    const float r = first->radius;
    ASSERT_GT(r, 0.0f);
    const AIFrontPoint want[4] = {{first->centreX - r, first->centreY + r},
                                  {first->centreX + r, first->centreY + r},
                                  {first->centreX + r, first->centreY - r},
                                  {first->centreX - r, first->centreY - r}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(front->outlines[1][i].x, want[i].x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(front->outlines[1][i].y, want[i].y, 1e-4f) << "corner " << i;
    }
    float d[2];
    front->GetDirection(1, d);
    EXPECT_NEAR(d[0], 1.0f, 1e-6f);
    EXPECT_NEAR(d[1], 0.0f, 1e-6f);
    // Player 1's own front has player 0's outline only.
    ASSERT_EQ(Fronts(1).size(), 1u);
    EXPECT_TRUE(Zero(Fronts(1)[0]->outlines[1]));
    EXPECT_FALSE(Zero(Fronts(1)[0]->outlines[0]));
}

// Groups on both sides: the smallest rectangle along the line from the
// right side's weighted mean to the left's that holds every group centre.
TEST_F(OutlineTest, ATwoSidedFrontIsBoundedTightlyAlongItsRightToLeftLine) {
    const float xs[] = {50.0f, 52.0f, 55.0f, 51.0f}, ys[] = {36.0f, 41.0f, 38.0f, 45.0f};
    for (int i = 0; i < 4; ++i) Lone(0, xs[i], ys[i]);
    Lone(1, 20.0f, 40.0f);
    CAIFront* front = Pass();
    ASSERT_NE(front, nullptr);
    const AIFrontPoint* q = front->outlines[1];
    float v[2];
    front->GetDirection(1, v);
    ASSERT_NEAR(std::hypot(v[0], v[1]), 1.0f, 1e-5f);
    // The seer looks along +x (roughly): its left is +y, where the first
    // side must run.
    const float ux = front->centreX - 20.0f, uy = front->centreY - 40.0f;
    EXPECT_GT(ux * v[1] - uy * v[0], 0.0f);
    // A rectangle: each side a quarter turn clockwise of the one before.
    for (int k = 0; k < 4; ++k) {
        const AIFrontPoint &a = q[k], &b = q[(k + 1) % 4], &c = q[(k + 2) % 4];
        const float s1x = b.x - a.x, s1y = b.y - a.y, s2x = c.x - b.x, s2y = c.y - b.y;
        EXPECT_NEAR(s1x * s2x + s1y * s2y, 0.0f, 1e-3f) << "corner " << k + 1;
        EXPECT_LE(s1x * s2y - s1y * s2x, 1e-3f) << "corner " << k + 1;
    }
    // Every group inside, and every side touching one.
    for (const CAIMnemePtr* g = front->groupList; g; g = g->nextInFront) {
        const float p[2] = {g->centreX, g->centreY};
        EXPECT_EQ(front->InsideOutline(1, p, 1e-3f), 1) << p[0] << "," << p[1];
    }
    for (int k = 0; k < 4; ++k) {
        const AIFrontPoint &a = q[k], &b = q[(k + 1) % 4];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        float nearest = 1e9f;
        for (const CAIMnemePtr* g = front->groupList; g; g = g->nextInFront) {
            const float cross = (b.x - a.x) * (g->centreY - a.y) - (b.y - a.y) * (g->centreX - a.x);
            nearest = std::min(nearest, std::fabs(len > 0.0f ? cross / len : std::hypot(g->centreX - a.x, g->centreY - a.y)));
        }
        EXPECT_NEAR(nearest, 0.0f, 1e-3f) << "side " << k;
    }
}

// A seer whose troops stand on the front's centre sees it from no side: no
// outline, and no division by a zero length.
TEST_F(OutlineTest, NoOutlineForASeerStandingOnTheFrontsCentre) {
    Lone(0, 50.0f, 40.0f);
    Lone(1, 50.0f, 40.0f);
    CAIFront* front = Pass();
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(Zero(front->outlines[1]));
    float d[2] = {7.0f, 7.0f};
    front->GetDirection(1, d);
    EXPECT_EQ(d[0], 0.0f);
    EXPECT_EQ(d[1], 0.0f);
}

// ---- Players that are not there ---------------------------------------------------------------

TEST_F(PlannerTest, EmptySlotsOwnerlessActorsAndStrangersAreSkippedOrAnswerNone) {
    PlannerWorld w;
    CAIStrateejomat* planner = w.planner;
    ai_SetDrama(1);
    for (int i = 0; i < 3; ++i) w.Player(AI_CONTROL_COMPUTER);
    w.Lone(0, 10.0f, 10.0f);
    w.Lone(2, 90.0f, 10.0f);
    w.Lone(-1, 50.0f, 50.0f);  // belongs to no one
    ai_kernel.players[1] = nullptr;
    w.RunUntil(kPlannerResting);
    EXPECT_EQ(planner->GetMnemeSet(1), nullptr);
    EXPECT_EQ(planner->GetGoalBroker(1), nullptr);
    EXPECT_EQ(w.Fronts(0).size(), 1u);
    EXPECT_EQ(w.Fronts(2).size(), 1u);
    EXPECT_NE(planner->GetGoalList(0), nullptr);
    for (int32_t p : {1, 5, -1, 16, 1000}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(planner->GetPlayerType(p), 0);
        EXPECT_EQ(planner->GetGoalBroker(p), nullptr);
        EXPECT_EQ(planner->GetGoalList(p), nullptr);
        EXPECT_EQ(planner->GetDependencyList(p), nullptr);
        EXPECT_EQ(planner->GetMnemeSet(p), nullptr);
        EXPECT_EQ(planner->GetMnemes(p, 1), nullptr);
        EXPECT_EQ(planner->GetMnemePtrs(p, 1), nullptr);
        EXPECT_EQ(planner->GetFronts(p), nullptr);
        EXPECT_EQ(planner->GetEnemyProximities(p), nullptr);
        EXPECT_EQ(planner->GetOwnProximities(p), nullptr);
    }
    EXPECT_EQ(planner->GetMnemes(0, 5), nullptr);
    EXPECT_EQ(planner->GetMnemePtrs(0, -1), nullptr);
    EXPECT_NE(planner->GetMnemePtrs(0, ARTEFACT_HUMAN), nullptr);
    // Without the world's calls no broker can answer for its lists.
    aiPlanner_InstallWorldCalls(nullptr);
    EXPECT_EQ(planner->GetGoalList(0), nullptr);
}

}  // namespace
