// databuild_sounds.h -- the step that writes the sound samples into the
// archive: the front end's interface clicks ("sound\2d_gui_fx\button.wav",
// "arrow.wav", "toggle.wav"), short decaying tones of our own.
#pragma once

#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_Sounds(DataBuild& build, std::string* error);
