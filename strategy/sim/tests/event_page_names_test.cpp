// The pages the campaign posts, read through the shipped texts' forms:
// the battle list's questions, a finished battle's reports and leaders'
// fates, the envoys' questions and reports, and the daily step's
// messengers, spies, scouts, prisoners, marches and territories.  Every
// name a message shows is filled, and each page has the category, kind
// and buttons its poster gives it (a page the filter drops is read from
// the news log).
//
// The texts are the shipped database's with each message's words replaced
// by its id and a bracketed placeholder per parameter of its form:
// "T1162<%s>" comes out "T1162<Foe>", and a name the poster left unset
// comes out "<>".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "kernel/random.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/news.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/agent_fixture.h"

namespace {

constexpr int kNamedPlayer = 5;

// One line of data/textdb.txt ("ID FORM "TEXT""), its text unescaped.
bool ReadShippedLine(const std::string& line, int* id, int* form, std::string* text) {
    std::istringstream in(line);
    if (!(in >> *id >> *form)) return false;
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open) return false;
    text->clear();
    for (size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 >= close) {
            *text += line[i];
        } else if (line[i + 1] == 'x' && i + 3 < close) {
            *text += char(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            *text += line[++i];
        }
    }
    return true;
}

int Placeholders(const std::string& text) {
    int n = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%') {
            if (text[i + 1] != '%') ++n;
            ++i;
        }
    return n;
}

// The shipped database, as it stands or bracketed.
std::map<int, std::string> ShippedTexts(bool bracketed) {
    std::ifstream file(std::string(GLEN_SOURCE_DIR) + "/data/textdb.txt");
    EXPECT_TRUE(file.good()) << "data/textdb.txt";
    std::map<int, std::string> texts;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        int id = 0, form = 0;
        std::string text;
        if (!ReadShippedLine(line, &id, &form, &text)) continue;
        const textDb_Form* f = form > 0 ? textDb_FormOf(form) : nullptr;
        if (bracketed && f && f->count >= 0) {
            // The shipped text may print fewer of the form's parameters than
            // it passes (clan 1's texts name it in words): only those shown.
            const int shown = std::min(f->count, Placeholders(text));
            text = "T" + std::to_string(id);
            for (int i = 0; i < shown; ++i)
                text += textDb_ParamKind(f->params[i]) == MSG_INTEGER ? "<%d>" : "<%s>";
        }
        texts[id] = text;
    }
    return texts;
}

class PageNames : public AgentWorld {
protected:
    void SetUp() override {
        AgentWorld::SetUp();
        LoadTextDb(MakeTextDb(ShippedTexts(true)));
        mHome = Town("Home", kNamedPlayer, 2);
        mFoe = Town("Foe", 2, 14);
        mThird = Town("Third", 3, 20);
        mElder = Town("Elder", 1, 8);
        gStrat.currentClan = kNamedPlayer;
        leader_CreateAll();
        for (int i = 0; i < LEADER_COUNT; ++i) {
            leaders_type* l = leader_Get(i);
            l->forename = int16_t(LEADER_FORENAME_FIRST + i % 50);
            l->surname = int16_t(LEADER_SURNAME_FIRST + i % 60);
        }
        gBattleList.Reset();
        event_ResetQueue();
        gMessage = {};
        // Pages the filter drops still reach the news.
        news_Log = new news_system;
    }
    void TearDown() override {
        news_Log = nullptr;  // in the test's heap
        gBattleList.DeleteAll();
        event_ResetQueue();
        leader_FreeArray();
        AgentWorld::TearDown();
    }

