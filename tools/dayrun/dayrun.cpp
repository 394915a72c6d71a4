// dayrun.cpp -- the headless days and the invariants checked after each.
#include "tools/dayrun/dayrun.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_object.h"
#include "kernel/random.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/scout.h"
#include "strategy/sim/spy.h"
#include "game/strat_boot.h"
#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/census.h"
#include "strategy/sim/clan_armies.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/eco_population.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {

constexpr float kSecondsPerDay = 86400.0f;
constexpr int kDaysPerYear = 365;
// How closely a location's change of population must match its terms.
constexpr double kPopulationSlack = 1e-3;
// How closely the land weights must sum to 1.
constexpr double kWeightSlack = 1e-4;
constexpr float kMostCover = 0.999f;
constexpr int kMostLocationsInATerritory = 4;

int gDaysRun = 0;
int gStartLocations = 0;
uint32_t gStartSeconds = 0;
int gStartYear = 0;

// Each location as it was before the day, by serial: serials stay put when
// the heap moves the records.
struct Before {
    float population;
    int agentLevels;
};
std::map<int, Before> gBefore;
// The people in locations and the men in armies before the day.
double gCensusBefore = 0;
// Of the last day: agents trained, locations founded and given up.
int gTrained = 0;
int gFounded = 0;
int gAbandoned = 0;
// The texts of the pages the last day posted for the player.
std::vector<std::string> gPageTexts;
std::vector<dayRun_Page> gPages;
// Of the last day: the battle questions answered.
int gBattleQuestions = 0;
// A page's answers run at most this many rounds (an answer may post).
constexpr int kMostPageRounds = 4;
// The battle list's passes after a day: one question each.
constexpr int kMostBattlePasses = 64;
// The kind of the page that asks what to do with a caught messenger.
constexpr int kMessengerCaughtKind = 53;

int AgentLevels(const loc_eco* l) {
    int sum = 0;
    for (uint8_t level : l->agentLevel) sum += level;
    return sum;
}

// Each location of the ring in turn, from the current one, at most once
// round.  The visit must not allocate: the records stay where they are.
template <class Visit>
void EachLocation(Visit&& visit) {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return;
    loc_eco* l = start;
    int n = 0;
    do {
        visit(l);
        l = l->next;
    } while (l && l != start && ++n < gStrat.locationCount);
}

// Levels a location gained by training: agents counted back in or lost
// abroad change them too.
int Trained(const loc_eco* l, const Before& before) {
    return AgentLevels(l) - before.agentLevels - agentLevels_Changed(l);
}

// The people in locations and the men of their armies, wherever these are.
double Census() {
    double people = 0;
    EachLocation([&](const loc_eco* l) {
        people += double(l->population);
        const army* a = l->armyRing;
        for (int k = 0; a && k < l->armyCount; ++k, a = a->next) people += census_ArmyMen(a);
    });
    return people;
}

void TakeBefore() {
    gBefore.clear();
    census_Reset();
    gCensusBefore = Census();
    clan_ResetPeopleMoved();
    agentLevels_Reset();
    EachLocation([](const loc_eco* l) { gBefore[l->serial] = Before{l->population, AgentLevels(l)}; });
}

// What the day did that the records do not keep: agents trained, locations
// founded and given up.
void CountTheDay() {
    gTrained = 0;
    gFounded = 0;
    size_t kept = 0;
    EachLocation([&](const loc_eco* l) {
        auto b = gBefore.find(l->serial);
        if (b == gBefore.end()) {
            ++gFounded;
        } else {
            gTrained += Trained(l, b->second);
            ++kept;
        }
    });
    gAbandoned = int(gBefore.size() - kept);
}

void SumTotals(dayRun_Totals* t) {
    *t = dayRun_Totals{};
    t->locations = gStrat.locationCount;
    t->trained = gTrained;
    t->founded = gFounded;
    t->abandoned = gAbandoned;
    t->caravans = gCaravans.count;
    t->battleQuestions = gBattleQuestions;
    t->day = num_TruncToInt(gCalendar.dayOfYear);
    t->year = gCalendar.year;
    EachLocation([&](const loc_eco* l) {
        t->population += double(l->population);
        t->births += double(l->births);
        t->deaths += double(l->deaths);
        t->immigrants += double(l->immigrants);
        t->emigrants += double(l->emigrants);
        t->food += double(l->foodTotal);
        t->money += double(l->money);
        t->spoilage += double(l->spoilage);
        if (l->plagueDays != 0) ++t->plague;
    });
}

// ---- Invariants -----------------------------------------------------------

struct FloatField {
    const char* name;
    float loc_eco::*field;
};
const FloatField kFloatFields[] = {
    {"populationShown", &loc_eco::populationShown}, {"population", &loc_eco::population},
    {"births", &loc_eco::births}, {"deaths", &loc_eco::deaths}, {"immigrants", &loc_eco::immigrants},
    {"emigrants", &loc_eco::emigrants}, {"morale", &loc_eco::morale}, {"hunger", &loc_eco::hunger},
    {"dietImbalance", &loc_eco::dietImbalance}, {"health", &loc_eco::health}, {"cover1", &loc_eco::cover1},
    {"clothing", &loc_eco::clothing}, {"plagueExposure", &loc_eco::plagueExposure},
    {"plagueStrength", &loc_eco::plagueStrength}, {"money", &loc_eco::money},
    {"incomeRate", &loc_eco::incomeRate}, {"builderExp", &loc_eco::builderExp},
    {"farmerExp", &loc_eco::farmerExp}, {"quarrymanExp", &loc_eco::quarrymanExp},
    {"foresterExp", &loc_eco::foresterExp}, {"minerExp", &loc_eco::minerExp},
    {"bakerExp", &loc_eco::bakerExp}, {"armourerExp", &loc_eco::armourerExp},
    {"tailorExp", &loc_eco::tailorExp}, {"jewellerExp", &loc_eco::jewellerExp},
    {"landInUse", &loc_eco::landInUse}, {"landWeightSum", &loc_eco::landWeightSum},
    {"buildingBuilders", &loc_eco::buildingBuilders}, {"partBuilders", &loc_eco::partBuilders},
    {"pastureNeed", &loc_eco::pastureNeed}, {"foodTotal", &loc_eco::foodTotal},
    {"rationSize", &loc_eco::rationSize}, {"rationReceived", &loc_eco::rationReceived},
    {"landEfficiency", &loc_eco::landEfficiency}, {"builderShare", &loc_eco::builderShare},
    {"taxRate", &loc_eco::taxRate}, {"clanValueC", &loc_eco::clanValueC},
    {"clanValueB", &loc_eco::clanValueB}, {"spoilage", &loc_eco::spoilage},
};
const FloatField kExperienceFields[] = {
    {"builderExp", &loc_eco::builderExp}, {"farmerExp", &loc_eco::farmerExp},
    {"quarrymanExp", &loc_eco::quarrymanExp}, {"foresterExp", &loc_eco::foresterExp},
    {"minerExp", &loc_eco::minerExp}, {"bakerExp", &loc_eco::bakerExp},
    {"armourerExp", &loc_eco::armourerExp}, {"tailorExp", &loc_eco::tailorExp},
    {"jewellerExp", &loc_eco::jewellerExp},
};
const FloatField kShareFields[] = {
    {"hunger", &loc_eco::hunger}, {"health", &loc_eco::health}, {"morale", &loc_eco::morale},
    {"dietImbalance", &loc_eco::dietImbalance}, {"clothing", &loc_eco::clothing},
};
// Goods that never go below 0; the rest (timber, the crafts' and builders'
// inputs) may run into debt, but stay numbers.
const int kNeverNegative[] = {5, 6, 7, 14, 15, 16, 17, 18, 19, 20};

