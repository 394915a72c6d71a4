// The siege engines' agents on the harness: who crews the engine and who
// waits beside it, what makes the agent give up, and what ends the steps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_vehicle_agent.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_scenes_siege.h"

namespace {

constexpr int32_t kCatapultType = 78, kTowerType = 81, kShortCatapultType = 79;
constexpr int32_t kWatchPost = 31, kStore = 45, kPalisadeTower = 46, kPalisadeGate = 61;
constexpr float kX = 128.0f, kY = 128.0f;

class VehicleAgents : public AgentBattle {
protected:
    VehicleAgents() {
        aiSiege_InstallVehicleType(kCatapultType, "Catapult", 4);
        aiSiege_InstallVehicleType(kTowerType, "Siege Tower", 8);
        aiSiege_InstallVehicleType(kShortCatapultType, "Short Catapult", 3);
        aiSiege_InstallBuildingType(kWatchPost, "Watch Post", 0.5f, 0.5f, 1.5f, false);
        aiSiege_InstallBuildingType(kStore, "Store", 0.5f, 0.5f, 1.0f, false);
        aiSiege_InstallBuildingType(kPalisadeTower, "Palisade Tower", 0.6f, 0.6f, 2.0f, true);
        aiSiege_InstallBuildingType(kPalisadeGate, "Palisade Gate", 0.3f, 1.2f, 1.0f, false);
    }