    // An army of the home under the order, led by the leader (0 none).
    army* Led(loc_eco* home, int men, uint8_t order, int leader) {
        army* a = Army(home, {men});
        a->order = order;
        a->leader = leader;
        return a;
    }
    loc_eco* TownOf(int clan) const {
        return clan == 1 ? mElder : clan == 3 ? mThird : clan == kNamedPlayer ? mHome : mFoe;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    loc_eco* mThird = nullptr;
    loc_eco* mElder = nullptr;
};

// Every name the message's form takes is filled, and it is the message
// expected.
void ExpectNamedText(const std::string& t, int text) {
    SCOPED_TRACE(t);
    const std::string id = "T" + std::to_string(text);
    EXPECT_EQ(t.compare(0, id.size(), id), 0) << "text " << text;
    EXPECT_TRUE(t.size() == id.size() || t[id.size()] == '<') << "text " << text;
    EXPECT_EQ(t.find("<>"), std::string::npos) << "a name left empty";
    EXPECT_EQ(t.find("<%"), std::string::npos) << "a placeholder left unfilled";
}

// The same of a page, with its category, kind and buttons.
void ExpectNamedPage(const event_type& page, int text, int category, int kind, int buttons) {
    ExpectNamedText(page.text, text);
    EXPECT_EQ(page.category, category);
    EXPECT_EQ(page.kind, kind);
    EXPECT_EQ(page.buttonSet, buttons);
    // The subtitle the page screen shows above a kind's text.
    if (kind > 0) {
        EXPECT_STRNE(textDb_Text(1019 + kind), "") << "kind " << kind;
    }
}

// The message posted back + 1 posts ago with these fields: a page in the
// queue where the page filter shows it or the poster puts it past the
// filter, else an item of the news log only.
void ExpectPosted(int text, int category, int kind, int buttons, int back = 0, bool pastFilter = false) {
    SCOPED_TRACE(testing::Message() << "text " << text << ", " << back << " back");
    if (pastFilter || event_ShouldShow(category, kind, buttons)) {
        ASSERT_GT(gEventQueue.count, back);
        ExpectNamedPage(gEventPages[gEventQueue.count - 1 - back], text, category, kind, buttons);
    } else {
        ASSERT_TRUE(event_IsNewsCategory(category, kind)) << "a page nobody would read";
        ASSERT_NE(news_Log, nullptr);
        ASSERT_GT(news_Log->count, back);
        ExpectNamedText(news_Log->GetText(back), text);
        for (int i = 0; i < gEventQueue.count; ++i)
            EXPECT_NE(std::string(gEventPages[i].text).rfind("T" + std::to_string(text), 0), 0u)
                << "filtered, yet queued";
    }
}

// ---- the battle list's questions ------------------------------------------------------------

TEST_F(PageNames, EveryBattleQuestionNamesWhatItAsksAbout) {
    enum Side : uint8_t { ATTACKS, DEFENDS };
    enum Convoy : uint8_t { NO_CARAVAN, CLAN1_CARAVAN, OTHER_CARAVAN };
    struct Case {
        const char* row;
        uint8_t mission;
        Side player;
        int otherClan;
        bool defendersHaveMen;
        Convoy convoy;
        uint8_t defenderOrder;
        int text, kind, buttons;
    } cases[] = {
        {"A raid", ARMY_RAID, ATTACKS, 2, true, NO_CARAVAN, ARMY_AT_HOME, 1128, 30, 32},
        {"A attack", ARMY_ATTACK, ATTACKS, 2, true, NO_CARAVAN, ARMY_AT_HOME, 1147, 30, 32},
        {"A siege", ARMY_SIEGE, ATTACKS, 2, true, NO_CARAVAN, ARMY_AT_HOME, 1148, 30, 32},
        {"A clan 1's caravan", ARMY_PATROLLING, ATTACKS, 1, true, CLAN1_CARAVAN, ARMY_GUARD, 1155, 29, 32},
        {"A other caravan", ARMY_PATROLLING, ATTACKS, 3, true, OTHER_CARAVAN, ARMY_GUARD, 1146, 29, 32},
        {"A field, clan 1", ARMY_PATROLLING, ATTACKS, 1, true, NO_CARAVAN, ARMY_AT_HOME, 1154, 46, 32},
        {"A field, other", ARMY_PATROLLING, ATTACKS, 3, true, NO_CARAVAN, ARMY_AT_HOME, 1145, 46, 32},
        {"B raid by clan 1", ARMY_RAID, DEFENDS, 1, true, NO_CARAVAN, ARMY_AT_HOME, 1131, 48, 32},
        {"B raid by other", ARMY_RAID, DEFENDS, 3, true, NO_CARAVAN, ARMY_AT_HOME, 1130, 48, 32},
        {"B attack by clan 1", ARMY_ATTACK, DEFENDS, 1, true, NO_CARAVAN, ARMY_AT_HOME, 1160, 34, 30},
        {"B attack by other", ARMY_ATTACK, DEFENDS, 3, true, NO_CARAVAN, ARMY_AT_HOME, 1153, 34, 30},
        {"B siege by clan 1", ARMY_SIEGE, DEFENDS, 1, true, NO_CARAVAN, ARMY_AT_HOME, 1159, 33, 32},
        {"B siege by other", ARMY_SIEGE, DEFENDS, 3, true, NO_CARAVAN, ARMY_AT_HOME, 1152, 33, 32},
        {"B caravan by clan 1", ARMY_PATROLLING, DEFENDS, 1, true, OTHER_CARAVAN, ARMY_GUARD, 1158, 32, 32},
        {"B caravan by other", ARMY_PATROLLING, DEFENDS, 3, true, OTHER_CARAVAN, ARMY_GUARD, 1151, 32, 32},
        {"B envoy met by clan 1", ARMY_PATROLLING, DEFENDS, 1, true, NO_CARAVAN, ARMY_ENVOY, 1157, 31, 32},
        {"B envoy met by other", ARMY_PATROLLING, DEFENDS, 3, true, NO_CARAVAN, ARMY_ENVOY, 1150, 31, 32},
        {"B army met by clan 1", ARMY_PATROLLING, DEFENDS, 1, true, NO_CARAVAN, ARMY_AT_HOME, 1156, 28, 32},
        {"B army met by other", ARMY_PATROLLING, DEFENDS, 3, true, NO_CARAVAN, ARMY_AT_HOME, 1149, 28, 32},
        {"C raid", ARMY_RAID, ATTACKS, 2, false, NO_CARAVAN, ARMY_AT_HOME, 1128, 30, 32},
        {"C attack unopposed", ARMY_ATTACK, ATTACKS, 2, false, NO_CARAVAN, ARMY_AT_HOME, 1162, 30, 2},
        {"C siege", ARMY_SIEGE, ATTACKS, 2, false, NO_CARAVAN, ARMY_AT_HOME, 1148, 30, 32},
        {"C unguarded caravan of clan 1", ARMY_PATROLLING, ATTACKS, 1, false, CLAN1_CARAVAN, ARMY_GUARD, 1109, 29, 2},
        {"C unguarded caravan of other", ARMY_PATROLLING, ATTACKS, 3, false, OTHER_CARAVAN, ARMY_GUARD, 1146, 29, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        loc_eco* other = TownOf(c.otherClan);
        loc_eco* attackerHome = c.player == ATTACKS ? mHome : other;
        loc_eco* defended = c.player == ATTACKS ? other : mHome;
        army* attacker = Led(attackerHome, 12, c.mission, 3);
        army* defender = nullptr;
        caravan* convoy = nullptr;
        if (c.convoy != NO_CARAVAN) {
            loc_eco* from = c.convoy == CLAN1_CARAVAN ? mElder : c.player == DEFENDS ? mHome : mThird;
            convoy = Keep(caravan_Send(from, mFoe, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
        }
        CBattle* b = nullptr;
        if (c.mission == ARMY_PATROLLING) {
            b = gBattleList.Join(attacker, convoy ? BATTLE_SIDE_CARAVAN : BATTLE_SIDE_FIELD, 9, 5,
                                 c.player == DEFENDS ? mHome : nullptr, convoy, nullptr);
            if (c.defendersHaveMen) {
                defender = Led(c.player == DEFENDS ? mHome : other, 7, c.defenderOrder, 9);
                if (convoy && c.player == ATTACKS) convoy->guard = defender;
                else b->AddDefender(defender);
            }
        } else {
            const int32_t side = c.mission == ARMY_RAID ? BATTLE_SIDE_RAID
                                 : c.mission == ARMY_ATTACK ? BATTLE_SIDE_LOCATION
                                                            : BATTLE_SIDE_SIEGE;
            b = gBattleList.Join(attacker, side, defended->mapX, defended->mapY, defended, nullptr, nullptr);
            if (c.defendersHaveMen) defender = Led(defended, 7, ARMY_AT_HOME, 9);
        }
        ASSERT_NE(b, nullptr);
        gMessage = {};
        gBattleList.Process();
        ASSERT_EQ(gEventQueue.count, 1);
        ExpectNamedPage(gEventPages[0], c.text, 2, c.kind, c.buttons);
        if (convoy) convoy->guard = nullptr;
        gBattleList.DeleteAll();
        event_ResetQueue();
        if (convoy) {
            Forget(convoy);
            delete convoy;
        }
        if (defender) {
            Forget(defender);
            delete defender;
        }
        Forget(attacker);
        delete attacker;
    }
}

// An army may march without a leader: where its message names him, it
// names its captain, and the message still opens with a capital.
TEST_F(PageNames, ALeaderlessArmysQuestionNamesItsCaptain) {
    army* attacker = Led(mHome, 12, ARMY_ATTACK, 0);
    gBattleList.Join(attacker, BATTLE_SIDE_LOCATION, mFoe->mapX, mFoe->mapY, mFoe, nullptr, nullptr);
    Led(mFoe, 7, ARMY_AT_HOME, 9);
    gBattleList.Process();
    ASSERT_EQ(gEventQueue.count, 1);
    ExpectNamedPage(gEventPages[0], 1147, 2, 30, 32);
    EXPECT_NE(std::string(gEventPages[0].text).find("<its captain>"), std::string::npos) << gEventPages[0].text;

    LoadTextDb(MakeTextDb({{1128, "%s raids %s! Fight?"}, {1178, "its captain"}}));
    gMessage = {};
    gMessage.location = mFoe;
    EXPECT_STREQ(textDb_Format(1128, 8), "Its captain raids Foe! Fight?");
    gMessage.leader = 3;
    EXPECT_EQ(std::string(textDb_Format(1128, 8)).find("captain"), std::string::npos);
}

// A page names an army as the screens do, its number with its ordinal, its
// home and its order's word, never the battle files' form with its number
// bare and a word drawn when it was raised.
TEST_F(PageNames, ABattleQuestionNamesTheArmyAsTheScreensDo) {
    LoadTextDb(MakeTextDb(ShippedTexts(false)));
    army* attacker = Led(mHome, 12, ARMY_ATTACK, 3);
    attacker->typeText = 471;
    gBattleList.Join(attacker, BATTLE_SIDE_LOCATION, mFoe->mapX, mFoe->mapY, mFoe, nullptr, nullptr);
    Led(mFoe, 7, ARMY_AT_HOME, 9);
    gBattleList.Process();
    ASSERT_EQ(gEventQueue.count, 1);
    char shown[64];
    army_DisplayName(attacker, 0, 0, shown, int(sizeof shown));
    const std::string expected = std::to_string(attacker->number) + rm_OrdinalSuffix(attacker->number) + " Home " +
                                 textDb_Text(ARMY_ORDER_TEXT_FIRST + ARMY_ATTACK);
    EXPECT_EQ(std::string(shown), expected);
    const std::string text = gEventPages[0].text;
    EXPECT_EQ(text.rfind(expected + " under ", 0), 0u) << text;
    EXPECT_EQ(text.find("Explorers"), std::string::npos) << text;
}

// Another clan's envoy at the player's location: the question names the
// envoy's leader and clan, and the prisoner he offers where his form takes
// one.
TEST_F(PageNames, AnEnvoysQuestionNamesTheEnvoyAndHisClan) {
    for (int clan : {3, 1}) {
        SCOPED_TRACE(clan);
        // A friendly clan not yet sure of us offers to share maps.
        SetRelation(clan, kNamedPlayer, 0.1f);
        army* envoy = Led(TownOf(clan), 6, ARMY_ENVOY, 4);
        CBattle* b = gBattleList.Join(envoy, BATTLE_SIDE_ENVOY, mHome->mapX, mHome->mapY, mHome, nullptr, nullptr);
        b->proposalPrisoner = leader_Get(11);
        gBattleList.Process();
        ASSERT_EQ(gEventQueue.count, 1);
        const event_type& page = gEventPages[0];
        ExpectNamedPage(page, std::atoi(page.text + 1), 7, 37, b->diploAction == 12 ? 6 : 5);
        // The bargain for a prisoner names the army the envoy comes with.
        EXPECT_EQ(gMessage.armyRecord, envoy);
        // The page's own answer lets the battle go.
        page.callback(0, page.data);
        gBattleList.DeleteAll();
        event_ResetQueue();
        Forget(envoy);
        delete envoy;
    }
}

// Whatever another clan's envoy asks, by how the clan stands toward the
// player and its draws, the question names whom and what it is about.
TEST_F(PageNames, EveryEnvoysQuestionNamesItsPeople) {
    std::set<uint32_t> asked;
    for (float relation : {-0.9f, -0.6f, -0.2f, 0.1f, 0.5f, 0.9f})
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << "relation " << relation << ", seed " << seed);
            crand_Seed(seed);
            SetRelation(3, kNamedPlayer, relation);
            army* envoy = Led(mThird, 6, ARMY_ENVOY, 4);
            CBattle* b = gBattleList.Join(envoy, BATTLE_SIDE_ENVOY, mHome->mapX, mHome->mapY, mHome, nullptr, nullptr);
            b->proposalPrisoner = leader_Get(11);
            gBattleList.Process();
            if (gEventQueue.count == 1) {
                asked.insert(b->diploAction);
                ExpectNamedPage(gEventPages[0], std::atoi(gEventPages[0].text + 1), 7, 37, b->diploAction == 12 ? 6 : 5);
                gEventPages[0].callback(1, gEventPages[0].data);
            }
            gBattleList.DeleteAll();
            event_ResetQueue();
            Forget(envoy);
            delete envoy;
        }
    EXPECT_GE(asked.size(), 5u) << "the draws reach too few of the questions";
}

// The player's envoy's report, for every action accepted and refused, to
// clan 1 and to another clan.
TEST_F(PageNames, EveryReportOfThePlayersEnvoyNamesItsPeople) {
    for (int clan : {1, 3})
        for (uint32_t action = 0; action < DIPLO_ACTION_COUNT; ++action)
            for (bool accepted : {true, false}) {
                SCOPED_TRACE(testing::Message() << "clan " << clan << ", action " << action << (accepted ? " accepted" : " refused"));
                CBattle* b = Keep(new CBattle);
                b->mission = ARMY_ENVOY;
                b->location = TownOf(clan);
                b->defenders.AddClan(clan);
                army* envoy = Led(mHome, 6, ARMY_ENVOY, 4);
                b->attackers.Add(envoy);
                b->diploAction = action;
                b->diploOffer = 40;
                b->proposalPrisoner = leader_Get(11);
                b->attackerOutcome = accepted ? BATTLE_WON : BATTLE_LOST;
                b->defenderOutcome = BATTLE_NO_CONSEQUENCE;
                const int before = news_Log->count;
                gMessage = {};
                b->ReportPages();
                if (action == 13 || action == 15) {
                    // The envoy attacked or withdrew: no report of his own.
                    EXPECT_EQ(news_Log->count, before);
                } else {
                    ASSERT_EQ(news_Log->count, before + 1);
                    const std::string text = news_Log->GetText(0);
                    ExpectNamedText(text, std::atoi(text.c_str() + 1));
                }
                event_ResetQueue();
                Forget(b);
                delete b;
                Forget(envoy);
                delete envoy;
            }
}

// ---- the daily step's messengers ----------------------------------------------------------

// Every report of the player's messenger, by action, answer and receiver,
// and every proposal another clan's messenger brings: each names whom it
// is about, on the messenger page's buttons.
TEST_F(PageNames, EveryMessengerPageNamesItsClan) {
    auto* mine = new CMessenger(kNamedPlayer, mHome);
    clan_AddMessenger(kNamedPlayer, mine);
    for (int action : {0, 4, 6, 9, 10, 11, 12, 14})
        for (int clan : {1, 3})
            for (int answer : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "report: action " << action << ", clan " << clan << ", answer " << answer);
                CMessenger* m = clan_Data(kNamedPlayer)->messengers.head;
                m->action = action;
                m->destination = TownOf(clan);
                gMessage = {};
                if (clan == 1) m->PostReportClan1(answer, 30);
                else m->PostReport(answer, 30);
                ASSERT_EQ(gEventQueue.count, 1);
                ExpectNamedPage(gEventPages[0], std::atoi(gEventPages[0].text + 1), MESSENGER_PAGE_CATEGORY,
                                MESSENGER_PAGE_KIND, 3);
                event_ResetQueue();
            }
    for (int action : {0, 4, 6, 9, 10, 11})
        for (int clan : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "proposal: action " << action << ", clan " << clan);
            auto* theirs = new CMessenger(clan, TownOf(clan));
            clan_AddMessenger(clan, theirs);
            theirs->action = action;
            theirs->destination = mHome;
            gMessage = {};
            if (clan == 1) theirs->PostProposalClan1();
            else theirs->PostProposal();
            ASSERT_EQ(gEventQueue.count, 1);
            ExpectNamedPage(gEventPages[0], std::atoi(gEventPages[0].text + 1), MESSENGER_PAGE_CATEGORY,
                            MESSENGER_PAGE_KIND, 7);
            delete static_cast<CMessengerInfo*>(gEventPages[0].data);
            event_ResetQueue();
        }
}

