/*
 * Turns an order to walk into a shared goal and moves the members to it. SetDestination picks the
 * mode from the first target and works out the goal and the scatter radius, so members and targets
 * must be entered before it is called. StepMember then sends each member to a floor tile or to a
 * scattered point near the goal, and Think shifts the goal only while following.
 */
#include "ai/agents/ai_walker.h"

#include <algorithm>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_model.h"

namespace {

// A target that has wandered this far (squared) from the goal moves it.
constexpr float kFollowSlackSq = 1.048576f;
constexpr float kFollowSeconds = 4.0f;

FloorTile* HighestTile(const CAIModel* model) {
    FloorTile* best = nullptr;
    float bestTop = 0.0f;
    for (int32_t i = 0; i < model->floorTileCount; ++i) {
        FloorTile* t = &model->floorTiles[i];
        float top = t->corners[0][2];
        for (int k = 1; k < 4; ++k) top = std::max(top, t->corners[k][2]);
        // The first tile is taken whatever its height, so a floor wholly below zero still gives
        // one.
        if (!best || top > bestTop) best = t, bestTop = top;
    }
    return best;
}

}  // namespace

void CAIWalker::SetDestination(float x, float y, int32_t newFacing) {
    floorTile = nullptr;
    CAIArtefact* target = targetCount > 0 ? Target(0) : nullptr;
    const CAIModel* model = target && target->IsKindOf(CAIModel::sClassEntry->id) ? static_cast<CAIModel*>(target)
                                                                                    : nullptr;
    FloorTile* top = model && model->floorTileCount > 0 && model->floorTiles ? HighestTile(model) : nullptr;
    if (top) {
        mode = WALKER_INTO_BUILDING;
        floorTile = top;
        destX = floorTile->centre[0];
        destY = floorTile->centre[1];
    } else if (target) {
        mode = WALKER_FOLLOW;
        // A target indoors is aimed at by its tile's centre, and the tile is kept because
        // StepMember hands it to MoveInto.
        if (target->IsInside() && target->floor) {
            floorTile = target->floor;
            destX = floorTile->centre[0];
            destY = floorTile->centre[1];
        } else {
            destX = target->x;
            destY = target->y;
        }
    } else {
        mode = WALKER_TO_POINT;
        if (x == -1.0f || y == -1.0f) {
            float mean[2];
            MemberCentre(mean);
            destX = mean[0];
            destY = mean[1];
        } else {
            destX = x;
            destY = y;
        }
    }
    facing = newFacing;
    scatterRadius = agent_ScatterRadius(memberCount, 6.0f);
}

void CAIWalker::Think() {
    if (agent_DisbandIfEmpty(this)) return;
    if (mode != WALKER_FOLLOW || targetCount == 0) {
        agent_ThinkNone(this);
        return;
    }
    const CAIArtefact* target = Target(0);
    const float dx = target->x - destX, dy = target->y - destY;
    // Compared squared: a target 1.0 away gives 1.0 and is left alone, one 1.1 away gives 1.21 and
    // moves the goal.
    if (!target->IsInside() && dx * dx + dy * dy > kFollowSlackSq) {
        // Replanned members take their next step after this call, so they read the goal set just
        // below.
        agent_ReplanAll(this);
        destX = target->x;
        destY = target->y;
    }
    agent_ThinkEvery(this, kFollowSeconds);
}

int CAIWalker::StepMember(int32_t index, int again) {
    if (again) {
        const int answer = agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveRun.value);
        // A member who has reached his point is done: an order queued behind
        // this one waits for every member to be.
        if (answer == STEP_DONE) MemberDone(index);
        return answer;
    }
    // Nowhere to go yet.
    if (mode == WALKER_NO_DESTINATION) return STEP_DONE;
    CAIActor* m = Member(index);
    const bool targetInside = mode == WALKER_FOLLOW && targetCount > 0 && Target(0)->IsInside();
    if (mode == WALKER_INTO_BUILDING || targetInside) {
        m->MoveInto(floorTile, facing, lastWord);
        m->arrivalTolerance = m->radius;
        return agent_MoveMode(m) != 0 ? STEP_NEXT_TICK : STEP_WAIT;
    }
    // Copies, so that the scatter leaves the shared goal as it is for the next member.
    float x = destX, y = destY;
    agent_Scatter(scatterRadius, &x, &y);
    return agent_GoTo(this, index, x, y, facing, lastWord);
}
