// cmd_battle_soak.cpp -- "glentool battle soak [--seeds N] [--from S]
// [--max-ticks N] [--jobs J] [--sizes A,B,...] [--only WORD]": many whole
// battles fought headless, each in a child "glentool battle run", and a
// table of how long each took to be decided.
//
// In a data folder.  The battles are the built-in test battles (menu keys
// 1-7 and the showcase), the three shipped descriptions, and two-sided
// pitched battles generated at each size of soldiers a side (10, 50, 150
// and the most the tables take, unless --sizes names others).  Every one
// is fought on seeds S..S+N-1 (S is 1 unless --from gives it, so that
// seeds past the first hundred can be run in turns).  A row a fight: name,
// seed, ticks, result; then a line per battle with the least, mean and
// most ticks, and the number undecided.  A pastoral scene judges nobody defeated and ends only when
// the player leaves it: its fights read "pastoral" and it is listed apart,
// below the table, as "pastoral (ends when left)".  The status is 1 when
// any other fight was undecided at the cap, so a script can hold every
// battle to ending.  --only keeps the battles whose
// name holds WORD.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/world/ai_world.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"

namespace {

constexpr long kDefaultSoakTicks = 36000;

struct SoakBattle {
    std::string name;  // also the game file's name here
    std::vector<std::string> make;  // the glentool words that write it
};

struct Fight {
    const SoakBattle* battle;
    long seed;
    long ticks = 0;
    std::string result = "failed";
};

std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "glentool";
    path[n] = 0;
    return path;
}

// Runs glentool with the words, its standard output kept; the status of
// the child, or -1 when it could not run.
int RunChild(const std::string& self, const std::vector<std::string>& words, std::string* out) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self.c_str()));
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out->append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Field(const std::string& output, const char* key) {
    const std::string k = std::string("\n") + key + "\t";
    const std::string text = "\n" + output;
    const size_t at = text.find(k);
    if (at == std::string::npos) return "";
    const size_t from = at + k.size();
    return text.substr(from, text.find('\n', from) - from);
}

// A pitched battle of N soldiers a side in the shape of the shipped
// default: foot, spears and bows each side, the armies three cells apart.
std::string Generated(int n) {
    std::ostringstream d;
    d << "drama battle\ngame single\ntime 13:00\ndate 4 6 1267\nweather fine\ncentre 136 247\nsite none\n";
    const char* kinds[2][3] = {{"claymore targe leather", "longspear none leather", "crossbow none chainmail"},
                               {"broadsword targetshield leather", "shortaxe targe none", "longbow none leather"}};
    for (int s = 0; s < 2; ++s) {
        d << "side \"" << (s ? "Computer" : "User") << "\" " << (s ? "computer" : "human") << "\n";
        d << "  clan \"" << (s ? "McComputerControlled" : "McHuman") << "\"\n";
        d << "  army " << (s ? "136.094 247.016" : "135.906 246.984") << "\n";
        const int foot = n / 2, spears = n / 4, bows = n - foot - spears;
        const int counts[3] = {foot, spears, bows};
        for (int k = 0; k < 3; ++k)
            if (counts[k] > 0) d << "  soldiers " << counts[k] << " " << kinds[s][k] << "\n";
        d << "  leader \"" << (s ? "Donald" : "Fergus") << "\" claymore targe chainmail\n";
    }
    return d.str();
}

// A folder whose entries link to this folder's, but for what a run writes
// ("results", the policy file) and the other runs' folders.
bool LinkedFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code e;
    fs::remove_all(folder, e);
    if (!fs::create_directory(folder, e)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", e)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("soak-run", 0) == 0 || name == "results" || name == "aipolicy.bin") continue;
        fs::create_symlink(fs::path("..") / name, fs::path(folder) / name, e);
        if (e) return false;
    }
    return !e;
}

bool ParseSizes(const char* text, std::vector<int>* sizes) {
    sizes->clear();
    std::string s = text;
    size_t from = 0;
    while (from <= s.size()) {
        const size_t comma = s.find(',', from);
        const std::string word = s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        long n;
        if (!glentool_ParseLong(word.c_str(), 1, kAiMaxSoldiers / 2, &n)) return false;
        sizes->push_back(int(n));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return !sizes->empty();
}

}  // namespace

