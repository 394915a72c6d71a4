// ai_vehicle.cpp -- CAIVehicle's table, its army and slot, its agent, how it
// drives and sweeps its way, and how it carries its crew.
#include "ai/world/ai_vehicle.h"

#include <algorithm>
#include <cmath>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/world/ai_building.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

CAIVehicle* gVehicles[kAiMaxVehicles];
int32_t gVehicleCount = 0;

// Passes over the models for one steering point: a point moved out of one
// model's margin may land in a neighbour's.
constexpr int kClearPasses = 3;
// How far past the margin a moved point goes.
constexpr float kClearSlack = 0.032f;

// Moves the point out of the model's outline grown by the margin, across
// the side it is nearest to leaving by; false when it lay outside.
bool PushOut(const CAIModel* m, float margin, float* p) {
    int32_t nearest = -1;
    float least = 0.0f;
    for (int32_t i = 0; i < m->outlineCount; ++i) {
        const OutlineVertex& e = m->outline[i];
        const float room = e.lineValue + margin - (e.dx * p[1] - e.dy * p[0]);
        if (room < 0.0f) return false;
        if (nearest < 0 || room < least) nearest = i, least = room;
    }
    if (nearest < 0) return false;
    const OutlineVertex& e = m->outline[nearest];
    p[0] -= (least + kClearSlack) * e.dy;
    p[1] += (least + kClearSlack) * e.dx;
    return true;
}

// A standing model the vehicle keeps its steering point clear of: any but
// itself and the one it docks at.
bool InTheWay(const CAIVehicle* v, const CAIModel* m) {
    return m && m != v && m != v->dockTarget && m->outlineCount > 0 && m->GetCell() &&
           m->Condition() == ARTEFACT_ALIVE;
}

// Moves the point out of the outline, grown by the vehicle's radius, of
// each model that modelAt answers for 0 to count - 1 (null for one left
// out), in a few passes: a point moved out of one may land in another.
template <class ModelAt>
void PushOutOfAll(const CAIVehicle* v, float* p, int32_t count, ModelAt modelAt) {
    for (int pass = 0; pass < kClearPasses; ++pass) {
        bool moved = false;
        for (int32_t i = 0; i < count; ++i) {
            const CAIModel* m = modelAt(i);
            if (!m) continue;
            const float dx = m->x - p[0], dy = m->y - p[1], reach = m->radius + v->radius;
            if (dx * dx + dy * dy >= reach * reach) continue;
            moved = PushOut(m, v->radius, p) || moved;
        }
        if (!moved) break;
    }
}

// The models in the way of a vehicle steering for the point p, nearest
// first, as its look lists them: every standing model whose outline may
// come within its radius of the way or of a point moved round a model
// beside it.  Its look itself would not do: it holds the models whose
// centres lie within its sight, and the castle siege's catapult, going
// round the fortress's corner tower whose centre lay a column beyond its
// sight, steered for a point behind the tower, was blocked, backed off and
// drove at it again for the rest of the battle.
int32_t ModelsInTheWay(const CAIVehicle* v, const float* p, CAIModel** out) {
    const float wx = p[0] - v->x, wy = p[1] - v->y;
    const float reach = std::sqrt(wx * wx + wy * wy) + 2.0f * v->radius;
    float distance[kAiMaxModels];
    int32_t count = 0;
    for (int32_t i = 0; i < aiModel_Count() && count < kAiMaxModels; ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!InTheWay(v, m)) continue;
        const float dx = m->x - v->x, dy = m->y - v->y, d = std::sqrt(dx * dx + dy * dy);
        if (d - m->radius > 2.0f * reach) continue;
        int32_t k = count++;
        for (; k > 0 && distance[k - 1] > d; --k) out[k] = out[k - 1], distance[k] = distance[k - 1];
        out[k] = m, distance[k] = d;
    }
    return count;
}

