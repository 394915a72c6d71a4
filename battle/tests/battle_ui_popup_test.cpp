// The battle's popup panel: its growth and frame, GAME OPTIONS' sliders and
// buttons, the typed messages and their commands, the INVENTORY's counts,
// take and put-back with their repeat, leaving, and the store icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_frame.h"
#include "battle/tests/no_ai_world.h"
#include "battle/battle_ui_popup.h"
#include "battle/battle_ui_text.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/gl_fake.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "gfx2d/font.h"
#include "gfx2d/text_entry.h"
#include "kernel/kernel.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

namespace {

// Fixture that runs the popup panel one simulated frame at a time. A test opens a panel, calls
// Grow until it has its full width, then calls Frame with a pointer position and button states.
// Afterwards it reads what that frame left in the overlay list, in gBattleUi and gBattlePopup, or
// in the command ring. All of that is global state, so SetUp puts it back to a known start for
// each test. Positions in the tests are offsets from cx and cy, the middle of the screen, because
// the panel is centred there.
class UiPopup : public ::testing::Test {
protected:
    void SetUp() override {
        glFake_Install();
        SetDisplayMode();
        // Every sprite 10 x 16, so that texts have widths to point at.
        saved = std::vector<SpriteDef>(gSprite_defs, gSprite_defs + kSpriteCount);
        for (SpriteDef& d : gSprite_defs) d = SpriteDef{0, 0, 0, 10, 16};
        draw2d_InitFont();
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        gBattleUi = {};
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.pointerShape = 4;
        battleUi_ResetPopup();
        gBsndLevels = bsnd_Levels{};
        gBattleMusicLevel = gBattleBrightness = 1.0f;
        battleUi_LoadSettings();
        textEntry_Reset();
        bsnd_ResetRecord();
        cmd_ResetRing();
        cmd_SetNetworked(false);
        r3d_ClearOverlay();
        gBattleMessageLine[0] = 0;
        noAiWorld_Reset();
        // Escape's latch from an earlier test goes with Escape up.
        battleUi_TitleButtons();
        // Read only after SetDisplayMode above, and cut to whole pixels, as the tests compare
        // whole overlay positions with them.
        cx = int(gScreen_viewport.centreX);
        cy = int(gScreen_viewport.centreY);
    }
    void TearDown() override {
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        textEntry_Reset();
        cmd_SetNetworked(false);
        r3d_ClearOverlay();
        // The sprite table is global: without this copy back, the 10 x 16 sizes set in SetUp would
        // reach whatever test runs next.
        std::copy(saved.begin(), saved.end(), gSprite_defs);
    }
    // One frame of the panel with the pointer and buttons as given; a
    // button's press is the frame it goes down.
    void Frame(int x, int y, bool left = false, bool right = false) {
        // Cleared before each frame, so Count, Find and Shows see only the items of the latest
        // one.
        r3d_ClearOverlay();
        gBattleUi.pointerX = int16_t(x);
        gBattleUi.pointerY = int16_t(y);
        // The change flag compares the wanted state with the one left by the previous call, so it
        // has to be worked out before leftHeld is overwritten. Two calls in a row with left = true
        // give changed 1, then 0: a press, then a hold. A new press therefore needs a call with
        // the button up in between.
        mouseState.leftChanged = uint16_t(left != (mouseState.leftHeld != 0));
        mouseState.leftHeld = left;
        mouseState.rightChanged = uint16_t(right != (mouseState.rightHeld != 0));
        mouseState.rightHeld = right;
        battleUi_PopupPanel();
    }
    // Frames until the panel has its full size (the first with contents is
    // left to the test).
    void Grow() {
        // The limit of 20 frames ends the loop for a panel that has closed or does not reach 440.
        // A panel already 440 wide gets no frame here, and every frame that does run has both
        // buttons up.
        for (int i = 0; i < 20 && gBattleUi.popupWidth != 440; ++i) Frame(0, 0);
    }
    // Whether this frame's overlay holds the text as the fonts queue it.
    static bool Shows(const char* text, int x, int y, int alignment, bool raw, bool highlight, bool large = true) {
        // The expected items come from the font code itself: the text is queued into the emptied
        // overlay, copied out, and the frame's own overlay is put back before the search. Inside
        // this function "saved" is that overlay, not the fixture's sprite table.
        const OverlayState saved = gOverlay;
        r3d_ClearOverlay();
        r3d_SetOverlayLayer(0.5f);
        if (large) battleUi_DrawTextLarge(x, y, text, alignment, raw, highlight);
        else battleUi_DrawText(x, y, text, alignment, raw);
        std::vector<OverlayItem> want(gOverlay.items, gOverlay.items + gOverlay.itemCount);
        gOverlay = saved;
        // Looks for the text's items as one unbroken run in the list. Only sprite and position are
        // compared, not depth or flags. A text that queues no item would match at once, so the
        // check means something only for texts with visible letters.
        for (int start = 0; start + int(want.size()) <= gOverlay.itemCount; ++start) {
            bool all = true;
            for (size_t i = 0; i < want.size() && all; ++i) {
                const OverlayItem& got = gOverlay.items[start + int(i)];
                all = got.kind == want[i].kind && got.x == want[i].x && got.y == want[i].y;
            }
            if (all) return true;
        }
        return false;
    }
    // For overlay items, kind holds the sprite number, or one of the OVERLAY_ values for items
    // that are not sprites.
    static int Count(int32_t sprite) {
        int n = 0;
        for (int i = 0; i < gOverlay.itemCount; ++i) n += gOverlay.items[i].kind == sprite;
        return n;
    }
    static const OverlayItem* Find(int32_t sprite, int nth = 0) {
        // nth goes down only on a matching sprite, because the && skips the decrement otherwise;
        // nth = 1 passes over the first match and returns the second. The pointer leads into
        // gOverlay itself, so it describes this frame only until the list is cleared and filled
        // again. With too few matches the result is null.
        for (int i = 0; i < gOverlay.itemCount; ++i)
            if (gOverlay.items[i].kind == sprite && nth-- == 0) return &gOverlay.items[i];
        return nullptr;
    }
    static std::vector<uint8_t> Ring() {
        std::vector<uint8_t> out;
        // Walks from the read to the write index, wrapping at the ring's size, and leaves
        // readIndex alone, so the commands stay queued and can be read again.
        for (int i = gCommandRing.readIndex; i != gCommandRing.writeIndex; i = (i + 1) % kCmdRingSize)
            out.push_back(gCommandRing.data[i]);
        return out;
    }
    int cx = 0, cy = 0;
    std::vector<SpriteDef> saved;
};

TEST_F(UiPopup, APanelGrowsFromSeventyToItsSizeAndShowsItsContentsOnlyThen) {
    // Each width adds a quarter of what is missing to 440, rounded down: 70 + 370 / 4 = 162, then
    // 162 + 278 / 4 = 231. After 422, where the quarter would be only 4, the panel jumps straight
    // to 440.
    const std::vector<int> widths = {70, 162, 231, 283, 322, 351, 373, 389, 401, 410, 417, 422, 440};
    const struct {
        uint8_t mode;
        int height;
    } cases[] = {{POPUP_OPTIONS, 323}, {POPUP_MESSAGE, 150}, {POPUP_AI_MESSAGE, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        if (c.mode == POPUP_OPTIONS) battleUi_OpenOptions();
        else {
            // The message panels are opened by setting the mode first and then starting the
            // typing; GAME OPTIONS has one call for both.
            gBattleUi.popupMode = c.mode;
            battleUi_BeginMessage();
        }
        std::vector<int> drawn;
        for (size_t f = 0; f < widths.size(); ++f) {
            Frame(0, 0);
            // The top-left corner lies half the width left of the centre.
            drawn.push_back(2 * (cx - Find(442)->x));
            // The contents lie on layer 0.5 and are queued after the frame, so they are there when
            // the last item has that depth. The first half makes sure that the frame's corner is
            // not itself on 0.5, which would make the test on the last item worthless.
            const bool contents = Find(442)->depth != 0.5f && gOverlay.items[gOverlay.itemCount - 1].depth == 0.5f;
            EXPECT_EQ(contents, f + 1 == widths.size()) << f;
        }
        // Half of an odd width loses a pixel: 231 puts the corner 115 left of the centre, which
        // doubles to 230. Hence the tolerance of 1.
        for (size_t f = 0; f < widths.size(); ++f) EXPECT_NEAR(drawn[f], widths[f], 1) << f;
        EXPECT_EQ(gBattleUi.popupWidth, 440);
        EXPECT_EQ(gBattleUi.popupHeight, c.height);
        // Closed so that the next mode starts from 70 again and not from 440.
        battleUi_ClosePopup();
    }
}

TEST_F(UiPopup, TheFrameTilesItsEdgesOverItsClothAndTheClothLiesOverTheMarkersInTheView) {
    gBattleUi.popupCentreX = 320, gBattleUi.popupCentreY = 240;
    battleUi_DrawPopupFrame(440, 323);
    EXPECT_EQ(Count(442) + Count(444) + Count(447) + Count(449), 4);
    // The corners are 59 x 56, which leaves 322 pixels between them along the top. Five pieces
    // cover 295 of these, so a sixth is added and runs 32 pixels into the right corner. Down the
    // sides, four pieces of 56 cover a gap of 211.
    EXPECT_EQ(Count(443), 6);  // (440 - 118) / 59 + 1
    EXPECT_EQ(Count(448), 6);
    EXPECT_EQ(Count(445), 4);  // (323 - 112) / 56 + 1
    EXPECT_EQ(Count(446), 4);
    // The corner pieces are placed by their top-left, so the right one starts a piece's width
    // inside the panel's edge. Half of 323 is rounded down to 161, which also puts the panel's top
    // at 240 - 161 = 79.
    EXPECT_EQ(Find(449)->x, 320 + 220 - 59);
    EXPECT_EQ(Find(449)->y, 240 + 161 - 56);
    EXPECT_EQ(Find(443, 5)->x, 100 + 59 + 59 * 5);
    EXPECT_EQ(Find(446, 3)->y, 79 + 56 + 56 * 3);
    EXPECT_FLOAT_EQ(Find(442)->depth, 0.092f);
    // The cloth: one picture of (w - 2) x (h - 2) at the top-left corner,
    // solid, so the rows stand on the cloth and not on the battlefield; on
    // a layer under the frame and the rows (0.5) and over the markers that
    // stand in the view (1.0).
    const OverlayItem* cloth = Find(OVERLAY_PICTURE);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->x, 100);
    EXPECT_EQ(cloth->y, 79);
    EXPECT_EQ(cloth->width, 438);
    EXPECT_EQ(cloth->height, 321);
    EXPECT_EQ(cloth->flags & (SPRITE_BLEND | SPRITE_BLEND2 | SPRITE_ALPHA_TEST), 0);
    EXPECT_GT(cloth->depth, 0.5f);
    EXPECT_LT(cloth->depth, 1.0f);
    // A small panel has its corners and its cloth only.
    r3d_ClearOverlay();
    // Two corners side by side need 118 x 112, more than 70 x 70, so there is no gap for edge
    // pieces.
    battleUi_DrawPopupFrame(70, 70);
    EXPECT_EQ(gOverlay.itemCount, 5);
}

TEST_F(UiPopup, HeldButtonsMoveTheSlidersAndTheirSettingsFollow) {
    battleUi_OpenOptions();
    Grow();
    // Left edge inclusive, 23 pixels high from the text's y.
    const int sound = cx - 160, soundY = cy - 71;
    std::vector<float> values;
    for (int f = 0; f < 30; ++f) {
        Frame(sound, soundY, true);
        values.push_back(gBattlePopup.sound);
    }
    // A frame of holding moves the value by 0.04, so 1.0 reaches zero on the 25th frame, index 24.
    // The frames after that show that it stops there and does not go negative.
    EXPECT_GT(values[23], 0.0f);
    EXPECT_EQ(values[24], 0.0f);
    EXPECT_EQ(values[29], 0.0f);
    EXPECT_EQ(gBsndLevels.master, 0.0f);
    // The knob sits at cx + value x 96 on its track.
    EXPECT_EQ(Find(451, 0)->x, cx);
    // The second knob belongs to a slider that has not been touched and still stands at 1.0, the
    // right end of the 96 pixel track.
    EXPECT_EQ(Find(451, 1)->x, cx + 96);
    // The right button raises the value, here from the last of the 23 pixel rows. Thirty frames
    // are five more than the full way needs, so the value also has to stop at 1.0.
    for (int f = 0; f < 30; ++f) Frame(sound, soundY + 22, false, true);
    EXPECT_EQ(gBattlePopup.sound, 1.0f);
    EXPECT_EQ(gBsndLevels.master, 1.0f);
    // One step of each slider reaches its own setting only.
    const struct {
        const char* text;
        int dy;
        const float* setting;
    } sliders[] = {{"MUSIC", -41, &gBattleMusicLevel},
                   {"EFFECTS", -11, &gBsndLevels.effects},
                   {"VOICE", 19, &gBsndLevels.voice},
                   {"BRIGHTNESS", 49, &gBattleBrightness}};
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.text);
        Frame(0, 0);
        // The last column inside the text's box. One frame takes one step, 1.0 - 0.04 = 0.96, and
        // the master level must not move with it.
        Frame(cx - 160 + battleUi_TextWidthLarge(s.text, false) - 1, cy + s.dy, true);
        EXPECT_FLOAT_EQ(*s.setting, 0.96f);
        EXPECT_EQ(gBsndLevels.master, 1.0f);
    }
    // Beside the text's box nothing moves.
    Frame(0, 0);
    // One column past the text's width, then one row past its 23: the right and lower edges no
    // longer belong to the box.
    Frame(cx - 160 + battleUi_TextWidthLarge("SOUND", false), soundY, true);
    Frame(sound, soundY + 23, true);
    EXPECT_EQ(gBattlePopup.sound, 1.0f);
}

