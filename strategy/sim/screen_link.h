// screen_link.h -- what the strategic simulation asks of the strategic
// screens: the screens' flags and copies it reads or sets, the map view's
// object pointers, and a few small routines.  Event pages are posted into
// the queue of event_queue.h, below the screens.  The screens install their
// hooks (screenLink_Install) when they start.
#pragma once

#include <cstdint>

#include "strategy/sim/event_queue.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/strat_constants.h"

class loc_eco;
class loc_building;
class army;
class caravan;
class route_path;

constexpr int MAP_LAYER_COUNT = 5;
constexpr int MAP_LAYER_HEIGHT = 0;  // index of layer 1
constexpr int SETUP_LEADER_PAIRS = 17;

// The hooks the screens install over the simulation.  The headless
// stand-in does nothing (no image, no view: the view pair keeps its value).
struct screenLink_Services {
    // Rebuilds the map image as the clan sees the map.
    void (*colourTerritories)(int clan);
    // Leaves a map point's view pixel in the view pair.
    void (*mapToView)(double mapX, double mapY);
    // Draws a route's dots on the map view (stride in points, colour index).
    void (*drawRoute)(const route_path* path, float stride, int32_t index);
    // The width in pixels of a text in a font.
    int32_t (*textWidth)(const char* text, int32_t font);
    // Queues an outcome movie for the front end to play.
    void (*queueMovie)(int32_t movie);
};
// Headless, every character of every font is this wide.
constexpr int32_t SCREEN_LINK_HEADLESS_CHAR_WIDTH = 8;

// Installs the screens' services; null puts the headless stand-in back.
void screenLink_Install(const screenLink_Services* services);
// The simulation's way to the map: after a territory changes hands, a
// battle or land revealed; to place an agent on the view; to draw its path.
void screenLink_ColourTerritories(int clan);
void screenLink_MapToView(double mapX, double mapY);
void screenLink_DrawRoute(const route_path* path, float stride, int32_t index);
int32_t screenLink_TextWidth(const char* text, int32_t font);
void screenLink_QueueMovie(int32_t movie);

// The screens' state that the simulation reads or sets.
struct screenLink_State {
    // Redraw requests: set here, taken and cleared by the next frame that
    // draws the screen: the general one, the location's panels, the graph
    // area's group and the new day's.
    uint8_t redraw;
    uint8_t redrawLocationPanels;
    uint8_t redrawPanelGroup;
    uint8_t redrawNewDay;
    // Written by the screens every frame: what the workforce screen's graph
    // area shows (0 worked land, 1 economy graph, 2 map or goods grid); the
    // graph group is asked to redraw only below 2.
    int32_t viewNumber;
    // The map view's objects under the cursor or selected; saved with the
    // strategic heap image.
    caravan* viewCaravan;
    loc_eco* viewLocation;
    loc_building* viewBuilding;
    army* viewArmy;
    void* viewOther;
    // The view pixel of the last map point converted, and the map cell of
    // the last view pixel.
    int16_t viewPointX, viewPointY;
    int16_t mapPointX, mapPointY;
    // The workers screen's copies of the current location's jobs and locks.
    int16_t jobSliders[JOB_COUNT];
    uint8_t jobLockCopies[JOB_COUNT];
    // The job the next loss of people is taken from first: losses go round
    // the jobs from where the last one stopped.
    int16_t jobTakeNext;
    // What the screen framework keeps of the pointer each frame: the status
    // bar's surface, the surface under the cursor and the cursor's x on it,
    // the buttons held and whether the left one changed this frame.
    int16_t statusSurface;
    int16_t cursorSurface;
    int16_t cursorX;
    uint8_t mouseLeft;
    uint8_t mouseRight;
    uint8_t mouseLeftChanged;
    // Set by the calendar and some screens, consumed by the next reading of
    // the elapsed time: that frame advances one whole day.
    uint8_t daySkip;
    // The frame's day-run flag: while set each frame advances one day.
    uint8_t fastMode;
    // The campaign map's planes: campaign 0 or 1, the map's size in cells
    // (712 x 843 or 839 x 1003) and its five byte layers, each width x
    // height cells row after row: 1 heights (0 water), 2 territories, 3
    // land colours, 4 resources, 5 the known-territory mask.  Saved with
    // the strategic heap image.
    uint8_t campaign;
    int32_t mapWidth;
    int32_t mapHeight;
    uint8_t* mapLayers[MAP_LAYER_COUNT];
    // The campaign set-up record's fields the simulation reads: the clan the
    // player leads in campaign one, the major clans in play (the turn table
    // takes majors 1 to this count minus one) and the two start leaders of
    // each major clan index 1..17 (pair i at index i - 1, 0-based leaders).
    uint8_t playerClan;
    uint8_t clansInPlay;
    uint8_t leaderPairs[SETUP_LEADER_PAIRS][2];
    // The leaders screen's selected leader, -1 none.
    int16_t selectedLeader;
};

extern screenLink_State gScreenLink;
// Registers the map layers with the kernel for the strategic heap image.
void screenLink_RegisterPointers();
// Clears the state, empties the page queue and puts the headless stand-in
// back.
void screenLink_Reset();
// The set-up record's values at a first start: 10 clans in play, the player
// leading major clan 16, pair i = (2i + 1, 2i + 2) and the player's own pair
// (0, 2).
void screenLink_FirstStartSetup();

// A record the map view may point at is being deleted: every view pointer
// above that names it is cleared, and then the screens' own (the picked
// object, the army picked for a mission) through the hook they set.
void screenLink_ForgetRecord(const void* record);
using screenLink_ForgetFn = void (*)(const void* record);
// Null: no hook (the headless simulation has no screens).
void screenLink_SetForgetHook(screenLink_ForgetFn hook);

// Radius in map cells of the land a location works: sqrt(trunc(population))
// / 6 + 1.8.
float mapView_WorkRadius(const loc_eco* location);
// Radius of a stronghold of any kind: 10 cells.
int mapView_StrongholdRadius(int strongholdKind);


// Copy the current location's ten job counts, or its ten job locks, into
// the workers screen's sliders.
void rmScreen_WorkersLoad();
void rmScreen_WorkersLoadLocks();
// People come to or leave a location's jobs.  Newcomers are idle.  A loss
// is taken from the sliders one person at a time, round the ten jobs from
// where the last loss stopped, passing over locked and empty jobs (the
// locks count for nothing once every job is locked or empty); it ends
// early when no one is left.  The sliders then become the location's jobs.
// Callers load the sliders and locks first.
void rmScreen_WorkersAddPeople(loc_eco* location, int count);
