// The territories: their information files, the brush, the border test and
// what revealing a territory shows on the known-territory mask, and a
// territory changing hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/tests/clan_fixture.h"

namespace {

using Territories = ClanWorld;

// One record per territory of campaign one.
std::vector<uint8_t> InfoFile(const std::vector<std::array<uint32_t, 7>>& records) {
    std::vector<uint8_t> out;
    for (const auto& r : records)
        for (uint32_t v : r)
            for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
    return out;
}

std::vector<std::array<uint32_t, 7>> GoodRecords() {
    std::vector<std::array<uint32_t, 7>> r(CAMPAIGN1_LAST, {10, 20, 30, 15, 5, 25, 15});
    return r;
}

TEST_F(Territories, InformationIsReadIntoTheTable) {
    auto records = GoodRecords();
    records[4] = {700, 842, 1234, 711, 0, 842, 1};
    std::vector<uint8_t> file = InfoFile(records);
    territory_LoadInfoBytes("t.dta", file.data(), uint32_t(file.size()));
    const territory_record* t = territory_Get(5);
    EXPECT_EQ(t->centreX, 700);
    EXPECT_EQ(t->centreY, 842);
    EXPECT_EQ(t->pixelCount, 1234);
    EXPECT_EQ(t->maxX, 711);
    EXPECT_EQ(t->minX, 0);
    EXPECT_EQ(t->maxY, 842);
    EXPECT_EQ(t->minY, 1);
    EXPECT_EQ(t->seenBy[0], 1);
    EXPECT_EQ(territory_Get(62)->seenBy[0], 0);  // campaign two's stay untouched
    // The brush: 255 at the centre, falling to 0 at a distance of 25.
    const uint8_t* brush = territory_Brush();
    EXPECT_EQ(brush[25 * TERRITORY_BRUSH_PITCH + 25], 255);
    EXPECT_EQ(brush[25 * TERRITORY_BRUSH_PITCH + 35], 153);  // trunc(15 x 255 x 0.04)
    EXPECT_EQ(brush[25 * TERRITORY_BRUSH_PITCH + 0], 0);
    EXPECT_EQ(brush[0], 0);
}

TEST_F(Territories, BadInformationFilesAreFatalAndNameFileAndTerritory) {
    struct Case {
        const char* what;
        int territory;
        std::array<uint32_t, 7> record;
        const char* message;
    } cases[] = {
        {"centre off the map", 3, {712, 20, 30, 15, 5, 25, 15}, "territory 3: its centre is off the map"},
        {"box off the map", 4, {10, 20, 30, 15, 5, 843, 15}, "territory 4: its box is off the map"},
        {"box reversed", 5, {10, 20, 30, 4, 5, 25, 15}, "territory 5: its box is off the map or reversed"},
        {"more pixels than the map", 6, {10, 20, 712 * 843 + 1, 15, 5, 25, 15}, "territory 6: it has more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto records = GoodRecords();
        records[size_t(c.territory - 1)] = c.record;
        std::vector<uint8_t> file = InfoFile(records);
        EXPECT_FATAL(territory_LoadInfoBytes("bad.dta", file.data(), uint32_t(file.size())), c.message);
    }
    std::vector<uint8_t> file = InfoFile(GoodRecords());
    file.pop_back();
    EXPECT_FATAL(territory_LoadInfoBytes("short.dta", file.data(), uint32_t(file.size())),
                 "\"short.dta\", territory 1: 1707 bytes where 61 records of 28");
}

TEST_F(Territories, BuildingTheInformationMeasuresTheLayer) {
    // 4 x 3 cells: territory 1 at (0,0) (1,0) (0,1); territory 2 at (3,2).
    std::vector<uint8_t> layer = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2};
    std::vector<uint8_t> out(CAMPAIGN1_LAST * TERRITORY_INFO_RECORD);
    EXPECT_EQ(territory_BuildInfo(layer.data(), 4, 3, 0, out.data(), uint32_t(out.size())), 2);
    auto word = [&](int t, int field) {
        const uint8_t* b = out.data() + (t - 1) * TERRITORY_INFO_RECORD + 4 * field;
        return uint32_t(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
    };
    const uint32_t one[7] = {0, 0, 3, 1, 0, 1, 0};  // centre (1/3, 1/3) truncated
    const uint32_t two[7] = {3, 2, 1, 3, 3, 2, 2};
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(word(1, f), one[f]) << f;
        EXPECT_EQ(word(2, f), two[f]) << f;
    }
    // 59 territories without pixels, and not 61 found.
    std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 60u);
    EXPECT_NE(warnings.front().find("Zero size territory"), std::string::npos);
    EXPECT_NE(warnings.back().find("Illegal territory Number"), std::string::npos);
}

