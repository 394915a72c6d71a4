// eco_construction.cpp -- building: planning, the builders' sweeps,
// completion, and the building queries of the screens.
#include "strategy/sim/eco_construction.h"

#include <algorithm>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/sim_state.h"

namespace {

// A sweep hands out the pools until they are this small.
constexpr float kPoolLeft = 0.0001f;
// Progress above this counts as done.
constexpr float kDone = 0.999f;
// Every sweep either completes a building or empties a pool down to
// rounding; this only bounds a pathological float case.
constexpr int kSweepsMax = 100000;

// The stronghold group of a group type, or null for a number without one.
const strat_BuildingGroup* GroupOf(int type) {
    const int kind = type - BUILDING_GROUP_FIRST;
    if (kind < 1 || kind >= STRAT_GROUP_COUNT) return nullptr;
    const strat_BuildingGroup* group = &gStrat.buildingGroups[kind];
    return group->memberCount > 0 ? group : nullptr;
}

int MemberCount(int type) {
    const strat_BuildingGroup* group = GroupOf(type);
    return group ? std::min<int>(group->memberCount, STRAT_GROUP_MEMBERS_MAX) : 0;
}

// A building type's build costs; a type without an entry costs nothing.
// A duration of 0 or less counts as 1, so that no gain is infinite.
struct Costs {
    float duration;
    float timber;
    float stone;
    bool categories;
};
Costs CostsOf(int type) {
    const strat_BuildingType* bt = strat_BuildingTypeOf(type);
    if (!bt) return {1.0f, 0.0f, 0.0f, false};
    return {float(std::max(bt->duration, 1)), float(bt->timber), float(bt->stone),
            bt->categories != 0};
}

enum Role { ROLE_PLAIN, ROLE_GROUP, ROLE_MEMBER };

// The building ring from its head, once round.  The buildings that follow a
// stronghold group record are its members, as many as its group has, but
// never past the ring's end or another group record.
class BuildingWalk {
public:
    explicit BuildingWalk(const loc_eco* location)
        : mHead(location ? location->buildingRing : nullptr), mNext(mHead) {}
    loc_building* Next(Role* role) {
        if (!mNext) return nullptr;
        loc_building* b = mNext;
        mNext = b->next && b->next != mHead ? b->next : nullptr;
        if (b->type >= BUILDING_GROUP_FIRST) {
            *role = ROLE_GROUP;
            mMembersLeft = MemberCount(b->type);
        } else if (mMembersLeft > 0) {
            *role = ROLE_MEMBER;
            --mMembersLeft;
        } else {
            *role = ROLE_PLAIN;
        }
        return b;
    }

private:
    loc_building* mHead;
    loc_building* mNext;
    int mMembersLeft = 0;
};

bool Forecasting(int mode) { return mode >= ECO_MODE_FORECAST; }

// A forecast plans its construction at every step, and what the planning
// counts (the unfinished buildings and stronghold members) changes only
// when a step finishes one: within a forecast the counts are walked once
// and then kept, one less for each building the sweeps finish.  Outside a
// forecast every planning walks the ring.
struct ForecastCounts {
    const loc_eco* location;  // the location of the forecast under way
    bool open;                // between the forecast's start and its end
    bool known;               // the counts below are the ring's
    int buildings;
    int parts;
};
ForecastCounts gForecastCounts;

bool CountsKnown(const loc_eco* l, int mode) {
    return Forecasting(mode) && gForecastCounts.open && gForecastCounts.known && gForecastCounts.location == l;
}

bool Unfinished(const loc_building* b, int mode) {
    return Forecasting(mode) ? b->forecastDone == 0 : b->complete == 0;
}

float& Progress(loc_building* b, int mode) {
    return Forecasting(mode) ? b->progressForecast : b->progress;
}

// Completes a member or plain building on the location: a type with a
// category moves its capacity from planned to built.
void CompleteOne(loc_eco* l, loc_building* b, bool countStronghold) {
    if (CostsOf(b->type).categories) {
        loc_CompleteBuilding(l, b);
    } else {
        b->progress = 1.0f;
        b->complete = 1;
    }
    if (countStronghold) ++l->strongholdsCompleted;
}

void CompleteGroup(loc_building* group) {
    group->progress = 1.0f;
    group->complete = 1;
    loc_OrderSiegesOnCompletion(group);
}

void UseMaterials(loc_eco* l, int mode, float timber, float stone) {
    if (Forecasting(mode)) {
        eco_ForecastUse(SERIES_TIMBER, timber);
        eco_ForecastUse(SERIES_STONE, stone);
    } else {
        l->stock0 -= timber;
        l->stock1 -= stone;
    }
}

// A building whose progress passed the mark: the overshoot goes back to
// its pool and into the materials, and it is done.
void Finish(loc_eco* l, loc_building* b, int mode, float factor, int days, float* pool) {
    const Costs c = CostsOf(b->type);
    const float over = Progress(b, mode) - 1.0f;
    *pool += factor * over / float(days);
    UseMaterials(l, mode, -over * c.timber, -over * c.stone);
    Progress(b, mode) = 1.0f;
    if (Forecasting(mode)) {
        b->forecastDone = 1;
        ++gEcoForecast.buildingsCompleted;
        if (!c.categories) {
            ++gEcoForecast.strongholdsCompleted;
            eco_ForecastMake(SERIES_STRONGHOLDS, 1.0f);
        }
        return;
    }
    if (c.categories) {
        loc_CompleteBuilding(l, b);
    } else {
        b->complete = 1;
        ++l->strongholdsCompleted;
    }
}

// The builders split between the buildings and the stronghold members by
// what is unfinished of each.
void SplitBuilders(loc_eco* l, int builders, bool onLocation, eco_ConstructionPlan* plan) {
    const float all = float(builders);
    if (plan->buildings == 0) {
        plan->partPool = all;
        if (onLocation) {
            l->builderShare = 1.0f;
            l->constructionDone = 1;
        }
    } else if (plan->parts == 0) {
        plan->buildingPool = all;
        if (onLocation) {
            l->builderShare = 0.0f;
            l->constructionDone = 1;
        }
    } else {
        plan->partPool = all * l->builderShare;
        plan->buildingPool = all - plan->partPool;
        if (onLocation) l->constructionDone = 0;
    }
}

}  // namespace

