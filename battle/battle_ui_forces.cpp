// battle_ui_forces.cpp -- the leader portraits and the panels that show the
// own forces: army tabs and page, selection strip, leader bar, health bars
// and the camera subject's panel.
#include "battle/battle_ui_forces.h"

#include <cstdio>
#include <cstring>

#include "battle/battle_ui.h"
#include "battle/battle_ui_camera.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_text.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/sprite_draw.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

// Draws the player's leaders and armies over the battle view and turns clicks on them into
// selection changes and camera moves. What an army, slot or actor holds is asked through the
// installed BattleUiForces, while the selection counters are read from gArmy_list. The army panel
// moves gBattleUi.panelBottom down as it draws, the selection strip leaves menuBits for the order
// menus, and panels set overInterface when the pointer is on them. Portraits must be loaded before
// they can be drawn, and the forces installed before the portraits are loaded, since the leader
// list comes from there.
PortraitTable gPortraits;
ArmyPageState gArmyPage;

namespace {

enum Sample { kClick = 1, kDeselectSample = 2, kSelectSample = 3 };
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGrey = 0x404040;
constexpr int32_t kShortCrew = 0xC0C020, kFullCrew = 0x20C020;
constexpr int32_t kHealthColours[4] = {0x00C000, 0xFF0000, 0x0080FF, 0x0000FF};
constexpr int kTabs = 6;
constexpr float kPortraitDepth = 0.9f;
// The markers that stand over things in the view lie under every panel.
constexpr float kViewMarkerLayer = 1.0f;
// A smaller layer number lies nearer the viewer, which is why the view's markers use 1.0 and the
// panels stay below that.
constexpr float kSubjectPanelLayer = 0.25f;
constexpr float kStripLayer = 0.3f;
constexpr int32_t kPortraitFlags = SPRITE_ALPHA_TEST;
// The army page is 128 pixels wide: its name, centred, keeps 4 from each edge.
constexpr int kNameWidth = 120;

// Null means that no forces are installed; battleUi_Forces then answers with kNoForces, so callers
// have no null test to make.
const BattleUiForces* sForces = nullptr;

// ---- No forces: the default before the battle installs its own -------------------
int NoLeaders() { return 0; }
int32_t NoPortrait(int) { return 0; }
// The three lookups that return false leave the output record untouched, so a caller has to fill
// in its defaults beforehand.
bool NoArmy(const void*, BattleUiForceArmy*) { return false; }
bool NoSlot(const void*, int, BattleUiForceSlot*) { return false; }
bool NoActor(int, BattleUiForceActor*) { return false; }
const BattleUiForces kNoForces = {NoLeaders, NoPortrait, NoArmy, NoSlot, NoActor};

bool Held(int key) { return (keyState[key] & 0x80) != 0; }
void Play(int sample) { bsnd_Play(sample, 1, 1.0f); }
bool LeftPress() { return mouseState.leftHeld && mouseState.leftChanged; }
bool RightPress() { return mouseState.rightHeld && mouseState.rightChanged; }
bool ToolAllowsPress() { return gBattleUi.tool != TOOL_PANEL; }
bool PointerIn(int x0, int x1, int y0, int y1) {
    return gBattleUi.pointerX >= x0 && gBattleUi.pointerX <= x1 && gBattleUi.pointerY >= y0 &&
           gBattleUi.pointerY <= y1;
}
void Sprite(int32_t sprite, int x, int y) { r3d_QueueSprite(sprite, float(x), float(y), SPRITE_ALPHA_TEST, 0); }
int Height() { return num_TruncToInt(gScreen_viewport.height); }
int Width() { return num_TruncToInt(gScreen_viewport.width); }

// The defaults are written again on failure, so a lookup that filled part of the record before
// giving up leaves nothing behind. The index must already be within gArmy_list.
BattleUiForceArmy ArmyOf(int index) {
    BattleUiForceArmy a{nullptr, 0, -1, -1, -1};
    if (!battleUi_Forces().army(gArmy_list[index].army, &a)) a = BattleUiForceArmy{nullptr, 0, -1, -1, -1};
    return a;
}

// A failed lookup reads as kind 0, which the page treats as an empty slot.
BattleUiForceSlot SlotOf(int army, int slot) {
    BattleUiForceSlot s{0, kUiNoBehaviour, 0, 0, -1};
    if (!battleUi_Forces().slot(gArmy_list[army].army, slot, &s)) s = BattleUiForceSlot{0, kUiNoBehaviour, 0, 0, -1};
    return s;
}

// A behaviour icon only when the AI names a behaviour.
void BehaviourIcon(int32_t first, int32_t behaviour, int x, int y) {
    // The mask keeps the icon within the 32 sprites that start at first.
    if (behaviour != kUiNoBehaviour) Sprite(first + (behaviour & 31), x, y);
}

bool Selected(int number) { return (battleUi_Flags(number) & kUiSelected) != 0; }

// A leader's portrait, by his index in the leader table; none without one.
void LeaderPortrait(int x, int y, int32_t leaderIndex) {
    if (leaderIndex >= 0)
        battleUi_DrawPortrait(x, y, gPortraits.base + leaderIndex, kPortraitFlags, kPortraitDepth, 0, 0, 0);
}

// Selected through the selection's one path, with its commands, when the
// number is the player's; an enemy on the interface only.
void ToggleSelected(int number) {
    BattleUiActor a;
    if (number < 0 || number >= battleUi_World().actorCount() || !battleUi_World().actor(number, &a)) return;
    // Actors that belong to neither the player nor the enemy cannot be toggled, and make no sound.
    if (a.side == UI_SIDE_OTHER) return;
    const bool select = !Selected(number);
    Play(select ? kSelectSample : kDeselectSample);
    if (a.side == UI_SIDE_ENEMY) battleUi_SetObjectSelected(number, select);
    else battleUi_SetCharacterSelected(number, select, true);
}

// Callers may pass -1 for a missing centre, leader or member; the range test turns that into no
// camera move.
void Subject(int number, bool sound) {
    if (number >= 0 && number < battleUi_World().actorCount()) battleUi_SetCameraSubject(number, sound);
}

// Shift + digit: the slot's centre soldier, or its vehicle.
void SlotCamera(int army, int slot) {
    if (army < 0 || army >= gArmy_count || slot < 0 || slot >= kUiSlots) return;
    Subject(SlotOf(army, slot).centre, false);
}

// Every slot holding something wholly selected (the counter negative).
bool WhollySelected(const ArmyListEntry& e) {
    for (int16_t c : e.slots)
        if (c != kUiNoSlot && c >= 0) return false;
    return true;
}

// ---- Army panel ------------------------------------------------------------------------

void Tabs(int b) {
    r3d_SetOverlayLayer(0.8f);
    Sprite(3, 0, b);
    // All six tab backgrounds are drawn, but the numbers below go only on tabs that have an army.
    for (int k = 0; k < kTabs; ++k) Sprite(5, 1 + 21 * k, b);
    r3d_SetOverlayLayer(0.7f);
    for (int k = 0; k < kTabs && k < gArmy_count; ++k) Sprite(377 + k, 8 + 21 * k, b + 4);
}

// Right Alt with digit k + 1: the tab chosen (1-6) the first frame of the
// press, else 0.
int TabKey() {
    static const int kDigits[kTabs] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6};
    bool any = false;
    int chosen = 0;
    for (int k = 0; k < kTabs && k < gArmy_count; ++k) {
        if (!Held(KEY_RMENU) || !Held(kDigits[k])) continue;
        any = true;
        // A digit that is still held was handled in an earlier frame, so a long press does not
        // open and close the page over and over.
        if (gArmyPage.latchedKey == kDigits[k]) continue;
        gArmyPage.latchedKey = int16_t(kDigits[k]);
        chosen = k + 1;
        break;
    }
    // Letting go of the keys clears the latch, which lets the same digit act again.
    if (!any) gArmyPage.latchedKey = 0;
    return chosen;
}

