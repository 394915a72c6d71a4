// camera_cutaway.cpp -- the trees left out of the following cameras' view.
// A wood round the soldier would put a crown between the camera and him
// wherever it stood: moved out of every crown the camera came down among
// the soldiers' bodies, and left where it was it showed a wall of leaves
// across the fight.  So the camera keeps its place and the trees in the way
// of its sight line, round the camera itself or right round the soldier, are
// not drawn that frame.
#include <algorithm>
#include <cmath>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/camera.h"
#include "engine3d/camera_clearance.h"
#include "engine3d/frame3d.h"
#include "engine3d/instance3d.h"
#include "engine3d/model.h"
#include "engine3d/terrain_lod.h"

namespace {

constexpr int kMostCutaway = 256;
// The site is kept in sight over this much of the way to it: beyond, the
// rings of ground hold no trees near enough to hide it.
constexpr float kSiteReach = 120.0f;
// Its walls and roofs, over the ground at its middle.
constexpr float kSiteRaise = 4.0f;
// The subject's head, which the sight line ends at.
constexpr float kHeadRaise = 1.5f;
// Room round a tree the sight line keeps, and room round the camera.
constexpr float kLineRoom = 0.3f;
constexpr float kEyeRoom = 2.0f;
// Room round the soldier: a crown hanging this near him fills the view
// over and behind him, where the fight he is in goes on.
constexpr float kSubjectRoom = 4.0f;
// No tree reaches further from its foot than this: the quads searched
// round the sight line.
constexpr float kTreeReach = 8.0f;

const Instance3D* sCutaway[kMostCutaway];
int sCutawayCount = 0;
// Seen through his own eyes, the soldier's body stands round the camera:
// his back, arms and shield filled the lower part of the view as dark
// blocks, so it is not drawn while the view is his.
const Instance3D* sOwnBody = nullptr;

bool Listed(const Instance3D* instance) {
    for (int i = 0; i < sCutawayCount; ++i)
        if (sCutaway[i] == instance) return true;
    return false;
}

// The interval of t in [lo, hi] where a t^2 + b t + c <= 0; false when empty.
bool QuadraticBelowZero(float a, float b, float c, float* lo, float* hi) {
    if (a <= 1e-12f) {
        if (std::fabs(b) <= 1e-12f) return c <= 0.0f;
        const float root = -c / b;
        if (b > 0.0f) *hi = std::min(*hi, root);
        else *lo = std::max(*lo, root);
        return *lo <= *hi;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    const float r = std::sqrt(disc);
    *lo = std::max(*lo, (-b - r) / (2.0f * a));
    *hi = std::min(*hi, (-b + r) / (2.0f * a));
    return *lo <= *hi;
}

// Where the followed camera looks: the subject's head, or the head height
// over the point it was left on, moved by the tracking offsets.
bool FollowedHead(Vector3* head) {
    const int32_t mode = gCamera.camMode;
    if (mode != CAMERA_TRACK && mode != CAMERA_UNIT_BEHIND) return false;
    const int32_t n = gCamera.camSubject;
    const bool subject = n >= 0 && n < ai3D_ActorCount();
    if (!subject && mode == CAMERA_UNIT_BEHIND) return false;
    Vector3 p = gCamera.savedPoint;
    if (subject) math3d_FrameGetPosition(ai3D_GetCharacterFrame(n), &p);
    if (mode == CAMERA_TRACK) {
        p.x += gCamera.trackOffsetX;
        p.z += gCamera.trackOffsetZ;
    }
    p.y += kHeadRaise;
    *head = p;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

bool camera_ColumnInTheWay(const CameraColumn& column, const Vector3& eye, const Vector3& head) {
    // Round the camera.
    const float ex = eye.x - column.x, ez = eye.z - column.z;
    const float near = column.radius + kEyeRoom;
    if (ex * ex + ez * ez < near * near && eye.y >= column.low - kEyeRoom && eye.y <= column.high + kEyeRoom)
        return true;
    // Round the soldier, standing higher than his head.
    const float hx = head.x - column.x, hz = head.z - column.z;
    const float round = column.radius + kSubjectRoom;
    if (hx * hx + hz * hz < round * round && column.high > head.y) return true;
    // Across the sight line: the part of it within the column's radius and
    // the part between its heights overlap.
    const float dx = head.x - eye.x, dy = head.y - eye.y, dz = head.z - eye.z;
    const float r = column.radius + kLineRoom;
    float lo = 0.0f, hi = 1.0f;
    if (!QuadraticBelowZero(dx * dx + dz * dz, 2.0f * (ex * dx + ez * dz), ex * ex + ez * ez - r * r, &lo, &hi))
        return false;
    // low <= eye.y + t dy <= high.
    if (!QuadraticBelowZero(0.0f, -dy, column.low - eye.y, &lo, &hi)) return false;
    return QuadraticBelowZero(0.0f, dy, eye.y - column.high, &lo, &hi);
}

namespace {

// The trees round the way from the eye and the head to where the sight
// lines end, in the rings round the camera.
void CutTreesAlong(const Vector3& eye, const Vector3& head, const Vector3& end) {
    const float minX = std::min({eye.x, head.x, end.x}) - kTreeReach;
    const float maxX = std::max({eye.x, head.x, end.x}) + kTreeReach;
    const float minZ = std::min({eye.z, head.z, end.z}) - kTreeReach;
    const float maxZ = std::max({eye.z, head.z, end.z}) + kTreeReach;
    for (int level = 3; level < kLodLevels && level < gLodLevelCount; ++level) {
        const float s = terrain_LodSpacing(level);
        const int64_t ox = 2 * int64_t(gLodOriginX[level]), oz = 2 * int64_t(gLodOriginZ[level]);
        const int64_t x0 = std::max<int64_t>(0, int64_t(std::floor(minX / s)) - ox);
        const int64_t x1 = std::min<int64_t>(kLodSeam - 1, int64_t(std::floor(maxX / s)) - ox);
        const int64_t z0 = std::max<int64_t>(0, int64_t(std::floor(minZ / s)) - oz);
        const int64_t z1 = std::min<int64_t>(kLodSeam - 1, int64_t(std::floor(maxZ / s)) - oz);
        for (int64_t wz = z0; wz <= z1; ++wz)
            for (int64_t wx = x0; wx <= x1; ++wx) {
                const LodCell& cell =
                    gLodGrid[level][terrain_LodRingZ(level, int32_t(wz))][terrain_LodRingX(level, int32_t(wx))];
                for (const CellObjectNode* n = cell.objects; n; n = n->next) {
                    const Instance3D* tree = n->instance;
                    if (!tree || !model_IsSceneryInstance(tree) || Listed(tree)) continue;
                    CameraColumn column;
                    if (!camera_ObjectColumn(*tree, &column)) continue;
                    // Across the eye's line to the site, or its own line from
                    // the soldier's head: either hides the site.
                    if (!camera_ColumnInTheWay(column, eye, head) &&
                        !(end.x != head.x || end.z != head.z ? camera_ColumnAcrossLine(column, eye, end) ||
                                                                   camera_ColumnAcrossLine(column, head, end)
                                                             : false))
                        continue;
                    if (sCutawayCount == kMostCutaway) return;
                    sCutaway[sCutawayCount++] = tree;
                }
            }
    }
}

}  // namespace

bool camera_ColumnAcrossLine(const CameraColumn& column, const Vector3& from, const Vector3& to) {
    const float ex = from.x - column.x, ez = from.z - column.z;
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float r = column.radius + kLineRoom;
    float lo = 0.0f, hi = 1.0f;
    if (!QuadraticBelowZero(dx * dx + dz * dz, 2.0f * (ex * dx + ez * dz), ex * ex + ez * ez - r * r, &lo, &hi))
        return false;
    if (!QuadraticBelowZero(0.0f, -dy, column.low - from.y, &lo, &hi)) return false;
    return QuadraticBelowZero(0.0f, dy, from.y - column.high, &lo, &hi);
}

void camera_UpdateCutaway(const Camera* shown) {
    sCutawayCount = 0;
    sOwnBody = nullptr;
    if (shown == &gCamera.display && gCamera.camMode == CAMERA_UNIT_EYE && gCamera.camSubject >= 0 &&
        gCamera.camSubject < ai3D_ActorCount())
        sOwnBody = ai3D_GetCharacterInstance(gCamera.camSubject);
    Vector3 head;
    if (shown != &gCamera.display || !FollowedHead(&head)) return;
    Vector3 eye;
    math3d_FrameGetPosition(&shown->frame, &eye);
    if (!std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z)) return;
    // The site the battle is set round stays in sight past the soldier,
    // when it lies ahead of the camera: over its first stretch, which is
    // as far as the rings round the camera hold trees.
    Vector3 end = head;
    if (gCamera.hasSite) {
        const float dx = gCamera.site.x - head.x, dz = gCamera.site.z - head.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        const float fx = shown->frame.m[2][0], fz = shown->frame.m[2][2];
        if (length > 0.0f && fx * dx + fz * dz > 0.0f) {
            const float t = std::min(1.0f, kSiteReach / length);
            end = {head.x + dx * t, gCamera.site.y + kSiteRaise, head.z + dz * t};
        }
    }
    CutTreesAlong(eye, head, end);
}

bool camera_CutAway(const Instance3D* instance) {
    return (instance && instance == sOwnBody) || (sCutawayCount > 0 && Listed(instance));
}

int camera_CutawayCount() { return sCutawayCount; }
