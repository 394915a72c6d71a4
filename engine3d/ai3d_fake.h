// ai3d_fake.h -- the recording back end behind ai3d_services.h.  AI unit
// tests pick it (ai3DFake_Reset) and read what the AI asked of the 3D side
// from here; while it is picked the object, instance and motion calls are
// recorded and answer neutrally instead of running the engine's bodies.
// While it is picked, timed 3D events are handed out from here and their
// scheduling is recorded ("timedEvent_Schedule": due, subject, value and
// convert as integers; value and words 3-5 as floats), the event staying
// the poster's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Matrix4;
struct Instance3D;
struct MotionEvent;

struct Ai3dCall {
    std::string name;   // the operation, e.g. "motion_Queue"
    int32_t ints[4];    // its integer arguments, in order (unused ones 0)
    float floats[4];    // its float arguments, in order (unused ones 0)
};

// The log keeps the first this many calls of a battle and counts the rest,
// so a long battle cannot grow it without bound.
constexpr size_t kAi3dFakeMaxCalls = 16384;

// Every recorded call since the last reset or battle set-up, oldest first.
const std::vector<Ai3dCall>& ai3DFake_Calls();
// Calls made since then that the full log did not keep.
uint64_t ai3DFake_DroppedCalls();
// Picks this back end; forgets the calls and every event handed out; the
// map centre goes back to 0, and the ground and the cell grid are taken back.
void ai3DFake_Reset();
// Back to the engine's bodies.
void ai3DFake_Leave();
// 1 while this back end is picked.
int ai3DFake_Active();
// A battle's set-up (ai_Reset): forgets the previous battle's calls and the
// events handed out to it, which died with its AI heap.  The settings made
// for the fake stay.
void ai3DFake_BeginBattle();
// What motion_Queue answers when the event's end tick is not after its start
// tick (the real one asks the animation's length).
void ai3DFake_SetAnimationTicks(uint32_t ticks);
// Records a call (the cell calls record themselves here while no grid has
// been handed over).
void ai3DFake_Record(const char* name, int32_t i0, int32_t i1, float f0, float f1);

// ---- 3D objects for the AI models' regeneration ---------------------------
// What the fake answers for an object: its footprint points (x, y) and its
// floor quadrilaterals (four corners of x, y, z in 3D order each), in AI
// units, and its bounds (min x, max x, min y, max y, min height, max
// height) below the ground cut and whole.
struct Ai3dFakeObject {
    std::vector<float> external;
    std::vector<float> internal;
    float groundBounds[6];
    float fullBounds[6];
};
// objDb_LoadObject answers the object's number for this name from now on
// (names not injected get numbers of their own and no nodes).  Returns it.
// From the first injection until ai3DFake_Reset the object calls of
// ai3d_services.h are answered here instead of by the object database.
int ai3DFake_InjectObject(const char* name, const Ai3dFakeObject& object);
bool ai3DFake_AnswersObjects();
// The fake's answers to those calls.
int ai3DFake_LoadObject(int type, const char* name, int variant);
int ai3DFake_GetObjectExternalNodes(int object, float* buffer, int capacity);
int ai3DFake_GetObjectInternalNodes(int object, float* buffer, int capacity);
void ai3DFake_GetObjectBounds(int object, float heightCut, float* minX, float* maxX, float* minY,
                              float* maxY, float* minHeight, float* maxHeight);
void ai3DFake_ScaleObject(int object, float width, float depth);
void ai3DFake_AlignObject(int object, int alignX, int alignY, int alignZ);

// ---- The entries the engine's bodies hand over to while it is picked ----------
void ai3DFake_GetStartPosition(float* x, float* z);
void ai3DFake_NotifyCellVisibility(int x, int y, int seen);
// Record the call under its name and answer null.
Matrix4* ai3DFake_GetFrame(const char* name, int n);
Instance3D* ai3DFake_GetInstance(const char* name, int n);
MotionEvent* ai3DFake_AllocEvent();
uint32_t ai3DFake_Queue(int character, MotionEvent* event);
void ai3DFake_AnimStart(int character, uint32_t action);
void ai3DFake_LoadTimings();
struct TimedEvent;
TimedEvent* ai3DFake_AllocTimedEvent();
void ai3DFake_ScheduleTimedEvent(const TimedEvent* event, int convert);
