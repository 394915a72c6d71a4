// clan_armies.cpp -- a computer clan's armies: its limits, the army pass of
// its turn, recruiting men with equipment from a location's stores, raising
// and thinning armies, and the attack its review plans.
//
// Budgets are whole money units and a recruit costs 0.2 of one: every
// change of a budget by a fraction is truncated toward zero as the whole
// number it is kept in.  The draws of the C library generator are made in
// a fixed order (start index and richness of a fill, start weapon of a new
// army, the attack plan's chances), also where they change nothing.
//
// Raising an army and giving orders allocate, and the heap may move any
// record then: what is held across those calls is pinned.
#include "strategy/sim/clan_armies.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <vector>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/rm_events.h"

namespace {

constexpr double kRecruitCost = 0.2;
constexpr double kRecruitsPerUnit = 5.0;  // 1 / kRecruitCost
constexpr double kTrainingWorth = 0.3;    // a trained man is worth more to keep
constexpr double kTrainingRefund = 0.1;
constexpr int kSlotMen = ARMY_MAX_MEN_PER_SLOT;
constexpr int kNoneTroopType = 5;
constexpr int kWeaponLast = 14;
constexpr int kShieldFirst = 15, kShieldLast = 17;
constexpr int kArmourFirst = 18, kArmourLast = 20;
constexpr int kEngineFirst = 21, kEngineLast = 23;
constexpr int kItems = EQUIP_STORES_ITEMS;
constexpr int kMostAttackers = 6;
constexpr int kDaySeconds = 86400;
constexpr float kSpyUnseenScore = 100000.0f;
constexpr int kSpyUnseenNeed = 15;
constexpr float kRelationAlly = 0.8f;
constexpr double kAllyShare = 0.51;
constexpr int kClanOne = 1;
constexpr int kClanOneAllTerritories = 61;

struct Limits {
    int32_t armies, troops;
};
constexpr Limits kClan1Offensive = {10, 100};
constexpr Limits kClan1Otherwise = {5, 40};
// By posture 0, 1, 2; any other posture keeps the limits it has.
constexpr Limits kPostureLimits[] = {{5, 40}, {3, 20}, {5, 25}};

// People moved between locations and armies, by location serial.
std::map<int, int> gPeopleMoved;

// A budget moved by a fractional amount, kept whole.
int32_t Moved(int32_t budget, double amount) { return num_TruncToInt(double(budget) + amount); }

bool Affordable(int32_t budget) { return double(budget) >= kRecruitCost; }

// The location's own armies, in ring order.  Taken before anything is
// disbanded or allocated, so that the walk is not upset by either.
std::vector<army*> HomeArmies(const loc_eco* location) {
    std::vector<army*> out;
    army* a = location->armyRing;
    for (int k = 0; a && k < location->armyCount; ++k, a = a->next) out.push_back(a);
    return out;
}

std::vector<army*> ClanArmies(int clan) {
    std::vector<army*> out;
    if (CArmyReferenceList* list = clan_ArmyList(clan))
        for (const CArmyReference* r = list->head; r; r = r->next) out.push_back(r->armyRecord);
    return out;
}

bool ReadyToMarch(const army* a) { return (a->order == ARMY_IDLE || a->order == ARMY_STATIONED) && a->leader; }

int StoreOf(const loc_eco* location, int item) { return num_TruncToInt(location->equipment[item]); }

void TakeFromStores(loc_eco* location, const int* items, int n, int men) {
    for (int k = 0; k < n; ++k) location->equipment[items[k]] -= float(men);
}

void LeavePeople(loc_eco* location, int men) {
    gPeopleMoved[location->serial] -= men;
    location->jobs[JOB_IDLE] = num_Narrow<int16_t>(location->jobs[JOB_IDLE] - men);
    location->population -= float(men);
}

void Disband(army* a, loc_eco* location) {
    int men = 0;
    for (const army_TroopSlot& s : a->slots)
        if (s.men > 0 && s.troopType <= ARMY_TROOP_TYPE_LAST) men += s.men;
    gPeopleMoved[location->serial] += men;
    army_DisbandIntoLocation(a, location);
}

// Men let go from a slot go home to their location's idle people, with
// their equipment back in its stores.
void SendHome(loc_eco* location, army_TroopSlot& slot, int men) {
    men = std::min<int>(men, slot.men);
    if (men <= 0) return;
    rmScreen_SlotReturnEquipment(slot, men, location);
    slot.men = num_Narrow<int16_t>(slot.men - men);
    if (slot.troopType > ARMY_TROOP_TYPE_LAST) return;  // an engine is no man
    gPeopleMoved[location->serial] += men;
    location->jobs[JOB_IDLE] = num_Narrow<int16_t>(location->jobs[JOB_IDLE] + men);
    location->population += float(men);
    location->populationShown += float(men);
}

// Every full combination of the weapon: each shield with each armour.
void RecruitFullCombinations(CClanData* data, army* a, int weapon, int32_t* budget) {
    for (int e2 = kShieldFirst; e2 <= kShieldLast; ++e2)
        for (int e3 = kArmourFirst; e3 <= kArmourLast; ++e3) clan_Recruit(data, a, weapon, e2, e3, budget);
}

// Fills the army from its home's stores, starting at a random item and
// richness; shared by a fill and a dropped raise.
void Fill(CClanData* data, army* a, int32_t* budget) {
    const int start = num_TruncToInt(crand_Fraction() * 23.0);
    const int richness = num_TruncToInt(crand_Fraction() * 3.0);
    const loc_eco* home = a->home;
    for (int i = start; *budget != 0;) {
        if (StoreOf(home, i) != 0) {
            if (i <= kWeaponLast) {
                if (richness > 1) RecruitFullCombinations(data, a, i, budget);
                if (richness > 0) {
                    for (int e2 = kShieldFirst; e2 <= kShieldLast; ++e2) clan_Recruit(data, a, i, e2, -1, budget);
                    for (int e3 = kArmourFirst; e3 <= kArmourLast; ++e3) clan_Recruit(data, a, i, -1, e3, budget);
                }
                clan_Recruit(data, a, i, -1, -1, budget);
            } else if (i >= kEngineFirst) {
                // An engine needs its crew: four fighting men for each.
                if (army_FightingMen(a) >= 4 * army_EngineCount(a) + 4) clan_Recruit(data, a, i, -1, -1, budget);
            }
        }
        if (home->jobs[JOB_IDLE] == 0 || *budget == 0 || army_CountTroops(a) >= data->maxTroops) break;
        i = (i + 1) % kItems;
        if (i == start) break;
    }
    clan_Recruit(data, a, -1, -1, -1, budget);
}

}  // namespace

