// The battle list: joining by point and order, who defends, the questions
// the player is asked and what each answer does, the order the battles are
// asked in, armies and caravans that go while a battle names them, and the
// pointers a compaction moves.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/tests/army_fixture.h"

namespace {

// Not clan 1: the questions tell clan 1 apart.
constexpr int kPlayer = 5;

class Battles : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        // As the strategic start registers it: the battle file's id tables
        // move with the heap when it compacts.
        handoff_RegisterPointers();
        handoff_ForgetTables();  // a fought battle's, in an earlier test's heap
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        for (int l = 0; l <= 5; ++l) texts[609 + l] = "Level" + std::to_string(l);
        // A question's text is its id: the page shows which row was taken.
        for (int id : {1109, 1128, 1130, 1131, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153, 1154, 1155,
                       1156, 1157, 1158, 1159, 1160, 1162})
            texts[id] = "Q" + std::to_string(id);
        LoadTextDb(MakeTextDb(texts));
        mHome = Town("Home", kPlayer, 2);
        mFoe = Town("Foe", 2, 14);
        mThird = Town("Third", 3, 20);
        mClanOne = Town("Elder", 1, 8);
        gStrat.currentClan = kPlayer;
        leader_CreateAll();
        event_ResetQueue();
    }
    ~Battles() override {
        gBattleList.DeleteAll();
        event_ResetQueue();
        gameFile_Reset();
        handoff_ForgetTables();
    }

    // An army of the home, its men in slot 0, under the order, held where it
    // is until the case ends (EndCase deletes it).
    army* Raise(loc_eco* home, int men, uint8_t order, int slotType = 6) {
        army* a = new army(home);
        mCasePins.push_back(std::make_unique<CKernelPin>(a));
        mCaseArmies.push_back(a);
        army_SetMen(a, 0, men);
        army_SetTroopType(a, 0, slotType);
        a->order = order;
        return a;
    }
    // The army goes now: its pin first.
    void Drop(army* a) {
        for (size_t i = 0; i < mCaseArmies.size(); ++i)
            if (mCaseArmies[i] == a) {
                mCasePins.erase(mCasePins.begin() + std::ptrdiff_t(i));
                mCaseArmies.erase(mCaseArmies.begin() + std::ptrdiff_t(i));
                break;
            }
        delete a;
    }
    void EndCase() {
        gBattleList.DeleteAll();
        event_ResetQueue();
        mOtherPins.clear();
        mCasePins.clear();
        // Finishing a battle may have disbanded some of them already.
        for (army* a : mCaseArmies)
            if (Exists(a)) delete a;
        mCaseArmies.clear();
    }
    // Still in its clan's list (the pointer is compared, never read).
    static bool Exists(const army* a) {
        for (int c = 0; c <= CLAN_LAST; ++c)
            if (const CArmyReferenceList* list = clan_ArmyList(c); list && list->Contains(a)) return true;
        return false;
    }
    // The battle of the attacker against the location, as an arrival joins.
    static CBattle* Attack(army* a, loc_eco* target, int32_t side) {
        return gBattleList.Join(a, side, target->mapX, target->mapY, target, nullptr, nullptr);
    }
    static const event_type* LastPage() {
        return gEventQueue.count > 0 ? &gEventPages[gEventQueue.count - 1] : nullptr;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    loc_eco* mThird = nullptr;
    loc_eco* mClanOne = nullptr;
    std::vector<std::unique_ptr<CKernelPin>> mCasePins;  // one per case army
    std::vector<army*> mCaseArmies;
    std::vector<std::unique_ptr<CKernelPin>> mOtherPins;
};

TEST_F(Battles, ArmiesJoinTheBattleOfTheirPointAndOrderOrOpenAnother) {
    army* first = Raise(mThird, 10, ARMY_ATTACK);
    CBattle* b = Attack(first, mFoe, BATTLE_SIDE_LOCATION);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mission, ARMY_ATTACK);
    EXPECT_EQ(b->location, mFoe);
    EXPECT_EQ(b->x, mFoe->mapX);
    EXPECT_EQ(b->y, mFoe->mapY);
    // The location's clan is the defenders' first, before anyone defends.
    EXPECT_EQ(b->defenders.ClanAt(0), 2);
    EXPECT_EQ(b->defenders.head, nullptr);
    EXPECT_EQ(b->visual, 0u);

    struct Case {
        const char* what;
        uint8_t order;
        int dx;          // from the foe's point
        int32_t side;
        bool same;       // joins the first battle
    } cases[] = {
        {"same point, same order, another clan", ARMY_ATTACK, 0, BATTLE_SIDE_LOCATION, true},
        {"same point, another order", ARMY_RAID, 0, BATTLE_SIDE_RAID, false},
        {"same order, another point", ARMY_ATTACK, 1, BATTLE_SIDE_LOCATION, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        army* a = Raise(mHome, 5, c.order);
        const int before = gBattleList.Count();
        CBattle* joined = gBattleList.Join(a, c.side, mFoe->mapX + c.dx, mFoe->mapY, mFoe, nullptr, nullptr);
        EXPECT_EQ(joined == b, c.same);
        EXPECT_EQ(gBattleList.Count(), before + (c.same ? 0 : 1));
        EXPECT_EQ(gBattleList.tail, c.same ? gBattleList.tail : joined);
        // The player's army makes the battle one the player sees.
        EXPECT_EQ(joined->visual, 1u);
        EXPECT_EQ(joined->attackers.tail->armyRecord, a);
    }
    EXPECT_EQ(Listed(b->attackers), (std::vector<army*>{first, mCaseArmies[1]}));
    EXPECT_EQ(b->attackers.ClanCount(), 2);

    // An even code defends and stands as that side's code; the last
    // joiner's code stands; an army arriving again is not listed twice.
    army* guard = Raise(mFoe, 5, ARMY_ATTACK);
    EXPECT_EQ(gBattleList.Join(guard, 0, mFoe->mapX, mFoe->mapY, mFoe, nullptr, nullptr), b);
    EXPECT_EQ(Listed(b->defenders), std::vector<army*>{guard});
    EXPECT_EQ(b->defenders.sideCode, 0);
    EXPECT_EQ(Attack(first, mFoe, BATTLE_SIDE_SIEGE), b);
    EXPECT_EQ(b->attackers.sideCode, BATTLE_SIDE_SIEGE);
    EXPECT_EQ(b->attackers.Count(), 2);
    EndCase();
}

