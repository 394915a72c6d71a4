// Fronts: the weighted centre, the outline's direction, and the two tests
// on an outline.
#include <gtest/gtest.h>

#include "ai/runtime/ai_front.h"
#include "ai/runtime/tests/ai_mneme_fixture.h"

namespace {

struct FrontTest : testing::Test, AIWorldScope {
    // A group of `count` members centred at (x, y), standing alone.
    CAIMnemePtr* Group(int32_t team, uint32_t count, float x, float y) {
        auto* g = new CAIMnemePtr();
        g->team = team;
        g->currentCount = count;
        g->centreX = x;
        g->centreY = y;
        return g;
    }
};

TEST_F(FrontTest, CentreIsTheMemberWeightedMeanAndAnEmptyFrontStaysAtTheOrigin) {
    CAIFront empty;
    empty.ComputeCentre();
    EXPECT_EQ(empty.centreX, 0.0f);
    EXPECT_EQ(empty.centreY, 0.0f);
    EXPECT_EQ(empty.team, -1);

    CAIFront front;
    CAIMnemePtr* a = Group(3, 3, 10.0f, 4.0f);
    CAIMnemePtr* b = Group(3, 1, 20.0f, 8.0f);
    front.AddMneme(a);
    front.AddMneme(b);
    front.ComputeCentre();
    EXPECT_FLOAT_EQ(front.centreX, 12.5f);
    EXPECT_FLOAT_EQ(front.centreY, 5.0f);
    EXPECT_EQ(front.memberCount, 4u);
    EXPECT_EQ(front.team, 3);
    // The last added heads the list; each group knows its front.
    EXPECT_EQ(front.groupList, b);
    EXPECT_EQ(b->nextInFront, a);
    EXPECT_EQ(a->nextInFront, nullptr);
    EXPECT_EQ(a->front, &front);
    EXPECT_EQ(b->front, &front);

    // Cleared for reuse: no groups, no team, sums from zero; outlines kept.
    const AIFrontPoint square[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    front.SetPlayerPoints(2, square);
    front.Clear();
    EXPECT_EQ(front.groupList, nullptr);
    EXPECT_EQ(front.memberCount, 0u);
    EXPECT_EQ(front.team, -1);
    EXPECT_EQ(front.outlines[2][1].x, 1.0f);
}

TEST_F(FrontTest, DirectionRunsAlongTheFirstSideAndIsZeroWithoutOne) {
    struct Case {
        const char* name;
        int32_t player;
        AIFrontPoint first, second;
        float x, y;
    } cases[] = {
        {"3-4-5 side", 4, {1, 1}, {4, 5}, 0.6f, 0.8f},
        {"backwards", 0, {5, 0}, {-5, 0}, -1.0f, 0.0f},
        {"side of no length", 1, {2, 2}, {2, 2}, 0.0f, 0.0f},
        {"player out of range", 16, {0, 0}, {1, 0}, 0.0f, 0.0f},
        {"no player", -1, {0, 0}, {1, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAIFront front;
        const AIFrontPoint points[4] = {c.first, c.second, {9, 9}, {7, 7}};
        front.SetPlayerPoints(c.player, points);
        float d[2] = {5.0f, 5.0f};
        front.GetDirection(c.player, d);
        EXPECT_NEAR(d[0], c.x, 1e-6f);
        EXPECT_NEAR(d[1], c.y, 1e-6f);
    }
}

// The outline of a 4 x 2 rectangle turned a quarter turn: its first side
// runs +y, so it spans x 8..10 and y 0..4.
TEST_F(FrontTest, InsideOutlineHoldsWithinTheMarginOfEverySide) {
    CAIFront front;
    const AIFrontPoint turned[4] = {{8, 0}, {8, 4}, {10, 4}, {10, 0}};
    front.SetPlayerPoints(5, turned);
    struct Case {
        float x, y, margin;
        int inside;
    } cases[] = {
        {9.0f, 2.0f, 0.0f, 1},   {7.5f, 2.0f, 0.0f, 0},  {7.5f, 2.0f, 1.0f, 1},  {10.5f, 2.0f, 0.0f, 0},
        {9.0f, -0.5f, 0.0f, 0},  {9.0f, 4.5f, 0.0f, 0},  {9.0f, 4.5f, 0.6f, 1},  {8.0f, 2.0f, 0.0f, 0},
        {9.0f, 2.0f, -0.9f, 1},  {9.0f, 2.0f, -1.1f, 0}, {11.5f, 5.5f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        const float p[2] = {c.x, c.y};
        EXPECT_EQ(front.InsideOutline(5, p, c.margin), c.inside) << c.x << "," << c.y << " margin " << c.margin;
    }
    const float p[2] = {9.0f, 2.0f};
    EXPECT_EQ(front.InsideOutline(16, p, 1.0f), 0);
}

TEST_F(FrontTest, WidestPointsAreTheCornersFurthestLeftAndRightOfTheLine) {
    CAIFront front;
    const AIFrontPoint outline[4] = {{-2, 10}, {3, 10}, {3, 12}, {-2, 12}};
    front.SetPlayerPoints(1, outline);
    const float from[2] = {0, 0}, to[2] = {0, 10};
    float left[2], right[2];
    front.WidestPoints(1, from, to, left, right);
    // Looking up +y, left is -x.  Both corners at x = -2 lie equally far
    // from the line, as do both at x = 3: the first of each wins.
    EXPECT_FLOAT_EQ(left[0], -2.0f);
    EXPECT_FLOAT_EQ(left[1], 10.0f);
    EXPECT_FLOAT_EQ(right[0], 3.0f);
    EXPECT_FLOAT_EQ(right[1], 10.0f);

    // An outline wholly to the right leaves the left at the line itself.
    const AIFrontPoint rightOnly[4] = {{1, 5}, {4, 5}, {4, 8}, {1, 8}};
    front.SetPlayerPoints(2, rightOnly);
    const float from2[2] = {1, 1}, to2[2] = {1, 3};
    front.WidestPoints(2, from2, to2, left, right);
    EXPECT_FLOAT_EQ(left[0], 0.0f);
    EXPECT_FLOAT_EQ(left[1], 2.0f);
    EXPECT_FLOAT_EQ(right[0], 3.0f);
    EXPECT_FLOAT_EQ(right[1], 4.0f);
}

}  // namespace
