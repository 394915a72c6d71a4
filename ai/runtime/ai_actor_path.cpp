// ai_actor_path.cpp -- the actor's path bookkeeping (map paths and floor
// paths inside models), the point it steers at along them, local steering
// round what it perceives, and the timed actions of its 3D character.
#include <algorithm>
#include <cmath>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_services.h"

float pathDistanceToGo = 0.0f;

namespace {

float Distance2(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

// The edge (0-3) of `tile` whose neighbour is `next`; 0 when none is.
int SharedEdge(const FloorTile* tile, const FloorTile* next) {
    for (int e = 0; e < 4; ++e)
        if (tile->links[e] == next) return e;
    return 0;
}

// Heights inside a model count four times over ground distance, so that a
// floor above or below the actor is not taken for the floor it stands on.
float FloorDistance(const CAIActor* a, const FloorTile* tile) {
    const float base = tile->owner ? tile->owner->groundHeight : 0.0f;
    const float dx = tile->centre[0] - a->x, dy = tile->centre[1] - a->y;
    const float dz = a->groundHeight - tile->centre[2] - base;
    return std::sqrt(dx * dx + dy * dy + 16.0f * dz * dz);
}

}  // namespace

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
    // A count of nothing is no route, whatever array comes with it.
    if (points && count > 0) {
        pointIndex = count - 1;
        pointPath = points;
        steerX = points[2 * (count - 1)];
        steerY = points[2 * (count - 1) + 1];
    }
    if (ai_kernel.tick >= dueTick) ScheduleAt(this, ai_kernel.tick + 1);
}

void CAIActor::MoveTo(const float* point, int32_t arrivalFacing, int32_t costKind) {
    ClearPath();
    finalFacing = arrivalFacing;
    if (!IsInside()) {
        const float from[2] = {x, y};
        pathRequest = aiMap_RequestPath(this, from, point, costKind);
    } else if (floor && floor->owner) {
        FloorTile** path = nullptr;
        int32_t count = 0;
        aiModel_Calls().FindFloorPathToPoint(floor->owner, floor, point, &path, &count);
        if (path && count > 0) {
            floorPath = path;
            floorIndex = count - 1;
            // Out of the model over its exit edge, then over the map.
            const float* c0 = path[0]->corners[0];
            const float* c1 = path[0]->corners[1];
            const float exit[2] = {0.5f * (c0[0] + c1[0]), 0.5f * (c0[1] + c1[1])};
            pathRequest = aiMap_RequestPath(this, exit, point, costKind);
        } else if (path) {
            aiRoot_Free(path);
        }
    }
    actorFlags &= ~ACTOR_ENTERING;
}

int CAIActor::MoveInto(FloorTile* tile, int32_t arrivalFacing, int32_t costKind) {
    ClearPath();
    finalFacing = arrivalFacing;
    if (!tile || !tile->owner) return 0;
    CAIArtefact* model = tile->owner;
    const AIModelCalls& models = aiModel_Calls();
    FloorTile** path = nullptr;
    int32_t count = 0;
    if (!IsInside()) {
        const float here[2] = {x, y};
        models.FindFloorPathToPoint(model, tile, here, &path, &count);
        if (!path || count <= 0) {
            if (path) aiRoot_Free(path);
            return 0;
        }
        // The search lists the door first; walked from the far end, the
        // target tile must come first and the door last.
        std::reverse(path, path + count);
        floorPath = path;
        floorIndex = count - 1;
        // The approach point lies off the door, by the actor's radius, so
        // that the actor arrives outside the outline facing in.
        const FloorTile* door = path[count - 1];
        float approach[2] = {door->centre[0], door->centre[1]};
        for (int d = 0; d < models.DoorCount(model); ++d) {
            if (models.DoorTile(model, d) != door) continue;
            float point[2], direction[2];
            models.DoorPoint(model, d, point, direction);
            approach[0] = point[0] + direction[0] * radius;
            approach[1] = point[1] + direction[1] * radius;
            break;
        }
        const float from[2] = {x, y};
        pathRequest = aiMap_RequestPath(this, from, approach, costKind);
        actorFlags |= ACTOR_ENTERING;
        return 1;
    }
    if (!floor) return 0;
    // Listed from its first tile: the target first, the actor's tile last.
    models.FindFloorPath(tile, floor, &path, &count);
    actorFlags |= ACTOR_ENTERING;
    if (!path || count <= 0) {
        if (path) aiRoot_Free(path);
        return 0;
    }
    floorPath = path;
    floorIndex = count - 1;
    return 1;
}

