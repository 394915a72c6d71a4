// battle_ui_select.cpp -- the interface's selection: the one path that
// changes a character's selected flag, the slot counters, control groups,
// the army list, and the Select tool's box and click.
#include "battle/battle_ui_select.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/overlay.h"
#include "kernel/trace.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

ArmyListEntry gArmy_list[kUiArmyRoom];
int gArmy_count = 0;
ControlGroup gControl_groups[kUiGroups];
BattleUiSelection gUiSelection;

namespace {

enum Sample { kClick = 1, kDeselectSample = 2, kSelectSample = 3 };
constexpr int kDragDeadZone = 5;
constexpr int32_t kBoxColour = 255;  // pure blue

const BattleUiWorld* sWorld = nullptr;
void (*sSlotCamera)(int, int) = nullptr;
void (*sArmyPage)() = nullptr;

struct Drag {
    bool active;  // a press outside the panel column
    int x, y;
};
Drag sDrag = {};

void Play(int sample) { bsnd_Play(sample, 1, 1.0f); }
bool Held(int key) { return (keyState[key] & 0x80) != 0; }

bool Actor(int number, BattleUiActor* out) {
    if (number < 0 || number >= battleUi_World().actorCount()) return false;
    return battleUi_World().actor(number, out);
}

int ArmyIndex(const void* army) {
    for (int i = 0; i < gArmy_count; ++i)
        if (gArmy_list[i].army == army) return i;
    return -1;
}

// The slot counter a number's army and slot name, or null (traced) when
// the AI gives an army outside the list or a slot outside 0-9.
int16_t* Counter(int number, const BattleUiActor& a) {
    const int army = ArmyIndex(a.army);
    if (army < 0 || a.slot < 0 || a.slot >= kUiSlots) {
        trace_Warning("Selection: number %d has army %d, slot %d outside the army list", number, army, a.slot);
        return nullptr;
    }
    gUiSelection.lastArmy = int16_t(army);
    gUiSelection.lastSlot = int16_t(a.slot);
    return &gArmy_list[army].slots[a.slot];
}

// Own characters and vehicles through the one path with its commands,
// enemies on the interface only; side 2 is nobody's to select.
void SelectBySide(int number, const BattleUiActor& a, bool select) {
    if (a.side == UI_SIDE_ENEMY) battleUi_SetObjectSelected(number, select);
    else if (a.side != UI_SIDE_OTHER) battleUi_SetCharacterSelected(number, select, true);
}

bool Selected(int number) { return (battleUi_Flags(number) & kUiSelected) != 0; }

int SlotActors(int army, int slot, int* numbers) {
    return battleUi_World().slotActors(gArmy_list[army].army, slot, numbers, 32);
}

bool ValidSlot(int army, int slot) {
    if (army >= 0 && army < gArmy_count && slot >= 0 && slot < kUiSlots) return true;
    trace_Warning("Selection: army %d, slot %d outside the army list", army, slot);
    return false;
}

// What the slot holds, from the world: 1 unit (with its index), 2 vehicle.
int SlotKind(int army, int slot, int* unit) {
    BattleUiArmy armies[kUiArmyRoom];
    const int n = battleUi_World().armies(armies, kUiArmyRoom);
    for (int i = 0; i < n; ++i) {
        if (armies[i].army != gArmy_list[army].army) continue;
        *unit = armies[i].slotUnit[slot];
        return armies[i].slotKind[slot];
    }
    return 0;
}

// ---- The battle's world ------------------------------------------------------------
int NoCount() { return 0; }
bool NoActor(int, BattleUiActor*) { return false; }
void NoLabel(int, int* x, int* y, int* size) { *x = *y = *size = 0; }
int NoArmies(BattleUiArmy*, int) { return 0; }
int NoSlotActors(const void*, int, int*, int) { return 0; }
const BattleUiWorld kNoWorld = {NoCount, NoCount, NoActor, NoLabel, NoArmies, NoSlotActors};

}  // namespace

