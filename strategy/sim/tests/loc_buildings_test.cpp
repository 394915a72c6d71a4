// A location's buildings and its accounting by category.
#include "strategy/sim/tests/world_fixture.h"

#include "strategy/sim/loc_buildings.h"

// Checks how a location's buildings get their capacity, are summed by category, leave the ring and
// are found by map cell. The set-up fills a few rows of the global building type table, and the
// tests then link buildings into a location's circular ring through one helper. Capacities and
// totals depend on those rows, so changing a row changes the expected numbers below.
class LocBuildings : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        struct { int type; uint8_t categories; int capacity; } types[] = {
            {1, BCAT_1, 3},
            {2, BCAT_4 | BCAT_16, 2},
            {3, BCAT_16 | BCAT_32 | BCAT_64, 5},
            {4, BCAT_64, 9},
            {5, 0, 4},
            {6, BCAT_1 | BCAT_4 | BCAT_16 | BCAT_32 | BCAT_64, 1},
            {81, BCAT_32, 6},
        };
        for (const auto& t : types) {
            gStrat.buildingTypes[t.type].categories = t.categories;
            gStrat.buildingTypes[t.type].capacity = t.capacity;
        }
    }

    // A new building linked before the location's first one, becoming first.
    loc_building* Build(loc_eco* l, int type) {
        loc_building* b = new loc_building(type, l->buildingRing, 0);
        // The head is moved here by hand; the next call passes it to the constructor as the ring
        // to link into.
        l->buildingRing = b;
        return b;
    }
};

TEST_F(LocBuildings, OwnCapacityIsTheLastCategoryInItsOrder) {
    loc_eco* l = AddLocation("A", 1, 40, 50);
    l->territory = 9;
    // The capacity is a factor of the winning category times the type's own: type 81 counts in 32
    // alone, so 4 x 6 = 24.
    struct Case { int type; int capacity; } cases[] = {
        {1, 6},   // 2 x 3
        {2, 20},  // 16 first, then 4 wins: 10 x 2
        {3, 1},   // 16, 32, then 64: one building
        {4, 1},
        {5, 0},   // no category
        {6, 10},  // every category: 4 is last
        {81, 24},
        {1000, 0},  // a stronghold group
        {0, 0},     // not a building type: refused, not read
        {82, 0},
        {-5, 0},
    };
    for (const auto& c : cases) {
        loc_building* b = Build(l, c.type);
        EXPECT_EQ(b->capacity, c.capacity) << c.type;
        EXPECT_EQ(b->daysLeft, -1);
        EXPECT_EQ(b->location, l);
        EXPECT_EQ(b->mapX, 40);
        EXPECT_EQ(b->mapY, 50);
        EXPECT_EQ(b->territory, 9);
    }
    // Refused types are still linked and counted, so all eleven cases add up.
    EXPECT_EQ(l->buildingCount, int16_t(std::size(cases)));
}

TEST_F(LocBuildings, TotalsByCategoryEqualTheSumsOverTheRing) {
    loc_eco* l = AddLocation("A");
    const int types[] = {1, 2, 3, 4, 5, 6, 81, 1000, 3, 2, 6, 1, 99};
    int n = 0;
    for (int t : types) {
        loc_building* b = Build(l, t);
        // Every second building is completed, which leaves both planned and built amounts to
        // compare.
        if (n++ % 2) loc_CompleteBuilding(l, b);
    }
    // The head is the unfinished 99; the one after it, type 1, was completed in the loop.
    // Completing it again must not add its amount twice.
    loc_CompleteBuilding(l, l->buildingRing->next);  // already complete: no change
    loc_CompleteBuilding(l, l->buildingRing->next);

    for (int cat : {BCAT_1, BCAT_4, BCAT_16, BCAT_32, BCAT_64}) {
        int planned = 0, built = 0, count = 0;
        loc_building* b = l->buildingRing;
        do {
            int amount = loc_BuildingAmount(b->type, cat);
            // The lookup can give null for a number that is no building type, so it is tested
            // before its categories are read.
            bool has = strat_BuildingTypeOf(b->type) &&
                       (strat_BuildingTypeOf(b->type)->categories & cat);
            if (b->complete == 1) {
                built += amount;
                count += has ? 1 : 0;
                EXPECT_EQ(b->progress, 1.0f);
            } else {
                planned += amount;
            }
            b = b->next;
        } while (b != l->buildingRing);
        loc_CategoryTotals totals;
        ASSERT_TRUE(loc_CategoryTotalsOf(l, cat, &totals));
        EXPECT_EQ(*totals.planned, planned) << "category " << cat;
        EXPECT_EQ(*totals.built, built) << "category " << cat;
        EXPECT_EQ(*totals.count, count) << "category " << cat;
        EXPECT_GT(planned + built, 0) << "category " << cat << " is exercised";
    }
    // Spot values through the record's own fields.
    EXPECT_EQ(l->built64 + l->planned64, 5);  // types 3 and 6 twice, 4 once
    loc_CategoryTotals none;
    // -1 has every bit set, so a category must match exactly, not merely share a bit.
    for (int bad : {0, 2, 8, 128, -1}) EXPECT_FALSE(loc_CategoryTotalsOf(l, bad, &none)) << bad;
}

TEST_F(LocBuildings, DeletingMovesTheHeadOnAndEmptiesTheRing) {
    loc_eco* l = AddLocation("A");
    loc_building* first = Build(l, 1);
    loc_building* second = Build(l, 2);  // now the head
    ASSERT_EQ(l->buildingRing, second);
    ASSERT_EQ(second->next, first);
    delete second;
    EXPECT_EQ(l->buildingRing, first);
    EXPECT_EQ(first->next, first);
    EXPECT_EQ(first->prev, first);
    EXPECT_EQ(l->buildingCount, 1);
    // Deleting the last building must clear the head, or it would point at freed memory.
    delete first;
    EXPECT_EQ(l->buildingRing, nullptr);
    EXPECT_EQ(l->buildingCount, 0);
}

TEST_F(LocBuildings, GroupBuildingFoundByCell) {
    loc_eco* l = AddLocation("A", 1, 7, 8);
    EXPECT_EQ(loc_FindGroupBuildingAt(l, 7, 8), nullptr);
    Build(l, 1);
    // The group sits between two ordinary buildings on the same cell, so the search must pass the
    // head and check the type too.
    loc_building* group = Build(l, 1003);
    Build(l, 2);
    EXPECT_EQ(loc_FindGroupBuildingAt(l, 7, 8), group);
    EXPECT_EQ(loc_FindGroupBuildingAt(l, 8, 7), nullptr);
    EXPECT_EQ(loc_FindGroupBuildingAt(nullptr, 7, 8), nullptr);
}
