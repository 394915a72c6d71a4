// ai_front.cpp -- fronts: their groups, centre and per-player outlines.
#include "ai/runtime/ai_front.h"

#include <cmath>

#include "ai/runtime/ai_mneme_ptr.h"

namespace {

bool ValidPlayer(int32_t player) { return player >= 0 && player < kFrontOutlines; }

}  // namespace

void CAIFront::Clear() {
    team = -1;
    centreX = centreY = 0.0f;
    memberCount = 0;
    groupList = nullptr;
}

void CAIFront::AddMneme(CAIMnemePtr* group) {
    team = group->team;
    group->front = this;
    group->nextInFront = groupList;
    groupList = group;
    const float n = float(group->currentCount);
    centreX += n * group->centreX;
    centreY += n * group->centreY;
    memberCount += group->currentCount;
}

void CAIFront::ComputeCentre() {
    if (memberCount == 0) return;
    centreX /= float(memberCount);
    centreY /= float(memberCount);
}

void CAIFront::SetPlayerPoints(int32_t player, const AIFrontPoint* points) {
    if (!ValidPlayer(player)) return;
    for (int i = 0; i < 4; ++i) outlines[player][i] = points[i];
}

void CAIFront::GetDirection(int32_t player, float* out) const {
    out[0] = out[1] = 0.0f;
    if (!ValidPlayer(player)) return;
    const AIFrontPoint* q = outlines[player];
    const float dx = q[1].x - q[0].x, dy = q[1].y - q[0].y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // An outline never made, or squeezed to a point, points nowhere.
    if (!(length > 0.0f)) return;
    out[0] = dx / length;
    out[1] = dy / length;
}

int CAIFront::InsideOutline(int32_t player, const float* point, float margin) const {
    if (!ValidPlayer(player)) return 0;
    const AIFrontPoint* q = outlines[player];
    float d[2];
    GetDirection(player, d);
    // The sides run clockwise from the first: side k runs along the first
    // side's direction turned k quarter turns clockwise, and faces out a
    // quarter turn anticlockwise of its own direction.
    for (int k = 0; k < 4; ++k) {
        const float outX = -d[1], outY = d[0];
        const float px = point[0] - q[k].x, py = point[1] - q[k].y;
        if (!(px * outX + py * outY < margin)) return 0;
        const float turnedX = d[1], turnedY = -d[0];
        d[0] = turnedX;
        d[1] = turnedY;
    }
    return 1;
}

void CAIFront::WidestPoints(int32_t player, const float* from, const float* to, float* left, float* right) const {
    const float bx = to[0] - from[0], by = to[1] - from[1];
    left[0] = right[0] = bx;
    left[1] = right[1] = by;
    if (!ValidPlayer(player)) return;
    // How far a vector lies to the left of from-to (negative: to the right).
    auto side = [bx, by](float x, float y) { return bx * y - by * x; };
    float mostLeft = 0.0f, mostRight = 0.0f;
    for (const AIFrontPoint& corner : outlines[player]) {
        const float x = corner.x - from[0], y = corner.y - from[1];
        const float s = side(x, y);
        if (s > mostLeft) {
            mostLeft = s;
            left[0] = x;
            left[1] = y;
        } else if (s < mostRight) {
            mostRight = s;
            right[0] = x;
            right[1] = y;
        }
    }
}
