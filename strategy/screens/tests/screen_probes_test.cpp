// Fixed-pixel probes of the location table, the stores table, the
// workforce screen and the news, in both pixel forms, through whole frames
// over the frame fixture's archive (whose bank frames carry their number as
// their colour).  A probe names what should stand at its pixel.  With
// GLEN_PRINT_PROBES=1 each probe's value is printed in the table's form to
// record anew after a reviewed change; GLEN_PROBE_PNG=DIR writes each
// screen as DIR/screenN-FORM.png to review it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx2d/pix16.h"
#include "png/png16.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_tables.h"
#include "strategy/screens/rm_tworkers.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/news.h"
#include "strategy/sim/territory.h"

namespace frame_test {
namespace {

// Both values describe one colour: the 555 form drops the lowest green bit, so 0xF79E (30, 60, 30)
// becomes 0x7BDE (30, 30, 30).
struct Probe {
    const char* what;
    int x, y;          // on the screen
    uint16_t v565, v555;
};

class ScreenProbes : public FrameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so the pixel form is already chosen while the fixture
        // builds its screen.
        mIs555 = GetParam();
        FrameTest::SetUp();
        territory_AllocTables();
        for (int c = 1; c <= CLAN_LAST; ++c) {
            clan_record* r = clan_Get(c);
            // The name pointer refers to the record's own buffer, which snprintf cuts to size, so
            // no separate string has to outlive the test.
            std::snprintf(r->nameText, sizeof r->nameText, "Clan%d", c);
            r->name = r->nameText;
        }
        for (int16_t& cap : gEcoJobCaps) cap = 100;
        gEcoBuilderCap = 100;
        // Two locations for clan 1 and one for clan 2: the table lists only the shown clan's,
        // which leaves its third row empty.
        mL = MakeLocations({1, 1, 2});
        for (size_t i = 0; i < mL.size(); ++i) {
            // Each location gets its own figures: populations 100, 200 and 300, with 3, 4 and 5
            // people in every job, well under the caps of 100.
            mL[i]->population = float(100 * (i + 1));
            for (int16_t& j : mL[i]->jobs) j = int16_t(3 + i);
        }
        gScreenLink.playerClan = 1;
        gTableClan = 1;
        news_RegisterClasses();
        news_Log = new news_system;
        news_Log->Add(3, 0, "A caravan came in.");
        news_Log->Add(4, 1, "The harvest is in.");
    }
    void TearDown() override {
        news_Log = nullptr;
        // The caps are globals that outlive the fixture, so they go back to zero for the next
        // test.
        for (int16_t& cap : gEcoJobCaps) cap = 0;
        gEcoBuilderCap = 0;
        rmScreen_TablesReset();
        territory_FreeTables();
        FrameTest::TearDown();
    }
    void Show(int screen) {
        Enter(screen);
        // The last pixel of the 800 by 600 screen lies away from every probed point, so the mouse
        // rests on none of them.
        MouseAt(799, 599);
        gNow += 20;
        Frame();
        if (const char* dir = std::getenv("GLEN_PROBE_PNG")) {
            const std::string file =
                std::string(dir) + "/screen" + std::to_string(screen) + (mIs555 ? "-555" : "-565") + ".png";
            // The pitch is in bytes and a pixel takes two, so half of it is the row step in
            // pixels, which may exceed the 800 written.
            png_Write16(file.c_str(), reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2, 800,
                        600, mIs555);
        }
    }
    void Check(const std::vector<Probe>& probes) {
        // Only the variable's presence counts, so even an empty value turns printing on. Printing
        // replaces the comparison, and a printing run therefore checks no pixel.
        const bool print = std::getenv("GLEN_PRINT_PROBES") != nullptr;
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.what);
            const uint16_t got = ScreenPixel(p.x, p.y);
            // A run knows only its own form, so a table row is put together from two printed
            // lines, one marked 565 and one 555.
            if (print) std::printf("{\"%s\", %d, %d, 0x%04X} (%s)\n", p.what, p.x, p.y, got, mIs555 ? "555" : "565");
            else EXPECT_EQ(got, mIs555 ? p.v555 : p.v565);
        }
    }
    std::vector<loc_eco*> mL;
};

// Rows are 20 pixels apart, so a third would stand at y 192, where the background must show. Grid
// cells are 160 apart: x 62 falls on clan 1's cell, which is outlined in white because gTableClan
// is 1, and x 222 on its neighbour.
TEST_P(ScreenProbes, LocationTable) {
    Show(SCREEN_CSETTLE);
    Check({
        {"background", 400, 300, 0x1001, 0x0801},
        {"first location's name", 66, 152, 0x010B, 0x008B},
        {"second location's name", 66, 172, 0x010B, 0x008B},
        {"a value of the first row", 241, 152, 0x020C, 0x010C},
        {"the shown clan's cell outlined in white", 62, 450, 0xF79E, 0x7BDE},
        {"another clan's cell outline", 222, 450, 0x0113, 0x0093},
        {"a clan's name in the grid", 140, 452, 0x025F, 0x013F},
        {"no third row", 66, 192, 0x1001, 0x0801},
    });
}

// Store blocks are 100 pixels apart, so the second name stands at y 232. The probe beside the
// names expects the plain background value.
TEST_P(ScreenProbes, StoresTable) {
    Show(SCREEN_CSTORES);
    Check({
        {"background", 400, 300, 0x2801, 0x1401},
        {"first store's name", 70, 132, 0x0268, 0x0128},
        {"second store's name, a block lower", 70, 232, 0x0268, 0x0128},
        {"no goods beside them", 200, 140, 0x2801, 0x1401},
    });
}

// Both pie probes expect one value though they lie in different pies. The arrows stand at the same
// pixels with the same values as on the news screen.
TEST_P(ScreenProbes, Workforce) {
    Show(SCREEN_TWORKERS);
    Check({
        {"background", 400, 50, 0x4801, 0x2401},
        {"a job slot's box", 300, 111, 0x2985, 0x14C5},
        {"a job's pie in its box", 310, 205, 0x9AC4, 0x4D64},
        {"another job's pie", 227, 141, 0x9AC4, 0x4D64},
        {"a button of the graph row", 220, 83, 0x0811, 0x0411},
        {"a button of the information row", 550, 101, 0x080C, 0x040C},
        {"previous location arrow", 700, 554, 0x0811, 0x0411},
        {"next location arrow", 735, 554, 0x0814, 0x0414},
    });
}

// The item added last is listed first, with the older one 30 pixels below. Two items leave the
// list at its top, so the up arrow's place shows background.
TEST_P(ScreenProbes, News) {
    Show(SCREEN_TNEWS);
    Check({
        {"background", 400, 300, 0x6001, 0x3001},
        {"newest item's date", 72, 130, 0x0376, 0x01B6},
        {"its text", 172, 130, 0x0350, 0x01B0},
        {"the older item's date", 72, 160, 0x0375, 0x01B5},
        {"its text", 172, 160, 0x033D, 0x019D},
        {"no up arrow at the top", 702, 307, 0x6001, 0x3001},
        {"previous location arrow", 700, 554, 0x0811, 0x0411},
        {"next location arrow", 735, 554, 0x0814, 0x0414},
    });
}

// False runs every test in 565 and true in 555, which picks the Probe column compared and the
// PNG's suffix.
INSTANTIATE_TEST_SUITE_P(BothForms, ScreenProbes, ::testing::Values(false, true));

}  // namespace
}  // namespace frame_test
