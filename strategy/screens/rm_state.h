// rm_state.h -- the strategic game's game state (6, and the requests 12 and
// 13 that its startup turns into 6): starting a campaign, resuming one after
// a battle, ending one, and the state that travels with it.
#pragma once

#include <cstdint>
#include <functional>

class loc_eco;
struct CArmyReferenceList;

void rm_Startup();
void rm_Update();
void rm_Shutdown();
// The data script's "clan_stat" statement and the agents' classes.
void rm_RegisterStateKeywordsAndClasses();
// The pointer variables of state 6 that travel in its heap image, with the
// kernel in use (one of the boot's strategic pointer registrations).
void rm_RegisterStateVariables();

// A new campaign on the running campaign's map; 1.
int rm_NewCampaign();
// Gives the campaign back (tables, screen graphics, texts and leaders,
// locations); 1.
int rm_FreeCampaign();
// The blocks a campaign holds for its screens beside its world (the
// background, the resident bank's pools, the map's wall texture), taken
// where missing: the day runner's campaign, which draws nothing, holds
// them as a game's does, so that its world has no more room than a game's
// and every game it saves finds them when loaded.
void rm_ReserveScreenBlocks();
// Whether the pointer variable names a plain block of the heap of at least
// that many bytes.
bool rm_HeapHolds(const void* variable, uint64_t bytes);
// Whether a game whose heap image's used blocks take liveBytes (headers
// included), gathered at the heap's start, fits below the downward heap's
// bottom once loaded, with the screens' blocks the image does not hold
// (holds answers for each by its registered variable and size) and what a
// loaded game's start adds.
bool rm_LoadFits(uint64_t liveBytes, uint64_t bottom,
                 const std::function<bool(const void* variable, uint64_t bytes)>& holds);
// The bottom of the heap once a load has emptied it.
uint64_t rm_EmptiedHeapBottom();
// The screens' state a new or loaded campaign starts from.
void rm_ResetInterfaceState();
// The 800 x 600 16-bit mode; an undecided pixel form is taken from it.
void rm_SetDisplayMode();
// Map view and selection as a campaign starts; the next frame enters the
// campaign map.
void rm_ResetView();
// The map view centred on the location at zoom 0.54 (null: nothing).
void mapView_CentreOnLocation(const loc_eco* location);
void rm_HideSystemCursor();
void rm_ShowSystemCursor();

// Kept outside the kernel heap, so that they survive the change of state.
constexpr int RM_SLOT_NAME_SIZE = 80;
struct rm_CampaignState {
    uint8_t loadRequested;  // state 12 seen, until the load succeeds
    uint8_t resumed;        // back from a battle: the next frame redraws all
    uint8_t clanChosen;     // saved with a game, read by nothing else
    // The second copies of the map size, and the map scale.
    int32_t mapWidth2;
    int32_t mapHeight2;
    float mapScale;
    // 407 x 406 from a view reset, 0 when a map screen is entered.
    uint16_t mapPanelWidth;
    uint16_t mapPanelHeight;
    // "savedata\games\slotx", the slot's digit in place of the x.
    char slotName[RM_SLOT_NAME_SIZE];
};
extern rm_CampaignState gRmState;

// Pointer variables of state 6 (the layers and the news log are the
// simulation's own): the location spy mode shows, the current screen's
// 960,000-byte background (the kit's background) and the map image (the
// clan data table and the clans' army lists are the simulation's,
// clan_data.h and army_reference.h).
extern loc_eco* gSpyModeLocation;
extern uint16_t* gMapImage;
