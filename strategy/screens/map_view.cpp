// map_view.cpp -- the map view's centre and zoom, the conversions between
// cells and view pixels, the damped camera, the drag and the camera
// buttons, and the display switches.
#include "strategy/screens/map_view.h"

#include <cmath>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/marker.h"
#include "platform/media/movie.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

// Keeps the one view state that the conversions, the damped camera, the drag and the display
// switches share. Zoom buttons and arrow keys only push velocities; mapView_CameraUpdate and
// mapView_DragScroll turn velocities and drag deltas into a new centre, then clamp it and ask for
// a redraw. The conversions have side effects: each leaves its result in gMapView and in the
// screen link, and the centre clamps read the wanted centre from that stored map point. Code
// between a conversion and a clamp must therefore not convert another point.
mapView_State gMapView;

namespace {

constexpr int32_t kPanelWidth = 407;   // the map panel as a view reset sets it
constexpr int32_t kPanelHeight = 406;
constexpr float kSmallestZoom = 0.05f;
constexpr float kLargestZoom = 2.5f;
constexpr double kZoomStep = 0.008;
constexpr double kZoomVelocityLimit = 0.05;
constexpr double kScrollLimit = 7.0;
constexpr double kDamping = 0.9;
constexpr double kZoomStopBelow = 0.005;

// The camera buttons on the button bar: regions, their boxes, tooltips.
constexpr int16_t kZoomInRegion = 1, kZoomOutRegion = 2, kDragRegion = 3;
constexpr int kZoomInTip = 860, kZoomOutTip = 861, kDragTip = 862;
constexpr int32_t kAnchorX = 320, kAnchorY = 16;
// Frames of the map bank: pressed faces, then plain/held buttons.
constexpr int kZoomInPressed = 6, kZoomOutPressed = 7, kDragPressed = 8;
constexpr int kZoomInButton = 198, kZoomOutButton = 200, kDragButton = 202;

// Null when the panel's index lies outside the laid-out surfaces, so both camera panel functions
// test the result before they use it.
surface_type* Surface(int panel) {
    const int16_t i = gPanels[panel].index;
    return i >= 0 && i < gSurfaceCount ? &gSurfaces[i] : nullptr;
}

bool MouseOverBar() { return rmScreen_MouseOverPanel(PANEL_BUTTON_BAR); }

// The map view's redraw: on the workforce screen the map lives on the
// graph area.
void RedrawMap() {
    gPanels[PANEL_MAP].redraw = 1;
    // The test for a negative index comes first, as two panels without a surface could otherwise
    // compare equal.
    if (gMapInputSurface >= 0 && gMapInputSurface == gPanels[PANEL_GRAPH_AREA].index)
        gPanels[PANEL_GRAPH_AREA].redraw = 1;
}

void RedrawSwitch() {
    RedrawMap();
    gPanels[PANEL_BUTTON_BAR].redraw = 1;
}

// Any value but 0 turns to 0, so a switch holding 2 goes off first and comes back as 1.
uint8_t Flipped(uint8_t on) { return on ? 0 : 1; }

double Limit(double v, double limit) { return v < -limit ? -limit : v > limit ? limit : v; }

// One axis of the centre clamp: the requested cell, the half of the view
// in cells, the map's size.
int16_t ClampAxis(int32_t requested, double half, int32_t size) {
    // With 500 cells and a half view of 203.5, a request for 100 becomes 203 and one for 400
    // becomes 296; 250 passes unchanged. The low edge is tested first, so it wins when both tests
    // would hold.
    if (double(requested) - half < 0) return num_Saturate<int16_t>(num_TruncToInt(half));
    if (double(requested) + half >= double(size)) return num_Saturate<int16_t>(num_TruncToInt(double(size) - half));
    return num_Saturate<int16_t>(requested);
}

// The wanted centre is gMapView.mapX/mapY, not the present centre, so callers need that pair set
// beforehand. hw and hh are half the view in cells, not pixels.
void ClampCentreWith(double hw, double hh) {
    gMapView.centreX = ClampAxis(gMapView.mapX, hw, gScreenLink.mapWidth);
    gMapView.centreY = ClampAxis(gMapView.mapY, hh, gScreenLink.mapHeight);
}

// The remainder pays out whole cells to the centre, one at a time.
void PayOut(double* remainder, int16_t* centre) {
    // What stays behind is smaller than one cell and keeps its sign: -2.3 moves the centre back
    // two cells and leaves -0.3. Keeping the fraction lets a slow scroll add up over several
    // frames.
    while (*remainder <= -1.0) {
        *remainder += 1.0;
        *centre = num_Narrow<int16_t>(*centre - 1);
    }
    while (*remainder >= 1.0) {
        *remainder -= 1.0;
        *centre = num_Narrow<int16_t>(*centre + 1);
    }
}

void ParkCursor(int32_t x, int32_t y) { gInput.SetCursorPosition(x, y); }

}  // namespace

