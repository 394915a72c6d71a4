// ai3d_fake.cpp -- the recording stand-in for the 3D services the AI uses.
// Coordinate conversions are the real formulas; the rest is recorded.
#include <deque>

#include "engine3d/ai3d_fake.h"

#include <algorithm>
#include <cmath>
#include "engine3d/ai3d_services.h"

static std::vector<Ai3dCall> sCalls;
static uint64_t sDroppedCalls;
static std::deque<MotionEvent> sMotionEvents;
static std::deque<TimedEvent> sTimedEvents;
static float sOriginX = -4000.0f;
static float sOriginZ = -4000.0f;
static float sRect[4] = {-400.0f, -400.0f, 400.0f, 400.0f};
static uint32_t sAnimationTicks = 1;
struct NamedObject {
    std::string name;
    Ai3dFakeObject object;
};
static std::vector<NamedObject> sObjects;
static bool sFakeObjects;

static void Record(const char* name, int32_t i0 = 0, int32_t i1 = 0, int32_t i2 = 0,
                   int32_t i3 = 0, float f0 = 0, float f1 = 0, float f2 = 0, float f3 = 0) {
    if (sCalls.size() >= kAi3dFakeMaxCalls) {
        ++sDroppedCalls;
        return;
    }
    sCalls.push_back(Ai3dCall{name, {i0, i1, i2, i3}, {f0, f1, f2, f3}});
}

const std::vector<Ai3dCall>& ai3DFake_Calls() { return sCalls; }
uint64_t ai3DFake_DroppedCalls() { return sDroppedCalls; }

void ai3DFake_BeginBattle() {
    // clear() keeps the capacity: one battle's worth at most, by the cap.
    sCalls.clear();
    sDroppedCalls = 0;
    sMotionEvents.clear();
    sTimedEvents.clear();
}

void ai3DFake_Reset() {
    ai3DFake_BeginBattle();
    ai3D_SetMapCentre(0.0f, 0.0f);
    sCalls.clear();
    sAnimationTicks = 1;
    ai3D_SetGround(nullptr);
    ai3D_SetCellGrid(nullptr);
    sObjects.clear();
    sFakeObjects = false;
}

static int FindObject(const char* name) {
    for (size_t i = 0; i < sObjects.size(); ++i)
        if (sObjects[i].name == name) return int(i);
    return -1;
}

int ai3DFake_InjectObject(const char* name, const Ai3dFakeObject& object) {
    sFakeObjects = true;
    int n = FindObject(name);
    if (n < 0) {
        n = int(sObjects.size());
        sObjects.push_back({name, {}});
    }
    sObjects[size_t(n)].object = object;
    return n;
}

static const Ai3dFakeObject* ObjectOf(int object) {
    return object >= 0 && size_t(object) < sObjects.size() ? &sObjects[size_t(object)].object : nullptr;
}

void ai3DFake_SetAnimationTicks(uint32_t ticks) { sAnimationTicks = ticks; }

bool ai3DFake_AnswersObjects() { return sFakeObjects; }

void ai3D_SetMapCentre(float centreX, float centreZ) {
    sOriginX = centreX - 4000.0f;
    sOriginZ = centreZ - 4000.0f;
    sRect[0] = sOriginX * 0.1f;
    sRect[1] = sOriginZ * 0.1f;
    sRect[2] = (centreX + 4000.0f) * 0.1f;
    sRect[3] = (centreZ + 4000.0f) * 0.1f;
    Record("ai3D_SetMapCentre", 0, 0, 0, 0, centreX, centreZ);
}

void ai3D_GetMapRect(float* minX, float* minZ, float* maxX, float* maxZ) {
    *minX = sRect[0];
    *minZ = sRect[1];
    *maxX = sRect[2];
    *maxZ = sRect[3];
}

void ai3D_GetStartPosition(float* x, float* z) {
    *x = 128.0f;
    *z = 128.0f;
    Record("ai3D_GetStartPosition");
}

int ai3D_MapSize() { return 256; }
float ai3D_AIToWorldX(float a) { return (a * 31.25f + sOriginX) * 0.1f; }
float ai3D_AIToWorldZ(float a) { return (a * 31.25f + sOriginZ) * 0.1f; }

