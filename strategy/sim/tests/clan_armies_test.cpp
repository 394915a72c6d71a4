// A computer clan's armies: its limits, recruiting from a location's stores
// and idle people, raising and filling armies from a surplus, thinning them
// for a deficit, the recall of idle armies and the attack its review plans.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/tests/army_fixture.h"

namespace {

// The game clock and the order times are both counted in seconds, so kDay - 1 below is the last
// second that still falls within a day.
constexpr int kDay = 86400;

// An army slot in short form, for tables of cases. The two codes default to 0, which stands for no
// item carried, so {10, 20} is ten men of type 20 with neither shield nor armour.
struct Slot {
    int men;
    int type;
    int code2 = 0;
    int code3 = 0;
    float rank = 0.0f;
};

// Every test works on real clan, location and army records. Home and Raised write their state
// directly, a decision function of the clan is then called, and Slots with Show turn the armies
// back into text that a failed comparison can print.
class ClanArmies : public ArmyWorld {
protected:
    // The clans are created only after their classes are registered. The fixed seed makes the
    // draws repeatable, and a test that depends on particular draws seeds again for itself.
    ClanArmies() {
        clanData_RegisterClasses();
        clan_CreateAll();
        crand_Seed(1);
        gCalendar.gameSeconds = 10 * kDay;  // past clan 1's first day
    }
    // Pins and kept records are let go before the armies and clans are freed. The calendar is
    // global, so its time is put back to 0 for whichever test runs next.
    ~ClanArmies() override {
        mPins.clear();
        mKept.clear();
        army_DeleteAll();
        clan_FreeAll();
        gCalendar.gameSeconds = 0;
    }