int clan_PeopleMoved(const loc_eco* location) {
    const auto found = location ? gPeopleMoved.find(location->serial) : gPeopleMoved.end();
    return found == gPeopleMoved.end() ? 0 : found->second;
}

void clan_ResetPeopleMoved() { gPeopleMoved.clear(); }

// ---- equipment -------------------------------------------------------------

int clan_TroopTypeOf(int index) {
    if (index < 0) return kNoneTroopType;
    return index < kItems ? kItemTroopType[index] : -1;
}

int clan_EquipCode2(int index) { return index >= kShieldFirst && index <= kShieldLast ? index - 14 : 0; }

int clan_EquipCode3(int index) { return index >= kArmourFirst && index <= kArmourLast ? index - 17 : 0; }

int clan_CanCombine(int weapon, int item) {
    const bool shield = item >= kShieldFirst && item <= kShieldLast;
    return shield && equip_ItemTwoHanded(weapon) ? 0 : 1;
}

// ---- limits ----------------------------------------------------------------

int clan_Clan1Offensive() {
    if (rm_Now() / kDaySeconds == 0) return 1;
    const CClanData* data = clan_Data(kClanOne);
    const clan_record* one = clan_Get(kClanOne);
    if (!data || !one || !data->active || clan_TerritoryCount(kClanOne) == kClanOneAllTerritories) return 0;
    int allies = 0;
    for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k)
        if (one->relation[k - 1] == kRelationAlly) ++allies;
    return double(allies) < double(gClanLiveCount) * kAllyShare ? 1 : 0;
}

