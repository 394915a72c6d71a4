// rm_military_boxes.cpp -- the military screen's boxes: the ring built from
// the location's armies, the page of army panels shown, which boxes may be
// touched, the write-back of a changed box into its record, and the leader
// portraits the screen appends to the sprite pools.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx2d/cursor_item.h"
#include "gfx2d/spritebank.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_constants.h"
#include "strategy/sim/text_db.h"

// Turns the current location's own armies and those listed as present there into a circular ring
// of screen boxes: the pool of idle people first, then for each listed army a leader box followed
// by its troop slots. Boxes hold copies of the records' values, so the dragging code changes a box
// and then has it written back. A rebuild frees the ring and makes new boxes, after which their
// states must be marked again. Page and scroll move together and decide which panels are in view.
// Portraits have to be loaded before a build, because leader boxes compute their frames from them.
military_State gMilitary = {};
int32_t gMilitaryBoxCount = 0;
military_Drag gMilitaryDrag = {};

namespace {

constexpr int kPoolFrame = 28;
constexpr int kNoLeaderFrame = 204;
constexpr int kPanelX = 36;
constexpr int kLeaderY = 225;
// Slots are laid out five to a row, so two entries cover slots 0 to 9; more slots would need
// another row here.
constexpr int kRowY[2] = {79, 147};
constexpr int kColumnStep = 30;
constexpr int kPanelLimit = 550;
constexpr int kNextHotspotFrame = 136, kPrevHotspotFrame = 133;
constexpr int kNextTooltip = 832, kPrevTooltip = 833;
constexpr int kPoolTooltip = 884, kLeaderTooltip = 879, kTroopTooltip = 800, kEmptyTooltip = 885;

loc_eco* Here() { return gStrat.currentLocation; }

int16_t SecondBank(int n) { return int16_t(gRmScreen.secondBankBase + n); }

// The ring's boxes in ring order, so that the frame's hover test reads
// them without waiting on each box's link to the next.
std::vector<military_box*> gBoxOrder;

// Links the new box in just before the head, which is the tail of a circular ring, so ring order
// is creation order and the first box made stays the head. The ring owns its boxes until
// rmScreen_MilitaryFreeBoxes deletes them.
military_box* NewBox() {
    military_box* b = new military_box{};
    gBoxOrder.push_back(b);
    if (!gMilitary.pool) {
        b->next = b->prev = b;
        gMilitary.pool = b;
    } else {
        military_box* head = gMilitary.pool;
        b->prev = head->prev;
        b->next = head;
        head->prev->next = b;
        head->prev = b;
    }
    ++gMilitary.boxCount;
    return b;
}

// An army based elsewhere is still listed and shown, but its boxes cannot be touched, nor can
// those of an army on the move or stationed.
bool Locked(const army* a, const loc_eco* here) {
    return a->moving || a->home != here || a->order == ARMY_STATIONED;
}

}  // namespace

// Spreads a level over the four count fonts 16 to 19: 0.0 gives 16, 0.5 gives 17.75 cut to 17, and
// 1.0 gives 19.5 cut to 19.
int rmScreen_MilitaryLevelFont(float value) {
    // A level outside 0..1 (a damaged record) must not reach a font that is
    // not a count font.
    const int font = int(value * 3.5f + 16.0f);
    return font < 16 ? 16 : font > 19 ? 19 : font;
}

void rmScreen_MilitaryFreeBoxes() {
    military_box* b = gMilitary.pool;
    // The ring never ends in null, so the box count ends the walk, and next is read before its box
    // is deleted.
    for (int16_t i = 0; b && i < gMilitary.boxCount; ++i) {
        military_box* next = b->next;
        delete b;
        b = next;
    }
    gMilitary.pool = nullptr;
    gMilitary.boxCount = 0;
    gMilitaryBoxCount = 0;
    gBoxOrder.clear();
    // The drag state points at boxes just deleted. What is carried stays counted, but without a
    // source MenTarget accepts only empty boxes for it.
    gMilitaryDrag.source = nullptr;
    gMilitaryDrag.hovered = nullptr;
    gMilitaryDrag.previousHovered = nullptr;
}

