// The leaders: the statistics file, the random leaders, the array, homes and
// the daily arrival and loyalty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/crand.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/news.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/tests/clan_fixture.h"

namespace {

// The first two sections: 16 pairs and 16 lines of three codes.
std::string Head() {
    std::string s;
    for (int i = 1; i <= 16; ++i) s += "\"c\", " + std::to_string(i) + ", " + std::to_string(40 + i) + ";\n";
    for (int i = 1; i <= 16; ++i) s += "'d' 1 2 3;\n";
    return s;
}

void Load(const std::string& text, uint32_t seed = LEADER_DEFAULT_SEED) {
    leader_LoadStatsText("stats.txt", text.data(), uint32_t(text.size()), seed);
}

// The C library generator written out again, for the test's expectations.
struct Lcg {
    uint32_t state;
    int Next() {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 32767);
    }
};

class Leaders : public ClanWorld {
protected:
    void SetUp() override {
        ClanWorld::SetUp();
        leader_InitStaticTable();
        screenLink_FirstStartSetup();
    }
};

TEST_F(Leaders, AKnownLineGivesItsFameAndWorth) {
    Load(Head() + "0, 0, 3, 2, 4, 5, 1, 2, 3, 4, 7, 1, 2 # and a comment\n");
    const leaders_type& l = gLeaderStats[0];
    EXPECT_FLOAT_EQ(l.fame, 2.4387755393981934f);
    EXPECT_EQ(l.worth, 41);
    EXPECT_EQ(l.forename, 482);
    EXPECT_EQ(l.surname, 534);
    EXPECT_EQ(l.weapon, 7);
    EXPECT_EQ(l.equipment3, 1);
    EXPECT_EQ(l.equipment2, 2);
    EXPECT_FLOAT_EQ(l.loyalty, 3.0f);
    // The pairs stand in for the set-up record's first sixteen; 17 stays.
    EXPECT_EQ(gScreenLink.leaderPairs[0][0], 1);
    EXPECT_EQ(gScreenLink.leaderPairs[15][1], 56);
    EXPECT_EQ(gScreenLink.leaderPairs[16][0], 35);
    EXPECT_EQ(gScreenLink.leaderPairs[16][1], 36);
    // Scaling divides the nine statistics by seven; worth stays.
    leader_ScaleStats();
    EXPECT_FLOAT_EQ(l.leadership, 3.0f / 7);
    EXPECT_FLOAT_EQ(l.fame, 2.4387755393981934f / 7);
    EXPECT_EQ(l.worth, 41);
    EXPECT_FLOAT_EQ(l.unnamed, 1.0f);
}

TEST_F(Leaders, WithoutLeaderLinesEveryLeaderIsDrawnFromTheSeed) {
    Load(Head(), 12345);
    Lcg g{12345};
    for (int i = 0; i < LEADER_COUNT; ++i) {
        const leaders_type& l = gLeaderStats[i];
        const float stats[8] = {l.leadership, l.combat, l.brawn, l.brain, l.stealth, l.diplomacy, l.loyalty, l.rank};
        for (float s : stats) {
            int a = g.Next();
            int b = g.Next();
            ASSERT_EQ(s, float((a + b) / 14563 + 1)) << i;
        }
        ASSERT_EQ(l.forename, g.Next() * 50 / 32768 + 482) << i;
        ASSERT_EQ(l.surname, g.Next() * 60 / 32768 + 534) << i;
        EXPECT_EQ(l.weapon, 0);
        EXPECT_EQ(l.worth, leader_StaticIntRating(i));
    }
    // Draws go on from there.
    EXPECT_EQ(crand_Next(), g.Next());
}

TEST_F(Leaders, LinesPastSixtyAreIgnoredWithAWarning) {
    std::string text = Head();
    for (int i = 0; i < 62; ++i) text += std::to_string(i % 50) + " 1 1 1 1 1 1 1 1 1 0 0 0\n";
    Load(text);
    EXPECT_EQ(gLeaderStats[59].forename, 482 + 9);
    std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("past the 60th leader"), std::string::npos);
}

TEST_F(Leaders, BadStatisticsAreFatalAndNameTheFile) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"pair leader 60", "\"c\" 60 1;", "\"stats.txt\": a start leader is not one of the 60"},
        {"pairs cut short", "\"c\" 1 2; \"c\" 3", "the start leader pairs end early"},
        {"forename 50", Head() + "50 0 1 1 1 1 1 1 1 1 0 0 0\n", "forename number is above 49"},
        {"surname 60", Head() + "0 60 1 1 1 1 1 1 1 1 0 0 0\n", "surname number is above 59"},
        {"weapon 25", Head() + "0 0 1 1 1 1 1 1 1 1 25 0 0\n", "weapon is above 24"},
        {"equipment 4", Head() + "0 0 1 1 1 1 1 1 1 1 0 0 4\n", "equipment code is above 3"},
        {"line cut short", Head() + "0 0 1 1 1", "a leader line ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(Load(c.text), c.message);
    }
}

