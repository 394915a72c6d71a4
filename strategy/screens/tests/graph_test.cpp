// The economy graph: its scale, the kinds' lines, the view buttons and the
// drawing of a curve that dips below the axis.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/loc_stock.h"

namespace map_test {
namespace {

class Graph : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        gEcoForecast = eco_Forecast{};
        eco_SetForecastHorizon(5);
        rmScreen_GraphSetColours();
        gGraphType = 0;
        gWorkforceMapMode = 2;
        mTown = AddLocation("Town", 1, 5, 5);
    }
    void TearDown() override {
        rmScreen_GraphClear();
        gGraphType = 0;
        gWorkforceMapMode = 2;
        eco_SetForecastHorizon(ECO_HORIZON_MAX);
        PanelTest::TearDown();
    }
    std::vector<int> Types() const {
        std::vector<int> t;
        for (int i = 0; i < gGraph.lineCount; ++i) t.push_back(gGraph.lines[i].type);
        return t;
    }
    loc_eco* mTown = nullptr;
};

// Type 12 is the food total.
TEST_F(Graph, TheScaleIsTheNextStepOfFiftyAboveThePeakWithTheFloatFactorBelowAFiftieth) {
    // The forecast holds each day's value less today's.
    struct Case {
        float today;
        float changeOnDay2;
        float yMaximum;
    } cases[] = {
        {50.0f, 0.0f, 50.0f},    // 50 x 0.02f stays below 1
        {50.5f, 0.0f, 100.0f},
        {0.0f, 0.0f, 50.0f},
        {-30.0f, 0.0f, 50.0f},   // a negative amount counts as 0
        {40.0f, 10.5f, 100.0f},  // the peak of the running sum, not today's amount
        {149.0f, -100.0f, 150.0f},
    };
    for (const Case& c : cases) {
        rmScreen_GraphClear();
        gEcoForecast = eco_Forecast{};
        mTown->foodTotal = c.today;
        for (int d = 2; d <= 5; ++d) gEcoForecast.curves[12][d] = c.changeOnDay2;
        rmScreen_GraphAddLine(mTown, 12);
        EXPECT_EQ(gGraph.yMaximum, c.yMaximum) << c.today << " " << c.changeOnDay2;
        ASSERT_EQ(gGraph.lineCount, 1);
        EXPECT_EQ(gGraph.days, 5);
        EXPECT_EQ(gGraph.lines[0].curve[0], c.today);
        EXPECT_EQ(gGraph.lines[0].curve[5], c.today + c.changeOnDay2);
    }
}

TEST_F(Graph, ALaterLineOnlyRaisesTheScaleAndAFreshGraphStartsItAgain) {
    mTown->foodTotal = 120.0f;
    rmScreen_GraphAddLine(mTown, 12);
    mTown->stock10 = 10.0f;  // type 0 is goods 10
    rmScreen_GraphAddLine(mTown, 0);
    EXPECT_EQ(gGraph.yMaximum, 150.0f);
    rmScreen_GraphRemoveType(12);
    rmScreen_GraphRemoveType(0);
    rmScreen_GraphAddLine(mTown, 0);
    EXPECT_EQ(gGraph.yMaximum, 50.0f);
}

TEST_F(Graph, ATypeOutsideTheSeriesReadsNothing) {
    gEcoForecast.curves[0][1] = 500.0f;
    gEcoForecast.curves[0][2] = 500.0f;
    for (int type : {-1, 20, 99}) {
        rmScreen_GraphClear();
        rmScreen_GraphAddLine(mTown, type);
        ASSERT_EQ(gGraph.lineCount, 1) << type;
        for (int i = 0; i <= gGraph.days; ++i) EXPECT_EQ(gGraph.lines[0].curve[i], 0.0f) << type;
        EXPECT_EQ(gGraph.yMaximum, 50.0f);
    }
}

// The shipped texts as they stand in the source (the words read here have
// no escapes).
std::map<int, std::string> ShippedNames() {
    std::ifstream file(std::string(GLEN_SOURCE_DIR) + "/data/textdb.txt");
    EXPECT_TRUE(file.good()) << "data/textdb.txt";
    std::map<int, std::string> texts;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        int id = 0, form = 0;
        const size_t open = line.find('"'), close = line.rfind('"');
        if (line.empty() || line[0] == '#' || !(in >> id >> form) || close <= open) continue;
        texts[id] = line.substr(open + 1, close - open - 1);
    }
    return texts;
}

