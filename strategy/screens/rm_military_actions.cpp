// rm_military_actions.cpp -- the military screen's input: the modes, the
// army selection, raising and disbanding, the men carried back home,
// stationing and recall, the mission tabs that hand an army to the map, the
// stores and prisoner lists and the four prisoner questions.
#include <cstdio>

#include "gfx2d/cursor_item.h"
#include "gfx2d/tooltip.h"
#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/msg_format.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_constants.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int kWeaponGoods = 21, kShieldGoods = 35, kArmourGoods = 38, kWagonGoods = 42 - ARMY_ENGINE_FIRST;
constexpr int kMissionOrders[9] = {0, ARMY_RETURNING, ARMY_ATTACK, ARMY_ENVOY, ARMY_PATROL,
                                   ARMY_GARRISON, ARMY_AT_HOME, ARMY_RAID, ARMY_TRAINING};
constexpr int kQuestionText = 1801;  // + question - 20
constexpr int kPrisonerSample = 11, kScrollSample = 5;

loc_eco* Here() { return gStrat.currentLocation; }

bool OverBoxArea() { return rmScreen_MouseOverPanel(PANEL_BOX_AREA); }
bool OverPanels() { return rmScreen_MouseOverPanel(PANEL_ARMY); }
int MouseX() { return gPanelMouse.x; }
int MouseY() { return gPanelMouse.y; }
bool LeftPress() { return mouseState.leftChanged && mouseState.leftHeld; }
bool RightPress() { return mouseState.rightChanged && mouseState.rightHeld; }
bool KeyHeld(int code) { return keyState[code] != 0; }

void RedrawBoxes() { gPanels[PANEL_BOX_AREA].redraw = 1; }
void RedrawAll() { gFullRedraw = 1; }

// The campaign map takes the box area's place for picking a target: the
// map panel is shown from the next frame's layout on, and nothing picked
// before it opened may stand as the target of the first click.
void OpenTargetMap() {
    gMilitaryMapOpen = -1;
    gPanels[PANEL_MAP].shown = 1;
    gMapView.pickedObject = nullptr;
    gMapView.pickedKind = 0;
    RedrawAll();
}

// Men of the carried troop type give their equipment back; wagons give
// back themselves.
void ReturnEquipment(loc_eco* l, int type, int shield, int armour, int men) {
    if (type >= ARMY_ENGINE_FIRST && type <= ARMY_ENGINE_LAST) {
        rm_AddLocationGoods(l, kWagonGoods + type, men);
        return;
    }
    const int weapon = equip_TroopWeapon(type);
    if (weapon >= 0) rm_AddLocationGoods(l, kWeaponGoods + weapon, men);
    if (shield > 0) rm_AddLocationGoods(l, kShieldGoods + shield, men);
    if (armour > 0) rm_AddLocationGoods(l, kArmourGoods + armour, men);
}

void Deselect(int i) {
    if (gMilitary.flags[i] & 2) {
        gMilitary.flags[i] = uint8_t(gMilitary.flags[i] & ~2);
        --gMilitary.selectedCount;
    }
}

void Rebuild() {
    rmScreen_MilitaryBuildBoxes();
    rmScreen_MilitaryMarkBoxes();
    rmScreen_MilitaryPageHotspots();
    RedrawAll();
}

int ArmyMen(const army* a) { return army_CountTroops(a); }

}  // namespace

bool rmScreen_MilitaryCarriesMen() { return gMilitaryDrag.count > 0 && !gMilitaryDrag.storeItem; }

bool rmScreen_MilitaryHotButton(uint8_t* redraw, int x, int y, int w, int h, uint8_t* flags, int tooltip) {
    const int mx = MouseX(), my = MouseY();
    const bool inside = OverBoxArea() && x <= mx && mx < x + w && y <= my && my < y + h;
    if (!inside) {
        if (*flags & 1) {
            *flags = 0;
            *redraw = 1;
        }
        // Leaving the button lets it fire again.
        if (*flags & 2) *flags = uint8_t(*flags & ~2);
        return false;
    }
    if (LeftPress() || RightPress()) {
        if (!(*flags & 2)) {
            *flags = uint8_t(*flags | 2);
            *redraw = 1;
            return true;
        }
    }
    if (!(*flags & 1)) {
        *flags = uint8_t(*flags | 1);
        *redraw = 1;
    }
    draw2d_SetTooltip(textDb_Text(tooltip));
    return false;
}

