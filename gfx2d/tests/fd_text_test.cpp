// Word-wrapped text: where lines break, what each line holds and the height
// used, then the drawing itself.
#include <string>
#include <utility>
#include <vector>

#include "gfx2d/fd_text.h"
#include "gfx2d/tests/font_fixture.h"

namespace {

using FdTextTest = Gfx2dTest;
using Lines = std::vector<std::pair<int32_t, std::string>>;

void Record(void* context, int32_t y, const char* line) { static_cast<Lines*>(context)->emplace_back(y, line); }

}  // namespace

// In the test fonts "b" advances 3 and a blank 5, so "bb " is 11 wide.
TEST_F(FdTextTest, BreaksLinesAndReportsHeight) {
    StartScreen(64, 16, false);
    LoadTestFonts();
    ASSERT_EQ(draw2d_TextWidth("bb ", 2), 11);
    const std::string b40(40, 'b'), b29(29, 'b');
    struct Case {
        const char* name;
        std::string text;
        int32_t width;
        Lines lines;  // y of each line drawn and its text
        int32_t height;
    } cases[] = {
        {"empty text draws nothing", "", 100, {}, 10},
        {"one line", "bb bb", 100, {{100, "bb bb"}}, 10},
        // 11 + 11 < 23 fits; a third word does not.
        {"two lines", "bb bb bb bb", 23, {{100, "bb bb "}, {110, "bb bb"}}, 20},
        {"width is exclusive", "bb bb bb bb", 22, {{100, "bb "}, {110, "bb "}, {120, "bb bb"}}, 30},
        {"the last word wraps like the others", "bb bbbbbbbbbb", 20, {{100, "bb "}, {110, "bbbbbbbbbb"}}, 20},
        {"a last word too wide alone stays on its own line", "bbbbbbbbbb", 20, {{100, "bbbbbbbbbb"}}, 10},
        {"trailing blank keeps its line", "bb bb ", 100, {{100, "bb bb "}}, 10},
        {"trailing blank on a second line", "bb bb bb ", 23, {{100, "bb bb "}, {110, "bb "}}, 20},
        // Each blank after the first is a word of its own, 5 wide.
        {"several blanks on one line", "bb   bb", 100, {{100, "bb   bb"}}, 10},
        {"several blanks break like words", "bb   bb", 17, {{100, "bb  "}, {110, " bb"}}, 20},
        {"only blanks", "   ", 12, {{100, "  "}, {110, " "}}, 20},
        {"a wide first word draws an empty line first", "bbbbbbbbbb bb", 20, {{100, ""}, {110, "bbbbbbbbbb "}, {120, "bb"}}, 30},
        {"a 40-character word is cut to 29", b40 + " bb", 1000, {{100, b29 + " bb"}}, 10},
        {"a 40-character last word is cut to 29", "bb " + b40, 1000, {{100, "bb " + b29}}, 10},
    };
    for (const Case& c : cases) {
        Lines lines;
        EXPECT_EQ(fd_WrapText(100, c.width, 10, c.text.c_str(), 2, Record, &lines), c.height) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(FdTextTest, LongLinesAreCutAndNullIsEmpty) {
    StartScreen(64, 16, false);
    LoadTestFonts();
    std::string text;
    for (int i = 0; i < 170; ++i) text += "bb ";  // 510 characters
    Lines lines;
    EXPECT_EQ(fd_WrapText(0, 1 << 30, 12, text.c_str(), 2, Record, &lines), 12);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, text.substr(0, 255));

    lines.clear();
    EXPECT_EQ(fd_WrapText(7, 100, 12, nullptr, 2, Record, &lines), 12);
    EXPECT_TRUE(lines.empty());
}

TEST_F(FdTextTest, DrawsEachLineAtItsPlaceWithTheAlignment) {
    StartScreen(200, 60, false);
    LoadTestFonts();
    const uint16_t b = uint16_t(0x1000 + gFontMap[uint8_t('b')]);
    // Right aligned at 150: the first line "bb bb " keeps its blank, so its
    // last "b" ends 5 columns earlier than the second line's.
    EXPECT_EQ(fd_PrintWrapped(Screen(), 150, 10, 23, 20, "bb bb bb bb", 2, 1), 40);
    EXPECT_EQ(Pixel(Screen(), 144, 10), b);
    EXPECT_EQ(Pixel(Screen(), 145, 10), 0);
    EXPECT_EQ(Pixel(Screen(), 149, 30), b);
    EXPECT_EQ(Pixel(Screen(), 150, 30), 0);
    EXPECT_EQ(Pixel(Screen(), 149, 50), 0);  // no third line

    // An empty text leaves the surface as it was.
    Fill(Screen(), 0);
    EXPECT_EQ(fd_PrintWrapped(Screen(), 0, 0, 100, 9, "", 2, 0), 9);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(Pixel(Screen(), x, y), 0) << x << "," << y;
}