void CAIActor::UpdatePathTarget() {
    if (IsInside()) {
        // Without a floor path there is nothing to follow and nothing changes.
        if (!floorPath || floorIndex < 0) return;
        int32_t k = floorIndex;
        if (k > 0) {
            const FloorTile* p = floorPath[k];
            if (Distance2(x, y, steerX, steerY) < Distance2(x, y, p->centre[0], p->centre[1])) k -= 1;
        }
        if (k > 0) {
            const FloorTile* p = floorPath[k];
            const int e = SharedEdge(p, floorPath[k - 1]);
            const float* c0 = p->corners[e];
            const float* c1 = p->corners[(e + 1) & 3];
            steerX = 0.5f * (p->centre[0] + 0.5f * (c0[0] + c1[0]));
            steerY = 0.5f * (p->centre[1] + 0.5f * (c0[1] + c1[1]));
        } else {
            // At a door, the doorway's ground edge; elsewhere the centre.
            const FloorTile* g = floorPath[0];
            if (g->corners[0][2] <= 0.0f && g->corners[1][2] <= 0.0f) {
                steerX = 0.5f * (g->corners[0][0] + g->corners[1][0]);
                steerY = 0.5f * (g->corners[0][1] + g->corners[1][1]);
            } else {
                steerX = g->centre[0];
                steerY = g->centre[1];
            }
        }
        floorIndex = k;
        if (pointIndex == 0 || !pointPath)
            pathDistanceToGo = FloorDistance(this, floorPath[0]);
        else
            pathDistanceToGo = std::sqrt(Distance2(x, y, pointPath[0], pointPath[1]));
        return;
    }

    // Without a map path there is nothing to follow and nothing changes.
    if (!pointPath) return;
    const float* p = pointPath;
    int32_t n = std::max(pointIndex, int32_t(0));
    auto d2 = [&](int32_t i) { return Distance2(x, y, p[2 * i], p[2 * i + 1]); };
    for (int32_t i = n; i >= 0; --i)
        if (std::fabs(x - p[2 * i]) <= 0.7071f && std::fabs(y - p[2 * i + 1]) <= 0.7071f) {
            n = i;
            break;
        }
    // The destination has no point after it to advance to.
    if (n > 0) {
        const float d1 = d2(n), d0 = d2(n - 1);
        if (d0 <= 1.5f * d1 || d1 < 0.25f) {
            n -= 1;
            if (n > 0 && (d2(n - 1) <= 1.5f * d0 || d0 < 0.5f)) n -= 1;
        }
    }
    // Aiming a little ahead along the path cuts its corners smoothly.
    if (n >= 2) {
        steerX = 0.2f * p[2 * n] + 0.35f * p[2 * n - 2] + 0.45f * p[2 * n - 4];
        steerY = 0.2f * p[2 * n + 1] + 0.35f * p[2 * n - 1] + 0.45f * p[2 * n - 3];
    } else if (n == 1) {
        steerX = 0.6f * p[2] + 0.4f * p[0];
        steerY = 0.6f * p[3] + 0.4f * p[1];
    } else {
        steerX = p[0];
        steerY = p[1];
    }
    pointIndex = n;
    if (floorIndex != 0 && floorPath)
        pathDistanceToGo = FloorDistance(this, floorPath[0]);
    else
        pathDistanceToGo = std::sqrt(d2(0));
}

void CAIActor::PlayAction(uint32_t action, const float* point, int32_t turnTo, int32_t ticks) {
    if (MotionEvent* e = motion_AllocEvent()) {
        e->action = action;
        ai3D_AIToWorldXZ(x, y, &e->startX, &e->startZ);
        ai3D_AIToWorldXZ(point[0], point[1], &e->endX, &e->endZ);
        e->startHeading = ai3D_AIToWorldHeading(facing);
        e->endHeading = ai3D_AIToWorldHeading(turnTo);
        e->startTick = std::max(dueTick, ai_kernel.tick);
        e->endTick = e->startTick + uint32_t(ticks);
        // The actor sleeps until its action is over.
        ScheduleAt(this, motion_Queue(object3D, e));
        const float length2 = e->pathLength * e->pathLength;
        actionStepRatio = length2 > 0.0f ? 0.5f + 0.5f * (e->endX * e->endX + e->endZ * e->endZ) / length2 : 1.0f;
    }
    SetPosition(point, turnTo);
}

// ---- Local steering ------------------------------------------------------------