void mapView_Reset() {
    // Everything not set below becomes 0 or its default, maxZoom included. mapView_CameraUpdate
    // caps the zoom by maxZoom, so the limit has to be stored before the camera first moves.
    gMapView = mapView_State{};
    gMapView.zoom = 1.0f;
    gMapView.viewWidth = kPanelWidth;
    gMapView.viewHeight = kPanelHeight;
    gMapView.relationTint = gMapView.names = gMapView.caravans = 1;
    gMapView.shading = gMapView.markers = 1;
    gMapView.hoveredTerritory = 255;
}

// ---- view size and conversions ----

int32_t mapView_ViewWidth() {
    const int16_t i = gMapInputSurface;
    return i >= 0 && i < gSurfaceCount ? gSurfaces[i].width : gMapView.viewWidth;
}

int32_t mapView_ViewHeight() {
    const int16_t i = gMapInputSurface;
    return i >= 0 && i < gSurfaceCount ? gSurfaces[i].height : gMapView.viewHeight;
}

mapView_Point mapView_MapToView(double mapX, double mapY) {
    // Zoom is cells per pixel, so the division makes pixels and zoom must not be 0. At zoom 0.5 in
    // a view 407 wide, a cell 10 right of the centre lands at 203 + 20 = 223.
    const double scale = double(1.0f / gMapView.zoom);
    const mapView_Point p = {
        num_Saturate<int16_t>(num_TruncToInt(double(mapView_ViewWidth() / 2) + (mapX - gMapView.centreX) * scale)),
        num_Saturate<int16_t>(num_TruncToInt(double(mapView_ViewHeight() / 2) + (mapY - gMapView.centreY) * scale)),
    };
    gMapView.viewX = gScreenLink.viewPointX = p.x;
    gMapView.viewY = gScreenLink.viewPointY = p.y;
    return p;
}

mapView_Point mapView_ViewToMap(int32_t viewX, int32_t viewY) {
    // The inverse of mapView_MapToView: pixel 223 at zoom 0.5 with the centre at 100 gives (223 -
    // 203) x 0.5 + 100 = 110. The cell is not held to the map, so a pixel beyond the map's edge
    // can give a negative cell or one past its size.
    const double zoom = double(gMapView.zoom);
    const mapView_Point p = {
        num_Saturate<int16_t>(num_TruncToInt(double(viewX - mapView_ViewWidth() / 2) * zoom + gMapView.centreX)),
        num_Saturate<int16_t>(num_TruncToInt(double(viewY - mapView_ViewHeight() / 2) * zoom + gMapView.centreY)),
    };
    gMapView.mapX = gScreenLink.mapPointX = p.x;
    gMapView.mapY = gScreenLink.mapPointY = p.y;
    return p;
}

