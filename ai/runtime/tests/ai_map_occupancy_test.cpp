// Cell occupancy: artefacts moving over the grid, viewer cells and their
// rings, enemy blips, the radius queries and the free-place searches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/tests/ai_map_fixture.h"

namespace {

// Every test starts on flat ground with a known largest model radius. The helpers put artefacts
// down through SetPositionXY, so the listing, viewer and blip code under test already runs while a
// scene is being set up.
class AIMapOccupancy : public AIMapFixture {
protected:
    AIMapOccupancy() {
        BuildFlat(10.0f);
        // The model module keeps the largest model radius; these models'
        // is 1 unless a test says more.
        static const AIModelCalls kModels = [] {
            // Starts from the table in force and replaces one entry, so the other calls keep
            // working. The table is static because it is installed by address and has to outlive
            // this constructor; the base fixture uninstalls it.
            AIModelCalls calls = aiModel_Calls();
            calls.LargestRadius = [] { return 1.0f; };
            return calls;
        }();
        aiModel_InstallCalls(&kModels);
    }
    // Relation and 3D object are set before the placing, because entering a cell reads them:
    // relation 1 makes the cell a viewer cell, and an artefact without an object takes no blip. In
    // these tests 1 is the player's own side and 4 an enemy.
    CAIArtefact* Human(uint32_t relation, float x, float y) {
        CAIArtefact* a = new CAIArtefact();
        a->SetKind(ARTEFACT_HUMAN);
        a->state = (a->state & ~kArtefactRelationMask) | (relation << kArtefactRelationShift);
        a->object3D = ++objects;
        a->SetPositionXY(0, x, y);
        return a;
    }
    // Gets no 3D object, so it never takes a blip here, and its relation stays at the default
    // unless a test changes it.
    CAIArtefact* Model(float x, float y, float radius) {
        CAIArtefact* a = new CAIArtefact();
        a->SetKind(ARTEFACT_MODEL);
        a->radius = radius;
        a->SetPositionXY(0, x, y);
        return a;
    }
    int objects = 0;
};

// Walks the links instead of trusting a counter, so an artefact that was left linked, or dropped
// by mistake, shows in the result.
int Listed(const ai_map_cell* c) {
    int n = 0;
    for (const CAIArtefact* a = c->firstOccupant; a; a = a->nextInCell) ++n;
    return n;
}

TEST_F(AIMapOccupancy, MovesKeepTheArtefactInTheCellUnderIt) {
    CAIArtefact* a = Human(4, 10.2f, 20.2f);
    ai_map_cell* first = aiMap_CellAt(10, 20);
    EXPECT_EQ(a->cell, first);
    EXPECT_EQ(first->firstOccupant, a);
    EXPECT_FLOAT_EQ(a->groundHeight, aiMap_GroundHeight(10.2f, 20.2f));
    CAIArtefact* b = Human(4, 10.5f, 20.5f);
    EXPECT_EQ(first->firstOccupant, b);  // newcomers go to the front
    a->SetPositionXY(0, 10.9f, 20.9f);   // within the cell: nothing changes
    // Taking a out and listing it again would have put it back at the front, so b still heading
    // the list shows that the cell was not left and re-entered.
    EXPECT_EQ(first->firstOccupant, b);
    EXPECT_EQ(b->nextInCell, a);
    a->SetPositionXY(0, 11.1f, 20.9f);
    EXPECT_EQ(a->cell, aiMap_CellAt(11, 20));
    EXPECT_EQ(Listed(first), 1);
    EXPECT_EQ(Listed(a->cell), 1);
}

TEST_F(AIMapOccupancy, MovingOffTheGridUnlistsTheArtefactAndTakesItsBlip) {
    CAIArtefact* a = Human(1, 0.5f, 0.5f);
    ASSERT_NE(a->blip, -1);
    a->SetPositionXY(0, -0.5f, -1.5f);
    EXPECT_EQ(a->cell, nullptr);
    EXPECT_EQ(a->blip, -1);
    EXPECT_EQ(aiMap_CellAt(0, 0)->firstOccupant, nullptr);
    // Off the grid the height becomes -1 instead of keeping that of the last cell.
    EXPECT_FLOAT_EQ(a->groundHeight, -1.0f);
}

TEST_F(AIMapOccupancy, TheViewerBitPassesToAnotherOwnHumanAndTheLastOneQueuesTheLeave) {
    CAIArtefact* first = Human(1, 5.5f, 5.5f);
    ai_map_cell* c = first->cell;
    EXPECT_NE(c->flags & AIMAP_VIEWER, 0u);
    EXPECT_NE(c->flags & AIMAP_ENTER_QUEUED, 0u);
    // The write index names the entry written last, not the next free one: it moves on first and
    // then stores, so the first enter lands in slot 1.
    EXPECT_EQ(gAiEnterRing.cells[gAiEnterRing.write], c);
    EXPECT_NE(first->state & kArtefactViewerBit, 0u);
    Human(4, 5.5f, 5.5f);  // an enemy between them takes nothing
    CAIArtefact* second = Human(1, 5.5f, 5.5f);
    EXPECT_EQ(second->state & kArtefactViewerBit, 0u);
    EXPECT_EQ(gAiEnterRing.write, 1u);  // one enter for the cell
    const uint32_t leaves = gAiLeaveRing.write;
    // The list now runs second, enemy, first. The bit has to pass over the enemy to the other own
    // human, and as the cell keeps a viewer, no leave may be queued.
    aiMap_RemoveArtefact(first);
    EXPECT_NE(second->state & kArtefactViewerBit, 0u);
    EXPECT_EQ(first->state & kArtefactViewerBit, 0u);
    EXPECT_EQ(gAiLeaveRing.write, leaves);
    EXPECT_EQ(c->flags & AIMAP_LEAVE_QUEUED, 0u);
    // With only the enemy left nobody can take the bit over, so the cell stops being a viewer cell
    // and its leave is queued.
    aiMap_RemoveArtefact(second);
    EXPECT_NE(c->flags & AIMAP_LEAVE_QUEUED, 0u);
    EXPECT_EQ(c->flags & AIMAP_VIEWER, 0u);
    EXPECT_EQ(gAiLeaveRing.cells[gAiLeaveRing.write], c);
    EXPECT_EQ(Listed(c), 1);  // the enemy stays
}

TEST_F(AIMapOccupancy, AnOwnModelNeverKeepsACellAViewerCell) {
    CAIArtefact* model = Model(5.5f, 5.5f, 1.0f);
    // Made an own artefact only after its placing, so that it matters solely as a candidate when
    // the human goes. Choosing the heir by relation alone would hand it the bit, and the cell
    // would stay a viewer cell for good.
    model->state = (model->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);
    CAIArtefact* human = Human(1, 5.5f, 5.5f);
    aiMap_RemoveArtefact(human);
    EXPECT_EQ(model->state & kArtefactViewerBit, 0u);
    EXPECT_EQ(model->cell->flags & AIMAP_VIEWER, 0u);
}

TEST_F(AIMapOccupancy, AnOwnHumanEnteringACellQueuedForLeavingCancelsTheLeave) {
    CAIArtefact* a = Human(1, 7.5f, 7.5f);
    ai_map_cell* c = a->cell;
    // The queues are not processed in this test, so the leave is still waiting when the human
    // comes back.
    a->SetPositionXY(0, 8.5f, 7.5f);
    ASSERT_NE(c->flags & AIMAP_LEAVE_QUEUED, 0u);
    const uint32_t enters = gAiEnterRing.write;
    a->SetPositionXY(0, 7.5f, 7.5f);
    EXPECT_EQ(c->flags & AIMAP_LEAVE_QUEUED, 0u);
    EXPECT_NE(c->flags & AIMAP_VIEWER, 0u);
    // The cancelled leave already restores the balance. A further enter would raise the counts
    // around the cell once more, with no leave to take them down.
    EXPECT_EQ(gAiEnterRing.write, enters);
}

TEST_F(AIMapOccupancy, AnEnemyHasABlipOnlyWhereItIsSeen) {
    aiMap_CellAt(30, 30)->visibility = 1;  // explored, not seen
    aiMap_CellAt(31, 30)->visibility = 3;
    CAIArtefact* enemy = Human(4, 30.5f, 30.5f);
    EXPECT_EQ(enemy->blip, -1);
    enemy->SetPositionXY(0, 31.5f, 30.5f);
    EXPECT_NE(enemy->blip, -1);
    enemy->SetPositionXY(0, 30.5f, 30.5f);
    EXPECT_EQ(enemy->blip, -1);
}

// The battle places everything on the grid before it has a 3D object, so
// nothing takes a blip then; once its object is made, each takes the blip
// its place calls for, which one standing still would otherwise never get.
TEST_F(AIMapOccupancy, AnArtefactGivenItsObjectAfterItsPlacingTakesTheBlipItsPlaceCallsFor) {
    // GetStyle cannot see the case table, so the radius serves as the marker: 1.0 gives style 2
    // and 2.0 gives style 7.
    static const AIModelCalls kStyles = [] {
        AIModelCalls calls = aiModel_Calls();
        calls.LargestRadius = [] { return 1.0f; };
        // A building of style 2 is drawn grey; style 7 is one the radar leaves out.
        calls.GetStyle = [](const CAIArtefact* a) { return a->radius > 1.5f ? 7 : 2; };
        return calls;
    }();
    aiModel_InstallCalls(&kStyles);
    aiMap_CellAt(40, 40)->visibility = 3;  // seen
    aiMap_CellAt(41, 40)->visibility = 1;  // explored, not seen
    struct Case {
        const char* what;
        uint32_t kind, relation;
        // Every case stands at y 40.5, so x 40.5 puts it in the seen cell and 41.5 in the one
        // merely explored. Own soldiers queue enters, but nothing processes them here, so the
        // visibility set by hand holds.
        float x, radius;
        bool dead;
        int32_t colour;  // 0: no blip
    } const kCases[] = {
        {"own soldier", ARTEFACT_HUMAN, 1, 41.5f, 0.5f, false, 0x444DFC},
        {"enemy where seen", ARTEFACT_HUMAN, 4, 40.5f, 0.5f, false, 0xFF3008},
        {"enemy where not seen", ARTEFACT_HUMAN, 4, 41.5f, 0.5f, false, 0},
        {"dead own soldier", ARTEFACT_HUMAN, 1, 40.5f, 0.5f, true, 0},
        {"grey building", ARTEFACT_MODEL, 3, 41.5f, 1.0f, false, 0xA1A1A0},
        {"building the radar leaves out", ARTEFACT_MODEL, 3, 41.5f, 2.0f, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Built by hand, since Human() sets the object before the placing and this test needs it
        // after.
        CAIArtefact* a = new CAIArtefact();
        a->SetKind(c.kind);
        a->state = (a->state & ~kArtefactRelationMask) | (c.relation << kArtefactRelationShift);
        a->radius = c.radius;
        a->SetPositionXY(0, c.x, 40.5f);  // placed with no 3D object yet
        ASSERT_EQ(a->blip, -1);
        if (c.dead) a->state |= ARTEFACT_DEAD;
        // Blips of earlier cases stay in the table. A new one goes on the end, so its index equals
        // the count before the call.
        const int32_t before = gAiBlipCount;
        a->object3D = ++objects;
        aiMap_ShowOnMinimap(a);
        if (c.colour == 0) {
            EXPECT_EQ(a->blip, -1);
            EXPECT_EQ(gAiBlipCount, before);
        } else {
            ASSERT_EQ(a->blip, before);
            EXPECT_EQ(gAiBlips[a->blip].colour, c.colour);
            EXPECT_EQ(gAiBlips[a->blip].artefact, a);
            aiMap_ShowOnMinimap(a);  // a second call adds nothing
            EXPECT_EQ(gAiBlipCount, before + 1);
        }
    }
}

// An enemy standing still comes on to the radar when the player's soldier
// walks up to within sight of him, and goes off it when the soldier leaves.
TEST_F(AIMapOccupancy, AnEnemyStandingStillShowsWhileHisCellIsInSight) {
    CAIArtefact* enemy = Human(4, 60.5f, 60.5f);
    ASSERT_EQ(enemy->blip, -1);
    // The scout's enter raises the counts of the cells around him once it is processed. The
    // enemy's blip must come from that change, as he never moves himself.
    CAIArtefact* scout = Human(1, 61.5f, 60.5f);
    while (gAiEnterRing.read != gAiEnterRing.write) aiMap_ProcessCellQueues();
    ASSERT_GE(enemy->cell->visibility, 2);
    EXPECT_NE(enemy->blip, -1);
    EXPECT_EQ(gAiBlips[enemy->blip].artefact, enemy);
    scout->SetPositionXY(0, 200.5f, 200.5f);
    // The jump queued a leave for the old cell and an enter for the new one; both rings are
    // drained, so the check sees the settled counts.
    while (gAiLeaveRing.read != gAiLeaveRing.write || gAiEnterRing.read != gAiEnterRing.write)
        aiMap_ProcessCellQueues();
    ASSERT_LT(enemy->cell->visibility, 2);
    EXPECT_EQ(enemy->blip, -1);
}

TEST_F(AIMapOccupancy, ADeletedArtefactLeavesItsCellAndItsBlip) {
    CAIArtefact* a = Human(1, 3.5f, 3.5f);
    CAIArtefact* b = Human(1, 3.5f, 3.5f);
    ai_map_cell* c = a->cell;
    // The destructor has to do all that a removal does: unlink, give up the blip and pass on the
    // viewer bit. Otherwise the cell and the blip table would point at freed memory.
    delete a;
    EXPECT_EQ(Listed(c), 1);
    EXPECT_EQ(c->firstOccupant, b);
    EXPECT_EQ(gAiBlipCount, 1);
    // b took the second slot when it was placed; finding it in slot 0 shows that the table closes
    // the gap a removed blip leaves.
    EXPECT_EQ(gAiBlips[0].artefact, b);
    EXPECT_NE(b->state & kArtefactViewerBit, 0u);
}

TEST_F(AIMapOccupancy, ADeadActorLeavesItsCellAndTheMinimapUnlessItStaysAsScenery) {
    for (bool stays : {false, true}) {
        CAIActor* actor = new CAIActor();
        actor->SetKind(ARTEFACT_HUMAN);
        actor->state = (actor->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);
        // The keep bit decides what Die does with the cell: with it the body stays listed and no
        // leave is queued, without it the actor is unlisted and the cell queued for leaving. The
        // blip goes in both cases.
        if (stays) actor->state |= kArtefactKeepBit;
        actor->object3D = 9;
        actor->SetPositionXY(0, 12.5f, 12.5f);
        ai_map_cell* c = actor->cell;
        ASSERT_NE(actor->blip, -1);
        actor->Die();
        EXPECT_EQ(actor->Condition(), ARTEFACT_DEAD);
        EXPECT_EQ(actor->blip, -1);
        EXPECT_EQ(c->firstOccupant == actor, stays);
        // Both passes use the same cell. The leave queued by the first is cancelled when the
        // second actor enters, so the flag tells only of the latest death.
        EXPECT_EQ((c->flags & AIMAP_LEAVE_QUEUED) != 0, !stays);
        if (stays) aiMap_RemoveArtefact(actor);
    }
}

TEST_F(AIMapOccupancy, CollectNearFindsAModelWhoseCentreIsFiveCellsAway) {
    static const AIModelCalls kBigModels = [] {
        AIModelCalls calls = aiModel_Calls();
        // The hall's centre lies 5 away and its circle reaches 5.5, so it overlaps the query
        // although its cell is far outside R = 1. The largest radius tells the query how far
        // beyond R it must look.
        calls.LargestRadius = [] { return 6.0f; };
        return calls;
    }();
    aiModel_InstallCalls(&kBigModels);
    CAIArtefact* hall = Model(15.5f, 10.5f, 5.5f);
    CAIArtefact* near = Human(4, 10.5f, 10.0f);
    Human(4, 13.0f, 10.5f);  // its circle (radius 0) lies outside R = 1
    const float p[2] = {10.5f, 10.5f};
    ASSERT_EQ(aiMap_CollectNear(p, 1.0f, nullptr), 2);
    EXPECT_EQ(gAiNear[0].artefact, near);  // cells from the low x
    EXPECT_EQ(gAiNear[1].artefact, hall);
    EXPECT_FLOAT_EQ(gAiNear[1].dx, 5.0f);
    // The value is the squared distance, 5 x 5 = 25, and dx runs from the query point to the
    // artefact.
    EXPECT_FLOAT_EQ(gAiNear[1].value, 25.0f);
    // A row without an artefact ends the table, so readers can stop there without the count.
    EXPECT_EQ(gAiNear[2].artefact, nullptr);
    EXPECT_EQ(aiMap_CollectNear(p, 1.0f, hall), 1);
    hall->SetCondition(ARTEFACT_DEAD);
    EXPECT_EQ(aiMap_CollectNear(p, 1.0f, nullptr), 1);
    // A dead model drops out of CollectNear but ModelAt still finds it: the point is 3.5 from the
    // centre, within the radius of 5.5.
    EXPECT_EQ(aiMap_ModelAt(std::array<float, 2>{12.0f, 10.5f}.data(), 0.0f, nullptr), hall);
    EXPECT_EQ(aiMap_ModelAt(std::array<float, 2>{12.0f, 10.5f}.data(), 0.0f, hall), nullptr);
}

TEST_F(AIMapOccupancy, QueriesByKindCountOnlyTheirKindAndAppendOnRequest) {
    CAIArtefact* self = Human(4, 50.5f, 50.5f);
    Human(4, 51.5f, 50.5f);
    Human(4, 53.0f, 50.5f);  // 2.5 away
    Model(50.5f, 51.5f, 0.5f);
    const float p[2] = {50.5f, 50.5f};
    // The last argument 1 starts the table afresh and 0 adds to it. The return value is the total
    // in the table, so the next call gives 1 + 3 = 4, the person found here being listed twice.
    EXPECT_EQ(aiMap_CollectHumansNear(p, 2.0f, self, 1), 1);
    EXPECT_EQ(aiMap_CollectHumansNear(p, 3.0f, nullptr, 0), 4);  // appended
    EXPECT_EQ(aiMap_CollectModelsNear(p, 0.5f, nullptr, 1), 1);  // reach 2 x 0.5 + 0.5
    EXPECT_EQ(aiMap_CollectKind2Near(p, 5.0f, nullptr, 1), 0);
    // The query before it emptied the table, so it is filled again; self is included this time and
    // has distance 0.
    aiMap_CollectHumansNear(p, 3.0f, nullptr, 1);
    self->SetFacing(1024);
    // Turns the offsets into self's own frame, where ahead is -y: the neighbour at (+1, 0) comes
    // out at (0, -1). By the checks below the values are plain distances, 2.5 and not 6.25.
    aiMap_NearToLocal(self);
    aiMap_SortNear();
    EXPECT_FLOAT_EQ(gAiNear[0].value, 0.0f);
    EXPECT_FLOAT_EQ(gAiNear[1].value, 1.0f);
    EXPECT_NEAR(gAiNear[1].dx, 0.0f, 1e-5f);  // straight ahead after the quarter turn
    EXPECT_NEAR(gAiNear[1].dy, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(gAiNear[2].value, 2.5f);
}

TEST_F(AIMapOccupancy, ThreeHundredHumansAtOneSpotFillTheTableAndNoMore) {
    for (int i = 0; i < 300; ++i) Human(4, 60.5f, 60.5f);
    const float p[2] = {60.5f, 60.5f};
    // The last row is kept for the empty row that ends the table, so one fewer than the rows can
    // be found. Appending to a full table must leave that row alone too.
    EXPECT_EQ(aiMap_CollectHumansNear(p, 1.0f, nullptr, 1), kAiNearRows - 1);
    EXPECT_EQ(gAiNear[kAiNearRows - 1].artefact, nullptr);
    EXPECT_EQ(aiMap_CollectHumansNear(p, 1.0f, nullptr, 0), kAiNearRows - 1);
    EXPECT_EQ(aiMap_CollectNear(p, 1.0f, nullptr), kAiNearRows - 1);
    EXPECT_EQ(gAiNear[kAiNearRows - 1].artefact, nullptr);
}

TEST_F(AIMapOccupancy, AFreeSpotIsThePointItselfWhenNoModelCoversIt) {
    Human(4, 20.5f, 20.5f);  // people do not matter to a free spot
    const float p[2] = {20.5f, 20.5f};
    float out[2];
    aiMap_FindFreeSpot(p, 0.5f, nullptr, out);
    EXPECT_EQ(out[0], p[0]);
    EXPECT_EQ(out[1], p[1]);
    CAIArtefact* hut = Model(20.5f, 20.5f, 1.0f);
    aiMap_FindFreeSpot(p, 0.5f, nullptr, out);
    // Clear means further off than both radii together: 1.0 for the hut and 0.5 for the one to be
    // placed.
    EXPECT_GT(std::hypot(out[0] - p[0], out[1] - p[1]), 1.5f);
    EXPECT_EQ(aiMap_IsClearOfModels(out, 0.5f, nullptr), 1);
    EXPECT_EQ(aiMap_IsClearOfModels(p, 0.5f, nullptr), 0);
    // The artefact passed in is ignored, so a model does not block its own place.
    EXPECT_EQ(aiMap_IsClearOfModels(p, 0.5f, hut), 1);
    aiMap_FindFreeSpot(p, 0.5f, hut, out);
    EXPECT_EQ(out[0], p[0]);
}

TEST_F(AIMapOccupancy, AClearSpotIsNeverThePointAndClearOfEveryone) {
    CAIArtefact* self = Human(4, 40.5f, 40.5f);
    // Six people of radius 0.3 stand 0.3 apart from x 40.5 to 42.0, a closed row just below the
    // point, so spots right beside it on that side are taken.
    for (int i = 0; i < 6; ++i) Human(4, 40.5f + 0.3f * float(i), 40.2f)->radius = 0.3f;
    const float p[2] = {40.5f, 40.5f};
    for (int round = 0; round < 5; ++round) {
        float out[2];
        aiMap_FindClearSpot(p, 0.3f, self, out);
        EXPECT_FALSE(out[0] == p[0] && out[1] == p[1]);
        // Self still stands at the starting point and is left out of the count; everybody else
        // must be clear of the spot.
        EXPECT_EQ(aiMap_CollectNear(out, 0.3f, self), 0) << out[0] << "," << out[1];
    }
}

// A scaled model's own cell is refused, and so is everywhere within its
// outline: nobody is set down inside the walls of a house wider than a cell.
TEST_F(AIMapOccupancy, AClearSpotStaysOutsideAScaledModelBeyondItsOwnCell) {
    static const AIModelCalls kScaled = [] {
        AIModelCalls calls = aiModel_Calls();
        calls.LargestRadius = [] { return 3.0f; };
        // A geometry of 1 marks the model as scaled, which makes the search refuse its whole
        // outline as well as its cell.
        calls.Geometry = [](const CAIArtefact*) { return 1; };
        return calls;
    }();
    aiModel_InstallCalls(&kScaled);
    Model(30.5f, 30.5f, 3.0f);
    // All three starts lie inside the house but outside its own cell, at 1.0, 1.7 and -1.5 along x
    // from the centre. A spot must then be at least 3.0 + 0.1 away.
    for (const float p : {31.5f, 32.2f, 29.0f}) {
        const float from[2] = {p, 30.7f};
        for (int round = 0; round < 5; ++round) {
            float out[2];
            aiMap_FindClearSpot(from, 0.1f, nullptr, out);
            EXPECT_GE(std::hypot(out[0] - 30.5f, out[1] - 30.5f), 3.1f) << p << " " << out[0] << "," << out[1];
        }
    }
}

TEST_F(AIMapOccupancy, SearchesWithABadRadiusStillEnd) {
    Model(20.5f, 20.5f, 1.0f);
    const float p[2] = {20.5f, 20.5f};
    // Comparisons with NaN are false, a negative radius can cancel out the model's own, and no
    // spot is clear by an infinite one. A loop that waits for such a test to succeed might never
    // end.
    for (float r : {NAN, -5.0f, -0.0032f, INFINITY}) {
        float out[2] = {-1.0f, -1.0f};
        aiMap_FindFreeSpot(p, r, nullptr, out);
        EXPECT_GT(std::hypot(out[0] - p[0], out[1] - p[1]), 1.0f) << r;
        aiMap_FindClearSpot(p, r, nullptr, out);
        EXPECT_TRUE(std::isfinite(out[0])) << r;
    }
}

// A crowd wandering on and off a corner of the grid, some deleted on the
// way: after every step the lists, the viewer cells, the blips and a query
// agree with the artefacts themselves.
TEST_F(AIMapOccupancy, AWanderingCrowdKeepsCellsViewersBlipsAndQueriesConsistent) {
    // Every third column counts as seen and the rest as explored, so enemies gain and lose blips
    // as they cross columns.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) aiMap_CellAt(x, y)->visibility = (x % 3 == 0) ? 3 : 1;
    std::vector<CAIArtefact*> crowd;
    for (int i = 0; i < 120; ++i) crowd.push_back(Human(i % 2 ? 1 : 4, 5.5f, 5.5f));
    uint32_t s = 99;
    // A generator with a fixed seed, so that a run can be repeated. It uses 15 bits of the state
    // divided by 32768, so lo can come up but hi cannot.
    auto draw = [&s](float lo, float hi) {
        s = s * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((s >> 16) & 32767u) / 32768.0f;
    };
    // An enemy's blip follows the count of the cell it stands in, whether it
    // moved in or the cell came into sight or went out of it around him; the
    // rings change counts meanwhile (a full ring applies entries itself,
    // and a tick between the steps drains them).
    for (int step = 0; step < 400; ++step) {
        while (gAiEnterRing.read != gAiEnterRing.write || gAiLeaveRing.read != gAiLeaveRing.write)
            aiMap_ProcessCellQueues();
        // Positions run from -3 up to 20: some fall off the grid, and those on it lie inside the
        // 24 x 24 corner that the checks below scan.
        for (CAIArtefact* a : crowd) a->SetPositionXY(0, draw(-3.0f, 20.0f), draw(-3.0f, 20.0f));
        // Happens at steps 49, 99 and so on to 399, eight times, leaving 112 of the 120. Own and
        // enemy alternate from the back, so four of each go.
        if (step % 50 == 49) {
            delete crowd.back();
            crowd.pop_back();
        }
        int listed = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const ai_map_cell* c = aiMap_CellAt(x, y);
                int own = 0, viewers = 0;
                for (const CAIArtefact* a = c->firstOccupant; a; a = a->nextInCell) {
                    ASSERT_EQ(a->cell, c);
                    ++listed;
                    own += a->Relation() == 1;
                    viewers += (a->state & kArtefactViewerBit) != 0;
                }
                ASSERT_EQ((c->flags & AIMAP_VIEWER) != 0, own > 0) << x << "," << y;
                // However many own humans share a cell, exactly one carries the viewer bit; with
                // none there, nobody may.
                ASSERT_EQ(viewers, own > 0 ? 1 : 0) << x << "," << y;
            }
        int onGrid = 0;
        for (const CAIArtefact* a : crowd) {
            onGrid += a->cell != nullptr;
            ASSERT_EQ(a->blip != -1, a->cell && (a->Relation() == 1 || a->cell->visibility >= 2));
            if (a->blip != -1) {
                ASSERT_EQ(gAiBlips[a->blip].artefact, a);
            }
        }
        // Each listed artefact was found to point back at its cell, so equal totals mean that none
        // is missing from the lists or linked twice.
        ASSERT_EQ(listed, onGrid);
        const float p[2] = {draw(0.0f, 17.0f), draw(0.0f, 17.0f)};
        // The expected number comes from testing every artefact directly, with no use of the
        // cells' lists. The people have radius 0, so the reach is R alone, 3 x 3 = 9 squared.
        int near = 0;
        for (const CAIArtefact* a : crowd)
            near += a->cell && (a->x - p[0]) * (a->x - p[0]) + (a->y - p[1]) * (a->y - p[1]) < 9.0f;
        ASSERT_EQ(aiMap_CollectHumansNear(p, 3.0f, nullptr, 1), near);
    }
}

}  // namespace
