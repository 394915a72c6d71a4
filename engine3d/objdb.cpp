// objdb.cpp -- the object database: records, ids, seasons and loading an
// object's state models from its folder.
#include "engine3d/objdb.h"

#include <cstring>
#include <strings.h>

#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "kernel/dad.h"
#include "kernel/trace.h"
#include "engine3d/unit_model.h"

// Keeps a table of named game objects and loads their models from disk. objDb_LoadObject returns
// the record already holding a name, or claims a free one in the type's range, walks to the
// object's folder and loads its models into mModel_list, while sModelRecord leads from a model id
// back to its record. Characters have one model; the other types have construction, default and
// destruction states, each with season folders. Loading works through the archive's current
// folder, so each step must leave it where the next expects it. objDb_ClearRecords has to run
// before the first load, as unused ids are marked by -1, not 0.
const int32_t kObjDbIdBase[kObjDbTypes] = {768, 0, 256, 512};
// Indexed by object type, in the same order as kObjDbIdBase.
const char* const kObjDbTypeFolder[kObjDbTypes] = {"Scenery", "Characters", "Buildings", "Vehicles"};

Model* mModel_list[kObjDbModels];

static ObjectRecord sRecords[kObjDbRecords];
static int32_t sModelRecord[kObjDbModels];
static char sSeasonName[8];
static char sSuffix[16];
static ObjDbSeasonQuery sSeasonQuery;
static ObjDbBridgeClear sBridgeClear;

// ---- Records and ids ----------------------------------------------------------

ObjectRecord* objDb_GetRecord(int record) {
    if (record < 0 || record >= kObjDbRecords) trace_Error("Object record %d outside the object records", record);
    return &sRecords[record];
}

int32_t objDb_RecordOfModel(int modelId) {
    return modelId >= 0 && modelId < kObjDbModels ? sModelRecord[modelId] : -1;
}

Model* objDb_GetModel(int modelId) {
    if (modelId < 0 || modelId >= kObjDbModels) trace_Error("Model id %d outside the model table", modelId);
    return mModel_list[modelId];
}

// An id counts as taken only once its model is stored in mModel_list; choosing one reserves
// nothing. The search stays within the type's own range of kObjDbTypeIds ids.
int objDb_FindFreeModelId(int base) {
    for (int id = base; id < base + kObjDbTypeIds && id < kObjDbModels; ++id)
        if (id >= 0 && !mModel_list[id]) return id;
    return -1;
}

void objDb_SetBridgeClear(ObjDbBridgeClear clear) { sBridgeClear = clear; }

void objDb_ClearRecords() {
    for (ObjectRecord& r : sRecords) {
        r.name[0] = '\0';
        r.constructCount = r.destructCount = 0;
        r.defaultId = -1;
        for (int k = 0; k < kObjDbStateSlots; ++k) r.constructIds[k] = r.destructIds[k] = -1;
    }
    for (int32_t& m : sModelRecord) m = -1;
}

void objDb_Clear() {
    // The hook runs while the models and records are still in place.
    if (sBridgeClear) sBridgeClear();
    // The pointers are only dropped; no model is freed here.
    for (Model*& m : mModel_list) m = nullptr;
    objDb_ClearRecords();
    ai3D_SetRadarScale(3.0f);
}

void objDb_Free() {}

// ---- Seasons ---------------------------------------------------------------------

void objDb_SetSeasonQuery(ObjDbSeasonQuery query) { sSeasonQuery = query; }

int32_t objDb_Season() {
    const int32_t season = sSeasonQuery ? sSeasonQuery() : 2;
    // Without a query, or with an answer outside 0 to 3, the season is 2, the row that begins with
    // Summer.
    return season >= 0 && season <= 3 ? season : 2;
}

const char* objDb_SeasonName() { return sSeasonName; }

// Each row is the search order for one season, with its own folder first. In season 0 an object
// that has only Spring and Summer folders gets Spring.
static const char* const kSeasonOrder[4][4] = {
    {"Winter", "Autumn", "Spring", "Summer"},
    {"Spring", "Summer", "Autumn", "Winter"},
    {"Summer", "Spring", "Autumn", "Winter"},
    {"Autumn", "Summer", "Winter", "Spring"},
};

// On success the season folder stays current, so the caller must step out of it; sSeasonName then
// names the folder found, which may differ from the season asked for.
void objDb_EnterSeasonFolder() {
    for (const char* season : kSeasonOrder[objDb_Season()]) {
        if (dad_TryChangeDir(season) == 0) {
            snprintf(sSeasonName, sizeof sSeasonName, "%s", season);
            return;
        }
    }
    trace_Error("No seasonal folder");
}

int objDb_HasModelFiles() {
    return dad_PathExists("0\\Faces.bin", false) && dad_PathExists("0\\000.3df", false) ? 1 : 0;
}

int objDb_SeasonHasModel() {
    // The first season folder that exists decides the answer, even if a later one has the files.
    // The current folder is the same afterwards.
    for (const char* season : {"Summer", "Autumn", "Winter", "Spring"}) {
        if (dad_TryChangeDir(season) != 0) continue;
        const int has = objDb_HasModelFiles();
        dad_ChangeDir("..");
        return has;
    }
    return 0;
}

