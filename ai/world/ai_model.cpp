// ai_model.cpp -- CAIModel: construction, typing, the world copy and the
// geometric queries on it.
#include "ai/world/ai_model.h"

#include <cmath>
#include <vector>

#include "ai/runtime/ai_math.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_model_regen.h"
#include "engine3d/ai3d_services.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

// Slots fill in order of construction. A destroyed model leaves a null behind while the count
// stays as it was, so aiModel_Get can return null for an index below aiModel_Count(), and a loop
// over the models has to test for it.
CAIModel* gModels[kAiMaxModels];
int32_t gModelCount = 0;

// The 3D battle, local or networked: only there is a 3D object to ask.
bool In3DBattle() {
    // Without a kernel the state reads as 0, which counts as no battle.
    const int state = gKernel ? gKernel->State() : 0;
    return state == 8 || state == 10;
}

// Anticlockwise turn by the angle whose cosine is c and sine s: with c 0 and s 1, (1, 0) becomes
// (0, 1). It only turns, so points need the model's position added afterwards and directions do
// not.
void Turn(float c, float s, float x, float y, float* ox, float* oy) {
    *ox = c * x - s * y;
    *oy = s * x + c * y;
}

}  // namespace

int aiModel_Count() { return gModelCount; }
CAIModel* aiModel_Get(int i) { return i >= 0 && i < gModelCount ? gModels[i] : nullptr; }
// Drops the pointers without deleting the models. One that is destroyed later finds its slot empty
// or held by a newer model, and its destructor then leaves the slot alone.
void aiModel_ForgetModels() {
    for (CAIModel*& m : gModels) m = nullptr;
    gModelCount = 0;
}

CAIModel::CAIModel() {
    // Tested before the store: with all 128 slots taken, the next index would lie past the end of
    // the table.
    if (gModelCount >= kAiMaxModels) trace_Error("Too many models");
    index = gModelCount;
    gModels[gModelCount++] = this;
    // Clears the four-bit sub-kind field and writes 1 into it, leaving the other bits of state as
    // they were.
    state = (state & ~(15u << kArtefactSubKindShift)) | (1u << kArtefactSubKindShift);
}

CAIModel::~CAIModel() {
    // Nothing may keep pointing at a model that is gone: its table slot and
    // the links of touching models go with it.
    DropContacts();
    if (index >= 0 && index < kAiMaxModels && gModels[index] == this) gModels[index] = nullptr;
}

void CAIModel::SetFacing(int32_t angle) {
    // The base call goes first because Bind turns the geometry by the stored facing. No type test
    // is needed here, as Bind itself returns on type 0.
    CAIActor::SetFacing(angle);
    Bind();
}

void CAIModel::SetPosition(const float* point, int32_t angle) {
    CAIActor::SetPosition(point, angle);
    if (type) Bind();
}

void CAIModel::SetPositionXY(int32_t angle, float px, float py) {
    CAIActor::SetPositionXY(angle, px, py);
    if (type) Bind();
}