class Checker {
public:
    explicit Checker(dayRun_Fault* fault) : mFault(fault) {}

    bool Location(const loc_eco* l) {
        mLocation = l;
        for (const FloatField& f : kFloatFields) Finite(f.name, l->*f.field);
        for (int g = 0; g < GOODS_COUNT; ++g) Finite(Indexed("goods", g), *loc_StockField(l, g));
        for (int g = 0; g < GOODS_COUNT; ++g) {
            Finite(Indexed("price", g), l->prices[g].current);
            Finite(Indexed("pendingPrice", g), l->prices[g].pending);
        }
        for (int i = 0; i < LOC_AGENT_KINDS; ++i) Finite(Indexed("agentProgress", i), l->agentProgress[i]);
        for (int i = 0; i < LOC_LAND_WEIGHTS; ++i) Finite(Indexed("landWeights", i), l->landWeights[i]);
        for (int i = 0; i < FORECAST_SERIES_COUNT; ++i) {
            Finite(Indexed("yearChange", i), l->yearChange[i]);
            Finite(Indexed("shortage", i), l->shortages[i].amount);
        }
        for (int i = 0; i < LOC_RECIPES; ++i) Finite(Indexed("recipeFactors", i), l->recipeFactors[i]);

        Check(l->population >= ECO_POPULATION_MIN && l->population <= ECO_POPULATION_MAX, "population",
              l->population);
        int sum = 0;
        for (int j = 0; j < JOB_COUNT; ++j) {
            Check(l->jobs[j] >= 0, Indexed("jobs", j), l->jobs[j]);
            sum += l->jobs[j];
        }
        Check(sum == num_TruncToInt(l->population), "jobs", sum, [&] { return "sum, people " + Number(l->population); });
        for (const FloatField& f : kShareFields) Check(l->*f.field >= 0.0f && l->*f.field <= 1.0f, f.name, l->*f.field);
        for (int g : kNeverNegative) Check(*loc_StockField(l, g) >= 0.0f, Indexed("goods", g), *loc_StockField(l, g));
        for (int g = 0; g < GOODS_COUNT; ++g) Check(l->offered[g] >= 0, Indexed("offered", g), l->offered[g]);
        for (int g = GOODS_EQUIPMENT_FIRST; g <= GOODS_EQUIPMENT_LAST; ++g)
            Check(*loc_StockField(l, g) >= 0.0f, Indexed("goods", g), *loc_StockField(l, g));
        const float food = l->stock17 + l->stock18 + l->stock19 + l->stock20;
        Check(l->foodTotal == food, "foodTotal", l->foodTotal, [&] { return "goods 17 to 20 hold " + Number(food); });
        PopulationChange(l);
        Shares(l);
        Buildings(l);
        Land(l);
        return Ok();
    }

    bool Ok() const { return mFault->field.empty(); }
    // A location's people were held at a bound today.
    bool Clamped() const { return mClamped; }

private:
    // Values come as the location's float fields and as double or integer
    // sums alike, all printed in double precision.
    template <typename T>
    static std::string Number(T v) {
        char text[64];
        snprintf(text, sizeof text, "%.9g", double(v));
        return text;
    }

    // A field's name with its index, spelt out only when its check fails:
    // a day checks thousands of fields, and every one that holds must cost
    // no more than its comparison.
    struct IndexedName {
        const char* name;
        int index;
    };
    static IndexedName Indexed(const char* name, int i) { return {name, i}; }
    static std::string Name(const char* name) { return name; }
    static std::string Name(const std::string& name) { return name; }
    static std::string Name(const IndexedName& n) { return std::string(n.name) + "[" + std::to_string(n.index) + "]"; }
    // A name with a number run on, as the category totals are called.
    struct NumberedName {
        const char* name;
        int number;
    };
    static std::string Name(const NumberedName& n) { return n.name + std::to_string(n.number); }
    // "N in the ring", the note of a count that is not its ring's walk.
    static auto InTheRing(int walked) {
        return [walked] { return std::to_string(walked) + " in the ring"; };
    }
    // The note too is made only for a fault: a callable that makes it.
    struct NoNote {
        std::string operator()() const { return {}; }
    };

    template <typename Field, typename T, typename Note = NoNote>
    void Check(bool holds, const Field& field, T value, const Note& note = Note{}) {
        if (holds || !Ok()) return;
        mFault->location = mLocation->name;
        mFault->field = Name(field);
        const std::string text = note();
        mFault->detail = Number(value) + (text.empty() ? "" : " (" + text + ")");
    }
    template <typename Field>
    void Finite(const Field& field, float value) { Check(std::isfinite(value), field, double(value)); }

