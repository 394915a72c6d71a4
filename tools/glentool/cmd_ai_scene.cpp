// cmd_ai_scene.cpp -- "glentool ai scene": one of the harness's built-in
// battles run on the shipped tuning, tick by tick, told as text and drawn
// from above.
//
//   ai scene NAME [--seed N] [--ticks N] [--every K] [--png DIR]
//                 [--members N] [--leader] [--to X,Y] [--heading H] [--alarm]
//                 [--type TICK:TEXT]...
//       runs the scene for N ticks (400), or until one side has nobody left
//       standing and no missile flies, or the scene has come to its own end; every K ticks (10) and at the end it
//       prints a "tick" line, one "human" line per human, the scene's own
//       lines (its agents and their members) and the "event" lines of the
//       ticks since the last print; with --png it writes DIR/tick_NNNNN.png
//       for each printed tick, with the scene's own marks over the humans.
//       The group's size, its leader, its destination and its heading are
//       the scene's to use; a scene ignores what it has no use for.
//       With --3d (in a data folder) every human is also a 3D character of
//       the engine, its actions queued on the engine's motion queue, and
//       the queue is played three times a tick (60 frames a second): each
//       printed tick adds a "frame" line per frame and character, the
//       instance's place beside its human's.
//       --type TICK:TEXT (repeatable) types TEXT as the local player's line
//       just before tick TICK (counted from 1, as --ticks counts them); a
//       code it carries is confirmed by a "cheat" event.
//
// Lines are tab-separated, every value labelled:
//   tick  T
//   human N side=S x=X y=Y heading=A health=H state=0x.. flags=0x.. opponent=N agent=NAME member=M
//   event T action human=N code=0x..         a timed action queued for the 3D side
//   event T sound slot=S due=D               a sound the 3D side will play
//   event T shot human=N kind=K              a missile launched
//   event T landed x=X y=Y                   a missile gone (on the ground or in its target)
//   event T hit human=N health=H             health lost
//   event T death human=N
//   event T cheat text=TEXT                  a typed code's confirmation
//   frame MS character=N x=X y=Y actor_x=X actor_y=Y   (with --3d; AI map units)
//   end   T side=S                           the side still standing (-1: both or neither)
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_cheat.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/motion.h"
#include "kernel/file.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

struct SceneOptions {
    const AIScene* scene = nullptr;
    int seed = 1;
    int ticks = 400;
    int every = 10;
    const char* png = nullptr;
    AISceneOptions asked;
    bool threeD = false;
    struct Typed {
        int tick;
        std::string text;
    };
    std::vector<Typed> typed;
};

// The confirmations of typed codes since the last collection.
std::vector<std::string> gConfirmations;
void Confirm(const char* text) { gConfirmations.emplace_back(text); }

// "TICK:TEXT", TICK from 1.
bool ParseTyped(const char* arg, SceneOptions::Typed* out) {
    const char* colon = strchr(arg, ':');
    if (!colon) return false;
    const std::string tick(arg, colon);
    if (!glentool_ParseInt(tick.c_str(), 1, 1000000, &out->tick)) return false;
    out->text = colon + 1;
    return true;
}

void Usage() {
    fprintf(stderr,
            "usage: glentool ai scene NAME [--seed N] [--ticks N] [--every K] [--png DIR]\n"
            "                         [--members N] [--leader] [--to X,Y] [--heading H] [--alarm] [--3d]\n"
            "                         [--type TICK:TEXT]...\n"
            "  scenes:\n");
    for (int i = 0; i < aiScene_Count(); ++i)
        fprintf(stderr, "    %-10s %s\n", aiScene_At(i).name, aiScene_At(i).about);
}

// "X,Y": a point on the AI map (0 to 256 each way).
bool ParsePoint(const char* text, float* point) {
    const char* comma = strchr(text, ',');
    if (!comma) return false;
    const std::string x(text, comma);
    if (!glentool_ParseFloat(x.c_str(), &point[0]) || !glentool_ParseFloat(comma + 1, &point[1])) return false;
    return point[0] >= 0.0f && point[0] <= 256.0f && point[1] >= 0.0f && point[1] <= 256.0f;
}