float mapView_ZoomLimit() {
    // The result is the largest zoom at which a 407 x 406 panel still shows no more than the map:
    // 814 x 609 cells give 2.0 across and 1.5 down, so 1.5. It uses the panel's fixed size, not
    // the current surface.
    const float byHeight = float(double(gScreenLink.mapHeight) * (1.0 / 406));
    const float byWidth = float(double(gScreenLink.mapWidth) * (1.0 / 407));
    return byHeight < byWidth ? byHeight : byWidth;
}

void mapView_ClampCentre() {
    // Unlike mapView_ClampView this takes the stored map point as it stands, so a caller can put
    // the cell it wants in the middle there first. The zoom is left alone.
    const float hw = float(mapView_ViewWidth()) * gMapView.zoom * 0.5f;
    const float hh = float(mapView_ViewHeight()) * gMapView.zoom * 0.5f;
    ClampCentreWith(double(hw), double(hh));
}

void mapView_ClampView() {
    const int32_t w = mapView_ViewWidth(), h = mapView_ViewHeight();
    // The middle pixel converts to the present centre, which makes the centre its own request for
    // the clamp. This overwrites the stored map point, so a cursor cell kept there must be
    // converted again afterwards.
    mapView_ViewToMap(w / 2, h / 2);
    ClampCentreWith(double(w) * double(gMapView.zoom) * 0.5, double(h) * double(gMapView.zoom) * 0.5);
    if (gMapView.zoom <= kSmallestZoom) gMapView.zoom = kSmallestZoom;
    if (gMapView.zoom >= kLargestZoom) gMapView.zoom = kLargestZoom;
    // Never more than the whole map, across or down.
    const float mapWidth = float(gScreenLink.mapWidth), mapHeight = float(gScreenLink.mapHeight);
    // This comes after the fixed limits so that the map's size has the last word: 300 cells across
    // 407 pixels cap the zoom near 0.737. Clearing the velocity stops the camera from pushing on
    // against the limit.
    if (w > 0 && gMapView.zoom > mapWidth / float(w)) {
        gMapView.zoom = mapWidth / float(w);
        gMapView.zoomVelocity = 0;
    }
    if (h > 0 && gMapView.zoom > mapHeight / float(h)) {
        gMapView.zoom = mapHeight / float(h);
        gMapView.zoomVelocity = 0;
    }
    // Every map drawing starts here: the markers and circles drawn after
    // it take their offset from this zoom.
    draw2d_SetMarkerZoom(gMapView.zoom);
}

// ---- camera ----

void mapView_ZoomInStep() { gMapView.zoomVelocity = Limit(gMapView.zoomVelocity - kZoomStep, kZoomVelocityLimit); }

// A positive velocity raises the cells per pixel, so the map shrinks. With one step and one
// damping a frame the velocity would build towards 0.08; the limit holds it at 0.05, five percent
// of the zoom a frame.
void mapView_ZoomOutStep() { gMapView.zoomVelocity = Limit(gMapView.zoomVelocity + kZoomStep, kZoomVelocityLimit); }

void mapView_ScrollKeys() {
    // Each key adds one view pixel's worth of cells, so the push looks the same at every zoom:
    // half a cell at zoom 0.5. The speed limit of 7 is in cells and does not scale.
    const double s = double(gMapView.zoom);
    if (key_Held(keyState, KEY_UP)) gMapView.scrollVelocityY -= s;
    if (key_Held(keyState, KEY_DOWN)) gMapView.scrollVelocityY += s;
    if (key_Held(keyState, KEY_LEFT)) gMapView.scrollVelocityX -= s;
    if (key_Held(keyState, KEY_RIGHT)) gMapView.scrollVelocityX += s;
    gMapView.scrollVelocityX = Limit(gMapView.scrollVelocityX, kScrollLimit);
    gMapView.scrollVelocityY = Limit(gMapView.scrollVelocityY, kScrollLimit);
}

