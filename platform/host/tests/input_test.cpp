// The input object over the headless host: button edges, presses between
// reads, the tracked position and its limits, the cursor count, the wheel,
// the joystick, buffered events, focus, and waits inside one pass.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"

namespace {

// Runs the global input object against a scripted host. The fixture starts the headless host,
// opens a window, clears mouseState and initialises gInput. A test then queues events under pass
// numbers with hostHeadless_At. host_BeginPass moves to the next pass, the first being pass 0, and
// a gInput read turns what arrived into mouseState fields, a key array or buffered events. Events
// have to be queued before their pass begins, and a test that leaves pass 0 empty starts with an
// extra host_BeginPass.
class InputTest : public testing::Test {
protected:
    InputTest() {
        host_Init(HOST_HEADLESS);
        host_OpenWindow("t", 800, 600, false);
        // A global that outlives the fixture, so buttons and positions left by one test must not
        // become the starting point of the next.
        mouseState = MouseState{};
        gInput.Init();
    }
    ~InputTest() override {
        // Undone in reverse order: the input object goes while the host it was set up on is still
        // running.
        gInput.Destroy();
        host_Shutdown();
    }
};

}  // namespace

TEST_F(InputTest, ButtonEdgesOverHeldReadsAndPressesBetweenReads) {
    // One read per pass; the events of a pass arrive before its read.
    struct Step {
        HeadlessEventKind kind;  // HEADLESS_CLOCK: nothing happens
        int button;
        uint16_t held, changed;
    } steps[] = {
        {HEADLESS_CLOCK, 0, 0, 0},
        {HEADLESS_BUTTON_DOWN, 0, 1, 1},  // the press
        {HEADLESS_CLOCK, 0, 1, 0},        // held: no change
        {HEADLESS_CLOCK, 0, 1, 0},
        {HEADLESS_BUTTON_UP, 0, 0, 1},    // the release
        {HEADLESS_CLOCK, 0, 0, 0},
    };
    // The index doubles as the pass number, so the rows must stay in pass order. A clock event of
    // 0 fills the passes in which no button moves.
    for (uint32_t i = 0; i < std::size(steps); ++i) hostHeadless_At(i, {steps[i].kind, steps[i].button});
    for (const Step& s : steps) {
        host_BeginPass();
        gInput.ReadMouse();
        EXPECT_EQ(mouseState.leftHeld, s.held);
        EXPECT_EQ(mouseState.leftChanged, s.changed);
    }
    // Down and up between two reads: held on the first, released on the
    // next; the same for a key.
    unsigned char keys[256] = {};
    // std::size(steps) is 6, the first pass after the table's 0 to 5. All four events land in that
    // one pass.
    hostHeadless_At(std::size(steps), {HEADLESS_BUTTON_DOWN, 1});
    hostHeadless_At(std::size(steps), {HEADLESS_BUTTON_UP, 1});
    hostHeadless_At(std::size(steps), {HEADLESS_KEY_DOWN, KEY_A});
    hostHeadless_At(std::size(steps), {HEADLESS_KEY_UP, KEY_A});
    host_BeginPass();
    gInput.ReadMouse();
    gInput.ReadKeyboard(keys);
    EXPECT_EQ(mouseState.rightHeld, 1);
    EXPECT_EQ(mouseState.rightChanged, 1);
    EXPECT_TRUE(key_Held(keys, KEY_A));
    // Nothing is scripted for pass 7. The release seen here is the one from pass 6, held over so
    // that a click shorter than a pass is still seen as a press and then as a release.
    host_BeginPass();
    gInput.ReadMouse();
    gInput.ReadKeyboard(keys);
    EXPECT_EQ(mouseState.rightHeld, 0);
    EXPECT_EQ(mouseState.rightChanged, 1);
    EXPECT_FALSE(key_Held(keys, KEY_A));
}

