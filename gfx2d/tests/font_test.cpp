// Fonts: the character map, font numbering, widths, aligned text, ordinal
// suffixes and numbers.
#include <string>

#include "gfx2d/tests/font_fixture.h"

using FontTest = Gfx2dTest;

// Needs neither a screen nor a bank, as draw2d_InitFont alone fills the map. Glyphs count from 1,
// and 0 marks a character without one.
TEST_F(FontTest, CharacterMap) {
    draw2d_InitFont();
    struct Case {
        int code, glyph;
    } cases[] = {
        {'A', 1}, {'Z', 26}, {'a', 27}, {'z', 52}, {'0', 53}, {'9', 62}, {'!', 63}, {'"', 64},
        {0xA3, 65}, {'%', 66}, {'&', 67}, {'*', 68}, {'(', 69}, {')', 70}, {'-', 71}, {'\\', 72},
        {'/', 73}, {'?', 74}, {',', 75}, {'.', 76}, {':', 77}, {';', 78}, {'\'', 79}, {'#', 80},
        {'+', 81}, {'=', 82}, {192, 83}, {196, 87}, {224, 88}, {228, 92}, {199, 93}, {231, 94},
        {200, 95}, {203, 98}, {232, 99}, {235, 102}, {204, 103}, {207, 106}, {236, 107},
        {239, 110}, {209, 111}, {241, 112}, {210, 113}, {214, 117}, {242, 118}, {246, 122},
        {217, 123}, {220, 126}, {249, 127}, {252, 130}, {223, 131}, {191, 132}, {152, 133},
        {' ', 0}, {'~', 0}, {'@', 0}, {0, 0}, {215, 0}, {255, 0}, {128, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gFontMap[c.code], c.glyph) << c.code;
}

TEST_F(FontTest, FontNumbering) {
    struct Case {
        int font, glyph, frame;
    } cases[] = {{0, 1, 0}, {2, 1, 266}, {7, 1, 931}, {15, 133, 2127}, {16, 1, 2076},
                 {16, 53, 2128}, {17, 62, 2147}, {19, 53, 2158}, {11, 1, 1463}};
    // Fonts 0 to 15 hold 133 glyphs each, so font 2 starts at 2 * 133 = 266. Fonts 16 to 19 hold
    // ten digits each from frame 2128: font 17, glyph 62 is 2128 + 10 + 9 = 2147. The glyph is not
    // range checked there, so font 16, glyph 1 gives 2128 - 52 = 2076, a frame of font 15.
    for (const Case& c : cases) EXPECT_EQ(draw2d_GlyphFrame(c.font, c.glyph), c.frame) << c.font;
}

TEST_F(FontTest, Widths) {
    StartScreen(200, 40, false);
    LoadTestFonts();
    // "t" is glyph 46 and advances 5, while "#" is glyph 80 and advances 3, so the "#" cases tell
    // a drawn glyph from the fallback.
    const int t = Advance(gFontMap[uint8_t('t')]);
    struct Case {
        const char* text;
        int font;
        int width;
    } cases[] = {
        {"", 3, 0},
        {"t", 3, t},
        {" ", 3, t},  // no glyph: advances like "t"
        {"~", 3, t},
        {"\x80", 0, t},
        {"#", 3, Advance(80)},
        {"#", 7, t},  // font 7 has no "#" and no space glyph
        {" ", 7, t},
        {"Ab9", 1, Advance(1) + Advance(28) + Advance(62)},
        {"05", 16, Advance(53) + Advance(58)},  // fonts 16-19 hold digits
        {"\xA3", 3, Advance(65)},
    };
    // Codes such as 0x80 and 0xA3 must be looked up as unsigned, because a signed char would index
    // before the start of the map.
    for (const Case& c : cases) EXPECT_EQ(draw2d_TextWidth(c.text, int16_t(c.font)), c.width) << c.text;
    EXPECT_EQ(draw2d_TextWidth(nullptr, 0), 0);
}

TEST_F(FontTest, DrawingAlignsAndSkipsMissingGlyphs) {
    StartScreen(200, 40, false);
    LoadTestFonts();
    // Right aligned "abc" at 100 ends at 100: its last glyph's last column is 99.
    const int w = draw2d_TextWidth("abc", 2);
    // The advances are 6, 3 and 4, so w is 13 and the text starts at 87. "c" starts at 96 and,
    // after its x offset of 1, fills columns 97 to 99.
    EXPECT_EQ(draw2d_DrawText(Screen(), 100, 0, "abc", 2, 1), w);
    EXPECT_EQ(Pixel(Screen(), 99, 0), 0x1000 + 29);
    EXPECT_EQ(Pixel(Screen(), 100, 0), 0);
    EXPECT_EQ(Pixel(Screen(), 100 - w + 1, 0), 0x1000 + 27);  // first glyph after its x offset
    EXPECT_EQ(Pixel(Screen(), 100 - w, 0), 0);

    // Centred text of odd width w starts at x - (w - 1) / 2.
    const char* odd = "b";
    const int ow = draw2d_TextWidth(odd, 2);
    // "b" advances 3, so the text starts at 49 and its first pixel is at 50. An even width would
    // not exercise the rounding.
    ASSERT_EQ(ow % 2, 1);
    draw2d_DrawText(Screen(), 50, 10, odd, 2, 2);
    EXPECT_EQ(Pixel(Screen(), 50 - (ow - 1) / 2 + 1, 10), 0x1000 + 28);
    EXPECT_EQ(Pixel(Screen(), 50 - (ow - 1) / 2, 10), 0);

    // In font 7 "#" draws nothing but advances; in font 3 it is glyph 80.
    draw2d_DrawText(Screen(), 0, 20, "#t", 7, 0);
    EXPECT_EQ(Pixel(Screen(), 1, 20), 0);
    // The missing "#" moved the pen by the 5 of "t", so the "t" shows from column 6.
    EXPECT_EQ(Pixel(Screen(), Advance(46) + 1, 20), 0x1000 + 46);
    draw2d_DrawText(Screen(), 0, 30, "#", 3, 0);
    EXPECT_EQ(Pixel(Screen(), 1, 30), 0x1000 + 80);
}

TEST_F(FontTest, OrdinalSuffixes) {
    struct Case {
        int n;
        const char* suffix;
    } cases[] = {
        {1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"}, {13, "th"},
        {20, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {31, "st"}, {0, "th"}, {30, "th"},
        {100, "th"}, {101, "st"}, {111, "th"}, {112, "th"}, {113, "th"}, {121, "st"},
        {1012, "th"}, {-1, ""}, {-2, ""}, {-10, "th"}, {-20, "th"},
    };
    // 11 to 13 take "th" in every hundred, as 111 and 1012 show. A C++ remainder keeps the sign,
    // so -1 matches no ending and gives an empty suffix, while -10 leaves 0 and gives "th".
    for (const Case& c : cases) EXPECT_STREQ(draw2d_OrdinalSuffix(c.n), c.suffix) << c.n;

    StartScreen(200, 40, false);
    LoadTestFonts();
    EXPECT_EQ(draw2d_DrawOrdinalSuffix(Screen(), 0, 0, 22, 1, 0), draw2d_TextWidth("nd", 1));
    EXPECT_EQ(draw2d_DrawOrdinalSuffix(Screen(), 0, 10, -1, 1, 0), 0);
}

TEST_F(FontTest, Numbers) {
    StartScreen(200, 40, false);
    LoadTestFonts();
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int. It has
    // no positive counterpart, so plain negation would overflow.
    struct Case {
        int value, radix;
        const char* text;
    } cases[] = {{0, 10, "0"}, {-305, 10, "-305"}, {2147483647, 10, "2147483647"},
                 {-2147483647 - 1, 10, "-2147483648"}, {255, 16, "ff"}};
    for (const Case& c : cases)
        EXPECT_EQ(draw2d_DrawNumber(Screen(), 0, 0, c.value, c.radix, 4, 0), draw2d_TextWidth(c.text, 4))
            << c.text;
    draw2d_DrawNumber(Screen(), 0, 20, -7, 10, 4, 0);
    EXPECT_EQ(Pixel(Screen(), 1, 20), 0x1000 + 71);  // the minus glyph
}