    // The clan's record with its limits.
    static CClanData* Data(int clan, int maxTroops = 40, int maxArmies = 5) {
        // This is the clan's one shared record and not a copy. Each call writes both limits again,
        // so a later Data(2) puts them back to 40 and 5 while fields such as posture or
        // reviewPeriod stay as they were.
        CClanData* d = clan_Data(clan);
        d->clan = clan;
        d->maxTroops = maxTroops;
        d->maxArmies = maxArmies;
        return d;
    }
    // A location of the clan with idle people among its people (100 unless
    // said), money for a budget (money - 2 x its people, whole, at a tax
    // rate of 1) and an equipment store per item.
    loc_eco* Home(int clan, int idle, int budget, const std::map<int, int>& stores = {}, int x = 2,
                  int people = 100) {
        // The people who are not idle all go into job 0, so the jobs add up to the population.
        // With 100 people and a budget of -5 the money is 195, which leaves -5 once twice the
        // people is taken off.
        loc_eco* l = Town("Home", clan, x);
        for (int16_t& job : l->jobs) job = 0;
        l->jobs[JOB_IDLE] = int16_t(idle);
        l->jobs[0] = int16_t(people - idle);
        l->population = float(people);
        l->taxRate = 1.0f;
        l->money = float(2 * people + budget);
        for (const auto& [item, amount] : stores) l->equipment[item] = float(amount);
        return l;
    }
    // The men are written straight into the slots: the home's idle people, population and stores
    // do not pay for them. Whatever changes there later was therefore moved by the code under
    // test. The list must not be longer than the army's slots, as nothing checks it here.
    army* Raised(loc_eco* home, const std::vector<Slot>& slots, uint8_t order = ARMY_IDLE) {
        army* a = Keep(new army(home));
        a->order = order;
        for (size_t i = 0; i < slots.size(); ++i) {
            army_TroopSlot& s = a->slots[i];
            s.men = int16_t(slots[i].men);
            s.troopType = uint8_t(slots[i].type);
            s.defenceCode = slots[i].code2;
            s.armourCode = slots[i].code3;
            s.rank = slots[i].rank;
        }
        return a;
    }
    // Empty slots are skipped, so a position in the result is not always the army's slot number.
    // An army without men gives an empty list.
    static std::vector<Slot> Slots(const army* a) {
        std::vector<Slot> out;
        for (const army_TroopSlot& s : a->slots)
            if (s.men) out.push_back(Slot{s.men, s.troopType, s.defenceCode, s.armourCode, s.rank});
        return out;
    }
    // Ten men of type 6 with codes 2 and 3 read "10x6/23 ". The rank is left out, because it is a
    // float and has to be compared with a tolerance.
    static std::string Show(const std::vector<Slot>& slots) {
        std::string out;
        for (const Slot& s : slots)
            out += std::to_string(s.men) + "x" + std::to_string(s.type) + "/" + std::to_string(s.code2) +
                   std::to_string(s.code3) + " ";
        return out;
    }
};

// ---- limits ----------------------------------------------------------------

TEST_F(ClanArmies, LimitsByClanAndPostureWithClanOneOnItsFirstDay) {
    // The last two fields are the expected limits, armies before men, while Data takes them the
    // other way round.
    struct Case {
        const char* what;
        int clan;
        int posture;
        uint32_t seconds;
        int allies;        // clans other than clan 1 it holds at 0.8
        int territories;   // clan 1's
        int active;
        int armies, troops;  // expected
    };
    // 34 and 33 friends stand on either side of the 51% mark. The first case has friends enough
    // but still gets the high limits, which shows that the first day is tested ahead of
    // friendship.
    const Case cases[] = {
        {"clan 1 on its first day, even among friends", 1, 0, kDay - 1, 60, 1, 1, 10, 100},
        {"clan 1 with few friends", 1, 0, 5 * kDay, 10, 1, 1, 10, 100},
        {"clan 1 with friends in 51% of the live clans", 1, 0, 5 * kDay, 34, 1, 1, 5, 40},
        {"clan 1 with friends just short of 51%", 1, 0, 5 * kDay, 33, 1, 1, 10, 100},
        {"clan 1 owning every territory", 1, 0, 5 * kDay, 0, 61, 1, 5, 40},
        {"clan 1 destroyed", 1, 0, 5 * kDay, 0, 1, 0, 5, 40},
        {"clan 1 whatever its posture", 1, 1, 5 * kDay, 0, 1, 1, 10, 100},
        {"posture 0", 7, 0, 5 * kDay, 0, 1, 1, 5, 40},
        {"posture 1", 7, 1, 5 * kDay, 0, 1, 1, 3, 20},
        {"posture 2", 7, 2, 5 * kDay, 0, 1, 1, 5, 25},
        {"any other posture keeps its limits", 7, 3, 5 * kDay, 0, 1, 1, 9, 11},
    };
    // The clans are not created anew for each case, so every field a case depends on is written
    // again on each turn of the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gCalendar.gameSeconds = c.seconds;
        for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k)
            SetRelation(1, k, k == 1 ? RELATION_SELF : (k <= 1 + c.allies ? 0.8f : 0.0f));
        clan_Get(1)->territoryCount = uint8_t(c.territories);
        clan_Data(1)->active = c.active;
        // Limits of 11 men and 9 armies are results no other case expects. The posture that keeps
        // its limits can thus be told from one that sets them.
        CClanData* d = Data(c.clan, 11, 9);
        d->posture = c.posture;
        clan_SetArmyLimits(d);
        EXPECT_EQ(d->maxArmies, c.armies);
        EXPECT_EQ(d->maxTroops, c.troops);
    }
}

// ---- recruiting ------------------------------------------------------------

