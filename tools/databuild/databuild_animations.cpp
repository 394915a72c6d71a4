// databuild_animations.cpp -- the timing file built by the program's own
// build over the table of animation frame counts and strides.
#include "tools/databuild/databuild_animations.h"

#include <cmath>
#include <fstream>
#include <sstream>

bool animSource_Read(const std::string& path, std::vector<AnimSourceSet>* sets, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    sets->clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name, extra;
        if (!(words >> name)) continue;
        long index = -1;
        float frames = 0, stride = 0;
        const auto fail = [&](const std::string& why) {
            *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(words >> index >> frames >> stride) || (words >> extra))
            return fail("expected SET NUMBER FRAMES STRIDE");
        if (!std::isfinite(frames) || !std::isfinite(stride) || frames < 0.0f)
            return fail("frames and stride must be numbers, frames not negative");
        AnimSourceSet* set = nullptr;
        for (AnimSourceSet& s : *sets)
            if (s.name == name) set = &s;
        if (!set) {
            sets->push_back({name, {}, {}});
            set = &sets->back();
        }
        if (index != static_cast<long>(set->frames.size()))
            return fail("animation " + std::to_string(index) + " of " + name + " should be number " +
                        std::to_string(set->frames.size()));
        set->frames.push_back(frames);
        set->strides.push_back(stride);
    }
    return true;
}

std::vector<AnimSetSource> animSource_Sources(const std::vector<AnimSourceSet>& sets) {
    std::vector<AnimSetSource> sources;
    for (const AnimSourceSet& s : sets)
        sources.push_back({s.name.c_str(), static_cast<int32_t>(s.frames.size()), s.frames.data(), s.strides.data()});
    return sources;
}

bool databuild_Animations(DataBuild& build, std::string* error) {
    std::vector<AnimSourceSet> sets;
    if (!animSource_Read(build.sourceDir + "/animations.txt", &sets, error)) return false;
    const std::vector<AnimSetSource> sources = animSource_Sources(sets);
    anim_ClearTimings();
    anim_BuildTimings(sources.data(), static_cast<int>(sources.size()));
    static uint8_t bytes[kAnimTimingFileBytes];
    anim_WriteTimingBytes(bytes);
    return build.WriteFile("corvelai\\data\\animations.bin", bytes, kAnimTimingFileBytes, error);
}
