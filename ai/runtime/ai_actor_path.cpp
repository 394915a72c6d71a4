// ai_actor_path.cpp -- the actor's path slots: the delivery of a requested
// route, and the moves, grid tracing and timed actions that stand empty until
// the movers arrive.
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_root.h"

float pathDistanceToGo = 0.0f;

void CAIActor::ClearPath() {
    if (pathRequest) {
        // The queue drops a cancelled request unanswered, so nothing reaches
        // this actor for a route it no longer wants.
        pathRequest->state = AIPATH_CANCELLED;
        pathRequest->owner = nullptr;
        pathRequest = nullptr;
    }
    if (pointPath) aiRoot_Free(pointPath);
    pointPath = nullptr;
    pointIndex = 0;
    if (floorPath) aiRoot_Free(floorPath);
    floorPath = nullptr;
    floorIndex = 0;
}

void CAIActor::SetPath(float* points, int32_t count) {
    pathRequest = nullptr;
    if (points && count > 0) {
        pointIndex = count - 1;
        pointPath = points;
        steerX = points[2 * (count - 1)];
        steerY = points[2 * (count - 1) + 1];
    }
    if (ai_kernel.tick >= dueTick) ScheduleAt(this, ai_kernel.tick + 1);
}

void CAIActor::MoveTo(const float* /*point*/, int32_t arrivalFacing, int32_t /*costKind*/) {
    finalFacing = arrivalFacing;
    actorFlags &= ~ACTOR_ENTERING;
}

int CAIActor::MoveInto(FloorTile* /*tile*/, int32_t arrivalFacing, int32_t /*costKind*/) {
    finalFacing = arrivalFacing;
    return 0;
}

int CAIActor::TraceGrid(float* /*target*/, float* /*distance*/) { return 0; }

void CAIActor::PlayAction(uint32_t /*action*/, const float* /*point*/, int32_t /*facing*/,
                          int32_t /*ticks*/) {}
