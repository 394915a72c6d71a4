// diplomacy.cpp -- what one clan proposes to another, how the other answers,
// and what an accepted or refused proposal does; then how the change in
// the proposer's relation spreads to the clans that know both.  The
// relation operations here are the ones the battles use as well.
#include "strategy/sim/diplomacy.h"

#include <algorithm>
#include <cmath>

#include "kernel/crand.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

namespace {

constexpr float kClampedLow = -0.99f;
constexpr float kClampedHigh = 0.99f;
constexpr float kHostile = -0.8f;
constexpr float kFriendly = 0.8f;
constexpr int kEscortTroopType = 5;

// The actions by what they do when accepted.
enum : int {
    kTruce = 0,           // both relations 0.0, R's marches on P called off
    kOfferMoney = 1,      // P pays R
    kDemandSurrender = 2, // P takes everything R has
    kDemandMoney = 3,     // R pays P
    kRansom = 4,          // R frees the prisoner named
    kDemandSubmission = 5,// P takes everything R has
    kAlliance = 6,        // both relations 0.8, R's marches on P called off
    kAskMen = 7,          // R's people march home with P as a new army
    kAskRecruits = 8,     // R's people fill P's army
    kShareMaps = 9,       // P learns what R has seen
    kShareEnemies = 10,   // R turns against P's enemies
    kAskMoney = 11,       // R pays P, counted as a payment
    kNeutrality = 12,     // both relations 0.0
    kEnvoyFight = 13,     // envoys only
    kDefiance = 14,       // both relations -0.8, R's trust in P up
    kEnvoyWithdraw = 15,  // envoys only
};

double Relation(int from, int to) {
    const clan_record* c = clan_Get(from);
    if (!c || to < CLAN_FIRST || to > CLAN_LAST) return double(RELATION_UNMET);
    return double(c->relation[to - 1]);
}

// Every relation this module writes stays inside -1..1: a value pushed past
// either end comes back just inside it.  The thresholds below compare the
// stored single-precision value with the decimal in double precision, so a
// relation set to exactly -0.8 counts as below -0.8.
void SetClamped(int from, int to, double value) {
    clan_record* c = clan_Get(from);
    if (!c || to < CLAN_FIRST || to > CLAN_LAST) return;
    // A destroyed clan is a mark, not an enemy: no change of relation
    // toward it (a battle's or a bargain's, spread or not) brings it back
    // into -1..1 as if it stood.
    if (c->relation[to - 1] == RELATION_DESTROYED) return;
    float v = float(value);
    if (value < -1.0) v = kClampedLow;
    else if (value > 1.0) v = kClampedHigh;
    c->relation[to - 1] = v;
}

// A share of the way from the relation toward -1 or +1.
void MoveToward(int from, int to, double share, double goal) {
    const double v = Relation(from, to);
    SetClamped(from, to, v + (goal - v) * share);
}

bool IsActive(int clan) {
    const CClanData* d = clan_Data(clan);
    return d && d->active;
}

int PlayerClan() { return gStrat.currentClan; }

double MeanMorale(int clan) {
    const CClanLocationsList* list = clan_LocationList(clan);
    double sum = 0.0;
    int count = 0;
    for (const CLocationReference* r = list ? list->head : nullptr; r; r = r->next) {
        sum += double(r->location->morale);
        ++count;
    }
    return count ? sum / count : 0.0;
}

// The most men a proposal can take from a location: its idle people, less
// the one who stays.
int IdlePeople(const loc_eco* location) { return loc_PeopleFree(location); }

void TakePeople(loc_eco* location, int men) {
    location->jobs[JOB_IDLE] = num_Narrow<int16_t>(location->jobs[JOB_IDLE] - men);
    location->population -= float(men);
}

// n men of the receiving location in slots of 25 under the proposer's home,
// standing on the receiving location's cell and marching home.
void MakeEscort(loc_eco* receiving, loc_eco* home, int n) {
    if (!receiving || !home) return;
    const int men = std::min({n, ARMY_SLOTS * ARMY_MAX_MEN_PER_SLOT, IdlePeople(receiving)});
    if (men <= 0) return;
    CKernelPin pinReceiving(receiving), pinHome(home);
    army* a = new army(home);
    CKernelPin pinArmy(a);
    army_PlaceAt(a, receiving);
    int left = men;
    for (int slot = 0; slot < ARMY_SLOTS && left > 0; ++slot) {
        const int put = std::min(left, ARMY_MAX_MEN_PER_SLOT);
        army_SetMen(a, slot, put);
        army_SetTroopType(a, slot, kEscortTroopType);
        left -= put;
    }
    TakePeople(receiving, men);
    army_Recall(a);
}

// Up to 25 men in each empty slot of the army, n in all.
void FillEmptySlots(army* a, loc_eco* receiving, int n) {
    if (!a || !receiving) return;
    int left = std::min(n, IdlePeople(receiving));
    int placed = 0;
    for (int slot = 0; slot < ARMY_SLOTS && left > 0; ++slot) {
        if (a->slots[slot].men != 0) continue;
        const int put = std::min(left, ARMY_MAX_MEN_PER_SLOT);
        army_SetMen(a, slot, put);
        left -= put;
        placed += put;
    }
    TakePeople(receiving, placed);
}

void LearnWhatTheOtherHasSeen(int proposer, int receiver) {
    for (int t = CLAN_FIRST; t <= CLAN_LAST; ++t) {
        const territory_record* tr = territory_Get(t);
        if (tr && tr->seenBy[receiver] && !tr->seenBy[proposer]) clan_LearnTerritory(t, proposer);
    }
    if (proposer == PlayerClan()) screenLink_ColourTerritories(proposer);
}

// The receiver takes on the proposer's enemies.  Only clans the proposer has
// met and that still stand count: "not met" and "destroyed" are marks, not
// hostility, and the receiver's row toward itself stays its own.
void ShareEnemies(int proposer, int receiver) {
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
        if (k == receiver) continue;
        const double r = Relation(proposer, k);
        if (r < -1.0 || !(r < -0.8)) continue;
        SetClamped(receiver, k, double(kHostile));
    }
}

