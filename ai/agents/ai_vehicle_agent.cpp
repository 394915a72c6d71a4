// ai_vehicle_agent.cpp -- the siege engines' agents: crew, drive, approach
// and work the weapon.
#include "ai/agents/ai_vehicle_agent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_vehicle.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

// Past this from the vehicle a spare's hold point, or the spare itself, is
// placed again.
constexpr float kHoldLimit = 3.2f;
constexpr float kHoldReached = 0.16f;
constexpr float kNearDoor = 1.6f;
// The square of how close to its stand point a mounting human counts as
// standing there.
constexpr float kStandReached2 = 1.024e-5f;
constexpr float kStrayPerRoot = 0.192f;
constexpr float kHoldGap = 0.32f;
constexpr float kHoldSpread = 0.64f;
constexpr uint32_t kMountAction = 0x68000035u;
constexpr int32_t kAnyFacing = 0x7FFF;
constexpr float kRamFirstPoint = 1.28f;
constexpr float kTowerFirstPoint = 1.92f;
constexpr float kTowerBackOff = 1.92f;
constexpr uint32_t kBuildingEngineTarget = 1u;  // the first building flag bit
// A crewman whose way to his station's doorway has come no closer by this
// much in this long cannot get there from where he stands (an engine's
// frame across his way can hold him turning on the spot): he steps back
// and a spare takes the station.
constexpr float kCrewProgress = 0.1f;
constexpr float kCrewStallSeconds = 8.0f;
// The score a crewman who gave up his station keeps until he has reached
// his place beside the engine: he is not sent to a station before.
constexpr int32_t kGaveUpStation = INT32_MIN;
// How long an engine waits for a crewman who does not come before it goes
// on with those it has.
constexpr float kShortHandedWaitSeconds = 20.0f;

float Distance2(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

CAIHuman* AsHuman(CAIActor* a) { return a->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<CAIHuman*>(a) : nullptr; }

bool IsVehicle(const CAIActor* a) { return a->Kind() == ARTEFACT_VEHICLE && a->IsKindOf(CAIVehicle::sClassEntry->id); }

const CAIBuilding* AsBuilding(const CAIArtefact* a) {
    return a && a->IsKindOf(CAIBuilding::sClassEntry->id) ? static_cast<const CAIBuilding*>(a) : nullptr;
}

bool IsEngineTarget(const CAIArtefact* t) {
    const CAIBuilding* b = AsBuilding(t);
    return b && (b->buildingFlags & kBuildingEngineTarget);
}

int32_t Ticks(float seconds) { return int32_t(seconds * float(ai_kernel.ticksPerSecond)); }

void NextTick(CAIActor* a) { CAIActor::ScheduleAt(a, ai_kernel.tick + 1); }

// An engine's body is no circle: where it stands it keeps a quarter more
// than its radius clear of other models, or it wedges against them short
// of the spot.
constexpr float kStandClear = 1.25f;

// Whether the engine can stand at the point: on ground in its own map area
// (not behind a wall from it) and outside every other model's outline by
// its body's width; a model without an outline stands in nobody's way.
// Without a map every point will do.
bool CanStand(const CAIVehicle* v, const CAIArtefact* target, const float* p) {
    if (!aiMap_Cells()) return true;
    if (!(p[0] >= 0.0f && p[0] < 256.0f && p[1] >= 0.0f && p[1] < 256.0f)) return false;
    if (v->x >= 0.0f && v->x < 256.0f && v->y >= 0.0f && v->y < 256.0f) {
        const uint32_t own = aiMap_GetAreaAt(num_TruncToInt(v->x), num_TruncToInt(v->y));
        if (own != 0 && aiMap_GetAreaAt(num_TruncToInt(p[0]), num_TruncToInt(p[1])) != own) return false;
    }
    for (int32_t i = 0; i < aiModel_Count(); ++i) {
        const CAIModel* m = aiModel_Get(i);
        if (!m || m == target || m == v || !m->GetCell() || m->outlineCount <= 0) continue;
        const float reach = m->radius + kStandClear * v->radius;
        if (Distance2(m->x, m->y, p[0], p[1]) < reach * reach && m->Inside(p, kStandClear * v->radius)) return false;
    }
    return true;
}

// Directions tried round a target, a sixteenth of a turn apart.
constexpr int32_t kSides = 16;

// The point `distance` before the target along its heading, answering that
// heading.  A building in a wall has its heading along the wall, and the
// point before it may lie on the wall or behind it: then the engine `v`
// takes the nearest direction round the target, turning either way, where
// it can stand, and that direction is answered.  With none the heading's
// point stands.
int32_t Before(const CAIArtefact* target, float distance, float* point, const CAIVehicle* v = nullptr) {
    const int32_t step = 4096 / kSides;
    for (int32_t k = 0; k <= kSides / 2; ++k)
        for (int32_t sign : {1, -1}) {
            if (sign < 0 && (k == 0 || k == kSides / 2)) continue;
            const int32_t a = (target->facing + sign * k * step) & kAiAngleMask;
            point[0] = target->x - distance * aiMath_Cos(a);
            point[1] = target->y - distance * aiMath_Sin(a);
            if (!v || CanStand(v, target, point)) return a;
        }
    point[0] = target->x - distance * aiMath_Cos(target->facing);
    point[1] = target->y - distance * aiMath_Sin(target->facing);
    return target->facing;
}

// The vehicle's floor tile whose centre is nearest the point; -1 for none.
int32_t NearestTile(const CAIVehicle* v, const float* p) {
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t k = 0; k < v->floorTileCount; ++k) {
        const float d = Distance2(v->floorTiles[k].centre[0], v->floorTiles[k].centre[1], p[0], p[1]);
        if (best < 0 || d < bestDistance) best = k, bestDistance = d;
    }
    return best;
}

