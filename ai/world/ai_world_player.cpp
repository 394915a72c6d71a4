// ai_world_player.cpp -- CPlayer: a battle side's selection of soldiers unit
// by unit, its targets and order point, and the orders made of them.
#include "ai/world/ai_world_player.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_selection.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "engine3d/ai3d_services.h"
#include "kernel/trace.h"

// Keeps what a player has picked in battle and turns it into orders for the agents. Packets name
// units and armies by table index and other objects by offset; each is checked before the
// selection changes. unitMembers holds one mask per unit with a bit per roster place, while
// armySelection remembers which armies were picked whole. GiveOrder feeds targets and selected
// soldiers to the base class and issues the order, and ChooseAgentClass settles which agent class
// a set of members really gets. Marks on the members decide who is left out of a round.
CPlayer::CPlayer() = default;
CPlayer::~CPlayer() = default;

void aiWorld_RegisterPlayerClass() {
    // The class is registered once; a later call finds the name and does nothing.
    if (!aiClass_FindByName("CPlayer")) CPlayer::RegisterClass();
}

// ---- What a packet names -------------------------------------------------------

// The unit at a table index from a packet, or none (traced).
static CUnit* PacketUnit(int32_t unitIndex, const char* call) {
    // The index comes from outside, so it is checked against the table before use, and the
    // selection methods leave everything unchanged when null comes back.
    CUnit* unit = unitIndex >= 0 && unitIndex < aiWorld_UnitCount() ? aiWorld_GetUnit(unitIndex) : nullptr;
    if (!unit) ai_CommandWarning("No unit %d on CPlayer::%s", unitIndex, call);
    return unit;
}

CAIArtefact* aiWorld_ArtefactAtOffset(uint32_t offset) {
    CAIObject* object = static_cast<CAIObject*>(aiRoot_AtOffset(offset));
    // The class is checked before the cast, so an offset that names an object of another kind
    // gives null just like one that names nothing.
    if (!object || !object->IsKindOf(CAIArtefact::sClassEntry->id)) return nullptr;
    return static_cast<CAIArtefact*>(object);
}

// Bits below a roster count.
static uint32_t RosterBits(uint32_t rosterCount) {
    // Shifting a 32-bit value by 32 is undefined, so a full mask is returned directly. A roster of
    // 5 gives 0x1F.
    return rosterCount >= 32 ? 0xFFFFFFFFu : (1u << rosterCount) - 1u;
}

static void ClearArmyBit(uint32_t* armySelection, const CUnit* unit) {
    // A unit without an army has no bit to clear.
    if (unit->army >= 0 && unit->army < 32) *armySelection &= ~(1u << unit->army);
}

// ---- Selection -------------------------------------------------------------------

void CPlayer::ToggleUnitMembers(int32_t unitIndex, uint32_t bits) {
    CUnit* unit = PacketUnit(unitIndex, "ToggleUnitMembers");
    if (!unit) return;
    // Bits at and above the roster name nobody, before the toggle or after it.
    const uint32_t roster = RosterBits(unit->rosterCount);
    uint32_t& mask = unitMembers[unitIndex];
    // SelectUnit sets all 32 bits, so the old mask is first trimmed to the roster. With 4
    // soldiers, a mask of 0xFFFFFFFF and bits 0x2, it becomes 0xF, then 0xD: everybody but the
    // second soldier.
    mask = ((mask & roster) ^ bits) & roster;
    ClearArmyBit(&armySelection, unit);
}

void CPlayer::SelectUnit(int32_t unitIndex) {
    CUnit* unit = PacketUnit(unitIndex, "SelectUnit");
    if (!unit) return;
    // Bits beyond the roster do no harm, since GiveOrder stops at the roster count and
    // ToggleUnitMembers trims them.
    unitMembers[unitIndex] = 0xFFFFFFFFu;
    // The army no longer counts as picked whole once one of its units is picked by itself, so the
    // next ToggleArmy selects the entire army again.
    ClearArmyBit(&armySelection, unit);
}

void CPlayer::DeselectUnit(int32_t unitIndex) {
    CUnit* unit = PacketUnit(unitIndex, "DeselectUnit");
    if (!unit) return;
    unitMembers[unitIndex] = 0;
    ClearArmyBit(&armySelection, unit);
}

