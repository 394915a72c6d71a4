// ai_world_census.cpp -- the census: every downward list rebuilt from the
// upward indices, what lives counted at every level, owners pushed down,
// defeated sides marked and every side's strength rated.
//
// A parent index that names nothing (none, or an empty table entry) is
// passed over wherever the census would follow it, so a half-built world is
// counted as far as it goes and nobody gets an owner without a player.
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "kernel/trace.h"

namespace {

// Recounts the battle world in two directions when gAiWorldChanged is set. Counting climbs from
// soldiers to units, armies, clans and sides, and each pass reads the status and totals that the
// pass before it has just written, so the order of the calls in aiWorld_Census matters. PushOwners
// then goes the other way and copies clan and player indices down from the clans. JudgeSides comes
// last because defeat and balance rest on the side totals. The passes share no data but the
// world's tables and the players in ai_kernel.
bool InPlay(const CAIArtefact* a) { return (a->state & kArtefactHumanBit) != 0; }

CAIPlayer* PlayerOf(int32_t index) {
    // A player index outside the table and an empty place in it both give null, so callers need a
    // single test.
    return index >= 0 && index < kAIMaxPlayers ? ai_kernel.players[index] : nullptr;
}

// The clan's player index, -1 for no clan.
int32_t ClanPlayer(int32_t clanIndex) {
    const CClan* c = aiWorld_GetClan(clanIndex);
    // The index returned may still name no player, which is why callers that set an owner test it
    // with PlayerOf first.
    return c ? c->player : -1;
}

// Steps 2-4: rosters and living lists from the soldiers' unit indices.
void CountUnits() {
    const int32_t units = aiWorld_UnitCount(), soldiers = aiWorld_SoldierCount();
    for (int32_t i = 0; i < units; ++i)
        if (CUnit* u = aiWorld_GetUnit(i)) u->rosterCount = u->livingCount = 0;
    for (int32_t i = 0; i < soldiers; ++i) {
        CSoldier* s = aiWorld_GetSoldier(i);
        CUnit* u = s ? aiWorld_GetUnit(s->unitIndex) : nullptr;
        if (!u) continue;
        // The lists hold 25: one more is a world the set-up should never
        // have built, stopped before it is written past.
        if (u->rosterCount >= uint32_t(kAiUnitRoster))
            trace_Error("Too many soldiers in unit %d: its roster holds %d", s->unitIndex, kAiUnitRoster);
        // The living list is a subset of the roster in the same order, so a place in one is not a
        // place in the other once somebody has fallen.
        if (InPlay(s)) u->living[u->livingCount++] = s;
        // Taken before the count goes up, so the position is the soldier's own index in roster.
        // CPlayer's member masks use the same index as their bit number.
        s->rosterPosition = int32_t(u->rosterCount);
        u->roster[u->rosterCount++] = s;
    }
    for (int32_t i = 0; i < units; ++i)
        if (CUnit* u = aiWorld_GetUnit(i)) {
            u->status = u->livingCount ? AI_WORLD_IN_PLAY : AI_WORLD_GONE;
            if (u->livingCount > u->livingMaximum) u->livingMaximum = u->livingCount;
            // Zero stands for not yet recorded, so the first census that finds anybody alive fixes
            // the initial figure. Counts of 25 and later 20 leave initial and maximum at 25 with
            // 20 living.
            if (u->livingInitial == 0) u->livingInitial = u->livingCount;
        }
}

// Steps 5-9: leaders, unit slots and vehicle slots of the armies, and their counts.
void CountArmies() {
    const int32_t armies = aiWorld_ArmyCount();
    for (int32_t i = 0; i < armies; ++i)
        if (CArmy* a = aiWorld_GetArmy(i)) {
            // Pointers from the last census are dropped first, since an object that has changed
            // army or slot would otherwise still be held by its old one.
            a->leader = nullptr;
            a->livingUnits.current = 0;
            for (CUnit*& u : a->units) u = nullptr;
            for (CAIVehicle*& v : a->vehicles) v = nullptr;
        }
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        if (!l) continue;
        // If several leaders name the same army, the last in the table becomes its leader, in play
        // or not.
        if (CArmy* a = aiWorld_GetArmy(l->armyIndex)) a->leader = l;
    }
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i) {
        CUnit* u = aiWorld_GetUnit(i);
        CArmy* a = u ? aiWorld_GetArmy(u->army) : nullptr;
        if (!a || u->slot < 0 || u->slot >= kAiArmySlots) continue;
        CUnit*& place = a->units[u->slot];
        // Two units may claim one slot. A living unit replaces whoever is there, while a gone unit
        // only fills an empty place. If gone unit 4, living unit 9 and gone unit 12 all claim slot
        // 3, unit 9 ends up holding it. Of two living claimants the later one wins.
        if (!place || u->status != AI_WORLD_GONE) place = u;
        if (u->status != AI_WORLD_GONE) a->livingUnits.current++;
    }
    for (int32_t i = 0; i < aiVehicle_Count(); ++i) {
        CAIVehicle* v = aiVehicle_Get(i);
        CArmy* a = v ? aiWorld_GetArmy(v->army) : nullptr;
        if (!a || v->slot < 0 || v->slot >= kAiArmySlots) continue;
        CAIVehicle*& place = a->vehicles[v->slot];
        // The same rule as for units: a dead vehicle never pushes out one that already holds the
        // slot.
        if (!place || v->Condition() != ARTEFACT_DEAD) place = v;
    }
    for (int32_t i = 0; i < armies; ++i) {
        CArmy* a = aiWorld_GetArmy(i);
        if (!a) continue;
        // The totals are taken from the slots, so a unit that lost its slot to another, or has no
        // valid slot, adds nothing to its army.
        a->soldiers.current = a->livingUnits.current = 0;
        for (const CUnit* u : a->units) {
            if (!u) continue;
            if (u->status != AI_WORLD_GONE) a->livingUnits.current++;
            a->soldiers.current += u->livingCount;
        }
        // Soldiers alone keep an army in play; a leader or a vehicle without soldiers does not.
        a->status = a->soldiers.current ? AI_WORLD_IN_PLAY : AI_WORLD_GONE;
        aiWorld_Note(&a->soldiers);
        aiWorld_Note(&a->livingUnits);
    }
}

