// loc_land.cpp -- a unit of land worked by a location, one map cell each.
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/ring_links.h"
#include "strategy/sim/sim_state.h"

namespace {
// The kind as a counter index; a kind from outside 0..5 is counted nowhere.
int16_t* KindCounter(loc_eco* location, int kind) {
    if (!location || kind < 0 || kind >= LAND_KIND_COUNT) return nullptr;
    return &location->landUnitsByKind[kind];
}
}  // namespace

// The owner is whichever location is current at the time of the call; when none is, the unit
// belongs to no location and no count changes.
unit_of_worked_land::unit_of_worked_land(int16_t x, int16_t y, int landKind, int landValue,
                                         int16_t people, int16_t h7, int16_t h5, int16_t h6,
                                         int16_t landYield, unit_of_worked_land* neighbour)
    : unit_of_worked_land(gStrat.currentLocation, x, y, landKind, landValue, people, h7, h5, h6,
                          landYield, neighbour) {}

unit_of_worked_land::unit_of_worked_land(loc_eco* owner, int16_t x, int16_t y, int landKind,
                                         int landValue, int16_t people, int16_t h7, int16_t h5,
                                         int16_t h6, int16_t landYield,
                                         unit_of_worked_land* neighbour) {
    mapX = x;
    mapY = y;
    kind = static_cast<uint8_t>(landKind);
    value = static_cast<uint8_t>(landValue);
    workers = people;
    herd7 = h7;
    herd5 = h5;
    herd6 = h6;
    yield = landYield;
    ring_LinkBefore(this, neighbour);
    location = owner;
    if (location) {
        ++location->landUnitCount;
        // Counts by the stored byte, not by landKind: 256 is kept as 0 and counted there, -1 as
        // 255 and counted nowhere. The destructor reads the same byte, so code that changes kind
        // must move the count too.
        if (int16_t* counter = KindCounter(location, kind)) ++*counter;
        if (!location->landRing) location->landRing = this;
    }
}

// A new pointer member must be moved here as well, or it would keep its old address after a
// relocation.
void unit_of_worked_land::Relocate(const KernelRelocation& relocation) {
    relocation.Move(next);
    relocation.Move(prev);
    relocation.Move(location);
}

unit_of_worked_land::~unit_of_worked_land() {
    unit_of_worked_land* successor = ring_Unlink(this);
    if (location) {
        --location->landUnitCount;
        if (int16_t* counter = KindCounter(location, kind)) --*counter;
        // The head passes to the successor whichever unit goes, not only when the head itself
        // does.
        location->landRing = successor;
    }
}
