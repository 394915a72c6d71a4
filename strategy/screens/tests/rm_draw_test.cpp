// The strategic screens' drawing that reads the records: the workforce
// pies' colours, the wanted goods and the particle transition.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx2d/colour.h"
#include "platform/display/display.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/surface.h"
#include "gfx2d/tests/golden.h"
#include "gfx2d/tooltip.h"
#include "kernel/crand.h"
#include "platform/host/headless.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/sim/tests/world_fixture.h"
#include "testsupport/test_env.h"

namespace {

TooltipMouse gMouse = {};
void FakeMouse(TooltipMouse* m) { *m = gMouse; }

class RmDrawTest : public StratWorld {
protected:
    void StartScreen(int w, int h, bool is555) {
        gPixelFormat = is555 ? 0 : 1;
        display_StartHeadless(uint32_t(w), uint32_t(h));
        draw2d_BeginFrame();
        draw2d_CreateScreenSurface(&mScreen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    }
    void TearDown() override {
        rmScreen_SetWorkforcePieTable(nullptr, 0);
        draw2d_SetTooltipSources(nullptr, nullptr);
        draw2d_ResetSurfaces();
        gDisplay.Destroy();
        gPixelFormat = 2;
    }
    surface_type* Screen() { return &gSurfaces[mScreen]; }
    void Fill(uint16_t v) {
        for (int y = 0; y < Screen()->height; ++y)
            for (int x = 0; x < Screen()->width; ++x)
                reinterpret_cast<uint16_t*>(Screen()->pixels + y * Screen()->pitch)[x] = v;
    }
    uint16_t Pixel(int x, int y) { return reinterpret_cast<uint16_t*>(Screen()->pixels + y * Screen()->pitch)[x]; }

    HeadlessHostScope mHost;
    int16_t mScreen = 0;
};

// Two 28-byte records: a 6 x 6 rectangle at (1, 1) and one at (9, 1).
std::vector<uint8_t> WorkforcePies() {
    std::vector<uint8_t> table(56, 0xEE);
    const int16_t rects[2][4] = {{1, 7, 1, 7}, {9, 15, 1, 7}};
    memcpy(&table[0], rects[0], 8);
    memcpy(&table[28], rects[1], 8);
    return table;
}

}  // namespace

TEST_F(RmDrawTest, WorkforcePiesTakeTheCurrentLocationsColours) {
    const std::vector<uint8_t> table = WorkforcePies();
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "555" : "565");
        StartScreen(16, 8, is555);
        rmScreen_SetWorkforcePieTable(table.data(), 2);
        // No current location: not managed; kind 2 and any other kind.
        draw2d_DrawPieSegment(Screen(), 0, 2.0f, 3.0f, 0, 2, 0);
        draw2d_DrawPieSegment(Screen(), 1, 2.0f, 3.0f, 1, 1, 0);
        draw2d_DrawPieSegment(Screen(), 1, 2.0f, 3.0f, 2, 1, 0);  // no such record
        const Legend legend{{0, '.'}, {pix16_PackRgb(1, 6, 5), 'k'}, {pix16_PackRgb(15, 11, 4), 'o'}};
        std::string image = ImageText(Screen(), legend);
        EXPECT_EQ(image, Rows({"................", "................", "................", "....kkk...ooo...",
                               "...kkkk...oooo..", "...kk.......oo..", "...kk.......oo..", "..kk.........oo."}));
        TearDown();
    }
    // A managed location takes the darker pair.
    StartScreen(16, 8, false);
    loc_eco* home = AddLocation("Home");
    home->periodicUpdate = 1;
    rmScreen_SetWorkforcePieTable(table.data(), 2);
    draw2d_DrawPieSegment(Screen(), 0, 2.0f, 3.0f, 0, 2, 0);
    draw2d_DrawPieSegment(Screen(), 0, 2.0f, 3.0f, 1, 0, 0);
    EXPECT_EQ(Pixel(2, 7), pix16_PackRgb(0, 3, 2));
    EXPECT_EQ(Pixel(10, 7), pix16_PackRgb(7, 5, 2));
    // Without a table the workforce records draw nothing.
    rmScreen_SetWorkforcePieTable(nullptr, 0);
    Fill(0);
    draw2d_DrawPieSegment(Screen(), 0, 2.0f, 3.0f, 0, 2, 0);
    EXPECT_EQ(ImageText(Screen(), {{0, '.'}}).find_first_not_of(".\n"), std::string::npos);
}

