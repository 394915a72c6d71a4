// databuild_frontend.h -- the step that makes the front end's pictures: the
// twenty backgrounds ("fenwy\data\screens\demoset\...", 800 x 600 555 TGA,
// bottom row first) with their panels and every button's unlit look painted
// in, and the screens' sprite banks under "fenwy\data\sprites\demoset\"
// with the frame counts the screens number their frames by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"

// The archive path of screen 1-20's background.
std::string databuild_FrontEndBackgroundPath(int screen);
// Screen 1-20's background, 555 pixels, top row first.
std::vector<uint16_t> databuild_FrontEndBackground(int screen);

struct FdBankFile {
    const char* name;  // file name below "fenwy\data\sprites\demoset\"
    int frames;        // the count the screens rely on
};
// The banks in the order they are written.
const std::vector<FdBankFile>& databuild_FrontEndBanks();
std::string databuild_FrontEndBankPath(const FdBankFile& bank);

bool databuild_FrontEnd(DataBuild& build, std::string* error);
