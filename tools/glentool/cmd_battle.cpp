// cmd_battle.cpp -- "glentool battle": the battle's world clock and music
// run on an empty battle world, and the battle site placed on the AI map.
//
//   battle clock --date D M Y --time H M [--weather W1..W12] [--rate R]
//                --ticks N [--every K] [--outcome S@T]
//       runs N battle ticks (clock, AI tick, music, lighting step) with a
//       human and a computer side, the human's outcome set to S (1 lost, 4
//       won) at tick T; prints a line at tick 0, every K ticks and at the
//       end: tick, date, time, season, day phase, the lighting's minutes
//       since the line before, the five weather strengths and the music
//       index last asked for; then the music calls made
//   battle site ...: cmd_battle_site.cpp
//   battle make ...: cmd_battle_make.cpp
//   battle run ...: cmd_battle_run.cpp
//   battle soak ...: cmd_battle_soak.cpp
//   battle frame ...: cmd_battle_frame.cpp
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "battle/battle_music.h"
#include "battle/world_clock.h"
#include "game/boot.h"
#include "kernel/kernel.h"
#include "platform/cdmusic/cd_music.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"

namespace {

// About eleven days of battle.
constexpr long kMaxTicks = 20000000;

// Prints the whole command's forms to stderr and returns 2, so a caller can end with "return
// Usage();" and hand that status straight back.
int Usage() {
    fprintf(stderr,
            "usage: glentool battle clock --date D M Y --time H M [--weather W1..W12] [--rate R]\n"
            "                             --ticks N [--every K] [--outcome S@T]\n"
            "       glentool battle site [--ground flat:H|test:SEED|terrain] --stronghold T | --village N\n"
            "                            [--centre X Z] OUT.png\n"
            "       glentool battle make DESC FILE\n"
            "       glentool battle run [--seed N] [--max-ticks N] [--type TICK:TEXT]... [--local-idle] [--speed]\n"
            "                           [--hash] FILE\n"
            "       glentool battle soak [--seeds N] [--from S] [--max-ticks N] [--jobs J] [--sizes A,B,...] [--only WORD]\n"
            "       glentool battle play [--seed N] [--frames N] [--input SCRIPT] [--print NAME]... FILE\n"
            "       glentool battle frame [--seed N] [--ticks N] [--time HH:MM] [--at X Y Z --look X Y Z]\n"
            "                             [--pick SX SY] [--frames N --every K] FILE OUT.png\n"
            "       glentool battle test N TIME WEATHER [--seed S] OUT | --showcase OUT\n"
            "       glentool battle fx [--weather fine|rain|snow|storm] [--fires N] [--frames N] [--frame-ms M] OUT.png\n");
    return 2;
}

// Filled by ParseClock and read by Clock. The have flags tell a value that was given from a
// default, since zero is a legal word for several of these fields.
struct ClockOptions {
    long date[3] = {};
    long time[2] = {};
    bool haveDate = false, haveTime = false;
    bool haveWeather = false;
    float weather[12] = {};
    bool haveRate = false;
    // This default is not handed to the clock: Clock calls worldClock_SetRate only when haveRate
    // is set, so without --rate the clock keeps the rate it has after its reset.
    float rate = 3.0f;
    // -1 marks a missing --ticks, because the parser accepts 0 and up. An explicit 0 is valid and
    // prints just the starting line.
    long ticks = -1;
    // 0 means no --every was given: lines are then printed for tick 0 and the last tick alone.
    long every = 0;
    bool haveOutcome = false;
    long outcome = 0, outcomeTick = 0;
};

// Walks the words once, with left counting those after the current option. An option with too few
// words after it fails its own test and falls through to the final else, so it is refused just
// like an unknown word. A repeated option overwrites the earlier value. On false the options may
// be half filled and must not be used.
bool ParseClock(int argc, char** argv, ClockOptions* o) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const int left = argc - i - 1;
        if (strcmp(a, "--date") == 0 && left >= 3) {
            // The clock itself refuses days and months out of range.
            for (int k = 0; k < 3; ++k)
                if (!glentool_ParseLong(argv[i + 1 + k], -100000, 100000, &o->date[k])) return false;
            o->haveDate = true;
            // Skips the three values; the loop's own increment then steps past the option word
            // itself.
            i += 3;
        } else if (strcmp(a, "--time") == 0 && left >= 2) {
            // These wide bounds are no check of the hour or minute; they do keep the values small
            // enough for Clock's casts to int32_t to lose nothing.
            for (int k = 0; k < 2; ++k)
                if (!glentool_ParseLong(argv[i + 1 + k], -100000, 100000, &o->time[k])) return false;
            o->haveTime = true;
            i += 2;
        } else if (strcmp(a, "--weather") == 0 && left >= 12) {
            for (int k = 0; k < 12; ++k)
                if (!glentool_ParseFloat(argv[i + 1 + k], &o->weather[k])) return false;
            o->haveWeather = true;
            i += 12;
        } else if (strcmp(a, "--rate") == 0 && left >= 1) {
            if (!glentool_ParseFloat(argv[++i], &o->rate) || o->rate < 0.0f || o->rate > 86400.0f) return false;
            o->haveRate = true;
        } else if (strcmp(a, "--ticks") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 0, kMaxTicks, &o->ticks)) return false;
        } else if (strcmp(a, "--every") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 1, kMaxTicks, &o->every)) return false;
        } else if (strcmp(a, "--outcome") == 0 && left >= 1) {
            const char* at = strchr(argv[++i], '@');
            // The '@' must be the second character, which limits the outcome to one digit: "4@200"
            // is outcome 4 at tick 200, while "14@200" is refused because its '@' comes third.
            if (!at || (argv[i][0] != '1' && argv[i][0] != '4') || at != argv[i] + 1) return false;
            // Ticks count from 1 in Clock's loop, so 0 is refused here. A tick beyond --ticks is
            // accepted but is not reached, and the outcome is then left alone.
            if (!glentool_ParseLong(at + 1, 1, kMaxTicks, &o->outcomeTick)) return false;
            o->outcome = argv[i][0] - '0';
            o->haveOutcome = true;
        } else {
            return false;
        }
    }
    return o->haveDate && o->haveTime && o->ticks >= 0;
}