void rmScreen_MilitaryHotButtons() {
    uint8_t* redraw = &gPanels[PANEL_BOX_AREA].redraw;
    const bool carries = rmScreen_MilitaryCarriesMen();
    if (gMilitary.selectedCount > 0 || carries) {
        if (gMilitary.disbandFlags & 4) gMilitary.disbandFlags = 0;
        if (rmScreen_MilitaryHotButton(redraw, 368, 3, 42, 42, &gMilitary.disbandFlags, 890))
            rmScreen_MilitaryDisband(Here());
    } else {
        gMilitary.disbandFlags = 4;
    }
    if (rmScreen_MilitaryCarriesMen()) {
        if (gMilitary.raiseFlags & 4) gMilitary.raiseFlags = 0;
        if (rmScreen_MilitaryHotButton(redraw, 317, 3, 42, 42, &gMilitary.raiseFlags, 889))
            rmScreen_MilitaryRaiseArmy();
    } else {
        gMilitary.raiseFlags = 4;
    }
}

void rmScreen_MilitaryRaiseArmy() {
    loc_eco* l = Here();
    if (!l || !rmScreen_MilitaryCarriesMen()) return;
    army* a = new army(l);
    military_Drag& d = gMilitaryDrag;
    if (d.type >= MIL_LEADER_TYPE) {
        const int n = d.type - MIL_LEADER_TYPE;
        if (n >= 1) army_SetLeader(a, n - 1);
        d.count = 0;
    } else {
        for (int s = 0; s < ARMY_SLOTS && d.count > 0; ++s) {
            const int men = d.count < MIL_SLOT_CAPACITY ? d.count : MIL_SLOT_CAPACITY;
            army_TroopSlot& slot = a->slots[s];
            slot.men = int16_t(men);
            slot.troopType = uint8_t(d.type);
            slot.defenceCode = d.shield;
            slot.armourCode = d.armour;
            slot.rank = d.level;
            slot.loyalty = d.level2;
            d.count = int16_t(d.count - men);
        }
        gCursorItem.number = d.count;
    }
    if (d.count <= 0) rmScreen_MilitaryDragReset();
    rmScreen_MilitaryShowArmy(a);
    RedrawAll();
}

void rmScreen_MilitaryDisband(loc_eco* location) {
    bool any = false;
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        if (!(gMilitary.flags[i] & 2)) continue;
        any = true;
        Deselect(i);
        army* a = gMilitary.listed[i];
        if (a && army_IsAtHome(a)) {
            // Its boxes go with it: the ring is rebuilt below before any
            // box is read again.
            gMilitary.listed[i] = nullptr;
            army_DisbandIntoLocation(a, location);
        }
    }
    if (any) {
        loc_eco* l = Here();
        rmScreen_MilitaryShowArmy(l ? l->armyRing : nullptr);
        RedrawAll();
    }
    rmScreen_MilitaryReturnCarried(location);
}

void rmScreen_MilitaryReturnCarried(loc_eco* location) {
    military_Drag& d = gMilitaryDrag;
    if (!rmScreen_MilitaryCarriesMen()) return;
    loc_eco* l = Here();
    if (d.type >= MIL_LEADER_TYPE) {
        const int n = d.type - MIL_LEADER_TYPE;
        if (leaders_type* leader = n >= 1 ? leader_Get(n - 1) : nullptr) {
            if (leader->army) leader->army->leader = 0;
            leader->army = nullptr;
        }
    } else if (d.type >= ARMY_ENGINE_FIRST && d.type <= ARMY_ENGINE_LAST) {
        if (l) ReturnEquipment(l, d.type, 0, 0, d.count);
    } else if (location) {
        if (l) ReturnEquipment(l, d.type, d.shield, d.armour, d.count);
        location->jobs[JOB_IDLE] = num_Narrow<int16_t>(location->jobs[JOB_IDLE] + d.count);
        location->population += float(d.count);
        location->populationShown += float(d.count);
        if (gMilitary.pool && location == l) gMilitary.pool->count = location->jobs[JOB_IDLE];
    }
    rmScreen_MilitaryDragReset();
    RedrawAll();
}

