// Tests of CAIBuilding: its flags, its footprint closed and opened again,
// hits passed to those inside, fire and collapse.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_drama_state.h"
#include "ai/runtime/script.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/tests/model_test_util.h"
#include "ai/world/tests/model_world.h"
#include "engine3d/ai3d_services.h"

namespace {

// A person as the building sees one: registered under the human's class
// name (no human exists in the battle world yet), recording its actions.
class CTestHuman : public CAIActor {
public:
    static inline const AIClassEntry* sEntry = nullptr;
    static CAIObject* Create() { return new CTestHuman(); }
    static void Register() {
        if (!aiClass_FindByName("CAIHuman")) sEntry = aiClass_Register("CAIHuman", &CTestHuman::Create);
        sEntry = aiClass_FindByName("CAIHuman");
    }
    uint32_t GetClassId() const override { return sEntry->id; }
    const char* GetClassName() const override { return sEntry->name; }
    int IsClass(uint32_t id) const override { return id == sEntry->id; }
    int IsKindOf(uint32_t id) const override { return id == sEntry->id ? 1 : CAIActor::IsKindOf(id); }
    void PlayAction(uint32_t action, const float*, int32_t, int32_t ticks) override {
        played.push_back(action);
        playedTicks = ticks;
    }
    std::vector<uint32_t> played;
    int32_t playedTicks = -1;
};

constexpr uint32_t kOpen = AIMAP_OPEN_YM | AIMAP_OPEN_YP | AIMAP_OPEN_XP | AIMAP_OPEN_XM;

class AiBuilding : public ModelWorld {
protected:
    AiBuilding() {
        AIModelData hut;
        aiModel_Regenerate(HutNodes().Nodes(), &hut);
        for (int t : {5, 11, 47}) {
            const std::string name = "Hut" + std::to_string(t);
            DefineType(t, name.c_str(), 0);
            aiModelFile_Save(name.c_str(), hut);
        }
        // A house of the villages' size, 4 by 2.6.
        HutNodes houseNodes;
        houseNodes.external = {-2.0f, -1.3f, 2.0f, -1.3f, 2.0f, 1.3f, -2.0f, 1.3f};
        AIModelData house;
        aiModel_Regenerate(houseNodes.Nodes(), &house);
        DefineType(8, "House8", 0);
        aiModelFile_Save("House8", house);
        ai_kernel.ticksPerSecond = 20;
        aiStat_BuildingHitTransmission.value = 0.25f;
        CTestHuman::Register();
    }
    CAIBuilding* Build(int type, float px, float py, int32_t facing = 0) {
        auto* b = new CAIBuilding();
        const float p[2] = {px, py};
        b->SetPosition(p, facing);
        b->Model(type);
        b->MarkFootprint();
        return b;
    }
    static uint32_t Flags(int x, int y) { return aiMap_CellAt(x, y)->flags; }
};

TEST(AiBuildingFlags, ByModelType) {
    const struct {
        int type;
        uint32_t flags;
    } cases[] = {{0, 0},   {1, 12},  {10, 12}, {23, 12}, {11, 14}, {17, 0},  {30, 14}, {31, 29}, {60, 29},
                 {32, 20}, {45, 20}, {41, 31}, {46, 17}, {61, 17}, {47, 16}, {59, 16}, {62, 19}, {64, 19},
                 {65, 0},  {81, 0}};
    for (const auto& c : cases) EXPECT_EQ(aiBuilding_FlagsForType(c.type), c.flags) << c.type;
}

TEST_F(AiBuilding, ConstructionAndMarking) {
    CAIBuilding* b = Build(47, 100.5f, 100.5f);
    EXPECT_FLOAT_EQ(b->health, 50.0f);
    EXPECT_EQ(b->Kind(), ARTEFACT_MODEL);
    EXPECT_EQ(b->buildingFlags, 16u);
    // The cell wholly under the hut is closed on every side; its neighbours
    // only on the side they share with it.
    EXPECT_EQ(Flags(100, 100) & kOpen, 0u);
    EXPECT_EQ(Flags(99, 100) & kOpen, kOpen & ~AIMAP_OPEN_XP);
    EXPECT_EQ(Flags(100, 101) & kOpen, kOpen & ~AIMAP_OPEN_YM);
    EXPECT_EQ(Flags(98, 100) & kOpen, kOpen);
    delete b;
}

// A cell edge is closed when the building covers both its corners or its
// middle: a building lying off the cell lines, or turned, leaves no way
// through a cell more than half under it.  An outline that only runs along
// an edge's middle leaves it open, and a cell the middles alone would shut
// on every side keeps its shallowest side open, a dead end.
TEST_F(AiBuilding, AnEdgeWhoseMiddleLiesUnderTheBuildingIsClosed) {
    const struct {
        const char* what;
        int type;
        float x, y;
        int32_t facing;
        int cellX, cellY;
        uint32_t open;
    } cases[] = {
        // The hut from 99.1 to 101.1 across: nine tenths of cell 99 under it.
        {"nine tenths under", 47, 100.1f, 100.5f, 0, 99, 100, AIMAP_OPEN_XM},
        {"under its upper half", 47, 100.1f, 100.5f, 0, 99, 99, kOpen & ~AIMAP_OPEN_YP},
        {"a tenth under", 47, 100.1f, 100.5f, 0, 101, 100, kOpen & ~AIMAP_OPEN_XM},
        {"edges along the outline", 47, 100.5f, 100.5f, 0, 99, 100, kOpen & ~AIMAP_OPEN_XP},
        // A hall turned as one stood in a village, which two men's ways once
        // ran through, from its cell (131, 134) out to (130, 134) and on
        // round its west corner through (129, 132).
        {"three corners under a turned hall", 8, 131.401f, 133.254f, 2597, 131, 134, AIMAP_OPEN_XM},
        {"beside a turned hall", 8, 131.401f, 133.254f, 2597, 130, 134, kOpen & ~AIMAP_OPEN_YM},
        {"under a turned hall's corner", 8, 131.401f, 133.254f, 2597, 129, 132, AIMAP_OPEN_YM | AIMAP_OPEN_XM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        CAIBuilding* b = Build(c.type, c.x, c.y, c.facing);
        EXPECT_EQ(Flags(c.cellX, c.cellY) & kOpen, c.open);
        delete b;
    }
}

// Every cell shut on all sides is a connected area of its own, and the map
// holds 255: the cells wholly under a building are the only ones it shuts,
// however it is turned, so a village's count of areas stays as it was.
TEST_F(AiBuilding, OnlyTheCellsWhollyUnderABuildingAreShutOnEverySide) {
    for (int32_t facing : {0, 300, 512, 1083, 2597}) {
        SCOPED_TRACE(facing);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        CAIBuilding* b = Build(8, 131.401f, 133.254f, facing);
        int whole = 0;
        for (int y = 125; y < 142; ++y)
            for (int x = 123; x < 140; ++x) {
                int corners = 0;
                for (int k = 0; k < 4; ++k) {
                    const float p[2] = {float(x + (k & 1)), float(y + (k >> 1))};
                    corners += b->Inside(p, 0.0f);
                }
                whole += corners == 4 ? 1 : 0;
                EXPECT_EQ((Flags(x, y) & kOpen) == 0, corners == 4) << x << " " << y;
            }
        EXPECT_GT(whole, 1);
        aiMap_ComputeAreas();
        EXPECT_EQ(gAiAreaCount, uint32_t(whole) + 1);
        delete b;
    }
}

TEST_F(AiBuilding, Type47ReopensItsGroundWhenItCollapsesAndType5StaysClosed) {
    CAIBuilding* reopening = Build(47, 100.5f, 100.5f);
    CAIBuilding* closed = Build(5, 120.5f, 100.5f);
    aiMap_ComputeAreas();
    EXPECT_NE(aiMap_GetAreaAt(100, 100), aiMap_GetAreaAt(98, 100));
    reopening->storeCounts[7] = 3;
    EXPECT_EQ(reopening->Damage(50.0f), 0);
    EXPECT_EQ(closed->Damage(50.0f), 0);
    EXPECT_EQ(Flags(100, 100) & kOpen, kOpen);
    EXPECT_EQ(Flags(99, 100) & kOpen, kOpen);
    EXPECT_EQ(aiMap_GetAreaAt(100, 100), aiMap_GetAreaAt(98, 100));
    EXPECT_EQ(Flags(120, 100) & kOpen, 0u);
    EXPECT_EQ(reopening->storeCounts[7], 0);
    EXPECT_EQ(Calls("timedEvent_ImpactBurst").size(), 0u);  // events go through the schedule
    size_t bursts = 0;
    for (const Ai3dCall& c : Calls("timedEvent_Schedule")) bursts += c.floats[2] == reopening->radius ? 1 : 0;  // the strength
    EXPECT_GE(bursts, 1u);
    delete reopening;
    delete closed;
}

TEST_F(AiBuilding, AHitDamagesOnlyLivingOccupantsAndAKillTakesThePersonOut) {
    CAIBuilding* b = Build(5, 100.5f, 100.5f);
    auto* living = new CTestHuman();
    auto* dead = new CTestHuman();
    auto* frail = new CTestHuman();
    living->health = 10.0f, dead->health = 10.0f, frail->health = 1.0f;
    dead->SetCondition(ARTEFACT_DEAD);
    for (CTestHuman* h : {living, dead, frail}) b->AddOccupant(h);
    ai_kernel.tick = 3;  // no store draw
    EXPECT_EQ(b->Damage(8.0f), 1);
    EXPECT_FLOAT_EQ(b->health, 42.0f);
    EXPECT_FLOAT_EQ(living->health, 8.0f);
    EXPECT_FLOAT_EQ(dead->health, 10.0f);
    EXPECT_FLOAT_EQ(frail->health, 0.0f);
    EXPECT_TRUE(living->played.empty());
    ASSERT_EQ(frail->played.size(), 1u);
    EXPECT_EQ(frail->played[0], 0x10000010u);
    EXPECT_EQ(frail->playedTicks, 0);
    // At collapse everyone still alive inside takes 1000.
    EXPECT_EQ(b->Damage(100.0f), 0);
    EXPECT_FLOAT_EQ(living->health, 0.0f);
    EXPECT_EQ(living->played.size(), 1u);
    for (CTestHuman* h : {living, dead, frail}) b->RemoveOccupant(h), delete h;
    delete b;
}

TEST_F(AiBuilding, AStoreCountAtZeroIsNotLowered) {
    CAIBuilding* b = Build(5, 100.5f, 100.5f);
    ai_kernel.tick = 4;
    for (int i = 0; i < 40; ++i) b->Damage(0.01f);
    for (int32_t c : b->storeCounts) EXPECT_EQ(c, 0);
    for (int32_t& c : b->storeCounts) c = 1;
    b->Damage(0.01f);
    int lowered = 0;
    for (int32_t c : b->storeCounts) lowered += c == 0 ? 1 : 0;
    EXPECT_EQ(lowered, 1);
    delete b;
}

TEST_F(AiBuilding, ABurningBuildingStartsItsFireFourSecondsOnAndBurnsDownTwoTicksAtATime) {
    CAIBuilding* b = Build(47, 100.5f, 100.5f);
    ai_kernel.tick = 100;
    b->Update();  // not burning: unscheduled
    EXPECT_EQ(b->dueTick, 0u);
    b->buildingFlags |= BUILDING_BURNING;
    b->Update();
    ASSERT_NE(b->fireEvent, nullptr);
    EXPECT_EQ(b->fireEvent->due, 180u);
    EXPECT_EQ(b->fireEvent->word6.i, -1);  // asks for a fire
    EXPECT_FLOAT_EQ(b->fireEvent->subject.f, b->x);
    EXPECT_FLOAT_EQ(b->fireEvent->word3.f, b->y);
    EXPECT_FLOAT_EQ(b->fireEvent->word4.f, b->radius * 0.75f);
    const TimedEvent* fire = b->fireEvent;
    EXPECT_EQ(gAiDramaAlarm.raised, 1);
    EXPECT_EQ(gAiDramaAlarm.tick, 100u);
    EXPECT_NEAR(b->health, 49.9f, 1e-4f);
    EXPECT_EQ(b->dueTick, 102u);
    int updates = 1;
    while (b->Condition() == ARTEFACT_ALIVE && updates < 1000) {
        ai_kernel.tick += 2;
        b->Update();
        ++updates;
    }
    EXPECT_NEAR(updates, 500, 1);
    EXPECT_EQ(b->dueTick, kAINever);
    EXPECT_EQ(b->fireEvent, nullptr);
    EXPECT_EQ(fire->word6.i, -2);  // the collapse put the fire out
    EXPECT_EQ(Flags(100, 100) & kOpen, kOpen);
    delete b;
}

TEST_F(AiBuilding, FootprintsAtTheMapsEdgesStayOnTheGrid) {
    const uint32_t nextRow = Flags(0, 129), previousRow = Flags(255, 127);
    CAIBuilding* high = Build(47, 255.5f, 128.5f);
    CAIBuilding* low = Build(47, 0.3f, 128.5f);
    // Corners past cell 255 count as inside: the edge cell is closed.
    EXPECT_EQ(Flags(255, 128) & kOpen, 0u);
    high->Damage(100.0f);
    low->Damage(100.0f);
    EXPECT_EQ(Flags(0, 129), nextRow);
    EXPECT_EQ(Flags(255, 127), previousRow);
    // Open again, but never towards a cell beyond the map.
    EXPECT_EQ(Flags(255, 128) & kOpen, kOpen & ~AIMAP_OPEN_XP);
    EXPECT_EQ(Flags(0, 128) & kOpen, kOpen & ~AIMAP_OPEN_XM);
    delete high;
    delete low;
}

TEST_F(AiBuilding, SlopeClampAndStrength) {
    CAIBuilding* b = Build(5, 100.5f, 100.5f);
    gAiBuildingSlopeClamp = 0.5f;
    EXPECT_EQ(b->SlopeTooSteep(), 0);  // flat ground
    gAiBuildingSlopeClamp = 0.0f;
    EXPECT_EQ(b->SlopeTooSteep(), 1);
    b->SetStrength(7.0f);
    EXPECT_FLOAT_EQ(b->GetStrength(), 7.0f);
    delete b;
}

TEST_F(AiBuilding, OccupancyOfAReportingBuildingIsToldForTheOwnSideOnly) {
    CAIBuilding* b = Build(11, 100.5f, 100.5f);
    ASSERT_TRUE(b->buildingFlags & BUILDING_REPORTS_OCCUPANCY);
    auto* own = new CTestHuman();
    auto* enemy = new CTestHuman();
    own->SetKind(ARTEFACT_HUMAN), enemy->SetKind(ARTEFACT_HUMAN);
    own->state = (own->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);
    enemy->state = (enemy->state & ~kArtefactRelationMask) | (4u << kArtefactRelationShift);
    own->dueTick = 33;
    b->Mount(enemy, &b->floorTiles[1]);
    EXPECT_TRUE(Calls("timedEvent_SetBuildingOccupied").empty());
    EXPECT_EQ(Calls("timedEvent_Schedule").size(), 1u);
    b->Mount(own, &b->floorTiles[1]);
    const std::vector<Ai3dCall> scheduled = Calls("timedEvent_Schedule");
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[1].ints[0], 33);  // at the time in the actor's record
    EXPECT_EQ(scheduled[2].ints[0], 33);
    EXPECT_EQ(scheduled[2].ints[2], 1);  // occupied
    b->UnMount(enemy);
    EXPECT_EQ(Calls("timedEvent_Schedule").size(), 4u);  // only the leave
    b->UnMount(own);
    const std::vector<Ai3dCall> after = Calls("timedEvent_Schedule");
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[5].ints[2], 0);  // empty again
    delete own;
    delete enemy;
    delete b;
}

TEST(AiModelKeywords, TheSwitchesAndTheSlopeClampAreStored) {
    TempDataDir dir;
    boot_RegisterAll();
    const char text[] = "Model_Tracing(1); internal_model_tracing(2); Model_BinaryLoad(3); Model_BinarySave(4);\n"
                        "Building_SlopeClamp(0.75);\n";
    CScript script;
    script.ExecuteText("keywords", text, sizeof text - 1);
    EXPECT_EQ(gAiModelTracing, 1);
    EXPECT_EQ(gAiInternalModelTracing, 2);
    EXPECT_EQ(gAiModelBinaryLoad, 3);
    EXPECT_EQ(gAiModelBinarySave, 4);
    EXPECT_FLOAT_EQ(gAiBuildingSlopeClamp, 0.75f);
    bool traced = false;
    for (const std::string& line : dir.TraceLines()) traced = traced || line == "Building_SlopeClamp set to 0.750000";
    EXPECT_TRUE(traced);
}

}  // namespace
