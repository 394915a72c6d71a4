// ai_model_regen.cpp -- a model type's geometry from its 3D object's nodes.
#include "ai/world/ai_model_regen.h"

#include <cmath>
#include <vector>

#include "kernel/trace.h"

namespace {

// Rebuilds a model type's outline, floor tiles, doors and links from the point lists of its 3D
// object. External points are cleaned and chained into the outline; internal points are taken in
// fours as tiles. The outline must be ready before the doors, which cast rays at it. Doors must be
// at the front and lengthened before planes and links are worked out, because links are indexes
// and depend on the final corners. The result gathers in a local AIModelData, moved out at the
// end, and input that fails a check is fatal.
constexpr float kSame = 0.00032f;  // equality tolerance on each coordinate

struct P2 {
    float x, y;
};

bool Same2(const float* a, const float* b) { return std::fabs(a[0] - b[0]) <= kSame && std::fabs(a[1] - b[1]) <= kSame; }
bool Same3(const float* a, const float* b) { return Same2(a, b) && std::fabs(a[2] - b[2]) <= kSame; }

// Positive when b points to the left of a: (1,0) with (0,1) gives 1. The outline and the line
// values depend on this sign.
float Cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }

// Steps 1 and 2: distinct points, then the middle of every three on a line
// dropped (judged along the line's dominant axis).
std::vector<P2> CleanFootprint(const AIModelNodes& n) {
    std::vector<P2> pts;
    for (int i = 0; i < n.externalCount; ++i) {
        const float* p = n.external + 2 * i;
        bool dup = false;
        for (const P2& q : pts) {
            const float qq[2] = {q.x, q.y};
            if (Same2(p, qq)) {
                dup = true;
                break;
            }
        }
        if (!dup) pts.push_back({p[0], p[1]});
    }
    // Points are marked rather than erased, so the indexes i, j and k stay valid during the loops.
    std::vector<char> gone(pts.size(), 0);
    const size_t count = pts.size();
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count && !gone[i]; ++j) {
            if (gone[j]) continue;
            P2 u{pts[j].x - pts[i].x, pts[j].y - pts[i].y};
            const float len = std::sqrt(u.x * u.x + u.y * u.y);
            if (len <= 0.0f) continue;
            // With a unit direction the cross product below is the distance of the third point
            // from the line, so kSame works as a length.
            u.x /= len, u.y /= len;
            // On a nearly upright line the x values hardly differ and could not order the points,
            // so y is used there.
            const bool alongX = std::fabs(u.x) >= std::fabs(u.y);
            for (size_t k = j + 1; k < count && !gone[i] && !gone[j]; ++k) {
                if (gone[k]) continue;
                const P2 w{pts[k].x - pts[i].x, pts[k].y - pts[i].y};
                if (std::fabs(Cross(u, w)) > kSame) continue;
                const size_t three[3] = {i, j, k};
                auto key = [&](size_t s) { return alongX ? pts[s].x : pts[s].y; };
                size_t middle = three[0];
                for (size_t s : three) {
                    // The middle point has exactly one of the others at or below it: keys 0, 5 and
                    // 9 count 0, 1 and 2, and the 5 goes.
                    int below = 0;
                    for (size_t t : three)
                        if (t != s && key(t) <= key(s)) ++below;
                    if (below == 1) middle = s;
                }
                gone[middle] = 1;
            }
        }
    }
    std::vector<P2> kept;
    for (size_t i = 0; i < count; ++i)
        if (!gone[i]) kept.push_back(pts[i]);
    return kept;
}

