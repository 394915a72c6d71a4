// The strategic screens' words as a player reads them in "glentool strat
// shot": each found whole with the shipped fonts where it belongs, and the
// cells of a line standing apart rather than running into each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/built_data.h"
#include "tools/tests/shot_text.h"
#include "tools/tests/tool_run.h"

namespace {

class StratShotLayout : public BuiltDataTest {
protected:
    // The shot of a new campaign's screen, and what --dump printed.
    ShotImage Shot(const std::string& screen, const char* campaign, std::string* dump = nullptr) {
        const std::string png = gDir->Path() + "/layout.png";
        std::string out;
        EXPECT_EQ(RunTool("strat shot " + screen + " " + png + " --dump" + campaign, &out), 0) << out;
        if (dump) *dump = out;
        return ShotImage(png);
    }
    // The runs of bright columns in rows [y0, y1) between x0 and x1, a run
    // ending at a gap of at least `gap` dark columns (a space inside a cell is
    // narrower): {first, last} of each.
    static std::vector<std::pair<int, int>> Cells(const ShotImage& shot, int x0, int x1, int y0, int y1, int gap) {
        std::vector<std::pair<int, int>> cells;
        int dark = gap;
        for (int x = x0; x < x1; ++x) {
            bool lit = false;
            for (int y = y0; y < y1 && !lit; ++y) lit = shot.Bright(x, y);
            if (!lit) {
                ++dark;
                continue;
            }
            if (dark >= gap) cells.push_back({x, x});
            cells.back().second = x;
            dark = 0;
        }
        return cells;
    }
    static std::string Describe(const std::vector<std::pair<int, int>>& cells) {
        std::ostringstream s;
        for (const auto& [a, b] : cells) s << " " << a << "-" << b;
        return s.str();
    }
    static constexpr int kCellGap = 14;  // a space between words is 8 or 9 dark columns
};

// Campaign two's armies table: a long home ("Northumberland") stands whole
// in the army's name and the home column, where the men and the neighbours'
// words leave room, and is cut only in the bound-for column at the row's
// end, so each row shows its eight cells apart and inside the row's outline.
TEST_F(StratShotLayout, TheArmiesTableKeepsEachCellInItsColumn) {
    const ShotImage shot = Shot("4", " --campaign 2");
    ASSERT_EQ(shot.width, 800);
    ShippedFonts fonts(gDir->Path() + "/text.png");
    const char* names[] = {"1st Northumberland Guard", "2nd Northumberland Guard"};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const int y = 153 + 20 * row;
        EXPECT_GE(fonts.Find(shot, names[row], 0, 60, y - 3, 240, y + 17).first, 0) << "the name is cut";
        EXPECT_GE(fonts.Find(shot, "Northumberland", 0, 400, y - 3, 520, y + 17).first, 0) << "the home is cut";
        // Inside the row outline's sides (x 60 and 719).
        const auto cells = Cells(shot, 63, 719, y, y + 14, kCellGap);
        EXPECT_EQ(cells.size(), 8u) << "cells at" << Describe(cells);
        if (!cells.empty()) {
            EXPECT_LT(cells.back().second, 716) << Describe(cells);
        }
    }
}

