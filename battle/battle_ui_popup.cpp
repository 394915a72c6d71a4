// battle_ui_popup.cpp -- the popup panel's state, its opening calls, the
// frame and background, the growth, GAME OPTIONS and the typed messages.
// The INVENTORY's counts and clicks are in battle_ui_popup_stores.cpp.
#include "battle/battle_ui_popup.h"

#include <cstring>

#include "ai/runtime/ai_settings.h"
#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_frame.h"
#include "battle/battle_ui_popup_internal.h"
#include "battle/battle_ui_text.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/sprite_draw.h"
#include "gfx2d/text_entry.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/sound/battle_sound.h"

BattlePopup gBattlePopup;
float gBattleMusicLevel = 1.0f;
float gBattleBrightness = 1.0f;

namespace {

constexpr int kStartSize = 70;
constexpr int kFullWidth = 440;
constexpr int kOptionsHeight = 323;
constexpr int kMessageHeight = 150;
constexpr int16_t kDefaultShape = 4;
constexpr float kFrameLayer = 0.092f;
constexpr float kContentLayer = 0.5f;
constexpr float kSliderStep = 0.04f;
constexpr int kTextBoxHeight = 23;

// The corner and edge pieces of the frame, and the background's sprite.
enum : int32_t {
    kTopLeft = 442,
    kTop = 443,
    kTopRight = 444,
    kLeft = 445,
    kRight = 446,
    kBottomLeft = 447,
    kBottom = 448,
    kBottomRight = 449,
    kBackground = 450,
    kKnob = 451,
    kTrack = 452,
};
constexpr int kPieceWidth = 59;
constexpr int kPieceHeight = 56;
// The cloth goes down solid: blended by the sprites' rule (source times the
// target's alpha plus the target less the source) a cloth dark enough to
// read the rows on only ever lightened the scene a shade, and the rows
// stood on the battlefield itself.
constexpr int32_t kSolid = 0;
constexpr float kBackgroundDepth = 0.95f;

int Cx() { return gBattleUi.popupCentreX; }
int Cy() { return gBattleUi.popupCentreY; }

int TargetHeight() {
    switch (gBattleUi.popupMode) {
    case POPUP_OPTIONS: return kOptionsHeight;
    case POPUP_INVENTORY: return gBattlePopup.inventoryHeight;
    default: return kMessageHeight;
    }
}

void StartGrowing() {
    gBattleUi.popupWidth = kStartSize;
    gBattleUi.popupHeight = kStartSize;
}

// The cloth: its sprite stretched over the panel as one solid picture, on
// a layer under the frame and the rows and over the markers in the view.
void Background(float x, float y, float w, float h) {
    const SpriteDef* def = sprite_Def(kBackground);
    if (!def) return;
    float st[4];
    sprite_TexCoords(*def, st);
    r3d_QueuePicture(kBackgroundDepth, gSprite_pages[def->page], st, x, y, w, h, kSolid);
}

void Sprite(int32_t sprite, int x, int y) { r3d_QueueSprite(sprite, float(x), float(y), SPRITE_ALPHA_TEST, 0); }

// ---- GAME OPTIONS --------------------------------------------------------------

struct OptionItem {
    const char* text;
    int dx, dy;
    int alignment;  // as battleUi_DrawTextLarge: 0 left, 1 right edge, 2 centred
};
constexpr int kOptionItems = 8;
constexpr OptionItem kOptions[kOptionItems + 1] = {
    {"GAME OPTIONS", 0, -151, 2},  {"CONTINUE", 0, -121, 2},   {"SOUND", -160, -71, 0},
    {"MUSIC", -160, -41, 0},       {"EFFECTS", -160, -11, 0},  {"VOICE", -160, 19, 0},
    {"BRIGHTNESS", -160, 49, 0},   {"ABANDON FIELD", -200, 99, 0}, {"EXIT GAME", 196, 99, 1},
};
enum { kContinue = 1, kFirstSlider = 2, kLastSlider = 6, kAbandon = 7, kExitGame = 8 };
constexpr int32_t kAbandonTicks = 20;

float* SliderValue(int item) {
    BattlePopup& p = gBattlePopup;
    float* values[5] = {&p.sound, &p.music, &p.effects, &p.voice, &p.brightness};
    return values[item - kFirstSlider];
}

bool PointerOver(int left, int right, int top, int bottom) {
    const int x = gBattleUi.pointerX, y = gBattleUi.pointerY;
    return x >= left && x < right && y >= top && y < bottom;
}

// Draws the items and answers the one under the pointer, 0 none.
int DrawOptionItems() {
    int hovered = 0;
    for (int i = 0; i <= kOptionItems; ++i) {
        const OptionItem& item = kOptions[i];
        const int x = Cx() + item.dx, y = Cy() + item.dy;
        const int width = battleUi_TextWidthLarge(item.text, false);
        const int left = item.alignment == 0 ? x : item.alignment == 1 ? x - width : x - width / 2;
        const bool over = i > 0 && PointerOver(left, left + width, y, y + kTextBoxHeight);
        if (over) hovered = i;
        battleUi_DrawTextLarge(x, y, item.text, item.alignment, false, i == 0 || over);
    }
    for (int i = 0; i < 5; ++i) {
        const int y = Cy() - 67 + 30 * i;
        Sprite(kTrack, Cx(), y);
        Sprite(kKnob, Cx() + num_TruncToInt(*SliderValue(kFirstSlider + i) * 96.0f), y);
    }
    return hovered;
}

void WriteSettings() {
    const BattlePopup& p = gBattlePopup;
    gBsndLevels.master = p.sound;
    gBsndLevels.effects = p.effects;
    gBsndLevels.voice = p.voice;
    gBattleMusicLevel = p.music;
    gBattleBrightness = p.brightness;
}

void OptionsPanel() {
    const int hovered = DrawOptionItems();
    const bool left = mouseState.leftHeld != 0, right = mouseState.rightHeld != 0;
    if (left && hovered >= kFirstSlider && hovered <= kLastSlider) {
        float* v = SliderValue(hovered);
        *v -= kSliderStep;
        if (*v < 0.0f) *v = 0.0f;
    } else if (left && (hovered == kContinue || hovered == kAbandon || hovered == kExitGame)) {
        battleUi_ClosePopup();
        gBattleUi.tool = TOOL_SELECT;
        // The press must not reach the tool under the panel: the button is
        // ignored until it is released.
        gBattleUi.overInterface = 1;
        // A result already on its way (a side beaten, its ten seconds
        // running) stays as it is and comes in its own time.
        if (hovered == kAbandon) ai_SetGameResult(-2, kAbandonTicks);
        else if (hovered == kExitGame && gKernel) gKernel->SetState(1);
    }
    if (right && hovered >= kFirstSlider && hovered <= kLastSlider) {
        float* v = SliderValue(hovered);
        *v += kSliderStep;
        if (*v > 1.0f) *v = 1.0f;
    }
    if (left || right) WriteSettings();
}

// ---- SEND MESSAGE, SEND AI MESSAGE ------------------------------------------------

void MessagePanel() {
    const bool ai = gBattleUi.popupMode == POPUP_AI_MESSAGE;
    battleUi_DrawTextLarge(Cx(), Cy() + 10 - 75, ai ? "SEND AI MESSAGE" : "SEND MESSAGE", 2, false, true);
    battleUi_DrawTextLarge(Cx(), Cy(), gBattleUi.typed, 2, false, true);
    if (gTextEntryActive && gTextEntry.buffer == gBattleUi.typed) rmScreen_TextEntryKey();
    if (gTextEntryActive && gTextEntry.buffer == gBattleUi.typed) return;
    if (ai) {
        cmd_SendCheatText(gBattleUi.typed);
    } else {
        strncpy(gBattleMessageLine, gBattleUi.typed, sizeof gBattleMessageLine - 1);
        gBattleMessageLine[sizeof gBattleMessageLine - 1] = 0;
        cmd_SendMessage(gBattleMessageLine);
    }
    battleUi_ClosePopup();
    gBattleUi.tool = TOOL_SELECT;
}

}  // namespace

