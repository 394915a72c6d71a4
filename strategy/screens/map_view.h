// map_view.h -- the campaign map's view: its centre and zoom, the
// conversions between map cells and view pixels, the damped camera with
// its zoom, scroll and drag, the camera buttons above the clan map, the
// display switches; and the map image the view shows, one pixel a cell,
// coloured from the map layers.
#pragma once

#include <cstdint>

class loc_eco;
class loc_building;
class army;
class caravan;
class route_path;

// A view pixel or a map cell, as the conversions leave them.
struct mapView_Point {
    int16_t x, y;
};

struct mapView_State {
    // The cell at the middle of the view, and map cells per view pixel
    // (smaller shows the map larger).
    int16_t centreX, centreY;
    float zoom = 1.0f;
    // The camera keeps the zoom between these: the largest is the zoom
    // limit the panel layout stores on every screen entry, the smallest is
    // never set and stays 0.
    float maxZoom, minZoom;
    // The last view point and map point the conversions left; the map
    // point is also the centre that mapView_ClampCentre asks for.
    int16_t viewX, viewY;
    int16_t mapX, mapY;
    // Zoom change per frame as a fraction of the zoom; scrolling in cells
    // per frame and the fraction of a cell not yet applied.
    double zoomVelocity;
    double scrollVelocityX, scrollVelocityY;
    double scrollRemainderX, scrollRemainderY;
    // Dragging with the cursor parked on the drag button's anchor.
    uint8_t dragging;
    double dragCentreX, dragCentreY;
    int32_t dragDeltaX, dragDeltaY;
    // The view's size when no map surface is laid out (tools, tests).
    int32_t viewWidth = 407, viewHeight = 406;

    // The six switches of the map's hotspots (1 on) ...
    uint8_t relationTint, resourceView, names, armiesHidden, caravans, sixth;
    // ... and the two the keys flip.  Markers and caravans may hold 2 from
    // a key: any value but 0 is on.
    uint8_t shading, markers;

    // Selection, kept by the map input: the territory under the cursor (0
    // none, 255 after a reset) and the object last picked with its kind (0
    // location, 1 army, 2 caravan, 4 building, 5 spy).  The objects under
    // the cursor are the screen link's view pointers.
    uint8_t hoveredTerritory;
    void* pickedObject;
    int32_t pickedKind;
};
extern mapView_State gMapView;

// Puts every field at its start: centre 0, zoom 1, no motion, a 407 x 406
// view, the switches as a new campaign sets them.
void mapView_Reset();

// ---- view size and conversions ----
// The map view's size in pixels: the surface the map input answers to, or
// viewWidth x viewHeight when none is laid out.
int32_t mapView_ViewWidth();
int32_t mapView_ViewHeight();
// A map point as a view pixel: W/2 + trunc((x - centre x) / zoom), the sum
// formed in floating point and truncated once.  Left in gMapView.viewX/Y
// and the screen link's view pair, and returned.
mapView_Point mapView_MapToView(double mapX, double mapY);
// A view pixel as a map cell: trunc((x - W/2) x zoom + centre x).  Left in
// gMapView.mapX/Y and the screen link's map pair, and returned.
mapView_Point mapView_ViewToMap(int32_t viewX, int32_t viewY);
// The smaller of map height / 406 and map width / 407.
float mapView_ZoomLimit();
// Makes the map point pair the centre, kept so that the view shows no cell
// off the map.
void mapView_ClampCentre();
// The centre clamped at the current zoom, then the zoom kept within 0.05 -
// 2.5 and within the whole map's width and height (stopping the zoom).
void mapView_ClampView();

// ---- camera ----
void mapView_ZoomInStep();
void mapView_ZoomOutStep();
// Per frame from the global keys: the arrow keys push the scroll.
void mapView_ScrollKeys();
// Per frame: applies and damps the zoom and scroll velocities.
void mapView_CameraUpdate();
// Moves the centre by the drag delta.
void mapView_DragScroll();
// The clan map's three camera buttons (zoom in, zoom out, drag) on the
// button bar: hover regions 1-3, tooltips, and the drag with the cursor
// parked on the anchor 320 right of and 16 below the bar's corner.
void mapView_CameraPanelInput();
void mapView_CameraPanelDraw();

// ---- display switches ----
// Each flips its switch and asks for the map and the button bar to be
// redrawn; tint and resources also rebuild the map image for the current
// clan, and resources redraw the map side panel.
void mapView_ToggleTint();
void mapView_ToggleResources();
void mapView_ToggleNames();
void mapView_ToggleArmies();
void mapView_ToggleCaravans();
void mapView_ToggleSixth();

// ---- the map image ----
// Rebuilds the whole image as the viewing clan sees the map: territories
// with borders in the colour of its relation to their owner, land shaded
// by what it knows, stronghold influence and the active routes' dots.
void mapView_ColourTerritories(int viewingClan);
// The share of the 12 cells around (x, y) -- the 8 neighbours and the
// cells two steps left, right, up and down -- whose territory differs from
// the cell's; cells off the layer count as territory 0.
float mapView_BorderWeight(const uint8_t* layer, int32_t width, int32_t height, int32_t x, int32_t y);
// Adds a colour to every image pixel of the disc once, each channel
// saturating; pixels off the image are skipped.
void mapView_AddDisc(int32_t x, int32_t y, float radius, uint16_t colour);
// The influence discs of the strongholds whose cells the player's clan
// knows.
void mapView_DrawInfluence();
// The wall texture: a 32 x 32 picture read at campaign start, kept in the
// kernel heap in the display's form; nothing draws it.
constexpr int32_t MAP_WALL_SIZE = 32;
constexpr int32_t MAP_WALL_BYTES = MAP_WALL_SIZE * MAP_WALL_SIZE * 2;
constexpr int32_t MAP_WALL_HEADER = 18;
constexpr const char* kWallTexturePath = "hollo\\data\\bins\\ta_wall.tga";
extern uint16_t* gWallTexture;
void mapView_LoadWallTexture();
// The texture's pixels from a file's bytes: its header checked, rows
// flipped, 555 turned to 565.  0 with *why on a bad file.
int mapView_ReadWallTexture(const uint8_t* bytes, uint32_t size, uint16_t* out, const char** why);

// ---- the screen link ----
// Gives the strategic simulation the map's image rebuild, conversion and
// route drawing.
void mapView_InstallScreenLink();
// Route dots on the map view; the overlays draw them, the simulation
// reaches them through the screen link.
void mapView_DrawRoute(const route_path* path, float stride, int32_t index);
