// The calendar's corner of the status bar, drawn with fonts whose glyphs
// tell their font and character, read back as a list of placed glyphs.
#include <map>
#include <string>

#include "gfx2d/font.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "strategy/screens/calendar_draw.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/screen_link.h"

namespace {

// Glyph g of font f: (1 + g % 3) x 2 pixels of value 0x2000 + 256 f + g.
void LoadTaggedFonts() {
    std::vector<SpriteArt> frames;
    for (int frame = 0; frame < 2168; ++frame) {
        int font = frame < 2128 ? frame / kGlyphsPerFont : 16 + (frame - 2128) / 10;
        int glyph = frame < 2128 ? frame % kGlyphsPerFont + 1 : (frame - 2128) % 10 + 53;
        frames.push_back(Art(int16_t(1 + glyph % 3), 2, uint16_t(0x2000 + 256 * font + glyph), 1));
    }
    LoadResident(frames);
    draw2d_InitFont();
}

class CalendarDraw : public Gfx2dTest {
protected:
    void SetUp() override {
        StartScreen(800, 8, false);
        LoadTaggedFonts();
        screenLink_Reset();
        gScreenLink.statusSurface = mScreen;
        gScreenLink.cursorSurface = -1;
        gCalendar = {};
        gCalendar.year = 1281;
        for (int m = 0; m < 12; ++m) gCalendar.monthNames[m] = kMonths[m];
    }
    void TearDown() override {
        screenLink_Reset();
        Gfx2dTest::TearDown();
    }
    // "x,y:font:text" for each run of glyphs of one font on one row, each
    // glyph starting one column after the last one's advance.
    std::string Placed() {
        std::map<int, char> charOf;
        for (int c = 255; c > 0; --c)
            if (gFontMap[c]) charOf[gFontMap[c]] = char(c);
        std::string out;
        for (int y = 0; y < Screen()->height; ++y)
            for (int x = 0; x < Screen()->width; ++x) {
                uint16_t p = Pixel(Screen(), x, y);
                if (!p || (x > 0 && Pixel(Screen(), x - 1, y) == p) || (y > 0 && Pixel(Screen(), x, y - 1) == p))
                    continue;
                int font = (p - 0x2000) / 256, glyph = (p - 0x2000) % 256;
                out += std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(font) + ":" +
                       charOf[glyph] + " ";
            }
        return out;
    }
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};

}  // namespace

TEST_F(CalendarDraw, GoldenStatusBars) {
    struct Case {
        const char* what;
        float day;
        bool hoverTime;
        std::string golden;
    } cases[] = {
        // "12" ends at 590, ":" at 590, the minute at 595; "pm" at 616; the
        // suffix sits at y 0 in font 8 right after the day, the month 3
        // pixels after it and the year 3 pixels after the month.
        {"12:30 pm on 11th Jan", 10.5f + 30.5f / 1440, false,
         "665,0:8:t 668,0:8:h 586,3:9:1 588,3:9:2 591,3:9:: 596,3:9:3 600,3:9:0 617,3:9:p 619,3:9:m 661,3:9:1 663,3:9:1 674,3:9:J 677,3:9:a 679,3:9:n 685,3:9:1 687,3:9:2 690,3:9:8 693,3:9:1 "},
        {"00:45 is 12 am", 33.0f + 45.5f / 1440, false,
         "665,0:8:r 669,0:8:d 586,3:9:1 588,3:9:2 591,3:9:: 596,3:9:4 598,3:9:5 617,3:9:a 619,3:9:m 661,3:9:3 674,3:9:F 676,3:9:e 679,3:9:b 685,3:9:1 687,3:9:2 690,3:9:8 693,3:9:1 "},
        // Hovered: the time moves to y 0 in font 8; "0" at 595 and the minute
        // at 590 + the width of "0" + 5.
        {"09:07, a minute below 10, hovered", 61.0f + (9 * 60 + 7.5f) / 1440, true,
         "587,0:8:9 591,0:8:: 596,0:8:0 600,0:8:7 665,0:8:r 669,0:8:d 617,3:9:a 619,3:9:m 661,3:9:3 674,3:9:M 677,3:9:a 679,3:9:r 686,3:9:1 688,3:9:2 691,3:9:8 694,3:9:1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(Screen(), 0);
        gCalendar.dayOfYear = c.day;
        gScreenLink.cursorSurface = c.hoverTime ? mScreen : int16_t(-1);
        gScreenLink.cursorX = 600;
        calendar_Draw();
        EXPECT_EQ(Placed(), c.golden);
    }
}

TEST_F(CalendarDraw, ClicksChangeTheSpeedAndSkipADay) {
    gCalendar.dayOfYear = 5.5f;
    gScreenLink.cursorSurface = mScreen;
    gScreenLink.cursorX = 570;
    gScreenLink.mouseLeft = 1;
    for (int i = 0; i < 10; ++i) calendar_Draw();
    EXPECT_NEAR(gCalendar.clockSpeed, 2.0f, 1e-4);
    gCalendar.clockSpeed = 89.9f;
    calendar_Draw();
    calendar_Draw();
    EXPECT_EQ(gCalendar.clockSpeed, 90.0f);
    gScreenLink.mouseLeft = 0;
    gScreenLink.mouseRight = 1;
    gCalendar.clockSpeed = 0.1f;
    calendar_Draw();
    EXPECT_EQ(gCalendar.clockSpeed, 0.0f);
    // Off the time the buttons leave the speed alone.
    gScreenLink.cursorX = 620;
    gCalendar.clockSpeed = 7;
    calendar_Draw();
    EXPECT_EQ(gCalendar.clockSpeed, 7.0f);
    EXPECT_EQ(gScreenLink.daySkip, 0);
    // A left press on the day number (held and changed) asks for a day skip.
    gScreenLink.mouseRight = 0;
    gScreenLink.cursorX = 660;
    gScreenLink.mouseLeft = 1;
    calendar_Draw();
    EXPECT_EQ(gScreenLink.daySkip, 0);  // held from before: no press
    gScreenLink.mouseLeftChanged = 1;
    calendar_Draw();
    EXPECT_EQ(gScreenLink.daySkip, 1);
    gScreenLink.daySkip = 0;
    gScreenLink.cursorSurface = -1;
    calendar_Draw();
    EXPECT_EQ(gScreenLink.daySkip, 0);
}
