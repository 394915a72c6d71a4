// encounters.cpp -- foreign armies standing in a territory engage the
// armies that march past them and ambush passing caravans.  One party meets
// at most one army per check, and not again until its gate has passed.
#include "strategy/sim/encounters.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/sim_state.h"

uint8_t gNoAmbush = 0;

namespace {
constexpr int64_t kArmyGateSeconds = 345600;     // four days between encounters
constexpr double kArmyReach2 = 25.0;             // squared whole cells
constexpr double kArmyChancePerReach2 = 0.04;    // the draw must beat d2 times this
constexpr int64_t kCaravanGateSeconds = 172800;  // two days
constexpr double kCaravanReach2 = 16.0;
constexpr double kCaravanChancePerReach2 = 0.0625;

// The player's armies engage whoever passes; another clan's only those of
// a clan it holds in less than neutral regard.
bool Engages(const army* standing, int otherClan) {
    if (standing->clan == gStrat.currentClan) return true;
    const clan_record* r = clan_Get(standing->clan);
    return r && otherClan >= CLAN_FIRST && otherClan <= CLAN_LAST && r->relation[otherClan - 1] < 0.0f;
}

// The first army of the territory that is free, foreign to the clan, within
// reach of (px, py) and wins its draw; the draw is made only for armies
// within reach.
army* FirstToMeet(const territory_record* t, int clan, int px, int py, double reach2, double chancePerReach2) {
    for (CArmyReference* r = t->armies.head; r; r = r->next) {
        army* a = r->armyRecord;
        if (!a || a->clan == clan || a->encounter) continue;
        const int dx = num_TruncToInt(a->x) - px, dy = num_TruncToInt(a->y) - py;
        const double d2 = double(dx * dx + dy * dy);
        if (!(d2 < reach2)) continue;
        if (!(encounter_Draw() > d2 * chancePerReach2)) continue;
        return a;
    }
    return nullptr;
}
}  // namespace

int territory_CheckArmyEncounter(int territory, army* mover) {
    const territory_record* t = territory_Get(territory);
    if (!t || !mover) return 0;
    const int64_t now = int64_t(rm_Now());
    if (now - int64_t(mover->encounterTime) < kArmyGateSeconds) return 0;
    army* standing = FirstToMeet(t, mover->clan, num_TruncToInt(mover->x), num_TruncToInt(mover->y), kArmyReach2,
                                 kArmyChancePerReach2);
    if (!standing) return 0;
    mover->encounterTime = int32_t(now);
    if (Engages(standing, mover->clan)) {
        CKernelPin pinMover(mover), pinStanding(standing);
        CBattle* b = gBattleList.Join(standing, BATTLE_SIDE_FIELD, num_TruncToInt(standing->x),
                                      num_TruncToInt(standing->y), nullptr, nullptr, nullptr);
        if (b) b->AddDefender(mover);
        standing->encounter = mover;
    }
    return 1;
}

int territory_CheckCaravanEncounter(int territory, caravan* c) {
    const territory_record* t = territory_Get(territory);
    if (!t || !c || gNoAmbush) return 0;
    const int64_t now = int64_t(rm_Now());
    if (now - int64_t(c->timeStamp) < kCaravanGateSeconds) return 0;
    const int clan = c->home ? c->home->clan : 0;
    const int cx = num_TruncToInt(c->x), cy = num_TruncToInt(c->y);
    army* a = FirstToMeet(t, clan, cx, cy, kCaravanReach2, kCaravanChancePerReach2);
    if (!a) return 0;
    if (Engages(a, clan)) {
        c->timeStamp = uint32_t(now);
        a->encounter = c;
        gBattleList.Join(a, BATTLE_SIDE_CARAVAN, cx, cy, nullptr, c, nullptr);
    }
    return 1;
}

void encounter_ForgetParty(const void* party) {
    if (!party) return;
    loc_eco* l = gStrat.currentLocation;
    for (int k = 0; l && k < gStrat.locationCount; ++k, l = l->next) {
        army* a = l->armyRing;
        for (int n = 0; a && n < l->armyCount; ++n, a = a->next)
            if (a->encounter == party) a->encounter = nullptr;
    }
}
