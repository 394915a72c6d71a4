// ai_village.cpp -- the village's and the covert party's errands.
#include "ai/agents/ai_village.h"

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "kernel/numeric.h"

namespace {

// A gathering radius is this times the square root of the member count, so the ground per member
// stays constant: 4 members get 0.512, 16 get 1.024.
constexpr float kGatheringPerMember = 0.032f * 8.0f;
constexpr float kPostOffset = 1.5f;
constexpr float kOutdoorOffset = 1.5f;
constexpr float kVillagerRest = 5.0f;
constexpr float kRingSpacing = 0.128f;
constexpr int32_t kNoFacing = 0x7FFF;
// Room for the doors a model can hold.
constexpr int32_t kMaxDoors = 4;

// Clamps the stored count to 0..kMaxDoors, so a count of -1 reads as 0 and one of 6 as 4. Loops
// and indexes into the door arrays should go through here rather than use doorCount directly.
int32_t DoorCount(const CAIModel* m) {
    return m->doorCount < 0 ? 0 : (m->doorCount > kMaxDoors ? kMaxDoors : m->doorCount);
}

// Null answers false, which lets callers pass the result of aiModel_Get, or a pointer not yet set,
// without a check of their own.
bool IsBuildingWithDoor(const CAIModel* m) {
    return m && m->IsKindOf(CAIBuilding::sClassEntry->id) && DoorCount(m) > 0;
}

// Measured on the ground plane, height ignored. Left squared because the tour ordering just
// compares distances.
float DistanceSquared(const CAIArtefact* a, const CAIArtefact* b) {
    const float dx = a->x - b->x, dy = a->y - b->y;
    return dx * dx + dy * dy;
}

}  // namespace

// A tile ranks by its highest corner, so a sloping tile counts by its upper edge. On a tie the
// earlier tile stays. The result points into the model's own tile array, and is null when the
// model has no tiles.
FloorTile* village_HighestFloorTile(const CAIModel* model) {
    FloorTile* best = nullptr;
    float bestTop = 0.0f;
    for (int32_t i = 0; i < model->floorTileCount; ++i) {
        FloorTile* t = &model->floorTiles[i];
        float top = t->corners[0][2];
        for (int k = 1; k < 4; ++k) top = std::fmax(top, t->corners[k][2]);
        if (!best || top > bestTop) best = t, bestTop = top;
    }
    return best;
}

// ---- CAISodOff --------------------------------------------------------------------------

CAISodOff::~CAISodOff() { aiRoot_Free(buildings); }

// Builds the tour: one pass counts the models of kind ARTEFACT_MODEL, a second stores them in a
// buffer of just that size. The old buffer is freed and the counts reset first, so a second Start
// begins afresh. With no such model, buildings stays null and buildingCount 0, which Think and
// StepMember test before they touch the list.
void CAISodOff::Start() {
    CAIAgent::Start();
    aiRoot_Free(buildings);
    buildings = nullptr;
    buildingCount = 0;
    current = 0;
    const int models = aiModel_Count();
    int32_t count = 0;
    for (int i = 0; i < models; ++i)
        if (const CAIModel* m = aiModel_Get(i); m && m->Kind() == ARTEFACT_MODEL) count += 1;
    if (count > 0) {
        buildings = static_cast<CAIModel**>(aiRoot_NewBuffer(uint32_t(count) * sizeof(CAIModel*)));
        for (int i = 0; i < models; ++i)
            if (CAIModel* m = aiModel_Get(i); m && m->Kind() == ARTEFACT_MODEL) buildings[buildingCount++] = m;
    }
    // Nearest-neighbour order: the tour crosses the field once, not back
    // and forth.
    for (int32_t i = 1; i < buildingCount - 1; ++i) {
        // Entry 0 stays where it is as the start of the tour. Each later slot receives whichever
        // remaining model lies closest to the one before it; the last slot needs no search, as one
        // model is left for it.
        int32_t nearest = i;
        float best = DistanceSquared(buildings[i], buildings[i - 1]);
        for (int32_t j = i + 1; j < buildingCount; ++j) {
            const float d = DistanceSquared(buildings[j], buildings[i - 1]);
            if (d < best) nearest = j, best = d;
        }
        CAIModel* swap = buildings[i];
        buildings[i] = buildings[nearest];
        buildings[nearest] = swap;
    }
    // The group runs to its first gathering; Think drops it to a walk once everyone has arrived
    // there.
    walkingSpeed = aiStat_HumanMoveRun.value;
}

float CAISodOff::GatheringRadius() const { return std::sqrt(float(memberCount)) * kGatheringPerMember; }

