// motion_events.cpp -- the queue of timed actions of every character and
// vehicle, and their placement at each rendered frame.
#include <cmath>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/anim_set.h"
#include "engine3d/model.h"
#include "engine3d/motion.h"
#include "engine3d/pool.h"
#include "engine3d/terrain.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "kernel/numeric.h"

namespace {

// Plays queued actions on characters and vehicles. motion_Queue turns an event's targets into
// steps, gives it a length if it has none, converts its ticks to render milliseconds and appends
// it to the actor's list. motion_Update then drops finished events, poses each actor from the head
// of its list and advances its animation phase. All actors share one event pool, one clock and one
// last update time. Once queued, an event's startTick and endTick are milliseconds, and endX, endZ
// and endHeading are differences. anim_Start bypasses the queue and empties it.
Pool* gPool;
uint32_t gLast;
MotionClock gClock;
bool gHaveClock;
uint16_t gAnimSeed = 21845;

constexpr uint32_t kActionBits = 0xFFu;

uint32_t Tick() { return gHaveClock ? *gClock.tick : 0u; }
uint32_t TicksPerSecond() {
    const uint32_t n = gHaveClock ? *gClock.ticksPerSecond : 20u;
    // A zero rate becomes 1, since motion_TickToMs divides by it.
    return n ? n : 1u;
}
uint32_t TickTime() { return gHaveClock ? *gClock.tickTimeMs : 0u; }
float Random(float range) { return gHaveClock && gClock.random ? gClock.random(range) : 0.0f; }

bool InBattle() {
    return gKernel && (gKernel->State() == STATE_BATTLE || gKernel->State() == STATE_NETBATTLE);
}

Pool* ThePool() {
    // Created on demand, so events can be allocated before motion_Restart has run or after
    // motion_FreeAll.
    if (!gPool) gPool = pool_New(kMotionPoolSize, static_cast<int32_t>(sizeof(MotionEvent)));
    return gPool;
}

// Bits 0 to 7 of an action word are the action and bits 8 to 15 the set: 0x0326 is action 38 of
// set 3.
int ActionOf(uint32_t code) { return static_cast<int>(code & kActionBits); }
int SetOf(uint32_t code) { return static_cast<int>((code >> 8) & 0xFFu); }

// The animation an event's code selects.
int32_t AnimationOf(uint32_t code) { return anim_ActionAnimation(ActionOf(code), SetOf(code)); }

// Frames of an action's animation: from the set the character's model
// carries when it has one, else from the timing table; an action word
// naming no set has none.
float FramesOf(const Character3D* c, int set, int action) {
    if (set < 0 || set >= kAnimSets || action < 0 || action >= kAnimActions) return 0.0f;
    const Model* model = c && c->instance ? c->instance->model : nullptr;
    const AnimLoadedSet* loaded =
        model ? anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation)) : nullptr;
    const int32_t a = anim_ActionAnimation(action, set);
    if (loaded && a >= 0 && uint32_t(a) < loaded->recordCount) return loaded->records[a].frameCount;
    return anim_FrameCount(set, action);
}

// The rate that plays an animation once at 30 frames a second; 0 for an
// animation with no frames.
float CycleRate(float frames) { return frames > 0.0f ? 30.0f / (frames * 1000.0f) : 0.0f; }

// StartPlaying asks for up to two records past an event's own, so an index beyond the table yields
// 1 here.
float MsPerStride(int record) {
    return record >= 0 && record < kAnimTimingRecords ? anim_Timings()[record].msPerStride : 1.0f;
}

// The character that owns a queue: n below the character-and-vehicle count.
Character3D* Actor(int n) {
    return n >= 0 && n < ai3D_ActorCount() ? ai3D_Character(n) : nullptr;
}

void Release(Character3D* c) {
    MotionEvent* e = c->queue;
    c->queue = nullptr;
    while (e) {
        MotionEvent* next = e->next;
        motion_FreeEvent(e);
        e = next;
    }
}