TEST_F(Leaders, TheArrayCopiesTheTableAndNamesItsLeaders) {
    Load(Head() + "3 4 1 1 1 1 1 1 1 1 2 3 1\n");
    leader_CreateAll();
    const leaders_type* l = leader_Get(0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->worth, gLeaderStats[0].worth);
    EXPECT_EQ(l->weapon, 2);
    EXPECT_EQ(l->morale, 0.0f);
    EXPECT_EQ(l->unnamed, 0.0f);
    EXPECT_EQ(gLeaderArrivalCursor, 1);
    char name[64];
    leader_FullName(1, name, sizeof name);
    EXPECT_STREQ(name, "Fore3 Sur4");
    leader_FullName(61, name, sizeof name);
    EXPECT_STREQ(name, "");
    gMessage.leader = 1;
    LoadTextDb(MakeTextDb({{1, "one"}}));  // the texts reload; the leaders stay
    EXPECT_NE(leader_Get(0), nullptr);
    rm_FreeTextAndLeaders();
    EXPECT_EQ(leader_Get(0), nullptr);
}

TEST_F(Leaders, HomesCountInTheLocationAndTheClan) {
    Load(Head());
    leader_CreateAll();
    clan_InitTable();
    loc_eco* home = AddLocation("Home", 4);
    leader_AssignToLocation(home, 7, 33);
    leader_AssignToLocation(home, 9, 12);
    EXPECT_EQ(home->leaderCount, 2);
    EXPECT_EQ(clan_Get(4)->leaderCount, 2);
    EXPECT_EQ(leader_Get(7)->home, home);
    EXPECT_EQ(leader_Get(7)->worth, 33);
    EXPECT_FLOAT_EQ(leader_Get(7)->morale, 0.8f);
    EXPECT_EQ(loc_CheckLeaderAssignment(home, 9), 1);
    EXPECT_EQ(loc_CheckLeaderAssignment(home, 8), 0);

    // A leader not in his home's list: the list stays, his home goes.
    leader_Get(8)->home = home;
    leader_RemoveFromLocation(8);
    EXPECT_EQ(home->leaderCount, 2);
    EXPECT_EQ(leader_Get(8)->home, nullptr);
    // No home at all: only the army link is cleared.
    leader_RemoveFromLocation(8);
    EXPECT_EQ(clan_Get(4)->leaderCount, 1);

    leader_RemoveFromLocation(7);
    EXPECT_EQ(home->leaderCount, 1);
    EXPECT_EQ(home->leaders[0], 9);

    // Recycling keeps stats and surname, draws a new forename.
    const leaders_type before = *leader_Get(9);
    crand_Seed(1);
    leader_Recycle(9);
    Lcg g{1};
    EXPECT_EQ(leader_Get(9)->forename, g.Next() * 50 / 32768 + 482);
    EXPECT_EQ(leader_Get(9)->surname, before.surname);
    EXPECT_EQ(leader_Get(9)->combat, before.combat);
    EXPECT_EQ(home->leaderCount, 0);

    // A list already at 60 takes no more.
    home->leaderCount = LOC_MAX_LEADERS;
    leader_AssignToLocation(home, 3, 1);
    EXPECT_EQ(home->leaderCount, LOC_MAX_LEADERS);

    // The dismiss answer clears the screen's selection.
    gScreenLink.selectedLeader = 4;
    home->leaderCount = 0;
    leader_AssignToLocation(home, 4, 1);
    EXPECT_EQ(leader_OnDismissAnswer(0, reinterpret_cast<void*>(intptr_t(4))), 0);
    EXPECT_EQ(leader_Get(4)->home, nullptr);
    EXPECT_EQ(gScreenLink.selectedLeader, -1);
}

TEST_F(Leaders, DailyLoyaltyPaysOrCostsMoraleAndPassesTheCursorLeader) {
    Load(Head());
    leader_CreateAll();
    clan_InitTable();
    loc_eco* current = AddLocation("Seat", 4);
    loc_eco* poor = AddLocation("Poor", 4);
    poor->money = 0.0f;
    current->money = 1000.0f;
    for (int i = 0; i < LEADER_COUNT; ++i) leader_Get(i)->loyalty = 0.0f;  // none deserts
    leader_AssignToLocation(poor, 5, 300);       // pay 10, cannot be paid
    leader_AssignToLocation(current, 6, 300);    // paid
    leader_AssignToLocation(current, 1, 300);    // under the cursor
    gLeaderArrivalCursor = 1;
    // A seed whose draws look at leaders 5 and 6 both: 5's draw, his
    // desertion draw, then 6's draw.
    uint32_t seed = 0;
    for (;; ++seed) {
        Lcg g{seed};
        bool five = g.Next() & 2;
        g.Next();
        if (five && (g.Next() & 2)) break;
    }
    crand_Seed(seed);
    const float appeal = clan_Appeal(4);
    leader_DailyLoyalty();
    const double a = double(appeal), lost = 0.8 - 0.8 * 0.1;
    EXPECT_NEAR(double(leader_Get(5)->morale), lost + (a - lost) * 0.02, 1e-5);
    EXPECT_NEAR(double(leader_Get(6)->morale), 0.8 + (a - 0.8) * 0.02, 1e-5);
    EXPECT_FLOAT_EQ(current->money, 990.0f);
    EXPECT_FLOAT_EQ(leader_Get(1)->morale, 0.8f);
    EXPECT_EQ(gLeaderArrivalCursor, 2);
}