// Needs buildingCount above 0, since it indexes buildings[current]; both callers check. The point
// lies r out from the first door, or else from the first outline vertex, so the gathering circle
// is in front of the model rather than centred on its wall.
void CAISodOff::GatheringPoint(float r, float* out) const {
    const CAIModel* b = buildings[current];
    if (DoorCount(b) > 0) {
        out[0] = b->doorPoints[0][0] + r * b->doorDirections[0][0];
        out[1] = b->doorPoints[0][1] + r * b->doorDirections[0][1];
    } else if (b->outlineCount > 0) {
        const OutlineVertex& v = b->outline[0];
        out[0] = v.x + r * v.outwardX;
        out[1] = v.y + r * v.outwardY;
    } else {
        // A model without an outline has no entrance: its own place serves.
        out[0] = b->x, out[1] = b->y;
    }
}

void CAISodOff::Think() {
    if (agent_DisbandIfEmpty(this)) return;
    agent_ThinkEvery(this, 4.0f);
    if (buildingCount == 0) return;
    const float r = GatheringRadius();
    float p[2];
    GatheringPoint(r, p);
    for (uint32_t i = 0; i < memberCount; ++i) {
        // A single member outside the circle holds the whole group at this stop.
        const CAIActor* m = Member(int32_t(i));
        const float dx = m->x - p[0], dy = m->y - p[1];
        if (dx * dx + dy * dy > r * r) return;
    }
    // Wraps to the first model after the last, so the tour repeats without end. With one model the
    // index stays 0 and the group is sent to the same place again.
    current = (current + 1) % buildingCount;
    agent_ReplanAll(this);
    walkingSpeed = aiStat_HumanMoveWalk.value;
}

int CAISodOff::StepMember(int32_t index, int again) {
    // Without a building there is nowhere to gather: the group stays put.
    if (buildingCount == 0) return STEP_DONE;
    if (again) return agent_MoveStep(this, index, speedFactor * walkingSpeed);
    const float r = GatheringRadius();
    float p[2];
    GatheringPoint(r, p);
    // Scatters within the same radius that Think tests, so the members spread out instead of all
    // heading for one spot.
    agent_Scatter(r, &p[0], &p[1]);
    return agent_GoTo(this, index, p[0], p[1], kNoFacing, 0);
}

// ---- CAIGuardBE -------------------------------------------------------------------------

void CAIGuardBE::Think() {
    if (!agent_DisbandIfEmpty(this)) agent_ThinkNone(this);
}

// Maps a member index to a post: doors first, then outline vertices. With 2 doors and 6 vertices,
// indices 0 and 1 take the doors, 2 to 7 take vertices 0 to 5, and 8 gets false with out left
// untouched.
bool CAIGuardBE::Post(const CAIModel* b, int32_t i, float memberRadius, float* out) {
    const float reach = kPostOffset * memberRadius;
    const int32_t doors = DoorCount(b);
    if (i < 0) return false;
    if (i < doors) {
        out[0] = b->doorPoints[i][0] + reach * b->doorDirections[i][0];
        out[1] = b->doorPoints[i][1] + reach * b->doorDirections[i][1];
        return true;
    }
    if (i - doors < b->outlineCount) {
        const OutlineVertex& v = b->outline[i - doors];
        out[0] = v.x + reach * v.outwardX;
        out[1] = v.y + reach * v.outwardY;
        return true;
    }
    return false;
}

int CAIGuardBE::StepMember(int32_t index, int again) {
    if (targetCount == 0) return STEP_DONE;
    const CAIArtefact* t = Target(0);
    // Tested on moving steps as well as on planning ones, so guards stop walking once the target
    // is no longer alive. The kind test also makes the cast to CAIModel below valid.
    if (t->Condition() != ARTEFACT_ALIVE || !t->IsKindOf(CAIModel::sClassEntry->id)) return STEP_DONE;
    if (again) return agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveRun.value);
    float post[2];
    // Guards beyond the number of posts stay where they are.
    if (!Post(static_cast<const CAIModel*>(t), index, Member(index)->radius, post)) return STEP_DONE;
    return agent_GoTo(this, index, post[0], post[1], kNoFacing, 0);
}

// ---- CAIVillager1 -----------------------------------------------------------------------

CAIVillager1::CAIVillager1() { current = num_TruncToInt(aiMath_Random(float(aiModel_Count()))); }

// The villager's whole routine runs from StepMember.
void CAIVillager1::Think() { agent_ThinkNone(this); }

void CAIVillager1::Start() {
    CAIAgent::Start();
    // Zero is what StepMember reads as nowhere to go, so the early return below leaves the
    // villager at rest.
    chosenCount = 0;
    const int models = aiModel_Count();
    bool any = false;
    for (int i = 0; i < models && !any; ++i) any = IsBuildingWithDoor(aiModel_Get(i));
    if (!any) return;
    // Gives 0 to 7 places; a draw of 0 leaves the villager resting even where buildings with doors
    // exist.
    chosenCount = num_TruncToInt(aiMath_Random(8.0f)) & 7;
    for (int32_t k = 0; k < chosenCount; ++k) {
        // Draws again until a building with a door comes up. The search above proved that there is
        // one, without which this loop would never end. The same building may be chosen more than
        // once.
        CAIModel* m = nullptr;
        while (!IsBuildingWithDoor(m)) m = aiModel_Get(num_TruncToInt(aiMath_Random(float(models))));
        chosen[k] = m;
    }
}