    // The change of the day is its terms, less the agents it trained and
    // the people it sent to found a location (which starts with them, just
    // before its founder in the ring), unless the bounds held it.
    void PopulationChange(const loc_eco* l) {
        auto before = gBefore.find(l->serial);
        if (before == gBefore.end()) {
            Check(l->population >= 1.0f && l->population == std::trunc(l->population), "population",
                  l->population, [] { return std::string("a founded location's people"); });
            return;
        }
        double sent = 0;
        int founded = 0;
        for (const loc_eco* p = l->prev; p && p != l && !gBefore.count(p->serial) && founded < 8; p = p->prev) {
            // Less the survivors of a place given up today who joined it.
            sent += double(p->population) - clan_PeopleMoved(p);
            ++founded;
        }
        const int trained = Trained(l, before->second);
        Check(trained >= 0, "agentLevel", trained, [] { return std::string("levels gained"); });
        const double own = double(l->births) + double(l->immigrants) - double(l->deaths) -
                           double(l->emigrants) - trained - sent;
        const double moved = clan_PeopleMoved(l);
        const double terms = own + moved;
        const double from = double(before->second.population);
        const double unbounded = from + terms;
        const double change = double(l->population) - from;
        if (l->population == ECO_POPULATION_MIN && unbounded <= double(ECO_POPULATION_MIN) + kPopulationSlack) {
            mClamped = true;
            return;
        }
        if (l->population == ECO_POPULATION_MAX && unbounded >= double(ECO_POPULATION_MAX) - kPopulationSlack) {
            mClamped = true;
            return;
        }
        // The day's people step held the location at a bound, and men of
        // the clan's armies came home or left after it.
        const double stepped = from + own;
        const double bound = stepped <= double(ECO_POPULATION_MIN) ? double(ECO_POPULATION_MIN)
                             : stepped >= double(ECO_POPULATION_MAX) ? double(ECO_POPULATION_MAX)
                                                                    : stepped;
        if (moved != 0 && bound != stepped && std::fabs(double(l->population) - (bound + moved)) <= kPopulationSlack) {
            mClamped = true;
            return;
        }
        Check(std::fabs(change - terms) <= kPopulationSlack, "population", l->population,
              [&] { return "changed by " + Number(change) + ", terms " + Number(terms); });
    }

    // Skills stay shares, the housing share below 1, the land weights a
    // whole once the location has had its day.
    void Shares(const loc_eco* l) {
        for (const FloatField& f : kExperienceFields)
            Check(l->*f.field >= 0.0f && l->*f.field <= 1.0f, f.name, l->*f.field);
        Check(l->cover1 <= kMostCover, "cover1", l->cover1);
        if (!gBefore.count(l->serial)) return;
        double sum = 0;
        for (float w : l->landWeights) sum += double(w);
        Check(std::fabs(sum - 1.0) <= kWeightSlack, "landWeights", sum, [] { return std::string("their sum"); });
    }

    // The category totals are the sums over the building ring.
    void Buildings(const loc_eco* l) {
        constexpr int kCategories[] = {BCAT_1, BCAT_4, BCAT_16, BCAT_32, BCAT_64};
        int built[5] = {}, planned[5] = {}, counted[5] = {};
        int walked = 0;
        if (const loc_building* first = l->buildingRing) {
            const loc_building* b = first;
            do {
                ++walked;
                // A building's amounts as loc_BuildingAmount gives them, its
                // type looked up once for the five categories.
                const strat_BuildingType* bt = strat_BuildingTypeOf(b->type);
                for (int c = 0; c < 5; ++c) {
                    const int amount =
                        bt && (bt->categories & kCategories[c]) ? bcat_Amount(kCategories[c], bt->capacity) : 0;
                    if (b->complete == 1) {
                        built[c] += amount;
                        counted[c] += amount ? 1 : 0;
                    } else {
                        planned[c] += amount;
                    }
                }
                b = b->next;
            } while (b && b != first && walked <= l->buildingCount);
        }
        Check(walked == l->buildingCount, "buildingCount", l->buildingCount, InTheRing(walked));
        loc_eco* record = const_cast<loc_eco*>(l);
        for (int c = 0; c < 5; ++c) {
            loc_CategoryTotals totals;
            if (!loc_CategoryTotalsOf(record, kCategories[c], &totals)) continue;
            const int cat = kCategories[c];
            Check(*totals.built == built[c], NumberedName{"built", cat}, *totals.built, InTheRing(built[c]));
            Check(*totals.planned == planned[c], NumberedName{"planned", cat}, *totals.planned, InTheRing(planned[c]));
            Check(*totals.count == counted[c], NumberedName{"count", cat}, *totals.count, InTheRing(counted[c]));
        }
    }

    // The land counts are the land ring's walk.
    void Land(const loc_eco* l) {
        int byKind[LAND_KIND_COUNT] = {};
        int walked = 0;
        if (const unit_of_worked_land* first = l->landRing) {
            const unit_of_worked_land* u = first;
            do {
                ++walked;
                if (u->kind < LAND_KIND_COUNT) ++byKind[u->kind];
                u = u->next;
            } while (u && u != first && walked <= l->landUnitCount);
        }
        Check(walked == l->landUnitCount, "landUnitCount", l->landUnitCount, InTheRing(walked));
        for (int k = 0; k < LAND_KIND_COUNT; ++k)
            Check(byKind[k] == l->landUnitsByKind[k], Indexed("landUnitsByKind", k), l->landUnitsByKind[k],
                  InTheRing(byKind[k]));
    }

    dayRun_Fault* mFault;
    const loc_eco* mLocation = nullptr;
    bool mClamped = false;
};