void rmScreen_MilitaryListArmies() {
    gMilitary.listedCount = 0;
    loc_eco* l = Here();
    if (!l) return;
    constexpr int kMax = int(sizeof gMilitary.listed / sizeof gMilitary.listed[0]);
    army* first = l->armyRing;
    army* a = first;
    for (int n = 0; a && n < l->armyCount && gMilitary.listedCount < kMax; ++n, a = a->next) {
        // The home filter covers the location's own ring; armies from the armiesPresent list below
        // are added whatever the setting.
        if (gMilitary.homeOnly && !army_IsAtHome(a)) continue;
        gMilitary.listed[gMilitary.listedCount++] = a;
        // Should armyCount be larger than the ring, going on would list the first army a second
        // time.
        if (a->next == first) break;
    }
    for (CArmyReference* r = l->armiesPresent.GetFirst(); r && gMilitary.listedCount < kMax; r = r->next)
        if (r->armyRecord) gMilitary.listed[gMilitary.listedCount++] = r->armyRecord;
}

void rmScreen_MilitaryBuildBoxes() {
    // The flags are the listed armies' screen state: kept for an army still
    // listed, whatever its new place.
    army* before[256];
    uint8_t flags[256];
    const int16_t beforeCount = gMilitary.listedCount;
    // Both copies are taken before the list is refilled. They are 256 entries long and are indexed
    // by the old listedCount, so their sizes must agree with listed and flags.
    memcpy(before, gMilitary.listed, sizeof before);
    memcpy(flags, gMilitary.flags, sizeof flags);
    rmScreen_MilitaryFreeBoxes();
    rmScreen_MilitaryListArmies();
    gMilitary.selectedCount = 0;
    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        gMilitary.flags[i] = 0;
        // Matching is by address. An entry nulled by rmScreen_MilitaryForgetRecord matches
        // nothing, since the new list holds no nulls.
        for (int16_t j = 0; j < beforeCount; ++j)
            if (before[j] == gMilitary.listed[i]) gMilitary.flags[i] = flags[j];
        // Bit 2 marks a selected army; selectedCount has to equal the number of listed entries
        // carrying it.
        if (gMilitary.flags[i] & 2) ++gMilitary.selectedCount;
    }
    gMilitary.rebuild = 0;
    loc_eco* l = Here();
    if (!l) return;

    military_box* pool = NewBox();
    pool->role = MIL_ROLE_POOL;
    pool->x = int16_t(MIL_POOL_X + gMilitary.scroll);
    pool->y = 56;
    pool->w = pool->h = 27;
    pool->type = MIL_POOL_TYPE;
    pool->count = l->jobs[JOB_IDLE];
    pool->level = 0.0f;
    pool->level2 = l->morale;
    pool->frame = SecondBank(kPoolFrame);
    pool->kind = MIL_KIND_TROOP;
    pool->capacity = MIL_POOL_CAPACITY;
    pool->tooltipText = kPoolTooltip;

    for (int16_t i = 0; i < gMilitary.listedCount; ++i) {
        army* a = gMilitary.listed[i];
        // This x ignores paging; the hover test subtracts scroll from it. On page -1 scroll is one
        // stride, so army 1 appears at kPanelX.
        const int x = kPanelX + MIL_PANEL_STRIDE * i;
        military_box* lb = NewBox();
        lb->role = MIL_ROLE_LEADER;
        lb->owner = a;
        // Slot -1 sets the leader's box apart from troop slots 0 and up when
        // rmScreen_MilitaryFindBox searches.
        lb->slot = -1;
        lb->x = int16_t(x);
        lb->y = kLeaderY;
        lb->w = lb->h = 27;
        lb->kind = MIL_KIND_LEADER;
        lb->capacity = 1;
        lb->boxClass = MIL_LEADER_CLASS;
        lb->tooltipText = kLeaderTooltip;
        if (a->leader && a->leader <= MIL_PORTRAIT_LEADERS) {
            const int n = a->leader;
            lb->type = int16_t(MIL_LEADER_TYPE + n);
            lb->count = 1;
            // The cursor shows frame + type, and type is MIL_LEADER_TYPE + n, so both are taken
            // off here in advance. The sum is portraitBase + portrait[n - 1] + 1: for the third
            // portrait loaded, whose offset is 4, that is portraitBase + 5.
            lb->frame = int16_t(gMilitary.portraitBase + gMilitary.portrait[n - 1] - (MIL_LEADER_TYPE - 1) - n);
        } else {
            lb->frame = SecondBank(kNoLeaderFrame);
        }
        for (int s = 0; s < ARMY_SLOTS; ++s) {
            const army_TroopSlot& slot = a->slots[s];
            military_box* b = NewBox();
            b->role = MIL_ROLE_SLOT;
            b->owner = a;
            b->slot = int16_t(s);
            // Slot 7 lands in column 2 of row 1: 60 to the right of the panel's x, at y 147.
            b->x = int16_t(x + kColumnStep * (s % 5));
            b->y = int16_t(kRowY[s / 5]);
            b->w = 27;
            b->h = 43;
            b->kind = MIL_KIND_TROOP;
            b->capacity = MIL_SLOT_CAPACITY;
            b->frame = SecondBank(kPoolFrame);
            b->shield = int16_t(slot.defenceCode);
            b->armour = int16_t(slot.armourCode);
            // A slot without men can still hold an old troop type and levels in its record; these
            // are not copied into the box.
            if (slot.men > 0) {
                b->count = slot.men;
                b->type = slot.troopType;
                b->level = slot.rank;
                b->level2 = slot.loyalty;
                b->tooltipText = int16_t(kTroopTooltip + slot.troopType);
            } else {
                b->tooltipText = kEmptyTooltip;
            }
        }
    }
    gMilitaryBoxCount = gMilitary.boxCount;
}

