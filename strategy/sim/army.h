// army.h -- armies on the campaign map: up to ten troop units that belong to
// a home location, stand at a map point and carry out one order at a time.
// Each day an army is paid from its home's money and marches along its route
// (army_DailyMarch); on arrival it acts by its order.
//
// An army lives in the kernel heap, in its home's ring and in its clan's army
// list, and is saved with the strategic heap image; it relocates every
// pointer it holds.  A compacting allocation may move it: code that holds one
// across an allocation pins it (CKernelPin).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"

class loc_eco;
class route_path;
struct territory_record;

constexpr int ARMY_SLOTS = 10;
constexpr int ARMY_MAX_MEN_PER_SLOT = 25;
constexpr int ARMY_NUMBER_MAX = 99;
constexpr int ARMY_TYPE_TEXT_FIRST = 468;  // + 0..7: the last word of its name
constexpr int ARMY_ORDER_TEXT_FIRST = 468;  // + order: the display name's last word
// An order's status on the screens ("Besieging"): 456 + order for orders 0
// to 11 only.  The block has twelve texts and the name words start at 468,
// so training and stationed have a pair of their own (army_OrderStatusText).
constexpr int ARMY_STATUS_TEXT_FIRST = 456;
constexpr int ARMY_STATUS_TEXT_LATE = 602;  // + order - 12: training, stationed
constexpr int ARMY_UNKNOWN_ORDER_TEXT = 422;  // "Unknown": an order code past 13
constexpr float ARMY_START_SPEED = 10.0f;
constexpr int ARMY_TROOP_TYPE_LAST = 23;  // 0-23 troops
constexpr int ARMY_ENGINE_FIRST = 30;     // 30 ram, 31 siege tower, 32 catapult
constexpr int ARMY_ENGINE_LAST = 32;

// Order codes.
enum army_Order : uint8_t {
    ARMY_IDLE = 0,
    ARMY_RAID = 1,
    ARMY_ENVOY = 2,
    ARMY_PATROL = 3,        // marching to a patrol point
    ARMY_GARRISON = 4,      // marching to a stronghold
    ARMY_AT_HOME = 5,
    ARMY_MILITIA = 6,
    ARMY_ATTACK = 7,
    ARMY_SIEGE = 8,
    ARMY_GUARD = 9,         // guarding a caravan
    ARMY_PATROLLING = 10,   // standing in a territory's army list
    ARMY_RETURNING = 11,
    ARMY_TRAINING = 12,
    ARMY_STATIONED = 13,
};

struct army_TroopSlot {
    int16_t men;
    uint8_t troopType;    // 0-23 troops, 30-32 siege engines
    int32_t defenceCode;  // the shield, 0 none
    int32_t armourCode;   // 0 none
    float rank;           // 0..1
    float loyalty;        // 0..1
};

class army : public CKernelObject {
    // The class registry reads the virtual table from an empty object.
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    army() = default;

public:
    // At the home's map point with order 5, counted and numbered in the home,
    // linked at the end of its ring and added to its clan's army list.
    explicit army(loc_eco* home);
    // Moves every pointer: home, target, order and siege locations, the
    // encounter partner, the route and the ring links.
    void Relocate(const KernelRelocation& relocation) override;
    // Leaves its home's ring, the territory under it, its target's armies
    // present and its clan's list; whatever still names it (a guarded
    // caravan, an encounter partner, the map view) forgets it.
    ~army() override;

    using CKernelObject::operator new;

    loc_eco* home;
    float x, y;                  // map cells
    int32_t routePosition;       // index of the current route point
    loc_eco* targetLocation;     // of the current order, null none
    int32_t encounterTime;       // game seconds: last order or encounter
    int32_t orderTime;
    int32_t homeTime;            // last left or reached home
    CKernelObject* encounter;    // what engaged it in the field: any campaign object
    loc_eco* siegeLocation;      // the location of the stronghold it besieges
    int32_t targetX, targetY;
    loc_eco* orderLocation;      // named by the order; the home at construction
    uint8_t order;
    float speed;                 // route points a day
    float relation;              // its clan's relation to the target clan at launch
    uint8_t moving;              // 1 while it follows a route or patrols
    int32_t unitCounter;         // units read back from the last battle
    army_TroopSlot slots[ARMY_SLOTS];
    uint8_t clan;
    uint8_t leader;              // leader index + 1, 0 none
    int16_t typeText;            // 468..475
    int16_t number;              // 1..99 within its home
    route_path* route;           // null none
    army* next;
    army* prev;
};