// ---- Names and folders -------------------------------------------------------------

namespace {

// Puts the archive's folder back however the call ends (a fatal error caught
// by a test or a fuzz target unwinds through here).
class FolderKeeper {
public:
    FolderKeeper() { dad_GetCwd(mFolder, sizeof mFolder); }
    ~FolderKeeper() { dad_TryChangeDir(mFolder); }
    FolderKeeper(const FolderKeeper&) = delete;
    FolderKeeper& operator=(const FolderKeeper&) = delete;

private:
    char mFolder[kDadComponents * kDadNameSize];
};

// The object's folder: the name up to its first "=".  Only a plain name of
// the type folder is one: nothing that climbs out of it or names another
// folder's path.  0 when the name is no such folder.
bool FolderOf(const char* name, char* folder) {
    const size_t length = strlen(name);
    // The limit covers the whole name, "=" part included, because the full name is what the record
    // stores. The folder buffer must hold kObjDbNameSize characters.
    if (length >= size_t(kObjDbNameSize)) return false;
    const char* end = strchr(name, '=');
    const size_t n = end ? size_t(end - name) : length;
    // A name that is empty or begins with "=" has no folder part.
    if (n == 0) return false;
    memcpy(folder, name, n);
    folder[n] = '\0';
    return strpbrk(folder, "\\/:") == nullptr && strstr(folder, "..") == nullptr;
}

// Enters "Objects", the type folder and the object's folder; 0 (the folder
// unchanged) when one is missing.
bool EnterObjectFolder(int type, const char* folder) {
    if (dad_TryChangeDir("Objects") != 0) return false;
    // The result is ignored: without a type folder, the object's folder is looked for directly in
    // "Objects". The caller's FolderKeeper undoes the folders entered here.
    dad_TryChangeDir(kObjDbTypeFolder[type]);
    return dad_TryChangeDir(folder) == 0;
}

void CheckType(int type) {
    if (type < 0 || type >= kObjDbTypes) trace_Error("Unknown object type %d", type);
}

void MapModel(int id, int record) { sModelRecord[id] = record; }

int TakeFreeId(int type) {
    const int id = objDb_FindFreeModelId(kObjDbIdBase[type]);
    if (id < 0) trace_Error("Out of object space");
    return id;
}

// The caller's id for a default state, or the type's first free one.
int DefaultId(int type, int id) {
    // -1 asks for a free id. Any other id needs only to be inside the model table, not in the
    // type's range; the callers check that it is unoccupied.
    if (id == -1) return TakeFreeId(type);
    if (id < 0 || id >= kObjDbModels) trace_Error("Model id %d outside the model table", id);
    return id;
}

// Moves the levels two further out, the finest repeated in the nearest
// three, and aligns each distinct mesh once.
void ExtendLevels(Model* model, const char* name) {
    const int n = int(model->levelCount);
    if (n < 1 || n > kObjDbStoredLevels)
        trace_Error("Object %s has a state model of %d levels of detail (at most %d)", name, n,
                    kObjDbStoredLevels);
    // Neighbouring levels may share one mesh, and the comparison with the level before keeps it
    // from being aligned again. This has to precede the move, which adds more repeats.
    for (int k = 0; k < n; ++k)
        if (k == 0 || model->levels[k] != model->levels[k - 1]) ai3D_AlignMesh(model->levels[k], kObjDbBaseCut, 1, 0, 1);
    // Runs from the far end so no level is overwritten before it is copied: A B C becomes A A A B
    // C, and the count goes from 3 to 5.
    for (int k = n - 1; k >= 0; --k) model->levels[k + 2] = model->levels[k];
    model->levels[1] = model->levels[0];
    model->levelCount = uint32_t(n + 2);
}

// The state folder is current: its season folder's model becomes model id.
void LoadStateModel(int record, int id, const char* suffixTail) {
    objDb_EnterSeasonFolder();
    MapModel(id, record);
    // The suffix joins the season folder found and the kind of state, as in "SummerCon"; default
    // states have the season alone.
    snprintf(sSuffix, sizeof sSuffix, "%s%s", sSeasonName, suffixTail);
    model_SetNameSuffix(sSuffix);
    Model* model = model_Load(nullptr, nullptr);
    mModel_list[id] = model;
    if (model) ExtendLevels(model, sRecords[record].name);
    // Two steps up, out of the season folder and the state folder, so the object's folder is
    // current again for the next state.
    dad_ChangeDir("..");
    dad_ChangeDir("..");
}

// Construction or destruction states: "Construct0", "Construct1" ...
int32_t LoadStates(int type, int record, const char* stem, const char* suffixTail, int32_t* ids) {
    int32_t count = 0;
    for (;;) {
        char folder[24];
        snprintf(folder, sizeof folder, "%s%d", stem, int(count));
        // States must be numbered without gaps: the first missing folder ends the search, so
        // "Construct2" is not reached without "Construct1".
        if (dad_TryChangeDir(folder) != 0) break;
        // One slot fewer than the array holds can be filled, so the last id stays at the -1 set by
        // objDb_ClearRecords.
        if (count == kObjDbStateSlots - 1) trace_Error("Too many states");
        const int id = TakeFreeId(type);
        ids[count++] = id;
        LoadStateModel(record, id, suffixTail);
    }
    return count;
}

void LoadCharacter(int record, int id, const char* name) {
    ObjectRecord& r = sRecords[record];
    r.defaultId = DefaultId(OBJDB_CHARACTER, id);
    MapModel(r.defaultId, record);
    if (mModel_list[r.defaultId]) trace_Error("Duplicate object ID");
    // Clears the suffix that an earlier LoadStateModel may have left set.
    model_SetNameSuffix("");
    const char* kit = strchr(name, '=');
    // Text after "=" is handed to unit_BuildCharacterModel; a plain name loads the model from the
    // current folder.
    mModel_list[r.defaultId] = kit ? unit_BuildCharacterModel(kit + 1) : model_Load(nullptr, nullptr);
}

void LoadStatedObject(int type, int record, int id) {
    ObjectRecord& r = sRecords[record];
    // The order of loading settles the ids. In an empty building range with two construction
    // states, these take 256 and 257, a default id of -1 becomes 258 and destruction starts at
    // 259. A caller's own id that a construction state has already taken ends in the duplicate
    // error.
    r.constructCount = LoadStates(type, record, "Construct", "Con", r.constructIds);
    if (dad_TryChangeDir("Default") != 0) trace_Error("No default folder");
    r.defaultId = DefaultId(type, id);
    MapModel(r.defaultId, record);
    if (mModel_list[r.defaultId]) trace_Error("Duplicate object ID");
    LoadStateModel(record, r.defaultId, "");
    r.destructCount = LoadStates(type, record, "Destruct", "Des", r.destructIds);
    // Comes last because it works on the record, whose state ids and counts are complete only now.
    ai3D_AlignObject(record, kObjDbBaseCut, 1, 0, 1);
}

}  // namespace