// Steps 3 and 4: the edges with nothing on their left, chained clockwise.
std::vector<P2> Outline(const std::vector<P2>& pts, const char* name) {
    struct Edge {
        size_t a, b;
        bool live;
    };
    std::vector<Edge> edges;
    for (size_t a = 0; a < pts.size(); ++a)
        for (size_t b = 0; b < pts.size(); ++b) {
            if (a == b) continue;
            const P2 d{pts[b].x - pts[a].x, pts[b].y - pts[a].y};
            bool left = false;
            // An edge survives only if no other point lies strictly to its left. In the unit
            // square (0,0) to (0,1) stays, while its reverse has (1,1) on the left and goes.
            for (size_t c = 0; c < pts.size() && !left; ++c)
                if (c != a && c != b && Cross(d, P2{pts[c].x - pts[a].x, pts[c].y - pts[a].y}) > 0.0f) left = true;
            if (!left) edges.push_back({a, b, true});
        }
    // An edge without a live edge before and after it cannot be part of a closed loop. Dropping
    // one may strand its neighbour, so passes repeat until one changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (Edge& e : edges) {
            if (!e.live) continue;
            bool endStarts = false, startEnds = false;
            for (const Edge& f : edges) {
                if (!f.live || &f == &e) continue;
                endStarts = endStarts || f.a == e.b;
                startEnds = startEnds || f.b == e.a;
            }
            if (!endStarts || !startEnds) e.live = false, changed = true;
        }
    }
    std::vector<Edge> live;
    for (const Edge& e : edges)
        if (e.live) live.push_back(e);
    if (live.size() < 3) trace_Error("Too few external points in model %s on CAIModel::Model()", name);
    std::vector<P2> outline;
    // The walk begins at the first surviving edge and takes as many steps as there are edges; a
    // point where no edge starts is fatal.
    size_t at = live[0].a;
    while (outline.size() < live.size()) {
        outline.push_back(pts[at]);
        const Edge* next = nullptr;
        for (const Edge& e : live)
            if (e.a == at) {
                next = &e;
                break;
            }
        if (!next) trace_Error("Non-embedded Env - Be afraid of the non-embedded Env");
        at = next->b;
    }
    return outline;
}

// The first crossing of the ray p + t d (t >= 0) with the outline; false
// when it meets none.
bool RayCrossing(const std::vector<OutlineVertex>& outline, P2 p, P2 d, float* t) {
    bool found = false;
    float best = 0.0f;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const OutlineVertex& a = outline[i];
        const OutlineVertex& b = outline[(i + 1) % n];
        const P2 e{b.x - a.x, b.y - a.y};
        const float denom = Cross(d, e);
        // The ray is parallel to this edge, and the divisions below would be by zero.
        if (denom == 0.0f) continue;
        const P2 ap{a.x - p.x, a.y - p.y};
        // Solves p + s d = a + u e. From (0,0) along (1,0), the edge (2,-1) to (2,1) gives s = 4 /
        // 2 = 2 and u = 1 / 2.
        const float s = Cross(ap, e) / denom;  // along the ray
        const float u = Cross(ap, d) / denom;  // along the edge
        // The small margin on u keeps a ray through a vertex from slipping between two edges
        // through rounding.
        if (s < 0.0f || u < -1e-6f || u > 1.0f + 1e-6f) continue;
        if (!found || s < best) best = s, found = true;
    }
    *t = best;
    return found;
}

void MakeDoor(AIModelData* out, AIModelTile* t, const AIModelNodes& n) {
    // The caller has already put the tile at this same index, so door points and door tiles match
    // by number.
    const uint32_t door = out->doorCount;
    if (door >= kModelMaxDoors) trace_Error("Too many doors in model %s on CAIModel::Model()", n.name);
    if (n.lengthenDoors) {
        // Sides 2 -> 1 and 3 -> 0: the outer corner goes to the outline + 1.28.
        const int sides[2][2] = {{2, 1}, {3, 0}};
        for (const auto& side : sides) {
            float* inner = t->corners[side[0]];
            float* outer = t->corners[side[1]];
            // The length and the ray use x and y only, but all three coordinates are scaled, so
            // the side keeps its slope when lengthened.
            const float full[3] = {outer[0] - inner[0], outer[1] - inner[1], outer[2] - inner[2]};
            const float len2 = std::sqrt(full[0] * full[0] + full[1] * full[1]);
            if (len2 <= 0.0f) continue;
            float s;
            if (!RayCrossing(out->outline, P2{inner[0], inner[1]}, P2{full[0] / len2, full[1] / len2}, &s)) continue;
            // Turns the wanted length into a factor of the present one: a side of 2 with the
            // outline at 3 gets (3 + 1.28) / 2 = 2.14.
            const float param = (s + 1.28f) / len2;
            for (int c = 0; c < 3; ++c) outer[c] = inner[c] + full[c] * param;
        }
    }
    // From the middle of the inner side to the middle of the doorway; the door direction therefore
    // points out of the model.
    const P2 in{(t->corners[2][0] + t->corners[3][0]) * 0.5f, (t->corners[2][1] + t->corners[3][1]) * 0.5f};
    const P2 outMid{(t->corners[0][0] + t->corners[1][0]) * 0.5f, (t->corners[0][1] + t->corners[1][1]) * 0.5f};
    P2 d{outMid.x - in.x, outMid.y - in.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 0.0f) d.x /= len, d.y /= len;
    float s = len;
    // A miss has written 0 into s, so the tile's own length is put back.
    if (!RayCrossing(out->outline, in, d, &s)) s = len;
    // The point lies just beyond the outline: a crossing at 3 puts it 3.0128 from the inner
    // middle.
    out->doorPoints[door][0] = in.x + d.x * (s + 0.0128f);
    out->doorPoints[door][1] = in.y + d.y * (s + 0.0128f);
    out->doorDirections[door][0] = d.x;
    out->doorDirections[door][1] = d.y;
    out->doorCount = door + 1;
}

