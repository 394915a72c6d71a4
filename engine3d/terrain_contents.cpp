// terrain_contents.cpp -- what stands on the quads of levels 3 to 5: the
// lists rebuilt with the grid (released, copied down from the quad above,
// buildings and characters added, scenery scattered from the corners'
// noise), a moving instance relinked every frame, and the two consistency
// checks.
//
// The scatter is a function of the corner's noise, so scrolling back makes
// the same scenery again without storing it; it is the scatter that
// terrain_ScatterJunk reports for one point.
#include <cmath>
#include <cstdio>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/core3d.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "engine3d/terrain_internal.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

// Ground below this is shore or water and carries nothing.
constexpr float kBareBelow = 2.5f;

// Each flag lets its warning through once, until terrain_ResetContentsWarnings clears both; an
// empty pool would otherwise be reported for every item left out.
bool sWarnedNodes, sWarnedScenery;

// Callers must accept null when the pool is empty: they leave the item out and carry on with the
// rest.
CellObjectNode* TakeNode() {
    CellObjectNode* node = model_TryTakeCellNode();
    if (!node && !sWarnedNodes) {
        trace_Warning("Terrain: all %u cell object nodes in use; items left out", kModelCellNodes);
        sWarnedNodes = true;
    }
    return node;
}

Instance3D* TakeScenery() {
    Instance3D* instance = model_TryTakeSceneryInstance();
    if (!instance && !sWarnedScenery) {
        trace_Warning("Terrain: all %u scenery instances in use; scenery left out", kModelSceneryInstances);
        sWarnedScenery = true;
    }
    return instance;
}

// A scenery model as the object database holds it now; null when not loaded.
Model* Scenery(int id) { return mModel_list[id]; }

// Testing the model for null first keeps an instance without a model from matching an id whose
// model is not loaded.
bool Is(const Instance3D* instance, int id) {
    const Model* model = Scenery(id);
    return model && instance->model == model;
}

// x and z are ring positions, already wrapped. The position is also written into the instance,
// which is how terrain_PlaceObject later finds the node without a search of the grid. lodLevel is
// set to this level even when the instance is listed on a finer one, so a caller that fills levels
// from fine to coarse has to restore it.
void Push(int level, int32_t x, int32_t z, CellObjectNode* node, Instance3D* instance, float lx, float lz) {
    LodCell& cell = gLodGrid[level][z][x];
    node->instance = instance;
    node->localX = lx;
    node->localZ = lz;
    node->next = cell.objects;
    cell.objects = node;
    instance->lodCellX[level] = x;
    instance->lodCellZ[level] = z;
    instance->lodLevel = level;
}

// Takes the instance's node out of a quad's list; null when it is not there.
CellObjectNode* Unlink(LodCell& cell, const Instance3D* instance) {
    // link addresses the pointer that leads to the current node, so taking out the head of the
    // list needs no case of its own.
    for (CellObjectNode** link = &cell.objects; *link; link = &(*link)->next) {
        CellObjectNode* node = *link;
        if (node->instance != instance) continue;
        *link = node->next;
        // The node still points into its old list; the caller must either push it elsewhere or
        // return it to the pool.
        return node;
    }
    return nullptr;
}

CellObjectNode* Find(const LodCell& cell, const Instance3D* instance) {
    for (CellObjectNode* node = cell.objects; node; node = node->next)
        if (node->instance == instance) return node;
    return nullptr;
}

// Corrects a value by one ring length only. With a ring of 33 positions, -1 becomes 32 and 33
// becomes 0, but -40 would stay outside.
inline int32_t Wrap(int32_t v) { return v < 0 ? v + kLodRing : v > kLodSeam ? v - kLodRing : v; }

// A quad covers its corner up to, but not including, the corner plus the level's spacing on both
// axes.
struct Quad {
    int32_t x, z;       // ring position of its own corner
    float cornerX, cornerZ;
};

Quad QuadAt(int level, int32_t x, int32_t z) {
    Quad q{Wrap(x), Wrap(z), 0, 0};
    terrain_LodCornerWorld(level, q.x, q.z, &q.cornerX, &q.cornerZ);
    return q;
}

// The quads s, p2, p4, h round a new corner, in the order buildings and
// characters are added.
void QuadsAround(int level, int32_t x, int32_t z, Quad out[4]) {
    // The order goes round the corner, not row by row: corner (10, 20) gives (9, 19), (10, 19),
    // (10, 20), (9, 20). CopyDown picks its target by these indices, so the two must change
    // together.
    out[0] = QuadAt(level, x - 1, z - 1);
    out[1] = QuadAt(level, x, z - 1);
    out[2] = QuadAt(level, x, z);
    out[3] = QuadAt(level, x - 1, z);
}

