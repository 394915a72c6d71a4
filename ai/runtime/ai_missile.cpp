// ai_missile.cpp -- aiming and launching: the 45-degree launch solve, the
// check of the models on the way, and the missile table's appends.
#include "ai/runtime/ai_missile.h"

#include <cmath>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"

namespace {

// The slowest and the fastest launch the solve tries.
constexpr float kSlowestLaunch = 0.032f;
constexpr float kFastestLaunch = 3.2f;

// Vertical speed lost per tick.
float Gravity() { return 0.16f * ai_kernel.secondsPerTick; }

// Horizontal reach of a 45-degree shot per squared launch speed.
float ReachPerSquaredSpeed() { return 1.0f / Gravity(); }

// The height an artefact stands at: inside a model the floor tile's plane
// under it, lifted by the model's own ground.
float StandingHeight(const CAIArtefact* a) {
    const FloorTile* tile = a->floor;
    if (!a->IsInside() || !tile || !tile->owner) return a->groundHeight;
    const float plane = (tile->normalX * a->x + tile->normalY * a->y + tile->planeValue) * tile->inverseNormalHeight;
    return tile->owner->groundHeight - plane;
}

}  // namespace

// ---- Geometry of a flight ----------------------------------------------------------

int aiMissile_CircleCrossing(const float* centre, float radius, const float* start, const float* direction,
                             float limit, float* tIn, float* tOut) {
    const float wx = start[0] - centre[0], wy = start[1] - centre[1];
    const float b = wx * direction[0] + wy * direction[1];
    const float a = direction[0] * direction[0] + direction[1] * direction[1];
    // Without a direction there is no line to cross anything.
    if (!(a > 0.0f)) return 0;
    const float disc = b * b - (wx * wx + wy * wy - radius * radius) * a;
    if (disc < 0.0f) return 0;
    const float q = std::sqrt(disc) / a;
    const float t1 = -b / a - q, t2 = -b / a + q;
    if (t1 > limit || t2 < 0.0f) return 0;
    *tIn = t1 > 0.0f ? t1 : 0.0f;
    *tOut = t2 < limit ? t2 : limit;
    return 4;
}

float aiMissile_FlightHeight(float step, float verticalSpeed, float distance) {
    // A step that does not move the flight forward would never cover the
    // distance.
    if (!(distance > 0.0f) || !(step > 0.0f)) return 0.0f;
    const float g = Gravity();
    float covered = 0.0f, sum = 0.0f;
    do {
        sum += verticalSpeed;
        verticalSpeed -= g;
        const float next = covered + step;
        if (next == covered) return 0.0f;  // too small a step to advance any more
        covered = next;
    } while (covered < distance);
    return sum;
}

float aiMissile_SolveSpeed(float a, float rangeA, float c, float rangeC, float squaredDistance,
                           float /*heightDifference*/) {
    const float k = ReachPerSquaredSpeed();
    for (;;) {
        if (squaredDistance < rangeA * rangeA || squaredDistance > rangeC * rangeC) return 0.0f;
        if (squaredDistance == rangeA * rangeA) return a;
        if (squaredDistance == rangeC * rangeC) return c;
        const float mid = a + (c - a) * 0.5f;
        // The interval cannot shrink any further.
        if (!(mid > a && mid < c)) return mid;
        const float m = k * mid * mid;
        if (m * m <= squaredDistance) {
            a = mid;
            rangeA = m;
        } else {
            c = mid;
            rangeC = m;
        }
    }
}

int aiMissile_SolveLaunch(const float* start, const float* end, float* speed) {
    const float dx = end[0] - start[0], dy = end[1] - start[1];
    const float k = ReachPerSquaredSpeed();
    const float v = aiMissile_SolveSpeed(kSlowestLaunch, k * (kSlowestLaunch * kSlowestLaunch), kFastestLaunch,
                                         k * (kFastestLaunch * kFastestLaunch), dx * dx + dy * dy, end[2] - start[2]);
    if (!(v > 0.0f)) return 0;
    *speed = v;
    return 1;
}

int aiMissile_Aim(const CAIArtefact* shooter, const CAIActor* target, float* start, float* end, float* speeds) {
    start[0] = shooter->x;
    start[1] = shooter->y;
    start[2] = StandingHeight(shooter);
    if (shooter->Kind() == ARTEFACT_HUMAN) start[2] += 0.5f * shooter->bodyHeight;
    if (target) {
        end[0] = target->x;
        end[1] = target->y;
        end[2] = StandingHeight(target);
    }
    float v = 0.0f;
    if (!aiMissile_SolveLaunch(start, end, &v)) return 0;
    const float c = v * aiMath_Sin(512);
    float vertical = c;
    const float dz = end[2] - start[2];
    if (dz != 0.0f) {
        // The speed that reaches height dz after D / c ticks of the flight.
        const float dx = end[0] - start[0], dy = end[1] - start[1];
        const float d2 = dx * dx + dy * dy;
        vertical = (c * c * dz + 0.08f * ai_kernel.secondsPerTick * d2) / (std::sqrt(d2) * c);
    }
    speeds[0] = c;
    speeds[1] = vertical;
    return 1;
}