    CAIVehicle* Engine(const char* cls = "CAICatapult", int32_t type = kCatapultType) {
        return aiSiege_Vehicle(battle, cls, type, 0, kX, kY, 0);
    }
    CAIBuilding* Target(int32_t type) { return aiSiege_Building(battle, type, 1, kX + 8.0f, kY, 2048); }
    std::vector<CAIHuman*> Crew(int n, float dx = -1.5f) {
        std::vector<CAIHuman*> made;
        for (int i = 0; i < n; ++i) made.push_back(Soldier(0, kX + dx, kY - 1.0f + 0.4f * float(i)));
        return made;
    }
    // As an order fills it: room for the members and `spareRoom` more, the
    // vehicle first, the humans joined, the target added; not started.
    CAIVehicleAgent* Agent(const char* cls, CAIVehicle* v, const std::vector<CAIHuman*>& crew, CAIArtefact* target,
                           uint32_t spareRoom = 0) {
        auto* a = static_cast<CAIVehicleAgent*>(aiClass_CreateByName(cls));
        EXPECT_NE(a, nullptr) << cls;
        a->AllocateMembers(uint32_t(crew.size()) + 1 + spareRoom, 1);
        CAIActor::SetAgent(v, a, a->AddMember(v));
        for (CAIHuman* h : crew) EXPECT_EQ(h->JoinAgent(a), 1);
        if (target) a->AddTarget(target);
        return a;
    }
    static void Place(CAIArtefact* a, float x, float y) {
        const float p[2] = {x, y};
        a->SetPosition(p, a->facing);
    }
    // Stands the human on the tile's middle and mounts it there.
    static void MountOn(CAIVehicle* v, CAIHuman* h, int32_t tile) {
        Place(h, v->floorTiles[tile].centre[0], v->floorTiles[tile].centre[1]);
        v->Mount(h, &v->floorTiles[tile]);
    }
};

// The engines and their agents are entered together, in one order; each
// agent is reusable and keeps 28 bytes a member.
TEST_F(VehicleAgents, TheEnginesAndTheirAgentsAreRegisteredInOrder) {
    const char* const order[] = {"CAIVehicle",      "CAICatapult",      "CAIRam",      "CAISiegeTower",
                                 "CAIVehicleAgent", "CAICatapultAgent", "CAIRamAgent", "CAISiegeTowerAgent"};
    int previous = -1;
    for (const char* name : order) {
        SCOPED_TRACE(name);
        int at = -1;
        for (int i = 0; i < aiClass_Count() && at < 0; ++i)
            if (std::string(aiClass_At(i)->name) == name) at = i;
        EXPECT_EQ(at, previous < 0 ? at : previous + 1);
        previous = at;
    }
    for (const char* name : {"CAIVehicleAgent", "CAICatapultAgent", "CAIRamAgent", "CAISiegeTowerAgent"}) {
        auto* a = static_cast<CAIAgent*>(aiClass_CreateByName(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->agentFlags & kAgentReusable) << name;
        EXPECT_EQ(a->memberDataSize, 28u) << name;
        EXPECT_TRUE(a->IsKindOf(CAIVehicleAgent::sClassEntry->id)) << name;
    }
}

TEST_F(VehicleAgents, ACatapultWithTwoHumansDisbandsAtItsFirstThink) {
    CAIVehicle* catapult = Engine();
    std::vector<CAIHuman*> crew = Crew(2);
    CAIVehicleAgent* a = Agent("CAICatapultAgent", catapult, crew, Target(kWatchPost));
    a->Start();
    ASSERT_EQ(a->memberCount, 3u);
    EXPECT_EQ(a->CrewMissing(), 2);
    a->Think();
    EXPECT_EQ(a->memberCount, 0u);
    EXPECT_EQ(crew[0]->agent, nullptr);
    EXPECT_EQ(catapult->agent, nullptr);
}

TEST_F(VehicleAgents, StartPutsTheVehicleFirstAndTakesInTheHumansAlreadyMounted) {
    CAIVehicle* catapult = Engine();
    std::vector<CAIHuman*> crew = Crew(3);
    CAIHuman* rider = Soldier(0, kX, kY);
    MountOn(catapult, rider, 2);
    auto* a = static_cast<CAIVehicleAgent*>(aiClass_CreateByName("CAICatapultAgent"));
    a->AllocateMembers(5, 1);
    for (CAIHuman* h : crew) ASSERT_EQ(h->JoinAgent(a), 1);
    CAIActor::SetAgent(catapult, a, a->AddMember(catapult));
    a->AddTarget(Target(kWatchPost));
    a->Start();
    ASSERT_EQ(a->memberCount, 5u);
    EXPECT_EQ(a->Vehicle(), catapult);
    EXPECT_EQ(a->Data(0)->state, VEHICLE_WAITING_FOR_CREW);
    ASSERT_EQ(rider->agent, a);

    // Its first step: state 10 at the tile it stands on, without a walk.
    const int32_t i = rider->memberIndex;
    EXPECT_EQ(a->StepMember(i, 0), STEP_CARRY_ON);
    EXPECT_EQ(a->Data(i)->state, CREW_MOUNTED);
    EXPECT_EQ(a->Data(i)->station, 2);
    EXPECT_EQ(rider->pathRequest, nullptr);
    // Any other human is not placed yet, and is sent beside the vehicle.
    const int32_t j = crew[0]->memberIndex;
    EXPECT_EQ(a->StepMember(j, 0), STEP_CARRY_ON);
    EXPECT_EQ(a->Data(j)->state, CREW_UNPLACED);
}

// Five humans for a crew of four: four stations are handed out in member
// order; then the spare takes the place of the walking crew member who
// scores lowest when it scores higher, never that of one mounting or
// mounted.
TEST_F(VehicleAgents, ABetterSpareReplacesTheWorstWalkingCrewMemberButNeverAMountedOne) {
    struct Case {
        float spareDistance;  // from the vehicle
        bool replaces;
    };
    for (const Case& c : {Case{0.5f, true}, Case{6.0f, false}}) {
        CAIVehicle* catapult = Engine();
        std::vector<CAIHuman*> crew = Crew(5);
        // Members 1-4 take stations; member 5 is the spare.
        Place(crew[0], kX - 3.0f, kY);  // walking, far: the worst
        Place(crew[1], kX - 4.0f, kY);  // mounting, farther still
        Place(crew[2], kX - 5.0f, kY);  // mounted, farthest
        Place(crew[3], kX - 1.0f, kY);  // walking, near
        Place(crew[4], kX + c.spareDistance, kY);
        CAIVehicleAgent* a = Agent("CAIVehicleAgent", catapult, crew, nullptr);
        a->Start();
        const int32_t states[4] = {CREW_TO_DOOR, CREW_MOUNTING, CREW_MOUNTED, CREW_TO_DOOR};
        for (int32_t k = 0; k < 4; ++k) {
            AIVehicleMemberData* d = a->Data(crew[size_t(k)]->memberIndex);
            d->state = states[k];
            d->station = k;
        }
        a->Data(crew[4]->memberIndex)->state = CREW_UNPLACED;
        a->SetVehicleState(catapult, a->Data(0), VEHICLE_WAITING_FOR_CREW);

        const AIVehicleMemberData* worst = a->Data(crew[0]->memberIndex);
        const AIVehicleMemberData* spare = a->Data(crew[4]->memberIndex);
        EXPECT_EQ(worst->state, c.replaces ? CREW_TO_HOLD : CREW_TO_DOOR) << c.spareDistance;
        EXPECT_EQ(worst->station, c.replaces ? -1 : 0);
        EXPECT_EQ(spare->state, c.replaces ? CREW_TO_DOOR : CREW_TO_HOLD);
        if (c.replaces) {
            EXPECT_EQ(spare->station, 0);
        }
        EXPECT_EQ(a->Data(crew[1]->memberIndex)->state, CREW_MOUNTING);
        EXPECT_EQ(a->Data(crew[2]->memberIndex)->state, CREW_MOUNTED);
        EXPECT_EQ(a->Data(crew[3]->memberIndex)->state, CREW_TO_DOOR);
        EXPECT_EQ(a->mannedCount, 4);
        a->Disband();
    }
}

TEST_F(VehicleAgents, CrewIsSentToTheLowestFreeStationsInMemberOrder) {
    CAIVehicle* catapult = Engine();
    std::vector<CAIHuman*> crew = Crew(5);
    // All as far from the vehicle, so that they score alike and nobody is
    // swapped.
    for (size_t k = 0; k < crew.size(); ++k) {
        const float angle = 2.0f + 0.3f * float(k);
        Place(crew[k], kX + 1.5f * std::cos(angle), kY + 1.5f * std::sin(angle));
    }
    CAIVehicleAgent* a = Agent("CAIVehicleAgent", catapult, crew, nullptr);
    a->Start();
    for (CAIHuman* h : crew) a->Data(h->memberIndex)->state = CREW_UNPLACED;
    a->Data(crew[1]->memberIndex)->state = CREW_MOUNTED;
    a->Data(crew[1]->memberIndex)->station = 0;
    a->SetVehicleState(catapult, a->Data(0), VEHICLE_WAITING_FOR_CREW);
    const int32_t expected[5][2] = {
        {CREW_TO_DOOR, 1}, {CREW_MOUNTED, 0}, {CREW_TO_DOOR, 2}, {CREW_TO_DOOR, 3}, {CREW_TO_HOLD, -1}};
    for (size_t k = 0; k < crew.size(); ++k) {
        const AIVehicleMemberData* d = a->Data(crew[k]->memberIndex);
        EXPECT_EQ(d->state, expected[k][0]) << k;
        if (d->state != CREW_TO_HOLD) {
            EXPECT_EQ(d->station, expected[k][1]) << k;
        }
    }
    // Those sent to a station walk to its doorway.
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(RequestedGoal(crew[0], &x, &y));
    float e[2];
    catapult->DoorDirection(1, e);
    const FloorTile& t = catapult->floorTiles[1];
    EXPECT_NEAR(x, 0.5f * (t.corners[0][0] + t.corners[1][0]) + 0.5f * aiStat_HumanRadius.value * e[0], 0.05f);
    EXPECT_NEAR(y, 0.5f * (t.corners[0][1] + t.corners[1][1]) + 0.5f * aiStat_HumanRadius.value * e[1], 0.05f);
}

// Which targets each engine takes; the others make it give up at once.
TEST_F(VehicleAgents, AnAgentWithATargetItsEngineCannotTakeDisbandsAtStart) {
    struct Case {
        const char* agent;
        const char* vehicle;
        int32_t vehicleType;
        int32_t target;  // 0: none
        bool disbands;
    };
    const Case cases[] = {
        {"CAICatapultAgent", "CAICatapult", kCatapultType, kWatchPost, false},
        {"CAICatapultAgent", "CAICatapult", kCatapultType, kStore, true},
        {"CAICatapultAgent", "CAICatapult", kCatapultType, 0, true},
        {"CAIRamAgent", "CAIRam", kCatapultType, kPalisadeGate, false},
        {"CAIRamAgent", "CAIRam", kCatapultType, 0, true},
        {"CAISiegeTowerAgent", "CAISiegeTower", kTowerType, kPalisadeTower, false},
        {"CAISiegeTowerAgent", "CAISiegeTower", kTowerType, kWatchPost, true},
        {"CAISiegeTowerAgent", "CAISiegeTower", kTowerType, 0, true},
        {"CAIVehicleAgent", "CAIVehicle", kCatapultType, 0, false},
        {"CAIVehicleAgent", "CAIVehicle", kCatapultType, kStore, true},
        // Fewer floor tiles than the crew needs: no stations to send them to.
        {"CAICatapultAgent", "CAICatapult", kShortCatapultType, kWatchPost, true},
    };
    for (const Case& c : cases) {
        CAIVehicle* v = Engine(c.vehicle, c.vehicleType);
        v->crewNeeded = 4;  // a plain vehicle needs none
        CAIVehicleAgent* a = Agent(c.agent, v, Crew(4), c.target ? Target(c.target) : nullptr);
        a->Start();
        EXPECT_EQ(a->memberCount == 0, c.disbands) << c.agent << " against " << c.target << " on " << c.vehicleType;
        a->Disband();
    }
}

TEST_F(VehicleAgents, ADestroyedTargetEndsEveryMembersSteps) {
    CAIVehicle* catapult = Engine();
    CAIBuilding* post = Target(kWatchPost);
    CAIVehicleAgent* a = Agent("CAICatapultAgent", catapult, Crew(5), post);
    a->Start();
    for (uint32_t i = 0; i < a->memberCount; ++i) EXPECT_EQ(a->StepMember(int32_t(i), 0), STEP_CARRY_ON) << i;
    post->SetCondition(ARTEFACT_DEAD);
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        EXPECT_EQ(a->StepMember(int32_t(i), 0), STEP_DONE) << i;
        EXPECT_EQ(a->StepMember(int32_t(i), 1), STEP_DONE) << i;
    }
}

TEST_F(VehicleAgents, StraySparesAreGivenANewHoldPointBesideTheVehicle) {
    CAIVehicle* catapult = Engine();
    std::vector<CAIHuman*> crew = Crew(6);
    CAIVehicleAgent* a = Agent("CAIVehicleAgent", catapult, crew, nullptr);
    a->SetDestination(-1.0f, -1.0f, 0x7FFF);
    a->Start();
    EXPECT_NEAR(a->strayRadius, 0.192f * std::sqrt(7.0f), 1e-5f);
    for (int k = 0; k < 4; ++k) {
        AIVehicleMemberData* d = a->Data(crew[size_t(k)]->memberIndex);
        d->state = CREW_MOUNTED;
        d->station = k;
    }
    CAIHuman* stray = crew[4];
    CAIHuman* near = crew[5];
    Place(stray, kX + 5.0f, kY + 5.0f);
    Place(near, kX, kY + 0.3f);
    AIVehicleMemberData* d = a->Data(stray->memberIndex);
    d->state = CREW_HOLDING;
    d->hold[0] = d->hold[1] = 1.0f;
    a->Data(near->memberIndex)->state = CREW_HOLDING;
    a->SetVehicleState(catapult, a->Data(0), VEHICLE_WAITING_FOR_CREW);

    EXPECT_EQ(d->state, CREW_TO_HOLD);
    const float distance = std::hypot(d->hold[0] - catapult->x, d->hold[1] - catapult->y);
    EXPECT_GE(distance, catapult->radius + 0.32f);
    EXPECT_LT(distance, catapult->radius + 0.96f);
    EXPECT_FLOAT_EQ(d->hold[0], catapult->x + d->holdOffset[0]);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(RequestedGoal(stray, &x, &y));
    EXPECT_NEAR(x, d->hold[0], 0.05f);
    EXPECT_NEAR(y, d->hold[1], 0.05f);
    EXPECT_EQ(a->Data(near->memberIndex)->state, CREW_HOLDING);
    EXPECT_EQ(a->Data(crew[0]->memberIndex)->state, CREW_MOUNTED);
}

// An order whose selection holds an engine makes that engine's agent, the
// engine first, with room for whoever already rides it; with no order point
// the engine goes nowhere.
TEST_F(VehicleAgents, AnOrderWithAnEngineGoesToThatEnginesAgent) {
    const struct {
        const char* vehicle;
        int32_t type;
        int32_t target;
        const char* agent;
    } cases[] = {
        {"CAICatapult", kCatapultType, kWatchPost, "CAICatapultAgent"},
        {"CAIRam", kCatapultType, kPalisadeGate, "CAIRamAgent"},
        {"CAISiegeTower", kTowerType, kPalisadeTower, "CAISiegeTowerAgent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        CAIVehicle* v = Engine(c.vehicle, c.type);
        CAIHuman* rider = Soldier(0, kX, kY);
        MountOn(v, rider, 1);
        std::vector<CAIHuman*> crew = Crew(4);
        CAIBuilding* target = Target(c.target);
        CAIPlayer* side = battle.Side(0);
        side->ResetOrder(0);
        for (CAIHuman* h : crew) side->AddOrderActor(aiRoot_OffsetOf(h));
        side->AddOrderActor(aiRoot_OffsetOf(v));
        side->AddOrderActor(aiRoot_OffsetOf(target));
        CAIAgent* made = side->IssueOrder(aiClass_FindByName("CAIAttack"));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassName(), c.agent);
        auto* a = static_cast<CAIVehicleAgent*>(made);
        EXPECT_EQ(a->Vehicle(), v);
        EXPECT_EQ(a->memberCount, 6u);
        EXPECT_EQ(rider->agent, a);
        ASSERT_EQ(a->targetCount, 1u);
        EXPECT_EQ(a->Target(0), target);
        EXPECT_FLOAT_EQ(a->destination[0], v->x);
        EXPECT_FLOAT_EQ(a->destination[1], v->y);
        a->Disband();
    }
}

// A human carried round on the engine may end up a hair off every station
// tile; joining the engine's agent again it keeps the station nearest to
// it, as it would by standing on it, and the battle goes on.
TEST_F(VehicleAgents, AMountedHumanOffEveryStationTakesTheNearest) {
    CAIVehicle* catapult = Engine();
    std::vector<CAIHuman*> crew = Crew(4);
    const FloorTile& station = catapult->floorTiles[3];
    // Past the outer edge of the last station's platform.
    CAIHuman* lost = Soldier(0, station.centre[0], station.centre[1] + 0.3f);
    catapult->Mount(lost, &catapult->floorTiles[0]);
    const float at[2] = {lost->x, lost->y};
    for (int32_t k = 0; k < catapult->floorTileCount; ++k) ASSERT_FALSE(CAIModel::PointInTile(&catapult->floorTiles[k], at));
    auto* a = static_cast<CAIVehicleAgent*>(aiClass_CreateByName("CAICatapultAgent"));
    a->AllocateMembers(6, 1);
    CAIActor::SetAgent(catapult, a, a->AddMember(catapult));
    for (CAIHuman* h : crew) ASSERT_EQ(h->JoinAgent(a), 1);
    a->AddTarget(Target(kWatchPost));
    a->Start();
    ASSERT_EQ(lost->agent, a);
    a->StepMember(lost->memberIndex, 0);
    EXPECT_EQ(a->Data(lost->memberIndex)->station, 3);
    EXPECT_EQ(a->Data(lost->memberIndex)->state, CREW_MOUNTED);
}

// A crewman whose way to his station comes no nearer (an engine's frame
// held one turning on the spot at its side for a whole battle) gives the
// station up to the best spare and steps back beside the engine; with no
// spare he is not sent again until he stands there, and then walks to it
// from there.  One who keeps coming nearer keeps it however long he walks.
TEST_F(VehicleAgents, ACrewmanWhoComesNoNearerHisStationGivesItUp) {
    struct Case {
        const char* name;
        bool walks;
        bool spare;
    };
    for (const Case& c : {Case{"walking", true, true}, Case{"held, a spare", false, true},
                          Case{"held, no spare", false, false}}) {
        SCOPED_TRACE(c.name);
        CAIVehicle* catapult = Engine();
        std::vector<CAIHuman*> crew = Crew(c.spare ? 5 : 4);
        // The held man stands beside the frame; a spare farther off scores
        // lower and leaves him his station at first.
        Place(crew[0], kX - 0.5f, kY - 1.1f);
        if (c.spare) Place(crew[4], kX - 3.0f, kY + 2.0f);
        CAIVehicleAgent* a = Agent("CAIVehicleAgent", catapult, crew, nullptr);
        a->Start();
        for (int32_t k = 1; k < 4; ++k) {
            AIVehicleMemberData* d = a->Data(crew[size_t(k)]->memberIndex);
            d->state = CREW_MOUNTED;
            d->station = k;
        }
        a->Data(crew[0]->memberIndex)->state = CREW_UNPLACED;
        if (c.spare) a->Data(crew[4]->memberIndex)->state = CREW_HOLDING;
        a->SetVehicleState(catapult, a->Data(0), VEHICLE_WAITING_FOR_CREW);
        auto held = [&] { return a->Data(crew[0]->memberIndex); };
        ASSERT_EQ(held()->state, CREW_TO_DOOR);
        ASSERT_EQ(held()->station, 0);

        float e[2];
        catapult->DoorDirection(0, e);
        const FloorTile& t = catapult->floorTiles[0];
        const float door[2] = {0.5f * (t.corners[0][0] + t.corners[1][0]) + 0.5f * aiStat_HumanRadius.value * e[0],
                               0.5f * (t.corners[0][1] + t.corners[1][1]) + 0.5f * aiStat_HumanRadius.value * e[1]};
        const float ux = crew[0]->x - door[0], uy = crew[0]->y - door[1];
        const float away = std::hypot(ux, uy);
        // Twelve seconds, the waiting engine looking at its crew every two.
        // The walker steps nearer each time; the held man waits for a route
        // that never comes.
        for (int step = 1; step <= 6; ++step) {
            ai_kernel.tick += Seconds(2.0f);
            if (c.walks) {
                const float left = away * (1.0f - 0.1f * float(step));
                Place(crew[0], door[0] + ux / away * left, door[1] + uy / away * left);
                GivePath(crew[0], door[0], door[1]);
                a->StepMember(crew[0]->memberIndex, 1);
            }
            a->SetVehicleState(catapult, a->Data(0), VEHICLE_WAITING_FOR_CREW);
        }
        EXPECT_EQ(held()->state, c.walks ? CREW_TO_DOOR : CREW_TO_HOLD);
        EXPECT_EQ(held()->station, c.walks ? 0 : -1);
        if (c.spare) {
            const AIVehicleMemberData* spare = a->Data(crew[4]->memberIndex);
            if (c.walks) {
                EXPECT_GE(spare->state, CREW_TO_HOLD);
            } else {
                EXPECT_EQ(spare->state, CREW_TO_DOOR);
                EXPECT_EQ(spare->station, 0);
            }
        } else {
            // Back at his place beside the engine he is sent again.
            held()->state = CREW_HOLDING;
            a->SetVehicleState(catapult, a->Data(0), VEHICLE_WAITING_FOR_CREW);
            EXPECT_EQ(held()->state, CREW_TO_DOOR);
            EXPECT_EQ(held()->station, 0);
        }
        EXPECT_EQ(a->mannedCount, 4);
        a->Disband();
    }
}

// A fight lets a crewman go from his agent's steps; once it is over the
// agent calls him back at its next look round, and leaves one still
// fighting alone.
TEST_F(VehicleAgents, ACrewmanWhoseFightIsOverIsCalledBackToTheEngine) {
    for (const bool fighting : {false, true}) {
        SCOPED_TRACE(fighting ? "fighting" : "fight over");
        CAIVehicle* catapult = Engine();
        std::vector<CAIHuman*> crew = Crew(5);
        CAIVehicleAgent* a = Agent("CAIVehicleAgent", catapult, crew, nullptr);
        a->Start();
        CAIHuman* h = crew[2];
        // As a fight takes him: out of his agent's count, not busy for it.
        h->actorFlags &= ~(ACTOR_BUSY | ACTOR_JOINED);
        a->MemberLeaves(h->memberIndex);
        CAIActor::ScheduleAt(h, 0);
        CAIHuman* enemy = Soldier(1, kX - 1.5f, kY + 3.0f);
        h->opponent = fighting ? enemy : nullptr;
        a->Think();
        EXPECT_EQ((h->actorFlags & ACTOR_BUSY) != 0, !fighting);
        EXPECT_EQ(h->dueTick != 0, !fighting);
        h->opponent = nullptr;
        a->Disband();
    }
}

// A catapult on its way stops as soon as its target lies within a throw,
// turns to it and works; one out of range drives on.
TEST_F(VehicleAgents, ADrivingCatapultStopsOnceItsTargetIsWithinAThrow) {
    struct Case {
        float distance;
        int32_t state;
    };
    for (const Case& c : {Case{8.0f, VEHICLE_APPROACHING}, Case{90.0f, VEHICLE_DRIVING}}) {
        SCOPED_TRACE(c.distance);
        CAIVehicle* catapult = Engine();
        std::vector<CAIHuman*> crew = Crew(4);
        for (int32_t k = 0; k < 4; ++k) MountOn(catapult, crew[size_t(k)], k);
        CAIBuilding* post = aiSiege_Building(battle, kWatchPost, 1, kX + c.distance, kY, 2048);
        CAIVehicleAgent* a = Agent("CAICatapultAgent", catapult, crew, post);
        a->Start();
        a->Data(0)->state = VEHICLE_DRIVING;
        // Its route leads away, past the target's far side.
        GivePath(catapult, kX - 20.0f, kY);
        a->StepMember(0, 1);
        EXPECT_EQ(a->Data(0)->state, c.state);
        a->Disband();
    }
}

// An engine waiting in vain for a crewman (his station's doorway packed
// with his own side, say) goes on after a while with those mounted, if
// they are at least half its crew; fewer wait on.
TEST_F(VehicleAgents, AnEngineWaitingInVainGoesOnShortHandedWithHalfItsCrew) {
    struct Case {
        int mounted;
        bool drives;
    };
    for (const Case& c : {Case{3, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.mounted);
        CAIVehicle* catapult = Engine();
        std::vector<CAIHuman*> crew = Crew(4);
        for (int k = 0; k < c.mounted; ++k) MountOn(catapult, crew[size_t(k)], k);
        CAIVehicleAgent* a = Agent("CAIVehicleAgent", catapult, crew, nullptr);
        a->Start();
        for (int k = 0; k < 4; ++k) {
            AIVehicleMemberData* d = a->Data(crew[size_t(k)]->memberIndex);
            d->state = k < c.mounted ? CREW_MOUNTED : CREW_TO_HOLD;
            d->station = k < c.mounted ? k : -1;
            // Those not mounted never get anywhere: no route comes.
            d->score = k < c.mounted ? 0 : INT32_MIN;
        }
        a->Data(0)->state = VEHICLE_WAITING_FOR_CREW;
        int32_t afterFive = -1;
        for (int second = 1; second <= 30; ++second) {
            ai_kernel.tick += Seconds(1.0f);
            a->StepMember(0, 1);
            if (second == 5) afterFive = a->Data(0)->state;
        }
        EXPECT_EQ(afterFive, VEHICLE_WAITING_FOR_CREW);
        EXPECT_EQ(a->Data(0)->state, c.drives ? VEHICLE_DRIVING : VEHICLE_WAITING_FOR_CREW);
        a->Disband();
    }
}

// A ram makes for the spot where its head meets the target's side, never a
// point inside the target, where the target's outline would stop it short
// for ever.
TEST_F(VehicleAgents, ARamMakesForWhereItsHeadMeetsItsTarget) {
    constexpr int32_t kBigGate = 62;
    aiSiege_InstallBuildingType(kBigGate, "Gatehouse", 1.6f, 1.2f, 3.0f, false);
    for (const int32_t type : {kPalisadeGate, kBigGate}) {
        SCOPED_TRACE(type);
        CAIVehicle* ram = Engine("CAIRam", kCatapultType);
        CAIBuilding* gate = aiSiege_Building(battle, type, 1, kX + 8.0f, kY, 1024);
        CAIVehicleAgent* a = Agent("CAIRamAgent", ram, Crew(4), gate);
        a->Start();
        float p[2];
        int32_t heading = 0;
        a->FirstApproachPoint(gate, ram->standOff, p, &heading);
        EXPECT_GE(std::hypot(p[0] - gate->x, p[1] - gate->y), gate->radius + ram->radius - 1e-3f);
        a->ApproachPoint(gate, ram->standOff, p, &heading);
        EXPECT_GE(std::hypot(p[0] - gate->x, p[1] - gate->y), gate->radius + ram->radius - 1e-3f);
        a->Disband();
    }
}

// A ram wedged short of its spot with its head within its own length of
// the target's side swings from there; one farther off drives on.
TEST_F(VehicleAgents, ARamWedgedWithinReachOfItsTargetStrikesFromThere) {
    struct Case {
        float gap;  // between the ram's circle and the target's, in ram radii
        int32_t state;
    };
    for (const Case& c : {Case{0.8f, VEHICLE_APPROACHING}, Case{3.0f, VEHICLE_DRIVING}}) {
        SCOPED_TRACE(c.gap);
        CAIVehicle* ram = Engine("CAIRam", kCatapultType);
        std::vector<CAIHuman*> crew = Crew(4);
        for (int32_t k = 0; k < 4; ++k) MountOn(ram, crew[size_t(k)], k);
        CAIBuilding* gate = Target(kPalisadeGate);
        Place(gate, ram->x + ram->radius + gate->radius + c.gap * ram->radius, ram->y);
        CAIVehicleAgent* a = Agent("CAIRamAgent", ram, crew, gate);
        a->Start();
        a->Data(0)->state = VEHICLE_DRIVING;
        GivePath(ram, kX - 20.0f, kY);
        a->StepMember(0, 1);
        EXPECT_EQ(a->Data(0)->state, c.state);
        a->Disband();
    }
}

}  // namespace