// Quad s's parent: the level above's quad that the four subdivide, read
// from the level above now, so that nodes pushed or taken there since the
// corner was copied are seen.
CellObjectNode* ParentList(int level, const Quad& s) {
    // Two quads of this level span one of the level above, so the window position is halved after
    // the difference between the two windows' origins is found.
    const int32_t a = terrain_LodWindowX(level, s.x), b = terrain_LodWindowZ(level, s.z);
    // Level 0 counts its origin in single cells and the finer levels in pairs, hence the factor 1
    // below level 0 and 2 elsewhere. For level 4 with origin 100, a level 3 origin of 45 and a =
    // 7, the parent stands at 100 - 90 + 3 = 13.
    const uint32_t k = level == 1 ? 1u : 2u;
    const int32_t pa = static_cast<int32_t>(uint32_t(gLodOriginX[level]) - k * uint32_t(gLodOriginX[level - 1]) +
                                            uint32_t(a / 2));
    const int32_t pb = static_cast<int32_t>(uint32_t(gLodOriginZ[level]) - k * uint32_t(gLodOriginZ[level - 1]) +
                                            uint32_t(b / 2));
    CellObjectNode* list =
        gLodGrid[level - 1][terrain_LodRingZ(level - 1, pb)][terrain_LodRingX(level - 1, pa)].objects;
    // Brings the pointer kept in the corner up to date with the list about to be read.
    gLodGrid[level][s.z][s.x].parentObjects = list;
    return list;
}

// All four quads must lie in one parent quad, so q[0] has to stand at an even window position on
// both axes; only its parent is read.
void CopyDown(int level, const Quad q[4]) {
    const float s = terrain_LodSpacing(level);
    // q[0] is s, q[1] the quad beyond it in x, q[3] beyond it in z, q[2] both.
    for (CellObjectNode* from = ParentList(level, q[0]); from; from = from->next) {
        // Positions in the parent run over twice this level's spacing. If s were 8, an item at
        // (11, 3) would go to q[1] at (3, 3).
        float lx = from->localX, lz = from->localZ;
        const bool farX = lx >= s, farZ = lz >= s;
        if (farX) lx -= s;
        if (farZ) lz -= s;
        const Quad& to = farX ? (farZ ? q[2] : q[1]) : (farZ ? q[3] : q[0]);
        CellObjectNode* node = TakeNode();
        if (!node) continue;
        // Only the node is new: parent and child lists share the instance. Its height is then
        // taken from this level's surface, which can differ from the coarser one it stood on.
        Push(level, to.x, to.z, node, from->instance, lx, lz);
        instance_SetY(from->instance, terrain_CellHeightAt(level, to.x, to.z, lx, lz));
    }
}

void AddOne(int level, const Quad& q, Instance3D* instance, bool clearLight) {
    if (!instance) return;
    const float s = terrain_LodSpacing(level);
    const float x = instance_GetX(instance), z = instance_GetZ(instance);
    // The half-open ranges give an instance on a shared edge to one quad only. Written as a
    // negated test, the condition also turns away a position that is not a number.
    if (!(x >= q.cornerX && x < q.cornerX + s && z >= q.cornerZ && z < q.cornerZ + s)) return;
    const float lx = x - q.cornerX, lz = z - q.cornerZ;
    const float height = terrain_CellHeightAt(level, q.x, q.z, lx, lz);
    // The height is set before the bare-ground test, so an instance left out of the list still
    // stands on the ground.
    instance_SetY(instance, height);
    if (height < kBareBelow) return;
    CellObjectNode* node = TakeNode();
    if (!node) return;
    Push(level, q.x, q.z, node, instance, lx, lz);
    if (clearLight)
        for (uint8_t& b : instance->lightLevel) b = 0;
}

// terrain_UpdateContents calls this for levels 3 and 4 only. Buildings enter at level 3 and
// characters at level 4; finer levels receive both through CopyDown, so adding them again there
// would list them twice.
void Add(int level, const Quad q[4]) {
    for (int i = 0; i < 4; ++i) {
        if (level == 3) {
            for (int g = 0; g < kAi3dBuildingGroups; ++g) {
                BuildingGroup* group = ai3D_Group(g);
                // The count is held to the size of the group's array before it bounds the loop.
                const int32_t count = group->count < 0 ? 0 : group->count > kAi3dGroupBuildings ? kAi3dGroupBuildings : group->count;
                for (int32_t b = 0; b < count; ++b) AddOne(level, q[i], &group->instances[b], false);
            }
        } else {
            const int actors = ai3D_ActorCount();
            for (int n = 0; n < actors && n < kAi3dCharacters; ++n) AddOne(level, q[i], ai3D_Character(n)->instance, true);
        }
    }
}