bool OnVehicle(const CAIVehicle* v, const CAIArtefact* a) {
    if (!a->IsInside()) return false;
    for (const CAIArtefact* o = v->occupants; o; o = o->nextInCell)
        if (o == a) return true;
    return false;
}

// The station's doorway, a little inside the tile's edge 0-1, and the spot
// the human stands on, a radius inside its edge 2-3.
void DoorPoint(const CAIVehicle* v, int32_t station, float* out) {
    const FloorTile& t = v->floorTiles[station];
    float e[2];
    v->DoorDirection(station, e);
    const float half = 0.5f * aiStat_HumanRadius.value;
    out[0] = 0.5f * (t.corners[0][0] + t.corners[1][0]) + half * e[0];
    out[1] = 0.5f * (t.corners[0][1] + t.corners[1][1]) + half * e[1];
}

void StandPoint(const CAIVehicle* v, int32_t station, float radius, float* out) {
    const FloorTile& t = v->floorTiles[station];
    float e[2];
    v->DoorDirection(station, e);
    out[0] = 0.5f * (t.corners[2][0] + t.corners[3][0]) - radius * e[0];
    out[1] = 0.5f * (t.corners[2][1] + t.corners[3][1]) - radius * e[1];
}

// The move statuses a crew member's walk answers with: blocked or arrived
// looks again next tick.
int CrewAnswer(int status) { return status == 2 || status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON; }

// While a crewman walks to his station his spare's hold point is unused:
// it keeps the nearest he has come to the doorway and the tick he came
// that near.
void StartWalk(AIVehicleMemberData* d, float distance) {
    d->hold[0] = distance;
    d->hold[1] = float(ai_kernel.tick);
}

// The crew choice's score: rank and pace, less the squared distance to the
// vehicle.
float CrewScore(const CAIHuman* h, const CAIVehicle* v) {
    return h->rank + h->speedFactor - Distance2(h->x, h->y, v->x, v->y);
}

// Notes the crewman's distance to the doorway at each of his steps.
void NoteWalk(AIVehicleMemberData* d, float distance) {
    if (distance <= d->hold[0] - kCrewProgress) StartWalk(d, distance);
}

// Whether the walk has come no nearer for the stall time, his steps or a
// route that never came held up alike.
bool WalkStalled(const AIVehicleMemberData* d) {
    return float(ai_kernel.tick) - d->hold[1] > kCrewStallSeconds * float(ai_kernel.ticksPerSecond);
}

}  // namespace

// ---- The base agent ------------------------------------------------------------------

CAIVehicleAgent::CAIVehicleAgent() {
    agentFlags |= kAgentReusable;
    SetMemberDataSize(sizeof(AIVehicleMemberData));
}

CAIVehicle* CAIVehicleAgent::Vehicle() const {
    if (memberCount == 0 || !IsVehicle(members[0].actor)) return nullptr;
    return static_cast<CAIVehicle*>(members[0].actor);
}

int CAIVehicleAgent::CrewMissing() const {
    const CAIVehicle* v = Vehicle();
    return v && int32_t(memberCount) < v->crewNeeded ? 2 : 0;
}

void CAIVehicleAgent::SetDestination(float x, float y, int32_t /*facing*/) {
    CAIVehicle* v = Vehicle();
    if (!v)
        for (uint32_t i = 0; i < memberCount && !v; ++i)
            if (IsVehicle(members[i].actor)) v = static_cast<CAIVehicle*>(members[i].actor);
    const float oldX = destination[0];
    if (x == -1.0f || y == -1.0f) {
        if (v) destination[0] = v->x, destination[1] = v->y;
    } else {
        destination[0] = x, destination[1] = y;
    }
    strayRadius = kStrayPerRoot * std::sqrt(float(memberCount));
    if (oldX != -1.0f && v && v == Vehicle() && Data(0)->state == VEHICLE_DRIVING) v->MoveTo(destination, kAnyFacing, 0);
}

bool CAIVehicleAgent::TargetAccepted(const CAIArtefact* target) const {
    const CAIBuilding* b = AsBuilding(target);
    return !b || (b->buildingFlags & kBuildingEngineTarget);
}