// The caravan ring: its count is its walk, every caravan sits in its own
// home's list of sent caravans and in no other list, and every node of
// those lists is a caravan of the ring; where it is heading is a location of
// the world or none (one that went is forgotten, not kept as a freed record).
bool CheckCaravans(dayRun_Fault* fault) {
    auto broken = [&](const std::string& where, const std::string& field, const std::string& detail) {
        fault->location = where;
        fault->field = field;
        fault->detail = detail;
        return false;
    };
    std::map<const caravan*, int> inRing;
    const caravan* c = gCaravans.head;
    int walked = 0;
    if (c) {
        do {
            inRing[c] = 0;
            c = c->next;
        } while (c && c != gCaravans.head && ++walked <= gCaravans.count);
        ++walked;
    }
    if (walked != gCaravans.count || (gCaravans.count == 0) != (gCaravans.head == nullptr))
        return broken("caravans", "count", std::to_string(gCaravans.count) + " (" + std::to_string(walked) +
                                                " in the ring)");
    bool ok = true;
    std::set<const loc_eco*> locations;
    EachLocation([&](const loc_eco* l) { locations.insert(l); });
    for (const auto& [caravanRecord, lists] : inRing)
        if (ok && caravanRecord->destination && !locations.count(caravanRecord->destination))
            ok = broken(caravanRecord->home ? caravanRecord->home->name : "none", "caravan destination",
                        "a location no longer in the world");
    EachLocation([&](const loc_eco* l) {
        const sent_caravans* node = l->sentCaravans;
        int n = 0;
        for (; node && n < l->sentCaravanCount + 1; node = node->next) {
            ++n;
            auto found = inRing.find(node->sent);
            if (ok && (found == inRing.end() || node->home != l || node->sent->home != l))
                ok = broken(l->name, "sentCaravans", "a node of no caravan of this home");
            if (found != inRing.end()) ++found->second;
            if (node->next == l->sentCaravans) break;
        }
        if (ok && n != l->sentCaravanCount)
            ok = broken(l->name, "sentCaravanCount",
                        std::to_string(l->sentCaravanCount) + " (" + std::to_string(n) + " in the list)");
    });
    for (const auto& [caravanRecord, lists] : inRing)
        if (ok && lists != 1)
            ok = broken(caravanRecord->home ? caravanRecord->home->name : "none", "caravan",
                        "in " + std::to_string(lists) + " home lists");
    return ok;
}

// Every army once in its home's ring and once in its clan's list, each
// count its walk; no slot over its men; a speed above 0.
bool CheckArmies(dayRun_Fault* fault) {
    auto broken = [&](const std::string& where, const std::string& field, const std::string& detail) {
        fault->location = where;
        fault->field = field;
        fault->detail = detail;
        return false;
    };
    std::map<const army*, int> inRings;
    bool ok = true;
    EachLocation([&](const loc_eco* l) {
        if (!ok) return;
        int walked = 0;
        if (const army* first = l->armyRing) {
            const army* a = first;
            do {
                ++walked;
                ++inRings[a];
                if (a->home != l) ok = broken(l->name, "armyRing", "an army of another home");
                a = a->next;
            } while (a && a != first && walked <= l->armyCount);
        }
        if (ok && walked != l->armyCount)
            ok = broken(l->name, "armyCount", std::to_string(l->armyCount) + " (" + std::to_string(walked) +
                                                  " in the ring)");
    });
    if (!ok) return false;
    std::map<const army*, int> inLists;
    for (int clan = 0; clan <= CLAN_LAST && ok; ++clan) {
        const CArmyReferenceList* list = clan_ArmyList(clan);
        if (!list) continue;
        int walked = 0;
        for (const CArmyReference* r = list->head; r && walked <= int(inRings.size()); r = r->next) {
            ++walked;
            ++inLists[r->armyRecord];
            if (ok && (!r->armyRecord || r->armyRecord->clan != clan)) {
                const army* a = r->armyRecord;
                std::string what = "an army of another clan";
                if (a)
                    what += " (of clan " + std::to_string(a->clan) + ", home " +
                            (a->home ? std::string(a->home->name) + " of clan " + std::to_string(a->home->clan)
                                     : std::string("none")) +
                            ", order " + std::to_string(a->order) + ")";
                ok = broken("clan " + std::to_string(clan), "armies", what);
            }
        }
        if (ok && walked != list->Count())
            ok = broken("clan " + std::to_string(clan), "armies",
                        std::to_string(list->Count()) + " (" + std::to_string(walked) + " in the list)");
    }
    for (const auto& [a, rings] : inRings) {
        if (!ok) break;
        const std::string where = a->home ? a->home->name : "none";
        const int lists = inLists.count(a) ? inLists[a] : 0;
        if (rings != 1) ok = broken(where, "army", "in " + std::to_string(rings) + " home rings");
        else if (lists != 1) ok = broken(where, "army", "in " + std::to_string(lists) + " clan lists");
        else if (!(a->speed > 0.0f)) ok = broken(where, "army speed", std::to_string(a->speed));
        for (int s = 0; ok && s < ARMY_SLOTS; ++s)
            if (a->slots[s].men < 0 || a->slots[s].men > ARMY_MAX_MEN_PER_SLOT)
                ok = broken(where, "army slot " + std::to_string(s), std::to_string(a->slots[s].men) + " men");
    }
    // A leader leads one army at most, and none from a prison.
    std::map<int, const army*> led;
    for (const auto& [a, rings] : inRings) {
        if (!ok) break;
        if (!a->leader) continue;
        const std::string where = a->home ? a->home->name : "none";
        const leaders_type* l = leader_Get(a->leader - 1);
        if (l && l->heldAt)
            ok = broken(where, "army leader", "leader " + std::to_string(a->leader) + " is held at " + l->heldAt->name);
        else if (!led.emplace(a->leader, a).second)
            ok = broken(where, "army leader", "leader " + std::to_string(a->leader) + " leads another army too");
    }
    if (ok && inLists.size() != inRings.size())
        ok = broken("armies", "clan lists", std::to_string(inLists.size()) + " armies listed, " +
                                                std::to_string(inRings.size()) + " in the rings");
    // A location's armies present are live armies, each bound for it.
    EachLocation([&](const loc_eco* l) {
        int walked = 0;
        for (const CArmyReference* r = l->armiesPresent.head; ok && r && walked <= int(inRings.size()); r = r->next) {
            ++walked;
            if (!inRings.count(r->armyRecord)) ok = broken(l->name, "armiesPresent", "an army that is gone");
            else if (r->armyRecord->targetLocation != l)
                ok = broken(l->name, "armiesPresent",
                            "an army bound elsewhere (home " + std::string(r->armyRecord->home->name) + ", order " +
                                std::to_string(r->armyRecord->order) + ")");
        }
    });
    return ok;
}

