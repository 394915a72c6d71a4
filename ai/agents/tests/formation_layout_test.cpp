// Where the formations' slots lie: the ring table, the wedge tables, the
// line-up's ranks and files, each turned with the heading; and how the
// slots are dealt to the members.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/agents/ai_formation.h"
#include "ai/agents/tests/formation_world.h"
#include "ai/runtime/ai_math.h"

namespace {

struct SlotCase {
    int32_t slot;
    float ahead, left;  // from the anchor along the heading and across it
};

// The point `ahead` along heading h and `left` across it, from (ax, ay).
void Expect(const CAIFormation* f, const float* anchor, int32_t h, const SlotCase& c) {
    float p[2];
    f->SlotPosition(anchor, h, c.slot, p);
    const float fx = aiMath_Cos(h), fy = aiMath_Sin(h);
    EXPECT_NEAR(p[0], anchor[0] + c.ahead * fx - c.left * fy, 1e-4f) << "slot " << c.slot;
    EXPECT_NEAR(p[1], anchor[1] + c.ahead * fy + c.left * fx, 1e-4f) << "slot " << c.slot;
}

using FormationLayout = FormationWorld;

TEST_F(FormationLayout, RingTableHoldsRingsOfSlotsAPaceApartUpToSixtyFour) {
    EXPECT_EQ(gRingSlots[0][0], 0.0f);
    EXPECT_EQ(gRingSlots[0][1], 0.0f);
    struct Angle {
        int32_t slot;
        float radius;
        int32_t angle;
    };
    const Angle angles[] = {
        {1, 0.32f, 3911}, {2, 0.32f, 3259}, {3, 0.32f, 2607}, {4, 0.32f, 1955},
        {5, 0.32f, 1303}, {6, 0.32f, 651},  {62, 1.6f, 4041}, {63, 1.6f, 3911},
    };
    for (const Angle& a : angles) {
        EXPECT_NEAR(gRingSlots[a.slot][0], a.radius * aiMath_Cos(a.angle), 1e-5f) << a.slot;
        EXPECT_NEAR(gRingSlots[a.slot][1], a.radius * aiMath_Sin(a.angle), 1e-5f) << a.slot;
    }
    // Rings of 6, 12, 18 and 25 slots, and two of the fifth.
    const int rings[] = {6, 12, 18, 25, 2};
    int slot = 1;
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < rings[r]; ++k, ++slot)
            EXPECT_NEAR(std::hypot(gRingSlots[slot][0], gRingSlots[slot][1]), 0.32f * float(r + 1), 1e-4f) << slot;
    EXPECT_EQ(slot, kRingSlots);
}

TEST_F(FormationLayout, WedgeTablesGiveEachSlotItsRow) {
    EXPECT_EQ(gWedgeRowOfSlot[0], 0);
    const int32_t rowOf[][2] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {210, 20}, {211, 21}, {230, 21}};
    for (const auto& r : rowOf) EXPECT_EQ(gWedgeRowOfSlot[size_t(r[0])], r[1]) << r[0];
    for (int32_t r = 1; r <= kWedgeRows; ++r) EXPECT_EQ(gWedgeRowStart[size_t(r)], r * (r - 1) / 2) << r;
}

TEST_F(FormationLayout, LineUpOfSixteenStandsItsLeaderBehindAndItsSecondRankInTheOuterFiles) {
    auto* f = Make<CAILineUp>(16);
    Join(f, 16, 80.0f, 80.0f, true);
    f->SetDestination(100.0f, 100.0f, 1024);
    ASSERT_EQ(f->depth, 2);
    const SlotCase slots[] = {
        {0, -0.32f, 0.0f},    {1, 0.32f, -0.096f},  {2, 0.32f, 0.096f},   {3, 0.32f, -0.288f},
        {4, 0.32f, 0.288f},   {7, 0.32f, -0.672f},  {8, 0.32f, 0.672f},   {9, 0.0f, -0.864f},
        {10, 0.0f, 0.864f},   {11, 0.0f, -1.056f},  {14, 0.0f, 1.248f},   {15, 0.0f, -1.44f},
    };
    for (const SlotCase& c : slots) Expect(f, f->anchor, 1024, c);

    // Without a leader the leader's place stays empty: slot 0 is the first
    // file of the front rank.
    auto* g = Make<CAILineUp>(16);
    Join(g, 16, 80.0f, 90.0f, false);
    g->SetDestination(100.0f, 110.0f, 0);
    Expect(g, g->anchor, 0, {0, 0.32f, -0.096f});
    Expect(g, g->anchor, 0, {15, 0.0f, 1.44f});
}

