// Colour packing, code and palette colours, and the relation scale.
#include "gfx2d/colour.h"
#include "gfx2d/tests/gfx_fixture.h"

namespace {
// Checks the 16-bit colour functions against fixed values in both pixel forms. The form is the
// global gPixelFormat, 1 for 565 and 0 for 555, so each test sets it before calling.
class ColourTest : public Gfx2dTest {};
}  // namespace

// Green comes in as 5 bits and lands above a clear low bit in 565, so white is 0xFFDF; 30, 20, 3
// gives 0xF000 + 0x0500 + 3.
TEST_F(ColourTest, PackingOnBothForms) {
    struct Case {
        int r, g, b;
        uint16_t as565, as555;
    } cases[] = {
        {31, 31, 31, 0xFFDF, 0x7FFF}, {0, 0, 0, 0, 0},         {31, 0, 0, 0xF800, 0x7C00},
        {0, 31, 0, 0x07C0, 0x03E0},   {0, 0, 31, 0x001F, 0x001F}, {30, 20, 3, 0xF503, 0x7A83},
    };
    for (const Case& c : cases) {
        gPixelFormat = 1;
        EXPECT_EQ(pix16_PackRgb(c.r, c.g, c.b), c.as565) << c.r << "," << c.g << "," << c.b;
        gPixelFormat = 0;
        EXPECT_EQ(pix16_PackRgb(c.r, c.g, c.b), c.as555) << c.r << "," << c.g << "," << c.b;
    }
}

TEST_F(ColourTest, CodeColours) {
    struct Case {
        int code;
        // Codes 1 and 99 both expect white.
        uint16_t as565, as555;
    } cases[] = {{2, 0x0000, 0x0000}, {3, 0x7BCF, 0x3DEF}, {4, 0xF145, 0x78A5}, {1, 0xFFDF, 0x7FFF}, {99, 0xFFDF, 0x7FFF}};
    for (const Case& c : cases) {
        gPixelFormat = 1;
        EXPECT_EQ(pix16_CodeColour(c.code), c.as565) << c.code;
        gPixelFormat = 0;
        EXPECT_EQ(pix16_CodeColour(c.code), c.as555) << c.code;
    }
}

TEST_F(ColourTest, PaletteEntriesAreBlueGreenRed) {
    gPalettes[1][2 * 3 + 0] = 0x18;  // blue
    gPalettes[1][2 * 3 + 1] = 0xFC;  // green
    gPalettes[1][2 * 3 + 2] = 0x80;  // red
    gPixelFormat = 1;
    // Palette green keeps six bits in 565, unlike packed colours: 0xFC >> 2 is 63.
    EXPECT_EQ(pix16_PaletteColour(1, 2), (0x80 >> 3) << 11 | (0xFC >> 2) << 5 | 0x18 >> 3);
    gPixelFormat = 0;
    EXPECT_EQ(pix16_PaletteColour(1, 2), (0x80 >> 3) << 10 | (0xFC >> 3) << 5 | 0x18 >> 3);
    // Palette numbers 4 and -1 must yield 0.
    EXPECT_EQ(pix16_PaletteColour(4, 2), 0);
    EXPECT_EQ(pix16_PaletteColour(-1, 2), 0);
    // The palettes are global, so entry 2 (bytes 6 to 8) is zeroed for later tests.
    gPalettes[1][6] = gPalettes[1][7] = gPalettes[1][8] = 0;
}

// The scale position s falls about 2.5 per unit of relation: 0.6 gives roughly 2.9994 - 1.4996 =
// 1.5.
TEST_F(ColourTest, RelationScale) {
    struct Case {
        float relation;
        int r, g, b;
    } cases[] = {
        {1.0f, 15, 15, 7},    // half of the friendliest colour
        {-2.0f, 0, 0, 0},     // never met
        {-1.5f, 0, 0, 0},
        {0.0f, 0, 4, 19},     // s = 2.9994: mostly the third colour
        {-1.0f, 30, 5, 5},    // s = 5.4988, held at 5: the fifth colour
        {0.6f, 15, 24, 9},    // half way between the first two
    };
    for (bool is555 : {false, true}) {
        gPixelFormat = is555 ? 0 : 1;
        for (const Case& c : cases)
            EXPECT_EQ(pix16_RelationBlend(c.relation), pix16_PackRgb(c.r, c.g, c.b)) << c.relation;
        EXPECT_EQ(pix16_OwnClanColour(), pix16_PackRgb(30, 30, 30));
    }
}
