// rm_military_drag_standin.cpp -- STAND-INS for the military screen's drag
// and drop: picking men up and dropping them into boxes is not built yet.
// The frame's update only keeps the carried item at the cursor, and leaving
// the screen puts anything carried back where it came from, so that no man
// is lost.  Replaced whole by the drag when it comes.
#include "gfx2d/cursor_item.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_military.h"
#include "strategy/sim/sim_state.h"

void rmScreen_MilitaryDragReset() {
    gMilitaryDrag.count = 0;
    gMilitaryDrag.frame = 0;
    gMilitaryDrag.type = 0;
    gMilitaryDrag.dragging = 0;
    gMilitaryDrag.level = gMilitaryDrag.level2 = 0.0f;
    gMilitaryDrag.shield = gMilitaryDrag.armour = 0;
    gMilitaryDrag.source = nullptr;
    gMilitaryDrag.storeItem = 0;
    gMilitaryDrag.itemKind = 0;
    gMilitaryDrag.twoHanded = 0;
    gMilitaryDrag.window = 0;
    gCursorItem.frame = 0;
    gCursorItem.number = 0;
    gCursorItem.font = 0;
}

void rmScreen_MilitaryUpdate() {}

void rmScreen_MilitaryCancelDrag() {
    military_Drag& d = gMilitaryDrag;
    if (military_box* b = d.source; b && !d.storeItem) {
        b->type = d.type;
        b->level = d.level;
        b->level2 = d.level2;
        b->frame = d.frame;
        b->count = int16_t(b->count + d.count);
        rmScreen_MilitaryBoxWriteBack(b);
    } else if (!b && rmScreen_MilitaryCarriesMen() && d.type < MIL_LEADER_TYPE) {
        // Their box went with a rebuild: the men go home rather than nowhere.
        rmScreen_MilitaryReturnCarried(gStrat.currentLocation);
    }
    rmScreen_MilitaryDragReset();
    gPanels[PANEL_ARMY].redraw = 1;
}

void rmScreen_MilitaryDrawHover(surface_type*) {}
