// battle_ui_frame.cpp -- the battle interface's frame, its set-up, the
// title buttons, the keys and the balance bar.
#include "battle/battle_ui_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_world.h"
#include "battle/battle_commands.h"
#include "battle/battle_fx.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_camera.h"
#include "battle/battle_ui_forces.h"
#include "battle/battle_ui_popup.h"
#include "battle/battle_ui_radar.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_text.h"
#include "battle/battle_ui_tools.h"
#include "battle/battle_ui_world.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/camera.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "gfx2d/font.h"
#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"

namespace {
bool sDeveloperText = false;
}  // namespace

void battleUi_SetDeveloperText(bool on) { sDeveloperText = on; }

// The renderer's name as the GL reports it (the driver, or the software
// rasteriser standing in for one), which is what a developer looking at a
// slow or wrong frame wants to know; a GL that names none gets the plain
// words.
static const char* BattleRendererName() {
    const GLubyte* name = gGl.GetString ? gGl.GetString(GL_RENDERER) : nullptr;
    return name && *name ? reinterpret_cast<const char*>(name) : "OpenGL Renderer";
}

bool battleUi_DeveloperText() { return sDeveloperText; }

namespace {

constexpr int16_t kPanelHeight = 131;
constexpr int16_t kDefaultShape = 4;
constexpr int kPastoralDrama = 3;
constexpr int kEveryMenu = 4;
int32_t sBar = 0;           // the balance bar's shown value, pixels
uint8_t sEscapeLatch = 0;   // Escape's action ran and it is still held

bool Held(int key) { return (keyState[key] & 0x80) != 0; }
float Width() { return gScreen_viewport.width; }
float Height() { return gScreen_viewport.height; }

bool LeftPress() { return mouseState.leftHeld && mouseState.leftChanged; }
bool PointerIn(int x0, int x1, int y0, int y1) {
    return gBattleUi.pointerX >= x0 && gBattleUi.pointerX <= x1 && gBattleUi.pointerY >= y0 &&
           gBattleUi.pointerY <= y1;
}

void OrderMenus() {
    const uint8_t bits = gBattleUi.menuBits;
    const bool formations = (bits & 0x02) ||
                            ((bits & 0x01) && gUiSelection.vehicles == 0 && gUiSelection.selected >= 6);
    if (bits & 0x01) battleUi_DrawOrderMenu(1);
    if (formations) battleUi_DrawOrderMenu(2);
    if (bits & 0x04) battleUi_DrawOrderMenu(3);
    if (bits & 0x08) battleUi_DrawOrderMenu(kEveryMenu);
}

// The key of the map that acts once per press: its action runs when it is
// down and is not the held-key code, which it then becomes.
bool Pressed(int key) {
    if (!Held(key) || gBattleUi.heldKey == key) return false;
    gBattleUi.heldKey = int16_t(key);
    return true;
}

}  // namespace

void battleUi_ClearSmoothedBar() { sBar = 0; }

namespace {
char sStatusLine[96];
}  // namespace

void battleUi_SetStatusLine(const char* text) {
    snprintf(sStatusLine, sizeof sStatusLine, "%s", text ? text : "");
}

bool battleUi_EscapeOnce() {
    if (!Held(KEY_ESCAPE) || sEscapeLatch) return false;
    sEscapeLatch = 1;
    return true;
}

void battleUi_Init() {
    battleUi_ClearGroups();
    gBattleMessageLine[0] = 0;
    sStatusLine[0] = 0;
    gBattleUi = {};
    gBattleUi.pastoral = ai_GetDrama() == kPastoralDrama ? 1 : 0;
    battleUi_ResetPopup();
    battleUi_LoadSettings();
    battleUiWorld_Install();
    mouseState.leftHeld = mouseState.leftChanged = 0;
    battleUiForces_Install();
    battleUi_ResetPortraits();
    r3d_LoadSprites();
    // Flags zeroed, counts 0, groups empty, the army list built.
    battleUi_ResetSelection();
    battleUi_ResetArmyPage();
    draw2d_InitFont();
    gBattleUi.tool = TOOL_SELECT;
    gBattleUi.pointerShape = kDefaultShape;
    battleUi_ResetTools();
    battleUi_ResetCameraControl();
    // A key already down when the battle starts is no press.
    sEscapeLatch = Held(KEY_ESCAPE) ? 1 : 0;
    fx_Init();
}

