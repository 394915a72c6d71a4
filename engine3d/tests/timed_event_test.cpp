// Timed 3D events: their order, their conversion and their release; the
// callbacks that sound, kill, sink, burn and note; the missiles in flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/tests/bridge_world.h"
#include "engine3d/timed_event.h"
#include "kernel/kernel_states.h"
#include "testsupport/test_env.h"

namespace {

// What the fake AI world and the fake effects were asked.
struct Asked {
    std::vector<std::string> ran;  // names the test callbacks left
    std::vector<int> deselected;
    std::vector<int> fed;
    int addFires = 0;
    // Below zero means the fire was refused; otherwise it is the slot that is fed later.
    int fireAnswer = -1;
    int blood = 0;
    std::vector<float> bursts;
    std::vector<int32_t> notes;
    std::vector<std::pair<float, float>> moved;
    // The corpse test relies on the death delay of 400 ms and the sink step of 0.25 a frame.
    TimedEventStats stats{100.0f, 0.5f, 3, 400, 5, 0.25f};
    std::vector<TimedEventMissile> missiles;
    // Tumble frames for the missiles. The world call hands out copies, so the value that advances
    // has to live here to last from one frame to the next.
    float frames[4] = {};
    int32_t carriedCharacter = 0;
};
// The call tables hold plain function pointers, which can't capture the fixture; they reach its
// record through this pointer.
Asked* gAsked;

// Returning 0 ends the event, and its record goes back to the pool.
int Named(const char* name) {
    gAsked->ran.push_back(name);
    return 0;
}
int RunA(uint32_t, TimedEvent*) { return Named("A"); }
int RunB(uint32_t, TimedEvent*) { return Named("B"); }
int Run10(uint32_t, TimedEvent*) { return Named("10"); }
int Run20(uint32_t, TimedEvent*) { return Named("20"); }

// The entries are matched to the struct's members by position, so their order matters. The null
// ones are calls these tests do not supply.
const Ai3dWorldCalls kWorld = {
    [](int32_t s, int32_t v, int32_t x) { gAsked->notes.insert(gAsked->notes.end(), {s, v, x}); },
    [](TimedEventStats* out) { *out = gAsked->stats; },
    [] { return int(gAsked->missiles.size()); },
    [](int i, TimedEventMissile* out) {
        *out = gAsked->missiles[size_t(i)];
        out->frame = &gAsked->frames[i];
        return 1;
    },
    [](void*) { return gAsked->carriedCharacter; },
    nullptr,
    nullptr,
    [](void*, float x, float z) { gAsked->moved.emplace_back(x, z); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Only blood of type 0 is counted, so a splat of another type would show as a missing one.
const Ai3dEffectCalls kEffects = {
    [](float, float, float, int type, float) { gAsked->blood += type == 0 ? 1 : 0; },
    [](float, float, float, float strength) { gAsked->bursts.push_back(strength); },
    [](float, float, float, float, uint32_t) {
        ++gAsked->addFires;
        return gAsked->fireAnswer;
    },
    [](int slot) { gAsked->fed.push_back(slot); },
    [](int n) { gAsked->deselected.push_back(n); }};

class TimedEvents : public BridgeWorld {
protected:
    // The pointer is set before the tables that use it are installed. The camera is reset so that
    // no position carries over from another test.
    void SetUp() override {
        BridgeWorld::SetUp();
        gAsked = &asked;
        ai3D_SetWorldCalls(&kWorld);
        ai3D_SetEffectCalls(&kEffects);
        timedEvent_InitPool();
        gCamera = CameraState{};
    }
    // Events are freed and the tables taken out before gAsked is cleared, so no callback can run
    // through a null pointer.
    void TearDown() override {
        timedEvent_FreeAll();
        ai3D_SetWorldCalls(nullptr);
        ai3D_SetEffectCalls(nullptr);
        gAsked = nullptr;
        BridgeWorld::TearDown();
    }
    // The due time is set before scheduling, because scheduling may convert it. Other fields may
    // be filled in through the returned pointer, since nothing runs before timedEvent_RunDue. With
    // convert at 0 the due time is already render time.
    TimedEvent* Post(TimedEventCallback callback, uint32_t due, int32_t subject = 0, int convert = 0) {
        TimedEvent* e = timedEvent_Alloc();
        e->callback = callback;
        e->due = due;
        e->subject.i = subject;
        timedEvent_Schedule(e, convert);
        return e;
    }
    Asked asked;
};

TEST_F(TimedEvents, EventsDueInOneFrameRunPostingOrderForEqualTimesAndLatestFirstOtherwise) {
    Post(RunA, 30);
    Post(RunB, 30);
    Post(Run10, 10);
    Post(Run20, 20);
    // Nothing is due at 5. At 40 all four are, and the two due at 30 go first, in the order they
    // were posted.
    timedEvent_RunDue(5);
    EXPECT_TRUE(asked.ran.empty());
    timedEvent_RunDue(40);
    EXPECT_EQ(asked.ran, (std::vector<std::string>{"A", "B", "20", "10"}));
    EXPECT_EQ(timedEvent_PendingCount() + timedEvent_ActiveCount(), 0);
    // All four records are back, and the pool holds no others.
    EXPECT_EQ(timedEvent_PooledCount(), 4);
}

// Ticks become the render time of the tick (50 ms a tick at 20 a second
// from the current tick's time); a tick already gone counts as now.
TEST_F(TimedEvents, ConversionTurnsTicksIntoRenderTimeAndAPastTickIntoNow) {
    clock.tick = 100, clock.timeMs = 7000;
    struct Case {
        uint32_t due, want;
    };
    const Case cases[] = {{100, 7000}, {104, 7200}, {99, 7000}, {0, 7000}};
    for (const Case& c : cases) {
        TimedEvent* e = Post(RunA, c.due, 0, 1);
        EXPECT_EQ(e->due, c.want) << c.due;
    }
    Post(RunB, 7000, 0, 0);  // render time already: kept as given
    EXPECT_EQ(timedEvent_PendingCount(), 5);
    // An event due exactly now runs. The three converted to 7000 and the one posted at 7000 do;
    // the one at 7200 stays pending.
    timedEvent_RunDue(7000);
    EXPECT_EQ(asked.ran.size(), 4u);
}

TEST_F(TimedEvents, EventsPostedOutsideTheBattleStatesGoBackToThePool) {
    for (int state : {STATE_STRATEGIC, STATE_FRONTEND}) {
        kernel.SetState(state);
        TimedEvent* e = timedEvent_Alloc();
        e->callback = RunA;
        // Counted after the allocation, so the rise by one is this very event coming back.
        const int pooled = timedEvent_PooledCount();
        timedEvent_Schedule(e, 1);
        EXPECT_EQ(timedEvent_PooledCount(), pooled + 1) << state;
        EXPECT_EQ(timedEvent_PendingCount(), 0);
    }
    // A network battle counts as a battle state, so the event is kept until the lists are freed.
    kernel.SetState(STATE_NETBATTLE);
    Post(RunA, 0);
    EXPECT_EQ(timedEvent_PendingCount(), 1);
    timedEvent_FreeLists();
    EXPECT_EQ(timedEvent_PendingCount(), 0);
}

TEST_F(TimedEvents, SoundIsSilentFromTheRangeOnAndFullAtTheListener) {
    TimedEvent e{};
    // The event's own volume is multiplied by the overall one: 0.8 x 0.5 = 0.4 at the listener. A
    // negative level means silent, and x = 10 already gives it, since its square equals the range
    // of 100.
    e.word5.f = 0.8f;
    struct Case {
        float x, want;
    };
    // Range 100 (a squared distance), volume 0.5.
    const Case cases[] = {{0.0f, 0.4f}, {5.0f, 0.4f * 100.0f / 75.0f}, {10.0f, -1.0f}, {11.0f, -1.0f}};
    for (const Case& c : cases) {
        e.value.f = c.x;
        const float level = timedEvent_SoundLevel(&e, 0.0f, 0.0f, 0.0f, 100.0f, 0.5f);
        if (c.want < 0.0f) EXPECT_LT(level, 0.0f) << c.x;
        else EXPECT_FLOAT_EQ(level, c.want) << c.x;
    }
}

// A death marks the character, and after the death delay the corpse sinks
// for one frame fewer than the sink count, then vanishes.
TEST_F(TimedEvents, ACharacterAtZeroHealthSinksAfterTheDeathDelayAndVanishes) {
    const int n = Walker();
    Instance3D* body = ai3D_GetCharacterInstance(n);
    // The height lies in the matrix's fourth row; sinking lowers this value.
    body->frame.m[3][1] = 10.0f;
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_SetCharacterHealth;
    e->due = 1000;
    e->subject.i = n;
    e->value.f = 0.0f;
    timedEvent_Schedule(e, 0);
    timedEvent_RunDue(1000);
    EXPECT_EQ(ai3D_Character(n)->health, 0.0f);
    // The dead character is also taken out of the selection, once.
    EXPECT_EQ(asked.deselected, std::vector<int>{n});
    // Death at 1000 plus the delay of 400 puts the first sinking frame at 1400, so one millisecond
    // earlier the body has not moved.
    timedEvent_RunDue(1399);
    EXPECT_FLOAT_EQ(body->frame.m[3][1], 10.0f);
    int frames = 0;
    // Runs frames of 16 ms until no event is left. The limit of 50 stops a corpse that never
    // finishes.
    for (uint32_t t = 1400; timedEvent_ActiveCount() + timedEvent_PendingCount() > 0 && frames < 50; t += 16) {
        timedEvent_RunDue(t);
        ++frames;
    }
    EXPECT_EQ(frames, asked.stats.deathSinkCount);
    // With a sink count of 5, four frames lower the body by 0.25 each, from 10 to 9, and the fifth
    // makes it vanish.
    EXPECT_FLOAT_EQ(body->frame.m[3][1], 10.0f - 0.25f * float(asked.stats.deathSinkCount - 1));
    // The corpse vanishes by having its scale set to zero, while its instance stays in place.
    EXPECT_EQ(body->frame.m[0][0], 0.0f);
    EXPECT_EQ(body->frame.m[1][1], 0.0f);
    EXPECT_EQ(body->frame.m[2][2], 0.0f);
}

TEST_F(TimedEvents, AHealthAboveZeroIsOnlyStored) {
    const int n = Walker();
    TimedEvent* e = Post(timedEvent_SetCharacterHealth, 0, n);
    // Set after posting, which works because the callback reads it only when it runs.
    e->value.f = 0.5f;
    timedEvent_RunDue(0);
    EXPECT_FLOAT_EQ(ai3D_Character(n)->health, 0.5f);
    EXPECT_TRUE(asked.deselected.empty());
    EXPECT_EQ(timedEvent_PendingCount(), 0);
}

TEST_F(TimedEvents, ARefusedFireIsTriedAgainAndABurningOneIsFedUntilStopped) {
    TimedEvent* fire = Post(timedEvent_Fire, 0);
    // word6 holds the fire's state: -1 for not lit yet, a slot number from 0 up once burning, and
    // -2 as the order to stop.
    fire->word6.i = -1;
    timedEvent_RunDue(0);
    EXPECT_EQ(asked.addFires, 1);
    // The refusal leaves the event active and unlit, so the next frame asks again.
    EXPECT_EQ(fire->word6.i, -1);
    asked.fireAnswer = 3;
    timedEvent_RunDue(16);
    EXPECT_EQ(asked.addFires, 2);
    EXPECT_EQ(fire->word6.i, 3);
    timedEvent_RunDue(32);
    timedEvent_RunDue(48);
    // The frame that lights the fire does not feed it; just the two frames after it do.
    EXPECT_EQ(asked.fed, (std::vector<int>{3, 3}));
    fire->word6.i = -2;
    timedEvent_RunDue(64);
    EXPECT_EQ(timedEvent_ActiveCount(), 0);
    // The stop ends the event without feeding the slot a last time.
    EXPECT_EQ(asked.fed.size(), 2u);
}

TEST_F(TimedEvents, BloodBurstsAndNotesReachTheirTables) {
    const int n = Walker();
    Post(timedEvent_SpawnHitParticles, 0, n);
    TimedEvent* burst = Post(timedEvent_ImpactBurst, 0);
    burst->word4.f = 3.2f;  // AI height units: 10 world units
    // Subject, value and word3 reach the AI as the three numbers of the note, in that order.
    TimedEvent* note = Post(timedEvent_NotifyAI, 0, 7);
    note->value.i = 8, note->word3.i = 9;
    timedEvent_RunDue(0);
    EXPECT_EQ(asked.blood, asked.stats.bloodSplatCount);
    EXPECT_EQ(asked.bursts, std::vector<float>{10.0f});
    EXPECT_EQ(asked.notes, (std::vector<int32_t>{7, 8, 9}));
}

TEST_F(TimedEvents, BuildingEventsStoreTheirValuesInTheSlot) {
    Enter(256, "Hall", {}, 256, {});
    const int handle = ai3D_AddBuilding(0, 1.0f, 2, 256, 0.0f, 0.0f, 0.0f, 0);
    TimedEvent* health = Post(timedEvent_SetBuildingHealth, 0, handle);
    health->value.f = 0.25f;
    TimedEvent* on = Post(timedEvent_SetBuildingOccupied, 0, handle);
    on->value.i = 1;
    timedEvent_RunDue(0);
    EXPECT_FLOAT_EQ(ai3D_BuildingSlot(handle)->health, 0.25f);
    // Occupied is the lowest bit of the slot's flags.
    EXPECT_EQ(ai3D_BuildingSlot(handle)->flags & 1u, 1u);
    // No value is set here, so the cleared bit below relies on timedEvent_Alloc handing out events
    // with a zero value, even after earlier ones carried other values.
    Post(timedEvent_SetBuildingOccupied, 0, handle);
    timedEvent_RunDue(0);
    EXPECT_EQ(ai3D_BuildingSlot(handle)->flags & 1u, 0u);
}

// A poster naming a character or a building the scene does not have is a
// broken program: the message names the event.
TEST_F(TimedEvents, EventsNamingNoCharacterOrBuildingAreFatal) {
    // With a single character in the scene, number 1 is already one too many.
    Walker();
    struct Case {
        TimedEventCallback callback;
        int32_t subject;
        const char* text;
    };
    const Case cases[] = {
        {timedEvent_SetCharacterHealth, 1, "timedEvent_SetCharacterHealth: no character 1"},
        {timedEvent_SetCharacterFloor, -1, "timedEvent_SetCharacterFloor: no character -1"},
        {timedEvent_SinkCorpse, 400, "timedEvent_SinkCorpse"},
        {timedEvent_SetBuildingHealth, 0, "timedEvent_SetBuildingHealth: no building 0"},
        {timedEvent_SetBuildingOccupied, 9 << 16, "timedEvent_SetBuildingOccupied"},
    };
    for (const Case& c : cases) {
        // The callback is called directly on a local event, so its own check is tested without the
        // queue.
        TimedEvent e{};
        e.subject.i = c.subject;
        EXPECT_FATAL(c.callback(0, &e), c.text);
    }
}

// The fourteen pointed sprites, seen by a camera looking along +z with y up.
TEST_F(TimedEvents, PointedMissilesShowTheirDirectionToTheCamera) {
    // With the identity as camera, a direction's world axes are also the view's axes.
    Matrix4 camera = gMath3dIdentity;
    struct Case {
        float v[3];
        int32_t want;
    };
    // The first six cases lie along one axis, the next eight along the diagonals by sign alone. A
    // missile without a direction still gets a valid sprite, 0.
    const Case cases[] = {
        {{1, 0, 0}, 0},      {{-1, 0, 0}, 1},     {{0, 1, 0}, 2},     {{0, -1, 0}, 3},
        {{0, 0, -1}, 4},     {{0, 0, 1}, 5},      {{-1, 1, 1}, 6},    {{1, 1, 1}, 7},
        {{-1, -1, 1}, 8},    {{1, -1, -1}, 9},    {{-1, 1, -1}, 10},  {{1, 1, -1}, 11},
        {{-1, -1, -1}, 12},  {{1, -1, 1}, 13},    {{0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timedEvent_ArrowDirection(c.v, &camera), c.want) << c.v[0] << " " << c.v[1] << " " << c.v[2];
}

TEST_F(TimedEvents, MissilesTumbleFromTheirLaunchAndThrownBodiesAreMoved) {
    const int n = Walker();
    // The world's answer to which character a thrown body is. The body pointer itself is ignored
    // by the fake call, so any address but null will do.
    asked.carriedCharacter = n;
    int body = 0;
    // The boulder is launched at tick 10, the thrown body is kind 3 with its position in AI units,
    // and the third missile is of kind 2.
    asked.missiles = {TimedEventMissile{10, 0, nullptr, 1, 2, 3, 0, 0, 0, nullptr},
                      TimedEventMissile{0, 3, &body, 128, 64, 3.2f, 0, 0, 0, nullptr},
                      TimedEventMissile{0, 2, nullptr, 0, 0, 0, 0, 0, 0, nullptr}};
    std::vector<std::pair<int32_t, int32_t>> drawn;
    // Static, because the note is a plain function that cannot capture the local list.
    static std::vector<std::pair<int32_t, int32_t>>* sDrawn;
    sDrawn = &drawn;
    timedEvent_SetNote({nullptr, [](int32_t kind, int32_t what) { sDrawn->emplace_back(kind, what); }});
    clock.tick = 9;
    timedEvent_RunDue(0);  // the boulder waits for its launch tick
    clock.tick = 10;
    timedEvent_RunDue(16);
    timedEvent_RunDue(32);
    // The note is removed before the list it writes to goes out of scope.
    timedEvent_SetNote({});
    EXPECT_FLOAT_EQ(asked.frames[0], 0.8f);  // 0.4 a frame at 20 ticks a second
    // Three frames of the body and two of the boulder, which is left out while the tick is still
    // 9.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0], std::make_pair(3, n));
    const float* at = ai3D_GetCharacterInstance(n)->frame.m[3];
    EXPECT_FLOAT_EQ(at[0], ai3D_AIToWorldX(128));
    // The height of 3.2 AI units becomes 10 world units, a factor of 3.125.
    EXPECT_FLOAT_EQ(at[1], 10.0f);
    EXPECT_FLOAT_EQ(at[2], ai3D_AIToWorldZ(64));
    ASSERT_FALSE(asked.moved.empty());
    // The AI is told the place in its own units, not in the world units given to the instance.
    EXPECT_EQ(asked.moved[0], std::make_pair(128.0f, 64.0f));
}

}  // namespace
