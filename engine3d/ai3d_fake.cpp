// ai3d_fake.cpp -- the recording back end of the 3D services the AI uses.
#include <deque>

#include "engine3d/ai3d_fake.h"

#include <algorithm>
#include <cmath>
#include "engine3d/ai3d_services.h"
#include "engine3d/timed_event.h"

// Keeps a capped log of calls, each flattened to a name, four integers and four floats, and
// answers them from state held at file level. ai3DFake_Reset comes first, since it puts all of
// that state back to its start; objects, a ground or animation ticks are set after it, and the log
// is read once the AI has run. Object numbers are indices into sObjects, which only grows between
// resets, so a number stays good until the next one.
static std::vector<Ai3dCall> sCalls;
static uint64_t sDroppedCalls;
// Deques because the Alloc functions hand out pointers to the elements: push_back on a deque
// leaves existing elements where they are, while a growing vector would move them under the
// caller.
static std::deque<MotionEvent> sMotionEvents;
static std::deque<TimedEvent> sTimedEvents;
static uint32_t sAnimationTicks = 1;
struct NamedObject {
    std::string name;
    Ai3dFakeObject object;
};
static std::vector<NamedObject> sObjects;
static bool sFakeObjects;
static bool sActive;

static void Record(const char* name, int32_t i0 = 0, int32_t i1 = 0, int32_t i2 = 0,
                   int32_t i3 = 0, float f0 = 0, float f1 = 0, float f2 = 0, float f3 = 0) {
    // A full log keeps its oldest entries, so the calls made are the log's size plus
    // sDroppedCalls.
    if (sCalls.size() >= kAi3dFakeMaxCalls) {
        ++sDroppedCalls;
        return;
    }
    sCalls.push_back(Ai3dCall{name, {i0, i1, i2, i3}, {f0, f1, f2, f3}});
}

const std::vector<Ai3dCall>& ai3DFake_Calls() { return sCalls; }
uint64_t ai3DFake_DroppedCalls() { return sDroppedCalls; }

// Every pointer from ai3DFake_AllocEvent and ai3DFake_AllocTimedEvent dangles after this. Injected
// objects, the animation ticks and the active flag are left alone.
void ai3DFake_BeginBattle() {
    // clear() keeps the capacity: one battle's worth at most, by the cap.
    sCalls.clear();
    sDroppedCalls = 0;
    sMotionEvents.clear();
    sTimedEvents.clear();
}

int ai3DFake_Active() { return sActive ? 1 : 0; }
void ai3DFake_Leave() { sActive = false; }

