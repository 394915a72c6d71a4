// map_fixture.h -- a small campaign map under a map view of its own: the
// five layers and the map image in memory, a view surface on the back
// image, the clan and territory tables, fonts whose glyphs tell their font
// and a map bank whose frames tell their number.
#pragma once

#include <cstring>
#include <vector>

#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/marker.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "gfx2d/tooltip.h"
#include "kernel/game_file.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_battle_launch.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/text_fixture.h"
#include "strategy/screens/rm_keys.h"

namespace map_test {

constexpr int kFontFrames = 19 * kGlyphsPerFont;  // fonts 0-18 in the resident bank
constexpr int kMapFrames = 204;
constexpr uint16_t kMapValue = 0x4000;           // map bank frame k is kMapValue + k
constexpr uint16_t kGlyphValue = 0x2000;         // font f's glyphs are kGlyphValue + f
constexpr int kViewX = 100, kViewY = 50;         // the view surface on the back image

class MapTest : public TextWorld {
protected:
    // The sprite pools need a larger heap than the world's own.
    MapTest() { mWorldKernel = kernel_SetGlobal(&mMapKernel); }
    ~MapTest() override {
        strat_ResetState();
        screenLink_Reset();
        kernel_SetGlobal(mWorldKernel);
    }
    void SetUp() override {
        TextWorld::SetUp();
        gPixelFormat = 1;
        ASSERT_EQ(display_StartHeadless(800, 600), 1);
        draw2d_BeginFrame();
        draw2d_CreateScreenSurface(&mScreen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
        draw2d_InitFont();
        std::vector<SpriteArt> glyphs;
        for (int k = 0; k < kFontFrames; ++k) glyphs.push_back(Art(1, 1, uint16_t(kGlyphValue + k / kGlyphsPerFont)));
        LoadResident(glyphs);
        std::vector<SpriteArt> markers;
        for (int k = 0; k < kMapFrames; ++k) markers.push_back(Art(1, 1, uint16_t(kMapValue + k)));
        gRmScreen = {};
        gRmScreen.mapBankBase = gResidentFrames;
        Append(markers);
        draw2d_SetMarkerZoom(1.0f);
        territory_AllocTables();
        mapView_Reset();
        memset(gPalettes, 0, sizeof gPalettes);
        gMapZoomDrag = {0, 0, 0};
        gShowAll = 0;
        gMapFollowCursor = 0;
        gBattleLaunchRecord = {};
        gBattleSetup = {};
        gMilitaryMissionArmy = nullptr;
        gMilitaryAgentTab = AGENT_TAB_NONE;
        gMilitaryOrderGiven = 0;
        gPendingScreen = 0;
        gPlaceStrongholdMode = 0;
        mouseState = {};
        memset(keyState, 0, 256);
        gPanelMouse = {};
        for (rmScreen_Panel& p : gPanels) p = {-1, 0, 0};
        MakeMap(64, 48);
        View(120, 80, 1.0f, 32, 24);
    }
    // The clans' records, which hold their agents' lists.
    static void MakeClanData() {
        gClanDataTable = new clan_DataTable();
        for (int c = 0; c < CLAN_DATA_ENTRIES; ++c) {
            CClanData* data = new CClanData();
            gClanDataTable->entries[c] = data;
        }
    }
    void TearDown() override {
        gClanDataTable = nullptr;
        gMapImage = nullptr;
        draw2d_FreeSpriteBanks();
        draw2d_ResetSurfaces();
        draw2d_ResetTooltip();
        gDisplay.Destroy();
        gPixelFormat = 2;
        gShowAll = 0;
        mapView_Reset();
        territory_FreeTables();
        // A battle launched from the map leaves its file open for the
        // battle state, which these tests never enter.
        gameFile_Reset();
    }

    // A map of w x h cells: territory 1 on the left half, 2 on the right,
    // all known, heights 100, resource 2, image pixels telling their cell.
    void MakeMap(int w, int h) {
        gScreenLink.mapWidth = w;
        gScreenLink.mapHeight = h;
        for (int i = 0; i < MAP_LAYER_COUNT; ++i) {
            mLayers[i].assign(size_t(w) * size_t(h), 0);
            gScreenLink.mapLayers[i] = mLayers[i].data();
        }
        mImage.assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t at = size_t(y) * size_t(w) + size_t(x);
                mLayers[MAP_LAYER_TERRITORY][at] = x < w / 2 ? 1 : 2;
                mLayers[MAP_LAYER_KNOWN][at] = 255;
                mLayers[MAP_LAYER_HEIGHT][at] = 100;
                mLayers[MAP_LAYER_RESOURCE][at] = 2;
                mImage[at] = ImageValue(x, y);
            }
        }
        gMapImage = mImage.data();
    }
    static uint16_t ImageValue(int x, int y) { return uint16_t(0x0800 + y * 64 + x); }
    uint8_t& Layer(int layer, int x, int y) {
        return mLayers[layer][size_t(y) * size_t(gScreenLink.mapWidth) + size_t(x)];
    }