void mapView_CameraUpdate() {
    mapView_State& v = gMapView;
    // A camera at rest returns here, so it neither clamps the view nor asks for a redraw.
    if (v.zoomVelocity == 0 && v.scrollVelocityX == 0 && v.scrollVelocityY == 0) return;
    // The change is a fraction of the zoom: 0.05 at zoom 2 gives 2.1. It uses the velocity before
    // damping, while the scroll below uses it after, so a scroll velocity of 7 moves 6.3 cells.
    v.zoom = float(double(v.zoom) + v.zoomVelocity * double(v.zoom));
    v.zoomVelocity *= kDamping;
    v.scrollVelocityX *= kDamping;
    v.scrollVelocityY *= kDamping;
    // Damping alone would let the zoom creep on for a long time. A single step of 0.008 acts for
    // five frames, down to about 0.0052, and is then cut to 0.
    if (std::fabs(v.zoomVelocity) < kZoomStopBelow) v.zoomVelocity = 0;
    if (v.zoom < v.minZoom) v.zoom = v.minZoom;
    if (v.zoom > v.maxZoom) v.zoom = v.maxZoom;
    v.scrollRemainderX += v.scrollVelocityX;
    v.scrollRemainderY += v.scrollVelocityY;
    PayOut(&v.scrollRemainderX, &v.centreX);
    PayOut(&v.scrollRemainderY, &v.centreY);
    mapView_ClampView();
    RedrawMap();
}

void mapView_DragScroll() {
    mapView_State& v = gMapView;
    // The drag's centre is kept as a double because the real centre holds whole cells: at zoom
    // 0.25 a pixel adds a quarter cell, which would be lost each frame if rounded at once.
    v.dragCentreX += double(v.dragDeltaX) * double(v.zoom);
    v.dragCentreY += double(v.dragDeltaY) * double(v.zoom);
    v.centreX = num_Saturate<int16_t>(num_TruncToInt(v.dragCentreX));
    v.centreY = num_Saturate<int16_t>(num_TruncToInt(v.dragCentreY));
    mapView_ClampView();
    RedrawMap();
}

void mapView_CameraPanelInput() {
    mapView_State& v = gMapView;
    const surface_type* bar = Surface(PANEL_BUTTON_BAR);
    if (!bar) return;
    const int32_t anchorX = bar->x + kAnchorX, anchorY = bar->y + kAnchorY;
    // Measured before the cursor is parked again below, so during a drag the delta holds just the
    // movement since the last parking.
    v.dragDeltaX = mouseState.x - anchorX;
    v.dragDeltaY = mouseState.y - anchorY;

    if (v.dragging && mouseState.leftHeld) {
        ParkCursor(anchorX, anchorY);
        // The press that started the drag moved nothing yet.
        if (!mouseState.leftChanged) mapView_DragScroll();
    } else if (v.dragging) {
        // This branch does not depend on where the cursor is, so letting go anywhere ends the drag
        // and undoes the HideCursor from its start.
        gInput.ShowCursor();
        v.dragging = 0;
    }

    // The frame's mouse update has run (the clan map's input starts with
    // it): a second one would lose this frame's press edge.
    if (MouseOverBar()) {
        rmScreen_HoverRegion(kZoomInRegion, 228, 0, 260, 32);
        rmScreen_HoverRegion(kZoomOutRegion, 266, 0, 298, 32);
        rmScreen_HoverRegion(kDragRegion, 304, 0, 336, 32);
        const uint8_t* hover = gPanelMouse.hover;
        if (hover[kZoomInRegion]) draw2d_SetTooltip(textDb_Text(kZoomInTip));
        if (hover[kZoomOutRegion]) draw2d_SetTooltip(textDb_Text(kZoomOutTip));
        if (hover[kDragRegion]) draw2d_SetTooltip(textDb_Text(kDragTip));
        // Zooming repeats for every frame the button is held, whereas the drag below needs a fresh
        // press: sliding onto its button with the mouse already down starts nothing.
        if (mouseState.leftHeld && !v.dragging) {
            if (hover[kZoomInRegion]) mapView_ZoomInStep();
            if (hover[kZoomOutRegion]) mapView_ZoomOutStep();
        }
        if (mouseState.leftHeld && gPanelMouse.pressEdge && hover[kDragRegion]) {
            gInput.HideCursor();
            v.dragging = 1;
            ParkCursor(anchorX, anchorY);
            // The stored position is set along with the real cursor, so code that reads mouseState
            // later in this frame already sees the anchor.
            mouseState.x = anchorX;
            mouseState.y = anchorY;
            v.dragCentreX = v.centreX;
            v.dragCentreY = v.centreY;
        }
        if (gPanelMouse.changed) gPanels[PANEL_BUTTON_BAR].redraw = 1;
    }
    // 0 means no territory, so nothing is picked out on the map while the cursor sits on the bar.
    if (v.dragging) v.hoveredTerritory = 0;
}