void rmScreen_MilitaryMarkBoxes() {
    military_box* b = gMilitary.pool;
    const loc_eco* here = Here();
    for (int16_t i = 0; b && i < gMilitary.boxCount; ++i, b = b->next) {
        if (b->role == MIL_ROLE_POOL) {
            b->state = MIL_BOX_LIVE;
            continue;
        }
        // Equals x minus scroll, as scroll is kept at minus the stride times the page.
        const int shown = b->x + MIL_PANEL_STRIDE * gMilitary.page;
        if (shown <= 0 || shown >= kPanelLimit) {
            b->state = MIL_BOX_HIDDEN;
            continue;
        }
        // The hover search skips boxes that are not live, so a locked box gives no tooltip and
        // takes no drop.
        b->state = b->owner && Locked(b->owner, here) ? MIL_BOX_LOCKED : MIL_BOX_LIVE;
    }
}

// The array returned is good only until a box is added or the ring is freed.
military_box* const* rmScreen_MilitaryBoxList(int* count) {
    *count = int(gBoxOrder.size());
    return gBoxOrder.data();
}

army* rmScreen_MilitaryBoxArmy(const military_box* box) { return box ? box->owner : nullptr; }

military_box* rmScreen_MilitaryFindBox(const army* a, int slot) {
    military_box* b = gMilitary.pool;
    for (int16_t i = 0; b && i < gMilitary.boxCount; ++i, b = b->next)
        if (b->owner == a && b->slot == slot) return b;
    return nullptr;
}

void rmScreen_MilitaryRefreshPool() {
    military_box* pool = gMilitary.pool;
    const loc_eco* l = Here();
    // A stale count would corrupt the population on write-back. If the box showed 40 while idle
    // had fallen to 35, taking one man would write 39 and add 4 people instead of removing 1.
    if (!pool || !l || pool->count == l->jobs[JOB_IDLE]) return;
    // The day's step hands idle people to jobs and back while the screen is
    // open: the box shows, and the write-back starts from, today's count.
    pool->count = l->jobs[JOB_IDLE];
    gPanels[PANEL_ARMY].redraw = 1;
}

void rmScreen_MilitaryBoxWriteBack(military_box* box) {
    if (!box) return;
    loc_eco* l = Here();
    if (box->role == MIL_ROLE_POOL) {
        if (!l) return;
        const int delta = box->count - l->jobs[JOB_IDLE];
        // Men lifted from the pool leave the population while carried: 40 down to 39 is a delta of
        // -1, and dropping them back restores it.
        l->population += float(delta);
        l->populationShown += float(delta);
        l->jobs[JOB_IDLE] = box->count;
        return;
    }
    army* a = box->owner;
    if (!a) return;
    if (box->role == MIL_ROLE_LEADER) {
        // Leader numbers start at 1 in the army and the box type, but at 0 in leader_Get and
        // army_SetLeader: type MIL_LEADER_TYPE + 3 means leader index 2.
        const int n = box->type - MIL_LEADER_TYPE;
        leaders_type* leader = n >= 1 ? leader_Get(n - 1) : nullptr;
        if (box->count == 1 && leader) {
            army_SetLeader(a, n - 1);
        } else {
            // An emptied box keeps its type, so the leader who was lifted out is still found and
            // his link to the army cleared.
            if (leader) leader->army = nullptr;
            a->leader = 0;
        }
        return;
    }
    army_TroopSlot* s = army_Slot(a, box->slot);
    if (!s) return;
    s->men = box->count;
    s->troopType = uint8_t(box->type);
    s->rank = box->level;
    s->loyalty = box->level2;
    s->defenceCode = box->shield;
    s->armourCode = box->armour;
}