void CAIVehicleAgent::Start() {
    if (!TargetAccepted(FirstTarget())) {
        Disband();
        return;
    }
    int32_t last = -1;
    for (uint32_t i = 0; i < memberCount; ++i)
        if (IsVehicle(members[i].actor)) {
            Data(int32_t(i))->state = VEHICLE_WAITING_FOR_CREW;
            last = int32_t(i);
        }
    if (last < 0) {
        Disband();
        return;
    }
    if (last != 0) SwapMembers(0, last);
    CAIVehicle* v = Vehicle();
    if (!v->HasCrewStations()) {
        trace_Warning("%s of model type %d has %d floor tiles for a crew of %d: its agent gives it up",
                      v->GetClassName(), v->type, v->floorTileCount, v->crewNeeded);
        Disband();
        return;
    }
    for (CAIArtefact* o = v->occupants; o; o = o->nextInCell) {
        if (!o->IsKindOf(CAIHuman::sClassEntry->id) || !o->IsInside()) continue;
        auto* h = static_cast<CAIHuman*>(o);
        if (h->agent == this) continue;
        if (h->JoinAgent(this) && h->agent == this) agent_Replan(this, h->memberIndex);
    }
    CAIAgent::Start();
}

void CAIVehicleAgent::Think() {
    agent_ThinkEvery(this, 1.0f);
    CAIVehicle* v = Vehicle();
    if (memberCount == 0 || !v || int32_t(memberCount) < v->crewNeeded) {
        Disband();
        return;
    }
    // A fight lets a crewman go from his step (he leaves his station, or
    // his place beside the engine); once it is over nothing else calls him
    // back, and an engine short of him would wait for ever.
    for (uint32_t i = 1; i < memberCount; ++i) {
        CAIActor* m = members[i].actor;
        const CAIHuman* h = AsHuman(m);
        if (!h || m->agent != this || (m->actorFlags & ACTOR_BUSY) || !agent_IsAlive(m) || h->opponent) continue;
        CAIActor::WakeForAgent(m, this);
    }
    if (Data(0)->state != VEHICLE_DRIVING) return;
    for (uint32_t i = 1; i < memberCount; ++i)
        if (Data(int32_t(i))->state == CREW_HOLDING) CAIActor::WakeForAgent(members[i].actor, this);
    CAIActor::WakeForAgent(v, this);
}

void CAIVehicleAgent::MemberJoins(int32_t index) {
    CAIAgent::MemberJoins(index);
    if (index < 0 || uint32_t(index) >= memberCount) return;
    Data(index)->state = CREW_JOINED;
    agent_Replan(this, index);
}

void CAIVehicleAgent::MemberLeaves(int32_t index) {
    if (index >= 0 && uint32_t(index) < memberCount) {
        AIVehicleMemberData* d = Data(index);
        CAIVehicle* v = Vehicle();
        if (v && d->state >= CREW_TO_DOOR && d->state <= CREW_MOUNTED && members[index].actor != v) {
            Release(index);
            // Leaving, it is nobody's spare: the crew is chosen from the rest.
            d->state = CREW_JOINED;
            AssignCrew(v);
        }
    }
    CAIAgent::MemberLeaves(index);
}

int CAIVehicleAgent::StepMember(int32_t index, int again) {
    CAIVehicle* v = Vehicle();
    if (!v) return STEP_DONE;
    const CAIArtefact* t = FirstTarget();
    if (t && t->Condition() != ARTEFACT_ALIVE) return STEP_DONE;
    CAIActor* m = Member(index);
    AIVehicleMemberData* d = Data(index);
    CAIHuman* h = AsHuman(m);
    if (!again) {
        if (h) {
            if (OnVehicle(v, h)) {
                const float p[2] = {h->x, h->y};
                int32_t station = -1;
                for (int32_t k = 0; k < v->floorTileCount && station < 0; ++k)
                    if (CAIModel::PointInTile(&v->floorTiles[k], p)) station = k;
                // Carried round as the engine turned, an operator may stand a
                // hair off every tile: it keeps the station nearest to it
                // rather than stopping the battle.
                if (station < 0) station = NearestTile(v, p);
                if (station < 0) {
                    trace_Warning("Can't find mounted operator's position");
                    SetCrewState(h, d, CREW_UNPLACED, v);
                    NextTick(m);
                    return STEP_CARRY_ON;
                }
                d->station = station;
                SetCrewState(h, d, CREW_MOUNTED, v);
            } else {
                SetCrewState(h, d, CREW_UNPLACED, v);
            }
        } else if (m == v) {
            SetVehicleState(v, d, CrewShort(v) ? VEHICLE_WAITING_FOR_CREW : VEHICLE_DRIVING);
        } else {
            return STEP_DONE;
        }
        NextTick(m);
        return STEP_CARRY_ON;
    }
    if (h) return CrewStep(index, h, d, v);
    if (m == v) return VehicleStep(v, d);
    return STEP_DONE;
}