// Alternates between going into a chosen building and coming out again. A planning step picks the
// next goal from the current move mode; the repeated steps walk there, then ask for a new plan
// after a rest.
int CAIVillager1::StepMember(int32_t index, int again) {
    // Nowhere to go: the villager rests where it stands.
    if (chosenCount <= 0) return STEP_DONE;
    CAIActor* m = Member(index);
    if (again) {
        if (!agent_CanMove(m)) return STEP_WAIT;
        const int status = m->Move(speedFactor * aiStat_HumanMoveWalk.value, m->arrivalTolerance);
        bool arrived = status == HUMAN_MOVE_ARRIVED;
        if (status == HUMAN_MOVE_BLOCKED) return STEP_NEXT_TICK;
        if (status == HUMAN_MOVE_SLOW) {
            // In move mode 0, a slow villager near its goal accepts a wider arrival distance,
            // growing by half each time: three slow steps make it 3.375 times the radius. In the
            // other modes, standing on the chosen floor counts as arrival.
            if (agent_MoveMode(m) == 0) {
                if (m->sightRadius * m->sightRadius > pathDistanceToGo) m->arrivalTolerance *= 1.5f;
            } else {
                arrived = m->floor == chosenFloor;
            }
        }
        if (!arrived) return STEP_CARRY_ON;
        // The replan makes the next step choose a new goal, and the schedule puts that step off by
        // kVillagerRest seconds' worth of ticks.
        agent_Replan(this, index);
        CAIActor::ScheduleAt(m, ai_kernel.tick + uint32_t(kVillagerRest * float(ai_kernel.ticksPerSecond)));
        return STEP_CARRY_ON;
    }
    if (agent_MoveMode(m) == 0) {
        state = ENTERING;
        // The constructor draws current from the number of all models, so the remainder brings it
        // into the chosen list: 17 with 5 chosen gives 18 % 5 = 3.
        current = (current + 1) % chosenCount;
        if (current < 0) current += chosenCount;
        CAIModel* b = chosen[current];
        // Overwrites the first target, so repeated visits don't pile up targets.
        if (targetCount > 0)
            targets[0].object = b;
        else if (targetCapacity > 0)
            AddTarget(b);
        chosenFloor = village_HighestFloorTile(b);
        if (!chosenFloor) return STEP_DONE;
        m->MoveInto(chosenFloor, kNoFacing, 0);
    } else {
        state = LEAVING;
        // The way out is measured from the owner of the floor underfoot: a point at a random
        // angle, 1.5 of its radii from its centre. Without a floor the villager's own position and
        // radius serve.
        const CAIArtefact* inside = m->floor ? m->floor->owner : m;
        const int a = num_TruncToInt(aiMath_Random(4096.0f)) & kAiAngleMask;
        outdoorX = inside->x + kOutdoorOffset * inside->radius * aiMath_Cos(a);
        outdoorY = inside->y + kOutdoorOffset * inside->radius * aiMath_Sin(a);
        agent_GoTo(this, index, outdoorX, outdoorY, kNoFacing, 0);
    }
    // Undoes the widening done on slow steps, so each new walk starts with the normal tolerance.
    m->arrivalTolerance = m->radius;
    return agent_MoveMode(m) != 0 ? STEP_NEXT_TICK : STEP_WAIT;
}

// ---- CAIVillager2 -----------------------------------------------------------------------

void CAIVillager2::Think() { agent_ThinkNone(this); }

void CAIVillager2::Start() {
    CAIAgent::Start();
    baseAngle = num_TruncToInt(aiMath_Random(4096.0f));
    // An empty group has no centre to take, so it disbands first.
    if (memberCount == 0) {
        Disband();
        return;
    }
    float centre[2];
    MemberCentre(centre);
    // Taken once here, so the goals don't drift as the members move.
    centreX = centre[0], centreY = centre[1];
}

int CAIVillager2::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    if (again) {
        // Off the map a slow member keeps its tolerance.
        const float before = m->arrivalTolerance;
        const int answer = agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveWalk.value);
        if (agent_MoveMode(m) != 0) m->arrivalTolerance = before;
        return answer;
    }
    const int32_t n = int32_t(memberCount);
    const int32_t a = (baseAngle + 4096 / n) & kAiAngleMask;
    // The distance from the centre grows with the group: 0.128 for one member, 1.28 for ten. The
    // facing passed below is the angle plus half a turn of 2048, which looks back at the centre.
    const float reach = kRingSpacing * float(n);
    return agent_GoTo(this, index, centreX + reach * aiMath_Cos(a), centreY + reach * aiMath_Sin(a),
                      (a + 2048) & kAiAngleMask, 0);
}