void clan_SetArmyLimits(CClanData* data) {
    Limits limits = {data->maxArmies, data->maxTroops};
    if (data->clan == kClanOne)
        limits = clan_Clan1Offensive() ? kClan1Offensive : kClan1Otherwise;
    else if (data->posture >= 0 && data->posture < int(std::size(kPostureLimits)))
        limits = kPostureLimits[data->posture];
    data->maxArmies = limits.armies;
    data->maxTroops = limits.troops;
}

// ---- the army pass ---------------------------------------------------------

// The passes below walk a list whose entries their calls may move: the
// entry in hand and the next one are pinned and let go as the walk moves
// on, so a clan of a hundred places and armies holds no more pins at once
// than a clan of one.  Nothing the calls do takes an entry out of the list
// or puts one in.
void clan_ArmyPass(CClanData* data) {
    CKernelPin pinData(data);
    clan_RecallIdleArmies(data);
    const CClanLocationsList* list = clan_LocationList(data->clan);
    for (CLocationReference* r = list ? list->head : nullptr; r;) {
        CLocationReference* after = r->next;
        const CKernelPin pinReference(r), pinAfter(after);
        loc_eco* l = r->location;
        const CKernelPin pinLocation(l);
        clan_LocationArmies(data, l);
        loc_SettleArmiesAtHome(l);
        r = after;
    }
}

void clan_RecallIdleArmies(CClanData* data) {
    CKernelPin pinData(data);
    const CArmyReferenceList* list = clan_ArmyList(data->clan);
    const int64_t now = rm_Now();
    for (CArmyReference* r = list ? list->head : nullptr; r;) {
        CArmyReference* after = r->next;
        const CKernelPin pinReference(r), pinAfter(after);
        army* a = r->armyRecord;
        r = after;
        if (a->order != ARMY_IDLE && a->order != ARMY_PATROLLING && a->order != ARMY_STATIONED) continue;
        // A full army given its order within the day keeps it.
        const bool fresh = now - int64_t(a->orderTime) < kDaySeconds;
        if (fresh && army_CountTroops(a) >= data->maxTroops) continue;
        const CKernelPin pinArmy(a);
        army_Recall(a);
    }
}

void clan_LocationArmies(CClanData* data, loc_eco* location) {
    if (!data || !location) return;
    CKernelPin pinData(data), pinLocation(location);
    int32_t budget = loc_TaxableSurplus(location);
    if (budget >= 0) {
        clan_BuildArmies(data, location, &budget);
    } else if (!clan_AddOrder12Men(data, location, &budget) && budget <= 0 &&
               !clan_ShrinkArmies(data, location, &budget) && budget < 0) {
        clan_RecallAway(data, location);
    }
    const std::vector<army*> armies = HomeArmies(location);
    for (const army* a : armies)
        if (a->order == ARMY_AT_HOME) return;
    for (army* a : armies) {
        if (a->order != ARMY_IDLE) continue;
        a->order = ARMY_AT_HOME;
        // A guard needs no leader: he is free again, though the army
        // still names him.
        if (a->leader)
            if (leaders_type* l = leader_Get(a->leader - 1)) l->army = nullptr;
    }
}

// ---- spending a surplus ----------------------------------------------------

void clan_BuildArmies(CClanData* data, loc_eco* location, int32_t* budget) {
    CKernelPin pinData(data), pinLocation(location);
    const int garrisons = loc_CountGarrisonArmies(location);
    clan_SetArmyLimits(data);
    for (army* a : HomeArmies(location))
        if (army_IsAtHome(a) && army_CountTroops(a) < data->maxTroops) clan_FillArmy(data, a, budget);
    const CArmyReferenceList* list = clan_ArmyList(data->clan);
    // Only a clan short of its armies raises more: one over its limit (its
    // posture lowered it) would otherwise raise at every location and turn.
    if (*budget > 0 && list && list->Count() < data->maxArmies) {
        if (garrisons == 0) clan_RaiseArmy(data, location, budget);
        clan_RaiseArmyOrDrop(data, location, budget);
    }
    clan_DisbandEmptyArmies(data, location);
}

