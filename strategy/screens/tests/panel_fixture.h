// panel_fixture.h -- one large panel surface on the map fixture's back
// image that stands for whichever panel a test draws on, with a mouse that
// the test puts over it.
#pragma once

#include "strategy/screens/tests/map_fixture.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

namespace map_test {

class PanelTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        LoadTextDb(MakeTextDb({}));
        View(700, 500, 1.0f, 32, 24);
        ClearView();
        gPanels[PANEL_MAP] = {-1, 0, 0};
        gFullRedraw = 0;
    }
    // The panel surface becomes this panel (and no other).
    void PanelIs(int panel) {
        for (rmScreen_Panel& p : gPanels) p = {-1, 0, 0};
        gPanels[panel] = {1, 1, 0};
    }
    // The mouse over the panel at (x, y), or off it.
    void MouseAt(int x, int y) {
        gHoveredSurface = 1;
        gPanelMouse.hoveredSurface = 1;
        gPanelMouse.x = int16_t(x);
        gPanelMouse.y = int16_t(y);
    }
    void MouseAway() {
        gHoveredSurface = -1;
        gPanelMouse.hoveredSurface = -1;
    }
    // A new press of the left button at (x, y) of the panel, seen by the
    // panel's click handler for one frame.
    void PressOn(void (*click)(), int x, int y, bool doubleClick = false) {
        MouseAt(x, y);
        mouseState.leftHeld = 1;
        gPanelMouse.pressEdge = gPanelMouse.pressPulse = 1;
        gPanelMouse.doubleClick = uint16_t(doubleClick);
        click();
        mouseState.leftHeld = 0;
        gPanelMouse.pressEdge = gPanelMouse.pressPulse = gPanelMouse.doubleClick = 0;
    }
    // Pixels of the rectangle drawn in the font's glyph value.
    int FontPixels(int font, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ViewPixel(x, y) == Glyph(font);
        return n;
    }
    // Pixels of the panel in the rectangle that differ from the cleared value.
    int Drawn(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ViewPixel(x, y) != 0;
        return n;
    }
};

}  // namespace map_test
