// The battle interface's frame: what it queues, the balance bar, the title
// buttons' Escape latch and keys that act once per press.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_frame.h"
#include "battle/tests/no_ai_world.h"
#include "battle/battle_ui_forces.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_tools.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/gl_fake.h"
#include "engine3d/math3d.h"
#include "engine3d/overlay.h"
#include "engine3d/timed_event.h"
#include "engine3d/r3d.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

namespace {

class UiFrame : public ::testing::Test {
protected:
    void SetUp() override {
        SetDisplayMode();
        draw2d_InitFont();
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        gBattleUi = {};
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.pointerShape = 4;
        battleUi_ClearSmoothedBar();
        bsnd_ResetRecord();
        cmd_ResetRing();
        cmd_SetNetworked(false);
        noAiWorld_Reset();
        // What the forces and tools tests leave behind (an army page open, a
        // selection, a tool's state, portraits, overlay layers) would change
        // the panel and the items a frame queues.
        battleUi_ResetSelection();
        battleUi_ResetArmyPage();
        battleUi_ResetTools();
        gPortraits = {};
        gOverlay.layerCount = 0;
        gOverlay.currentLayer = -1;
        // Escape's latch from an earlier test goes with Escape up.
        battleUi_TitleButtons();
        r3d_ClearOverlay();
    }
    void TearDown() override {
        memset(keyState, 0, sizeof keyState);
        r3d_ClearOverlay();
    }
    static int Lines(int32_t colour) {
        int n = 0;
        for (int i = 0; i < gOverlay.itemCount; ++i)
            n += gOverlay.items[i].kind == OVERLAY_LINE && gOverlay.items[i].flags == colour;
        return n;
    }
};

TEST_F(UiFrame, TheBalanceTargetIsTheOwnShareScaledByTheStartingOdds) {
    struct Case {
        const char* what;
        uint32_t al, bl, ao, bo;
        int32_t target;
    } cases[] = {
        {"equal start, half left each: the middle", 50, 100, 50, 100, 260},
        {"equal start, a quarter own", 25, 100, 75, 100, 130},
        {"outnumbered three to one at the start", 25, 100, 75, 300, 195},
        {"outnumbered and alone on the field: held to the bar's end", 100, 100, 0, 300, 520},
        {"nobody left anywhere", 0, 100, 0, 100, 0},
        {"nobody at the start", 10, 0, 10, 0, 0},
        {"only the own side left", 40, 100, 0, 100, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(battleUi_BalanceTarget(520, c.al, c.bl, c.ao, c.bo), c.target);
    }
}

TEST_F(UiFrame, TheBarShowsItsFirstTargetAtOnceThenGlidesAPixelAFrame) {
    EXPECT_EQ(battleUi_StepBalanceBar(300, 520, 60), 300);
    EXPECT_EQ(battleUi_StepBalanceBar(250, 520, 60), 299);
    EXPECT_EQ(battleUi_StepBalanceBar(400, 520, 60), 300);
    // Four rows at the bottom, each a white and a red line.
    EXPECT_EQ(Lines(0xFFFFFF), 12);
    EXPECT_EQ(Lines(0xFF0000), 12);
    const OverlayItem& white = gOverlay.items[gOverlay.itemCount - 2];
    EXPECT_EQ(white.v.ends[0], 60);
    EXPECT_EQ(white.v.ends[2], 360);
    EXPECT_EQ(white.v.ends[1], 479);
}

TEST_F(UiFrame, AFrameQueuesThePanelAndNoBarInAPastoralBattle) {
    gBattleUi.pastoral = 1;
    battleUi_Frame(nullptr);
    ASSERT_GT(gOverlay.itemCount, 0);
    EXPECT_EQ(gOverlay.items[0].kind, 0);
    EXPECT_EQ(gOverlay.items[0].depth, 0.25f);
    // The panel, then the row of army tabs under it.
    EXPECT_EQ(gBattleUi.panelBottom, 131 + 19);
    EXPECT_EQ(Lines(0xFFFFFF) + Lines(0xFF0000), 0);
    gBattleUi.pastoral = 0;
    battleUi_Frame(nullptr);
    EXPECT_EQ(Lines(0xFF0000), 4);
}

Matrix4 gBlipFrame;
int gBlipCount = 1;
int Blips() { return gBlipCount; }
void TheBlip(int, int32_t* marker, const Matrix4** frame) {
    *marker = 0xFF3008;
    *frame = &gBlipFrame;
}

struct RadarWorld {
    explicit RadarWorld(int blips) {
        gBlipCount = blips;
        calls.radarCount = Blips;
        calls.radarEntry = TheBlip;
        ai3D_SetWorldCalls(&calls);
        gCamera.display.frame = gMath3dIdentity;
        gBlipFrame = gMath3dIdentity;
        gBlipFrame.m[3][2] = 50.0f;
    }
    ~RadarWorld() { ai3D_SetWorldCalls(nullptr); }
    Ai3dWorldCalls calls{};
};

int Markers() {
    int n = 0;
    for (int i = 0; i < gOverlay.itemCount; ++i) n += gOverlay.items[i].kind == OVERLAY_MARKER;
    return n;
}

// The radar's dots are queued by the frame after it clears the list, so the
// flush draws them: an enemy 50 units ahead of the view lies 24 radar pixels
// above the radar's middle, in its side's colour.
TEST_F(UiFrame, TheRadarShowsItsDotsAfterTheClear) {
    RadarWorld world(1);
    r3d_QueueMarker(1, 1, 0x123456);  // a dot of an earlier frame: cleared
    battleUi_Frame(nullptr);
    ASSERT_EQ(Markers(), 1);
    for (int i = 0; i < gOverlay.itemCount; ++i) {
        const OverlayItem& item = gOverlay.items[i];
        if (item.kind != OVERLAY_MARKER) continue;
        EXPECT_EQ(item.flags, 0xFF3008);
        EXPECT_EQ(item.x, 64);
        EXPECT_EQ(item.y, 40);
        EXPECT_EQ(item.depth, 0.15f);
    }
}

// The radar takes what room the list has left after the interface: with more
// blips than the list holds, the panels, text and pointer are still queued.
TEST_F(UiFrame, AFullRadarCrowdsOutNothingOfTheInterface) {
    battleUi_Frame(nullptr);
    const int alone = gOverlay.itemCount;
    r3d_ClearOverlay();
    {
        RadarWorld world(kOverlayMaxItems);
        battleUi_Frame(nullptr);
    }
    EXPECT_EQ(gOverlay.itemCount - Markers(), alone);
    EXPECT_EQ(Markers(), kOverlayMaxItems - alone);
}

// Four hundred soldiers selected on the screen, each a health bar of four
// items: the bars alone would fill the list.  They stop whole, short of the
// room the frame needs after them, so the pointer, a full message line and
// the balance bar are still queued and nothing is refused.
int Crowd() { return 400; }
bool CrowdActor(int n, BattleUiActor* out) {
    *out = BattleUiActor{UI_SOLDIER, uint32_t(n), UI_SIDE_OWN, nullptr, 0, n / 25, n % 25, 25};
    return true;
}
void CrowdLabel(int n, int* x, int* y, int* size) {
    *x = 140 + 25 * (n % 20);
    *y = 60 + 20 * (n / 20);
    *size = 12;
}
int NoArmies(BattleUiArmy*, int) { return 0; }
int NoSlotActors(const void*, int, int*, int) { return 0; }
const BattleUiWorld kCrowd = {Crowd, Crowd, CrowdActor, CrowdLabel, NoArmies, NoSlotActors};

TEST_F(UiFrame, ManyHealthBarsLeaveRoomForThePointerTheMessageLineAndTheBalanceBar) {
    battleUi_SetWorld(&kCrowd);
    battleUi_ResetSelection();
    for (int n = 0; n < 400; ++n) ai3D_Character(n)->health = 10.0f;
    memset(gBattleMessageLine, 'M', sizeof gBattleMessageLine - 1);
    mouseState.x = 300, mouseState.y = 200;
    battleUi_Frame(nullptr);
    const int alone = gOverlay.itemCount;
    for (int n = 0; n < 400; ++n) battleUi_Flags(n) |= kUiSelected;
    battleUi_Frame(nullptr);
    battleUi_ResetSelection();
    battleUi_SetWorld(nullptr);
    gBattleMessageLine[0] = 0;

    EXPECT_EQ(gOverlay.itemWarned, 0) << "an item was refused";
    const int bars = Lines(0x404040) / 2;
    EXPECT_GT(bars, 100);
    EXPECT_EQ(Lines(0x404040), Lines(0x00C000)) << "a bar without its colour";
    EXPECT_EQ(gOverlay.itemCount, alone + 4 * bars) << "something of the frame crowded out";
    EXPECT_LE(gOverlay.itemCount, kOverlayMaxItems);
    int pointers = 0;
    for (int i = 0; i < gOverlay.itemCount; ++i)
        pointers += gOverlay.items[i].kind == 386 + gBattleUi.pointerShape && gOverlay.items[i].depth == 0.2f;
    EXPECT_EQ(pointers, 1);
    EXPECT_EQ(Lines(0xFF0000), 4) << "the balance bar";
}

// The renderer's name and the build line at the screen's edges are
// developer text: only the "-devtext" switch puts them on a battle screen.
// The name is the one the GL reports; a GL that names nothing gets the
// plain words.
TEST_F(UiFrame, TheRendererNameAndBuildLineShowOnlyUnderTheDeveloperSwitch) {
    glFake_Install();
    struct Text {
        int count, left, right;  // right: where the rightmost letter ends
    };
    const auto textAt = [](int top, int bottom, int left) {
        Text t{0, 640, -1};
        for (int i = 0; i < gOverlay.itemCount; ++i)
            if (gOverlay.items[i].kind >= 0 && gOverlay.items[i].y >= top && gOverlay.items[i].y < bottom &&
                gOverlay.items[i].x >= left) {
                ++t.count;
                t.left = std::min(t.left, gOverlay.items[i].x);
                t.right = std::max(t.right, gOverlay.items[i].x + r3d_SpriteWidth(gOverlay.items[i].kind));
            }
        return t;
    };
    const auto letters = [](const char* text) {
        int n = 0;
        for (const char* c = text; *c; ++c) n += *c != ' ';
        return n;
    };
    const struct {
        const char* reported;
        const char* shown;
    } cases[] = {
        {"softpipe", "softpipe"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
        {"", "OpenGL Renderer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        glFake_SetRenderer(c.reported);
        r3d_ClearOverlay();
        battleUi_Frame(nullptr);
        const Text plainTop = textAt(0, 24, 300), plainBottom = textAt(455, 470, 100);
        r3d_ClearOverlay();
        battleUi_SetDeveloperText(true);
        battleUi_Frame(nullptr);
        const Text devTop = textAt(0, 24, 300), devBottom = textAt(455, 470, 100);
        battleUi_SetDeveloperText(false);
        EXPECT_EQ(plainTop.count, 0);
        EXPECT_EQ(devTop.count, letters(c.shown)) << "the renderer's name drawn";
        // 100 from the right edge, or further left for a long one.
        EXPECT_LE(devTop.left, 540);
        EXPECT_LE(devTop.right, 640);
        EXPECT_GE(devBottom.count - plainBottom.count, 10) << "the build line drawn";
    }
    gl_UseLibrary();
}

TEST_F(UiFrame, EscapeHeldForSeveralFramesActsOnce) {
    gBattleUi.popupMode = 2;
    keyState[KEY_ESCAPE] = 0x80;
    battleUi_TitleButtons();
    EXPECT_EQ(gBattleUi.popupMode, 0);
    // Still held: the latch keeps GAME OPTIONS from opening.
    gBattleUi.popupMode = 3;
    battleUi_TitleButtons();
    EXPECT_EQ(gBattleUi.popupMode, 3);
    keyState[KEY_ESCAPE] = 0;
    battleUi_TitleButtons();
    keyState[KEY_ESCAPE] = 0x80;
    battleUi_TitleButtons();
    EXPECT_EQ(gBattleUi.popupMode, 0);
}

TEST_F(UiFrame, AKeyActsOncePerPressAndTheHideButtonToggles) {
    gBattleUi.tool = TOOL_MOVE;
    keyState[KEY_SPACE] = 0x80;
    for (int i = 0; i < 3; ++i) battleUi_Keys();
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
    EXPECT_EQ(gBsndRecord.plays, 1);
    keyState[KEY_SPACE] = 0;
    battleUi_Keys();
    EXPECT_EQ(gBattleUi.heldKey, 0);

    gBattleUi.panelBottom = 131;
    gBattleUi.pointerX = 10, gBattleUi.pointerY = 120;
    mouseState.leftHeld = mouseState.leftChanged = 1;
    battleUi_TitleButtons();
    EXPECT_EQ(gBattleUi.panelsHidden, 1);
    mouseState.leftChanged = 0;
    battleUi_TitleButtons();
    EXPECT_EQ(gBattleUi.panelsHidden, 1);
}

}  // namespace
