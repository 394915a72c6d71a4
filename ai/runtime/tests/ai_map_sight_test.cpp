// Line of sight: the table of rays, the cells one viewer cell sees over the
// ground, and the rings that turn viewer cells into visibility counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_sight.h"
#include "ai/runtime/tests/ai_map_fixture.h"

namespace {

ai_map_cell& SightCell(int x, int y) { return aiMap_Cells()[y * kAiMapSize + x]; }
void SetHeight(int x, int y, float aiUnits) { SightCell(x, y).height = static_cast<int32_t>(aiUnits * 65536.0f); }

// Every cell of the grid at one height, in AI units.
void Level(float aiUnits) {
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) SetHeight(x, y, aiUnits);
}

std::pair<int, int> Offset(int32_t cellOffset) {
    const int dy = (cellOffset + 128 * 257) / 256 - 128;
    return {cellOffset - dy * 256, dy};
}

// The visible list as (x, y) pairs; fails on a cell listed twice.
std::set<std::pair<int, int>> Visible(int x, int y) {
    aiMap_ComputeVisibleCells(x, y);
    std::set<std::pair<int, int>> seen;
    for (int32_t i = 0; i < gAiVisibleCount; ++i) {
        const uint32_t c = gAiVisibleCells[i];
        EXPECT_TRUE(seen.insert({static_cast<int>(c & 255u), static_cast<int>(c >> 8)}).second)
            << "cell " << (c & 255u) << "," << (c >> 8) << " listed twice";
    }
    return seen;
}

// The disc around (x, y), cut to the grid.
std::set<std::pair<int, int>> Disc(int x, int y) {
    std::set<std::pair<int, int>> disc;
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -15; dx <= 15; ++dx)
            if (dx * dx + dy * dy < 256 && x + dx >= 0 && x + dx < 256 && y + dy >= 0 && y + dy < 256)
                disc.insert({x + dx, y + dy});
    return disc;
}

class AIMapSight : public AIMapFixture {
protected:
    AIMapSight() {
        BuildFlat(10.0f);
        Level(3.0f);
    }
    CAIArtefact* OwnHuman(float x, float y) {
        CAIArtefact* a = new CAIArtefact();
        a->SetKind(ARTEFACT_HUMAN);
        a->state = (a->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);
        a->SetPositionXY(0, x, y);
        return a;
    }
    static void DrainRings() {
        while (aiMap_RingBacklog(1) || aiMap_RingBacklog(0)) aiMap_ProcessCellQueues();
    }
    static std::vector<Ai3dCall> NotifiesOf(int x, int y) {
        std::vector<Ai3dCall> calls;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == "ai3D_NotifyCellVisibility" && c.ints[0] == x && c.ints[1] == y) calls.push_back(c);
        return calls;
    }
};

// ---- The table ----------------------------------------------------------------

TEST_F(AIMapSight, EveryDiscCellButTheViewersIsTheTargetOfExactlyOneEntry) {
    const aiMap_SightStep* table = aiMap_SightTable();
    ASSERT_NE(table, nullptr);
    std::vector<int> targets(512 * 512, 0);
    const int32_t n = aiMap_SightTableEntries();
    int rays = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (table[i].bounds == 0) {
            ++rays;
            continue;
        }
        ASSERT_NE(table[i].bounds & kAiSightBoundsBit, 0u) << "entry " << i;
        if (table[i].target == 0) continue;
        const auto [dx, dy] = Offset(table[i].target);
        ++targets[static_cast<size_t>((dy + 256) * 512 + dx + 256)];
    }
    EXPECT_EQ(table[n - 1].bounds, 0u);  // the last ray ends,
    EXPECT_EQ(table[n].bounds, 0u);      // and so does the table
    EXPECT_GT(rays, 0);
    int covered = 0;
    for (int dy = -16; dy <= 16; ++dy)
        for (int dx = -16; dx <= 16; ++dx) {
            const int t = targets[static_cast<size_t>((dy + 256) * 512 + dx + 256)];
            const bool disc = dx * dx + dy * dy < 256 && (dx || dy);
            EXPECT_EQ(t, disc ? 1 : 0) << dx << "," << dy;
            covered += t;
        }
    EXPECT_EQ(covered, kAiSightDiscCells - 1);
}