void rmScreen_MilitaryFreeLeaders() {
    gMilitary.freeCount = 0;
    loc_eco* l = Here();
    if (!l) return;
    for (int i = 0; i < l->leaderCount && i < LOC_MAX_LEADERS; ++i) {
        const leaders_type* leader = leader_Get(l->leaders[i]);
        if (leader && !leader->army && !leader->heldAt) gMilitary.freeLeaders[gMilitary.freeCount++] = uint8_t(i);
    }
}

void rmScreen_MilitaryLeaderStrip() {
    rmScreen_MilitaryFreeLeaders();
    loc_eco* l = Here();
    const int mx = MouseX(), my = MouseY();
    uint8_t hovered = 0;
    if (l && gMilitaryDrag.count == 0 && OverBoxArea() && my >= 53 && my <= 138) {
        const int cap = l->leaderCount < 4 ? l->leaderCount : 4;
        for (int i = 0; i < 4 && i < cap && gMilitary.freeScroll + i < gMilitary.freeCount; ++i) {
            if (mx < 337 + 86 * i || mx >= 417 + 86 * i) continue;
            const int n = l->leaders[gMilitary.freeLeaders[gMilitary.freeScroll + i]];
            leaders_type* leader = leader_Get(n);
            if (!leader || leader->army) continue;
            draw2d_SetTooltip(textDb_Text(leader->surname));
            if (LeftPress()) {
                military_Drag& d = gMilitaryDrag;
                rmScreen_MilitaryDragReset();
                d.count = 1;
                d.type = int16_t(MIL_LEADER_TYPE + n + 1);
                const int32_t portrait = rmScreen_MilitaryPortraitFrame(n);
                d.frame = int16_t(portrait >= 0 ? portrait - d.type + 1 : 0);
                d.dragging = 1;
                gCursorItem.frame = int16_t(portrait >= 0 ? portrait + 1 : 0);
                gCursorItem.number = 0;
                RedrawAll();
            } else {
                hovered = uint8_t(i + 1);
            }
        }
    }
    if (hovered != gMilitary.portraitHovered) {
        gMilitary.portraitHovered = hovered;
        RedrawBoxes();
    }
    if (mouseState.rightHeld && gPanelMouse.pressPulse && OverBoxArea()) rmScreen_MilitaryReturnCarried(Here());
}

void rmScreen_MilitaryStoreList() {
    gMilitary.storeCount = 0;
    loc_eco* l = Here();
    if (!l) return;
    for (int item = 0; item < EQUIP_STORES_ITEMS; ++item)
        if (rm_GetLocationGoods(l, kWeaponGoods + item) > 0) gMilitary.stores[gMilitary.storeCount++] = int8_t(item);
}

void rmScreen_MilitaryPrisonerList() {
    gMilitary.prisonerCount = 0;
    loc_eco* l = Here();
    if (!l) return;
    constexpr int kMax = int(sizeof gMilitary.prisoners / sizeof gMilitary.prisoners[0]);
    CPrisoner* p = l->prisoners.head;
    for (int32_t i = 0; p && i < l->prisoners.count && gMilitary.prisonerCount < kMax; ++i, p = p->next)
        gMilitary.prisoners[gMilitary.prisonerCount++] = p;
    // A selected prisoner no longer held is no longer selected.
    bool held = false;
    for (int16_t i = 0; i < gMilitary.prisonerCount; ++i) held |= gMilitary.prisoners[i] == gMilitary.prisonerSelected;
    if (!held) gMilitary.prisonerSelected = nullptr;
}

