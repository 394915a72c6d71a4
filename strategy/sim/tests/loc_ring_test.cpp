// The location ring and its current location.
#include "strategy/sim/tests/world_fixture.h"

#include <climits>
#include <cstring>
#include <vector>

#include "platform/host/headless.h"
#include "testsupport/test_env.h"

namespace {
enum Op { ADD, MAKE_CURRENT, DELETE };
struct Step {
    Op op;
    const char* name;
    const char* ring;  // walked from the current location after the step
    int count;
};
}  // namespace

class LocRing : public StratWorld {
protected:
    loc_eco* Named(const char* name) {
        for (loc_eco* l : mMade)
            if (l && std::string(l->name) == name) return l;
        return nullptr;
    }
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.op == ADD) {
                mMade.push_back(AddLocation(s.name));
            } else if (s.op == MAKE_CURRENT) {
                loc_MakeCurrent(Named(s.name));
            } else {
                loc_eco* l = Named(s.name);
                for (loc_eco*& m : mMade)
                    if (m == l) m = nullptr;
                delete l;
            }
            EXPECT_EQ(RingNames(), s.ring) << "after step on " << s.name;
            EXPECT_EQ(gStrat.locationCount, s.count) << "after step on " << s.name;
        }
    }
    std::vector<loc_eco*> mMade;
};

TEST_F(LocRing, InsertBeforeCurrentDeleteMakesSuccessorCurrentWalkReturnsToStart) {
    Run({
        {ADD, "A", "A", 1},
        {ADD, "B", "A B", 2},          // linked just before the current one
        {ADD, "C", "A B C", 3},        // creation order seen from the current one
        {MAKE_CURRENT, "C", "C A B", 3},
        {ADD, "D", "C A B D", 4},
        {DELETE, "C", "A B D", 3},     // the current one: its successor is current
        {DELETE, "B", "D A", 2},       // any other: its successor is current too
        {DELETE, "A", "D", 1},
        {DELETE, "D", "", 0},          // the last: no current location
    });
    EXPECT_EQ(gStrat.currentLocation, nullptr);
}

TEST_F(LocRing, SerialsStampTheCountAndCurrentTakesTheShortPeriod) {
    loc_eco* a = AddLocation("A", 3);
    loc_eco* b = AddLocation("B", 5);
    EXPECT_EQ(a->serial, 1);
    EXPECT_EQ(b->serial, 2);
    gStrat.locationChanged = 0;
    loc_MakeCurrent(b);
    EXPECT_EQ(a->updatePeriod, 30);
    EXPECT_EQ(b->updatePeriod, 1);
    EXPECT_EQ(gStrat.currentClan, 5);
    EXPECT_EQ(gStrat.locationChanged, 1);
    loc_MakeCurrent(nullptr);  // nothing to make current: nothing changes
    EXPECT_EQ(gStrat.currentLocation, b);
}

TEST_F(LocRing, CreationValuesAndBoundedName) {
    loc_eco* l = AddLocation("A name far longer than the thirty places it has");
    EXPECT_EQ(std::string(l->name), std::string("A name far longer than the th"));
    EXPECT_EQ(l->morale, 1.0f);
    EXPECT_EQ(l->dietImbalance, 1.0f);
    EXPECT_EQ(l->condition, COND_NORMAL);  // neither starving nor struck by plague
    EXPECT_EQ(l->incomeRate, 0.15f);
    EXPECT_EQ(l->prices[44].current, 1000.0f);
    EXPECT_EQ(l->prices[44].pending, 1000.0f);
    EXPECT_EQ(l->bakerRecipe, 2);
    EXPECT_EQ(l->cull6, 10);
    EXPECT_EQ(l->tradeShares[4], 100);
    EXPECT_EQ(l->workerScreen[0], 73);
    EXPECT_EQ(l->recipeFactors[1], 0.2f);
    EXPECT_EQ(l->prisoners.value, 5);
    EXPECT_EQ(l->prisoners.location, l);
    EXPECT_EQ(l->hunger, 0.0f);
    EXPECT_EQ(l->buildingRing, nullptr);
}