TEST_F(InputTest, WheelNotchesAndTheMiddleFromEitherButton) {
    hostHeadless_At(1, {HEADLESS_WHEEL, 2});
    hostHeadless_At(1, {HEADLESS_BUTTON_DOWN, 3});  // the first extra button
    hostHeadless_At(1, {HEADLESS_MOUSE_MOVE, 30, 40});
    hostHeadless_At(2, {HEADLESS_WHEEL, -1});
    // Pass 0 is empty; the second call brings in the events of pass 1.
    host_BeginPass();
    host_BeginPass();
    gInput.ReadMouse();
    // A notch counts 120, so two notches read as 240 and the single one back, in pass 2, as -120.
    EXPECT_EQ(mouseState.dz, 240);
    EXPECT_EQ(mouseState.middleHeld, 1);
    EXPECT_EQ(mouseState.middleChanged, 1);
    EXPECT_EQ(mouseState.x, 30);
    EXPECT_EQ(mouseState.y, 40);
    // The host cursor began at 0, so the move to 30 is also a motion of 30.
    EXPECT_EQ(mouseState.dx, 30);
    host_BeginPass();
    gInput.ReadMouse();
    EXPECT_EQ(mouseState.dz, -120);
    EXPECT_EQ(mouseState.dx, 0);
    // The button is still down from pass 1; the changed flag marks the edge and drops on the next
    // read.
    EXPECT_EQ(mouseState.middleChanged, 0);
}

TEST_F(InputTest, TrackedPositionStartsAtTheMiddleOfItsLimitsAndStaysInside) {
    // The fields follow SetMouseLimits, which takes each maximum before its minimum. The start is
    // half their sum: 799 gives 399, and -5 gives -2.5, which becomes -3.
    struct Case {
        int32_t maxX, minX, maxY, minY, x, y;
    } limits[] = {
        {640, 0, 480, 0, 320, 240},
        {799, 0, 599, 0, 399, 299},
        {0, -5, 0, -3, -3, -2},  // halves round toward minus infinity
    };
    for (const Case& c : limits) {
        gInput.SetMouseLimits(c.maxX, c.minX, c.maxY, c.minY);
        EXPECT_EQ(mouseState.x, c.x);
        EXPECT_EQ(mouseState.y, c.y);
    }
    // Puts the tracked position back at 320, 240, where the moves below begin.
    gInput.SetMouseLimits(640, 0, 480, 0);
    // Motion past a limit is dropped, not remembered. From x 320 the first move of -330 stops at
    // 0; the next goes from -330 to 50, a motion of 380, and gives 380 rather than 370. In the
    // fourth row y goes from 250 by -1010 and stops at 0.
    struct Move {
        int32_t toX, toY;  // the host cursor, so the motion is the difference
        int32_t x, y;
    } moves[] = {
        {-330, 0, 0, 240},     // to -10: held at 0
        {50, 10, 380, 250},
        {800, 10, 640, 250},   // to 1130: held at 640
        {800, -1000, 640, 0},
        {700, 300, 540, 480},
    };
    for (uint32_t i = 0; i < std::size(moves); ++i) hostHeadless_At(i + 1, {HEADLESS_MOUSE_MOVE, moves[i].toX, moves[i].toY});
    // Passes over the empty pass 0, since the moves are queued from pass 1 on.
    host_BeginPass();
    for (const Move& m : moves) {
        host_BeginPass();
        gInput.ReadMouseRelative();
        EXPECT_EQ(mouseState.x, m.x) << m.toX;
        EXPECT_EQ(mouseState.y, m.y) << m.toY;
    }
}

TEST_F(InputTest, HidesLowerTheCountEveryTimeAndOneShowBringsTheCursorBack) {
    EXPECT_EQ(host_CursorCount(), 0);
    gInput.HideCursor();
    gInput.HideCursor();
    EXPECT_EQ(host_CursorCount(), -2);
    EXPECT_EQ(gCursorShown, 0);
    EXPECT_FALSE(hostHeadless_CursorVisible());
    // A single show undoes both hides, lifting the count from -2 to 0. The next show still adds
    // one although the cursor is already visible, so the count can climb above 0.
    gInput.ShowCursor();
    EXPECT_EQ(host_CursorCount(), 0);
    EXPECT_EQ(gCursorShown, 1);
    EXPECT_TRUE(hostHeadless_CursorVisible());
    gInput.ShowCursor();
    EXPECT_EQ(host_CursorCount(), 1);
}