void CAIModel::Model(int32_t modelType) {
    if (modelType < 1 || modelType >= kModelTypeCount || gModelTypes[modelType].object == MODEL_TYPE_UNDEFINED)
        trace_Error("Unknown model on CAIModel::Model()");
    // Asking for the type the model already has does nothing, not even a new Bind.
    if (type == modelType) return;
    // With the pointers cleared, Bind takes fresh room sized for the new type. Keeping the old
    // arrays would overrun them whenever the new type has more corners or tiles.
    if (type) {
        outline = nullptr;
        floorTiles = nullptr;
        outlineCount = floorTileCount = doorCount = vehicleEntry = 0;
    }
    type = modelType;
    ModelTypeRecord& r = gModelTypes[modelType];
    // An object of 0 or more means an earlier model has already brought this type in, so its
    // geometry is ready and only this model's own copy has to be made.
    if (r.object >= 0) {
        Bind();
        return;
    }
    const bool battle = In3DBattle();
    if (battle) {
        r.object = objDb_LoadObject(r.style == 6 || r.style == 7 ? 3 : 2, r.name, -1);
        // Scaling and aligning come before the nodes and bounds are read below, so regenerated
        // geometry is measured on the object as adjusted.
        if (r.geometry == 1) {
            ai3D_ScaleObject(r.object, ai3D_AIToWorldHeight(r.width), ai3D_AIToWorldHeight(r.depth));
            ai3D_AlignObject(r.object, 1, 0, 1);  // centre in x, minimum in height, centre in y
        }
    } else {
        // No 3D object outside a battle, but 0 still marks the type as brought in, so the next
        // model of it goes straight to Bind.
        r.object = 0;
    }
    // Room left for the type's own geometry. Bind then takes as much again for each model of the
    // type.
    const uint32_t vertexRoom = kAiModelPoolSize - aiModel_VerticesUsed();
    const uint32_t tileRoom = kAiModelPoolSize - aiModel_TilesUsed();
    AIModelData data;
    if (aiModelFile_Exists(r.name)) {
        aiModelFile_Load(r.name, vertexRoom, tileRoom, &data);
    } else if (!battle) {
        // Regeneration reads the 3D object, which is loaded only in a battle, so elsewhere the
        // data file is the sole source.
        trace_Error("SOS. No load model. No create model. Need Engine. RSVP");
    } else {
        trace_Warning("Regenerating ai data for %s", r.name);
        // Two floats a node outside, three a point inside. The external call is given its limit in
        // nodes, the internal one in floats.
        std::vector<float> external(2 * kModelMaxNodes), internal(3 * kModelMaxFloorPoints);
        AIModelNodes nodes{};
        nodes.name = r.name;
        nodes.external = external.data();
        nodes.externalCount = ai3D_GetObjectExternalNodes(r.object, external.data(), kModelMaxNodes);
        nodes.internal = internal.data();
        // Floats, three a point.
        nodes.internalCount = ai3D_GetObjectInternalNodes(r.object, internal.data(), 3 * kModelMaxFloorPoints) / 3;
        float* g = nodes.groundBounds;
        ai3D_GetObjectBounds(r.object, 0.0032f, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5]);
        float* f = nodes.fullBounds;
        ai3D_GetObjectBounds(r.object, -1.0f, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        nodes.lengthenDoors = Kind() != ARTEFACT_VEHICLE;
        aiModel_Regenerate(nodes, &data);
        // Filled in from the type record before the save and the install, so that both receive the
        // complete data.
        data.width = r.width;
        data.depth = r.depth;
        data.origin[0] = r.origin[0];
        data.origin[1] = r.origin[1];
        // The file loader was handed the room as a limit, but regeneration was not, so its result
        // is measured here before anything is written or installed.
        if (data.outline.size() > vertexRoom || data.tiles.size() > tileRoom)
            trace_Error("Model %s does not fit the model pools", r.name);
        aiModelFile_Save(r.name, data);
    }
    // Must precede Bind, which copies the outline and tiles out of the record.
    aiModel_InstallType(&r, data);
    Bind();
}