void PlaceAt(Instance3D* instance, int32_t heading, float x, float z) {
    ai3D_SetFrameFromHeading(&instance->frame, heading & 0xFFF, x, instance_GetY(instance), z);
    terrain_PlaceObject(instance, x, z, 6);
}

// Valid once motion_EndsToSteps has run: two zero steps mean a turn on the spot or a jump, whose
// target has become its start.
bool Moves(const MotionEvent* e) { return e->endX != 0.0f || e->endZ != 0.0f; }

// The head's end state, when nothing after it has started.
void ApplyEnd(int n, Character3D* c, const MotionEvent* e) {
    Instance3D* instance = c->instance;
    const int32_t heading = (e->startHeading + e->endHeading) & 0xFFF;
    if (Moves(e))
        PlaceAt(instance, heading, e->startX + e->endX, e->startZ + e->endZ);
    else
        ai3D_SetFrameFromHeading(&instance->frame, heading, instance_GetX(instance), instance_GetY(instance),
                                 instance_GetZ(instance));
    // Indexes from the character count up are vehicles: their rate stops, and they get no rest
    // animation.
    if (n >= ai3D_CharacterCount()) {
        c->rate = 0.0f;
        return;
    }
    if ((e->action & kMotionJump) && !(e->action & kMotionKeepAnimating)) {
        c->phase = 0.99f;  // the last frame is held
        c->rate = 0.0f;
        return;
    }
    // StartPlaying clears only the action bits, so the set is still there to choose the matching
    // rest animation.
    const int set = SetOf(e->action);
    c->phase = 0.0f;
    c->animation = anim_ActionAnimation(kAnimRestAction, set);
    c->rate = CycleRate(FramesOf(c, set, kAnimRestAction));
}

// The first frame of an event: its animation and rate.
void StartPlaying(Character3D* c, MotionEvent* e) {
    const int action = ActionOf(e->action), set = SetOf(e->action);
    int32_t a = anim_ActionAnimation(action, set);
    int record = set * kAnimActions + action;
    // These are milliseconds by now; a length of 0 counts as 1 to keep the divisions below finite.
    const uint32_t d = e->endTick - e->startTick;
    const float duration = d ? static_cast<float>(d) : 1.0f;
    if (e->action & kMotionSpeedMatched) {
        const float speed = e->pathLength / duration;
        if (e->action & kMotionThreeGaits) {
            // A change among the three gaits keeps the phase, so the stride carries on; any other
            // animation before it restarts at 0.
            if (c->animation < a || c->animation > a + 2) c->phase = 0.0f;
            float m[3];
            for (int k = 0; k < 3; ++k) {
                const float f = speed * MsPerStride(record + k);
                // f is the event's speed relative to the gait's own, and the larger of f and 1/f
                // scores the mismatch in either direction: 0.5 scores 2, 1.25 scores 1.25. A speed
                // of 0 scores infinity for all three, which keeps the first gait.
                m[k] = f > 0.0f ? std::fmax(f, 1.0f / f) : INFINITY;
            }
            if (!(m[0] <= m[1])) {
                const int k = m[1] < m[2] ? 1 : 2;
                a += k;
                record += k;
            }
        } else if (c->animation != a) {
            c->phase = 0.0f;
        }
        c->rate = speed * MsPerStride(record) * 0.001f;
    } else {
        if (a != c->animation) c->phase = 0.0f;
        // One cycle fills the whole event: 800 ms gives 0.00125 per ms.
        c->rate = 1.0f / duration;
    }
    c->animation = a;
    // Zero action bits mark the event as started, so motion_Update sets up its animation once and
    // later frames only place the actor.
    e->action &= ~kActionBits;
}