void battleUi_DrawPanelBackground() {
    r3d_SetOverlayLayer(0.25f);
    r3d_QueueSprite(0, 0.0f, 0.0f, SPRITE_ALPHA_TEST, 0);
    gBattleUi.panelBottom = kPanelHeight;
}

void battleUi_TitleButtons() {
    if (!Held(KEY_ESCAPE)) sEscapeLatch = 0;
    if (gBattleUi.tool == TOOL_PANEL) return;
    const int b = gBattleUi.panelBottom;
    if (LeftPress() && PointerIn(3, 19, b - 19, b - 3)) gBattleUi.panelsHidden ^= 1;
    const bool escape = Held(KEY_ESCAPE) && !sEscapeLatch;
    if ((LeftPress() && PointerIn(3, 19, 3, 19)) || escape) {
        if (gBattleUi.popupMode != 0) battleUi_ClosePopup();
        else battleUi_OpenOptions();
        if (escape) sEscapeLatch = 1;
    }
    if (mouseState.leftHeld || Held(KEY_ESCAPE)) {
        if (PointerIn(111, 126, b - 19, b - 3)) ai3D_SetRadarScale(ai3D_RadarScale() * 0.95f);
        else if (PointerIn(111, 126, 3, 19)) ai3D_SetRadarScale(ai3D_RadarScale() * 1.05f);
    }
}

void battleUi_Keys() {
    if (gBattleUi.heldKey != 0 && !Held(gBattleUi.heldKey)) gBattleUi.heldKey = 0;
    if (gBattleUi.popupMode == 0 && Pressed(KEY_SPACE)) battleUi_SpaceKey();
    if (gBattleUi.popupMode == 0 && (Pressed(KEY_INSERT) || Pressed(KEY_DELETE))) {
        gBattleUi.popupMode = gBattleUi.heldKey == KEY_INSERT ? POPUP_MESSAGE : POPUP_AI_MESSAGE;
        battleUi_BeginMessage();
    }
    // The digits of a message being typed select nothing.
    static const int kDigits[kUiGroups] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0};
    for (int i = 0; i < kUiGroups && gBattleUi.popupMode == 0; ++i)
        if (Pressed(kDigits[i])) battleUi_DigitKey(i, battleUi_OpenArmyPage());
    if (Pressed(KEY_PRIOR) || Pressed(KEY_NEXT)) r3d_HudHook();
    battleUi_ToolKeys();
}

int32_t battleUi_BalanceTarget(int32_t length, uint32_t al, uint32_t bl, uint32_t ao, uint32_t bo) {
    // A side with no strength at all (nobody left, or nobody at the start)
    // gives 0 rather than a division by zero.
    if (ao + al == 0 || bo + bl == 0) return 0;
    const double t = 2.0 * double(length) * double(al) / double(ao + al) * double(bo) / double(bo + bl);
    const int32_t target = num_TruncToInt(t);
    return target < 0 ? 0 : target > length ? length : target;
}

void battleUi_DrawBalanceBar() {
    const int32_t local = ai_GetHumanPlayer();
    uint32_t al = 0, bl = 0, ao = 0, bo = 0;
    for (uint32_t p = 0; p < ai_kernel.playerCount; ++p) {
        const aiWorld_Side* side = aiWorld_GetSide(int32_t(p));
        if (!side) continue;
        const uint32_t a = side->soldiers.current + side->leaders.current;
        const uint32_t b = side->soldiers.initial + side->leaders.initial;
        if (int32_t(p) == local) al += a, bl += b;
        else ao += a, bo += b;
    }
    const int32_t length = num_TruncToInt(Width() - 120.0f);
    const int32_t margin = num_TruncToInt(Width() - float(length)) / 2;
    battleUi_StepBalanceBar(battleUi_BalanceTarget(length, al, bl, ao, bo), length, margin);
}