// ---- a finished battle's reports -----------------------------------------------------------

TEST_F(PageNames, EveryBattleReportNamesItsPeopleAndPlaces) {
    enum Role : uint8_t { ATTACKED, DEFENDED, NEITHER };
    struct Case {
        const char* row;
        uint8_t mission;
        Role player;
        int otherClan;
        bool won;         // the player's side (or, for NEITHER, the attackers)
        bool menLeft;     // the player's attackers keep men
        bool caravans;
        int text, category, kind, buttons;  // the last page posted
    } cases[] = {
        {"raid won", ARMY_RAID, ATTACKED, 2, true, true, false, 1169, 1, 0, 1},
        {"raid won on clan 1", ARMY_RAID, ATTACKED, 1, true, true, false, 1138, 1, 0, 1},
        {"attack won", ARMY_ATTACK, ATTACKED, 2, true, true, false, 1173, 1, 47, 1},
        {"attack won on clan 1", ARMY_ATTACK, ATTACKED, 1, true, true, false, 1114, 1, 24, 3},
        {"siege won", ARMY_SIEGE, ATTACKED, 2, true, true, false, 1098, 1, 0, 3},
        {"caravan taken", ARMY_PATROLLING, ATTACKED, 2, true, true, true, 1170, 1, 11, 1},
        {"nothing to fight", ARMY_PATROLLING, ATTACKED, 2, true, true, false, 1083, 1, 47, 3},
        {"nothing to fight, clan 1", ARMY_PATROLLING, ATTACKED, 1, true, true, false, 1181, 1, 47, 1},
        {"raid beaten, men left", ARMY_RAID, ATTACKED, 2, false, true, false, 1135, 6, 44, 3},
        {"raid beaten, none left", ARMY_RAID, ATTACKED, 2, false, false, false, 1132, 6, 44, 3},
        {"attack beaten", ARMY_ATTACK, ATTACKED, 2, false, true, false, 1171, 1, 47, 1},
        {"attack beaten by clan 1", ARMY_ATTACK, ATTACKED, 1, false, true, false, 1182, 1, 47, 1},
        {"siege beaten", ARMY_SIEGE, ATTACKED, 3, false, true, false, 1171, 1, 47, 1},
        {"patrol beaten, men left", ARMY_PATROLLING, ATTACKED, 2, false, true, false, 1168, 1, 28, 1},
        {"patrol beaten, none left", ARMY_PATROLLING, ATTACKED, 2, false, false, false, 1163, 1, 28, 1},
        {"patrol beaten by clan 1", ARMY_PATROLLING, ATTACKED, 1, false, false, false, 1180, 1, 28, 1},
        {"raid beaten off", ARMY_RAID, DEFENDED, 2, true, true, false, 1143, 1, 47, 3},
        {"raid by clan 1 beaten off", ARMY_RAID, DEFENDED, 1, true, true, false, 1143, 1, 47, 3},
        {"attack beaten off", ARMY_ATTACK, DEFENDED, 3, true, true, false, 1177, 1, 47, 1},
        {"attack by clan 1 beaten off", ARMY_ATTACK, DEFENDED, 1, true, true, false, 1177, 1, 47, 1},
        {"siege by clan 1 beaten off", ARMY_SIEGE, DEFENDED, 1, true, true, false, 1177, 1, 47, 1},
        {"raided", ARMY_RAID, DEFENDED, 2, false, true, false, 1163, 1, 0, 3},
        {"location lost", ARMY_ATTACK, DEFENDED, 2, false, true, false, 1095, 1, 21, 3},
        {"location lost to clan 1", ARMY_ATTACK, DEFENDED, 1, false, true, false, 1095, 1, 21, 3},
        {"siege lost", ARMY_SIEGE, DEFENDED, 2, false, true, false, 1096, 1, 42, 3},
        {"siege lost to clan 1", ARMY_SIEGE, DEFENDED, 1, false, true, false, 1113, 1, 42, 3},
        {"caravan lost", ARMY_PATROLLING, DEFENDED, 2, false, true, true, 1086, 1, 40, 3},
        {"caravan lost to clan 1", ARMY_PATROLLING, DEFENDED, 1, false, true, true, 1108, 1, 40, 1},
        {"others: clan 1 takes", ARMY_ATTACK, NEITHER, 1, true, true, false, 1730, 1, 21, 3},
        {"others: clan 1 loses", ARMY_ATTACK, NEITHER, 3, true, true, false, 1731, 1, 21, 3},
        {"others: taken", ARMY_ATTACK, NEITHER, 2, true, true, false, 1729, 1, 21, 3},
        {"others: beaten off", ARMY_ATTACK, NEITHER, 2, false, true, false, 1727, 2, 0, 3},
        {"others: siege by clan 1", ARMY_SIEGE, NEITHER, 1, true, true, false, 1734, 1, 42, 3},
        {"others: siege on clan 1", ARMY_SIEGE, NEITHER, 3, true, true, false, 1733, 1, 42, 3},
        {"others: siege", ARMY_SIEGE, NEITHER, 2, true, true, false, 1732, 1, 42, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        loc_eco* other = TownOf(c.otherClan);
        // Attackers and the place fought over: for NEITHER, clan 3 (or clan
        // 1) attacks clan 2's town, or clan 3 attacks clan 1's.
        loc_eco* attackerHome = c.player == ATTACKED ? mHome : c.player == DEFENDED ? other
                                : c.otherClan == 1                               ? mElder
                                                                                  : mThird;
        loc_eco* place = c.player == ATTACKED ? other : c.player == DEFENDED ? mHome
                         : c.otherClan == 3                                 ? mElder
                                                                             : mFoe;
        const bool field = c.mission == ARMY_PATROLLING;
        CBattle* b = Keep(new CBattle);
        b->mission = c.mission;
        b->location = field ? nullptr : place;
        b->defenders.AddClan(place->clan);
        army* attacker = Led(attackerHome, c.menLeft ? 12 : 0, c.mission, 3);
        b->attackers.Add(attacker);
        if (c.mission == ARMY_ATTACK) b->attackers.sideCode = BATTLE_SIDE_LOCATION;  // as its arrival joins
        b->attackers.CacheTroops();
        if (!c.menLeft) army_SetMen(attacker, 0, 0);
        else if (!c.won && c.player == ATTACKED) army_SetMen(attacker, 0, 5);  // some fell
        army* defender = Led(place, 7, ARMY_AT_HOME, 9);
        b->defenders.Add(defender);
        caravan* convoy = nullptr;
        if (c.caravans) {
            convoy = Keep(caravan_Send(c.player == DEFENDED ? mHome : other, mThird, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
            CCaravanReference::Append(&b->caravans, convoy);
        }
        b->plunder[GOODS_HARVEST] = 4;
        const bool attackersWon = c.player == DEFENDED ? !c.won : c.won;
        b->attackerOutcome = attackersWon ? BATTLE_WON : BATTLE_LOST;
        b->defenderOutcome = attackersWon ? BATTLE_LOST : BATTLE_WON;
        gMessage = {};
        b->ReportPages();
        // The fall of a place of the player's is shown him whatever its kind.
        const bool placeLost = c.player == DEFENDED && !c.won && c.mission == ARMY_ATTACK;
        ExpectPosted(c.text, c.category, c.kind, c.buttons, 0, placeLost);
        // A raid won tells first who won it, then what was carried off.
        if (c.mission == ARMY_RAID && c.player == ATTACKED && c.won) ExpectPosted(1137, 1, 0, 1, 1);
        event_ResetQueue();
        Forget(b);
        delete b;
        if (convoy) {
            Forget(convoy);
            delete convoy;
        }
        for (army* a : {attacker, defender}) {
            Forget(a);
            delete a;
        }
    }
}

// A finished battle's leaders: one slain, one taken prisoner by the clan
// that holds the town.
TEST_F(PageNames, ALeadersFateNamesHimAndWhereHeIsHeld) {
    CBattle* b = Keep(new CBattle);
    b->mission = ARMY_ATTACK;
    b->location = mFoe;
    b->AddFate(6, 0, 2);
    b->AddFate(7, 2, 2);
    b->ApplyLeaderFates();
    ExpectPosted(1164, 1, 41, 3);
    ExpectPosted(1165, 1, 15, 3, 1);
    Forget(b);
    delete b;
}

// The player's town taken: its people flee to the clan's next town, or
// have nowhere left to go.
TEST_F(PageNames, AnEvacuationNamesWhereThePeopleFlee) {
    loc_eco* refuge = Town("Refuge", kNamedPlayer, 4, 8);
    CBattle* b = Keep(new CBattle);
    b->mission = ARMY_ATTACK;
    b->location = mHome;
    b->EvacuateLocation(mHome, kNamedPlayer);
    ExpectPosted(1166, 1, 21, 3);
    EXPECT_NE(std::string(news_Log->GetText(0)).find("Refuge"), std::string::npos) << news_Log->GetText(0);
    mHome->clan = 2;  // handed over, as the battle's end does next
    b->location = refuge;
    b->EvacuateLocation(refuge, kNamedPlayer);
    ExpectPosted(1167, 1, 21, 3);
    Forget(b);
    delete b;
}

// The player's messenger hanged by the clan that arrested him.
TEST_F(PageNames, AHangedMessengerNamesWhereHeCameFromAndWhoHangedHim) {
    for (int clan : {1, 3}) {
        SCOPED_TRACE(clan);
        auto* m = new CMessenger(kNamedPlayer, mHome);
        clan_AddMessenger(kNamedPlayer, m);
        m->arrestedBy = clan;
        gMessage = {};
        m->Execute();
        ExpectPosted(clan == 1 ? 1103 : 1078, 1, 1, 3);
        event_ResetQueue();
    }
}

// The player's spy placed abroad and then unmasked, and a spy of another
// clan (or of clan 1) caught at the player's town.
TEST_F(PageNames, SpyPagesNameTheTownsAndTheClans) {
    struct Case {
        const char* row;
        int from, at;  // clans: the spy's home, where he stands
        int text;      // the unmasking's page
    } cases[] = {
        {"ours unmasked", kNamedPlayer, 3, 1080},
        {"theirs caught", 3, kNamedPlayer, 1081},
        {"clan 1's caught", 1, kNamedPlayer, 1105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        loc_eco* home = TownOf(c.from);
        CSpy* spy = new CSpy(c.from, home);
        {
            const CKernelPin pin(spy);
            ASSERT_EQ(spy->SendTo(TownOf(c.at)), 1);
        }
        Data(c.from)->AddSpy(spy);
        crand_Seed(5);
        bool placed = false;
        for (int d = 0; d < 400 && Data(c.from)->spies.head; ++d) {
            NextDay();
            CSpy::DailyStep(&Data(c.from)->spies);
            // His arrival abroad: where from and where to.
            if (c.from == kNamedPlayer && !placed && news_Log->count == 1) {
                ExpectPosted(1079, 1, 2, 3);
                placed = true;
            }
        }
        EXPECT_EQ(placed, c.from == kNamedPlayer);
        ASSERT_EQ(Data(c.from)->spies.head, nullptr) << "never unmasked";
        ExpectPosted(c.text, 1, 3, 3);
        event_ResetQueue();
    }
}

// The player's army catches a scout: the question names the army's home
// and the scout's clan, and its first answer ("Yes") is the one that puts
// the scout to death, as the question asks.
TEST_F(PageNames, ACaughtScoutsQuestionNamesTheArmysHomeAndTheScoutsClan) {
    for (int clan : {3, 1}) {
        SCOPED_TRACE(clan);
        army* a = Led(mHome, 10, ARMY_PATROLLING, 2);
        a->x = 18.0f;
        a->y = 5.0f;
        territory_Get(2)->armies.Add(a);
        rand_Seed(gGameRandomState, 7);
        auto* scout = new CScout(clan, TownOf(clan));
        {
            const CKernelPin pin(scout);
            scout->SendTo(22.0f, 5.0f);
        }
        Data(clan)->AddScout(scout);
        scout->x = 16.0f;
        scout->y = 5.0f;
        gCalendar.gameSeconds += uint32_t(ENCOUNTER_GATE_SECONDS) + 1;
        for (int tries = 0; tries < 200 && !territory_CheckScoutEncounter(2, scout); ++tries) {
        }
        ExpectPosted(clan == 1 ? SCOUT_CAUGHT_TEXT_CLAN1 : SCOUT_CAUGHT_TEXT, 1, SCOUT_CAUGHT_KIND, 2);
        const std::string words = ShippedTexts(false)[clan == 1 ? SCOUT_CAUGHT_TEXT_CLAN1 : SCOUT_CAUGHT_TEXT];
        EXPECT_NE(words.find("death?"), std::string::npos) << words << ": the question its Yes answers";
        EXPECT_EQ(a->encounter, scout);
        EXPECT_EQ(gEventQueue.count ? gEventPages[0].data : nullptr, a);
        EXPECT_EQ(CScout::OnCaughtAnswer(0, a), 1);
        EXPECT_EQ(Data(clan)->scouts.head, nullptr) << "Yes put him to death";
        territory_Get(2)->armies.Remove(a);
        event_ResetQueue();
        Forget(a);
        delete a;
    }
}

// A leader taken prisoner where the player hears of it, and his death in
// captivity, at a town of a clan the player has met and at the player's own.
TEST_F(PageNames, PrisonerPagesNameTheLeaderAndWhereHeIsHeld) {
    SetRelation(kNamedPlayer, 2, 0.1f);
    leaders_type* held = leader_Get(20);
    held->home = mThird;
    mFoe->prisoners.Add(held);
    ExpectPosted(1092, 1, 0, 1);
    CPrisoner* p = mFoe->prisoners.head;
    mFoe->prisoners.Release(p);
    ExpectPosted(1089, 1, 0, 1);
    mHome->prisoners.Add(held);
    CPrisoner* mine = mHome->prisoners.head;
    mHome->prisoners.Release(mine);
    ExpectPosted(1093, 1, 0, 1);
}

// ---- the daily step: marching home and abroad, territories changing hands -------------------

TEST_F(PageNames, ArrivalsAndTerritoriesNameTheArmyThePlaceAndTheLand) {
    army* out = Led(mHome, 8, ARMY_IDLE, 2);
    army_PlaceAt(out, mHome);
    army_GiveOrder(out, int16_t(mFoe->mapX), int16_t(mFoe->mapY), mFoe, ARMY_RETURNING);
    MarchUntilStopped(out);
    ExpectPosted(1102, 1, 0, 3);

    army_GiveOrder(out, int16_t(mHome->mapX), int16_t(mHome->mapY), mHome, ARMY_RETURNING);
    MarchUntilStopped(out);
    ExpectPosted(1099, 1, 0, 3);

    territory_ChangeOwner(kNamedPlayer, 2);
    ExpectPosted(1116, 1, 38, 3);
    territory_ChangeOwner(3, 2);
    ExpectPosted(1117, 1, 20, 3);
}

// A location that goes (abandoned) leaves no army bound for it: each goes
// home, so none arrives at the gone place and asks about it by no name.
TEST_F(PageNames, ALocationThatGoesSendsHomeEveryArmyBoundForIt) {
    loc_eco* going = Town("Going", 2, 16);
    struct Case {
        const char* row;
        uint8_t order;
    } cases[] = {{"raid", ARMY_RAID}, {"attack", ARMY_ATTACK}, {"envoy", ARMY_ENVOY}};
    std::vector<army*> bound;
    for (const Case& c : cases) {
        army* a = Led(mThird, 10, ARMY_IDLE, 0);
        army_PlaceAt(a, mThird);
        army_OrderToLocation(a, going, c.order);
        ASSERT_EQ(a->targetLocation, going) << c.row;
        bound.push_back(a);
    }
    Forget(going);
    delete going;
    for (size_t i = 0; i < bound.size(); ++i) {
        SCOPED_TRACE(cases[i].row);
        const army* a = bound[i];
        EXPECT_EQ(a->order, ARMY_RETURNING);
        EXPECT_EQ(a->targetLocation, mThird);
        EXPECT_NE(a->orderLocation, going);
        EXPECT_EQ(a->siegeLocation, nullptr);
    }
}

// The player abandons a town: its own armies standing at home and a
// visitor stationed there find homes and errands that still exist, so no
// later page names the town that is gone.
TEST_F(PageNames, AnAbandonedTownLeavesNoArmyHomedOrStationedThere) {
    loc_eco* going = Town("Abandoned", kNamedPlayer, 6, 2);
    army* garrison = Led(going, 10, ARMY_AT_HOME, 0);
    army_PlaceAt(garrison, going);
    army* visitor = Led(mThird, 10, ARMY_IDLE, 0);
    army_PlaceAt(visitor, mThird);
    army_OrderToLocation(visitor, going, ARMY_RETURNING);
    MarchUntilStopped(visitor);
    ASSERT_EQ(visitor->order, ARMY_STATIONED);
    ASSERT_EQ(visitor->targetLocation, going);
    loc_SendArmiesFromAbandoned(going, mHome);
    Forget(going);
    delete going;
    EXPECT_EQ(garrison->home, mHome);
    const std::vector<army*> homeArmies = OwnArmies(mHome);
    EXPECT_NE(std::find(homeArmies.begin(), homeArmies.end(), garrison), homeArmies.end());
    EXPECT_EQ(garrison->order, ARMY_RETURNING);
    EXPECT_EQ(garrison->targetLocation, mHome) << "it marches to its new home";
    EXPECT_EQ(visitor->order, ARMY_RETURNING);
    EXPECT_EQ(visitor->targetLocation, mThird);
    EXPECT_NE(visitor->orderLocation, going);
}

}  // namespace
