// ai_world_dump.cpp -- the battle world's tree, a line per object.
#include "ai/world/ai_world_dump.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "kernel/trace.h"

namespace {

// Prints the battle world as indented text through a caller's line function, or through the trace
// log. aiWorld_Dump walks the players and hands each clan to DumpClan, which calls DumpArmy, which
// calls DumpUnit and DumpLeader. Each level searches the whole table for objects that name it as
// parent and prints the census's lists for comparison. Objects whose parent index lies outside its
// table are printed at the end. All of them write through one DumpWriter, whose buffer holds a
// single line, so each line must be ended before the next is begun.
void TraceLine(void* /*context*/, const char* text) { trace_Print("%s", text); }

// Lines are built in pieces and handed over whole.
class DumpWriter {
public:
    DumpWriter(void (*line)(void*, const char*), void* context) : mLine(line), mContext(context) {}

    // The format is argument 2 for the checking macro because the hidden object pointer counts as
    // argument 1.
    void Add(const char* format, ...) GLEN_PRINTF(2, 3) {
        // Once the line is full, further pieces are dropped, so an overlong line is cut short and
        // not split.
        if (mUsed >= sizeof mText - 1) return;
        va_list args;
        va_start(args, format);
        const int n = vsnprintf(mText + mUsed, sizeof mText - mUsed, format, args);
        va_end(args);
        if (n > 0) mUsed += static_cast<size_t>(n);
        // vsnprintf returns the length the text would have had, not what it wrote. With 10
        // characters free and a piece of 30, mUsed would run 20 past the end, so it is pulled back
        // to the closing zero.
        if (mUsed > sizeof mText - 1) mUsed = sizeof mText - 1;
    }
    void AddCount(const char* name, const aiWorld_Count& c) {
        // The three figures are current, initial and maximum, in that order: 3 units left of 5 at
        // the start, with a peak of 6, reads "units 3/5/6".
        Add(" %s %u/%u/%u", name, c.current, c.initial, c.maximum);
    }
    void End() {
        // The text lives in the writer's own buffer, which is emptied straight afterwards, so a
        // receiver that wants to keep a line must copy it during the call.
        mLine(mContext, mText);
        mUsed = 0;
        mText[0] = 0;
    }

private:
    void (*mLine)(void*, const char*);
    void* mContext;
    char mText[kTraceTextSize] = {};
    size_t mUsed = 0;
};

// A null pointer must not reach %s, so an object without a name shows a dash.
const char* NameOf(const char* name) { return name ? name : "-"; }

bool InRange(int32_t index, int32_t count) { return index >= 0 && index < count; }

// A soldier as "table index:condition", "!" when it is out of play.
void AddSoldier(DumpWriter& out, const CSoldier* s) {
    if (!s) {
        out.Add(" -");
        return;
    }
    // Soldier 41 in condition 2 and out of play reads "41:2!".
    out.Add(" %u:%u%s", s->soldierIndex, s->Condition(), (s->state & kArtefactHumanBit) ? "" : "!");
}

void DumpUnit(DumpWriter& out, const CArmy* army, const CUnit* u) {
    // "held" means that the army's slot points back at this very unit. A unit with a slot but
    // without the word has lost the place to another or has not been counted yet. The range is
    // tested before the slot is used as an index, and a unit without an army is never held.
    const bool holds = army && u->slot >= 0 && u->slot < kAiArmySlots && army->units[u->slot] == u;
    // The figure after @ is the object's offset from aiRoot_OffsetOf, the kind of number by which
    // orders name objects, and not a memory address.
    out.Add("      Unit %u @%X slot %d%s status %u clan %d player %d living %u/%u/%u centre (%.3f, %.3f)",
            u->tableIndex, aiRoot_OffsetOf(u), u->slot, holds ? " held" : "", u->status, u->clan, u->player,
            u->livingCount, u->livingInitial, u->livingMaximum, double(u->centreX), double(u->centreZ));
    out.End();
    out.Add("        roster %u:", u->rosterCount);
    // The count is printed as it stands, but the walk also stops at the size of the array, so a
    // wrong count cannot lead past the roster.
    for (uint32_t j = 0; j < u->rosterCount && j < uint32_t(kAiUnitRoster); ++j) AddSoldier(out, u->roster[j]);
    out.End();
}

void DumpLeader(DumpWriter& out, const char* indent, const CLeader* l) {
    out.Add("%sLeader %u \"%s\" @%X army %d clan %d owner %d state %u%s", indent, l->leaderIndex, NameOf(l->name),
            aiRoot_OffsetOf(l), l->armyIndex, l->clanIndex, l->owner, l->Condition(),
            (l->state & kArtefactHumanBit) ? "" : " out");
    out.End();
}

void DumpArmy(DumpWriter& out, const CArmy* a) {
    out.Add("    Army %u id %d \"%s\" @%X player %d status %u", a->tableIndex, a->armyId, NameOf(a->name),
            aiRoot_OffsetOf(a), a->player, a->status);
    out.AddCount("units", a->livingUnits);
    out.AddCount("soldiers", a->soldiers);
    out.Add(" live (%.3f, %.3f) %d formation (%.3f, %.3f) %d", double(a->liveX), double(a->liveZ), a->liveFacing,
            double(a->formationX), double(a->formationZ), a->formationFacing);
    out.End();
    out.Add("      slots:");
    // For an empty slot the format takes no argument and the zero passed with it is ignored, which
    // printf allows.
    for (const CUnit* u : a->units) out.Add(u ? " %u" : " -", u ? u->tableIndex : 0u);
    out.Add(" vehicles:");
    for (const CAIVehicle* v : a->vehicles) out.Add(v ? " %d" : " -", v ? v->tableIndex : 0);
    // The leader chosen by the census, or -1. The leader lines below show everybody who claims
    // this army, so two claimants can be seen beside the one chosen.
    out.Add(" leader %d", a->leader ? int32_t(a->leader->leaderIndex) : -1);
    out.End();
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (const CLeader* l = aiWorld_GetLeader(i); l && l->armyIndex == int32_t(a->tableIndex))
            DumpLeader(out, "      ", l);
    // The whole unit table is searched and not the army's slots, so two units claiming one slot
    // both appear, and at most one of them is marked as held.
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i)
        if (const CUnit* u = aiWorld_GetUnit(i); u && u->army == int32_t(a->tableIndex)) DumpUnit(out, a, u);
    for (int32_t i = 0; i < aiVehicle_Count(); ++i) {
        const CAIVehicle* v = aiVehicle_Get(i);
        if (!v || v->army != int32_t(a->tableIndex)) continue;
        // The same test as for units: the range first, then whether the army's slot points back at
        // this vehicle.
        const bool holds = v->slot >= 0 && v->slot < kAiArmySlots && a->vehicles[v->slot] == v;
        out.Add("      Vehicle %d @%X slot %d%s state %u", v->tableIndex, aiRoot_OffsetOf(v), v->slot,
                holds ? " held" : "", v->Condition());
        out.End();
    }
}

