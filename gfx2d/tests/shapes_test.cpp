// Lines, rectangles, grids, circles and quarter rings: the cases that pin
// the stepping down, and small golden images on both pixel forms.
#include <string>

#include "gfx2d/colour.h"
#include "gfx2d/marker.h"
#include "gfx2d/shapes.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "gfx2d/tests/golden.h"

namespace {

// Differs from 0, which Image() shows as '.', so a written pixel stands out from the background.
// Written() and Image() compare the raw value in both pixel forms, so the shapes must store the
// colour unconverted.
constexpr uint16_t kInk = 0x1234;

class ShapesTest : public Gfx2dTest {
protected:
    // Zoom 1 makes the marker offset 0. Circles and centred blits are shifted by that offset, so a
    // zoom left over from elsewhere would move them away from their expected places.
    void Start(int w, int h, bool is555) {
        StartScreen(w, h, is555);
        draw2d_SetMarkerZoom(1.0f);
    }
    std::string Image() { return ImageText(Screen(), {{0, '.'}, {kInk, '#'}}); }
    // The points written, in the order of a scan.
    std::vector<std::pair<int, int>> Written() {
        std::vector<std::pair<int, int>> points;
        // Rows run outermost, so expected lists are sorted by y and then x, whatever order the
        // pixels were drawn in: the line that climbs from (5, 5) is listed from (5, 2) down.
        for (int y = 0; y < Screen()->height; ++y)
            for (int x = 0; x < Screen()->width; ++x)
                if (Pixel(Screen(), x, y) == kInk) points.push_back({x, y});
        return points;
    }
};

using Points = std::vector<std::pair<int, int>>;

}  // namespace

// dx and dy are extents, and the longer one gives the number of points: 10,3 writes ten, from x 0
// to 9. The other axis moves by a fraction, cut towards zero: at x 3 the offset 0.9 still gives
// row 0, at x 4 the offset 1.2 gives row 1. For -2,4 the x offsets 0, -0.5, -1 and -1.5 count as
// 0, 0, -1 and -1, hence columns 2, 2, 1, 1.
TEST_F(ShapesTest, LinesStepInSixteenSixteenAndLeaveTheEndPoint) {
    struct Case {
        int16_t x, y, dx, dy;
        Points points;
    } cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}}},
        {5, 5, 0, -4, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {3, 1, -3, 0, {{1, 1}, {2, 1}, {3, 1}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {2, 0, -2, 4, {{2, 0}, {2, 1}, {1, 2}, {1, 3}}},  // dx < 0 steps left, y major
        {4, 4, 0, 0, {}},
        {-2, 1, 4, 0, {{0, 1}, {1, 1}}},  // clipped at the left edge
    };
    for (bool is555 : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.dx << "," << c.dy << (is555 ? " 555" : " 565"));
            Start(12, 8, is555);
            draw2d_DrawLine(Screen(), c.x, c.y, c.dx, c.dy, kInk, nullptr);
            EXPECT_EQ(Written(), c.points);
            // Closes this case's screen so that the next Start() opens a fresh one. The framework
            // runs TearDown() once more after the body, so it has to bear a second call in a row.
            TearDown();
        }
}