// Places up to three bushes or ashes on a level 3 quad, or one pine or spruce on a level 4 quad.
// Every choice comes from bits of the corner's two noise words, with no random generator, so the
// same corner gives the same items.
void ScatterQuad(int level, const Quad& q) {
    const LodCell& corner = gLodGrid[level][q.z][q.x];
    int flag1 = 0, flag2 = 0;
    if (gTerrainAiReady == 1) {
        float minX, minZ, maxX, maxZ;
        ai3D_GetMapRect(&minX, &minZ, &maxX, &maxZ);
        // A corner on or outside the rectangle's edge keeps both flags at 0, so there the noise
        // alone decides.
        if (q.cornerX > minX && q.cornerX < maxX && q.cornerZ > minZ && q.cornerZ < maxZ) {
            float height;
            ai3D_GetGroundInfo(q.cornerX, q.cornerZ, &height, &flag1, &flag2);
        }
    }
    const uint32_t a = static_cast<uint32_t>(corner.noiseA), b = static_cast<uint32_t>(corner.noiseB);
    uint32_t n, w;
    if (level == 3) {
        // One value in four of noiseA's low two bits lets the quad carry items, and noiseB then
        // gives 0 to 3 of them. Level 4 swaps the roles: one value in eight of noiseB passes, and
        // noiseA's lowest bit gives 0 or 1.
        if ((a & 3u) != 0 || flag1) return;
        n = b & 3u;
        w = a & 0xffffu;
    } else {
        if ((b & 7u) != 0 || flag2) return;
        n = a & 1u;
        w = b & 0xffffu;
    }
    const float s = terrain_LodSpacing(level);
    for (uint32_t i = 0; i < n; ++i) {
        // The low byte of w places the item in x and the high byte in z, both short of s. For w =
        // 0x4080, lx is s / 2 and lz is s / 4.
        const float lx = static_cast<float>(w & 0xffu) * s / 256.0f;
        const float lz = static_cast<float>(w & 0xff00u) * s / 65536.0f;
        // w has to advance before any of the exits below. An item skipped for water, a missing
        // model or an empty pool then leaves the places of the later ones unchanged.
        const uint32_t t = w * 13561u - 1u;
        w = ((t & 0xffffu) * 27433u - 1u) & 0xffffu;
        const int id = level == 3 ? ((t & 0x100u) ? kLodBush : kLodAsh) : ((t & 0x100u) ? kLodSpruce : kLodPine);
        Model* model = Scenery(id);
        const float height = terrain_CellHeightAt(level, q.x, q.z, lx, lz);
        if (!model || height < kBareBelow) continue;
        Instance3D* instance = TakeScenery();
        if (!instance) continue;
        CellObjectNode* node = TakeNode();
        if (!node) {
            // No list refers to this instance yet, so without this it would be lost to the pool.
            model_ReturnSceneryInstance(instance);
            continue;
        }
        instance->model = model;
        instance->owner = nullptr;
        instance->active = 1;
        // t supplies the look: bits 0-4 the heading, in steps of 128 up to 3968, bits 5-7 the
        // width, and bit 8 the choice of model above.
        const int32_t heading = static_cast<int32_t>((t & 0x1fu) * 128u);
        // The factor runs from 1.0 to 1.4375 in steps of 0.0625; t & 0xe0 = 0x40 gives 1.125.
        const float k = static_cast<float>(t & 0xe0u) / 512.0f + 1.0f;
        const float c = math3d_Cos(heading), sn = math3d_Sin(heading);
        float(*m)[4] = instance->frame.m;
        // A turn about the vertical axis, with k applied to the x and z rows only: items differ in
        // width but keep their model's height. The last row is the world position.
        m[0][0] = k * c, m[0][1] = 0.0f, m[0][2] = -k * sn, m[0][3] = 0.0f;
        m[1][0] = 0.0f, m[1][1] = 1.0f, m[1][2] = 0.0f, m[1][3] = 0.0f;
        m[2][0] = k * sn, m[2][1] = 0.0f, m[2][2] = k * c, m[2][3] = 0.0f;
        m[3][0] = q.cornerX + lx, m[3][1] = height, m[3][2] = q.cornerZ + lz, m[3][3] = 1.0f;
        instance->lightDirection = Vector3{};
        for (uint8_t& byte : instance->lightLevel) byte = 0;
        Push(level, q.x, q.z, node, instance, lx, lz);
    }
}

}  // namespace

