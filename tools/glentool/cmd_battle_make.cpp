// cmd_battle_make.cpp -- "glentool battle make DESC FILE": a battle set-up
// game file written from a small text description
// (battle/battle_description.h for its form).
//
// DESC is any file; FILE is a lower-case name, in a folder of its own or
// here, as the game looks it up.  A description with a stronghold is made
// in a data folder: the stronghold's pieces come from its definition.  In a
// data folder the battle's own set-up is tried on the file first, so that a
// file the battle would refuse (no dry spot for the stronghold, an army
// off the map) is refused here, with its line, and never written.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_policy.h"
#include "battle/ai_setup.h"
#include "battle/battle_state.h"
#include "engine3d/gl_dispatch.h"
#include "platform/display/display.h"

#include "ai/runtime/ai_stronghold.h"
#include "battle/battle_description.h"
#include "game/boot.h"
#include "game/program.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/program_start.h"

namespace {

// The game names files as lower-cased program paths; the tool moves into
// the file's folder and names the file there.
bool EnterFolderOf(const char* hostPath, std::string* name) {
    const std::string path = hostPath;
    const size_t slash = path.rfind('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name->empty() || *name == "." || *name == "..") {
        fprintf(stderr, "glentool battle: \"%s\" names no file\n", hostPath);
        return false;
    }
    for (char c : *name) {
        if (std::isupper(static_cast<unsigned char>(c)) || c == '\\' || c == ':') {
            fprintf(stderr, "glentool battle: \"%s\": game file names are lower case, as the game looks them up\n",
                    name->c_str());
            return false;
        }
    }
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        if (chdir(folder.c_str()) != 0) {
            fprintf(stderr, "glentool battle: no folder \"%s\"\n", folder.c_str());
            return false;
        }
    }
    return true;
}

// The trial file of the run with this process id.
std::string TrialName(pid_t pid) { return "battlemake." + std::to_string(long(pid)) + ".trial"; }

// This run's trial file while it stands, for a signal that ends the run.
char sTrial[64] = "";

void RemoveTrialAndDie(int signal) {
    if (sTrial[0]) unlink(sTrial);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void RemoveTrialOnSignals() {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(s, RemoveTrialAndDie);
}

// A run killed outright (SIGKILL) can remove nothing: the next run in the
// folder removes the trial files of runs no longer alive.
void SweepDeadTrials() {
    DIR* here = opendir(".");
    if (!here) return;
    while (const dirent* entry = readdir(here)) {
        long pid = 0;
        char end[8] = "";
        if (sscanf(entry->d_name, "battlemake.%ld.%7s", &pid, end) != 2 || strcmp(end, "trial") != 0 || pid <= 0 ||
            TrialName(pid_t(pid)) != entry->d_name)
            continue;
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) unlink(entry->d_name);
    }
    closedir(here);
}

// The set-up's refusal of the game file `file` of this data folder, tried in
// a child process (a refusal ends the process that meets it): its message,
// or "" when the set-up takes the file.
std::string TrySetUp(const char* file, bool booted) {
    int out[2];
    if (pipe(out) != 0) return "";
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return "";
    }
    if (child == 0) {
        close(out[0]);
        if (dup2(out[1], 2) < 0 || !freopen("/dev/null", "w", stdout)) _exit(127);
        if (booted) {
            gPixelFormat = 1;
            if (display_StartHeadless(800, 600) != 1) _exit(127);
        } else if (!glentool_StartHeadlessImage("battle make", false)) {
            _exit(127);
        }
        gl_UseLibrary();
        battle_Start3D();
        aiPolicy_CreateFile(kPolicyBattleSeed);
        aiSetup_ReadGameFile(file);
        _exit(0);
    }
    close(out[1]);
    std::string said;
    char buffer[512];
    // Read to the end whatever it says, keeping the first 64 KB: a child
    // left writing into a full pipe would never be waited for.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        if (said.size() < 65536) said.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    // The fatal line ("Error: ...") says why; anything else, that it failed.
    const size_t at = said.find("Error: ");
    if (at == std::string::npos) return "the battle's set-up failed on it";
    const size_t end = said.find('\n', at);
    return said.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