void TabPointer(int b) {
    const int chosen = TabKey();
    // Tabs are 21 pixels apart and counted from 1: x = 30 gives 27 / 21 + 1 = 2. Left of x = 3 the
    // value 10 stands for no tab and fails the test against gArmy_count as long as there are fewer
    // than ten armies.
    const int t = gBattleUi.pointerX < 3 ? 10 : (gBattleUi.pointerX - 3) / 21 + 1;
    const bool over = gBattleUi.pointerY >= b && gBattleUi.pointerY <= b + 18 && t <= gArmy_count;
    if (!chosen && !over) return;
    const int tab = chosen ? chosen : t;
    r3d_SetOverlayLayer(0.75f);
    Sprite(4, 21 * tab - 20, b);
    if (LeftPress() || chosen) {
        Play(kClick);
        // Choosing the open tab closes the page, since 0 means closed; another tab switches
        // straight to its army.
        gArmyPage.open = uint8_t(gArmyPage.open == tab ? 0 : tab);
    }
}

void PageHeader(int p, int y) {
    if (!PointerIn(2, 126, y + 1, y + 23)) return;
    const bool press = LeftPress() && ToolAllowsPress();
    r3d_SetOverlayLayer(0.8f);
    Sprite(press ? 368 : 367, 2, y);
    if (press) {
        // Decided once before the loop, because the calls in it change the counters that
        // WhollySelected reads. One partly selected unit is enough to make the click select the
        // whole army.
        const bool select = !WhollySelected(gArmy_list[p]);
        for (int s = 0; s < kUiSlots; ++s) {
            // Empty slots hold no unit to select or deselect.
            if (gArmy_list[p].slots[s] == kUiNoSlot) continue;
            if (select) battleUi_SelectSlot(p, s);
            else battleUi_DeselectSlot(p, s);
        }
    } else if (RightPress()) {
        Subject(ArmyOf(p).centreActor, false);
    }
}