void Place(Character3D* c, const MotionEvent* e, uint32_t t) {
    const uint32_t d = e->endTick - e->startTick;
    // t must not lie before startTick, or the unsigned difference wraps. From 1000 to 1800, t =
    // 1200 gives u = 0.25.
    const float u = d ? static_cast<float>(t - e->startTick) / static_cast<float>(d) : 1.0f;
    const int32_t heading =
        num_TruncToInt(std::floor(static_cast<float>(e->startHeading) + static_cast<float>(e->endHeading) * u + 0.5f));
    Instance3D* instance = c->instance;
    if (Moves(e))
        PlaceAt(instance, heading, e->startX + e->endX * u, e->startZ + e->endZ * u);
    else
        ai3D_SetFrameFromHeading(&instance->frame, heading & 0xFFF, e->startX, instance_GetY(instance), e->startZ);
}

}  // namespace

// The struct is copied but its pointers are read at each use, so what they point to must outlive
// the clock.
void motion_SetClock(const MotionClock* clock) {
    gHaveClock = clock != nullptr;
    gClock = clock ? *clock : MotionClock{};
}

const MotionClock* motion_Clock() { return gHaveClock ? &gClock : nullptr; }

uint32_t motion_TickToMs(uint32_t tick) {
    // With 20 ticks a second and tick 100 at 5000 ms, tick 110 is 10 * 1000 / 20 + 5000 = 5500.
    // The tick must not be before the current one.
    return (tick - Tick()) * 1000u / TicksPerSecond() + TickTime();
}

uint32_t motion_LastUpdate() { return gLast; }
int motion_PooledCount() { return gPool ? gPool->count : 0; }
MotionEvent* motion_QueueHead(int character) { return ai3D_Character(character)->queue; }
uint16_t anim_Seed() { return gAnimSeed; }
void anim_SetSeed(uint16_t seed) { gAnimSeed = seed; }

void anim_LoadTimings() {
    if (ai3DFake_Active()) return ai3DFake_LoadTimings();
    anim_LoadTimingTable();
    motion_Restart();
}

void motion_Restart() {
    motion_FreeAll();
    ThePool();
    // motion_Update ignores any time up to gLast, so an old value would hold a new battle still
    // until its clock caught up.
    gLast = 0;
}

MotionEvent* motion_AllocEvent() {
    if (ai3DFake_Active()) return ai3DFake_AllocEvent();
    return static_cast<MotionEvent*>(pool_Get(ThePool()));
}

void motion_FreeEvent(MotionEvent* event) {
    if (event) pool_Put(ThePool(), event);
}

