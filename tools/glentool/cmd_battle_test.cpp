// cmd_battle_test.cpp -- "glentool battle test N TIME WEATHER [--seed S] OUT"
// and "glentool battle test --showcase OUT": a built-in test battle written
// as the game writes it when the menu is answered with keys N (1-7), TIME
// (1-4) and WEATHER (1-4), or with Escape.
//
// In a data folder: the writers read the model types, stronghold
// definitions and 3D objects the program boots with.  --seed S starts the
// AI's generator that the writers draw from; without it the generator is as
// the program boots it.  OUT is a lower-case file name here, as the game
// looks its files up ("glentool battle run OUT" fights it).
#include <cstdio>
#include <cstring>
#include <vector>

#include "ai/runtime/ai_math.h"
#include "battle/test_battles.h"
#include "kernel/game_file.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

bool PlainLowerName(const char* name) {
    if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || (*c >= 'A' && *c <= 'Z')) return false;
    return true;
}

bool Key(const char* what, const char* text, long most, long* value) {
    if (glentool_ParseLong(text, 1, most, value)) return true;
    fprintf(stderr, "glentool battle test: \"%s\" is no %s key (1 to %ld)\n", text, what, most);
    return false;
}

}  // namespace

int glentool_BattleTest(int argc, char** argv) {
    bool showcase = false, haveSeed = false;
    long seed = 0;
    std::vector<const char*> words;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--showcase") == 0) {
            showcase = true;
        } else if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            if (!glentool_ParseLong(argv[++i], 0, 0x7FFFFFFF, &seed)) {
                fprintf(stderr, "glentool battle test: \"%s\" is no seed (0 to 2147483647)\n", argv[i]);
                return 2;
            }
            haveSeed = true;
        } else if (argv[i][0] != '-' || argv[i][1] == '\0') {
            words.push_back(argv[i]);
        } else {
            return -1;
        }
    }
    if (words.size() != (showcase ? 1u : 4u)) return -1;
    TestBattleChoice choice = testBattle_DefaultChoice();
    if (!showcase) {
        long scenario, time, weather;
        if (!Key("scenario", words[0], kTestBattleScenarios, &scenario) || !Key("time of day", words[1], 4, &time) ||
            !Key("weather", words[2], 4, &weather))
            return 2;
        choice = testBattle_MenuValues(int32_t(scenario), int32_t(time), int32_t(weather));
    }
    const char* out = words.back();
    if (!PlainLowerName(out)) {
        fprintf(stderr, "glentool battle test: \"%s\": give a lower-case file name here, as the game looks it up\n",
                out);
        return 1;
    }
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool battle test: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    if (!glentool_StartHeadlessImage("battle test", false)) return 1;
    if (haveSeed) aiMath_SeedRandom(float(seed));
    testBattle_WriteChoice(choice, out);
    gameFile_Close();
    return 0;
}