TEST_F(Battles, ACaravanJoinsTheReferencesAndItsClanTheDefenders) {
    army* patrol = Raise(mHome, 8, ARMY_PATROLLING);
    caravan* c = Keep(caravan_Send(mThird, mFoe, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    ASSERT_NE(c, nullptr);
    CBattle* b = gBattleList.Join(patrol, BATTLE_SIDE_CARAVAN, 9, 5, nullptr, c, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->caravans.head, nullptr);
    EXPECT_EQ(b->caravans.head->caravanRecord, c);
    EXPECT_EQ(b->defenders.ClanAt(0), 3);
    EXPECT_EQ(b->location, nullptr);
    EXPECT_EQ(b->mission, ARMY_PATROLLING);
    // The caravan's guard defends it when the battle is processed.
    army* guard = Raise(mThird, 6, ARMY_GUARD);
    c->guard = guard;
    b->CollectDefenders();
    EXPECT_EQ(Listed(b->defenders), std::vector<army*>{guard});
    EXPECT_EQ(b->defenders.sideCode, BATTLE_SIDE_CARAVAN - 1);
    c->guard = nullptr;
    EndCase();
}

TEST_F(Battles, DefendersAreTheArmiesAtHomeOnThePointTheMissionNames) {
    army* attacker = Raise(mThird, 10, ARMY_ATTACK);
    army* home = Raise(mFoe, 5, ARMY_AT_HOME);
    army* out = Raise(mFoe, 5, ARMY_AT_HOME);
    out->x += 1.0f;  // not on the location's point
    Raise(mFoe, 5, ARMY_RAID);  // not at home: out on its own order
    army* visitor = Raise(mThird, 5, ARMY_AT_HOME);
    mFoe->armiesPresent.Add(visitor);
    CBattle* b = Attack(attacker, mFoe, BATTLE_SIDE_LOCATION);
    b->CollectDefenders();
    EXPECT_EQ(Listed(b->defenders), (std::vector<army*>{home, visitor}));
    EXPECT_EQ(b->defenders.sideCode, 0);
    EXPECT_EQ(b->visual, 0u);
    // Collected again, nobody is listed twice.
    b->CollectDefenders();
    EXPECT_EQ(b->defenders.Count(), 2);
    mFoe->armiesPresent.Remove(visitor);
    EndCase();

    // A siege: the owner clan's armies at home standing on the siege point.
    army* besieger = Raise(mThird, 10, ARMY_SIEGE);
    army* onWall = Raise(mClanOne, 5, ARMY_AT_HOME);
    onWall->x = 15.0f;
    onWall->y = 5.5f;  // truncated, the point
    Raise(mClanOne, 5, ARMY_AT_HOME);  // in town, off the siege point
    b = gBattleList.Join(besieger, BATTLE_SIDE_SIEGE, 15, 5, mClanOne, nullptr, nullptr);
    b->CollectDefenders();
    EXPECT_EQ(Listed(b->defenders), std::vector<army*>{onWall});
    EXPECT_EQ(b->defenders.sideCode, BATTLE_SIDE_SIEGE - 1);
    // A home army of the player's clan at the location makes a raid on it
    // one the player sees.
    army* raider = Raise(mThird, 10, ARMY_RAID);
    army* mine = Raise(mHome, 5, ARMY_AT_HOME);
    b = Attack(raider, mHome, BATTLE_SIDE_RAID);
    EXPECT_EQ(b->visual, 0u);
    b->CollectDefenders();
    EXPECT_EQ(b->visual, 1u);
    EXPECT_EQ(Listed(b->defenders), std::vector<army*>{mine});
    EndCase();
}

TEST_F(Battles, EachQuestionComesFromItsTableRowWithItsKindButtonsAndAnswer) {
    enum Who { kPlayerAttacks, kPlayerDefends };
    enum Caravans { kNone, kClan1Caravan, kOtherCaravan };
    struct Case {
        const char* row;
        uint8_t mission;
        Who who;
        int otherClan;        // the clan on the other side
        bool defendersHaveMen;
        Caravans caravans;
        uint8_t defenderOrder;
        int text, kind, buttons;
        event_Callback answer;
    } cases[] = {
        {"A raid", 1, kPlayerAttacks, 2, true, kNone, 5, 1128, 30, 32, battle_AnswerAttack},
        {"A attack", 7, kPlayerAttacks, 2, true, kNone, 5, 1147, 30, 32, battle_AnswerAttack},
        {"A siege", 8, kPlayerAttacks, 2, true, kNone, 5, 1148, 30, 32, battle_AnswerAttack},
        {"A ambush, clan 1's caravan", 10, kPlayerAttacks, 1, true, kClan1Caravan, 9, 1155, 29, 32, battle_AnswerAttack},
        {"A ambush, other caravan", 10, kPlayerAttacks, 3, true, kOtherCaravan, 9, 1146, 29, 32, battle_AnswerAttack},
        {"A field, clan 1", 10, kPlayerAttacks, 1, true, kNone, 5, 1154, 46, 32, battle_AnswerAttack},
        {"A field, other", 10, kPlayerAttacks, 3, true, kNone, 5, 1145, 46, 32, battle_AnswerAttack},
        {"B raid by clan 1", 1, kPlayerDefends, 1, true, kNone, 5, 1131, 48, 32, battle_AnswerAttack},
        {"B raid by other", 1, kPlayerDefends, 3, true, kNone, 5, 1130, 48, 32, battle_AnswerAttack},
        {"B attack by clan 1", 7, kPlayerDefends, 1, true, kNone, 5, 1160, 34, 30, battle_AnswerDefend},
        {"B attack by other", 7, kPlayerDefends, 3, true, kNone, 5, 1153, 34, 30, battle_AnswerDefend},
        {"B siege by clan 1", 8, kPlayerDefends, 1, true, kNone, 5, 1159, 33, 32, battle_AnswerAttack},
        {"B siege by other", 8, kPlayerDefends, 3, true, kNone, 5, 1152, 33, 32, battle_AnswerAttack},
        {"B caravan by clan 1", 10, kPlayerDefends, 1, true, kOtherCaravan, 9, 1158, 32, 32, battle_AnswerAttack},
        {"B caravan by other", 10, kPlayerDefends, 3, true, kOtherCaravan, 9, 1151, 32, 32, battle_AnswerAttack},
        {"B envoy met by clan 1", 10, kPlayerDefends, 1, true, kNone, 2, 1157, 31, 32, battle_AnswerAttack},
        {"B envoy met by other", 10, kPlayerDefends, 3, true, kNone, 2, 1150, 31, 32, battle_AnswerAttack},
        {"B army met by clan 1", 10, kPlayerDefends, 1, true, kNone, 5, 1156, 28, 32, battle_AnswerAttack},
        {"B army met by other", 10, kPlayerDefends, 3, true, kNone, 5, 1149, 28, 32, battle_AnswerAttack},
        {"C raid", 1, kPlayerAttacks, 2, false, kNone, 5, 1128, 30, 32, battle_AnswerAttack},
        {"C attack unopposed", 7, kPlayerAttacks, 2, false, kNone, 5, 1162, 30, 2, battle_AnswerUnopposed},
        {"C siege", 8, kPlayerAttacks, 2, false, kNone, 5, 1148, 30, 32, battle_AnswerAttack},
        {"C unguarded caravan of clan 1", 10, kPlayerAttacks, 1, false, kClan1Caravan, 9, 1109, 29, 2,
         battle_AnswerUnguardedCaravan},
        {"C unguarded caravan of other", 10, kPlayerAttacks, 3, false, kOtherCaravan, 9, 1146, 29, 2,
         battle_AnswerUnguardedCaravan},
        // Nothing to ask: decided at once.
        {"C field without caravans", 10, kPlayerAttacks, 3, false, kNone, 5, 0, 0, 0, nullptr},
        {"player's location taken unopposed", 7, kPlayerDefends, 3, false, kNone, 5, 0, 0, 0, nullptr},
        {"neither side the player's", 7, kPlayerAttacks, 0, true, kNone, 5, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        loc_eco* other = c.otherClan == 1 ? mClanOne : c.otherClan == 3 ? mThird : mFoe;
        // Neither side the player's: clan 3 against clan 2.
        loc_eco* attackerHome = c.who == kPlayerAttacks ? (c.otherClan == 0 ? mThird : mHome) : other;
        loc_eco* defended = c.who == kPlayerAttacks ? (c.otherClan == 0 ? mFoe : other) : mHome;
        army* attacker = Raise(attackerHome, 12, c.mission);
        caravan* convoy = nullptr;
        if (c.caravans != kNone) {
            loc_eco* from = c.caravans == kClan1Caravan ? mClanOne : c.who == kPlayerDefends ? mHome : mThird;
            convoy = caravan_Send(from, mFoe, Line(GOODS_HARVEST, 5, 10), 1.0f, 1);
            mOtherPins.push_back(std::make_unique<CKernelPin>(convoy));
        }
        CBattle* b;
        if (c.mission == ARMY_PATROLLING) {
            // In the field, but a location is named so that table B's rows
            // can be reached.
            b = gBattleList.Join(attacker, convoy ? BATTLE_SIDE_CARAVAN : BATTLE_SIDE_FIELD, 9, 5,
                                 c.who == kPlayerDefends ? mHome : nullptr, convoy, nullptr);
            if (c.defendersHaveMen) {
                army* d = Raise(c.who == kPlayerDefends ? mHome : other, 7, c.defenderOrder);
                // The guard of an ambushed caravan defends it; anyone else
                // met in the field defends by joining.
                if (convoy && c.who == kPlayerAttacks) convoy->guard = d;
                else b->AddDefender(d);
            }
        } else {
            const int side = c.mission == 1 ? BATTLE_SIDE_RAID : c.mission == 7 ? BATTLE_SIDE_LOCATION : BATTLE_SIDE_SIEGE;
            b = Attack(attacker, defended, side);
            if (c.defendersHaveMen) Raise(defended, 7, ARMY_AT_HOME);
        }
        ASSERT_NE(b, nullptr);
        gBattleList.Process();
        if (!c.answer) {
            // No question; the finished battle's report may follow.
            for (int i = 0; i < gEventQueue.count; ++i) {
                EXPECT_NE(gEventPages[i].category, 2) << gEventPages[i].text;
                EXPECT_EQ(gEventPages[i].callback, nullptr);
            }
            EXPECT_EQ(gBattleList.busy, 0);
            EXPECT_TRUE(gBattleList.IsEmpty()) << "decided and deleted in the same pass";
        } else {
            ASSERT_EQ(gEventQueue.count, 1);
            const event_type* page = LastPage();
            EXPECT_EQ(std::string(page->text), "Q" + std::to_string(c.text));
            EXPECT_EQ(page->category, 2);
            EXPECT_EQ(page->kind, c.kind);
            EXPECT_EQ(page->buttonSet, c.buttons);
            EXPECT_EQ(page->callback, c.answer);
            EXPECT_EQ(page->data, b);
            EXPECT_EQ(gBattleList.busy, 1);
            EXPECT_EQ(gBattleList.GetHead(), b);
            // While it waits nothing more is processed.
            gBattleList.Process();
            EXPECT_EQ(gEventQueue.count, 1);
            EXPECT_EQ(b->answered, 0u);
        }
        if (convoy) convoy->guard = nullptr;
        EndCase();
        if (convoy) delete convoy;
    }
}

TEST_F(Battles, TheQuestionCarriesTheMenTheClanAndTheRelation) {
    SetRelation(kPlayer, 2, -0.25f);
    army* mine = Raise(mHome, 12, ARMY_ATTACK);
    army_SetMen(mine, 1, 3);
    mine->leader = 4;
    Raise(mFoe, 7, ARMY_AT_HOME);
    Attack(mine, mFoe, BATTLE_SIDE_LOCATION);
    gMessage = {};
    gBattleList.Process();
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(LastPage()->value, -0.25f);
    EXPECT_EQ(gMessage.armyRecord, mine);
    EXPECT_EQ(gMessage.leader, 4);
    EXPECT_EQ(gMessage.location, mFoe);
    EndCase();

    // Clan 3 besieges the player's keep: the attackers' men and their clan.
    army* a = Raise(mThird, 12, ARMY_SIEGE);
    army* b = Raise(mThird, 9, ARMY_SIEGE);
    army* d = Raise(mHome, 7, ARMY_AT_HOME);
    gBattleList.Join(a, BATTLE_SIDE_SIEGE, mHome->mapX, mHome->mapY, mHome, nullptr, nullptr);
    gBattleList.Join(b, BATTLE_SIDE_SIEGE, mHome->mapX, mHome->mapY, mHome, nullptr, nullptr);
    gMessage = {};
    gBattleList.Process();
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(gMessage.number, 21);
    EXPECT_EQ(gMessage.clan, 3);
    EXPECT_EQ(gMessage.location, mHome);
    EXPECT_EQ(Listed(gBattleList.GetHead()->defenders), std::vector<army*>{d});
    EndCase();
}

TEST_F(Battles, TheAnswersFightResolveOrRetreat) {
    struct Case {
        const char* what;
        event_Callback handler;
        int answer;
        bool visual, retreated, recalled, battleState;
    } cases[] = {
        {"fight", battle_AnswerAttack, 0, true, false, false, true},
        {"resolve", battle_AnswerAttack, 1, false, false, false, false},
        // The flag stays as it was: a retreat is dropped before it is read.
        {"retreat", battle_AnswerAttack, 2, true, true, true, false},
        {"defend", battle_AnswerDefend, 0, true, false, false, true},
        {"let it be decided", battle_AnswerDefend, 1, false, false, false, false},
        {"go on unopposed", battle_AnswerUnopposed, 0, false, false, false, false},
        {"turn back", battle_AnswerUnopposed, 1, false, true, true, false},
        {"take the caravan", battle_AnswerUnguardedCaravan, 0, false, false, false, false},
        {"leave the caravan", battle_AnswerUnguardedCaravan, 3, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mKernel.SetState(STATE_STRATEGIC);
        army* mine = Raise(mHome, 12, ARMY_ATTACK);
        army_GiveOrder(mine, int16_t(mFoe->mapX), int16_t(mFoe->mapY), mFoe, ARMY_ATTACK);
        mine->x = float(mFoe->mapX);
        CBattle* b = Attack(mine, mFoe, BATTLE_SIDE_LOCATION);
        // Joined on its attack order; a recall alone sends it home from here.
        mine->order = ARMY_STATIONED;
        b->visual = c.handler == battle_AnswerAttack ? 1 : 0;
        // The fight answers clear it; the defend answers leave it.
        b->retreated = c.handler == battle_AnswerDefend ? 0 : 1;
        gBattleList.busy = 1;
        EXPECT_EQ(c.handler(c.answer, b), 1);
        EXPECT_EQ(gBattleList.busy, 0);
        EXPECT_EQ(b->answered, 1u);
        EXPECT_EQ(b->visual, c.visual ? 1u : 0u);
        if (c.handler != battle_AnswerDefend) {
            EXPECT_EQ(b->retreated, c.retreated ? 1u : 0u);
        }
        EXPECT_EQ(mine->order == ARMY_RETURNING, c.recalled);
        EXPECT_EQ(mKernel.State() == STATE_BATTLE, c.battleState);
        if (c.battleState) {
            // The battle state closes "Dummy", fights and writes "Results".
            gameFile_Close();
            gameFile_OpenWrite("Results", "Results");
            gameFile_Close();
        }
        // The next pass decides it and the battle goes, without a report
        // after a retreat.
        const int pages = gEventQueue.count;
        gBattleList.Process();
        EXPECT_TRUE(gBattleList.IsEmpty());
        if (c.retreated) {
            EXPECT_EQ(gEventQueue.count, pages);
        }
        EndCase();
    }
}

// The battle clears the guard order its defenders were counted with and
// their recall leaves them idle at home.  A computer clan's turn sets its
// own back on guard; the player's are set back by the battle itself, so
// that the next attack on the place asks him again instead of taking it
// unasked.  Those of computer clans are left to their turn.
TEST_F(Battles, ThePlayersDefendersGuardTheirHomeAgainAndTheNextAttackAsks) {
    struct Case {
        const char* what;
        uint8_t mission;
        int32_t side;
        const char* question;  // the first attack's
        event_Callback answer;
    } cases[] = {
        {"an attack beaten off", ARMY_ATTACK, BATTLE_SIDE_LOCATION, "Q1153", battle_AnswerDefend},
        {"a raid beaten off", ARMY_RAID, BATTLE_SIDE_RAID, "Q1130", battle_AnswerAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mKernel.SetState(STATE_STRATEGIC);
        army* guard = Raise(mHome, 25, ARMY_AT_HOME);
        guard->slots[0].rank = 1.0f;
        army* computers = Raise(mFoe, 25, ARMY_AT_HOME);
        computers->slots[0].rank = 1.0f;
        // One man against each place: the player's and a computer clan's.
        CBattle* b = Attack(Raise(mThird, 1, c.mission), mHome, c.side);
        Attack(Raise(mThird, 1, c.mission), mFoe, c.side);
        gBattleList.Process();
        ASSERT_EQ(gEventQueue.count, 1);
        EXPECT_EQ(std::string(LastPage()->text), c.question);
        ASSERT_EQ(LastPage()->callback, c.answer);
        EXPECT_EQ(LastPage()->data, b);
        c.answer(1, b);  // left to the arithmetic
        event_ResetQueue();
        gBattleList.Process();
        ASSERT_TRUE(gBattleList.IsEmpty());
        ASSERT_TRUE(Exists(guard));
        EXPECT_EQ(guard->order, ARMY_AT_HOME);
        EXPECT_TRUE(army_IsAtHome(guard));
        EXPECT_LT(army_CountTroops(guard), 25) << "it fought";
        EXPECT_EQ(computers->order, ARMY_IDLE) << "a computer clan's turn sets its own";
        EXPECT_LT(army_CountTroops(computers), 25) << "it fought";

        // The next attack finds him on guard and asks him.
        event_ResetQueue();  // the reports
        CBattle* next = Attack(Raise(mThird, 1, ARMY_ATTACK), mHome, BATTLE_SIDE_LOCATION);
        gBattleList.Process();
        ASSERT_EQ(gEventQueue.count, 1);
        EXPECT_EQ(std::string(LastPage()->text), "Q1153");
        EXPECT_EQ(LastPage()->callback, battle_AnswerDefend);
        EXPECT_EQ(Listed(next->defenders), std::vector<army*>{guard});
        EXPECT_EQ(mHome->clan, kPlayer);
        EndCase();
    }
}

TEST_F(Battles, AQuestionThatCannotBeQueuedIsDecidedAtOnce) {
    for (int i = 0; i < EVENT_PAGE_COUNT; ++i) event_Post("filler", 2, 0, 2, nullptr, nullptr, 0);
    ASSERT_EQ(gEventQueue.count, EVENT_PAGE_COUNT);
    army* mine = Raise(mHome, 12, ARMY_ATTACK);
    Raise(mFoe, 7, ARMY_AT_HOME);
    Attack(mine, mFoe, BATTLE_SIDE_LOCATION);
    army* theirs = Raise(mThird, 12, ARMY_ATTACK);
    Raise(mHome, 7, ARMY_AT_HOME);
    Attack(theirs, mHome, BATTLE_SIDE_LOCATION);
    ASSERT_EQ(gBattleList.Count(), 2);
    gBattleList.Process();
    EXPECT_EQ(gBattleList.busy, 0);
    EXPECT_TRUE(gBattleList.IsEmpty()) << "both decided in the one pass";
    EXPECT_EQ(gEventQueue.count, EVENT_PAGE_COUNT);
    EndCase();
}

TEST_F(Battles, ABattleWithoutAttackersGoesAndTheRestWait) {
    army* gone = Raise(mThird, 12, ARMY_ATTACK);
    CBattle* empty = Attack(gone, mFoe, BATTLE_SIDE_LOCATION);
    empty->attackers.DeleteAll();
    army* mine = Raise(mHome, 12, ARMY_ATTACK);
    Raise(mFoe, 7, ARMY_AT_HOME);
    CBattle* asked = gBattleList.Join(mine, BATTLE_SIDE_LOCATION, 3, 3, mFoe, nullptr, nullptr);
    army* theirs = Raise(mThird, 12, ARMY_RAID);
    CBattle* later = Attack(theirs, mFoe, BATTLE_SIDE_RAID);
    gBattleList.Process();
    // The empty one went; the player's question stops the pass before the
    // computer's battle.
    EXPECT_EQ(gBattleList.GetHead(), asked);
    EXPECT_EQ(asked->next, later);
    EXPECT_EQ(gBattleList.Count(), 2);
    EXPECT_TRUE(mKernel.IsPinned(asked)) << "its page holds it";
    battle_AnswerAttack(1, asked);
    EXPECT_FALSE(mKernel.IsPinned(asked));
    gBattleList.Process();
    EXPECT_TRUE(gBattleList.IsEmpty());
    EndCase();
}

TEST_F(Battles, TheSortPutsThePlayersAttacksFirstThenItsDefencesKeepingOrder) {
    struct Made {
        int role;
        CBattle* battle;
    };
    std::vector<Made> made;
    // Roles: 3 neither, 2 the player among the defenders' clans, 1 the
    // player attacks.
    const int roles[] = {3, 2, 1, 3, 1, 2};
    for (size_t i = 0; i < std::size(roles); ++i) {
        const int role = roles[i];
        army* a = Raise(role == 1 ? mHome : mThird, 5, ARMY_ATTACK);
        loc_eco* target = role == 2 ? mHome : mFoe;
        CBattle* b = gBattleList.Join(a, BATTLE_SIDE_LOCATION, int(i), 0, target, nullptr, nullptr);
        EXPECT_EQ(b->PlayerRole(), role);
        made.push_back({role, b});
    }
    gBattleList.Sort(CBattle::PlayerFirst);
    std::vector<CBattle*> expected;
    for (int role : {1, 2, 3})
        for (const Made& m : made)
            if (m.role == role) expected.push_back(m.battle);
    std::vector<CBattle*> order, backwards;
    for (CBattle* b = gBattleList.head; b; b = b->next) order.push_back(b);
    for (CBattle* b = gBattleList.tail; b; b = b->prev) backwards.insert(backwards.begin(), b);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(backwards, expected);
    EXPECT_EQ(gBattleList.head->prev, nullptr);
    EndCase();
}

TEST_F(Battles, AnArmyThatGoesLeavesEverySideAndACaravanEveryBattle) {
    army* both = Raise(mThird, 12, ARMY_ATTACK);
    army* stays = Raise(mThird, 12, ARMY_ATTACK);
    CBattle* first = Attack(both, mFoe, BATTLE_SIDE_LOCATION);
    Attack(stays, mFoe, BATTLE_SIDE_LOCATION);
    army* patrol = Raise(mHome, 8, ARMY_PATROLLING);
    CBattle* second = gBattleList.Join(patrol, BATTLE_SIDE_FIELD, 9, 5, nullptr, nullptr, nullptr);
    second->AddDefender(both);
    first->AddDefender(both);

    Drop(both);
    EXPECT_EQ(Listed(first->attackers), std::vector<army*>{stays});
    EXPECT_EQ(first->defenders.Count(), 0);
    EXPECT_EQ(second->defenders.Count(), 0);
    EXPECT_EQ(Listed(second->attackers), std::vector<army*>{patrol});

    // A caravan that goes leaves every battle and every army's memory.
    caravan* c = Keep(caravan_Send(mThird, mFoe, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    gBattleList.Join(patrol, BATTLE_SIDE_CARAVAN, 9, 5, nullptr, c, nullptr);
    army* ambusher = Raise(mHome, 8, ARMY_PATROLLING);
    CBattle* third = gBattleList.Join(ambusher, BATTLE_SIDE_CARAVAN, 11, 5, nullptr, c, nullptr);
    patrol->encounter = c;
    ASSERT_NE(second->caravans.head, nullptr);
    Forget(c);
    delete c;
    EXPECT_EQ(second->caravans.head, nullptr);
    EXPECT_EQ(second->caravans.tail, nullptr);
    EXPECT_EQ(third->caravans.head, nullptr);
    EXPECT_EQ(patrol->encounter, nullptr);

    // The last attacker gone, the battle is dropped on the next pass.
    Drop(stays);
    EXPECT_EQ(first->attackers.head, nullptr);
    EndCase();
}

TEST_F(Battles, EveryPointerOfABattleFollowsACompaction) {
    mKernel.SetState(STATE_STRATEGIC);
    battle_RegisterPointers();
    army* a = Raise(mThird, 12, ARMY_PATROLLING);
    army* d = Raise(mFoe, 7, ARMY_GUARD);
    caravan* c = Keep(caravan_Send(mFoe, mHome, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    loc_building* wall = Stronghold(mFoe);
    void* hole = mKernel.AllocUp(8192);
    CBattle* b = gBattleList.Join(a, BATTLE_SIDE_CARAVAN, 9, 5, nullptr, c, nullptr);
    b->AddDefender(d);
    CBattle* other = gBattleList.Join(a, BATTLE_SIDE_FIELD, 10, 5, mFoe, nullptr, nullptr);
    other->stronghold = wall;
    const void* oldFirst = b;
    const void* oldRef = b->attackers.head;

    mKernel.Free(hole);
    mKernel.Compact();
    mKernel.CheckHeap();

    CBattle* moved = gBattleList.head;
    ASSERT_NE(moved, oldFirst) << "the battle was meant to move";
    EXPECT_NE(moved->attackers.head, oldRef);
    EXPECT_EQ(moved->attackers.head, moved->attackers.tail);
    EXPECT_EQ(moved->attackers.head->armyRecord, a);
    EXPECT_EQ(moved->defenders.head->armyRecord, d);
    EXPECT_EQ(moved->caravans.head->caravanRecord, c);
    EXPECT_EQ(moved->caravans.tail, moved->caravans.head);
    CBattle* second = moved->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gBattleList.tail, second);
    EXPECT_EQ(second->prev, moved);
    EXPECT_EQ(second->location, mFoe);
    EXPECT_EQ(second->stronghold, wall);
    EXPECT_EQ(second->attackers.head->armyRecord, a);
    EndCase();
}

}  // namespace

namespace {

// A battle waiting for the 3D battle lives in the strategic heap image while
// that runs: written and read back at another base, it comes back whole and
// the list's registered head and tail find it.
class BattleImage : public ArmyWorld {};

TEST_F(BattleImage, AWaitingBattleComesBackWholeAtAnotherBase) {
    battle_RegisterClasses();
    messenger_RegisterClasses();
    battle_RegisterPointers();
    loc_eco* home = Town("Home", kPlayer, 2);
    loc_eco* foe = Town("Foe", 2, 14);
    gStrat.currentClan = kPlayer;
    army* mine = Army(home, {12, 3});
    mine->order = ARMY_ATTACK;
    army* theirs = Army(foe, {7});
    caravan* c = Keep(caravan_Send(foe, home, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    ASSERT_NE(c, nullptr);
    CBattle* b = gBattleList.Join(mine, BATTLE_SIDE_LOCATION, foe->mapX, foe->mapY, foe, c, nullptr);
    b->CollectDefenders();
    ASSERT_EQ(Listed(b->defenders), std::vector<army*>{theirs});
    b->answered = 1;
    b->visual = 1;
    b->plunder[49] = 7;
    mPins.clear();
    mKept.clear();
    ASSERT_EQ(mKernel.SaveHeap("battles.img"), 1);

    {
        CKernel second(kHeapBytes, kKernelAnyBase);
        CKernel* first = kernel_SetGlobal(&second);
        RegisterWorldAgain();
        battle_RegisterPointers();
        second.SetState(STATE_STRATEGIC);
        ASSERT_NE(second.HeapStart(), mKernel.HeapStart());
        ASSERT_EQ(second.LoadHeap("battles.img"), 1);
        const CBattle* back = gBattleList.head;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(second.IsObject(back), 1);
        EXPECT_EQ(gBattleList.tail, back);
        EXPECT_EQ(back->next, nullptr);
        EXPECT_EQ(back->answered, 1u);
        EXPECT_EQ(back->visual, 1u);
        EXPECT_EQ(back->plunder[49], 7);
        EXPECT_EQ(back->mission, ARMY_ATTACK);
        ASSERT_NE(back->location, nullptr);
        EXPECT_STREQ(back->location->name, "Foe");
        ASSERT_NE(back->attackers.head, nullptr);
        EXPECT_STREQ(back->attackers.head->armyRecord->home->name, "Home");
        EXPECT_EQ(army_CountTroops(back->attackers.head->armyRecord), 15);
        ASSERT_NE(back->defenders.head, nullptr);
        EXPECT_STREQ(back->defenders.head->armyRecord->home->name, "Foe");
        ASSERT_NE(back->caravans.head, nullptr);
        EXPECT_EQ(back->caravans.tail, back->caravans.head);
        EXPECT_STREQ(back->caravans.head->caravanRecord->home->name, "Foe");
        second.CheckHeap();
        // The battle belongs to this heap, which goes now.
        gBattleList.Reset();
        kernel_SetGlobal(first);
    }
    // This world's own records come back for its end.
    ASSERT_EQ(mKernel.LoadHeap("battles.img"), 1);
}


// The same for a defence fought in 3D, however it ended: the field left
// (its losses already in the results) and then won by the player, left and
// lost to attackers none of whom came back, or the guarding army's leader
// taken or killed.  What is left of the guard stands guard at the seat
// again and the next attack asks the player.
TEST_F(Battles, WhatIsLeftOfAGuardAfterAFoughtDefenceStandsGuardAndTheNextAttackAsks) {
    struct Case {
        const char* what;
        int userOutcome, computerOutcome;  // the Player blocks' codes
        int guardMen;                      // come back of 25
        int leader;                        // the guard's, -1 none
        float brawn;                       // his, 0 with brain 0 for killed
        int holder;                        // the clan that holds him
    } cases[] = {
        {"the field left, then won", 4, 1, 7, -1, 0.0f, 0},
        {"the field left and lost, no attacker back", 1, 4, 7, -1, 0.0f, 0},
        {"won, the guard's leader taken", 4, 1, 20, 4, 0.5f, 3},
        {"lost, the guard's leader killed, no attacker back", 1, 4, 20, 6, 0.0f, kPlayer},
    };
    mHome->canFound = 1;  // the player's seat: taken, it ends his clan
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mKernel.SetState(STATE_STRATEGIC);
        army* guard = Raise(mHome, 25, ARMY_AT_HOME);
        if (c.leader >= 0) {
            leader_AssignToLocation(mHome, c.leader, 1);
            army_TakeHomeLeader(guard);
            ASSERT_EQ(guard->leader, c.leader + 1);
        }
        CBattle* b = Attack(Raise(mThird, 10, ARMY_ATTACK), mHome, BATTLE_SIDE_LOCATION);
        gBattleList.Process();
        ASSERT_EQ(gEventQueue.count, 1);
        ASSERT_EQ(std::string(LastPage()->text), "Q1153");
        battle_AnswerDefend(0, b);  // fought in 3D
        ASSERT_EQ(mKernel.State(), STATE_BATTLE);
        gameFile_Close();  // the battle's start closes the file
        mKernel.SetState(STATE_STRATEGIC);  // and its end comes back here
        event_ResetQueue();

        gameFile_OpenWrite("Results", "Results");
        PlayerBlock user{}, computer{};
        user.id = 0, user.outcome = c.userOutcome;
        computer.id = 1, computer.outcome = c.computerOutcome;
        block_Write(user);
        block_Write(computer);
        if (c.leader >= 0) {
            LeaderBlock l{};
            l.id = c.leader, l.clan = kPlayer, l.holder = c.holder;
            std::snprintf(l.name, sizeof l.name, "Leader");
            l.abilities[0] = l.abilities[1] = c.brawn;
            block_Write(l);
        }
        UnitBlock unit{};
        unit.army = handoff_ArmyIdOf(guard), unit.slot = 0, unit.soldiers = c.guardMen;
        unit.offence = handoff_WeaponCode(6);
        block_Write(unit);
        gameFile_Close();
        gBattleList.Process();
        ASSERT_TRUE(gBattleList.IsEmpty());
        ASSERT_TRUE(Exists(guard));
        EXPECT_EQ(army_CountTroops(guard), c.guardMen);
        EXPECT_EQ(guard->leader, 0) << "a leader taken or killed leaves it";
        EXPECT_EQ(guard->order, ARMY_AT_HOME);

        event_ResetQueue();  // the reports
        CBattle* next = Attack(Raise(mThird, 1, ARMY_ATTACK), mHome, BATTLE_SIDE_LOCATION);
        gBattleList.Process();
        ASSERT_EQ(gEventQueue.count, 1);
        EXPECT_EQ(std::string(LastPage()->text), "Q1153");
        EXPECT_EQ(LastPage()->callback, battle_AnswerDefend);
        EXPECT_EQ(Listed(next->defenders), std::vector<army*>{guard});
        EXPECT_EQ(mHome->clan, kPlayer);
        EndCase();
    }
}

}  // namespace
