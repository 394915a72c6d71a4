// databuild_skeletons.cpp -- the skeleton definitions.
#include "tools/databuild/databuild_skeletons.h"

const Skeleton& skeleton_Human() {
    // The joints sit where the body's boxes meet.
    // Breadth first with each bone's children together, so that slot
    // order is the loader's bone order; the hands hang from the upper arms
    // beside the forearms, which puts the weapon at slot 13 (part 14).
    static const Skeleton s{"human",
                            {
                                {"chest", -1, 0.0f, 0.0f, 0.0f},
                                {"right upper arm", 0, 0.29f, 1.48f, 0.0f},
                                {"left upper arm", 0, -0.29f, 1.48f, 0.0f},
                                {"head", 0, 0.0f, 1.52f, 0.0f},
                                {"right thigh", 0, 0.12f, 0.75f, 0.0f},
                                {"left thigh", 0, -0.12f, 0.75f, 0.0f},
                                {"right hand", 1, 0.3f, 0.95f, 0.0f},
                                {"right forearm", 1, 0.3f, 1.2f, 0.0f},
                                {"left forearm", 2, -0.3f, 1.2f, 0.0f},
                                {"hair", 3, 0.0f, 1.7f, 0.0f},
                                {"helmet", 3, 0.0f, 1.76f, 0.0f},
                                {"right shin", 4, 0.12f, 0.45f, 0.0f},
                                {"left shin", 5, -0.12f, 0.45f, 0.0f},
                                {"weapon", 6, 0.3f, 0.9f, 0.0f},
                                {"left hand", 8, -0.3f, 0.95f, 0.0f},
                            }};
    return s;
}

const Skeleton& skeleton_Horse() {
    static const Skeleton s{"horse",
                            {
                                {"barrel", -1, 0.0f, 0.0f, 0.0f},
                                {"neck", 0, 0.0f, 1.4f, 0.8f},
                                {"left foreleg", 0, -0.2f, 0.9f, 0.7f},
                                {"right foreleg", 0, 0.2f, 0.9f, 0.7f},
                                {"left hind leg", 0, -0.2f, 0.9f, -0.7f},
                                {"right hind leg", 0, 0.2f, 0.9f, -0.7f},
                                {"rider", 0, 0.0f, 1.5f, 0.0f},
                                {"head", 1, 0.0f, 2.0f, 1.1f},
                                {"rider's head", 6, 0.0f, 2.2f, 0.0f},
                            },
                            2,
                            0.3f};
    return s;
}

// The engines' joints sit on their default models (world units): the
// catapult's axle on top of its frame, the ram's beam hung inside its
// frame, the tower's ramp hinged at the top of its front.
const Skeleton& skeleton_Catapult() {
    static const Skeleton s{"catapult", {{"base", -1, 0.0f, 0.0f, 0.0f}, {"arm", 0, 0.0f, 2.5f, -0.5f}}};
    return s;
}

const Skeleton& skeleton_Ram() {
    static const Skeleton s{"ram", {{"frame", -1, 0.0f, 0.0f, 0.0f}, {"beam", 0, 0.0f, 1.2f, 0.0f}}};
    return s;
}

const Skeleton& skeleton_Tower() {
    static const Skeleton s{"tower", {{"body", -1, 0.0f, 0.0f, 0.0f}, {"ramp", 0, 0.0f, 8.4f, 4.0f}}};
    return s;
}

const Skeleton& skeleton_ForSet(const std::string& setName) {
    if (setName == "Horse") return skeleton_Horse();
    if (setName == "Catapult") return skeleton_Catapult();
    if (setName == "Ram") return skeleton_Ram();
    if (setName == "Tower") return skeleton_Tower();
    return skeleton_Human();
}

void skeleton_BreadthFirst(const Skeleton& skeleton, std::vector<uint32_t>* order,
                           std::vector<uint32_t>* firstChild) {
    const size_t n = skeleton.bones.size();
    order->clear();
    firstChild->assign(n, 0);
    for (size_t s = 0; s < n; ++s)
        if (skeleton.bones[s].parent < 0) order->push_back(uint32_t(s));
    for (size_t h = 0; h < order->size(); ++h) {
        const uint32_t slot = (*order)[h];
        bool first = true;
        for (size_t s = 0; s < n; ++s)
            if (skeleton.bones[s].parent == int(slot)) {
                if (first) (*firstChild)[h] = uint32_t(order->size());
                first = false;
                order->push_back(uint32_t(s));
            }
    }
}