void rmScreen_MilitaryKeyP() {
    loc_eco* l = Here();
    if (!l || !KeyHeld(KEY_P)) return;
    const int index = int(float(crand_Next()) / 32767.0f * 55.0f + 4.0f);
    leaders_type* leader = leader_Get(index);
    // Held for many frames, the key must not take the same leader twice:
    // one already anyone's prisoner stays where he is.
    if (!leader || !leader->home || leader->heldAt) return;
    l->prisoners.Add(leader);
    // The new record may have moved the heap under the listed armies.
    Rebuild();
    gPendingScreen = SCREEN_TMILITAR;
}

void rmScreen_MilitaryStation() {
    loc_eco* l = Here();
    if (!l) return;
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        army* a = gMilitary.listed[i];
        if (!(gMilitary.flags[i] & 2) || !a || a->home == l) continue;
        if (a->leader) {
            const int n = a->leader - 1;
            if (leaders_type* leader = leader_Get(n)) {
                const int16_t worth = leader->worth;
                leader_RemoveFromLocation(n);
                leader_AssignToLocation(l, n, worth);
                leader->army = nullptr;
            }
            a->leader = 0;
        }
        if (a->home) loc_RemoveArmy(a->home, a);
        loc_AddArmy(l, a);
        a->order = ARMY_IDLE;
        a->moving = 0;
        a->home = l;
        l->armiesPresent.Remove(a);
        Deselect(i);
    }
    Rebuild();
}

void rmScreen_MilitaryRecall() {
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        if (!(gMilitary.flags[i] & 2)) continue;
        army* a = gMilitary.listed[i];
        if (a && a->order != ARMY_IDLE) army_Recall(a);
        Deselect(i);
    }
    Rebuild();
}

void rmScreen_MilitaryMissionTabs() {
    army* a = nullptr;
    if (gMilitary.selectedCount == 1)
        for (int16_t i = 0; i < gMilitary.listedCount; ++i)
            if (gMilitary.flags[i] & 2) a = gMilitary.listed[i];
    const bool ready = a && (a->order == ARMY_IDLE || a->order == ARMY_GARRISON || a->order == ARMY_AT_HOME ||
                             a->order == ARMY_TRAINING || a->order == ARMY_STATIONED);
    const bool agentTab = gMilitaryAgentTab != AGENT_TAB_NONE;
    uint8_t want[9] = {};
    bool any = false;
    for (int t = 1; t <= 8; ++t) any |= gMilitary.tabEnabled[t] != 0;
    if (agentTab) {
        want[1] = 1;
    } else if (ready && a->leader) {
        for (int t : {1, 2, 3, 4, 5, 6, 8}) want[t] = 1;
        want[7] = ArmyMen(a) <= 10;
    } else if (ready) {
        if (ArmyMen(a) > 0)
            for (int t : {1, 5, 6, 8}) want[t] = 1;
    } else if (any) {
        want[1] = a && ArmyMen(a) > 0;
    }
    for (int t = 1; t <= 8; ++t)
        if (gMilitary.tabEnabled[t] != want[t]) {
            gMilitary.tabEnabled[t] = want[t];
            RedrawBoxes();
        }

    // A press waits for its release before the tabs listen again, one
    // frame at a time.
    if (gMilitary.tabLatch) {
        if (!mouseState.leftHeld) gMilitary.tabLatch = 0;
        return;
    }
    uint8_t hovered = 0;
    const int mx = MouseX(), my = MouseY();
    if (OverBoxArea() && my >= 61 && my < 95)
        for (int t = 1; t <= 8; ++t)
            if (gMilitary.tabEnabled[t] && mx >= 16 + 37 * (t - 1) && mx < 50 + 37 * (t - 1)) hovered = uint8_t(t);
    if (hovered != gMilitary.tabHovered) {
        gMilitary.tabHovered = hovered;
        RedrawBoxes();
    }
    if (!hovered) return;
    draw2d_SetTooltip(textDb_Text(1694 + hovered));
    if (!LeftPress()) return;
    gMilitary.tabLatch = 1;
    if (agentTab) {
        OpenTargetMap();
        return;
    }
    if (!a) return;
    gMilitary.savedOrder = a->order;
    gMilitary.savedLock = a->moving;
    gMilitaryOrderGiven = 0;
    gMilitaryMissionArmy = a;
    a->order = uint8_t(kMissionOrders[hovered]);
    a->moving = 1;
    if (a->order == ARMY_TRAINING) {
        rmScreen_MilitaryClearSelection();
        rmScreen_MilitaryEnter();
        RedrawAll();
        return;
    }
    OpenTargetMap();
}