void rmScreen_MilitaryPageHotspots() {
    rmScreen_HotspotClear();
    const int surface = gPanels[PANEL_ARMY].index;
    uint8_t* redraw = &gPanels[PANEL_ARMY].redraw;
    // Three panels fit a page. With five armies the next arrow shows on pages 0 and -1 (5 - 1 =
    // 4), and is gone on page -2.
    if (gMilitary.listedCount + gMilitary.page > 3)
        if (rmScreen_Hotspot* h = rmScreen_HotspotAdd(540, 128, SecondBank(kNextHotspotFrame), int16_t(surface), 1,
                                                     redraw, 0, nullptr))
            h->tooltipText = kNextTooltip;
    if (gMilitary.page < 0)
        if (rmScreen_Hotspot* h = rmScreen_HotspotAdd(7, 128, SecondBank(kPrevHotspotFrame), int16_t(surface), 2,
                                                     redraw, 0, nullptr))
            h->tooltipText = kPrevTooltip;
    *redraw = 1;
}

namespace {

void Page(int step) {
    gMilitary.page = int16_t(gMilitary.page + step);
    // The opposite sign keeps scroll equal to minus the stride times the page, which marking and
    // hovering both rely on.
    gMilitary.scroll = int16_t(gMilitary.scroll - MIL_PANEL_STRIDE * step);
    // The pool stays where it is drawn: its x follows the scroll.
    if (gMilitary.pool) gMilitary.pool->x = int16_t(MIL_POOL_X + gMilitary.scroll);
    rmScreen_MilitaryPageHotspots();
    rmScreen_MilitaryMarkBoxes();
}

}  // namespace

// Page numbers count downwards from 0, so going back towards the first army adds 1.
void rmScreen_MilitaryPagePrev() { Page(1); }
void rmScreen_MilitaryPageNext() { Page(-1); }

void rmScreen_MilitaryPageTo(int page) {
    // Pages run from 0 down to minus the armies listed; a page outside is
    // never reached and would loop.
    if (page > 0) page = 0;
    if (page < -gMilitary.listedCount) page = -gMilitary.listedCount;
    while (gMilitary.page < page) rmScreen_MilitaryPagePrev();
    while (gMilitary.page > page) rmScreen_MilitaryPageNext();
}

void rmScreen_MilitaryShowArmy(const army* target) {
    int index = 0;
    loc_eco* l = Here();
    if (l && target) {
        army* a = l->armyRing;
        for (int n = 0; a && n < l->armyCount; ++n, a = a->next) {
            if (a == target) {
                index = n;
                break;
            }
        }
    }
    // From the third army on, the target goes into the third panel: index 4 gives page -2. An army
    // not found in the ring leaves index 0, the first page.
    gMilitary.page = int16_t(index < 2 ? 0 : 2 - index);
    // Scroll must be set before the boxes are built, since the pool's x is taken from it.
    gMilitary.scroll = int16_t(-MIL_PANEL_STRIDE * gMilitary.page);
    rmScreen_MilitaryBuildBoxes();
    rmScreen_MilitaryPageHotspots();
    rmScreen_MilitaryMarkBoxes();
}

void rmScreen_MilitaryClearSelection() {
    for (uint8_t& f : gMilitary.flags) f = uint8_t(f & ~2);
    gMilitary.selectedCount = 0;
}

namespace {

void LoadPortrait(int leader, int& k) {
    // A leader can be reached through more than one list; the loaded flag keeps his sprites from
    // being appended twice and k from advancing.
    if (leader < 0 || leader >= MIL_PORTRAIT_LEADERS || gMilitary.portraitLoaded[leader]) return;
    // Two banks are appended per leader, and the offset relies on each adding one frame: the third
    // leader has k = 2 and offset 4. As the offset is a byte, k may not pass 127.
    gMilitary.portrait[leader] = uint8_t(2 * k);
    gMilitary.portraitLoaded[leader] = 1;
    ++k;
    for (char bank : {'3', '5'}) {
        char path[64];
        snprintf(path, sizeof path, "hollo\\data\\graphics\\sprites\\leader%02d\\ld0%c.bin", leader, bank);
        draw2d_AppendSpriteBank(path);
    }
}

}  // namespace

