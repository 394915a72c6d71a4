// r3d_models.cpp -- the model drawer: the sky, the order marker and the
// instances linked into each drawn terrain cell, transformed, lit per vertex
// and projected here into the screen point list, then culled, clipped and
// sent as screen-space triangles.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/camera_clearance.h"
#include "engine3d/anim_set.h"
#include "engine3d/gl_batch.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/instance3d.h"
#include "engine3d/lighting.h"
#include "engine3d/model.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "kernel/numeric.h"

Instance3D* gSky_instance;
Instance3D* gMarker_instance;
bool gSky_pending;
bool gMarker_pending;

namespace {

Instance3D sSky;
Instance3D sMarker;

// Face flags as the drawer reads them.
constexpr uint32_t kFlagLast = 0x80000000u;
constexpr uint32_t kFlagKind = 0x3u;
constexpr uint32_t kFlagAlphaTest = 0x20u;
constexpr uint32_t kFlagBlend = 0xC0u;
constexpr uint32_t kFlagDoubleSided = 0x100u;
constexpr uint32_t kFlagDepthBias = 0x1000u;

uint32_t Word(const uint8_t bytes[4]) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int LevelForDepth(float zc) {
    if (zc < 2.8f) return 0;
    if (zc < 6.8f) return 1;
    if (zc < 16.0f) return 2;
    if (zc < 32.0f) return 3;
    return 4;
}

// The frame turned only about the vertical: the ground components of its X
// and Z axes, Y straight up.
Matrix4 HeadingOnly(const Matrix4& f) {
    Matrix4 m = f;
    m.m[0][1] = 0.0f;
    m.m[1][0] = 0.0f;
    m.m[1][1] = 1.0f;
    m.m[1][2] = 0.0f;
    m.m[2][1] = 0.0f;
    return m;
}

// Whether the sphere (world centre c, radius r) reaches into the view cone:
// the cone's apex is moved back along the view axis by r / sin a so that a
// sphere touching the cone from outside still counts.
bool SphereInCone(const SceneFrame& frame, const Vector3& c, float r) {
    const float(*cam)[4] = frame.camera->frame.m;
    const Vector3 z{cam[2][0], cam[2][1], cam[2][2]};
    const float back = r * frame.invSinA;
    const Vector3 v{c.x - (cam[3][0] - z.x * back), c.y - (cam[3][1] - z.y * back),
                    c.z - (cam[3][2] - z.z * back)};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length * frame.cosA < v.x * z.x + v.y * z.y + v.z * z.z;
}

// The animation an instance shows: a character's record and phase when it
// is one of the battle's characters, else the instance's own player.
struct Pose {
    const Matrix4* matrices;  // the chosen frame's first matrix, null for none
    const uint32_t* slots;
    uint32_t bones;
};

const Character3D* CharacterOf(const Instance3D* instance) {
    if (ai3DFake_Active()) return nullptr;
    const Instance3D* first = ai3D_GetCharacterInstance(0);
    const uintptr_t at = reinterpret_cast<uintptr_t>(instance), base = reinterpret_cast<uintptr_t>(first);
    if (at < base || at >= base + sizeof(Instance3D) * kAi3dCharacters) return nullptr;
    const uintptr_t offset = at - base;
    if (offset % sizeof(Instance3D) != 0) return nullptr;
    return ai3D_Character(int(offset / sizeof(Instance3D)));
}

Pose PoseOf(const Instance3D* instance) {
    Pose pose{nullptr, nullptr, 0};
    const Model* model = instance->model;
    if (!model->animation) return pose;
    const AnimRecord* record = nullptr;
    float phase = 0.0f;
    if (const Character3D* c = CharacterOf(instance)) {
        const AnimLoadedSet* set = anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation));
        if (!set || c->animation < 0 || uint32_t(c->animation) >= set->recordCount) return pose;
        record = &set->records[c->animation];
        phase = c->phase;
    } else {
        record = instance->player.record;
        phase = instance->player.phase;
    }
    if (!record) return pose;
    const AnimLoadedSet* set = anim_SetOfRecord(record);
    if (!set || set->boneCount == 0) return pose;
    const int32_t count = num_TruncToInt(record->frameCount);
    if (count < 1) return pose;
    int32_t frame = num_TruncToInt(phase * record->frameCount);
    if (frame > count - 1) frame = count - 1;
    if (frame < 0) frame = 0;
    // The frame's matrices must lie within the set's block.
    const Matrix4* matrices = record->firstMatrix + size_t(frame) * set->boneCount;
    if (matrices < set->firstMatrix || matrices + set->boneCount > set->firstMatrix + set->matrixCount)
        return pose;
    pose.matrices = matrices;
    pose.slots = set->slots;
    pose.bones = set->boneCount;
    return pose;
}