void PageSlots(int p, int y) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            // Slots run left to right in two rows of five, so row 1, column 2 is slot 7.
            const int s = 5 * r + c;
            const BattleUiForceSlot slot = SlotOf(p, s);
            r3d_SetOverlayLayer(0.6f);
            // Kind 1 is a unit of soldiers with its head count; kind 2 is a vehicle, for which the
            // number drawn is 1.
            if (slot.kind == 1) {
                BehaviourIcon(31, slot.behaviour, 24 * c + 6, y + 44 * r + 31);
                battleUi_DrawNumber(20 + 25 * c, y + 45 * r + 55, slot.soldiers, 10, 2);
            } else if (slot.kind == 2) {
                Sprite(641 + (slot.vehicleType & 31), 24 * c + 3, y + 44 * r + 29);
                battleUi_DrawNumber(20 + 25 * c, y + 45 * r + 55, 1, 10, 2);
            }
            const int16_t counter = gArmy_list[p].slots[s];
            r3d_SetOverlayLayer(0.62f);
            // Sprite 373 marks a wholly selected slot and 372 a partly selected one; a counter of
            // 0 gets no mark. Layer 0.62 puts the mark beneath the icon on 0.6.
            if (counter != kUiNoSlot && counter < 0) Sprite(373, 24 * c + 5, y + 44 * r + 29);
            else if (counter > 0) Sprite(372, 24 * c + 5, y + 44 * r + 29);
        }
}

