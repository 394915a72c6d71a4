// timed_event.cpp -- the pool and the two lists of timed 3D events, and the
// per-frame run that fires the due ones and draws the missiles in flight.
#include "engine3d/timed_event.h"

#include <cstring>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/camera.h"
#include "engine3d/motion.h"
#include "engine3d/particles.h"
#include "engine3d/pool.h"
#include "engine3d/r3d.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"

namespace {

// Keeps timed events on two linked lists and runs them as the render time reaches them.
// timedEvent_Schedule sorts an event into gPending by due time; timedEvent_RunDue moves the due
// ones to gActive, calls them each frame until they answer 0, and then shows the AI's missiles.
// Both lists link through the event's single next field, so an event can be on only one at a time.
// While the fake AI is active, allocation and scheduling go to it instead.
Pool* gPool;
TimedEvent* gPending;
TimedEvent* gActive;

// Makes the pool on first use, so events can be allocated without timedEvent_InitPool having run.
Pool* ThePool() {
    if (!gPool) gPool = pool_New(kTimedEventPoolSize, int32_t(sizeof(TimedEvent)));
    return gPool;
}

bool InBattle() {
    return gKernel && (gKernel->State() == STATE_BATTLE || gKernel->State() == STATE_NETBATTLE);
}

// The head moves on before the event goes back, because next may not be read once the pool owns
// it. The head ends null.
void FreeList(TimedEvent** head) {
    while (TimedEvent* e = *head) {
        *head = e->next;
        pool_Put(ThePool(), e);
    }
}

int Count(const TimedEvent* e) {
    int n = 0;
    for (; e; e = e->next) ++n;
    return n;
}

// The clock of the AI's ticks, as the motion code reads it.
uint32_t Tick() {
    const MotionClock* c = motion_Clock();
    return c ? *c->tick : 0u;
}
uint32_t TicksPerSecond() {
    const MotionClock* c = motion_Clock();
    // 20 ticks per second stand in when there is no clock. A stored 0 becomes 1, since DrawMissile
    // divides by the result.
    const uint32_t n = c ? *c->ticksPerSecond : 20u;
    return n ? n : 1u;
}

void DrawMissile(TimedEventMissile& m) {
    const float px = ai3D_AIToWorldX(m.x), py = ai3D_AIToWorldHeight(m.height), pz = ai3D_AIToWorldZ(m.z);
    const Camera* camera = &gCamera.display;
    switch (m.kind) {
    case 0: {
        float frame = m.frame ? *m.frame : 0.0f;
        // The frame word runs from 0 up to but not including 8, giving sprites 429 to 436: 2.4
        // shows 431.
        const int32_t sprite = int32_t(frame + 429.0f);
        r3d_DrawBillboard(&gBattle_viewport, camera, sprite, px, py, pz, 0.025f, 32);
        timedEvent_NoteMissile(0, sprite);
        // Eight sprites take one second's worth of ticks: at 20 ticks per second each draw adds
        // 0.4, and the cycle closes after 20 draws.
        frame += 8.0f / float(TicksPerSecond());
        while (frame >= 8.0f) frame -= 8.0f;
        if (m.frame) *m.frame = frame;
        break;
    }
    case 1: {
        // The velocity goes through the position conversions, so the converted 0 is subtracted to
        // cancel any constant offset and leave only the scale.
        const float v[3] = {ai3D_AIToWorldX(m.vx) - ai3D_AIToWorldX(0.0f), ai3D_AIToWorldHeight(m.vheight),
                            ai3D_AIToWorldZ(m.vz) - ai3D_AIToWorldZ(0.0f)};
        const int32_t d = timedEvent_ArrowDirection(v, &camera->frame);
        r3d_DrawBillboard(&gBattle_viewport, camera, 585 + d, px, py, pz, 0.025f, 32);
        timedEvent_NoteMissile(1, 585 + d);
        break;
    }
    case 3: {
        const Ai3dWorldCalls& w = ai3D_WorldCalls();
        if (!m.object) break;
        const int32_t n = w.objectHandle ? w.objectHandle(m.object) : -1;
        if (n < 0 || n >= ai3D_ActorCount()) break;
        if (Instance3D* instance = ai3D_GetCharacterInstance(n)) {
            // Only the translation row is written; the character keeps its rotation. The AI's
            // object is then moved too, in AI units rather than world ones.
            instance->frame.m[3][0] = px;
            instance->frame.m[3][1] = py;
            instance->frame.m[3][2] = pz;
        }
        if (w.setPositionXY) w.setPositionXY(m.object, m.x, m.z);
        timedEvent_NoteMissile(3, n);
        break;
    }
    default:
        break;  // kind 2 flies unseen
    }
}

TimedEventNote gNote;

}  // namespace

int32_t gTimedEventBurstCorpses;

void timedEvent_SetNote(TimedEventNote note) { gNote = note; }
void timedEvent_NoteMissile(int32_t kind, int32_t what) {
    if (gNote.missile) gNote.missile(kind, what);
}