// What one instance's vertex walk needs.
struct Walk {
    const SceneFrame* frame;
    const Matrix4* toCamera;  // model space to camera space
    Vector3 light;            // toward the light, in model space
    PackedLight packed;
    Pose pose;
    const ModelVertex* first; // the object's first vertex: screen point 0
};

void ProjectPart(const Walk& w, const ModelPart& part, const Matrix4& partToModel) {
    Matrix4 toCamera;
    math3d_MultiplyTo(&partToModel, w.toCamera, &toCamera);
    Vector3 light = w.light;
    math3d_InverseRotate(&partToModel, &light);
    const ptrdiff_t start = part.vertices - w.first;
    for (uint32_t v = 0; v < part.vertexCount; ++v) {
        const ptrdiff_t index = start + ptrdiff_t(v);
        if (index < 0 || index >= kScreenPointCount) continue;
        ScreenPoint* out = &gScreen_point_list[index];
        Vector3 p{part.vertices[v].x, part.vertices[v].y, part.vertices[v].z};
        math3d_TransformPoint(&toCamera, &p);
        r3d_ProjectPoint(*w.frame, p, out);
        const Vector3& n = part.normals[v];
        const float dot = n.x * light.x + n.y * light.y + n.z * light.z;
        const int32_t m = dot > 0.0f ? num_TruncToInt(dot * 96.0f) : 0;
        const uint32_t colour = r3d_LightColour(w.packed, m);
        out->colour[0] = uint8_t(colour);
        out->colour[1] = uint8_t(colour >> 8);
        out->colour[2] = uint8_t(colour >> 16);
        out->colour[3] = 0;
    }
}

// Depth first through a run of sibling parts and their children: a root
// part keeps the instance's frame, a child part takes its bone's matrix
// followed by its parent's.  Bone b is part b + 1 of the object, the order
// in which the animation set moved the parts into their bones' spaces.
void ProjectRun(const Walk& w, const ModelPart* parts, uint32_t partCount, uint32_t first,
                const Matrix4& parentToModel, bool root) {
    for (uint32_t k = first; k < partCount; ++k) {
        const ModelPart& part = parts[k];
        Matrix4 partToModel = parentToModel;
        if (!root && w.pose.matrices && k >= 1 && k - 1 < w.pose.bones) {
            const uint32_t slot = w.pose.slots[k - 1];
            if (slot < w.pose.bones) math3d_MultiplyTo(&w.pose.matrices[slot], &parentToModel, &partToModel);
        }
        ProjectPart(w, part, partToModel);
        if (part.child) {
            const ptrdiff_t child = part.child - parts;
            if (child > ptrdiff_t(k) && child < ptrdiff_t(partCount))
                ProjectRun(w, parts, partCount, uint32_t(child), partToModel, false);
        }
        if (part.flags < 0) break;
    }
}

