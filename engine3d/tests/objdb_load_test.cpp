// The object database: records and ids, states and seasons, levels of
// detail, existence, and every way a load fails.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/objdb.h"
#include "engine3d/tests/objdb_fixture.h"
#include "kernel/dad.h"

namespace {

// Loads small box models by name and checks the records, model ids, levels and folders that
// result, then the texts of the failures. The number a load returns is a record, while the ids
// inside the record name models; both start at the type's base (0 for characters, 256 for
// buildings, 768 for scenery) but advance separately. An id of -1 lets the database choose. The
// box is off centre, with its base centred on x 4 and its foot at y 1, so bounds tell an aligned
// model from one left as stored.
const BoxSize kBox{2, 1, -3, 6, 5, 3};

// What SeasonOf answers; a test installs the query and sets this before each load.
int32_t gSeason;
int32_t SeasonOf() { return gSeason; }

int gBridgeClears;
void CountBridgeClear() { ++gBridgeClears; }

}  // namespace

TEST_F(ObjDbTest, ALoadedNameIsFoundAgainInAnyCaseWithoutLoading) {
    AddState(OBJDB_SCENERY, "Pine", "Default", "Summer", BoxSource(kBox));
    OpenObjects();
    // Asking for id 770 does not move the record: it is still the first scenery record, 768.
    const int record = objDb_LoadObject(OBJDB_SCENERY, "Pine", 770);
    EXPECT_EQ(record, 768);
    const ObjectRecord* r = objDb_GetRecord(record);
    EXPECT_STREQ(r->name, "Pine");
    EXPECT_EQ(r->defaultId, 770);
    EXPECT_EQ(r->constructCount, 0);
    EXPECT_EQ(r->destructCount, 0);
    EXPECT_EQ(objDb_RecordOfModel(770), 768);
    const uint32_t models = model_ListUse().models;
    EXPECT_EQ(objDb_LoadObject(OBJDB_SCENERY, "PINE", -1), record);
    // The id 771 is ignored here, because the name already has a record and nothing is loaded.
    EXPECT_EQ(objDb_LoadObject(OBJDB_SCENERY, "pine", 771), record);
    EXPECT_EQ(model_ListUse().models, models);
    // Another type's records are another table: the same name loads anew.
    EXPECT_EQ(objDb_FindFreeModelId(768), 768);
}

