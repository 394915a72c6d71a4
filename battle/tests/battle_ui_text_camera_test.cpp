// The battle interface's fonts as queued sprites, and its side of the
// camera: turning by mode, the keypad, the screen edges and the subject.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/battle_ui.h"
#include "battle/battle_ui_camera.h"
#include "battle/battle_ui_text.h"
#include "battle/tests/no_ai_world.h"
#include "engine3d/camera.h"
#include "engine3d/core3d.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/terrain_lod_fixture.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"

namespace {

// Only the sprite number and its x are kept from an overlay item. The defaulted comparison is what
// lets single items and whole vectors be checked with EXPECT_EQ.
struct Queued {
    int sprite, x;
    bool operator==(const Queued&) const = default;
};

class UiText : public ::testing::Test {
protected:
    // The sprite table is global and shared with other tests, so it is copied here and put back in
    // TearDown. Every sprite then gets the width 5, which lets the expected positions be worked
    // out by hand.
    void SetUp() override {
        noAiWorld_Reset();  // the interface alone, no world an earlier test freed
        draw2d_InitFont();
        saved = std::vector<SpriteDef>(gSprite_defs, gSprite_defs + kSpriteCount);
        for (SpriteDef& d : gSprite_defs) d = SpriteDef{0, 0, 0, 5, 8};
        r3d_ClearOverlay();
        r3d_SetOverlayLayer(1.0f);
        gBattleUi = {};
    }
    void TearDown() override {
        std::copy(saved.begin(), saved.end(), gSprite_defs);
        r3d_ClearOverlay();
    }
    static std::vector<Queued> Items() {
        std::vector<Queued> out;
        for (int i = 0; i < gOverlay.itemCount; ++i) out.push_back({gOverlay.items[i].kind, gOverlay.items[i].x});
        return out;
    }
    // The cast matters because char may be signed: a character above 127 would otherwise become a
    // negative index.
    static int Glyph(char c) { return gFontMap[static_cast<unsigned char>(c)]; }
    std::vector<SpriteDef> saved;
};

// The last number but one given to battleUi_DrawText places the text: 2 centres it on x, 1 ends it
// at x and 0 starts it there. Centring uses the measured width, in which a space counts 6, while
// drawing advances only 4 for it.
TEST_F(UiText, ASpaceIsMeasuredSixPixelsButDrawnFour) {
    // Seven letters of 5 and a space: 41 wide, so centred on 100 it starts
    // at 80 and draws 39.
    EXPECT_EQ(battleUi_TextWidth("abc defg", false), 41);
    // Seven letters of 5 and a drawn space of 4 make 39, though the measure is 41. Half of 41
    // rounds down to 20, so the text starts at 80.
    EXPECT_EQ(battleUi_DrawText(100, 7, "abc defg", 2, false), 39);
    const std::vector<Queued> items = Items();
    // Eight characters give seven items, because a space in this font only moves the position and
    // queues nothing.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], (Queued{117 + Glyph('a'), 80}));
    EXPECT_EQ(items[3], (Queued{117 + Glyph('d'), 80 + 15 + 4}));
    EXPECT_EQ(gOverlay.items[0].flags, 0x20);
    // Right-aligned ends at x; left starts there.
    r3d_ClearOverlay();
    r3d_SetOverlayLayer(1.0f);
    battleUi_DrawText(100, 7, "ab", 1, false);
    battleUi_DrawText(100, 7, "ab", 0, false);
    // Two letters are 10 wide, so the right-aligned text starts at 90. Item 2 is the first letter
    // of the second text, each text having queued two.
    EXPECT_EQ(Items()[0].x, 90);
    EXPECT_EQ(Items()[2].x, 100);
}

// largeText is a request for the next text only: drawing clears it, and the second "a" is back in
// the font that starts at 117.
TEST_F(UiText, TheLargeStyleServesOneTextAndTheLargeFontHighlights) {
    gBattleUi.largeText = 1;
    battleUi_DrawText(0, 0, "a b", 0, false);
    EXPECT_EQ(gBattleUi.largeText, 0);
    battleUi_DrawText(0, 0, "a", 0, false);
    const std::vector<Queued> items = Items();
    // In the large style the space is a sprite too, 366, so "a b" queues three items and the plain
    // "a" after it is the fourth.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].sprite, 283 + Glyph('a'));
    EXPECT_EQ(items[1], (Queued{366, 5}));
    EXPECT_EQ(items[3].sprite, 117 + Glyph('a'));

    r3d_ClearOverlay();
    r3d_SetOverlayLayer(1.0f);
    // Two letters of 5 and a space of 8 make 18, which is also why the b below stands at 13.
    EXPECT_EQ(battleUi_TextWidthLarge("a b", false), 18);
    battleUi_DrawTextLarge(0, 0, "a b", 0, false, true);
    battleUi_DrawTextLarge(0, 0, "7", 0, true, true);
    // The highlighted glyphs follow the plain ones in the sprite table: 26 further on for letters
    // and 10 further on for digits.
    EXPECT_EQ(Items(), (std::vector<Queued>{{398 + 'a' + 26, 0}, {398 + 'b' + 26, 13}, {467 + '7' + 10, 0}}));
}

// A digit's sprite is 122 plus its character code, and the minus sign goes the same way, without
// the font map.
TEST_F(UiText, NumbersAreDrawnRawWithTheirSign) {
    battleUi_DrawNumber(0, 0, -305, 10, 0);
    // The smallest int, written as a difference because 2147483648 does not fit an int. It cannot
    // be negated within int either, so it tests the sign handling: a minus and ten digits make
    // eleven sprites, ending in 8.
    battleUi_DrawNumber(0, 0, -2147483647 - 1, 10, 0);
    std::vector<int> sprites;
    for (const Queued& q : Items()) sprites.push_back(q.sprite);
    ASSERT_EQ(sprites.size(), 4u + 11u);
    EXPECT_EQ(std::vector<int>(sprites.begin(), sprites.begin() + 4),
              (std::vector<int>{122 + '-', 122 + '3', 122 + '0', 122 + '5'}));
    EXPECT_EQ(sprites.back(), 122 + '8');
}

// ---- Camera ----------------------------------------------------------------------

class UiCamera : public lodtest::LodGround {
protected:
    // The ground fixture is set up first, since the two walkers are placed on it. Camera, clock,
    // keys and mouse are globals and start from known values here, and TearDown clears the input
    // again before the fixture goes.
    void SetUp() override {
        LodGround::SetUp();
        SetDisplayMode();
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        gCore3dClock = {0.0f, 0.0f, 0.5f};
        gCamera = CameraState{};
        gBattleUi = {};
        gBattleUi.pointerShape = 4;
        battleUi_ResetCameraControl();
        ai3D_SetMapCentre(150000.0f, 200000.0f);
        first = Walker(15000.0f, 20000.0f);
        second = Walker(15010.0f, 20000.0f);
        // The pointer in the middle of the view, away from every edge.
        mouseState.x = 320, mouseState.y = 240;
        // The interface pointer lies 2 right of and 1 below the mouse position, so both have to be
        // set to agree.
        gBattleUi.pointerX = 322, gBattleUi.pointerY = 241;
    }
    void TearDown() override {
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        LodGround::TearDown();
    }
    int first = -1, second = -1;
};

// Choosing the current subject again steps from the unit's eye to tracking, to behind the unit and
// back to the eye. Choosing another one changes only camSubject, and the free camera stays free.
TEST_F(UiCamera, TheSameSubjectCyclesTheViewAndAnotherKeepsTheMode) {
    gCamera.camSubject = first;
    camera_SetModeUnitEye();
    const int cycle[] = {CAMERA_TRACK, CAMERA_UNIT_BEHIND, CAMERA_UNIT_EYE};
    for (int mode : cycle) {
        battleUi_SetCameraSubject(first, true);
        EXPECT_EQ(gCamera.camMode, mode);
    }
    battleUi_SetCameraSubject(second, false);
    EXPECT_EQ(gCamera.camSubject, second);
    EXPECT_EQ(gCamera.camMode, CAMERA_UNIT_EYE);
    gCamera.camMode = CAMERA_FREE;
    battleUi_SetCameraSubject(second, false);
    EXPECT_EQ(gCamera.camMode, CAMERA_FREE);
}

// The same movement of (100, -50) goes to different inputs. At the unit's eye it gives 0.2 per
// pixel, so yaw 20 and pitch -10. When tracking, x turns the angle by -0.1 per pixel, while y goes
// to the tilt at 0.0375 or, with zoom, to the distance at -0.015: -50 gives +0.75. The 3.4 is the
// distance a fresh CameraState starts with.
TEST_F(UiCamera, TurningFollowsTheMode) {
    struct Case {
        int mode;
        bool zoom;
        float yaw, pitch, angle, zoomInput, distance;
    } cases[] = {
        {CAMERA_UNIT_EYE, false, 20.0f, -10.0f, 0.0f, 0.0f, 3.4f},
        {CAMERA_TRACK, false, 0.0f, 0.0f, -10.0f, -1.875f, 3.4f},
        {CAMERA_TRACK, true, 0.0f, 0.0f, -10.0f, 0.0f, 3.4f + 0.75f},
        {CAMERA_FREE, false, 0.0f, 0.0f, 0.0f, 0.0f, 3.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 2 + c.zoom);
        gCamera = CameraState{};
        gCamera.camMode = c.mode;
        battleUi_CameraTurn(100, -50, c.zoom);
        EXPECT_FLOAT_EQ(gCamera.camYawInput, c.yaw);
        EXPECT_FLOAT_EQ(gCamera.camPitchInput, c.pitch);
        EXPECT_FLOAT_EQ(gCamera.camTrackAngle, c.angle);
        EXPECT_FLOAT_EQ(gCamera.camZoomInput, c.zoomInput);
        EXPECT_FLOAT_EQ(gCamera.camDistanceScale, c.distance);
    }
    // The tracking distance and tilt stop at their limits.
    gCamera.camMode = CAMERA_TRACK;
    // Unlimited, -2000 would add 30 to the distance and 2000 would give a tilt of 75. They stop at
    // 10 and 25.
    battleUi_CameraTurn(0, -2000, true);
    battleUi_CameraTurn(0, 2000, false);
    EXPECT_FLOAT_EQ(gCamera.camDistanceScale, 10.0f);
    EXPECT_FLOAT_EQ(gCamera.camZoomInput, 25.0f);
}

TEST_F(UiCamera, KeypadTwoWinsOverEightAndTheRightButtonOverACharacterDoesNotTurn) {
    gCamera.camMode = CAMERA_UNIT_EYE;
    // With both keys down the pitch comes out as 18 and not as 0, so the two do not cancel out.
    keyState[KEY_NUMPAD8] = keyState[KEY_NUMPAD2] = 0x80;
    battleUi_CameraControl(-1, false);
    EXPECT_FLOAT_EQ(gCamera.camPitchInput, 18.0f);
    keyState[KEY_NUMPAD8] = keyState[KEY_NUMPAD2] = 0;

    // The free camera is flown by the mouse and its letter keys: the keypad
    // leaves it as it is.
    gCamera.camMode = CAMERA_FREE;
    // A value of its own in the frame makes the byte comparison below notice a frame that was
    // reset, not only one that was moved.
    gCamera.target.frame.m[3][0] = 7.0f;
    const CameraState freeBefore = gCamera;
    for (int key : {KEY_NUMPAD4, KEY_NUMPAD6, KEY_NUMPAD8, KEY_NUMPAD2, KEY_ADD, KEY_SUBTRACT}) {
        SCOPED_TRACE(key);
        keyState[key] = 0x80;
        battleUi_CameraControl(-1, false);
        keyState[key] = 0;
        EXPECT_EQ(memcmp(&gCamera.target.frame, &freeBefore.target.frame, sizeof gCamera.target.frame), 0);
        EXPECT_FLOAT_EQ(gCamera.camYawInput, 0.0f);
        EXPECT_FLOAT_EQ(gCamera.camPitchInput, 0.0f);
        EXPECT_FLOAT_EQ(gCamera.camTrackAngle, freeBefore.camTrackAngle);
        EXPECT_FLOAT_EQ(gCamera.camDistanceScale, freeBefore.camDistanceScale);
        EXPECT_FLOAT_EQ(gCamera.camZoomInput, 0.0f);
    }
    gCamera.camMode = CAMERA_UNIT_EYE;

    // With the right button held, the character under the pointer decides: over one the drag does
    // not turn the view, and with -1, nobody, it does.
    mouseState.rightHeld = 1;
    gBattleUi.pointerX = 422;
    battleUi_CameraControl(first, false);
    EXPECT_FLOAT_EQ(gCamera.camYawInput, 0.0f);
    battleUi_CameraControl(-1, false);
    // The pointer at 422 is 102 to the right of 320, and 102 at 0.2 per pixel is 20.4.
    EXPECT_FLOAT_EQ(gCamera.camYawInput, 20.4f);
    // The press of the right button on another character follows him.
    battleUi_CameraControl(second, true);
    EXPECT_EQ(gCamera.camSubject, second);
}

// In this mode of use camYawInput carries the sideways scroll and camPitchInput the forward one.
// The order of the cases matters for the shape: the one with nothing pressed follows the bottom
// edge, so its 4 shows that the arrow 8 was taken back. Likewise the left edge at its limit
// follows the plain left edge and must lose the arrow 5.
TEST_F(UiCamera, EdgesAndArrowsScrollWithinTheLimitAndTabSteers) {
    struct Case {
        const char* what;
        int mx, my, key;
        float offsetX;
        float scrollX, scrollZ;
        int shape;
    } cases[] = {
        {"left edge", 2, 240, 0, 0.0f, -1.0f, 0.0f, 5},
        {"left edge at the limit", 2, 240, 0, -60.0f, 0.0f, 0.0f, 4},
        {"right arrow", 320, 240, KEY_RIGHT, 0.0f, 1.0f, 0.0f, 6},
        {"top edge", 320, 1, 0, 0.0f, 0.0f, 1.0f, 7},
        {"bottom edge", 320, 476, 0, 0.0f, 0.0f, -1.0f, 8},
        {"nothing: the shape comes back", 320, 240, 0, 0.0f, 0.0f, 0.0f, 4},
        {"tab at the centre", 320, 240, KEY_TAB, 0.0f, 0.0f, 0.0f, 4},
        {"tab at the right steers without an arrow", 640, 240, KEY_TAB, 0.0f, 1.5f, 0.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, so that what is read afterwards comes from this one call. The
        // offset from the subject is set as well, because at -60 a scroll to the left is refused.
        gCamera.camYawInput = gCamera.camPitchInput = 0.0f;
        gCamera.trackOffsetX = c.offsetX;
        mouseState.x = c.mx, mouseState.y = c.my;
        if (c.key) keyState[c.key] = 0x80;
        battleUi_EdgeScroll();
        if (c.key) keyState[c.key] = 0;
        EXPECT_FLOAT_EQ(gCamera.camYawInput, c.scrollX);
        EXPECT_FLOAT_EQ(gCamera.camPitchInput, c.scrollZ);
        EXPECT_EQ(gBattleUi.pointerShape, c.shape);
    }
}

}  // namespace
