// "glentool net run": two processes, each in a data folder of its own, fight
// one battle in lock-step over a loopback session.  Their world hashes agree
// on every tick and on every run with the same orders, their "results" agree
// but for whose human is local, garbage
// thrown at the host changes nothing, and a joiner killed mid-battle leaves
// the host to end the battle abandoned.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

const char kDuel[] =
    "drama battle\n"
    "time 12:00\n"
    "date 1 7 1300\n"
    "weather fine\n"
    "centre 136 247\n"
    "site none\n"
    "side \"Alba\" human\n"
    "  clan \"McAlba\"\n"
    "  army 135.925 246.97\n"
    "  soldiers 10 claymore targe leather\n"
    "side \"Bruce\" human\n"
    "  clan \"McBruce\"\n"
    "  army 136.075 247.03\n"
    "  soldiers 10 shortaxe none none\n";

ToolResult RunIn(const std::string& dir, const std::string& arguments) { return RunToolIn(dir, arguments); }

// Garbage once the host listens.
ToolResult Garbage(const std::string& port) {
    ToolResult thrown{};
    for (int attempt = 0; attempt < 40; ++attempt) {
        thrown = RunIn(".", "net garbage 127.0.0.1:" + port);
        if (thrown.status != 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return thrown;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The gamefile dump of a results file without its control lines.
std::string ResultsWithoutControl(const std::string& dir) {
    const ToolResult dump = RunIn(dir, "gamefile dump --fields results");
    std::string kept;
    size_t start = 0;
    while (start < dump.output.size()) {
        size_t end = dump.output.find('\n', start);
        if (end == std::string::npos) end = dump.output.size();
        const std::string line = dump.output.substr(start, end - start);
        if (!Has(line, "control =")) kept += line + "\n";
        start = end + 1;
    }
    return kept;
}

class NetRun : public BuiltDataTest {
protected:
    void SetUp() override {
        BuiltDataTest::SetUp();
        std::string error;
        for (const char* dir : {"a", "b"}) {
            std::filesystem::remove_all(dir);
            ASSERT_TRUE(testdata_DefaultDataInto(dir, &error)) << error;
            ASSERT_TRUE(Spit(std::string(dir) + "/duel.txt", kDuel));
            const ToolResult made = RunIn(dir, "battle make duel.txt duel");
            ASSERT_EQ(made.status, 0) << made.output;
        }
        ASSERT_TRUE(Spit("a/orders", "5 select 0\n6 order 1 136.07 247.03\n"));
        ASSERT_TRUE(Spit("b/orders", "3 select 1\n4 order 1 135.92 246.97\n"));
        // A port of this process's own, another for each test.
        static int tests = 0;
        port = std::to_string(20000 + (getpid() % 4000) * 5 + tests++);
    }
    // The joiner, tried again while the host is still starting to listen.
    ToolResult Join(const std::string& arguments) {
        ToolResult joined{};
        for (int attempt = 0; attempt < 20; ++attempt) {
            joined = RunIn("b", "net run --join 127.0.0.1:" + port + " " + arguments + " duel");
            if (joined.status != 1 || Has(joined.output, "ticks\t")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return joined;
    }
    std::string port;
};

TEST_F(NetRun, TwoMachinesFightOneBattleInStepAndGarbageChangesNothing) {
    ToolResult host;
    std::thread hostThread([&] {
        host = RunIn("a", "net run --host " + port + " --players 2 --orders orders --hash hashes duel");
    });
    const ToolResult before = Garbage(port);
    std::thread garbage([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Garbage(port);
    });
    const ToolResult joiner = Join("--orders orders --hash hashes");
    garbage.join();
    hostThread.join();

    ASSERT_EQ(host.status, 0) << host.output;
    ASSERT_EQ(joiner.status, 0) << joiner.output;
    EXPECT_TRUE(Has(host.output, "result\t1\n")) << host.output;
    EXPECT_TRUE(Has(host.output, "player\tBruce\twon")) << host.output;
    EXPECT_FALSE(Has(host.output, "out of step")) << host.output;
    const std::string hashes = Slurp("a/hashes");
    EXPECT_GT(hashes.size(), 100u);
    EXPECT_EQ(hashes, Slurp("b/hashes"));
    EXPECT_EQ(ResultsWithoutControl("a"), ResultsWithoutControl("b"));
    EXPECT_NE(Slurp("a/results"), Slurp("b/results"));  // each machine's own human is the local one
    EXPECT_TRUE(Has(before.output, "closed\t9/9")) << before.output;
    EXPECT_TRUE(Has(before.output, "a flood of 16 connections\t8 turned away")) << before.output;
}

TEST_F(NetRun, TheSameOrdersFightTheSameBattleOnEveryRun) {
    // Both machines give orders; whatever the timing of the two processes,
    // each order runs on the tick its file names, so two runs agree tick
    // for tick.
    std::string first;
    for (int run = 0; run < 2; ++run) {
        ToolResult host;
        std::thread hostThread([&] {
            host = RunIn("a", "net run --host " + port + " --players 2 --orders orders --hash hashes duel");
        });
        const ToolResult joiner = Join("--orders orders --hash hashes");
        hostThread.join();
        ASSERT_EQ(host.status, 0) << host.output;
        ASSERT_EQ(joiner.status, 0) << joiner.output;
        EXPECT_TRUE(Has(joiner.output, "result\t1\n")) << joiner.output;
        const std::string hashes = Slurp("a/hashes");
        EXPECT_GT(hashes.size(), 100u);
        EXPECT_EQ(hashes, Slurp("b/hashes")) << "run " << run;
        if (run == 0) first = hashes;
        EXPECT_EQ(hashes, first) << "run " << run;
    }
}

TEST_F(NetRun, AJoinerTwentySecondsLateJoinsABattleWithAComputerSide) {
    // Two human sides, one machine each, and a computer side beside them.
    std::string three = kDuel;
    three +=
        "side \"Carr\" computer\n"
        "  clan \"McCarr\"\n"
        "  army 136.2 247.2\n"
        "  soldiers 5 longbow none leather\n";
    for (const char* dir : {"a", "b"}) {
        ASSERT_TRUE(Spit(std::string(dir) + "/three.txt", three));
        const ToolResult made = RunIn(dir, "battle make three.txt duel");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    ToolResult host;
    std::thread hostThread([&] {
        host = RunIn("a", "net run --host " + port + " --players 2 --orders orders --hash hashes duel");
    });
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const ToolResult joiner = Join("--orders orders --hash hashes");
    hostThread.join();
    ASSERT_EQ(host.status, 0) << host.output;
    ASSERT_EQ(joiner.status, 0) << joiner.output;
    EXPECT_TRUE(Has(host.output, "player\tCarr\t")) << host.output;
    EXPECT_FALSE(Has(host.output, "result\t-2")) << host.output;  // fought out, not abandoned
    EXPECT_FALSE(Has(host.output, "out of step")) << host.output;
    EXPECT_GT(Slurp("a/hashes").size(), 100u);
    EXPECT_EQ(Slurp("a/hashes"), Slurp("b/hashes"));
}

TEST_F(NetRun, AKilledJoinerLeavesTheHostToEndTheBattleAbandoned) {
    // The armies stand far apart: without orders no one fights, so the
    // battle is still undecided however late the kill comes.
    std::string far = kDuel;
    far.replace(far.find("135.925 246.97"), 14, "133.500 244.500");
    far.replace(far.find("136.075 247.03"), 14, "138.500 249.500");
    for (const char* dir : {"a", "b"}) {
        ASSERT_TRUE(Spit(std::string(dir) + "/far.txt", far));
        const ToolResult made = RunIn(dir, "battle make far.txt duel");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    ToolResult host;
    std::thread hostThread([&] {
        host = RunIn("a", "net run --host " + port + " --players 2 --max-ticks 200000 duel");
    });
    // The joiner is killed once it ticks, long before the armies meet.
    const std::string join = "127.0.0.1:" + port;
    bool killed = false;
    for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
        const pid_t joiner = fork();
        ASSERT_GE(joiner, 0);
        if (joiner == 0) {
            if (chdir("b") != 0) _exit(127);
            execl(GLENTOOL_PATH, GLENTOOL_PATH, "net", "run", "--join", join.c_str(), "--max-ticks", "200000", "--hash",
                  "hashes", "duel", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        for (int i = 0; i < 600 && !killed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (waitpid(joiner, &status, WNOHANG) == joiner) break;  // not yet listening: again
            if (Slurp("b/hashes").size() > 100) {
                kill(joiner, SIGKILL);
                waitpid(joiner, &status, 0);
                killed = true;
            }
        }
        if (!killed) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(killed);
    hostThread.join();
    ASSERT_EQ(host.status, 0) << host.output;
    EXPECT_TRUE(Has(host.output, "result\t-2\n")) << host.output;
    EXPECT_TRUE(Has(host.output, "gone\t1")) << host.output;
    EXPECT_FALSE(Slurp("a/results").empty());
}

}  // namespace