int Pay(const loc_eco* receiving, int32_t* n) {
    if (!(receiving->money > 1.0f)) return 0;
    *n = num_TruncToInt(double(receiving->money) * 0.1);
    return 1;
}

}  // namespace

void diplo_ChangeRelation(CClanData* data, int other, float value, int mode) {
    if (!data) return;
    const int self = data->clan;
    const double old = Relation(self, other);
    const double target = (mode & DIPLO_SET) ? double(value) : old + double(value);
    if (mode & DIPLO_SPREAD) diplo_Spread(data, other, float(target - old));
    SetClamped(self, other, target);
}

void diplo_Spread(CClanData* data, int other, float change) {
    if (!data) return;
    const int p = data->clan;
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
        if (k == p || k == other) continue;
        const double toP = Relation(k, p), toR = Relation(k, other);
        if (toP == double(RELATION_UNMET) || toR == double(RELATION_UNMET)) continue;
        if (toP == double(RELATION_DESTROYED) || toR == double(RELATION_DESTROYED)) continue;
        const double d = std::fabs((toP - toR) * double(change) * 0.5);
        if (toP > toR) {
            SetClamped(k, p, toP + d);
            SetClamped(k, other, toR - d);
        } else {
            SetClamped(k, p, toP - d);
            SetClamped(k, other, toR + d);
        }
    }
}

void diplo_RecallArmiesAgainst(CClanData* data, int other) {
    if (!data) return;
    const CArmyReferenceList* armies = clan_ArmyList(data->clan);
    for (CArmyReference* r = armies ? armies->head : nullptr; r;) {
        // A recall finds a route home, an allocation that may move both.
        CKernelPin pinReference(r);
        army* a = r->armyRecord;
        CKernelPin pinArmy(a);
        if (a && a->moving == 1 && a->targetLocation && a->targetLocation->clan == other) army_Recall(a);
        r = r->next;
    }
}