void rmScreen_MilitaryRestoreMission() {
    army* a = gMilitaryMissionArmy;
    if (!a || gMilitaryOrderGiven) return;
    a->order = gMilitary.savedOrder;
    a->moving = gMilitary.savedLock;
}

// ---- prisoners ----

namespace {

// The prisoner must still be held at the current location: a page answered
// after he went must not reach a freed record.
CPrisoner* Held(void* prisoner) {
    loc_eco* l = Here();
    if (!l || !prisoner) return nullptr;
    CPrisoner* p = l->prisoners.head;
    for (int32_t i = 0; p && i < l->prisoners.count; ++i, p = p->next)
        if (p == prisoner) return p;
    return nullptr;
}

}  // namespace

void rmScreen_MilitaryAskPrisoner(int question) {
    CPrisoner* p = gMilitary.prisonerSelected;
    if (!p || !p->leader || question < 20 || question > 23) return;
    static const event_Callback kAnswers[4] = {rmScreen_PrisonerRemoveAnswer, rmScreen_PrisonerReleaseAnswer,
                                               rmScreen_PrisonerInterrogateAnswer, rmScreen_PrisonerPersuadeAnswer};
    msgArg args[2] = {};
    args[0].kind = MSG_STRING;
    args[0].text = textDb_Text(p->leader->forename);
    args[0].maxLength = -1;
    args[1].kind = MSG_STRING;
    args[1].text = textDb_Text(p->leader->surname);
    args[1].maxLength = -1;
    char text[kMessageBufferSize];
    msgFormat_Apply(text, int(sizeof text), textDb_Text(kQuestionText + question - 20), args, 2);
    void* data = question == 20 ? static_cast<void*>(p->leader) : static_cast<void*>(p);
    event_Post(text, 0, 0, 2, kAnswers[question - 20], data, 0);
}

int32_t rmScreen_PrisonerRemoveAnswer(int32_t answer, void* leader) {
    loc_eco* l = Here();
    if (answer == 0 && l && leader) {
        l->prisoners.Remove(static_cast<leaders_type*>(leader));
        gMilitary.prisonerSelected = nullptr;
    }
    return 0;
}

int32_t rmScreen_PrisonerReleaseAnswer(int32_t answer, void* prisoner) {
    CPrisoner* p = answer == 0 ? Held(prisoner) : nullptr;
    if (!p) return 0;
    Here()->prisoners.Release(p);
    bsnd_Play(kPrisonerSample, 0, 0.0f);
    gMilitary.prisonerSelected = nullptr;
    return 0;
}

int32_t rmScreen_PrisonerInterrogateAnswer(int32_t answer, void* prisoner) {
    CPrisoner* p = answer == 0 ? Held(prisoner) : nullptr;
    if (!p) return 0;
    Here()->prisoners.Interrogate(p);
    bsnd_Play(kPrisonerSample, 0, 0.0f);
    gMilitary.prisonerSelected = nullptr;
    return 0;
}

int32_t rmScreen_PrisonerPersuadeAnswer(int32_t answer, void* prisoner) {
    CPrisoner* p = answer == 0 ? Held(prisoner) : nullptr;
    if (!p) return 0;
    Here()->prisoners.Persuade(p);
    gMilitary.prisonerSelected = nullptr;
    return 0;
}

// ---- the frame's input ----

namespace {

void Headers() {
    const int mx = MouseX(), my = MouseY();
    const bool over = OverPanels();
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        const int x0 = 28 + MIL_PANEL_STRIDE * (i + gMilitary.page);
        const bool inside = over && mx >= x0 && mx < x0 + 160 && my >= 32 && my <= 56;
        uint8_t& f = gMilitary.flags[i];
        if (inside && LeftPress()) {
            if (f & 2) {
                f = uint8_t(f & ~2);
                --gMilitary.selectedCount;
            } else {
                f = uint8_t(f | 2);
                ++gMilitary.selectedCount;
            }
            gMilitaryAgentTab = AGENT_TAB_NONE;
            RedrawAll();
        } else if (inside != bool(f & 1)) {
            f = uint8_t(inside ? f | 1 : f & ~1);
            RedrawAll();
        }
    }
}