bool ParseScene(int argc, char** argv, SceneOptions* o) {
    if (argc < 1) return false;
    o->scene = aiScene_Find(argv[0]);
    if (!o->scene) {
        fprintf(stderr, "glentool ai scene: no scene \"%s\"\n", argv[0]);
        return false;
    }
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (more && strcmp(argv[i], "--seed") == 0) {
            if (!glentool_ParseInt(argv[++i], 0, 0x7FFFFFFF, &o->seed)) return false;
        } else if (more && strcmp(argv[i], "--ticks") == 0) {
            if (!glentool_ParseInt(argv[++i], 1, 1000000, &o->ticks)) return false;
        } else if (more && strcmp(argv[i], "--every") == 0) {
            if (!glentool_ParseInt(argv[++i], 1, 1000000, &o->every)) return false;
        } else if (more && strcmp(argv[i], "--png") == 0) {
            o->png = argv[++i];
        } else if (more && strcmp(argv[i], "--members") == 0) {
            if (!glentool_ParseInt(argv[++i], 1, 4096, &o->asked.members)) return false;
        } else if (strcmp(argv[i], "--leader") == 0) {
            o->asked.leader = true;
        } else if (more && strcmp(argv[i], "--to") == 0) {
            if (!ParsePoint(argv[++i], o->asked.to)) return false;
            o->asked.hasTo = true;
        } else if (more && strcmp(argv[i], "--heading") == 0) {
            if (!glentool_ParseInt(argv[++i], 0, 4095, &o->asked.heading)) return false;
        } else if (strcmp(argv[i], "--alarm") == 0) {
            o->asked.alarm = true;
        } else if (more && strcmp(argv[i], "--type") == 0) {
            SceneOptions::Typed t;
            if (!ParseTyped(argv[++i], &t)) return false;
            o->typed.push_back(t);
        } else if (strcmp(argv[i], "--3d") == 0) {
            o->threeD = true;
        } else {
            return false;
        }
    }
    return true;
}

double D(float v) { return static_cast<double>(v); }

// The humans of the battle in the order the harness made them (their 3D
// character numbers).
std::vector<CAIHuman*> Humans() {
    std::vector<CAIHuman*> humans;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        CAIActor* a = ai_kernel.actors[i];
        if (a && a->IsKindOf(CAIHuman::sClassEntry->id)) humans.push_back(static_cast<CAIHuman*>(a));
    }
    std::sort(humans.begin(), humans.end(), [](const CAIHuman* a, const CAIHuman* b) { return a->object3D < b->object3D; });
    return humans;
}

int32_t NumberOf(const CAIArtefact* a) { return a ? a->object3D : -1; }

// A missile as the runner knows it from tick to tick: the table is kept
// dense, so records move; who shot it, when and how fast does not change.
struct MissileKey {
    const CAIArtefact* shooter;
    uint32_t launchTick;
    float vx, vy;
    float x, y;
    bool operator==(const MissileKey& o) const {
        return shooter == o.shooter && launchTick == o.launchTick && vx == o.vx && vy == o.vy;
    }
};

std::vector<MissileKey> Missiles() {
    std::vector<MissileKey> keys;
    for (uint32_t i = 0; i < ai_kernel.missileCount && i < uint32_t(kAIMaxMissiles); ++i) {
        const AIMissile& m = ai_kernel.missiles[i];
        keys.push_back(MissileKey{m.shooter, m.launchTick, m.vx, m.vy, m.x, m.y});
    }
    return keys;
}

class SceneRunner {
public:
    explicit SceneRunner(const SceneOptions& o) : options(o) {}