TEST_F(ShapesTest, LinesKeepToTheSurfaceAndToAClipRectangle) {
    Start(200, 20, false);
    int16_t panel;
    // The panel takes columns 50 to 149 of the screen. It shares the parent's rows, so a line that
    // overran it would show up in the parent's pixels, which Written() scans.
    draw2d_CreateSubSurface(&panel, Screen(), 0.25f, 0.0f, 0.75f, 1.0f, 0, 0);
    ASSERT_EQ(gSurfaces[panel].width, 100);
    draw2d_DrawLine(&gSurfaces[panel], 0, 0, 300, 0, kInk, nullptr);
    EXPECT_EQ(Written().size(), 100u);
    EXPECT_EQ(Written().back(), (std::pair<int, int>{50 + 99, 0}));

    // Inclusive bounds; a rectangle larger than the surface is cut to it.
    const draw2d_ClipRect clip{2, 5, 1, 30};
    // The clip lists left, right, top and bottom. Columns 2 to 5 of row 3 remain, which are 52 to
    // 55 on the screen.
    draw2d_DrawLine(&gSurfaces[panel], 0, 3, 20, 0, kInk, &clip);
    draw2d_DrawLine(&gSurfaces[panel], 0, 0, 0, 100, kInk, &clip);  // x 0 is outside
    // Row 0 still holds the 100 points of the first line, so only row 3 is compared. Had the clip
    // let the vertical line through, {50, 3} would appear here as well.
    Points row3;
    for (auto p : Written())
        if (p.second == 3) row3.push_back(p);
    EXPECT_EQ(row3, (Points{{52, 3}, {53, 3}, {54, 3}, {55, 3}}));
    const draw2d_ClipRect wide{-50, 500, -50, 500};
    // Starts ten rows above the panel in its last column, 99, which is screen column 149. The line
    // must still reach the bottom row, 19, while column 150, outside the panel, stays 0.
    draw2d_DrawLine(&gSurfaces[panel], 99, -10, 0, 100, kInk, &wide);
    EXPECT_EQ(Pixel(Screen(), 149, 19), kInk);
    EXPECT_EQ(Pixel(Screen(), 150, 19), 0);
}

// The images fix how sizes are counted. A rect of 10 by 5 from (1, 1) ends on (11, 6), so its
// outline spans 11 by 6 pixels. A fill of -3 by -2 from (8, 6) covers exactly 3 by 2 pixels,
// columns 6 to 8 and rows 5 to 6. The grid's last two numbers are steps, not cell counts: steps 3
// and 2 over 9 by 6 put lines at x 0, 3, 6, 9 and y 0, 2, 4, 6. The circle's lowest row would be
// 8, so the surface cuts it off.
TEST_F(ShapesTest, GoldenShapesOnBothForms) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*draw)(surface_type*);
        std::string golden;
    } cases[] = {
        {"rect touches its four corners", [](surface_type* s) { draw2d_DrawRect(s, 1, 1, 10, 5, kInk); },
         Rows({"............", ".###########", ".#.........#", ".#.........#", ".#.........#", ".#.........#",
               ".###########", "............"})},
        {"fillrect in the directions of the signs", [](surface_type* s) { draw2d_FillRect(s, 8, 6, -3, -2, kInk); },
         Rows({"............", "............", "............", "............", "............", "......###...",
               "......###...", "............"})},
        {"grid of 3 by 2", [](surface_type* s) { draw2d_DrawGrid(s, 0, 0, 9, 6, 3, 2, kInk); },
         Rows({"##########..", "#..#..#..#..", "##########..", "#..#..#..#..", "##########..", "#..#..#..#..",
               "##########..", "............"})},
        {"grid with a zero step draws the outline", [](surface_type* s) { draw2d_DrawGrid(s, 0, 0, 4, 2, 0, 0, kInk); },
         Rows({"#####.......", "#...#.......", "#####.......", "............", "............", "............",
               "............", "............"})},
        {"circle of radius 4", [](surface_type* s) { draw2d_DrawCircle(s, 5, 4, kInk, 4); },
         Rows({".....#......", "...#####....", "..##...##...", "..#.....#...", ".##.....##..", "..#.....#...",
               "..##...##...", "...#####...."})},
        {"circle of radius 3 draws nothing", [](surface_type* s) { draw2d_DrawCircle(s, 5, 4, kInk, 3); },
         Rows({"............", "............", "............", "............", "............", "............",
               "............", "............"})},
    };
    for (bool is555 : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (is555 ? " 555" : " 565"));
            Start(12, 8, is555);
            c.draw(Screen());
            EXPECT_EQ(Image(), c.golden);
            TearDown();
        }
}

