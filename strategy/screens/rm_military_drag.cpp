// rm_military_drag.cpp -- dragging on the military screen: men picked up
// from a box one at a time, or the whole box on a quick second click;
// dropped, or swapped with another box; leaders moved between armies;
// equipment from the stores given to men or leaders; wagons placed; and
// what is carried shown at the cursor.  Every change is written back into
// its record at once, so the armies, leaders and location are always
// current while something is carried.
#include <cstdlib>

#include "gfx2d/colour.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int kReturnRegion = 40;
constexpr int kReturnTooltip = 898;
constexpr int kCarriedFrame = 28;        // of the screen's second bank
constexpr int kStoreItemFrame = 2191;    // + item, counted from the first bank
constexpr int kItemGoods = 21;           // stores item i is goods 21 + i
constexpr int kShieldGoods = 35, kArmourGoods = 38;
constexpr int kFirstShieldItem = 15, kFirstArmourItem = 18;
constexpr int kWagonTypeFromItem = 9;    // items 21-23 are wagon types 30-32
constexpr int kClassReach = 100;

enum ItemKind : uint8_t { ITEM_WEAPON = 1, ITEM_SHIELD = 2, ITEM_ARMOUR = 3, ITEM_WAGON = 4 };

loc_eco* Here() { return gStrat.currentLocation; }

void RedrawPanels() { gPanels[PANEL_ARMY].redraw = 1; }

int Stored(int item) { return Here() ? rm_GetLocationGoods(Here(), kItemGoods + item) : 0; }
void Store(int goods, int amount) {
    if (Here() && amount) rm_AddLocationGoods(Here(), goods, amount);
}

bool TwoHandedType(int type) { return equip_ItemTwoHanded(equip_TroopWeapon(type)) != 0; }

bool Carrying() { return gMilitaryDrag.count > 0; }

// The whole-box window: the frames after a release within which a second
// click moves every man.
int16_t WindowFrames() {
    // The factor comes with the calendar (and its saved state): a damaged
    // one must not overflow the counter.
    const float frames = gCalendar.militaryFactor * 8.0f;
    return frames > 0.0f && frames < 1000.0f ? int16_t(frames) : 0;
}

// ---- which boxes may take what is carried ----

bool MenTarget(const military_box* b) {
    const military_Drag& d = gMilitaryDrag;
    if (!Carrying()) return b->count > 0;
    if (std::abs(d.type - int(b->boxClass)) >= kClassReach) return false;
    if (b->role == MIL_ROLE_POOL && d.type != MIL_POOL_TYPE) return false;
    // Men of one equipment only share a box.
    if (b->count > 0 && (d.shield != b->shield || d.armour != b->armour)) return false;
    const military_box* src = d.source;
    if (!src) return b->count == 0;
    return (src->count == 0 && src->boxClass <= b->boxClass) || (b->count > 0 && b->type == d.type) || b->count == 0;
}

bool ItemTarget(const military_box* b) {
    const military_Drag& d = gMilitaryDrag;
    if (d.itemKind == ITEM_WAGON) return b->role == MIL_ROLE_SLOT && b->count == 0 && b->boxClass == 0;
    if (b->count <= 0 || rmScreen_IsWagonBox(b)) return false;
    if (b->role == MIL_ROLE_LEADER) return true;
    switch (d.itemKind) {
    case ITEM_WEAPON:
        return equip_TroopWeapon(b->type) != d.type;
    case ITEM_SHIELD:
        return !TwoHandedType(b->type) && b->type != MIL_POOL_TYPE;
    case ITEM_ARMOUR:
        return true;
    default:
        return false;
    }
}

bool Target(const military_box* b) { return gMilitaryDrag.storeItem ? ItemTarget(b) : MenTarget(b); }

// ---- men and leaders ----

void TakeOne(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    const float n = float(d.count + 1);
    d.level += (b->level - d.level) / n;
    d.level2 += (b->level2 - d.level2) / n;
    d.count = int16_t(d.count + 1);
    d.frame = b->frame;
    d.type = b->type;
    d.shield = b->shield;
    d.armour = b->armour;
    d.source = b;
    d.dragging = 1;
    b->count = int16_t(b->count - 1);
    rmScreen_MilitaryBoxWriteBack(b);
}