void terrain_ResetContentsWarnings() { sWarnedNodes = sWarnedScenery = false; }

// Empties one quad: each node goes back to the pool, and an instance goes back only if it is
// scenery that this level scattered. For the others lodLevel drops to the level above, and is
// never raised, since a finer quad's release may already have lowered it further.
void terrain_ReleaseQuad(int level, int32_t x, int32_t z) {
    // Levels 0 to 2 carry no lists.
    if (level < 3) return;
    LodCell& cell = *terrain_LodCell(level, x, z);
    CellObjectNode* node = cell.objects;
    cell.objects = nullptr;
    while (node) {
        // Read before the node is returned, as the pool may reuse its fields from then on.
        CellObjectNode* next = node->next;
        Instance3D* instance = node->instance;
        if (level == 3) {
            // Ash and bush are scattered at level 3 only. Finer levels hold copied nodes to the
            // same instance and must not return it, or it would enter the pool twice; pine and
            // spruce belong to level 4 in the same way.
            if (Is(instance, kLodAsh) || Is(instance, kLodBush))
                model_ReturnSceneryInstance(instance);
            else if (instance->lodLevel > 2)
                instance->lodLevel = 2;
        } else if (level == 4) {
            if (Is(instance, kLodPine) || Is(instance, kLodSpruce))
                model_ReturnSceneryInstance(instance);
            else if (instance->lodLevel > 3)
                instance->lodLevel = 3;
        } else if (instance->lodLevel >= 5) {
            instance->lodLevel = 4;
        }
        model_ReturnCellNode(node);
        node = next;
    }
}

// x and z are the ring position of a new corner, and the four quads touching it are rebuilt. The
// level above must be up to date first, because CopyDown reads its lists as they stand.
void terrain_UpdateContents(int level, int32_t x, int32_t z) {
    if (level < 3 || level >= kLodLevels) return;
    Quad q[4];
    QuadsAround(level, x, z, q);
    // All four are emptied before anything is pushed, since the steps below only add to the lists.
    for (const Quad& quad : q) terrain_ReleaseQuad(level, quad.x, quad.z);
    if (level >= 4) CopyDown(level, q);
    if (level <= 4) {
        Add(level, q);
        for (const Quad& quad : q) ScatterQuad(level, quad);
    }
}

// ---- Moving instances ---------------------------------------------------------