// Registers the class keys of the army, its references and the clans' army
// lists (once), and the lists' pointer for the strategic heap image (boot
// sequence).
void army_Register();
void army_RegisterPointers();
// Deletes every army of every location (the end of a campaign, before the
// locations go).
void army_DeleteAll();

// ---- troop slots ----
// Slot n (0-9), or null outside.
army_TroopSlot* army_Slot(army* a, int n);
// The n-th slot (0-based) with men, or null.
army_TroopSlot* army_NthSlot(army* a, int n);
// Setters by slot number; nothing outside 0-9.
void army_SetMen(army* a, int slot, int men);
void army_SetTroopType(army* a, int slot, int type);
void army_SetDefenceCode(army* a, int slot, int code);
void army_SetArmourCode(army* a, int slot, int code);
int army_CountSlots(const army* a);       // slots with men
int army_CountTroops(const army* a);      // all men
int army_FightingMen(const army* a);      // men of types below 30
int army_EngineCount(const army* a);      // men of types 30 and above
int army_HasCrewForEngines(const army* a);
void army_ClearTroops(army* a);

// ---- position ----
int army_IsAtHome(const army* a);
int army_IsAtLocation(const army* a, const loc_eco* location);
void army_PlaceAt(army* a, const loc_eco* location);
// The territory under the army's position, null off the territories.
territory_record* army_TerritoryUnder(const army* a);

// ---- leaders ----
// A leader leads one army at most: a guard keeps his number after his link
// is cleared, and a later army may take him up.  The army given him (or
// none) is the only one left naming him, and his link points to it.
void army_SetLeader(army* a, int leader);
void army_ForgetLeader(int leader, const army* except);
void army_TakeHomeLeader(army* a);
void army_DropDeadLeader(army* a);

// ---- orders ----
void army_GiveOrder(army* a, int16_t x, int16_t y, loc_eco* location, uint8_t order);
// The location's map point as the target.
void army_OrderToLocation(army* a, loc_eco* location, uint8_t order);
// 1 when a route to (x1, y1) was found; may compact the heap.
int army_BuildRoute(army* a, int x1, int y1);
float army_MarchSpeed(const army* a);
// Drops the route (position 0).
void army_DropRoute(army* a);
// Detaches a guard from its caravan, drops the route, and sends the army
// home (order 11) unless it is there.
void army_Recall(army* a);
void army_ClearOrder(army* a);

// ---- the day ----
void army_DailyUpkeep(army* a);
// The armies of the current location's ring (the daily step's sixth step).
void army_DailyMarch();
// One day on the route, for one army; exposed for the tests.
void army_MarchOne(army* a);
void army_StepOnRoute(army* a);
int army_DailyCostEstimate(const army* a);

// Equipment back to the location's stores, men of troop types 0-23 back to
// its population, the leader freed; the army is deleted.
void army_DisbandIntoLocation(army* a, loc_eco* location);

// ---- names ----
// "%d%s %s %s": number, ordinal suffix, home name, text 468 + order.  With
// a width above 0 the text is cut to fit that many pixels in the font (the
// screens measure; headless each character is a fixed width) and ends with
// an apostrophe.  Writes into the buffer and answers it.
const char* army_DisplayName(const army* a, int font, int width, char* buffer, int size);
// (army_FileName, the name the messages and battle files print, is in
// record_names.h with the other record names.)
// "Idle", "Raiding", ... for 0-8, else the catch-all.
const char* army_OrderName(int code);
// The text id of an order's status as the screens print it (armies table,
// army panels, leader details); of an order's word at the end of the name
// (468 + order).  An order code past 13 (a damaged save) gives "Unknown"
// rather than a text of another block.
int army_OrderStatusText(int order);
int army_OrderWordText(int order);