void AgentTabs() {
    const int mx = MouseX(), my = MouseY();
    static const struct {
        int y;
        uint8_t tab;
    } kTabs[] = {{106, AGENT_TAB_SPY}, {156, AGENT_TAB_SCOUT}, {206, AGENT_TAB_MESSENGER}};
    // The icon under the mouse is outlined: a change redraws the panels.
    uint8_t hovered = 0;
    for (const auto& t : kTabs)
        if (OverPanels() && mx >= 572 && mx <= 597 && my >= t.y && my <= t.y + 25) hovered = t.tab;
    if (hovered != gMilitary.agentHovered) {
        gMilitary.agentHovered = hovered;
        gPanels[PANEL_ARMY].redraw = 1;
    }
    if (!OverPanels() || !LeftPress()) return;
    for (const auto& t : kTabs) {
        if (mx < 572 || mx > 597 || my < t.y || my > t.y + 25) continue;
        gMilitaryAgentTab = gMilitaryAgentTab == t.tab ? uint8_t(AGENT_TAB_NONE) : t.tab;
        for (int16_t i = 0; i < gMilitary.listedCount; ++i) Deselect(i);
        RedrawAll();
    }
}

void DropStoreItem() {
    if (!gMilitaryDrag.storeItem) return;
    rmScreen_MilitaryDragReset();
}

void ControlButtons() {
    if (!OverBoxArea() || !LeftPress()) return;
    const int mx = MouseX(), my = MouseY();
    if (my < 2 || my > 46) return;
    if (mx >= 2 && mx <= 46) {
        gMilitaryMode = gMilitaryMode == 1 ? 0 : 1;
        DropStoreItem();
        RedrawAll();
    } else if (mx >= 51 && mx <= 95) {
        gMilitaryMode = gMilitaryMode == 2 ? 0 : 2;
        DropStoreItem();
        RedrawAll();
    } else if (mx >= 99 && mx <= 143) {
        gMilitary.homeOnly = uint8_t(!gMilitary.homeOnly);
        DropStoreItem();
        Rebuild();
    } else if (gMilitary.selectedCount > 0 && mx >= 583 && mx <= 627) {
        rmScreen_MilitaryStation();
    } else if (gMilitary.selectedCount > 0 && mx >= 633 && mx <= 677) {
        rmScreen_MilitaryRecall();
    }
}

void Strips() {
    if (!OverBoxArea()) return;
    const int mx = MouseX(), my = MouseY();
    const bool pulse = gPanelMouse.pressPulse && mouseState.leftHeld;
    const int wheel = mouseState.dz;
    const bool back = (pulse && mx >= 315 && mx <= 332 && my >= 90 && my <= 105) || wheel < 0;
    const bool forward = (pulse && mx >= 675 && mx <= 692 && my >= 90 && my <= 105) || wheel > 0;
    if (gMilitaryMode == 0) {
        if (back && gMilitary.freeScroll > 0) --gMilitary.freeScroll, bsnd_Play(kScrollSample, 0, 0.0f), RedrawBoxes();
        if (forward && gMilitary.freeScroll < gMilitary.freeCount - 4)
            ++gMilitary.freeScroll, bsnd_Play(kScrollSample, 0, 0.0f), RedrawBoxes();
    } else if (gMilitaryMode == 2) {
        if (back && gMilitary.prisonerScroll > 0)
            --gMilitary.prisonerScroll, bsnd_Play(kScrollSample, 0, 0.0f), RedrawBoxes();
        if (forward && gMilitary.prisonerScroll < gMilitary.prisonerCount - 4)
            ++gMilitary.prisonerScroll, bsnd_Play(kScrollSample, 0, 0.0f), RedrawBoxes();
    }
    // The prisoner strip.
    if (gMilitaryDrag.count > 0) return;
    int16_t hovered = -1;
    const int shown = gMilitary.prisonerCount - gMilitary.prisonerScroll;
    if (my >= 53 && my <= 138)
        for (int i = 0; i < 4 && i < shown; ++i)
            if (mx >= 337 + 86 * i && mx < 417 + 86 * i) hovered = int16_t(gMilitary.prisonerScroll + i);
    if (hovered != gMilitary.prisonerHovered) {
        gMilitary.prisonerHovered = hovered;
        RedrawBoxes();
    }
    if (hovered >= 0 && pulse) {
        gMilitary.prisonerSelected = gMilitary.prisoners[hovered];
        RedrawBoxes();
    }
    if (gMilitaryMode != 2 || !gMilitary.prisonerSelected) return;
    static const struct {
        int x, y;
    } kActions[] = {{248, 59}, {284, 59}, {248, 97}, {284, 97}};
    for (int q = 0; q < 4; ++q) {
        if (mx < kActions[q].x || mx > kActions[q].x + 31 || my < kActions[q].y || my > kActions[q].y + 31) continue;
        draw2d_SetTooltip(textDb_Text(1805 + q));
        if (LeftPress()) rmScreen_MilitaryAskPrisoner(20 + q);
    }
}