void battleUi_ResetPopup() {
    gBattlePopup = {};
    gBattlePopup.sound = gBattlePopup.music = gBattlePopup.effects = gBattlePopup.voice = 1.0f;
    gBattlePopup.brightness = 1.0f;
    gBattlePopup.buildingGroup = gBattlePopup.buildingIndex = -1;
    gBattlePopup.inventoryHeight = 140;
}

void battleUi_OpenOptions() {
    gBattleUi.popupMode = POPUP_OPTIONS;
    StartGrowing();
    gBattleUi.pointerShape = kDefaultShape;
    gBattleUi.tool = TOOL_PANEL;
}

void battleUi_BeginMessage() {
    StartGrowing();
    gBattleUi.typed[0] = 0;
    // Enter ends a message without the strategic screens' redraw.
    textEntry_SetFinishHook(nullptr);
    rmScreen_TextEntryBegin(gBattleUi.typed, kPopupMessageLength, TEXT_ENTRY_CAPITALS);
}

void battleUi_LoadSettings() {
    BattlePopup& p = gBattlePopup;
    p.sound = gBsndLevels.master;
    p.music = gBattleMusicLevel;
    p.effects = gBsndLevels.effects;
    p.voice = gBsndLevels.voice;
    p.brightness = gBattleBrightness;
}