void CPlayer::RemoveTargetAt(uint32_t i) {
    // The last target moves into the gap, so the order of the list is not kept: removing B from A
    // B C D leaves A D C. The index must be below targetCount. When it is the last one, the entry
    // is copied onto itself and then cleared.
    targets[i] = targets[--targetCount];
    targets[targetCount] = nullptr;
}

void CPlayer::ToggleTarget(uint32_t offset) {
    CAIArtefact* object = aiWorld_ArtefactAtOffset(offset);
    if (!object) {
        ai_CommandWarning("No AI object at offset %X on CPlayer::ToggleTarget", offset);
        return;
    }
    // A target already listed is taken out again, so the list never holds the same object twice;
    // GiveOrder relies on that when it removes targets.
    for (uint32_t i = 0; i < targetCount; ++i) {
        if (targets[i] == object) {
            RemoveTargetAt(i);
            return;
        }
    }
    // When the list is full, a further target is dropped without a warning.
    if (targetCount < uint32_t(kPlayerTargetRoom)) targets[targetCount++] = object;
}

void CPlayer::ClearSelection() {
    armySelection = 0;
    targetCount = 0;
    for (uint32_t& mask : unitMembers) mask = 0;
    // The same values that SetOrderPoint stores for a coordinate or heading that is not given.
    orderPointX = orderPointZ = -1.0f;
    orderHeading = kNoFacing;
}

void CPlayer::ToggleArmy(int32_t armyIndex) {
    CArmy* army = armyIndex >= 0 && armyIndex < aiWorld_ArmyCount() ? aiWorld_GetArmy(armyIndex) : nullptr;
    if (!army) {
        ai_CommandWarning("No army %d on CPlayer::ToggleArmy", armyIndex);
        return;
    }
    const uint32_t bit = 1u << armyIndex;
    // The army's bit alone decides. An army picked only in part has its bit clear, so the first
    // toggle selects everybody and the second clears them all.
    const uint32_t mask = (armySelection & bit) ? 0 : 0xFFFFFFFFu;
    // Only units holding a slot in the army are reached, so the result depends on the last census.
    for (CUnit* unit : army->units)
        if (unit && unit->tableIndex < uint32_t(kAiMaxUnits)) unitMembers[unit->tableIndex] = mask;
    armySelection ^= bit;
}

// ---- The order point -------------------------------------------------------------

// A world coordinate of 0 or less is not given; nor is one that is not a
// number or not finite, which would otherwise reach the agents' geometry.
static float AIFromWorld(float world, float (*convert)(float), const char* axis) {
    if (!std::isfinite(world)) {
        ai_CommandWarning("Order point %s is not finite on CPlayer::SetOrderPoint", axis);
        return -1.0f;
    }
    return world > 0.0f ? convert(world) : -1.0f;
}

// Each axis is judged by itself, so one may be given and the other not. The stored point is
// already in AI coordinates.
void CPlayer::SetOrderPoint(float worldX, float worldZ, int32_t heading) {
    orderPointX = AIFromWorld(worldX, ai3D_WorldToAIX, "x");
    orderPointZ = AIFromWorld(worldZ, ai3D_WorldToAIZ, "z");
    // kNoFacing is a marker and not an angle, so it must bypass the conversion to stay
    // recognisable.
    orderHeading = heading == kNoFacing ? kNoFacing : ai3D_WorldToAIHeading(heading);
}

// ---- Orders ----------------------------------------------------------------------

static bool IsClassNamed(const AIClassEntry* entry, const char* name) {
    // An id of 0 means that no class of this name is registered, and then nothing matches.
    const uint32_t id = aiClass_GetId(name);
    return entry && id != 0 && entry->id == id;
}