// Every run starts again from the type's model coordinates and overwrites the copy in place, so
// repeated moves and turns gather no rounding error.
void CAIModel::Bind() {
    if (!type) return;
    const ModelTypeRecord& r = gModelTypes[type];
    // Room is taken only while the pointer is null, so later binds of the same type reuse it and
    // draw nothing more from the pools.
    if (!outline && r.outlineCount) outline = aiModel_TakeVertices(r.outlineCount);
    if (!floorTiles && r.floorTileCount) floorTiles = aiModel_TakeTiles(r.floorTileCount);
    outlineCount = static_cast<int32_t>(r.outlineCount);
    floorTileCount = static_cast<int32_t>(r.floorTileCount);
    radius = r.radius;
    bodyHeight = r.height;
    const float c = aiMath_Cos(facing), s = aiMath_Sin(facing);
    for (int i = 0; i < outlineCount; ++i) {
        const OutlineVertex& t = r.outline[i];
        OutlineVertex& v = outline[i];
        Turn(c, s, t.x, t.y, &v.x, &v.y);
        v.x += x, v.y += y;
        Turn(c, s, t.outwardX, t.outwardY, &v.outwardX, &v.outwardY);
        Turn(c, s, t.dx, t.dy, &v.dx, &v.dy);
        // dx * y - dy * x has the same value all along the side's line, so Inside needs one
        // comparison a side. It depends on position and has to be worked out after the move. A
        // corner at (2, 3) with direction (1, 0) gives 3.
        v.lineValue = v.dx * v.y - v.dy * v.x;
        v.distance = t.distance;
    }
    for (int i = 0; i < floorTileCount; ++i) {
        const FloorTile& t = r.floorTiles[i];
        FloorTile& f = floorTiles[i];
        f.owner = this;
        for (int k = 0; k < 4; ++k) {
            // The type's links point into the type's own tiles. The difference from the array's
            // start is the tile's index, which is applied to this model's array: a link to type
            // tile 3 becomes &floorTiles[3].
            f.links[k] = t.links[k] ? &floorTiles[t.links[k] - r.floorTiles] : nullptr;
            Turn(c, s, t.corners[k][0], t.corners[k][1], &f.corners[k][0], &f.corners[k][1]);
            f.corners[k][0] += x, f.corners[k][1] += y;
            f.corners[k][2] = t.corners[k][2];
            f.edgeCosts[k] = t.edgeCosts[k];
        }
        Turn(c, s, t.centre[0], t.centre[1], &f.centre[0], &f.centre[1]);
        f.centre[0] += x, f.centre[1] += y;
        f.centre[2] = t.centre[2];
        f.radius = t.radius;
        f.inverseNormalHeight = t.inverseNormalHeight;
        Turn(c, s, t.normalX, t.normalY, &f.normalX, &f.normalY);
        // The turn is about the vertical, so the normal's height part is unchanged and is
        // recovered from its inverse, with 0 standing for none.
        const float nz = t.inverseNormalHeight != 0.0f ? 1.0f / t.inverseNormalHeight : 0.0f;
        // Chosen so that normal · point + planeValue is 0 on the tile, which TileUnder solves for
        // the height. A flat tile at height 2 gets -2.
        f.planeValue = -(f.corners[0][0] * f.normalX + f.corners[0][1] * f.normalY + f.corners[0][2] * nz);
        f.pathDistance = 0.0f;
        f.predecessor = nullptr;
    }
    for (int k = 0; k < 4; ++k) {
        Turn(c, s, r.rectangle[k][0], r.rectangle[k][1], &rectangle[k][0], &rectangle[k][1]);
        rectangle[k][0] += x, rectangle[k][1] += y;
        Turn(c, s, r.doorPoints[k][0], r.doorPoints[k][1], &doorPoints[k][0], &doorPoints[k][1]);
        doorPoints[k][0] += x, doorPoints[k][1] += y;
        Turn(c, s, r.doorDirections[k][0], r.doorDirections[k][1], &doorDirections[k][0], &doorDirections[k][1]);
    }
    doorCount = static_cast<int32_t>(r.doorCount);
    // Doors alone are not enough: there must be floor tiles to walk on, and styles 6 and 7 are
    // left out.
    vehicleEntry = doorCount > 0 && r.floorTileCount > 0 && r.style != 6 && r.style != 7 ? 1 : 0;
}

void CAIModel::SetClan(int32_t clanIndex) {
    // Compared before the assignment, so setting the same clan again does not flag the world as
    // changed.
    if (clan != clanIndex) gAiWorldChanged = 1;
    clan = clanIndex;
}

void CAIModel::AddOccupant(CAIArtefact* a) {
    // The list runs through the artefact's own nextInCell, so an artefact can be in one such list
    // at a time. Adding one that is already here would close the list into a ring, and
    // CountOccupants would never end.
    a->nextInCell = occupants;
    occupants = a;
}