TEST_F(InputTest, JoystickAxesDeadZonesSignAndButtons) {
    hostHeadless_SetJoystick(true);
    // The fixture's Init ran before there was a joystick, so it has to run again to find it.
    gInput.Init();
    ASSERT_TRUE(gInput.HasJoystick());
    // Up to half the travel reads 0, and the rest grows to 1000 at the end: 24576 is midway
    // between 16384 and the end, so 500. Just past half is still 0, as 17000 shows, while 18000
    // already gives 98.
    struct Case {
        int32_t raw;
        int32_t joy;  // x; y is the same with its sign turned
    } cases[] = {{0, 0}, {16000, 0}, {16384, 0}, {17000, 0}, {18000, 98}, {24576, 500},
                 {32767, 1000}, {-32768, -1000}, {-24576, -500}};
    uint32_t pass = 0;
    for (const Case& c : cases) {
        hostHeadless_At(pass, {HEADLESS_JOY_AXIS, 0, c.raw});
        hostHeadless_At(pass, {HEADLESS_JOY_AXIS, 1, c.raw});
        host_BeginPass();
        ++pass;
        gInput.ReadJoystick();
        EXPECT_EQ(mouseState.joyX, c.joy) << c.raw;
        EXPECT_EQ(mouseState.joyY, -c.joy) << c.raw;
    }
    hostHeadless_At(pass, {HEADLESS_JOY_BUTTON, 0, 1});
    host_BeginPass();
    gInput.ReadJoystick();
    // The first joystick button reports through the left mouse button's fields.
    EXPECT_EQ(mouseState.leftHeld, 1);
    EXPECT_EQ(mouseState.leftChanged, 1);
    EXPECT_EQ(mouseState.rightHeld, 0);
}

TEST_F(InputTest, AcquireTakesTheJoystickOnlyWhenThereIsOneAndFocusLossStopsTheKeyboard) {
    EXPECT_FALSE(gInput.HasJoystick());
    gInput.Acquire();
    EXPECT_TRUE(gInput.KeyboardAcquired());
    EXPECT_TRUE(gInput.MouseAcquired());
    EXPECT_FALSE(gInput.JoystickAcquired());

    unsigned char keys[256] = {};
    hostHeadless_At(0, {HEADLESS_ACTIVATE, 0});
    hostHeadless_At(0, {HEADLESS_KEY_DOWN, KEY_Q});
    host_BeginPass();
    // The focus change takes effect in the pump, which calls LoseForeground on gInput before the
    // window procedure clears gAppActive. Without the pump the keyboard would still count as
    // acquired.
    win_PumpMessages();
    EXPECT_EQ(gAppActive, 0);
    EXPECT_FALSE(gInput.KeyboardAcquired());
    EXPECT_TRUE(gInput.MouseAcquired());
    gInput.ReadKeyboard(keys);
    EXPECT_FALSE(key_Held(keys, KEY_Q));  // the array is left alone
    hostHeadless_At(1, {HEADLESS_ACTIVATE, 1});
    host_BeginPass();
    // On activation the basic window procedure sets gAppActive and calls Acquire, so the test need
    // not. Q went down while the focus was away and is still down, so it now reads as held.
    win_PumpMessages();
    EXPECT_EQ(gAppActive, 1);
    gInput.ReadKeyboard(keys);
    EXPECT_TRUE(key_Held(keys, KEY_Q));
}

