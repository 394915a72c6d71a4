// cmd_strat_days.cpp -- "glentool strat days N [--campaign 2] [--seed S]
// [--load SLOT] [--save-at DAY SLOT] [--hashes] [--location NAME] [--png OUT]
// [--pages] [--summary]": a new campaign from the data folder here, stepped
// N days as the running game steps it (the calendar a day on, then the
// daily step), with the world's invariants checked after each day.  --seed
// S seeds the C library generator with S once the campaign is made, so the
// world takes a course of its own as a player's choices would turn it;
// without it every run goes the one same way.
//
//   --load SLOT starts from save slot SLOT (0-9) as the load page does, no
//       new campaign made first, and runs N days on from the saved day
//       (not with --campaign or --seed: the slot holds both);
//   --save-at DAY SLOT saves into slot SLOT after day DAY as the save page
//       does, through the game's own save ("savedata/games" here);
//   --hashes prints "hash", the day and the world's hash in hexadecimal
//       after each day, the days counted from the campaign's first day in
//       a loaded game too, so that a loaded game's lines can be laid beside
//       the straight run's;
//
//   one line per day, summed over every location:
//       day year population births deaths immigrants emigrants food money
//       spoilage plague (the locations with one) locations trained (agents)
//       founded (locations) caravans abandoned (locations given up)
//   with --location, after each day's line the stores of that location
//   (goods 0 to 44, money, food) and its jobs, bakers' recipe and
//   armourers' product, and at the end its forecast's shortages;
//   with --png, the campaign map after the N days, founded locations marked;
//   with --pages, after each day's line every page the day posted for the
//       player as its screen shows it: "page", the day, category, kind,
//       subtitle, the button set's labels joined by "/", the answer the
//       day's fixed policy gave, and the text;
//   with --summary, in place of the day lines: "reached" and the days run
//       after each day that kept every invariant, "people", the year and the
//       people in locations after each whole year, then "summary", the days
//       run, locations founded, clans destroyed, the clan holding most
//       locations with its locations and armies, and the slowest day's
//       milliseconds of processor time and number (times vary from run to
//       run; a busy machine stretches the clock on the wall, not these), and
//       "broken" with the first broken invariant when one broke;
//   status 1 as soon as an invariant breaks, with what broke on standard error.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/text_db.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr long kDaysAYear = 365;

int Usage() {
    fprintf(stderr, "usage: glentool strat days N [--campaign 2] [--seed S] [--load SLOT] [--save-at DAY SLOT]"
                    " [--hashes] [--location NAME] [--png OUT] [--pages] [--summary]\n");
    return 2;
}

void PrintTotals(const dayRun_Totals& t) {
    printf("%d\t%d\t%.3f\t%.4f\t%.4f\t%.4f\t%.4f\t%.2f\t%.2f\t%.3f\t%d\t%d\t%d\t%d\t%d\t%d\n", t.day, t.year,
           t.population, t.births, t.deaths, t.immigrants, t.emigrants, t.food, t.money, t.spoilage, t.plague,
           t.locations, t.trained, t.founded, t.caravans, t.abandoned);
}

// A page as the player reads it: the subtitle standard pages show above
// the text, and the labels of its buttons.
void PrintPage(long day, const dayRun_Page& page) {
    const int32_t c = page.category;
    const bool subtitled = page.kind > 0 && (c == 0 || c == 1 || c == 2 || c == 5 || c == 7);
    std::string labels;
    const char* texts[12];
    const int n = event_ButtonTexts(page.buttonSet, texts, 12);
    for (int i = 0; i < n; ++i) labels += (i ? "/" : "") + std::string(texts[i]);
    std::string text = page.text;
    for (char& ch : text)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    printf("page\t%ld\t%d\t%d\t%s\t%s\t%d\t%s\n", day, page.category, page.kind,
           subtitled ? textDb_Text(1019 + page.kind) : "", labels.c_str(), page.answer, text.c_str());
}

void PrintShortages(const loc_eco* l) {
    printf("shortage\tseries\tamount\tfirstDay\tcause\n");
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s)
        printf("shortage\t%d\t%.3f\t%d\t%d\n", s, double(l->shortages[s].amount), l->shortages[s].firstDay,
               l->shortages[s].cause);
}

// What follows each day whatever else is printed: the world's hash, and
// the save the command asked for.
struct AfterEachDay {
    bool hashes = false;
    long saveDay = -1;
    int saveSlot = -1;

    // False after saying why the save failed.
    bool operator()() const {
        const long day = dayRun_DaysRun();
        if (hashes) printf("hash\t%ld\t%016llx\n", day, static_cast<unsigned long long>(dayRun_WorldHash()));
        if (day != saveDay) return true;
        char stem[RM_SLOT_DESCRIPTION_SIZE];
        rm_SlotStem(saveSlot, stem);
        if (rm_SaveGame(stem, event_NewSlotDescription(saveSlot))) return true;
        fflush(stdout);
        fprintf(stderr, "glentool strat days: slot %d was not saved: %s\n", saveSlot, rm_SaveFailure());
        return false;
    }
};