// The route search finds ways for a walker: a way along a wall, a walker's
// width from it, holds a vehicle against the wall for ever, braking and
// reversing and driving into it again.  So the point the vehicle steers for
// is kept its own radius out of every standing model but the one it docks
// at, and a model standing across the straight way to it is driven round
// by its nearer corner, as a walker goes round it.
void KeepClear(CAIVehicle* v, float* p) {
    CAIModel* near[kAiMaxModels];
    const int32_t count = ModelsInTheWay(v, p, near);
    PushOutOfAll(v, p, count, [&near](int32_t i) { return near[i]; });
    const float here[2] = {v->x, v->y};
    for (int pass = 0; pass < kClearPasses; ++pass) {
        const float dx = p[0] - here[0], dy = p[1] - here[1];
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.0f)) return;
        bool moved = false;
        for (int32_t i = 0; i < count && !moved; ++i) {
            CAIModel* m = near[i];
            if (!m->InRange(here, v->radius + length) || !m->CrossesSegment(here, p, length, v->radius)) continue;
            float left[2] = {p[0], p[1]}, right[2] = {p[0], p[1]};
            float leftStep = length, rightStep = length;
            const bool byLeft = m->AvoidAnticlockwise(here, left, &leftStep, v->radius) != 0;
            const bool byRight = m->AvoidClockwise(here, right, &rightStep, v->radius) != 0;
            if (!byLeft && !byRight) continue;
            // The corner that turns the way least.
            auto turn = [&](const float* q) {
                return std::abs(aiMath_AngleDiff(aiMath_AngleOf(dx, dy), aiMath_AngleOf(q[0] - here[0], q[1] - here[1])));
            };
            const float* chosen = !byRight || (byLeft && turn(left) <= turn(right)) ? left : right;
            p[0] = chosen[0], p[1] = chosen[1];
            moved = true;
        }
        if (!moved) return;
    }
}

// A standing building the vehicle's body keeps clear of: the one it docks
// at and the one its agent sends it against are left out (it works within
// their reach).
bool KeptClearOf(const CAIVehicle* v, const CAIModel* m) {
    const CAIArtefact* work = v->agent && v->agent->targetCount > 0 ? v->agent->Target(0) : nullptr;
    return m && m != v && m != v->dockTarget && m != work && m->outlineCount > 0 && m->GetCell() &&
           m->Condition() == ARTEFACT_ALIVE && m->IsKindOf(CAIBuilding::sClassEntry->id);
}

// The route search finds ways for a walker, a walker's width off the walls
// it goes along, and the path follower moves its steering point on only as
// the follower comes near a way point.  A vehicle's body never comes that
// near a wall: round a corner tower the steering point stayed on the
// tower's corner for the rest of the battle while the vehicle braked and
// reversed and drove at it again.  So the next way points (the destination
// excepted) are moved out of every building's outline grown by the
// vehicle's radius, as KeepClear moves the steering point, and the way runs
// alongside the walls where the vehicle can follow it.
// A cart, which needs no crew, keeps to its road as it is.
void KeepWayClear(CAIVehicle* v) {
    if (v->crewNeeded <= 0 || !v->pointPath || v->IsInside()) return;
    for (int32_t k = v->pointIndex; k > 0 && k >= v->pointIndex - 2; --k)
        PushOutOfAll(v, &v->pointPath[2 * k], aiModel_Count(), [v](int32_t i) -> const CAIModel* {
            const CAIModel* m = aiModel_Get(i);
            return KeptClearOf(v, m) ? m : nullptr;
        });
}

}  // namespace

void aiVehicle_Init() {
    for (CAIVehicle*& v : gVehicles) v = nullptr;
    gVehicleCount = 0;
}

void aiVehicle_Uninit() {}

void aiVehicle_RegisterClasses() {
    CAIVehicle::RegisterClass();
    CAICatapult::RegisterClass();
    CAIRam::RegisterClass();
    CAISiegeTower::RegisterClass();
}