int eco_BuildersSupported(const loc_eco* location, float timber, float stone, int mode,
                          int days) {
    if (!location || days <= 0) return 0;
    const float n = float(days);
    const float perDay = 1.5f - location->builderExp;
    float builders = 0.0f, needTimber = 0.0f, needStone = 0.0f;
    BuildingWalk walk(location);
    Role role;
    while (loc_building* b = walk.Next(&role)) {
        if (role == ROLE_GROUP || !Unfinished(b, mode)) continue;
        const float r = 1.0f - (Forecasting(mode) ? b->progressForecast : b->progress);
        const Costs c = CostsOf(b->type);
        builders += r * c.duration * perDay / n;
        needTimber += r * c.timber / n;
        needStone += r * c.stone / n;
    }
    timber = std::max(timber, 0.0f);
    stone = std::max(stone, 0.0f);
    if (needTimber > timber) builders = builders * timber / needTimber;
    if (needStone > stone) builders = std::min(builders, builders * stone / needStone);
    if (!(builders > 0.0f)) return 0;
    if (builders >= float(ECO_BUILDER_CAP_MAX)) return ECO_BUILDER_CAP_MAX;
    return num_TruncToInt(builders);
}

void eco_PlanConstruction(loc_eco* location, int mode, eco_ConstructionPlan* plan) {
    *plan = eco_ConstructionPlan{};
    if (!location) return;
    loc_eco* l = location;
    const bool onLocation = mode == ECO_MODE_DAY || mode == ECO_MODE_REFRESH;
    const int builders = l->jobs[JOB_BUILDERS];
    if (onLocation) l->strongholdUnderway = 0;
    if (CountsKnown(l, mode)) {
        plan->buildings = gForecastCounts.buildings;
        plan->parts = gForecastCounts.parts;
        SplitBuilders(l, builders, onLocation, plan);
        return;
    }

    // The group being walked: its record, its members' progress and the
    // builder-days they still need.
    loc_building* group = nullptr;
    float progressSum = 0.0f;
    int members = 0;
    int builderDays = 0;
    auto closeGroup = [&]() {
        if (!group) return;
        if (onLocation) group->daysLeft = builders > 0 ? builderDays / builders : -1;
        if (mode == ECO_MODE_DAY && gCalendar.newDay && members > 0) {
            group->progress = progressSum / float(members);
            if (group->progress > kDone && group->complete == 0) {
                CompleteGroup(group);
                l->strongholdNotice = num_Narrow<int16_t>(mode);
                ++l->strongholdsCompleted;
                loc_building* m = group->next;
                for (int k = 0; k < members; ++k, m = m->next) {
                    if (m->complete != 0) continue;
                    CompleteOne(l, m, false);
                    --plan->parts;
                }
            }
        }
        group = nullptr;
    };

    BuildingWalk walk(l);
    Role role;
    while (loc_building* b = walk.Next(&role)) {
        if (role == ROLE_GROUP) {
            closeGroup();
            group = b;
            progressSum = 0.0f;
            members = 0;
            builderDays = 0;
            continue;
        }
        if (role == ROLE_MEMBER) {
            ++members;
            if (onLocation) {
                progressSum += b->progress;
                builderDays += num_TruncToInt(CostsOf(b->type).duration * (1.0f - b->progress) *
                                              (1.5f - l->builderExp));
            }
            if (Unfinished(b, mode)) {
                ++plan->parts;
                if (onLocation) l->strongholdUnderway = 1;
            }
            continue;
        }
        closeGroup();
        if (Unfinished(b, mode)) ++plan->buildings;
    }
    closeGroup();
    if (Forecasting(mode) && gForecastCounts.open && gForecastCounts.location == l) {
        gForecastCounts.known = true;
        gForecastCounts.buildings = plan->buildings;
        gForecastCounts.parts = plan->parts;
    }
    SplitBuilders(l, builders, onLocation, plan);
}