// ---- Loading ---------------------------------------------------------------------------

int objDb_LoadObject(int type, const char* name, int id) {
    if (ai3DFake_AnswersObjects()) return ai3DFake_LoadObject(type, name, id);
    CheckType(type);
    if (!name) name = "";
    const int base = kObjDbIdBase[type];
    const int end = base + kObjDbTypeIds < kObjDbRecords ? base + kObjDbTypeIds : kObjDbRecords;
    // The full name is compared without regard to case, so names that differ after "=" get
    // separate records though they share a folder. For a name already loaded, the id argument is
    // ignored.
    for (int n = base; n < end; ++n)
        if (sRecords[n].name[0] && strcasecmp(sRecords[n].name, name) == 0) return n;

    trace_Print("Loading object \"%s\"", name);
    int record = base;
    while (record < end && sRecords[record].name[0]) ++record;
    if (record == end) trace_Error("Out of object record space");
    char folder[kObjDbNameSize];
    if (!FolderOf(name, folder)) trace_Error("Cannot change directory: %s", name);
    // A stored name marks the record as used, so it is written only after the name has passed
    // FolderOf.
    snprintf(sRecords[record].name, kObjDbNameSize, "%s", name);

    FolderKeeper keeper;
    if (dad_TryChangeDir("Objects") != 0) trace_Error("Cannot change directory: Objects.");
    dad_TryChangeDir(kObjDbTypeFolder[type]);
    if (dad_TryChangeDir(folder) != 0) trace_Error("Cannot change directory: %s", folder);

    if (type == OBJDB_CHARACTER)
        LoadCharacter(record, id, name);
    else
        LoadStatedObject(type, record, id);

    // Only the default model is required; a construction or destruction state may have come back
    // null.
    if (!mModel_list[sRecords[record].defaultId]) trace_Error("Failed to load %s", name);
    return record;
}

// Answers from the folders alone, without loading a model or claiming a record.
int objDb_ObjectExists(int type, const char* name) {
    if (type < 0 || type >= kObjDbTypes || !name) return 0;
    char folder[kObjDbNameSize];
    if (!FolderOf(name, folder)) return 0;
    FolderKeeper keeper;
    if (!EnterObjectFolder(type, folder)) return 0;
    if (type == OBJDB_CHARACTER) return objDb_HasModelFiles();

    auto stateHasModel = [](const char* stem) {
        // Looks at numbers 0 to 2 only and skips gaps, unlike LoadStates, which stops at the first
        // one.
        for (int k = 0; k < 3; ++k) {
            char state[24];
            snprintf(state, sizeof state, "%s%d", stem, k);
            if (dad_TryChangeDir(state) != 0) continue;
            const int has = objDb_SeasonHasModel();
            dad_ChangeDir("..");
            if (has) return 1;
        }
        return 0;
    };
    if (stateHasModel("Construct")) return 1;
    int has;
    if (dad_TryChangeDir("Default") == 0) {
        has = objDb_SeasonHasModel();
        dad_ChangeDir("..");
    } else {
        // Without a "Default" folder, the model files may lie directly in the object's folder.
        has = objDb_HasModelFiles();
    }
    return has ? 1 : stateHasModel("Destruct");
}