TEST_F(AIMapSight, EachBoundsWordCoversEveryCellOfItsEntry) {
    const aiMap_SightStep* table = aiMap_SightTable();
    for (int32_t i = 0; i < aiMap_SightTableEntries(); ++i) {
        const aiMap_SightStep& e = table[i];
        if (!e.bounds) continue;
        const int bx = aiMap_SightBoundsX(e.bounds), by = aiMap_SightBoundsY(e.bounds);
        std::vector<int32_t> cells = {e.sampleA, e.sampleB};
        if (e.target) cells.push_back(e.target);
        for (int32_t c : cells) {
            const auto [dx, dy] = Offset(c);
            // Between the viewer and the bounds on each axis.
            EXPECT_TRUE(std::min(0, bx) <= dx && dx <= std::max(0, bx)) << "entry " << i << " x " << dx << " bound " << bx;
            EXPECT_TRUE(std::min(0, by) <= dy && dy <= std::max(0, by)) << "entry " << i << " y " << dy << " bound " << by;
        }
        EXPECT_NEAR(e.weightA + e.weightB, 1.0f / 65536.0f, 1e-9f);
        EXPECT_GT(e.distance, 0.0f);
        EXPECT_LT(e.distance, 16.0f);
    }
}

// ---- Visible cells ------------------------------------------------------------------

TEST_F(AIMapSight, AViewerOnFlatGroundSeesTheWholeDisc) {
    EXPECT_EQ(Visible(128, 128), Disc(128, 128));
    EXPECT_EQ(gAiVisibleCount, kAiSightDiscCells);
    EXPECT_EQ(gAiVisibleCells[0], 128u * 256u + 128u);  // the viewer first
    aiMap_ComputeVisibleCells(-1, 5);
    EXPECT_EQ(gAiVisibleCount, 0);
    aiMap_ComputeVisibleCells(5, 256);
    EXPECT_EQ(gAiVisibleCount, 0);
}

TEST_F(AIMapSight, AViewerInACornerOrOnAnEdgeSeesOnlyTheDiscInsideTheGrid) {
    // Towards the low edges every sample of a cell on the grid is on the
    // grid too: the whole cut disc is seen.
    for (auto [x, y] : {std::pair{0, 0}, {3, 200}, {200, 3}, {14, 14}})
        EXPECT_EQ(Visible(x, y), Disc(x, y)) << x << "," << y;
    // Towards the far edges a crossing into the last row or column samples
    // the corners beyond it, which are not on the grid: such an entry is
    // passed over, so only cells of that row or column may be missing.
    for (auto [x, y] : {std::pair{255, 255}, {0, 255}, {255, 0}, {200, 252}, {241, 241}}) {
        const std::set<std::pair<int, int>> seen = Visible(x, y), disc = Disc(x, y);
        for (const auto& c : seen) EXPECT_TRUE(disc.count(c)) << c.first << "," << c.second;
        for (const auto& c : disc) {
            if (!seen.count(c)) {
                EXPECT_TRUE(c.first == 255 || c.second == 255) << c.first << "," << c.second;
            }
        }
        EXPECT_GT(seen.size(), disc.size() * 3 / 4) << x << "," << y;
    }
}

TEST_F(AIMapSight, ViewersAlongTheLowEdgesListNoCellOffTheGrid) {
    // On rough ground, so that the rays see near and far: a cell listed off
    // the grid would come back as a wrapped index far from its viewer.
    ai3DGround_InstallTest(7);
    BuildInstalled();
    for (int i = 0; i < 256; ++i)
        for (auto [x, y] : {std::pair{0, i}, {i, 0}}) {
            for (const auto& [cx, cy] : Visible(x, y)) {
                const int dx = cx - x, dy = cy - y;
                ASSERT_LT(dx * dx + dy * dy, 256) << "viewer " << x << "," << y << " lists " << cx << "," << cy;
            }
        }
}