const char* SeasonName(int32_t s) {
    static const char* const kNames[4] = {"winter", "spring", "summer", "autumn"};
    return s >= 0 && s < 4 ? kNames[s] : "?";
}

const char* PhaseName(int32_t p) {
    static const char* const kNames[4] = {"dawn", "day", "dusk", "night"};
    return p >= 0 && p < 4 ? kNames[p] : "?";
}

// Reads the clock without advancing it. The time of day is cut to whole seconds and split up: 3725
// gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, printed as 01:02:05.
void PrintLine(long tick, long lightMinutes) {
    int32_t d, m, y;
    worldClock_GetDate(&d, &m, &y);
    const int32_t seconds = static_cast<int32_t>(worldClock_GetTimeOfDay());
    printf("tick %ld  %d/%d/%d %02d:%02d:%02d  %s %s  light %ld  rain %.3f wind %.3f snow %.3f fog %.3f storm %.3f"
           "  music %d\n",
           tick, d, m, y, seconds / 3600, seconds / 60 % 60, seconds % 60, SeasonName(worldClock_GetSeason()),
           PhaseName(worldClock_GetDayPhase()), lightMinutes, double(worldClock_GetRain()),
           double(worldClock_GetWind()), double(worldClock_GetSnow()), double(worldClock_GetFog()),
           double(worldClock_GetStorm()), battle_CurrentMusic());
}

