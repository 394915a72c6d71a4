// model_join.cpp -- joining a weapon model to a soldier's body: at every
// level of detail the weapon's first object becomes the body's part 14, so
// that body and weapon are one model drawn and animated together.
#include <algorithm>
#include <cstdio>

#include "engine3d/model_lists_internal.h"
#include "engine3d/unit_model.h"
#include "kernel/failure.h"

namespace {

// Parts whose vertices the weapon's come after.
constexpr uint32_t kBeforeWeapon[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
// A face corner is a byte offset of 16 bits: vertex index x 16.
constexpr size_t kLargestObjectVertices = 65536 / 16;

[[noreturn]] void JoinFail(const char* name, const char* why, size_t value) {
    char text[400];
    snprintf(text, sizeof text, "Soldier model %s: %s (%zu)", name, why, value);
    err_FatalError(text);
}

void JoinLevel(MeshLevel* body, const MeshLevel& weaponLevel, const char* name) {
    MeshObject& b = body->objects[0];
    if (b.parts.size() <= kUnitWeaponPart) JoinFail(name, "the body needs 15 parts and has fewer", b.parts.size());
    const MeshObject& w = weaponLevel.objects[0];
    uint32_t at = 0;
    for (uint32_t k : kBeforeWeapon) at = std::max(at, b.parts[k].first + b.parts[k].count);
    const uint32_t count = uint32_t(w.vertices.size());
    if (b.vertices.size() + count > kLargestObjectVertices)
        JoinFail(name, "body and weapon have more vertices than one object can name", b.vertices.size() + count);

    b.vertices.insert(b.vertices.begin() + at, w.vertices.begin(), w.vertices.end());
    b.normals.insert(b.normals.begin() + at, w.normals.begin(), w.normals.end());
    for (uint32_t k = 0; k < b.parts.size(); ++k)
        if (k != kUnitWeaponPart && b.parts[k].first >= at && b.parts[k].count > 0) b.parts[k].first += count;
    MeshPart& weaponPart = b.parts[kUnitWeaponPart];
    weaponPart.first = at;
    weaponPart.count = count;
    if (!w.parts.empty()) weaponPart.bounds = w.parts[0].bounds;

    for (MeshFace& f : b.faces)
        for (uint16_t& c : f.corners)
            if (c >= at) c = uint16_t(c + count);
    for (MeshFace f : w.faces) {
        for (uint16_t& c : f.corners) c = uint16_t(c + at);
        // The weapon's own first part is part 14 now; its others are not
        // carried over.
        f.part = f.part == 0 ? int32_t(kUnitWeaponPart) : -1;
        b.faces.push_back(f);
    }
}

}  // namespace

void model_JoinWeapon(Model* body, Model* weapon, const char* name) {
    ModelLists& l = gModelLists;
    if (l.modelCount < 2 || weapon != &l.models[l.modelCount - 1] || body != weapon - 1)
        JoinFail(name, "body and weapon must be the last two models loaded", l.modelCount);
    const uint32_t levels = body->levelCount;
    std::vector<MeshLevel> joined(levels);
    for (uint32_t k = 0; k < levels; ++k) {
        model_TakeLevel(body->levels[k], &joined[k]);
        MeshLevel weaponLevel;
        model_TakeLevel(weapon->levels[std::min(k, weapon->levelCount - 1)], &weaponLevel);
        JoinLevel(&joined[k], weaponLevel, name);
    }
    // The body's levels and the weapon's lie at the lists' ends, in that
    // order: the joined levels are written again from the body's start.
    const ModelLevelSpan& first = model_Side(body)->spans[0];
    l.objectNative = first.objectNativeStart;
    l.objectFileBytes = first.objectFileStart;
    l.faceCount = uint32_t(first.faces - l.faces);
    l.vertexCount = uint32_t(first.vertices - l.vertices);
    for (uint32_t k = 0; k < levels; ++k) model_AppendLevel(body, int(k), joined[k]);
    for (uint32_t k = levels; k < uint32_t(kModelLevels); ++k) body->levels[k] = body->levels[k - 1];
    // The weapon's record is free again: its geometry is the body's now.
    *model_Side(weapon) = ModelSide{};
    *weapon = Model{};
    --l.modelCount;
}
