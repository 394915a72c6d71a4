// battle_resolve.cpp -- deciding a battle without the 3D battle: the
// arithmetic duels, diplomacy between computer clans, the hostility an
// attack leaves behind, and the ratings a finished battle gives.
#include "strategy/sim/census.h"
#include "strategy/sim/battle_resolve.h"

#include <cmath>

#include "kernel/crand.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_constants.h"

namespace {

constexpr float kHostile = -0.8f;
constexpr double kLeaderCaughtShare = 0.4;  // attackers' share of the men above which a beaten leader is caught
constexpr double kLeaderKilledDraw = 0.7;

bool IsEngine(int troopType) { return troopType >= ARMY_ENGINE_FIRST; }
bool Fights(const army_TroopSlot* s) { return s->men > 0 && !IsEngine(s->troopType); }
// The people a slot holds: an engine is none.
int SlotMen(const army_TroopSlot& s) { return s.men > 0 && s.troopType <= ARMY_TROOP_TYPE_LAST ? s.men : 0; }

// The fighting units of one side (men and a troop type below 30), found
// from any index without walking the fallen again: each entry leads to the
// first unit at or after it that may still fight, shortened as it is
// followed.  A unit that stops fighting never fights again.  Troop types do
// not change in a fight: each unit's weapon code and offence table are
// looked up once.
// Each troop type's weapon code and offence table, looked up once: the
// duels of every battle ask them for each unit.
struct Arms {
    uint8_t code[256];
    const float* table[256];
};
const Arms& ArmsOfTroopTypes() {
    static const Arms arms = [] {
        Arms a{};
        for (int t = 0; t < 256; ++t) {
            a.code[t] = uint8_t(equip_WeaponCode(t));
            a.table[t] = weapon_OffenceTable(a.code[t]);
        }
        return a;
    }();
    return arms;
}

class Fighters {
public:
    explicit Fighters(const battle_Units& units) : mUnits(units) {
        const Arms& arms = ArmsOfTroopTypes();
        for (int i = 0; i < units.count; ++i) {
            const army_TroopSlot* s = units.unit[i];
            mNext[i] = int16_t(Fights(s) ? i : i + 1);
            mCode[i] = arms.code[s->troopType];
            mTable[i] = Fights(s) ? arms.table[s->troopType] : nullptr;
        }
        mNext[units.count] = int16_t(units.count);
    }
    int Code(int i) const { return mCode[i]; }
    // Against an opponent's weapon code (0 to 17); no weapon, no offence.
    float Factor(int i, int opp) const { return mTable[i] ? mTable[i][opp] : 0.0f; }
    // The first at or after the index, going round; -1 none.
    int From(int index) {
        const int at = Find(index);
        if (at < mUnits.count) return at;
        const int first = Find(0);
        return first < mUnits.count ? first : -1;
    }
    void Fell(int index) { mNext[index] = int16_t(index + 1); }

private:
    int Find(int i) {
        int root = i;
        while (mNext[root] != root) root = mNext[root];
        while (mNext[i] != root) {
            const int after = mNext[i];
            mNext[i] = int16_t(root);
            i = after;
        }
        return root;
    }

    const battle_Units& mUnits;
    int16_t mNext[BATTLE_MAX_UNITS + 1];
    uint8_t mCode[BATTLE_MAX_UNITS];
    const float* mTable[BATTLE_MAX_UNITS];
};

// The draw is the C library generator's next fraction, stepped on a copy of
// its state that the duels hand back when they end.
double Strength(const army_TroopSlot* own, double factor, double share, uint32_t* draws) {
    return factor * 0.5 * (own->men * share * 0.9) * (double(own->rank) + 0.01) +
           crand_NextOf(draws) / 32767.0 * 0.1;
}

void Up(float& stat, float r) { stat += (1.0f - stat) * r; }
void Down(float& stat, float r) { stat -= stat * r; }

float Relation(int from, int to) {
    const clan_record* c = clan_Get(from);
    if (!c || to < CLAN_FIRST || to > CLAN_LAST) return RELATION_UNMET;
    return c->relation[to - 1];
}

// The defending clan turns on the attacker (and tells the clans that know
// both); the attacker's view of it goes the same way without telling.
void TurnHostile(int attacker, int defender) {
    diplo_ChangeRelation(clan_Data(defender), attacker, kHostile, DIPLO_SET | DIPLO_SPREAD);
    diplo_ChangeRelation(clan_Data(attacker), defender, kHostile, DIPLO_SET);
}

}  // namespace

// ---- the arithmetic on units ---------------------------------------------

void battle_GatherUnits(army* a, battle_Units* units) {
    if (!a || !units) return;
    for (army_TroopSlot& s : a->slots) {
        if (units->count >= BATTLE_MAX_UNITS) return;
        if (s.men > 0) units->unit[units->count++] = &s;
    }
}