// The military screen of campaign two: each army panel's name keeps to its
// 132 pixels before its upkeep, and the recruits' count stands whole in its
// frame.
TEST_F(StratShotLayout, TheMilitaryPanelsNamesUpkeepAndRecruitsStandClear) {
    std::string dump;
    const ShotImage shot = Shot("10", " --campaign 2", &dump);
    ASSERT_EQ(shot.width, 800);
    // Two panels 174 apart, the first at x 82 of the screen: its name from
    // 4 on, cut to 132 pixels ("1st Northumberland Guard" is longer), and its
    // upkeep 139 on.  Nothing of the name past its field, and the upkeep
    // there.
    const auto header = Cells(shot, 60, 560, 110, 130, kCellGap);
    for (int panel = 0; panel < 2; ++panel) {
        SCOPED_TRACE(panel);
        const int x = 82 + 174 * panel;
        const auto beyond = Cells(shot, x + 4 + 132, x + 4 + 134, 110, 130, 1);
        EXPECT_TRUE(beyond.empty()) << "the name runs past its 132 pixels:" << Describe(header);
        EXPECT_FALSE(Cells(shot, x + 137, x + 160, 110, 130, 1).empty()) << "no upkeep:" << Describe(header);
    }

    // The recruits are the location's idle workers, the ninth job.
    const size_t jobs = dump.find("\njobs\t");
    ASSERT_NE(jobs, std::string::npos) << dump;
    std::istringstream fields(dump.substr(jobs + 6));
    int idle = -1;
    for (int k = 0; k <= 8; ++k) fields >> idle;
    ASSERT_GT(idle, 99) << "a count of three digits shows the fault";
    ShippedFonts fonts(gDir->Path() + "/text.png");
    const auto at = fonts.Find(shot, std::to_string(idle).c_str(), 16, 600, 120, 680, 200);
    EXPECT_GE(at.first, 0) << "the recruits' count " << idle << " is not drawn whole";
    // Nor over the spies' frame below it: that frame's top edge is the same,
    // pixel for pixel, as the scouts' frame's 50 rows lower.
    int differ = 0;
    for (int y = 179; y < 185; ++y)
        for (int x = 612; x < 660; ++x)
            for (int c = 0; c < 3; ++c) differ += shot.At(x, y)[c] != shot.At(x, y + 50)[c];
    EXPECT_EQ(differ, 0) << "the recruits' count runs over the spies' frame";
}

// A stores item held under the mouse on the military screen's store slots
// names itself in the tooltip; the other screens' goods icons (the town's
// stocks, the trade list, the stores table, the workforce screen's goods
// grid) have no tooltip of their own.
TEST_F(StratShotLayout, OnlyTheMilitaryStoreSlotsNameTheirGoodsInATooltip) {
    ShippedFonts fonts(gDir->Path() + "/text.png");
    const struct {
        const char* screen;
        const char* clicks;  // script lines before the hover
        int x, y;
        const char* name;
        bool named;
    } cases[] = {
        {"8", "", 613, 188, "Broadsword", false},     // goods 23 among the stocks
        {"11", "", 541, 236, "Timber", false},        // the trade list's first cell
        {"5", "", 118, 188, "Short sword", false},    // the stores table's second line
        {"9", "2 mouse 540 310\n3 button left down\n4 button left up\n", 550, 199, "Dirk", false},  // the goods grid
        {"10", "2 mouse 80 385\n3 button left down\n4 button left up\n", 136, 451, "Dirk", true},  // a store slot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.name);
        const std::string script = gDir->Path() + "/hover.txt";
        {
            std::ofstream out(script);
            out << c.clicks << "8 mouse " << c.x - 1 << " " << c.y << "\n9 mouse " << c.x << " " << c.y << "\n";
            out << "70 shot " << gDir->Path() << "/hover.png\n";
        }
        std::string out;
        ASSERT_EQ(RunTool("strat shot " + std::string(c.screen) + " " + gDir->Path() + "/last.png --input " + script, &out), 0)
            << out;
        const ShotImage shot(gDir->Path() + "/hover.png");
        ASSERT_EQ(shot.width, 800);
        // The box stands 30 pixels over the mouse, its text centred on it.
        const auto at = fonts.Find(shot, c.name, 11, c.x - 120, c.y - 40, c.x + 10, c.y - 10);
        EXPECT_EQ(at.first >= 0, c.named);
    }
}