void clan_Recruit(CClanData* data, army* a, int weapon, int e2, int e3, int32_t* budget) {
    if (!Affordable(*budget) || !a) return;
    if (!clan_CanCombine(weapon, e2) || !clan_CanCombine(weapon, e3)) return;
    loc_eco* home = a->home;
    int items[3];
    int given = 0;
    for (int index : {weapon, e2, e3})
        if (index >= 0 && index < kItems) items[given++] = index;
    const bool engine = weapon >= kEngineFirst && weapon <= kEngineLast;
    // Men come from the idle people, each with one of every item given;
    // the last person stays.
    int available = loc_PeopleFree(home);
    for (int k = 0; k < given; ++k) {
        const int store = StoreOf(home, items[k]);
        if (store <= 0) return;
        available = std::min(available, store);
    }
    int left = num_TruncToInt(std::min(double(available), double(*budget) * kRecruitsPerUnit));
    if (engine) left = std::min(left, 1);
    if (left <= 0 || army_CountTroops(a) >= data->maxTroops) return;
    const int type = clan_TroopTypeOf(weapon);
    const int code2 = clan_EquipCode2(e2), code3 = clan_EquipCode3(e3);
    const auto room = [&] { return data->maxTroops - army_CountTroops(a); };

    if (weapon >= 0 && weapon < kEngineFirst) {
        for (army_TroopSlot& s : a->slots) {
            if (s.men < 1 || s.men >= kSlotMen || s.troopType != type || s.defenceCode != code2 ||
                s.armourCode != code3)
                continue;
            const int e = std::min({kSlotMen - s.men, left, room()});
            s.rank = float(s.men) * s.rank / float(s.men + e);
            s.men = num_Narrow<int16_t>(s.men + e);
            TakeFromStores(home, items, given, e);
            *budget = Moved(*budget, -double(e) * kRecruitCost);
            LeavePeople(home, e);
            left -= e;
            if (left <= 0 || !Affordable(*budget) || room() <= 0) return;
        }
    }
    for (army_TroopSlot& s : a->slots) {
        if (!Affordable(*budget) || left <= 0 || room() <= 0) return;
        if (s.men != 0) continue;
        const int d = std::min({left, engine ? 1 : kSlotMen, room()});
        s = army_TroopSlot{};
        s.men = num_Narrow<int16_t>(d);
        s.troopType = num_Narrow<uint8_t>(type);
        s.defenceCode = code2;
        s.armourCode = code3;
        TakeFromStores(home, items, given, d);
        *budget = Moved(*budget, -double(d) * kRecruitCost);
        // An engine is hauled by the army's fighting men (four to each, as
        // the fill asks): it takes nobody from home, as none goes back there
        // when the army is disbanded.
        if (!engine) LeavePeople(home, d);
        left -= d;
    }
}

void clan_FillArmy(CClanData* data, army* a, int32_t* budget) { Fill(data, a, budget); }

void clan_RaiseArmy(CClanData* data, loc_eco* location, int32_t* budget) {
    CKernelPin pinData(data), pinLocation(location);
    army* a = new army(location);
    CKernelPin pinArmy(a);
    const int start = num_TruncToInt(crand_Fraction() * 14.0);
    for (int w = start; *budget != 0;) {
        RecruitFullCombinations(data, a, w, budget);
        clan_Recruit(data, a, w, -1, -1, budget);
        w = (w + 1) % (kWeaponLast + 1);
        if (w == start) break;
    }
    clan_Recruit(data, a, -1, -1, -1, budget);
}

void clan_RaiseArmyOrDrop(CClanData* data, loc_eco* location, int32_t* budget) {
    CKernelPin pinData(data), pinLocation(location);
    army* a = new army(location);
    a->order = ARMY_IDLE;
    Fill(data, a, budget);
    if (army_CountTroops(a) == 0) delete a;
}

void clan_DisbandEmptyArmies(CClanData*, loc_eco* location) {
    for (army* a : HomeArmies(location))
        if (army_IsAtHome(a) && army_FightingMen(a) == 0) Disband(a, location);
}

// ---- recovering a deficit --------------------------------------------------

int clan_AddOrder12Men(CClanData*, loc_eco* location, int32_t* budget) {
    for (const army* a : HomeArmies(location)) {
        if (a->order != ARMY_TRAINING) continue;
        *budget += num_TruncToInt(double(army_CountTroops(a)) * kTrainingRefund);
        if (*budget > 0) return 1;
    }
    return 0;
}

