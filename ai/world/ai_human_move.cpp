// ai_human_move.cpp -- how a human walks: one timed step along its path or
// towards a point, a turn on the spot, a step while keeping its face to a
// heading, and the pace that builds up while it keeps moving.  Every step
// leaves the move status for its caller in gAiHumanMoveStatus.
#include <algorithm>
#include <cmath>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_vehicle.h"
#include "kernel/numeric.h"

int32_t gAiHumanMoveStatus = HUMAN_MOVE_MOVING;

namespace {

// What Move notes as the distance still to go when there is no path end to
// measure to: far enough that any step counts as progress.
constexpr float kNoPathDistance2 = 8000.0f;
// Engines gone round one after another, at most, for one step.
constexpr int kEnginePasses = 3;
// Nearer a point of his way than this, a walker has come to it.
constexpr float kPointReached = 0.3f;
// A way that only grazes a building's outline by this much goes past it.
constexpr float kGrazing = 0.2f;

int32_t SetStatus(int32_t status) {
    gAiHumanMoveStatus = status;
    return status;
}

// The forward component of (dx, dy) along the heading.
float Forward(int32_t heading, float dx, float dy) { return dx * aiMath_Cos(heading) + dy * aiMath_Sin(heading); }

CAIModel* ModelOf(const FloorTile* tile) {
    if (!tile || !tile->owner || !tile->owner->IsKindOf(CAIModel::sClassEntry->id)) return nullptr;
    return static_cast<CAIModel*>(tile->owner);
}

}  // namespace

// ---- Pace and distance ----------------------------------------------------------------

void CAIHuman::UpdatePace() {
    // Still for a tick or more: it sets off at a walk again.
    if (int64_t(lastStepTick) < int64_t(ai_kernel.tick) - 1)
        pace = aiStat_HumanMoveWalk.value;
    else
        pace = std::min(pace + aiStat_HumanAccelerate.value, 1.0f);
}

float CAIHuman::TravelDistance(float fraction, float ticks) const {
    return maxSpeed * fraction * ticks * ai_kernel.secondsPerTick;
}

void CAIHuman::TurnTowards(int32_t angle) {
    const uint32_t turn = aiMath_AngleDiff(facing, angle) < 0 ? HUMAN_ACTION_TURN_LEFT : HUMAN_ACTION_TURN_RIGHT;
    const float at[2] = {x, y};
    PlayAction(turn, at, angle & kAiAngleMask, 0);
}

// ---- One step along the path ------------------------------------------------------------

