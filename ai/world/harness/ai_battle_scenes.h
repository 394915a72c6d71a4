// ai_battle_scenes.h -- small battles set up by name on the harness, the
// same for glentool's scene runner, the battle tests and the benchmarks.
// Each topic keeps its scenes in a table of its own (ai_scenes_<topic>.cpp)
// that ai_battle_scenes.cpp lists.
#pragma once

#include <cstdint>
#include <cstdio>

class CAIBattleHarness;

// What the runner's command line asks of a scene; a scene reads what it
// understands and keeps its own choice for the rest.
struct AISceneOptions {
    int32_t members = -1;       // --members N; -1: the scene's own number
    bool leader = false;        // --leader: the group has a leader
    bool hasTo = false;         // --to X,Y: a point of the AI map
    float to[2] = {0.0f, 0.0f};
    int32_t heading = 0x7FFF;   // --heading H (4096 a turn); 0x7FFF: the scene's own
    bool alarm = false;         // --alarm
};

// Where a scene draws its own marks on the runner's top-down picture, in
// AI map units.
class AISceneCanvas {
public:
    virtual ~AISceneCanvas() = default;
    virtual void Dot(float x, float y, int radius, uint8_t r, uint8_t g, uint8_t b) = 0;
    virtual void Line(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) = 0;
};

struct AIScene {
    const char* name;
    const char* about;  // one line for the usage text
    void (*build)(CAIBattleHarness& harness, const AISceneOptions& options);
    // After each printed tick's human lines: the scene's own lines (its
    // agents' states, their members' slots, its events).  May be null.
    void (*print)(FILE* out) = nullptr;
    // Over each picture: the scene's own marks.  May be null.
    void (*mark)(AISceneCanvas& canvas) = nullptr;
    // True once the scene has come to its own end (its battle may go on).
    // May be null.
    bool (*done)() = nullptr;
};

struct AISceneTable {
    const AIScene* scenes;
    int count;
};

// The topics' tables: walkers, patrols and routs; formations; attacks and
// archers; retreats, errands and guards; the planner's dramas.
extern const AISceneTable aiScenes_Walkers;
extern const AISceneTable aiScenes_Formations;
extern const AISceneTable aiScenes_Attacks;
extern const AISceneTable aiScenes_Retreats;
extern const AISceneTable aiScenes_Dramas;
extern const AISceneTable aiScenes_Siege;  // the siege engines
extern const AISceneTable aiScenes_Caravans;  // caravans, raids and doors

// The scenes in the order they are listed.
int aiScene_Count();
const AIScene& aiScene_At(int i);
// The scene of that name, or null.
const AIScene* aiScene_Find(const char* name);

// The benchmark's field: two bodies of `perSide` soldiers each (swordsmen
// with shields and mail), in ranks of 20 files facing each other across
// `gap` map units in the middle of the map.
void aiScene_Armies(CAIBattleHarness& harness, int perSide, float gap);