TEST_F(UiPopup, TheButtonsCloseAbandonAndQuitOnTheLeftButtonOnly) {
    AIWorldScope world;
    const struct {
        const char* what;
        int x, y;
        int32_t result;
        bool quits;
        int32_t pending;  // a result already on its way, its ten seconds running
    } cases[] = {
        {"CONTINUE", 0, -121 + 5, 0, false, 0},
        {"ABANDON FIELD", -200 + 2, 99 + 5, -2, false, 0},
        {"EXIT GAME", 196 - 2, 99 + 5, 0, true, 0},
        {"ABANDON FIELD, a side beaten", -200 + 2, 99 + 5, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ai_kernel.gameResult = c.pending;
        ai_kernel.resultCountdown = c.pending ? 199 : -1;
        // The kernel's state outlives a case, so it is reset each time. Quitting is recognised by
        // state 1, which is why the state before must be something else.
        gKernel->ResetStates();
        const int before = gKernel->State();
        ASSERT_NE(before, 1);
        battleUi_OpenOptions();
        Grow();
        // The right button does nothing on them.
        for (int f = 0; f < 3; ++f) Frame(cx + c.x, cy + c.y, false, true);
        EXPECT_EQ(gBattleUi.popupMode, POPUP_OPTIONS);
        EXPECT_EQ(gBattleUi.tool, TOOL_PANEL);
        // A frame over the button with both mouse buttons up comes first, so the next call is a
        // fresh left press.
        Frame(cx + c.x, cy + c.y);
        Frame(cx + c.x, cy + c.y, true);
        EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
        EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
        // Held on: ignored by the tools until it is released.
        EXPECT_EQ(gBattleUi.overInterface, 1);
        EXPECT_EQ(ai_kernel.gameResult, c.result);
        // A result already on its way keeps its own countdown.
        if (c.result) EXPECT_EQ(ai_kernel.resultCountdown, c.pending ? 199 : 19);
        EXPECT_EQ(gKernel->State(), c.quits ? 1 : before);
        gBattleUi.overInterface = 0;
        mouseState = MouseState{};
    }
}

TEST_F(UiPopup, EscapeClosesThePanelOnceAndTheTitleButtonsDoNotReopenIt) {
    battleUi_OpenOptions();
    keyState[KEY_ESCAPE] = 0x80;
    for (int f = 0; f < 4; ++f) {
        // The whole interface frame is used here, not just the panel, because both the panel and
        // the title buttons look at Escape. The press that closes the panel must not count as a
        // second one that opens GAME OPTIONS in the same frame or while the key stays down.
        battleUi_Frame(nullptr);
        EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE) << f;
        EXPECT_EQ(gBattleUi.tool, TOOL_SELECT) << f;
    }
    keyState[KEY_ESCAPE] = 0;
    // A frame with the key up releases the latch. No panel is open by then, so the next press
    // opens the options.
    battleUi_Frame(nullptr);
    keyState[KEY_ESCAPE] = 0x80;
    battleUi_Frame(nullptr);
    EXPECT_EQ(gBattleUi.popupMode, POPUP_OPTIONS);
    EXPECT_EQ(gBattleUi.tool, TOOL_PANEL);
}