// Sends the player's own actors out of the last target on the list, which must be a model. It
// builds the agent directly and does not go through the base class's order sets, so selected
// soldiers play no part.
void CPlayer::GiveLeaveModelOrder(const AIClassEntry* agentClass) {
    CAIArtefact* last = targetCount ? targets[targetCount - 1] : nullptr;
    // The target may have gone since it was toggled: only a live model counts.
    if (!last || aiRoot_AtOffset(aiRoot_OffsetOf(last)) != last || !last->IsKindOf(CAIModel::sClassEntry->id)) {
        ai_CommandWarning("No model to leave on CPlayer::GiveOrder");
        return;
    }
    // Room is asked for before the agent is created, so a refusal leaves nothing to undo.
    if (!ai_OrderFindsAgentRoom()) return;
    CAIObject* made = agentClass->creator ? agentClass->creator() : nullptr;
    if (!made || !made->IsKindOf(CAIAgent::sClassEntry->id)) {
        ai_CommandWarning("Class %s is no agent on CPlayer::GiveOrder", agentClass->name);
        // An object of the wrong class is still owned here and must be freed; deleting null is
        // harmless when there was no creator.
        delete made;
        return;
    }
    // The target is taken off only after every check has passed, so a refused order leaves the
    // list as it was.
    --targetCount;
    targets[targetCount] = nullptr;
    CAIModel* model = static_cast<CAIModel*>(last);
    CAIAgent* agent = static_cast<CAIAgent*>(made);
    // Room is made for all occupants although some may belong to others, so the member count can
    // end up smaller than the room.
    agent->AllocateMembers(uint32_t(model->CountOccupants()), 1);
    agent->AddTarget(model);
    for (CAIArtefact* a = model->occupants; a;) {
        // The next occupant is read before JoinAgent, so the walk does not depend on the link of
        // an actor that has just joined.
        CAIArtefact* next = a->nextInCell;
        if (a->owner == index && a->IsKindOf(CAIActor::sClassEntry->id)) static_cast<CAIActor*>(a)->JoinAgent(agent);
        a = next;
    }
}

void CPlayer::GiveOrder(const AIClassEntry* agentClass, int queued) {
    if (!agentClass) {
        ai_CommandWarning("No class on CPlayer::GiveOrder");
        return;
    }
    if (IsClassNamed(agentClass, "CAILeaveModel")) {
        GiveLeaveModelOrder(agentClass);
        return;
    }
    ResetOrder(queued ? 1 : 0);
    // The base method is named outright because the point is already in AI coordinates; CPlayer's
    // own SetOrderPoint would convert it a second time.
    CAIPlayer::SetOrderPoint(orderPointX, orderPointZ, orderHeading);
    // Targets and soldiers go in through the same call, by offset; what the base class kept as
    // targets is read back from orderTargets below.
    for (uint32_t i = 0; i < targetCount; ++i) AddOrderActor(aiRoot_OffsetOf(targets[i]));
    const int32_t units = aiWorld_UnitCount();
    for (int32_t u = 0; u < units && u < kAiMaxUnits; ++u) {
        const uint32_t mask = unitMembers[u];
        CUnit* unit = mask ? aiWorld_GetUnit(u) : nullptr;
        if (!unit) continue;
        // Bit j of the mask is roster place j. The mask has 32 bits, so the walk stops there
        // whatever the roster count says.
        for (uint32_t j = 0; j < unit->rosterCount && j < 32; ++j)
            if (mask & (1u << j)) AddOrderActor(aiRoot_OffsetOf(unit->roster[j]));
    }
    // Targets that the order took leave the list; own troops named as
    // targets stay.
    for (int32_t k = 0; k < orderTargets->count; ++k)
        for (uint32_t i = 0; i < targetCount; ++i)
            if (targets[i] == orderTargets->items[k]) {
                // Removal puts another target at this index, so the search ends here. One removal
                // is enough because the list holds no duplicates.
                RemoveTargetAt(i);
                break;
            }
    IssueOrder(agentClass);
}

// ---- The class of an order -------------------------------------------------------

static float GroundDistance2(const CAIArtefact* a, const CAIArtefact* b) {
    // The distance is left squared, which is enough for comparing and saves a root.
    const float dx = a->x - b->x, dy = a->y - b->y;
    return dx * dx + dy * dy;
}