int32_t aiVehicle_Count() { return gVehicleCount; }
CAIVehicle* aiVehicle_Get(int32_t i) { return i >= 0 && i < gVehicleCount ? gVehicles[i] : nullptr; }

CAIVehicle::CAIVehicle() {
    if (gVehicleCount >= kAiMaxVehicles)
        trace_Error("Too many vehicles: the vehicle table holds %d", kAiMaxVehicles);
    tableIndex = gVehicleCount;
    gVehicles[gVehicleCount++] = this;
    maxSpeed = 0.4f;
    sightRadius = 4.096f;
    SetKind(ARTEFACT_VEHICLE);
}

CAIVehicle::~CAIVehicle() {
    if (tableIndex >= 0 && tableIndex < kAiMaxVehicles && gVehicles[tableIndex] == this) gVehicles[tableIndex] = nullptr;
    aiWorld_Forget(this);
}

void CAIVehicle::SetArmy(int32_t value) {
    aiWorld_CheckIndex("CAIVehicle::SetArmy", value, kAiMaxArmies);
    if (value != army) gAiWorldChanged = 1;
    army = value;
}

void CAIVehicle::SetSlot(int32_t value) {
    aiWorld_CheckSlot("CAIVehicle::SetSlot", value);
    if (value != slot) gAiWorldChanged = 1;
    slot = value;
}

void CAIVehicle::Die() {
    CAIModel::Die();
    gAiWorldChanged = 1;
}

uint32_t CAIVehicle::GetAgentClass() const { return aiClass_GetId("CAIVehicleAgent"); }

// ---- Agents ---------------------------------------------------------------------

int CAIVehicle::JoinAgent(CAIAgent* a) {
    if (!a || Condition() != ARTEFACT_ALIVE || a->memberCount >= a->memberCapacity) return 0;
    // Out of the old agent before joining: rejoining the same agent must not
    // leave the new entry's index to be moved by the removal.
    CAIAgent* old = agent;
    const int32_t oldIndex = memberIndex;
    CAIActor::SetAgent(this, nullptr, 0);
    if (old) old->RemoveMember(oldIndex);
    const int32_t entry = a->AddMember(this);
    CAIActor::SetAgent(this, a, entry);
    ScheduleAt(this, ai_kernel.tick + 1);
    return 1;
}

void CAIVehicle::LeaveAgent(CAIAgent* a) {
    if (!a || a != agent) return;
    const int32_t entry = memberIndex;
    CAIActor::SetAgent(this, nullptr, 0);
    a->RemoveMember(entry);
}

// ---- Driving --------------------------------------------------------------------

void CAIVehicle::MoveTo(const float* point, int32_t arrivalFacing, int32_t costKind) {
    driveFlags = 0;
    CAIActor::MoveTo(point, arrivalFacing, costKind);
}

int CAIVehicle::MoveInto(FloorTile* tile, int32_t arrivalFacing, int32_t costKind) {
    return CAIActor::MoveInto(tile, arrivalFacing, costKind);
}