TEST_F(UiPopup, TypedMessagesGoToTheRingAndOnlyTheMessageShowsOnTheLine) {
    const struct {
        int key;
        uint8_t mode, opcode;
        const char* line;
    } cases[] = {{KEY_INSERT, POPUP_MESSAGE, CMD_MESSAGE, "HI "},
                 {KEY_DELETE, POPUP_AI_MESSAGE, CMD_CHEAT_TEXT, "OLD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Both old texts are planted on purpose. STALE must be gone once the panel opens, while
        // OLD must still be on the line after an AI message, which goes to the ring only.
        strcpy(gBattleMessageLine, "OLD");
        strcpy(gBattleUi.typed, "STALE");
        cmd_ResetRing();
        // Forgets the key of the previous case, so that this one counts as a new press.
        gBattleUi.heldKey = 0;
        keyState[c.key] = 0x80;
        battleUi_Keys();
        keyState[c.key] = 0;
        EXPECT_EQ(gBattleUi.popupMode, c.mode);
        EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
        EXPECT_STREQ(gBattleUi.typed, "");
        Grow();
        // Capitals only: the digit types nothing.
        for (int key : {KEY_H, KEY_I, KEY_SPACE, KEY_5, KEY_RETURN}) {
            keyState[key] = 0x80;
            Frame(0, 0);
            const char* title = c.mode == POPUP_MESSAGE ? "SEND MESSAGE" : "SEND AI MESSAGE";
            // The title stands 10 pixels under the panel's top edge: 150 / 2 - 10 = 65 above the
            // centre. It is still drawn in the frame where Return sends the text and closes the
            // panel.
            EXPECT_TRUE(Shows(title, cx, cy - 65, 2, false, true));
            keyState[key] = 0;
            // A frame with the key up separates one letter from the next. After Return the panel
            // is closed and needs none.
            if (key != KEY_RETURN) Frame(0, 0);
        }
        EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
        EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
        EXPECT_STREQ(gBattleMessageLine, c.line);
        const std::vector<uint8_t> ring = Ring();
        // Either message is its opcode, the letters as typed with the trailing space, and a
        // closing zero.
        const std::vector<uint8_t> want = {c.opcode, 'H', 'I', ' ', 0};
        EXPECT_EQ(ring, want);
    }
}

TEST_F(UiPopup, EscapeWhileTypingEndsTheTypingAndSendsNothing) {
    keyState[KEY_INSERT] = 0x80;
    battleUi_Keys();
    keyState[KEY_INSERT] = 0;
    Grow();
    keyState[KEY_A] = 0x80;
    Frame(0, 0);
    keyState[KEY_A] = 0;
    ASSERT_STREQ(gBattleUi.typed, "A");
    keyState[KEY_ESCAPE] = 0x80;
    Frame(0, 0);
    EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
    EXPECT_EQ(gTextEntryActive, 0);
    EXPECT_TRUE(Ring().empty());
    // A digit while a message is typed selects nothing: the key map skips it.
    gBattleUi.popupMode = POPUP_MESSAGE;
    keyState[KEY_ESCAPE] = 0;
    keyState[KEY_1] = 0x80;
    battleUi_Keys();
    EXPECT_NE(gBattleUi.heldKey, KEY_1);
}

// ---- INVENTORY --------------------------------------------------------------------

class UiInventory : public UiPopup {
protected:
    void SetUp() override {
        UiPopup::SetUp();
        ai3D_ClearBridge();
        // No model of an earlier test's heap is left to look at when the
        // building is deleted.
        aiModel_ForgetModels();
        building = new CAIBuilding();
        // Group 2 with four records makes slot 3 the last valid one, and the other three have no
        // object. The slot holds the building's offset, not a pointer.
        BuildingGroup* g = ai3D_Group(2);
        g->count = 4;
        g->slots[3].aiObject = aiRoot_OffsetOf(building);
    }
    void TearDown() override {
        ai3D_ClearBridge();
        UiPopup::TearDown();
    }
    // Occupants in list order, each carrying {kind, count} pairs.
    CAIHuman* Occupant(uint32_t side, std::initializer_list<std::pair<int, uint32_t>> stores) {
        auto* h = new CAIHuman();
        h->state = (h->state & ~kArtefactRelationMask) | (side << kArtefactRelationShift);
        for (auto [kind, count] : stores) h->SetStoreCount(kind, count);
        // Follows the links to the end and adds the human there, so occupants stand in the order
        // of the calls. The tests on taking and putting back depend on that order.
        CAIArtefact** link = &building->occupants;
        while (*link) link = &(*link)->nextInCell;
        *link = h;
        return h;
    }
    void Open() {
        battleUi_OpenInventory(2, 3);
        // Grow stops before the contents are drawn; the extra frame draws them, so a test can look
        // at the cells and buttons right after Open.
        Grow();
        Frame(0, 0);
    }
    // The top-left of the n-th cell shown, for a panel of height h.
    void Cell(int n, int* x, int* y) const {
        *x = cx - 146 + 88 * (n % 4);
        *y = cy - gBattlePopup.inventoryHeight / 2 + 20 + 32 * (n / 4 + 1);
    }
    // As a member it is built before SetUp creates the building and goes only after TearDown, so
    // the AI objects of a test exist within its lifetime.
    AIWorldScope world;
    CAIBuilding* building = nullptr;
};

TEST_F(UiInventory, CountsTheOwnOccupantsCapacityAndTheKindsShown) {
    building->storeCounts[4] = 3;
    building->storeCounts[44] = 1;
    building->storeCounts[45] = 9;  // past the kinds the panel shows
    Occupant(1, {{0, 2}, {4, 1}});
    Occupant(4, {{7, 5}});  // an enemy inside counts for nothing
    Occupant(1, {{9, 7}});
    const struct {
        uint8_t pastoral;
        // Each own soldier has seven places. Two of them give 14, less the 2 + 1 + 7 items they
        // carry. A pastoral battle gives no places, so only the carried items count and the
        // capacity goes below zero.
        int32_t capacity;
    } cases[] = {{0, 14 - 10}, {1, -10}};
    for (const auto& c : cases) {
        gBattleUi.pastoral = c.pastoral;
        ASSERT_TRUE(battleUi_CountStores(building));
        EXPECT_EQ(gBattlePopup.capacity, c.capacity);
        EXPECT_EQ(gBattlePopup.carried[0], 2);
        EXPECT_EQ(gBattlePopup.carried[4], 1);
        EXPECT_EQ(gBattlePopup.carried[7], 0);
        EXPECT_EQ(gBattlePopup.carried[9], 7);
        // A kind is shown when the building or an own occupant has some of it. Kind 7 is carried
        // by the enemy alone and is left out.
        EXPECT_EQ(gBattlePopup.kindsShown, 4);  // 0, 4, 9, 44
        EXPECT_EQ(gBattlePopup.inventoryHeight, 140);
    }
    // A fifth kind starts a second row of four cells, 32 pixels high: 140 + 32 = 172.
    building->storeCounts[20] = 1;
    battleUi_CountStores(building);
    EXPECT_EQ(gBattlePopup.inventoryHeight, 172);
}

TEST_F(UiInventory, ABuildingWithoutHumansInsideClosesTheInventory) {
    // No occupant at all, then a first occupant that is no human.
    battleUi_OpenInventory(2, 3);
    EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
    auto* model = new CAIBuilding();
    building->occupants = model;
    battleUi_OpenInventory(2, 3);
    EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
    // A slot past the group's records or without an object.
    building->occupants = nullptr;
    // With a soldier inside, the building itself no longer gives a reason to refuse. The pairs
    // below can fail only through their group or slot, as the last call with 2, 3 confirms.
    Occupant(1, {});
    for (auto [group, index] : std::vector<std::pair<int, int>>{{2, 4}, {2, 0}, {5, 3}, {-1, 0}}) {
        battleUi_OpenInventory(group, index);
        EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE) << group << " " << index;
    }
    battleUi_OpenInventory(2, 3);
    EXPECT_EQ(gBattleUi.popupMode, POPUP_INVENTORY);
    EXPECT_EQ(gBattleUi.tool, TOOL_PANEL);
}