void DumpClan(DumpWriter& out, const CClan* c) {
    out.Add("  Clan %u id %d \"%s\" @%X player %d status %u english %u", c->tableIndex, c->clanId, NameOf(c->name),
            aiRoot_OffsetOf(c), c->player, c->status, c->english);
    out.AddCount("leaders", c->leaders);
    out.AddCount("armies", c->livingArmies);
    out.AddCount("units", c->livingUnits);
    out.AddCount("soldiers", c->soldiers);
    // These are the armies the census gave the clan; the armies printed below are those that name
    // the clan themselves. A difference between the two means a census is due or has gone wrong.
    out.Add(" listed:");
    for (uint32_t i = 0; i < c->armyCount && i < uint32_t(kAiClanArmies); ++i)
        out.Add(" %u", c->armies[i] ? c->armies[i]->tableIndex : 0u);
    out.End();
    // Leaders without an army hang from their clan.
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (const CLeader* l = aiWorld_GetLeader(i); l && !InRange(l->armyIndex, aiWorld_ArmyCount()) && l->clanIndex == int32_t(c->tableIndex))
            DumpLeader(out, "    ", l);
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
        if (const CArmy* a = aiWorld_GetArmy(i); a && a->clan == int32_t(c->tableIndex)) DumpArmy(out, a);
}

}  // namespace

void aiWorld_Dump(void (*line)(void*, const char*), void* context) {
    // TraceLine ignores its context, so whatever was passed along with a null function does no
    // harm.
    DumpWriter out(line ? line : TraceLine, context);
    const int32_t players = int32_t(ai_kernel.playerCount);
    // "census due" warns that the counts and lists below may be older than the parent indices
    // printed beside them.
    out.Add("World: %d players, %d clans, %d armies, %d units, %d soldiers, %d leaders, %d vehicles; census %s",
            players, aiWorld_ClanCount(), aiWorld_ArmyCount(), aiWorld_UnitCount(), aiWorld_SoldierCount(),
            aiWorld_LeaderCount(), aiVehicle_Count(), gAiWorldChanged ? "due" : "done");
    out.End();
    for (int32_t p = 0; p < players; ++p) {
        const CAIPlayer* player = ai_kernel.players[p];
        if (!player) continue;
        out.Add("Player %d \"%s\" %s @%X control %d outcome %d balance %d", p, NameOf(player->name),
                player->GetClassName(), aiRoot_OffsetOf(player), player->controlType, player->outcome,
                player->strengthBalance);
        if (const aiWorld_Side* side = aiWorld_GetSide(p)) {
            out.Add(" status %u", side->status);
            out.AddCount("clans", side->livingClans);
            out.AddCount("leaders", side->leaders);
            out.AddCount("armies", side->livingArmies);
            out.AddCount("units", side->livingUnits);
            out.AddCount("soldiers", side->soldiers);
        }
        out.End();
        // Clans are found by their own player index and not from the side's list, which is empty
        // or stale before a census.
        for (int32_t i = 0; i < aiWorld_ClanCount(); ++i)
            if (const CClan* c = aiWorld_GetClan(i); c && c->player == p) DumpClan(out, c);
    }
    // What hangs from nothing: a parent index of none or beyond its table.
    for (int32_t i = 0; i < aiWorld_ClanCount(); ++i)
        if (const CClan* c = aiWorld_GetClan(i); c && !InRange(c->player, players)) {
            out.Add("Without a player:");
            out.End();
            DumpClan(out, c);
        }
    // An army without a clan is printed with everything under it, so its units and leaders are not
    // repeated by the loops below.
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
        if (const CArmy* a = aiWorld_GetArmy(i); a && !InRange(a->clan, aiWorld_ClanCount())) {
            out.Add("Without a clan:");
            out.End();
            DumpArmy(out, a);
        }
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i)
        if (const CUnit* u = aiWorld_GetUnit(i); u && !InRange(u->army, aiWorld_ArmyCount())) {
            out.Add("Without an army:");
            out.End();
            // No army is passed, so DumpUnit has no slots to compare with and leaves out "held".
            DumpUnit(out, nullptr, u);
        }
    // Both indices must be out of range here. A leader with an army was printed under that army,
    // and one with only a clan under the clan.
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (const CLeader* l = aiWorld_GetLeader(i);
            l && !InRange(l->armyIndex, aiWorld_ArmyCount()) && !InRange(l->clanIndex, aiWorld_ClanCount()))
            DumpLeader(out, "Without a clan: ", l);
}