int glentool_BattleSoak(int argc, char** argv) {
    long seeds = 10, from = 1, maxTicks = kDefaultSoakTicks, jobs = 3;
    // The most a side can bring when two share the tables' soldiers.
    std::vector<int> sizes = {10, 50, 150, kAiMaxSoldiers / 2};
    const char* only = nullptr;
    for (int i = 0; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (strcmp(argv[i], "--seeds") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 1, 1000, &seeds)) return -1;
        } else if (strcmp(argv[i], "--from") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 0, 0x7FFFFFFF - 1000, &from)) return -1;
        } else if (strcmp(argv[i], "--max-ticks") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 1, 20L * 60 * 60 * 24, &maxTicks)) return -1;
        } else if (strcmp(argv[i], "--jobs") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 1, 64, &jobs)) return -1;
        } else if (strcmp(argv[i], "--sizes") == 0 && more) {
            if (!ParseSizes(argv[++i], &sizes)) {
                fprintf(stderr, "glentool battle soak: \"%s\" is no list of sizes (1 to %d a side)\n", argv[i],
                        kAiMaxSoldiers / 2);
                return 2;
            }
        } else if (strcmp(argv[i], "--only") == 0 && more) {
            only = argv[++i];
        } else {
            return -1;
        }
    }
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool battle soak: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    std::vector<SoakBattle> battles;
    for (int k = 1; k <= 7; ++k)
        battles.push_back({"soak-test" + std::to_string(k), {"battle", "test", std::to_string(k), "1", "1", "--seed",
                                                             "1", "soak-test" + std::to_string(k)}});
    battles.push_back({"soak-showcase", {"battle", "test", "--showcase", "soak-showcase"}});
    for (const char* shipped : {"default", "english", "ambush"})
        battles.push_back({std::string("soak-") + shipped,
                           {"battle", "make", std::string("corvelai/data/battle_") + shipped + ".txt",
                            std::string("soak-") + shipped}});
    for (int n : sizes) {
        const std::string name = "soak-side" + std::to_string(n);
        std::ofstream(name + ".txt", std::ios::binary) << Generated(n);
        battles.push_back({name, {"battle", "make", name + ".txt", name}});
    }
    if (only) {
        std::vector<SoakBattle> kept;
        for (const SoakBattle& b : battles)
            if (b.name.find(only) != std::string::npos) kept.push_back(b);
        battles.swap(kept);
    }

    const std::string self = SelfPath();
    std::vector<Fight> fights;
    for (const SoakBattle& b : battles) {
        std::string out;
        if (RunChild(self, b.make, &out) != 0) {
            fprintf(stderr, "glentool battle soak: %s could not be written\n", b.name.c_str());
            return 1;
        }
        for (long s = from; s < from + seeds; ++s) fights.push_back({&b, s});
    }

    // A few fights at once, each its own process and its own "results"
    // file: every run writes "results" here, so each child runs in a
    // folder of its own that links the data folder's files.
    std::vector<std::string> folders;
    for (long j = 0; j < jobs; ++j) {
        const std::string folder = "soak-run" + std::to_string(j);
        folders.push_back(folder);
        if (!LinkedFolder(folder)) {
            fprintf(stderr, "glentool battle soak: cannot make the folder \"%s\" here\n", folder.c_str());
            return 1;
        }
    }
    size_t next = 0;
    std::vector<std::pair<pid_t, size_t>> running;
    std::vector<int> pipes(size_t(jobs), -1);
    std::vector<std::string> outputs(fights.size());
    // Each slot runs one child at a time, read to its end before the next.
    auto start = [&](long slot, size_t f) {
        int ends[2];
        if (pipe(ends) != 0) return false;
        const pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            dup2(ends[1], 1);
            close(ends[0]);
            close(ends[1]);
            if (chdir(folders[size_t(slot)].c_str()) != 0) _exit(126);
            const std::string seed = std::to_string(fights[f].seed), cap = std::to_string(maxTicks);
            const std::string file = fights[f].battle->name;
            execl(self.c_str(), self.c_str(), "battle", "run", "--seed", seed.c_str(), "--max-ticks", cap.c_str(),
                  file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        pipes[size_t(slot)] = ends[0];
        running.push_back({pid, f});
        return true;
    };
    std::vector<long> slotOf(fights.size(), -1);
    for (long slot = 0; slot < jobs && next < fights.size(); ++slot, ++next) {
        slotOf[next] = slot;
        start(slot, next);
    }
    while (!running.empty()) {
        // Drain the oldest child's pipe to its end, then wait for it.
        const auto [pid, f] = running.front();
        running.erase(running.begin());
        const long slot = slotOf[f];
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipes[size_t(slot)], buffer, sizeof buffer)) > 0) outputs[f].append(buffer, size_t(n));
        close(pipes[size_t(slot)]);
        int status = 0;
        waitpid(pid, &status, 0);
        Fight& fight = fights[f];
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            fight.ticks = std::atol(Field(outputs[f], "ticks").c_str());
            fight.result = Field(outputs[f], "result");
            // Nothing ends a pastoral scene but the player leaving it.
            if (fight.result == "undecided" && Field(outputs[f], "drama") == "pastoral") fight.result = "pastoral";
        }
        printf("fight\t%s\t%ld\t%ld\t%s\n", fight.battle->name.c_str(), fight.seed, fight.ticks,
               fight.result.c_str());
        fflush(stdout);
        if (next < fights.size()) {
            slotOf[next] = slot;
            start(slot, next);
            ++next;
        }
    }
    std::error_code ignored;
    for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);

    bool allDecided = true;
    std::vector<std::string> pastoral;
    printf("battle\tfights\tleast\tmean\tmost\tundecided\n");
    for (const SoakBattle& b : battles) {
        long count = 0, least = -1, most = 0, sum = 0, undecided = 0, scenes = 0;
        for (const Fight& f : fights) {
            if (f.battle != &b) continue;
            if (f.result == "pastoral") {
                ++scenes;
                continue;
            }
            ++count;
            sum += f.ticks;
            least = least < 0 || f.ticks < least ? f.ticks : least;
            most = f.ticks > most ? f.ticks : most;
            if (f.result == "undecided" || f.result == "failed") ++undecided;
        }
        if (undecided) allDecided = false;
        if (scenes && !count) {
            pastoral.push_back(b.name);
            continue;
        }
        printf("%s\t%ld\t%ld\t%ld\t%ld\t%ld\n", b.name.c_str(), count, least < 0 ? 0 : least,
               count ? sum / count : 0, most, undecided);
    }
    for (const std::string& name : pastoral) printf("%s\tpastoral (ends when left)\n", name.c_str());
    return allDecided ? 0 : 1;
}