void TakeWhole(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    const float total = float(d.count + b->count);
    d.level = (d.level * float(d.count) + b->level * float(b->count)) / total;
    d.level2 = (d.level2 * float(d.count) + b->level2 * float(b->count)) / total;
    d.count = int16_t(d.count + b->count);
    d.source = b;
    d.dragging = 1;
    b->count = 0;
    rmScreen_MilitaryBoxWriteBack(b);
}

// Moves men carried into the box, its levels the mean of all its men.
void Put(military_box* b, int men) {
    military_Drag& d = gMilitaryDrag;
    const float total = float(b->count + men);
    b->level = (b->level * float(b->count) + d.level * float(men)) / total;
    b->level2 = (b->level2 * float(b->count) + d.level2 * float(men)) / total;
    b->count = int16_t(b->count + men);
    b->shield = d.shield;
    b->armour = d.armour;
    b->frame = d.frame;
    b->type = d.type;
    d.count = int16_t(d.count - men);
    rmScreen_MilitaryBoxWriteBack(b);
}

void Drop(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    const int room = b->capacity - b->count;
    if (room <= 0) return;
    if (d.window <= 0) {
        Put(b, 1);
    } else {
        Put(b, d.count < room ? d.count : room);
        if (d.count == 0) d.source = nullptr;
    }
    d.window = 0;
    // Nothing left carried: no source box may be restored later.
    if (d.count == 0) rmScreen_MilitaryDragReset();
}

void Swap(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    military_box* src = d.source;
    if (!src || d.count > b->capacity || b->count > src->capacity) return;
    if (src->role == MIL_ROLE_POOL || b->role == MIL_ROLE_POOL) return;
    src->type = b->type;
    src->count = b->count;
    src->frame = b->frame;
    src->level = b->level;
    src->level2 = b->level2;
    src->shield = b->shield;
    src->armour = b->armour;
    b->type = d.type;
    b->count = d.count;
    b->frame = d.frame;
    b->level = d.level;
    b->level2 = d.level2;
    b->shield = d.shield;
    b->armour = d.armour;
    // The source first: a leader swapped out takes the source's army before
    // the carried one takes his.
    rmScreen_MilitaryBoxWriteBack(src);
    rmScreen_MilitaryBoxWriteBack(b);
    rmScreen_MilitaryDragReset();
}

void MenOnTarget(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    if (mouseState.leftHeld && b->count > 0 && (d.count == 0 || d.type == b->type)) {
        if (d.count > 0 && d.window > 0) TakeWhole(b);
        else TakeOne(b);
        d.window = 0;
    } else if (mouseState.rightHeld && Carrying()) {
        const military_box* src = d.source;
        if (!src || src->count > 0 || b->count == 0 || b->type == d.type) Drop(b);
        else Swap(b);
    }
}

// ---- stores items ----

// The men of the box take the carried item: n of them leave it carrying
// the new equipment, their old equipment goes to the stores and the new
// comes out of them.
void EquipMen(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    const int item = d.type;
    int n = d.count < b->count ? d.count : b->count;
    // The stores may have given some away since the items were picked.
    const int stored = Stored(item);
    if (n > stored) n = stored;
    if (n <= 0) return;
    int type = b->type, shield = b->shield, armour = b->armour;
    if (d.itemKind == ITEM_WEAPON) {
        if (d.twoHanded && shield > 0) {
            Store(kShieldGoods + shield, n);
            shield = 0;
        }
        if (const int old = equip_TroopWeapon(b->type); old >= 0) Store(kItemGoods + old, n);
        type = kItemTroopType[item];
    } else if (d.itemKind == ITEM_SHIELD) {
        if (shield > 0) Store(kShieldGoods + shield, n);
        shield = item - kFirstShieldItem + 1;
    } else {
        if (armour > 0) Store(kArmourGoods + armour, n);
        armour = item - kFirstArmourItem + 1;
    }
    Store(kItemGoods + item, -n);
    const float level = b->level, level2 = b->level2;
    b->count = int16_t(b->count - n);
    rmScreen_MilitaryBoxWriteBack(b);
    rmScreen_MilitaryDragReset();
    d.count = int16_t(n);
    d.type = int16_t(type);
    d.shield = int16_t(shield);
    d.armour = int16_t(armour);
    d.frame = int16_t(gRmScreen.secondBankBase + kCarriedFrame);
    d.level = level;
    d.level2 = level2;
    d.source = b;
    d.dragging = 1;
}