void CAIModel::RemoveOccupant(CAIArtefact* a) {
    // Walks the links rather than the artefacts, so the first occupant needs no special case. An
    // artefact that is not in the list changes nothing.
    for (CAIArtefact** link = &occupants; *link; link = &(*link)->nextInCell)
        if (*link == a) {
            *link = a->nextInCell;
            a->nextInCell = nullptr;
            return;
        }
}

int CAIModel::CountOccupants() const {
    int n = 0;
    for (const CAIArtefact* a = occupants; a; a = a->nextInCell) ++n;
    return n;
}

int CAIModel::Inside(const float* p, float margin) const {
    // A point is inside when it lies left of no side, which holds for a convex outline. A point on
    // a side counts as inside, and so does any point when there is no outline.
    for (int i = 0; i < outlineCount; ++i) {
        const OutlineVertex& v = outline[i];
        // With a lineValue of 3 and direction (1, 0), a point at y 4 is outside at margin 0 but
        // inside at margin 1.
        if (v.dx * p[1] - v.dy * p[0] > v.lineValue + margin) return 0;
    }
    return 1;
}

int CAIModel::CrossesSegment(const float* from, const float* to, float length, float margin) const {
    // The caller passes the distance between the two points as length. It is the divisor below, so
    // a way of no length crosses nothing.
    if (length <= 0.0f) return 0;
    const float ux = (to[0] - from[0]) / length, uy = (to[1] - from[1]) / length;
    int left = 0, right = 0;
    for (int i = 0; i < outlineCount; ++i) {
        const OutlineVertex& v = outline[i];
        const float gx = v.x + margin * v.outwardX - from[0], gy = v.y + margin * v.outwardY - from[1];
        // Corners behind the start or level with it do not count.
        if (gx * ux + gy * uy <= 0.0f) continue;
        // Positive to the left of the way, negative to the right; a corner exactly on the line
        // counts for neither. Going from (0, 0) towards (10, 0), corners at (4, 2) and (4, -1)
        // give 2 and -1, so the model is in the way.
        const float side = ux * gy - uy * gx;
        if (side > 0.0f) ++left;
        else if (side < 0.0f) ++right;
        if (left && right) return 1;
    }
    return EntersOutline(from, to, margin);
}

// The corners ahead on both sides catch a way that meets the model head on,
// but not one that starts alongside a long side: standing by the middle of
// a wall, both corners of its near face lie behind or to one side of any
// step taken into it, so soldiers walked into curtain walls and stood in
// them for good.  A step that passes in through a side of the outline
// (its corners pushed out by the margin, as the avoiding steers round)
// crosses the model too.  Only a way in counts: one already in the margin
// may step out.
int CAIModel::EntersOutline(const float* from, const float* to, float margin) const {
    if (outlineCount < 3) return 0;
    const float wx = to[0] - from[0], wy = to[1] - from[1];
    for (int i = 0; i < outlineCount; ++i) {
        const OutlineVertex& a = outline[i];
        const OutlineVertex& b = outline[i + 1 < outlineCount ? i + 1 : 0];
        const float ax = a.x + margin * a.outwardX, ay = a.y + margin * a.outwardY;
        const float ex = b.x + margin * b.outwardX - ax, ey = b.y + margin * b.outwardY - ay;
        // Positive outside the side (the outline runs with its inside on the right).
        const float before = ex * (from[1] - ay) - ey * (from[0] - ax);
        const float after = ex * (to[1] - ay) - ey * (to[0] - ax);
        // A start exactly on the side counts as outside, an end exactly on it as not yet in.
        // Passing this test also makes before - after greater than 0 for the division.
        if (!(before >= 0.0f && after < 0.0f)) continue;
        // Share of the way at which the line is met: 3 before and -1 after give 0.75.
        const float s = before / (before - after);
        const float qx = from[0] + s * wx - ax, qy = from[1] + s * wy - ay;
        // The projection is left multiplied by the side's length and compared with the length
        // squared, which saves a root. Both corners belong to the side.
        const float along = qx * ex + qy * ey;
        if (along >= 0.0f && along <= ex * ex + ey * ey) return 1;
    }
    return 0;
}