void eco_BeginConstructionForecast(const loc_eco* location) {
    gForecastCounts = ForecastCounts{location, location != nullptr, false, 0, 0};
}

void eco_EndConstructionForecast() { gForecastCounts = ForecastCounts{}; }

void eco_ConstructionPass(loc_eco* location, int mode, int days) {
    if (!location || days <= 0) return;
    loc_eco* l = location;
    eco_ConstructionPlan plan;
    eco_PlanConstruction(l, mode, &plan);
    if (mode == ECO_MODE_DAY) {
        l->buildingsUnfinished = num_Narrow<int16_t>(plan.buildings);
        l->partsUnfinished = num_Narrow<int16_t>(plan.parts);
        l->buildingBuilders = plan.buildingPool;
        l->partBuilders = plan.partPool;
    }
    // Index 0 the buildings, 1 the stronghold members.
    float pool[2] = {plan.buildingPool, plan.partPool};
    int left[2] = {plan.buildings, plan.parts};
    const float perDay = 1.5f - l->builderExp;
    for (int sweep = 0; sweep < kSweepsMax; ++sweep) {
        if (!((left[0] > 0 && pool[0] > kPoolLeft) || (left[1] > 0 && pool[1] > kPoolLeft)))
            break;
        int toServe[2] = {left[0], left[1]};
        BuildingWalk walk(l);
        Role role;
        while (loc_building* b = walk.Next(&role)) {
            if (role == ROLE_GROUP || !Unfinished(b, mode)) continue;
            const int k = role == ROLE_MEMBER ? 1 : 0;
            if (toServe[k] <= 0) continue;
            const float share = pool[k] / float(toServe[k]);
            --toServe[k];
            pool[k] -= share;
            const Costs c = CostsOf(b->type);
            const float factor = c.duration * perDay;
            const float gain = share * float(days) / factor;
            Progress(b, mode) += gain;
            UseMaterials(l, mode, gain * c.timber, gain * c.stone);
            if (Progress(b, mode) > kDone) {
                Finish(l, b, mode, factor, days, &pool[k]);
                --left[k];
                if (CountsKnown(l, mode)) --(k == 0 ? gForecastCounts.buildings : gForecastCounts.parts);
            }
        }
    }
}