int CAIVehicle::Move(float speedFactor, float tolerance) {
    KeepWayClear(this);
    UpdatePathTarget();
    const float togo = pathDistanceToGo;
    int32_t d = 0;
    if (2.0f * tolerance >= togo || (driveFlags & VEHICLE_DOCKING)) {
        driveFlags |= VEHICLE_DOCKING;
        if (!dockTarget) {
            speed = 0.0f;
            driveFlags = 0;
            return VEHICLE_MOVE_ARRIVED;
        }
        d = aiMath_AngleDiff(facing, aiMath_AngleOf(dockTarget->x - x, dockTarget->y - y));
        if (d >= -kVehicleDockAngle && d <= kVehicleDockAngle) {
            speed = 0.0f;
            driveFlags = 0;
            return VEHICLE_MOVE_ARRIVED;
        }
    } else {
        float steer[2] = {steerX, steerY};
        KeepClear(this, steer);
        d = aiMath_AngleDiff(facing, aiMath_AngleOf(steer[0] - x, steer[1] - y));
    }

    // Wedged where it is to work, blocked both going on and backing off
    // from the wall beside it, the engine could never turn, for it turns
    // only by driving: its crew heaves it round on the spot instead.
    if ((driveFlags & VEHICLE_DOCKING) && (driveFlags & (VEHICLE_REVERSE_BLOCKED | VEHICLE_FORWARD_BLOCKED))) {
        speed = 0.0f;
        const float turn = float(std::clamp(d, int32_t(-16), int32_t(16))) * GetTurningRate();
        const int32_t heading = num_TruncToInt(float(facing) + turn) & kAiAngleMask;
        const float here[2] = {x, y};
        PlayAction(0, here, heading, int32_t(ai_kernel.ticksPerSecond / 4));
        return VEHICLE_MOVE_UNDER_WAY;
    }

    const float accel = GetAccelerationRate(), top = GetMaxSpeed();
    const bool reverseBlocked = (driveFlags & VEHICLE_REVERSE_BLOCKED) != 0;
    const bool forwardBlocked = (driveFlags & VEHICLE_FORWARD_BLOCKED) != 0;
    bool steady = false;
    if ((forwardBlocked && !reverseBlocked) || d >= 256 || (d <= -1024 && speed >= 0.0f) || (d <= -256 && speed < 0.0f)) {
        speed = std::clamp(speed - accel, -top, top);
    } else if (!forwardBlocked) {
        speed = std::clamp(speed + accel, -top, top);
    } else {
        speed = 0.0f;
        steady = true;
    }

    int32_t heading = facing;
    const float s = speed;
    if (!steady && (s > kVehicleTurnSpeed || s < -kVehicleTurnSpeed)) {
        const float rate = std::min(std::fabs(s), 1.0f);
        const float turn = float(std::clamp(d, int32_t(-16), int32_t(16))) * GetTurningRate() * rate;
        heading = num_TruncToInt(float(facing) + turn) & kAiAngleMask;
    }
    if ((driveFlags & (VEHICLE_REVERSE_BLOCKED | VEHICLE_FORWARD_BLOCKED)) && std::fabs(s) >= top)
        driveFlags &= ~(VEHICLE_REVERSE_BLOCKED | VEHICLE_FORWARD_BLOCKED);

    // A quarter second's drive.
    const uint32_t quarter = ai_kernel.ticksPerSecond / 4;
    float stride = s * speedFactor * maxSpeed * ai_kernel.secondsPerTick * float(quarter);
    if (dockTarget && std::fabs(stride) > togo) stride = stride < 0.0f ? -togo : togo;
    float to[2] = {x + stride * aiMath_Cos(heading), y + stride * aiMath_Sin(heading)};
    const float here[2] = {x, y};
    if (s == 0.0f) {
        PlayAction(0, here, heading, 1);
        return VEHICLE_MOVE_UNDER_WAY;
    }

    const float before = stride;
    if (TraceGrid(to, &stride) == VEHICLE_MOVE_BLOCKED) {
            if (s > 0.0f)
            driveFlags = (driveFlags | VEHICLE_FORWARD_BLOCKED) & ~VEHICLE_REVERSE_BLOCKED;
        else
            driveFlags = (driveFlags | VEHICLE_REVERSE_BLOCKED) & ~VEHICLE_FORWARD_BLOCKED;
        speed = 0.0f;
        return VEHICLE_MOVE_BLOCKED;
    }
    // A sweep too short to measure leaves nothing to time the motion by.
    if (stride == 0.0f) {
        PlayAction(0, here, heading, 1);
        return VEHICLE_MOVE_UNDER_WAY;
    }
    const int32_t ticks = num_TruncToInt((0.5f + 0.5f * before / stride) * float(quarter)) + 1;
    PlayAction(s > 0.0f ? GetForwardAction() : GetReverseAction(), to, heading, ticks);
    return VEHICLE_MOVE_UNDER_WAY;
}