void ai3DFake_Reset() {
    sActive = true;
    ai3DFake_BeginBattle();
    ai3D_SetMapCentre(0.0f, 0.0f);
    // Cleared a second time so that nothing recorded while the map centre was set shows up in the
    // test's log.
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

// Injecting a known name again replaces its data in place and keeps its number, so numbers already
// given out see the new data.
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

// The pointer goes into a vector, so it holds only until the next injection; a negative or unknown
// number gives null.
static const Ai3dFakeObject* ObjectOf(int object) {
    return object >= 0 && size_t(object) < sObjects.size() ? &sObjects[size_t(object)].object : nullptr;
}

void ai3DFake_SetAnimationTicks(uint32_t ticks) { sAnimationTicks = ticks; }

bool ai3DFake_AnswersObjects() { return sFakeObjects; }

void ai3DFake_GetStartPosition(float* x, float* z) {
    *x = 128.0f;
    *z = 128.0f;
    Record("ai3D_GetStartPosition");
}

void ai3DFake_Record(const char* name, int32_t i0, int32_t i1, float f0, float f1) {
    Record(name, i0, i1, 0, 0, f0, f1);
}

void ai3DFake_NotifyCellVisibility(int x, int y, int seen) {
    Record("ai3D_NotifyCellVisibility", x, y, seen);
}

Matrix4* ai3DFake_GetFrame(const char* name, int n) {
    Record(name, n);
    return nullptr;
}
Instance3D* ai3DFake_GetInstance(const char* name, int n) {
    Record(name, n);
    return nullptr;
}

int ai3DFake_LoadObject(int type, const char* name, int variant) {
    // The object's name becomes part of the logged operation: loading "barn" is found as
    // "objDb_LoadObject barn", with type and variant as its integers.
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
    // Capacity counts pairs here, and a negative one counts as 0. With 10 floats stored and a
    // capacity of 3, 6 floats are copied and 5 is answered.
    const size_t pairs = std::min(o->external.size() / 2, size_t(std::max(capacity, 0)));
    std::copy(o->external.begin(), o->external.begin() + long(2 * pairs), buffer);
    return int(o->external.size() / 2);
}
int ai3DFake_GetObjectInternalNodes(int object, float* buffer, int capacity) {
    Record("ai3D_GetObjectInternalNodes", object);
    const Ai3dFakeObject* o = ObjectOf(object);
    if (!o) return 0;
    // Capacity counts floats here, not pairs, and the copy may stop in the middle of a
    // quadrilateral.
    const size_t floats = std::min(o->internal.size(), size_t(std::max(capacity, 0)));
    std::copy(o->internal.begin(), o->internal.begin() + long(floats), buffer);
    return int(o->internal.size());
}
void ai3DFake_GetObjectBounds(int object, float heightCut, float* minX, float* maxX, float* minY,
                              float* maxY, float* minHeight, float* maxHeight) {
    Record("ai3D_GetObjectBounds", object, 0, 0, 0, heightCut);
    static const float kNone[6] = {};
    const Ai3dFakeObject* o = ObjectOf(object);
    // Only the sign of heightCut matters: negative picks fullBounds, 0 or more picks groundBounds.
    // An unknown object gets six zeros.
    const float* b = !o ? kNone : heightCut < 0.0f ? o->fullBounds : o->groundBounds;
    *minX = b[0], *maxX = b[1], *minY = b[2], *maxY = b[3], *minHeight = b[4], *maxHeight = b[5];
}
void ai3DFake_ScaleObject(int object, float width, float depth) {
    Record("ai3D_ScaleObject", object, 0, 0, 0, width, depth);
}
void ai3DFake_AlignObject(int object, int alignX, int alignY, int alignZ) {
    Record("ai3D_AlignObject", object, alignX, alignY, alignZ);
}

MotionEvent* ai3DFake_AllocEvent() {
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
uint32_t ai3DFake_Queue(int character, MotionEvent* event) {
    if (!event) return 0;
    // Copied first because motion_EndsToSteps overwrites endX and endZ with the steps.
    const float startX = event->startX, startZ = event->startZ, endX = event->endX, endZ = event->endZ;
    motion_EndsToSteps(event, GroundAt);
    // With 1 animation tick, an event from 100 to 100 ends at 101, while one from 100 to 250 keeps
    // its 250. Done before the record, so the log shows the tick that is answered.
    if (event->endTick <= event->startTick) event->endTick = event->startTick + sAnimationTicks;
    Record("motion_Queue", character, int32_t(event->action), int32_t(event->startTick),
           int32_t(event->endTick), startX, startZ, endX, endZ);
    return event->endTick;
}

void ai3DFake_AnimStart(int character, uint32_t action) {
    Record("anim_Start", character, int32_t(action));
}
void ai3DFake_LoadTimings() { Record("anim_LoadTimings"); }

TimedEvent* ai3DFake_AllocTimedEvent() {
    sTimedEvents.push_back(TimedEvent{});
    return &sTimedEvents.back();
}

// The event stays the poster's to read (a fire's poster keeps it); only the
// battle set-up forgets it.
void ai3DFake_ScheduleTimedEvent(const TimedEvent* e, int convert) {
    // The value is logged through both its integer and its float member; a test reads the one that
    // suits the event.
    Record("timedEvent_Schedule", int32_t(e->due), e->subject.i, e->value.i, convert, e->value.f, e->word3.f,
           e->word4.f, e->word5.f);
}
