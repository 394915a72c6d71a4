// Tests of CAIModel: regeneration from a 3D object's nodes, typing from the
// data file, the world copy and the queries on it, floor paths, contacts
// and mounting.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_model_regen.h"
#include "ai/world/ai_world_calls.h"
#include "ai/world/tests/model_test_util.h"
#include "ai/world/tests/model_world.h"
#include "engine3d/timed_event.h"

namespace {

constexpr int kHut = 5;

AIModelData Regenerated(int lengthen = 1) {
    AIModelData d;
    aiModel_Regenerate(HutNodes().Nodes(lengthen), &d);
    return d;
}

TEST(AiModelRegen, DuplicateAndCollinearPointsLeaveFourClockwiseVertices) {
    const AIModelData d = Regenerated();
    ASSERT_EQ(d.outline.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const OutlineVertex& a = d.outline[i];
        const OutlineVertex& b = d.outline[(i + 1) % 4];
        EXPECT_LT(a.dx * b.dy - a.dy * b.dx, 0.0f) << "turns clockwise at " << i;
        EXPECT_NEAR(std::fabs(a.x), 1.0f, 1e-6f);
        EXPECT_NEAR(a.distance, std::sqrt(2.0f), 1e-6f);
        // The centre lies on the inner side of every edge.
        EXPECT_LE(0.0f, a.lineValue);
    }
    EXPECT_NEAR(d.radius, std::sqrt(2.0f), 1e-6f);
    EXPECT_FLOAT_EQ(d.outlineMin[0], -1.0f);
    EXPECT_FLOAT_EQ(d.outlineMax[1], 1.0f);
    EXPECT_FLOAT_EQ(d.height, 1.51f);
    EXPECT_FLOAT_EQ(d.rectangle[0][0], -1.0f);
    EXPECT_FLOAT_EQ(d.rectangle[0][1], 1.0f);
}

TEST(AiModelRegen, TheDoorTileComesFirstRotatedAndLengthenedForABuildingOnly) {
    const AIModelData building = Regenerated(1), vehicle = Regenerated(0);
    for (const AIModelData* d : {&building, &vehicle}) {
        ASSERT_EQ(d->doorCount, 1u);
        const AIModelTile& door = d->tiles[0];
        EXPECT_LT(door.corners[0][2], 0.0f);
        EXPECT_LT(door.corners[1][2], 0.0f);
        EXPECT_FLOAT_EQ(door.corners[2][1], -0.6f);  // the inner side
        // The door points out of the low side, just past the outline.
        EXPECT_NEAR(d->doorDirections[0][1], -1.0f, 1e-6f);
        EXPECT_NEAR(d->doorPoints[0][1], -1.0128f, 1e-5f);
    }
    EXPECT_NEAR(building.tiles[0].corners[0][1], -1.0f - 1.28f, 1e-5f);
    EXPECT_NEAR(building.tiles[0].corners[1][1], -1.0f - 1.28f, 1e-5f);
    EXPECT_FLOAT_EQ(vehicle.tiles[0].corners[0][1], -1.0f);
    // Both tiles' planes give their corners' heights back.
    for (const AIModelTile& t : building.tiles)
        for (const auto& c : t.corners)
            EXPECT_NEAR(-(t.normalX * c[0] + t.normalY * c[1] + t.planeValue) * t.inverseNormalHeight, c[2], 1e-5f);
}

TEST(AiModelRegen, SharedEdgesLinkBothWaysWithTheCentresDistance) {
    const AIModelData d = Regenerated();
    ASSERT_EQ(d.tiles.size(), 2u);
    EXPECT_EQ(d.tiles[0].links[2], 1);
    EXPECT_EQ(d.tiles[1].links[3], 0);
    const float dy = d.tiles[1].centre[1] - d.tiles[0].centre[1];
    const float dz = d.tiles[1].centre[2] - d.tiles[0].centre[2];
    EXPECT_NEAR(d.tiles[0].edgeCosts[2], std::sqrt(dy * dy + dz * dz), 1e-5f);
    EXPECT_EQ(d.tiles[0].links[0], -1);
}

TEST(AiModelRegen, BadObjectsAreFatal) {
    TempDataDir dir;
    HutNodes few;
    few.external = {0, 0, 1, 0, 2, 0, 0, 0};  // all on one line
    EXPECT_FATAL(aiModel_Regenerate(few.Nodes(), nullptr), "Too few external points");
    HutNodes many;
    many.external.assign(2 * 4097, 0.0f);
    EXPECT_FATAL(aiModel_Regenerate(many.Nodes(), nullptr), "Too many external points");
    HutNodes doors;
    for (int i = 0; i < 4; ++i) doors.internal.insert(doors.internal.end(), doors.internal.begin(), doors.internal.begin() + 12);
    EXPECT_FATAL(aiModel_Regenerate(doors.Nodes(), nullptr), "Too many doors");
    HutNodes upright;
    upright.internal = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};  // a wall, not a floor
    EXPECT_FATAL(aiModel_Regenerate(upright.Nodes(), nullptr), "without a level plane");
    HutNodes triangle;
    triangle.internal.resize(9);
    EXPECT_FATAL(aiModel_Regenerate(triangle.Nodes(), nullptr), "triangle");
}