int CAIVehicleAgent::CrewStep(int32_t /*index*/, CAIHuman* h, AIVehicleMemberData* d, CAIVehicle* v) {
    const float oneSecond = float(ai_kernel.ticksPerSecond);
    switch (d->state) {
    case CREW_TO_DOOR: {
        if (!agent_CanMove(h) || d->station < 0 || d->station >= v->floorTileCount) return STEP_WAIT;
        float door[2], stand[2];
        DoorPoint(v, d->station, door);
        StandPoint(v, d->station, h->radius, stand);
        NoteWalk(d, std::sqrt(Distance2(h->x, h->y, door[0], door[1])));
        if (Distance2(h->x, h->y, door[0], door[1]) > kNearDoor * kNearDoor)
            return CrewAnswer(h->Move(aiStat_HumanMoveRun.value, h->radius));
        const float p[2] = {h->x, h->y};
        if (CAIModel::PointInTile(&v->floorTiles[d->station], p)) {
            SetCrewState(h, d, CREW_MOUNTING, v);
            h->PlayAction(kMountAction, stand, 0, Ticks(1.0f));
            return STEP_CARRY_ON;
        }
        trace_Print("DOMOVEIMMEDIATE TO %f,%f FROM %f,%f", double(door[0]), double(door[1]), double(h->x),
                    double(h->y));
        return CrewAnswer(h->MoveWithAction(door, kAnyFacing, oneSecond, aiStat_HumanMoveJog.value));
    }
    case CREW_MOUNTING: {
        if (d->station < 0 || d->station >= v->floorTileCount) return STEP_WAIT;
        float stand[2];
        StandPoint(v, d->station, h->radius, stand);
        const int status = h->MoveWithAction(stand, v->facing, oneSecond, aiStat_HumanMoveWalk.value);
        if (status != 4 && Distance2(h->x, h->y, stand[0], stand[1]) <= kStandReached2) {
            SetCrewState(h, d, CREW_MOUNTED, v);
            return STEP_WAIT;
        }
        return STEP_CARRY_ON;
    }
    case CREW_MOUNTED: return STEP_WAIT;
    case CREW_TO_HOLD: {
        if (Distance2(d->hold[0], d->hold[1], v->x, v->y) > kHoldLimit * kHoldLimit) {
            SetCrewState(h, d, CREW_TO_HOLD, v);
            NextTick(h);
            return STEP_CARRY_ON;
        }
        if (!agent_CanMove(h)) return STEP_WAIT;
        if (Distance2(h->x, h->y, d->hold[0], d->hold[1]) > kHoldReached * kHoldReached) {
            const int status = h->Move(aiStat_HumanMoveRun.value, 5.0f * h->radius);
            if (status == 4) return STEP_NEXT_TICK;
            if (status != 2) return STEP_CARRY_ON;
        }
        SetCrewState(h, d, CREW_HOLDING, v);
        NextTick(h);
        return STEP_CARRY_ON;
    }
    case CREW_HOLDING: {
        d->hold[0] = v->x + d->holdOffset[0];
        d->hold[1] = v->y + d->holdOffset[1];
        if (Distance2(v->x, v->y, h->x, h->y) > kHoldLimit * kHoldLimit) {
            SetCrewState(h, d, CREW_TO_HOLD, v);
            NextTick(h);
            return STEP_CARRY_ON;
        }
        if (Distance2(h->x, h->y, d->hold[0], d->hold[1]) > h->radius * h->radius) {
            const int status = h->MoveWithAction(d->hold, kAnyFacing, oneSecond, aiStat_HumanMoveRun.value);
            return status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON;
        }
        return STEP_WAIT;
    }
    default:  // joined, or not yet placed
        SetCrewState(h, d, CREW_TO_HOLD, v);
        NextTick(h);
        return STEP_CARRY_ON;
    }
}

