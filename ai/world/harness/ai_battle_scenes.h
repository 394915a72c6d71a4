// ai_battle_scenes.h -- small battles set up by name on the harness, the
// same for glentool's scene runner, the battle tests and the benchmarks.
#pragma once

#include <cstdint>

class CAIBattleHarness;

struct AIScene {
    const char* name;
    const char* about;  // one line for the usage text
    void (*build)(CAIBattleHarness& harness);
};

// The scenes in the order they are listed.
int aiScene_Count();
const AIScene& aiScene_At(int i);
// The scene of that name, or null.
const AIScene* aiScene_Find(const char* name);

// The benchmark's field: two bodies of `perSide` soldiers each (swordsmen
// with shields and mail), in ranks of 20 files facing each other across
// `gap` map units in the middle of the map.
void aiScene_Armies(CAIBattleHarness& harness, int perSide, float gap);