int CAIVehicle::Steer(float* point, float* ticks, float speedFactor) {
    const float dx = point[0] - x, dy = point[1] - y;
    const float d2 = dx * dx + dy * dy;
    if (d2 < 1.024e-7f) return VEHICLE_MOVE_ARRIVED;
    float step = maxSpeed * ai_kernel.secondsPerTick * speedFactor;
    // Without a step per tick there is no pace to drive at.
    if (!(step > 0.0f)) return VEHICLE_MOVE_BLOCKED;
    const float distance = std::sqrt(d2);
    const float reach = *ticks * step;
    float length = distance;
    if (distance > reach) {
        const float scale = reach / distance;
        point[0] = x + dx * scale;
        point[1] = y + dy * scale;
        length = reach;
    } else if (*ticks > 0.0f) {
        step = length / *ticks;
    }
    if (TraceGrid(point, &length) == VEHICLE_MOVE_BLOCKED) return VEHICLE_MOVE_BLOCKED;
    *ticks = float(num_TruncToInt(std::max(1.0f, length / step + 0.5f)));
    return VEHICLE_MOVE_UNDER_WAY;
}

int CAIVehicle::MoveWithAction(const float* point, int32_t heading, float ticks, float speedFactor) {
    float to[2] = {point[0], point[1]};
    const int status = Steer(to, &ticks, speedFactor);
    if (status == VEHICLE_MOVE_BLOCKED) return status;
    const float here[2] = {x, y};
    if (status == VEHICLE_MOVE_ARRIVED) {
        if (heading != kAiWorldNoFacing && (heading & kAiAngleMask) != facing) {
            const int32_t h = heading & kAiAngleMask;
            PlayAction(aiMath_AngleDiff(facing, h) < 0 ? kVehicleTurnSmaller : kVehicleTurnLarger, here, h, 0);
            return VEHICLE_MOVE_TURNING;
        }
        ScheduleAt(this, dueTick + uint32_t(std::max(num_TruncToInt(ticks), 0)));
        return status;
    }
    // Without a heading to keep the vehicle keeps its own.
    const int32_t h = heading == kAiWorldNoFacing ? facing : heading & kAiAngleMask;
    PlayAction(kVehicleSteerAction, to, h, num_TruncToInt(ticks));
    return status;
}

int CAIVehicle::TraceGrid(float* target, float* length) {
    if (!GetCell()) return VEHICLE_MOVE_UNDER_WAY;
    const float l = *length;
    // Tested before anything divides by the length.
    if (std::fabs(0.95f * l) < kVehicleShortestTrack) {
        *length = 0.0f;
        target[0] = x, target[1] = y;
        return VEHICLE_MOVE_UNDER_WAY;
    }
    const float ux = (target[0] - x) / l, uy = (target[1] - y) / l;
    const float track = 0.475f * l * (1.0f + ux * ux + uy * uy);
    const float reach = std::fabs(track);
    const float here[2] = {x, y};
    const float end[2] = {x + track * ux, y + track * uy};
    const AIPerception& seen = ai_kernel.perception;
    const int32_t rows = std::clamp(seen.rowCount, int32_t(0), int32_t(kAIPerceptionRows));
    const AIModelCalls& models = aiModel_Calls();
    // The model the vehicle's agent sends it against is no obstacle to it:
    // the agents' working points lie within this sweep's reach of it (a ram
    // strikes from the target's own radius off its centre, a tower docks
    // where its circle and the target's overlap), so testing it would hold
    // the engine off for ever.  Every other model is swept as usual.
    const CAIArtefact* work = agent && agent->targetCount > 0 ? agent->Target(0) : nullptr;
    for (int32_t i = 0; i < rows; ++i) {
        CAIArtefact* o = seen.rows[i].actor;
        if (!o || o == this || o == work || !((o->state >> kArtefactSubKindShift) & 15u)) continue;
        // The sweep looks along the way the vehicle goes, forward or back.
        if (!o->InRange(here, radius + reach) || !models.CrossesSegment(o, here, end, reach, radius)) continue;
        for (int pass = 0; pass < 2; ++pass) {
            float to[2] = {end[0], end[1]};
            float step = reach;
            const int touches =
                pass == 0 ? o->AvoidAnticlockwise(here, to, &step, radius) : o->AvoidClockwise(here, to, &step, radius);
            if (touches) return VEHICLE_MOVE_BLOCKED;
        }
    }
    target[0] = end[0], target[1] = end[1];
    *length = track;
    return VEHICLE_MOVE_UNDER_WAY;
}

