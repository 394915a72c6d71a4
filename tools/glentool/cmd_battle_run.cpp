// cmd_battle_run.cpp -- "glentool battle run [--seed N] [--max-ticks N]
// [--type TICK:TEXT]... [--local-idle] [--speed] [--hash] FILE":
// a whole battle from a set-up game file, headless and without frames.
//
// In a data folder: the program boots as the game does, the 3D engine
// starts on the headless GL surface, the set-up reads FILE outside the
// battle state (so no 3D characters are made, and the AI's actions of
// humans without characters are settled at once rather than queued for
// frames that never come), and battle ticks run until the battle has a
// result or the cap is reached (undecided).  "results" is written here,
// beside FILE.  --seed N stands for every time-of-day seed of the battle,
// so the same file and seed fight the same battle.  --type TICK:TEXT
// (repeatable) types TEXT as the local player's line just before battle tick
// TICK (counted from 1, as --max-ticks counts them); a code it carries is
// confirmed on the battle's message line and printed as
// "event TICK cheat text=TEXT".
//
// Nobody commands a side in a headless run, so every side, the local one
// too, is run by the computer as a computer side is (its planner, goals and
// dramas) and the battle is the one a player would have fought against the
// computer; results and outcomes are still told from the local side.
// --local-idle leaves the local side to stand without orders instead.
// The lines printed: ticks, battle seconds, humans, fallen (the humans
// no longer alive at the end), result, drama, a line a player with its
// outcome, and a line a player with its humans fallen.  --speed adds, after the battle seconds,
// how many times faster than real time the ticks ran (the ticks alone, set-up
// and shutdown left out), by the clock and by the processor time this thread
// spent on them (what a core of its own would give, on a busy machine); it
// differs from run to run, so it is asked for.  --hash prints, after each
// tick, "hash TICK H": the world's hash the networked battle compares
// between machines, so that two builds (two compilers, two machines) can
// be run on one file and the first tick where they part found.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_cheat.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_actor.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/battle_commands.h"
#include "battle/battle_net.h"
#include "battle/battle_state.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/gl_dispatch.h"
#include "game/program.h"
#include "kernel/time_seed.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

// About a day of battle.
constexpr long kMostTicks = 20L * 60 * 60 * 24;
constexpr long kDefaultTicks = 20L * 60 * 30;

int32_t gSeed;
int32_t SeedSource() { return gSeed; }

struct TypedLine {
    long tick;
    std::string text;
};

// The tick being run, for the confirmations it brings.
long gRunTick;
void Confirm(const char* text) {
    strncpy(gBattleMessageLine, text, sizeof gBattleMessageLine - 1);
    gBattleMessageLine[sizeof gBattleMessageLine - 1] = 0;
    printf("event\t%ld\tcheat\ttext=%s\n", gRunTick, text);
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The humans of the battle, or only those no longer alive (they stay in
// the actor table when they fall), of every player or of one.
uint32_t CountHumans(bool fallenOnly = false, int32_t owner = -1) {
    const uint32_t human = aiClass_GetId("CAIHuman");
    uint32_t count = 0;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i)
        if (const CAIActor* a = ai_kernel.actors[i]; a && a->IsKindOf(human) &&
                                                     (!fallenOnly || a->Condition() != ARTEFACT_ALIVE) &&
                                                     (owner < 0 || a->owner == owner))
            ++count;
    return count;
}

// A plain lower-case name of a file here: the game looks its files up in
// lower case below the data folder, and writes "results" in this folder.
bool PlainNameHere(const char* name) {
    if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || (*c >= 'A' && *c <= 'Z')) return false;
    return true;
}

}  // namespace