void ai3D_AIToWorldXZ(float ax, float ay, float* worldX, float* worldZ) {
    *worldX = ai3D_AIToWorldX(ax);
    *worldZ = ai3D_AIToWorldZ(ay);
}

float ai3D_AIToWorldHeight(float a) { return a * 31.25f * 0.1f; }
int32_t ai3D_AIToWorldHeading(int32_t angle) { return (1024 - angle) & 0xFFF; }
int32_t ai3D_WorldToAIHeading(int32_t angle) { return (1024 - angle) & 0xFFF; }
float ai3D_WorldToAIX(float w) { return (w * 10.0f - sOriginX) * 0.032f; }
float ai3D_WorldToAIZ(float w) { return (w * 10.0f - sOriginZ) * 0.032f; }

void ai3DFake_Record(const char* name, int32_t i0, int32_t i1, float f0, float f1) {
    Record(name, i0, i1, 0, 0, f0, f1);
}

void ai3D_NotifyCellVisibility(int x, int y, int seen) {
    Record("ai3D_NotifyCellVisibility", x, y, seen);
}

Matrix4* ai3D_GetCharacterFrame(int n) {
    Record("ai3D_GetCharacterFrame", n);
    return nullptr;
}
Instance3D* ai3D_GetCharacterInstance(int n) {
    Record("ai3D_GetCharacterInstance", n);
    return nullptr;
}
Matrix4* ai3D_GetVehicleFrame(int n) {
    Record("ai3D_GetVehicleFrame", n);
    return nullptr;
}
Instance3D* ai3D_GetVehicleInstance(int n) {
    Record("ai3D_GetVehicleInstance", n);
    return nullptr;
}
Matrix4* ai3D_GetBuildingFrame(int handle) {
    Record("ai3D_GetBuildingFrame", handle);
    return nullptr;
}
Instance3D* ai3D_GetBuildingInstance(int handle) {
    Record("ai3D_GetBuildingInstance", handle);
    return nullptr;
}
void ai3D_DrawRadar() { Record("ai3D_DrawRadar"); }
void ai3D_UpdateFireLights() { Record("ai3D_UpdateFireLights"); }

int ai3DFake_LoadObject(int type, const char* name, int variant) {
    Record(std::string("objDb_LoadObject ").append(name).c_str(), type, variant);
    const int n = FindObject(name);
    return n >= 0 ? n : ai3DFake_InjectObject(name, Ai3dFakeObject{});
}
// Like the database, the fake writes no more than the caller's capacity and
// answers the full count, so that the caller can refuse an object with more.
int ai3DFake_GetObjectExternalNodes(int object, float* buffer, int capacity) {
    Record("ai3D_GetObjectExternalNodes", object);
    const Ai3dFakeObject* o = ObjectOf(object);
    if (!o) return 0;
    const size_t pairs = std::min(o->external.size() / 2, size_t(std::max(capacity, 0)));
    std::copy(o->external.begin(), o->external.begin() + long(2 * pairs), buffer);
    return int(o->external.size() / 2);
}
int ai3DFake_GetObjectInternalNodes(int object, float* buffer, int capacity) {
    Record("ai3D_GetObjectInternalNodes", object);
    const Ai3dFakeObject* o = ObjectOf(object);
    if (!o) return 0;
    const size_t floats = std::min(o->internal.size(), size_t(std::max(capacity, 0)));
    std::copy(o->internal.begin(), o->internal.begin() + long(floats), buffer);
    return int(o->internal.size());
}
void ai3DFake_GetObjectBounds(int object, float heightCut, float* minX, float* maxX, float* minY,
                              float* maxY, float* minHeight, float* maxHeight) {
    Record("ai3D_GetObjectBounds", object, 0, 0, 0, heightCut);
    static const float kNone[6] = {};
    const Ai3dFakeObject* o = ObjectOf(object);
    const float* b = !o ? kNone : heightCut < 0.0f ? o->fullBounds : o->groundBounds;
    *minX = b[0], *maxX = b[1], *minY = b[2], *maxY = b[3], *minHeight = b[4], *maxHeight = b[5];
}
void ai3DFake_ScaleObject(int object, float width, float depth) {
    Record("ai3D_ScaleObject", object, 0, 0, 0, width, depth);
}
void ai3DFake_AlignObject(int object, int alignX, int alignY, int alignZ) {
    Record("ai3D_AlignObject", object, alignX, alignY, alignZ);
}

