// The clans' records and their turn: the cursors of the daily turn, the
// review's strengths, threats and order, the rating of locations, taking a
// territory, destroying a clan and losing the last location.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_neighbours.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/tests/army_fixture.h"
#include "testsupport/test_env.h"

namespace {

int gMovie = 0;
void RecordMovie(int32_t movie) { gMovie = movie; }

class ClanTurn : public ArmyWorld {
protected:
    ClanTurn() {
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        texts[1116] = "We won %s.";
        texts[1117] = "We lost %s.";
        texts[1275] = "%s has no location left.";
        LoadTextDb(MakeTextDb(texts));
        clan_CreateAll();
        for (int c = 0; c <= CLAN_LAST; ++c) clan_Data(c)->clan = c;
        for (int32_t& e : gClanTurnTable) e = CLAN_TURN_EMPTY;
        gCalendar.gameSeconds = 100 * 86400;
        gMovie = 0;
    }
    ~ClanTurn() override {
        mPins.clear();
        army_DeleteAll();
        loc_DeleteAll();
        clan_FreeAll();
        screenLink_Install(nullptr);
    }
    static CClanData* Data(int clan) { return clan_Data(clan); }
    // Territory 2 on the columns from x on, territory 1 left of them.
    void SplitAt(int x) {
        for (int y = 0; y < kHeight; ++y)
            for (int c = x; c < kWidth; ++c) mLayers[MAP_LAYER_TERRITORY][size_t(y * kWidth + c)] = 2;
    }
    static std::vector<loc_eco*> Locations(int clan) {
        std::vector<loc_eco*> out;
        for (const CLocationReference* r = clan_LocationList(clan)->head; r; r = r->next) out.push_back(r->location);
        return out;
    }
};

TEST_F(ClanTurn, TheTurnCursorPassesEmptyEntriesWrapsAndStaysOnAnEmptyTable) {
    // Nothing in the table: the cursor goes round once and stays.
    for (int d = 0; d < 3; ++d) clan_DailyTurn();
    EXPECT_EQ(clan_TurnCursor(), 0);
    EXPECT_EQ(clan_MinorCursor(), 3);
    // Entries 5 and 16: each day's turn clan is the next one that is not
    // empty, and the cursor rests one past it, wrapping from 18 to 0.
    gClanTurnTable[5] = 4;
    gClanTurnTable[16] = 7;
    const int after[] = {6, 17, 6, 17};
    for (int expect : after) {
        clan_DailyTurn();
        EXPECT_EQ(clan_TurnCursor(), expect);
    }
    // The minor cursor runs through the 69 clan numbers and wraps.
    for (int d = 0; d < CLAN_DATA_ENTRIES - 7; ++d) clan_DailyTurn();
    EXPECT_EQ(clan_MinorCursor(), 0);
}

TEST_F(ClanTurn, TheThreatOrderPutsTheHighestFirstTiesInOrderAndTheClanItselfLast) {
    CClanData* d = Data(5);
    for (float& t : d->threat) t = 0.0f;
    d->threat[3] = 2.0f;
    d->threat[7] = 2.0f;
    d->threat[9] = 3.0f;
    // Its own weight is above every other clan's but one: it still ends last.
    d->threat[5] = 2.5f;
    d->SortThreats();
    EXPECT_EQ(d->order[0], 9);
    EXPECT_EQ(d->order[1], 3);
    EXPECT_EQ(d->order[2], 7);
    EXPECT_EQ(d->order[CLAN_DATA_ENTRIES - 1], 5);
    // The rest keep their number order (every weight 0).
    EXPECT_EQ(d->order[3], 0);
    EXPECT_EQ(d->order[4], 1);
}

TEST_F(ClanTurn, ThreatsAndStrengthsFollowRelationsSpiesAndDestroyedClans) {
    loc_eco* home = Town("Home", 5, 2);
    Army(home, {10, 7});
    loc_eco* watched = Town("Watched", 6, 12);
    Army(watched, {20});
    Town("Other", 6, 14);
    Town("Far", 7, 20);
    SetRelation(5, 7, RELATION_UNMET);
    SetRelation(5, 8, RELATION_UNMET);
    SetRelation(5, 6, -0.5f);
    Data(8)->active = 0;
    CSpy* spy = Keep(new CSpy(5, home));
    spy->placement = watched;
    Data(5)->AddSpy(spy);
    // The territory under both of clan 6's locations: not seen by clan 5.
    territory_Get(1)->seenBy[5] = 0;
    CClanData* d = Data(5);
    d->EstimateStrengths();
    EXPECT_EQ(d->strength[5], 17);       // its own men
    EXPECT_EQ(d->strength[6], 20 + 15);  // spied on, unseen: the men there; else 15
    EXPECT_EQ(d->strength[7], CLAN_UNMET_STRENGTH);
    EXPECT_EQ(d->strength[8], 0);        // destroyed
    EXPECT_EQ(d->strength[9], 0);        // no location
    territory_Get(1)->seenBy[5] = 1;
    d->EstimateStrengths();
    EXPECT_EQ(d->strength[6], 15 + 15);

    const int32_t now = int32_t(rm_Now());
    d->lastHostileAct[6] = now - 10;
    d->lastHostileAct[9] = now;
    d->RateThreats();
    EXPECT_EQ(d->threat[7], 0.0f);
    EXPECT_EQ(d->threat[9], 0.1f);
    EXPECT_FLOAT_EQ(d->threat[6], float(1.5 / 100.0 + 1.0));
    EXPECT_EQ(clan_LocationList(5)->head->time, now);
}

TEST_F(ClanTurn, ALocationIsRatedByItsNeighboursAndTheListSortsSafestFirst) {
    loc_eco* a = Town("A", 5, 2);
    loc_eco* b = Town("B", 5, 4);
    Army(a, {12});
    Town("Enemy", 6, 6);
    Town("Stranger", 7, 8);
    SetRelation(5, 6, -0.5f);
    SetRelation(5, 7, RELATION_UNMET);
    // A range that reaches 3 cells: A sees B; B sees A and the enemy.
    Data(5)->range = 3.5f;
    loc_BuildNeighbourLists();
    EXPECT_EQ(a->neighbours.Count(), 1);
    EXPECT_EQ(b->neighbours.Count(), 2);
    EXPECT_EQ(Data(5)->RateLocation(a), 0.0f);  // its own neighbour B: no men at home
    EXPECT_FLOAT_EQ(Data(5)->RateLocation(b), float((12.0 - 15.0) / (12.0 + 15.0)));
    Data(5)->range = 100.0f;
    loc_RebuildNeighbourList(b);
    EXPECT_EQ(b->neighbours.Count(), 3);  // the unmet clan is listed, and skipped by the rating
    EXPECT_FLOAT_EQ(Data(5)->RateLocation(b), float((12.0 - 15.0) / (12.0 + 15.0)));
    // B leaves every list and joins those in whose range it stands again.
    loc_RemoveFromNeighbourLists(b);
    EXPECT_EQ(a->neighbours.Count(), 0);
    loc_AddToNeighbourLists(b);
    EXPECT_EQ(a->neighbours.Count(), 1);
    // B scores below A: the sort puts A first, whatever the list held.
    Data(5)->RateLocations();
    EXPECT_EQ(Locations(5), (std::vector<loc_eco*>{a, b}));
    clan_LocationList(5)->head->score = -1.0f;
    clan_LocationList(5)->Sort();
    EXPECT_EQ(Locations(5), (std::vector<loc_eco*>{b, a}));
}

TEST_F(ClanTurn, TakingATerritoryMovesItsLocationsAndTheirArmies) {
    SplitAt(10);
    territory_ChangeOwner(6, 1);
    territory_ChangeOwner(6, 2);
    territory_ChangeOwner(5, 3);
    loc_eco* left = Town("Left", 6, 3);
    loc_eco* right = Town("Right", 6, 15);
    right->territory = 2;
    army* leftArmy = Army(left, {10});
    army* rightArmy = Army(right, {8});
    gStrat.currentClan = 9;  // the first location made the loser current
    // With another location of the loser the armies go to it.
    Data(5)->TakeTerritory(1);
    EXPECT_EQ(left->clan, 5);
    EXPECT_EQ(territory_Get(1)->owner, 5);
    EXPECT_EQ(Locations(5), std::vector<loc_eco*>{left});
    EXPECT_EQ(Locations(6), std::vector<loc_eco*>{right});
    EXPECT_EQ(leftArmy->home, right);
    EXPECT_EQ(leftArmy->clan, 6);
    EXPECT_EQ(right->armyCount, 2);
    // Without one, the taker takes them over.
    Data(5)->TakeTerritory(2);
    EXPECT_EQ(right->clan, 5);
    EXPECT_TRUE(Locations(6).empty());
    EXPECT_EQ(rightArmy->clan, 5);
    EXPECT_EQ(leftArmy->clan, 5);
    EXPECT_EQ(clan_ArmyList(6)->Count(), 0);
    EXPECT_EQ(clan_ArmyList(5)->Count(), 2);
    // A computer clan's last page is not forced on the player.
    EXPECT_EQ(gEventQueue.count, 0);
}

// A third clan's location in a territory that changes hands: it may have
// been won in a battle, or founded from one.  Whatever moves the territory,
// the location leaves its clan's list for the new owner's, its clan's count
// of locations follows, and every list stays as the records say.
TEST_F(ClanTurn, AThirdClansLocationInATerritoryThatChangesHandsChangesListsWithIt) {
    struct Case {
        const char* how;
        void (*act)();
    };
    const Case cases[] = {
        {"taken", [] { clan_Data(5)->TakeTerritory(2); }},
        {"its owner destroyed", [] { clan_Data(5)->DestroyClan(6); }},
        {"relabelled alone", [] { territory_ChangeOwner(5, 2); }},
    };
    for (const Case& c : cases) {
        while (!mKept.empty()) Forget(mKept.front());
        army_DeleteAll();
        loc_DeleteAll();
        SplitAt(10);
        territory_ChangeOwner(7, 1);
        territory_ChangeOwner(6, 2);
        loc_eco* seat = Town("Seat", 6, 15);
        seat->territory = 2;
        loc_eco* won = Town("Won", 7, 17);  // clan 7's, in clan 6's territory
        won->territory = 2;
        Town("Home7", 7, 3, 8);  // in territory 1, clan 7's
        army* guard = Army(won, {6});
        gStrat.currentClan = 9;
        c.act();
        EXPECT_EQ(won->clan, 5) << c.how;
        EXPECT_EQ(seat->clan, 5) << c.how;
        const std::vector<loc_eco*> taker = Locations(5);
        EXPECT_NE(std::find(taker.begin(), taker.end(), won), taker.end()) << c.how;
        EXPECT_EQ(Locations(7).size(), 1u) << c.how;
        EXPECT_EQ(clan_Get(7)->locationCount, 1) << c.how;
        EXPECT_EQ(clan_Get(5)->locationCount, int(taker.size())) << c.how;
        EXPECT_EQ(clan_Get(6)->locationCount, int(Locations(6).size())) << c.how;
        // Its own army went home to clan 7's other location, when moved by a
        // taking; a relabelling alone leaves armies to their owners.
        if (std::string(c.how) != "relabelled alone") {
            EXPECT_EQ(guard->clan, 7) << c.how;
        }
        // Gone again, it leaves the list it is in.
        Forget(guard);
        Forget(won);
        delete won;
        EXPECT_EQ(clan_Get(5)->locationCount, int(Locations(5).size())) << c.how;
        for (int k = 0; k <= CLAN_LAST; ++k)
            for (const loc_eco* l : Locations(k)) EXPECT_EQ(l->clan, k) << c.how;
    }
}

// A destroyed clan owns nothing: a location it won in another clan's
// territory goes to its destroyer with the rest.
TEST_F(ClanTurn, ADestroyedClansLocationInAnotherClansTerritoryGoesToItsDestroyer) {
    SplitAt(10);
    territory_ChangeOwner(7, 1);
    territory_ChangeOwner(6, 2);
    Town("Home7", 7, 3, 8);
    loc_eco* won = Town("Won", 7, 17);
    won->territory = 2;
    loc_eco* seat = Town("Seat", 6, 15);
    seat->territory = 2;
    gStrat.currentClan = 9;
    clan_Data(5)->DestroyClan(7);
    EXPECT_EQ(won->clan, 5);
    EXPECT_EQ(seat->clan, 6);
    EXPECT_EQ(territory_Get(2)->owner, 6);
    EXPECT_TRUE(Locations(7).empty());
    EXPECT_EQ(clan_Get(7)->locationCount, 0);
    EXPECT_EQ(clan_Get(5)->locationCount, 2);
    EXPECT_EQ(Locations(5).size(), 2u);
}

TEST_F(ClanTurn, DestroyingAClanEndsItEverywhere) {
    territory_ChangeOwner(6, 1);
    loc_eco* l = Town("Theirs", 6, 3);
    Army(l, {5});
    gStrat.currentClan = 9;
    gClanTurnTable[4] = 6;
    territory_Get(4)->seenBy[6] = 1;
    territory_Get(4)->seenBy[5] = 0;
    const int live = gClanLiveCount;
    Data(5)->DestroyClan(6);
    EXPECT_EQ(Data(6)->active, 0);
    EXPECT_EQ(gClanLiveCount, live - 1);
    EXPECT_EQ(gClanTurnTable[4], CLAN_TURN_EMPTY);
    EXPECT_EQ(l->clan, 5);
    EXPECT_EQ(clan_ArmyList(6)->Count(), 0);
    EXPECT_EQ(territory_Get(4)->seenBy[5], 1);  // learnt from the destroyed clan
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
        if (k != 6) {
            EXPECT_EQ(Relation(k, 6), RELATION_DESTROYED) << k;
        }
    }
}

