// caravan.h -- caravans: goods lines and a purse carried from a home
// location to a destination along a route of the route finder, bought or
// unloaded there, and carried home again.  Every caravan is in one global
// ring, which the daily step walks once a day, and in its home's list of
// sent caravans.
//
// Both classes live in the kernel heap and are saved with the strategic
// heap image; each relocates its own pointers.  A compacting allocation may
// move them: code that holds one across an allocation pins it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"

class loc_eco;
class army;
class route_path;

constexpr int CARAVAN_LINES = 5;
constexpr uint8_t CARAVAN_BUYING = 0;      // outbound to buy
constexpr uint8_t CARAVAN_DELIVERING = 1;  // outbound to deliver
constexpr uint8_t CARAVAN_RETURNING = 255;
constexpr int CARAVAN_EMPTY_ARRIVAL_TEXT = 1367;
constexpr int CARAVAN_PAGE_CATEGORY = 3;

// The goods lines a caravan is sent with.
struct caravan_Lines {
    uint8_t goods[CARAVAN_LINES];
    int16_t amounts[CARAVAN_LINES];
    int32_t priceLimits[CARAVAN_LINES];
};

class caravan : public CKernelObject {
public:
    // Under construction on the trade screen: nothing set but speed 1.
    caravan();
    // Sent: at the home's map point, outbound to buy, all five lines copied
    // whatever the line count; joins the ring at its tail and the home's
    // list of sent caravans.
    caravan(loc_eco* home, loc_eco* destination, const caravan_Lines& lines, float speed, int lineCount);
    void Relocate(const KernelRelocation& relocation) override;
    // Deletes the route and leaves the ring.
    ~caravan() override;

    using CKernelObject::operator new;
    static void* operator new(std::size_t, void* at) noexcept { return at; }

    loc_eco* home;
    loc_eco* destination;
    float x, y;
    int32_t progress;  // index of the current point of the route
    route_path* route;
    uint8_t plague;
    uint8_t lineCount;
    uint8_t goods[CARAVAN_LINES];
    int16_t amounts[CARAVAN_LINES];
    int32_t priceLimits[CARAVAN_LINES];
    uint8_t state;
    float speed;  // route points a day; negative on the way back
    int16_t daysLeft;
    // 32-bit: a purchase of more than 32,767 would wrap a 16-bit purse.
    int32_t purse;
    int16_t animals7, animals5;
    uint32_t timeStamp;  // game seconds
    army* guard;
    caravan* next;
    caravan* prev;
};

// One node of a location's list of the caravans it has sent.
class sent_caravans : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    sent_caravans() = default;

public:
    // Joins the home's list at its tail and counts it.
    sent_caravans(loc_eco* home, caravan* sent);
    void Relocate(const KernelRelocation& relocation) override;
    // Leaves the list: the head moves on, the count goes down.
    ~sent_caravans() override;

    using CKernelObject::operator new;

    caravan* sent;
    sent_caravans* next;
    sent_caravans* prev;
    // The list it is in.
    loc_eco* home;
};

// The global ring.  The head is registered for the strategic heap image.
struct caravan_Ring {
    caravan* head;
    int16_t count;
};
extern caravan_Ring gCaravans;

// Registers the class keys and the ring head (the boot sequence).
void caravan_Register();
void caravan_RegisterPointers();
// Empties the ring without deleting (a new campaign: the heap it was in has
// been emptied).
void caravan_ResetRing();
// Deletes every caravan (the end of a campaign whose heap stays).
void caravan_DeleteAll();
// Counts the ring again from its head, after a heap image brought the
// caravans back: the count lives outside the image.  False, with an empty
// ring, when the ring does not close on its head through caravans of the
// heap within the count's range.
bool caravan_RecountRing();

// Takes the caravan out of the ring together with the location's list node
// that refers to it; the ring's head moves on to its successor (none when
// the count reaches 0).  The caravan itself stays.
void caravan_UnlinkFromRing(loc_eco* location, caravan* c);
// Puts the caravan back at the tail of the ring (a ring of one when it is
// the first) with a new node in the location's list of sent caravans.
void caravan_LinkToRing(loc_eco* location, caravan* c);

// A caravan from home to destination along a caravan route, or null when
// the route finder finds none.  Days left: trunc(points / speed x 2).
caravan* caravan_Send(loc_eco* home, loc_eco* destination, const caravan_Lines& lines, float speed,
                      int lineCount);
// Its node in its home's list goes, then the caravan.
void caravan_Delete(caravan* c);
void caravan_TurnBack(caravan* c);
// A new route from (x, y) to the destination at the speed.  When there is
// none the caravan keeps no route and arrives at its next step.
void caravan_Reroute(caravan* c, int x, int y, loc_eco* destination, float speed);
int caravan_IsAtHome(const caravan* c);
int caravan_HomeClan(const caravan* c);
// Every line goes into the destination (or the location given).
void caravan_Unload(caravan* c);
void caravan_UnloadInto(caravan* c, loc_eco* location);

// One day of the caravan: travel, and on arrival buy, unload or come home.
void caravan_DailyUpdate(caravan* c);
// One day's travel; 1 when the caravan arrived.
int caravan_Travel(caravan* c);
void caravan_Buy(caravan* c);
// Takes up to `wanted` of the goods from the location (its stock, offer and
// money follow) and answers what was bought.
int caravan_BuyFromLocation(loc_eco* location, int goods, int wanted, float price);

// Trade moves clan a's relation toward b: a good trade (amount above 0)
// toward level 2, a bad one toward level 5.
void clan_TradeRelationChange(int a, int b, float amount);

// The daily pass over the ring from its head: each caravan's successor is
// taken before it is updated, and the pass goes on while fewer caravans
// have been updated than the ring counts at that moment.
void caravan_DailyPass();