TEST_F(InputTest, BufferedReadsTakeUpTo32EventsInOrder) {
    // Twenty presses and releases make 40 events for 32 places. The oldest are kept: had the first
    // eight gone, the buffer would begin with KEY_S, from i = 4, instead of KEY_A.
    for (int i = 0; i < 20; ++i) {
        hostHeadless_At(0, {HEADLESS_KEY_DOWN, KEY_A + (i % 3)});
        hostHeadless_At(0, {HEADLESS_KEY_UP, KEY_A + (i % 3)});
    }
    hostHeadless_At(0, {HEADLESS_BUTTON_DOWN, 0});
    hostHeadless_At(0, {HEADLESS_WHEEL, -1});
    hostHeadless_At(0, {HEADLESS_CLOCK, 7});
    host_BeginPass();
    ASSERT_EQ(gInput.ReadKeyboardBuffered(), 32);  // eight more were lost
    EXPECT_EQ(gInput.mKeyboardEvents[0].offset, uint32_t(KEY_A));
    EXPECT_EQ(gInput.mKeyboardEvents[0].data, 0x80u);
    EXPECT_EQ(gInput.mKeyboardEvents[1].data, 0u);
    EXPECT_EQ(gInput.mKeyboardEvents[2].offset, uint32_t(KEY_S));
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(gInput.mKeyboardEvents[i].sequence, gInput.mKeyboardEvents[i - 1].sequence + 1);
    // One read empties the buffer, and the lost events do not turn up later.
    EXPECT_EQ(gInput.ReadKeyboardBuffered(), 0);
    // The mouse has a buffer of its own, which the keyboard's overflow leaves whole. The clock
    // event is not input and takes no place in it.
    ASSERT_EQ(gInput.ReadMouseBuffered(), 2);
    EXPECT_EQ(gInput.mMouseEvents[0].offset, uint32_t(HOST_MOUSE_BUTTON0));
    EXPECT_EQ(gInput.mMouseEvents[1].offset, uint32_t(HOST_MOUSE_Z));
    // data is unsigned, so a backward notch needs the cast to show its sign.
    EXPECT_EQ(int32_t(gInput.mMouseEvents[1].data), -120);
    // Sequence numbers run across both devices, so events from the two buffers can be put in
    // order.
    EXPECT_GT(gInput.mMouseEvents[0].sequence, gInput.mKeyboardEvents[31].sequence);
    EXPECT_EQ(gInput.ReadJoystickBuffered(), 0);  // no joystick
}

TEST_F(InputTest, AWaitForAReleaseInsideOnePassTakesTheReadSteps) {
    hostHeadless_At(0, {HEADLESS_KEY_DOWN, KEY_RETURN});
    // Steps are handed out by reads within the pass, one per read: the first read sees RETURN
    // down, the second takes the mouse move, the third the release.
    hostHeadless_Step(0, {HEADLESS_MOUSE_MOVE, 5, 5});
    hostHeadless_Step(0, {HEADLESS_KEY_UP, KEY_RETURN});
    host_BeginPass();
    unsigned char keys[256] = {};
    int reads = 0;
    do {
        gInput.ReadKeyboard(keys);
        ++reads;
    } while (key_Held(keys, KEY_RETURN));
    EXPECT_EQ(reads, 3);  // the first read, then one step each
    // One pass was begun and the loop began no other.
    EXPECT_EQ(hostHeadless_Pass(), 1u);
}

TEST(InputDeathTest, AWaitThatNoScriptEndsStopsTheRun) {
    // The child runs the test binary afresh instead of carrying on from a fork, so the statement
    // below sets up its own host and input.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            host_Init(HOST_HEADLESS);
            host_OpenWindow("t", 800, 600, false);
            gInput.Init();
            hostHeadless_At(0, {HEADLESS_KEY_DOWN, KEY_RETURN});
            host_BeginPass();
            unsigned char keys[256] = {};
            do gInput.ReadKeyboard(keys);
            while (key_Held(keys, KEY_RETURN));
        },
        testing::ExitedWithCode(3), "100000 reads in pass 0 with no input queued");
}

TEST_F(InputTest, APlacedCursorIsWhereTheNextReadFindsItWithoutMotion) {
    hostHeadless_At(1, {HEADLESS_MOUSE_MOVE, 30, 40});
    host_BeginPass();
    host_BeginPass();
    gInput.ReadMouse();
    // Placed after a read, in the same pass, so the next read has a jump from 30 to 380 that it
    // must not report as motion.
    gInput.SetCursorPosition(380, 99);
    int32_t x = 0, y = 0;
    hostHeadless_CursorPlace(&x, &y);
    EXPECT_EQ(x, 380);
    EXPECT_EQ(y, 99);
    gInput.ReadMouse();
    EXPECT_EQ(mouseState.x, 380);
    EXPECT_EQ(mouseState.y, 99);
    EXPECT_EQ(mouseState.dx, 0);
    EXPECT_EQ(mouseState.dy, 0);
    // Movement afterwards counts from the placed cursor.
    hostHeadless_At(2, {HEADLESS_MOUSE_MOVE, 390, 99});
    host_BeginPass();
    gInput.ReadMouse();
    EXPECT_EQ(mouseState.x, 390);
    // 390 less the placed 380; counted from the last mouse event, at 30, it would be 360.
    EXPECT_EQ(mouseState.dx, 10);
}