// Each computer clan outside the turn table has exactly one attack and one raid
// pending; the player's clan and the turn table's have none.
// The day's battles are all decided or waiting on no one, and no side of a
// battle names an army that is gone.
bool CheckBattles(dayRun_Fault* fault) {
    fault->location = "battles";
    if (gBattleList.busy) {
        fault->field = "busy";
        fault->detail = "set at the day's end";
        return false;
    }
    std::set<const army*> live;
    EachLocation([&](const loc_eco* l) {
        const army* a = l->armyRing;
        for (int k = 0; a && k < l->armyCount; ++k, a = a->next) live.insert(a);
    });
    int n = 0;
    for (const CBattle* b = gBattleList.GetHead(); b && n <= kMostBattlePasses * 16; b = b->next, ++n)
        for (const CArmyReferenceList* side : {&b->attackers, &b->defenders})
            for (const CArmyReference* r = side->head; r; r = r->next)
                if (!live.count(r->armyRecord)) {
                    fault->field = side == &b->attackers ? "attackers" : "defenders";
                    fault->detail = "an army that is gone, battle " + std::to_string(n);
                    return false;
                }
    fault->location.clear();
    return true;
}

bool CheckEvents(dayRun_Fault* fault) {
    std::map<int, int> attacks, raids;
    int walked = 0;
    for (const CRMEvent* e = gEventList.head; e && walked <= gEventList.Count(); e = e->next) {
        ++walked;
        if (dynamic_cast<const CAttack*>(e)) ++attacks[e->clan];
        if (dynamic_cast<const CRaid*>(e)) ++raids[e->clan];
    }
    fault->location = "events";
    if (walked != gEventList.Count()) {
        fault->field = "count";
        fault->detail = std::to_string(gEventList.Count()) + " (" + std::to_string(walked) + " in the queue)";
        return false;
    }
    for (int clan = clan_CampaignFirst(); clan <= clan_CampaignLast(); ++clan) {
        const CClanData* data = clan_Data(clan);
        const bool live = !data || data->active;
        const bool computer = live && !clan_InTurnTable(clan) && clan != gStrat.currentClan;
        for (auto& [kind, pending] : {std::pair<const char*, std::map<int, int>&>{"attacks", attacks}, {"raids", raids}}) {
            const int n = pending.count(clan) ? pending[clan] : 0;
            if (n != (computer ? 1 : 0)) {
                fault->field = std::string(kind) + " of clan " + std::to_string(clan);
                fault->detail = std::to_string(n);
                return false;
            }
        }
    }
    fault->location.clear();
    return true;
}

// Relations stay real and inside -3..1; a destroyed clan is inactive, at
// -3 from every other clan, owns nothing, and is not in the turn table; the
// live count is the number of active clans.
bool CheckClans(dayRun_Fault* fault) {
    auto broken = [&](int clan, const std::string& field, const std::string& detail) {
        fault->location = "clan " + std::to_string(clan);
        fault->field = field;
        fault->detail = detail;
        return false;
    };
    if (!gClanDataTable) return broken(0, "data", "no table");
    int active = 0;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) {
        const CClanData* data = clan_Data(c);
        if (!data) return broken(c, "data", "missing");
        if (data->active) ++active;
        const clan_record* r = clan_Get(c);
        for (int k = CLAN_FIRST; r && k <= CLAN_LAST; ++k) {
            const float v = r->relation[k - 1];
            if (!std::isfinite(v) || v < RELATION_DESTROYED || v > 1.0f)
                return broken(c, "relation toward " + std::to_string(k), std::to_string(v));
        }
        if (data->active) continue;
        for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) {
            const clan_record* o = clan_Get(k);
            if (k != c && o && o->relation[c - 1] != RELATION_DESTROYED)
                return broken(c, "relation of clan " + std::to_string(k), std::to_string(o->relation[c - 1]));
        }
        const CClanLocationsList* locations = clan_LocationList(c);
        if (locations && locations->head) return broken(c, "locations", "a destroyed clan's");
        const CArmyReferenceList* armies = clan_ArmyList(c);
        if (armies && armies->head) return broken(c, "armies", "a destroyed clan's");
        if (clan_InTurnTable(c)) return broken(c, "turn table", "a destroyed clan's");
    }
    if (active != gClanLiveCount)
        return broken(0, "live count", std::to_string(gClanLiveCount) + " (" + std::to_string(active) + " active)");
    // Every location of the ring sits once in its own clan's list and in no
    // other; every reference names a location of the ring.
    std::set<const loc_eco*> ring;
    EachLocation([&](const loc_eco* l) { ring.insert(l); });
    std::map<const loc_eco*, int> listedIn;
    constexpr int kMostReferences = 1 << 16;
    for (int c = 0; c <= CLAN_LAST; ++c) {
        const CClanLocationsList* list = clan_LocationList(c);
        int n = 0;
        for (const CLocationReference* r = list ? list->head : nullptr; r; r = r->next) {
            if (++n > kMostReferences) return broken(c, "locations", "the list does not end");
            if (!ring.count(r->location)) return broken(c, "locations", "a reference to no location of the ring");
            if (!listedIn.emplace(r->location, c).second)
                return broken(c, "location " + std::string(r->location->name), "also in clan " +
                                                                                   std::to_string(listedIn[r->location]) + "'s list");
            if (r->location->clan != c)
                return broken(c, "location " + std::string(r->location->name),
                              "of clan " + std::to_string(r->location->clan) + " in this list");
        }
    }
    for (const loc_eco* l : ring)
        if (!listedIn.count(l)) return broken(l->clan, "location " + std::string(l->name), "in no clan's list");
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) {
        const clan_record* r = clan_Get(c);
        const CClanLocationsList* list = clan_LocationList(c);
        if (r && list && r->locationCount != list->Count())
            return broken(c, "locationCount", std::to_string(r->locationCount) + " (" + std::to_string(list->Count()) + " in its list)");
    }
    fault->location.clear();
    return true;
}