int glentool_BattleRun(int argc, char** argv) {
    bool haveSeed = false;
    long seed = 0, maxTicks = kDefaultTicks;
    const char* file = nullptr;
    std::vector<TypedLine> typed;
    bool localIdle = false, speed = false, hash = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--local-idle") == 0) {
            localIdle = true;
        } else if (std::strcmp(argv[i], "--speed") == 0) {
            speed = true;
        } else if (std::strcmp(argv[i], "--hash") == 0) {
            hash = true;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            if (!glentool_ParseLong(argv[++i], 0, 0x7FFFFFFF, &seed)) {
                fprintf(stderr, "glentool battle run: \"%s\" is no seed (0 to 2147483647)\n", argv[i]);
                return 2;
            }
            haveSeed = true;
        } else if (std::strcmp(argv[i], "--max-ticks") == 0 && i + 1 < argc) {
            if (!glentool_ParseLong(argv[++i], 1, kMostTicks, &maxTicks)) {
                fprintf(stderr, "glentool battle run: \"%s\" is no tick count (1 to %ld)\n", argv[i], kMostTicks);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc) {
            const char* arg = argv[++i];
            const char* colon = std::strchr(arg, ':');
            TypedLine t;
            if (!colon || !glentool_ParseLong(std::string(arg, colon).c_str(), 1, kMostTicks, &t.tick)) {
                fprintf(stderr, "glentool battle run: \"%s\" is no TICK:TEXT (tick 1 to %ld)\n", arg, kMostTicks);
                return 2;
            }
            t.text = colon + 1;
            typed.push_back(t);
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return -1;
        }
    }
    if (!file) return -1;
    if (!PlainNameHere(file)) {
        fprintf(stderr, "glentool battle run: \"%s\": give the lower-case name of a file in the data folder here\n",
                file);
        return 1;
    }
    if (!glentool_HostFileExists(file)) {
        fprintf(stderr, "glentool battle run: no file \"%s\" here\n", file);
        return 1;
    }
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool battle run: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    // The AI's policy file and the results are written here: a folder that
    // takes no writing is said at once, not as a file that failed to open.
    std::string unwritable;
    if (!program_CheckDataFolder(&unwritable)) {
        fprintf(stderr, "glentool battle run: %s\n", unwritable.c_str());
        return 1;
    }
    if (haveSeed) {
        gSeed = int32_t(seed);
        timeSeed_SetSource(SeedSource);
    }
    if (!glentool_StartHeadlessImage("battle run", false)) return 1;
    gl_UseLibrary();
    battle_Start3D();
    aiPolicy_CreateFile(kPolicyBattleSeed);
    aiSetup_SetComputerForEverySide(!localIdle);
    aiSetup_ReadGameFile(file);
    aiSetup_SetComputerForEverySide(false);
    anim_LoadTimings();

    const uint32_t humans = CountHumans();
    long ticks = 0;
    ai_SetCheatLine(Confirm);
    const auto started = std::chrono::steady_clock::now();
    const double startedCpu = ThreadSeconds();
    while (ai_GetGameResult() == 0 && ticks < maxTicks) {
        gRunTick = ticks + 1;
        for (const TypedLine& t : typed)
            if (t.tick == gRunTick) ai_SetCheatText(t.text.c_str(), ai_GetHumanPlayer());
        battle_Tick();
        ++ticks;
        if (hash) printf("hash\t%ld\t%08X\n", ticks, battleNet_WorldHash());
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double spentCpu = ThreadSeconds() - startedCpu;
    ai_SetCheatLine(nullptr);
    const int32_t result = ai_GetGameResult();
    printf("ticks\t%ld\n", ticks);
    printf("battle seconds\t%.2f\n", double(ticks) / 20.0);
    if (speed) {
        const double seconds = double(ticks) / 20.0;
        printf("speed\t%.0fx real time\t%.0fx by processor time\n", spent.count() > 0.0 ? seconds / spent.count() : 0.0,
               spentCpu > 0.0 ? seconds / spentCpu : 0.0);
    }
    printf("humans\t%u\n", humans);
    printf("fallen\t%u\n", CountHumans(true));
    printf("result\t%s\n", result == 0 ? "undecided" : std::to_string(result).c_str());
    // A pastoral battle judges nobody defeated: it is a scene that ends when
    // the player leaves it, and a soak tells it apart by this line.
    static const char* const kDramas[] = {"none", "battle", "siege", "pastoral", "covert", "ambush"};
    const int32_t drama = ai_GetDrama();
    printf("drama\t%s\n", drama >= 0 && drama <= 5 ? kDramas[drama] : "unknown");
    for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) {
        const CAIPlayer* player = ai_kernel.players[i];
        if (!player) continue;
        printf("player\t%s\t%s\n", player->name ? player->name : "", aiPlayer_OutcomeName(player->outcome));
    }
    for (uint32_t i = 0; i < ai_kernel.playerCount; ++i)
        if (const CAIPlayer* player = ai_kernel.players[i])
            printf("fallen of\t%s\t%u\n", player->name ? player->name : "", CountHumans(true, int32_t(i)));
    battle_Stop3D();
    aiSetup_WriteResults();
    timeSeed_SetSource(nullptr);
    return 0;
}
