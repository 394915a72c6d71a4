// cmd_fd_demo.cpp -- "glentool fd demo state|write|apply": the demo
// campaign's records as a new campaign starts them, the battle file a demo
// button writes ("dummy" here), and what each "Results" file given changes
// in fresh records, applied in turn.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/fd_demo.h"
#include "game/boot.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

// Returns 2 so that each verb can end with "return Usage()". Status 2 therefore means a badly
// formed command line, while Apply answers 1 for a file name it cannot use.
int Usage() {
    fprintf(stderr, "usage: glentool fd demo state\n"
                    "       glentool fd demo write raid|spy|skirmish\n"
                    "       glentool fd demo apply RESULTS...\n");
    return 2;
}

// The attribute has the compiler check the arguments against the format string, which is why
// callers cast to int and double. The text is cut at 1023 characters, because vsnprintf keeps the
// last byte of the buffer for the NUL.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Every value of the records, one line each, always the same lines in the
// same order so that two states compare line by line.
std::vector<std::string> StateLines() {
    std::vector<std::string> lines;
    const fd_CampaignFlags& f = gFdCampaign;
    const struct {
        const char* name;
        int32_t value;
    } flags[] = {{"skirmish unlocked", f.skirmishUnlocked},   {"raid leader lost", f.raidLeaderLost},
                 {"skirmish won", f.skirmishWon},             {"skirmish lost with leader", f.skirmishLostWithLeader},
                 {"raid result", f.raidResult},               {"skirmish result", f.skirmishResult},
                 {"picker enabled", f.pickerEnabled}};
    for (const auto& flag : flags) lines.push_back(Format("flag\t%s\t%d", flag.name, int(flag.value)));
    // Apply compares these lines as text, so a change shows only if it survives the rounding:
    // burnt marks of 0.51 and 0.54 both print as 0.5 and count as equal.
    for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i)
        lines.push_back(Format("building\t%d\tvalue %d\tburnt %.1f", i, int(gDemoVillage.BuildingValue(i)),
                               double(gDemoVillage.BurntMark(i))));
    for (int j = 0; j < FD_VILLAGE_STORES; ++j) {
        std::string line = Format("store\t%d\ttype %d\tfigure %d\tcounts", j, int(gDemoVillage.StoreType(j)),
                                  int(gDemoVillage.StoreFigure(j)));
        for (int k = 0; k < FD_STORE_COUNTS; ++k) line += Format(" %d", int(gDemoVillage.StoreCount(j, k)));
        lines.push_back(line);
    }
    for (int a = 0; a < FD_DEMO_ARMIES; ++a) {
        const TCdemo_army& army = gDemoArmies[a];
        lines.push_back(Format("army\t%d\t\"%s\"\tleader \"%s\"\tfigure %d\tweapon %d\tshield %d\tarmour %d\trows %d", a,
                               army.ArmyName(), army.LeaderName(), int(army.LeaderFigure()), int(army.LeaderWeapon()),
                               int(army.LeaderShield()), int(army.LeaderArmour()), int(army.RowCount())));
        std::string qualities = Format("qualities\t%d\t", a);
        // The prefix already ends in a tab, so only the second and later qualities get a space
        // before them.
        for (int q = 0; q < FD_DEMO_QUALITIES; ++q) qualities += Format("%s%.6f", q ? " " : "", double(army.Quality(q)));
        lines.push_back(qualities);
        // Goes through all FD_DEMO_ROWS rows rather than stopping at RowCount(), so an army that
        // gains or loses rows still gives the same number of lines and Apply can pair them by
        // index.
        for (int r = 0; r < FD_DEMO_ROWS; ++r)
            lines.push_back(Format("row\t%d\t%d\tsoldiers %d\tweapon %d\tshield %d\tarmour %d", a, r, int(army.Soldiers(r)),
                                   int(army.Weapon(r)), int(army.Shield(r)), int(army.Armour(r))));
    }
    return lines;
}

// State, Write and Apply call this only once their arguments have passed, so a refused command
// line ends before the kernel is created.
void Start() {
    kernel_Create();
    boot_RegisterAll();
    fd_InitDemoArmies();
}

int State(int argc) {
    if (argc != 0) return Usage();
    Start();
    for (const std::string& line : StateLines()) printf("%s\n", line.c_str());
    return 0;
}

int Write(int argc, char** argv) {
    if (argc != 1) return Usage();
    // The word is turned into a function first and called after Start, so an unknown word gets the
    // usage text with nothing started or written.
    void (*writer)() = nullptr;
    if (strcmp(argv[0], "raid") == 0) writer = fd_WriteRaidSetup;
    else if (strcmp(argv[0], "spy") == 0) writer = fd_WriteSpySetup;
    else if (strcmp(argv[0], "skirmish") == 0) writer = fd_WriteSkirmishSetup;
    else return Usage();
    Start();
    gKernel->SetState(STATE_FRONTEND);
    writer();
    // The battle's start would close it.
    gameFile_Close();
    printf("dummy: the %s file\n", argv[0]);
    return 0;
}

// The program finds its files by lower-case name below the data folder.
bool PlainNameHere(const char* name) {
    // An empty name, the two folder names, path separators, drive colons and capitals are all
    // refused: "results" passes, "Results" fails at its R.
    if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || (*c >= 'A' && *c <= 'Z')) return false;
    return true;
}

int Apply(int argc, char** argv) {
    if (argc < 1) return Usage();
    // All names are checked before the first file is applied. With "apply a b" and b missing, the
    // command returns 1 without having touched the records for a.
    for (int i = 0; i < argc; ++i) {
        if (!PlainNameHere(argv[i])) {
            fprintf(stderr, "glentool fd demo apply: \"%s\": give the lower-case name of a file here\n", argv[i]);
            return 1;
        }
        if (!glentool_HostFileExists(argv[i])) {
            fprintf(stderr, "glentool fd demo apply: no file \"%s\" here\n", argv[i]);
            return 1;
        }
    }
    Start();
    for (int i = 0; i < argc; ++i) {
        // Taken afresh for each file, since the records are not reset in between: the second
        // file's "was" lines show what the first one left. The lines are copies in strings, so
        // they keep the old values while the records change.
        const std::vector<std::string> before = StateLines();
        const int read = fd_ApplyResults(argv[i]);
        const std::vector<std::string> after = StateLines();
        printf("%s: read as %s\n", argv[i],
               read == FD_RESULTS_SKIRMISH    ? "a skirmish"
               : read == FD_RESULTS_NETWORKED ? "a networked battle"
                                              : "a raid or a spy mission");
        int changed = 0;
        for (size_t k = 0; k < after.size(); ++k) {
            // Indexing both lists with k relies on StateLines giving the same count and order each
            // time; a line added there only under some condition would break this.
            if (before[k] == after[k]) continue;
            printf("  was %s\n  now %s\n", before[k].c_str(), after[k].c_str());
            ++changed;
        }
        if (!changed) printf("  nothing changed\n");
    }
    return 0;
}

}  // namespace

// Each verb gets the arguments after its own name, so argv[0] inside Write or Apply is the first
// operand.
int glentool_FdDemo(int argc, char** argv) {
    if (argc < 1) return Usage();
    if (strcmp(argv[0], "state") == 0) return State(argc - 1);
    if (strcmp(argv[0], "write") == 0) return Write(argc - 1, argv + 1);
    if (strcmp(argv[0], "apply") == 0) return Apply(argc - 1, argv + 1);
    return Usage();
}