namespace {

// The squared distance from (px, py, height) to the end of what the human
// follows: the floor path's last tile (height counted), else the map path's
// last point, else a distance that any step shortens enough.
float DistanceToGo2(const CAIActor* a, float px, float py, float height) {
    if (a->floorPath && a->floorPath[0]) {
        const FloorTile* end = a->floorPath[0];
        const float dx = end->centre[0] - px, dy = end->centre[1] - py, dz = end->centre[2] - height;
        return dx * dx + dy * dy + dz * dz;
    }
    if (a->pointPath) {
        const float dx = a->pointPath[0] - px, dy = a->pointPath[1] - py;
        return dx * dx + dy * dy;
    }
    return kNoPathDistance2;
}

// An engine the walker's way runs through but does not end at.  A way
// whose end lies within the engine's circle grown by his radius ends at
// the engine: a crewman's ends at his station's doorway, which may stand
// just outside the outline, and steered round the engine he stopped short
// of it.
bool EngineInTheWay(const CAIVehicle* v, const float* end, float radius) {
    if (!v || v->outlineCount <= 0 || !v->GetCell()) return false;
    const float dx = end[0] - v->x, dy = end[1] - v->y, reach = v->radius + radius;
    return dx * dx + dy * dy > reach * reach;
}

// The first point of the walker's way, from the one he makes for on,
// beyond the engine's circle grown by his radius.  His way does not end
// within it (the engine is in his way), so there is one.
void PastEngine(const CAIActor* a, const CAIVehicle* v, float* p) {
    const float reach = v->radius + a->radius;
    for (int32_t k = a->pointIndex; k >= 0; --k) {
        const float* q = &a->pointPath[2 * k];
        const float dx = q[0] - v->x, dy = q[1] - v->y;
        if (dx * dx + dy * dy > reach * reach || k == 0) {
            p[0] = q[0], p[1] = q[1];
            return;
        }
    }
}

float Distance(const float* a, const float* b) {
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    return std::sqrt(dx * dx + dy * dy);
}

// The length of the walker's way from `from` to p round the engine by one
// side: to its corner c, then from corner to corner on that side until the
// way on to p is clear.  Measured to c and straight on to p, the way back
// round the corner he had just come round was the shorter, and he turned
// back to it at every other step.
float WayRound(const CAIActor* a, CAIVehicle* v, const float* from, const float* c, const float* p, bool left) {
    float at[2] = {c[0], c[1]};
    float total = Distance(from, at);
    for (int32_t k = 0; k < v->outlineCount; ++k) {
        const float on = Distance(at, p);
        float next[2] = {p[0], p[1]};
        float step = on;
        if (!(on > 0.0f) || !v->CrossesSegment(at, p, on, a->radius) ||
            !v->AvoidPast(at, next, &step, a->radius, left, a->radius))
            return total + on;
        total += Distance(at, next);
        at[0] = next[0], at[1] = next[1];
    }
    return total + Distance(at, p);
}

// The route search knows the ground and the buildings, not the engines,
// which stand wherever they were driven, so a way may run through an
// engine's body.  Steering for a point beyond it, or within it, a walker
// was turned by every step round it to face his point again, and went
// round one corner and then the other for the rest of the battle.  So, as
// an engine keeps clear of what stands in its way, a point he steers for
// within an engine his way runs through becomes the first point of his way
// beyond it (moved out to the engine's circle from its centre instead, it
// could land where he stood, and two men beside one engine swapped places
// for good), and an engine across the straight way to it is gone round by
// its corner on the shorter way round.
// Without it the all-computer ram siege of the large castle on seed 13
// (the ram's crew, whose ways to its far side ran through it) and the
// castle siege on seeds 230, 405 and 805 are never decided.
void SteerClearOfEngines(CAIActor* a) {
    if (!a->pointPath || a->floorPath || a->IsInside()) return;
    const float end[2] = {a->pointPath[0], a->pointPath[1]};
    float p[2] = {a->steerX, a->steerY};
    const int32_t engines = aiVehicle_Count();
    for (int32_t i = 0; i < engines; ++i) {
        const CAIVehicle* v = aiVehicle_Get(i);
        if (EngineInTheWay(v, end, a->radius) && v->Inside(p, a->radius)) PastEngine(a, v, p);
    }
    const float here[2] = {a->x, a->y};
    for (int pass = 0; pass < kEnginePasses; ++pass) {
        const float dx = p[0] - here[0], dy = p[1] - here[1];
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0.0f)) break;
        bool moved = false;
        for (int32_t i = 0; i < engines && !moved; ++i) {
            CAIVehicle* v = aiVehicle_Get(i);
            if (!EngineInTheWay(v, end, a->radius) || !v->InRange(here, a->radius + length) ||
                !v->CrossesSegment(here, p, length, a->radius))
                continue;
            float left[2] = {p[0], p[1]}, right[2] = {p[0], p[1]};
            float leftStep = length, rightStep = length;
            const bool byLeft = v->AvoidPast(here, left, &leftStep, a->radius, true, a->radius) != 0;
            const bool byRight = v->AvoidPast(here, right, &rightStep, a->radius, false, a->radius) != 0;
            if (!byLeft && !byRight) continue;
            // The shorter way round, corner by corner: as he nears a corner
            // its way shortens, so he keeps to the side he took.
            const float* chosen =
                !byRight || (byLeft && WayRound(a, v, here, left, p, true) <= WayRound(a, v, here, right, p, false))
                    ? left
                    : right;
            p[0] = chosen[0], p[1] = chosen[1];
            moved = true;
        }
        if (!moved) break;
    }
    a->steerX = p[0], a->steerY = p[1];
}