// Sends one face's triangles: a quad as (3, 2, 0) and (2, 1, 0), a
// triangle as (2, 1, 0).  A biased face goes as projected with the larger
// cut q: the sender raises its corners in front by 1.1.
void EmitFace(const SceneFrame& frame, const ModelFace* face, uint32_t flags, const ScreenPoint* p[4]) {
    const bool bias = (flags & kFlagDepthBias) != 0;
    float st[4][2] = {};
    if (face->mapping)
        for (int i = 0; i < 4; ++i) {
            st[i][0] = face->mapping->uv[2 * i];
            st[i][1] = face->mapping->uv[2 * i + 1];
        }
    const float cutQ = bias ? 0.55f : 0.5f;
    auto send = [&](int a, int b, int c) {
        const ScreenPoint* t[3] = {p[a], p[b], p[c]};
        const float tst[3][2] = {{st[a][0], st[a][1]}, {st[b][0], st[b][1]}, {st[c][0], st[c][1]}};
        r3d_SendTriangle(frame, t, tst, cutQ);
    };
    if ((flags & kFlagKind) == 0) {
        send(3, 2, 0);
        send(2, 1, 0);
    } else {
        send(2, 1, 0);
    }
}

void FaceState(const ModelFace* face, uint32_t flags) {
    gGl.End();
    if (face->mapping && !tex_IsNone(face->mapping->texture))
        r3d_BindTexture(reinterpret_cast<TextureRecord*>(face->mapping->texture));
    if (flags & kFlagDoubleSided)
        gGl.Disable(GL_CULL_FACE);
    else
        gGl.Enable(GL_CULL_FACE);
    r3d_SetBlend((flags & kFlagBlend) != 0);
    r3d_SetAlphaTest((flags & kFlagAlphaTest) != 0);
    gGl.Begin(GL_TRIANGLES);
}

// The faces of one object, whose vertices fill the screen point list from
// its start.
void WalkFaces(const SceneFrame& frame, const ModelObject* object) {
    const ScreenPoint* list = gScreen_point_list;
    const ModelFace* face = object->firstFace;
    for (;;) {
        const uint32_t flags = model_FaceFlags(face);
        uint32_t advance = 1;
        const ScreenPoint* c[4];
        const int corners = (flags & kFlagKind) ? 3 : 4;
        bool inRange = true;
        for (int i = 0; i < 4; ++i) {
            const uint32_t index = face->corners[i] / 16u;
            if (index >= uint32_t(kScreenPointCount) || index >= object->vertexCount) inRange = false;
            c[i] = inRange ? &list[index] : nullptr;
        }
        bool front = false;
        for (int i = 0; i < corners && inRange; ++i) front = front || c[i]->q > 0.0f;
        if (inRange && front) {
            bool culled = false;
            if (!(flags & kFlagDoubleSided) && c[0]->q > 0.0f && c[1]->q > 0.0f && c[2]->q > 0.0f) {
                const float area = (c[1]->x - c[0]->x) * (c[2]->y - c[0]->y) -
                                   (c[2]->x - c[0]->x) * (c[1]->y - c[0]->y);
                culled = area < 0.0f;
            }
            if (culled) {
                advance = (flags >> 16) & 0xFFu;
                if (advance == 0) advance = 1;
            } else {
                FaceState(face, flags);
                EmitFace(frame, face, flags, c);
            }
        }
        // Never past the object's last face, however large the group.
        for (uint32_t k = 0; k < advance; ++k) {
            if (model_FaceFlags(face) & kFlagLast) return;
            ++face;
        }
    }
}

void EndObject(const SceneFrame& frame) {
    gGl.End();
    gSky_pending = false;
    const float d = frame.fogD;
    gGl.Fogf(GL_FOG_DENSITY, d * d * d * 60.0f);
    gGl.Enable(GL_DEPTH_TEST);
    gGl.Begin(GL_TRIANGLES);
}

void Attach(Instance3D* record, Model* model) {
    *record = Instance3D{};
    record->model = model;
    record->frame = gMath3dIdentity;
    record->active = 1;
}

}  // namespace

