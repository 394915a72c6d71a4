// battle_resolve_pages.cpp -- the pages a finished battle posts: the
// player's own victories and defeats, the news of other clans' wars, and the
// envoy's question and report.
#include "strategy/sim/battle_list.h"

#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_constants.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int kClan1 = 1;
constexpr int kNoPage = -1;
constexpr int kPatrolLossText = 1168;

// One page: text id, form, category, kind, button set.
struct Page {
    int text, form, category, kind, buttons;
};

// One of the player's places beaten but kept: "%s has suffered a bitter
// defeat."
constexpr Page kDefeatNews = {1163, 1, 1, 0, 3};

// Past the page filter when shown is set.
void Post(const Page& p, bool shown = false) {
    if (p.text == kNoPage) return;
    event_Post(textDb_Format(p.text, p.form), p.category, p.kind, p.buttons, nullptr, nullptr, shown ? 1 : 0);
}

int LeaderNumber(const army* a) { return a ? a->leader : 0; }

int LeaderNumber(const leaders_type* l) {
    for (int i = 0; l && i < LEADER_COUNT; ++i)
        if (leader_Get(i) == l) return i + 1;
    return 0;
}

loc_eco* FirstCaravanSource(const CBattle& b) {
    return b.caravans.head && b.caravans.head->caravanRecord ? b.caravans.head->caravanRecord->home : nullptr;
}

// The worth of what the attackers carried off, at their home's prices.
int PlunderValue(const CBattle& b) {
    const loc_eco* home = b.attackers.FirstHome();
    if (!home) return 0;
    double sum = 0.0;
    for (int g = 0; g < BATTLE_PLUNDER && g < GOODS_COUNT; ++g)
        if (b.plunder[g] != 0) sum += double(home->prices[g].current);
    return int(sum);
}

void SetParams(const CBattle& b) {
    gMessage.location = b.location;
    gMessage.leader = LeaderNumber(b.attackers.FirstArmy());
}

// The player led the attack.
void PlayerAttacked(const CBattle& b) {
    const uint32_t o = b.attackerOutcome;
    if (o == BATTLE_NO_CONSEQUENCE) return;
    const bool clan1 = b.defenders.HasClan(kClan1);
    const army* attacker = b.attackers.FirstArmy();
    SetParams(b);
    if (o == BATTLE_WON) {
        switch (b.mission) {
        case ARMY_RAID:
            Post({1137, 8, 1, 0, 1});
            gMessage.number = PlunderValue(b);
            Post({clan1 ? 1138 : 1169, 15, 1, 0, 1});
            return;
        case ARMY_ATTACK: Post(clan1 ? Page{1114, 1, 1, 24, 3} : Page{1173, 1, 1, 47, 1}); return;
        case ARMY_SIEGE: Post({1098, 1, 1, 0, 3}); return;
        case ARMY_PATROLLING:
            if (b.HasCaravans()) {
                gMessage.number = PlunderValue(b);
                Post({1170, 15, 1, 11, 1});
            } else if (clan1) {
                Post({1181, 5, 1, 47, 1});
            } else {
                gMessage.clan = b.defenders.ClanAt(0);
                Post({1083, 2, 1, 47, 3});
            }
            return;
        default: return;
        }
    }
    const int men = b.attackers.CountTroops();
    switch (b.mission) {
    case ARMY_RAID:
        if (men > 0) {
            gMessage.location = b.attackers.FirstHome();
            Post({1135, 1, 6, 44, 3});
        } else {
            Post({1132, 8, 6, 44, 3});
        }
        return;
    case ARMY_ATTACK:
    case ARMY_SIEGE:
        gMessage.armyRecord = const_cast<army*>(attacker);
        if (clan1) {
            Post({1182, 29, 1, 47, 1});
        } else {
            gMessage.clan = b.defenders.ClanAt(0);
            Post({1171, 3, 1, 47, 1});
        }
        return;
    case ARMY_PATROLLING:
        if (men > 0) {
            // The men lost have a text of their own: the plunder's (1169)
            // would tell of crowns taken.
            gMessage.number = b.attackers.CachedTroops() - men;
            Post({kPatrolLossText, 15, 1, 28, 1});
        } else if (clan1) {
            Post({1180, 5, 1, 28, 1});
        } else {
            gMessage.clan = b.defenders.ClanAt(0);
            Post({1163, 2, 1, 28, 1});
        }
        return;
    default: return;
    }
}