// Whether the straight way from the walker to p passes in through the
// outline of a building he sees (one that only grazes its corner by less
// than kGrazing goes past), or, with `within`, whether p lies within one.
bool BuildingAcross(const CAIActor* a, const float* p, bool within = false) {
    const AIPerception& seen = ai_kernel.perception;
    const float here[2] = {a->x, a->y};
    for (int32_t i = 0; i < seen.rowCount && i < kAIPerceptionRows; ++i) {
        const CAIArtefact* o = seen.rows[i].actor;
        if (!o || o == a || o->Kind() != ARTEFACT_MODEL || !o->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        const auto* m = static_cast<const CAIModel*>(o);
        if (within ? m->Inside(p, 0.0f) != 0 : m->EntersOutline(here, p, -kGrazing) != 0) return true;
    }
    return false;
}

// Following a way, a walker passes a point when the one after it is no
// farther, and aims a little ahead of it.  Beside a house the way turns
// round, that cut its corner: the point he aimed at lay straight across
// the house, and he slid along its wall and back for good.  While his aim
// lies across a building he makes straight for the nearest point of his
// way he can walk to, else for the one he had or the one just passed
// (round the corner by his steering); a point within a building's outline,
// where the way runs over ground the map left open under its fringe, he
// can never come to.
void KeepPointsRoundBuildings(CAIActor* a, int32_t before) {
    if (!a->pointPath || a->floorPath || a->IsInside() || a->pointIndex > before) return;
    const float steer[2] = {a->steerX, a->steerY};
    if (!BuildingAcross(a, steer)) return;
    int32_t chosen = -1;
    for (int32_t n = a->pointIndex; n <= before && chosen < 0; ++n)
        if (!BuildingAcross(a, a->pointPath + 2 * n, true) && !BuildingAcross(a, a->pointPath + 2 * n)) chosen = n;
    for (int32_t n = std::min(a->pointIndex + 1, before); n <= before && chosen < 0; ++n)
        if (!BuildingAcross(a, a->pointPath + 2 * n, true)) chosen = n;
    if (chosen < 0) return;
    const float* q = a->pointPath + 2 * chosen;
    // Come to it already, he goes on as the way leads.
    const float dx = q[0] - a->x, dy = q[1] - a->y;
    if (dx * dx + dy * dy < kPointReached * kPointReached) return;
    a->pointIndex = chosen;
    a->steerX = q[0], a->steerY = q[1];
}

}  // namespace

int CAIHuman::Move(float speed, float tolerance) {
    if (IsInside()) speed = std::min(speed, aiStat_HumanMoveWalk.value);
    const int32_t pointBefore = pointIndex;
    UpdatePathTarget();
    KeepPointsRoundBuildings(this, pointBefore);
    SteerClearOfEngines(this);
    UpdatePace();

    const float togo = pathDistanceToGo;
    if (togo <= tolerance) {
        if (finalFacing != kAiWorldNoFacing && (finalFacing & kAiAngleMask) != facing) {
            TurnTowards(finalFacing);
            return SetStatus(HUMAN_MOVE_TURNING);
        }
        return SetStatus(HUMAN_MOVE_ARRIVED);
    }
    const float sx = steerX - x, sy = steerY - y;
    const int32_t toSteer = aiMath_AngleOf(sx, sy);
    if (Forward(facing, sx, sy) < 0.0f) {
        TurnTowards(toSteer);
        return SetStatus(HUMAN_MOVE_TURNING);
    }

    // Far from the steering point it turns half the way, close to it almost
    // all the way.
    const float k = std::min(1.0f, togo);
    const int32_t turn = aiMath_AngleDiff(facing, toSteer);
    const int32_t heading = num_TruncToInt((1.0f - 0.5f * k) * float(turn) + float(facing)) & kAiAngleMask;
    float step = TravelDistance(pace * speed * speedScale, float(ai_kernel.ticksPerSecond / 2));
    step = std::min(step, togo);
    float to[2] = {x + step * aiMath_Cos(heading), y + step * aiMath_Sin(heading)};
    if (TraceGrid(to, &step) == 4) return SetStatus(HUMAN_MOVE_BLOCKED);
    const float dx = to[0] - x, dy = to[1] - y;
    if (Forward(facing, dx, dy) < 0.0f) {
        // The way round what stands in his way lies behind him.  Having
        // taken no step at his last either (he turned to his way), a turn
        // to it now would be turned back next step, and so on for ever
        // against a wall, an engine or a comrade: he edges round instead,
        // his face kept to his way.
        if (int64_t(lastStepTick) >= int64_t(ai_kernel.tick) - 1) {
            TurnTowards(aiMath_AngleOf(dx, dy));
            return SetStatus(HUMAN_MOVE_TURNING);
        }
        const float before = DistanceToGo2(this, x, y, groundHeight);
        gAiHumanMoveStatus = HUMAN_MOVE_MOVING;
        FaceOrAct(to, facing, float(ai_kernel.ticksPerSecond / 2), HUMAN_ACTION_WALK);
        CrossModelBoundary();
        const float after = DistanceToGo2(this, x, y, groundHeight);
        return SetStatus(before - after > aiStat_HumanMinMove.value ? HUMAN_MOVE_MOVING : HUMAN_MOVE_SLOW);
    }

    const float before = DistanceToGo2(this, x, y, groundHeight);
    PlayAction(HUMAN_ACTION_WALK, to, aiMath_AngleOf(dx, dy), num_TruncToInt(float(ai_kernel.ticksPerSecond / 2)));
    lastStepTick = int32_t(dueTick);
    CrossModelBoundary();
    // The drop of a squared distance against a length, as the movers have
    // always judged progress.
    const float after = DistanceToGo2(this, x, y, groundHeight);
    return SetStatus(before - after > aiStat_HumanMinMove.value ? HUMAN_MOVE_MOVING : HUMAN_MOVE_SLOW);
}