// The description's line that a set-up refusal is about: an army's by its
// place, the site's, or else the centre's, round which everything is placed.
int LineOf(const BattleDescription& d, const std::string& refusal) {
    if (refusal.find("Army at (") != std::string::npos)
        for (const BattleDescSide& s : d.sides) {
            char place[64];
            snprintf(place, sizeof place, "(%.3f, %.3f)", double(s.armyX), double(s.armyZ));
            if (refusal.find(place) != std::string::npos) return s.armyLine;
        }
    if (d.siteLine && (refusal.find("tronghold") != std::string::npos || refusal.find("illage") != std::string::npos ||
                       refusal.find("dry spot") != std::string::npos))
        return d.siteLine;
    return d.centreLine;
}

}  // namespace

int glentool_BattleMake(int argc, char** argv) {
    if (argc != 2) return -1;
    std::vector<uint8_t> bytes;
    if (!glentool_ReadHost(argv[0], &bytes)) {
        fprintf(stderr, "glentool battle make: cannot read \"%s\"\n", argv[0]);
        return 1;
    }
    BattleDescription description;
    std::string error;
    if (!battleDesc_Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &description, &error)) {
        fprintf(stderr, "glentool battle make: %s: %s\n", argv[0], error.c_str());
        return 1;
    }
    kernel_Create();
    boot_RegisterAll();
    if (description.site == BATTLE_SITE_STRONGHOLD) {
        if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
            fprintf(stderr, "glentool battle make: a stronghold's pieces come from the data folder; run it in one\n");
            return 1;
        }
        dad_Init();
        dad_OpenArchive();
        boot_Startup();
    }
    if (description.site == BATTLE_SITE_STRONGHOLD) {
        // A type with no pieces cannot be placed; the pieces are actors.
        const StrongholdType& type = gStrongholdTypes[description.stronghold];
        if (type.placementCount <= 0 || !type.placements) {
            fprintf(stderr, "glentool battle make: %s: line %d: stronghold type %d has no pieces to place\n", argv[0],
                    description.siteLine, int(description.stronghold));
            return 1;
        }
        if (!battleDesc_FitsTables(description, type.placementCount, &error)) {
            fprintf(stderr, "glentool battle make: %s: %s\n", argv[0], error.c_str());
            return 1;
        }
    }
    if (glentool_HostFileExists("DAD.IO") || glentool_HostFileExists("dad.io")) {
        if (!program_CheckDataFolder(&error)) {
            fprintf(stderr, "glentool battle make: %s\n", error.c_str());
            return 1;
        }
        SweepDeadTrials();
        // A file of this run's own: runs side by side in one folder never
        // try each other's descriptions.
        const std::string trial = TrialName(getpid());
        snprintf(sTrial, sizeof sTrial, "%s", trial.c_str());
        RemoveTrialOnSignals();
        gameFile_OpenWrite(trial.c_str(), "Battle");
        battleDesc_WriteBlocks(description);
        gameFile_Close();
        const std::string refusal = TrySetUp(trial.c_str(), description.site == BATTLE_SITE_STRONGHOLD);
        std::remove(trial.c_str());
        sTrial[0] = 0;
        if (!refusal.empty()) {
            fprintf(stderr, "glentool battle make: %s: line %d: the battle would refuse it: %s\n", argv[0],
                    LineOf(description, refusal), refusal.c_str());
            return 1;
        }
    }
    std::string name;
    if (!EnterFolderOf(argv[1], &name)) return 1;
    // Written beside it and renamed when whole, so that no half-written
    // file ever stands under the name.
    const std::string part = name + ".part";
    // A folder that takes no writing is said of the file asked for, with
    // the system's reason: the side file's name means nothing to the user.
    if (FILE* probe = fopen(part.c_str(), "wb")) {
        fclose(probe);
    } else {
        fprintf(stderr, "glentool battle make: cannot write \"%s\": %s\n", argv[1], strerror(errno));
        return 1;
    }
    gameFile_OpenWrite(part.c_str(), "Battle");
    battleDesc_WriteBlocks(description);
    gameFile_Close();
    if (std::rename(part.c_str(), name.c_str()) != 0) {
        const int reason = errno;
        std::remove(part.c_str());
        fprintf(stderr, "glentool battle make: cannot write \"%s\": %s\n", argv[1], strerror(reason));
        return 1;
    }
    return 0;
}