int CAIVehicleAgent::VehicleStep(CAIVehicle* v, AIVehicleMemberData* d) {
    CAIArtefact* t = FirstTarget();
    switch (d->state) {
    case VEHICLE_JOINED:
        SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
        return STEP_NEXT_TICK;
    case VEHICLE_WAITING_FOR_CREW:
        if (CrewShort(v)) {
            AssignCrew(v);
            WaitShortHanded(v);
            CAIActor::ScheduleAt(v, ai_kernel.tick + uint32_t(Ticks(1.0f)));
            return STEP_CARRY_ON;
        }
        SetVehicleState(v, d, VEHICLE_DRIVING);
        return STEP_NEXT_TICK;
    case VEHICLE_DRIVING: {
        if (CrewShort(v)) {
            SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
            return STEP_NEXT_TICK;
        }
        if (!agent_CanMove(v)) return STEP_WAIT;
        v->dockTarget = nullptr;
        const int status = v->Move(aiStat_HumanMoveWalk.value, 0.1f * v->radius);
        if (status == 4) return STEP_NEXT_TICK;
        if (status == 2 && (!t || v->InRange(t))) SetVehicleState(v, d, VEHICLE_ARRIVED);
        return STEP_CARRY_ON;
    }
    case VEHICLE_ARRIVED:
        SetVehicleState(v, d, t ? VEHICLE_APPROACHING : VEHICLE_WAITING_FOR_CREW);
        return STEP_CARRY_ON;
    case VEHICLE_APPROACHING: {
        if (!t) {
            SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
            return STEP_CARRY_ON;
        }
        ApproachPoint(t, v->standOff, destination, &destinationHeading);
        const int status = v->MoveWithAction(destination, destinationHeading, float(Ticks(1.0f)),
                                             aiStat_HumanMoveWalk.value);
        if (status == 2) SetVehicleState(v, d, VEHICLE_WORK_FIRST);
        return status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON;
    }
    case VEHICLE_WORK_FIRST: {
        SetVehicleState(v, d, VEHICLE_WORK_SECOND);
        const float here[2] = {v->x, v->y};
        v->PlayAction(v->GetFirstWorkAction(), here, v->facing, Ticks(3.0f));
        return STEP_CARRY_ON;
    }
    case VEHICLE_WORK_SECOND: {
        SetVehicleState(v, d, VEHICLE_APPROACHING);
        const float here[2] = {v->x, v->y};
        v->PlayAction(v->GetSecondWorkAction(), here, v->facing, Ticks(3.0f));
        return STEP_CARRY_ON;
    }
    default: return STEP_DONE;
    }
}


namespace {

// A catapult or ram works its weapon once its target is in reach; else its
// crew is awaited again.
void StartWork(CAIVehicleAgent* agent, CAIVehicle* v, AIVehicleMemberData* d, CAIArtefact* t, int32_t state) {
    if (t && v->InRange(t)) {
        d->state = state;
        v->Fire(t);
    } else {
        agent->CAIVehicleAgent::SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
    }
}

}  // namespace

void CAIVehicleAgent::SetVehicleState(CAIVehicle* v, AIVehicleMemberData* d, int32_t state) {
    d->state = state;
    if (state == VEHICLE_WAITING_FOR_CREW) {
        AssignCrew(v);
        ReleaseStrays(v);
    } else if (state == VEHICLE_DRIVING) {
        CAIArtefact* t = FirstTarget();
        if (t) {
            FirstApproachPoint(t, v->standOff, destination, &destinationHeading);
            v->dockTarget = t;
        } else {
            v->dockTarget = nullptr;
        }
        v->MoveTo(destination, destinationHeading, 0);
    }
}

void CAIVehicleAgent::SetCrewState(CAIHuman* h, AIVehicleMemberData* d, int32_t state, CAIVehicle* v) {
    d->state = state;
    switch (state) {
    case CREW_TO_DOOR: {
        if (d->station < 0 || d->station >= v->floorTileCount) return;
        float door[2];
        DoorPoint(v, d->station, door);
        StartWalk(d, std::sqrt(Distance2(h->x, h->y, door[0], door[1])));
        h->MoveTo(door, kAnyFacing, 0);
        return;
    }
    case CREW_MOUNTING:
        if (d->station >= 0 && d->station < v->floorTileCount) v->Mount(h, &v->floorTiles[d->station]);
        return;
    case CREW_MOUNTED:
        if (!CrewShort(v)) CAIActor::WakeForAgent(v, this);
        return;
    case CREW_HOLDING:
        // Beside the engine again, one who gave his station up may be sent.
        if (d->score == kGaveUpStation) d->score = 0;
        return;
    case CREW_TO_HOLD: {
        const float distance = v->radius + kHoldGap + aiMath_Random(kHoldSpread);
        const int angle = int(aiMath_Random(4096.0f)) & kAiAngleMask;
        d->holdOffset[0] = distance * aiMath_Cos(angle);
        d->holdOffset[1] = distance * aiMath_Sin(angle);
        d->hold[0] = v->x + d->holdOffset[0];
        d->hold[1] = v->y + d->holdOffset[1];
        h->MoveTo(d->hold, kAnyFacing, 0);
        return;
    }
    default: return;
    }
}

void CAIVehicleAgent::FirstApproachPoint(const CAIArtefact* t, float /*standOff*/, float* point,
                                         int32_t* heading) const {
    point[0] = t->x, point[1] = t->y;
    *heading = kAnyFacing;
}

void CAIVehicleAgent::ApproachPoint(const CAIArtefact* t, float /*standOff*/, float* point, int32_t* heading) const {
    point[0] = t->x, point[1] = t->y;
    *heading = kAnyFacing;
}

// ---- Crew choice ---------------------------------------------------------------------

