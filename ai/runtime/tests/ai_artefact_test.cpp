// Positioned objects: damage, range, owner, fire lights, blips and the walk
// over a model's floor tiles.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_map_fixture.h"

namespace {

using AIArtefactTest = AIMapFixture;

// Counts over the whole call log, which keeps growing, so callers take the count before and after
// a step and compare the difference.
size_t Scheduled() {
    const auto& calls = ai3DFake_Calls();
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Ai3dCall& c) { return c.name == "timedEvent_Schedule"; }));
}

// The default object3D of 1 gives the artefact a 3D object; -1 means it has none, which keeps it
// out of the fire lights and the blips.
CAIArtefact* Make(uint32_t kind, int32_t object3D = 1) {
    CAIArtefact* a = new CAIArtefact();
    a->SetKind(kind);
    a->object3D = object3D;
    return a;
}

TEST_F(AIArtefactTest, DamageKillsAtZeroHealthAndTellsTheThreeDSideOnlyOfRealHits) {
    struct Case {
        float health, hit;
        int alive;
        float after;
        size_t events;
        uint32_t condition;
    };
    // Health stops at zero: 3 less a hit of 8 leaves 0, not -5. The event follows the size of the
    // hit and not the death, so the row with no health and no hit dies without one.
    const Case cases[] = {
        {10.0f, 0.0f, 1, 10.0f, 0, ARTEFACT_ALIVE},  // no hit: nothing
        {10.0f, 4.0f, 1, 6.0f, 1, ARTEFACT_ALIVE},
        {10.0f, 10.0f, 0, 0.0f, 1, ARTEFACT_DYING},  // exactly to 0 kills
        {0.0f, 0.0f, 0, 0.0f, 0, ARTEFACT_DYING},    // as built: any hit kills
        {3.0f, 8.0f, 0, 0.0f, 1, ARTEFACT_DYING},
    };
    for (const Case& c : cases) {
        CAIArtefact* a = Make(ARTEFACT_HUMAN);
        a->state |= kArtefactHumanBit;
        a->health = c.health;
        // Cleared for each case, since a death sets it to 1 and the survivors' rows expect 0.
        gAiWorldChanged = 0;
        const size_t before = Scheduled();
        EXPECT_EQ(a->Damage(c.hit), c.alive) << c.health << " " << c.hit;
        EXPECT_FLOAT_EQ(a->health, c.after);
        EXPECT_EQ(Scheduled() - before, c.events);
        EXPECT_EQ(a->Condition(), c.condition);
        EXPECT_EQ(gAiWorldChanged, c.alive ? 0 : 1);
        // The human bit goes as soon as the artefact is dying, before it is dead.
        EXPECT_EQ((a->state & kArtefactHumanBit) != 0, c.alive == 1);
    }
}

TEST_F(AIArtefactTest, ADyingOrDeadArtefactIsPastHarm) {
    for (uint32_t condition : {ARTEFACT_DYING, ARTEFACT_DYING_LISTED, ARTEFACT_DEAD}) {
        CAIArtefact* a = Make(ARTEFACT_HUMAN);
        a->SetCondition(condition);
        const size_t before = Scheduled();
        // The answer is 0 both for a hit that kills and for one on an artefact already dying or
        // dead, so a caller can't tell from it who struck the fatal blow.
        EXPECT_EQ(a->Damage(5.0f), 0);
        EXPECT_EQ(a->Condition(), condition);
        EXPECT_EQ(Scheduled(), before);
    }
}