TEST_F(ClanTurn, ThePlayersLastLocationEndsTheCampaignWithItsMovie) {
    static const screenLink_Services kRecord = {nullptr, nullptr, nullptr, nullptr, RecordMovie};
    screenLink_Install(&kRecord);
    struct Case {
        int clan;
        int movie;
    };
    for (const Case& c : {Case{3, 5}, Case{9, 3}}) {
        event_ResetQueue();
        gStrat.currentClan = uint8_t(c.clan);
        loc_eco* l = Town("Last", c.clan, 3);
        clan_RemoveLocation(c.clan, l);
        ASSERT_EQ(gEventQueue.count, 1);
        EXPECT_EQ(std::string(gEventPages[0].text), "Clan" + std::to_string(c.clan) + " has no location left.");
        ASSERT_NE(gEventPages[0].callback, nullptr);
        mKernel.SetState(STATE_STRATEGIC);
        EXPECT_EQ(gEventPages[0].callback(0, gEventPages[0].data), 0);
        EXPECT_EQ(gMovie, c.movie);
        EXPECT_EQ(mKernel.State(), STATE_FRONTEND);
        mKernel.SetState(STATE_STRATEGIC);
    }
    loc_eco* stranger = Town("Stranger", 4, 5);
    EXPECT_FATAL(clan_RemoveLocation(5, stranger), "Try to delete unknown location");
}