namespace {

// A way the actor may go: a unit direction, how far, and the point there.
struct Candidate {
    float vx, vy;
    float length;
    float px, py;
};

constexpr float kTraceTiny = 3.2e-05f;

// Turns the candidate onto a tangent of the circle of radius t round the
// offset (dx, dy) at distance d: to the left (sign 1) or the right (-1).
void Tangent(Candidate* c, float dx, float dy, float d, float t, float sign) {
    float wx = c->vx, wy = c->vy;
    if (d > 0.0f) wx = dx / d, wy = dy / d;
    float s = 1.0f, co = 0.0f;
    if (t < d) {
        s = t / d;
        co = std::sqrt(1.0f - s * s);
    }
    s *= sign;
    c->vx = wx * co - wy * s;
    c->vy = wx * s + wy * co;
}

// Whether the obstacle at offset (dx, dy) stands in the candidate's way: an
// enemy anywhere along its line, anyone else only at its end.  A way just
// turned onto a tangent of this circle passes it at the combined radius
// give or take the rounding; it must count as clear, or the next pass
// would turn it onto the same tangent until the budget ran out.
constexpr float kTangentSlack = 1.0f - 1e-5f;

bool Blocks(const Candidate& c, float dx, float dy, float t, bool enemy, float ax, float ay) {
    const float within = t * kTangentSlack;
    if (enemy) {
        const float ahead = dx * c.vx + dy * c.vy;
        const float aside = std::fabs(dx * c.vy - dy * c.vx);
        return ahead > 0.0f && ahead <= c.length + t && aside < within;
    }
    return Distance2(c.px, c.py, ax + dx, ay + dy) < within * within;
}

// Inside a model: the candidate's ray walked over the floor tiles from the
// actor's tile; the first edge with no tile across it and a corner above
// the ground ends it there.  Tiles read from files may be inconsistent, so
// the walk takes at most as many steps as the model has tiles.
void ClipToFloor(const CAIActor* a, Candidate* c) {
    const FloorTile* tile = a->floor;
    if (!tile) return;
    const int limit = tile->owner ? aiModel_Calls().FloorTileCount(tile->owner) : 1;
    const FloorTile* previous = nullptr;
    for (int step = 0; tile && step <= limit; ++step) {
        // The edge the ray leaves by: the nearest crossing ahead that is not
        // the way it came in.
        int exitEdge = -1;
        float exitAt = 0.0f;
        for (int e = 0; e < 4; ++e) {
            if (previous && tile->links[e] == previous) continue;
            const float* c0 = tile->corners[e];
            const float* c1 = tile->corners[(e + 1) & 3];
            const float ex = c1[0] - c0[0], ey = c1[1] - c0[1];
            const float denom = c->vx * ey - c->vy * ex;
            if (denom == 0.0f) continue;
            const float ox = c0[0] - a->x, oy = c0[1] - a->y;
            const float along = (ox * ey - oy * ex) / denom;  // on the ray
            const float on = (ox * c->vy - oy * c->vx) / denom;  // on the edge
            if (along <= 0.0f || on < 0.0f || on > 1.0f) continue;
            if (exitEdge < 0 || along < exitAt) exitEdge = e, exitAt = along;
        }
        if (exitEdge < 0 || exitAt >= c->length) return;
        if (const FloorTile* next = tile->links[exitEdge]) {
            previous = tile;
            tile = next;
            continue;
        }
        if (tile->corners[exitEdge][2] > 0.0f || tile->corners[(exitEdge + 1) & 3][2] > 0.0f) {
            c->length = exitAt;
            c->px = a->x + c->vx * exitAt;
            c->py = a->y + c->vy * exitAt;
        }
        return;
    }
}

}  // namespace