void battleUi_SetWorld(const BattleUiWorld* world) { sWorld = world; }
const BattleUiWorld& battleUi_World() { return sWorld ? *sWorld : kNoWorld; }
void battleUi_SetSlotCameraHook(void (*hook)(int, int)) { sSlotCamera = hook; }
void battleUi_SetArmyPageHook(void (*hook)()) { sArmyPage = hook; }

uint8_t& battleUi_Flags(int number) { return ai3D_Character(number)->interfaceFlags; }

void battleUi_SetCharacterSelected(int number, bool select, bool send) {
    BattleUiActor a;
    if (!Actor(number, &a)) {
        trace_Warning("Selection: no character or vehicle %d", number);
        return;
    }
    uint8_t& flags = battleUi_Flags(number);
    if (select) {
        flags |= kUiSelected;
        ++gUiSelection.selected;
    } else {
        flags &= uint8_t(~kUiSelected);
        if (--gUiSelection.selected == 0 && gBattleUi.tool != TOOL_SELECT) gBattleUi.tool = TOOL_SELECT;
    }
    if (a.kind == UI_VEHICLE) {
        if (send) cmd_ToggleTarget(a.aiObject);
        gUiSelection.vehicles = int16_t(gUiSelection.vehicles + (select ? 1 : -1));
        if (int16_t* c = Counter(number, a)) *c = select ? -1 : 0;
    } else if (a.kind == UI_SOLDIER) {
        if (send) cmd_ToggleMember(a.unit, a.member);
        int16_t* c = Counter(number, a);
        if (!c) return;
        if (select) {
            if (++*c == a.unitSoldiers) {
                *c = int16_t(-*c);
                if (send) cmd_SelectUnit(a.unit);
            }
        } else {
            *c = *c >= 0 ? int16_t(*c - 1) : int16_t(-*c - 1);
        }
    } else {
        const int army = ArmyIndex(a.army);
        if (send) cmd_ToggleTarget(a.aiObject);
        if (army < 0) {
            trace_Warning("Selection: leader %d's army is not in the army list", number);
            return;
        }
        gUiSelection.lastArmy = int16_t(army);
        gArmy_list[army].leaderSelected = select ? 1 : 0;
    }
}

void battleUi_SetObjectSelected(int number, bool select) {
    if (number < 0 || number >= battleUi_World().actorCount()) return;
    uint8_t& flags = battleUi_Flags(number);
    if (select) flags |= kUiSelected;
    else flags &= uint8_t(~kUiSelected);
    gUiSelection.interfaceOnly = int16_t(gUiSelection.interfaceOnly + (select ? 1 : -1));
}

void battleUi_SetBoxMark(int number, bool plan) {
    uint8_t& flags = battleUi_Flags(number);
    flags |= kUiTouched;
    if (plan) flags |= kUiPlanned;
    else flags &= uint8_t(~kUiPlanned);
}

bool battleUi_IsPickable(int number) {
    int x, y, size;
    battleUi_World().label(number, &x, &y, &size);
    return size != 0 && (battleUi_Flags(number) & kUiDead) == 0;
}

void battleUi_DeselectAll() {
    Play(kDeselectSample);
    gBattleUi.tool = TOOL_SELECT;
    const int count = battleUi_World().actorCount();
    for (int n = 0; n < count; ++n) {
        if (!Selected(n)) continue;
        BattleUiActor a;
        if (!Actor(n, &a)) continue;
        if (a.side == UI_SIDE_ENEMY) battleUi_SetObjectSelected(n, false);
        else battleUi_SetCharacterSelected(n, false, false);
    }
    cmd_ClearSelection();
}

namespace {
// A slot's unit, member by member without commands and then one for the
// whole unit, or its vehicle with its own command.  The dead are never
// selected: nothing would deselect them again.
void SlotSelection(int army, int slot, bool select) {
    if (!ValidSlot(army, slot)) return;
    Play(select ? kSelectSample : kDeselectSample);
    int unit = -1;
    const int kind = SlotKind(army, slot, &unit);
    int numbers[32];
    const int n = SlotActors(army, slot, numbers);
    if (kind == 1) {
        for (int i = 0; i < n; ++i) {
            const uint8_t flags = battleUi_Flags(numbers[i]);
            if (select == !(flags & kUiSelected) && !(select && (flags & kUiDead)))
                battleUi_SetCharacterSelected(numbers[i], select, false);
        }
        if (select) cmd_SelectUnit(unit);
        else cmd_DeselectUnit(unit);
    } else if (kind == 2 && n > 0 && Selected(numbers[0]) != select) {
        battleUi_SetCharacterSelected(numbers[0], select, true);
    }
}
}  // namespace

