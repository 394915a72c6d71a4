// Small model fixtures: a square hut of two by two with a door on its low
// y side and one floor tile behind it, as a 3D object would give them.
#pragma once

#include <cstring>
#include <vector>

#include "ai/runtime/ai_model_type.h"
#include "ai/world/ai_model_regen.h"

struct HutNodes {
    std::vector<float> external = {-1, -1, 1, -1, 1, 1, -1, 1,
                                   1.0001f, 1, 0, -1, 1, 0};  // a near duplicate and two on the edges
    // 3D order (x, height, y); the door tile's doorway is its last edge.
    std::vector<float> internal = {
        -0.4f, -0.01f, -1.0f, -0.4f, 0.0f, -0.6f, 0.4f, 0.0f, -0.6f, 0.4f, -0.01f, -1.0f,
        -0.4f, 0.0f,   -0.6f, -0.4f, 0.0f, 0.6f,  0.4f, 0.0f, 0.6f,  0.4f, 0.0f,   -0.6f,
    };
    AIModelNodes Nodes(int lengthen = 1) const {
        AIModelNodes n{};
        n.name = "Hut";
        n.external = external.data();
        n.externalCount = int(external.size() / 2);
        n.internal = internal.data();
        n.internalCount = int(internal.size() / 3);
        const float ground[6] = {-1, 1, -1, 1, 0, 0.003f};
        const float full[6] = {-1, 1, -1, 1, -0.01f, 1.5f};
        memcpy(n.groundBounds, ground, sizeof ground);
        memcpy(n.fullBounds, full, sizeof full);
        n.lengthenDoors = lengthen;
        return n;
    }
};

// Makes type t a defined, unbound type of that name and style.
inline void DefineType(int t, const char* name, int style) {
    ModelTypeRecord& r = gModelTypes[t];
    r = ModelTypeRecord{};
    r.object = MODEL_TYPE_UNBOUND;
    strncpy(r.name, name, sizeof r.name - 1);
    r.style = style;
    r.width = r.depth = 2.0f;
}