int CAIModel::MeetsSegment(const float* from, const float* to) const {
    if (outlineCount < 3) return 1;
    // The ends are tested separately because EntersOutline sees only a way in and would miss a
    // segment that starts inside.
    return Inside(from, 0.0f) || Inside(to, 0.0f) || EntersOutline(from, to, 0.0f) ? 1 : 0;
}

// sign -1 clockwise, +1 anticlockwise.  Candidates are compared by the
// angle itself (atan2), never by a ratio over a dot product that may be 0.
// A corner within `passed` of from is no candidate: seen from where it
// stands, its angle says nothing.
int CAIModel::Avoid(const float* from, float* to, float* step, float margin, float sign, float passed) {
    // Picks the corner standing farthest off the way on the side named by sign and moves `to`
    // towards it. On a return of 0, `to` and step are untouched.
    const float dx = to[0] - from[0], dy = to[1] - from[1];
    int chosen = -1, otherSide = 0;
    float best = 0.0f;
    for (int i = 0; i < outlineCount; ++i) {
        const OutlineVertex& v = outline[i];
        const float gx = v.x + margin * v.outwardX - from[0], gy = v.y + margin * v.outwardY - from[1];
        if (gx * gx + gy * gy < passed * passed) continue;
        // The sign mirrors the cross product, so one comparison serves both directions. Heading
        // (10, 0) clockwise, a corner at (4, -2) gives 20.
        const float value = sign * (dx * gy - dy * gx);
        if (value <= 0.0f) {
            otherSide = 1;
            continue;
        }
        const float angle = std::atan2(value, dx * gx + dy * gy);
        if (chosen < 0 || angle > best) best = angle, chosen = i;
    }
    // Corners must lie on both sides, one exactly on the line counting as the other side;
    // otherwise the way already passes the model.
    if (chosen < 0 || !otherSide) return 0;
    const OutlineVertex& v = outline[chosen];
    const float gx = v.x + margin * v.outwardX, gy = v.y + margin * v.outwardY;
    const float t = std::sqrt((gx - from[0]) * (gx - from[0]) + (gy - from[1]) * (gy - from[1]));
    // With the corner 5 away, a step of 2 covers two fifths of the way to it, while a step of 8
    // stops there and is cut to 5. The chosen corner lies off the line, so t is not 0. The small
    // outward shift puts the target just beyond the widened corner.
    if (*step < t) {
        to[0] = from[0] + *step * (gx - from[0]) / t + 0.0032f * v.outwardX;
        to[1] = from[1] + *step * (gy - from[1]) / t + 0.0032f * v.outwardY;
    } else {
        to[0] = gx + 0.0032f * v.outwardX;
        to[1] = gy + 0.0032f * v.outwardY;
        *step = t;
    }
    return 1;
}

int CAIModel::AvoidClockwise(const float* from, float* to, float* step, float margin) {
    return Avoid(from, to, step, margin, -1.0f, 0.0f);
}

int CAIModel::AvoidAnticlockwise(const float* from, float* to, float* step, float margin) {
    return Avoid(from, to, step, margin, 1.0f, 0.0f);
}

int CAIModel::AvoidPast(const float* from, float* to, float* step, float margin, bool anticlockwise, float passed) {
    return Avoid(from, to, step, margin, anticlockwise ? 1.0f : -1.0f, passed);
}

int CAIModel::GetStyle() const { return gModelTypes[type].style; }

