// scene_print.h -- what a scene's own print hook writes after a tick, as
// text, for the scene tests to read.
#pragma once

#include <cstdio>
#include <string>

#include "ai/world/harness/ai_battle_scenes.h"

inline std::string sceneTest_Printed(const AIScene& scene) {
    FILE* f = tmpfile();
    if (!f) return "";
    scene.print(f);
    std::string text(size_t(ftell(f)), '\0');
    rewind(f);
    const size_t got = fread(text.data(), 1, text.size(), f);
    fclose(f);
    text.resize(got);
    return text;
}