// Steps 10-12: the clans' army lists and counts.
void CountClans() {
    const int32_t clans = aiWorld_ClanCount();
    for (int32_t i = 0; i < clans; ++i)
        if (CClan* c = aiWorld_GetClan(i)) c->armyCount = 0;
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i) {
        CArmy* a = aiWorld_GetArmy(i);
        CClan* c = a ? aiWorld_GetClan(a->clan) : nullptr;
        if (!c) continue;
        if (c->armyCount >= uint32_t(kAiClanArmies))
            trace_Error("Too many armies in clan %d: its army list holds %d", a->clan, kAiClanArmies);
        // Armies that are gone are listed too, so armyCount is the number of armies belonging to
        // the clan and livingArmies the number still fighting.
        c->armies[c->armyCount++] = a;
    }
    for (int32_t i = 0; i < clans; ++i) {
        CClan* c = aiWorld_GetClan(i);
        if (!c) continue;
        c->leaders.current = c->livingArmies.current = c->livingUnits.current = c->soldiers.current = 0;
        for (uint32_t k = 0; k < c->armyCount; ++k) {
            const CArmy* a = c->armies[k];
            if (!a) continue;
            if (a->status != AI_WORLD_GONE) c->livingArmies.current++;
            c->livingUnits.current += a->livingUnits.current;
            c->soldiers.current += a->soldiers.current;
        }
        for (int32_t k = 0; k < aiWorld_LeaderCount(); ++k) {
            const CLeader* l = aiWorld_GetLeader(k);
            // Leaders are matched by their own clan index and not through the armies, so a leader
            // without an army still counts for the clan.
            if (l && InPlay(l) && l->clanIndex == i) c->leaders.current++;
        }
        // Unlike an army, a clan stays in play on its leaders alone.
        c->status = c->soldiers.current || c->leaders.current ? AI_WORLD_IN_PLAY : AI_WORLD_GONE;
        aiWorld_Note(&c->livingArmies);
        aiWorld_Note(&c->leaders);
        aiWorld_Note(&c->livingUnits);
        aiWorld_Note(&c->soldiers);
    }
}

// Steps 13-14: the sides' clan lists and counts.
void CountSides() {
    for (int32_t p = 0; p < kAIMaxPlayers; ++p) aiWorld_GetSide(p)->clanCount = 0;
    for (int32_t i = 0; i < aiWorld_ClanCount(); ++i) {
        CClan* c = aiWorld_GetClan(i);
        aiWorld_Side* s = c ? aiWorld_GetSide(c->player) : nullptr;
        // Sixteen clans in all, so a side's list of sixteen never fills.
        if (s) s->clans[s->clanCount++] = c;
    }
    for (int32_t p = 0; p < kAIMaxPlayers; ++p) {
        aiWorld_Side* s = aiWorld_GetSide(p);
        s->livingClans.current = s->leaders.current = s->livingArmies.current = 0;
        s->livingUnits.current = s->soldiers.current = 0;
        for (uint32_t k = 0; k < s->clanCount; ++k) {
            const CClan* c = s->clans[k];
            if (!c) continue;
            if (c->status != AI_WORLD_GONE) s->livingClans.current++;
            s->leaders.current += c->leaders.current;
            s->livingArmies.current += c->livingArmies.current;
            s->livingUnits.current += c->livingUnits.current;
            s->soldiers.current += c->soldiers.current;
        }
        s->status = s->soldiers.current ? AI_WORLD_IN_PLAY : AI_WORLD_GONE;
        aiWorld_Count* counts[] = {&s->leaders, &s->livingArmies, &s->livingUnits, &s->soldiers};
        for (aiWorld_Count* n : counts) aiWorld_Note(n);
        if (s->livingClans.current > s->livingClans.maximum) s->livingClans.maximum = s->livingClans.current;
        // The initial number of clans is the number listed, gone ones included, so it is written
        // here and not passed to aiWorld_Note with the other counts.
        if (s->livingClans.initial == 0) s->livingClans.initial = s->clanCount;
    }
}