// Rewrites the event in place and must run once per event: a second call would take the steps for
// targets.
void motion_EndsToSteps(MotionEvent* event, float (*ground)(float worldX, float worldZ)) {
    const float endX = event->endX, endZ = event->endZ;
    event->startHeight = ground(event->startX, event->startZ);
    event->endHeight = ground(endX, endZ);
    if (event->action & kMotionJump) {
        // A jump starts at its target with no steps to go, so Place puts the actor there from the
        // first frame.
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
    // Takes the shorter way round a turn of 4096: from 4000 to 100 is -3900, which becomes +196.
    int32_t change = event->endHeading - event->startHeading;
    if (change > 2048) change -= 4096;
    if (change < -2048) change += 4096;
    event->endHeading = change;
}

uint32_t motion_Queue(int character, MotionEvent* event) {
    if (ai3DFake_Active()) return ai3DFake_Queue(character, event);
    if (!event) return 0;
    motion_EndsToSteps(event, ai3D_GetGroundHeight);

    // A start before now would wrap to the far future in milliseconds.
    const uint32_t now = Tick();
    if (static_cast<int32_t>(event->startTick - now) < 0) event->startTick = now;
    // Tested after the start is settled, so an event with no end, or one already over, gets its
    // animation's length times 0.75 to 1.25. 30 frames at 20 ticks a second are 20 ticks, varied
    // between 15 and 25.
    if (static_cast<int32_t>(event->endTick - event->startTick) <= 0) {
        const float frames = FramesOf(Actor(character), SetOf(event->action), ActionOf(event->action));
        const float r = Random(0.5f);
        int32_t ticks = num_TruncToInt((r + 0.75f) * (static_cast<float>(TicksPerSecond()) * frames / 30.0f));
        // Shorter than a tick it would end in the tick that starts it.
        if (ticks < 1) ticks = 1;
        event->endTick = event->startTick + static_cast<uint32_t>(ticks);
    }
    // Kept in ticks for the caller, because endTick is overwritten with milliseconds below.
    const uint32_t endTick = event->endTick;

    Character3D* c = Actor(character);
    if (!InBattle() || !c) {
        motion_FreeEvent(event);  // its values stay for the caller to read
        return endTick;
    }
    event->startTick = motion_TickToMs(event->startTick);
    event->endTick = motion_TickToMs(event->endTick);
    event->next = nullptr;
    if (!c->queue) {
        c->queue = event;
        // Behind other events this waits: motion_Update sets nextAnimation once the event before
        // is playing.
        c->nextAnimation = AnimationOf(event->action);
    } else {
        MotionEvent* last = c->queue;
        while (last->next) last = last->next;
        last->next = event;
    }
    return endTick;
}

void motion_Update(uint32_t t) {
    if (t <= gLast) return;
    const uint32_t tickTime = TickTime();
    if (t > tickTime) t = tickTime;
    // A clock behind the last update (a new battle's) must not wrap.
    if (t < gLast) return;
    const uint32_t elapsed = t - gLast;
    const int actors = ai3D_ActorCount();
    for (int n = 0; n < actors; ++n) {
        Character3D* c = ai3D_Character(n);
        if (!c->instance) continue;
        // A late frame may find several events over. Each is freed, but an end pose is applied
        // only if the following event has not begun, since that one decides the pose otherwise.
        while (c->queue && t >= c->queue->endTick) {
            MotionEvent* head = c->queue;
            MotionEvent* next = head->next;
            if (!next || t < next->startTick) ApplyEnd(n, c, head);
            c->queue = next;
            motion_FreeEvent(head);
        }
        MotionEvent* head = c->queue;
        const bool started = head && t >= head->startTick;
        if (started) {
            if (head->action & kActionBits) StartPlaying(c, head);
            Place(c, head, t);
            if (head->next) c->nextAnimation = AnimationOf(head->next->action);
        }
        if (started && head->startTick > gLast)
            c->phase += static_cast<float>(head->startTick - gLast) * c->rate;
        else
            c->phase += static_cast<float>(elapsed) * c->rate;
        // fmod drops all whole cycles at once, so even a long gap between frames leaves the phase
        // below 1.
        if (c->phase >= 1.0f) c->phase = std::fmod(c->phase, 1.0f);
    }
    gLast = t;
}

void motion_FreeQueued() {
    // Goes through every character slot, not just the current actors, so events in slots no longer
    // counted are returned too.
    for (int n = 0; n < kAi3dCharacters; ++n) Release(ai3D_Character(n));
}

void motion_FreeAll() {
    // The queues are emptied first, or actors would keep pointers into the deleted pool.
    motion_FreeQueued();
    pool_Delete(gPool);
    gPool = nullptr;
}

void anim_Start(int character, uint32_t code) {
    if (ai3DFake_Active()) return ai3DFake_AnimStart(character, code);
    Character3D* c = Actor(character);
    if (!c) return;
    const int action = ActionOf(code), set = SetOf(code);
    c->animation = anim_ActionAnimation(action, set);
    c->nextAnimation = 0;
    // Each start steps the shared seed, so characters started together begin at different points
    // of the cycle. The first start turns 21845 into 54614, a phase of about 0.83.
    gAnimSeed = static_cast<uint16_t>(gAnimSeed * 32763u - 1u);
    c->phase = static_cast<float>(gAnimSeed) / 65536.0f;
    c->rate = CycleRate(FramesOf(c, set, action));
    Release(c);
}