void mapView_CameraPanelDraw() {
    surface_type* bar = Surface(PANEL_BUTTON_BAR);
    if (!bar) return;
    const int32_t m = gRmScreen.mapBankBase;
    const int h = mouseState.leftHeld ? 1 : 0;
    const bool over = MouseOverBar();
    const uint8_t* hover = gPanelMouse.hover;
    auto draw = [&](int16_t x, int16_t y, int frame) { draw2d_BlitSprite(bar, x, y, num_Narrow<int16_t>(m + frame)); };
    // During a drag the zoom buttons are left out, and the drag button is drawn even if the cursor
    // is not over its region.
    if (!gMapView.dragging) {
        if (over && hover[kZoomInRegion]) {
            if (h) draw(225, -1, kZoomInPressed);
            draw(225, -1, kZoomInButton + h);
        }
        if (over && hover[kZoomOutRegion]) {
            if (h) draw(263, -1, kZoomOutPressed);
            draw(263, -1, kZoomOutButton + h);
        }
    }
    if ((over && hover[kDragRegion]) || gMapView.dragging) {
        if (h) draw(304, 0, kDragPressed);
        draw(304, 0, kDragButton + h);
    }
}

// ---- display switches ----

void mapView_ToggleTint() {
    gMapView.relationTint = Flipped(gMapView.relationTint);
    mapView_ColourTerritories(gStrat.currentClan);
    RedrawSwitch();
}

void mapView_ToggleResources() {
    gMapView.resourceView = Flipped(gMapView.resourceView);
    mapView_ColourTerritories(gStrat.currentClan);
    gPanels[PANEL_MAP_SIDE].redraw = 1;
    RedrawSwitch();
}

void mapView_ToggleNames() {
    gMapView.names = Flipped(gMapView.names);
    RedrawSwitch();
}

void mapView_ToggleArmies() {
    gMapView.armiesHidden = Flipped(gMapView.armiesHidden);
    RedrawSwitch();
}

void mapView_ToggleCaravans() {
    gMapView.caravans = Flipped(gMapView.caravans);
    RedrawSwitch();
}

void mapView_ToggleSixth() {
    gMapView.sixth = Flipped(gMapView.sixth);
    RedrawSwitch();
}

// ---- the screen link ----

namespace {
// The returned point is dropped; the simulation can read it from the screen link's view point,
// which the conversion fills.
void LinkMapToView(double x, double y) { mapView_MapToView(x, y); }
int32_t LinkTextWidth(const char* text, int32_t font) { return draw2d_TextWidth(text, num_Narrow<int16_t>(font)); }
void LinkQueueMovie(int32_t movie) { gVidlocks.QueueMovie(movie); }
// The entries are matched by position, so their order must follow the fields of
// screenLink_Services. The table is static because its address is handed over.
const screenLink_Services kMapServices = {mapView_ColourTerritories, LinkMapToView, mapView_DrawRoute,
                                          LinkTextWidth, LinkQueueMovie};
}  // namespace

void mapView_InstallScreenLink() { screenLink_Install(&kMapServices); }