    int Run(CAIBattleHarness& harness) {
        options.scene->build(harness, options.asked);
        humans = Humans();
        Remember();
        gConfirmations.clear();
        ai_SetCheatLine(Confirm);
        struct LineBack {
            ~LineBack() { ai_SetCheatLine(nullptr); }
        } lineBack;
        for (int t = 1; t <= options.ticks; ++t) {
            for (const SceneOptions::Typed& typed : options.typed)
                if (typed.tick == t) ai_SetCheatText(typed.text.c_str(), ai_GetHumanPlayer());
            harness.Tick();
            if (options.threeD) PlayFrames();
            Collect();
            const int standing = SideStanding();
            const bool done = options.scene->done && options.scene->done();
            const bool over = (standing != -2 && ai_kernel.missileCount == 0) || done;
            if (ai_kernel.tick % uint32_t(options.every) == 0 || over || t == options.ticks) {
                if (!Print()) return 1;
            }
            if (over) {
                if (done)
                    printf("end\t%u\tscene\n", ai_kernel.tick);
                else
                    printf("end\t%u\tside=%d\n", ai_kernel.tick, standing);
                return 0;
            }
        }
        return 0;
    }

private:
    // Where every human and missile stood before the tick, and how many 3D
    // calls had been made.
    void Remember() {
        calls = ai3DFake_Calls().size();
        health.clear();
        condition.clear();
        for (const CAIHuman* h : humans) {
            health.push_back(h->health);
            condition.push_back(h->Condition());
        }
        missiles = Missiles();
    }