// The produced goods 0-20 by the names their icons show.
const char* const kProducedGoodsNames[] = {"Timber", "Stone",  "Iron ore", "Silver",  "Slate",   "Cattle", "Sheep",
                                           "Horses", "Hides",  "Fleece",   "Grain",   "Turnips", "Meat",   "Milk",
                                           "Clothing", "Jewels", "Gold",   "Bread",   "Cheese",  "Ale",    "Salted fish"};

// A value's name, its end marker (the goods icon 2170 + goods) and the
// amount it plots all speak of the same goods: every store holds a
// different amount, and each type's curve starts at the amount of the
// goods its marker and name show.
TEST_F(Graph, EachValueIsNamedAndMarkedAsTheGoodsItPlots) {
    LoadTextDb(MakeTextDb(ShippedNames()));
    for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(mTown, g) = float(100 + g);
    mTown->foodTotal = 5000.0f;
    mTown->strongholdsCompleted = 3;
    int goodsValues = 0;
    for (int type = 0; type < RM_GRAPH_TYPES; ++type) {
        rmScreen_GraphClear();
        rmScreen_GraphAddLine(mTown, type);
        ASSERT_EQ(gGraph.lineCount, 1);
        const std::string name = gGraph.lines[0].name;
        const float today = gGraph.lines[0].curve[0];
        const int marked = rmScreen_GraphMarker(type) - 2170;
        SCOPED_TRACE(std::to_string(type) + " " + name);
        if (today >= 100.0f && today < float(100 + GOODS_PRODUCED_COUNT)) {
            const int goods = int(today) - 100;
            ASSERT_LT(size_t(goods), std::size(kProducedGoodsNames));
            EXPECT_EQ(name, kProducedGoodsNames[goods]);
            EXPECT_EQ(marked, goods);
            ++goodsValues;
        } else if (today == 5000.0f) {
            EXPECT_EQ(name, "Food");
            EXPECT_GE(marked, GOODS_FOOD_1);  // a food's icon
            EXPECT_LE(marked, GOODS_FOOD_4);
        } else if (today == 3.0f) {
            EXPECT_EQ(name, "Strongholds");
        } else {
            float equipment = 0.0f;
            for (int g = GOODS_EQUIPMENT_FIRST; g <= GOODS_EQUIPMENT_LAST; ++g) equipment += float(100 + g);
            EXPECT_EQ(today, equipment);
            EXPECT_EQ(name, "Equipment");
        }
    }
    EXPECT_EQ(goodsValues, 17);  // goods 0 to 16, each once
}

// A kind's title over the graph names what its button's tooltip promised.
TEST_F(Graph, EachKindsTitleIsWhatItsButtonSays) {
    std::map<int, std::string> texts = ShippedNames();
    for (int kind = 2; kind <= 7; ++kind) {
        std::string tip = texts[168 + kind], title = texts[745 + kind];
        ASSERT_EQ(tip.rfind("Graph: ", 0), 0u) << tip;
        tip = tip.substr(7);
        for (std::string* t : {&tip, &title})
            for (char& ch : *t) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(title, tip) << "kind " << kind;
    }
}

TEST_F(Graph, KindThreeAddsOnlyItsFirstFiveTypesAndRemovingItEmptiesTheGraph) {
    rmScreen_GraphAddKind(mTown, 3);
    EXPECT_EQ(Types(), (std::vector<int>{0, 2, 3, 1, 5}));
    rmScreen_GraphRemoveKind(3);
    EXPECT_EQ(gGraph.lineCount, 0);
    // Removing one type closes the gap.
    rmScreen_GraphAddKind(mTown, 4);
    rmScreen_GraphRemoveType(6);
    EXPECT_EQ(Types(), (std::vector<int>{8, 7, 4, 18}));
}