TEST_F(AIMapSight, AWallHidesTheLevelGroundBehindItButNotASlopeRisingAsSteeplyBehind) {
    // The viewer stands on level ground at 3; a wall 5 units high three
    // cells ahead in y.
    for (int x = 90; x <= 110; ++x) SetHeight(x, 103, 8.0f);
    std::set<std::pair<int, int>> seen = Visible(100, 100);
    EXPECT_TRUE(seen.count({100, 103}));  // the wall itself
    for (int y = 104; y <= 115; ++y) EXPECT_FALSE(seen.count({100, y})) << y;
    EXPECT_TRUE(seen.count({100, 97}));  // behind the viewer nothing hides
    EXPECT_TRUE(seen.count({95, 100}));

    // Behind the wall the ground now rises 4 a cell from row 108: it comes
    // back into sight where it climbs above the line over the wall's top.
    for (int y = 108; y <= 116; ++y)
        for (int x = 90; x <= 110; ++x) SetHeight(x, y, 3.0f + 4.0f * static_cast<float>(y - 107));
    seen = Visible(100, 100);
    EXPECT_FALSE(seen.count({100, 105}));
    EXPECT_FALSE(seen.count({100, 110}));
    EXPECT_FALSE(seen.count({100, 112}));
    EXPECT_TRUE(seen.count({100, 113}));
    EXPECT_TRUE(seen.count({100, 114}));
    EXPECT_TRUE(seen.count({100, 115}));
}

// ---- The rings ------------------------------------------------------------------------