TEST(BorderPixel, MeanOfTheNeighboursOnTheLayer) {
    std::vector<uint8_t> layer(9, 5);
    EXPECT_EQ(mapView_IsBorderPixel(layer.data(), 3, 3, 1, 1), 0);
    layer[0] = 13;  // one neighbour 8 higher lifts the mean by one
    EXPECT_EQ(mapView_IsBorderPixel(layer.data(), 3, 3, 1, 1), 1);
    // Off the layer nothing is read: a corner's three neighbours decide.
    layer.assign(4, 7);
    EXPECT_EQ(mapView_IsBorderPixel(layer.data(), 2, 2, 1, 1), 0);
    layer[0] = 10;
    EXPECT_EQ(mapView_IsBorderPixel(layer.data(), 2, 2, 1, 1), 1);
}

// A map 40 wide and 51 high, so that only row 25 takes the brush: territory
// 2 in the last ten columns and one lone cell at column 3 of row 25, the
// rest territory 5.
class Reveal : public ClanWorld {
protected:
    static constexpr int kW = 40, kH = 51;
    void SetUp() override {
        ClanWorld::SetUp();
        std::vector<uint8_t> map(size_t(kW * kH), 5);
        for (int y = 0; y < kH; ++y)
            for (int x = 30; x < kW; ++x) map[size_t(y * kW + x)] = 2;
        map[size_t(25 * kW + 3)] = 2;
        UseMap(kW, kH, map);
        for (int t : {1, 2, 5}) {
            territory_record* r = territory_Get(t);
            r->minX = 0, r->maxX = kW - 1, r->minY = 0, r->maxY = kH - 1;
        }
        territory_BuildBrush();
        clan_InitTable();
        gStrat.currentClan = 5;
    }
};

TEST_F(Reveal, BorderPixelsFadeInABandClippedToTheMap) {
    territory_Reveal(2, TERRITORY_REVEAL_RADIUS);
    // Row 25 holds the only border cells that take the brush: the lone cell
    // at column 3 and the edge of the block at column 30.  Each fade is cut
    // at the map's sides; nothing runs past the last column onto the next
    // row's first cells, nor before the first.
    const uint8_t* brush = territory_Brush();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int expect = 0;
            for (int bx : {3, 30}) {
                int r = y - 25 + 25, c = x - bx + 25;
                if (r >= 0 && r < 50 && c >= 0 && c < 50)
                    expect = std::max(expect, int(brush[r * TERRITORY_BRUSH_PITCH + c]));
            }
            if (mLayers[MAP_LAYER_TERRITORY][size_t(y * kW + x)] == 2) expect = 255;
            ASSERT_EQ(Mask(x, y), expect) << x << "," << y;
        }
    EXPECT_GT(Mask(0, 25), 0);
    // Seen by the player's clan, which now knows how clan 2 stands.
    EXPECT_EQ(territory_Get(2)->seenBy[5], 1);
    EXPECT_FLOAT_EQ(clan_Get(5)->relation[1], 0.0f);
}