// The player's clan was among the defenders.
void PlayerDefended(const CBattle& b) {
    const uint32_t o = b.defenderOutcome;
    if (o == BATTLE_NO_CONSEQUENCE) return;
    const bool clan1 = b.attackers.HasClan(kClan1);
    gMessage.location = b.location;
    gMessage.clan = b.attackers.FirstClan();
    if (o == BATTLE_WON) {
        // Beating off clan 1 reads as beating off any clan, clan 1 named as
        // the others are: the texts kept apart for it (a prisoner's death,
        // the siege won, an army home) tell of something else.
        if (b.mission == ARMY_RAID) {
            Post({1143, 23, 1, 47, 3});
            return;
        }
        if (b.mission != ARMY_ATTACK && b.mission != ARMY_SIEGE && b.mission != ARMY_PATROLLING) return;
        Post({1177, 16, 1, 47, 1});
        return;
    }
    switch (b.mission) {
    case ARMY_RAID: Post(kDefeatNews); return;
    case ARMY_ATTACK:
        // The fall of one of his own places is shown him: its kind is one
        // the page filter keeps to the news log, where he learnt of it only
        // when his clan was gone.  Attackers that won with nobody left to
        // stand in the place take nothing: the place is still his, and the
        // news tells of a defeat, as a raid's does, not of a fall.
        if (!b.TakesLocation()) Post(kDefeatNews);
        else Post(clan1 ? Page{1095, 1, 1, 21, 3} : Page{1095, 10, 1, 21, 3}, true);
        return;
    case ARMY_SIEGE: Post(clan1 ? Page{1113, 1, 1, 42, 3} : Page{1096, 10, 1, 42, 3}); return;
    case ARMY_PATROLLING:
        if (!b.HasCaravans()) return;
        gMessage.location = FirstCaravanSource(b);
        Post(clan1 ? Page{1108, 1, 1, 40, 1} : Page{1086, 10, 1, 40, 3});
        return;
    default: return;
    }
}

// Two other clans fought over a location: the news.
void OthersFought(const CBattle& b) {
    if (b.mission != ARMY_ATTACK && b.mission != ARMY_SIEGE) return;
    const bool siege = b.mission == ARMY_SIEGE;
    const int kind = siege ? 42 : 21;
    const int owner = b.location ? b.location->clan : 0;
    const int attacker = b.attackers.FirstClan();
    const bool attackersWon = b.attackerOutcome == BATTLE_WON;
    gMessage.location = b.location;
    if (b.attackers.HasClan(kClan1) && attackersWon) {
        gMessage.clan = owner;
        Post({siege ? 1734 : 1730, 16, 1, kind, 3});
    } else if (owner == kClan1 && b.defenderOutcome == BATTLE_LOST) {
        gMessage.clan = attacker;
        Post({siege ? 1733 : 1731, 16, 1, kind, 3});
    } else if (owner != kClan1 && !b.attackers.HasClan(kClan1)) {
        gMessage.clan = owner;
        gMessage.clan2 = attacker;
        if (attackersWon) Post({siege ? 1732 : 1729, 25, 1, kind, 3});
        else if (!siege) Post({1727, 25, 2, 0, 3});
    }
}

struct EnvoyTexts {
    Page accepted, refused;
};

// The player's envoy's report: to clan 1, then to any other clan.
EnvoyTexts PlayerEnvoyTexts(int action, bool toClan1, bool trusted) {
    auto P = [](int text, int form) { return Page{text, form, 1, 51, 3}; };
    auto both = [](Page p) { return EnvoyTexts{p, p}; };
    switch (action) {
    case 0: return toClan1 ? EnvoyTexts{P(1329, 5), P(1330, 5)} : EnvoyTexts{P(1293, 22), P(1294, 22)};
    case 1:
        return toClan1 ? both(trusted ? P(1332, 23) : P(1333, 23)) : both(trusted ? P(1296, 16) : P(1297, 16));
    case 2: return toClan1 ? EnvoyTexts{P(1335, 5), P(1336, 5)} : EnvoyTexts{P(1299, 2), P(1300, 22)};
    case 3: return toClan1 ? EnvoyTexts{P(1338, 17), P(1339, 5)} : EnvoyTexts{P(1302, 26), P(1303, 22)};
    case 4: return toClan1 ? EnvoyTexts{P(1341, 8), P(1342, 18)} : EnvoyTexts{P(1305, 2), P(1306, 26)};
    case 5: return toClan1 ? EnvoyTexts{P(1344, 5), P(1345, 5)} : EnvoyTexts{P(1308, 2), P(1309, 22)};
    case 6: return toClan1 ? EnvoyTexts{P(1347, 5), P(1348, 5)} : EnvoyTexts{P(1311, 2), P(1312, 2)};
    case 7:
    case 8: return EnvoyTexts{P(1314, 24), P(1315, 8)};
    case 9: return toClan1 ? EnvoyTexts{P(1351, 5), P(1352, 5)} : EnvoyTexts{P(1317, 2), P(1318, 2)};
    case 10: return toClan1 ? EnvoyTexts{P(1354, 2), P(1355, 5)} : EnvoyTexts{P(1317, 21), P(1318, 2)};
    case 11: return toClan1 ? EnvoyTexts{P(1357, 17), P(1358, 5)} : EnvoyTexts{P(1323, 26), P(1324, 22)};
    case 12: return both(toClan1 ? P(1360, 5) : P(1326, 2));
    case 14: return both(toClan1 ? P(1268, 16) : P(1244, 16));
    default: return both(P(kNoPage, 0));
    }
}