void PageSlotPointer(int p, int y) {
    const int dx = gBattleUi.pointerX - 5, dy = gBattleUi.pointerY - y;
    // Division rounds toward zero, so a pointer slightly left of the first column still counts as
    // column 0.
    const int c = dx / 25;
    if (dx < -24 || c < 0 || c > 4) return;
    // The gap between the rows, dy 55 to 74, belongs to neither. With dx = 55 and dy = 80 the
    // pointer is on column 2 of row 1, which is slot 7.
    const int r = dy >= 31 && dy <= 54 ? 0 : dy >= 75 && dy <= 99 ? 1 : -1;
    if (r < 0) return;
    // Set before the slot is looked up, so an empty slot also counts as interface and a click
    // there does not reach the view behind.
    gBattleUi.overInterface = 1;
    const int s = 5 * r + c;
    const BattleUiForceSlot slot = SlotOf(p, s);
    if (slot.kind == 0) return;
    r3d_SetOverlayLayer(0.59f);
    if (LeftPress() && ToolAllowsPress()) {
        // The kUiNoSlot test is needed because the sentinel must not pass for a wholly selected
        // unit.
        if (gArmy_list[p].slots[s] < 0 && gArmy_list[p].slots[s] != kUiNoSlot) {
            battleUi_DeselectSlot(p, s);
        } else {
            // A plain click replaces the selection and left Ctrl adds to it. The old selection has
            // to go first, or the unit just chosen would be dropped with it.
            if (!Held(KEY_LCONTROL)) battleUi_DeselectAll();
            battleUi_SelectSlot(p, s);
        }
        Sprite(371, 24 * c + 5, y + 44 * r + 29);
        return;
    }
    Sprite(370, 24 * c + 5, y + 44 * r + 29);
    if (RightPress()) Subject(slot.centre, false);
}

// An army's name cut to the page's width with an apostrophe, as the
// strategic game shortens its army names.
const char* FittedName(const char* name) {
    static char fitted[64];
    std::snprintf(fitted, sizeof fitted, "%s", name);
    // Each pass drops one character and puts the apostrophe over the new last one: "Legion"
    // becomes "Legi'" and then "Leg'". It stops at one character even if that is still too wide.
    for (size_t n = std::strlen(fitted); n > 1 && battleUi_TextWidth(fitted, false) > kNameWidth; --n) {
        fitted[n - 2] = '\'';
        fitted[n - 1] = 0;
    }
    return fitted;
}

void ArmyPage(int p, int y) {
    // The layers go from the background at 0.8 through marks and icons near 0.6 to the text at
    // 0.5, so the order of the calls does not decide what covers what.
    r3d_SetOverlayLayer(0.8f);
    Sprite(2, 0, y);
    if (WhollySelected(gArmy_list[p])) Sprite(369, 2, y);
    const BattleUiForceArmy army = ArmyOf(p);
    r3d_SetOverlayLayer(0.5f);
    if (army.name) battleUi_DrawText(64, y + 2, FittedName(army.name), 2, false);
    battleUi_DrawNumber(8, y + 12, army.soldiers, 10, 0);
    // "Elite" keeps its place at the page's right; "Reliable" ends a space
    // before it.  Centred on the page, as the words were placed for a
    // narrower font, our six-pixel glyphs left two pixels between them and
    // the line read "ReliableElite".
    constexpr int kEliteRight = 120;
    const int eliteLeft = kEliteRight - battleUi_TextWidth("Elite", false);
    battleUi_DrawText(eliteLeft - battleUi_TextWidth(" ", false), y + 12, "Reliable", 1, false);
    battleUi_DrawText(kEliteRight, y + 12, "Elite", 1, false);
    PageHeader(p, y);
    PageSlots(p, y);
    PageSlotPointer(p, y);
}

// ---- Selection strip ------------------------------------------------------------------

// The selected member of a partly selected unit nearest the mean ground
// position of its selected members.
int NearestSelectedMember(int army, int slot) {
    int numbers[32];
    const int n = battleUi_World().slotActors(gArmy_list[army].army, slot, numbers, 32);
    float sx = 0.0f, sz = 0.0f;
    int count = 0;
    BattleUiForceActor a;
    for (int i = 0; i < n; ++i)
        if (Selected(numbers[i]) && battleUi_Forces().actor(numbers[i], &a)) sx += a.x, sz += a.z, ++count;
    if (count == 0) return -1;
    const float mx = sx / float(count), mz = sz / float(count);
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (!Selected(numbers[i]) || !battleUi_Forces().actor(numbers[i], &a)) continue;
        const float d = (a.x - mx) * (a.x - mx) + (a.z - mz) * (a.z - mz);
        if (best < 0 || d < bestDistance) best = numbers[i], bestDistance = d;
    }
    return best;
}

}  // namespace