TEST_F(AIMapSight, TwoOwnHumansEnteringAndLeavingOneCellWithinATickChangeNoCount) {
    std::vector<uint16_t> before(kAiMapCells);
    for (int i = 0; i < kAiMapCells; ++i) before[static_cast<size_t>(i)] = aiMap_Cells()[i].visibility = 1;
    CAIArtefact* a = OwnHuman(50.5f, 50.5f);
    CAIArtefact* b = OwnHuman(50.2f, 50.7f);
    a->SetPositionXY(0, -5.0f, 50.5f);
    b->SetPositionXY(0, -5.0f, 50.5f);
    aiMap_ProcessCellQueues();
    aiMap_ProcessCellQueues();
    for (int i = 0; i < kAiMapCells; ++i) ASSERT_EQ(aiMap_Cells()[i].visibility, before[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(aiMap_RingBacklog(1) + aiMap_RingBacklog(0), 0);
    EXPECT_EQ(SightCell(50, 50).flags & (AIMAP_ENTER_QUEUED | AIMAP_LEAVE_QUEUED | AIMAP_VIEWER), 0u);
}

TEST_F(AIMapSight, ACellSeenFromTwoViewerCellsTurnsUnseenOnlyAfterBothLeave) {
    CAIArtefact* a = OwnHuman(100.5f, 100.5f);
    CAIArtefact* b = OwnHuman(104.5f, 100.5f);
    EXPECT_EQ(SightCell(102, 100).visibility, 0);  // nothing until a tick applies the rings
    aiMap_ProcessCellQueues();
    EXPECT_EQ(SightCell(102, 100).visibility, 3);
    aiMap_ProcessCellQueues();
    EXPECT_EQ(SightCell(102, 100).visibility, 5);
    EXPECT_EQ(SightCell(88, 100).visibility, 3);   // a's alone
    EXPECT_EQ(SightCell(130, 100).visibility, 0);  // beyond both
    ASSERT_EQ(NotifiesOf(102, 100).size(), 1u);
    EXPECT_EQ(NotifiesOf(102, 100)[0].ints[2], 1);

    a->SetPositionXY(0, -5.0f, 0.0f);
    aiMap_ProcessCellQueues();
    EXPECT_EQ(SightCell(102, 100).visibility, 3);
    EXPECT_EQ(SightCell(88, 100).visibility, 1);
    EXPECT_EQ(NotifiesOf(102, 100).size(), 1u);
    ASSERT_EQ(NotifiesOf(88, 100).size(), 2u);
    EXPECT_EQ(NotifiesOf(88, 100)[1].ints[2], 0);

    b->SetPositionXY(0, -5.0f, 0.0f);
    aiMap_ProcessCellQueues();
    EXPECT_EQ(SightCell(102, 100).visibility, 1);
    ASSERT_EQ(NotifiesOf(102, 100).size(), 2u);
    EXPECT_EQ(NotifiesOf(102, 100)[1].ints[2], 0);
}

// ---- The rings under load --------------------------------------------------------------

// Every count after the rings have drained: back to explored wherever a
// viewer saw, and no flag of a ring left behind.
void ExpectAllExploredOrUntouched(const std::set<std::pair<int, int>>& explored) {
    for (int i = 0; i < kAiMapCells; ++i) {
        const ai_map_cell& c = aiMap_Cells()[i];
        const bool wasSeen = explored.count({i & 255, i >> 8}) != 0;
        ASSERT_EQ(c.visibility, wasSeen ? 1 : 0) << "cell " << (i & 255) << "," << (i >> 8);
        ASSERT_EQ(c.flags & (AIMAP_ENTER_QUEUED | AIMAP_LEAVE_QUEUED), 0u);
    }
}

uint16_t LargestCount() {
    uint16_t most = 0;
    for (int i = 0; i < kAiMapCells; ++i) most = std::max(most, aiMap_Cells()[i].visibility);
    return most;
}

TEST_F(AIMapSight, ThreeHundredViewersComingAndGoingInATickLoseNoEntryAndWrapNoCount) {
    // More cells than a ring holds enter in one tick, and leave a few
    // ticks later: a full ring applies its oldest entry before it takes
    // another.
    std::vector<CAIArtefact*> troops;
    std::set<std::pair<int, int>> explored;
    for (int i = 0; i < 300; ++i) {
        const int x = 20 + (i % 20) * 11, y = 20 + (i / 20) * 13;
        troops.push_back(OwnHuman(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        const auto disc = Disc(x, y);
        explored.insert(disc.begin(), disc.end());
    }
    // Viewers no closer than 11 cells: no cell is seen by more than a few.
    constexpr uint16_t kMost = 2 * 16 + 1;
    for (int t = 0; t < 3; ++t) {
        aiMap_ProcessCellQueues();
        ASSERT_LE(LargestCount(), kMost);
    }
    for (CAIArtefact* a : troops) a->SetPositionXY(0, -5.0f, -5.0f);
    for (int t = 0; t < 3; ++t) {
        aiMap_ProcessCellQueues();
        ASSERT_LE(LargestCount(), kMost);
    }
    DrainRings();
    ExpectAllExploredOrUntouched(explored);
}

TEST_F(AIMapSight, ACellLeftBeforeItsEnterWasAppliedTakesNothingItWasNotGiven) {
    // Five cells wait to enter; the last one leaves at once and its leave
    // comes round first.
    std::set<std::pair<int, int>> explored;
    CAIArtefact* last = nullptr;
    for (int i = 0; i < 5; ++i) {
        last = OwnHuman(40.5f + 40.0f * static_cast<float>(i), 60.5f);
        const auto disc = Disc(40 + 40 * i, 60);
        explored.insert(disc.begin(), disc.end());
    }
    last->SetPositionXY(0, -5.0f, -5.0f);
    for (int t = 0; t < 6; ++t) {
        aiMap_ProcessCellQueues();
        ASSERT_LE(LargestCount(), 3) << "tick " << t;
    }
    for (int x = 185; x <= 215; ++x) EXPECT_EQ(SightCell(x, 60).visibility, 1) << x;  // the one that left
    EXPECT_EQ(SightCell(160, 60).visibility, 3);
}

}  // namespace