TEST_F(AIArtefactTest, DamageUsesTheOwnersFactorAndOneWithoutAnOwner) {
    CAIPlayer* p = new CAIPlayer();
    // The first player made has index 0, which is the owner given below.
    p->SetDamageFactor(2.0f);
    aiStat_GlobalHitMultiplier.value = 0.5f;
    CAIArtefact* owned = Make(ARTEFACT_MODEL);
    owned->owner = 0;
    owned->health = 10.0f;
    owned->Damage(3.0f);
    // Both factors apply: 3 * 2 * 0.5 = 3, and 10 - 3 leaves 7.
    EXPECT_FLOAT_EQ(owned->health, 7.0f);
    EXPECT_EQ(ai3DFake_Calls().back().ints[1], 1);  // the 3D object
    // None of these indices names a player: below the list, just past those made, and far out.
    // Only the global factor is left, so 3 * 0.5 = 1.5 comes off and 8.5 remains.
    for (int32_t owner : {-1, 9, 400}) {
        CAIArtefact* a = Make(ARTEFACT_HUMAN);
        a->owner = owner;
        a->health = 10.0f;
        a->Damage(3.0f);
        EXPECT_FLOAT_EQ(a->health, 8.5f) << owner;
    }
}

TEST_F(AIArtefactTest, InRangeIsInclusive) {
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    a->x = 10.0f;
    a->y = 20.0f;
    a->radius = 1.0f;
    // The artefact's own radius is added to the range: 1 + 0.5 = 1.5, exactly the distance here.
    // These values have exact floats, so the equality is a real test of the limit.
    EXPECT_EQ(a->InRange(std::array<float, 2>{11.5f, 20.0f}.data(), 0.5f), 1);
    EXPECT_EQ(a->InRange(std::array<float, 2>{10.0f, 18.5f}.data(), 0.5f), 1);
    // The extra 0.01 in y puts the point just over 1.5 away.
    EXPECT_EQ(a->InRange(std::array<float, 2>{11.5f, 20.01f}.data(), 0.5f), 0);
    // A plain artefact gives no way round itself and answers 0 without reading its arguments,
    // which are null here.
    EXPECT_EQ(a->AvoidClockwise(nullptr, nullptr, nullptr, 0.0f), 0);
    EXPECT_EQ(a->AvoidAnticlockwise(nullptr, nullptr, nullptr, 0.0f), 0);
}

TEST_F(AIArtefactTest, SetOwnerCodesTheControlTypeAndTheLocalPlayersRelation) {
    // Players are numbered in the order they are made, so the array index is also the owner index.
    CAIPlayer* players[4] = {new CAIPlayer(), new CAIPlayer(), new CAIPlayer(), new CAIPlayer()};
    players[1]->controlType = 0;
    players[0]->controlType = AI_CONTROL_LOCAL;
    players[2]->controlType = AI_CONTROL_COMPUTER;
    players[3]->controlType = AI_CONTROL_REMOTE;
    ai_SetHumanPlayer(0);
    // By player index: local gives 3, type 0 gives 0, computer gives 1 and remote gives 2. The
    // code in the state is not the controlType value itself.
    const uint32_t codes[4] = {3, 0, 1, 2};
    for (int32_t i = 0; i < 4; ++i) {
        CAIArtefact* a = Make(ARTEFACT_HUMAN);
        a->SetOwner(i);
        EXPECT_EQ(a->owner, i);
        EXPECT_EQ((a->state & kArtefactOwnerCodeMask) >> kArtefactOwnerCodeShift, codes[i]) << i;
        // Relation is as the local human, player 0, sees it: 1 for his own artefacts, 4 for those
        // of the three others.
        EXPECT_EQ(a->Relation(), i == 0 ? 1u : 4u);
    }
    // No owner player, or no local human: the fields stay as they were.
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    a->SetOwner(2);
    // The owner changes even when no player goes with it, but the relation of 4 from owner 2 stays
    // behind.
    a->SetOwner(-1);
    EXPECT_EQ(a->owner, -1);
    EXPECT_EQ(a->Relation(), 4u);
    ai_kernel.humanPlayer = -1;  // no local human (naming none would demote player 0)
    a->SetOwner(0);
    // The two fields are set apart: the control code needs only the owner's player and moves to 3,
    // while the relation also needs a local human and stays at 4.
    EXPECT_EQ((a->state & kArtefactOwnerCodeMask) >> kArtefactOwnerCodeShift, 3u);
    EXPECT_EQ(a->Relation(), 4u);
    // A dead artefact loses both fields.
    a->SetCondition(ARTEFACT_DEAD);
    a->SetOwner(1);
    // Here an owner with a valid player is given, yet both fields are cleared rather than kept:
    // being dead comes before the other rules.
    EXPECT_EQ(a->state & (kArtefactOwnerCodeMask | kArtefactRelationMask), 0u);
}

