// ai_model_register.cpp -- the model module's keywords and classes, and the
// model calls it hands the runtime for each battle.
#include "ai/runtime/ai_class.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "kernel/trace.h"

// Connects script keywords to the model module's settings and gives the runtime a table of plain
// functions for reaching models. aiModel_RegisterClasses creates the keywords and registers the
// classes; aiModel_InstallRuntimeCalls hands over the table, kCalls. Most functions in it pass
// their artefact through AsModel and forward to the model, or give a neutral answer when it is not
// one. AsModel reads CAIModel::sClassEntry without a null test, so registration has to come before
// the first call with a non-null artefact.
int32_t gAiModelTracing = 0, gAiInternalModelTracing = 0, gAiModelBinaryLoad = 0, gAiModelBinarySave = 0;
float gAiBuildingSlopeClamp = 0.0f;

namespace {

void SetModelTracing(CScript* s) { s->IntegerArgs(&gAiModelTracing, 1); }
void SetInternalTracing(CScript* s) { s->IntegerArgs(&gAiInternalModelTracing, 1); }
void SetBinaryLoad(CScript* s) { s->IntegerArgs(&gAiModelBinaryLoad, 1); }
void SetBinarySave(CScript* s) { s->IntegerArgs(&gAiModelBinarySave, 1); }
void SetSlopeClamp(CScript* s) {
    s->RealArgs(&gAiBuildingSlopeClamp, 1);
    trace_Print("%s set to %f", "Building_SlopeClamp", double(gAiBuildingSlopeClamp));
}

// The artefact as a model, or null for one that is not (a stand-in's).
CAIModel* AsModel(const CAIArtefact* a) {
    // The const_cast lets one helper serve both the reading calls and those that change the model,
    // such as Add and Mount; the reading calls keep the result as a const pointer.
    return a && a->IsKindOf(CAIModel::sClassEntry->id) ? static_cast<CAIModel*>(const_cast<CAIArtefact*>(a)) : nullptr;
}

int Inside(const CAIArtefact* a, float px, float py, float margin) {
    const float p[2] = {px, py};
    if (const CAIModel* m = AsModel(a)) return m->Inside(p, margin);
    // An artefact that is not a model counts as a circle, compared in squares to save the root.
    // With radius 3 and margin 1, a point 4 away gives 16 <= 16 and is still inside.
    const float dx = px - a->x, dy = py - a->y, reach = a->radius + margin;
    return dx * dx + dy * dy <= reach * reach ? 1 : 0;
}
int Style(const CAIArtefact* a) {
    const CAIModel* m = AsModel(a);
    return m ? m->GetStyle() : 0;
}
int Geometry(const CAIArtefact* a) {
    const CAIModel* m = AsModel(a);
    // Geometry is kept per model type, so models of one type share the answer.
    return m ? gModelTypes[m->type].geometry : 0;
}
void Add(CAIArtefact* a, CAIArtefact* o) {
    if (CAIModel* m = AsModel(a)) m->AddOccupant(o);
}
void Remove(CAIArtefact* a, CAIArtefact* o) {
    if (CAIModel* m = AsModel(a)) m->RemoveOccupant(o);
}
CAIArtefact* First(const CAIArtefact* a) {
    const CAIModel* m = AsModel(a);
    return m ? m->occupants : nullptr;
}
int TileCount(const CAIArtefact* a) {
    const CAIModel* m = AsModel(a);
    return m ? m->floorTileCount : 0;
}
// First gives the head of the list and Next follows the occupant's own link, so the model is not
// needed here; a null occupant ends the walk.
CAIArtefact* Next(const CAIArtefact*, const CAIArtefact* o) { return o ? o->nextInCell : nullptr; }
int Crosses(const CAIArtefact* a, const float* from, const float* to, float length, float margin) {
    const CAIModel* m = AsModel(a);
    return m ? m->CrossesSegment(from, to, length, margin) : 0;
}
int Meets(const CAIArtefact* a, const float* from, const float* to) {
    const CAIModel* m = AsModel(a);
    // Unlike Crosses, this answers 1 for an artefact that is not a model, so such an artefact is
    // not ruled out by the test.
    return m ? m->MeetsSegment(from, to) : 1;
}
void ToPoint(CAIArtefact* a, FloorTile* from, const float* point, FloorTile*** path, int32_t* count) {
    *path = nullptr;
    *count = 0;
    // The outputs are cleared beforehand, so without a model the caller gets a null path and count
    // 0, not its old values.
    if (CAIModel* m = AsModel(a)) m->FindFloorPathToPoint(from, point, path, count);
}
void Mount(CAIArtefact* a, CAIArtefact* o, FloorTile* tile) {
    if (CAIModel* m = AsModel(a)) m->Mount(o, tile);
}
void UnMount(CAIArtefact* a, CAIArtefact* o) {
    if (CAIModel* m = AsModel(a)) m->UnMount(o);
}
int Doors(const CAIArtefact* a) {
    const CAIModel* m = AsModel(a);
    return m ? m->doorCount : 0;
}
FloorTile* Door(const CAIArtefact* a, int door) {
    const CAIModel* m = AsModel(a);
    // Door tiles are the first doorCount entries of floorTiles, so a door number is also a tile
    // index: with two doors, 0 and 1 give tiles and 2 gives null.
    return m && door >= 0 && door < m->doorCount ? &m->floorTiles[door] : nullptr;
}
void DoorPoint(const CAIArtefact* a, int door, float* point, float* direction) {
    const CAIModel* m = AsModel(a);
    // Without such a door the point is the artefact's own position and the direction is zero, so
    // both outputs are written either way. The artefact itself must not be null.
    if (!m || door < 0 || door >= m->doorCount) {
        point[0] = a->x, point[1] = a->y, direction[0] = direction[1] = 0.0f;
        return;
    }
    point[0] = m->doorPoints[door][0], point[1] = m->doorPoints[door][1];
    direction[0] = m->doorDirections[door][0], direction[1] = m->doorDirections[door][1];
}

CAIActor* ModelAt(int i) { return aiModel_Get(i); }
int SetBurning(CAIActor* a) {
    // The class handle is tested first because it is null until CAIBuilding is registered. A
    // result of 0 means the actor was left unchanged.
    if (!CAIBuilding::sClassEntry || !a->IsKindOf(CAIBuilding::sClassEntry->id)) return 0;
    static_cast<CAIBuilding*>(a)->buildingFlags |= BUILDING_BURNING;
    return 1;
}

// Entries are matched to the fields of AIModelCalls by position. Style, Geometry, TileCount and
// Doors share one signature, so a swap among them would compile and go unnoticed.
const AIModelCalls kCalls = {Inside,  Style,   Geometry,      Add,
                             Remove,  First,   aiModel_LargestRadius, TileCount, Next, Crosses,
                             aiModel_FindFloorPath, ToPoint, Mount, UnMount, Doors, Door, DoorPoint,
                             aiModel_Count, ModelAt, SetBurning, Meets};

}  // namespace

void aiModel_InstallRuntimeCalls() { aiModel_InstallCalls(&kCalls); }

void aiModel_RegisterClasses() {
    aiScript_CreateKeyword("Model_Tracing", SetModelTracing, 0);
    aiScript_CreateKeyword("internal_model_tracing", SetInternalTracing, 0);
    aiScript_CreateKeyword("Model_BinaryLoad", SetBinaryLoad, 0);
    aiScript_CreateKeyword("Model_BinarySave", SetBinarySave, 0);
    aiScript_CreateKeyword("Building_SlopeClamp", SetSlopeClamp, 0);
    CAIModel::RegisterClass();
    CAIBuilding::RegisterClass();
}
