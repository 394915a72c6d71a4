// battle_ui_popup_stores.cpp -- the INVENTORY: the stores of an occupied
// building and of the player's soldiers inside it, taking and putting
// back, leaving; and the store icons over occupied buildings.
//
// Taking and putting back change the AI world directly, not through the
// command ring: no command carries them.  In a networked battle they would
// change one machine's world only, so there the panel offers neither.
#include <cstdio>

#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_popup.h"
#include "battle/battle_ui_popup_internal.h"
#include "battle/battle_ui_text.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/overlay.h"
#include "platform/host/input.h"
#include "platform/sound/battle_sound.h"

namespace {

constexpr int32_t kCarryRoom = 7;  // items one soldier may carry in all
constexpr int16_t kDefaultShape = 4;
constexpr int16_t kRepeatDelay = 6;
constexpr int kColumns = 4;
constexpr int32_t kStoreIcon = 406;
constexpr float kIconLayer = 1.0f;
enum : int32_t { kExitLit = 453, kExit = 454, kTakeLit = 455, kBackLit = 456, kTake = 457, kBack = 458 };

int sStoreBuildings[kAi3dBuildingGroups * kAi3dGroupBuildings];
int sStoreBuildingCount = 0;

int Cx() { return gBattleUi.popupCentreX; }
int Cy() { return gBattleUi.popupCentreY; }

// The live AI model in a building slot; null for a slot outside the
// group's records, an empty slot or an object that has gone.
CAIModel* ModelAt(int group, int index) {
    if (group < 0 || group >= kAi3dBuildingGroups) return nullptr;
    const BuildingGroup* g = ai3D_Group(group);
    if (index < 0 || index >= g->count || index >= kAi3dGroupBuildings) return nullptr;
    const uint32_t offset = g->slots[index].aiObject;
    if (offset == 0) return nullptr;
    auto* object = static_cast<CAIObject*>(aiRoot_AtOffset(offset));
    if (!object || !object->IsKindOf(CAIModel::sClassEntry->id)) return nullptr;
    return static_cast<CAIModel*>(object);
}

CAIBuilding* AsBuilding(CAIModel* model) {
    return model->IsKindOf(CAIBuilding::sClassEntry->id) ? static_cast<CAIBuilding*>(model) : nullptr;
}

int32_t Stock(CAIModel* model, int kind) {
    const CAIBuilding* b = AsBuilding(model);
    return b ? b->storeCounts[kind] : 0;
}

// The own human occupants, in the occupant list's order.
template <typename Visit>
void ForOwnHumans(CAIModel* model, Visit visit) {
    for (CAIArtefact* a = model->occupants; a; a = a->nextInCell) {
        if (a->Relation() != 1 || !a->IsKindOf(CAIHuman::sClassEntry->id)) continue;
        if (visit(static_cast<CAIHuman*>(a))) return;
    }
}

int32_t Carrying(const CAIHuman* h) {
    int32_t n = 0;
    for (int k = 0; k < kBattleStoreKinds; ++k) n += int32_t(h->stores[k]);
    return n;
}

void Take(CAIModel* model, int kind) {
    CAIHuman* taker = nullptr;
    ForOwnHumans(model, [&](CAIHuman* h) {
        if (Carrying(h) < kCarryRoom) taker = h;
        return taker != nullptr;
    });
    CAIBuilding* b = AsBuilding(model);
    if (!taker || !b || b->storeCounts[kind] <= 0) return;
    taker->SetStoreCount(kind, taker->stores[kind] + 1);
    gBattlePopup.carried[kind] += 1;
    b->storeCounts[kind] -= 1;
    bsnd_Play(1, 0, 1.0f);
}

void PutBack(CAIModel* model, int kind) {
    CAIHuman* carrier = nullptr;
    ForOwnHumans(model, [&](CAIHuman* h) {
        if (h->stores[kind] >= 1) carrier = h;
        return carrier != nullptr;
    });
    if (!carrier) return;
    carrier->SetStoreCount(kind, carrier->stores[kind] - 1);
    gBattlePopup.carried[kind] -= 1;
    if (CAIBuilding* b = AsBuilding(model)) b->storeCounts[kind] += 1;
    bsnd_Play(1, 0, 1.0f);
}

bool PointerOver(int left, int top, int width, int height) {
    const int x = gBattleUi.pointerX, y = gBattleUi.pointerY;
    return x >= left && x < left + width && y >= top && y < top + height;
}

void Sprite(int32_t sprite, int x, int y) { r3d_QueueSprite(sprite, float(x), float(y), SPRITE_ALPHA_TEST, 0); }

void DrawRawLarge(int x, int y, int32_t value, int alignment) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    battleUi_DrawTextLarge(x, y, text, alignment, true, false);
}

// The left button's click with its auto-repeat: the press acts, then
// every held frame from the seventh on.
bool ClickActs() {
    if (!mouseState.leftHeld) return false;
    if (mouseState.leftChanged) {
        gBattlePopup.repeat = kRepeatDelay;
        return true;
    }
    if (--gBattlePopup.repeat >= 0) return false;
    gBattlePopup.repeat = 0;
    return true;
}

}  // namespace

CAIModel* battleUi_InventoryBuilding() { return ModelAt(gBattlePopup.buildingGroup, gBattlePopup.buildingIndex); }