TEST_F(AIArtefactTest, FireLightsAreAddedOnceAndAnUnknownOneIsNotPutOut) {
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    a->SetFireLight(1);
    a->SetFireLight(1);
    EXPECT_EQ(gAiFireLightCount, 1);
    EXPECT_EQ(gAiFireLights[0].active, 1);
    EXPECT_NE(a->state & kArtefactFireLightBit, 0u);
    CAIArtefact* unknown = Make(ARTEFACT_HUMAN, -1);  // no 3D object: no entry
    unknown->SetFireLight(1);
    EXPECT_EQ(gAiFireLightCount, 1);
    // Putting out a light that has no entry must not fall back on row 0, which belongs to the
    // first artefact.
    unknown->SetFireLight(0);
    EXPECT_EQ(gAiFireLights[0].active, 1);
    CAIArtefact* other = Make(7);  // no kind with a 3D instance
    other->SetFireLight(1);
    EXPECT_EQ(other->state & kArtefactFireLightBit, 0u);
    // Forty more requests are over the table's room; the ones that don't fit are dropped and the
    // count stops at the limit.
    for (int i = 0; i < 40; ++i) Make(ARTEFACT_VEHICLE, i)->SetFireLight(1);
    EXPECT_EQ(gAiFireLightCount, kAiMaxFireLights);
}

TEST_F(AIArtefactTest, BlipRowsAreTakenGivenBackAndNeverPastTheTable) {
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    CAIArtefact* b = Make(ARTEFACT_HUMAN);
    CAIArtefact* c = Make(ARTEFACT_HUMAN);
    for (CAIArtefact* x : {a, b, c}) aiMap_AddBlip(x);
    EXPECT_EQ(gAiBlipCount, 3);
    aiMap_RemoveBlip(c);  // the last row: only the count drops
    EXPECT_EQ(gAiBlipCount, 2);
    EXPECT_EQ(c->blip, -1);
    EXPECT_EQ(gAiBlips[1].artefact, b);
    // Row 0 is freed while b holds row 1, so b moves down and its blip index must change with it,
    // or its next removal would clear the wrong row.
    aiMap_RemoveBlip(a);  // the last row moves into the hole
    EXPECT_EQ(gAiBlips[0].artefact, b);
    EXPECT_EQ(b->blip, 0);
    // Who gets none: no 3D object, off the minimap, a model keeps its own.
    CAIArtefact* hidden = Make(ARTEFACT_HUMAN, -1);
    aiMap_AddBlip(hidden);
    CAIArtefact* off = Make(ARTEFACT_HUMAN);
    off->state &= ~kArtefactMinimapBit;
    aiMap_AddBlip(off);
    EXPECT_EQ(gAiBlipCount, 1);
    CAIArtefact* model = Make(ARTEFACT_MODEL);
    aiMap_AddBlip(model);
    aiMap_RemoveBlip(model);
    // The count stood at 1, so the model took row 1, and asking for its removal changes nothing.
    EXPECT_EQ(model->blip, 1);
    while (gAiBlipCount < kAiMaxBlips) aiMap_AddBlip(Make(ARTEFACT_HUMAN));
    // With the table full, the artefact is left at -1, the same mark as one that never had a row.
    CAIArtefact* extra = Make(ARTEFACT_HUMAN);
    aiMap_AddBlip(extra);
    EXPECT_EQ(extra->blip, -1);
    EXPECT_EQ(gAiBlipCount, kAiMaxBlips);
}

