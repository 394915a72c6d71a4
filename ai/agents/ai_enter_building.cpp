// ai_enter_building.cpp -- to the door and stand there.
#include "ai/agents/ai_enter_building.h"

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"

// Halving the corner sums gives the midpoints of both edges, and the way in runs from one to the
// other. With edges (0,0)-(2,0) and (2,4)-(0,4) the doorway is (1,0), the inner point (1,4) and
// the direction (0,1).
int CAIEnterBuilding::SetEntrance(int32_t number, const FloorTile* tile) {
    if (!tile) return -1;
    const float door[2] = {0.5f * (tile->corners[0][0] + tile->corners[1][0]),
                           0.5f * (tile->corners[0][1] + tile->corners[1][1])};
    const float in[2] = {0.5f * (tile->corners[2][0] + tile->corners[3][0]),
                         0.5f * (tile->corners[2][1] + tile->corners[3][1])};
    const float dx = in[0] - door[0], dy = in[1] - door[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated test refuses a NaN length too. Nothing has been stored yet, so an earlier
    // entrance survives.
    if (!(length > 0.0f)) return -1;
    entranceNumber = number;
    doorway[0] = door[0], doorway[1] = door[1];
    inner[0] = in[0], inner[1] = in[1];
    entryDirection[0] = dx / length;
    entryDirection[1] = dy / length;
    entryHeading = aiMath_AngleOf(entryDirection[0], entryDirection[1]);
    hasEntrance = true;
    return 0;
}

void CAIEnterBuilding::StandPoint(const CAIActor* m, float* out) const {
    // The direction points inwards, hence the minus: for a doorway at (1,0), direction (0,1) and
    // radius 0.5 the point is (1,-0.5).
    out[0] = doorway[0] - m->radius * entryDirection[0];
    out[1] = doorway[1] - m->radius * entryDirection[1];
}

int CAIEnterBuilding::StepMember(int32_t index, int again) {
    // Nowhere to go: done at once rather than walking to the map's corner.
    if (!hasEntrance) return STEP_DONE;
    CAIActor* m = Member(index);
    float p[2];
    StandPoint(m, p);
    if (!again) {
        m->MoveTo(p, entryHeading, 0);
        return STEP_WAIT;
    }
    if (!m->pointPath) return STEP_WAIT;
    const int status = m->Move(aiStat_HumanMoveRun.value, 2.0f * m->radius);
    const float dx = m->x - p[0], dy = m->y - p[1];
    // The status alone does not settle it: beyond one radius from the point the member keeps
    // stepping whatever Move answered, and within it a status of 0 still means carrying on.
    if (dx * dx + dy * dy > m->radius * m->radius) return status == 2 || status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON;
    return status != 0 ? STEP_DONE : STEP_CARRY_ON;
}