CAIActor* aiMissile_TestPath(const float* start, const float* end, float horizontalSpeed, float verticalSpeed,
                             float distance, const CAIArtefact* shooter) {
    const float dx = end[0] - start[0], dy = end[1] - start[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) return nullptr;
    const float direction[2] = {dx / length, dy / length};
    const float reach[2] = {start[0] + direction[0] * distance, start[1] + direction[1] * distance};
    const AIModelCalls& models = aiModel_Calls();
    CAIActor* struck = nullptr;
    const int count = models.ModelCount();
    for (int i = 0; i < count; ++i) {
        CAIActor* model = models.ModelAt(i);
        // A collapsed building is rubble, no longer its wall's height in the
        // way: a catapult throwing at a gate behind a fallen wall struck the
        // rubble for ever and never the gate.
        if (!model || model == shooter || model->Condition() != ARTEFACT_ALIVE) continue;
        const float centre[2] = {model->x, model->y};
        float tIn = 0.0f, tOut = 0.0f;
        if (!aiMissile_CircleCrossing(centre, model->radius, start, direction, distance, &tIn, &tOut)) continue;
        // The circle is only the quick look: a long wall's reaches a cell
        // and more beyond its stones on either side.  A man standing there
        // in the open could never be shot, nor shoot, for every arrow fell
        // on the wall; his foes and he stood shooting at it for good (the
        // ram siege of the medium castle on seed 98).  The flight must meet
        // the model itself.
        if (!models.MeetsSegment(model, start, reach)) continue;
        const float top = model->groundHeight + model->bodyHeight;
        if (start[2] + aiMissile_FlightHeight(horizontalSpeed, verticalSpeed, tIn) <= top ||
            start[2] + aiMissile_FlightHeight(horizontalSpeed, verticalSpeed, tOut) <= top)
            struck = model;
    }
    return struck;
}

CAIActor* aiMissile_FirstActorOnPath(const float* start, const float* end, float horizontalSpeed,
                                     float verticalSpeed, float distance, const CAIArtefact* shooter) {
    return aiMissile_TestPath(start, end, horizontalSpeed, verticalSpeed, distance, shooter);
}

// ---- Launching ---------------------------------------------------------------------------

namespace {

AIMissile* NewRecord() {
    if (ai_kernel.missileCount >= uint32_t(kAIMaxMissiles)) return nullptr;
    return &ai_kernel.missiles[ai_kernel.missileCount++];
}

// Shoots along the ground bearing from the shooter to (tx, ty) with the
// aimed speeds; the model in the way, if any, becomes the target.
int Shoot(uint32_t launchTick, CAIArtefact* shooter, CAIActor* target, int32_t kind, const float* start,
          const float* end, const float* speeds, float tx, float ty) {
    const float dx = tx - shooter->x, dy = ty - shooter->y;
    const int a = aiMath_AngleOf(dx, dy);
    const float c = speeds[0];
    const float velocity[3] = {c * aiMath_Cos(a), c * aiMath_Sin(a), speeds[1]};
    CAIActor* model =
        aiMissile_FirstActorOnPath(start, end, c, speeds[1], std::sqrt(dx * dx + dy * dy), shooter);
    return aiMissile_Launch(shooter, launchTick, kind, start, velocity, model ? model : target);
}

}  // namespace

int aiMissile_Launch(CAIArtefact* shooter, uint32_t launchTick, int32_t kind, const float* start,
                     const float* velocity, CAIActor* target) {
    AIMissile* m = NewRecord();
    if (!m) return 0;
    // Half a step back: the first tick's step brings it to the start.
    *m = AIMissile{launchTick,
                   kind,
                   nullptr,
                   start[0] - 0.5f * velocity[0],
                   start[1] - 0.5f * velocity[1],
                   start[2] - 0.5f * velocity[2],
                   velocity[0],
                   velocity[1],
                   velocity[2],
                   target,
                   0.0f,
                   shooter};
    return 1;
}

int aiMissile_LaunchAt(uint32_t launchTick, CAIArtefact* carried, const float* start, const float* velocity,
                       CAIActor* target, CAIArtefact* shooter) {
    AIMissile* m = NewRecord();
    if (!m) return 0;
    *m = AIMissile{launchTick, AI_MISSILE_BODY, carried, start[0],    start[1], start[2],
                   velocity[0], velocity[1],     velocity[2], target,  0.0f,     shooter};
    if (carried && carried->IsInside() && carried->floor && carried->floor->owner)
        aiModel_Calls().UnMount(carried->floor->owner, carried);
    return 1;
}

int aiMissile_ShootAtActor(uint32_t launchTick, CAIArtefact* shooter, CAIActor* target, int32_t kind) {
    if (!shooter || !target) return 0;
    float start[3], end[3], speeds[2];
    if (!aiMissile_Aim(shooter, target, start, end, speeds)) return 0;
    return Shoot(launchTick, shooter, target, kind, start, end, speeds, target->x, target->y);
}

int aiMissile_ShootAtPoint(uint32_t launchTick, CAIArtefact* shooter, const float* point, int32_t kind) {
    if (!shooter) return 0;
    float start[3], speeds[2];
    float end[3] = {point[0], point[1], aiMap_GroundHeightAt(point)};
    if (!aiMissile_Aim(shooter, nullptr, start, end, speeds)) return 0;
    return Shoot(launchTick, shooter, nullptr, kind, start, end, speeds, point[0], point[1]);
}