TEST_F(UiInventory, AnEmptyStoreShowsNoStoresHereOnAPanelOf140) {
    Occupant(1, {});
    Open();
    EXPECT_EQ(gBattleUi.popupHeight, 140);
    EXPECT_TRUE(Shows("NO STORES HERE", cx, cy + 25, 2, false, true));
    EXPECT_TRUE(Shows("INVENTORY", cx, cy + 10 - 70, 2, false, true));
    EXPECT_FALSE(Shows("CAPACITY", cx - 188, cy + 70 - 50, 0, false, false));
    EXPECT_EQ(Count(454), 1);
}

// The capacity stands a space after its word, not run into it.
TEST_F(UiInventory, TheCapacityStandsASpaceAfterItsWord) {
    building->storeCounts[5] = 4;
    Occupant(1, {{2, 1}});
    Open();
    const int h = gBattleUi.popupHeight;
    ASSERT_TRUE(Shows("CAPACITY", cx - 188, cy + h / 2 - 50, 0, false, false));
    const int after = cx - 188 + battleUi_TextWidthLarge("CAPACITY", false);
    // One soldier with one item has 7 - 1 = 6 places left.
    EXPECT_TRUE(Shows("6", after + battleUi_TextWidthLarge(" ", false), cy + h / 2 - 50, 0, true, false));
    EXPECT_FALSE(Shows("6", after, cy + h / 2 - 50, 0, true, false));
}