void TilePlane(AIModelTile* t, const char* name) {
    for (int c = 0; c < 3; ++c)
        t->centre[c] = (t->corners[0][c] + t->corners[1][c] + t->corners[2][c] + t->corners[3][c]) * 0.25f;
    t->radius = 0.0f;
    for (const auto& c : t->corners) {
        const float dx = c[0] - t->centre[0], dy = c[1] - t->centre[1], dz = c[2] - t->centre[2];
        t->radius = std::fmax(t->radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // The normal comes from the corner whose sides are closest to a right angle, where the cross
    // product is least sensitive to rounding. The starting 2.0 is above any cosine, so the first
    // usable corner is taken.
    int best = -1;
    float bestCos = 2.0f, normal[3] = {};
    for (int k = 0; k < 4; ++k) {
        float e1[3], e2[3];
        for (int c = 0; c < 3; ++c) {
            e1[c] = t->corners[(k + 1) & 3][c] - t->corners[k][c];
            e2[c] = t->corners[(k + 3) & 3][c] - t->corners[k][c];
        }
        const float l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
        const float l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
        // A corner with a side of no length gives no direction; another corner of the same tile
        // may still do.
        if (l1 <= 0.0f || l2 <= 0.0f) continue;
        for (int c = 0; c < 3; ++c) e1[c] /= l1, e2[c] /= l2;
        const float cosine = std::fabs(e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2]);
        if (cosine < bestCos) {
            bestCos = cosine, best = k;
            normal[0] = e1[1] * e2[2] - e1[2] * e2[1];
            normal[1] = e1[2] * e2[0] - e1[0] * e2[2];
            normal[2] = e1[0] * e2[1] - e1[1] * e2[0];
        }
    }
    const float nl = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A degenerate or upright tile has no floor height to give.
    if (best < 0 || nl <= 0.0f || std::fabs(normal[2] / nl) < 1e-4f)
        trace_Error("Floor tile without a level plane in model %s on CAIModel::Model()", name);
    for (float& c : normal) c /= nl;
    t->normalX = normal[0];
    t->normalY = normal[1];
    t->inverseNormalHeight = 1.0f / normal[2];
    // Points on the plane give normal · p + planeValue = 0, so the height is -(normalX x + normalY
    // y + planeValue) * inverseNormalHeight. A level tile at height 2 with normal (0,0,1) stores
    // -2 and gives back 2; a flipped normal gives the same height.
    t->planeValue = -(normal[0] * t->corners[0][0] + normal[1] * t->corners[0][1] + normal[2] * t->corners[0][2]);
}

float CentreDistance(const AIModelTile& a, const AIModelTile& b) {
    const float dx = a.centre[0] - b.centre[0], dy = a.centre[1] - b.centre[1], dz = a.centre[2] - b.centre[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void aiModel_Regenerate(const AIModelNodes& n, AIModelData* out) {
    const char* name = n.name ? n.name : "";
    if (n.externalCount >= kModelMaxNodes + 1) trace_Error("Too many external points in model on CAIModel::Model()");
    if (n.internalCount >= kModelMaxNodes + 1 || n.internalCount > kModelMaxFloorPoints)
        trace_Error("Too many internal points in model on CAIModel::Model()");
    if (n.internalCount % 4 != 0) trace_Error("Floor tiles contain triangle in model %s", name);
    if (n.externalCount < 3) trace_Error("Too few external points in model %s on CAIModel::Model()", name);

    AIModelData d;
    // Steps 1-5: the outline.
    const std::vector<P2> outline = Outline(CleanFootprint(n), name);
    const size_t count = outline.size();
    for (size_t i = 0; i < count; ++i) {
        const P2 a = outline[i], b = outline[(i + 1) % count];
        OutlineVertex v{};
        v.x = a.x, v.y = a.y;
        float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len > 0.0f) dx /= len, dy /= len;
        v.dx = dx, v.dy = dy;
        // Crossing the edge direction with a point and subtracting this gives its distance from
        // the line, positive on the left, which is outside on a clockwise outline. An edge along
        // (1,0) at y = 2 stores 2, and a point at y = 3 is 1 outside.
        v.lineValue = dx * a.y - dy * a.x;
        v.distance = std::sqrt(a.x * a.x + a.y * a.y);
        // A vertex on the model's origin has no outward direction and keeps zeros.
        if (v.distance > 0.0f) v.outwardX = a.x / v.distance, v.outwardY = a.y / v.distance;
        d.radius = std::fmax(d.radius, v.distance);
        // The first vertex sets all four limits; otherwise the initial 0 would count as a point
        // and an outline from 3 to 5 would start at 0.
        if (i == 0 || a.x < d.outlineMin[0]) d.outlineMin[0] = a.x;
        if (i == 0 || a.y < d.outlineMin[1]) d.outlineMin[1] = a.y;
        if (i == 0 || a.x > d.outlineMax[0]) d.outlineMax[0] = a.x;
        if (i == 0 || a.y > d.outlineMax[1]) d.outlineMax[1] = a.y;
        d.outline.push_back(v);
    }

    // Step 6: the tiles, (3D x, 3D z, 3D y) as (x, y, height).
    for (int q = 0; q < n.internalCount / 4; ++q) {
        AIModelTile t{};
        for (int k = 0; k < 4; ++k) {
            const float* p = n.internal + 3 * (4 * q + k);
            t.corners[k][0] = p[0];
            t.corners[k][1] = p[2];
            t.corners[k][2] = p[1];
            // Has to be set by hand, as the zero from the initialiser would be a link to tile 0.
            t.links[k] = -1;
        }
        d.tiles.push_back(t);
    }

    // Step 7: doors first, the doorway as corners 0-1.
    for (size_t i = 0; i < d.tiles.size(); ++i) {
        AIModelTile& t = d.tiles[i];
        // Looks for the first side with both ends below height 0; a tile without one is no door.
        int k = 0;
        while (k < 4 && !(t.corners[k][2] < 0.0f && t.corners[(k + 1) & 3][2] < 0.0f)) ++k;
        if (k == 4) continue;
        // doorCount is never above i, so the tile moved back to slot i is either this one or one
        // already found to be no door.
        std::swap(d.tiles[i], d.tiles[d.doorCount]);
        AIModelTile& door = d.tiles[d.doorCount];
        // Turned in a copy, since source and target are the same corners. With k = 2 the corners
        // 2, 3, 0, 1 become 0, 1, 2, 3.
        float rotated[4][3];
        for (int c = 0; c < 4; ++c)
            for (int a = 0; a < 3; ++a) rotated[c][a] = door.corners[(c + k) & 3][a];
        std::copy(&rotated[0][0], &rotated[0][0] + 12, &door.corners[0][0]);
        MakeDoor(&d, &door, n);
    }

    // Steps 8 and 9: planes, then links across shared edges.
    for (AIModelTile& t : d.tiles) TilePlane(&t, name);
    for (size_t a = 0; a < d.tiles.size(); ++a)
        for (size_t b = 0; b < d.tiles.size(); ++b) {
            if (a == b) continue;
            AIModelTile& A = d.tiles[a];
            AIModelTile& B = d.tiles[b];
            // Tiles wound the same way meet along a side in opposite directions: A's corners 0 and
            // 1 match B's 3 and 2, which sets A's link 0 and B's link 2.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    if (Same3(A.corners[i], B.corners[j]) && Same3(A.corners[(i + 1) & 3], B.corners[(j + 3) & 3])) {
                        A.links[i] = static_cast<int32_t>(b);
                        B.links[(j + 3) & 3] = static_cast<int32_t>(a);
                        A.edgeCosts[i] = B.edgeCosts[(j + 3) & 3] = CentreDistance(A, B);
                    }
        }

    // Step 10: the ground rectangle and the height.
    const float* g = n.groundBounds;
    // The corners go round the rectangle: bounds 0, 4, 1, 3 give (0,3), (0,1), (4,1), (4,3).
    const float rect[4][2] = {{g[0], g[3]}, {g[0], g[2]}, {g[1], g[2]}, {g[1], g[3]}};
    std::copy(&rect[0][0], &rect[0][0] + 8, &d.rectangle[0][0]);
    d.height = n.fullBounds[5] - n.fullBounds[4];
    *out = std::move(d);
}
