// databuild_animations.h -- the animation sets' frame counts and strides
// (data/animations.txt), and the step that builds from them the timing
// file the battle reads, "corvelai\data\animations.bin".
#pragma once

#include <string>
#include <vector>

#include "engine3d/motion.h"
#include "tools/databuild/databuild_step.h"

// The sets of the table, each with its animations in number order.
struct AnimSourceSet {
    std::string name;
    std::vector<float> frames;
    std::vector<float> strides;
};

// Reads the table; false with a message naming the line for anything else
// than "SET NUMBER FRAMES STRIDE" lines numbered from 0 without gaps.
bool animSource_Read(const std::string& path, std::vector<AnimSourceSet>* sets, std::string* error);
// The sets as the timing build takes them (pointing into `sets`).
std::vector<AnimSetSource> animSource_Sources(const std::vector<AnimSourceSet>& sets);

bool databuild_Animations(DataBuild& build, std::string* error);