void CAIVehicleAgent::TakeStation(int32_t index, CAIVehicle* v) {
    for (int32_t s = 0; s < v->crewNeeded; ++s) {
        bool held = false;
        for (uint32_t j = 0; j < memberCount && !held; ++j) {
            const AIVehicleMemberData* o = Data(int32_t(j));
            held = o->state >= CREW_TO_DOOR && o->state <= CREW_MOUNTED && o->station == s;
        }
        if (held) continue;
        AIVehicleMemberData* d = Data(index);
        d->station = s;
        mannedCount += 1;
        SetCrewState(static_cast<CAIHuman*>(Member(index)), d, CREW_TO_DOOR, v);
        CAIActor::WakeForAgent(Member(index), this);
        return;
    }
}

bool CAIVehicleAgent::CrewShort(const CAIVehicle* v) const {
    return v->crewCount < (crewAtWork > 0 ? crewAtWork : v->crewNeeded);
}

void CAIVehicleAgent::WaitShortHanded(const CAIVehicle* v) {
    if (v->crewCount != crewSeen) {
        crewSeen = v->crewCount;
        crewSeenTick = ai_kernel.tick;
        return;
    }
    // Nobody has mounted for a good while: a station nobody can reach (the
    // side's own men packed round its doorway, a slope) would hold the
    // engine for the rest of the battle.  Half its crew or more work it.
    if (ai_kernel.tick - crewSeenTick > uint32_t(Ticks(kShortHandedWaitSeconds)) && 2 * v->crewCount >= v->crewNeeded &&
        v->crewCount > 0)
        crewAtWork = v->crewCount;
}

bool CAIVehicleAgent::SteppingBack(const AIVehicleMemberData* d) {
    return d->state == CREW_TO_HOLD && d->score == kGaveUpStation;
}

void CAIVehicleAgent::GiveUpStation(int32_t index, CAIVehicle* v) {
    Release(index);
    Data(index)->score = kGaveUpStation;
    // The spare the crew choice would take first, scored as it scores them.
    int32_t best = -1;
    float bestScore = 0.0f;
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIHuman* h = AsHuman(members[i].actor);
        const AIVehicleMemberData* d = Data(int32_t(i));
        if (!h || int32_t(i) == index || d->state < CREW_TO_HOLD || d->state > CREW_UNPLACED || SteppingBack(d))
            continue;
        const float score = CrewScore(h, v);
        if (best < 0 || score > bestScore) best = int32_t(i), bestScore = score;
    }
    if (best >= 0) TakeStation(best, v);
}

void CAIVehicleAgent::Release(int32_t index) {
    AIVehicleMemberData* d = Data(index);
    d->station = -1;
    mannedCount -= 1;
    SetCrewState(static_cast<CAIHuman*>(Member(index)), d, CREW_TO_HOLD, Vehicle());
}

void CAIVehicleAgent::AssignCrew(CAIVehicle* v) {
    auto isSpare = [](int32_t s) { return s >= CREW_TO_HOLD && s <= CREW_UNPLACED; };
    for (uint32_t i = 0; i < memberCount; ++i)
        if (members[i].actor != v && Data(int32_t(i))->state == CREW_TO_DOOR && WalkStalled(Data(int32_t(i))))
            GiveUpStation(int32_t(i), v);
    mannedCount = 0;
    for (uint32_t i = 0; i < memberCount; ++i) {
        const int32_t s = Data(int32_t(i))->state;
        if (s >= CREW_TO_DOOR && s <= CREW_MOUNTED && members[i].actor != v) mannedCount += 1;
    }
    auto fill = [&] {
        for (uint32_t i = 0; i < memberCount && mannedCount < v->crewNeeded; ++i) {
            const AIVehicleMemberData* d = Data(int32_t(i));
            if (members[i].actor != v && AsHuman(members[i].actor) && isSpare(d->state) && !SteppingBack(d))
                TakeStation(int32_t(i), v);
        }
    };
    fill();
    if (mannedCount < v->crewNeeded) return;
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIHuman* h = AsHuman(members[i].actor);
        // One stepping back keeps his mark until he stands beside the engine.
        if (!h || SteppingBack(Data(int32_t(i)))) continue;
        Data(int32_t(i))->score = num_TruncToInt(CrewScore(h, v));
    }
    for (;;) {
        int32_t walker = -1, spare = -1;
        for (uint32_t i = 0; i < memberCount; ++i) {
            if (!AsHuman(members[i].actor)) continue;
            const AIVehicleMemberData* d = Data(int32_t(i));
            if (d->state == CREW_TO_DOOR && (walker < 0 || d->score < Data(walker)->score)) walker = int32_t(i);
            if (isSpare(d->state) && !SteppingBack(d) && (spare < 0 || d->score > Data(spare)->score))
                spare = int32_t(i);
        }
        if (walker < 0 || spare < 0 || Data(spare)->score <= Data(walker)->score) return;
        Release(walker);
        TakeStation(spare, v);
    }
}

