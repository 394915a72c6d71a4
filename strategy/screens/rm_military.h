// rm_military.h -- screen 10, the town's military: one box per troop slot,
// per army leader and one for the location's pool of idle workers, held in
// a ring outside the kernel heap; the army panels paged three at a time;
// raising, disbanding, stationing and recalling armies; the stores and
// prisoner lists of the box area; the mission tabs that hand an army over
// to the campaign map.
//
// Every box keeps the army it belongs to, so no box is ever matched to its
// army by a heap address; when the simulation deletes an army or a leader
// leaves, the boxes and the selection are dropped and rebuilt on the next
// frame, so that no box outlives the record it points into.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// An army panel's name is cut to this width in font 0 (its upkeep stands
// 135 pixels on).
constexpr int RM_MILITARY_NAME_WIDTH = 132;
// The first line of the location picked on the mission map, below the
// mission army's header and level row.
constexpr int RM_MILITARY_PICKED_TOP = 84;

class army;
class loc_eco;
class CPrisoner;
struct army_TroopSlot;

constexpr int MIL_PANEL_STRIDE = 174;
constexpr int MIL_POOL_X = 571;
constexpr int MIL_POOL_TYPE = 5;
constexpr int MIL_LEADER_TYPE = 200;  // + leader number (1-based)
constexpr int MIL_KIND_LEADER = 1000;
constexpr int MIL_KIND_TROOP = 35;
constexpr int MIL_LEADER_CLASS = 200;
constexpr int MIL_SLOT_CAPACITY = 25;
constexpr int MIL_POOL_CAPACITY = 999;
constexpr int MIL_PORTRAIT_LEADERS = 60;

enum military_BoxState : uint8_t { MIL_BOX_HIDDEN = 0, MIL_BOX_LIVE = 1, MIL_BOX_LOCKED = 2 };
enum military_BoxRole : uint8_t { MIL_ROLE_POOL = 0, MIL_ROLE_LEADER = 1, MIL_ROLE_SLOT = 2 };

struct military_box {
    uint8_t state;
    uint8_t role;
    army* owner;           // the army of a leader or troop box; null for the pool
    int16_t slot;          // troop boxes: 0-9
    int16_t frame;
    int16_t count;
    int16_t type;
    int16_t x, y, w, h;
    int16_t kind;
    int16_t capacity;
    float level, level2;
    uint8_t boxClass;
    int16_t shield, armour;
    int16_t tooltipText;
    military_box* next;
    military_box* prev;
};

// The drag state the raising, returning and hot buttons read and clear;
// the drag itself fills it.
struct military_Drag {
    int16_t count;
    int16_t frame;
    int16_t type;         // troop type, 200 + leader number, or a stores item
    uint8_t dragging;
    float level, level2;
    int16_t shield, armour;
    military_box* source;
    uint8_t storeItem;    // a stores item is carried
    uint8_t itemKind;     // 1 weapon, 2 shield, 3 armour, 4 wagon
    uint8_t twoHanded;
    int16_t window;       // the whole-box window: 0 idle, > 0 open, -1 closed
    military_box* hovered;
    military_box* previousHovered;
};
extern military_Drag gMilitaryDrag;
// Empties the drag state and the carried item at the cursor.
void rmScreen_MilitaryDragReset();
// Men or a leader carried (not a stores item).
bool rmScreen_MilitaryCarriesMen();

// The screen's state beyond the boxes.
struct military_State {
    military_box* pool;     // the ring head
    int16_t boxCount;
    army* listed[256];
    uint8_t flags[256];     // bit 0 header hovered, bit 1 selected
    int16_t listedCount;
    int16_t scroll;         // a multiple of -174
    int16_t page;           // 0 or below
    uint8_t homeOnly;       // kept across entries
    uint8_t rebuild;        // a record the boxes name went: rebuild next frame
    int16_t selectedCount;
    uint8_t portrait[MIL_PORTRAIT_LEADERS];
    uint8_t portraitLoaded[MIL_PORTRAIT_LEADERS];
    int32_t portraitBase;
    // Mission tabs: the enable flags of tabs 1-8 and the hovered tab.
    uint8_t tabEnabled[9];
    uint8_t tabHovered;
    uint8_t tabLatch;       // a tab press waits for the release
    uint8_t savedOrder, savedLock;
    // The free-leader strip.
    uint8_t freeLeaders[60];
    int16_t freeCount;
    int16_t freeScroll;
    uint8_t portraitHovered;  // 0 none, else 1-4
    // The stores list.
    int8_t stores[24];
    int16_t storeCount;
    int16_t storeScroll;
    int16_t storeHovered;     // -1 none
    int16_t storeCarried;     // how many of the carried item were picked
    // The prisoner list.
    CPrisoner* prisoners[256];
    int16_t prisonerCount;
    int16_t prisonerScroll;
    CPrisoner* prisonerSelected;
    int16_t prisonerHovered;  // -1 none
    // The hot buttons: bit 1 hovered, 2 pressed, 4 disabled.
    uint8_t disbandFlags, raiseFlags;
    // Key P's latch per leader: a prisoner is never added twice.
    uint8_t keyPHeld;
    uint8_t panelsRedraw, boxRedraw;
    uint8_t look;                 // the box area's button or arrow under the mouse
    uint8_t agentHovered;         // the agent tab whose icon is under the mouse
    const void* pickedLocation;   // the map's picked location, to see it change
};
extern military_State gMilitary;