void battleUi_SelectSlot(int army, int slot) { SlotSelection(army, slot, true); }
void battleUi_DeselectSlot(int army, int slot) { SlotSelection(army, slot, false); }

void battleUi_MarkForDeselect(int number) {
    if (number < 0 || number >= battleUi_World().actorCount()) {
        trace_Warning("Selection: no character %d to mark dead", number);
        return;
    }
    battleUi_Flags(number) |= kUiDead;
    gBattleUi.selectionChanged = 1;
}

void battleUi_DropDeadFromSelection() {
    const int count = battleUi_World().actorCount();
    for (int n = 0; n < count; ++n) {
        const uint8_t flags = battleUi_Flags(n);
        if (!(flags & kUiDead) || !(flags & kUiSelected)) continue;
        BattleUiActor a;
        if (Actor(n, &a)) SelectBySide(n, a, false);
    }
}

void battleUi_ClearGroups() {
    for (ControlGroup& g : gControl_groups) g.count = 0;
}

void battleUi_StoreOrRecallGroup(int group, bool store) {
    if (group < 0 || group >= kUiGroups) return;
    ControlGroup& g = gControl_groups[group];
    const int count = battleUi_World().actorCount();
    if (store) {
        Play(kClick);
        g.count = 0;
        for (int n = 0; n < count && g.count < kUiGroupRoom; ++n) {
            const uint8_t flags = battleUi_Flags(n);
            if ((flags & kUiSelected) && !(flags & kUiTouched)) g.numbers[g.count++] = int16_t(n);
        }
        return;
    }
    Play(kSelectSample);
    for (int i = 0; i < g.count; ++i) {
        const int n = g.numbers[i];
        if (n >= count) continue;
        // The dead would stay selected for good: nothing deselects them again.
        if (battleUi_Flags(n) & (kUiTouched | kUiSelected | kUiDead)) continue;
        BattleUiActor a;
        if (Actor(n, &a)) SelectBySide(n, a, true);
    }
}

void battleUi_BuildArmyList() {
    BattleUiArmy armies[kUiArmyRoom];
    const int n = battleUi_World().armies(armies, kUiArmyRoom);
    const bool keep = gBattleUi.selectionChanged != 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (armies[i].name && strcasecmp(armies[i].name, "villagers") == 0) continue;
        ArmyListEntry& e = gArmy_list[count++];
        e.army = armies[i].army;
        if (!keep) e.leaderSelected = 0;
        for (int s = 0; s < kUiSlots; ++s) {
            if (armies[i].slotKind[s] == 0) e.slots[s] = kUiNoSlot;
            else if (!keep) e.slots[s] = 0;
        }
    }
    gArmy_count = count;
}

void battleUi_ResetSelection() {
    const int count = battleUi_World().actorCount();
    for (int n = 0; n < count; ++n) {
        Character3D* c = ai3D_Character(n);
        c->interfaceFlags = 0;
        c->spare[0] = c->spare[1] = c->spare[2] = 0;
    }
    gUiSelection = {};
    sDrag = {};
    battleUi_ClearGroups();
    battleUi_BuildArmyList();
}

// ---- The Select tool ---------------------------------------------------------------

void battleUi_SelectPress(int x, int y, bool overPanel) {
    sDrag.active = !overPanel;
    sDrag.x = x;
    sDrag.y = y;
}