int clan_ShrinkArmies(CClanData*, loc_eco* location, int32_t* budget) {
    for (army* a : HomeArmies(location)) {
        if (*budget >= 0) return 1;
        if (!army_IsAtHome(a) || a->order == ARMY_AT_HOME) continue;
        const double perMan = a->order == ARMY_TRAINING ? kTrainingWorth : kRecruitCost;
        int32_t worth = 0;
        for (const army_TroopSlot& s : a->slots) worth = Moved(worth, double(s.men) * perMan);
        if (worth < -*budget) {
            Disband(a, location);
            *budget += worth;
        } else {
            // Men let go slot by slot until the deficit is made good.
            for (army_TroopSlot& s : a->slots) {
                const double saved = double(s.men) * kRecruitCost;
                if (saved < -double(*budget)) {
                    SendHome(location, s, s.men);
                    s = army_TroopSlot{};
                    *budget = Moved(*budget, saved);
                } else {
                    const int dismissed = num_TruncToInt(std::ceil(-double(*budget) * kRecruitsPerUnit));
                    SendHome(location, s, dismissed);
                    *budget = 0;
                    break;
                }
            }
        }
    }
    return *budget >= 0 ? 1 : 0;
}

void clan_RecallAway(CClanData* data, loc_eco* location) {
    CKernelPin pinData(data), pinLocation(location);
    army* a = location->armyRing;
    for (int k = 0, count = location->armyCount; a && k < count; ++k) {
        army* following = a->next;
        const CKernelPin pinArmy(a), pinNext(following);
        if (!army_IsAtHome(a)) army_Recall(a);
        a = following;
    }
}

// ---- the attack plan -------------------------------------------------------

int CClanData::AvailableTroops() {
    int men = 0;
    for (const army* a : ClanArmies(clan))
        if (ReadyToMarch(a)) men += army_CountTroops(a);
    return men;
}

int CClanData::PlanAttack(int target) {
    CKernelPin pinThis(this);
    const int avail = AvailableTroops();
    const CClanLocationsList* own = clan_LocationList(clan);
    const CClanLocationsList* theirs = clan_LocationList(target);
    if (!theirs) return 0;
    const loc_eco* prices = own && own->head ? own->head->location : nullptr;
    loc_eco* choice = nullptr;
    float best = 0.0f;
    int need = 0;
    for (const CLocationReference* r = theirs->head; r; r = r->next) {
        loc_eco* l = r->location;
        const territory_record* t = territory_Get(l->territory);
        if (!t || !t->seenBy[clan]) continue;
        if (clan_HasSpyAt(clan, l)) {
            const float score = loc_Worth(l, prices);
            if (score > best && need < avail) {
                choice = l;
                best = score;
                need = loc_CountGarrisonTroops(l);
            }
        } else if (crand_Fraction() > double(reviewPeriod) - 0.99) {
            choice = l;
            best = kSpyUnseenScore;
            need = kSpyUnseenNeed;
        }
    }
    return choice ? LaunchAttack(choice, avail, need) : 0;
}

int CClanData::LaunchAttack(loc_eco* location, int avail, int need) {
    CKernelPin pinThis(this), pinLocation(location);
    const int target = need + num_TruncToInt(crand_Fraction() * double(avail - need));
    std::vector<army*> taken;
    int men = 0;
    for (army* a : ClanArmies(clan)) {
        if (!ReadyToMarch(a) || double(army_CountTroops(a)) <= double(maxTroops) * 0.5) continue;
        taken.push_back(a);
        men += army_CountTroops(a);
        if (men > target || int(taken.size()) >= kMostAttackers) break;
    }
    // Short of the target's garrison the clan attacks only on a long
    // review period's gamble.
    if (men <= need && double(reviewPeriod) >= crand_Fraction()) return 0;
    std::deque<CKernelPin> pins;
    for (army* a : taken) pins.emplace_back(a);
    for (army* a : taken) army_GiveOrder(a, location->mapX, location->mapY, location, ARMY_ATTACK);
    return 1;
}