// Only the pointer is kept, so the record must outlive its use here; null goes back to the empty
// forces.
void battleUi_SetForces(const BattleUiForces* forces) { sForces = forces; }
const BattleUiForces& battleUi_Forces() { return sForces ? *sForces : kNoForces; }

// ---- Portraits -------------------------------------------------------------------------

bool battleUi_PortraitName(int32_t portrait, char* name) {
    // Portrait numbers count from 1 and file numbers from 0: portrait 1 is leader00 and 60 is
    // leader59. The 0 of the default forces is refused.
    const int32_t index = portrait - 1;
    if (index < 0 || index > 59) return false;
    // The name takes 17 characters and its terminator, so the caller's buffer needs exactly the 18
    // bytes given here.
    snprintf(name, 18, "dsprites\\leader%02d", int(index));
    return true;
}

void battleUi_ResetPortraits() {
    // Emptying the count first makes the load start again at entry 0; a load without it appends
    // after the entries already there.
    gPortraits.count = 0;
    battleUi_LoadPortraits();
}

void battleUi_LoadPortraits() {
    // The base is taken before entries are added, so it points at the first one of this load.
    gPortraits.base = gPortraits.count;
    const int leaders = battleUi_Forces().leaderCount();
    for (int i = 0; i < leaders; ++i) {
        char name[18];
        if (!battleUi_PortraitName(battleUi_Forces().leaderPortrait(i), name)) {
            trace_Warning("Invalid leader portrait");
            continue;
        }
        if (gPortraits.count >= kUiPortraitRoom) {
            trace_Warning("Leader portraits: no room for %s", name);
            continue;
        }
        // The table has a fixed size; the room test above keeps this write inside it.
        gPortraits.entries[gPortraits.count++] = PortraitEntry{tex_LoadSprite3df(name), kUiPortraitSide, kUiPortraitSide};
    }
}