// Vehicles take their own agent class; with other members beside two or
// more vehicles, the first vehicle takes its share of the nearest humans
// and everybody else waits for the next round.
static const AIClassEntry* ChooseForVehicles(CAISelectionSet* members, bool* decided) {
    CAIArtefact* first = nullptr;
    int32_t vehicles = 0, others = 0;
    for (int32_t i = 0; i < members->count; ++i) {
        CAIArtefact* a = members->items[i];
        // Marked members are already set aside and count neither as vehicles nor as others.
        if (a->IsMarked()) continue;
        if (a->Kind() == ARTEFACT_VEHICLE) {
            if (!first) first = a;
            ++vehicles;
        } else {
            ++others;
        }
    }
    *decided = vehicles > 0;
    // Null has two meanings that decided keeps apart: without a vehicle the other choosers get
    // their turn, but with a vehicle that has no agent class the order ends.
    if (!first) return nullptr;
    const AIClassEntry* chosen = nullptr;
    if (first->IsKindOf(CAIVehicle::sClassEntry->id))
        chosen = aiClass_FindById(static_cast<CAIVehicle*>(first)->GetAgentClass());
    if (!chosen) {
        ai_CommandWarning("Vehicle %X has no agent class on CPlayer::ChooseAgentClass", aiRoot_OffsetOf(first));
        return nullptr;
    }
    if (vehicles >= 2 && others > 0) {
        // The division rounds down. With 7 others and 2 vehicles the first vehicle takes 3, and 4
        // stay marked with the second vehicle. With 1 other and 2 vehicles the share is 0 and the
        // first vehicle goes alone.
        const int32_t per = others / vehicles;
        // Everybody is marked first, and then the mark is taken off those who go now.
        members->Mark();
        first->state &= ~kArtefactMarkBit;
        for (int32_t k = 0; k < per; ++k) {
            CAIArtefact* nearest = nullptr;
            float best = 0.0f;
            for (int32_t i = 0; i < members->count; ++i) {
                CAIArtefact* a = members->items[i];
                // Someone already picked has lost the mark, so the same human is not taken twice.
                // Members of other kinds are never picked, so the share may not be filled.
                if (!a->IsMarked() || a->Kind() != ARTEFACT_HUMAN) continue;
                const float d = GroundDistance2(a, first);
                if (!nearest || d < best) nearest = a, best = d;
            }
            if (!nearest) break;
            nearest->state &= ~kArtefactMarkBit;
        }
    }
    return chosen;
}

static bool CarriesBow(const CAIArtefact* a, uint32_t bowId) {
    // The class is checked before the cast to CAIHuman. Without a registered CBow nobody counts as
    // a bowman.
    if (!bowId || a->Kind() != ARTEFACT_HUMAN || !a->IsKindOf(CAIHuman::sClassEntry->id)) return false;
    const CAIObject* offence = static_cast<const CAIHuman*>(a)->offence;
    return offence && offence->IsKindOf(bowId);
}

// Bowmen stay out of an attack unless nobody else takes part; the others
// attack in the way the first target calls for.
static const AIClassEntry* ChooseForAttack(const AIClassEntry* requested, CAISelectionSet* members,
                                           const CAISelectionSet* targets) {
    const uint32_t bowId = aiClass_GetId("CBow");
    int32_t unmarked = 0, bowmen = 0;
    for (int32_t i = 0; i < members->count; ++i) {
        CAIArtefact* a = members->items[i];
        if (a->IsMarked()) continue;
        ++unmarked;
        if (CarriesBow(a, bowId)) {
            // The mark stays on when this function returns, and that is what keeps the bowman out.
            // Of 10 members with 4 bowmen, the other 6 attack.
            a->state |= kArtefactMarkBit;
            ++bowmen;
        }
    }
    if (unmarked > 0 && bowmen == unmarked) {
        // Every free member turned out to be a bowman and has just been marked, so the marks come
        // off again or nobody would be left to attack.
        members->Unmark();
        return aiClass_FindByName("CAIAttackWA");
    }
    // The first target alone settles the kind of attack, even if the list mixes humans, vehicles
    // and buildings.
    const CAIArtefact* target = targets->count > 0 ? targets->items[0] : nullptr;
    if (!target) return requested;
    const uint32_t human = aiClass_GetId("CAIHuman");
    const uint32_t vehicle = aiClass_GetId("CAIVehicle");
    const uint32_t building = aiClass_GetId("CAIBuilding");
    if (human && target->IsKindOf(human)) return aiClass_FindByName("CAIAttackH");
    if (vehicle && target->IsKindOf(vehicle)) return aiClass_FindByName("CAIAttackV");
    if (building && target->IsKindOf(building))
        return aiClass_FindByName(static_cast<const CAIModel*>(target)->floorTileCount > 0 ? "CAIAttackBI"
                                                                                           : "CAIAttackBE");
    return requested;
}