// ---- Motion and crew --------------------------------------------------------------

void CAIVehicle::PlayAction(uint32_t action, const float* point, int32_t heading, int32_t ticks) {
    // What stands on the vehicle, taken before anything moves: a carried
    // human may step onto another tile, which reorders the list.
    CAIArtefact* aboard[kVehicleMostAboard];
    int32_t count = 0;
    for (CAIArtefact* o = occupants; o && count < kVehicleMostAboard; o = o->nextInCell) aboard[count++] = o;

    // Crew and vehicle act together, the living crew: a man killed at his
    // station is due never, and waiting for him would stop the engine for
    // the rest of the battle.
    auto living = [](const CAIArtefact* o) {
        return o->IsKindOf(CAIActor::sClassEntry->id) && o->Condition() == ARTEFACT_ALIVE;
    };
    uint32_t due = std::max(ai_kernel.tick, dueTick);
    for (int32_t i = 0; i < count; ++i)
        if (living(aboard[i])) due = std::max(due, static_cast<CAIActor*>(aboard[i])->dueTick);
    if (due > ai_kernel.tick) {
        for (int32_t i = 0; i < count; ++i)
            if (living(aboard[i])) ScheduleAt(static_cast<CAIActor*>(aboard[i]), due);
        ScheduleAt(this, due);
    }

    const int32_t r = aiMath_AngleDiff(facing, heading);
    const bool moves = r != 0 || point[0] != x || point[1] != y;
    float places[kVehicleMostAboard][2];
    int32_t headings[kVehicleMostAboard];
    if (moves) {
        const float c = aiMath_Cos(r), s = aiMath_Sin(r);
        for (int32_t i = 0; i < count; ++i) {
            const float ox = aboard[i]->x - x, oy = aboard[i]->y - y;
            places[i][0] = point[0] + ox * c - oy * s;
            places[i][1] = point[1] + ox * s + oy * c;
            headings[i] = (aboard[i]->facing + r) & kAiAngleMask;
        }
    }

    // The vehicle first, so that its floor stands where the crew arrives.
    const uint32_t word = (action & ~0xFF00u) | (uint32_t(animationWord) & 0xFF00u);
    CAIActor::PlayAction(word, point, heading, ticks);

    if (!moves) return;
    const uint32_t carried = kVehicleCarriedAction + (speed < 0.0f ? 1u : 0u);
    for (int32_t i = 0; i < count; ++i) {
        CAIArtefact* o = aboard[i];
        if (o->IsKindOf(CAIActor::sClassEntry->id))
            static_cast<CAIActor*>(o)->PlayAction(carried, places[i], headings[i], ticks);
        else
            o->SetPosition(places[i], headings[i]);
    }
}

void CAIVehicle::Mount(CAIArtefact* a, FloorTile* tile) {
    crewCount += 1;
    trace_Print("Vehicle::Mount() %d mounted", crewCount);
    CAIModel::Mount(a, tile);
}

void CAIVehicle::UnMount(CAIArtefact* a) {
    crewCount -= 1;
    trace_Print("Vehicle::UnMount() %d mounted", crewCount);
    CAIModel::UnMount(a);
}

int CAIVehicle::InRange(CAIArtefact* /*target*/) { return 0; }
void CAIVehicle::Fire(CAIArtefact* /*target*/) {}