TEST_F(ClanArmies, RecruitingOneCombination) {
    // weapon, e2 and e3 are item numbers in the stores, with -1 for none. The shield code is its
    // item less 14 and the armour code its item less 17, so items 16 and 20 give codes 2 and 3.
    struct Case {
        const char* what;
        int weapon, e2, e3;
        std::map<int, int> stores;
        int idle;
        int budget;
        int maxTroops;
        std::vector<Slot> before;
        std::vector<Slot> after;
        std::map<int, int> storesAfter;
        int budgetAfter;
    };
    // Five men cost one unit and a part counts as a whole: 12 men take 3 units, from 100 to 97. In
    // the topping-up case 20 men of rank 0.5 are joined by 5 of rank 0, which gives 20 x 0.5 / 25
    // = 0.4, and the other five open a slot of their own.
    const Case cases[] = {
        {"a weapon alone", 0, -1, -1, {{0, 10}}, 30, 100, 40, {}, {{10, 20}}, {{0, 0}}, 98},
        {"as many as the idle people", 0, -1, -1, {{0, 40}}, 12, 100, 40, {}, {{12, 20}}, {{0, 28}}, 97},
        {"five men to a unit of budget", 0, -1, -1, {{0, 40}}, 40, 2, 40, {}, {{10, 20}}, {{0, 30}}, 0},
        {"25 to a slot, up to the army's limit", 0, -1, -1, {{0, 60}}, 60, 100, 40, {}, {{25, 20}, {15, 20}},
         {{0, 20}}, 92},
        {"a matching slot topped up first, its rank averaged", 0, -1, -1, {{0, 10}}, 30, 100, 100,
         {{20, 20, 0, 0, 0.5f}}, {{25, 20, 0, 0, 0.4f}, {5, 20}}, {{0, 0}}, 98},
        {"a slot of other codes is not topped up", 0, -1, -1, {{0, 10}}, 30, 100, 100, {{20, 20, 1, 0}},
         {{20, 20, 1, 0}, {10, 20}}, {{0, 0}}, 98},
        {"a full combination, one of each item a man", 1, 16, 20, {{1, 10}, {16, 12}, {20, 11}}, 30, 100, 40, {},
         {{10, 6, 2, 3}}, {{1, 0}, {16, 2}, {20, 1}}, 98},
        {"the smallest store sets the men", 1, 15, -1, {{1, 30}, {15, 8}}, 30, 100, 40, {}, {{8, 6, 1, 0}},
         {{1, 22}, {15, 0}}, 98},
        {"an empty store gives none", 1, 15, -1, {{1, 30}}, 30, 100, 40, {}, {}, {{1, 30}}, 100},
        {"a two-handed weapon takes no shield", 2, 15, -1, {{2, 30}, {15, 30}}, 30, 100, 40, {}, {},
         {{2, 30}, {15, 30}}, 100},
        {"a two-handed weapon takes armour", 2, -1, 18, {{2, 30}, {18, 30}}, 30, 100, 40, {},
         {{25, 13, 0, 1}, {5, 13, 0, 1}},
         {{2, 0}, {18, 0}}, 94},
        {"without equipment", -1, -1, -1, {}, 7, 100, 40, {}, {{7, 5}}, {}, 98},
        {"a siege engine, one a slot and one a call, hauled by the army's men", 21, -1, -1, {{21, 3}}, 30, 100, 40,
         {{10, 20}}, {{10, 20}, {1, 30}}, {{21, 2}}, 99},
        {"a full army takes none", 0, -1, -1, {{0, 30}}, 30, 100, 40, {{25, 20}, {15, 6}}, {{25, 20}, {15, 6}},
         {{0, 30}}, 100},
        {"no budget, no men", 0, -1, -1, {{0, 30}}, 30, 0, 40, {}, {}, {{0, 30}}, 0},
    };
    // Enough people that the levy (a third of them) never binds here.
    constexpr int kPeople = 300;
    // Each case gets a home at another x, since the homes and armies of the earlier cases are
    // still there.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The home's own budget is 0 on purpose: clan_Recruit spends from the variable passed to
        // it, not from the location's money.
        loc_eco* home = Home(2, c.idle, 0, c.stores, 2 + n++, kPeople);
        CClanData* d = Data(2, c.maxTroops);
        army* a = Raised(home, c.before);
        int32_t budget = c.budget;
        clan_Recruit(d, a, c.weapon, c.e2, c.e3, &budget);
        const std::vector<Slot> after = Slots(a);
        EXPECT_EQ(Show(after), Show(c.after));
        // Both sizes bound the loop, so when the slots differ in number, which the line above
        // already reports, neither list is read past its end.
        for (size_t i = 0; i < after.size() && i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ(after[i].rank, c.after[i].rank);
        for (const auto& [item, amount] : c.storesAfter) EXPECT_EQ(home->equipment[item], float(amount)) << item;
        int before = 0, now = 0;
        // A siege engine fills a slot with a count of 1 that is no person, so engine types are
        // left out on both sides of the count.
        for (const Slot& s : c.before) before += s.type < ARMY_ENGINE_FIRST ? s.men : 0;
        for (const Slot& s : after) now += s.type < ARMY_ENGINE_FIRST ? s.men : 0;
        // Every recruit leaves the idle people and the population; an
        // engine takes nobody.
        EXPECT_EQ(home->jobs[JOB_IDLE], c.idle - (now - before));
        EXPECT_EQ(home->population, float(kPeople - (now - before)));
        EXPECT_EQ(budget, c.budgetAfter);
    }
}

