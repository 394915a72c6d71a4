// diplomacy_envoy.cpp -- an envoy's visit, once its question page is
// answered: what the player chose for his own envoy, or how the receiving
// clan answers the envoy's proposal.
#include "strategy/sim/diplomacy.h"

#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {
// Settles an envoy's visit once its page is answered. diplo_HoldForEnvoyPage pins the records
// beforehand; diplo_OnEnvoyAnswer later releases the battle and deletes the info. The battle's
// diploAction picks the path: 15 recalls the attackers, 13 sends them into an attack, and other
// values go to diplo_DecideEnvoy for a yes or no.
constexpr int32_t kEnvoyAttacks = 13;
constexpr int32_t kEnvoyWithdraws = 15;

bool IsObject(const void* p) { return gKernel && p && gKernel->IsObject(p); }
}  // namespace

void diplo_HoldForEnvoyPage(DiplomacyInfo* info) {
    if (!IsObject(info)) return;
    gKernel->Pin(info);
    if (IsObject(info->battle)) gKernel->Pin(info->battle);
}

void diplo_DecideEnvoy(CBattle* battle, event_type* page, int32_t answer) {
    if (!battle) return;
    const int p = battle->attackers.FirstClan();
    const int r = battle->location ? battle->location->clan : 0;
    // A page's value replaces the stored offer. n goes in by address, so diplo_DecideAnswer can
    // change it before it is written back.
    int32_t n = page ? int32_t(page->value) : int32_t(battle->diploOffer);
    int accepted;
    // The answer counts only if the current clan holds the location: 0 accepts and gives
    // BATTLE_WON, 1 refuses and gives BATTLE_LOST.
    if (r == gStrat.currentClan)
        accepted = answer == 0 ? 1 : 0;
    else
        accepted = diplo_DecideAnswer(clan_Data(r), battle->location, int(battle->diploAction), p, &n,
                                      battle->proposalPrisoner);
    battle->attackerOutcome = accepted ? BATTLE_WON : BATTLE_LOST;
    battle->defenderOutcome = BATTLE_NO_CONSEQUENCE;
    battle->diploOffer = uint32_t(n);
    gBattleList.ClearBusy();
    battle->answered = 1;
}

int32_t diplo_OnEnvoyAnswer(int32_t answer, void* data) {
    auto* info = static_cast<DiplomacyInfo*>(data);
    if (!info) return 1;
    CBattle* battle = info->battle;
    // Held for the page (and only then): let go once answered.
    const bool held = IsObject(info) && gKernel->IsPinned(info);
    if (battle) {
        CKernelPin pin(battle);
        // For the current clan's own envoy the answer is itself the action code, so it must be
        // stored before the tests below.
        if (battle->attackers.FirstClan() == gStrat.currentClan) battle->diploAction = uint32_t(answer);
        if (battle->diploAction == uint32_t(kEnvoyWithdraws)) {
            for (CArmyReference* ref = battle->attackers.head; ref;) {
                // Finding a way home allocates.
                CKernelPin pinReference(ref);
                CKernelPin pinArmy(ref->armyRecord);
                army_Recall(ref->armyRecord);
                // Read after the recall, which may move unpinned records; ref is still pinned
                // here.
                ref = ref->next;
            }
            gBattleList.ClearBusy();
            battle->answered = 1;
        } else if (battle->diploAction == uint32_t(kEnvoyAttacks)) {
            for (CArmyReference* ref = battle->attackers.head; ref;) {
                CKernelPin pinReference(ref);
                army* a = ref->armyRecord;
                CKernelPin pinArmy(a);
                a->order = ARMY_ATTACK;
                gBattleList.Join(a, BATTLE_SIDE_LOCATION, int32_t(a->x), int32_t(a->y), a->targetLocation, nullptr,
                                 nullptr);
                ref = ref->next;
            }
            gBattleList.ClearBusy();
            battle->answered = 1;
        } else {
            diplo_DecideEnvoy(battle, info->page, answer);
        }
        // Decided here: the battle is resolved, never fought in 3D.
        battle->visual = 0;
        // Undoes the pin from diplo_HoldForEnvoyPage; the local pin ends separately with this
        // block.
        if (held && IsObject(battle)) gKernel->Unpin(battle);
    }
    // info is freed even without a battle, so the caller must not use it afterwards.
    delete info;
    return 1;
}