int diplo_ArmiesAt(CClanData* data, const loc_eco* location) {
    if (!data || !location) return 0;
    const CArmyReferenceList* armies = clan_ArmyList(data->clan);
    int men = 0;
    for (const CArmyReference* r = armies ? armies->head : nullptr; r; r = r->next)
        if (r->armyRecord && army_IsAtLocation(r->armyRecord, location)) men += army_CountTroops(r->armyRecord);
    return men;
}

int diplo_ChooseAction(CClanData* data, loc_eco* receiving, int other, int32_t* n) {
    const int p = data->clan;
    const CPrisoner* prisoner = receiving ? receiving->prisoners.FindOfClan(p) : nullptr;
    // The draw is made whether or not there is a prisoner to bargain for.
    const double u = crand_Fraction();
    if (prisoner && u > 0.8) {
        *n = num_TruncToInt(u * 100.0 + double(CPrisoner_Fame(prisoner)) * 100.0);
        return kRansom;
    }
    const double rel = Relation(p, other);
    const int sP = data->strength[p], sR = data->strength[other];
    if (rel < -0.8) {
        if (2 * sR < sP) return kDemandSurrender;
        if (2 * sP < sR) return kTruce;
        if (receiving && receiving->money > 1.0f) {
            *n = num_TruncToInt(double(receiving->money) * 0.1);
            return kOfferMoney;
        }
        return kTruce;
    }
    if (rel < -0.4 && 2 * sR < sP) return kDemandMoney;
    if (rel < 0.0) return 2 * sP >= sR ? kOfferMoney : kDemandSubmission;
    if (data->trust[other] < data->trust[p] && sR > sP) return kNeutrality;
    if (rel < 0.4) return kShareMaps;
    const double v = crand_Fraction();
    if (v >= 0.95) return kAlliance;
    if (v >= 0.8) return kAskMen;
    if (v >= 0.7) return kShareMaps;
    if (v >= 0.6) return kShareEnemies;
    return kAskMoney;
}

int diplo_DecideAnswer(CClanData* data, loc_eco* receiving, int action, int proposer, int32_t* n,
                       leaders_type* prisoner) {
    (void)prisoner;
    const int r = data->clan;
    const double trust = double(data->trust[proposer]);
    const double threat = double(data->threat[proposer]);
    const double relPR = Relation(proposer, r);
    const double relRP = Relation(r, proposer);
    const int e = diplo_ArmiesAt(data, receiving);
    const int f = loc_CountGarrisonTroops(receiving);
    const double m = MeanMorale(r);
    const int coin = crand_Fraction() > 0.5 ? 1 : 0;
    const double u = crand_Fraction();
    const int moreTerritories = clan_TerritoryCount(proposer) > clan_TerritoryCount(r);
    const auto payOrCoin = [&]() {
        if (e / 2 >= f || (threat > 0.7 && e > data->strength[proposer])) return Pay(receiving, n);
        return coin;
    };
    switch (action) {
    case kTruce: return u >= 0.75 * m - 0.25 * trust ? 1 : 0;
    case kOfferMoney: return relRP < -0.8 ? 1 : coin;
    case kDemandSurrender: return moreTerritories && trust > 0.7 && threat > 0.8 ? 1 : 0;
    case kDemandMoney: return payOrCoin();
    case kRansom: return coin;
    case kDemandSubmission: return moreTerritories && trust > 0.8 && threat > 0.9 ? 1 : 0;
    case kAlliance: return moreTerritories && trust > 0.9 && threat > 0.8 ? 1 : 0;
    case kAskMen:
    case kAskRecruits:
    case kShareMaps:
        if (relPR < 0.8) return coin;
        *n = IdlePeople(receiving) / 2;
        return 1;
    case kShareEnemies: return relPR < 0.8 ? coin : 1;
    case kAskMoney: return relPR < 0.4 ? 0 : Pay(receiving, n);
    case kNeutrality:
    case kDefiance: return 1;
    default: err_Warning("Unknown diplomatic action"); return coin;
    }
}