void StoreSlots() {
    if (gMilitaryMode != 1) return;
    const int mx = MouseX(), my = MouseY();
    const bool over = OverBoxArea();
    const bool pulse = gPanelMouse.pressPulse && mouseState.leftHeld;
    // Here the wheel turns the other way: down moves the list on.
    const int wheel = over ? mouseState.dz : 0;
    if (((over && pulse && mx >= 10 && mx <= 29 && my >= 85 && my <= 104) || wheel > 0) && gMilitary.storeScroll > 0)
        --gMilitary.storeScroll, bsnd_Play(kScrollSample, 0, 0.0f), RedrawBoxes();
    else if (((over && pulse && mx >= 655 && mx <= 674 && my >= 85 && my <= 104) || wheel < 0) &&
             gMilitary.storeScroll + 7 <= gMilitary.storeCount - 1)
        ++gMilitary.storeScroll, bsnd_Play(kScrollSample, 0, 0.0f), RedrawBoxes();
    int16_t hovered = -1;
    if (over && mx > 35 && mx < 655 && my > 49 && my < 109) {
        const int slot = (mx - 35) / 87 + gMilitary.storeScroll;
        // A slot past the last item is no slot.
        if (slot < gMilitary.storeCount) hovered = int16_t(slot);
    }
    if (hovered != gMilitary.storeHovered) {
        gMilitary.storeHovered = hovered;
        RedrawBoxes();
    }
    if (hovered < 0) return;
    const int item = gMilitary.stores[hovered];
    draw2d_SetTooltip(textDb_Text(54 + item));
    if (!pulse) return;
    military_Drag& d = gMilitaryDrag;
    const int held = rm_GetLocationGoods(Here(), kWeaponGoods + item);
    if (d.count == 0) {
        rmScreen_MilitaryDragReset();
        d.type = int16_t(item);
        d.count = 1;
        d.storeItem = 1;
        d.itemKind = uint8_t(item <= 14 ? 1 : item <= 17 ? 2 : item <= 20 ? 3 : 4);
        d.twoHanded = uint8_t(equip_ItemTwoHanded(item));
        d.frame = 2190;
        gCursorItem.frame = d.frame;
        gCursorItem.number = 1;
        gCursorItem.font = 0;
        bsnd_Play(kScrollSample, 0, 0.0f);
    } else if (d.storeItem && d.type == item && d.count < held) {
        d.count = int16_t(gPanelMouse.doubleClick ? held : d.count + 1);
        gCursorItem.number = d.count;
        bsnd_Play(kScrollSample, 0, 0.0f);
    }
}

void DropStoreItems() {
    military_Drag& d = gMilitaryDrag;
    if (!d.storeItem || !OverBoxArea() || !gPanelMouse.pressPulse || !mouseState.rightHeld) return;
    d.count = int16_t(gPanelMouse.doubleClick ? 0 : d.count - 1);
    gCursorItem.number = d.count;
    if (d.count <= 0) rmScreen_MilitaryDragReset();
    bsnd_Play(kScrollSample, 0, 0.0f);
    RedrawBoxes();
}

