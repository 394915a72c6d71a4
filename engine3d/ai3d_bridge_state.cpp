// ai3d_bridge_state.cpp -- which model of its object an instance shows: a
// construction state, the default state or a destruction state, chosen
// directly, from a progress fraction, or one step at a time.
#include "engine3d/ai3d_bridge.h"
#include "engine3d/objdb.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

Instance3D* InstanceOf(int type, int handle) {
    return type == kAi3dBuilding ? ai3D_GetBuildingInstance(handle) : ai3D_GetCharacterInstance(handle);
}

// The model of a state id; a state with no model would leave the instance
// drawing nothing that the renderer can follow.
Model* StateModel(const ObjectRecord* r, int32_t id, int kind, int index) {
    Model* model = id >= 0 && id < kObjDbModels ? objDb_GetModel(id) : nullptr;
    if (!model)
        trace_Error("Object \"%s\" has no model for state %d of kind %d", r->name, index, kind);
    return model;
}

// The id of state (kind, index), -1 when the object has none.
int32_t StateId(const ObjectRecord* r, int kind, int index) {
    if (kind == kAi3dDefault) return r->defaultId;
    if (index < 0 || index >= kObjDbStateSlots) return -1;
    if (kind == kAi3dConstruction) return r->constructIds[index];
    if (kind == kAi3dDestruction) return r->destructIds[index];
    return -1;
}

// The first model id of [from, from + 256) whose model the instance shows.
int MatchingId(const Instance3D* instance, int from) {
    if (!instance->model) return -1;
    for (int id = from; id < from + kObjDbTypeIds; ++id)
        if (mModel_list[id] == instance->model) return id;
    return -1;
}

bool Shows(const Instance3D* instance, int32_t id) {
    return id >= 0 && id < kObjDbModels && mModel_list[id] && mModel_list[id] == instance->model;
}

}  // namespace

void ai3D_SetInstance(int type, int handle, int record, int kind, int index) {
    switch (type) {
    case kAi3dScenery: trace_Error("Cannot set scenery objects");
    case kAi3dCharacter: {
        if (kind != kAi3dDefault || index != 0) trace_Error("Cannot set states of character objects");
        const ObjectRecord* r = objDb_GetRecord(record);
        InstanceOf(type, handle)->model = StateModel(r, r->defaultId, kind, index);
        return;
    }
    case kAi3dBuilding: {
        if (kind != kAi3dConstruction && kind != kAi3dDefault && kind != kAi3dDestruction) return;
        const ObjectRecord* r = objDb_GetRecord(record);
        InstanceOf(type, handle)->model = StateModel(r, StateId(r, kind, index), kind, index);
        return;
    }
    case kAi3dVehicle: {
        const ObjectRecord* r = objDb_GetRecord(record);
        InstanceOf(type, handle)->model = StateModel(r, r->defaultId, kAi3dDefault, 0);
        return;
    }
    default: trace_Error("Unknown object type on ai3D_SetInstance");
    }
}

void ai3D_SetInstanceProgress(int type, int handle, int record, float f) {
    const ObjectRecord* r = objDb_GetRecord(record);
    int kind = kAi3dDefault, index = 0;
    if (f < 0.0f) {
        const int n = r->constructCount;
        const int e = num_TruncToInt(static_cast<float>(n) * (f + 1.0f) + 1.0f);
        // A fraction below -1 (a base value read from a battle file) shows
        // the first state rather than one before the list.
        if (n != 0 && e <= n) kind = kAi3dConstruction, index = e < 1 ? 0 : e - 1;
    } else {
        const int n = r->destructCount;
        const int e = num_TruncToInt(static_cast<float>(n) * f);
        // Past 1 the building stays at its last state.
        if (n != 0 && e != 0) kind = kAi3dDestruction, index = (e > n || e < 0 ? n : e) - 1;
    }
    ai3D_SetInstance(type, handle, record, kind, index);
}

void ai3D_GetInstance(int type, int handle, int* record, int* kind, int* index) {
    switch (type) {
    case kAi3dScenery:
        *record = -1, *kind = kAi3dDefault, *index = 0;
        return;
    case kAi3dVehicle:
        *kind = kAi3dDefault, *index = 0;
        return;
    case kAi3dCharacter: {
        const int id = MatchingId(ai3D_GetCharacterInstance(handle), kObjDbIdBase[kAi3dCharacter]);
        if (id < 0) trace_Error("No instance on ai3D_GetInstance");
        *record = objDb_RecordOfModel(id);
        *kind = kAi3dDefault, *index = 0;
        return;
    }
    case kAi3dBuilding: {
        const Instance3D* instance = ai3D_GetBuildingInstance(handle);
        const int id = MatchingId(instance, kObjDbIdBase[kAi3dBuilding]);
        if (id < 0) trace_Error("No instance on ai3D_GetInstance");
        *record = objDb_RecordOfModel(id);
        const ObjectRecord* r = objDb_GetRecord(*record);
        for (int i = 0; i < kObjDbStateSlots; ++i)
            if (Shows(instance, r->destructIds[i])) {
                *kind = kAi3dDestruction, *index = i;
                return;
            }
        if (Shows(instance, r->defaultId)) {
            *kind = kAi3dDefault, *index = 0;
            return;
        }
        for (int i = 0; i < kObjDbStateSlots; ++i)
            if (Shows(instance, r->constructIds[i])) {
                *kind = kAi3dConstruction, *index = i;
                return;
            }
        trace_Error("Unknown state on ai3D_GetInstance");
    }
    default: trace_Error("Unknown object type on ai3D_GetInstance");
    }
}

// One step along construction 0 .. n-1, default, destruction 0 .. m-1:
// towards the default from a construction state when building, and on
// through the destruction states when destroying.
static void Step(int type, int handle, bool construct) {
    int record = -1, kind = kAi3dDefault, index = 0;
    ai3D_GetInstance(type, handle, &record, &kind, &index);
    if (record < 0) return;
    const ObjectRecord* r = objDb_GetRecord(record);
    if (construct) {
        if (kind == kAi3dConstruction)
            index + 1 < r->constructCount ? ++index : (kind = kAi3dDefault, index = 0);
        else if (kind == kAi3dDefault && r->constructCount > 0)
            kind = kAi3dConstruction, index = 0;
        else if (kind == kAi3dDestruction)
            index > 0 ? --index : (kind = kAi3dDefault, index = 0);
    } else {
        if (kind == kAi3dConstruction)
            index > 0 ? --index : (kind = kAi3dDefault, index = 0);
        else if (kind == kAi3dDefault && r->destructCount > 0)
            kind = kAi3dDestruction, index = 0;
        else if (kind == kAi3dDestruction && index + 1 < r->destructCount)
            ++index;
    }
    ai3D_SetInstance(type, handle, record, kind, index);
}

void ai3D_StepToConstruct(int type, int handle) { Step(type, handle, true); }
void ai3D_StepToDestruct(int type, int handle) { Step(type, handle, false); }