void terrain_PlaceObject(Instance3D* instance, float x, float z, int levels) {
    // levels is a count, not an index. With 4 or fewer the loop does not run and only the height
    // is set.
    levels = levels < 0 ? 0 : levels > kLodLevels ? kLodLevels : levels;
    // Whether a level lists the instance is what it was on entry: a level
    // handled above changes lodLevel but not the lists below it.
    const int32_t listedTo = instance->lodLevel;
    // Runs from the finest level to level 4, the coarsest on which characters are listed.
    for (int level = levels - 1; level >= 4; --level) {
        const float s = terrain_LodSpacing(level);
        const int32_t cx = num_TruncToInt(x / s), cz = num_TruncToInt(z / s);
        // Origins of these levels count pairs of quads, hence the 2. If s were 10, x = 1234 and an
        // origin of 55 would give cx = 123, window position 123 - 110 = 13 and lx = 4. The 64-bit
        // difference cannot overflow.
        const int64_t ox = int64_t(cx) - 2 * int64_t(gLodOriginX[level]);
        const int64_t oz = int64_t(cz) - 2 * int64_t(gLodOriginZ[level]);
        // A level not made since the last clear has no window to stand in.
        const bool inside = terrain_LodLevelBuilt(level) && ox >= 0 && ox <= 31 && oz >= 0 && oz <= 31;
        const bool listed = listedTo >= level;
        if (!inside) {
            if (listed) {
                // The node is looked for where the instance was last recorded, not at its new
                // position.
                CellObjectNode* node =
                    Unlink(*terrain_LodCell(level, instance->lodCellX[level], instance->lodCellZ[level]), instance);
                if (node) model_ReturnCellNode(node);
                // The next coarser level becomes the finest one claimed, and the loop goes on to
                // check that one in turn.
                instance->lodLevel = level - 1;
            }
            continue;
        }
        const int32_t rx = terrain_LodRingX(level, static_cast<int32_t>(ox));
        const int32_t rz = terrain_LodRingZ(level, static_cast<int32_t>(oz));
        const float lx = x - s * static_cast<float>(cx), lz = z - s * static_cast<float>(cz);
        if (!listed) {
            CellObjectNode* node = TakeNode();
            if (!node) continue;
            // Push sets lodLevel to the level being filled, so the finer value is kept and put
            // back. An instance just added at level 5 would otherwise drop to 4 when level 4 is
            // filled.
            const int32_t finest = instance->lodLevel > level ? instance->lodLevel : level;
            Push(level, rx, rz, node, instance, lx, lz);
            instance->lodLevel = finest;
            continue;
        }
        // An unchanged quad here means unchanged quads on the coarser levels too, as each finer
        // quad lies within a single coarser one. Only the local positions need refreshing down to
        // level 4, and then the outer loop can stop.
        if (instance->lodCellX[level] == rx && instance->lodCellZ[level] == rz) {
            for (int l = level; l >= 4; --l) {
                const float sl = terrain_LodSpacing(l);
                CellObjectNode* node =
                    Find(*terrain_LodCell(l, instance->lodCellX[l], instance->lodCellZ[l]), instance);
                if (!node) continue;
                // Quads start at multiples of their spacing, so the remainder is the offset from
                // the corner: 1234 with a spacing of 10 gives 4.
                node->localX = std::fmod(x, sl);
                node->localZ = std::fmod(z, sl);
            }
            break;
        }
        LodCell& from = *terrain_LodCell(level, instance->lodCellX[level], instance->lodCellZ[level]);
        // The node moves with the instance, so crossing into another quad normally takes nothing
        // from the pool; a new one is needed only when the old list did not hold it.
        CellObjectNode* node = Unlink(from, instance);
        if (!node) node = TakeNode();
        if (!node) continue;
        const int32_t finest = instance->lodLevel;
        Push(level, rx, rz, node, instance, lx, lz);
        instance->lodLevel = finest;
    }
    // The height comes from the finest level that lists the instance.
    const int32_t l = instance->lodLevel;
    if (l >= 4 && l < kLodLevels) {
        const float s = terrain_LodSpacing(l);
        instance_SetY(instance, terrain_CellHeightAt(l, instance->lodCellX[l], instance->lodCellZ[l],
                                                     std::fmod(x, s), std::fmod(z, s)));
    } else {
        // Listed on no quad that moves with it: the ground itself, as the
        // bridge has it installed.
        instance_SetY(instance, ai3D_GetGroundHeight(x, z));
    }
}

// Positions up to one ring length outside are wrapped; the range test then refuses what Wrap could
// not bring back, before the grid is indexed. A level out of range answers 0.
int terrain_CellHasObject(const Instance3D* instance, int level, int32_t x, int32_t z) {
    if (level < 0 || level >= kLodLevels) return 0;
    x = Wrap(x);
    z = Wrap(z);
    if (x < 0 || x > kLodSeam || z < 0 || z > kLodSeam) return 0;
    return Find(gLodGrid[level][z][x], instance) ? 1 : 0;
}

void terrain_CheckObjectLinks(const Instance3D* instance) {
    const int32_t finest = instance->lodLevel;
    // Tested before the loop, which would otherwise index the instance's position arrays and the
    // grid past their last level.
    if (finest >= kLodLevels) core3d_FatalExit("KLJH");
    // Each level from the finest claimed down to 4 must list the instance at its recorded
    // position. An instance whose lodLevel is below 4 passes without a check.
    for (int level = finest; level >= 4; --level) {
        const int32_t x = instance->lodCellX[level], z = instance->lodCellZ[level];
        if (x >= 0 && x <= kLodSeam && z >= 0 && z <= kLodSeam && Find(gLodGrid[level][z][x], instance)) continue;
        // Found elsewhere or nowhere, the link is broken either way; where
        // it lies goes to the trace.
        for (int rz = 0; rz < kLodRing; ++rz)
            for (int rx = 0; rx < kLodRing; ++rx)
                if (Find(gLodGrid[level][rz][rx], instance))
                    trace_Print("Terrain: instance listed on level %d at (%d, %d), not (%d, %d)", level, rx, rz,
                                x, z);
        // Reached only when the recorded quad does not hold the instance, after the whole ring has
        // been searched for the trace.
        core3d_FatalExit("KLJH");
    }
}

void terrain_CheckAllObjectLinks() {
    const int actors = ai3D_ActorCount();
    // Covers characters only, up to the table's capacity; one without an instance has no links to
    // check.
    for (int n = 0; n < actors && n < kAi3dCharacters; ++n) {
        const Instance3D* instance = ai3D_Character(n)->instance;
        if (instance) terrain_CheckObjectLinks(instance);
    }
}