// The workforce screen names the job of each of its ten boxes.
TEST_F(StratShotLayout, TheWorkforceBoxesCarryTheirJobsNames) {
    const ShotImage shot = Shot("9", "");
    ASSERT_EQ(shot.width, 800);
    ShippedFonts fonts(gDir->Path() + "/text.png");
    struct Label {
        const char* name;
        int x0, y0, x1, y1;  // where its box lies on the screen
    } labels[] = {
        {"Idle", 70, 100, 250, 220},        {"Builders", 290, 100, 470, 220}, {"Farmers", 55, 250, 150, 370},
        {"Quarrymen", 165, 250, 260, 370},  {"Miners", 165, 370, 260, 490},   {"Foresters", 55, 370, 150, 490},
        {"Bakers", 275, 250, 370, 370},     {"Armourers", 385, 250, 480, 370}, {"Jewellers", 385, 370, 480, 490},
        {"Tailors", 275, 370, 370, 490},
    };
    for (const Label& l : labels) {
        const auto at = fonts.Find(shot, l.name, 0, l.x0, l.y0, l.x1, l.y1);
        EXPECT_GE(at.first, 0) << l.name << " is not in its box";
    }
}

// The town status bar of campaign two's long "Northumberland": its status,
// people and money icons each stand clear of the colon and the words after
// them (at the columns of the layout the people's 16-pixel icon covered its
// colon and touched the number), and the name is whole.
TEST_F(StratShotLayout, TheTownBarsIconsStandClearOfTheirWords) {
    const ShotImage shot = Shot("10", " --campaign 2");
    ASSERT_EQ(shot.width, 800);
    ShippedFonts fonts(gDir->Path() + "/text.png");
    auto words = [&](int x) {  // the bar's orange words in column x
        for (int y = 19; y < 40; ++y) {
            const uint8_t* p = shot.At(x, y);
            if (p[0] > 160 && p[1] > 70 && p[1] < 200 && p[2] < 90) return true;
        }
        return false;
    };
    int lastRight = 0;
    for (int frame : {2262, 2263, 2266}) {
        SCOPED_TRACE(frame);
        int width = 0;
        const auto at = fonts.FindFrame(shot, frame, 17, 15, 600, 25, &width);
        ASSERT_GE(at.first, 0) << "the icon is not drawn whole";
        EXPECT_GT(at.first, lastRight) << "the icons' order";
        lastRight = at.first + width;
        EXPECT_FALSE(words(lastRight) || words(lastRight + 1)) << "the words touch the icon at " << lastRight;
        bool colon = false;
        for (int x = lastRight; x < lastRight + 8 && !colon; ++x) colon = words(x);
        EXPECT_TRUE(colon) << "no colon after the icon";
    }
    EXPECT_GE(fonts.Find(shot, "Northumberland", 8, 17, 15, 200, 25).first, 0) << "the name is cut";
}

// The location table's income column reads as a rate is written, "15%",
// under its header.
TEST_F(StratShotLayout, TheLocationTablesIncomeReadsAsAPercentage) {
    const ShotImage shot = Shot("2", "");
    ASSERT_EQ(shot.width, 800);
    ShippedFonts fonts(gDir->Path() + "/text.png");
    const auto header = fonts.Find(shot, "Income", 0, 600, 120, 760, 145);
    ASSERT_GE(header.first, 0) << "no income header";
    const auto rate = fonts.Find(shot, "15%", 0, header.first - 20, header.second + 10, header.first + 60, header.second + 40);
    EXPECT_GE(rate.first, 0) << "the rate is not under its header as 15%";
}