// A clan's places, each with an army of twenty, made without holding any of
// them: twenty to a row on every other row from x0 on, money for a surplus
// at every other place and none at the rest.
void GrowClan(int clan, int places, int x0) {
    for (int i = 0; i < places; ++i) {
        const std::string name = "P" + std::to_string(clan) + "-" + std::to_string(i);
        const int16_t x = int16_t(x0 + i % 20), y = int16_t((i / 20) * 2);
        loc_eco* l = new loc_eco(name.c_str(), 0, clan, loc_Position{x, y, 1}, 100.0f, 300.0f,
                                 loc_TradeExperience{}, gStrat.currentLocation);
        if (!gStrat.currentLocation) loc_MakeCurrent(l);
        l->money = i % 2 ? 0.0f : 1000.0f;
        const CKernelPin pin(l);
        army* a = new army(l);
        army_SetMen(a, 0, 20);
        army_SetTroopType(a, 0, 6);
    }
}

// Every other army of the clan stationed a cell below its home, the rest
// idle at home.
void StationEveryOther(int clan) {
    int i = 0;
    for (const CArmyReference* r = clan_ArmyList(clan)->head; r; r = r->next, ++i) {
        army* a = r->armyRecord;
        army_PlaceAt(a, a->home);
        a->order = i % 2 ? ARMY_STATIONED : ARMY_IDLE;
        if (i % 2) a->y += 1.0f;
    }
}