TEST_F(FormationLayout, WedgePointsForwardWithEachRowBehindTheLast) {
    auto* f = Make<CAIWedgie>(6);
    Join(f, 6, 60.0f, 60.0f);
    f->SetDestination(70.0f, 70.0f, 512);
    // Six members fill three rows: 1, 2 and 3 slots.
    const SlotCase slots[] = {
        {0, 0.384f, 0.0f}, {1, 0.064f, -0.16f}, {2, 0.064f, 0.16f},
        {3, -0.256f, 0.0f}, {4, -0.256f, 0.32f}, {5, -0.256f, -0.32f},
    };
    for (const SlotCase& c : slots) Expect(f, f->anchor, 512, c);
}

TEST_F(FormationLayout, RingSlotsTurnWithTheHeadingAndSlotsOutsideTheTablesAreTheAnchor) {
    auto* ring = Make<CAISurround>(4);
    Join(ring, 4, 40.0f, 40.0f);
    ring->SetDestination(45.0f, 45.0f, 1024);
    float p[2];
    ring->SlotPosition(ring->anchor, 1024, 1, p);
    // A quarter turn: (bx, by) becomes (-by, bx).
    EXPECT_NEAR(p[0], 45.0f - gRingSlots[1][1], 1e-5f);
    EXPECT_NEAR(p[1], 45.0f + gRingSlots[1][0], 1e-5f);

    auto* wedge = Make<CAIWedgie>(2);
    Join(wedge, 2, 50.0f, 40.0f);
    auto* line = Make<CAILineUp>(2);
    Join(line, 2, 60.0f, 40.0f);
    const float at[2] = {30.0f, 30.0f};
    struct Outside {
        const CAIFormation* f;
        int32_t slot;
    };
    const Outside outside[] = {{ring, -1}, {ring, kRingSlots}, {wedge, -1}, {wedge, kWedgeSlots}, {line, -1}};
    for (const Outside& o : outside) {
        o.f->SlotPosition(at, 100, o.slot, p);
        EXPECT_EQ(p[0], at[0]) << o.f->GetClassName() << " " << o.slot;
        EXPECT_EQ(p[1], at[1]) << o.f->GetClassName() << " " << o.slot;
    }
}

// Front slots choose first, each taking the nearest member still without
// one (the lowest index on a tie); a leader as member 0 keeps slot 0
// however far off it stands.
TEST_F(FormationLayout, SlotsGoGreedilyFrontFirstAndTheLeaderKeepsSlotZero) {
    const float at[2] = {50.0f, 50.0f};
    struct Case {
        const char* what;
        float positions[3][2];
        int32_t slots[3];
    };
    const Case cases[] = {
        {"nearest to the centre takes it", {{50.0f, 51.0f}, {50.0f, 49.0f}, {50.1f, 50.0f}}, {2, 1, 0}},
        {"a tie goes to the lower index", {{50.0f, 51.0f}, {50.0f, 49.0f}, {60.0f, 60.0f}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        auto* ring = Make<CAISurround>(3);
        for (const auto& p : c.positions) ASSERT_EQ(Soldier(p[0], p[1])->JoinAgent(ring), 1);
        ring->AssignSlots(at, 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ring->MemberData(i).slot, c.slots[i]) << c.what << " member " << i;
    }

    auto* line = Make<CAILineUp>(3);
    ASSERT_EQ(Soldier(70.0f, 70.0f, 0, true)->JoinAgent(line), 1);
    ASSERT_EQ(Soldier(50.0f, 49.7f)->JoinAgent(line), 1);
    ASSERT_EQ(Soldier(49.7f, 50.0f)->JoinAgent(line), 1);
    line->SetDestination(at[0], at[1], 0);
    EXPECT_EQ(line->MemberData(0).slot, 0);
    // Slot 1 lies to the right of the front: the member off to that side.
    EXPECT_EQ(line->MemberData(1).slot, 1);
    EXPECT_EQ(line->MemberData(2).slot, 2);
}

}  // namespace