TEST_F(Leaders, ADeserterLeavesWithAPageForAClanThePlayerHasMet) {
    Load(Head());
    leader_CreateAll();
    clan_InitTable();
    loc_eco* seat = AddLocation("Seat", 4);
    loc_eco* far = AddLocation("Far", 7);
    gStrat.currentClan = 4;
    clan_Get(4)->relation[6] = 0.0f;
    far->money = 1000.0f;
    leader_AssignToLocation(far, 10, 30);
    leader_Get(10)->loyalty = 1e9f;  // any draw above zero deserts
    gLeaderArrivalCursor = 0;
    uint32_t seed = 0;
    for (;; ++seed) {
        Lcg g{seed};
        if ((g.Next() & 2) && g.Next() > 0) break;  // he is looked at, and the draw is above zero
    }
    crand_Seed(seed);
    news_Log = new news_system;
    leader_DailyLoyalty();
    EXPECT_EQ(leader_Get(10)->home, nullptr);
    EXPECT_EQ(far->leaderCount, 0);
    // An information page of kind 16 with one button is filtered out: the
    // news log has it, the queue does not.
    EXPECT_EQ(gEventQueue.count, 0);
    ASSERT_NE(news_Log, nullptr);
    ASSERT_GE(news_Log->count, 1);
    EXPECT_NE(std::string(news_Log->GetText(0)).find("left for Clan7"), std::string::npos);
    news_Log = nullptr;
    EXPECT_EQ(seat->leaderCount, 0);
}

TEST_F(Leaders, AFullLocationReceivesNoArrival) {
    Load(Head());
    leader_CreateAll();
    clan_InitTable();
    loc_eco* only = AddLocation("Only", 4);
    only->leaderCount = LEADER_MAX_AT_LOCATION;
    gLeaderArrivalCursor = 3;
    crand_Seed(0);
    for (int day = 0; day < 20; ++day) leader_DailyArrival();
    EXPECT_EQ(leader_Get(3)->home, nullptr);
    only->leaderCount = 0;
    leader_Get(3)->fame = 0.0f;  // any appeal above zero draws him
    // The player's own location: he is asked, and says yes.
    ASSERT_EQ(gStrat.currentClan, only->clan);
    for (int day = 0; day < 20 && gEventQueue.count == 0; ++day) leader_DailyArrival();
    ASSERT_EQ(gEventQueue.count, 1);
    gEventPages[0].callback(0, gEventPages[0].data);
    event_ResetQueue();
    EXPECT_EQ(leader_Get(3)->home, only);
    EXPECT_EQ(only->leaderCount, 1);
}

}  // namespace

namespace {

// Days of arrival until leader 3 offers himself to the player's clan: the
// question page, or null after 40 days.
event_type* OfferPage() {
    for (int day = 0; day < 40 && gEventQueue.count == 0; ++day) leader_DailyArrival();
    return gEventQueue.count > 0 ? &gEventPages[gEventQueue.count - 1] : nullptr;
}

}  // namespace

// The player's clan is asked whether to take on a leader: while the
// question is open he is neither counted nor kept, a no leaves him out,
// and only a yes, at a place still the player's, takes him on.
TEST_F(Leaders, ALeaderOfferedToThePlayerJoinsOnlyOnYes) {
    Load(Head());
    leader_CreateAll();
    clan_InitTable();
    loc_eco* only = AddLocation("Only", 4);
    gStrat.currentClan = 4;
    gLeaderArrivalCursor = 3;
    leader_Get(3)->fame = 0.0f;  // any appeal above zero draws him
    crand_Seed(0);
    const struct {
        int32_t answer;
        int owner;  // of the place when the answer comes
        bool joins;
    } cases[] = {{1, 4, false}, {0, 7, false}, {0, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        event_ResetQueue();
        only->clan = 4;
        event_type* page = OfferPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->buttonSet, 2);
        ASSERT_NE(page->callback, nullptr);
        EXPECT_EQ(leader_Get(3)->home, nullptr);
        EXPECT_EQ(only->leaderCount, 0);
        EXPECT_EQ(clan_Get(4)->leaderCount, 0);
        only->clan = uint8_t(c.owner);
        page->callback(c.answer, page->data);
        EXPECT_EQ(leader_Get(3)->home, c.joins ? only : nullptr);
        EXPECT_EQ(only->leaderCount, c.joins ? 1 : 0);
        EXPECT_EQ(clan_Get(4)->leaderCount, c.joins ? 1 : 0);
        EXPECT_EQ(clan_Get(7)->leaderCount, 0);
    }
    event_ResetQueue();
}