int Clock(int argc, char** argv) {
    ClockOptions o;
    if (!ParseClock(argc, argv, &o)) return Usage();
    kernel_Create();
    boot_RegisterAll();
    // The set-up's order: the music first, then the AI, then the clock.
    battle_MusicInit();
    aiRoot_Create(kAIRootDefaultSize);
    ai_Reset();
    worldClock_Reset();
    ai_SetTicksPerSecond(20);
    ai_SetGameType(AI_GAME_SINGLE);
    CAIPlayer* human = new CAIPlayer();
    CAIPlayer* computer = new CAIPlayer();
    human->SetControl(AI_CONTROL_LOCAL);
    computer->SetControl(AI_CONTROL_COMPUTER);
    // The values asked for go in after worldClock_Reset, so that the reset cannot replace them,
    // and before the first line is printed, so that tick 0 shows them.
    worldClock_SetTime(int32_t(o.time[0]), int32_t(o.time[1]));
    worldClock_SetDate(int32_t(o.date[0]), int32_t(o.date[1]), int32_t(o.date[2]));
    if (o.haveWeather) {
        // The order of this table is the meaning of W1 to W12: word k goes to entry k - 1, so W7
        // goes to worldClock_SetSnowValue. Reordering entries silently changes what existing
        // command lines do.
        void (*const setters[12])(float) = {
            worldClock_SetGeneralAngle, worldClock_SetGeneralRate, worldClock_SetRainAngle, worldClock_SetRainRate,
            worldClock_SetWindAngle,    worldClock_SetWindRate,    worldClock_SetSnowValue, worldClock_SetSnowRate,
            worldClock_SetFogAngle,     worldClock_SetFogRate,     worldClock_SetStormValue, worldClock_SetStormRate,
        };
        for (int k = 0; k < 12; ++k) setters[k](o.weather[k]);
    }
    if (o.haveRate) worldClock_SetRate(o.rate);

    long light = 0;
    PrintLine(0, light);
    for (long t = 1; t <= o.ticks; ++t) {
        // Set before the tick's own steps, so the AI and music of tick T already run with the
        // outcome in place. If the battle has been decided by then, that result stands.
        if (o.haveOutcome && t == o.outcomeTick && human->outcome == AI_OUTCOME_UNDECIDED)
            CAIPlayer::SetOutcome(human, int32_t(o.outcome));
        // The battle tick's order: clock, AI, music, lighting.
        worldClock_Advance();
        ai_Tick();
        battle_MusicTick();
        // Adds up the lighting's steps between printed lines; the sum is cleared after each print,
        // so a line covers just its own stretch.
        light += worldClock_TimeOfDayStep();
        // Testing o.every first avoids a remainder by zero. With --ticks 10 --every 4 the lines
        // are for ticks 0, 4, 8 and 10; a last tick that is also a multiple prints once.
        if ((o.every && t % o.every == 0) || t == o.ticks) {
            PrintLine(t, light);
            light = 0;
        }
    }
    const Tsndcd::Record& calls = gSndcd.Calls();
    // The number asked comes from playCalls, while the list below runs to keptCount; they are
    // separate counts in the record.
    printf("music: %d asked (", calls.playCalls);
    for (size_t i = 0; i < calls.keptCount; ++i) printf("%s%d", i ? " " : "", calls.kept[i]);
    printf("), %d idle calls\n", calls.idleCalls);
    return 0;
}

}  // namespace

// Picks the subcommand by its first word and passes on the words after it. A negative status from
// a subcommand means words of the wrong form and becomes the usage text with status 2; other
// values are returned unchanged. Clock differs in calling Usage itself.
int glentool_Battle(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "clock") == 0) return Clock(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "make") == 0) {
        const int status = glentool_BattleMake(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "run") == 0) {
        const int status = glentool_BattleRun(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "soak") == 0) {
        const int status = glentool_BattleSoak(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "test") == 0) {
        const int status = glentool_BattleTest(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "play") == 0) {
        const int status = glentool_BattlePlay(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "fx") == 0) {
        const int status = glentool_BattleFx(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "frame") == 0) {
        const int status = glentool_BattleFrame(argc - 1, argv + 1);
        // glentool_BattleFrame returns 2 for a bad word it has already reported, so that case
        // passes through here without the usage text being added.
        return status < 0 ? Usage() : status;
    }
    if (argc >= 1 && strcmp(argv[0], "site") == 0) {
        const int status = glentool_BattleSite(argc - 1, argv + 1);
        return status < 0 ? Usage() : status;
    }
    // Reached with no words at all or with an unknown subcommand.
    return Usage();
}