    static void Append(std::vector<std::string>* to, const char* fmt, va_list args)
        __attribute__((format(printf, 2, 0))) {
        char line[256];
        vsnprintf(line, sizeof line, fmt, args);
        to->push_back(line);
    }
    void Event(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, fmt);
        Append(&events, fmt, args);
        va_end(args);
    }
    void FrameLine(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, fmt);
        Append(&frames, fmt, args);
        va_end(args);
    }

    void Collect() {
        const uint32_t now = ai_kernel.tick;
        const std::vector<Ai3dCall>& log = ai3DFake_Calls();
        for (size_t i = calls; i < log.size(); ++i) {
            const Ai3dCall& c = log[i];
            if (c.name == "motion_Queue")
                Event("event\t%u\taction\thuman=%d\tcode=0x%08X", now, c.ints[0], uint32_t(c.ints[1]));
            else if (c.name == "timedEvent_Schedule" && c.floats[3] > 0.0f)
                Event("event\t%u\tsound\tslot=%d\tdue=%d", now, c.ints[1], c.ints[0]);
        }
        for (const std::string& c : gConfirmations) Event("event\t%u\tcheat\ttext=%s", now, c.c_str());
        gConfirmations.clear();
        const std::vector<MissileKey> after = Missiles();
        for (const MissileKey& m : after)
            if (std::find(missiles.begin(), missiles.end(), m) == missiles.end())
                Event("event\t%u\tshot\thuman=%d\tkind=1", now, NumberOf(m.shooter));
        for (const MissileKey& m : missiles)
            if (std::find(after.begin(), after.end(), m) == after.end())
                Event("event\t%u\tlanded\tx=%.3f\ty=%.3f", now, D(m.x + m.vx), D(m.y + m.vy));
        for (size_t i = 0; i < humans.size(); ++i) {
            const CAIHuman* h = humans[i];
            if (h->health < health[i]) Event("event\t%u\thit\thuman=%d\thealth=%.3f", now, h->object3D, D(h->health));
            if (condition[i] == ARTEFACT_ALIVE && h->Condition() != ARTEFACT_ALIVE)
                Event("event\t%u\tdeath\thuman=%d", now, h->object3D);
        }
        Remember();
    }

    // The three frames up to the tick's time (the display never runs ahead
    // of the simulation, so it plays what the ticks before queued): the
    // motion queue places every character on its current event, and each
    // instance is told beside its human, both in map units.
    void PlayFrames() {
        const uint32_t now = ai_kernel.timeMs;
        const uint32_t tickMs = 1000 / std::max(ai_kernel.ticksPerSecond, 1u);
        for (uint32_t k = 1; k <= 3; ++k) {
            const uint32_t ms = now - tickMs + k * tickMs / 3;
            motion_Update(ms);
            for (const CAIHuman* h : humans) {
                const Matrix4* frame = ai3D_GetCharacterFrame(h->object3D);
                float x = 0.0f, y = 0.0f;
                ai3D_WorldToAIXZ(frame->m[3][0], frame->m[3][2], &x, &y);
                FrameLine("frame\t%u\tcharacter=%d\tx=%.3f\ty=%.3f\tactor_x=%.3f\tactor_y=%.3f", ms, h->object3D,
                          D(x), D(y), D(h->x), D(h->y));
            }
        }
    }

    // The one side with somebody standing; -1 when neither, -2 while both.
    int SideStanding() const {
        bool alive[2] = {false, false};
        for (const CAIHuman* h : humans)
            if (h->Condition() == ARTEFACT_ALIVE && h->owner >= 0 && h->owner < 2) alive[h->owner] = true;
        if (alive[0] && alive[1]) return -2;
        return alive[0] ? 0 : alive[1] ? 1 : -1;
    }

    bool Print() {
        printf("tick\t%u\n", ai_kernel.tick);
        for (const CAIHuman* h : humans) {
            printf("human\t%d\tside=%d\tx=%.3f\ty=%.3f\theading=%d\thealth=%.3f\tstate=0x%08X\tflags=0x%08X\t"
                   "opponent=%d\tagent=%s\tmember=%d\n",
                   h->object3D, h->owner, D(h->x), D(h->y), h->facing, D(h->health), h->state, h->humanFlags,
                   NumberOf(h->opponent), h->agent ? h->agent->GetClassName() : "none", h->ownMemberIndex);
        }
        if (options.scene->print) {
            fflush(stdout);
            options.scene->print(stdout);
        }
        for (const std::string& e : events) printf("%s\n", e.c_str());
        events.clear();
        for (const std::string& f : frames) printf("%s\n", f.c_str());
        frames.clear();
        return !options.png || Draw();
    }

    // The picture being drawn, and the scene's marks on it.
    class Picture : public AISceneCanvas {
    public:
        static constexpr int kSide = 480;
        Picture(float x0, float y0, float unitsToPixels) : left(x0), top(y0), scale(unitsToPixels) {
            pixels.assign(size_t(kSide) * kSide * 4, 0);
            for (size_t i = 0; i < pixels.size(); i += 4)
                pixels[i] = 40, pixels[i + 1] = 70, pixels[i + 2] = 40, pixels[i + 3] = 255;
        }
        void Plot(float ax, float ay, const uint8_t* rgb, int r) {
            const int cx = int((ax - left) * scale), cy = int((ay - top) * scale);
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int px = cx + dx, py = cy + dy;
                    if (px < 0 || py < 0 || px >= kSide || py >= kSide || dx * dx + dy * dy > r * r) continue;
                    memcpy(&pixels[(size_t(py) * kSide + size_t(px)) * 4], rgb, 3);
                }
        }
        void Dot(float x, float y, int radius, uint8_t r, uint8_t g, uint8_t b) override {
            const uint8_t rgb[3] = {r, g, b};
            Plot(x, y, rgb, std::clamp(radius, 0, 16));
        }
        // Pixel by pixel along the longer axis; a line far off the square
        // draws nothing rather than loop for ever.
        void Line(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b) override {
            const uint8_t rgb[3] = {r, g, b};
            const float across = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * scale;
            if (!std::isfinite(across) || across > 4.0f * kSide) return;
            const int steps = std::max(1, int(across));
            for (int k = 0; k <= steps; ++k) {
                const float t = float(k) / float(steps);
                Plot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, rgb, 0);
            }
        }
        std::vector<uint8_t> pixels;

    private:
        float left, top, scale;
    };

    // A top-down picture of the scene's square: humans as dots by side
    // (with a stroke along the heading), the dead grey, missiles white,
    // then the scene's own marks.
    bool Draw() {
        if (!framed) Frame();
        Picture picture(left, top, scale);
        static const uint8_t kSides[2][3] = {{80, 140, 255}, {255, 90, 70}};
        static const uint8_t kDead[3] = {120, 120, 120};
        static const uint8_t kWhite[3] = {255, 255, 255};
        static const uint8_t kStroke[3] = {255, 230, 120};
        for (const CAIHuman* h : humans) {
            const bool alive = h->Condition() == ARTEFACT_ALIVE;
            const uint8_t* rgb = !alive ? kDead : kSides[h->owner & 1];
            picture.Plot(h->x, h->y, rgb, std::max(2, int(h->radius * scale)));
            if (!alive) continue;
            for (int k = 1; k <= 4; ++k) {
                const float reach = h->radius * 2.0f * float(k) / 4.0f;
                picture.Plot(h->x + reach * aiMath_Cos(h->facing), h->y + reach * aiMath_Sin(h->facing), kStroke, 0);
            }
        }
        for (uint32_t i = 0; i < ai_kernel.missileCount && i < uint32_t(kAIMaxMissiles); ++i)
            picture.Plot(ai_kernel.missiles[i].x, ai_kernel.missiles[i].y, kWhite, 1);
        if (options.scene->mark) options.scene->mark(picture);
        char name[64];
        snprintf(name, sizeof name, "/tick_%05u.png", ai_kernel.tick);
        const std::string path = std::string(options.png) + name;
        if (!png_WriteRgba(path.c_str(), picture.pixels.data(), Picture::kSide, Picture::kSide, Picture::kSide)) {
            fprintf(stderr, "glentool ai scene: cannot write %s\n", path.c_str());
            return false;
        }
        return true;
    }

    // The square drawn: the humans' first places and the point asked for,
    // with a margin, at least 8 map units across.
    void Frame() {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        auto take = [&](float x, float y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y);
            x1 = std::max(x1, x), y1 = std::max(y1, y);
        };
        for (const CAIHuman* h : humans) take(h->x, h->y);
        if (options.asked.hasTo) take(options.asked.to[0], options.asked.to[1]);
        if (x0 > x1) x0 = y0 = x1 = y1 = 128.0f;
        const float across = std::max({x1 - x0, y1 - y0, 4.0f}) + 4.0f;
        left = (x0 + x1) * 0.5f - across * 0.5f;
        top = (y0 + y1) * 0.5f - across * 0.5f;
        scale = 480.0f / across;
        framed = true;
    }

    SceneOptions options;
    std::vector<CAIHuman*> humans;
    std::vector<float> health;
    std::vector<uint32_t> condition;
    std::vector<MissileKey> missiles;
    std::vector<std::string> events;
    std::vector<std::string> frames;
    size_t calls = 0;
    bool framed = false;
    float left = 0.0f, top = 0.0f, scale = 1.0f;
};