// The leader's weapon byte is, as everywhere else (his file, the battle),
// the troop type his weapon makes + 1, 0 for none.
void EquipLeader(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    leaders_type* leader = leader_Get(b->type - MIL_LEADER_TYPE - 1);
    if (!leader || Stored(d.type) < 1) return;
    const int weapon = leader->weapon > 0 ? equip_TroopWeapon(leader->weapon - 1) : -1;
    if (d.itemKind == ITEM_SHIELD && equip_ItemTwoHanded(weapon)) return;
    if (d.itemKind == ITEM_WEAPON) {
        if (d.twoHanded && leader->equipment2 > 0) {
            Store(kShieldGoods + leader->equipment2, 1);
            leader->equipment2 = 0;
        }
        if (weapon >= 0) Store(kItemGoods + weapon, 1);
        leader->weapon = uint8_t(kItemTroopType[d.type] + 1);
    } else if (d.itemKind == ITEM_SHIELD) {
        if (leader->equipment2 > 0) Store(kShieldGoods + leader->equipment2, 1);
        leader->equipment2 = uint8_t(d.type - kFirstShieldItem + 1);
    } else {
        if (leader->equipment3 > 0) Store(kArmourGoods + leader->equipment3, 1);
        leader->equipment3 = uint8_t(d.type - kFirstArmourItem + 1);
    }
    Store(kItemGoods + d.type, -1);
    rmScreen_MilitaryDragReset();
}

void PlaceWagon(military_box* b) {
    military_Drag& d = gMilitaryDrag;
    if (Stored(d.type) < 1) return;
    b->count = 1;
    b->capacity = 1;
    b->boxClass = 0;
    b->level = b->level2 = 0.0f;
    b->shield = b->armour = 0;
    b->type = int16_t(d.type + kWagonTypeFromItem);
    b->frame = int16_t(gRmScreen.secondBankBase + kCarriedFrame);
    Store(kItemGoods + d.type, -1);
    rmScreen_MilitaryBoxWriteBack(b);
    rmScreen_MilitaryDragReset();
}

void ItemOnTarget(military_box* b) {
    const military_Drag& d = gMilitaryDrag;
    if (d.itemKind == ITEM_WAGON) {
        if (mouseState.rightHeld) PlaceWagon(b);
    } else if (b->role == MIL_ROLE_LEADER) {
        if (mouseState.leftHeld || mouseState.rightHeld) EquipLeader(b);
    } else if (mouseState.leftHeld) {
        EquipMen(b);
    }
}

// ---- the frame ----

void ReturnButton() {
    const uint8_t before = gPanelMouse.hover[kReturnRegion];
    if (rmScreen_MouseOverPanel(PANEL_ARMY)) rmScreen_HoverRegion(kReturnRegion, 195, 287, 225, 317);
    else gPanelMouse.hover[kReturnRegion] = 0;
    if (gPanelMouse.hover[kReturnRegion]) {
        draw2d_SetTooltip(textDb_Text(kReturnTooltip));
        if (mouseState.leftHeld) gPendingScreen = SCREEN_TMILITAR;
    }
    if (before != gPanelMouse.hover[kReturnRegion]) RedrawPanels();
}

military_box* HoverSearch() {
    if (!rmScreen_MouseOverPanel(PANEL_ARMY)) return nullptr;
    const int mx = gPanelMouse.x, my = gPanelMouse.y, scroll = gMilitary.scroll;
    military_box* found = nullptr;
    int count = 0;
    military_box* const* boxes = rmScreen_MilitaryBoxList(&count);
    for (int i = 0; i < count; ++i) {
        military_box* b = boxes[i];
        if (b->state != MIL_BOX_LIVE) continue;
        if (mx < b->x - scroll || mx > b->x + b->w - scroll || my < b->y || my > b->y + b->h) continue;
        draw2d_SetTooltip(textDb_Text(b->tooltipText));
        if (Target(b)) found = b;
    }
    return found;
}