bool battleUi_SelectHeld(int x, int y) {
    if (!sDrag.active) return false;
    if (std::abs(x - sDrag.x) <= kDragDeadZone && std::abs(y - sDrag.y) <= kDragDeadZone) return false;
    r3d_QueueRect(float(x), float(y), float(sDrag.x), float(sDrag.y), kBoxColour);
    const int left = std::min(x, sDrag.x), right = std::max(x, sDrag.x);
    const int top = std::min(y, sDrag.y), bottom = std::max(y, sDrag.y);
    const bool alt = Held(KEY_LMENU), ctrl = Held(KEY_LCONTROL);
    const int count = battleUi_World().actorCount();
    for (int n = 0; n < count; ++n) {
        if (!battleUi_IsPickable(n)) continue;
        uint8_t& flags = battleUi_Flags(n);
        const bool selected = (flags & kUiSelected) != 0;
        if (!(flags & kUiTouched)) battleUi_SetBoxMark(n, selected);
        int lx, ly, size;
        battleUi_World().label(n, &lx, &ly, &size);
        const int half = size / 2;
        const bool inside = lx + half >= left && lx - half <= right && ly + half >= top && ly - half <= bottom;
        const bool planned = (flags & kUiPlanned) != 0;
        if (!inside) {
            if (planned && ((!alt && !ctrl) || (!selected && ctrl))) battleUi_SetBoxMark(n, false);
            else if (!planned && selected && alt) battleUi_SetBoxMark(n, true);
        } else if (planned && alt) {
            battleUi_SetBoxMark(n, false);
            Play(kDeselectSample);
        } else if (!planned && !alt) {
            battleUi_SetBoxMark(n, true);
            Play(kSelectSample);
        }
    }
    return true;
}

void battleUi_SelectRelease() {
    sDrag.active = false;
    const int count = battleUi_World().actorCount();
    for (int n = 0; n < count; ++n) {
        uint8_t& flags = battleUi_Flags(n);
        if (!(flags & kUiTouched)) continue;
        flags &= uint8_t(~kUiTouched);
        const bool planned = (flags & kUiPlanned) != 0, selected = (flags & kUiSelected) != 0;
        flags &= uint8_t(~kUiPlanned);
        if (planned == selected) continue;
        BattleUiActor a;
        if (Actor(n, &a)) SelectBySide(n, a, planned);
    }
}

void battleUi_SelectClick(int number) {
    BattleUiActor a;
    if (!Actor(number, &a) || a.side == UI_SIDE_OTHER) return;
    if (Selected(number)) {
        Play(kDeselectSample);
        SelectBySide(number, a, false);
        return;
    }
    if (!Held(KEY_LCONTROL)) battleUi_DeselectAll();
    Play(kSelectSample);
    SelectBySide(number, a, true);
}

// ---- Keys ------------------------------------------------------------------------------

void battleUi_SpaceKey() {
    if (gBattleUi.tool != TOOL_SELECT) {
        Play(kClick);
        gBattleUi.tool = TOOL_SELECT;
    } else if (gUiSelection.selected > 0 || gUiSelection.interfaceOnly > 0) {
        battleUi_DeselectAll();
    } else if (sArmyPage) {
        sArmyPage();
    }
}

void battleUi_DigitKey(int index, int pageArmy) {
    if (index < 0 || index >= kUiGroups || gBattleUi.popupMode != 0) return;
    // SDL reports AltGr as Right Alt alone; the Left Ctrl that came with it
    // is gone, so Right Alt guards the other digits as well.
    if (index == 0 ? Held(KEY_RMENU) : (Held(KEY_LCONTROL) || Held(KEY_RMENU))) return;
    if (Held(KEY_LMENU)) {
        battleUi_StoreOrRecallGroup(index, true);
        return;
    }
    if (gControl_groups[index].count > 0) {
        battleUi_StoreOrRecallGroup(index, false);
        return;
    }
    const int army = pageArmy >= 0 ? pageArmy : 0;
    if (army >= gArmy_count) return;
    if (Held(KEY_LSHIFT) || Held(KEY_RSHIFT)) {
        if (sSlotCamera) sSlotCamera(army, index);
    } else if (gArmy_list[army].slots[index] < 0) {
        battleUi_DeselectSlot(army, index);
    } else {
        battleUi_SelectSlot(army, index);
    }
}
