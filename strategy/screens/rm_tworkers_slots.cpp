// rm_tworkers_slots.cpp -- the workforce screen's ten job slots: the hit
// test and hover, a drag or a key setting a job's workers, the balancing
// against the other jobs, the locks, and the boxes' drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/colour.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tooltip.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_tworkers.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

rmWorkers_State gWorkers = {};

namespace {

constexpr int kFirstLabel = 159;
constexpr int16_t kLabelX = 0, kLabelY = 470;
// The job's name in its box: 3 pixels in from the sides and the top, or
// past the 16-pixel lock drawn at the box's corner.
constexpr int kLabelInset = 3, kLabelTop = 3, kLabelLockRoom = 19;
constexpr int16_t kBuilderCapacity = 8;

// The pies are drawn in the same boxes: the drawing kit reads 28-byte
// records that begin with the box (x0, x1, y0, y1).
struct PieRecord {
    int16_t x0, x1, y0, y1;
    int16_t spare[10];
};
static_assert(sizeof(PieRecord) == 28, "the kit reads 28-byte slot records");

constexpr rmWorkers_Slot kSlots[RM_JOB_SLOTS] = {
    {13, 88, 177, 281, 88, 281, 75, 104, 0, 0},     {124, 199, 177, 281, 124, 281, 75, 104, 3, 2},
    {124, 199, 297, 401, 124, 297, 75, 104, 1, 1},  {13, 88, 297, 401, 88, 297, 75, 104, 2, 3},
    {235, 310, 177, 281, 310, 281, 75, 104, 4, 4},  {346, 421, 177, 281, 346, 281, 75, 104, 5, 5},
    {346, 421, 297, 401, 346, 297, 75, 104, 6, 7},  {235, 310, 297, 401, 310, 297, 75, 104, 7, 6},
    {26, 185, 29, 133, 185, 133, 159, 104, 8, -1},  {248, 407, 29, 133, 248, 133, 159, 104, 9, 8},
};

PieRecord gPieRecords[RM_JOB_SLOTS];

int16_t& Count(int slot) { return gScreenLink.jobSliders[kSlots[slot].job]; }
uint8_t& Locked(int slot) { return gScreenLink.jobLockCopies[kSlots[slot].job]; }

void MarkWorkforce() { gPanels[PANEL_WORKFORCE].redraw = 1; }

bool Inside(const rmWorkers_Slot& b, int x, int y) {
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// One pass of ten visits from the balance pointer; step is what a visited
// slot gives (+1) or takes (-1).  Returns what the pass moved.
int BalancePass(int slot, int step, int wanted) {
    int moved = 0;
    for (int k = 0; k < RM_JOB_SLOTS && moved < wanted; ++k) {
        const int other = gWorkers.balanceNext;
        gWorkers.balanceNext = int16_t((gWorkers.balanceNext + 1) % RM_JOB_SLOTS);
        if (other == slot || Locked(other)) continue;
        if (step > 0 ? Count(other) <= 0 : Count(other) >= rmScreen_WorkersCapacity(other)) continue;
        Count(other) = int16_t(Count(other) - step);
        ++moved;
    }
    return moved;
}

int NewValue(int slot, bool drag) {
    const loc_eco* l = gStrat.currentLocation;
    const rmWorkers_Slot& b = kSlots[slot];
    int v;
    if (drag) {
        const int d = rm_HypotInt(int16_t(gPanelMouse.x - b.anchorX), int16_t(gPanelMouse.y - b.anchorY));
        const float r = float(d + 1) / float(rm_HypotInt(b.width, b.height));
        v = int(std::trunc(l->population * r * r));
    } else {
        v = Count(slot) + (keyState[KEY_EQUALS] & 0x80 ? 1 : -1);
    }
    return v < 0 ? 0 : v;
}

void Hover(int slot) {
    loc_eco* l = gStrat.currentLocation;
    if (!l || l->periodicUpdate == 1) return;
    int16_t& hover = gWorkers.hover[slot];
    // The count stops at the limit, so the label is asked for once a stay.
    if (hover < RM_SLOT_HOVER_LIMIT) {
        if (hover == 0 || hover + 1 == RM_SLOT_HOVER_LIMIT) MarkWorkforce();
        ++hover;
    }
    const bool keys = (keyState[KEY_MINUS] & 0x80) || (keyState[KEY_EQUALS] & 0x80);
    if (mouseState.leftHeld || keys) {
        MarkWorkforce();
        gPanels[PANEL_INFO].redraw = 1;
        gStrat.locationChanged = 1;  // the daily step brings the location up to date
        if (!gMapView.dragging) {
            rmScreen_WorkersSetJob(NewValue(slot, mouseState.leftHeld != 0), slot, rmScreen_WorkersCapacity(slot));
            eco_SumLandWorkers();
            eco_SumCraftWorkers();
        }
    } else if (mouseState.rightHeld && !gWorkers.lockLatch) {
        gWorkers.lockLatch = 1;
        MarkWorkforce();
        Locked(slot) = Locked(slot) ? 0 : 1;
        rmScreen_WorkersStoreLocks();
    }
}

}  // namespace

const rmWorkers_Slot& rmScreen_WorkersSlot(int slot) { return kSlots[slot < 0 || slot >= RM_JOB_SLOTS ? 0 : slot]; }

void rmScreen_WorkforceSlotsInstall() {
    for (int i = 0; i < RM_JOB_SLOTS; ++i)
        gPieRecords[i] = PieRecord{kSlots[i].left, kSlots[i].right, kSlots[i].top, kSlots[i].bottom, {}};
    rmScreen_SetWorkforcePieTable(reinterpret_cast<const uint8_t*>(gPieRecords), RM_JOB_SLOTS);
}

int32_t rmScreen_WorkersCapacity(int slot) {
    if (slot < 0 || slot >= RM_JOB_SLOTS) return 0;
    const int16_t index = kSlots[slot].capacity;
    if (index < 0) {
        const loc_eco* l = gStrat.currentLocation;
        return l ? int32_t(std::trunc(l->population)) : 0;
    }
    if (index == kBuilderCapacity) return gEcoBuilderCap;
    return gEcoJobCaps[index];
}

void rmScreen_WorkersSetJob(int value, int slot, int cap) {
    if (slot < 0 || slot >= RM_JOB_SLOTS || !gStrat.currentLocation) return;
    rmScreen_WorkersLoad();
    int n = value - Count(slot);
    if (Count(slot) + n > cap) n = cap - Count(slot);
    if (n > 0) {
        int taken = 0, moved = 1;
        while (n > 0 && moved > 0) {
            moved = BalancePass(slot, 1, n);
            n -= moved;
            taken += moved;
        }
        Count(slot) = int16_t(Count(slot) + taken);
    } else if (n < 0) {
        int given = 0, moved = 1;
        while (n < 0 && moved > 0) {
            moved = BalancePass(slot, -1, -n);
            n += moved;
            given += moved;
        }
        Count(slot) = int16_t(Count(slot) - given);
    }
    rmScreen_WorkersStore();
}

void rmScreen_WorkersStore() {
    if (loc_eco* l = gStrat.currentLocation) std::memcpy(l->jobs, gScreenLink.jobSliders, sizeof l->jobs);
}

void rmScreen_WorkersStoreLocks() {
    if (loc_eco* l = gStrat.currentLocation) std::memcpy(l->jobLocks, gScreenLink.jobLockCopies, sizeof l->jobLocks);
}

void rmScreen_WorkersInitSlots() {
    rmScreen_WorkersLoadLocks();
    std::memset(gWorkers.hover, 0, sizeof gWorkers.hover);
    gWorkers.lockLatch = 0;
    rmScreen_WorkforceSlotsInstall();
}

void rmScreen_WorkersUpdate() {
    // The latch opens once the right button is up again.
    if (!mouseState.rightHeld) gWorkers.lockLatch = 0;
    // Over another surface no box is hit.
    const bool over = rmScreen_MouseOverPanel(PANEL_WORKFORCE);
    const int x = over ? gPanelMouse.x : 0, y = gPanelMouse.y;
    for (int slot = 0; slot < RM_JOB_SLOTS; ++slot) {
        if (Inside(kSlots[slot], x, y)) {
            Hover(slot);
            draw2d_SetTooltip(textDb_Text(kFirstLabel + slot));
        } else if (gWorkers.hover[slot] != 0) {
            gWorkers.hover[slot] = 0;
            MarkWorkforce();
        }
    }
}

// A box shows whose it is: without its job's name the ten boxes are ten
// pies and ten numbers.  The name stands inside the box's top edge, centred,
// or clear of the lock when the box is locked, and cut to the box.
void rmScreen_WorkersDrawLabel(surface_type* s, int slot, bool locked) {
    if (!s || slot < 0 || slot >= RM_JOB_SLOTS) return;
    const rmWorkers_Slot& b = kSlots[slot];
    const int left = b.left + (locked ? kLabelLockRoom : kLabelInset), right = b.right - kLabelInset;
    char label[32];
    const char* text = rmScreen_FitText(textDb_Text(kFirstLabel + slot), 0, right - left, label, sizeof label);
    const int width = draw2d_TextWidth(text, 0);
    const int x = std::max(left, (b.left + b.right - width) / 2);
    draw2d_DrawText(s, int16_t(x), int16_t(b.top + kLabelTop), text, 0, 0);
}

void rmScreen_WorkersDrawBoxes(surface_type* s) {
    if (!s) return;
    const uint16_t colour = mouseState.leftHeld ? pix16_PackRgb(30, 3, 3) : pix16_PackRgb(30, 30, 30);
    for (int slot = 0; slot < RM_JOB_SLOTS; ++slot) {
        const rmWorkers_Slot& b = kSlots[slot];
        if (Locked(slot)) draw2d_BlitSprite(s, int16_t(b.left + 1), int16_t(b.top + 1), RM_LOCK_FRAME);
        rmScreen_WorkersDrawLabel(s, slot, Locked(slot) != 0);
        if (gWorkers.hover[slot] != 0)
            draw2d_DrawRect(s, b.left, b.top, int16_t(b.right - b.left), int16_t(b.bottom - b.top), colour);
        if (gWorkers.hover[slot] == RM_SLOT_HOVER_LIMIT)
            draw2d_DrawText(s, kLabelX, kLabelY, textDb_Text(kFirstLabel + slot), 8, 0);
    }
}