int32_t battleUi_StepBalanceBar(int32_t target, int32_t length, int32_t margin) {
    if (sBar == 0) sBar = target;
    else if (sBar < target) ++sBar;
    else if (sBar > target) --sBar;
    r3d_SetOverlayLayer(0.2f);
    for (int32_t y = num_TruncToInt(Height() - 4.0f); float(y) < Height(); ++y) {
        r3d_QueueLine(float(margin), float(y), float(margin + sBar), float(y), 0xFFFFFF);
        r3d_QueueLine(float(margin + sBar), float(y), float(margin + length), float(y), 0xFF0000);
    }
    return sBar;
}

void battleUi_CallHudHook() { r3d_HudHook(); }

void battleUi_Frame(void* terrainGrid) {
    gBattleUi.randomFraction = float(crand_Next()) * (1.0f / 32768.0f);
    gBattleUi.terrainGrid = terrainGrid;
    r3d_ClearOverlay();
    gBattleUi.pointerX = int16_t(mouseState.x + 2);
    gBattleUi.pointerY = int16_t(mouseState.y + 1);
    gBattleUi.panelBottom = 0;
    if (gBattleUi.selectionChanged) {
        battleUi_DropDeadFromSelection();
        gBattleUi.selectionChanged = 0;
    }
    battleUi_DrawPanelBackground();
    battleUi_DrawLeaderBar();
    if (gBattleUi.popupMode != 0) battleUi_PopupPanel();
    battleUi_TitleButtons();
    if (!gBattleUi.panelsHidden) {
        battleUi_DrawArmyPanel();
        OrderMenus();
    }
    if (gCamera.camSubject >= 0) battleUi_DrawSubjectPanel();
    if (gBattleUi.tool == TOOL_SELECT || gBattleUi.tool == TOOL_PANEL) battleUi_DrawSelectionStrip();
    // The right button turns the camera; the frames of its press and release
    // still reach the tool.  Nothing on the popup reaches the world behind
    // it: a message leaves the tool as it was, and a selection emptied
    // while a panel is open gives the Select tool back.
    if (!gBattleUi.overInterface && !battleUi_PointerOverPopup() &&
        (!mouseState.rightHeld || mouseState.rightChanged))
        battleUi_ToolHandler();
    if (gBattleUi.tool != TOOL_PANEL) battleUi_Keys();
    if (!mouseState.leftHeld) gBattleUi.overInterface = 0;
    battleUi_DrawHealthBars();
    battleUi_MarkStoreBuildings();
    if (!gCamera.camLock && gBattleUi.popupMode != 1)
        battleUi_CameraControl(battleUi_PickedCharacter(), mouseState.rightHeld && mouseState.rightChanged);
    battleUi_DrawCameraCaption();
    fx_AmbientSounds(gBattleUi.randomFraction);
    battleUi_DrawPointer();
    battleUi_DrawTextLarge(int(Width()) - 60, int(Height()) - 40, gBattleMessageLine, 1, false, false);
    if (sStatusLine[0]) battleUi_DrawText(int(Width()) / 2, int(Height()) / 3, sStatusLine, 2, false);
    // The build line and the renderer's name are for the developers: a
    // player's battle shows neither.
    if (sDeveloperText) battleUi_DrawText(100, int(Height()) - 20, ai_FormatCreditLine(), 0, false);
    battleUi_TooltipTick();
    if (sDeveloperText) {
        // A long name starts further left, so that it ends inside the view.
        const char* renderer = BattleRendererName();
        const int x = std::min(int(Width()) - 100, int(Width()) - 4 - battleUi_TextWidth(renderer, false));
        battleUi_DrawText(x, 10, renderer, 0, false);
    }
    fx_Update();
    if (!cmd_IsNetworked()) cmd_LocalTick();
    battleUi_CallHudHook();
    if (!gBattleUi.pastoral) battleUi_DrawBalanceBar();
    if (Held(KEY_LCONTROL) && Held(KEY_C) && ai_kernel.cheatMode && ai3D_CharacterCount() > 0)
        gCamera.camSubject = (gCamera.camSubject + 1) % ai3D_CharacterCount();
    // The radar's dots round the view the scene was drawn from. Queued by the
    // scene they were cleared away with the list above before any flush; and
    // queued last, a full radar (up to 256 blips) cannot crowd the panels,
    // the text or the pointer out of the list's 800 items.
    battleUi_DrawRadar(&gCamera.display.frame);
}