// Recruits come from the location's idle people with no share of its
// people held back for it, whatever its armies hold already, and nobody is
// sent home for it; only the last person always stays.
TEST_F(ClanArmies, RecruitingTakesEveryIdlePersonButTheLastWhateverTheArmiesHold) {
    // recruits is the expected number: the whole part of the population less one. 101.5 people
    // count as 101 and give 100.
    struct Case {
        const char* what;
        float population;
        int held;  // men already in a home army, on guard there
        int recruits;
    };
    const Case cases[] = {
        {"all but one of a hundred", 100.0f, 0, 99},
        {"a part person counts for none", 101.5f, 0, 100},
        {"the men under arms take no room", 100.0f, 20, 99},
        {"more under arms than at home", 100.0f, 150, 99},
        {"two people give one", 2.0f, 0, 1},
        {"one gives none", 1.0f, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count of people moved is kept between calls, and the check at the end of the case
        // needs this case's recruits alone.
        clan_ResetPeopleMoved();
        // Home takes 100 people unless told otherwise and puts the rest in job 0, which for 101
        // idle would be -1. The next two lines therefore clear that job and set the true
        // population. The 300 weapons are more than any case can use.
        loc_eco* home = Home(2, num_TruncToInt(c.population), 0, {{0, 300}}, 3 + n++);
        home->jobs[0] = 0;
        home->population = c.population;
        // A limit of 400 men and a budget of 1000 are far above the 100 recruits expected at most,
        // so only the number of people can stop the recruiting.
        CClanData* d = Data(2, 400);
        army* held = nullptr;
        if (c.held) {
            std::vector<Slot> slots;
            // The men held are dealt out in slots of at most 25: 150 fill six slots, 20 fill one.
            for (int left = c.held; left > 0; left -= 25) slots.push_back({std::min(left, 25), 20});
            held = Raised(home, slots, ARMY_AT_HOME);
        }
        army* a = Raised(home, {});
        int32_t budget = 1000;
        clan_Recruit(d, a, 0, -1, -1, &budget);
        EXPECT_EQ(army_CountTroops(a), c.recruits);
        EXPECT_EQ(home->population, c.population - float(c.recruits));
        // The turn's decisions send none of them home again.
        clan_LocationArmies(d, home);
        if (held) EXPECT_EQ(army_CountTroops(held), c.held);
        // People who leave a location count as negative. A result of exactly -recruits shows that
        // the decisions just made sent nobody home and took nobody more.
        EXPECT_EQ(clan_PeopleMoved(home), -c.recruits);
        Forget(a);
        if (held) Forget(held);
        Forget(home);
    }
}

// A clan over its limit of armies (its posture lowered it) raises no more.
TEST_F(ClanArmies, AClanOverItsLimitOfArmiesRaisesNoMore) {
    // The same people, budget and weapons give two new armies in the surplus test below, so here
    // it is only the count of armies that prevents another.
    loc_eco* home = Home(2, 50, 9800, {{0, 30}}, 2, 300);
    CClanData* d = Data(2);
    for (int k = 0; k < 6; ++k) Raised(home, {{5, 20}}, ARMY_AT_HOME);
    clan_LocationArmies(d, home);
    EXPECT_EQ(d->maxArmies, 5);
    EXPECT_EQ(OwnArmies(home).size(), 6u);
}

// Fills from rich stores, whatever the draws: no slot above 25 men, every
// engine slot a single engine with four fighting men for it, and every item
// that left the stores is carried by a man (or is an engine).
TEST_F(ClanArmies, AFillNeverOverfillsASlotAndTakesOneItemPerManAndItem) {
    // The item table is turned round, from troop type to item, so that the men of a slot can be
    // traced back to the store their weapon came from. Types that no item leads to stay at -1 and
    // are not counted.
    int inverse[ARMY_ENGINE_LAST + 1];
    for (int& t : inverse) t = -1;
    for (int i = 0; i < EQUIP_STORES_ITEMS; ++i)
        if (kItemTroopType[i] >= 0) inverse[kItemTroopType[i]] = i;
    std::map<int, int> rich;
    for (int i = 0; i < EQUIP_STORES_ITEMS; ++i) rich[i] = 40;
    // Each seed leads the fill through other draws. The checks are rules that must hold for any of
    // them and not one expected army.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        crand_Seed(seed);
        loc_eco* home = Home(2, 90, 1000, rich, int(seed % 20));
        CClanData* d = Data(2, 100);
        army* a = Raised(home, {{6, 20}});
        int32_t budget = 1000;
        clan_FillArmy(d, a, &budget);
        std::vector<int> carried(EQUIP_STORES_ITEMS, 0);
        int men = 0, engines = 0;
        for (const army_TroopSlot& s : a->slots) {
            if (!s.men) continue;
            EXPECT_LE(s.men, ARMY_MAX_MEN_PER_SLOT);
            // Engines are counted in here as one each, which is why they are taken off again in
            // the check on the idle people.
            men += s.men;
            if (s.troopType >= ARMY_ENGINE_FIRST) {
                EXPECT_EQ(s.men, 1);
                ++engines;
            }
            if (inverse[s.troopType] >= 0) carried[size_t(inverse[s.troopType])] += s.men;
            // Codes start at 1 for the first item of their kind: defence code 1 is item 15 and
            // armour code 1 is item 18. Code 0 is no item and must not be counted.
            if (s.defenceCode) carried[size_t(14 + s.defenceCode)] += s.men;
            if (s.armourCode) carried[size_t(17 + s.armourCode)] += s.men;
        }
        // Type 20 carries item 0, and the six men the army started with never drew theirs from the
        // stores.
        carried[0] -= 6;  // the men it had
        EXPECT_LE(men, 100);
        EXPECT_GE(army_FightingMen(a), 4 * engines) << "crew for its engines";
        // Each store began at 40, so what is missing from it must equal what the slots carry. A
        // difference either way means an item lost or a man armed from nothing.
        for (int i = 0; i < EQUIP_STORES_ITEMS; ++i)
            EXPECT_EQ(40 - num_TruncToInt(home->equipment[i]), carried[size_t(i)]) << "item " << i;
        EXPECT_EQ(home->jobs[JOB_IDLE], 90 - (men - engines - 6)) << "an engine takes nobody";
        Forget(a);
        Forget(home);
    }
}