// The stores screen of campaign one: each goods amount of the first line
// stands apart from its neighbours (three-digit amounts such as "171" and
// "275" ran together), one figure a goods type the dump lists, and the
// second line is there too.
TEST_F(StratShotLayout, TheStoresAmountsStandApart) {
    std::string dump;
    const ShotImage shot = Shot("5", "", &dump);
    ASSERT_EQ(shot.width, 800);
    int held = 0;
    {
        std::istringstream lines(dump);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("goods\t", 0) == 0) {
                std::istringstream amounts(line.substr(6));
                int amount = 0;
                while (amounts >> amount) held += amount > 0;
            }
    }
    ASSERT_GT(held, 21) << "the location should fill the first line and start a second";
    ShippedFonts fonts(gDir->Path() + "/text.png");
    const auto name = fonts.Find(shot, "Skye", 1, 40, 100, 200, 160);
    ASSERT_GE(name.first, 0) << "no location name";
    // The amounts' row, below the goods icons; neighbours keep at least five
    // dark columns, wider than any gap inside a figure (a "1" leaves three).
    const int y = name.second + 10;
    const auto first = Cells(shot, name.first + 90, name.first + 650, y, y + 10, 5);
    EXPECT_EQ(first.size(), 21u) << "amounts at" << Describe(first);
    // Three-digit neighbours keep six dark columns at the least (they kept
    // four or five, which reads as one long figure).
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GE(first[i].first - first[i - 1].second - 1, 6) << "amounts at" << Describe(first);
    const auto second = Cells(shot, name.first, name.first + 650, y + 50, y + 60, 5);
    EXPECT_EQ(second.size(), size_t(held - 21)) << "amounts at" << Describe(second);
}

}  // namespace

namespace {

// The distinct colours of a rectangle of a shot, and the share of its
// pixels that are grey (no channel more than 24 from another).
struct RectLook {
    size_t colours = 0;
    double grey = 0.0;
};
RectLook LookOf(const ShotImage& shot, int x0, int y0, int w, int h) {
    std::vector<uint32_t> seen;
    int grey = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = shot.At(x, y);
            const uint32_t c = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            grey += hi - lo <= 24;
        }
    return {seen.size(), double(grey) / double(w * h)};
}

}  // namespace

// The trade screen shows each button as a picture of what it does, plain
// where the background carries it and chosen or greyed where the screen
// draws over it: the page tabs, the caravan filters, automatic trading on
// and off, the treasury, the wanted goods and, while browsing, the three
// transports; with an order begun, the transports greyed under the order
// and its empty carts.
TEST_F(StratShotLayout, TheTradeScreensButtonsArePictures) {
    const std::string script = gDir->Path() + "/order.txt", order = gDir->Path() + "/order.png";
    const std::string browsing = gDir->Path() + "/browse.png";
    {
        std::ofstream out(script);
        // Horses at panel (33, 398) of the caravan panel at (55, 83).
        out << "20 shot " << browsing << "\n30 mouse 88 481\n31 button left down\n33 button left up\n34 mouse 300 200\n50 shot " << order << "\n";
    }
    std::string out;
    ASSERT_EQ(RunTool("strat shot 11 " + gDir->Path() + "/last.png --input " + script, &out), 0) << out;
    const ShotImage browse(browsing), ordering(order);
    ASSERT_EQ(browse.width, 800);
    ASSERT_EQ(ordering.width, 800);
    const struct {
        const char* what;
        const ShotImage* shot;
        int x, y, w, h;
        bool greyed;
    } buttons[] = {
        // The trade panel at (514, 51).
        {"goods page tab", &browse, 522, 55, 33, 33, false},
        {"guard page tab", &browse, 559, 55, 33, 33, false},
        {"every caravan", &browse, 654, 55, 33, 33, false},
        {"buying", &browse, 690, 55, 33, 33, false},
        {"selling", &browse, 730, 55, 33, 33, false},
        {"automatic trading on", &browse, 536, 98, 60, 17, false},
        {"automatic trading off", &browse, 689, 98, 60, 17, false},
        {"treasury", &browse, 554, 181, 60, 35, false},
        // The first wanted goods from the screen's first drawing on.
        {"a wanted slot", &browse, 533, 122, 40, 24, false},
        // The caravan panel at (55, 83) while browsing, at (55, 355) under
        // the map with an order.
        {"horses", &browse, 63, 461, 50, 40, false},
        {"cattle", &browse, 118, 461, 50, 40, false},
        {"on foot", &browse, 173, 461, 50, 40, false},
        {"horses greyed", &ordering, 63, 462, 50, 40, true},
        {"cattle greyed", &ordering, 118, 462, 50, 40, true},
        {"on foot greyed", &ordering, 173, 462, 50, 40, true},
        {"an empty cart", &ordering, 107, 398, 26, 26, false},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.what);
        const RectLook look = LookOf(*b.shot, b.x, b.y, b.w, b.h);
        EXPECT_GE(look.colours, 12u) << "a flat box, no picture";
        if (b.greyed) EXPECT_GT(look.grey, 0.9);
        else EXPECT_LT(look.grey, 0.9);
    }
    // The chosen tab stands apart from its neighbour's plain look.
    int differ = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x) differ += browse.At(522 + x, 55 + y)[0] != browse.At(559 + x, 55 + y)[0];
    EXPECT_GT(differ, 500);
}