// The character every human of a --3d run is drawn as.
constexpr const char* kSceneCharacter = "swordsman";
constexpr uint32_t kKernelHeapWith3D = 1u << 25;

bool TuningHere() {
    for (const char* name : {"CorvelAI\\Data\\AIStat.txt", "CorvelAI\\Data\\AIStat.tas"}) {
        CFile f;
        f.SetWarnOnly(1);
        if (f.Name(name) && f.Exists()) return true;
    }
    return false;
}

}  // namespace

int glentool_AiScene(int argc, char** argv) {
    SceneOptions o;
    if (!ParseScene(argc, argv, &o)) {
        Usage();
        return 2;
    }
    if (!TuningHere()) {
        fprintf(stderr, "glentool ai scene: no tuning values here (run it in a data folder)\n");
        return 1;
    }
    if (o.png) {
        std::error_code error;
        std::filesystem::create_directories(o.png, error);
        if (error) {
            fprintf(stderr, "glentool ai scene: cannot make %s\n", o.png);
            return 1;
        }
    }
    AIBattleConfig config;
    config.seed = o.seed;
    config.shippedTuning = true;
    if (o.threeD) {
        config.characters3D = kSceneCharacter;
        // The model lists and texture pools live in the kernel's heap too.
        config.kernelHeapSize = kKernelHeapWith3D;
    }
    CAIBattleHarness harness(config);
    // The archive opens in the harness's kernel, and closes before it goes.
    struct Objects {
        bool open = false;
        ~Objects() {
            if (open) glentool_CloseObjects();
        }
    } objects;
    if (o.threeD && !(objects.open = glentool_OpenObjects("ai scene"))) return 1;
    SceneRunner runner(o);
    return runner.Run(harness);
}