// ---- the decisions of a location --------------------------------------------

TEST_F(ClanArmies, ASurplusRaisesAGarrisonAndAFieldArmyFromTheStoresAndIdlePeople) {
    // With 300 people the levy of a third allows 100 men, so all 50 idle can go. The garrison
    // takes 30 armed and 10 unarmed to reach 40, and the last 10 make the field army.
    loc_eco* home = Home(2, 50, 9800, {{0, 30}}, 2, 300);
    CClanData* d = Data(2);
    clan_LocationArmies(d, home);
    const std::vector<army*> armies = OwnArmies(home);
    ASSERT_EQ(armies.size(), 2u);
    // The garrison: every claymore, then idle men up to the limit of 40.
    EXPECT_EQ(armies[0]->order, ARMY_AT_HOME);
    EXPECT_EQ(Show(Slots(armies[0])), Show({{25, 20}, {5, 20}, {10, 5}}));
    // The field army: the idle people left.
    EXPECT_EQ(armies[1]->order, ARMY_IDLE);
    EXPECT_EQ(Show(Slots(armies[1])), Show({{10, 5}}));
    EXPECT_EQ(home->jobs[JOB_IDLE], 0);
    EXPECT_EQ(home->population, 250.0f);
    EXPECT_EQ(home->equipment[0], 0.0f);

    // At its limit of armies the clan only fills what it has.
    home->jobs[JOB_IDLE] = 20;
    // The population rises by the same 20 as the idle people, from 250, to keep the two in step.
    // The field army then grows from 10 to 30 men, still under its limit of 40.
    home->population = 270.0f;
    d->maxArmies = 2;
    clan_LocationArmies(d, home);
    ASSERT_EQ(OwnArmies(home).size(), 2u);
    EXPECT_EQ(army_CountTroops(OwnArmies(home)[1]), 30);
}