void rmScreen_MilitaryLoadPortraits() {
    // Taken before the first append, so offsets count from the first portrait frame.
    gMilitary.portraitBase = draw2d_FrameCount();
    for (uint8_t& loaded : gMilitary.portraitLoaded) loaded = 0;
    loc_eco* l = Here();
    if (!l) return;
    int k = 0;
    // Entries here are already indexes from 0, a prisoner's index comes from his pointer's place
    // in the leader array, and an army's leader number needs 1 taken off.
    for (int i = 0; i < l->leaderCount && i < LOC_MAX_LEADERS; ++i) LoadPortrait(l->leaders[i], k);
    CPrisoner* p = l->prisoners.head;
    for (int32_t i = 0; p && i < l->prisoners.count; ++i, p = p->next)
        if (p->leader && gLeaderArray) LoadPortrait(int(p->leader - gLeaderArray->leaders), k);
    for (CArmyReference* r = l->armiesPresent.GetFirst(); r; r = r->next)
        if (r->armyRecord && r->armyRecord->leader) LoadPortrait(r->armyRecord->leader - 1, k);
}

// The screen's banks were loaded with the portraits after them (the
// switch), so the leader boxes find their frames already there.
int32_t rmScreen_MilitaryPortraitFrame(int leader) {
    // Offsets from an earlier load are not wiped, so the loaded flag must be checked before one is
    // used.
    if (leader < 0 || leader >= MIL_PORTRAIT_LEADERS || !gMilitary.portraitLoaded[leader]) return -1;
    return gMilitary.portraitBase + gMilitary.portrait[leader];
}

void rmScreen_MilitaryEnter() {
    gMilitary.tabHovered = 0;
    gMilitary.portraitHovered = 0;
    gMilitaryMapOpen = 0;
    for (uint8_t& t : gMilitary.tabEnabled) t = 0;
    // The setup runs again on the training tab while men may be carried:
    // they go back rather than vanish with the boxes.
    rmScreen_MilitaryCancelDrag();
    gCursorItem.x0 = gCursorItem.y0 = -100;
    gMilitary.page = 0;
    gMilitary.scroll = 0;
    rmScreen_MilitaryBuildBoxes();
    rmScreen_MilitaryPageHotspots();
    rmScreen_MilitaryMarkBoxes();
    // The rebuild carries selections over for armies still listed; entering the screen starts with
    // none.
    rmScreen_MilitaryClearSelection();
    gMilitary.disbandFlags = gMilitary.raiseFlags = 0;
}

// Takes an army or a prisoner. The address is only compared, never read through.
void rmScreen_MilitaryForgetRecord(const void* record) {
    if (!record) return;
    bool named = false;
    for (int16_t i = 0; i < gMilitary.listedCount; ++i)
        if (gMilitary.listed[i] == record) {
            named = true;
            // The entry is nulled in place, so the other indexes hold, and readers of the list
            // must expect null until the next rebuild.
            gMilitary.listed[i] = nullptr;
            if (gMilitary.flags[i] & 2) --gMilitary.selectedCount;
            gMilitary.flags[i] = 0;
        }
    for (CPrisoner*& p : gMilitary.prisoners)
        if (p == record) p = nullptr, named = true;
    if (gMilitary.prisonerSelected == record) gMilitary.prisonerSelected = nullptr;
    if (!named) return;
    // The boxes point into the record: none may outlive it.
    rmScreen_MilitaryFreeBoxes();
    gMilitary.rebuild = 1;
}

void rmScreen_MilitaryReset() {
    // Must come before the state is wiped, or the pointer to the ring would be lost with its boxes
    // undeleted.
    rmScreen_MilitaryFreeBoxes();
    const uint8_t homeOnly = gMilitary.homeOnly;
    gMilitary = {};
    gMilitary.homeOnly = homeOnly;
    // Zero would mean the first entry is hovered, so none is -1.
    gMilitary.storeHovered = -1;
    gMilitary.prisonerHovered = -1;
    // Whatever is carried is discarded here; rmScreen_MilitaryCancelDrag is the call that returns
    // it to the location.
    gMilitaryDrag = {};
    gMilitaryMissionArmy = nullptr;
}
