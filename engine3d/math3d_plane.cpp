// math3d_plane.cpp -- lines and circles in the ground (X-Z) plane.
#include <cmath>

#include "engine3d/math3d.h"

// Intersects lines and fits circles using x and z alone. The circle's centre is where the
// perpendicular bisectors of p-a and p-b cross, so math3d_CircleThrough3 relies on the parallel
// marker written here to notice points in a line.
void math3d_IntersectLinesXZ(const Vector3* p1, const Vector3* d1, const Vector3* p2,
                             const Vector3* d2, Vector3* out) {
    const float c = d1->x * d2->z - d1->z * d2->x;
    if (c == 0.0f) {
        *out = {kMath3dNoIntersection, kMath3dNoIntersection, kMath3dNoIntersection};
        return;
    }
    // With p1 = (0, 0), d1 = (1, 0), p2 = (3, -2) and d2 = (0, 1) as (x, z), c is 1 and t is 3,
    // giving (3, 0, 0).
    const float t = (d2->z * (p2->x - p1->x) - d2->x * (p2->z - p1->z)) / c;
    *out = {p1->x + t * d1->x, 0.0f, p1->z + t * d1->z};
}

static float LengthXZ(const Vector3* a, const Vector3* b) {
    const float dx = b->x - a->x, dz = b->z - a->z;
    return std::sqrt(dx * dx + dz * dz);
}

static Vector3 MidpointXZ(const Vector3* a, const Vector3* b) {
    return {(a->x + b->x) * 0.5f, 0.0f, (a->z + b->z) * 0.5f};
}

// The perpendicular bisector of a and b in the ground plane.
static void BisectorXZ(const Vector3* a, const Vector3* b, Vector3* point, Vector3* direction) {
    *point = MidpointXZ(a, b);
    *direction = {-(b->z - a->z), 0.0f, b->x - a->x};
}

float math3d_CircleThrough3(const Vector3* p, const Vector3* a, const Vector3* b,
                            Vector3* centre) {
    Vector3 m1, d1, m2, d2;
    BisectorXZ(p, a, &m1, &d1);
    BisectorXZ(p, b, &m2, &d2);
    math3d_IntersectLinesXZ(&m1, &d1, &m2, &d2, centre);
    // The limit lies well below the marker 9999999, so a real centre with x beyond 1000000 is also
    // handled as a line.
    if (!(centre->x > 1000000.0f)) return LengthXZ(centre, p);
    // Parallel bisectors: the points lie in a line.
    const Vector3* ends[3][2] = {{p, a}, {p, b}, {a, b}};
    int longest = 0;
    float length = LengthXZ(p, a);
    for (int i = 1; i < 3; ++i) {
        const float l = LengthXZ(ends[i][0], ends[i][1]);
        if (l > length) length = l, longest = i;
    }
    *centre = MidpointXZ(ends[longest][0], ends[longest][1]);
    return length;
}