TEST_F(AIArtefactTest, BlipColoursFollowRelationAndKind) {
    struct Case {
        uint32_t kind, relation;
        bool leader;
        int32_t colour;
    };
    // At relation 1 the leader bit alone changes the colour, from 0x444DFC to 0x4463FC. At
    // relation 4 the kind decides: a model differs from a human. A relation outside 1 to 4 gives
    // 0.
    const Case cases[] = {{ARTEFACT_HUMAN, 1, true, 0x4463FC}, {ARTEFACT_HUMAN, 1, false, 0x444DFC},
                          {ARTEFACT_HUMAN, 2, false, 0x00A913}, {ARTEFACT_HUMAN, 3, true, 0x80FF80},
                          {ARTEFACT_HUMAN, 4, false, 0xFF3008}, {ARTEFACT_MODEL, 4, false, 0xA1A1A0},
                          {ARTEFACT_VEHICLE, 1, false, 0},  // style 0 is not a vehicle's
                          {ARTEFACT_HUMAN, 5, false, 0}};
    for (const Case& c : cases) {
        CAIArtefact* a = Make(c.kind);
        // The relation is written straight into the state, so no players or local human are
        // needed.
        a->state = (a->state & ~kArtefactRelationMask) | (c.relation << kArtefactRelationShift);
        if (c.leader) a->state |= kArtefactLeaderBit;
        aiMap_AddBlip(a);
        EXPECT_EQ(gAiBlips[a->blip].colour, c.colour) << c.kind << " " << c.relation;
    }
}

// ---- The floor walk ----------------------------------------------------------------------

FloorTile Tile(CAIArtefact* owner, float x0, float y0, float x1, float y1) {
    FloorTile t{};
    t.owner = owner;
    // Edges: 0 the low-x side, 1 the high-y side, 2 the high-x side, 3 the low-y side.
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    // Corner i begins edge i and the next corner ends it, so links[i] is the neighbour across the
    // side from corner i to corner i + 1, with corner 3 joining back to 0.
    for (int i = 0; i < 4; ++i) {
        t.corners[i][0] = corners[i][0];
        t.corners[i][1] = corners[i][1];
    }
    // With a level tile and this at 1, the floor's height above the model's ground is planeValue
    // negated.
    t.inverseNormalHeight = 1.0f;
    return t;
}