// The home has no idle people and no budget, so no garrison can be raised and the guard has to
// come from armies that exist already.
TEST_F(ClanArmies, WithoutAGarrisonTheIdleHomeArmiesGuardAndFreeTheirLeaders) {
    leader_CreateAll();
    loc_eco* home = Home(2, 0, 0);
    army* idle = Raised(home, {{10, 6}});
    army* away = Raised(home, {{10, 6}});
    away->x += 3;
    // An army names its leader by a number that starts at 1, with 0 for none, while leader_Get
    // counts from 0. The link has two sides, and both are set here so that the test can see which
    // one is cut.
    idle->leader = 1;
    leader_Get(0)->army = idle;
    clan_LocationArmies(Data(2), home);
    EXPECT_EQ(idle->order, ARMY_AT_HOME);
    EXPECT_EQ(idle->leader, 1) << "the army keeps his number";
    EXPECT_EQ(leader_Get(0)->army, nullptr);
    EXPECT_EQ(away->order, ARMY_AT_HOME) << "a home army guards wherever it stands";

    // With a guard in place nothing changes.
    army* more = Raised(home, {{10, 6}});
    clan_LocationArmies(Data(2), home);
    EXPECT_EQ(more->order, ARMY_IDLE);
}

// The leader a guard let go is free to lead again, though the guard keeps
// his number; the army that takes him up is the only one that names him
// then, and a guard away from home (which nothing else makes give the
// number back) does not lead him into battle as well.
TEST_F(ClanArmies, ALeaderTakenUpFromAGuardIsNamedByTheNewArmyAlone) {
    // The steps must come in this order: the guard takes the leader while it stands at home, is
    // then moved away, and only afterwards gets its guard order. That leaves the state in
    // question, a guard that still holds number 1 while the leader's record names no army.
    leader_CreateAll();
    loc_eco* home = Home(2, 0, 0);
    leader_AssignToLocation(home, 0, 10);
    army* guard = Raised(home, {{10, 6}});
    army_TakeHomeLeader(guard);
    ASSERT_EQ(guard->leader, 1);
    guard->x += 3;
    clan_LocationArmies(Data(2), home);
    ASSERT_EQ(guard->order, ARMY_AT_HOME);
    ASSERT_EQ(leader_Get(0)->army, nullptr);
    ASSERT_EQ(guard->leader, 1);
    army* next = Raised(home, {{10, 6}});
    army_TakeHomeLeader(next);
    EXPECT_EQ(next->leader, 1);
    EXPECT_EQ(leader_Get(0)->army, next);
    // Taking the leader up has to clear the number in the old guard too. Otherwise two armies
    // would name the same leader.
    EXPECT_EQ(guard->leader, 0);
    leader_FreeArray();
}

// There are no idle people, and the one army is neither training nor at home. The deficit of 5 is
// answered by ordering it back, with its own home as the target.
TEST_F(ClanArmies, ADeficitNothingElseCoversCallsTheArmiesAwayHome) {
    loc_eco* home = Home(2, 0, -5);
    army* away = Raised(home, {{10, 6}}, ARMY_STATIONED);
    army_PlaceAt(away, Town("There", 2, 12));
    clan_LocationArmies(Data(2), home);
    EXPECT_EQ(away->order, ARMY_RETURNING);
    EXPECT_EQ(away->targetLocation, home);
}

