// ai_attack.cpp -- the attack family and leaving a model.
#include "ai/agents/ai_attack.h"

#include <algorithm>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "engine3d/ai3d_services.h"

namespace {

constexpr int32_t kNoFacing = 0x7FFF;

uint32_t ModeOf(const CAIArtefact* a) { return (a->state & kArtefactInsideMask) >> kArtefactInsideShift; }

bool Intact(const CAIArtefact* a) { return a->Condition() == ARTEFACT_ALIVE; }

float Distance2(const CAIArtefact* a, const CAIArtefact* b) {
    const float dx = a->x - b->x, dy = a->y - b->y;
    return dx * dx + dy * dy;
}

CAIModel* AsModel(CAIArtefact* a) {
    return a && a->IsKindOf(CAIModel::sClassEntry->id) ? static_cast<CAIModel*>(a) : nullptr;
}

CAIBuilding* AsBuilding(CAIArtefact* a) {
    return a && a->IsKindOf(CAIBuilding::sClassEntry->id) ? static_cast<CAIBuilding*>(a) : nullptr;
}

bool Burning(CAIArtefact* a) {
    const CAIBuilding* b = AsBuilding(a);
    return b && (b->buildingFlags & BUILDING_BURNING);
}

// The building's own update lights the fire; it runs next tick (or at the
// tick it is already due, when `unlessDue`).
void SetAlight(CAIArtefact* a, bool unlessDue) {
    CAIBuilding* b = AsBuilding(a);
    if (!b) return;
    b->buildingFlags |= BUILDING_BURNING;
    if (!unlessDue || b->dueTick == 0) CAIActor::ScheduleAt(b, ai_kernel.tick + 1);
}

float RunSpeed(const CAIAgent* agent) { return agent->speedFactor * aiStat_HumanMoveRun.value; }

// The floor tile whose centre stands highest, the first of equals; none
// for a model without floor.
FloorTile* TopTile(const CAIModel* model) {
    FloorTile* best = nullptr;
    for (int32_t k = 0; k < model->floorTileCount; ++k) {
        FloorTile* t = &model->floorTiles[k];
        if (!best || t->centre[2] > best->centre[2]) best = t;
    }
    return best;
}

int IntoTopFloor(CAIActor* m, const CAIModel* model) {
    FloorTile* top = TopTile(model);
    if (!top) return STEP_DONE;
    m->MoveInto(top, kNoFacing, 0);
    m->arrivalTolerance = m->radius;
    return agent_MoveMode(m) != 0 ? STEP_NEXT_TICK : STEP_WAIT;
}

// Out to a point two radii from the model in a random direction.  The
// path's delivery wakes the member, wherever it stands.
int OutOf(CAIAgent* agent, int32_t index, const CAIArtefact* model) {
    const int angle = int(aiMath_Random(4096.0f)) & kAiAngleMask;
    const float reach = 2.0f * model->radius;
    agent_GoTo(agent, index, model->x + reach * aiMath_Cos(angle), model->y + reach * aiMath_Sin(angle));
    return STEP_WAIT;
}

// One run along the path; a member making too little progress within
// sight of the model accepts arriving farther off.  The move status.
int RunNear(CAIAgent* agent, CAIActor* m, const CAIArtefact* model) {
    const int status = m->Move(RunSpeed(agent), m->arrivalTolerance);
    if (status == HUMAN_MOVE_SLOW && Distance2(m, model) < m->sightRadius * m->sightRadius)
        m->arrivalTolerance *= 1.5f;
    return status;
}

// Arrival answers `arrived`; blocked tries next tick; the rest carry on.
int Answer(int status, int arrived) {
    if (status == HUMAN_MOVE_ARRIVED) return arrived;
    if (status == HUMAN_MOVE_BLOCKED) return STEP_NEXT_TICK;
    return STEP_CARRY_ON;
}

// Leaving: a first step picks the point, later ones run there.
int LeaveStep(CAIAgent* agent, int32_t index, int again, const CAIArtefact* model, bool needsMapPath) {
    CAIActor* m = agent->Member(index);
    if (!again) return OutOf(agent, index, model);
    if (needsMapPath ? !m->pointPath : !agent_CanMove(m)) return STEP_WAIT;
    return Answer(RunNear(agent, m, model), STEP_DONE);
}

// A building attack's thinking: gone with its members or its target; once
// the building burns, every member plans its way out (phase 1).
void ThinkOnBuilding(CAIAgent* agent, int32_t* phase, float seconds) {
    if (agent->memberCount == 0 || agent->targetCount == 0) {
        agent->Disband();
        return;
    }
    if (*phase == 0 && Burning(agent->Target(0))) {
        agent_ReplanAll(agent);
        *phase = 1;
    }
    agent_ThinkEvery(agent, seconds);
}

}  // namespace

// ---- CAIAttack ---------------------------------------------------------------------

CAIAttack::CAIAttack() { SetMemberDataSize(sizeof(AIAttackMemberData)); }

void CAIAttack::Aim(int32_t index, CAIArtefact* target) {
    AIAttackMemberData* d = Data(index);
    d->target = target;
    d->targetMode = int32_t(ModeOf(target));
    d->aimX = target->x;
    d->aimY = target->y;
}

