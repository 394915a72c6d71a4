// rm_constructions.cpp -- what choosing an entry of the builders' list
// does to the current location's constructions: pausing those under way,
// resuming or starting one, or sending the player to the map to place a
// stronghold.
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

const int16_t kBuildListTypes[RM_BUILD_LIST_SIZE] = {30, 29, 1002, 1001, 1002, 1003, 1004, 1005, 1006, 0};
uint8_t gPlaceStrongholdMode = 0;

namespace {

constexpr int16_t kStrongholdTypes = 1000;
constexpr int kStrongholdKindShift = 999;
constexpr int16_t kUnderConstruction = 0;
constexpr int16_t kPaused = 2;
constexpr uint8_t kConstructionFlag = 1;
// The graph area shows the campaign map while a stronghold waits.
constexpr uint8_t kMapInGraphArea = 2;

}  // namespace

void rmScreen_PauseConstructions() {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return;
    loc_building* first = l->buildingRing;
    if (!first) return;
    loc_building* b = first;
    do {
        if (b->flag == kConstructionFlag && b->complete == kUnderConstruction) b->complete = kPaused;
        b = b->next;
    } while (b && b != first);
}

void rmScreen_StartConstruction(int entry) {
    loc_eco* l = gStrat.currentLocation;
    if (!l || entry < 0 || entry > RM_BUILD_LIST_LAST) return;
    const int16_t type = kBuildListTypes[entry];
    if (loc_building* first = l->buildingRing) {
        loc_building* b = first;
        do {
            if (b->type == type && b->complete == kPaused) {
                b->complete = kUnderConstruction;
                return;
            }
            b = b->next;
        } while (b && b != first);
    }
    if (type < kStrongholdTypes) {
        // The ring takes the new building as its last; the heap's refusal
        // leaves nothing made.
        void* block = loc_building::operator new(sizeof(loc_building));
        if (block) new (block) loc_building(type, l->buildingRing, kConstructionFlag);
        return;
    }
    gPlaceStrongholdMode = uint8_t(type - kStrongholdKindShift);
    gWorkforceMapMode = kMapInGraphArea;
}