void CAIVehicleAgent::ReleaseStrays(CAIVehicle* v) {
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIHuman* h = AsHuman(members[i].actor);
        AIVehicleMemberData* d = Data(int32_t(i));
        if (!h || d->state < CREW_TO_HOLD || d->state > CREW_UNPLACED) continue;
        if (Distance2(h->x, h->y, v->x, v->y) > strayRadius * strayRadius) SetCrewState(h, d, CREW_TO_HOLD, v);
    }
}

// ---- Catapult ------------------------------------------------------------------------

bool CAICatapultAgent::TargetAccepted(const CAIArtefact* target) const { return IsEngineTarget(target); }

void CAICatapultAgent::FirstApproachPoint(const CAIArtefact* t, float standOff, float* point, int32_t* heading) const {
    ApproachPoint(t, standOff, point, heading);
}

void CAICatapultAgent::ApproachPoint(const CAIArtefact* t, float standOff, float* point, int32_t* heading) const {
    Before(t, standOff * 0.5f + t->radius, point, Vehicle());
    *heading = aiMath_AngleOf(t->x - point[0], t->y - point[1]);
}

void CAICatapultAgent::SetVehicleState(CAIVehicle* v, AIVehicleMemberData* d, int32_t state) {
    CAIArtefact* t = FirstTarget();
    switch (state) {
    case VEHICLE_ARRIVED:
        SetVehicleState(v, d, t ? VEHICLE_APPROACHING : VEHICLE_WAITING_FOR_CREW);
        return;
    case VEHICLE_APPROACHING: {
        if (CrewShort(v) || !t) {
            CAIVehicleAgent::SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
            return;
        }
        d->state = state;
        v->dockTarget = t;
        const float here[2] = {v->x, v->y};
        v->MoveTo(here, aiMath_AngleOf(t->x - v->x, t->y - v->y), 0);
        return;
    }
    case VEHICLE_WORK_FIRST: StartWork(this, v, d, t, state); return;
    default: CAIVehicleAgent::SetVehicleState(v, d, state); return;
    }
}

int CAICatapultAgent::StepMember(int32_t index, int again) {
    CAIVehicle* v = Vehicle();
    if (!again || !v || Member(index) != v) return CAIVehicleAgent::StepMember(index, again);
    CAIArtefact* t = FirstTarget();
    if (t && t->Condition() != ARTEFACT_ALIVE) return STEP_DONE;
    AIVehicleMemberData* d = Data(index);
    if (d->state == VEHICLE_DRIVING) {
        if (CrewShort(v)) {
            SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
            return STEP_NEXT_TICK;
        }
        if (!agent_CanMove(v)) return STEP_WAIT;
        // A throw reaches over walls: once its target is within a throw
        // the catapult stops and works from there.  Driven on to its spot
        // before the target, it could be led through a gap too narrow for
        // its frame and held there, backing and filling, for ever.
        if (t && v->InRange(t)) {
            SetVehicleState(v, d, VEHICLE_ARRIVED);
            return STEP_CARRY_ON;
        }
        v->dockTarget = t;
        const int status = v->Move(aiStat_HumanMoveWalk.value, v->radius);
        if (status == 4) return STEP_NEXT_TICK;
        if (status == 2) {
            if (t && !v->InRange(t)) return STEP_CARRY_ON;
            SetVehicleState(v, d, VEHICLE_ARRIVED);
        }
        return STEP_CARRY_ON;
    }
    if (d->state == VEHICLE_APPROACHING) {
        if (!agent_CanMove(v)) return STEP_WAIT;
        const int status = v->Move(aiStat_HumanMoveWalk.value, v->radius);
        if (status == 4) return STEP_NEXT_TICK;
        if (status == 2) SetVehicleState(v, d, VEHICLE_WORK_FIRST);
        return STEP_CARRY_ON;
    }
    return CAIVehicleAgent::StepMember(index, again);
}

// ---- Ram -----------------------------------------------------------------------------

bool CAIRamAgent::TargetAccepted(const CAIArtefact* target) const { return IsEngineTarget(target); }

// A ram strikes from where its head meets the target's side: a point
// nearer than the two bodies' radii lies inside the target, where the ram,
// blocked by the target's outline, never arrives (before a gatehouse it
// backed and filled for the rest of the battle).
namespace {
float RamStand(const CAIArtefact* t, const CAIVehicle* v, float distance) {
    return v ? std::max(distance, t->radius + v->radius) : distance;
}
}  // namespace