void diplo_Apply(CClanData* proposer, loc_eco* lr, loc_eco* lp, army* a, int action, int accepted, int32_t n,
                 leaders_type* prisoner) {
    if (action < 0 || action >= DIPLO_ACTION_COUNT) {
        err_Warning("Unknown diplomatic action");
        return;
    }
    if (!proposer || !lr) return;
    // The records are taken afresh by number after anything that may
    // allocate: the clan data and the locations move with the heap.
    const int p = proposer->clan, r = lr->clan;
    CKernelPin pinReceiving(lr), pinHome(lp);
    const double before = Relation(p, r);
    const auto refused = [&](double share) { MoveToward(r, p, share, -1.0); };
    switch (action) {
    case kTruce:
    case kAlliance:
        if (!accepted) {
            refused(0.1);
            break;
        }
        SetClamped(p, r, action == kTruce ? 0.0 : double(kFriendly));
        SetClamped(r, p, action == kTruce ? 0.0 : double(kFriendly));
        diplo_RecallArmiesAgainst(clan_Data(r), p);
        break;
    case kOfferMoney:
        if (!accepted) {
            refused(0.1);
            clan_Data(p)->SubtractPayment(r, n);
            break;
        }
        lr->money += float(n);
        if (lp) lp->money -= float(n);
        MoveToward(p, r, 0.1, 1.0);
        clan_Data(p)->AddPayment(r, n);
        break;
    case kDemandSurrender:
    case kDemandSubmission:
        if (accepted) clan_Data(p)->DestroyClan(r);
        else refused(0.1);
        break;
    case kDemandMoney:
        if (!accepted) {
            refused(0.1);
            break;
        }
        lr->money -= float(n);
        if (lp) lp->money += float(n);
        break;
    case kRansom:
        // A proposal that names no prisoner (a messenger between two
        // computer clans carries none) frees no one.
        if (!accepted) refused(0.5);
        else if (prisoner) lr->prisoners.Remove(prisoner);
        break;
    case kAskMen:
        if (accepted) MakeEscort(lr, lp, n);
        else refused(0.1);
        break;
    case kAskRecruits:
        if (accepted) FillEmptySlots(a, lr, n);
        else refused(0.1);
        break;
    case kShareMaps:
        if (accepted) LearnWhatTheOtherHasSeen(p, r);
        else refused(0.1);
        break;
    case kShareEnemies:
    case kAskMoney:
        if (!accepted) {
            SetClamped(p, r, Relation(p, r) + (-1.0 - Relation(r, p)) * 0.1);
        } else if (action == kShareEnemies) {
            ShareEnemies(p, r);
        } else {
            if (lp) lp->money += float(n);
            lr->money -= float(n);
            clan_Data(p)->AddPayment(r, n);
        }
        break;
    case kNeutrality:
        if (accepted) {
            SetClamped(p, r, 0.0);
            SetClamped(r, p, 0.0);
        }
        break;
    case kDefiance:
        // Whatever the answer.
        SetClamped(p, r, double(kHostile));
        SetClamped(r, p, double(kHostile));
        if (CClanData* rd = clan_Data(r)) rd->trust[p] = float(double(rd->trust[p]) * 1.4);
        break;
    default:  // the envoys' own two: their answer does it all
        break;
    }

    const int player = PlayerClan();
    if (p == player || r == player) screenLink_ColourTerritories(player);
    // A destroyed clan stays at -3.0 from every other: spreading P's change
    // toward it would pull the third clans' views of it back to -0.99 and
    // make it met again.
    const double change = double(Relation(p, r)) - before;
    if (change != 0.0 && IsActive(r)) diplo_Spread(clan_Data(p), r, float(change));
    if (!accepted) clan_Data(p)->CountRefusal(r);
}