class AiModel : public ModelWorld {
protected:
    AiModel() {
        DefineType(kHut, "Hut", 0);
        aiModelFile_Save("Hut", Regenerated());
    }
    CAIModel* Place(float px, float py, int32_t facing, int type = kHut) {
        auto* m = new CAIModel();
        m->SetKind(ARTEFACT_MODEL);
        const float p[2] = {px, py};
        m->SetPosition(p, facing);
        if (type) m->Model(type);
        return m;
    }
};

TEST_F(AiModel, TypingReadsTheFileOnceAndBindsEveryModel) {
    CAIModel* a = Place(100, 100, 0);
    CAIModel* b = Place(110, 100, 0);
    EXPECT_EQ(gModelTypes[kHut].object, 0);  // no 3D object outside the battle
    EXPECT_EQ(aiModel_VerticesUsed(), 3u * 4u);  // the type and two copies
    EXPECT_EQ(aiModel_TilesUsed(), 3u * 2u);
    EXPECT_FLOAT_EQ(aiModel_LargestRadius(), std::sqrt(2.0f));
    EXPECT_EQ(a->doorCount, 1);
    EXPECT_EQ(b->floorTiles[0].owner, b);
    EXPECT_EQ(b->floorTiles[0].links[2], &b->floorTiles[1]);
    // The same type again keeps the geometry.
    OutlineVertex* kept = a->outline;
    a->Model(kHut);
    EXPECT_EQ(a->outline, kept);
    EXPECT_EQ(aiModel_Get(1), b);
    EXPECT_EQ(aiModel_Count(), 2);
    delete a;
    delete b;
}

TEST_F(AiModel, UnknownTypesAndMissingFilesOutsideTheBattleAreFatal) {
    CAIModel* m = Place(100, 100, 0, 0);
    EXPECT_FATAL(m->Model(0), "Unknown model on CAIModel::Model()");
    EXPECT_FATAL(m->Model(82), "Unknown model");
    EXPECT_FATAL(m->Model(3), "Unknown model");  // never defined
    DefineType(6, "Missing", 0);
    EXPECT_FATAL(m->Model(6), "SOS. No load model. No create model. Need Engine. RSVP");
    DefineType(7, "..\\up", 0);
    EXPECT_FATAL(m->Model(7), "cannot name a data file");
    delete m;
}

TEST_F(AiModel, InTheBattleAMissingFileIsRegeneratedFromTheObjectAndWritten) {
    HutNodes hut;
    Ai3dFakeObject object{hut.external, hut.internal, {-1, 1, -1, 1, 0, 0.003f}, {-1, 1, -1, 1, -0.01f, 1.5f}};
    ai3DFake_InjectObject("Barn", object);
    DefineType(8, "Barn", 3);
    gModelTypes[8].geometry = 1;
    world.kernel.SetState(8);
    CAIModel* m = Place(50, 50, 0, 8);
    EXPECT_GE(gModelTypes[8].object, 0);
    EXPECT_EQ(m->outlineCount, 4);
    EXPECT_EQ(m->doorCount, 1);
    EXPECT_TRUE(aiModelFile_Exists("Barn"));
    EXPECT_EQ(Calls("ai3D_ScaleObject").size(), 1u);
    bool warned = false;
    for (const std::string& line : dir.TraceLines()) warned = warned || line.find("Regenerating ai data for Barn") != std::string::npos;
    EXPECT_TRUE(warned);
    // An object of under three footprint points is refused, not cached.
    ai3DFake_InjectObject("Flat", Ai3dFakeObject{{0, 0, 1, 1}, {}, {}, {}});
    DefineType(9, "Flat", 0);
    CAIModel* flat = Place(60, 60, 0);
    EXPECT_FATAL(flat->Model(9), "Too few external points");
    EXPECT_FALSE(aiModelFile_Exists("Flat"));
    world.kernel.SetState(4);
    delete m;
    delete flat;
}