// The heads are cleared without walking the lists; events still on them are not handed back one by
// one, as timedEvent_FreeLists would do.
void timedEvent_InitPool() {
    gPending = gActive = nullptr;
    if (gPool) pool_Delete(gPool);
    gPool = pool_New(kTimedEventPoolSize, int32_t(sizeof(TimedEvent)));
}

TimedEvent* timedEvent_Alloc() {
    if (ai3DFake_Active()) return ai3DFake_AllocTimedEvent();
    auto* e = static_cast<TimedEvent*>(pool_Get(ThePool()));
    // A reused event still holds its last contents. Callbacks such as timedEvent_SinkCorpse rely
    // on their counters starting at 0.
    memset(static_cast<void*>(e), 0, sizeof *e);
    return e;
}

void timedEvent_Free(TimedEvent* event) {
    if (event && !ai3DFake_Active()) pool_Put(ThePool(), event);
}

// Takes the event over: it may already be back in the pool on return, so callback, due and the
// other words must be filled in before the call.
void timedEvent_Schedule(TimedEvent* event, int convert) {
    if (!event) return;
    if (ai3DFake_Active()) return ai3DFake_ScheduleTimedEvent(event, convert);
    if (!InBattle()) {
        timedEvent_Free(event);
        return;
    }
    if (convert) {
        // A tick already gone would wrap into the far future and never run.
        const uint32_t now = Tick();
        // The signed difference also holds when the tick counter wraps. With now at 100, a due of
        // 95 gives -5 and becomes 100.
        if (int32_t(event->due - now) < 0) event->due = now;
        event->due = motion_TickToMs(event->due);
    }
    // Walking the links rather than the events makes insertion at the head no special case. With
    // 10, 20 and 30 pending, a new 20 goes in front of the old one.
    TimedEvent** at = &gPending;
    while (*at && (*at)->due < event->due) at = &(*at)->next;
    event->next = *at;
    *at = event;
}

void timedEvent_RunDue(uint32_t renderTime) {
    // Moving to the front reverses the order. Events due at the same time, pending newest first,
    // therefore run in the order they were scheduled, while of two different due times reached in
    // one frame the later runs first.
    while (gPending && renderTime >= gPending->due) {
        TimedEvent* e = gPending;
        gPending = e->next;
        e->next = gActive;
        gActive = e;
    }
    // A callback may schedule further events, as a character's death does. They join gPending, so
    // this walk is not disturbed and they run in the next call at the earliest.
    for (TimedEvent** at = &gActive; *at;) {
        TimedEvent* e = *at;
        const int keep = e->callback ? e->callback(renderTime, e) : 0;
        // The note comes before the event can return to the pool, while its contents still stand.
        if (gNote.event) gNote.event(renderTime, e, keep);
        if (keep) {
            at = &e->next;
        } else {
            *at = e->next;
            pool_Put(ThePool(), e);
        }
    }
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    if (!w.missileCount || !w.missileAt) return;
    const uint32_t tick = Tick();
    const int count = w.missileCount();
    for (int i = 0; i < count; ++i) {
        TimedEventMissile m{};
        if (!w.missileAt(i, &m) || tick < m.launchTick) continue;
        DrawMissile(m);
    }
}

void timedEvent_FreeLists() {
    FreeList(&gPending);
    FreeList(&gActive);
}

void timedEvent_FreeAll() {
    // The lists must be emptied first: FreeList goes through ThePool, which would make a new pool
    // once gPool is null.
    timedEvent_FreeLists();
    if (gPool) pool_Delete(gPool);
    gPool = nullptr;
}

int timedEvent_PendingCount() { return Count(gPending); }
int timedEvent_ActiveCount() { return Count(gActive); }
int timedEvent_PooledCount() { return gPool ? gPool->count : 0; }
const TimedEvent* timedEvent_Pending() { return gPending; }
const TimedEvent* timedEvent_Active() { return gActive; }

// T is a fifth of the squared speed, so a component counts when it exceeds about 0.45 of the
// speed. With camera axes along the world's, v = (1, 0, 0) gives F = 1, E = 0, T = 0.2 and sprite
// 0; (1, 1, 0) gives F = 1, E = 2, U = 0, T = 0.4 and the diagonal 7.
int32_t timedEvent_ArrowDirection(const float* v, const Matrix4* camera) {
    const float* X = camera->m[0];
    const float* Y = camera->m[1];
    const float* Z = camera->m[2];
    const float F = v[0] * X[0] + v[1] * X[1] + v[2] * X[2];
    const float E = 2.0f * Y[1] * v[1] + Y[2] * v[2];
    const float U = 2.0f * Z[1] * v[1] + Z[2] * v[2];
    const float T = 0.2f * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A still missile has no direction by these rules: it takes the first.
    if (T == 0.0f) return 0;
    if (E * E < T) {
        if (F * F >= T) return F < 0.0f ? 1 : 0;
        return U > 0.0f ? 5 : 4;
    }
    if (E > 0.0f) {
        if (F * F < T) return 2;
        if (F < 0.0f) return U < 0.0f ? 10 : 6;
        return U < 0.0f ? 11 : 7;
    }
    if (F * F < T) return 3;
    if (F < 0.0f) return U < 0.0f ? 12 : 8;
    return U < 0.0f ? 9 : 13;
}