// The steps against a deficit are first called one by one, then through clan_LocationArmies.
// Without armies they have nothing to give: both answer 0 and the budget stays at -7. The 20 idle
// people and 30 weapons must also remain, since a deficit raises no men.
TEST_F(ClanArmies, ANegativeBudgetWithoutArmiesKeepsItsDeficit) {
    loc_eco* home = Home(2, 20, -7, {{0, 30}});
    CClanData* d = Data(2);
    int32_t budget = -7;
    EXPECT_EQ(clan_AddOrder12Men(d, home, &budget), 0);
    EXPECT_EQ(clan_ShrinkArmies(d, home, &budget), 0);
    clan_RecallAway(d, home);
    EXPECT_EQ(budget, -7);
    clan_LocationArmies(d, home);
    EXPECT_EQ(home->armyCount, 0);
    EXPECT_EQ(home->jobs[JOB_IDLE], 20);
    EXPECT_EQ(home->equipment[0], 30.0f);
}

// An answer of 1 from clan_ShrinkArmies means the deficit is covered, 0 that some of it is left.
TEST_F(ClanArmies, ADeficitIsMadeGoodFromTrainingArmiesThenByThinningThem) {
    struct Case {
        const char* what;
        int budget;
        uint8_t order;
        std::vector<Slot> before;
        int answer;
        int budgetAfter;
        std::vector<Slot> after;  // empty: disbanded
        int idleAfter;
    };
    // Five men let go make good one unit. In the second case the slot of 10 gives 2, from -3 to
    // -1, and 5 of the next 20 give the last one, so 15 stay and 15 are idle at home. In the first
    // case all 10 give only 2, and the emptied army is disbanded with -3 still open.
    const Case cases[] = {
        {"worth less than the deficit: disbanded", -5, ARMY_IDLE, {{10, 6}}, 0, -3, {}, 10},
        {"slots let go until one covers the rest, the men home", -3, ARMY_IDLE, {{10, 6}, {20, 20}}, 1, 0,
         {{15, 20}}, 15},
        {"a trained man is worth more: the army kept, its men let go home", -3, ARMY_TRAINING, {{10, 6}}, 0, -1,
         {}, 10},
        {"the garrison is never thinned", -3, ARMY_AT_HOME, {{10, 6}}, 0, -3, {{10, 6}}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loc_eco* home = Home(2, 0, c.budget, {}, 2 + n++);
        army* a = Raised(home, c.before, c.order);
        // The call may disband the army, so the fixture lets go of it first. From here on the
        // result is read through the home's own armies and not through this pointer.
        Forget(a);
        int32_t budget = c.budget;
        EXPECT_EQ(clan_ShrinkArmies(Data(2), home, &budget), c.answer);
        EXPECT_EQ(budget, c.budgetAfter);
        const std::vector<army*> left = OwnArmies(home);
        // An empty list has two meanings: the army is gone, or, for a training army, it is still
        // there without a man in any slot.
        if (c.after.empty() && c.order != ARMY_TRAINING) {
            EXPECT_TRUE(left.empty());
        } else {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(Show(Slots(left[0])), Show(c.after));
        }
        EXPECT_EQ(home->jobs[JOB_IDLE], c.idleAfter);
    }

    // A training army pays back a tenth of a unit a man, whole, first.
    loc_eco* home = Home(2, 0, -2, {}, 20);
    // 25 men at a tenth each make 2.5, counted as 2. From -2 that reaches just 0 and the answer is
    // still 0; from -1 it reaches 1 and the answer is 1. So this step answers 1 only with
    // something left over, while clan_ShrinkArmies does so at 0 as well.
    Raised(home, {{25, 6}}, ARMY_TRAINING);
    int32_t budget = -2;
    EXPECT_EQ(clan_AddOrder12Men(Data(2), home, &budget), 0);
    EXPECT_EQ(budget, 0);
    budget = -1;
    EXPECT_EQ(clan_AddOrder12Men(Data(2), home, &budget), 1);
    EXPECT_EQ(budget, 1);
}

// ---- the army pass -----------------------------------------------------------

TEST_F(ClanArmies, IdleArmiesAreRecalledUnlessFullAndFreshlyOrdered) {
    // The armies stand at another town of the same clan, because an army already at home would
    // have nowhere to be recalled to.
    loc_eco* home = Home(2, 0, 0);
    loc_eco* there = Town("There", 2, 12);
    struct Case {
        const char* what;
        uint8_t order;
        int men;
        int orderAge;  // seconds
        uint8_t orderAfter;
    };
    // Full means the clan's limit of 40 men. 40 and 39 men with the same fresh order show that
    // both conditions are needed to stay.
    const Case cases[] = {
        {"idle", ARMY_IDLE, 10, 5 * kDay, ARMY_RETURNING},
        {"patrolling", ARMY_PATROLLING, 10, 5 * kDay, ARMY_RETURNING},
        {"stationed", ARMY_STATIONED, 10, 5 * kDay, ARMY_RETURNING},
        {"stationed full within the day", ARMY_STATIONED, 40, kDay - 1, ARMY_STATIONED},
        {"stationed, not full, within the day", ARMY_STATIONED, 39, kDay - 1, ARMY_RETURNING},
        {"battling", ARMY_ATTACK, 10, 5 * kDay, ARMY_ATTACK},
    };
    std::vector<army*> armies;
    for (const Case& c : cases) {
        // More than 25 men are split over two slots: 39 become 25 and 14. With 10 men the second
        // slot is written with a count of 0, which is an empty slot.
        army* a = Raised(home, {{c.men > 25 ? 25 : c.men, 6}, {c.men > 25 ? c.men - 25 : 0, 6}}, c.order);
        army_PlaceAt(a, there);
        a->orderTime = int32_t(gCalendar.gameSeconds) - c.orderAge;
        armies.push_back(a);
    }
    // One call goes over all the clan's armies, so the orders are checked only afterwards, each
    // against the case at the same index.
    clan_RecallIdleArmies(Data(2));
    for (size_t i = 0; i < armies.size(); ++i) EXPECT_EQ(armies[i]->order, cases[i].orderAfter) << cases[i].what;
}

// ---- the attack plan ---------------------------------------------------------

TEST_F(ClanArmies, WithReviewPeriodOneAnAttackGoesOnlyWithMoreMenThanTheNeed) {
    // result is the answer of PlanAttack, and sent the number of led armies that end up with the
    // enemy town as their target.
    struct Case {
        const char* what;
        std::vector<int> armies;  // men of each led army
        bool seen;
        int result;
        int sent;
    };
    // The need must be exceeded: 15 men fail, while two armies of 12 make 24 and both go. With a
    // limit of 20, armies of 10 are not above half of it and stay, yet the 16 men of the third are
    // enough alone.
    const Case cases[] = {
        {"men no more than the need of 15", {15}, true, 0, 0},
        {"more men than the need", {12, 12}, true, 1, 2},
        {"armies of half the limit or less stay", {10, 10, 16}, true, 1, 1},
        {"a territory it has not seen", {12, 12}, false, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A planner and a target clan of their own for each case.
        const int planner = 2 + n, enemy = 20 + n;
        loc_eco* home = Home(planner, 0, 0, {}, 2 + n);
        loc_eco* target = Town("Target", enemy, 18 + n);
        ++n;
        territory_Get(1)->seenBy[planner] = c.seen ? 1 : 0;
        CClanData* d = Data(planner, 20);
        d->reviewPeriod = 1;
        std::vector<army*> armies;
        for (int men : c.armies) {
            army* a = Raised(home, {{men, 6}});
            // Every army gets the same leader number, as the plan here needs only that it has one.
            // The leaders' own records are not set up.
            a->leader = 1;
            armies.push_back(a);
        }
        // Were these 20 men counted, the first case would have 35 against a need of 15 and would
        // attack. Its expected 0 shows that an army without a leader adds nothing.
        Raised(home, {{20, 6}});  // no leader: not available
        crand_Seed(7);
        EXPECT_EQ(clan_Data(planner)->PlanAttack(enemy), c.result);
        int sent = 0;
        for (army* a : armies)
            if (a->targetLocation == target) {
                ++sent;
                // Either kind of attack order is accepted, so the test does not depend on which of
                // the two the plan picks.
                EXPECT_TRUE(a->order == ARMY_ATTACK || a->order == ARMY_RAID) << int(a->order);
            }
        EXPECT_EQ(sent, c.sent);
    }
}

}  // namespace