// The processor time this process has had, in milliseconds.
double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The days with a line a year and one at the end, each day timed.
int Summary(long days, const AfterEachDay& after) {
    int founded = 0;
    long run = 0, slowestDay = 0;
    double slowest = 0.0;
    bool ok = true;
    dayRun_Fault fault;
    for (; run < days && ok; ++run) {
        dayRun_Totals totals;
        const double start = ProcessorMs();
        ok = dayRun_Day(&totals, &fault);
        const double ms = ProcessorMs() - start;
        if (ms > slowest) {
            slowest = ms;
            slowestDay = run + 1;
        }
        founded += totals.founded;
        if ((run + 1) % kDaysAYear == 0) printf("people\t%ld\t%.0f\n", (run + 1) / kDaysAYear, totals.population);
        // A fatal error ends the process without a word more: the days
        // done are on record first.
        if (ok) printf("reached\t%ld\n", run + 1);
        if (!after()) return 1;
        fflush(stdout);
    }
    const dayRun_ClanCensus clans = dayRun_CountClans();
    printf("summary\t%ld\t%d\t%d\t%d\t%d\t%d\t%.1f\t%ld\n", run, founded, clans.destroyed, clans.largest,
           clans.places, clans.armies, slowest, slowestDay);
    if (ok) return 0;
    printf("broken\t%s\n", dayRun_Describe(fault).c_str());
    fflush(stdout);
    fprintf(stderr, "glentool strat days: invariant broken: %s\n", dayRun_Describe(fault).c_str());
    return 1;
}

}  // namespace

int glentool_StratDays(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "days") != 0) return -1;
    if (argc < 2) return Usage();
    long days = 0;
    if (!glentool_ParseDays("strat days", argv[1], 1, &days)) return 2;
    const char* name = nullptr;
    const char* png = nullptr;
    int campaign = 0;
    bool pages = false, summary = false;
    long seed = -1;
    int load = -1;
    AfterEachDay after;
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--pages") == 0) {
            pages = true;
            continue;
        }
        if (strcmp(argv[i], "--hashes") == 0) {
            after.hashes = true;
            continue;
        }
        if (strcmp(argv[i], "--save-at") == 0) {
            if (i + 2 >= argc || !glentool_ParseLong(argv[i + 1], 1, 100 * kDaysAYear, &after.saveDay) ||
                !glentool_ParseInt(argv[i + 2], 0, RM_SAVE_SLOTS - 1, &after.saveSlot))
                return Usage();
            i += 2;
            continue;
        }
        if (strcmp(argv[i], "--summary") == 0) {
            summary = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (strcmp(argv[i], "--campaign") == 0) {
            if (strcmp(value, "1") != 0 && strcmp(value, "2") != 0) return Usage();
            campaign = value[0] == '2';
        } else if (strcmp(argv[i], "--seed") == 0) {
            if (!glentool_ParseLong(value, 0, 0xFFFFFFFFL, &seed)) return Usage();
        } else if (strcmp(argv[i], "--load") == 0) {
            if (!glentool_ParseInt(value, 0, RM_SAVE_SLOTS - 1, &load)) return Usage();
        } else if (strcmp(argv[i], "--location") == 0) {
            name = value;
        } else if (strcmp(argv[i], "--png") == 0) {
            png = value;
        } else {
            return Usage();
        }
        ++i;
    }
    bool campaignGiven = false;
    for (int i = 2; i < argc; ++i) campaignGiven |= strcmp(argv[i], "--campaign") == 0;
    if (load >= 0) {
        // The slot holds its campaign and its course.
        if (campaignGiven || seed >= 0) return Usage();
        if (!glentool_LoadSlot("strat days", load)) return 1;
        dayRun_TakeOverLoaded();
    } else {
        glentool_StartDayRun(campaign);
        if (seed >= 0) dayRun_SeedCourse(uint32_t(seed));
    }
    if (summary) return Summary(days, after);
    int serial = -1;
    if (name) {
        const loc_eco* l = dayRun_FindLocation(name);
        if (!l) {
            fprintf(stderr, "glentool strat days: no location is named \"%s\"\n", name);
            return 2;
        }
        serial = l->serial;
    }

    printf("day\tyear\tpopulation\tbirths\tdeaths\timmigrants\temigrants\tfood\tmoney\tspoilage\tplague"
           "\tlocations\ttrained\tfounded\tcaravans\tabandoned\n");
    if (name) printf("%s\n%s\n", dayRun_StoresHeader().c_str(), dayRun_JobsHeader().c_str());
    for (long d = 0; d < days; ++d) {
        dayRun_Totals totals;
        dayRun_Fault fault;
        const bool ok = dayRun_Day(&totals, &fault);
        PrintTotals(totals);
        if (name) {
            const loc_eco* l = dayRun_FindSerial(serial);
            printf("%s\n%s\n", dayRun_StoresLine(l).c_str(), dayRun_JobsLine(l).c_str());
        }
        if (pages)
            for (const dayRun_Page& page : dayRun_Pages()) PrintPage(d + 1, page);
        if (!after()) return 1;
        if (!ok) {
            fflush(stdout);
            fprintf(stderr, "glentool strat days: invariant broken: %s\n", dayRun_Describe(fault).c_str());
            return 1;
        }
    }
    if (name) PrintShortages(dayRun_FindSerial(serial));
    if (png && !glentool_DrawCampaignMap(png, "strat days", dayRun_StartLocations())) return 1;
    return 0;
}