// There are two sources. With a page, entry names a sprite definition that supplies the texture
// coordinates, and w and h are the caller's. Without one, entry indexes gPortraits, the whole
// texture is drawn and the stored size replaces w and h. An unknown entry draws nothing in either
// case.
void battleUi_DrawPortrait(int x, int y, int entry, int32_t flags, float depth, int w, int h, TexHandle page) {
    TexHandle texture = page;
    float st[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (!tex_IsNone(page)) {
        const SpriteDef* def = sprite_Def(entry);
        if (!def) return;
        sprite_TexCoords(*def, st);
    } else {
        if (entry < 0 || entry >= gPortraits.count) return;
        texture = gPortraits.entries[entry].texture;
        w = gPortraits.entries[entry].width;
        h = gPortraits.entries[entry].height;
    }
    r3d_QueuePicture(depth, texture, st, float(x), float(y), float(w), float(h), flags);
}

// ---- Army page state -------------------------------------------------------------------

void battleUi_ResetArmyPage() {
    gArmyPage = ArmyPageState{0, 1, 0};
    battleUi_SetArmyPageHook(battleUi_ToggleArmyPage);
    // SlotCamera is private to this unit, so the hook is the only way for other code to call it.
    battleUi_SetSlotCameraHook(SlotCamera);
}

// The stored tab counts from 1 with 0 for closed; the result is an index into gArmy_list, or -1
// when closed.
int battleUi_OpenArmyPage() { return gArmyPage.open == 0 ? -1 : gArmyPage.open - 1; }

void battleUi_ToggleArmyPage() {
    if (gArmyPage.open != 0) {
        // Saved before closing so that the next toggle brings the same page back. Closing a page
        // by its tab does not update this.
        gArmyPage.remembered = gArmyPage.open;
        gArmyPage.open = 0;
    } else {
        gArmyPage.open = gArmyPage.remembered;
    }
}

// ---- Panels ----------------------------------------------------------------------------

void battleUi_DrawArmyPanel() {
    const int b = gBattleUi.panelBottom;
    Tabs(b);
    // Handled before the open page is read, so a tab click shows its effect in the same frame.
    TabPointer(b);
    const int y = b + 19;
    // Set before the early returns, so what comes below starts under the tabs even with no page
    // drawn. A column ending at 50 becomes 69, and 186 with the page.
    gBattleUi.panelBottom = int16_t(y);
    const int p = battleUi_OpenArmyPage();
    if (p < 0 || p >= gArmy_count) return;
    // On a low screen a larger selection leaves the column to the order
    // menus.
    if (gScreen_viewport.height <= 400.0f && gUiSelection.selected >= 6) return;
    ArmyPage(p, y);
    gBattleUi.panelBottom = int16_t(y + 117);
}

void battleUi_DrawSelectionStrip() {
    // A layer of its own among the panels': on the layer last chosen (the
    // camera subject's marker, in the view) its icons and outlines would lie
    // under its own portraits and the markers queued after it.  What the
    // frame queues next goes on the layer it would have had.
    const OverlayLayerKept kept;
    r3d_SetOverlayLayer(kStripLayer);
    // Starts right of the 128-pixel army page, then moves on 54 pixels per portrait and 44 per
    // unit or vehicle.
    int x = 136;
    bool anything = false, leader = false, allArmy = false;
    int items = 0, wholeUnitSoldiers = 0;
    for (int i = 0; i < gArmy_count; ++i) {
        ArmyListEntry& e = gArmy_list[i];
        const BattleUiForceArmy army = ArmyOf(i);
        if (e.leaderSelected) {
            anything = leader = true;
            LeaderPortrait(x, 2, army.leaderIndex);
            if (PointerIn(x, x + 47, 6, 53)) {
                r3d_QueueRect(float(x), 2.0f, float(x + 47), 53.0f, kWhite);
                gBattleUi.overInterface = 1;
                if (RightPress()) {
                    Subject(army.leaderNumber, false);
                } else if (LeftPress() && ToolAllowsPress() && army.leaderNumber >= 0) {
                    battleUi_SetCharacterSelected(army.leaderNumber, false, true);
                    Play(kDeselectSample);
                }
            }
            x += 54;
        }
        bool allNegative = true;
        for (int s = 0; s < kUiSlots; ++s) {
            // Taken as a copy, because a click further down changes the slot's counter; this
            // frame's item and menu bits still use the earlier value.
            const int16_t counter = e.slots[s];
            if (counter >= 0) allNegative = false;
            if (counter == 0 || counter == kUiNoSlot) continue;
            const BattleUiForceSlot slot = SlotOf(i, s);
            anything = true;
            ++items;
            if (slot.kind == 2) {
                Sprite(644 + (slot.vehicleType & 31), x, 6);
                wholeUnitSoldiers = 0;
            } else {
                BehaviourIcon(69, slot.behaviour, x, 6);
                // The number's drawing looks at this flag, so it is set only around the one call
                // and cleared to keep later text small.
                gBattleUi.largeText = 1;
                battleUi_DrawNumber(x + 30, 25, counter < 0 ? -counter : counter, 10, 2);
                gBattleUi.largeText = 0;
                // Stays 0 for a partly selected unit. Each item overwrites the value, which is
                // fine because it is read only when there is exactly one item.
                wholeUnitSoldiers = counter < 0 ? -counter : 0;
            }
            if (PointerIn(x, x + 39, 6, 45)) {
                r3d_QueueRect(float(x), 6.0f, float(x + 41), 47.0f, kWhite);
                gBattleUi.overInterface = 1;
                if (LeftPress() && ToolAllowsPress()) {
                    battleUi_DeselectSlot(i, s);
                } else if (RightPress()) {
                    // A vehicle or a whole unit has its centre actor to follow; a partly selected
                    // unit follows one of its selected members instead, as its centre may not be
                    // among them.
                    Subject(slot.kind == 2 || counter < 0 ? slot.centre : NearestSelectedMember(i, s), false);
                }
            }
            x += 44;
        }
        if (allNegative) allArmy = true;
    }
    uint8_t bits = 0;
    if (allArmy) bits |= 0x04;
    // Needs a single item that is a wholly selected unit of six or more. One unit with counter -8,
    // in an army whose other units are unselected, gives 0x02 and 0x01, so 0x03.
    if (items == 1 && wholeUnitSoldiers >= 6) bits |= 0x02;
    if (anything) bits |= 0x01;
    if (leader) bits |= 0x08;
    gBattleUi.menuBits = bits;
}

void battleUi_DrawLeaderBar() {
    const int h = Height();
    int n = 0;
    for (int i = 0; i < gArmy_count; ++i) {
        const BattleUiForceArmy army = ArmyOf(i);
        if (army.leaderIndex < 0 || army.leaderNumber < 0) continue;
        if (battleUi_Flags(army.leaderNumber) & kUiDead) continue;
        // n advances only for leaders that are drawn, so missing or dead ones leave no gap: x runs
        // 4, 58, 112.
        const int px = 4 + 54 * n++;
        LeaderPortrait(px, h - 55, army.leaderIndex);
        r3d_SetOverlayLayer(0.3f);
        // The same sprite as on the army's tab, taken by army index i and not by place in the bar,
        // so it still matches after a leader falls.
        r3d_QueueSprite(377 + i, float(px + 40), float(h - 10), SPRITE_ALPHA_TEST, 2);
        if (!PointerIn(px + 5, px + 51, 426, 476)) continue;
        r3d_QueueRect(float(px + 4), float(h - 55), float(px + 51), float(h - 4), kWhite);
        gBattleUi.overInterface = 1;
        if (LeftPress()) {
            const bool select = !gArmy_list[i].leaderSelected;
            Play(select ? kSelectSample : kDeselectSample);
            battleUi_SetCharacterSelected(army.leaderNumber, select, true);
        } else if (RightPress()) {
            Subject(army.leaderNumber, true);
        }
    }
}

int32_t battleUi_HealthColour(float value) {
    // The steps lie at 1/12, 5/12 and 3/4: a value of 0.5 gives 0.75 * 3 = 2.25 and colour 2. The
    // clamp below keeps values outside the usual range within the four colours.
    int index = num_TruncToInt((value + 0.25f) * 3.0f);
    index = index < 0 ? 0 : index > 3 ? 3 : index;
    return kHealthColours[index];
}

void battleUi_DrawHealthBars() {
    r3d_SetOverlayLayer(kViewMarkerLayer);
    const BattleUiWorld& world = battleUi_World();
    const BattleUiForces& forces = battleUi_Forces();
    const int characters = world.characterCount();
    const int count = world.actorCount();
    for (int n = 0; n < count; ++n) {
        // A bar is four items, and what the frame queues after the bars (the
        // pointer, the message line, the captions, the balance bar) must
        // still find room: with a few hundred characters selected the bars
        // alone would fill the list, and the pointer would vanish.  Bars
        // past that room are left out whole, and not asked for at all.
        if (gOverlay.itemCount > kOverlayMaxItems - kUiRoomAfterBars - 4) break;
        const Character3D* c = ai3D_Character(n);
        const uint8_t flags = c->interfaceFlags;
        const bool touched = (flags & kUiTouched) != 0;
        // For a touched actor the planned flag decides and its present selection is ignored, so a
        // selected one that is touched but not planned loses its bar. Untouched actors go by the
        // selected flag.
        if (touched ? !(flags & kUiPlanned) : !(flags & kUiSelected)) continue;
        int lx, ly, size;
        world.label(n, &lx, &ly, &size);
        // Size 0 means there is no label on the screen to hang the bar from.
        if (size == 0) continue;
        // Actor numbers put the characters first and the vehicles after them.
        const bool vehicle = n >= characters;
        const int x0 = num_TruncToInt(float(lx) - (vehicle ? 10.0f : 6.0f));
        const int y0 = num_TruncToInt(float(ly) - float(size) * (vehicle ? 0.6f : 0.8f));
        const float left = float(x0), upper = float(y0 - 3), lower = float(y0 - 4);
        r3d_QueueLine(left, upper, float(x0 + 12), upper, kGrey);
        r3d_QueueLine(left, lower, float(x0 + 12), lower, kGrey);
        // Filled with defaults because the lookup's result is not tested; on failure the bar is
        // still drawn with these values.
        BattleUiForceActor a{kUiNoBehaviour, 0, -1, 0.0f, 0, 0, 0.0f, 0.0f};
        forces.actor(n, &a);
        // The grey bar is 12 pixels long, so a character fills it at health 10 (10 * 1.2) and a
        // vehicle at 30 (30 * 0.4).
        const float end = left + c->health * (vehicle ? 0.4f : 1.2f);
        // A vehicle's colour tells whether it has the crew it needs, not its health, which shows
        // in the length alone.
        const int32_t colour = vehicle ? (a.crew < a.crewNeeded ? kShortCrew : kFullCrew) : battleUi_HealthColour(a.colourValue);
        r3d_QueueLine(left, upper, end, upper, colour);
        r3d_QueueLine(left, lower, end, lower, colour);
    }
}

void battleUi_DrawSubjectPanel() {
    const int subject = gCamera.camSubject;
    BattleUiActor a;
    if (subject < 0 || subject >= battleUi_World().actorCount() || !battleUi_World().actor(subject, &a)) return;
    // The marker and the panel go with the one they show: a fallen subject's
    // label is no longer placed, and would leave the marker standing on the
    // screen where he fell.
    if ((battleUi_Flags(subject) & kUiDead) || !(ai3D_Character(subject)->health > 0.0f)) return;
    BattleUiForceActor f{kUiNoBehaviour, 0, -1, 0.0f, 0, 0, 0.0f, 0.0f};
    battleUi_Forces().actor(subject, &f);
    const int px = Width() - 50, py = Height() - 50;
    // The size for vehicle and behaviour icons; a leader's larger portrait replaces it below.
    int boxW = 40, boxH = 40;
    r3d_SetOverlayLayer(kSubjectPanelLayer);
    if (a.kind == UI_LEADER) {
        LeaderPortrait(px, py, f.leaderIndex);
        boxW = 46, boxH = 48;
    } else if (a.kind == UI_VEHICLE) {
        Sprite(644 + (f.vehicleType & 31), px, py);
    } else {
        BehaviourIcon(69, f.behaviour, px, py);
    }
    int lx, ly, size;
    battleUi_World().label(subject, &lx, &ly, &size);
    // The marker stands at the actor's label in the view, so it moves to the view's layer and
    // under the panels.
    r3d_SetOverlayLayer(kViewMarkerLayer);
    Sprite(201, lx - 6, num_TruncToInt(float(ly) - float(size) * 0.6f - 16.0f));
    const int mx = gBattleUi.pointerX, my = gBattleUi.pointerY;
    // Returning here leaves overInterface as other panels set it.
    if (mx <= px || mx >= px + boxW || my <= py || my >= py + boxH) return;
    // The outline is the panel's, over its portrait.
    r3d_SetOverlayLayer(kSubjectPanelLayer);
    r3d_QueueRect(float(px), float(py), float(px + boxW + 1), float(py + boxH + 1), kWhite);
    gBattleUi.overInterface = 1;
    if (LeftPress() && ToolAllowsPress()) {
        ToggleSelected(subject);
    } else if (RightPress()) {
        Play(kClick);
        // Enters the present mode again without changing it. battleUi_SetCameraSubject would not
        // do here, because given the current subject it moves on to the next view.
        switch (gCamera.camMode) {
        case CAMERA_UNIT_EYE: camera_SetModeUnitEye(); break;
        case CAMERA_UNIT_BEHIND: camera_SetModeUnitBehind(); break;
        case CAMERA_TRACK: camera_SetModeTrack(); break;
        default: break;
        }
    }
}