// A walk of exactly the members of a formation moves the formation whole.
static const AIClassEntry* ChooseForWalk(const AIClassEntry* requested, const CAISelectionSet* members) {
    const uint32_t human = aiClass_GetId("CAIHuman");
    // Fewer than six members, or a first member who is not human, walk as requested. The count is
    // tested first, so items[0] exists when it is read.
    if (members->count < 6 || !human || !members->items[0]->IsKindOf(human)) return requested;
    const CAIActor* first = static_cast<const CAIActor*>(members->items[0]);
    CAIAgent* formation = nullptr;
    // The first of these classes for which the first member has an agent is the formation tested;
    // the later names are then not tried.
    for (const char* name : {"CAILineUp", "CAIWedgie", "CAISurround"}) {
        const uint32_t id = aiClass_GetId(name);
        if (id && (formation = first->GetAgent(id)) != nullptr) break;
    }
    // Equal counts, together with the membership test below, mean that the two groups match
    // exactly. Picking 10 soldiers from a formation of 12 therefore gives an ordinary walk.
    if (!formation || formation->memberCount != uint32_t(members->count)) return requested;
    for (int32_t i = 0; i < members->count; ++i) {
        const CAIArtefact* a = members->items[i];
        if (!a->IsKindOf(CAIActor::sClassEntry->id) || static_cast<const CAIActor*>(a)->GetAgentIndex(formation) == -1)
            return requested;
    }
    // Null would end the order in ChooseAgentClass, so moving a formation needs an entry of its
    // own, the base agent class.
    return CAIAgent::sClassEntry;
}

// Vehicles are looked at before the requested class, so a single unmarked vehicle among the
// members overrides an attack or a walk. Besides returning a class, the choosers may leave marks
// on members who are to stay out.
const AIClassEntry* CPlayer::ChooseAgentClass(const AIClassEntry* requested, CAISelectionSet* members,
                                              CAISelectionSet* orderTargetSet) {
    bool decided = false;
    const AIClassEntry* chosen = ChooseForVehicles(members, &decided);
    if (!decided) {
        if (IsClassNamed(requested, "CAIAttack"))
            chosen = ChooseForAttack(requested, members, orderTargetSet);
        else if (IsClassNamed(requested, "CAIWalker"))
            chosen = ChooseForWalk(requested, members);
        else
            chosen = requested;
    }
    // A class that is not there ends the order, and marks are only ever
    // held within one round: none may outlive it.
    if (!chosen) {
        members->Unmark();
        orderTargetSet->Unmark();
    }
    return chosen;
}

// ---- The side as a whole ---------------------------------------------------------

void CPlayer::SetControl(int32_t type) {
    CAIPlayer::SetControl(type);
    const aiWorld_Side* side = aiWorld_GetSide(index);
    if (!side) return;
    // The clans come from the list the census built, and each is told the player's index again
    // after the change of control.
    for (uint32_t i = 0; i < side->clanCount && i < uint32_t(kAiMaxClans); ++i)
        if (side->clans[i]) side->clans[i]->SetPlayer(index);
}

CAIActor* CPlayer::GetCentreActor() const {
    const aiWorld_Side* side = aiWorld_GetSide(index);
    // The status is that of the last census, which calls a side gone when it has no soldiers left,
    // even if a leader still stands.
    if (!side || side->status == AI_WORLD_GONE) return nullptr;
    for (uint32_t i = 0; i < side->clanCount && i < uint32_t(kAiMaxClans); ++i) {
        CClan* clan = side->clans[i];
        if (!clan || clan->status != AI_WORLD_IN_PLAY) continue;
        // The first clan in list order that can name an actor answers for the whole side; a clan
        // in play without one is passed over.
        if (CAIActor* actor = clan->GetCentreActor()) return actor;
    }
    return nullptr;
}

uint32_t CPlayer::ClassIdForOrderWord(const char* word) {
    if (!word) return 0;
    char name[256];
    // Three letters of prefix, at most 252 of the word and the closing zero fill the 256 bytes
    // exactly, so a longer word is cut. "Walker" becomes "CAIWalker".
    snprintf(name, sizeof name, "CAI%.252s", word);
    return aiClass_GetId(name);
}
