// databuild_skeletons.h -- the skeletons the builder's animation sets (and
// the bodies that name them) are made over, one definition each.
//
// Bones are listed in slot order: the order of the body's parts after its
// unanimated root part (bone s is part s + 1), which is also the order of a
// frame's matrices.  The loader reads parents from a first-child table,
// which holds only when every bone's children follow each other; so the
// skeletons list their bones breadth first, and the sets' hierarchy.bin and
// map_btod.bin (the identity then) follow skeleton_BreadthFirst.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A root keeps its rest frame where other bones' are inverted, so a root
// sits at the model's origin: its part is then in its own space as it is.
struct SkeletonBone {
    const char* name;
    int parent;       // slot of the parent bone, -1 for the root
    float x, y, z;    // the joint at rest, model space, y up
};

struct Skeleton {
    const char* name;
    std::vector<SkeletonBone> bones;  // slot order; the root is slot 0
    // How a body of it falls when killed: the axis its root turns about
    // (0 x: a man falls on his back; 2 z: a horse rolls onto its side), and
    // how high its root lies once down (half the body's depth that way).
    int fallAxis = 0;
    float lying = 0.15f;
};

// "human": the soldiers' bodies (part 14 the weapon, under the right hand);
// "horse": the horse with its rider; "catapult", "ram", "tower": the
// vehicles' moving part over their base.
const Skeleton& skeleton_Human();
const Skeleton& skeleton_Horse();
const Skeleton& skeleton_Catapult();
const Skeleton& skeleton_Ram();
const Skeleton& skeleton_Tower();
// The skeleton a set folder is made over ("One_handed" -> the human one).
const Skeleton& skeleton_ForSet(const std::string& setName);

// The breadth-first bone order: order[h] = the slot of bone h; firstChild[h]
// = the breadth-first number of bone h's first child, 0 for none.
void skeleton_BreadthFirst(const Skeleton& skeleton, std::vector<uint32_t>* order,
                           std::vector<uint32_t>* firstChild);