    // The view: a surface of w x h pixels at (kViewX, kViewY) of the back
    // image, as the map input surface, at the zoom and centre given.
    void View(int w, int h, float zoom, int centreX, int centreY) {
        surface_type& s = gSurfaces[1];
        s = {};
        s.pixels = gLockedPixels + kViewY * gLockDesc.pitch + kViewX * 2;
        s.width = w;
        s.height = h;
        s.pitch = gLockDesc.pitch;
        s.x = kViewX;
        s.y = kViewY;
        s.bytesPerPixel = 2;
        gSurfaceCount = 2;
        gMapInputSurface = 1;
        gPanels[PANEL_MAP].index = 1;
        gMapView.zoom = zoom;
        gMapView.centreX = int16_t(centreX);
        gMapView.centreY = int16_t(centreY);
        gMapView.maxZoom = 2.5f;
        gMapView.markers = 1;
        gMapView.names = 1;
        gMapView.caravans = 1;
        draw2d_SetMarkerZoom(zoom);
    }
    surface_type* ViewSurface() { return &gSurfaces[1]; }
    uint16_t ViewPixel(int x, int y) { return Pixel(ViewSurface(), x, y); }
    uint16_t Pixel(const surface_type* s, int x, int y) const {
        return reinterpret_cast<const uint16_t*>(s->pixels + y * s->pitch)[x];
    }
    void ClearView(uint16_t v = 0) {
        surface_type* s = ViewSurface();
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) reinterpret_cast<uint16_t*>(s->pixels + y * s->pitch)[x] = v;
    }
    // Pixels of the view holding the value.
    int Count(uint16_t value) {
        int n = 0;
        surface_type* s = ValueSurface();
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) n += Pixel(s, x, y) == value;
        return n;
    }
    surface_type* ValueSurface() { return mCountOn ? mCountOn : ViewSurface(); }
    static uint16_t Marker(int k) { return uint16_t(kMapValue + k); }
    // The 565 pixel with red and blue raised by rb and green by g, each
    // channel held at its top.
    static uint16_t AddRgb(uint16_t p, int rb, int g) {
        auto up = [](int v, int add, int top) { return v + add > top ? top : v + add; };
        return uint16_t(up(p >> 11, rb, 31) << 11 | up((p >> 5) & 63, g, 63) << 5 | up(p & 31, rb, 31));
    }
    // A 1 x 1 marker centred on a view point lands this far up and left.
    static int Off() { return draw2d_MarkerOffset(); }
    uint16_t MarkerPixel(int32_t x, int32_t y) { return ViewPixel(x - Off(), y - Off()); }
    static uint16_t Glyph(int font) { return uint16_t(kGlyphValue + font); }

    // The view point of a map cell at the current view.
    void ToView(int mx, int my, int32_t* x, int32_t* y) {
        mapView_MapToView(float(mx), float(my));
        *x = gMapView.viewX;
        *y = gMapView.viewY;
    }
    // The cursor over the view at a view pixel.
    void CursorAt(int x, int y) {
        gHoveredSurface = 1;
        gPanelMouse.x = int16_t(x);
        gPanelMouse.y = int16_t(y);
        mouseState.x = kViewX + x;
        mouseState.y = kViewY + y;
    }
    // A location of the clan at the cell; the first made is current.
    loc_eco* Place(const char* name, int clan, int x, int y) {
        loc_eco* l = AddLocation(name, clan, x, y);
        l->territory = Layer(MAP_LAYER_TERRITORY, x, y);
        return l;
    }

    CKernel mMapKernel{24u << 20, kKernelAnyBase};
    CKernel* mWorldKernel = nullptr;
    int16_t mScreen = 0;
    std::vector<uint8_t> mLayers[MAP_LAYER_COUNT];
    std::vector<uint16_t> mImage;
    surface_type* mCountOn = nullptr;
};

}  // namespace map_test