int CAIRamAgent::StepMember(int32_t index, int again) {
    CAIVehicle* v = Vehicle();
    if (!again || !v || Member(index) != v) return CAIVehicleAgent::StepMember(index, again);
    CAIArtefact* t = FirstTarget();
    AIVehicleMemberData* d = Data(index);
    const bool closing = d->state == VEHICLE_DRIVING || d->state == VEHICLE_APPROACHING;
    if (!t || t->Condition() != ARTEFACT_ALIVE || !closing || CrewShort(v) || !agent_CanMove(v))
        return CAIVehicleAgent::StepMember(index, again);
    // A ram is steered like a cart: wedged a little short of its spot by the
    // walls either side of a gate it turns and backs for ever.  Its head
    // within its own length of the target's side is near enough to swing.
    const float reach = t->radius + 2.0f * v->radius;
    if (Distance2(v->x, v->y, t->x, t->y) > reach * reach) return CAIVehicleAgent::StepMember(index, again);
    if (d->state == VEHICLE_DRIVING) {
        SetVehicleState(v, d, VEHICLE_ARRIVED);
        return STEP_CARRY_ON;
    }
    const int answer = CAIVehicleAgent::StepMember(index, again);
    if (d->state == VEHICLE_APPROACHING && answer == STEP_NEXT_TICK) SetVehicleState(v, d, VEHICLE_WORK_FIRST);
    return answer;
}

void CAIRamAgent::FirstApproachPoint(const CAIArtefact* t, float /*standOff*/, float* point, int32_t* heading) const {
    Before(t, RamStand(t, Vehicle(), kRamFirstPoint), point, Vehicle());
    *heading = kAnyFacing;
}

void CAIRamAgent::ApproachPoint(const CAIArtefact* t, float /*standOff*/, float* point, int32_t* heading) const {
    *heading = Before(t, RamStand(t, Vehicle(), t->radius), point, Vehicle());
}

void CAIRamAgent::SetVehicleState(CAIVehicle* v, AIVehicleMemberData* d, int32_t state) {
    CAIArtefact* t = FirstTarget();
    switch (state) {
    case VEHICLE_ARRIVED:
        SetVehicleState(v, d, t ? VEHICLE_APPROACHING : VEHICLE_DRIVING);
        return;
    case VEHICLE_APPROACHING: {
        if (!t) {
            CAIVehicleAgent::SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
            return;
        }
        d->state = state;
        const float here[2] = {v->x, v->y};
        v->PlayAction(v->GetForwardAction(), here, t->facing, Ticks(1.0f));
        return;
    }
    case VEHICLE_WORK_FIRST:
        if (t) {
            d->state = state;
            v->Fire(t);
        } else {
            CAIVehicleAgent::SetVehicleState(v, d, VEHICLE_WAITING_FOR_CREW);
        }
        return;
    case VEHICLE_WORK_SECOND: d->state = state; return;
    default: CAIVehicleAgent::SetVehicleState(v, d, state); return;
    }
}

// ---- Siege tower ---------------------------------------------------------------------

bool CAISiegeTowerAgent::TargetAccepted(const CAIArtefact* target) const {
    const CAIBuilding* b = AsBuilding(target);
    return b && b->type == kSiegeTowerTargetType;
}

void CAISiegeTowerAgent::FirstApproachPoint(const CAIArtefact* t, float /*standOff*/, float* point,
                                            int32_t* heading) const {
    Before(t, kTowerFirstPoint, point, Vehicle());
    *heading = kAnyFacing;
}

void CAISiegeTowerAgent::ApproachPoint(const CAIArtefact* t, float standOff, float* point, int32_t* heading) const {
    *heading = Before(t, t->radius + standOff, point, Vehicle());
}

void CAISiegeTowerAgent::SetVehicleState(CAIVehicle* v, AIVehicleMemberData* d, int32_t state) {
    CAIArtefact* t = FirstTarget();
    switch (state) {
    case VEHICLE_DRIVING:
        if (v->contactPrevious || v->contactNext) {
            v->DropContacts();
            const float behind[2] = {v->x - kTowerBackOff * aiMath_Cos(v->facing),
                                     v->y - kTowerBackOff * aiMath_Sin(v->facing)};
            v->MoveWithAction(behind, v->facing, float(Ticks(2.0f)), aiStat_HumanMoveWalk.value);
        }
        CAIVehicleAgent::SetVehicleState(v, d, state);
        return;
    case VEHICLE_ARRIVED:
        SetVehicleState(v, d, t ? VEHICLE_APPROACHING : VEHICLE_DRIVING);
        return;
    case VEHICLE_APPROACHING:
        CAIVehicleAgent::SetVehicleState(v, d, t ? VEHICLE_APPROACHING : VEHICLE_WAITING_FOR_CREW);
        return;
    case VEHICLE_WORK_FIRST: StartWork(this, v, d, t, state); return;
    default: CAIVehicleAgent::SetVehicleState(v, d, state); return;
    }
}

int CAISiegeTowerAgent::StepMember(int32_t index, int again) {
    CAIVehicle* v = Vehicle();
    if (again && v && Member(index) == v && Data(index)->state == VEHICLE_WORK_FIRST) return STEP_DONE;
    return CAIVehicleAgent::StepMember(index, again);
}

void aiVehicleAgents_RegisterClasses() {
    CAIVehicleAgent::RegisterClass();
    CAICatapultAgent::RegisterClass();
    CAIRamAgent::RegisterClass();
    CAISiegeTowerAgent::RegisterClass();
}