void Window() {
    military_Drag& d = gMilitaryDrag;
    if (d.window > 0) {
        if (--d.window == 0) d.window = -1;
    } else if (d.window == 0 && rmScreen_MilitaryCarriesMen() && !mouseState.leftHeld && !mouseState.rightHeld) {
        d.window = WindowFrames();
    }
}

void CursorItem() {
    const military_Drag& d = gMilitaryDrag;
    if (d.storeItem && d.count > 0) {
        gCursorItem.frame = int16_t(kStoreItemFrame + d.type);
        gCursorItem.number = d.count;
        gCursorItem.font = 1;
    } else if (d.count > 0) {
        gCursorItem.frame = int16_t(d.frame + d.type);
        gCursorItem.number = d.count;
        gCursorItem.font = int16_t(rmScreen_MilitaryLevelFont(d.level));
    } else {
        gCursorItem.frame = 0;
    }
}

}  // namespace

bool rmScreen_IsWagonBox(const military_box* box) {
    return box && box->type >= ARMY_ENGINE_FIRST && box->type <= ARMY_ENGINE_LAST;
}

void rmScreen_MilitaryDragReset() {
    military_Drag& d = gMilitaryDrag;
    d.count = 0;
    d.frame = 0;
    d.type = 0;
    d.dragging = 0;
    d.level = d.level2 = 0.0f;
    d.shield = d.armour = 0;
    d.source = nullptr;
    d.storeItem = 0;
    d.itemKind = 0;
    d.twoHanded = 0;
    d.window = 0;
    gCursorItem.frame = 0;
    gCursorItem.number = 0;
    gCursorItem.font = 0;
}

void rmScreen_MilitaryUpdate() {
    military_Drag& d = gMilitaryDrag;
    rmScreen_MilitaryRefreshPool();
    if (gMilitaryMapOpen > 0) {
        // No box is shown under the map's panel.
        d.hovered = nullptr;
        ReturnButton();
        return;
    }
    military_box* target = HoverSearch();
    if (target != d.hovered) {
        d.hovered = target;
        RedrawPanels();
    }
    if (target && gPanelMouse.pressPulse) {
        if (d.storeItem) ItemOnTarget(target);
        else MenOnTarget(target);
        RedrawPanels();
    }
    Window();
    CursorItem();
}

void rmScreen_MilitaryCancelDrag() {
    military_Drag& d = gMilitaryDrag;
    if (military_box* b = d.source; b && rmScreen_MilitaryCarriesMen()) {
        // Back into the box they came from only when that cannot change
        // what they carry; the pool holds men without equipment.
        const bool same = b->role == MIL_ROLE_POOL
                              ? d.type == MIL_POOL_TYPE && d.shield == 0 && d.armour == 0
                              : b->count == 0 || (b->type == d.type && b->shield == d.shield && b->armour == d.armour);
        if (same) {
            const int room = b->capacity - b->count;
            const int men = d.count < room ? d.count : room;
            if (men > 0) {
                const float total = float(b->count + men);
                b->level = (b->level * float(b->count) + d.level * float(men)) / total;
                b->level2 = (b->level2 * float(b->count) + d.level2 * float(men)) / total;
                b->type = d.type;
                b->frame = d.frame;
                b->shield = d.shield;
                b->armour = d.armour;
                b->count = int16_t(b->count + men);
                d.count = int16_t(d.count - men);
                rmScreen_MilitaryBoxWriteBack(b);
            }
        }
    }
    // Whatever found no place goes home: equipment to the stores, men to
    // the location's people.
    if (rmScreen_MilitaryCarriesMen()) rmScreen_MilitaryReturnCarried(Here());
    rmScreen_MilitaryDragReset();
    RedrawPanels();
}

void rmScreen_MilitaryDrawHover(surface_type* s) {
    military_Drag& d = gMilitaryDrag;
    const bool left = mouseState.leftHeld, right = mouseState.rightHeld;
    const uint32_t colour = left && right ? pix16_PackRgb(3, 3, 30)
                            : left        ? pix16_PackRgb(30, 3, 3)
                            : right       ? pix16_PackRgb(30, 30, 3)
                                          : pix16_PackRgb(30, 30, 30);
    if (const military_box* b = d.hovered; b && s)
        draw2d_DrawRect(s, int16_t(b->x - gMilitary.scroll), b->y, int16_t(b->w - 1), b->h, colour);
    d.previousHovered = d.hovered;
}