TEST_F(UiInventory, TakingSkipsAFullOccupantAndPuttingBackReturnsTheItem) {
    building->storeCounts[5] = 4;
    // 4 + 3 items fill all seven places. As this occupant is first in the list, taking has to pass
    // over him to reach the next.
    CAIHuman* full = Occupant(1, {{2, 4}, {3, 3}});
    CAIHuman* roomy = Occupant(1, {{2, 1}});
    Open();
    // Kinds 2, 3 and 5 in that order; 5 is the third cell.
    int x, y;
    // Three kinds need one row, so the panel is 140 high and this cell lies at cx - 146 + 176 = cx
    // + 30 and cy - 70 + 20 + 32 = cy - 18.
    Cell(2, &x, &y);
    EXPECT_TRUE(Shows("4", x - 2, y, 1, true, false));
    EXPECT_EQ(Find(617 + 5)->x, x);
    Frame(x + 32, y);
    EXPECT_EQ(Count(455), 1);  // the take button lit under the pointer
    Frame(x + 32, y, true);
    EXPECT_EQ(full->stores[5], 0u);
    EXPECT_EQ(roomy->stores[5], 1u);
    EXPECT_EQ(building->storeCounts[5], 3);
    EXPECT_EQ(gBattlePopup.carried[5], 1);
    EXPECT_EQ(gBsndRecord.slotPlays[1], 1);
    Frame(x + 32, y);
    // Put back: the first own occupant carrying the kind.
    Frame(x + 49, y + 27, true);
    EXPECT_EQ(roomy->stores[5], 0u);
    EXPECT_EQ(building->storeCounts[5], 4);
    Frame(x + 49, y + 27);
    // Put back kind 2 from the first cell: the full occupant gives it.
    Cell(0, &x, &y);
    Frame(x + 40, y + 24, true);
    // Both soldiers carry kind 2, but only the first in the list gives one up. The building had
    // none of it before, so its count starts from zero.
    EXPECT_EQ(full->stores[2], 3u);
    EXPECT_EQ(building->storeCounts[2], 1);
}