TEST_F(LocRing, LookupsWalkFromTheCurrentLocation) {
    loc_eco* a = AddLocation("A", 1);
    loc_eco* b = AddLocation("B", 2);
    loc_eco* c = AddLocation("C", 1);
    loc_eco* d = AddLocation("D", 2);
    EXPECT_EQ(loc_NextOfSameClan(a), c);
    EXPECT_EQ(loc_NextOfSameClan(c), a);
    EXPECT_EQ(loc_NextOfSameClan(d), b);
    EXPECT_EQ(loc_FindOtherOfClan(a, 1), c);
    EXPECT_EQ(loc_FindOtherOfClan(nullptr, 2), b);
    EXPECT_EQ(loc_FindOtherOfClan(nullptr, 9), nullptr);
    EXPECT_EQ(loc_FindByName("D"), d);
    EXPECT_EQ(loc_FindByName("E"), nullptr);
    EXPECT_EQ(loc_FindByName(nullptr), nullptr);
    loc_eco* lone = AddLocation("E", 7);
    EXPECT_EQ(loc_NextOfSameClan(lone), nullptr);
    loc_DeleteAll();
    EXPECT_EQ(gStrat.locationCount, 0);
    EXPECT_EQ(gStrat.currentLocation, nullptr);
}

TEST_F(LocRing, TheMapViewLetsGoOfDeletedRecords) {
    loc_eco* a = AddLocation("A");
    loc_eco* b = AddLocation("B");
    loc_MakeCurrent(b);
    loc_building* building = new loc_building(1, nullptr, 1);  // B's
    gScreenLink.viewLocation = b;
    gScreenLink.viewBuilding = building;
    delete a;
    EXPECT_EQ(gScreenLink.viewLocation, b);
    delete building;
    EXPECT_EQ(gScreenLink.viewBuilding, nullptr);
    delete b;
    EXPECT_EQ(gScreenLink.viewLocation, nullptr);
}

TEST_F(LocRing, DistanceSquared) {
    EXPECT_EQ(loc_DistanceSquared(0, 0, 3, 4), 25);
    EXPECT_EQ(loc_DistanceSquared(-2, 5, -2, 5), 0);
    // Cells from data at the ends of the 16-bit range are far apart, never
    // near: the square must not wrap round to something small or negative.
    struct Case { int x1, y1, x2, y2; } far[] = {
        {-32768, 0, 32767, 0},            // 65535 squared passes INT_MAX
        {-32768, -32768, 32767, 32767},
        {0, 40000, 0, -40000},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Case& c : far)
        EXPECT_EQ(loc_DistanceSquared(c.x1, c.y1, c.x2, c.y2), INT_MAX) << c.x1 << "," << c.y1;
    EXPECT_EQ(loc_DistanceSquared(0, 0, 32767, 32767), 2 * 32767 * 32767);  // still fits
}

TEST_F(LocRing, ChecksWarnAboutSharedCellsAndJobMismatch) {
    TempDataDir dir;
    HeadlessHostScope host;
    AddLocation("North", 1, 10, 10);
    AddLocation("South", 1, 10, 10);
    loc_eco* east = AddLocation("East", 1, 11, 10, 12.7f);
    loc_CheckSamePlace();
    ASSERT_EQ(hostHeadless_Boxes().size(), 2u);
    EXPECT_STREQ(hostHeadless_Boxes()[0], "Warning: North South are in the same place");
    EXPECT_STREQ(hostHeadless_Boxes()[1], "Warning: South North are in the same place");

    // A name that lost its ending (a damaged saved game) is shown up to its
    // field's end, not with whatever bytes follow it in the record.
    loc_eco* west = AddLocation("West", 1, 40, 40);
    loc_eco* other = AddLocation("Other", 1, 40, 40);
    memset(west->name, 'W', LOC_NAME_SIZE);
    west->condition = 'X';
    west->foundFlag = 'Y';
    other->jobs[JOB_IDLE] = 5;
    loc_CheckSamePlace();  // North and South again, then these two
    ASSERT_EQ(hostHeadless_Boxes().size(), 6u);
    EXPECT_EQ(std::string(hostHeadless_Boxes()[4]),
              "Warning: " + std::string(LOC_NAME_SIZE, 'W') + " Other are in the same place");
    loc_CheckWorkers(west);
    ASSERT_EQ(hostHeadless_Boxes().size(), 7u);
    EXPECT_EQ(std::string(hostHeadless_Boxes()[6]), "Warning: Location " + std::string(LOC_NAME_SIZE, 'W'));
    delete west;
    delete other;

    east->jobs[JOB_IDLE] = 12;
    loc_CheckWorkers(east);  // twelve people, twelve jobs: silent
    EXPECT_EQ(hostHeadless_Boxes().size(), 7u);
    east->jobs[JOB_BUILDERS] = 1;
    loc_CheckWorkers(east);
    ASSERT_EQ(hostHeadless_Boxes().size(), 8u);
    EXPECT_STREQ(hostHeadless_Boxes()[7], "Warning: Location East");
    bool mismatch = false;
    for (const std::string& line : dir.TraceLines())
        if (line.find("Worker/Workforce mismatch") != std::string::npos) mismatch = true;
    EXPECT_TRUE(mismatch);
}