void CAIModel::DoorDirection(int tile, float* out) const {
    const FloorTile& t = floorTiles[tile];
    const float dx = (t.corners[2][0] + t.corners[3][0] - t.corners[0][0] - t.corners[1][0]) * 0.5f;
    const float dy = (t.corners[2][1] + t.corners[3][1] - t.corners[0][1] - t.corners[1][1]) * 0.5f;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A tile whose two edge middles coincide gives (0, 0) instead of a division by 0.
    out[0] = len > 0.0f ? dx / len : 0.0f;
    out[1] = len > 0.0f ? dy / len : 0.0f;
}

int CAIModel::PointInTile(const FloorTile* tile, const float* p) {
    // Corners run with the inside on the right, as in the outline. Height is ignored and edges
    // belong to the tile, so a point on a shared edge is in both neighbours.
    for (int k = 0; k < 4; ++k) {
        const float* a = tile->corners[k];
        const float* b = tile->corners[(k + 1) & 3];
        if ((b[1] - a[1]) * (p[0] - a[0]) < (p[1] - a[1]) * (b[0] - a[0])) return 0;
    }
    return 1;
}

// ---- With no caller yet -------------------------------------------------------

int CAIModel::OutlineInside(const CAIModel* other) const {
    // One-sided: only this model's corners are tried against the other, so a model that surrounds
    // the other without a corner in it gives 0.
    for (int i = 0; i < outlineCount; ++i) {
        const float p[2] = {outline[i].x, outline[i].y};
        if (other->Inside(p, 0.032f)) return 1;
    }
    return 0;
}

FloorTile* CAIModel::NearestCornerTile(const float* p, int doorsOnly) const {
    FloorTile* best = nullptr;
    float bestDistance = 0.0f;
    // Door tiles come first in the array, so the door count alone limits the search to them.
    const int n = doorsOnly ? doorCount : floorTileCount;
    for (int i = 0; i < n; ++i)
        for (const auto& c : floorTiles[i].corners) {
            // Squared distances are enough for comparing. On a tie the earlier tile stays, and
            // without tiles the result is null.
            const float d = (c[0] - p[0]) * (c[0] - p[0]) + (c[1] - p[1]) * (c[1] - p[1]);
            if (!best || d < bestDistance) best = &floorTiles[i], bestDistance = d;
        }
    return best;
}

FloorTile* CAIModel::TileUnder(const float* p, float* height, int doorsOnly) const {
    const int n = doorsOnly ? doorCount : floorTileCount;
    for (int i = 0; i < n; ++i) {
        FloorTile* t = &floorTiles[i];
        if (!PointInTile(t, p)) continue;
        // The plane equation solved for height. For the flat tile with planeValue -2 this gives 2.
        if (height) *height = -(t->normalX * p[0] + t->normalY * p[1] + t->planeValue) * t->inverseNormalHeight;
        return t;
    }
    return nullptr;
}

void CAIModel::DoorwayPoint(const FloorTile* t, float* out) {
    // Starts at the middle of edge 0-1 and goes 0.016 towards the middle of edge 2-3, which puts
    // the point just within the tile. If the middles coincide, it stays on the edge.
    const float ox = (t->corners[0][0] + t->corners[1][0]) * 0.5f, oy = (t->corners[0][1] + t->corners[1][1]) * 0.5f;
    const float ix = (t->corners[2][0] + t->corners[3][0]) * 0.5f, iy = (t->corners[2][1] + t->corners[3][1]) * 0.5f;
    const float len = std::sqrt((ix - ox) * (ix - ox) + (iy - oy) * (iy - oy));
    out[0] = ox + (len > 0.0f ? 0.016f * (ix - ox) / len : 0.0f);
    out[1] = oy + (len > 0.0f ? 0.016f * (iy - oy) / len : 0.0f);
}

int CAIModel::RandomOutlineEdge() const {
    if (outlineCount <= 0) return -1;
    const int i = num_TruncToInt(aiMath_Random(static_cast<float>(outlineCount)));
    // Clamped in case the random value reaches the count itself: with 6 sides, 5.7 gives 5, and
    // 6.0 is brought back to 5.
    return i < 0 ? 0 : i >= outlineCount ? outlineCount - 1 : i;
}