void r3d_SetFixedModels(Model* sky, Model* arrow) {
    Attach(&sSky, sky);
    Attach(&sMarker, arrow);
    gSky_instance = sky ? &sSky : nullptr;
    gMarker_instance = arrow ? &sMarker : nullptr;
    gSky_pending = gMarker_pending = false;
}

void r3d_AnimateSky() {
    if (!gSky_instance || !gSky_instance->model) return;
    const ModelObject* object = gSky_instance->model->levels[0];
    if (!object) return;
    for (ModelFace* face = object->firstFace;; ++face) {
        if (face->mapping)
            for (float& c : face->mapping->uv) c += 0.007f;
        if (model_FaceFlags(face) & kFlagLast) break;
    }
}

void r3d_DrawCellObjects(const SceneFrame& frame, CellObjectNode* list) {
    for (;;) {
        Instance3D* instance = nullptr;
        bool fixed = false, sky = false;
        if (gSky_pending && gSky_instance) {
            instance = gSky_instance;
            const float(*cam)[4] = frame.camera->frame.m;
            instance->frame.m[3][0] = cam[3][0];
            instance->frame.m[3][1] = cam[3][1];
            instance->frame.m[3][2] = cam[3][2];
            fixed = sky = true;
        } else if (gMarker_pending && gMarker_instance) {
            gMarker_pending = false;
            instance = gMarker_instance;
            instance->frame = gOrder_marker_frame;
            fixed = true;
        } else if (list) {
            instance = list->instance;
            list = list->next;
        } else {
            gSky_pending = gMarker_pending = false;
            return;
        }
        if (instance && instance->active && instance->model && !camera_CutAway(instance)) {
            // Faces of one model may lie on one another: they keep their order.
            glBatch_BeginGroup();
            r3d_DrawInstance(frame, instance, fixed, sky);
            glBatch_EndGroup();
        }
        EndObject(frame);
    }
}

void r3d_DrawInstance(const SceneFrame& frame, Instance3D* instance, bool headingOnly, bool always) {
    const Model* model = instance->model;
    if (!model || !gScreen_point_list) return;
    const Matrix4 placed = headingOnly ? HeadingOnly(instance->frame) : instance->frame;
    Matrix4 toCamera;
    math3d_MultiplyTo(&placed, &frame.view, &toCamera);
    const Vector3 atCamera{toCamera.m[3][0], toCamera.m[3][1], toCamera.m[3][2]};
    const ModelObject* level = model->levels[LevelForDepth(atCamera.z)];
    if (!level) return;

    const ModelPart* root = model_ObjectParts(level);
    if (!always) {
        const PartBounds* b = root->bounds;
        const Vector3 centre{placed.m[3][0] + (b ? b->cx : 0.0f), placed.m[3][1] + (b ? b->cy : 0.0f),
                             placed.m[3][2] + (b ? b->cz : 0.0f)};
        if (!SphereInCone(frame, centre, b ? b->radius : 0.0f)) {
            instance->cameraPosition.z = 0.0f;
            return;
        }
    }
    instance->cameraPosition = atCamera;

    Walk w;
    w.frame = &frame;
    w.toCamera = &toCamera;
    if (gTime_of_day < 256.0f) {
        w.light = gSun_direction;
        w.packed = frame.light;
    } else {
        w.light = instance->lightDirection;
        w.packed = r3d_PackLight(Word(gAmbient_colour), Word(instance->lightLevel) & 0x00FFFFFFu);
        for (uint8_t& byte : instance->lightLevel) byte = 0;
    }
    instance->frameWord = 0;
    math3d_InverseRotate(&placed, &w.light);
    w.pose = PoseOf(instance);

    for (const ModelObject* object = level;; object = model_NextObject(object)) {
        const ModelPart* parts = model_ObjectParts(object);
        w.first = parts[0].vertices;
        if (object->vertexCount <= uint32_t(kScreenPointCount)) {
            ProjectRun(w, parts, object->partCount, 0, gMath3dIdentity, true);
            WalkFaces(frame, object);
        }
        if (model_IsLastObject(object)) break;
    }
}