// Every scout, spy and messenger sits in exactly one clan's list, linked
// both ways, and is that clan's; a travelling agent has a route, a scout or
// messenger at rest none; a travelling spy has a destination and no
// placement; a placed spy stands at a location of another clan.
bool CheckAgents(dayRun_Fault* fault) {
    auto broken = [&](int clan, const std::string& field, const std::string& detail) {
        fault->location = "clan " + std::to_string(clan);
        fault->field = field;
        fault->detail = detail;
        return false;
    };
    constexpr int kMostAgents = 1 << 16;
    std::set<const void*> seen;
    for (int c = 0; c <= CLAN_LAST; ++c) {
        const CClanData* d = clan_Data(c);
        if (!d) continue;
        const CScout* before = nullptr;
        int n = 0;
        for (const CScout* s = d->scouts.head; s; before = s, s = s->next) {
            if (++n > kMostAgents) return broken(c, "scouts", "the list does not end");
            if (!seen.insert(s).second) return broken(c, "scout", "in two lists");
            if (s->prev != before) return broken(c, "scout", "a broken back link");
            if (s->clan != c) return broken(c, "scout", "of clan " + std::to_string(s->clan));
            if (s->state == SCOUT_TRAVELLING && !s->route) return broken(c, "scout", "travelling without a route");
            if (s->state == SCOUT_AT_REST && s->route) return broken(c, "scout", "at rest with a route");
            if (s->state != SCOUT_AT_REST && s->state != SCOUT_TRAVELLING && s->state != SCOUT_EXPLORING)
                return broken(c, "scout", "state " + std::to_string(s->state));
        }
        if (d->scouts.tail != before) return broken(c, "scouts", "the tail is not the last");
        const CSpy* previous = nullptr;
        n = 0;
        for (const CSpy* s = d->spies.head; s; previous = s, s = s->next) {
            if (++n > kMostAgents) return broken(c, "spies", "the list does not end");
            if (!seen.insert(s).second) return broken(c, "spy", "in two lists");
            if (s->prev != previous) return broken(c, "spy", "a broken back link");
            if (s->clan != c) return broken(c, "spy", "of clan " + std::to_string(s->clan));
            if (s->state == SPY_TRAVELLING && (!s->route || !s->destination || s->placement))
                return broken(c, "spy", "travelling without a route or destination");
            if (s->state == SPY_PLACED && (!s->placement || s->placement->clan == c))
                return broken(c, "spy", "placed at no foreign location");
            if (s->state != SPY_IDLE && s->state != SPY_PLACED && s->state != SPY_TRAVELLING)
                return broken(c, "spy", "state " + std::to_string(s->state));
        }
        if (d->spies.tail != previous) return broken(c, "spies", "the tail is not the last");
        const CMessenger* last = nullptr;
        n = 0;
        for (const CMessenger* m = d->messengers.head; m; last = m, m = m->next) {
            if (++n > kMostAgents) return broken(c, "messengers", "the list does not end");
            if (!seen.insert(m).second) return broken(c, "messenger", "in two lists");
            if (m->prev != last) return broken(c, "messenger", "a broken back link");
            if (m->clan != c) return broken(c, "messenger", "of clan " + std::to_string(m->clan));
            if (m->state == MESSENGER_TRAVELLING && !m->route) return broken(c, "messenger", "travelling without a route");
            if (m->state == MESSENGER_AT_REST && m->route) return broken(c, "messenger", "at rest with a route");
        }
        if (d->messengers.tail != last) return broken(c, "messengers", "the tail is not the last");
    }
    fault->location.clear();
    return true;
}

// Each location's prisoners: the list walks to its count, names its own
// location as the captor, and every prisoner's leader is held right there.
bool CheckPrisoners(dayRun_Fault* fault) {
    bool ok = true;
    EachLocation([&](const loc_eco* l) {
        if (!ok) return;
        const CPrisonerList& list = l->prisoners;
        int walked = 0;
        for (const CPrisoner* p = list.head; p && ok; p = p->next) {
            if (++walked > list.count) break;
            const leaders_type* leader = p->leader;
            if (!leader || leader->heldAt != l) {
                fault->location = l->name;
                fault->field = "prisoner";
                fault->detail = leader ? "a leader held elsewhere" : "no leader";
                ok = false;
            }
        }
        if (ok && (walked != list.count || (list.count > 0 && list.location != l))) {
            fault->location = l->name;
            fault->field = "prisoners";
            fault->detail = std::to_string(list.count) + " (" + std::to_string(walked) + " in the list)";
            ok = false;
        }
    });
    if (ok) fault->location.clear();
    return ok;
}

// The pages queued now, answered by the policy; their texts are kept with
// the day's and the queue is emptied.
void AnswerPages() {
    int done = 0;
    for (int round = 0; round < kMostPageRounds && done < gEventQueue.count; ++round) {
        const int count = gEventQueue.count;
        for (; done < count; ++done) {
            event_type& page = gEventPages[done];
            gPageTexts.push_back(page.text);
            if (dayRun_IsBattlePage(page)) ++gBattleQuestions;
            const int32_t answer = dayRun_PolicyAnswer(page);
            gPages.push_back({page.category, page.kind, page.buttonSet, answer, page.text});
            if (page.callback) page.callback(answer, page.data);
        }
    }
    event_ResetQueue();
}

// The battle list as the strategic frames after the day would process it:
// each question asked is answered before the next pass.
void ProcessBattles() {
    for (int pass = 0; pass < kMostBattlePasses; ++pass) {
        gBattleList.Process();
        if (gEventQueue.count == 0) return;
        AnswerPages();
    }
}

// The census: the people in locations and the men in armies changed only
// by the named changes, each counted where it happened.
bool CheckCensus(dayRun_Fault* fault) {
    if (gBefore.empty()) return true;
    const double change = Census() - gCensusBefore;
    if (std::fabs(change - census_CountedAll()) <= kPopulationSlack * double(gStrat.locationCount)) return true;
    std::string counted;
    for (int k = 0; k < CENSUS_KINDS; ++k)
        counted += std::string(k ? ", " : "") + census_KindName(census_Kind(k)) + " " +
                   std::to_string(census_Counted(census_Kind(k)));
    fault->location = "world";
    fault->field = "census";
    fault->detail = "changed by " + std::to_string(change) + ", counted " + counted;
    return false;
}

}  // namespace

// The answer a player of fixed habits gives: every proposal accepted, every
// caught agent let go, every battle question left to the arithmetic (the
// fight pages' answer 1; the unopposed pages' answer 0 goes on without a
// fight).
int32_t dayRun_PolicyAnswer(const event_type& page) {
    if (page.callback == battle_AnswerAttack || page.callback == battle_AnswerDefend) return 1;
    const bool caught = page.category == 1 && (page.kind == SCOUT_CAUGHT_KIND || page.kind == kMessengerCaughtKind);
    return caught ? 1 : 0;
}