void CAIAttack::Start() {
    if (targetCount == 0) return;
    for (uint32_t i = 0; i < memberCount; ++i) Aim(int32_t(i), Target(int32_t(i % targetCount)));
}

void CAIAttack::Think() {
    if (memberCount == 0 || targetCount == 0) {
        Disband();
        return;
    }
    agent_ThinkEvery(this, 2.0f);
}

int CAIAttack::StepMember(int32_t, int) { return STEP_DONE; }

bool CAIAttack::Retarget(int32_t index) {
    for (uint32_t i = 0; i < memberCount; ++i)
        if (CAIArtefact* t = Data(int32_t(i))->target) t->state |= kArtefactMarkBit;
    const CAIActor* m = Member(index);
    CAIArtefact* best = nullptr;
    float bestDistance = 0.0f;
    for (uint32_t k = 0; k < targetCount; ++k) {
        CAIArtefact* t = Target(int32_t(k));
        if (t->IsMarked() || !Intact(t)) continue;
        const float d = Distance2(m, t);
        if (!best || d < bestDistance) best = t, bestDistance = d;
    }
    for (uint32_t i = 0; i < memberCount; ++i)
        if (CAIArtefact* t = Data(int32_t(i))->target) t->state &= ~kArtefactMarkBit;
    // Every living target has a member after it: this one joins the nearest
    // rather than stand idle beside the fight while the enemy lives (the
    // start shares targets out the same way when members outnumber them).
    if (!best)
        for (uint32_t k = 0; k < targetCount; ++k) {
            CAIArtefact* t = Target(int32_t(k));
            if (!Intact(t)) continue;
            const float d = Distance2(m, t);
            if (!best || d < bestDistance) best = t, bestDistance = d;
        }
    if (!best) return false;
    Aim(index, best);
    agent_Replan(this, index);
    return true;
}

// ---- CAIAttackH ---------------------------------------------------------------------

void CAIAttackH::Think() {
    for (int32_t i = int32_t(memberCount) - 1; i >= 0; --i) {
        CAIActor* m = Member(i);
        if (Intact(m)) continue;
        m->LeaveAgent(this);
        // An actor that does not let go would be kept for ever.
        if (uint32_t(i) < memberCount && Member(i) == m) {
            if (m->agent == this) CAIActor::SetAgent(m, nullptr, 0);
            RemoveMember(i);
        }
    }
    for (int32_t k = int32_t(targetCount) - 1; k >= 0; --k)
        if (!Intact(Target(k))) RemoveTarget(k);
    for (uint32_t i = 0; i < memberCount && targetCount > 0; ++i) {
        const CAIArtefact* t = Data(int32_t(i))->target;
        if (t && Intact(t)) continue;
        if (Retarget(int32_t(i))) CAIActor::WakeForAgent(Member(int32_t(i)), this);
    }
    // A member let go by a fight of its own, or finished where its target
    // stood, stays idle while the target lives on elsewhere: once its fight
    // is over it is sent after the target again.  So is one whose route
    // search found none: it waits, busy and unscheduled, for a route that
    // never comes, and asks again (a wall may have fallen, the target moved).
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIActor* m = Member(int32_t(i));
        const CAIArtefact* t = Data(int32_t(i))->target;
        if (m->agent != this || !t || !Intact(t)) continue;
        const bool stranded = m->dueTick == 0 && !m->pathRequest && !m->pointPath && !m->floorPath;
        if ((m->actorFlags & ACTOR_BUSY) && !stranded) continue;
        if (m->IsKindOf(CAIHuman::sClassEntry->id) && static_cast<const CAIHuman*>(m)->opponent) continue;
        m->actorFlags |= ACTOR_FIRST_STEP;
        CAIActor::WakeForAgent(m, this);
    }
    CAIAttack::Think();
}

int CAIAttackH::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    AIAttackMemberData* d = Data(index);
    CAIArtefact* t = d->target;
    if (!t || !m->IsKindOf(CAIHuman::sClassEntry->id)) return STEP_DONE;
    auto* human = static_cast<CAIHuman*>(m);
    const float at[2] = {t->x, t->y};

    if (m->SeesPoint(at, 1.0f)) {
        // Only an actor can be fought; anything else is let go as a dead one is.
        if (Intact(t) && t->IsKindOf(CAIActor::sClassEntry->id)) {
            auto* enemy = static_cast<CAIActor*>(t);
            human->SetOpponent(enemy);
            if (human->FightExchange(enemy) == FIGHT_NOTHING)
                CAIActor::ScheduleAt(m, ai_kernel.tick + ai_kernel.ticksPerSecond / 2);
            return STEP_CARRY_ON;
        }
        for (uint32_t k = 0; k < targetCount; ++k)
            if (Target(int32_t(k)) == t) {
                RemoveTarget(int32_t(k));
                break;
            }
        return Retarget(index) ? STEP_NEXT_TICK : STEP_DONE;
    }

    const uint32_t mode = ModeOf(t);
    const float dx = t->x - d->aimX, dy = t->y - d->aimY;
    if (int32_t(mode) != d->targetMode || dx * dx + dy * dy > m->sightRadius * m->sightRadius || !again) {
        d->targetMode = int32_t(mode);
        d->aimX = t->x;
        d->aimY = t->y;
        if (mode == 1 && t->floor)
            m->MoveInto(t->floor, kNoFacing, 0);
        else
            m->MoveTo(at, kNoFacing, 0);
        if (mode == 0 || agent_MoveMode(m) == 0) return STEP_WAIT;
        // Both inside: with a floor path the member follows it from next tick.
        return m->floorPath ? STEP_NEXT_TICK : STEP_DONE;
    }

    if (!agent_CanMove(m)) return STEP_WAIT;
    return Answer(m->Move(RunSpeed(this), m->radius), STEP_DONE);
}