float battle_OffenceFactor(int own, int opp) {
    if (opp < 0 || opp >= EQUIP_WEAPON_CODES) err_FatalError("Unknown offence code");
    const float* table = weapon_OffenceTable(own);
    return table ? table[opp] : 0.0f;
}

void battle_FightUnits(battle_Units* attackers, battle_Units* defenders) {
    if (!attackers || !defenders || attackers->count <= 0 || defenders->count <= 0) return;
    // A draw of 32767 would start one past the end: it starts at the first.
    int di = int(crand_Fraction() * defenders->count) % defenders->count;
    int ai = 0;
    Fighters fa(*attackers), fd(*defenders);
    // The men the duels leave are counted once at the end: each duel's
    // change is a whole number, so the sum is the same in any order.
    uint32_t draws = crand_State();
    int64_t counted = 0;
    for (;;) {
        const int d = fd.From(di);
        const int a = fa.From(ai);
        if (d < 0 || a < 0) break;
        army_TroopSlot* ua = attackers->unit[a];
        army_TroopSlot* ud = defenders->unit[d];
        const double s = 1.0 / (ua->men + ud->men);
        const double sa = Strength(ua, double(fa.Factor(a, fd.Code(d))), s, &draws);
        const double sd = Strength(ud, double(fd.Factor(d, fa.Code(a))), s, &draws);
        const bool attackerWins = sa > sd;
        army_TroopSlot* winner = attackerWins ? ua : ud;
        army_TroopSlot* loser = attackerWins ? ud : ua;
        const double strong = attackerWins ? sa : sd;
        const double weak = attackerWins ? sd : sa;
        const int before = SlotMen(*loser) + SlotMen(*winner);
        loser->men = 0;
        if (attackerWins) fd.Fell(d);
        else fa.Fell(a);
        const int kept = int((strong - weak) * winner->men / (strong + weak));
        winner->men = int16_t(kept < 1 ? 1 : kept);
        counted += SlotMen(*winner) - before;
        if (++di == defenders->count) di = 0;
        if (++ai == attackers->count) ai = 0;
    }
    crand_Seed(draws);
    census_Count(CENSUS_BATTLE, double(counted));
}

// ---- ratings ---------------------------------------------------------------

void battle_RateLeader(leaders_type* leader, int32_t sideCode, uint32_t outcome) {
    if (!leader || outcome > BATTLE_WON) return;
    float& stat = sideCode == BATTLE_SIDE_RAID                               ? leader->stealth
                  : sideCode == BATTLE_SIDE_ENVOY || sideCode == BATTLE_SIDE_ENVOY - 1 ? leader->diplomacy
                                                                             : leader->rank;
    switch (outcome) {
    case BATTLE_LOST:
    case BATTLE_RETREATED:
        if (&stat == &leader->rank) Up(stat, 0.1f);
        else Down(stat, 0.1f);
        break;
    case BATTLE_SURRENDERED:
        if (&stat == &leader->rank) Up(stat, 0.01f);
        else Down(stat, 0.01f);
        break;
    default:
        Up(stat, 0.25f);
        break;
    }
}

void battle_RateUnit(army_TroopSlot* slot, uint32_t outcome) {
    if (!slot) return;
    switch (outcome) {
    case BATTLE_LOST:
    case BATTLE_RETREATED:
        Up(slot->rank, 0.1f);
        Down(slot->loyalty, 0.01f);
        break;
    case BATTLE_SURRENDERED:
        Up(slot->rank, 0.01f);
        Down(slot->loyalty, 0.1f);
        break;
    case BATTLE_WON:
        Up(slot->rank, 0.25f);
        Up(slot->loyalty, 0.25f);
        break;
    default:
        break;
    }
}

int battle_DropUnmannedEngines(army* a, loc_eco* location) {
    if (!a) return 0;
    const int fighting = army_FightingMen(a);
    const int leader = a->leader ? 1 : 0;
    if (fighting + leader >= 4 * army_EngineCount(a)) return 0;
    const int keep = fighting / 4;
    int seen = 0, emptied = 0;
    for (army_TroopSlot& s : a->slots) {
        if (s.men <= 0 || !IsEngine(s.troopType)) continue;
        if (seen++ < keep) continue;
        s.men = 0;
        ++emptied;
        const int goods = GOODS_RAM + s.troopType - ARMY_ENGINE_FIRST;
        if (location && goods_IsValid(goods)) rm_AddLocationGoods(location, goods, 1);
    }
    return emptied;
}

// ---- resolving ---------------------------------------------------------------

void CBattle::Conclude() {
    if (retreated) return;
    if (visual) {
        ReadResults();
        Finish();
    } else {
        Resolve();
    }
}

