// screen_link.cpp -- the headless stand-in for the strategic screens.
#include "strategy/sim/screen_link.h"

#include <cmath>
#include <cstring>

#include "kernel/numeric.h"
#include "kernel/kernel.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

// Holds the state that the simulation shares with the screens and forwards its requests through a
// replaceable table of functions. Until screens install their own table, a headless one answers,
// so callers need not know whether a screen exists. The rest works directly on the shared state:
// clearing pointers to deleted records, filling in first-start values, and moving people between a
// location's jobs and the workers screen's copies. Those copies must be loaded before a loss of
// people is applied.
screenLink_State gScreenLink;

namespace {
void NoColour(int) {}
void NoView(double, double) {}
void NoRoute(const route_path*, float, int32_t) {}
// Counts bytes, so "abc" is 3 * 8 = 24 pixels wide. The product is formed as size_t and saturated
// to fit the result.
int32_t FixedWidth(const char* text, int32_t) {
    return num_Saturate<int32_t>(std::strlen(text) * size_t(SCREEN_LINK_HEADLESS_CHAR_WIDTH));
}
void NoMovie(int32_t) {}
// Filled by position, so the order must follow the fields of screenLink_Services.
const screenLink_Services kHeadless = {NoColour, NoView, NoRoute, FixedWidth, NoMovie};
// Not null at any time: it starts at the headless table, and Install and Reset put that table
// back. The forwarding functions therefore test only the single entry they call.
const screenLink_Services* gServices = &kHeadless;
screenLink_ForgetFn gForgetHook = nullptr;
}  // namespace

void screenLink_Install(const screenLink_Services* services) {
    gServices = services ? services : &kHeadless;
}

void screenLink_ColourTerritories(int clan) {
    if (gServices->colourTerritories) gServices->colourTerritories(clan);
}

void screenLink_MapToView(double mapX, double mapY) {
    if (gServices->mapToView) gServices->mapToView(mapX, mapY);
}

void screenLink_DrawRoute(const route_path* path, float stride, int32_t index) {
    if (gServices->drawRoute) gServices->drawRoute(path, stride, index);
}

int32_t screenLink_TextWidth(const char* text, int32_t font) {
    if (!text) return 0;
    // A width has to be returned, so a missing entry falls back to the headless measure instead of
    // doing nothing.
    return gServices->textWidth ? gServices->textWidth(text, font) : FixedWidth(text, font);
}

void screenLink_QueueMovie(int32_t movie) {
    if (gServices->queueMovie) gServices->queueMovie(movie);
}

void screenLink_Reset() {
    std::memset(&gScreenLink, 0, sizeof gScreenLink);
    gServices = &kHeadless;
    event_ResetQueue();
}

// Compares addresses without reading the record, so a destructor can call it, as the scout's does.
// Every view pointer is tested, since more than one may name the same record.
void screenLink_ForgetRecord(const void* record) {
    if (!record) return;
    if (gScreenLink.viewCaravan == record) gScreenLink.viewCaravan = nullptr;
    if (gScreenLink.viewLocation == record) gScreenLink.viewLocation = nullptr;
    if (gScreenLink.viewBuilding == record) gScreenLink.viewBuilding = nullptr;
    if (gScreenLink.viewArmy == record) gScreenLink.viewArmy = nullptr;
    if (gScreenLink.viewOther == record) gScreenLink.viewOther = nullptr;
    handoff_ForgetRecord(record);
    if (gForgetHook) gForgetHook(record);
}

void screenLink_SetForgetHook(screenLink_ForgetFn hook) { gForgetHook = hook; }

void screenLink_FirstStartSetup() {
    constexpr int kPlayerMajorIndex = 16;
    constexpr uint8_t kPlayerClan = 3;  // major clan 16
    gScreenLink.clansInPlay = 10;
    gScreenLink.playerClan = kPlayerClan;
    // Pair 1 is (3, 4) and pair 17 is (35, 36). The player's pair is overwritten after the loop,
    // replacing the (33, 34) it was given there.
    for (int i = 1; i <= SETUP_LEADER_PAIRS; ++i) {
        gScreenLink.leaderPairs[i - 1][0] = uint8_t(2 * i + 1);
        gScreenLink.leaderPairs[i - 1][1] = uint8_t(2 * i + 2);
    }
    gScreenLink.leaderPairs[kPlayerMajorIndex - 1][0] = 0;
    gScreenLink.leaderPairs[kPlayerMajorIndex - 1][1] = 2;
    gScreenLink.selectedLeader = -1;
}

void screenLink_RegisterPointers() {
    CKernel& kernel = kernel_Create();
    // The loop variable is a reference so that the address registered is that of the slot in
    // gScreenLink, not of a temporary copy.
    for (uint8_t*& layer : gScreenLink.mapLayers) kernel.RegisterBss(&layer, STATE_STRATEGIC);
}

// A population of 3600 gives 60 / 6 + 1.8 = 11.8 cells. Negative numbers are raised to 0 before
// the root, and no location gives the same 1.8 as an empty one.
float mapView_WorkRadius(const loc_eco* location) {
    if (!location) return 1.8f;
    int people = num_TruncToInt(location->population);
    if (people < 0) people = 0;
    return std::sqrt(float(people)) / 6.0f + 1.8f;
}

int mapView_StrongholdRadius(int strongholdKind) {
    (void)strongholdKind;
    return 10;
}

void rmScreen_WorkersLoad() {
    const loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    std::memcpy(gScreenLink.jobSliders, l->jobs, sizeof gScreenLink.jobSliders);
}

void rmScreen_WorkersLoadLocks() {
    const loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    std::memcpy(gScreenLink.jobLockCopies, l->jobLocks, sizeof gScreenLink.jobLockCopies);
}

// A loss is worked out on the sliders and then copied over the location's jobs, so the sliders
// must have been loaded from this same location. A gain goes straight to the idle job and leaves
// the sliders alone.
void rmScreen_WorkersAddPeople(loc_eco* location, int count) {
    if (!location) return;
    if (count >= 0) {
        location->jobs[JOB_IDLE] = num_Narrow<int16_t>(location->jobs[JOB_IDLE] + count);
        return;
    }
    int16_t* sliders = gScreenLink.jobSliders;
    const uint8_t* locks = gScreenLink.jobLockCopies;
    int next = gScreenLink.jobTakeNext;
    if (next < 0 || next >= JOB_COUNT) next = 0;
    // Taking 2 people from sliders 2, 0, 1 with no locks and next at 0 leaves 1, 0, 0: one from
    // job 0, then job 1 is passed over as empty and job 2 gives the other, and next ends at 3.
    // Staffing and locks are looked at again for each person, because the last one may have
    // emptied a job.
    for (int lose = -count; lose > 0; --lose) {
        bool anyone = false;
        bool anyUnlocked = false;
        for (int j = 0; j < JOB_COUNT; ++j) {
            if (sliders[j] <= 0) continue;
            anyone = true;
            if (!locks[j]) anyUnlocked = true;
        }
        // Needed before the search below, which would circle for ever if every job were empty.
        if (!anyone) break;
        while (sliders[next] <= 0 || (anyUnlocked && locks[next])) next = (next + 1) % JOB_COUNT;
        sliders[next] = num_Narrow<int16_t>(sliders[next] - 1);
        next = (next + 1) % JOB_COUNT;
    }
    gScreenLink.jobTakeNext = num_Narrow<int16_t>(next);
    std::memcpy(location->jobs, sliders, sizeof location->jobs);
}