void eco_ConstructionStep(loc_eco* location, int mode, int days) {
    eco_ConstructionPass(location, mode, days);
}

loc_building* loc_PlaceBuilding(int groupType, loc_eco* location) {
    const strat_BuildingGroup* group = GroupOf(groupType);
    if (!location || !group) return nullptr;
    // A building belongs to the current location as it is made.
    loc_eco* current = gStrat.currentLocation;
    // Making a building may compact the heap: the records held stay put.
    const CKernelPin pinCurrent(current);
    const CKernelPin pinLocation(location);
    gStrat.currentLocation = location;
    const int count = std::min<int>(group->memberCount, STRAT_GROUP_MEMBERS_MAX);
    auto* first = new loc_building(group->members[0], location->buildingRing, 0);
    const CKernelPin pinFirst(first);
    for (int i = 1; i < count; ++i) new loc_building(group->members[i], location->buildingRing, 0);
    auto* record = new loc_building(groupType, first, 1);
    location->buildingRing = record;
    gStrat.currentLocation = current;
    gStrat.locationChanged = 1;
    return record;
}

bool loc_BuildingTypeCosts(int type, int32_t* timber, int32_t* stone, int32_t* duration) {
    int32_t t = 0, s = 0, d = 0;
    bool known = true;
    if (const strat_BuildingGroup* group = GroupOf(type)) {
        const int count = std::min<int>(group->memberCount, STRAT_GROUP_MEMBERS_MAX);
        for (int i = 0; i < count; ++i) {
            if (const strat_BuildingType* bt = strat_BuildingTypeOf(group->members[i])) {
                t += bt->timber;
                s += bt->stone;
                d += bt->duration;
            }
        }
    } else if (const strat_BuildingType* bt = strat_BuildingTypeOf(type)) {
        t = bt->timber;
        s = bt->stone;
        d = bt->duration;
    } else {
        known = false;
    }
    if (d < 1) d = 1;
    if (timber) *timber = t * 30 / d;
    if (stone) *stone = s * 30 / d;
    if (duration) *duration = d;
    return known;
}

void loc_CapacityRatios(const loc_eco* location, int category, float* built, float* withPlanned) {
    float b = 0.0f, p = 0.0f, base = 0.0f;
    if (location) {
        const loc_eco* l = location;
        switch (category) {
        case 0:
            b = float(l->built1);
            p = float(l->planned1);
            base = l->population;
            break;
        case 1:
            b = float(l->built16 + l->built32);
            p = float(l->planned16 + l->planned32);
            base = float(loc_TotalBulkStock(l) + loc_TotalEquipmentStock(l));
            break;
        case 2:
            b = float(l->built4);
            p = float(l->planned4);
            base = l->population;
            break;
        default:
            break;
        }
    }
    // Nothing to measure against gives ratio 0, not a division by 0.
    const bool measurable = base > 0.0f;
    if (built) *built = measurable ? b / base : 0.0f;
    if (withPlanned) *withPlanned = measurable ? (b + p) / base : 0.0f;
}

void loc_FinishBuildings(loc_eco* location) {
    if (!location) return;
    loc_eco* l = location;
    bool skipMembers = false;
    BuildingWalk walk(l);
    Role role;
    while (loc_building* b = walk.Next(&role)) {
        if (role == ROLE_GROUP) {
            skipMembers = b->complete != 0;
            if (!skipMembers) {
                CompleteGroup(b);
                l->strongholdNotice = 0;
            }
            continue;
        }
        if (role == ROLE_MEMBER) {
            if (!skipMembers && b->complete == 0) CompleteOne(l, b, true);
            continue;
        }
        if (b->complete == 0) loc_CompleteBuilding(l, b);
    }
}