bool dayRun_IsBattlePage(const event_type& page) {
    return page.callback == battle_AnswerAttack || page.callback == battle_AnswerDefend ||
           page.callback == battle_AnswerUnopposed || page.callback == battle_AnswerUnguardedCaravan;
}

const std::vector<std::string>& dayRun_PageTexts() { return gPageTexts; }
const std::vector<dayRun_Page>& dayRun_Pages() { return gPages; }

void dayRun_Start(int campaign) {
    // The runner drives the strategic game's days without the loop: the
    // campaign's end for the player (its clan's last location lost) asks
    // for the front end, and the world goes on here with its heap still the
    // strategic game's, to be saved and compacted as such.
    if (gKernel) gKernel->EnterState(STATE_STRATEGIC);
    screenLink_Reset();
    strat_ResetState();
    ai_LoadModelTypes();
    boot_CopyStrategicTypes();
    rm_SetRandomSeed(0);
    rm_SetCampaignRandomState(0);
    crand_Seed(1);
    // Encounters draw from the game generator, otherwise seeded by the clock.
    rand_Seed(gGameRandomState, 1);
    agentLevels_Reset();
    event_ResetQueue();
    gPageTexts.clear();
    gPages.clear();
    // The game clock too: a clan reviews the others by how long ago it last
    // did, so a run that started where the last one ended would decide
    // otherwise.
    gCalendar.gameSeconds = 0;
    // The screens' blocks first, low in the heap, as a game's campaign
    // takes them before its world.
    rm_ReserveScreenBlocks();
    strat_NewCampaignWorld(campaign);
    // Every day here crosses a day boundary of its own.
    gStrat.firstDay = 0;
    gDaysRun = 0;
    gStartLocations = gStrat.locationCount;
    gStartSeconds = gCalendar.gameSeconds;
    gStartYear = gCalendar.year;
    gBefore.clear();
    gTrained = gFounded = gAbandoned = 0;
}

void dayRun_SeedCourse(uint32_t seed) { crand_Seed(seed); }

void dayRun_TakeOverLoaded() {
    // Driven from here as a started campaign is: the heap stays the
    // strategic game's when the player's fall asks for the front end, so
    // that its moves and its saves keep to the strategic variables.
    gKernel->EnterState(STATE_STRATEGIC);
    agentLevels_Reset();
    event_ResetQueue();
    gPageTexts.clear();
    gPages.clear();
    gStrat.firstDay = 0;
    gDaysRun = int(gCalendar.gameSeconds / uint32_t(kSecondsPerDay));
    gStartSeconds = gCalendar.gameSeconds - uint32_t(gDaysRun) * uint32_t(kSecondsPerDay);
    gStartYear = kCalendarStartYear;
    // The start locations are the ones that may found others.
    gStartLocations = 0;
    EachLocation([](const loc_eco* l) {
        if (l->canFound != 0 && l->serial > gStartLocations) gStartLocations = l->serial;
    });
    gBefore.clear();
    gTrained = gFounded = gAbandoned = 0;
}

dayRun_ClanCensus dayRun_CountClans() {
    dayRun_ClanCensus census{};
    census.destroyed = CLAN_LIVE_AT_START - gClanLiveCount;
    for (int clan = CLAN_FIRST; clan <= CLAN_LAST; ++clan) {
        const CClanLocationsList* places = clan_LocationList(clan);
        const int n = places ? places->Count() : 0;
        if (n <= census.places) continue;
        census.largest = clan;
        census.places = n;
        const CArmyReferenceList* armies = clan_ArmyList(clan);
        census.armies = armies ? armies->Count() : 0;
    }
    return census;
}

void dayRun_NewProcessState() {
    clan_ResetTurnCursors();
    rm_SetRandomSeed(0);
    rm_SetCampaignRandomState(0);
    crand_Seed(1);
    rand_Seed(gGameRandomState, 0);
    gClanLiveCount = CLAN_LIVE_AT_START;
    gLeaderArrivalCursor = 0;
    gRoute.width = gRoute.height = 0;
    // What the days leave outside the heap for the next, as a new process
    // finds it: the turn table zero-filled, the allocation's scratch empty.
    for (int32_t& entry : gClanTurnTable) entry = 0;
    eco_ResetScratch();
    gStrat.workerPool = 0;
    gStrat.shortOfFarmers = 0;
    gScreenLink.jobTakeNext = 0;
}

void dayRun_Stop() {
    // As the strategic state's end gives a campaign back: a loaded one took
    // the screens' banks and background, and a saved one its days' state.
    rm_FreeCampaign();
    gBefore.clear();
    gDaysRun = 0;
}

bool dayRun_Day(dayRun_Totals* totals, dayRun_Fault* fault) {
    ++gDaysRun;
    TakeBefore();
    calendar_Advance(kSecondsPerDay);
    rm_TimeStep();
    gPageTexts.clear();
    gPages.clear();
    gBattleQuestions = 0;
    AnswerPages();
    ProcessBattles();
    CountTheDay();
    if (totals) SumTotals(totals);
    dayRun_Fault local;
    return dayRun_CheckInvariants(fault ? fault : &local);
}

int dayRun_DaysRun() { return gDaysRun; }
int dayRun_StartLocations() { return gStartLocations; }