TEST_F(UiInventory, AHeldButtonRepeatsFromTheEighthFrameAndStopsWhenItIsNoLongerShown) {
    building->storeCounts[1] = 12;
    CAIHuman* h = Occupant(1, {});
    Occupant(1, {});
    Open();
    int x, y;
    Cell(0, &x, &y);
    std::vector<int> takenOn;
    // Runs well past the last possible take, so the frames after the stock is empty are tested as
    // well.
    for (int f = 0; f < 30; ++f) {
        const int32_t before = building->storeCounts[1];
        Frame(x + 40, y + 4, true);
        if (building->storeCounts[1] != before) takenOn.push_back(f);
        ASSERT_GE(building->storeCounts[1], 0);
    }
    // Fourteen places among two soldiers, twelve items: the stock runs out.
    EXPECT_EQ(takenOn, (std::vector<int>{0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // The first soldier is filled to his seven places before the second gets the other five.
    EXPECT_EQ(h->stores[1], 7u);
    EXPECT_EQ(Count(455) + Count(457), 0);
    // Putting back runs out at nothing carried, never below.
    Frame(0, 0);
    // Twelve items go back on the press and on the eighth to eighteenth frames of holding; the
    // remaining 22 frames must change nothing.
    for (int f = 0; f < 40; ++f) Frame(x + 40, y + 24, true);
    EXPECT_EQ(h->stores[1], 0u);
    EXPECT_EQ(building->storeCounts[1], 12);
    EXPECT_EQ(gBattlePopup.carried[1], 0);
}

TEST_F(UiInventory, NoTakeInAPastoralBattleAndNeitherButtonInANetworkedOne) {
    building->storeCounts[1] = 5;
    CAIHuman* h = Occupant(1, {});
    gBattleUi.pastoral = 1;
    Open();
    EXPECT_EQ(gBattlePopup.capacity, 0);
    EXPECT_EQ(Count(455) + Count(457), 0);
    // What is carried still goes back; the capacity counts it off.
    h->SetStoreCount(1, 2);
    // Carried items and capacity are counted again in every frame, so a store changed behind the
    // panel's back shows up in the next one: no places less two items gives -2.
    Frame(0, 0);
    EXPECT_EQ(gBattlePopup.capacity, -2);
    EXPECT_EQ(Count(455) + Count(457), 0);
    EXPECT_EQ(Count(458), 1);
    gBattleUi.pastoral = 0;
    cmd_SetNetworked(true);
    int x, y;
    Cell(0, &x, &y);
    Frame(x + 40, y + 4, true);
    Frame(x + 40, y + 24);
    Frame(x + 40, y + 24, true);
    // 455 and 457 are the take button with and without the pointer on it. In a networked battle
    // neither button is drawn, and pressing where they would be leaves the stores as they were.
    EXPECT_EQ(Count(455) + Count(456) + Count(457) + Count(458), 0);
    EXPECT_EQ(building->storeCounts[1], 5);
    EXPECT_EQ(gBattlePopup.carried[1], 2);
}

TEST_F(UiInventory, TheExitButtonOrdersTheSoldiersOut) {
    Occupant(1, {});
    Open();
    const int ex = cx + 160, ey = cy + 70 - 54;
    Frame(ex + 31, ey + 31);
    EXPECT_EQ(Count(453), 1);
    Frame(ex + 31, ey + 31, true);
    EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
    EXPECT_EQ(gBattleUi.overInterface, 1);
    const std::vector<uint8_t> ring = Ring();
    // Two commands: the target with its opcode and a four-byte offset, then the order with twelve
    // bytes. The offset is put together from its lowest byte upwards.
    ASSERT_EQ(ring.size(), 5u + 12u);
    EXPECT_EQ(ring[0], CMD_TOGGLE_TARGET);
    uint32_t offset = 0;
    for (int i = 0; i < 4; ++i) offset |= uint32_t(ring[size_t(1 + i)]) << (8 * i);
    EXPECT_EQ(offset, aiRoot_OffsetOf(building));
    EXPECT_EQ(ring[5], CMD_ORDER);
    EXPECT_EQ(ring[6], 14);
    EXPECT_EQ(ring[15] | ring[16] << 8, 0x7FFF);
}

TEST_F(UiInventory, TheInventoryClosesWhenItsBuildingIsGone) {
    Occupant(1, {});
    const struct {
        const char* what;
        bool deleteObject;
    } cases[] = {{"slot emptied", false}, {"object deleted", true}};
    // The case that deletes the building has to stay last, because Open needs a living building.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        ASSERT_EQ(gBattleUi.popupMode, POPUP_INVENTORY);
        // Kept so that the emptied slot can be filled again below; otherwise the second case could
        // not open the inventory.
        const uint32_t offset = ai3D_Group(2)->slots[3].aiObject;
        if (c.deleteObject) {
            // Unlinked first, so that the building has an empty occupant list when it is deleted.
            building->occupants = nullptr;
            delete building;
        } else {
            ai3D_Group(2)->slots[3].aiObject = 0;
        }
        Frame(0, 0);
        EXPECT_EQ(gBattleUi.popupMode, POPUP_NONE);
        EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
        ai3D_Group(2)->slots[3].aiObject = offset;
    }
}

TEST_F(UiInventory, OccupiedBuildingsOnScreenGetTheStoreIcon) {
    BuildingGroup* g = ai3D_Group(2);
    const struct {
        int index;
        uint32_t flags;
        int32_t x, y, size;
        bool icon;
    } cases[] = {
        {0, 1, 100, 200, 10, true},
        {1, 0, 150, 200, 10, false},  // nobody inside
        {2, 1, 200, 200, 0, false},   // not drawn this frame
        {3, 3, 250, 120, 1, true},
    };
    for (const auto& c : cases) {
        g->slots[c.index].flags = c.flags;
        g->instances[c.index].labelX = c.x;
        g->instances[c.index].labelY = c.y;
        g->instances[c.index].labelSize = c.size;
    }
    // A building in another group shows that the search does not stop at group 2.
    ai3D_Group(4)->count = 1;
    ai3D_Group(4)->slots[0].flags = 1;
    ai3D_Group(4)->instances[0].labelSize = 4;
    battleUi_MarkStoreBuildings();
    std::vector<int> listed;
    for (int i = 0; i < battleUi_StoreBuildingCount(); ++i) listed.push_back(battleUi_StoreBuilding(i));
    // An entry packs the group above the low eight bits and the slot into them: group 2, slot 3 is
    // 515. Asking past the end of the list gives -1.
    EXPECT_EQ(listed, (std::vector<int>{2 << 8 | 0, 2 << 8 | 3, 4 << 8 | 0}));
    EXPECT_EQ(battleUi_StoreBuilding(3), -1);
    EXPECT_EQ(Count(406), 3);
    EXPECT_EQ(Find(406, 0)->x, 100);
    // The icon stands above the label by the label's size: 200 - 10 = 190, and for the other 120 -
    // 1 = 119.
    EXPECT_EQ(Find(406, 0)->y, 190);
    EXPECT_EQ(Find(406, 1)->y, 119);
    EXPECT_FLOAT_EQ(Find(406, 0)->depth, 1.0f);
    // Rebuilt each frame.
    g->slots[0].flags = 0;
    battleUi_MarkStoreBuildings();
    EXPECT_EQ(battleUi_StoreBuildingCount(), 2);
}

}  // namespace