TEST_F(ObjDbTest, StatesTakeTheTypesIdsInLoadOrderAndEachLevelSetGrowsByTwo) {
    // One folder for each kind of state; the ids run on across the kinds, 256 and 257 for
    // construction, 258 for the default, 259 for destruction.
    for (const char* state : {"Construct0", "Construct1", "Default", "Destruct0"})
        AddState(OBJDB_BUILDING, "Hut", state, "Summer", BoxSource(kBox));
    OpenObjects();
    const int record = objDb_LoadObject(OBJDB_BUILDING, "Hut", -1);
    EXPECT_EQ(record, 256);
    const ObjectRecord* r = objDb_GetRecord(record);
    EXPECT_EQ(r->constructCount, 2);
    EXPECT_EQ(r->constructIds[0], 256);
    EXPECT_EQ(r->constructIds[1], 257);
    // The slot after the last used one holds -1, so the list can be read without its count.
    EXPECT_EQ(r->constructIds[2], -1);
    EXPECT_EQ(r->defaultId, 258);
    EXPECT_EQ(r->destructCount, 1);
    EXPECT_EQ(r->destructIds[0], 259);
    EXPECT_EQ(r->destructIds[1], -1);
    EXPECT_STREQ(objDb_SeasonName(), "Summer");
    for (int id = 256; id < 260; ++id) {
        EXPECT_EQ(objDb_RecordOfModel(id), 256) << id;
        const Model* m = objDb_GetModel(id);
        ASSERT_NE(m, nullptr) << id;
        // Two stored levels: the finest in the nearest three, then the other.
        EXPECT_EQ(m->levelCount, 4u) << id;
        EXPECT_EQ(m->levels[1], m->levels[0]);
        EXPECT_EQ(m->levels[2], m->levels[0]);
        EXPECT_NE(m->levels[3], m->levels[0]);
    }
    EXPECT_EQ(objDb_FindFreeModelId(256), 260);
    // Aligned on load: the base centred, the lowest vertex at 0.
    float b[6];
    // The stored x range 2 to 6 has its middle at 4 and becomes -2 to 2; y 1 to 5 drops by 1; z is
    // already centred.
    objDb_GetBounds(record, kObjDbBaseCut, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    const float want[6] = {-2, 0, -3, 2, 4, 3};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(b[i], want[i]) << i;
}

TEST_F(ObjDbTest, ThreeStoredLevelsBecomeFiveAndMoreAreRefused) {
    AddState(OBJDB_BUILDING, "Three", "Default", "Summer", BoxSource(kBox, 3));
    AddState(OBJDB_BUILDING, "Four", "Default", "Summer", BoxSource(kBox, 4));
    OpenObjects();
    // Three stored levels gain two repeats of the finest, which fills the five slots.
    const Model* m = objDb_GetModel(objDb_GetRecord(objDb_LoadObject(OBJDB_BUILDING, "Three", -1))->defaultId);
    ASSERT_EQ(m->levelCount, 5u);
    EXPECT_EQ(m->levels[1], m->levels[0]);
    EXPECT_EQ(m->levels[2], m->levels[0]);
    EXPECT_NE(m->levels[3], m->levels[2]);
    EXPECT_NE(m->levels[4], m->levels[3]);
    // Four stored levels would need 4 + 2 = 6 slots, one more than a model has.
    EXPECT_FATAL(objDb_LoadObject(OBJDB_BUILDING, "Four", -1), "4 levels of detail");
}

TEST_F(ObjDbTest, TheSeasonPicksItsFolderByItsOwnOrder) {
    AddState(OBJDB_BUILDING, "Shed", "Default", "Autumn", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Shed", "Default", "Winter", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Bare", "Default", "", BoxSource(kBox));
    OpenObjects();
    objDb_SetSeasonQuery(SeasonOf);
    // Indexed by the season number. Only Autumn and Winter exist for the shed, so a season whose
    // own folder is absent must fall back to one of these.
    const char* const want[4] = {"Winter", "Autumn", "Autumn", "Autumn"};
    for (int season = 0; season < 4; ++season) {
        gSeason = season;
        // Without this the shed would be found by name and not loaded again, and the season name
        // would stay that of the round before.
        objDb_ClearRecords();
        // Frees the model ids as well, so each round starts from an empty table.
        for (Model*& m : mModel_list) m = nullptr;
        objDb_LoadObject(OBJDB_BUILDING, "Shed", -1);
        EXPECT_STREQ(objDb_SeasonName(), want[season]) << season;
    }
    EXPECT_FATAL(objDb_LoadObject(OBJDB_BUILDING, "Bare", -1), "No seasonal folder");
}

TEST_F(ObjDbTest, ACharacterIsOneModelAtItsIdNeitherExtendedNorAligned) {
    // Empty state and season put the model files straight into the character's own folder.
    for (const char* name : {"Hero", "Guard", "Guard 2"}) AddState(OBJDB_CHARACTER, name, "", "", BoxSource(kBox));
    OpenObjects();
    const int record = objDb_LoadObject(OBJDB_CHARACTER, "Hero", -1);
    EXPECT_EQ(record, 0);
    const ObjectRecord* r = objDb_GetRecord(record);
    EXPECT_EQ(r->defaultId, 0);
    // The two stored levels stay two, where a building's would have become four.
    EXPECT_EQ(objDb_GetModel(0)->levelCount, 2u);
    float b[6];
    // A cut of -1 counts every vertex, so these are the stored corners, not moved to the origin.
    objDb_GetBounds(record, -1.0f, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    EXPECT_FLOAT_EQ(b[0], 2.0f);
    EXPECT_FLOAT_EQ(b[1], 1.0f);
    // The second character takes record 1 although its model goes to id 5.
    EXPECT_EQ(objDb_LoadObject(OBJDB_CHARACTER, "Guard", 5), 1);
    EXPECT_EQ(objDb_GetRecord(1)->defaultId, 5);
    EXPECT_FATAL(objDb_LoadObject(OBJDB_CHARACTER, "Guard 2", 5), "Duplicate object ID");
}

TEST_F(ObjDbTest, EveryFailureIsFatalWithItsTextAndTheFolderComesBack) {
    // Eight construction states are more than a record accepts. The default state is added too, so
    // its absence cannot be the cause of the failure.
    for (int k = 0; k < 8; ++k)
        AddState(OBJDB_BUILDING, "Tower", "Construct" + std::to_string(k), "Summer", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Tower", "Default", "Summer", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Shell", "Construct0", "Summer", BoxSource(kBox));
    // The whole folder path exists but holds no model, so the load gets past the folder changes
    // and fails on the model itself.
    AddFile("Objects\\Buildings\\Empty\\Default\\Summer\\readme.txt", {'x'});
    AddState(OBJDB_SCENERY, "Ash", "Default", "Summer", BoxSource(kBox));
    AddState(OBJDB_SCENERY, "Oak", "Default", "Summer", BoxSource(kBox));
    AddState(OBJDB_SCENERY, "Elm", "Default", "Summer", BoxSource(kBox));
    // Gives the archive a folder with no "Objects" below it, for the last check.
    AddFile("Elsewhere\\x.txt", {'x'});
    OpenObjects();
    const std::string start = Cwd();
    struct Case {
        int type;
        std::string name;
        int id;
        const char* text;
    };
    // Names that hold a path, a drive or nothing are refused with the same text as a missing
    // folder. Oak asks for the id Ash already holds, and Elm for 1024, one past the last id, 1023.
    const Case cases[] = {
        {OBJDB_BUILDING, "Tower", -1, "Too many states"},
        {OBJDB_BUILDING, "Shell", -1, "No default folder"},
        {OBJDB_BUILDING, "Empty", -1, "Failed to load Empty"},
        {OBJDB_BUILDING, "Nowhere", -1, "Cannot change directory: Nowhere"},
        {OBJDB_BUILDING, "", -1, "Cannot change directory: "},
        {OBJDB_CHARACTER, "=kit", -1, "Cannot change directory: =kit"},
        {OBJDB_BUILDING, "..\\Characters\\Hero", -1, "Cannot change directory: ..\\Characters\\Hero"},
        {OBJDB_BUILDING, "a/b", -1, "Cannot change directory: a/b"},
        {OBJDB_BUILDING, "dad:Hut", -1, "Cannot change directory: dad:Hut"},
        {OBJDB_BUILDING, "..", -1, "Cannot change directory: .."},
        {OBJDB_BUILDING, std::string(128, 'h'), -1, "Cannot change directory: hhhh"},
        {OBJDB_SCENERY, "Oak", 768, "Duplicate object ID"},
        {OBJDB_SCENERY, "Elm", 1024, "outside the model table"},
        {7, "Oak", -1, "Unknown object type 7"},
    };
    // Takes id 768 for the duplicate case, and shows that a load that succeeds also returns to the
    // starting folder.
    objDb_LoadObject(OBJDB_SCENERY, "Ash", 768);
    EXPECT_EQ(Cwd(), start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FATAL(objDb_LoadObject(c.type, c.name.c_str(), c.id), c.text);
        // A load changes folders on its way down, so a failure at any depth must still undo those
        // changes or the next case would start in the wrong place.
        EXPECT_EQ(Cwd(), start);
    }
    // No "Objects" folder where the call is made.
    dad_ChangeDir("dad:\\Elsewhere");
    // "Objects" is looked for from the current folder, not from the archive's root.
    EXPECT_FATAL(objDb_LoadObject(OBJDB_BUILDING, "Hut", -1), "Cannot change directory: Objects.");
}

TEST_F(ObjDbTest, TheTablesEndsAreFatal) {
    AddState(OBJDB_SCENERY, "Ash", "Default", "Summer", BoxSource(kBox));
    OpenObjects();
    // Every scenery id taken: no free one.
    static Model dummy;
    // The 256 ids from 768 to 1023 are filled with one static dummy, as only a non-null entry
    // matters to the search.
    for (int id = 768; id < 1024; ++id) mModel_list[id] = &dummy;
    EXPECT_EQ(objDb_FindFreeModelId(768), -1);
    EXPECT_FATAL(objDb_LoadObject(OBJDB_SCENERY, "Ash", -1), "Out of object space");
    // Empties the ids again, so that the next failure can come only from the records.
    objDb_Clear();
    // Every scenery record in use: the table ends at 999.
    for (int n = 768; n < kObjDbRecords; ++n) snprintf(objDb_GetRecord(n)->name, kObjDbNameSize, "Tree %d", n);
    // Scenery has 232 records, 768 to 999, but 256 ids, so records can run out while ids are still
    // free.
    EXPECT_FATAL(objDb_LoadObject(OBJDB_SCENERY, "Ash", -1), "Out of object record space");
    EXPECT_FATAL(objDb_GetRecord(1000), "outside the object records");
    // An unused state slot holds -1, so passing one on unchecked ends here.
    EXPECT_FATAL(objDb_GetModel(-1), "outside the model table");
}

TEST_F(ObjDbTest, ExistenceLooksForModelFilesWhereALoadWouldAndNeverFails) {
    AddState(OBJDB_CHARACTER, "Hero", "", "", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Hut", "Default", "Winter", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Ruin", "Destruct2", "Spring", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Late", "Construct3", "Summer", BoxSource(kBox));
    AddState(OBJDB_BUILDING, "Flat", "", "", BoxSource(kBox));
    // A face file alone does not make a model, so Hollow must answer 0.
    AddFile("Objects\\Buildings\\Hollow\\Default\\Summer\\0\\Faces.bin", {1});
    OpenObjects();
    const std::string start = Cwd();
    struct Case {
        int type;
        const char* name;
        int want;
    };
    // Hut is found by its Winter folder and Ruin by a destruction state, but Late's Construct3
    // does not count. The path to Hero leads to a real model and is still refused, and the unknown
    // type 9 answers 0 where a load would be fatal.
    const Case cases[] = {
        {OBJDB_CHARACTER, "Hero", 1},      {OBJDB_CHARACTER, "Hero=kit 1", 1},
        {OBJDB_CHARACTER, "Nobody", 0},    {OBJDB_BUILDING, "Hut", 1},
        {OBJDB_BUILDING, "Ruin", 1},       {OBJDB_BUILDING, "Late", 0},
        {OBJDB_BUILDING, "Flat", 1},       {OBJDB_BUILDING, "Hollow", 0},
        {OBJDB_VEHICLE, "Hut", 0},         {OBJDB_BUILDING, "..\\Characters\\Hero", 0},
        {OBJDB_BUILDING, "", 0},           {9, "Hut", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(objDb_ObjectExists(c.type, c.name), c.want) << c.name;
        EXPECT_EQ(Cwd(), start) << c.name;
    }
}

TEST_F(ObjDbTest, ClearingEmptiesTheTableTheRecordsAndTheBridge) {
    AddState(OBJDB_SCENERY, "Ash", "Default", "Summer", BoxSource(kBox));
    OpenObjects();
    objDb_LoadObject(OBJDB_SCENERY, "Ash", 768);
    objDb_SetBridgeClear(CountBridgeClear);
    // Zeroed after OpenObjects, which clears the database too, so the count is that of the one
    // call below.
    gBridgeClears = 0;
    objDb_Clear();
    EXPECT_EQ(gBridgeClears, 1);
    EXPECT_EQ(mModel_list[768], nullptr);
    EXPECT_EQ(objDb_RecordOfModel(768), -1);
    EXPECT_EQ(objDb_GetRecord(768)->name[0], '\0');
    EXPECT_EQ(objDb_GetRecord(768)->defaultId, -1);
    // The name, record and id are free again: the same folder loads anew into the first scenery
    // record.
    EXPECT_EQ(objDb_LoadObject(OBJDB_SCENERY, "Ash", -1), 768);
}