bool battleUi_CountStores(CAIModel* building) {
    BattlePopup& p = gBattlePopup;
    for (int32_t& c : p.carried) c = 0;
    p.capacity = 0;
    const CAIArtefact* first = building ? building->occupants : nullptr;
    if (!first || !first->IsKindOf(CAIHuman::sClassEntry->id)) {
        battleUi_ClosePopup();
        gBattleUi.tool = TOOL_SELECT;
        return false;
    }
    ForOwnHumans(building, [&](CAIHuman* h) {
        if (!gBattleUi.pastoral) p.capacity += kCarryRoom;
        for (int k = 0; k < kBattleStoreKinds; ++k) {
            p.carried[k] += int32_t(h->stores[k]);
            p.capacity -= int32_t(h->stores[k]);
        }
        return false;
    });
    p.kindsShown = 0;
    for (int k = 0; k < kBattleStoreKinds; ++k)
        if (Stock(building, k) > 0 || p.carried[k] > 0) ++p.kindsShown;
    p.inventoryHeight = (p.kindsShown - 1) / kColumns * 32 + 140;
    return true;
}

void battleUi_OpenInventory(int group, int index) {
    gBattleUi.tool = TOOL_PANEL;
    gBattlePopup.buildingGroup = int16_t(group);
    gBattlePopup.buildingIndex = int16_t(index);
    if (!battleUi_CountStores(ModelAt(group, index))) return;
    gBattleUi.pointerShape = kDefaultShape;
    gBattleUi.popupWidth = 70;
    gBattleUi.popupHeight = 70;
    gBattleUi.popupMode = POPUP_INVENTORY;
}

void battleUi_OrderLeaveBuilding() {
    CAIModel* model = battleUi_InventoryBuilding();
    if (!model) return;
    cmd_ToggleTarget(aiRoot_OffsetOf(model));
    gPendingOrder.order = 14;
    gPendingOrder.x = gPendingOrder.z = -1.0f;
    gPendingOrder.heading = 0x7FFF;
    cmd_GiveOrder();
}

void battleUi_InventoryPanel() {
    CAIModel* model = battleUi_InventoryBuilding();
    if (!model || !battleUi_CountStores(model)) return;
    const BattlePopup& p = gBattlePopup;
    const int h = p.inventoryHeight, cx = Cx(), cy = Cy();
    const bool acts = ClickActs();
    const bool offered = !cmd_IsNetworked();
    battleUi_DrawTextLarge(cx, cy + 10 - h / 2, "INVENTORY", 2, false, true);
    if (p.kindsShown > 0) {
        int n = 0;
        for (int k = 0; k < kBattleStoreKinds; ++k) {
            const int32_t stock = Stock(model, k);
            if (stock <= 0 && p.carried[k] <= 0) continue;
            const int x = cx - 146 + 88 * (n % kColumns), y = cy - h / 2 + 20 + 32 * (n / kColumns + 1);
            ++n;
            r3d_QueueSprite(kStoreKindSprite + k, float(x), float(y), SPRITE_ALPHA_TEST, 0);
            DrawRawLarge(x - 2, y, stock, 1);
            battleUi_DrawNumber(x + 40, y + 8, p.carried[k], 10, 2);
            // A button acts only while it is shown, so a repeat never takes
            // a count below zero.
            if (offered && p.carried[k] > 0) {
                const bool over = PointerOver(x + 32, y + 20, 18, 8);
                Sprite(over ? kBackLit : kBack, x + 32, y + 20);
                if (over && acts) PutBack(model, k);
            }
            if (offered && p.capacity > 0 && Stock(model, k) > 0) {
                const bool over = PointerOver(x + 32, y, 18, 8);
                Sprite(over ? kTakeLit : kTake, x + 32, y);
                if (over && acts) Take(model, k);
            }
        }
        // The number a space after the word, not run into it.
        const int adv = battleUi_DrawTextLarge(cx - 188, cy + h / 2 - 50, "CAPACITY", 0, false, false) +
                        battleUi_TextWidthLarge(" ", false);
        DrawRawLarge(cx - 188 + adv, cy + h / 2 - 50, p.capacity, 0);
    } else {
        battleUi_DrawTextLarge(cx, cy + 25, "NO STORES HERE", 2, false, true);
    }
    const int ex = cx + 160, ey = cy + h / 2 - 54;
    const bool overExit = PointerOver(ex, ey, 32, 32);
    Sprite(overExit ? kExitLit : kExit, ex, ey);
    if (overExit && acts) {
        battleUi_ClosePopup();
        gBattleUi.tool = TOOL_SELECT;
        // The press must not reach the tool under the panel.
        gBattleUi.overInterface = 1;
        battleUi_OrderLeaveBuilding();
    }
}

void battleUi_MarkStoreBuildings() {
    sStoreBuildingCount = 0;
    r3d_SetOverlayLayer(kIconLayer);
    for (int g = 0; g < kAi3dBuildingGroups; ++g) {
        const BuildingGroup* group = ai3D_Group(g);
        for (int i = 0; i < group->count && i < kAi3dGroupBuildings; ++i) {
            const Instance3D& instance = group->instances[i];
            if (instance.labelSize < 1 || !(group->slots[i].flags & 1)) continue;
            Sprite(kStoreIcon, instance.labelX, instance.labelY - instance.labelSize);
            sStoreBuildings[sStoreBuildingCount++] = g << 8 | i;
        }
    }
}

int battleUi_StoreBuildingCount() { return sStoreBuildingCount; }

int battleUi_StoreBuilding(int i) {
    return i >= 0 && i < sStoreBuildingCount ? sStoreBuildings[i] : -1;
}