TEST_F(Graph, TheButtonsChooseKindsAndViewsAndTheCurrentKindAgainChangesNothing) {
    rmScreen_GraphSelectKind(4);
    EXPECT_EQ(gWorkforceMapMode, 1);
    EXPECT_EQ(gGraphType, 4);
    EXPECT_EQ(gPanels[PANEL_GRAPH_AREA].redraw, 1);
    const float* first = gGraph.lines[0].curve;
    gPanels[PANEL_GRAPH_AREA].redraw = 0;
    rmScreen_GraphSelectKind(4);
    EXPECT_EQ(gGraph.lines[0].curve, first);
    EXPECT_EQ(gPanels[PANEL_GRAPH_AREA].redraw, 0);
    EXPECT_EQ(Types(), (std::vector<int>{8, 7, 6, 4, 18}));

    rmScreen_GraphSelectKind(6);
    EXPECT_EQ(Types(), (std::vector<int>{13, 5, 4}));
    EXPECT_EQ(gPanels[PANEL_GRAPH_AREA].redraw, 1);

    // The goods grid and the minimap take the kind's lines with them, so
    // the next kind shows only its own.
    rmScreen_GraphSelectKind(8);
    EXPECT_EQ(gWorkforceMapMode, 2);
    EXPECT_EQ(gGraphType, 0);
    EXPECT_EQ(gGraph.lineCount, 0);
    rmScreen_GraphSelectKind(2);
    EXPECT_EQ(Types(), (std::vector<int>{9, 10, 11}));
    rmScreen_GraphSelectKind(9);
    EXPECT_EQ(gWorkforceMapMode, 0);
    gPanels[PANEL_GRAPH_AREA].redraw = 0;
    rmScreen_GraphSelectKind(9);
    EXPECT_EQ(gPanels[PANEL_GRAPH_AREA].redraw, 0);
}

TEST_F(Graph, ANewOrLoadedCampaignForgetsTheLinesWithoutTouchingTheOldHeap) {
    rmScreen_GraphAddKind(mTown, 3);
    rmScreen_GraphSetColours();
    EXPECT_EQ(gGraph.lineCount, 0);
    EXPECT_EQ(gGraph.lines[0].curve, nullptr);
}

TEST_F(Graph, TheColoursFollowThePixelForm) {
    gPixelFormat = 1;
    rmScreen_GraphSetColours();
    EXPECT_EQ(rmScreen_GraphColour(0), uint16_t(30 << 11 | 50 << 5 | 1));
    gPixelFormat = 0;
    rmScreen_GraphSetColours();
    EXPECT_EQ(rmScreen_GraphColour(0), uint16_t(30 << 10 | 25 << 5 | 1));
    EXPECT_EQ(rmScreen_GraphColour(20), 0);
    gPixelFormat = 1;
}

// Food (type 12, marker 2187, a font 16 glyph here) from 10 down to -10 on
// day 1 and up to 20 on day 3: drawn down to the axis, marked under it,
// resumed, and marked again at the end.
TEST_F(Graph, ACurveBelowZeroIsDrawnToTheAxisAndMarkedThere) {
    mTown->foodTotal = 10.0f;
    const float sinceToday[6] = {0.0f, -20.0f, -20.0f, 10.0f, 10.0f, 10.0f};
    for (int d = 1; d <= 5; ++d) gEcoForecast.curves[12][d] = sinceToday[d];
    gEcoForecast.curves[12][0] = 99.0f;  // the last step's start, no change
    rmScreen_GraphAddLine(mTown, 12);
    ASSERT_EQ(gGraph.yMaximum, 50.0f);
    rmScreen_GraphDraw(ViewSurface());
    const uint16_t marker = Glyph(16), line = rmScreen_GraphColour(12);
    // Day 1 ends at x = 10 + 37: the marker one to the left of it.
    EXPECT_EQ(ViewPixel(46, 196), marker);
    // Nothing of the line under the axis while the curve stays there (the
    // rise on day 3 starts from the point below).
    for (int y = 195; y < 230; ++y)
        for (int x = 10; x < 84; ++x) ASSERT_NE(ViewPixel(x, y), line) << x << "," << y;
    int lineInColumn = 0;
    for (int y = 150; y < 195; ++y) lineInColumn += ViewPixel(20, y) == line;
    EXPECT_GE(lineInColumn, 2) << "two lines, one a pixel above the other";
    // The end: 194 - 3.4 x 20 = 126, the marker 8 higher.
    EXPECT_EQ(ViewPixel(197, 118), marker);
    // The axes and a tick of each.
    EXPECT_EQ(ViewPixel(9, 100), RM_GRAPH_AXIS_COLOUR);
    EXPECT_EQ(ViewPixel(150, 194), RM_GRAPH_AXIS_COLOUR);
    EXPECT_EQ(ViewPixel(7, 24), RM_GRAPH_AXIS_COLOUR);
    EXPECT_EQ(ViewPixel(25, 196), RM_GRAPH_AXIS_COLOUR);
}

}  // namespace
}  // namespace map_test
