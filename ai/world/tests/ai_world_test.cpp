// Tests of the battle world's tables and census over small worlds built by
// hand: lists rebuilt from the parents' indices, counts at every level,
// owners pushed down, defeat and strength balance, and the tables' limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_human.h"
#include "ai/world/tests/world_fixture.h"

namespace {

using AiWorld = HandBuiltWorld;

// Indices come from construction order, counted per table. That is why the later lookups can name
// objects by plain numbers: the second clan is 1, while the first army, unit, soldier and leader
// are all 0 in their own tables.
TEST_F(AiWorld, ConstructorsAppendAndKeepTheirIndex) {
    CAIPlayer* p = Player();
    CClan* c0 = Clan(p);
    CClan* c1 = Clan(p);
    CArmy* a = Army(c1);
    CUnit* u = Unit(a, 0);
    CSoldier* s0 = Soldier(u);
    // Made with a bare new and given no unit. It still takes the next place in the soldiers'
    // table, index 1 after s0, because entering a table depends on the constructor and not on
    // having a parent.
    CBerserker* b = new CBerserker();
    CLeader* l = Leader(c1, a);
    EXPECT_EQ(c1->tableIndex, 1u);
    EXPECT_EQ(aiWorld_GetClan(0), c0);
    EXPECT_EQ(aiWorld_GetClan(1), c1);
    EXPECT_EQ(aiWorld_GetArmy(0), a);
    EXPECT_EQ(aiWorld_GetUnit(0), u);
    EXPECT_EQ(b->soldierIndex, 1u);
    EXPECT_EQ(aiWorld_GetSoldier(0), s0);
    EXPECT_EQ(aiWorld_GetSoldier(1), b);
    EXPECT_EQ(aiWorld_GetLeader(0), l);
    // Nothing outside the used part of a table.
    EXPECT_EQ(aiWorld_GetClan(2), nullptr);
    EXPECT_EQ(aiWorld_GetClan(-1), nullptr);
    // The size of the table is the first index past its end, so this checks the upper bound where
    // an off-by-one would show.
    EXPECT_EQ(aiWorld_GetUnit(kAiMaxUnits), nullptr);
    // Fresh objects are gone until a census finds them, with the owners'
    // rows of the clan set from its own index.
    EXPECT_EQ(u->status, AI_WORLD_GONE);
    // The clan's index in the table is 1, so its row holds 1 at position 1, its own, and -1 at
    // position 0, the other clan's.
    EXPECT_EQ(c1->clanRow[1], 1.0f);
    EXPECT_EQ(c1->clanRow[0], -1.0f);
    // The humans: kind 1 and in play; the leader bit on leaders only; a
    // berserker is a soldier.
    EXPECT_EQ(s0->Kind(), ARTEFACT_HUMAN);
    EXPECT_NE(s0->state & kArtefactHumanBit, 0u);
    EXPECT_EQ(s0->state & kArtefactLeaderBit, 0u);
    EXPECT_NE(l->state & kArtefactLeaderBit, 0u);
    EXPECT_TRUE(b->IsKindOf(CSoldier::sClassEntry->id));
    EXPECT_TRUE(b->IsKindOf(CAIHuman::sClassEntry->id));
    EXPECT_FALSE(l->IsKindOf(CSoldier::sClassEntry->id));
    // A new leader starts with army index 0, where units and vehicles start with -1 for no army.
    // Code that makes a leader without an army has to set -1 itself, or it counts as belonging to
    // army 0.
    EXPECT_EQ((new CLeader())->armyIndex, 0);
    EXPECT_EQ(s0->pendingFacing, kAiWorldNoFacing);
    // Compared as a whole, so a new soldier with any further flag set fails here too.
    EXPECT_EQ(s0->humanFlags, HUMAN_STATS_STALE | HUMAN_FULL_HEALTH);
}

TEST_F(AiWorld, TheClassesAndSwitchesAreRegisteredByName) {
    for (const char* name : {"CClan", "CArmy", "CUnit", "CSoldier", "CLeader", "CBerserker", "CAIHuman", "CAIVehicle",
                             "CAICatapult", "CAIRam", "CAISiegeTower"})
        EXPECT_NE(aiClass_GetId(name), 0u) << name;
    for (const char* name :
         {"Clan_Tracing", "Army_Tracing", "Unit_Tracing", "Human_Tracing", "Animal_Tracing", "Building_Tracing"})
        EXPECT_NE(aiScript_FindKeywordByName(name), nullptr) << name;
    // Made by name, each lands in its table.
    CAIObject* u = aiClass_CreateByName("CUnit");
    // This is the first unit of the test, so index 0 shows that creation by name runs the same
    // registering constructor as a plain new.
    EXPECT_EQ(aiWorld_GetUnit(0), u);
}

// Every table stops at its size with a message naming it, and nothing is
// written past it.
TEST_F(AiWorld, AFullTableIsFatalNamingIt) {
    struct Case {
        const char* text;
        int capacity;
        std::function<void()> make;
    };
    // The texts spell out the sizes as numbers while the loops run to the constants. Changing a
    // table's size therefore means changing its text here as well.
    const Case cases[] = {
        {"the clans table holds 16", kAiMaxClans, [] { new CClan(); }},
        {"the armies table holds 16", kAiMaxArmies, [] { new CArmy(); }},
        {"the units table holds 160", kAiMaxUnits, [] { new CUnit(); }},
        {"the leaders table holds 16", kAiMaxLeaders, [] { new CLeader(); }},
        {"the vehicle table holds 16", kAiMaxVehicles, [] { new CAIVehicle(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fills the table exactly to its size, which must pass without a fatal error; the next
        // object is the one refused.
        for (int i = 0; i < c.capacity; ++i) c.make();
        EXPECT_FATAL(c.make(), c.text);
    }
    // Soldiers share the tick's 512 actors with the rest, so they go last.
    for (int i = 0; i < kAiMaxSoldiers; ++i) new CSoldier();
    EXPECT_FATAL(new CSoldier(), "the soldiers table holds 416");
    // The refused soldier has not moved the count, so it still equals the table's size and stays
    // usable as a loop limit.
    EXPECT_EQ(aiWorld_SoldierCount(), kAiMaxSoldiers);
}

TEST_F(AiWorld, SettersRefuseAnIndexBeyondTheTableOrASlotOutsideTheFormation) {
    CArmy* a = new CArmy();
    CUnit* u = new CUnit();
    CClan* c = new CClan();
    CSoldier* s = new CSoldier();
    CLeader* l = new CLeader();
    CAIVehicle* v = new CAIVehicle();
    struct Case {
        const char* text;
        std::function<void()> call;
    };
    // The bad values sit right at the limits: 16 and 160 are the first indices past their tables,
    // and -2 is used for a parent because -1 is valid and means none. A slot has no such value, so
    // -1 is refused there along with 10.
    const Case cases[] = {
        {"CClan::SetPlayer: index 16 is outside the table of 16", [&] { c->SetPlayer(16); }},
        {"CArmy::SetClan: index -2", [&] { a->SetClan(-2); }},
        {"CUnit::SetArmy: index 16", [&] { u->SetArmy(16); }},
        {"CUnit::SetSlot: slot 10 is outside 0-9", [&] { u->SetSlot(10); }},
        {"CUnit::SetSlot: slot -1", [&] { u->SetSlot(-1); }},
        {"CSoldier::SetUnit: index 160", [&] { s->SetUnit(160); }},
        {"CLeader::SetClan: index 99", [&] { l->SetClan(99); }},
        {"CLeader::SetArmy: index 16", [&] { l->SetArmy(16); }},
        {"CAIVehicle::SetArmy: index 16", [&] { v->SetArmy(16); }},
        {"CAIVehicle::SetSlot: slot 10", [&] { v->SetSlot(10); }},
        {"Cannot set leader name to null", [&] { l->SetName(nullptr); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // Cleared for each case, so a flag left by the constructors or by the case before cannot
        // be mistaken for one raised by the refused call.
        gAiWorldChanged = 0;
        EXPECT_FATAL(k.call(), k.text);
        EXPECT_EQ(gAiWorldChanged, 0);
    }
    // Nothing was stored.
    EXPECT_EQ(c->player, -1);
    // A new unit starts in slot 2, not 0, and a vehicle does the same. After the refused slots 10
    // and -1 that starting value must still be there.
    EXPECT_EQ(u->slot, 2);
    EXPECT_EQ(u->army, -1);
    EXPECT_EQ(v->slot, 2);
    EXPECT_EQ(l->clanIndex, -1);
    EXPECT_EQ(l->name, nullptr);
}

TEST_F(AiWorld, SettersMarkTheWorldChangedOnlyWhenTheValueChanges) {
    CClan* c = new CClan();
    CArmy* a = new CArmy();
    CUnit* u = new CUnit();
    CSoldier* s = new CSoldier();
    CLeader* l = new CLeader();
    CAIVehicle* v = new CAIVehicle();
    CAIModel* m = new CAIModel();
    struct Case {
        const char* name;
        // The first call sets the value the object already has from its constructor, the second a
        // different valid one. Both run on the same object, so their order matters: after the
        // second call the first would be a change.
        std::function<void()> same, other;
    };
    // The starting values are -1 for most parents, 2 for slots and 0 for a leader's army. The
    // leader's army case stands before its clan case because a change of clan takes the leader out
    // of its army, after which setting army 0 would count as a change. Player 0 is accepted
    // although no player exists: the setter checks the range, not whether somebody is there.
    const Case cases[] = {
        {"clan player", [&] { c->SetPlayer(-1); }, [&] { c->SetPlayer(0); }},
        {"army clan", [&] { a->SetClan(-1); }, [&] { a->SetClan(0); }},
        {"unit army", [&] { u->SetArmy(-1); }, [&] { u->SetArmy(0); }},
        {"unit slot", [&] { u->SetSlot(2); }, [&] { u->SetSlot(3); }},
        {"soldier unit", [&] { s->SetUnit(-1); }, [&] { s->SetUnit(0); }},
        {"leader army", [&] { l->SetArmy(0); }, [&] { l->SetArmy(-1); }},
        {"leader clan", [&] { l->SetClan(-1); }, [&] { l->SetClan(0); }},
        {"vehicle army", [&] { v->SetArmy(-1); }, [&] { v->SetArmy(0); }},
        {"vehicle slot", [&] { v->SetSlot(2); }, [&] { v->SetSlot(9); }},
        {"model clan", [&] { m->SetClan(-1); }, [&] { m->SetClan(0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gAiWorldChanged = 0;
        k.same();
        // Setting an equal value must leave the flag clear, as a raised flag makes the next census
        // rebuild everything for nothing.
        EXPECT_EQ(gAiWorldChanged, 0);
        k.other();
        EXPECT_EQ(gAiWorldChanged, 1);
    }
}

TEST_F(AiWorld, ALeaderTakenToAnotherClanLeavesItsArmyButNotForTheSameClan) {
    CAIPlayer* p = Player();
    CClan* c0 = Clan(p);
    CClan* c1 = Clan(p);
    CArmy* a = Army(c0);
    CLeader* l = Leader(c0, a);
    // Clan 0 is c0, where the leader already is. This call has to come before the real move, since
    // the move clears the army index and would leave nothing to keep.
    l->SetClan(0);
    EXPECT_EQ(l->armyIndex, int32_t(a->tableIndex));
    l->SetClan(int32_t(c1->tableIndex));
    EXPECT_EQ(l->armyIndex, -1);
}

// One player of one clan with one army: a leader and units in slots 0-2.
struct Side {
    CAIPlayer* player;
    CClan* clan;
    CArmy* army;
    CLeader* leader;
    CUnit* units[3];
};

class AiCensus : public HandBuiltWorld {
protected:
    // Builds the objects and their parent indices but runs no census, so lists, counts and owners
    // are not filled in until the test calls one. The side has three times soldiersPerUnit
    // soldiers, with the leader counted apart, and army slots 3 to 9 stay empty.
    Side MakeSide(int soldiersPerUnit, int32_t control = AI_CONTROL_COMPUTER) {
        Side s{};
        s.player = Player(control);
        s.clan = Clan(s.player);
        s.army = Army(s.clan);
        s.leader = Leader(s.clan, s.army, 20.0f, 20.0f);
        for (int i = 0; i < 3; ++i) {
            s.units[i] = Unit(s.army, i);
            Soldiers(s.units[i], soldiersPerUnit, 10.0f, 10.0f + float(i));
        }
        return s;
    }
};

TEST_F(AiCensus, CountsEveryLevelAndPushesOwnersDown) {
    const Side a = MakeSide(4), b = MakeSide(2);
    aiWorld_Census();
    // The census clears the flag when it is done, so another one without a change in between does
    // no work.
    EXPECT_EQ(gAiWorldChanged, 0);
    const CUnit* u = a.units[1];
    EXPECT_EQ(u->status, AI_WORLD_IN_PLAY);
    EXPECT_EQ(u->rosterCount, 4u);
    EXPECT_EQ(u->livingCount, 4u);
    EXPECT_EQ(u->clan, int32_t(a.clan->tableIndex));
    EXPECT_EQ(u->player, a.player->index);
    // A soldier knows its unit alone when it is made. Its army, clan and owner are copies handed
    // down by the census from the unit's parents, and rosterPosition is its own index in the
    // roster, so both directions must agree.
    for (uint32_t i = 0; i < u->rosterCount; ++i) {
        EXPECT_EQ(u->roster[i]->rosterPosition, int32_t(i));
        EXPECT_EQ(u->roster[i]->armyIndex, int32_t(a.army->tableIndex));
        EXPECT_EQ(u->roster[i]->clanIndex, int32_t(a.clan->tableIndex));
        EXPECT_EQ(u->roster[i]->owner, a.player->index);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.army->units[i], a.units[i]);
    EXPECT_EQ(a.army->units[3], nullptr);
    EXPECT_EQ(a.army->leader, a.leader);
    EXPECT_EQ(a.army->player, a.player->index);
    EXPECT_EQ(a.leader->owner, a.player->index);
    EXPECT_EQ(b.leader->owner, b.player->index);
    struct Row {
        const char* what;
        aiWorld_Count got;
        uint32_t want;
    };
    const aiWorld_Side* side = aiWorld_GetSide(a.player->index);
    // Side a has 3 units of 4 soldiers, 12 in all, and side b 3 of 2, which makes 6. The leader
    // shows up under leaders and is not among the soldiers. The rows copy the counts, so the table
    // has to be built after the census.
    const Row rows[] = {
        {"army soldiers", a.army->soldiers, 12},       {"army units", a.army->livingUnits, 3},
        {"clan soldiers", a.clan->soldiers, 12},       {"clan units", a.clan->livingUnits, 3},
        {"clan armies", a.clan->livingArmies, 1},      {"clan leaders", a.clan->leaders, 1},
        {"side soldiers", side->soldiers, 12},         {"side units", side->livingUnits, 3},
        {"side armies", side->livingArmies, 1},        {"side leaders", side->leaders, 1},
        {"side clans", side->livingClans, 1},          {"other side", aiWorld_GetSide(b.player->index)->soldiers, 6},
    };
    for (const Row& r : rows) {
        // After a first census with something to count, the current, initial and maximum values
        // are all the same number.
        EXPECT_EQ(r.got.current, r.want) << r.what;
        EXPECT_EQ(r.got.initial, r.want) << r.what;
        EXPECT_EQ(r.got.maximum, r.want) << r.what;
    }
    EXPECT_EQ(a.clan->armyCount, 1u);
    EXPECT_EQ(a.clan->armies[0], a.army);
    EXPECT_EQ(side->clanCount, 1u);
    EXPECT_EQ(side->clans[0], a.clan);
    EXPECT_EQ(side->status, AI_WORLD_IN_PLAY);
}

// A triple's initial value is the first non-zero one; the maximum the most.
TEST_F(AiCensus, TriplesKeepTheFirstNonZeroAndTheMost) {
    CAIPlayer* p = Player();
    CClan* c = Clan(p);
    CArmy* a = Army(c);
    CUnit* u = Unit(a, 0);
    // A census with no soldiers leaves the initial value at 0 and so still open. The steps below
    // then count 2, 5 and 4: the initial value settles at 2, the maximum at 5 and the current one
    // at 4.
    aiWorld_Census();
    EXPECT_EQ(a->soldiers.initial, 0u);
    Soldiers(u, 2);
    Recount();
    Soldiers(u, 3);
    Recount();
    Kill(aiWorld_GetSoldier(0));
    Recount();
    EXPECT_EQ(a->soldiers.current, 4u);
    EXPECT_EQ(a->soldiers.initial, 2u);
    EXPECT_EQ(a->soldiers.maximum, 5u);
    // The unit keeps its initial and maximum in plain fields of its own, which follow the same
    // rule as the army's triple.
    EXPECT_EQ(u->livingInitial, 2u);
    EXPECT_EQ(u->livingMaximum, 5u);
}

TEST_F(AiCensus, ADeadUnitKeepsItsSlotAndRosterWhileItsArmyLosesItsSoldiers) {
    const Side s = MakeSide(5);
    aiWorld_Census();
    KillUnit(s.units[1]);
    aiWorld_Census();
    const CUnit* u = s.units[1];
    EXPECT_EQ(u->status, AI_WORLD_GONE);
    EXPECT_EQ(u->livingCount, 0u);
    // The roster lists the dead as well, so its length stays at 5 while livingCount falls to 0.
    // Code that wants the living must test the soldiers and not rely on rosterCount.
    EXPECT_EQ(u->rosterCount, 5u);
    EXPECT_EQ(s.army->units[1], u);
    EXPECT_EQ(s.army->soldiers.current, 10u);
    EXPECT_EQ(s.army->livingUnits.current, 2u);
    // A bit is set for a slot with no living unit, whether the unit is dead or the slot is empty.
    // Slots 0 and 2 live, so bits 0 and 2 are clear and the mask is 0xFFFFFFFA; the bits above
    // slot 9 are set too.
    EXPECT_EQ(s.army->GetGoneSlotMask(), ~0u & ~1u & ~4u);
}

TEST_F(AiCensus, ASoldierKilledByAHitLeavesTheLivingAtTheNextCensus) {
    const Side s = MakeSide(3);
    aiWorld_Census();
    CSoldier* victim = s.units[0]->roster[1];
    victim->health = 1.0f;
    // The multiplier is global, so it is saved and put back for the tests that follow. At 1 the
    // hit of 5 is certain to kill a soldier with 1 health left.
    const float multiplier = aiStat_GlobalHitMultiplier.value;
    aiStat_GlobalHitMultiplier.value = 1.0f;
    EXPECT_EQ(victim->Damage(5.0f), 0);
    aiStat_GlobalHitMultiplier.value = multiplier;
    EXPECT_EQ(gAiWorldChanged, 1);  // raised by the death itself
    aiWorld_Census();
    EXPECT_EQ(s.units[0]->livingCount, 2u);
    EXPECT_EQ(s.units[0]->rosterCount, 3u);
    // Three units of 3 make 9, less the one killed is 8; the maximum stays at 9.
    EXPECT_EQ(s.army->soldiers.current, 8u);
    EXPECT_EQ(s.army->soldiers.maximum, 9u);
}

TEST_F(AiCensus, TwoUnitsInOneSlotTheLaterLivingWinsAndAGoneOneNeverDisplaces) {
    CAIPlayer* p = Player();
    CArmy* a = Army(Clan(p));
    // All three units claim slot 4, and their order in the table decides between them. The second
    // displaces the first because both live; the third comes last but has no soldiers, so it
    // leaves the second in place.
    CUnit* first = Unit(a, 4);
    CUnit* second = Unit(a, 4);
    CUnit* gone = Unit(a, 4);  // no soldiers: gone
    Soldiers(first, 2);
    Soldiers(second, 3);
    aiWorld_Census();
    EXPECT_EQ(a->units[4], second);
    // Only the units in the slots count.
    EXPECT_EQ(a->soldiers.current, 3u);
    EXPECT_EQ(a->livingUnits.current, 1u);
    EXPECT_EQ(gone->status, AI_WORLD_GONE);
    // With the later one dead the earlier holds the slot; a lone gone unit
    // still takes an empty slot.
    KillUnit(second);
    CUnit* lone = Unit(a, 7);
    aiWorld_Census();
    EXPECT_EQ(a->units[4], first);
    EXPECT_EQ(a->units[7], lone);
}

TEST_F(AiCensus, ALivingLeaderKeepsClanInPlayAndSideUndefeatedWithNoSoldiers) {
    const Side s = MakeSide(2);
    const Side other = MakeSide(2);
    aiWorld_Census();
    for (CUnit* u : s.units) KillUnit(u);
    aiWorld_Census();
    EXPECT_EQ(s.army->status, AI_WORLD_GONE);
    EXPECT_EQ(s.clan->status, AI_WORLD_IN_PLAY);
    // The side's status is already gone while its clan is in play and its outcome undecided.
    // Status and outcome are separate results, so a gone side must not be taken for a beaten one.
    EXPECT_EQ(aiWorld_GetSide(s.player->index)->status, AI_WORLD_GONE);
    EXPECT_EQ(s.player->outcome, AI_OUTCOME_UNDECIDED);
    // The leader's death loses the side.
    Kill(s.leader);
    aiWorld_Census();
    EXPECT_EQ(s.clan->status, AI_WORLD_GONE);
    EXPECT_EQ(s.player->outcome, AI_OUTCOME_LOST);
    // The last side standing has won.
    EXPECT_EQ(other.player->outcome, AI_OUTCOME_WON);
}

TEST_F(AiCensus, TheLocalSideLosingEverythingIsLostAndTheOtherWins) {
    const Side local = MakeSide(1, AI_CONTROL_LOCAL);
    const Side enemy = MakeSide(1);
    // The same defeat as for a computer side, here in a single game with the side played on this
    // machine as the loser.
    ai_SetGameType(AI_GAME_SINGLE);
    aiWorld_Census();
    for (CUnit* u : local.units) KillUnit(u);
    Kill(local.leader);
    aiWorld_Census();
    EXPECT_EQ(local.player->outcome, AI_OUTCOME_LOST);
    EXPECT_EQ(enemy.player->outcome, AI_OUTCOME_WON);
}

TEST_F(AiCensus, NobodyIsLostInAPastoralDrama) {
    const Side s = MakeSide(1);
    ai_SetDrama(AI_DRAMA_PASTORAL);
    for (CUnit* u : s.units) KillUnit(u);
    Kill(s.leader);
    aiWorld_Census();
    // The zero shows that the census did run and saw the deaths, so the undecided outcome comes
    // from the drama and not from old counts.
    EXPECT_EQ(aiWorld_GetSide(s.player->index)->soldiers.current, 0u);
    EXPECT_EQ(s.player->outcome, AI_OUTCOME_UNDECIDED);
}

TEST_F(AiCensus, StrengthBalanceRatesEachSideAgainstAllTheOthers) {
    struct Case {
        std::vector<int> strengths;  // soldiers, with one leader among them
        std::vector<int32_t> balances;
    };
    // In the balances 0 is inferior, 1 superior and 2 even. The first case sets 20 against 80 and
    // 60 against 40, so 25 % and 150 %. 18 to 20 is 90 % one way and 111 % the other, both even.
    // 15 to 20 is 75 % and 133 %, just past the limits. The two ratings of a pair need not mirror
    // each other, as the third case shows.
    const Case cases[] = {
        {{20, 20, 60}, {0, 0, 1}},
        {{18, 20}, {2, 2}},
        {{16, 20}, {2, 1}},  // 80 % exactly is even, 125 % superior
        {{15, 20}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strengths.size());
        // Players and world both start afresh for each case; sides left from the case before would
        // be rated among the others.
        ai_Reset();
        aiWorld_Init();
        std::vector<CAIPlayer*> players;
        for (int n : c.strengths) {
            CAIPlayer* p = Player();
            CClan* clan = Clan(p);
            CArmy* a = Army(clan);
            Leader(clan, a);
            // The leader makes up one of the n, so n - 1 soldiers are spread over units filled to
            // the roster's limit. For 60 that is 59 soldiers: 25, 25 and 9 in slots 0, 1 and 2.
            for (int left = n - 1, slot = 0; left > 0; ++slot) {
                CUnit* u = Unit(a, slot);
                const int here = left < kAiUnitRoster ? left : kAiUnitRoster;
                Soldiers(u, here);
                left -= here;
            }
            players.push_back(p);
        }
        aiWorld_Census();
        for (size_t i = 0; i < players.size(); ++i) EXPECT_EQ(players[i]->strengthBalance, c.balances[i]) << i;
    }
}

TEST_F(AiCensus, AClearFlagChangesNothing) {
    const Side s = MakeSide(2);
    aiWorld_Census();
    Kill(s.leader);
    Soldier(s.units[0]);
    // The death and the new soldier are both real changes, but with the flag cleared the census
    // leaves the old lists and counts standing. Code that alters the world without raising the
    // flag gets the same stale result.
    gAiWorldChanged = 0;
    aiWorld_Census();
    EXPECT_EQ(s.units[0]->rosterCount, 2u);
    EXPECT_EQ(s.clan->leaders.current, 1u);
    EXPECT_EQ(s.army->leader, s.leader);
}

TEST_F(AiCensus, ALeaderOfAnotherClansArmyJoinsThatClanAndKeepsNoArmy) {
    CAIPlayer* p = Player();
    CAIPlayer* q = Player();
    CClan* c0 = Clan(p);
    CClan* c1 = Clan(q);
    CArmy* a = Army(c1);
    Soldiers(Unit(a, 0), 2);
    CLeader* l = Leader(c0, a);
    aiWorld_Census();
    // The army's clan wins over the leader's own: the leader moves from c0 to c1 and, as with any
    // change of clan, loses its army index. The owner follows the new clan.
    EXPECT_EQ(l->clanIndex, int32_t(c1->tableIndex));
    EXPECT_EQ(l->armyIndex, -1);
    EXPECT_EQ(l->owner, q->index);
    // The move during the census does not make the next one run.
    EXPECT_EQ(gAiWorldChanged, 0);
    // The army took the leader by the index it had before the move, so for this one census the two
    // disagree: the army points to a leader that names no army. The next recount drops the
    // pointer.
    EXPECT_EQ(a->leader, l);
    Recount();
    EXPECT_EQ(a->leader, nullptr);
}

// Parents that are none are passed over, and nobody gets an owner without a
// player behind it.
TEST_F(AiCensus, MissingParentsArePassedOver) {
    // Each object below breaks the chain from soldier to player at a different link. Counts still
    // climb as far as the links reach, while an owner comes down only where the chain up to a
    // player is whole.
    CAIPlayer* p = Player();
    CClan* orphanClan = Clan(nullptr);
    CArmy* orphanArmy = Army(nullptr);
    CArmy* clanless = Army(orphanClan);
    CUnit* armyless = Unit(nullptr, 0);
    CUnit* inOrphan = Unit(orphanArmy, 0);
    CUnit* inClanless = Unit(clanless, 0);
    CSoldier* unitless = Soldier(nullptr);
    Soldiers(armyless, 2);
    Soldiers(inOrphan, 2);
    Soldiers(inClanless, 2);
    CLeader* armyLess = Leader(Clan(p), nullptr);
    CLeader* inArmyWithoutClan = Leader(nullptr, orphanArmy);
    CAIModel* m = new CAIModel();
    aiWorld_Census();
    EXPECT_EQ(unitless->rosterPosition, -1);
    EXPECT_EQ(unitless->owner, -1);
    // A unit's status depends on its own living soldiers, so it is in play even with no army to
    // belong to.
    EXPECT_EQ(armyless->status, AI_WORLD_IN_PLAY);
    EXPECT_EQ(armyless->clan, -1);
    EXPECT_EQ(armyless->player, -1);
    EXPECT_EQ(armyless->roster[0]->armyIndex, -1);
    EXPECT_EQ(armyless->roster[0]->owner, -1);
    EXPECT_EQ(inOrphan->roster[0]->owner, -1);
    EXPECT_EQ(orphanArmy->soldiers.current, 2u);
    EXPECT_EQ(orphanArmy->player, -1);
    EXPECT_EQ(clanless->player, -1);
    EXPECT_EQ(orphanClan->soldiers.current, 2u);
    // This leader's clan does have a player, yet it gets no owner: without an army it is not
    // reached when owners are handed down.
    EXPECT_EQ(armyLess->owner, -1);
    // Unlike a leader whose army is in another clan, this one keeps its army, since the army has
    // no clan to move it to.
    EXPECT_EQ(inArmyWithoutClan->armyIndex, int32_t(orphanArmy->tableIndex));
    EXPECT_EQ(inArmyWithoutClan->owner, -1);
    EXPECT_EQ(m->owner, -1);
    // A clan whose player index names no player yet is passed over too.
    orphanClan->SetPlayer(5);
    aiWorld_Census();
    EXPECT_EQ(inClanless->roster[0]->owner, -1);
    // Sides are kept by player index and exist without a player object, so the soldiers are
    // counted under side 5 although nobody owns them.
    EXPECT_EQ(aiWorld_GetSide(5)->soldiers.current, 2u);
    EXPECT_EQ(p->outcome, AI_OUTCOME_UNDECIDED);
}

TEST_F(AiCensus, ASeventhArmyOfAClanAndA26thSoldierOfAUnitAreFatal) {
    CAIPlayer* p = Player();
    CClan* c = Clan(p);
    for (int i = 0; i < kAiClanArmies; ++i) Army(c);
    // Six armies are still fine. Making a seventh raises no error by itself; it is the census that
    // fails, when it builds the clan's list.
    aiWorld_Census();
    Army(c);
    EXPECT_FATAL(aiWorld_Census(), "Too many armies in clan 0: its army list holds 6");

    // Empties the world's tables, so the overfull clan is not counted again and the next unit is
    // number 0, as the message below expects. The player is not reset and is used again.
    aiWorld_Init();
    CUnit* u = Unit(Army(Clan(p)), 0);
    Soldiers(u, kAiUnitRoster);
    aiWorld_Census();
    EXPECT_EQ(u->rosterCount, 25u);
    Soldier(u);
    EXPECT_FATAL(aiWorld_Census(), "Too many soldiers in unit 0: its roster holds 25");
}

TEST_F(AiCensus, VehiclesTakeArmySlotsAndTheirModelsTheArmysClan) {
    CAIPlayer* p = Player();
    CClan* c = Clan(p);
    CArmy* a = Army(c);
    CAIVehicle* first = new CAIVehicle();
    CAIVehicle* second = new CAIVehicle();
    // Both vehicles are put in slot 3 on purpose, to show that the later living one holds it, as
    // with units. Vehicles have their own list of slots in the army, apart from the units'.
    for (CAIVehicle* v : {first, second}) v->SetArmy(int32_t(a->tableIndex)), v->SetSlot(3);
    EXPECT_EQ(first->Kind(), ARTEFACT_VEHICLE);
    EXPECT_EQ(first->GetAgentClass(), aiClass_GetId("CAIVehicleAgent"));
    aiWorld_Census();
    EXPECT_EQ(a->vehicles[3], second);
    EXPECT_EQ(first->clan, int32_t(c->tableIndex));
    EXPECT_EQ(first->owner, p->index);
    // A dead vehicle never displaces a living one.
    second->SetCondition(ARTEFACT_DEAD);
    // Recount is used so that the result does not hang on whether SetCondition raises the flag.
    Recount();
    EXPECT_EQ(a->vehicles[3], first);
}

TEST_F(AiCensus, ModelsOfAClanBelongToItsPlayer) {
    CAIPlayer* p = Player();
    // A player without a clan, there to push r to index 2 while its clan is number 0. A model
    // given its clan's index as owner would then seem to belong to p, which the last check rules
    // out.
    Player();
    CAIPlayer* r = Player();
    CClan* c = Clan(r);
    CAIModel* m = new CAIModel();
    m->SetClan(int32_t(c->tableIndex));
    aiWorld_Census();
    EXPECT_EQ(m->owner, r->index);
    EXPECT_NE(m->owner, p->index);
}

}  // namespace