// What of the box area's looks the mouse is on: a button, an arrow or a
// prisoner action (0 none), with 0x80 while the left button is held.
uint8_t LookUnderMouse() {
    if (!OverBoxArea()) return 0;
    const int mx = MouseX(), my = MouseY();
    struct Region {
        uint8_t id;
        int x0, y0, x1, y1;
        bool on;
    };
    const bool selected = gMilitary.selectedCount > 0, stores = gMilitaryMode == 1;
    const bool actions = gMilitaryMode == 2 && gMilitary.prisonerSelected;
    const Region regions[] = {
        {1, 2, 2, 46, 46, true},           {2, 51, 2, 95, 46, true},          {3, 99, 2, 143, 46, true},
        {7, 583, 2, 627, 46, selected},    {8, 633, 2, 677, 46, selected},    {4, 315, 90, 332, 105, !stores},
        {5, 675, 90, 692, 105, !stores},   {5, 10, 85, 29, 104, stores},      {6, 655, 85, 674, 104, stores},
        {20, 248, 59, 279, 90, actions},   {21, 284, 59, 315, 90, actions},   {22, 248, 97, 279, 128, actions},
        {23, 284, 97, 315, 128, actions},
    };
    for (const Region& r : regions)
        if (r.on && mx >= r.x0 && mx <= r.x1 && my >= r.y0 && my <= r.y1)
            return uint8_t(r.id | (mouseState.leftHeld ? 0x80 : 0));
    return 0;
}

}  // namespace

namespace {

// A leader who left his army (killed, dismissed, taken) leaves a leader box
// that still names him; dropping him there again would bring him back.
bool LeaderBoxesStale() {
    military_box* b = gMilitary.pool;
    for (int16_t i = 0; b && i < gMilitary.boxCount; ++i, b = b->next) {
        if (b->role != MIL_ROLE_LEADER || !b->owner || b == gMilitaryDrag.source) continue;
        const int shown = b->count > 0 ? b->type - MIL_LEADER_TYPE : 0;
        if (shown != b->owner->leader) return true;
    }
    return false;
}

}  // namespace

void rmScreen_MilitaryClick() {
    if (gMilitary.rebuild || (!gMilitaryDrag.dragging && LeaderBoxesStale())) Rebuild();
    rmScreen_MilitaryRefreshPool();
    const void* picked = gMapView.pickedKind == PICKED_LOCATION ? gMapView.pickedObject : nullptr;
    if (picked != gMilitary.pickedLocation) {
        gMilitary.pickedLocation = picked;
        gPanels[PANEL_ARMY].redraw = 1;
    }
    if (gMilitaryMapOpen > 0) return;
    if (gMilitaryMode == 1) rmScreen_MilitaryStoreList();
    if (gMilitaryMode == 2) {
        rmScreen_MilitaryPrisonerList();
        rmScreen_MilitaryKeyP();
    }
    if (gMilitaryMode != 1 && gMilitaryDrag.storeItem) rmScreen_MilitaryDragReset();
    Headers();
    rmScreen_MilitaryHotButtons();
    if (gMilitaryMode == 0) {
        rmScreen_MilitaryLeaderStrip();
        rmScreen_MilitaryMissionTabs();
    }
    if (KeyHeld(KEY_C) && rmScreen_MilitaryCarriesMen()) rmScreen_MilitaryRaiseArmy();
    if (KeyHeld(KEY_D) && gMilitary.selectedCount > 0) rmScreen_MilitaryDisband(Here());
    AgentTabs();
    ControlButtons();
    Strips();
    if (gMilitary.freeScroll > gMilitary.freeCount - 4 && gMilitary.freeScroll > 0) {
        --gMilitary.freeScroll;
        RedrawBoxes();
        bsnd_Play(6, 0, 0.0f);
    }
    StoreSlots();
    DropStoreItems();
    if (const uint8_t look = LookUnderMouse(); look != gMilitary.look) {
        gMilitary.look = look;
        RedrawBoxes();
    }
}
