// The leaders screen and the armies panel through whole frames over the
// frame fixture's archive, in both pixel forms: each probe names the bank
// frame that should stand at its pixel (the fixture's frames carry their
// number as their colour).  Also the details portrait loaded after the
// leaders' bank and replaced as the details page, and a stat's rating row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx2d/colour.h"
#include "gfx2d/spritebank.h"
#include "png/png16.h"
#include "strategy/screens/leader_rating.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/army.h"
#include "strategy/sim/leader.h"

namespace frame_test {
namespace {

// The body of screens 3 and 4 on the screen.
constexpr int kBodyX = 52, kBodyY = 80;

// The parameter is the pixel form, true for 555. Each test starts with three leaders of one clan
// in two homes, and with known stats for the first leader only.
class LeadersProbes : public FrameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The form must be set before the base SetUp, which hands it to StartScreen.
        mIs555 = GetParam();
        FrameTest::SetUp();
        gLeaderArray = nullptr;
        rmScreen_LeadersReset();
        rmScreen_ArmiesReset();
        rmScreen_MilitaryReset();
        mL = MakeLocations({1, 1});
        leader_CreateAll();
        // Leaders 0 and 1 go to the first location and leader 2 to the second, so the list has to
        // gather rows from more than one home.
        for (int n : {0, 1, 2}) leader_AssignToLocation(mL[size_t(n == 2)], n, 4);
        leaders_type& first = gLeaderArray->leaders[0];
        first.leadership = 0.5f;  // icon 18 + 3 in the list, three rating icons
        // A full value would give 18 + 7 = 25, one past the bank's last frame, 24; the list test
        // expects it to stay at 24.
        first.combat = 1.0f;      // the last icon
    }
    void TearDown() override {
        rmScreen_LeadersReset();
        rmScreen_ArmiesReset();
        rmScreen_MilitaryReset();
        // The array belongs to this test's heap, so the pointer is dropped before the base
        // TearDown.
        gLeaderArray = nullptr;
        FrameTest::TearDown();
    }
    // Enters the screen, then draws a second frame with the pointer parked in the far corner, away
    // from the probed pixels. If GLEN_PROBE_PNG names a directory, the frame is also written
    // there, with the form in the file name so that the two runs don't overwrite each other.
    void Show(int screen) {
        Enter(screen);
        MouseAt(799, 599);
        gNow += 20;
        Frame();
        if (const char* dir = std::getenv("GLEN_PROBE_PNG")) {
            const std::string file = std::string(dir) + "/leaders-screen" + std::to_string(screen) +
                                     (mIs555 ? "-555" : "-565") + ".png";
            // The pitch is in bytes and a pixel takes two, hence the halving.
            png_Write16(file.c_str(), reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2, 800,
                        600, mIs555);
        }
    }
    uint16_t Body(int x, int y) const { return ScreenPixel(kBodyX + x, kBodyY + y); }
    // First and Second turn a frame number within a bank into the colour expected on screen. They
    // add the bank's current base in the pool, so the probe tables are built after Show has
    // entered the screen.
    static uint16_t First(int n) { return FrameValue(gRmScreen.firstBankBase + n); }
    static uint16_t Second(int n) { return FrameValue(gRmScreen.secondBankBase + n); }
    uint16_t Rgb(int r, int g, int b) const { return pix16_PackRgb(r, g, b); }
    std::vector<loc_eco*> mL;
};