// A human walking into a model is taken in once it stands on the floor
// path's current tile, with its map path behind it; one walking out is let
// out once its door tile is behind it and it stands clear of the outline.
void CAIHuman::CrossModelBoundary() {
    const bool entering = (actorFlags & ACTOR_ENTERING) != 0;
    const bool mapPathLeft = pointPath && pointIndex > 0;
    if (entering && !IsInside() && !mapPathLeft && floorPath && floorIndex >= 0) {
        FloorTile* tile = floorPath[floorIndex];
        const float at[2] = {x, y};
        if (CAIModel* model = ModelOf(tile); model && CAIModel::PointInTile(tile, at)) model->Mount(this, tile);
        return;
    }
    if (!entering && IsInside() && floorIndex == 0) {
        CAIModel* model = ModelOf(floor);
        const float at[2] = {x, y};
        if (model && !model->Inside(at, radius)) model->UnMount(this);
    }
}

// ---- Planned steps, facing ------------------------------------------------------------

int CAIHuman::Steer(float* point, float* duration, float speed) {
    if (IsInside()) speed *= 0.4f;
    UpdatePace();
    float dx = point[0] - x, dy = point[1] - y;
    const float d2 = dx * dx + dy * dy;
    const float least = aiStat_HumanMinMove.value;
    if (d2 < least * least) return SetStatus(HUMAN_MOVE_ARRIVED);
    const float reach = TravelDistance(pace * speed * speedScale, *duration);
    if (reach * reach < d2) {
        const float scale = reach / std::sqrt(d2);
        point[0] = x + dx * scale;
        point[1] = y + dy * scale;
    }
    float distance = 0.0f;
    if (TraceGrid(point, &distance) == 4) return SetStatus(HUMAN_MOVE_BLOCKED);
    dx = point[0] - x, dy = point[1] - y;
    if (Forward(facing, dx, dy) < 0.0f) return SetStatus(HUMAN_MOVE_TURNING);
    // Under way: every caller takes a slow step as a step.
    return SetStatus(HUMAN_MOVE_MOVING);
}

int CAIHuman::MoveWithAction(const float* point, int32_t heading, float duration, float speed) {
    float to[2] = {point[0], point[1]};
    Steer(to, &duration, speed);
    FaceOrAct(to, heading, duration, HUMAN_ACTION_WALK);
    return gAiHumanMoveStatus;
}

void CAIHuman::FaceOrAct(const float* point, int32_t heading, float duration, uint32_t action) {
    const bool keepFace = heading != kAiWorldNoFacing;
    switch (gAiHumanMoveStatus) {
    case HUMAN_MOVE_BLOCKED: return;
    case HUMAN_MOVE_ARRIVED:
        if (keepFace && (heading & kAiAngleMask) != facing) {
            TurnTowards(heading);
            gAiHumanMoveStatus = HUMAN_MOVE_TURNING;
        }
        return;
    case HUMAN_MOVE_TURNING:
        TurnTowards(keepFace ? heading : aiMath_AngleOf(point[0] - x, point[1] - y));
        return;
    default: break;
    }
    const float dx = point[0] - x, dy = point[1] - y;
    if (!keepFace) {
        PlayAction(action, point, aiMath_AngleOf(dx, dy), num_TruncToInt(duration));
    } else {
        // Where the point lies seen along the heading picks the step.
        const float f = Forward(heading, dx, dy);
        const float l = dy * aiMath_Cos(heading) - dx * aiMath_Sin(heading);
        uint32_t step;
        if (std::fabs(l) <= f)
            step = HUMAN_ACTION_STEP_FORWARD;
        else if (std::fabs(l) <= -f)
            step = HUMAN_ACTION_STEP_BACK;
        else
            step = l < 0.0f ? HUMAN_ACTION_STEP_LEFT : HUMAN_ACTION_STEP_RIGHT;
        PlayAction(step, point, heading & kAiAngleMask, 0);
    }
    lastStepTick = int32_t(dueTick);
}
