// ai_world_calls.cpp -- what the 3D engine reads of the AI's world between
// ticks (the event ring, the tuning values, missiles, buildings, floor
// tiles, the radar's blips and the fire lights), handed over as a table of
// calls so that the engine never links the AI.
#include "ai/world/ai_world_calls.h"

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_model.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/timed_event.h"

namespace {

// Lets the 3D engine read and change AI data through plain functions, whose addresses
// aiWorld_InstallWorldCalls hands over in one table. Objects arrive as offsets or untyped
// pointers: ObjectAt turns an offset into a pointer after a class test, while functions given an
// object pointer cast it unchecked. Counts are clamped to their limits, and RadarEntry and
// FireLight rely on an index below the matching count. An event is dropped when ai_PushEvent
// answers null.
void PushEvent(int32_t subject, int32_t value, int32_t extra) {
    if (aiMap_EventEntry* e = ai_PushEvent()) *e = {subject, value, extra};
}

void Stats(TimedEventStats* out) {
    *out = {aiStat_SoundRange.value,    aiStat_SoundVolume.value,     aiStat_BloodSplatCount.value,
            uint32_t(aiStat_DeathDelay.value), aiStat_DeathSinkCount.value, aiStat_DeathSinkRate.value};
}

int MissileCount() { return int(ai_kernel.missileCount < uint32_t(kAIMaxMissiles) ? ai_kernel.missileCount : kAIMaxMissiles); }

// The frame is passed as a pointer into the kernel's own missile, so it follows that entry as it
// changes. On 0 the output is left untouched.
int MissileAt(int i, TimedEventMissile* out) {
    if (i < 0 || i >= MissileCount()) return 0;
    AIMissile& m = ai_kernel.missiles[i];
    *out = {m.launchTick, m.kind, m.carried, m.x, m.y, m.z, m.vx, m.vy, m.vz, &m.frame};
    return 1;
}

int32_t ObjectHandle(void* object) { return static_cast<CAIArtefact*>(object)->object3D; }

// The object record of a model's type; -1 for an object of no bound type.
int32_t ObjectRecord(void* object) {
    const CAIModel* m = static_cast<CAIModel*>(object);
    // Type 0 counts as unbound, like a negative one.
    return m->type >= 1 && m->type < kModelTypeCount ? gModelTypes[m->type].object : -1;
}

float ObjectHeight(void* object) { return static_cast<CAIArtefact*>(object)->groundHeight; }

void SetPositionXY(void* object, float x, float z) {
    CAIArtefact* a = static_cast<CAIArtefact*>(object);
    // The current facing goes back in, so that the move does not ask for a turn.
    a->SetPositionXY(a->facing, x, z);
}

// Only an artefact has a height to give.
void* ObjectAt(uint32_t offset) {
    const AIClassEntry* artefact = aiClass_FindByName("CAIArtefact");
    auto* object = static_cast<CAIObject*>(aiRoot_AtOffset(offset));
    return artefact && object && object->IsKindOf(artefact->id) ? object : nullptr;
}

int Tile(void* tile, TimedEventFloorTile* out) {
    const FloorTile* t = static_cast<const FloorTile*>(tile);
    if (!t) return 0;
    out->owner = t->owner;
    for (int k = 0; k < 4; ++k) {
        out->neighbours[k] = t->links[k];
        out->cornerX[k] = t->corners[k][0];
        out->cornerZ[k] = t->corners[k][1];
    }
    out->a = t->normalX;
    out->b = t->normalY;
    out->c = t->inverseNormalHeight;
    out->d = t->planeValue;
    return 1;
}

// A vehicle's ground corners are its model's world rectangle.
int VehicleCorners(int n, float* x, float* z) {
    if (n < 0 || n >= ai3D_ActorCount()) return 0;
    const AIClassEntry* model = aiClass_FindByName("CAIModel");
    const auto* object = static_cast<const CAIObject*>(aiRoot_AtOffset(ai3D_Character(n)->aiObject));
    // The class test must pass before the cast to CAIModel, since the offset may lead to an object
    // of another class.
    if (!model || !object || !object->IsKindOf(model->id)) return 0;
    const auto* m = static_cast<const CAIModel*>(object);
    if (m->Kind() != ARTEFACT_VEHICLE) return 0;
    for (int k = 0; k < 4; ++k) x[k] = m->rectangle[k][0], z[k] = m->rectangle[k][1];
    return 1;
}

int RadarCount() { return gAiBlipCount < 0 ? 0 : gAiBlipCount > kAiMaxBlips ? kAiMaxBlips : gAiBlipCount; }
void RadarEntry(int i, int32_t* marker, const Matrix4** frame) {
    *marker = gAiBlips[i].colour;
    *frame = gAiBlips[i].frame;
}

int FireLightCount() {
    return gAiFireLightCount < 0 ? 0 : gAiFireLightCount > kAiMaxFireLights ? kAiMaxFireLights : gAiFireLightCount;
}
Ai3dFireLight* FireLight(int i) { return &gAiFireLights[i]; }
void RemoveFireLight(int i) {
    // The last light fills the gap, so order is not kept: with five lights, removing 1 copies
    // entry 4 there and leaves four. A loop that removes while counting up must look at the same
    // index again. With no lights, last is -1 and every index is refused.
    const int last = FireLightCount() - 1;
    if (i < 0 || i > last) return;
    gAiFireLights[i] = gAiFireLights[last];
    gAiFireLightCount = last;
}

}  // namespace

void aiWorld_InstallWorldCalls() {
    // Entries go in by position and several share a signature, so a swapped pair could still
    // compile. The table is static because the engine is given its address.
    static const Ai3dWorldCalls kCalls = {PushEvent,     Stats,    MissileCount, MissileAt, ObjectHandle,
                                          ObjectRecord,  ObjectHeight, SetPositionXY, ObjectAt, Tile,
                                          VehicleCorners,
                                          RadarCount,    RadarEntry,   FireLightCount, FireLight, RemoveFireLight};
    ai3D_SetWorldCalls(&kCalls);
}