// The workforce screen's strip of nine graph views is nine buttons, each a
// picture, the present view's (the goods at start, button 8) pressed in and
// lit; automatic management shows its on and off switches in the panel's
// top corners, the chosen one bright, and marks its point with a small ring
// rather than a button.
TEST_F(StratShotLayout, TheWorkforceViewsAndAutomanagementArePictures) {
    // A second shot after button 1 (the goods in store) is pressed.
    const std::string script = gDir->Path() + "/view.txt", pressed = gDir->Path() + "/view1.png";
    const std::string start = gDir->Path() + "/start.png";
    {
        std::ofstream out(script);
        out << "3 shot " << start << "\n4 mouse 541 311\n5 button left down\n7 button left up\n8 mouse 300 200\n30 shot " << pressed << "\n";
    }
    std::string out;
    ASSERT_EQ(RunTool("strat shot 9 " + gDir->Path() + "/last.png --input " + script, &out), 0) << out;
    const ShotImage shot(start), other(pressed);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(other.width, 800);
    auto brightness = [&](int x0, int y0, int w, int h) {
        double sum = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) sum += shot.At(x, y)[0] + shot.At(x, y)[1] + shot.At(x, y)[2];
        return sum / (w * h);
    };
    // The strip at (529, 298); the start shows view 2, button 8.
    auto changed = [&](int b) {
        int n = 0;
        for (int y = 298; y < 324; ++y)
            for (int x = 529 + 25 * b; x < 554 + 25 * b; ++x) n += shot.At(x, y)[0] != other.At(x, y)[0];
        return n;
    };
    for (int b = 0; b < 9; ++b) {
        SCOPED_TRACE(b + 1);
        EXPECT_GE(LookOf(shot, 529 + 25 * b, 298, 25, 26).colours, 12u) << "no picture";
        EXPECT_GE(LookOf(other, 529 + 25 * b, 298, 25, 26).colours, 12u) << "no picture";
        // Only the two chosen in turn change their look.
        if (b == 0 || b == 7) EXPECT_GT(changed(b), 150);
        else EXPECT_EQ(changed(b), 0);
    }
    // The building panel at (522, 339): on at (7, 30), off at (145, 30),
    // each a triangle whose square corner is the panel's.
    auto share = [&](int x0, int y0, int channel) {
        int n = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x) {
                const uint8_t* p = shot.At(x, y);
                n += p[channel] > p[(channel + 1) % 3] + 30 && p[channel] > p[(channel + 2) % 3] + 30;
            }
        return n / 256.0;
    };
    EXPECT_GT(share(532, 372, 1), 0.5) << "the on switch is green";
    EXPECT_GT(share(742, 372, 0), 0.5) << "the off switch is red";
    EXPECT_GT(brightness(532, 372, 16, 16), brightness(742, 372, 16, 16) + 60) << "on is the chosen one";
    // The point's mark at (115, 104) of the panel: a ring in the triangle,
    // the triangle's dark all round it.
    EXPECT_GE(LookOf(shot, 637, 443, 13, 13).colours, 3u);
    for (const auto& [x, y] : {std::pair{655, 449}, {660, 452}, {630, 449}}) {
        const uint8_t* p = shot.At(x, y);
        EXPECT_LT(std::max({p[0], p[1], p[2]}), 80) << x << "," << y;
    }
}