struct TextForm {
    int text, form;
};
// The question an envoy of another clan puts to the player: by action,
// from another clan, then from clan 1.
const TextForm kEnvoyAsks[13][2] = {
    {{1292, 2}, {1328, 5}},   {{1295, 20}, {1331, 17}}, {{1298, 2}, {1334, 5}},   {{1301, 2}, {1337, 17}},
    {{1304, 19}, {1340, 18}}, {{1307, 2}, {1343, 5}},   {{1310, 2}, {1346, 5}},   {{1313, 20}, {1349, 17}},
    {{1313, 20}, {1349, 17}}, {{1316, 2}, {1350, 5}},   {{1319, 21}, {1353, 2}},  {{1322, 22}, {1356, 5}},
    {{1325, 2}, {1359, 5}},
};

constexpr int kEnvoyListText = 1056;
constexpr int kEnvoyCategory = 7;
constexpr int kEnvoyListKind = -1;
constexpr int kEnvoyAskKind = 37;
constexpr int kEnvoyButtons = 5;
constexpr int kEnvoyNeutralityButtons = 6;
constexpr uint32_t kNeutrality = 12;

}  // namespace

void CBattle::ReportPages() {
    const int player = gStrat.currentClan;
    if (mission == ARMY_ENVOY) DiplomacyReport();
    else if (attackers.HasClan(player)) PlayerAttacked(*this);
    else if (defenders.HasClan(player)) PlayerDefended(*this);
    else OthersFought(*this);
}

void CBattle::DiplomacyPage() {
    const int player = gStrat.currentClan;
    army* envoy = attackers.FirstArmy();
    if (!envoy) return;
    CKernelPin pin(this);
    CKernelPin pinEnvoy(envoy);
    if (envoy->clan == player) {
        auto* info = new DiplomacyInfo;
        info->battle = this;
        event_type* page = event_Post(textDb_Text(kEnvoyListText), kEnvoyCategory, kEnvoyListKind, 0,
                                      diplo_OnEnvoyAnswer, info, 0);
        info->page = page;
        if (!page) {
            delete info;
            gBattleList.ClearBusy();
            return;
        }
        page->army = nullptr;
        diplo_HoldForEnvoyPage(info);
        return;
    }
    if (!location || location->clan != player) return;
    int32_t n = 0;
    diploAction = uint32_t(diplo_ChooseAction(clan_Data(envoy->clan), location, player, &n));
    diploOffer = uint32_t(n);
    if (diploAction > kNeutrality) {
        err_Warning("Unknown diplomatic action");
        // No question goes out: the battle is decided without one.
        gBattleList.ClearBusy();
        return;
    }
    gMessage.leader = envoy->leader;
    gMessage.number = n;
    gMessage.leader2 = LeaderNumber(proposalPrisoner);
    gMessage.clan = envoy->clan;
    // The bargain for a prisoner (form 19) names the army the envoy comes with.
    gMessage.armyRecord = envoy;
    const TextForm& text = kEnvoyAsks[diploAction][envoy->clan == kClan1 ? 1 : 0];
    auto* info = new DiplomacyInfo;
    info->battle = this;
    const int buttons = diploAction == kNeutrality ? kEnvoyNeutralityButtons : kEnvoyButtons;
    event_type* page = event_Post(textDb_Format(text.text, text.form), kEnvoyCategory, kEnvoyAskKind, buttons,
                                  diplo_OnEnvoyAnswer, info, 0);
    info->page = page;
    if (!page) {
        delete info;
        gBattleList.ClearBusy();
        return;
    }
    page->army = envoy;
    page->value = float(n);
    diplo_HoldForEnvoyPage(info);
}

void CBattle::DiplomacyReport() {
    const int player = gStrat.currentClan;
    const army* envoy = attackers.FirstArmy();
    if (!envoy) return;
    const int owner = location ? location->clan : 0;
    const bool accepted = attackerOutcome == BATTLE_WON;
    const uint32_t action = diploAction;
    if (envoy->clan != player) {
        if (owner == player) return;
        if (action > kNeutrality) {
            err_Warning("Unknown diplomatic action");
            return;
        }
        if (action == kNeutrality || (accepted && (action == 0 || action == 6))) {
            gMessage.clan = owner;
            gMessage.clan2 = envoy->clan;
            Post({1750, 25, 1, 51, 3});
        }
        return;
    }
    if (action >= DIPLO_ACTION_COUNT) {
        err_Warning("Unknown diplomatic action");
        return;
    }
    gMessage.leader = envoy->leader;
    gMessage.number = int32_t(diploOffer);
    gMessage.location = location;
    gMessage.leader2 = LeaderNumber(proposalPrisoner);
    const bool toClan1 = owner == kClan1;
    if (toClan1) {
        gMessage.clan = kClan1;
    } else {
        gMessage.clan = owner;
        gMessage.clan2 = kClan1;
    }
    const CClanData* receiver = clan_Data(owner);
    const bool trusted = receiver && player >= 0 && player < CLAN_DATA_ENTRIES && receiver->trust[player] >= 0.5f;
    const EnvoyTexts t = PlayerEnvoyTexts(int(action), toClan1, trusted);
    Post(accepted ? t.accepted : t.refused);
}