// Globals, because the lambdas in the table must capture nothing to become plain function
// pointers.
int gAdds, gRemoves;
// The table is filled by position, so the entries must keep the order of AIModelCalls. The fourth
// and fifth count occupants added and removed; the eighth answers 3 as a model's number of tiles,
// which limits the floor walk.
const AIModelCalls kCountingModels = {
    [](const CAIArtefact*, float, float, float) { return 0; },
    [](const CAIArtefact*) { return 0; },
    [](const CAIArtefact*) { return 0; },
    [](CAIArtefact*, CAIArtefact*) { ++gAdds; },
    [](CAIArtefact*, CAIArtefact*) { ++gRemoves; },
    [](const CAIArtefact*) -> CAIArtefact* { return nullptr; },
    [] { return 0.0f; },
    [](const CAIArtefact*) { return 3; },
    [](const CAIArtefact*, const CAIArtefact*) -> CAIArtefact* { return nullptr; },
    // Nothing here crosses, paths, mounts or has doors.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

TEST_F(AIArtefactTest, APointOnTheEdgeOfTwoTilesIsCrossedByAMoveButNotByAPlacement) {
    gAdds = gRemoves = 0;  // counted afresh each run of the test
    aiModel_InstallCalls(&kCountingModels);
    CAIArtefact* model = Make(ARTEFACT_MODEL);
    model->groundHeight = 5.0f;
    FloorTile left = Tile(model, 0, 0, 1, 1), right = Tile(model, 1, 0, 2, 1);
    // The tiles meet at x = 1, the high-x side of one and the low-x side of the other, so each
    // links to the other.
    left.links[2] = &right;
    right.links[0] = &left;
    right.planeValue = -2.0f;  // the floor 2 above the model's ground
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    // The inside field and the floor tile are set by hand, which makes the position calls below
    // walk over tiles instead of map cells.
    a->state |= 1u << kArtefactInsideShift;
    a->floor = &left;
    // A placement takes a point lying on the edge as still within the tile, so the artefact stays
    // on the left one.
    a->SetPositionXY(0, 1.0f, 0.5f);
    EXPECT_EQ(a->floor, &left);
    a->SetPosition(std::array<float, 2>{1.0f, 0.5f}.data(), 0);
    EXPECT_EQ(a->floor, &right);
    // The ground height is the model's 5 plus the tile's 2.
    EXPECT_FLOAT_EQ(a->groundHeight, 7.0f);
    EXPECT_EQ(a->cell, nullptr);  // inside a model it is in no cell
    // Both tiles belong to one model, so crossing between them must not touch its occupant list.
    EXPECT_EQ(gAdds + gRemoves, 0);
    // Onto another model's tile: the occupant lists change.
    CAIArtefact* other = Make(ARTEFACT_MODEL);
    // Linked one way only, from right to far, which is enough for a single walk in that direction.
    FloorTile far = Tile(other, 2, 0, 3, 1);
    right.links[2] = &far;
    a->SetPositionXY(0, 2.5f, 0.5f);
    EXPECT_EQ(a->floor, &far);
    EXPECT_EQ(gAdds, 1);
    // One removal from the old model and one addition to the new keep the artefact in a single
    // occupant list.
    EXPECT_EQ(gRemoves, 1);
}

TEST_F(AIArtefactTest, AWalkOverInconsistentTilesStops) {
    aiModel_InstallCalls(&kCountingModels);  // the model has 3 tiles
    CAIArtefact* model = Make(ARTEFACT_MODEL);
    FloorTile t[3] = {Tile(model, 0, 0, 1, 1), Tile(model, 0, 0, 1, 1), Tile(model, 0, 0, 1, 1)};
    // Tile 0 leads to 1, 1 to 2 and 2 back to 0. The point lies beyond edge 0 of all three, so no
    // tile ever holds it and only the limit by tile count ends the walk.
    for (int i = 0; i < 3; ++i) t[i].links[0] = &t[(i + 1) % 3];  // a ring, each "across" edge 0
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    a->state |= 1u << kArtefactInsideShift;
    a->floor = &t[0];
    a->SetPositionXY(0, -1.0f, 0.5f);  // outside edge 0 of every tile
    EXPECT_EQ(a->floor, &t[0]);        // three steps round the ring
    // The move has a stricter edge test than the placement, so it is checked to stop as well.
    a->SetPosition(std::array<float, 2>{-1.0f, 0.5f}.data(), 0);
    EXPECT_EQ(a->floor, &t[0]);
}

TEST_F(AIArtefactTest, FramesTurnByTheFacing) {
    CAIArtefact* a = Make(ARTEFACT_HUMAN);
    a->x = 10.0f;
    a->y = 10.0f;
    a->SetFacing(1024);  // a quarter turn
    float local[2], world[2];
    a->ToLocal(std::array<float, 2>{10.0f, 12.0f}.data(), local);
    // A turn has 4096 units. Facing a quarter turn looks along +y, so a point 2 further in y is 2
    // straight ahead: local x is forward.
    EXPECT_NEAR(local[0], 2.0f, 1e-5f);
    EXPECT_NEAR(local[1], 0.0f, 1e-5f);
    a->ToWorld(local, world);
    EXPECT_NEAR(world[0], 10.0f, 1e-5f);
    EXPECT_NEAR(world[1], 12.0f, 1e-5f);
    // Relative to the facing: 0 - 1024 wraps to 4096 - 1024 = 3072.
    EXPECT_EQ(a->AngleTo(0), 3072);
    // The sum 5024 passes a full turn and wraps to 928.
    EXPECT_EQ(a->AbsoluteAngle(4000), (1024 + 4000) & 0xFFF);
}

}  // namespace
