// databuild_animations.h -- the animation sets' table (data/animations.txt:
// per animation its frame count, stride and motion kind), the sets the
// builder makes from it over the skeletons ("objects\<set>" in the
// archive), and the timing file the battle reads,
// "corvelai\data\animations.bin".
#pragma once

#include <string>
#include <vector>

#include "engine3d/motion.h"
#include "tools/databuild/databuild_models.h"
#include "tools/databuild/databuild_step.h"

// The motion kinds an animation of the table may have.
enum AnimKind { ANIM_STAND, ANIM_GAIT, ANIM_STRIKE, ANIM_PARRY, ANIM_SHOOT, ANIM_DIE, ANIM_TURN, ANIM_CRANK, ANIM_PUSH };
// "stand", "gait" ... by kind; -1 for a name that is none.
const char* animKind_Name(int kind);
int animKind_Parse(const std::string& name);

// The sets of the table, each with its animations in number order.
struct AnimSourceSet {
    std::string name;
    std::vector<float> frames;
    std::vector<float> strides;
    std::vector<int> kinds;
};

// Reads the table; false with a message naming the line for anything else
// than "SET NUMBER FRAMES STRIDE KIND" lines numbered from 0 without gaps,
// frames a whole number of at least 2.
bool animSource_Read(const std::string& path, std::vector<AnimSourceSet>* sets, std::string* error);
// The sets as the timing build takes them (pointing into `sets`).
std::vector<AnimSetSource> animSource_Sources(const std::vector<AnimSourceSet>& sets);

// Writes the text sources of one set into a host folder (made if missing),
// builds its binaries there with the program's text path, and appends the
// five files at "objects\<set>\..." to files.
bool animSet_Make(const AnimSourceSet& set, const std::string& hostFolder, std::vector<DataFile>* files,
                  std::string* error);

bool databuild_Animations(DataBuild& build, std::string* error);