TEST_F(Reveal, TerritoryOneShowsOnlyItsOwnCells) {
    std::vector<uint8_t>& map = mLayers[MAP_LAYER_TERRITORY];
    for (uint8_t& cell : map)
        if (cell == 2) cell = 1;
    territory_Reveal(1, TERRITORY_REVEAL_RADIUS);
    int shown = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool own = map[size_t(y * kW + x)] == 1;
            EXPECT_EQ(Mask(x, y), own ? 255 : 0) << x << "," << y;
            shown += own;
        }
    EXPECT_EQ(shown, 10 * kH + 1);
}

TEST_F(Reveal, RebuildingShowsWhatTheClanHasMet) {
    for (float& r : clan_Get(5)->relation) r = RELATION_UNMET;
    clan_Get(5)->relation[4] = RELATION_SELF;
    clan_Get(2)->relation[4] = -0.4f;
    territory_RebuildKnownMask(5);
    EXPECT_EQ(Mask(39, 0), 0);        // territory 2 unmet, out of reach of 5's fade
    EXPECT_EQ(Mask(39, 50), 0);
    EXPECT_GT(Mask(31, 25), 0);       // within it
    EXPECT_EQ(Mask(10, 10), 255);     // its own
    EXPECT_EQ(territory_Get(2)->seenBy[5], 0);
    EXPECT_EQ(territory_Get(5)->seenBy[5], 1);
    EXPECT_EQ(territory_Get(5)->seenBy[2], 1);  // clan 2 has met 5
    EXPECT_EQ(territory_Get(62)->seenBy[5], 1); // the other campaign's count as seen
    EXPECT_EQ(territory_Get(62)->seenBy[62], 0);
}

}  // namespace

// A territory changing hands: the rings, the locations in it, and the
// player told of a loss or a gain only.
TEST_F(Territories, ChangingOwnerMovesTheRingAndTheLocationsAndTellsThePlayer) {
    clan_InitTable();
    gStrat.currentClan = 5;
    event_ResetQueue();
    loc_eco* home = new loc_eco("Home", 0, 5, loc_Position{10, 10, 5}, 100.0f, 50.0f, loc_TradeExperience{}, nullptr);
    loc_eco* there = new loc_eco("There", 0, 9, loc_Position{20, 20, 9}, 100.0f, 50.0f, loc_TradeExperience{}, home);
    loc_MakeCurrent(home);
    const struct {
        const char* what;
        int clan, territory;
        int owner5, owner9;      // territories clans 5 and 9 hold after
        uint8_t thereClan;
        int pages;
        int32_t kind;            // of the last page
    } steps[] = {
        {"the player takes 9", 5, 9, 2, 0, 5, 1, 38},
        {"again: nothing", 5, 9, 2, 0, 5, 1, 38},
        {"clan 12 takes it from him", 12, 9, 1, 0, 12, 2, 20},
        {"clan 9 takes it back: not his", 9, 9, 1, 1, 9, 2, 20},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        territory_ChangeOwner(s.clan, s.territory);
        EXPECT_EQ(territory_Get(s.territory)->owner, s.clan);
        EXPECT_EQ(clan_TerritoryCount(5), s.owner5);
        EXPECT_EQ(clan_TerritoryCount(9), s.owner9);
        EXPECT_EQ(there->clan, s.thereClan);
        EXPECT_EQ(home->clan, 5);
        ASSERT_EQ(gEventQueue.count, s.pages);
        EXPECT_EQ(gEventPages[s.pages - 1].category, 1);
        EXPECT_EQ(gEventPages[s.pages - 1].kind, s.kind);
    }
    // The player's ring holds exactly his territories.
    const clan_record* player = clan_Get(5);
    int walked = 0;
    const territory_node* n = player->territories;
    do {
        ++walked;
        n = n->next;
    } while (n && n != player->territories && walked < 10);
    EXPECT_EQ(walked, 1);
    event_ResetQueue();
}