void CBattle::Resolve() {
    CKernelPin pin(this);
    ApplyHostility();
    switch (mission) {
    case ARMY_RAID:
    case ARMY_PATROL:
    case ARMY_ATTACK:
    case ARMY_SIEGE:
    case ARMY_PATROLLING:
        AutoResolve();
        break;
    case ARMY_ENVOY: {
        const int player = gStrat.currentClan;
        if (!attackers.HasClan(player) && !(location && location->clan == player)) DecideDiplomacy();
        break;
    }
    case ARMY_IDLE:
    case ARMY_GARRISON:
    case ARMY_AT_HOME:
    case ARMY_MILITIA:
        break;
    default:
        err_FatalError("Not a valid army mission");
    }
    Finish();
}

void CBattle::AutoResolve() {
    battle_Units a{}, d{};
    for (CArmyReference* r = attackers.head; r; r = r->next) battle_GatherUnits(r->armyRecord, &a);
    for (CArmyReference* r = defenders.head; r; r = r->next) battle_GatherUnits(r->armyRecord, &d);
    const int menA = attackers.CountTroops(), menD = defenders.CountTroops();
    const double share = menA > 0 ? double(menA) / double(menA + menD) : 0.0;
    battle_FightUnits(&a, &d);
    if (attackers.CountTroops() > 0) {
        attackerOutcome = BATTLE_WON;
        defenderOutcome = BATTLE_LOST;
        return;
    }
    attackerOutcome = BATTLE_LOST;
    defenderOutcome = BATTLE_WON;
    // In the field there is no owner: the beaten leader goes to the clan
    // that defended.
    const int captor = location ? location->clan : defenders.ClanAt(0);
    for (CArmyReference* r = attackers.head; r; r = r->next) {
        const army* beaten = r->armyRecord;
        if (!beaten->leader || share <= kLeaderCaughtShare) continue;
        if (crand_Fraction() > kLeaderKilledDraw) AddFate(beaten->leader - 1, BATTLE_FATE_KILLED, beaten->clan);
        else AddFate(beaten->leader - 1, BATTLE_FATE_PRISONER, captor);
    }
}

void CBattle::DecideDiplomacy() {
    const army* envoy = attackers.FirstArmy();
    if (!envoy || !location) return;
    const int p = envoy->clan, r = location->clan;
    int32_t n = 0;
    diploAction = uint32_t(diplo_ChooseAction(clan_Data(p), location, r, &n));
    const int accepted = diplo_DecideAnswer(clan_Data(r), location, int(diploAction), p, &n, proposalPrisoner);
    diploOffer = uint32_t(n);
    attackerOutcome = accepted ? BATTLE_WON : BATTLE_LOST;
    defenderOutcome = BATTLE_NO_CONSEQUENCE;
}

void CBattle::ApplyHostility() {
    if (mission == ARMY_ENVOY) return;
    const int defender = defenders.ClanAt(0);
    if (mission == ARMY_PATROLLING) {
        for (CArmyReference* r = attackers.head; r; r = r->next) {
            const int attacker = r->armyRecord->clan;
            if (CClanData* d = clan_Data(defender)) d->CountHostileAct(attacker);
            TurnHostile(attacker, defender);
        }
        return;
    }
    const int owner = location ? location->clan : 0;
    const int first = attackers.FirstClan();
    const float rel = Relation(owner, first);
    CClanData* ownerData = clan_Data(owner);
    if (ownerData && rel > kHostile && first >= 0 && first < CLAN_DATA_ENTRIES) {
        const double cut = 0.5 * std::fabs(std::trunc(-1.0 - double(rel)));
        ownerData->trust[first] = float(double(ownerData->trust[first]) * (1.0 - cut));
    }
    for (CArmyReference* r = attackers.head; r; r = r->next) {
        const int attacker = r->armyRecord->clan;
        TurnHostile(attacker, defender);
        if (ownerData) ownerData->CountHostileAct(attacker);
    }
    screenLink_ColourTerritories(gStrat.currentClan);
}

// ---- ratings of a side -------------------------------------------------------

void CBattle::RateSide(CArmyReferenceList* side, uint32_t outcome) {
    if (!side) return;
    for (CArmyReference* r = side->head; r; r = r->next) {
        army* a = r->armyRecord;
        if (a->leader) RateLeader(leader_Get(a->leader - 1), side->sideCode, outcome);
        for (army_TroopSlot& s : a->slots)
            if (s.men > 0) battle_RateUnit(&s, outcome);
    }
}

void CBattle::RateLeader(leaders_type* leader, int32_t sideCode, uint32_t outcome) {
    battle_RateLeader(leader, sideCode, outcome);
}

void CBattle::DropUnmannedEngines(army* a) { battle_DropUnmannedEngines(a, location); }