// ---- boxes and paging ----
// The boxes on the ring now.
extern int32_t gMilitaryBoxCount;
// The portraits of the location's leaders, prisoners and visiting armies'
// leaders, appended after the screen's banks.
void rmScreen_MilitaryLoadPortraits();
// The strip portrait of leader 0-59 among those loaded, -1 when his was not.
int32_t rmScreen_MilitaryPortraitFrame(int leader);
void rmScreen_MilitaryFreeBoxes();
void rmScreen_MilitaryListArmies();
void rmScreen_MilitaryBuildBoxes();
void rmScreen_MilitaryMarkBoxes();
// The pool box's count read again from the location's idle people.
void rmScreen_MilitaryRefreshPool();
void rmScreen_MilitaryBoxWriteBack(military_box* box);
void rmScreen_MilitaryShowArmy(const army* a);
void rmScreen_MilitaryPagePrev();
void rmScreen_MilitaryPageNext();
void rmScreen_MilitaryPageTo(int page);
void rmScreen_MilitaryPageHotspots();
void rmScreen_MilitaryEnter();
void rmScreen_MilitaryClearSelection();
// The boxes on the ring, in ring order (the pool first).
military_box* const* rmScreen_MilitaryBoxList(int* count);
// The army of the box's record, null for the pool.
army* rmScreen_MilitaryBoxArmy(const military_box* box);
// The box of the army's slot (0-9) or of its leader (slot -1), null when
// not on the ring.
military_box* rmScreen_MilitaryFindBox(const army* a, int slot);
// The simulation deleted a record: boxes, selection and the army picked
// for a mission forget it.
void rmScreen_MilitaryForgetRecord(const void* record);
// A new campaign or a load: nothing of the last one is kept.
void rmScreen_MilitaryReset();
// The count font of a level (0..1): 16-19.
int rmScreen_MilitaryLevelFont(float value);

// ---- actions ----
bool rmScreen_MilitaryHotButton(uint8_t* redraw, int x, int y, int w, int h, uint8_t* flags, int tooltip);
void rmScreen_MilitaryHotButtons();
void rmScreen_MilitaryRaiseArmy();
void rmScreen_MilitaryDisband(loc_eco* location);
void rmScreen_MilitaryReturnCarried(loc_eco* location);
void rmScreen_MilitaryLeaderStrip();
void rmScreen_MilitaryMissionTabs();
void rmScreen_MilitaryStation();
void rmScreen_MilitaryRecall();
void rmScreen_MilitaryStoreList();
void rmScreen_MilitaryPrisonerList();
void rmScreen_MilitaryFreeLeaders();
void rmScreen_MilitaryKeyP();
void rmScreen_MilitaryClick();
// Screen 10 left with the map shown and no order given: the army picked
// for a mission gets its order and lock byte back.
void rmScreen_MilitaryRestoreMission();
// The prisoner questions (20-23) and their answers; each answer returns 0.
void rmScreen_MilitaryAskPrisoner(int question);
int32_t rmScreen_PrisonerRemoveAnswer(int32_t answer, void* leader);
int32_t rmScreen_PrisonerReleaseAnswer(int32_t answer, void* prisoner);
int32_t rmScreen_PrisonerInterrogateAnswer(int32_t answer, void* prisoner);
int32_t rmScreen_PrisonerPersuadeAnswer(int32_t answer, void* prisoner);

// ---- drawing ----
void rmScreen_MilitaryDraw(surface_type* s);
void rmScreen_MilitaryDrawControls(surface_type* s);
// The location picked on the map, as the current clan may see it.
void rmScreen_MilitaryDrawPickedLocation(surface_type* s, const loc_eco* location);
// The line under the tabs while the map is shown: what the map asks for.
const char* rmScreen_MilitaryMissionLine();

// ---- the drag ----
// The frame's drag and drop over the army panels (after the click handler
// and the hotspots); with the map shown only the return button.
void rmScreen_MilitaryUpdate();
// Screen 10 left while carrying: the men go back into the box they came
// from when it is empty or holds their kind, else home to the location.
void rmScreen_MilitaryCancelDrag();
// The outline of the box under the mouse that takes what is carried.
void rmScreen_MilitaryDrawHover(surface_type* s);
// A box of siege wagons (types 30-32).
bool rmScreen_IsWagonBox(const military_box* box);