TEST_P(LeadersProbes, TheListShowsItsBackgroundStatIconsAndTheClanGrid) {
    // The view is chosen before entering; left alone, the screen opens on the details, as the next
    // test asserts.
    gLeaders.view = LEADERS_VIEW_LIST;
    Show(SCREEN_CLEADERS);
    // List rows are 20 pixels apart, at 75, 95 and 115, so 135 would be a fourth. Body(2, 300) is
    // a spot of bare background: below its top row the fixture's background is one colour, so
    // equality with it means nothing was drawn there. Most frames are a single pixel, so an icon
    // even one pixel off fails its probe.
    struct Probe {
        const char* what;
        int x, y;  // on the body
        uint16_t want;
    } probes[] = {
        {"the list background", 9, 44, Second(1)},
        {"the first leader's leadership icon", 235 - 8, 75 + 3, Second(18 + 3)},
        {"his combat icon, the last", 266 - 8, 75 + 3, Second(24)},
        {"the second leader's leadership icon", 235 - 8, 95 + 3, Second(18)},
        {"the third leader's, at another home", 235 - 8, 115 + 3, Second(18)},
        {"no fourth row", 235 - 8, 135 + 3, Body(2, 300)},
        {"no list arrows for three leaders", 660, 213, Body(2, 300)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(Body(p.x, p.y), p.want);
    }
    EXPECT_NE(Body(13, 370), Body(2, 300)) << "the own clan's cell is outlined";
}

TEST_P(LeadersProbes, TheDetailsShowTheSheetThePortraitAndTheRatingRows) {
    Show(SCREEN_CLEADERS);
    ASSERT_EQ(gLeaders.view, LEADERS_VIEW_DETAILS);
    // Leadership 0.5 gives three icons, frames 18 to 20, set 19 pixels apart from x = 99, so a
    // fourth would stand at 156. Combat 1.0 fills the row below, whose seventh icon is frame 24 at
    // 99 + 6 x 19 = 213.
    struct Probe {
        const char* what;
        int x, y;
        uint16_t want;
    } probes[] = {
        {"the details background", 337, 40, Second(0)},
        {"the portrait after the bank's 25 frames", 348, 56, Second(25)},
        {"the first stat's rating base", 95, 130 - 5, Second(LEADER_RATING_FIRST + 2)},
        {"its first icon", 95 + 4, 130 - 1, Second(18)},
        {"its third icon", 95 + 4 + 2 * 19, 130 - 1, Second(20)},
        {"no fourth icon for a half", 95 + 4 + 3 * 19, 130 - 1, Body(2, 300)},
        {"the second stat's seventh icon", 95 + 4 + 6 * 19, 154 - 1, Second(24)},
        {"the next page's arrow", 643, 441, First(12)},
        {"no previous page on the first leader", 613, 441, Body(2, 300)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(Body(p.x, p.y), p.want);
    }
    // The page hotspots are the screen's callbacks, but none is registered.
    EXPECT_EQ(gHotspotCount, 0);
    EXPECT_EQ(gHotspotCallbacks[1], rmScreen_LeadersPageNext);
    EXPECT_EQ(gHotspotCallbacks[2], rmScreen_LeadersPagePrev);
}

TEST_P(LeadersProbes, PagingReplacesThePortraitAndKeepsTwentySixFrames) {
    Show(SCREEN_CLEADERS);
    // The leaders' bank takes places 0 to 24 and the portrait place 25. An unchanged total after
    // paging shows that the new portrait took the old one's place instead of being added behind
    // it.
    const int32_t frames = gRmScreen.secondBankBase + LEADERS_SECOND_BANK_FRAMES + 1;
    EXPECT_EQ(draw2d_FrameCount(), frames);
    // The value is saved now because paging loads the next portrait into this same place.
    const uint16_t firstPortrait = Second(25);
    // The key is down for one frame and released for the next, and the index must end at 1: a
    // single press turns a single page.
    keyState[KEY_RIGHT] = 0x80;
    gNow += 20;
    Frame();
    keyState[KEY_RIGHT] = 0;
    gNow += 20;
    Frame();
    EXPECT_EQ(gLeaders.detailsIndex, 1);
    EXPECT_EQ(draw2d_FrameCount(), frames);
    EXPECT_NE(Second(25), firstPortrait) << "the second leader's portrait";
    EXPECT_EQ(Body(348, 56), Second(25));
    EXPECT_EQ(Body(613, 441), First(9)) << "now a previous page";
}

TEST_P(LeadersProbes, TheArmiesPanelShowsRowsDetailsTroopsAndArrows) {
    // Fourteen armies are more than the panel shows at once, which brings up the down arrow. Slot
    // 1 gets no men, so the probe for troop type 6 checks that slot 2 is drawn in the second
    // place, 35 pixels on, with no gap for the empty slot.
    for (int i = 0; i < 14; ++i) {
        army* a = new army(mL[0]);
        a->slots[0].men = 5;
        a->slots[0].troopType = 3;
        a->slots[2].men = 7;
        a->slots[2].troopType = 6;
    }
    // Set before Show, so that the first frames already draw the outline and the troops of the
    // selected army.
    gMilitary.selectedCount = 1;
    Show(SCREEN_CARMY);
    struct Probe {
        const char* what;
        int x, y;  // on the screen
        uint16_t want;
    } probes[] = {
        {"the selected army's outline", 60, 150 + 20, Rgb(30, 30, 30)},
        {"its first troop icon", 354, 451, Second(28 + 3)},
        {"its second, a place on", 354 + 35, 451, Second(28 + 6)},
        {"the down arrow with rows beyond", kBodyX + 651, kBodyY + 210, First(3)},
        {"no up arrow at the top", kBodyX + 651, kBodyY + 185, ScreenPixel(kBodyX + 2, kBodyY + 300)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(ScreenPixel(p.x, p.y), p.want);
    }
}

// False runs every probe in 565, true in 555.
INSTANTIATE_TEST_SUITE_P(BothForms, LeadersProbes, ::testing::Values(false, true));

// The product is cut, not rounded: 0.14 x 7 = 0.98 gives 0 and 0.15 x 7 = 1.05 gives 1. Values
// above 1 stop at 7, while negative ones and NaN give 0.
TEST(LeaderRating, IconsAreSevenTimesTheValueWithinTheRow) {
    struct Case {
        float value;
        int icons;
    } cases[] = {{0.0f, 0}, {0.14f, 0}, {0.15f, 1}, {0.5f, 3}, {0.99f, 6}, {1.0f, 7}, {1.5f, 7}, {-0.2f, 0},
                 {std::nanf(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(leader_StatIcons(c.value), c.icons) << c.value;
}

}  // namespace
}  // namespace frame_test
