// Tests of clans, armies and units: names and counts of a clan, an army's
// formation slots and live centre, and the soldiers a unit answers with.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_policy.h"
#include "ai/world/tests/world_fixture.h"
#include "testsupport/test_env.h"

namespace {

using AiClan = HandBuiltWorld;
using AiArmy = HandBuiltWorld;
using AiUnit = HandBuiltWorld;

TEST_F(AiClan, TheEnglishFlagFollowsTheName) {
    CClan* c = new CClan();
    struct Case {
        const char* name;
        uint32_t english;
    };
    // One clan is renamed through the whole table, so the flag has to be worked out afresh on each
    // call. "Englishmen" shows that the whole name must match, not its start, and the null name
    // comes right after "English" so that a flag left at 1 would be caught.
    const Case cases[] = {{"english", 1}, {"ENGLISH", 1}, {"English", 1}, {"Englishmen", 0},
                          {"Scots", 0},   {"", 0},        {"English", 1}, {nullptr, 0}};
    for (const Case& k : cases) {
        c->SetName(k.name);
        EXPECT_EQ(c->english, k.english) << (k.name ? k.name : "(none)");
        if (k.name)
            EXPECT_STREQ(c->name, k.name);
        else
            EXPECT_EQ(c->name, nullptr);
    }
}

TEST_F(AiClan, BlockCountsSplitBySignAndJoinBack) {
    CClan* c = new CClan();
    int32_t values[kAiClanCounts] = {};
    // Negative values are stored as magnitudes, so -3 becomes 0 on the positive side and 3 on the
    // negative. INT32_MIN is the hard case, as its magnitude does not fit an int32_t, yet it has
    // to come back unchanged.
    values[0] = 5, values[1] = -3, values[2] = 0, values[3] = INT32_MIN, values[49] = INT32_MAX;
    c->SetCounts(values);
    EXPECT_EQ(c->positiveCounts[0], 5);
    EXPECT_EQ(c->negativeCounts[0], 0);
    EXPECT_EQ(c->positiveCounts[1], 0);
    EXPECT_EQ(c->negativeCounts[1], 3);
    for (int k = 0; k < kAiClanCounts; ++k) EXPECT_EQ(c->GetCount(k), values[k]) << k;
    // An index just outside either end answers 0.
    EXPECT_EQ(c->GetCount(-1), 0);
    EXPECT_EQ(c->GetCount(kAiClanCounts), 0);
}

TEST_F(AiClan, TheIdBringsTheClansPolicyRecord) {
    TempDataDir dir;
    // The policy file has to be there before SetId, which fetches the clan's record from it.
    aiPolicy_CreateFile(kPolicyBattleSeed);
    CClan* c = new CClan();
    c->SetId(7);
    EXPECT_EQ(c->clanId, 7);
    ASSERT_NE(c->policy, nullptr);
    EXPECT_EQ(c->policy->action, kPolicyActionToChoose);
    aiPolicy_FreeLoadedRecords();
}

TEST_F(AiClan, TheCentreActorComesFromTheFirstArmyInPlay) {
    CAIPlayer* p = Player();
    CClan* c = Clan(p);
    CArmy* gone = Army(c);
    CArmy* living = Army(c);
    CUnit* dead = Unit(gone, 0);
    Soldiers(dead, 2);
    CUnit* u = Unit(living, 0);
    Soldiers(u, 3, 40.0f, 40.0f);
    aiWorld_Census();
    KillUnit(dead);
    // The first census counted both armies as alive; this second one notices the dead unit and
    // marks its army gone, so the clan's answer has to come from the second army.
    aiWorld_Census();
    EXPECT_EQ(gone->status, AI_WORLD_GONE);
    EXPECT_EQ(c->GetCentreActor(), u->roster[1]);  // the middle of the row
    // A clan that is gone answers none.
    KillUnit(u);
    aiWorld_Census();
    EXPECT_EQ(c->status, AI_WORLD_GONE);
    EXPECT_EQ(c->GetCentreActor(), nullptr);
}

// Facings run 4096 to the circle, so 1024 is a quarter turn. There the cosine is 0 and the sine 1:
// slot 0 moves 3.072 along x and -0.768 along z, from (50, 60) to (53.072, 59.232).
TEST_F(AiArmy, SlotsSpreadWithTheSquareRootOfTheArmysStrength) {
    CArmy* a = Army(Clan(Player()));
    Soldiers(Unit(a, 0), 16);
    aiWorld_Census();
    a->formationX = 50.0f, a->formationZ = 60.0f;
    struct Case {
        int32_t facing, slot;
        float x, z;
    };
    // L = sqrt(16) x 3 x 0.032 = 0.384: slot 0 lies 4 x 0.5 L = 0.768 along
    // the cosine axis and 4 x 2 L = 3.072 along the sine axis.
    const Case cases[] = {
        {0, 0, 50.768f, 63.072f},    {1024, 0, 53.072f, 59.232f}, {0, 9, 49.232f, 56.928f},
        {0, 2, 50.768f, 60.0f},      {2048, 0, 49.232f, 56.928f}, {0, 7, 49.232f, 60.0f},
    };
    for (const Case& k : cases) {
        a->formationFacing = k.facing;
        float point[2];
        int32_t facing = -1;
        a->GetSlotPosition(k.slot, point, &facing);
        EXPECT_NEAR(point[0], k.x, 1e-4f) << k.facing << " slot " << k.slot;
        EXPECT_NEAR(point[1], k.z, 1e-4f) << k.facing << " slot " << k.slot;
        EXPECT_EQ(facing, k.facing);
    }
    float point[2];
    int32_t facing;
    a->GetPosition(point, &facing);
    EXPECT_EQ(point[0], 50.0f);
    EXPECT_EQ(point[1], 60.0f);
    // Around the live centre the slot turns the other way.
    a->liveX = 10.0f, a->liveZ = 20.0f, a->liveFacing = 1024;
    // The sine terms change sign against the formation slots: at the same quarter turn x now loses
    // 3.072 and z gains 0.768.
    a->GetLiveSlotPosition(0, point, &facing);
    EXPECT_NEAR(point[0], 10.0f - 3.072f, 1e-4f);
    EXPECT_NEAR(point[1], 20.0f + 0.768f, 1e-4f);
    EXPECT_EQ(facing, 1024);
    a->GetCentre(point, &facing);
    EXPECT_EQ(point[0], 10.0f);
    EXPECT_EQ(facing, 1024);
}

// Each unit weighs as one point however many soldiers it has, and so does the leader. The pair at
// 120 and 124 counts once as 122, giving x = 332 / 3 = 110.67; averaging by head would give 113.5.
// The facing is the angle from the map's middle (128, 128) out to that centre.
TEST_F(AiArmy, TheLiveCentreAveragesTheLeaderAndTheUnitsCentres) {
    CClan* c = Clan(Player());
    CArmy* a = Army(c);
    CLeader* l = Leader(c, a, 110.0f, 150.0f);
    CUnit* u = Unit(a, 0);
    Soldier(u, 120.0f, 150.0f);
    Soldier(u, 124.0f, 150.0f);
    CUnit* v = Unit(a, 5);
    Soldier(v, 100.0f, 154.0f);
    aiWorld_Census();
    a->UpdatePosition();
    EXPECT_FLOAT_EQ(u->centreX, 122.0f);
    EXPECT_FLOAT_EQ(a->liveX, (110.0f + 122.0f + 100.0f) / 3.0f);
    EXPECT_FLOAT_EQ(a->liveZ, (150.0f + 150.0f + 154.0f) / 3.0f);
    EXPECT_EQ(a->liveFacing, aiMath_AngleOf(a->liveX - 128.0f, a->liveZ - 128.0f));
    // The leader is nearest the centre here.
    EXPECT_EQ(a->GetCentreActor(), l);

    // Everyone dead: the centre and facing stay where they were.
    const float x = a->liveX, z = a->liveZ;
    const int32_t f = a->liveFacing;
    Kill(l);
    KillUnit(u);
    KillUnit(v);
    // No census is called after the kills, so the update has to see for itself that nobody stands,
    // and must not average over zero people.
    a->UpdatePosition();
    EXPECT_EQ(a->liveX, x);
    EXPECT_EQ(a->liveZ, z);
    EXPECT_EQ(a->liveFacing, f);
    EXPECT_EQ(a->GetCentreActor(), nullptr);
}

// The offset from the map's middle is (0, 0), which has no direction, so the old facing of 300 is
// kept.
TEST_F(AiArmy, ACentreAtTheMapsCentreKeepsTheFacing) {
    CClan* c = Clan(Player());
    CArmy* a = Army(c);
    Leader(c, a, 128.0f, 128.0f);
    aiWorld_Census();
    a->liveFacing = 300;
    a->UpdatePosition();
    EXPECT_EQ(a->liveX, 128.0f);
    EXPECT_EQ(a->liveZ, 128.0f);
    EXPECT_EQ(a->liveFacing, 300);
}

// UpdatePosition is not called, so distances are measured from the live centre's starting value of
// (0, 0). The soldier added later stands 1 away and beats both at 10.
TEST_F(AiArmy, TheCentreActorIsTheNearestStandingPersonTheLeaderWinningTies) {
    CClan* c = Clan(Player());
    CArmy* a = Army(c);
    CLeader* l = Leader(c, a, 10.0f, 0.0f);
    CUnit* u = Unit(a, 1);
    CSoldier* s = Soldier(u, -10.0f, 0.0f);
    aiWorld_Census();
    EXPECT_EQ(a->GetCentreActor(), l);  // both 10 from the centre (0, 0)
    Soldier(u, 0.0f, 1.0f);
    aiWorld_Census();
    EXPECT_NE(a->GetCentreActor(), l);
    EXPECT_NE(a->GetCentreActor(), s);
}

TEST_F(AiArmy, TheBestUnitIsTheOneWhoseFirstLivingSoldierIsFastest) {
    CArmy* a = Army(Clan(Player()));
    CUnit* units[4];
    const float speeds[4] = {0.2f, 0.5f, 0.5f, 0.9f};
    for (int i = 0; i < 4; ++i) {
        units[i] = Unit(a, i);
        Soldiers(units[i], 2);
    }
    aiWorld_Census();
    // Speeds are set after the census, which fills the living lists. Only the first living soldier
    // of each unit is changed, as the second has no say in the choice.
    for (int i = 0; i < 4; ++i) units[i]->living[0]->maxSpeed = speeds[i];
    EXPECT_EQ(a->GetBestUnit(), units[3]);
    // A gone unit is passed over; ties keep the lower slot.
    KillUnit(units[3]);
    aiWorld_Census();
    EXPECT_EQ(a->GetBestUnit(), units[1]);
    // Nobody faster than 0: none.
    for (int i = 0; i < 3; ++i) units[i]->living[0]->maxSpeed = 0.0f;
    EXPECT_EQ(a->GetBestUnit(), nullptr);
}

TEST_F(AiUnit, TheCentreAndNearestSoldierCountOnlyThoseStanding) {
    CUnit* u = Unit(Army(Clan(Player())), 0);
    CSoldier* a = Soldier(u, 0.0f, 0.0f);
    CSoldier* b = Soldier(u, 4.0f, 0.0f);
    CSoldier* c = Soldier(u, 8.0f, 6.0f);
    aiWorld_Census();
    u->UpdateCentre();
    EXPECT_FLOAT_EQ(u->centreX, 4.0f);
    EXPECT_FLOAT_EQ(u->centreZ, 2.0f);
    // b is 2 from the centre (4, 2), while a is about 4.5 away and c about 5.7.
    EXPECT_EQ(u->GetCentreSoldier(), b);
    // Dying after the census: still on the living list, but not standing.
    b->SetCondition(ARTEFACT_DYING);
    u->UpdateCentre();
    EXPECT_FLOAT_EQ(u->centreX, 4.0f);
    EXPECT_FLOAT_EQ(u->centreZ, 3.0f);
    const float p[2] = {4.0f, 0.0f};
    CSoldier* found = nullptr;
    float d = 0.0f;
    // The distance comes back squared: 4 x 4 = 16 for a, 4 x 4 + 6 x 6 = 52 for c. The dying b
    // lies exactly on the point and would win with 0 if it still counted.
    u->NearestSoldier(p, &found, &d);
    EXPECT_EQ(found, a);  // a at 16, c at 52
    EXPECT_FLOAT_EQ(d, 16.0f);
    EXPECT_EQ(u->FindInRoster(c), 2);
    EXPECT_EQ(u->FindInRoster(nullptr), -1);
    // A set bit means nobody stands at that roster place, whether the soldier is down or the place
    // was never filled. Only bits 0 and 2, for a and c, are clear.
    EXPECT_EQ(u->GetDeadMask(), ~0u & ~1u & ~4u);
    // Nobody standing: none, the largest float, and a centre of (0, 0).
    a->SetCondition(ARTEFACT_DEAD);
    c->SetCondition(ARTEFACT_DEAD);
    u->NearestSoldier(p, &found, &d);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(d, FLT_MAX);
    u->UpdateCentre();
    EXPECT_EQ(u->centreX, 0.0f);
    EXPECT_EQ(u->centreZ, 0.0f);
    EXPECT_EQ(u->GetDeadMask(), ~0u);
}

// The group id is the unit's table index. A soldier without a unit answers -1 and counts as a
// group of one.
TEST_F(AiUnit, ASoldiersGroupIsItsUnit) {
    CUnit* u = Unit(Army(Clan(Player())), 0);
    Soldiers(u, 3);
    CSoldier* loose = Soldier(nullptr);
    aiWorld_Census();
    CSoldier* s = u->roster[0];
    EXPECT_EQ(s->GetGroupId(), int32_t(u->tableIndex));
    EXPECT_EQ(s->GetGroupSize(), 3);
    EXPECT_EQ(loose->GetGroupId(), -1);
    EXPECT_EQ(loose->GetGroupSize(), 1);
    s->rank = 0.75f;
    EXPECT_EQ(s->GetRank(), 0.75f);
}

}  // namespace
