// cmd_strat_soak.cpp -- "glentool strat soak [--seeds N] [--days D]
// [--jobs J]": both campaigns run D days (3,650 unless said) on each seed
// 1..N, each run a child "glentool strat days D --seed S --summary" that
// checks every invariant and the census each day, J children at a time.
//
// In a data folder.  A row a run as it ends (the rows come in the order the
// runs end): "run", seed, campaign, days
// reached, status (ok, broken, or the child's exit), the people in
// locations after years 1, 4 and 10 ("-" before the run reached them),
// locations founded, clans destroyed, the clan holding most locations with
// its locations and armies, the slowest day's milliseconds of processor time and number, and the first
// broken invariant or the child's last words.  Then a summary line: runs,
// runs that broke, the slowest day of all.  Status 1 when any run broke.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"

namespace {

constexpr long kDefaultDays = 3650;

struct SoakRun {
    long seed;
    int campaign;  // 1 or 2
    std::string out;
    int status = -1;
};

std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "glentool";
    path[n] = 0;
    return path;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    std::istringstream in(line);
    while (std::getline(in, word, '\t')) words.push_back(word);
    return words;
}

// What one child's output says of its run.
struct SoakResult {
    std::string reached = "0";  // the last day that kept every invariant
    std::string people[3] = {"-", "-", "-"};
    std::string summary[8];  // days, founded, destroyed, clan, places, armies, ms, day
    bool summarised = false;
    std::string broken;
    std::string lastWords;
};

SoakResult Read(const std::string& out) {
    SoakResult r;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "reached" && w.size() == 2) {
            r.reached = w[1];
        } else if (w[0] == "people" && w.size() == 3) {
            const long year = std::atol(w[1].c_str());
            if (year == 1) r.people[0] = w[2];
            if (year == 4) r.people[1] = w[2];
            if (year == 10) r.people[2] = w[2];
        } else if (w[0] == "summary" && w.size() == 9) {
            for (int k = 0; k < 8; ++k) r.summary[k] = w[size_t(k) + 1];
            r.summarised = true;
        } else if (w[0] == "broken" && w.size() >= 2) {
            r.broken = line.substr(7);
        } else {
            r.lastWords = line;
        }
    }
    return r;
}

}  // namespace

int glentool_StratSoak(int argc, char** argv) {
    long seeds = 20, days = kDefaultDays, jobs = 2;
    for (int i = 0; i < argc; ++i) {
        const bool more = i + 1 < argc;
        bool ok = more;
        if (more && strcmp(argv[i], "--seeds") == 0) {
            ok = glentool_ParseLong(argv[++i], 1, 100000, &seeds);
        } else if (more && strcmp(argv[i], "--days") == 0) {
            ok = glentool_ParseLong(argv[++i], 1, 365L * 1000, &days);
        } else if (more && strcmp(argv[i], "--jobs") == 0) {
            ok = glentool_ParseLong(argv[++i], 1, 64, &jobs);
        } else {
            ok = false;
        }
        if (!ok) {
            fprintf(stderr, "usage: glentool strat soak [--seeds N] [--days D] [--jobs J]\n");
            return 2;
        }
    }
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool strat soak: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    std::vector<SoakRun> runs;
    for (long s = 1; s <= seeds; ++s)
        for (int campaign : {1, 2}) runs.push_back({s, campaign, ""});

    const std::string self = SelfPath();
    const std::string dayWord = std::to_string(days);
    struct Child {
        pid_t pid;
        int pipe;
        size_t run;
    };
    std::vector<Child> running;
    size_t next = 0;
    // A child writes its standard output and error into one pipe: a fatal
    // error's words end up with its rows.
    auto start = [&](size_t k) {
        int ends[2];
        if (pipe(ends) != 0) return false;
        const pid_t pid = fork();
        if (pid < 0) {
            close(ends[0]);
            close(ends[1]);
            return false;
        }
        if (pid == 0) {
            dup2(ends[1], 1);
            dup2(ends[1], 2);
            close(ends[0]);
            close(ends[1]);
            const std::string seed = std::to_string(runs[k].seed);
            execl(self.c_str(), self.c_str(), "strat", "days", dayWord.c_str(), "--seed", seed.c_str(), "--campaign",
                  runs[k].campaign == 2 ? "2" : "1", "--summary", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        running.push_back({pid, ends[0], k});
        return true;
    };
    printf("run\tseed\tcampaign\tdays\tstatus\tyear1\tyear4\tyear10\tfounded\tdestroyed\tlargest\tplaces\tarmies"
           "\tslowestMs\tslowestDay\tbroken\n");
    fflush(stdout);
    bool anyBroken = false;
    int brokenRuns = 0;
    double slowest = 0.0;
    while (next < runs.size() || !running.empty()) {
        while (long(running.size()) < jobs && next < runs.size()) {
            if (!start(next)) {
                fprintf(stderr, "glentool strat soak: cannot start a run\n");
                return 1;
            }
            ++next;
        }
        // Whichever child has written is read; the one whose pipe ends is
        // waited for and its row printed, so a long run holds no slot of
        // the short ones that finished after it started.
        std::vector<pollfd> fds;
        for (const Child& c : running) fds.push_back({c.pipe, POLLIN, 0});
        if (poll(fds.data(), nfds_t(fds.size()), -1) < 0) continue;
        size_t ended = running.size();
        for (size_t k = 0; k < fds.size() && ended == running.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(running[k].pipe, buffer, sizeof buffer);
            if (n > 0) runs[running[k].run].out.append(buffer, size_t(n));
            else ended = k;
        }
        if (ended == running.size()) continue;
        const Child c = running[ended];
        running.erase(running.begin() + long(ended));
        SoakRun& run = runs[c.run];
        close(c.pipe);
        int status = 0;
        waitpid(c.pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        const SoakResult r = Read(run.out);
        std::string word = run.status == 0 ? "ok" : run.status == 1 && !r.broken.empty() ? "broken"
                                                                                         : "exit " + std::to_string(run.status);
        const long reached = r.summarised ? std::atol(r.summary[0].c_str()) : std::atol(r.reached.c_str());
        if (run.status == 0 && reached != days) word = "short";
        const bool broke = word != "ok";
        anyBroken = anyBroken || broke;
        brokenRuns += broke ? 1 : 0;
        if (r.summarised) slowest = std::max(slowest, std::atof(r.summary[6].c_str()));
        std::string why = r.broken;
        if (broke && why.empty()) why = r.lastWords;
        for (char& ch : why)
            if (ch == '\t' || ch == '\n') ch = ' ';
        printf("run\t%ld\t%d\t%ld\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", run.seed, run.campaign, reached,
               word.c_str(), r.people[0].c_str(), r.people[1].c_str(), r.people[2].c_str(),
               r.summarised ? r.summary[1].c_str() : "-", r.summarised ? r.summary[2].c_str() : "-",
               r.summarised ? r.summary[3].c_str() : "-", r.summarised ? r.summary[4].c_str() : "-",
               r.summarised ? r.summary[5].c_str() : "-", r.summarised ? r.summary[6].c_str() : "-",
               r.summarised ? r.summary[7].c_str() : "-", why.c_str());
        fflush(stdout);
    }
    printf("soak\t%zu runs\t%d broken\tslowest day %.1f ms\n", runs.size(), brokenRuns, slowest);
    return anyBroken ? 1 : 0;
}