// The daily turns of a clan of a hundred places and a hundred armies, as
// the clan whose turn it is and as a minor clan whose pass runs once for
// each of its places, the armies marching between: no pass runs out of
// kernel pins.  The turns hold a handful at once (the clan's record, the
// place in hand and the next, an army and what its route allocates), never
// one per place or army.
TEST_F(ClanTurn, AClanOfAHundredPlacesAndArmiesTakesItsTurnsWithAHandfulOfPins) {
    GrowClan(7, 100, 2);
    gStrat.currentClan = 1;  // the player's clan takes no minor turn
    ASSERT_EQ(clan_LocationList(7)->Count(), 100);
    ASSERT_EQ(clan_ArmyList(7)->Count(), 100);
    for (bool turnClan : {true, false}) {
        SCOPED_TRACE(turnClan);
        StationEveryOther(7);
        for (int32_t& e : gClanTurnTable) e = turnClan ? 7 : CLAN_TURN_EMPTY;
        const int held = gKernel->PinsHeld();
        gKernel->ResetPinPeak();
        for (int day = 0; day < 30; ++day) {
            if (!turnClan) clan_SetTurnCursors(0, 7);
            gCalendar.gameSeconds += 86400;
            clan_DailyTurn();
            MarchDay();
        }
        EXPECT_EQ(gKernel->PinsHeld(), held);
        EXPECT_LE(gKernel->PinPeak() - held, 8);
        // The armies had their days: the stationed ones were called home.
        int home = 0;
        for (const CArmyReference* r = clan_ArmyList(7)->head; r; r = r->next)
            home += army_IsAtHome(r->armyRecord);
        EXPECT_EQ(home, clan_ArmyList(7)->Count());
    }
}

}  // namespace
