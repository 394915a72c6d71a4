// objdb.h -- the 3D object database: object names become the models of a
// battle.  Every object is a folder of the archive under "Objects", in one of
// four type folders.  A character is one model; scenery, buildings and
// vehicles have construction states, a default state and destruction
// states, each a model taken from the season folder that suits the battle.
//
// Model ids index the engine's model table (mModel_list); each object type
// owns 256 consecutive ids, and its records use the record numbers from the
// same base.  The geometry half (objdb_geometry*.cpp) reads and moves the
// vertices of an object's models so that the AI and the engine agree on its
// size and placement.
//
// Object folders are outside input: a name that would leave its type
// folder, a state with too many levels, a corner past its vertices or a
// folder that does not load ends the program with a message.
#pragma once

#include <cstdint>

#include "engine3d/model.h"

// ---- Types, ids and records ------------------------------------------------

enum ObjDbType : int32_t {
    OBJDB_SCENERY = 0,
    OBJDB_CHARACTER = 1,
    OBJDB_BUILDING = 2,
    OBJDB_VEHICLE = 3,
};
constexpr int kObjDbTypes = 4;
constexpr int kObjDbRecords = 1000;
constexpr int kObjDbModels = 1024;
constexpr int kObjDbTypeIds = 256;      // ids (and records) a type owns from its base
constexpr int kObjDbStateSlots = 8;     // at most 7 used, so a -1 always ends a list
constexpr int kObjDbNameSize = 128;
constexpr int kObjDbStoredLevels = 3;   // levels a state model may bring; two more are made

// Indexed by type: 768, 0, 256, 512.
extern const int32_t kObjDbIdBase[kObjDbTypes];
// "Scenery", "Characters", "Buildings", "Vehicles".
extern const char* const kObjDbTypeFolder[kObjDbTypes];

struct ObjectRecord {
    char name[kObjDbNameSize];                 // as the caller gave it, "=" part included; empty: free
    int32_t constructCount;
    int32_t constructIds[kObjDbStateSlots];    // -1 when empty
    int32_t defaultId;                         // -1 when none
    int32_t destructCount;
    int32_t destructIds[kObjDbStateSlots];     // -1 when empty
};

// The engine's model table, by model id; an id is free while its entry is null.
extern Model* mModel_list[kObjDbModels];

// Record n (0-999); a number outside the table is fatal.
ObjectRecord* objDb_GetRecord(int record);
// The record that owns model id (0-1023), -1 when none or out of range.
int32_t objDb_RecordOfModel(int modelId);
// The model of id, null when empty; an id outside the table is fatal.
Model* objDb_GetModel(int modelId);

// ---- Season -----------------------------------------------------------------

// The battle's season 0 winter, 1 spring, 2 summer, 3 autumn, asked at every
// load.  The battle installs its world clock's; without one it is summer.
using ObjDbSeasonQuery = int32_t (*)();
void objDb_SetSeasonQuery(ObjDbSeasonQuery query);
int32_t objDb_Season();
// The season folder entered last ("Winter", "Spring", "Summer", "Autumn"),
// empty before any.
const char* objDb_SeasonName();

// ---- The database -------------------------------------------------------------

// What objDb_Clear empties besides the database: the bridge's building
// groups, characters and counters.  The bridge installs it; null for none.
using ObjDbBridgeClear = void (*)();
void objDb_SetBridgeClear(ObjDbBridgeClear clear);

// Before a battle's set-up: the bridge's records (through its clear), every
// model-table entry and every object record.
void objDb_Clear();
// Every record free, every model id -1, every map entry -1.
void objDb_ClearRecords();
// The record number of the object, loading it unless a record of that type
// already bears the name (any letter case).  id: the model id of the default
// state (characters: of the model), or -1 for the type's first free id.
// Fatal for every failure; the archive's folder is the same afterwards.
int objDb_LoadObject(int type, const char* name, int id);
// 1 when the object's folder exists and holds a loadable model; never fails.
int objDb_ObjectExists(int type, const char* name);
// Nothing: the models die with the battle's heap.
void objDb_Free();
// The first id from base to base + 255 whose model-table entry is empty,
// -1 when none.
int objDb_FindFreeModelId(int base);
// Enters the season folder of the current state folder and records its
// name; fatal ("No seasonal folder") when there is none.
void objDb_EnterSeasonFolder();
// 1 when the current folder holds "0\Faces.bin" and "0\000.3df".
int objDb_HasModelFiles();
// objDb_HasModelFiles in the first season folder of "Summer", "Autumn",
// "Winter", "Spring" that exists; 0 when none does.
int objDb_SeasonHasModel();

// ---- Geometry: walkers and visitors ---------------------------------------------
// The walks visit vertex blocks (a record's parts).  While firstBlockOnly is
// set only a record's first block counts, while firstRecordOnly only a
// mesh's first record: the bounds see the shell's outer block alone.

struct ObjDbAccumulators {
    float minX, minY, minZ;
    float maxX, maxY, maxZ;
    float cut;                 // world units above the lowest vertex that count for x and z
    float offset[3];           // what objDb_TranslateVisitor adds
    float factor[3];           // what objDb_ScaleVisitor multiplies by
    int firstBlockOnly;
    int firstRecordOnly;
};
ObjDbAccumulators& objDb_Accumulators();

using ObjDbVisitor = void (*)(ModelPart* block);
void objDb_HeightRangeVisitor(ModelPart* block);
void objDb_FootprintVisitor(ModelPart* block);
void objDb_TranslateVisitor(ModelPart* block);
void objDb_ScaleVisitor(ModelPart* block);

// Every block (part) of the record, or its first alone.
void objDb_WalkParts(ObjDbVisitor visitor, ModelObject* record);
// Each record of the mesh until the one marked last.
void objDb_WalkMesh(ObjDbVisitor visitor, ModelObject* mesh);
// Each distinct level of the model (a level equal to the one before it is
// skipped); an empty id does nothing.
void objDb_WalkModel(ObjDbVisitor visitor, int modelId);
// Every construction model, the default and every destruction model.
void objDb_WalkObject(ObjDbVisitor visitor, int record);

// ---- Geometry: operations (world units) ------------------------------------------
// Modes per axis: 0 minimum to the origin, 1 centre, 2 maximum, others none.
constexpr float kObjDbBaseCut = 0.05f;

void objDb_GetBounds(int record, float cut, float* minX, float* minY, float* minZ, float* maxX,
                     float* maxY, float* maxZ);
void ai3D_AlignObject(int record, float cut, int modeX, int modeY, int modeZ);
void ai3D_AlignMesh(ModelObject* mesh, float cut, int modeX, int modeY, int modeZ);
void ai3D_ScaleObject(int record, float cut, float wantedX, float wantedY, float wantedZ);
void objDb_ScaleModels(int record, float factorX, float factorY, float factorZ);
