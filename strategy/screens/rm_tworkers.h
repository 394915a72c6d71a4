// rm_tworkers.h -- the workforce screen's job slots: ten boxes, one per job,
// in which a drag, the keys "-" and "=" or the right button set a job's
// workers or its lock; a change to one job is balanced against the others.
// The job table and the locks are the screen link's copies, in the
// location's job order; slots name their job.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

class loc_building;

constexpr int RM_JOB_SLOTS = 10;
constexpr int RM_SLOT_HOVER_LIMIT = 100;
constexpr int16_t RM_LOCK_FRAME = 2168;

struct rmWorkers_Slot {
    int16_t left, right, top, bottom;
    int16_t anchorX, anchorY;
    int16_t width, height;
    int16_t job;       // the location's job this slot shows
    int16_t capacity;  // index of the job capacities, -1 the population
};
// The slots' boxes, in slot order.
const rmWorkers_Slot& rmScreen_WorkersSlot(int slot);

struct rmWorkers_State {
    int16_t hover[RM_JOB_SLOTS];  // frames on the box, at most 100
    int16_t balanceNext;          // the slot a change is balanced from first
    uint8_t lockLatch;            // a lock flipped on this right press
    uint8_t infoLatch;            // an information button taken on this press
    // The two button rows' sprite layers (frames, 0 none): row A's nine
    // graph buttons on the goods strip, row B's ten information buttons.
    int32_t rowA[9][2];
    int32_t rowB[RM_JOB_SLOTS][2];
    // The buildings list of the builders' information: a position in the
    // current location's building ring, walked afresh from its first
    // building, so that no pointer outlives a deleted building.
    int16_t listPosition;
    int16_t listCount;
    uint8_t listLatch;
};
extern rmWorkers_State gWorkers;

int32_t rmScreen_WorkersCapacity(int slot);
void rmScreen_WorkersSetJob(int value, int slot, int cap);
void rmScreen_WorkersStore();
void rmScreen_WorkersStoreLocks();
void rmScreen_WorkersInitSlots();
void rmScreen_WorkersEnter();
// The slot hit test, once a frame.
void rmScreen_WorkersUpdate();
// Each box's lock, hover outline and job name; the hovered name at the foot.
void rmScreen_WorkersDrawBoxes(surface_type* s);
// One box's job name inside its top edge (past the lock when locked).
void rmScreen_WorkersDrawLabel(surface_type* s, int slot, bool locked);
void rmScreen_WorkersDrawRowA(surface_type* s);
void rmScreen_WorkersDrawRowB(surface_type* s);
void rmScreen_WorkersButtonsInput();
void rmScreen_WorkersArrowsInput();
void rmScreen_WorkersSelectInfo(int choice);
// The buildings list's arrows on the information panel.
void rmScreen_WorkersDrawList(surface_type* s);
// The building the list shows (null without a list or a building).
loc_building* rmScreen_WorkersListBuilding();