TEST_F(AiModel, BindTurnsAQuarterAtFacing1024) {
    CAIModel* m = Place(100, 100, 1024);
    // The door on the low y side now faces low x... (1, 0) turns to (0, 1).
    EXPECT_NEAR(m->doorDirections[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(m->doorDirections[0][1], 0.0f, 1e-6f);
    float d[2];
    m->DoorDirection(0, d);
    EXPECT_NEAR(d[0], -1.0f, 1e-6f);  // into the model
    const float door[2] = {m->doorPoints[0][0], m->doorPoints[0][1]};
    EXPECT_NEAR(door[0], 101.0128f, 1e-4f);
    EXPECT_NEAR(door[1], 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->radius, std::sqrt(2.0f));
    delete m;
}

TEST_F(AiModel, InsideCrossesAndAvoid) {
    CAIModel* m = Place(100, 100, 0);
    const float onEdge[2] = {101.0f, 100.5f}, out[2] = {101.01f, 100.0f};
    EXPECT_TRUE(m->Inside(onEdge, 0.0f));
    EXPECT_FALSE(m->Inside(out, 0.0f));
    EXPECT_TRUE(m->Inside(out, 0.02f));
    const float from[2] = {95, 100}, to[2] = {105, 100}, past[2] = {95, 102}, toPast[2] = {105, 102};
    EXPECT_TRUE(m->CrossesSegment(from, to, 10.0f, 0.1f));
    EXPECT_FALSE(m->CrossesSegment(past, toPast, 10.0f, 0.1f));
    float target[2] = {105, 100}, step = 10.0f;
    ASSERT_TRUE(m->AvoidClockwise(from, target, &step, 0.1f));
    // Clockwise (a right turn) goes round the low y side, to the nearer
    // corner pushed out, and the step shrinks to that corner.
    EXPECT_NEAR(target[0], 99.0f - 0.1f / std::sqrt(2.0f) - 0.0032f / std::sqrt(2.0f), 1e-4f);
    EXPECT_LT(target[1], 99.0f);
    EXPECT_LT(step, 10.0f);
    float target2[2] = {105, 100}, step2 = 1.0f;
    ASSERT_TRUE(m->AvoidAnticlockwise(from, target2, &step2, 0.1f));
    EXPECT_GT(target2[1], 100.0f);  // a step of 1 towards the high side
    EXPECT_FLOAT_EQ(step2, 1.0f);
    // A line that passes wholly beside the model has no other side.
    const float beside[2] = {95, 105};
    float besideTo[2] = {105, 105}, step3 = 5.0f;
    EXPECT_FALSE(m->AvoidClockwise(beside, besideTo, &step3, 0.1f));
    EXPECT_FLOAT_EQ(besideTo[1], 105.0f);
    delete m;
}

class AiCurtain : public AiModel {
protected:
    // A curtain wall four long and one deep, as a fortress's south wall
    // stands at (118, 93).
    CAIModel* Curtain() {
        constexpr int kCurtain = 6;
        DefineType(kCurtain, "Curtain", 0);
        HutNodes wall;
        wall.external = {-2.0f, -0.5f, 2.0f, -0.5f, 2.0f, 0.5f, -2.0f, 0.5f};
        wall.internal.clear();
        AIModelData d;
        aiModel_Regenerate(wall.Nodes(0), &d);
        aiModelFile_Save("Curtain", d);
        return Place(118.0f, 93.0f, 0, kCurtain);
    }
};

// The curtain wall and a soldier's margin.  Standing by the middle of its
// long side, a step slanting into it has both near corners behind or to one
// side, which the corners-ahead count alone let through (a catapult's man
// walked into the wall so and stood in it for good, where nobody could
// reach him).
TEST_F(AiCurtain, AStepIntoALongSideCrossesItFromBesideIt) {
    CAIModel* m = Curtain();
    constexpr float kMargin = 0.0768f;
    const struct Case {
        const char* what;
        float fromX, fromY, toX, toY;
        bool crosses;
    } cases[] = {
        {"slanting in from beside the middle", 118.910f, 93.617f, 119.056f, 93.300f, true},
        {"slanting in from below", 117.2f, 92.38f, 117.0f, 92.7f, true},
        {"head on (the corners ahead)", 118.0f, 91.0f, 118.0f, 92.0f, true},
        {"along the side", 118.910f, 93.617f, 119.6f, 93.6f, false},
        {"away from the side", 118.910f, 93.617f, 119.2f, 94.2f, false},
        {"past the end", 120.2f, 94.0f, 121.0f, 93.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float from[2] = {c.fromX, c.fromY}, to[2] = {c.toX, c.toY};
        const float length = std::hypot(c.toX - c.fromX, c.toY - c.fromY);
        EXPECT_EQ(m->CrossesSegment(from, to, length, kMargin) != 0, c.crosses);
    }
    // Only a way in counts: one standing in the margin may step out.
    const float inMargin[2] = {118.0f, 93.51f}, out[2] = {118.0f, 93.8f};
    EXPECT_FALSE(m->EntersOutline(inMargin, out, kMargin));
    EXPECT_TRUE(m->EntersOutline(out, inMargin, kMargin));

    // From within the wall, nearer its high y side, the model stops a step
    // along it or through it towards the far side.
    const struct Within {
        const char* what;
        float toX, toY;
    } within[] = {
        {"along it", 118.6f, 93.2f},
        {"deeper, towards the far side", 118.0f, 92.9f},
        {"out by the far side", 118.0f, 92.3f},
    };
    const float inside[2] = {118.0f, 93.2f};
    for (const Within& c : within) {
        SCOPED_TRACE(c.what);
        const float to[2] = {c.toX, c.toY};
        EXPECT_NE(m->CrossesSegment(inside, to, std::hypot(c.toX - 118.0f, c.toY - 93.2f), kMargin), 0);
    }
    delete m;
}

// Its circle (radius about 2.06) reaches well beyond the wall's stones: a
// man standing a cell off its long side, in the open, stands within it.
// An arrow's way meets the wall only where it touches the outline, so he
// can be shot at from the open and shoot back; before, every arrow either
// way fell on the wall, and in a ram siege of the medium castle the last
// attacker and seven holders stood shooting at it for good.
TEST_F(AiCurtain, AnArrowMeetsTheWallOnlyWhereItsWayTouchesTheOutline) {
    CAIModel* m = Curtain();
    m->bodyHeight = 3.0f;
    const struct Case {
        const char* what;
        float fromX, fromY, toX, toY;
        bool meets;
    } cases[] = {
        {"from the open to a man beside the wall", 115.0f, 89.0f, 118.8f, 92.0f, false},
        {"from beside the wall out into the open", 118.8f, 92.0f, 115.0f, 89.0f, false},
        {"along the wall's side", 115.0f, 92.2f, 121.0f, 92.2f, false},
        {"over the wall", 118.0f, 89.0f, 118.0f, 97.0f, true},
        {"to a man on the wall", 118.0f, 89.0f, 117.5f, 93.2f, true},
        {"from a man on the wall", 117.5f, 93.2f, 118.0f, 89.0f, true},
        {"across a corner", 115.0f, 94.0f, 118.0f, 91.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float from[3] = {c.fromX, c.fromY, 0.3f}, to[3] = {c.toX, c.toY, 0.0f};
        EXPECT_EQ(m->MeetsSegment(from, to) != 0, c.meets);
        // Low all the way, the arrow falls on whatever it meets.
        const float distance = std::hypot(c.toX - c.fromX, c.toY - c.fromY);
        EXPECT_EQ(aiMissile_TestPath(from, to, 0.5f, 0.0f, distance, nullptr), c.meets ? m : nullptr);
    }
    delete m;
}

TEST_F(AiModel, FloorPathsAndDoors) {
    CAIModel* m = Place(100, 100, 0);
    FloorTile** path;
    int32_t count;
    m->FindFloorPathToPoint(&m->floorTiles[0], nullptr, &path, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(path[0], &m->floorTiles[0]);
    m->FindFloorPathToPoint(&m->floorTiles[1], nullptr, &path, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(path[0], &m->floorTiles[0]);
    EXPECT_EQ(path[1], &m->floorTiles[1]);
    aiModel_FindFloorPath(&m->floorTiles[1], &m->floorTiles[0], &path, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(path[0], &m->floorTiles[1]);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(m->floorTiles[i].pathDistance, 0.0f);
    // An unlinked tile cannot be reached.
    m->floorTiles[0].links[2] = m->floorTiles[1].links[3] = nullptr;
    aiModel_FindFloorPath(&m->floorTiles[1], &m->floorTiles[0], &path, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(path, nullptr);
    delete m;
}

TEST_F(AiModel, TouchingModelsLinkBothWaysAndDropTheirLinks) {
    // Two huts back to back: the second one turned half round, so that the
    // floor tiles' far edges meet at y = 100.6 + 0.6.
    CAIModel* a = Place(100, 100, 0);
    CAIModel* b = Place(100, 101.2f, 2048);
    a->FindContacts();
    EXPECT_EQ(a->floorTiles[1].links[1], &b->floorTiles[1]);
    EXPECT_EQ(b->floorTiles[1].links[1], &a->floorTiles[1]);
    EXPECT_EQ(b->contactNext, a);
    FloorTile** path;
    int32_t count;
    aiModel_FindFloorPath(&a->floorTiles[0], &b->floorTiles[0], &path, &count);
    EXPECT_EQ(count, 4);
    a->DropContacts();
    EXPECT_EQ(b->floorTiles[1].links[1], nullptr);
    EXPECT_EQ(b->contactNext, nullptr);
    delete a;
    delete b;
}

// A test actor that records what it was told to play.
class CRecordingActor : public CAIActor {
public:
    void PlayAction(uint32_t action, const float*, int32_t, int32_t) override { played.push_back(action); }
    std::vector<uint32_t> played;
};

TEST_F(AiModel, MountAndUnMountTellThe3DSide) {
    CAIModel* m = Place(100, 100, 0);
    auto* a = new CAIActor();
    a->SetKind(ARTEFACT_HUMAN);
    const float door[2] = {100.0f, 98.9f};
    a->SetPosition(door, 0);
    m->Mount(a, nullptr);
    EXPECT_EQ(a->floor, &m->floorTiles[0]);
    EXPECT_TRUE(a->IsInside());
    EXPECT_EQ(m->CountOccupants(), 1);
    EXPECT_TRUE(Calls("timedEvent_Schedule").empty());  // no tile given: no event
    m->UnMount(a);
    EXPECT_FALSE(a->IsInside());
    EXPECT_EQ(m->CountOccupants(), 0);
    EXPECT_NE(a->GetCell(), nullptr);
    m->Mount(a, &m->floorTiles[1]);
    EXPECT_EQ(Calls("timedEvent_Schedule").size(), 2u);  // the leave and the entry
    m->UnMount(a);
    const float away[2] = {90.0f, 90.0f};
    a->SetPosition(away, 0);
    EXPECT_FATAL(m->Mount(a, nullptr), "CAIActor");
    EXPECT_FATAL(m->Mount(a, nullptr), "is not on a door tile on CAIModel");
    delete a;
    delete m;
}

TEST_F(AiModel, TablesAndPoolsStopAtTheirSize) {
    std::vector<CAIModel*> models;
    for (int i = 0; i < kAiMaxModels; ++i) models.push_back(new CAIModel());
    EXPECT_FATAL(new CAIModel(), "Too many models");
    for (CAIModel* m : models) delete m;
    aiModel_ResetTypes();
    EXPECT_FATAL(aiModel_TakeVertices(kAiModelPoolSize + 1), "Too many outline vertices");
    aiModel_TakeTiles(kAiModelPoolSize - 1);
    EXPECT_FATAL(aiModel_TakeTiles(2), "Too many floor tiles");
    aiModel_ResetTypes();
    EXPECT_EQ(aiModel_TilesUsed(), 0u);
}

}  // namespace

// The 3D side reads a generated building's floor tiles through the world
// calls: its plane gives, at every corner, the height the AI gives it, and
// its links are the tile's own.
TEST_F(AiModel, TheSceneReadsGeneratedFloorsAsTheAIHoldsThem) {
    CAIModel* m = Place(100, 100, 1024);
    m->groundHeight = 2.5f;
    aiWorld_InstallWorldCalls();
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    ASSERT_GT(m->floorTileCount, 1);
    for (int i = 0; i < m->floorTileCount; ++i) {
        FloorTile* tile = &m->floorTiles[i];
        TimedEventFloorTile view;
        ASSERT_EQ(w.floorTile(tile, &view), 1);
        EXPECT_EQ(view.owner, m);
        EXPECT_FLOAT_EQ(w.objectHeight(view.owner), 2.5f);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(view.neighbours[k], tile->links[k]);
            const float x = view.cornerX[k], z = view.cornerZ[k];
            EXPECT_FLOAT_EQ(x, tile->corners[k][0]);
            EXPECT_FLOAT_EQ(z, tile->corners[k][1]);
            const float floor = w.objectHeight(view.owner) - (view.a * x + view.b * z + view.d) * view.c;
            EXPECT_NEAR(floor, 2.5f + tile->corners[k][2], 1e-4f) << "tile " << i << " corner " << k;
        }
    }
    EXPECT_EQ(w.floorTile(nullptr, nullptr), 0);
    ai3D_SetWorldCalls(nullptr);
    delete m;
}
