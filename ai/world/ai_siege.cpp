// ai_siege.cpp -- the catapult, the ram and the siege tower: their tuning,
// their aim and their weapons.
#include <cmath>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_vehicle.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

// Every engine's crew, health and second further float.
void SetEngine(CAIVehicle* v, float standOff) {
    v->crewNeeded = 4;
    v->standOff = standOff;
    v->health = 50.0f;
    v->strength = 125.0f;
}

// A boulder leaves the arm this high above the catapult's ground.
constexpr float kCatapultArmHeight = 0.64f;
// Distance per tick per unit of launch speed.
constexpr float kShotStep = 0.032f;
// The launch speeds the aim searches between.
constexpr float kSlowestShot = 5.0f, kFastestShot = 10.0f;
// Steps of one flight at most: over half an hour at 20 ticks a second.
constexpr int32_t kLongestFlight = 1 << 16;

}  // namespace

CAICatapult::CAICatapult() { SetEngine(this, Range(512, 10.0f, 0.0f)); }
CAIRam::CAIRam() { SetEngine(this, 0.64f); }
CAISiegeTower::CAISiegeTower() { SetEngine(this, 0.288f); }

uint32_t CAICatapult::GetAgentClass() const { return aiClass_GetId("CAICatapultAgent"); }
uint32_t CAIRam::GetAgentClass() const { return aiClass_GetId("CAIRamAgent"); }
uint32_t CAISiegeTower::GetAgentClass() const { return aiClass_GetId("CAISiegeTowerAgent"); }

float CAICatapult::GetResilience() const { return aiStat_CatapultResilience.value; }
float CAICatapult::GetRateOfFire() const { return aiStat_CatapultRateOfFire.value; }
float CAICatapult::GetTurningRate() const { return aiStat_CatapultTurningRate.value; }
float CAICatapult::GetAccelerationRate() const { return aiStat_CatapultAccelerationRate.value; }
float CAICatapult::GetMaxSpeed() const { return aiStat_CatapultMaxSpeed.value; }
float CAIRam::GetResilience() const { return aiStat_BatteringRamResilience.value; }
float CAIRam::GetTurningRate() const { return aiStat_BatteringRamTurningRate.value; }
float CAIRam::GetAccelerationRate() const { return aiStat_BatteringRamAccelerationRate.value; }
float CAIRam::GetMaxSpeed() const { return aiStat_BatteringRamMaxSpeed.value; }
float CAISiegeTower::GetResilience() const { return aiStat_SiegeTowerResilience.value; }
float CAISiegeTower::GetTurningRate() const { return aiStat_SiegeTowerTurningRate.value; }
float CAISiegeTower::GetAccelerationRate() const { return aiStat_SiegeTowerAccelerationRate.value; }
float CAISiegeTower::GetMaxSpeed() const { return aiStat_SiegeTowerMaxSpeed.value; }


// ---- The catapult's aim -----------------------------------------------------------

float CAICatapult::Range(int32_t a, float v, float h) {
    const float fall = 0.16f * ai_kernel.secondsPerTick;
    // Without gravity (or aiming at no height) the flight never comes down.
    if (!(fall > 0.0f) || !std::isfinite(h) || !std::isfinite(v)) return 0.0f;
    const float step = v * aiMath_Cos(a) * kShotStep;
    float climb = v * aiMath_Sin(a) * kShotStep;
    float distance = 0.0f, height = 0.0f;
    // A target far below (a model's height read from its file) would keep
    // the flight falling for ever; no real throw takes this many steps.
    for (int32_t steps = 0; (height > h || climb > 0.0f) && steps < kLongestFlight; ++steps) {
        distance += step;
        height += climb;
        climb -= fall;
    }
    return distance;
}

float CAICatapult::SolveSpeed(int32_t a, float low, float lowRange, float high, float highRange, float distance,
                              float height) {
    for (;;) {
        if (distance < lowRange || distance > highRange) return 0.0f;
        if (distance == lowRange) return low;
        if (distance == highRange) return high;
        const float middle = low + (high - low) * 0.5f;
        const float middleRange = Range(a, middle, height);
        if (middle == low || middle == high) return middle;
        if (distance >= middleRange)
            low = middle, lowRange = middleRange;
        else
            high = middle, highRange = middleRange;
    }
}

