// territory_encounter_messenger.cpp -- a foreign army standing near a
// messenger's path may catch him; the player decides the fate of those his
// own armies catch.
#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int64_t kGateSeconds = 345600;  // four days between catches
constexpr double kReach2 = 30.0;          // squared whole cells
constexpr double kChance = 0.7;           // the draw must pass it
constexpr int kCaughtOwnText = 1123;      // a messenger of clan 1
constexpr int kCaughtOwnForm = 1;
constexpr int kCaughtText = 1122;
constexpr int kCaughtForm = 10;
constexpr int32_t kCaughtCategory = 1;
constexpr int32_t kCaughtKind = 53;
constexpr int32_t kCaughtButtons = 2;
}  // namespace

int territory_CheckMessengerEncounter(int territory, CMessenger* m) {
    territory_record* t = territory_Get(territory);
    if (!t || !m) return 0;
    const int64_t now = int64_t(rm_Now());
    if (now - int64_t(m->lastEncounter) < kGateSeconds) return 0;
    const int mx = int(m->x), my = int(m->y);
    for (CArmyReference* r = t->armies.head; r; r = r->next) {
        army* a = r->armyRecord;
        if (!a || a->clan == m->clan || a->encounter) continue;
        const int dx = int(a->x) - mx, dy = int(a->y) - my;
        if (double(dx * dx + dy * dy) >= kReach2) continue;
        if (crand_Fraction() <= kChance) continue;
        m->lastEncounter = int32_t(now);
        // The catching clan is remembered so that a death costs its
        // relation.
        m->arrestedBy = a->clan;
        a->encounter = m;
        if (a->clan == gStrat.currentClan) {
            gMessage.location = a->home;
            const char* text;
            if (m->clan == 1) {
                text = textDb_Format(kCaughtOwnText, kCaughtOwnForm);
            } else {
                gMessage.clan = m->clan;
                text = textDb_Format(kCaughtText, kCaughtForm);
            }
            event_Post(text, kCaughtCategory, kCaughtKind, kCaughtButtons, CMessenger::OnCaughtAnswer, a, 0);
        }
        return 1;
    }
    return 0;
}
