// rm_campaign.cpp -- a new campaign in the game's order, the screens' state
// a campaign starts from, the view reset, the display mode and the cursor,
// and the end of a campaign.
#include <cstring>
#include <functional>

#include "gfx2d/background.h"
#include "gfx2d/effects.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "kernel/kernel.h"
#include "kernel/kernel_block_size.h"
#include "kernel/numeric.h"
#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_tables.h"
#include "strategy/screens/rm_save.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/clan_data.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "gfx2d/text_entry.h"
#include "strategy/screens/rm_keys.h"

namespace {

constexpr const char* kResidentBank = "hollo\\data\\graphics\\sprites\\base\\basesprs.bin";
constexpr int32_t kProgramCursor = 0xF0;
constexpr uint16_t kMapPanelWidth = 407, kMapPanelHeight = 406;
constexpr float kLocationZoom = 0.54f;
constexpr uint8_t kNoTerritory = 255;
constexpr uint32_t kGreen565Bit = 0x400;

}  // namespace

int rm_NewCampaign() {
    gRmState.resumed = 0;
    gCalendarRunning = 1;
    draw2d_InitFont();
    rm_ResetInterfaceState();
    strat_NewCampaignRecords();
    gInput.HideCursor();
    draw2d_LoadSpriteBank(kResidentBank);
    mapView_LoadWallTexture();
    strat_NewCampaignMap();
    rmScreen_GraphSetColours();
    gGraphType = 0;
    gGraphWord = 0;
    gWorkforceMapMode = 2;
    gPlaceStrongholdMode = 0;
    strat_NewCampaignClans();
    rm_ResetView();
    strat_NewCampaignPeople();
    gDisplay.SetCursorResource(kProgramCursor);
    gInput.ShowCursor();
    return 1;
}

void rm_ResetInterfaceState() {
    textEntry_Reset();
    rmScreen_ResetKeys();
    gPagesShowing = 0;
    gScreenLink.fastMode = 0;
    gPageHold = 0;
    gScreenLink.daySkip = 0;
    gMapView.resourceView = 0;
    clan_ResetTurnCursors();
    rmScreen_ResetBackgroundTable();
    mapView_ClearSelection();
    gMapView.hoveredTerritory = kNoTerritory;
    gMapView.shading = 1;
    gMapView.relationTint = 1;
    gMapView.names = 1;
    gMapView.markers = 1;
    gMapView.caravans = 1;
    // A loaded game's image brought its background block back.
    if (!gRmState.loadRequested || kernel_PlainBlockBytes(*gKernel, gBackground) < uint64_t(RM_BACKGROUND_BYTES))
        gBackground = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(RM_BACKGROUND_BYTES)));
    gBuildingPanelMode = 0;
    rmScreen_TablesReset();
    rmScreen_MilitaryReset();
    rmScreen_LeadersReset();
    rmScreen_ArmiesReset();
    event_ResetQueue();
    event_ResetScreen();
}

void rm_SetDisplayMode() {
    gDisplay.SetMode(800, 600, 16);
    if (gPixelFormat == 2) gPixelFormat = (gModeTable[gModeIndex].greenMask & kGreen565Bit) ? 1 : 0;
}

void rm_ResetView() {
    gMapView.pickedKind = 0;
    draw2d_ForgetFade();
    gRmState.mapPanelWidth = kMapPanelWidth;
    gRmState.mapPanelHeight = kMapPanelHeight;
    gMapView.centreX = num_Narrow<int16_t>(gScreenLink.mapWidth / 2);
    gMapView.centreY = num_Narrow<int16_t>(gScreenLink.mapHeight / 2);
    gPendingScreen = 1;
}

void mapView_CentreOnLocation(const loc_eco* location) {
    if (!location) return;
    gMapView.centreX = location->mapX;
    gMapView.centreY = location->mapY;
    gMapView.zoom = kLocationZoom;
    // The clamp takes its request from the map point pair.
    gMapView.mapX = location->mapX;
    gMapView.mapY = location->mapY;
    mapView_ClampCentre();
}

void rm_HideSystemCursor() {
    while (host_ShowCursor(false) >= 0) {
    }
}

void rm_ShowSystemCursor() {
    while (host_ShowCursor(true) < 0) {
    }
}

namespace {

// The blocks a campaign holds for its screens beside its world, each by its
// registered variable.
struct ScreenBlock {
    const void* variable;
    uint64_t bytes;
};
const ScreenBlock kScreenBlocks[] = {
    {&gBackground, RM_BACKGROUND_BYTES},
    {&gFramePixels, kPixelPoolBytes},
    {&gFrameHeaders, kHeaderPoolBytes},
    {&gWallTexture, MAP_WALL_BYTES},
};
// What a loaded game's start takes beside them: its texts, should the
// image's blocks not hold this data folder's, and the timed events it
// schedules afresh.
constexpr uint64_t kLoadedStartBytes = 256 * 1024;

}  // namespace

bool rm_HeapHolds(const void* variable, uint64_t bytes) {
    return kernel_PlainBlockBytes(*gKernel, *static_cast<void* const*>(variable)) >= bytes;
}

void rm_ReserveScreenBlocks() {
    if (!rm_HeapHolds(&gBackground, RM_BACKGROUND_BYTES))
        gBackground = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(RM_BACKGROUND_BYTES)));
    if (!rm_HeapHolds(&gFramePixels, kPixelPoolBytes) || !rm_HeapHolds(&gFrameHeaders, kHeaderPoolBytes))
        draw2d_ReserveSpriteBank();
    if (!rm_HeapHolds(&gWallTexture, MAP_WALL_BYTES))
        gWallTexture = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(MAP_WALL_BYTES)));
}

uint64_t rm_EmptiedHeapBottom() { return uint64_t(gKernel->HeapSize()) - kBlockHeader; }

bool rm_LoadFits(uint64_t liveBytes, uint64_t bottom,
                 const std::function<bool(const void* variable, uint64_t bytes)>& holds) {
    uint64_t need = liveBytes + kLoadedStartBytes;
    for (const ScreenBlock& block : kScreenBlocks)
        if (!holds(block.variable, block.bytes)) need += chain_BlockSize(block.bytes);
    // The upward end marker takes a header below the bottom.
    return need + kBlockHeader < bottom;
}

int rm_FreeCampaign() {
    territory_FreeTables();
    draw2d_FreeSpriteBanks();
    if (gBackground) gKernel->Free(const_cast<uint16_t*>(gBackground));
    gBackground = nullptr;
    strat_FreeCampaignRecords();
    // The kernel empties the heap after: nothing may point into it.
    gSpyModeLocation = nullptr;
    if (gSavedGameSeconds) gKernel->Free(gSavedGameSeconds);
    gSavedGameSeconds = nullptr;
    return 1;
}
