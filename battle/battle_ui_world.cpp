// battle_ui_world.cpp -- what the interface's selection asks of the battle,
// answered from the AI's tables and the bridge's character records.
#include "battle/battle_ui_world.h"

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "battle/battle_ui_select.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/r3d_scene.h"

namespace {

int Characters() { return ai3D_CharacterCount(); }
// Characters hold the numbers below ai3D_CharacterCount and vehicles those from there up to this
// count, the split battleUiWorld_NumberOf searches by.
int Actors() { return ai3D_ActorCount(); }

int Relation(const CAIArtefact* a) {
    return int((a->state & kArtefactRelationMask) >> kArtefactRelationShift);
}

// The census clears a dead man's relation, yet he stays his side's: a foe
// the player had selected must leave the selection as a foe does, on the
// interface alone, never as one of the player's own (a command naming the
// foe's unit, which every machine refuses).  A soldier's side is his
// unit's, as the packet check decides it; any other's, its owner's.
int SideOf(const CAIArtefact* a, int32_t owner) {
    const int32_t human = ai_GetHumanPlayer();
    // Both numbers index the relations table, so either one out of range falls back to the
    // relation held in the object's own state bits.
    if (owner < 0 || owner >= kAIMaxPlayers || human < 0 || human >= kAIMaxPlayers) return Relation(a);
    // The row is the human's and the column the owner's, so this is the human's entry toward the
    // owner; only its low four bits are the relation.
    return int(uint32_t(ai_kernel.relations[human][owner]) & 15u);
}

// The number isn't checked here, so the caller keeps it below Actors().
bool Actor(int number, BattleUiActor* out) { return battleUiWorld_Describe(ai3D_Character(number)->aiObject, out); }

}  // namespace

// The result is reset before the lookup, so even a false return leaves it with defaults rather
// than an earlier actor's values. The class of the object then decides which fields are filled
// over them.
bool battleUiWorld_Describe(uint32_t aiObject, BattleUiActor* out) {
    *out = BattleUiActor{UI_LEADER, 0, 0, nullptr, -1, -1, -1, 0};
    CAIArtefact* a = aiWorld_ArtefactAtOffset(aiObject);
    if (!a) return false;
    out->aiObject = aiObject;
    // Starts as the object's own owner; the soldier branch replaces it with his unit's player.
    int32_t owner = a->owner;
    if (a->IsKindOf(CAIVehicle::sClassEntry->id)) {
        const CAIVehicle* v = static_cast<const CAIVehicle*>(a);
        out->kind = UI_VEHICLE;
        out->army = aiWorld_GetArmy(v->army);
        out->slot = v->slot;
    } else if (a->IsKindOf(CSoldier::sClassEntry->id)) {
        const CSoldier* s = static_cast<const CSoldier*>(a);
        const CUnit* u = aiWorld_GetUnit(s->unitIndex);
        out->kind = UI_SOLDIER;
        out->unit = s->unitIndex;
        out->member = s->rosterPosition;
        // A soldier without a unit keeps the null army and the default slot, and his side comes
        // from his own owner.
        if (u) {
            out->army = aiWorld_GetArmy(u->army);
            out->slot = u->slot;
            out->unitSoldiers = int32_t(u->rosterCount);
            owner = u->player;
        }
    } else if (a->IsKindOf(CLeader::sClassEntry->id)) {
        // A leader needs no kind set, since the reset already says UI_LEADER, and he keeps slot
        // -1.
        out->army = aiWorld_GetArmy(static_cast<const CLeader*>(a)->armyIndex);
    }
    // Worked out last, because the soldier branch may have changed the owner.
    out->side = SideOf(a, owner);
    return true;
}

namespace {

void Label(int number, int* x, int* y, int* size) { battleUiWorld_Label(number, x, y, size); }

// Lists the human's armies clan by clan, in table order within a clan, and stops adding once room
// entries are written.
int Armies(BattleUiArmy* out, int room) {
    const int32_t player = ai_GetHumanPlayer();
    int n = 0;
    if (player < 0) return 0;
    for (int32_t c = 0; c < aiWorld_ClanCount(); ++c) {
        const CClan* clan = aiWorld_GetClan(c);
        if (!clan || clan->player != player) continue;
        for (int32_t i = 0; i < aiWorld_ArmyCount() && n < room; ++i) {
            CArmy* army = aiWorld_GetArmy(i);
            if (!army || army->clan != c) continue;
            BattleUiArmy& e = out[n++];
            e.army = army;
            e.name = army->name;
            for (int s = 0; s < kUiSlots; ++s) {
                // 1 is a unit, 2 a vehicle and 0 an empty slot; a unit wins if both are set, as in
                // SlotActors.
                e.slotKind[s] = army->units[s] ? 1 : army->vehicles[s] ? 2 : 0;
                e.slotUnit[s] = army->units[s] ? int32_t(army->units[s]->tableIndex) : -1;
            }
        }
    }
    return n;
}


int SlotActors(const void* armyObject, int slot, int* numbers, int room) {
    const CArmy* army = static_cast<const CArmy*>(armyObject);
    if (!army || slot < 0 || slot >= kUiSlots) return 0;
    int n = 0;
    if (const CUnit* u = army->units[slot]) {
        // Empty roster places and men without a character number are skipped, so the result can be
        // smaller than rosterCount.
        for (uint32_t i = 0; i < u->rosterCount && n < room; ++i)
            if (u->roster[i])
                if (const int number = battleUiWorld_NumberOf(u->roster[i], false); number >= 0) numbers[n++] = number;
    } else if (army->vehicles[slot] && room > 0) {
        if (const int number = battleUiWorld_NumberOf(army->vehicles[slot], true); number >= 0) numbers[n++] = number;
    }
    return n;
}

// The initialisers go by position, so their order must follow the members of BattleUiWorld.
const BattleUiWorld kBattleWorld = {Characters, Actors, Actor, Label, Armies, SlotActors};

}  // namespace

void battleUiWorld_Label(int number, int* x, int* y, int* size) {
    const Character3D* c = ai3D_Character(number);
    *x = int32_t(c->own[kCharacterLabelX]);
    *y = int32_t(c->own[kCharacterLabelY]);
    *size = int32_t(c->own[kCharacterLabelSize]);
}

void battleUiWorld_Install() { battleUi_SetWorld(&kBattleWorld); }

int battleUiWorld_NumberOf(const void* object, bool vehicle) {
    if (!object) return -1;
    // Records name their AI object by heap offset, so the pointer is turned into one before
    // comparing. With 40 characters and 43 actors, a vehicle is sought in 40 to 42 and a character
    // in 0 to 39.
    const uint32_t offset = aiRoot_OffsetOf(object);
    const int first = vehicle ? ai3D_CharacterCount() : 0;
    const int last = vehicle ? ai3D_ActorCount() : ai3D_CharacterCount();
    for (int n = first; n < last; ++n)
        if (ai3D_Character(n)->aiObject == offset) return n;
    return -1;
}

const BattleUiWorld& battleUiWorld_Battle() { return kBattleWorld; }
