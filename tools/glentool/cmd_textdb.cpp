// cmd_textdb.cpp -- "glentool textdb dump [ID...]" lists texts of the
// database; "glentool textdb format ID FORM [NAME=VALUE...]" formats one
// message as the game would; "glentool strat calendar SECONDS..." walks the
// calendar from a campaign's start.
//
// The database is the archive's ("DAD.IO" of the current folder) when there
// is one, else the one the builder makes from data/textdb.txt; both go
// through the game's own loader.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/news.h"
#include "strategy/sim/text_db.h"
#include "tools/databuild/textdb_source.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"

#ifndef GLEN_DEFAULT_DATA_SOURCE
// Used unless the build defines its own folder. Being relative, it is looked up from the current
// folder.
#define GLEN_DEFAULT_DATA_SOURCE "data"
#endif

namespace {

// Fills the text database and must succeed before a text is looked up or counted. An archive in
// the current folder has precedence over the text source; only the builder's way can return false,
// with its error printed.
bool LoadDatabase() {
    kernel_Create();
    if (glentool_HostFileExists("DAD.IO") || glentool_HostFileExists("dad.io")) {
        dad_Init();
        dad_OpenArchive();
        textDb_Load();
        return true;
    }
    TextDbFiles files;
    std::string error;
    if (!textDbSource_BuildFile(std::string(GLEN_DEFAULT_DATA_SOURCE) + "/textdb.txt", &files, &error)) {
        fprintf(stderr, "glentool: %s\n", error.c_str());
        return false;
    }
    textDb_LoadBytes(files.pool.data(), uint32_t(files.pool.size()), files.offsets.data(),
                     uint32_t(files.offsets.size()));
    return true;
}

// Without ids it lists the whole database, otherwise the given ids in their order. Each id is
// checked when its turn comes, so the lines before a bad one have already been printed.
int Dump(int argc, char** argv) {
    if (!LoadDatabase()) return 1;
    auto line = [](int id) { printf("%d\t%s\n", id, textDbSource_Escape(textDb_Text(id)).c_str()); };
    if (argc == 0) {
        for (int id = 0; id < textDb_Count(); ++id) line(id);
        return 0;
    }
    for (int i = 0; i < argc; ++i) {
        int id;
        // The parser accepts the full int range and the limits are tested here, so a word that is
        // no number and a number out of range get the same message.
        if (!glentool_ParseInt(argv[i], INT_MIN, INT_MAX, &id) || id < 0 || id >= textDb_Count()) {
            fprintf(stderr, "glentool textdb dump: no text id \"%s\"\n", argv[i]);
            return 1;
        }
        line(id);
    }
    return 0;
}

// Puts each NAME=VALUE into the global gMessage, which the formatter then draws on. Syntax is
// checked before the database is loaded; the id can only be checked afterwards, when the number of
// texts is known.
int Format(int argc, char** argv) {
    int id, form;
    if (argc < 2 || !glentool_ParseInt(argv[0], INT_MIN, INT_MAX, &id) || !glentool_ParseInt(argv[1], INT_MIN, INT_MAX, &form)) {
        fprintf(stderr, "usage: glentool textdb format ID FORM [NAME=VALUE...]\n");
        return 2;
    }
    if (!LoadDatabase()) return 1;
    if (id < 0 || id >= textDb_Count()) {
        fprintf(stderr, "glentool textdb format: no text id %d\n", id);
        return 1;
    }
    std::string texts[2];  // kept alive for the text parameter
    loc_eco* places[2] = {};
    for (int i = 2; i < argc; ++i) {
        const char* eq = strchr(argv[i], '=');
        // Without an equals sign the whole word is the name and the value is empty, so a bare
        // "text" sets an empty text.
        std::string name = eq ? std::string(argv[i], size_t(eq - argv[i])) : std::string(argv[i]);
        const char* value = eq ? eq + 1 : "";
        int n = 0;
        // Every value is tried as a number, but the result matters only to the names that need
        // one: "text=12" stays a text, while "clan=abc" matches no branch and ends in the error.
        bool number = glentool_ParseInt(value, INT_MIN, INT_MAX, &n);
        // Makes a place that carries the given value, with filler for its other data. The slot k
        // keeps location and location2 apart, so both can be set for one message.
        auto place = [&](int k) {
            places[k] = new loc_eco(value, 0, 1, loc_Position{0, 0, 1}, 0, 0, loc_TradeExperience{}, nullptr);
            return places[k];
        };
        if (name == "location") gMessage.location = place(0);
        else if (name == "location2") gMessage.location2 = place(1);
        else if (name == "text") gMessage.text = (texts[0] = value).c_str();
        else if (number && name == "clan") gMessage.clan = n;
        else if (number && name == "clan2") gMessage.clan2 = n;
        else if (number && name == "leader") gMessage.leader = n;
        else if (number && name == "leader2") gMessage.leader2 = n;
        else if (number && name == "number") gMessage.number = n;
        else if (number && name == "territory") gMessage.territory = n;
        else {
            fprintf(stderr,
                    "glentool textdb format: \"%s\" is not one of clan=N clan2=N leader=N leader2=N "
                    "territory=N number=N location=TEXT location2=TEXT text=TEXT\n",
                    argv[i]);
            return 2;
        }
    }
    // A form that formats nothing is a warning, not an error: the result is still printed and the
    // status stays 0.
    if (!textDb_FormOf(form) || textDb_FormOf(form)->count < 0)
        fprintf(stderr, "glentool textdb format: form %d formats nothing; the buffer is empty\n", form);
    printf("%s\n", textDbSource_Escape(textDb_Format(id, form)).c_str());
    return 0;
}

// The numbers are steps, not absolute times: each one advances the same calendar from where the
// previous one left it. "86400 86400" prints two lines, the second for 172800 seconds after the
// start.
int Calendar(int argc, char** argv) {
    if (argc < 1) {
        fprintf(stderr, "usage: glentool strat calendar SECONDS...\n");
        return 2;
    }
    if (!LoadDatabase()) return 1;
    calendar_Init();
    for (int i = 0; i < argc; ++i) {
        char* end = nullptr;
        double seconds = strtod(argv[i], &end);
        // Refuses an empty word, trailing characters and values out of range. The range test is
        // written as a negation so that NaN, for which both comparisons are false, is refused too.
        if (!*argv[i] || *end || !(seconds >= -1e9 && seconds <= 1e12)) {
            fprintf(stderr, "glentool strat calendar: \"%s\" is not a number of seconds\n", argv[i]);
            return 2;
        }
        // The calendar takes a float, which holds whole seconds exactly only up to 16777216; a
        // step of 16777217 arrives as 16777216. Several smaller steps avoid that rounding of the
        // argument.
        calendar_Advance(float(seconds));
        // The date fields printed below are refreshed here, so this has to come after the advance
        // and before the state is read.
        calendar_UpdateDate();
        const calendar_State& c = gCalendar;
        // The day of the month is stored from 0, so one is added both for the number and for its
        // suffix: a stored 0 is printed as day 1.
        printf("%u %.3f %d %d%s %02d:%02d:%02d %d %d\n", unsigned(c.year), double(c.dayOfYear), c.month,
               c.dayOfMonth + 1, rm_OrdinalSuffix(c.dayOfMonth + 1), c.hour, c.minute, c.second, c.weekday,
               c.newDay);
    }
    return 0;
}

}  // namespace