// ---- CAIAttackV ---------------------------------------------------------------------

int CAIAttackV::StepMember(int32_t, int) { return STEP_DONE; }

// ---- CAIAttackBI --------------------------------------------------------------------

void CAIAttackBI::Think() { ThinkOnBuilding(this, &phase, 4.0f); }

int CAIAttackBI::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    CAIModel* building = AsModel(Data(index)->target);
    if (!building) return STEP_DONE;
    if (phase != 0) return LeaveStep(this, index, again, building, true);
    if (!again) return IntoTopFloor(m, building);
    if (!agent_CanMove(m)) return STEP_WAIT;
    const int status = RunNear(this, m, building);
    if (status == HUMAN_MOVE_ARRIVED) SetAlight(building, false);
    return Answer(status, STEP_DONE);
}

// ---- CAIAttackBE --------------------------------------------------------------------

void CAIAttackBE::Think() { ThinkOnBuilding(this, &phase, 2.0f); }

// To the outline vertex nearest the member, a random way along its edge
// and a body's width out from the wall.
int CAIAttackBE::FirstStepAtWall(int32_t index, CAIModel* building) {
    CAIActor* m = Member(index);
    if (building->outlineCount <= 0 || !building->outline) return STEP_DONE;
    const OutlineVertex* nearest = nullptr;
    float best = 0.0f;
    for (int32_t k = 0; k < building->outlineCount; ++k) {
        const OutlineVertex* v = building->OutlinePoint(k);
        const float dx = v->x - m->x, dy = v->y - m->y, d = dx * dx + dy * dy;
        if (!nearest || d < best) nearest = v, best = d;
    }
    const float r = aiMath_Random(1.0f);
    const float point[2] = {nearest->x + r * nearest->dy + m->radius * nearest->dx,
                            nearest->y - r * nearest->dx + m->radius * nearest->dy};
    m->MoveTo(point, kNoFacing, 0);
    return STEP_WAIT;
}

int CAIAttackBE::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    CAIModel* building = AsModel(Data(index)->target);
    if (!building) return STEP_DONE;
    if (phase != 0) return LeaveStep(this, index, again, building, true);

    const float reach = building->radius + 0.256f;
    if (Distance2(m, building) < reach * reach) {
        const float at[2] = {m->x, m->y};
        if (building->Inside(at, m->radius + 0.128f)) SetAlight(building, false);
        return STEP_NEXT_TICK;
    }
    if (!again) return FirstStepAtWall(index, building);
    if (!agent_CanMove(m)) return STEP_WAIT;
    m->arrivalTolerance = m->radius;
    const int status = m->Move(RunSpeed(this), m->arrivalTolerance);
    if (status == HUMAN_MOVE_ARRIVED) SetAlight(building, true);
    return Answer(status, STEP_DONE);
}

// ---- CAIRaidBI ----------------------------------------------------------------------

void CAIRaidBI::Think() {
    if (memberCount == 0 || targetCount == 0) {
        Disband();
        return;
    }
    agent_ThinkEvery(this, 2.0f);
}

int CAIRaidBI::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    CAIModel* building = Data(index)->target && targetCount > 0 ? AsModel(Target(0)) : nullptr;
    if (!building) return STEP_DONE;
    if (!again) return IntoTopFloor(m, building);
    if (!agent_CanMove(m)) return STEP_WAIT;
    const int status = RunNear(this, m, building);
    if (status == HUMAN_MOVE_ARRIVED) {
        // Nothing reads the ring yet: the note only records the raid.
        TimedEvent* e = timedEvent_Alloc();
        e->callback = timedEvent_NotifyAI;
        e->due = std::max(m->dueTick, ai_kernel.tick);
        e->subject.i = kAiEventRaid;
        e->value.i = building->index;
        e->word3.i = 0;
        timedEvent_Schedule(e, 1);
    }
    return Answer(status, STEP_DONE);
}

// ---- CAILeaveModel ------------------------------------------------------------------

void CAILeaveModel::Think() {
    if (!agent_DisbandIfEmpty(this)) agent_ThinkNone(this);
}

int CAILeaveModel::StepMember(int32_t index, int again) {
    if (targetCount == 0) return STEP_DONE;
    return LeaveStep(this, index, again, Target(0), false);
}
