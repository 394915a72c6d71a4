// loc_ring.cpp -- the location ring seen from its current location.
#include "strategy/sim/loc_ring.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

void loc_MakeCurrent(loc_eco* location) {
    if (!location) return;
    // The old location is reset before the new one is set, so making the current location current
    // again still leaves it with a period of 1.
    if (gStrat.currentLocation) gStrat.currentLocation->updatePeriod = LOC_UPDATE_PERIOD;
    location->updatePeriod = 1;
    gStrat.currentLocation = location;
    gStrat.locationChanged = 1;
    gStrat.currentClan = location->clan;
}

loc_eco* loc_NextOfSameClan(loc_eco* location) {
    if (!location) return nullptr;
    // The walk starts past the location itself, so a clan with a single location gets null.
    for (loc_eco* l = location->next; l && l != location; l = l->next)
        if (l->clan == location->clan) return l;
    return nullptr;
}

loc_eco* loc_FindOtherOfClan(const loc_eco* except, int clan) {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return nullptr;
    // Unlike loc_NextOfSameClan, the start itself is a candidate, and a null `except` rules out
    // nothing.
    loc_eco* l = start;
    do {
        if (l->clan == clan && l != except) return l;
        l = l->next;
    } while (l && l != start);
    return nullptr;
}

loc_eco* loc_FindByName(const char* name) {
    loc_eco* start = gStrat.currentLocation;
    if (!start || !name) return nullptr;
    loc_eco* l = start;
    do {
        // The bounded compare stops at the end of the field, as a stored name may fill it without
        // a terminator. The length test then refuses a longer name that agrees only in its first
        // LOC_NAME_SIZE characters.
        if (std::strncmp(l->name, name, LOC_NAME_SIZE) == 0 && std::strlen(name) < LOC_NAME_SIZE)
            return l;
        l = l->next;
    } while (l && l != start);
    return nullptr;
}

void loc_DeleteAll() {
    gStrat.deletingAll = 1;
    // The count is copied before the first delete. The loop needs each delete to move
    // currentLocation on to another location or to null, or the next pass would delete the same
    // record again.
    for (int n = gStrat.locationCount; n > 0 && gStrat.currentLocation; --n)
        delete gStrat.currentLocation;
    gStrat.deletingAll = 0;
}

void loc_CheckSamePlace() {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return;
    loc_eco* a = start;
    do {
        loc_eco* b = start;
        do {
            // Both walks cover the whole ring, so each clash is reported once from either side:
            // three locations on one cell give six warnings.
            if (a != b && a->mapX == b->mapX && a->mapY == b->mapY) {
                char text[128];
                std::snprintf(text, sizeof text, "%.*s %.*s are in the same place", LOC_NAME_SIZE,
                              a->name, LOC_NAME_SIZE, b->name);
                err_Warning(text);
            }
            b = b->next;
        } while (b && b != start);
        a = a->next;
    } while (a && a != start);
}

void loc_CheckWorkers(const loc_eco* l) {
    if (!l) return;
    int sum = 0;
    for (int16_t people : l->jobs) sum += people;
    // The population carries a fraction and the jobs are whole people: 120.9 is matched by jobs
    // that add up to 120.
    int workforce = num_TruncToInt(l->population);
    if (sum == workforce) return;
    trace_Print("Worker/Workforce mismatch");
    trace_Print("Location %.*s \n workforce %d\n farmers %d\n miners %d\n foresters %d\n quarrymen %d\n"
                " bakers %d\n armourers %d\n jewellers %d\n tailors %d\n idle %d\n builders %d\n",
                LOC_NAME_SIZE, l->name, workforce, l->jobs[JOB_FARMERS], l->jobs[JOB_MINERS],
                l->jobs[JOB_FORESTERS], l->jobs[JOB_QUARRYMEN], l->jobs[JOB_BAKERS],
                l->jobs[JOB_ARMOURERS], l->jobs[JOB_JEWELLERS], l->jobs[JOB_TAILORS],
                l->jobs[JOB_IDLE], l->jobs[JOB_BUILDERS]);
    char text[64];
    std::snprintf(text, sizeof text, "Location %.*s", LOC_NAME_SIZE, l->name);
    err_Warning(text);
}

int loc_DistanceSquared(int x1, int y1, int x2, int y2) {
    // Cells come from data: two far apart would wrap a 32-bit square into a
    // small or negative number and read as near.  Past the int range the
    // distance is simply as far as can be.
    const int64_t kFar = 46341;  // its square alone passes INT_MAX
    // Widened before the subtraction, which could itself overflow in 32 bits.
    int64_t dx = int64_t(x1) - x2, dy = int64_t(y1) - y2;
    if (dx > kFar || dx < -kFar || dy > kFar || dy < -kFar) return INT_MAX;
    int64_t d = dx * dx + dy * dy;
    // Two differences that each pass the test above can still add up to too much: 40000 both ways
    // gives 3,200,000,000, which is returned as INT_MAX.
    return d > INT_MAX ? INT_MAX : int(d);
}

void loc_RegisterPointers() {
    CKernel& kernel = kernel_Create();
    // These pointers are globals, so no object's Relocate reaches them; another global that points
    // to a heap object has to be registered here too.
    kernel.RegisterBss(&gStrat.currentLocation, STATE_STRATEGIC);
    kernel.RegisterBss(&gScreenLink.viewCaravan, STATE_STRATEGIC);
    kernel.RegisterBss(&gScreenLink.viewLocation, STATE_STRATEGIC);
    kernel.RegisterBss(&gScreenLink.viewBuilding, STATE_STRATEGIC);
    kernel.RegisterBss(&gScreenLink.viewArmy, STATE_STRATEGIC);
    kernel.RegisterBss(&gScreenLink.viewOther, STATE_STRATEGIC);
}

void loc_RegisterClasses() {
    // The boot sequence and tests may both ask; the registry takes each once.
    static bool done = false;
    if (done) return;
    done = true;
    // An image refers to a class by its key, so keys must stay distinct and keep their class, or
    // saved images would no longer match.
    kernel_RegisterClass<loc_eco>(0x4C4F0001, "loc_eco");
    kernel_RegisterClass<loc_building>(0x4C4F0002, "loc_building");
    kernel_RegisterClass<unit_of_worked_land>(0x4C4F0003, "unit_of_worked_land");
    kernel_RegisterClass<item_sellers>(0x4C4F0004, "item_sellers");
}