// Drops the command word before passing on, so the ids or the message arguments start at argv[0].
int glentool_Textdb(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "dump") == 0) return Dump(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "format") == 0) return Format(argc - 1, argv + 1);
    fprintf(stderr, "usage: glentool textdb dump [ID...] | glentool textdb format ID FORM [NAME=VALUE...]\n");
    return 2;
}

// Three words are matched here and passed on without the command word. The remaining handlers are
// asked in turn and get the full argument list, so each must recognise its own word.
int glentool_Strat(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "calendar") == 0) return Calendar(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "shot") == 0) return glentool_StratShot(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "soak") == 0) return glentool_StratSoak(argc - 1, argv + 1);
    // A negative status means that the handler does not know the command, and the next one is
    // asked. Zero or more is the final exit status and ends the search, so a new handler must
    // return a negative value for words that are not its own.
    int status = glentool_StratCampaign(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratDays(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratRoute(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratTrade(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratMapImage(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratArmies(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratClans(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratDiplo(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratAgents(argc, argv);
    if (status >= 0) return status;
    status = glentool_StratBattle(argc, argv);
    if (status >= 0) return status;
    // Reached only when every handler has declined.
    fprintf(stderr, "usage: glentool strat calendar SECONDS...\n"
                    "       glentool strat map OUT.png [--campaign 2] [--known CLAN]\n"
                    "       glentool strat clans [--days N] [--campaign 2]\n"
                    "       glentool strat leaders [--stats FILE]\n"
                    "       glentool strat shot SCREEN OUT.png [--campaign 2] [-v5]\n"
                    "       glentool strat days N [--campaign 2] [--seed S] [--location NAME] [--summary]\n"
                    "       glentool strat soak [--seeds N] [--days D] [--jobs J]\n"
                    "       glentool strat route X0 Y0 X1 Y1 [--campaign 2] [--cost army|caravan|road|rough] [--points] [--png OUT]\n"
                    "       glentool strat trade DAYS [--location NAME]\n"
                    "       glentool strat mapimage OUT.png [--campaign 2] [--clan N] [--noshade] [--notint] [--nomarkers]\n"
                    "       glentool strat armies [--days N] [--campaign 2] [--png OUT]\n"
                    "       glentool strat battle [--campaign 2] [--mission 1|7|8] [--answer fight|resolve|retreat] [--seed N]\n"
                    "       glentool strat diplo P R [ACTION] [--answer 0|1] [--n N]\n"
                    "       glentool strat agents [--days N] [--campaign 2] [--scout X Y] [--spy LOCATION]\n"
                    "                             [--messenger LOCATION ACTION] [--png OUT]\n");
    return 2;
}