TEST_F(RmDrawTest, KitPieRectanglesScaleTheRing) {
    draw2d_InitFont();
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "555" : "565");
        StartScreen(260, 290, is555);
        draw2d_DrawPieSegment(Screen(), 2, 20.0f, 40.0f, 3, 1, 1);
        // Rectangle 3 is (9, 59, 197, 281): quadrant 2 centres on (9, 197);
        // the ring lies between radii 30 and 45 after scaling.
        const uint16_t tint = pix16_PackRgb(15, 11, 4);
        EXPECT_EQ(Pixel(9 + 31, 197), tint);
        EXPECT_EQ(Pixel(9 + 29, 197), 0);
        EXPECT_EQ(Pixel(9 + 45, 197), tint);
        EXPECT_EQ(Pixel(9 + 46, 197), 0);
        EXPECT_EQ(Pixel(10, 197 + 40), tint);
        EXPECT_EQ(Pixel(9, 197 + 40), 0);  // the centre's column is never reached
        EXPECT_EQ(Pixel(9 + 40, 197 + 40), 0);
        int tinted = 0;
        for (int y = 0; y < 290; ++y)
            for (int x = 0; x < 260; ++x) tinted += Pixel(x, y) != 0;
        EXPECT_NEAR(tinted, 884, 20);  // a quarter of the ring: pi / 4 x (45^2 - 30^2)
        draw2d_DrawPieSegment(Screen(), 2, 20.0f, 40.0f, 10, 1, 1);  // past the ten: nothing
        TearDown();
    }
}

TEST_F(RmDrawTest, WantedGoodsFillFiveSlotsInTypeOrder) {
    rmScreen_WantedGoodsSlots();  // no current location: nothing
    EXPECT_EQ(rmScreen_IsWantedGood(3), 0);
    loc_eco* home = AddLocation("Home");
    struct Case {
        std::vector<int> wanted;
        std::vector<int> slots;
    } cases[] = {
        {{3, 7, 8, 20, 21, 33}, {3, 7, 8, 20, 21}},
        {{44, 0}, {0, 44, 100, 100, 100}},
        {{}, {100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        memset(home->offered, 0, sizeof home->offered);
        for (int type : c.wanted) home->offered[type] = 5;
        home->offered[10] = -4;  // below 1: not wanted
        rmScreen_WantedGoodsSlots();
        std::vector<int> slots(home->tradeShares, home->tradeShares + 5);
        EXPECT_EQ(slots, c.slots);
        for (int type = 0; type < GOODS_COUNT; ++type) {
            const bool listed = std::find(c.slots.begin(), c.slots.end(), type) != c.slots.end();
            EXPECT_EQ(rmScreen_IsWantedGood(type), listed ? 1 : 0) << type;
        }
        EXPECT_EQ(rmScreen_IsWantedGood(100), 0);
    }
}

TEST_F(RmDrawTest, ParticleTransitionBurnsTheLitPartsAndStopsWhenTheWindowCloses) {
    StartScreen(64, 48, false);
    // A lit block on the left, black elsewhere, a red-bit pixel (negative as
    // a signed value) that the burn does not take.
    for (int y = 10; y < 30; ++y)
        for (int x = 4; x < 30; ++x) reinterpret_cast<uint16_t*>(Screen()->pixels + y * Screen()->pitch)[x] = 0x0410;
    reinterpret_cast<uint16_t*>(Screen()->pixels + 40 * Screen()->pitch)[50] = 0xF800;
    gMouse = {10, 12, false};
    draw2d_SetTooltipSources(nullptr, FakeMouse);
    crand_Seed(1);
    const uint32_t before = hostHeadless_PresentCount();
    EXPECT_EQ(rmScreen_ParticleTransition(Screen()), 1200);
    EXPECT_EQ(hostHeadless_PresentCount(), before + 1200);
    int lit = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) lit += Pixel(x, y) == 0x0410;
    EXPECT_LT(lit, 20 * 26 / 4);  // the burn spread over the block
    EXPECT_EQ(Pixel(50, 40), 0xF800);

    // Closing the window ends it at the next frame.
    hostHeadless_At(hostHeadless_Pass(), HeadlessEvent{HEADLESS_CLOSE});
    host_BeginPass();
    EXPECT_EQ(rmScreen_ParticleTransition(Screen()), 1);
}

TEST_F(RmDrawTest, ParticleTransitionOnASurfaceSmallerThanItsProbes) {
    StartScreen(3, 2, true);
    Fill(0x0421);
    gMouse = {500, -40, false};
    draw2d_SetTooltipSources(nullptr, FakeMouse);
    EXPECT_EQ(rmScreen_ParticleTransition(Screen()), 1200);
}