bool dayRun_CheckInvariants(dayRun_Fault* fault) {
    *fault = dayRun_Fault{};
    fault->day = gDaysRun;
    auto broken = [&](const std::string& where, const std::string& field, const std::string& detail) {
        fault->location = where;
        fault->field = field;
        fault->detail = detail;
        return false;
    };
    Checker checker(fault);
    bool ok = true;
    // Per territory, the locations in it.
    std::map<int, int> perTerritory;
    double after = 0, before = 0, terms = 0;
    EachLocation([&](const loc_eco* l) {
        if (ok) ok = checker.Location(l);
        ++perTerritory[l->territory];
        after += double(l->population);
        auto b = gBefore.find(l->serial);
        // Founded today: its founders were already counted where they left,
        // but not the survivors of a given-up place who joined it.
        if (b == gBefore.end()) {
            terms += clan_PeopleMoved(l);
            return;
        }
        before += double(b->second.population);
        terms += double(l->births) + double(l->immigrants) - double(l->deaths) - double(l->emigrants) -
                 Trained(l, b->second) + clan_PeopleMoved(l);
    });
    if (!ok) return false;
    for (const auto& [territory, n] : perTerritory)
        if (n > kMostLocationsInATerritory)
            return broken("territory " + std::to_string(territory), "locations", std::to_string(n));
    // Founding moves people; it makes none and loses none.  Recruits leave
    // for the armies, and men of disbanded armies come back.
    if (!gBefore.empty() && !checker.Clamped() &&
        std::fabs(after - before - terms) > kPopulationSlack * double(gStrat.locationCount))
        return broken("world", "population", "changed by " + std::to_string(after - before) + ", terms " +
                                                 std::to_string(terms));
    // The calendar: a day of game seconds each day, and a year on after each
    // 365 days.
    if (gCalendar.gameSeconds != gStartSeconds + uint32_t(gDaysRun) * uint32_t(kSecondsPerDay))
        return broken("calendar", "gameSeconds", std::to_string(gCalendar.gameSeconds));
    if (gDaysRun % kDaysPerYear == 0 && gCalendar.year != gStartYear + gDaysRun / kDaysPerYear)
        return broken("calendar", "year", std::to_string(gCalendar.year));
    // The census last: it walks the armies the checks above found sound.
    return CheckCaravans(fault) && CheckArmies(fault) && CheckEvents(fault) && CheckClans(fault) &&
           CheckAgents(fault) && CheckPrisoners(fault) && CheckBattles(fault) && CheckCensus(fault);
}

std::string dayRun_Describe(const dayRun_Fault& fault) {
    return "day " + std::to_string(fault.day) + ", location " + fault.location + ": " + fault.field + " = " +
           fault.detail;
}

loc_eco* dayRun_FindLocation(const char* name) {
    loc_eco* found = nullptr;
    EachLocation([&](loc_eco* l) {
        if (!found && std::strncmp(l->name, name, LOC_NAME_SIZE) == 0) found = l;
    });
    return found;
}

std::vector<loc_eco*> dayRun_Locations() {
    std::vector<loc_eco*> all;
    EachLocation([&](loc_eco* l) { all.push_back(l); });
    return all;
}

loc_eco* dayRun_FindSerial(int serial) {
    loc_eco* found = nullptr;
    EachLocation([&](loc_eco* l) {
        if (!found && l->serial == serial) found = l;
    });
    return found;
}

std::string dayRun_StoresHeader() {
    std::string line = "stores";
    for (int g = 0; g < GOODS_COUNT; ++g) line += "\tgoods" + std::to_string(g);
    return line + "\tmoney\tfood";
}

std::string dayRun_StoresLine(const loc_eco* location) {
    std::string line = "stores";
    char cell[48];
    for (int g = 0; g < GOODS_COUNT; ++g) {
        snprintf(cell, sizeof cell, "\t%.2f", double(*loc_StockField(location, g)));
        line += cell;
    }
    snprintf(cell, sizeof cell, "\t%.2f\t%.2f", double(location->money), double(location->foodTotal));
    return line + cell;
}

std::string dayRun_JobsHeader() {
    return "jobs\tfarmers\tminers\tforesters\tquarrymen\tbakers\tarmourers\tjewellers\ttailors\tidle\tbuilders"
           "\trecipe\tproduct";
}

std::string dayRun_JobsLine(const loc_eco* location) {
    std::string line = "jobs";
    for (int16_t j : location->jobs) line += "\t" + std::to_string(j);
    return line + "\t" + std::to_string(location->bakerRecipe) + "\t" + std::to_string(location->armourerItem);
}

std::string dayRun_StoresBytes() {
    std::string bytes;
    auto put = [&](float v) {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        bytes.append(raw, sizeof raw);
    };
    EachLocation([&](const loc_eco* l) {
        for (int g = 0; g < GOODS_COUNT; ++g) put(*loc_StockField(l, g));
        put(l->money);
        put(l->foodTotal);
        put(l->population);
        for (const loc_Price& p : l->prices) put(p.current);
        put(float(l->tradeWord));
        for (int16_t j : l->jobs) put(float(j));
        put(float(l->bakerRecipe));
        put(float(l->armourerItem));
    });
    // The market and every caravan: where it is, what it carries, its purse.
    put(gStrat.marketDrift);
    const caravan* c = gCaravans.head;
    for (int i = 0; c && i < gCaravans.count; ++i, c = c->next) {
        put(float(c->home ? c->home->serial : 0));
        put(float(c->destination ? c->destination->serial : 0));
        put(float(c->state));
        put(c->x);
        put(c->y);
        put(float(c->daysLeft));
        put(float(c->purse));
        for (int16_t amount : c->amounts) put(float(amount));
    }
    // Every clan's memory, relations and armies: what its turns decided.
    auto putWord = [&](int32_t v) {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        bytes.append(raw, sizeof raw);
    };
    for (int k = 0; k <= CLAN_LAST; ++k) {
        const CClanData* d = clan_Data(k);
        if (!d) continue;
        putWord(d->active);
        putWord(d->lastReview);
        putWord(d->maxArmies);
        putWord(d->maxTroops);
        for (int i = 0; i < CLAN_DATA_ENTRIES; ++i) {
            put(d->threat[i]);
            putWord(d->order[i]);
            put(d->trust[i]);
            putWord(d->strength[i]);
            putWord(d->hostileActs[i]);
            putWord(d->refusals[i]);
            putWord(d->payments[i]);
        }
        if (const clan_record* r = clan_Get(k))
            for (float v : r->relation) put(v);
        if (const CArmyReferenceList* armies = clan_ArmyList(k)) {
            putWord(armies->Count());
            putWord(armies->CountTroops());
        }
    }
    putWord(gClanLiveCount);
    // Every clan's scouts and spies: where they are and what they do.
    for (int k = 0; k <= CLAN_LAST; ++k) {
        const CClanData* d = clan_Data(k);
        if (!d) continue;
        for (const CScout* a = d->scouts.head; a; a = a->next) {
            putWord(int32_t(a->state));
            put(a->x);
            put(a->y);
            putWord(a->exploredTerritory);
        }
        for (const CSpy* a = d->spies.head; a; a = a->next) {
            putWord(int32_t(a->state));
            put(a->x);
            put(a->y);
            putWord(a->placement ? a->placement->serial : 0);
        }
    }
    return bytes;
}