int CAIActor::TraceGrid(float* target, float* distance) {
    if (!(x >= 0.0f && x < 256.0f && y >= 0.0f && y < 256.0f)) return 0;
    const float dx0 = target[0] - x, dy0 = target[1] - y;
    const float d0 = std::sqrt(dx0 * dx0 + dy0 * dy0);
    // A target on the actor (or no number) has no direction to steer in.
    if (!(d0 > 0.0f)) return 0;
    *distance = d0;
    const float ux = dx0 / d0, uy = dy0 / d0;
    Candidate cand[2];
    cand[0] = cand[1] = Candidate{ux, uy, d0, target[0], target[1]};

    const AIPerception& seen = ai_kernel.perception;
    const int32_t rows = std::clamp(seen.rowCount, int32_t(0), int32_t(kAIPerceptionRows));
    // What is too far off to matter, or a human under a vehicle's wheels, is
    // left out of every scan.
    bool ignored[kAIPerceptionRows];
    int32_t examined = 0, considered = 0;
    // Read once: the stores below may alias this actor for the compiler,
    // which would otherwise read its kind and radius again for every row.
    const bool vehicle = Kind() == ARTEFACT_VEHICLE;
    const float reach = radius + d0 + 0.032f;
    for (int32_t i = 0; i < rows; ++i) {
        const AIPerceptionRow& r = seen.rows[i];
        const CAIArtefact* o = r.actor;
        const bool skip = !o || o == this || (vehicle && o->Kind() == ARTEFACT_HUMAN) || r.distance - o->radius > reach;
        ignored[i] = skip;
        if (!skip) examined = i + 1, considered += 1;
    }
    const int32_t budget = 10 + 2 * considered;
    const bool inside = IsInside();
    const bool ownerKnown = owner >= 0 && owner < kAIMaxPlayers;
    const float here[2] = {x, y};
    const AIModelCalls& models = aiModel_Calls();

    for (int32_t iteration = 1;; ++iteration) {
        if (inside) {
            ClipToFloor(this, &cand[0]);
            ClipToFloor(this, &cand[1]);
        }
        bool deflected = false;
        for (int32_t i = 0; i < examined; ++i) {
            if (ignored[i]) continue;
            const AIPerceptionRow& r = seen.rows[i];
            CAIArtefact* o = r.actor;
            bool deflectA = false, deflectB = false;
            if ((o->state >> kArtefactSubKindShift) & 15u) {
                if (inside) continue;
                for (int k = 0; k < 2; ++k) {
                    Candidate& c = cand[k];
                    float to[2] = {c.px, c.py};
                    float length = c.length;
                    if (!o->InRange(here, c.length + radius) ||
                        !models.CrossesSegment(o, here, to, c.length, radius))
                        continue;
                    const int moved = k == 0 ? o->AvoidAnticlockwise(here, to, &length, radius)
                                             : o->AvoidClockwise(here, to, &length, radius);
                    if (!moved) continue;
                    const float mx = to[0] - x, my = to[1] - y;
                    const float m = std::sqrt(mx * mx + my * my);
                    if (m > 0.0f) c.vx = mx / m, c.vy = my / m;
                    c.px = to[0], c.py = to[1], c.length = length;
                    (k == 0 ? deflectA : deflectB) = true;
                }
            } else {
                const float t = radius + o->radius;
                const bool enemy = ownerKnown && o->owner >= 0 && o->owner < kAIMaxPlayers &&
                                   ai_kernel.relations[owner][o->owner] == AI_RELATION_ENEMY;
                if (Blocks(cand[0], r.dx, r.dy, t, enemy, x, y)) {
                    Tangent(&cand[0], r.dx, r.dy, r.distance, t, 1.0f);
                    deflectA = true;
                }
                if (Blocks(cand[1], r.dx, r.dy, t, enemy, x, y)) {
                    Tangent(&cand[1], r.dx, r.dy, r.distance, t, -1.0f);
                    deflectB = true;
                }
            }
            if (deflectA || deflectB) {
                deflected = true;
                break;
            }
        }
        if (!deflected) break;
        // Ways that turn away from the target may go less far.
        for (Candidate& c : cand) c.length = std::min(c.length, 0.475f * d0 * (1.0f + c.vx * ux + c.vy * uy));
        if ((cand[0].length < kTraceTiny && cand[1].length < kTraceTiny) || iteration >= budget) return 4;
        for (Candidate& c : cand) c.px = x + c.length * c.vx, c.py = y + c.length * c.vy;
    }

    const float fx = aiMath_Cos(facing), fy = aiMath_Sin(facing);
    auto score = [&](const Candidate& c) { return (c.vx * fx + c.vy * fy + 1.0f) * (c.vx * ux + c.vy * uy + 1.0f); };
    const Candidate& chosen =
        cand[0].length < kTraceTiny || (cand[1].length >= kTraceTiny && score(cand[1]) > score(cand[0])) ? cand[1]
                                                                                                        : cand[0];
    target[0] = chosen.px;
    target[1] = chosen.py;
    *distance = chosen.length;
    return 0;
}

int CAIActor::DirectionSector(const CAIArtefact* actor, const float* p, const float* q) {
    const float ax = p[0] - actor->x, ay = p[1] - actor->y;
    const float bx = q[0] - actor->x, by = q[1] - actor->y;
    const float dot = ax * bx + ay * by;
    const float cross = std::fabs(ax * by - ay * bx);
    if (dot < 0.0f) return cross <= -dot ? 2 : 3;
    return dot > cross ? 1 : 0;
}