MotionEvent* motion_AllocEvent() {
    sMotionEvents.push_back(MotionEvent{});
    return &sMotionEvents.back();
}

// The ground's height without the record a groundless query leaves.
static float GroundAt(float worldX, float worldZ) {
    return ai3D_HasGround() ? ai3D_GetGroundHeight(worldX, worldZ) : 0.0f;
}

// The steps are filled as the renderer's queue fills them, over whatever
// ground is installed (none reads as flat at 0); the call is recorded with
// the start and end the caller gave.
uint32_t motion_Queue(int character, MotionEvent* event) {
    if (!event) return 0;
    const float startX = event->startX, startZ = event->startZ, endX = event->endX, endZ = event->endZ;
    event->startHeight = GroundAt(startX, startZ);
    event->endHeight = GroundAt(endX, endZ);
    if (event->action & kMotionJump) {
        event->startX = endX;
        event->startZ = endZ;
        event->startHeight = event->endHeight;
        event->endX = event->endHeight = event->endZ = 0.0f;
        event->pathLength = 0.0f;
    } else {
        event->endX = endX - event->startX;
        event->endHeight -= event->startHeight;
        event->endZ = endZ - event->startZ;
        event->pathLength = std::sqrt(event->endX * event->endX + event->endHeight * event->endHeight +
                                      event->endZ * event->endZ);
    }
    int32_t change = event->endHeading - event->startHeading;
    if (change > 2048) change -= 4096;
    if (change < -2048) change += 4096;
    event->endHeading = change;
    if (event->endTick <= event->startTick) event->endTick = event->startTick + sAnimationTicks;
    Record("motion_Queue", character, int32_t(event->action), int32_t(event->startTick),
           int32_t(event->endTick), startX, startZ, endX, endZ);
    return event->endTick;
}

void anim_Start(int character, uint32_t action) {
    Record("anim_Start", character, int32_t(action));
}
void anim_LoadTimings() { Record("anim_LoadTimings"); }

TimedEvent* timedEvent_Alloc() {
    sTimedEvents.push_back(TimedEvent{});
    return &sTimedEvents.back();
}

void timedEvent_Schedule(TimedEvent* event, int convert) {
    Record("timedEvent_Schedule", int32_t(event->due), event->subject, convert, 0,
           event->data[0], event->data[1], event->data[2], event->volume);
}

// The event callbacks record the event they were handed.
static int RecordEvent(const char* name, const TimedEvent* e) {
    Record(name, int32_t(e->due), e->subject, 0, 0, e->data[0], e->data[1], e->data[2], e->volume);
    return 0;
}

int timedEvent_PlaySound(TimedEvent* e) { return RecordEvent("timedEvent_PlaySound", e); }
int timedEvent_SpawnHitParticles(TimedEvent* e) {
    return RecordEvent("timedEvent_SpawnHitParticles", e);
}
int timedEvent_SetCharacterHealth(TimedEvent* e) {
    return RecordEvent("timedEvent_SetCharacterHealth", e);
}
int timedEvent_SetBuildingHealth(TimedEvent* e) {
    return RecordEvent("timedEvent_SetBuildingHealth", e);
}
int timedEvent_NotifyAI(TimedEvent* e) { return RecordEvent("timedEvent_NotifyAI", e); }
int timedEvent_SetCharacterFloor(TimedEvent* e) {
    return RecordEvent("timedEvent_SetCharacterFloor", e);
}
int timedEvent_SetBuildingOccupied(TimedEvent* e) {
    return RecordEvent("timedEvent_SetBuildingOccupied", e);
}
int timedEvent_SetBuildingDamage(TimedEvent* e) {
    return RecordEvent("timedEvent_SetBuildingDamage", e);
}
int timedEvent_Fire(TimedEvent* e) { return RecordEvent("timedEvent_Fire", e); }
int timedEvent_ImpactBurst(TimedEvent* e) { return RecordEvent("timedEvent_ImpactBurst", e); }