bool battleUi_PointerOverPopup() {
    if (gBattleUi.popupMode == POPUP_NONE) return false;
    const int w = gBattleUi.popupWidth, h = gBattleUi.popupHeight;
    const int left = Cx() - w / 2, top = Cy() - h / 2;
    return PointerOver(left, left + w, top, top + h);
}

void battleUi_ClosePopup() {
    // A message closed before its Enter must not leave the keyboard typing
    // into it once the battle is over.
    if (gTextEntryActive && gTextEntry.buffer == gBattleUi.typed) textEntry_Reset();
    gBattleUi.popupMode = POPUP_NONE;
}

void battleUi_DrawPopupFrame(int w, int h) {
    const int cx = Cx(), cy = Cy();
    const int left = cx - w / 2, top = cy - h / 2;
    const int right = cx + w / 2 - kPieceWidth, bottom = cy + h / 2 - kPieceHeight;
    r3d_SetOverlayLayer(kFrameLayer);
    Sprite(kTopLeft, left, top);
    Sprite(kTopRight, right, top);
    Sprite(kBottomLeft, left, bottom);
    Sprite(kBottomRight, right, bottom);
    if (w >= 2 * kPieceWidth)
        for (int i = 0; i <= (w - 2 * kPieceWidth) / kPieceWidth; ++i) {
            const int x = left + kPieceWidth + kPieceWidth * i;
            Sprite(kTop, x, top);
            Sprite(kBottom, x, bottom);
        }
    if (h >= 2 * kPieceHeight)
        for (int i = 0; i <= (h - 2 * kPieceHeight) / kPieceHeight; ++i) {
            const int y = top + kPieceHeight + kPieceHeight * i;
            Sprite(kLeft, left, y);
            Sprite(kRight, right, y);
        }
    Background(float(left), float(top), float(w - 2), float(h - 2));
}

void battleUi_PopupPanel() {
    gBattleUi.popupCentreX = int16_t(num_TruncToInt(gScreen_viewport.centreX));
    gBattleUi.popupCentreY = int16_t(num_TruncToInt(gScreen_viewport.centreY));
    if (battleUi_EscapeOnce()) {
        battleUi_ClosePopup();
        gBattleUi.tool = TOOL_SELECT;
        return;
    }
    const int mode = gBattleUi.popupMode;
    if (mode == POPUP_INVENTORY && !battleUi_InventoryBuilding()) {
        battleUi_ClosePopup();
        gBattleUi.tool = TOOL_SELECT;
        return;
    }
    const int target = TargetHeight();
    if (gBattleUi.popupWidth != kFullWidth || (mode == POPUP_INVENTORY && gBattleUi.popupHeight != target)) {
        battleUi_DrawPopupFrame(gBattleUi.popupWidth, gBattleUi.popupHeight);
        const float step = float(kFullWidth - gBattleUi.popupWidth) * 0.25f;
        if (step >= 5.0f) {
            gBattleUi.popupWidth = int16_t(num_TruncToInt(float(gBattleUi.popupWidth) + step));
            gBattleUi.popupHeight = int16_t(num_TruncToInt(
                float(gBattleUi.popupHeight) + float(target - gBattleUi.popupHeight) * 0.25f));
        } else {
            gBattleUi.popupWidth = kFullWidth;
            gBattleUi.popupHeight = int16_t(target);
        }
        return;
    }
    battleUi_DrawPopupFrame(gBattleUi.popupWidth, gBattleUi.popupHeight);
    r3d_SetOverlayLayer(kContentLayer);
    switch (mode) {
    case POPUP_OPTIONS: OptionsPanel(); break;
    case POPUP_INVENTORY: battleUi_InventoryPanel(); break;
    case POPUP_MESSAGE:
    case POPUP_AI_MESSAGE: MessagePanel(); break;
    default: battleUi_ClosePopup(); break;
    }
}
