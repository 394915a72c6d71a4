// Deciding and finishing battles: the arithmetic duels, the ratings, the
// siege engines an army cannot drag, hostility, captures of locations and
// whole clans, the envoy's pages and answers, and the report pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/crand.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/battle_resolve.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/news.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/tests/agent_fixture.h"

namespace {

// ---- the duels on plain slots ------------------------------------------------

army_TroopSlot Unit(int men, int type = 0, float rank = 0.5f) {
    army_TroopSlot s{};
    s.men = int16_t(men);
    s.troopType = uint8_t(type);
    s.rank = rank;
    s.loyalty = 0.5f;
    return s;
}

battle_Units Units(std::vector<army_TroopSlot>& slots) {
    battle_Units u{};
    for (army_TroopSlot& s : slots) u.unit[u.count++] = &s;
    return u;
}

// A seed whose first draw is the value wanted.
uint32_t SeedDrawing(int wanted) {
    for (uint32_t seed = 1; seed < 50000000u; ++seed) {
        crand_Seed(seed);
        if (crand_Next() == wanted) return seed;
    }
    ADD_FAILURE() << "no seed draws " << wanted;
    return 1;
}

// The defenders' first unit to fight is picked by the first draw; a draw of
// 32767 comes round to the first unit rather than one past the last.
TEST(BattleDuels, FirstDrawPicksTheDefendersStartingUnit) {
    struct Case {
        int draw;
        int expected;
    };
    for (const Case c : {Case{32767, 0}, Case{0, 0}, Case{16384, 1}, Case{30000, 2}}) {
        SCOPED_TRACE(c.draw);
        // One weak attacker against three strong defenders: one duel, which
        // the defender wins and pays for with some of his men.
        std::vector<army_TroopSlot> a = {Unit(1, 0, 0.0f)};
        std::vector<army_TroopSlot> d = {Unit(10, 0, 1.0f), Unit(10, 0, 1.0f), Unit(10, 0, 1.0f)};
        battle_Units ua = Units(a), ud = Units(d);
        crand_Seed(SeedDrawing(c.draw));
        battle_FightUnits(&ua, &ud);
        EXPECT_EQ(a[0].men, 0);
        for (int i = 0; i < 3; ++i) {
            if (i == c.expected) {
                EXPECT_GE(d[size_t(i)].men, 1);
                EXPECT_LT(d[size_t(i)].men, 10);
            } else {
                EXPECT_EQ(d[size_t(i)].men, 10) << "unit " << i;
            }
        }
    }
}

TEST(BattleDuels, AWinnerKeepsAtLeastOneManAndTheLoserNone) {
    for (uint32_t seed : {1u, 7u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        std::vector<army_TroopSlot> a = {Unit(1)};
        std::vector<army_TroopSlot> d = {Unit(1)};
        battle_Units ua = Units(a), ud = Units(d);
        crand_Seed(seed);
        battle_FightUnits(&ua, &ud);
        EXPECT_EQ(a[0].men + d[0].men, 1);
    }
}

// Siege engines never duel, and a side with no fighting unit ends the
// fighting at once.
TEST(BattleDuels, EnginesStandAside) {
    std::vector<army_TroopSlot> a = {Unit(3, ARMY_ENGINE_FIRST), Unit(2, ARMY_ENGINE_LAST)};
    std::vector<army_TroopSlot> d = {Unit(20)};
    battle_Units ua = Units(a), ud = Units(d);
    battle_FightUnits(&ua, &ud);
    EXPECT_EQ(a[0].men, 3);
    EXPECT_EQ(a[1].men, 2);
    EXPECT_EQ(d[0].men, 20);
}

TEST(BattleDuels, OffenceFactorsReadTheTableOfTheOwnCode) {
    EXPECT_FLOAT_EQ(battle_OffenceFactor(1, 0), 2.0f);
    EXPECT_FLOAT_EQ(battle_OffenceFactor(4, 11), 2.0f);
    EXPECT_FLOAT_EQ(battle_OffenceFactor(11, 4), 0.5f);
    EXPECT_FLOAT_EQ(battle_OffenceFactor(1, 4), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(battle_OffenceFactor(17, 0), 1.0f);
    EXPECT_FLOAT_EQ(battle_OffenceFactor(0, 5), 0.0f);  // no weapon: no offence
}

// ---- ratings -------------------------------------------------------------------

TEST(BattleRatings, LeaderStatByOutcomeAndSideCode) {
    enum Stat { kRank, kStealth, kDiplomacy };
    struct Case {
        int32_t side;
        uint32_t outcome;
        Stat stat;
        float expected;  // from 0.5
    };
    const Case cases[] = {
        {BATTLE_SIDE_RAID, BATTLE_LOST, kStealth, 0.45f},
        {BATTLE_SIDE_RAID, BATTLE_SURRENDERED, kStealth, 0.495f},
        {BATTLE_SIDE_RAID, BATTLE_RETREATED, kStealth, 0.45f},
        {BATTLE_SIDE_RAID, BATTLE_WON, kStealth, 0.625f},
        {BATTLE_SIDE_ENVOY, BATTLE_LOST, kDiplomacy, 0.45f},
        {BATTLE_SIDE_ENVOY - 1, BATTLE_SURRENDERED, kDiplomacy, 0.495f},
        {BATTLE_SIDE_ENVOY - 1, BATTLE_WON, kDiplomacy, 0.625f},
        {BATTLE_SIDE_LOCATION, BATTLE_LOST, kRank, 0.55f},
        {0, BATTLE_SURRENDERED, kRank, 0.505f},
        {BATTLE_SIDE_FIELD, BATTLE_RETREATED, kRank, 0.55f},
        {BATTLE_SIDE_SIEGE - 1, BATTLE_WON, kRank, 0.625f},
        {BATTLE_SIDE_RAID, BATTLE_NO_CONSEQUENCE, kStealth, 0.5f},
        {BATTLE_SIDE_LOCATION, BATTLE_NO_CONSEQUENCE, kRank, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " outcome " << c.outcome);
        leaders_type l{};
        l.rank = l.stealth = l.diplomacy = 0.5f;
        battle_RateLeader(&l, c.side, c.outcome);
        const float got[] = {l.rank, l.stealth, l.diplomacy};
        for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(got[s], s == c.stat ? c.expected : 0.5f) << "stat " << s;
    }
}

TEST(BattleRatings, UnitRankAndLoyaltyByOutcome) {
    struct Case {
        uint32_t outcome;
        float rank, loyalty;  // from 0.5 each
    };
    for (const Case c : {Case{BATTLE_LOST, 0.55f, 0.495f}, Case{BATTLE_SURRENDERED, 0.505f, 0.45f},
                         Case{BATTLE_RETREATED, 0.55f, 0.495f}, Case{BATTLE_WON, 0.625f, 0.625f},
                         Case{BATTLE_NO_CONSEQUENCE, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.outcome);
        army_TroopSlot s = Unit(5);
        battle_RateUnit(&s, c.outcome);
        EXPECT_FLOAT_EQ(s.rank, c.rank);
        EXPECT_FLOAT_EQ(s.loyalty, c.loyalty);
    }
}

// ---- the armies' world ---------------------------------------------------------------

constexpr int kWorldPlayer = 3;  // the world's player clan
constexpr int kOwner = 2;   // holds territory 2 (x from 12)
constexpr int kRaider = 4;

class BattleWorld : public AgentWorld {
protected:
    void SetUp() override {
        AgentWorld::SetUp();
        gBattleList.Reset();
        mCamp = Town("Camp", kRaider, 2);
        mThere = Town("There", kOwner, 20);
        mOther = Town("Other", kOwner, 16, 2);
        // The first location made current made its clan the player's.
        gStrat.currentClan = kWorldPlayer;
    }
    void TearDown() override {
        for (CBattle* b : mBattles) {
            Forget(b);
            delete b;
        }
        gBattleList.DeleteAll();
        news_Log = nullptr;
        AgentWorld::TearDown();
    }

    CBattle* Battle(int mission, loc_eco* location, int32_t sideCode = BATTLE_SIDE_LOCATION) {
        CBattle* b = Keep(new CBattle);
        mBattles.push_back(b);
        b->mission = uint8_t(mission);
        b->location = location;
        if (location) b->defenders.AddClan(location->clan);
        b->attackers.sideCode = sideCode;
        b->defenders.sideCode = sideCode & ~1;
        return b;
    }
    // An army standing at the location it attacks.
    army* Attacker(CBattle* b, loc_eco* home, std::initializer_list<int> men, int type = 6) {
        army* a = Army(home, men, type);
        if (b->location) army_PlaceAt(a, b->location);
        b->attackers.Add(a);
        return a;
    }
    army* Defender(CBattle* b, loc_eco* home, std::initializer_list<int> men, int type = 6) {
        army* a = Army(home, men, type);
        b->defenders.Add(a);
        return a;
    }
    static void SetRanks(army* a, float rank) {
        for (army_TroopSlot& s : a->slots) s.rank = rank;
    }

    std::vector<CBattle*> mBattles;
    loc_eco* mCamp = nullptr;
    loc_eco* mThere = nullptr;
    loc_eco* mOther = nullptr;
};

// ---- the arithmetic battle -------------------------------------------------------

TEST_F(BattleWorld, AutoResolveOutcomes) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> attackers;  // {men, troop type} by slot
        std::vector<int> defenders;                  // men of troop type 6, rank 1
        uint32_t attackerOutcome;
    };
    const Case cases[] = {
        {"engines outlive the fighters", {{1, 6}, {2, ARMY_ENGINE_FIRST}}, {25}, BATTLE_WON},
        {"no defending men", {{5, 6}}, {}, BATTLE_WON},
        {"beaten", {{1, 6}}, {25}, BATTLE_LOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBattle* b = Battle(ARMY_ATTACK, mThere);
        army* a = Keep(new army(mCamp));
        for (size_t i = 0; i < c.attackers.size(); ++i) {
            army_SetMen(a, int(i), c.attackers[i].first);
            army_SetTroopType(a, int(i), c.attackers[i].second);
        }
        SetRanks(a, 0.0f);
        b->attackers.Add(a);
        if (!c.defenders.empty()) SetRanks(Defender(b, mOther, {c.defenders[0]}), 1.0f);
        crand_Seed(5);
        b->AutoResolve();
        EXPECT_EQ(b->attackerOutcome, c.attackerOutcome);
        EXPECT_EQ(b->defenderOutcome, c.attackerOutcome == BATTLE_WON ? BATTLE_LOST : BATTLE_WON);
    }
}

TEST_F(BattleWorld, AutoResolveTakesAHundredUnitsASide) {
    CBattle* b = Battle(ARMY_ATTACK, mThere);
    std::vector<army*> armies;
    for (int k = 0; k < 11; ++k) armies.push_back(Attacker(b, mCamp, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    for (army* a : armies) SetRanks(a, 0.0f);
    SetRanks(Defender(b, mOther, {25}), 1.0f);
    crand_Seed(3);
    b->AutoResolve();
    // The eleventh army's units were never gathered: they never fought.
    for (const army_TroopSlot& s : armies[10]->slots) EXPECT_EQ(s.men, 1);
    EXPECT_EQ(b->attackerOutcome, BATTLE_WON);
}

TEST_F(BattleWorld, ABeatenLeaderIsCaughtOnlyWhenHisSideWasStrong) {
    struct Case {
        int attackingMen;
        int fates;
    };
    for (const Case c : {Case{10, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.attackingMen);
        CBattle* b = Battle(ARMY_ATTACK, mThere);
        army* a = Attacker(b, mCamp, {c.attackingMen}, 0);
        a->leader = 8;
        SetRanks(a, 0.0f);
        SetRanks(Defender(b, mOther, {10}), 1.0f);  // 10 of 20 men is a share of one half; 6 of 16 is below 0.4
        crand_Seed(11);
        b->AutoResolve();
        ASSERT_EQ(b->attackerOutcome, BATTLE_LOST);
        ASSERT_EQ(b->fateCount, c.fates);
        if (c.fates) {
            const battle_LeaderFate f = b->fates[0];
            EXPECT_EQ(f.leader, 7);
            EXPECT_TRUE((f.fate == BATTLE_FATE_KILLED && f.clan == kRaider) ||
                        (f.fate == BATTLE_FATE_PRISONER && f.clan == kOwner))
                << f.fate << " " << f.clan;
        }
    }
}

// ---- finishing -------------------------------------------------------------------------

// Two armies name one leader: a guard keeps the number of the leader it let
// go, and a world saved so holds it still.  Beaten in turn, the first loses
// him to a prison and the second has nobody left to lose: he is held in one
// prison, and no army leads him from it.
TEST_F(BattleWorld, ALeaderNamedByTwoArmiesIsHeldInOnePrisonAndLedByNone) {
    leader_CreateAll();
    constexpr int kLeader = 7;
    leader_AssignToLocation(mCamp, kLeader, 10);
    army* first = Army(mCamp, {10}, 0);
    army* second = Army(mCamp, {10}, 0);
    first->leader = second->leader = kLeader + 1;
    leader_Get(kLeader)->army = second;
    int fates[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        CBattle* b = Battle(ARMY_ATTACK, mThere);
        army* a = k == 0 ? first : second;
        army_PlaceAt(a, mThere);
        b->attackers.Add(a);
        SetRanks(a, 0.0f);
        SetRanks(Defender(b, mOther, {10}), 1.0f);
        crand_Seed(11);
        b->AutoResolve();
        ASSERT_EQ(b->attackerOutcome, BATTLE_LOST);
        fates[k] = b->fateCount;
        if (k == 0) {
            ASSERT_EQ(b->fateCount, 1);
            ASSERT_EQ(b->fates[0].fate, BATTLE_FATE_PRISONER);
        }
        b->ApplyLeaderFates();
        EXPECT_EQ(first->leader, 0);
        EXPECT_EQ(second->leader, 0);
        EXPECT_EQ(leader_Get(kLeader)->army, nullptr);
    }
    EXPECT_EQ(fates[1], 0) << "the second army had no leader to lose";
    const leaders_type* held = leader_Get(kLeader);
    ASSERT_NE(held->heldAt, nullptr);
    int lists = 0;
    for (const loc_eco* l : {mCamp, mThere, mOther})
        for (const CPrisoner* p = l->prisoners.head; p; p = p->next)
            if (p->leader == held) {
                ++lists;
                EXPECT_EQ(held->heldAt, l);
            }
    EXPECT_EQ(lists, 1);
    leader_FreeArray();
}

// Nobody defends a location of two clans the player has nothing to do with:
// the attackers take it, stay in it, and its own armies move out.
TEST_F(BattleWorld, AnUndefendedLocationIsTakenAtOnce) {
    CBattle* b = Battle(ARMY_ATTACK, mThere);
    army* a = Attacker(b, mCamp, {12});
    army* garrison = Army(mThere, {4});
    b->Resolve();
    EXPECT_EQ(b->attackerOutcome, BATTLE_WON);
    EXPECT_EQ(mThere->clan, kRaider);
    EXPECT_TRUE(mThere->armiesPresent.Contains(a));
    EXPECT_EQ(a->order, ARMY_STATIONED);
    EXPECT_EQ(garrison->home, mOther);
    auto listed = [](int clan, const loc_eco* l) {
        for (const CLocationReference* r = clan_LocationList(clan)->head; r; r = r->next)
            if (r->location == l) return true;
        return false;
    };
    EXPECT_TRUE(listed(kRaider, mThere));
    EXPECT_FALSE(listed(kOwner, mThere));
}

// An army that marched on another location and met a battle at this one's
// point stands in the location it won, bound for it: when it is later
// freed its reference leaves this location's list of armies present, which
// a later taker's recall of visitors walks (seed 7 of campaign one read
// the freed army there on day 1,703).
TEST_F(BattleWorld, AWinnerBoundElsewhereStandsBoundForTheLocationItWon) {
    CBattle* b = Battle(ARMY_ATTACK, mThere);
    army* a = Attacker(b, mCamp, {12});
    a->targetLocation = mOther;
    b->Resolve();
    ASSERT_EQ(mThere->clan, kRaider);
    EXPECT_EQ(a->targetLocation, mThere);
    EXPECT_TRUE(mThere->armiesPresent.Contains(a));
    EXPECT_FALSE(mOther->armiesPresent.Contains(a));
    const int present = mThere->armiesPresent.Count();
    Forget(a);
    delete a;
    EXPECT_EQ(mThere->armiesPresent.Count(), present - 1);
}

// A computer clan taking a rich location decides its armies there once
// before the location changes clan: an army it raises then bore the old
// clan's number and sat in the old clan's list.  Every army based at the
// location afterwards is the taker's, in the taker's list alone, and a
// later taker takes it over cleanly.
TEST_F(BattleWorld, ArmiesRaisedAtATakenLocationAreTheTakersAlone) {
    for (int16_t& j : mThere->jobs) j = 0;
    mThere->jobs[JOB_IDLE] = 100;
    mThere->population = 100.0f;
    mThere->taxRate = 1.0f;
    mThere->money = 5000.0f;
    mThere->equipment[0] = 40.0f;
    auto inList = [](int clan, const army* a) {
        int n = 0;
        for (const CArmyReference* r = clan_ArmyList(clan)->head; r; r = r->next) n += r->armyRecord == a;
        return n;
    };
    CBattle* b = Battle(ARMY_ATTACK, mThere);
    Attacker(b, mCamp, {12});
    b->Resolve();
    ASSERT_EQ(mThere->clan, kRaider);
    int raised = 0;
    army* a = mThere->armyRing;
    for (int i = 0; a && i < mThere->armyCount; ++i, a = a->next) {
        ++raised;
        EXPECT_EQ(a->clan, kRaider);
        EXPECT_EQ(inList(kRaider, a), 1);
        EXPECT_EQ(inList(kOwner, a), 0);
    }
    EXPECT_GT(raised, 0) << "the state that showed it raises an army before the change of clan";
}

// Armies of other clans stationed at a location that changes hands go home:
// each leaves the list of armies present as it is recalled, and the walk of
// that list never reads a reference that went with it.
TEST_F(BattleWorld, ATakenLocationsForeignVisitorsAllGoHomeAndTheCountsFollowIt) {
    loc_eco* far = Town("Far", kPlayer, 8, 8);
    std::vector<army*> visitors;
    for (int i = 0; i < 3; ++i) {
        army* v = Army(far, {3});
        army_PlaceAt(v, mThere);
        army_OrderToLocation(v, mThere, ARMY_ATTACK);
        mThere->armiesPresent.Add(v);
        v->order = ARMY_STATIONED;
        visitors.push_back(v);
    }
    const int owned = clan_Get(kOwner)->locationCount, raider = clan_Get(kRaider)->locationCount;
    CBattle* b = Battle(ARMY_ATTACK, mThere);
    army* a = Attacker(b, mCamp, {12});
    b->Resolve();
    ASSERT_EQ(mThere->clan, kRaider);
    EXPECT_EQ(mThere->armiesPresent.Count(), 1);
    EXPECT_TRUE(mThere->armiesPresent.Contains(a));
    for (army* v : visitors) EXPECT_EQ(v->order, ARMY_RETURNING);
    EXPECT_EQ(clan_Get(kOwner)->locationCount, owned - 1);
    EXPECT_EQ(clan_Get(kRaider)->locationCount, raider + 1);
}

// A clan's seat falls with its land around it; the whole clan when that was
// all it had.
class SeatCapture : public BattleWorld {
protected:
    void Capture(bool secondTerritory) {
        if (secondTerritory) territory_ChangeOwner(kOwner, 5);
        ASSERT_EQ(clan_TerritoryCount(kOwner), secondTerritory ? 2 : 1);
        const int live = gClanLiveCount;
        mThere->canFound = 1;
        CBattle* b = Battle(ARMY_ATTACK, mThere);
        Attacker(b, mCamp, {12});
        b->Resolve();
        EXPECT_EQ(mThere->clan, kRaider);
        EXPECT_EQ(mOther->clan, kRaider);  // the same territory
        EXPECT_EQ(territory_Get(2)->owner, kRaider);
        EXPECT_EQ(clan_Data(kOwner)->active, secondTerritory ? 1 : 0);
        EXPECT_EQ(gClanLiveCount, secondTerritory ? live : live - 1);
        if (secondTerritory) {
            EXPECT_EQ(territory_Get(5)->owner, kOwner);
        }
    }
};

TEST_F(SeatCapture, OfAClanWithOneTerritoryDestroysIt) { Capture(false); }
TEST_F(SeatCapture, OfAClanWithMoreTakesTheTerritoryUnderIt) { Capture(true); }

// Siege engines that outlive their fighters win the day, but the tidying
// sends their army home broken: nobody is left to take the location, so
// it stays its owner's (before, "clan 0" took it, destroyed a clan whose
// territory it could not hold, and the next clan to learn that territory
// met the destroyed clan again).
TEST_F(SeatCapture, EnginesAloneTakeNothing) {
    LoadTextDb(MakeTextDb({{1095, "T1095"}, {1163, "T1163"}}));
    news_Log = new news_system;
    struct Case {
        const char* name;
        bool seat, secondTerritory;
        bool players;  // the place is the player's: he reads of a defeat, not of its fall
    };
    const Case cases[] = {
        {"a seat of a clan with one territory", true, false, false},
        {"a seat of a clan with more", true, true, false},
        {"a location that is no seat", false, false, false},
        {"a place of the player's", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.secondTerritory && territory_Get(5)->owner != kOwner) territory_ChangeOwner(kOwner, 5);
        gStrat.currentClan = c.players ? kOwner : kWorldPlayer;
        event_ResetQueue();
        const int news = news_Log->count;
        mThere->canFound = c.seat ? 1 : 0;
        const int live = gClanLiveCount, owned = clan_Get(kOwner)->locationCount;
        CBattle* b = Battle(ARMY_ATTACK, mThere);
        army* a = Keep(new army(mCamp));
        army_SetMen(a, 0, 1);
        army_SetTroopType(a, 0, 6);
        army_SetMen(a, 1, 2);
        army_SetTroopType(a, 1, ARMY_ENGINE_FIRST);
        SetRanks(a, 0.0f);
        army_PlaceAt(a, mThere);
        b->attackers.Add(a);
        SetRanks(Defender(b, mOther, {25}), 1.0f);
        crand_Seed(5);
        b->Resolve();
        ASSERT_EQ(b->attackerOutcome, BATTLE_WON);
        EXPECT_EQ(b->attackers.head, nullptr);
        EXPECT_EQ(mThere->clan, kOwner);
        EXPECT_EQ(mOther->clan, kOwner);
        EXPECT_EQ(territory_Get(2)->owner, kOwner);
        EXPECT_EQ(clan_Data(kOwner)->active, 1);
        EXPECT_EQ(gClanLiveCount, live);
        EXPECT_EQ(clan_Get(kOwner)->locationCount, owned);
        EXPECT_EQ(clan_LocationList(0)->head, nullptr);
        EXPECT_NE(clan_Get(kRaider)->relation[kOwner - 1], RELATION_DESTROYED);
        if (c.players) {
            ASSERT_EQ(news_Log->count, news + 1);
            EXPECT_STREQ(news_Log->GetText(0), "T1163");
            EXPECT_EQ(gEventQueue.count, 0) << "news, not a page";
        }
    }
    gStrat.currentClan = kWorldPlayer;
}

// An envoy's action is carried out whatever his side's outcome: a refusal
// is the action's own to interpret.
TEST_F(BattleWorld, AnEnvoySideCarriesOutItsActionWonOrLost) {
    struct Case {
        uint32_t outcome;
        uint32_t action;
        float relation;  // of the owner toward the envoy's clan, from 0.5
    };
    for (const Case c : {Case{BATTLE_LOST, 14, -0.8f}, Case{BATTLE_WON, 12, 0.0f}, Case{BATTLE_LOST, 12, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.outcome << " action " << c.action);
        SetRelation(kOwner, kRaider, 0.5f);
        SetRelation(kRaider, kOwner, 0.5f);
        CBattle* b = Battle(ARMY_ENVOY, mThere, BATTLE_SIDE_ENVOY);
        army* envoy = Attacker(b, mCamp, {3});
        b->diploAction = c.action;
        b->attackerOutcome = c.outcome;
        b->defenderOutcome = BATTLE_NO_CONSEQUENCE;
        b->Finish();
        EXPECT_FLOAT_EQ(Relation(kOwner, kRaider), c.relation);
        EXPECT_EQ(envoy->order, ARMY_RETURNING);
    }
}

TEST_F(BattleWorld, AttackingCutsTheOwnersTrustByTheRelation) {
    struct Case {
        float relation;  // of the owner toward the attacker
        float trust;     // from 0.8
    };
    for (const Case c : {Case{-0.9f, 0.8f}, Case{-0.5f, 0.8f}, Case{0.0f, 0.4f}, Case{0.5f, 0.4f}, Case{1.0f, 0.0f}}) {
        SCOPED_TRACE(c.relation);
        SetRelation(kOwner, kRaider, c.relation);
        clan_Data(kOwner)->trust[kRaider] = 0.8f;
        const int acts = clan_Data(kOwner)->hostileActs[kRaider];
        CBattle* b = Battle(ARMY_ATTACK, mThere);
        Attacker(b, mCamp, {5});
        b->ApplyHostility();
        EXPECT_FLOAT_EQ(clan_Data(kOwner)->trust[kRaider], c.trust);
        EXPECT_FLOAT_EQ(Relation(kOwner, kRaider), -0.8f);
        EXPECT_FLOAT_EQ(Relation(kRaider, kOwner), -0.8f);
        EXPECT_EQ(clan_Data(kOwner)->hostileActs[kRaider], acts + 1);
    }
}

TEST_F(BattleWorld, UnmannedEnginesGoBackToTheStores) {
    struct Case {
        int fighting;
        bool leader;
        std::vector<int> engines;  // one man each, in slot order
        std::vector<int> dropped;  // goods returned
    };
    const Case cases[] = {
        {8, false, {30, 31, 32}, {44}},
        {11, true, {30, 31, 32}, {}},
        {0, false, {30, 31}, {42, 43}},
        {4, false, {32, 30}, {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fighting << " men");
        army* a = Army(mCamp, {c.fighting});
        a->leader = c.leader ? 1 : 0;
        for (size_t i = 0; i < c.engines.size(); ++i) {
            army_SetMen(a, int(i) + 1, 1);
            army_SetTroopType(a, int(i) + 1, c.engines[i]);
        }
        int before[3];
        for (int g = 0; g < 3; ++g) before[g] = rm_GetLocationGoods(mThere, GOODS_RAM + g);
        EXPECT_EQ(battle_DropUnmannedEngines(a, mThere), int(c.dropped.size()));
        int expected[3] = {0, 0, 0};
        for (int g : c.dropped) ++expected[g - GOODS_RAM];
        for (int g = 0; g < 3; ++g) EXPECT_EQ(rm_GetLocationGoods(mThere, GOODS_RAM + g) - before[g], expected[g]);
        EXPECT_EQ(army_EngineCount(a), int(c.engines.size() - c.dropped.size()));
    }
}

// ---- the envoy ---------------------------------------------------------------------------

TEST_F(BattleWorld, EnvoyAnswers) {
    struct Case {
        const char* name;
        int envoyClan;
        int ownerClan;
        int32_t answer;
        float pageAmount;
        uint32_t attackerOutcome;
        uint32_t defenderOutcome;
        bool recalled;
    };
    const Case cases[] = {
        {"player withdraws", kWorldPlayer, kOwner, 15, 0.0f, BATTLE_LOST, BATTLE_LOST, true},
        {"player proposes neutrality", kWorldPlayer, kOwner, 12, 0.0f, BATTLE_WON, BATTLE_NO_CONSEQUENCE, false},
        {"player accepts", kRaider, kWorldPlayer, 0, 77.0f, BATTLE_WON, BATTLE_NO_CONSEQUENCE, false},
        {"player refuses", kRaider, kWorldPlayer, 1, 77.0f, BATTLE_LOST, BATTLE_NO_CONSEQUENCE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loc_eco* home = Town("Home", c.envoyClan, 4);
        mThere->clan = uint8_t(c.ownerClan);
        CBattle* b = Battle(ARMY_ENVOY, mThere, BATTLE_SIDE_ENVOY);
        army* envoy = Attacker(b, home, {3});
        b->visual = 1;
        b->diploAction = 9;
        gBattleList.busy = 1;
        event_type page{};
        page.value = c.pageAmount;
        auto* info = new DiplomacyInfo;
        info->battle = b;
        info->page = &page;
        EXPECT_EQ(diplo_OnEnvoyAnswer(c.answer, info), 1);
        EXPECT_EQ(b->answered, 1u);
        EXPECT_EQ(b->visual, 0u);
        EXPECT_EQ(gBattleList.busy, 0);
        EXPECT_EQ(b->attackerOutcome, c.attackerOutcome);
        EXPECT_EQ(b->defenderOutcome, c.defenderOutcome);
        EXPECT_EQ(b->diploAction, c.envoyClan == kWorldPlayer ? uint32_t(c.answer) : 9u);
        if (c.envoyClan != kWorldPlayer) {
            EXPECT_EQ(b->diploOffer, 77u);
        }
        EXPECT_EQ(envoy->order == ARMY_RETURNING, c.recalled);
    }
}

TEST_F(BattleWorld, AnEnvoyToldToFightAttacksTheLocation) {
    loc_eco* home = Town("Home", kWorldPlayer, 4);
    CBattle* b = Battle(ARMY_ENVOY, mThere, BATTLE_SIDE_ENVOY);
    army* envoy = Attacker(b, home, {3});
    envoy->targetLocation = mThere;
    auto* info = new DiplomacyInfo;
    info->battle = b;
    diplo_OnEnvoyAnswer(13, info);
    EXPECT_EQ(envoy->order, ARMY_ATTACK);
    CBattle* attack = gBattleList.GetHead();
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->mission, ARMY_ATTACK);
    EXPECT_EQ(attack->location, mThere);
    EXPECT_TRUE(attack->attackers.Contains(envoy));
    EXPECT_EQ(attack->attackers.sideCode, BATTLE_SIDE_LOCATION);
}

// A computer clan's envoy to the player's location asks on a page whose
// answer decides the visit.
TEST_F(BattleWorld, AnEnvoysQuestionPageAndItsAnswer) {
    mThere->clan = kWorldPlayer;
    SetRelation(kRaider, kWorldPlayer, 0.1f);  // a friendly clan that is not sure: it offers to share maps
    CBattle* b = Battle(ARMY_ENVOY, mThere, BATTLE_SIDE_ENVOY);
    army* envoy = Attacker(b, mCamp, {3});
    event_ResetQueue();
    b->DiplomacyPage();
    ASSERT_EQ(gEventQueue.count, 1);
    event_type& page = gEventPages[0];
    EXPECT_EQ(page.category, 7);
    EXPECT_EQ(page.kind, 37);
    EXPECT_EQ(page.army, envoy);
    EXPECT_EQ(b->diploAction, 9u);
    ASSERT_NE(page.callback, nullptr);
    page.callback(0, page.data);
    EXPECT_EQ(b->attackerOutcome, BATTLE_WON);
    EXPECT_EQ(b->defenderOutcome, BATTLE_NO_CONSEQUENCE);
}

TEST_F(BattleWorld, ThePlayersEnvoyAsksWhatToPropose) {
    loc_eco* home = Town("Home", kWorldPlayer, 4);
    CBattle* b = Battle(ARMY_ENVOY, mThere, BATTLE_SIDE_ENVOY);
    Attacker(b, home, {3});
    event_ResetQueue();
    b->DiplomacyPage();
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(gEventPages[0].category, 7);
    EXPECT_EQ(gEventPages[0].kind, -1);
    EXPECT_EQ(gEventPages[0].army, nullptr);
    // Withdrawing from the list answers the page and frees its data.
    gEventPages[0].callback(15, gEventPages[0].data);
    EXPECT_EQ(b->answered, 1u);
}

// ---- report pages ----------------------------------------------------------------------------

TEST_F(BattleWorld, ReportPagesByWhoFoughtAndHowItWent) {
    std::map<int, std::string> texts;
    for (int id : {1095, 1099, 1114, 1135, 1163, 1173, 1177, 1729, 1730, 1731, 1727, 1750})
        texts[id] = "T" + std::to_string(id);
    LoadTextDb(MakeTextDb(texts));
    // Every report is news, whether or not its page is shown.
    news_Log = new news_system;
    struct Case {
        int mission;
        int attacker, owner;
        uint32_t attackerOutcome, defenderOutcome;
        const char* page;  // the last page posted, "" none
        bool shown;        // queued as a page, not only the news log's
        int attackerType;  // the attackers' one slot
    };
    const Case cases[] = {
        {ARMY_ATTACK, kWorldPlayer, kOwner, BATTLE_WON, BATTLE_LOST, "T1173", true, 6},
        {ARMY_ATTACK, kWorldPlayer, 1, BATTLE_WON, BATTLE_LOST, "T1114", true, 6},
        {ARMY_RAID, kWorldPlayer, kOwner, BATTLE_LOST, BATTLE_WON, "T1135", false, 6},
        // A place of the player's that falls is shown him, though its kind
        // is one the page filter keeps to the news log.
        {ARMY_ATTACK, kRaider, kWorldPlayer, BATTLE_WON, BATTLE_LOST, "T1095", true, 6},
        {ARMY_ATTACK, 1, kWorldPlayer, BATTLE_WON, BATTLE_LOST, "T1095", true, 6},
        // Engines that outlive their fighters win, but nobody is left to
        // stand in the place: it is not taken, and the news tells of a
        // defeat, not of its fall.
        {ARMY_ATTACK, kRaider, kWorldPlayer, BATTLE_WON, BATTLE_LOST, "T1163", false, ARMY_ENGINE_FIRST},
        {ARMY_ATTACK, 1, kWorldPlayer, BATTLE_WON, BATTLE_LOST, "T1163", false, ARMY_ENGINE_FIRST},
        {ARMY_ATTACK, kRaider, kWorldPlayer, BATTLE_LOST, BATTLE_WON, "T1177", true, 6},
        // Clan 1 beaten off reads as any clan beaten off.
        {ARMY_SIEGE, 1, kWorldPlayer, BATTLE_LOST, BATTLE_WON, "T1177", true, 6},
        // Other clans' falls stay news.
        {ARMY_ATTACK, kRaider, kOwner, BATTLE_WON, BATTLE_LOST, "T1729", false, 6},
        {ARMY_ATTACK, kRaider, kOwner, BATTLE_LOST, BATTLE_WON, "T1727", false, 6},
        {ARMY_ATTACK, 1, kOwner, BATTLE_WON, BATTLE_LOST, "T1730", false, 6},
        {ARMY_ATTACK, kRaider, 1, BATTLE_WON, BATTLE_LOST, "T1731", false, 6},
        {ARMY_SIEGE, kRaider, kOwner, BATTLE_LOST, BATTLE_WON, "", false, 6},
        {ARMY_ATTACK, kWorldPlayer, kOwner, BATTLE_NO_CONSEQUENCE, BATTLE_LOST, "", false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " " << c.attacker << " on " << c.owner
                                        << " outcome " << c.attackerOutcome);
        loc_eco* home = Town("Home", c.attacker, 4);
        mThere->clan = uint8_t(c.owner);
        CBattle* b = Battle(c.mission, mThere);
        Attacker(b, home, {5}, c.attackerType);
        b->attackers.CacheTroops();
        b->attackerOutcome = c.attackerOutcome;
        b->defenderOutcome = c.defenderOutcome;
        const int before = news_Log->count;
        event_ResetQueue();
        b->ReportPages();
        EXPECT_EQ(news_Log->count > before ? std::string(news_Log->GetText(0)) : "", c.page);
        const event_type* last = gEventQueue.count > 0 ? &gEventPages[gEventQueue.count - 1] : nullptr;
        EXPECT_EQ(last ? std::string(last->text) : "", c.shown ? c.page : "");
    }
    event_ResetQueue();
    news_Log = nullptr;
}

}  // namespace