TEST_F(ShapesTest, MarkersMoveUpAndLeftAsTheMapZoomsOut) {
    Start(16, 16, false);
    EXPECT_EQ(draw2d_MarkerOffset(), 0);
    draw2d_SetMarkerZoom(0.25f);
    EXPECT_EQ(draw2d_MarkerOffset(), 2);
    draw2d_DrawCircle(Screen(), 8, 8, kInk, 4);
    EXPECT_EQ(Pixel(Screen(), 6, 2), kInk);  // top of the circle at (8 - 2, 8 - 2 - 4)
    // Two rows above the shifted centre (6, 6), inside the hollow of the outline: the circle is
    // not filled.
    EXPECT_EQ(Pixel(Screen(), 6, 4), 0);

    // The centred blit: a 4 x 2 frame centred on (8, 8) less the offset.
    Fill(Screen(), 0);
    LoadResident({Art(4, 2, kInk)});
    // The centre becomes (6, 6). Half of 4 by 2 is taken off, which puts the frame's top left
    // pixel at (4, 5).
    draw2d_BlitSpriteCentred(Screen(), 8, 8, 0);
    EXPECT_EQ(Written(), (Points{{4, 5}, {5, 5}, {6, 5}, {7, 5}, {4, 6}, {5, 6}, {6, 6}, {7, 6}}));
    // The zoom belongs to no surface and outlives this screen, so it is put back for whatever runs
    // next.
    draw2d_SetMarkerZoom(1.0f);
}

TEST_F(ShapesTest, QuarterRingsTintTowardsTheirCorner) {
    // A ring of thickness 2 outside radius 3 in a 6 x 6 rectangle, each
    // quadrant on its own corner; halved background 0x0842 plus the tint.
    for (bool is555 : {false, true}) {
        const uint16_t back = is555 ? 0x0842 : 0x1084, tint = pix16_PackRgb(1, 1, 1);
        // Halving shifts the whole pixel, and the mask clears the bits that fall from one channel
        // into the next: 0x1084 becomes 0x0842 in 565, 0x0842 becomes 0x0421 in 555. The same tint
        // goes into this sum and into the draw call.
        const uint16_t tinted = uint16_t(((back >> 1) & (is555 ? 0x3DEF : 0x7BEF)) + tint);
        // From quadrant 0 to 3 the arcs bend round the lower right, lower left, upper left and
        // upper right corner.
        const std::string golden[4] = {
            Rows({"........", "........", "........", "....###.", "...####.", "...##...", "...##...", "..##...."}),
            Rows({"........", "........", "........", "..###...", "..####..", "....##..", "....##..", ".....##."}),
            Rows({"........", ".....##.", "....##..", "....##..", "..####..", "..###...", "........", "........"}),
            Rows({"........", "..##....", "...##...", "...##...", "...####.", "....###.", "........", "........"}),
        };
        const Legend legend{{back, '.'}, {tinted, '#'}};
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(testing::Message() << "quadrant " << q << (is555 ? " 555" : " 565"));
            Start(8, 8, is555);
            // Tinting halves what is already there, so each quadrant needs an untouched
            // background; a second pass over the same pixels would halve them again.
            Fill(Screen(), back);
            draw2d_TintQuarterRing(Screen(), q, 2.0f, 3.0f, 1, 7, 1, 7, tint);
            EXPECT_EQ(ImageText(Screen(), legend), golden[q]);
            TearDown();
        }
    }
}

TEST_F(ShapesTest, QuarterRingsOffTheSurfaceAreCut) {
    Start(8, 8, false);
    // These three calls strain the inputs in turn: a rectangle far larger than the 8 x 8 surface,
    // radii of 1e30 that no int can hold, and quadrant 4, one past the 0 to 3 used above. No image
    // is pinned; the calls must return, and between them change at least one pixel.
    draw2d_TintQuarterRing(Screen(), 0, 150.0f, 0.0f, -100, 100, -100, 100, 0x0001);
    draw2d_TintQuarterRing(Screen(), 2, 1e30f, 1e30f, -100, 100, -100, 100, 0x0001);
    draw2d_TintQuarterRing(Screen(), 4, 3.0f, 1.0f, 0, 7, 0, 7, 0x0001);
    int tinted = 0;
    for (auto y = 0; y < 8; ++y)
        for (auto x = 0; x < 8; ++x) tinted += Pixel(Screen(), x, y) != 0;
    EXPECT_GT(tinted, 0);
}