int CAICatapult::ComputeAim(CAIArtefact* target) {
    aimTarget = target;
    if (!target) return 0;
    const float dx = target->x - x, dy = target->y - y;
    aimDistance = std::sqrt(dx * dx + dy * dy);
    const float h = 0.5f * target->bodyHeight + target->groundHeight - (groundHeight + kCatapultArmHeight);
    for (int e = 45; e <= 70; ++e) {
        const int32_t a = num_TruncToInt(float(e) * (1.0f / 360.0f) * 4096.0f);
        const float r0 = Range(a, kSlowestShot, h), r1 = Range(a, kFastestShot, h);
        const float v = SolveSpeed(a, kSlowestShot, r0, kFastestShot, r1, aimDistance, h);
        if (v > 0.0f) {
            elevation = a;
            launchSpeed = v;
            return 1;
        }
    }
    return 0;
}

int CAICatapult::InRange(CAIArtefact* target) { return ComputeAim(target); }

void CAICatapult::Fire(CAIArtefact* /*target*/) {
    // The crew's skill is its mean rank; nobody aboard aims as a raw crew.
    float ranks = 0.0f;
    int32_t humans = 0;
    for (CAIArtefact* o = occupants; o; o = o->nextInCell)
        if (o->IsKindOf(CAIHuman::sClassEntry->id)) ranks += static_cast<CAIHuman*>(o)->rank, humans += 1;
    const float m = humans > 0 ? ranks / float(humans) : 0.0f;
    const float spread = 3.0f * (1.0f - m * m);
    const float r1 = aiMath_Random(spread);
    const float r2 = aiMath_Random(spread);
    launchSpeed += r1 - 0.5f * spread;
    elevation = num_TruncToInt(r2 - 0.5f * spread + float(elevation));

    const float start[3] = {x, y, groundHeight + kCatapultArmHeight};
    const float across = launchSpeed * kShotStep * aiMath_Cos(elevation);
    const float up = launchSpeed * kShotStep * aiMath_Sin(elevation);
    const float c = aiMath_Cos(facing), s = aiMath_Sin(facing);
    const float velocity[3] = {across * c, across * s, up};
    const float end[3] = {x + aimDistance * c, y + aimDistance * s, start[2]};
    CAIActor* struck = aiMissile_FirstActorOnPath(start, end, across, up, aimDistance, this);
    aiMissile_Launch(this, ai_kernel.tick + 3, AI_MISSILE_BOULDER, start, velocity, struck);
}

// ---- The ram and the tower --------------------------------------------------------

void CAIRam::Strike(CAIArtefact* target) {
    if (target) target->Damage(2.0f);
}

void CAISiegeTower::Dock(CAIArtefact* target) {
    if (!target || !target->IsKindOf(CAIModel::sClassEntry->id)) return;
    if (floorTileCount <= kSiegeTowerDockTile) {
        trace_Warning("CAISiegeTower::Dock: model type %d has %d floor tiles, too few to dock", type, floorTileCount);
        return;
    }
    const CAIModel* model = static_cast<const CAIModel*>(target);
    const FloorTile* chosen = nullptr;
    int edge = 0;
    for (int32_t t = 0; t < model->floorTileCount; ++t)
        for (int k = 0; k < 4; ++k)
            if (!model->floorTiles[t].links[k]) chosen = &model->floorTiles[t], edge = k;
    if (!chosen) return;
    // Reversed: the tower's edge runs against the building's.
    FloorTile& dock = floorTiles[kSiegeTowerDockTile];
    for (int c = 0; c < 3; ++c) {
        dock.corners[0][c] = chosen->corners[(edge + 1) & 3][c];
        dock.corners[1][c] = chosen->corners[edge][c];
    }
    FindContacts();
}