// Steps 15-20: parents' indices and owners pushed down.
void PushOwners() {
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
        if (CArmy* a = aiWorld_GetArmy(i)) a->player = ClanPlayer(a->clan);
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        const CArmy* a = l ? aiWorld_GetArmy(l->armyIndex) : nullptr;
        // A leader without an army, or whose army has no clan, keeps the clan and owner it already
        // has.
        if (!a || !aiWorld_GetClan(a->clan)) continue;
        // A leader whose army serves another clan moves to that clan and out
        // of the army.
        l->SetClan(a->clan);
        // The clan index is read back from the leader, so the owner follows the clan that SetClan
        // has just given it.
        const int32_t player = ClanPlayer(l->clanIndex);
        if (PlayerOf(player)) l->SetOwner(player);
    }
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i)
        if (CUnit* u = aiWorld_GetUnit(i)) {
            const CArmy* a = aiWorld_GetArmy(u->army);
            // The player is looked up from the clan index just written, so a unit without an army
            // ends with -1 for both.
            u->clan = a ? a->clan : -1;
            u->player = ClanPlayer(u->clan);
        }
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i) {
        CSoldier* s = aiWorld_GetSoldier(i);
        if (!s) continue;
        const CUnit* u = aiWorld_GetUnit(s->unitIndex);
        // Unit, army and clan are followed in turn, and a break in the chain turns the indices
        // after it to -1. The owner is different: it is left as it was unless a real player is
        // found.
        s->armyIndex = u ? u->army : -1;
        const CArmy* a = aiWorld_GetArmy(s->armyIndex);
        s->clanIndex = a ? a->clan : -1;
        const int32_t player = ClanPlayer(s->clanIndex);
        if (PlayerOf(player)) s->SetOwner(player);
    }
    for (int32_t i = 0; i < aiVehicle_Count(); ++i)
        if (CAIVehicle* v = aiVehicle_Get(i))
            if (const CArmy* a = aiWorld_GetArmy(v->army)) v->clan = a->clan;
    for (int32_t i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        // A missing model gives -1, for which PlayerOf returns null, so m is not followed below
        // when it is null.
        const int32_t player = m ? ClanPlayer(m->clan) : -1;
        if (PlayerOf(player)) m->SetOwner(player);
    }
}

// A leader weighs as much as a soldier, so a side with one leader left has strength 1 and is not
// yet defeated. The sum is 64 bits wide so that the multiples taken in JudgeSides cannot wrap.
uint64_t Strength(int32_t p) {
    const aiWorld_Side* s = aiWorld_GetSide(p);
    return uint64_t(s->soldiers.current) + s->leaders.current;
}

// Steps 21-22: defeat and strength balance.
void JudgeSides() {
    // In a pastoral drama a side may stand without troops and not lose; its balance is still rated
    // below.
    if (ai_GetDrama() != AI_DRAMA_PASTORAL)
        for (int32_t p = 0; p < kAIMaxPlayers; ++p) {
            CAIPlayer* player = PlayerOf(p);
            // Only an undecided outcome is changed, so a side that has already won or lost keeps
            // its result when its strength reaches zero.
            if (player && Strength(p) == 0 && player->outcome == AI_OUTCOME_UNDECIDED)
                CAIPlayer::SetOutcome(player, AI_OUTCOME_LOST);
        }
    uint64_t total = 0;
    for (int32_t p = 0; p < kAIMaxPlayers; ++p)
        if (PlayerOf(p)) total += Strength(p);
    for (int32_t p = 0; p < kAIMaxPlayers; ++p) {
        CAIPlayer* player = PlayerOf(p);
        if (!player) continue;
        const uint64_t own = Strength(p), others = total - own;
        // The rating is 0 below four fifths of the others' combined strength, 2 from there up to
        // five quarters, and 1 from five quarters on. Against 100, a strength of 79 gives 0 (395 <
        // 400), 80 and 124 give 2, and 125 gives 1 (500 is not below 500). With nobody left on
        // either hand both tests fail and the result is 1.
        player->strengthBalance = 5 * own < 4 * others ? 0 : 4 * own < 5 * others ? 2 : 1;
    }
}

}  // namespace

void aiWorld_Census() {
    if (!gAiWorldChanged) return;
    CountUnits();
    CountArmies();
    CountClans();
    CountSides();
    PushOwners();
    JudgeSides();
    // Cleared after the last pass, so a change flagged by the passes themselves does not start
    // another census.
    gAiWorldChanged = 0;
}
