// "glentool net run": two processes, each in a data folder of its own, fight
// one battle in lock-step over a loopback session.  Their world hashes agree
// on every tick and on every run with the same orders, their "results" agree
// but for whose human is local, garbage
// thrown at the host changes nothing, and a machine that vanishes or freezes
// mid-battle does not win.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_net.h"
#include "battle/battle_net_start.h"
#include "platform/net/net_session.h"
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

// A machine of its own: glentool in the folder, its output in OUT there.
pid_t Spawn(const std::string& dir, const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(dir.c_str()) != 0) _exit(127);
    FILE* out = freopen("out", "w", stdout);
    if (!out || dup2(fileno(stdout), 2) < 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(GLENTOOL_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GLENTOOL_PATH, argv.data());
    _exit(127);
}

// Its status once it has ended within the time (-1: still running, then killed).
int Reap(pid_t pid, int seconds) {
    int status = 0;
    for (int i = 0; i < seconds * 10; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

TEST_F(NetRun, AMachineThatLeavesOrStopsAnsweringDoesNotWin) {
    // The armies stand far apart: without orders no one fights, so the
    // battle is still undecided however late the machine goes.  Each side
    // has a leader, whom no departure may cost his life.
    std::string far = kDuel;
    far.replace(far.find("135.925 246.97"), 14, "133.500 244.500");
    far.replace(far.find("136.075 247.03"), 14, "138.500 249.500");
    far.insert(far.find("side \"Bruce\""), "  leader \"Angus\" claymore targe leather\n");
    far += "  leader \"Robert\" shortaxe none none\n";
    for (const char* dir : {"a", "b"}) {
        ASSERT_TRUE(Spit(std::string(dir) + "/far.txt", far));
        const ToolResult made = RunIn(dir, "battle make far.txt duel");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    struct Case {
        const char* what;
        bool hostGoes;  // else the joiner
        int signal;     // SIGKILL: vanishes; SIGSTOP: freezes (woken once the other has ended)
    };
    const Case cases[] = {
        {"the joiner vanishes", false, SIGKILL},
        {"the joiner freezes", false, SIGSTOP},
        {"the host vanishes", true, SIGKILL},
        {"the host freezes", true, SIGSTOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static int round = 0;
        const std::string where = std::to_string(std::stoi(port) + 20000 + 7 * round++);
        for (const char* dir : {"a/out", "b/out", "b/hashes", "a/results", "b/results"}) std::filesystem::remove(dir);
        const pid_t host = Spawn("a", {"net", "run", "--host", where, "--players", "2", "--max-ticks", "200000",
                                       "--give-up", "2", "duel"});
        pid_t joiner = -1;
        // The joiner, once the host listens; it goes once it ticks, long before the armies meet.
        bool ticking = false;
        for (int attempt = 0; attempt < 20 && !ticking; ++attempt) {
            joiner = Spawn("b", {"net", "run", "--join", "127.0.0.1:" + where, "--max-ticks", "200000", "--give-up",
                                 "2", "--hash", "hashes", "duel"});
            int status = 0;
            for (int i = 0; i < 300 && !ticking; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (waitpid(joiner, &status, WNOHANG) == joiner) break;  // not yet listening: again
                ticking = Slurp("b/hashes").size() > 100;
            }
        }
        ASSERT_TRUE(ticking);
        const pid_t goes = c.hostGoes ? host : joiner;
        const pid_t stays = c.hostGoes ? joiner : host;
        kill(goes, c.signal);
        const int stayed = Reap(stays, 40);
        const std::string out = Slurp(c.hostGoes ? "b/out" : "a/out");
        const std::string results = ResultsWithoutControl(c.hostGoes ? "b" : "a");
        EXPECT_EQ(stayed, 0) << out;
        EXPECT_TRUE(Has(out, "result\t1\n")) << out;
        EXPECT_TRUE(Has(out, c.hostGoes ? "player\tBruce\twon" : "player\tAlba\twon")) << out;
        EXPECT_TRUE(Has(out, c.hostGoes ? "player\tAlba\tlost" : "player\tBruce\tlost")) << out;
        EXPECT_TRUE(Has(out, c.hostGoes ? "gone\t0" : "gone\t1")) << out;
        // The staying side's leader is alive and with his clan.
        EXPECT_TRUE(Has(results, c.hostGoes ? "name = \"Robert\"\n  clan = 1" : "name = \"Angus\"\n  clan = 0"))
            << results;
        if (c.signal == SIGSTOP) {
            // Woken, the machine given up on learns that it was the one
            // that stopped, and agrees: a host as well as a joiner.
            kill(goes, SIGCONT);
            EXPECT_EQ(Reap(goes, 40), 0);
            const std::string woke = Slurp(c.hostGoes ? "a/out" : "b/out");
            EXPECT_TRUE(Has(woke, c.hostGoes ? "player\tAlba\tlost" : "player\tBruce\tlost")) << woke;
            EXPECT_TRUE(Has(woke, c.hostGoes ? "player\tBruce\twon" : "player\tAlba\twon")) << woke;
            EXPECT_TRUE(Has(woke, c.hostGoes ? "gone\t0" : "gone\t1")) << woke;
        } else {
            Reap(goes, 5);
        }
    }
}

// Three human sides far apart, so that nobody fights within the test.
const char kTrio[] =
    "drama battle\n"
    "time 12:00\n"
    "date 1 7 1300\n"
    "weather fine\n"
    "centre 136 247\n"
    "site none\n"
    "side \"Alba\" human\n"
    "  clan \"McAlba\"\n"
    "  army 133.5 244.5\n"
    "  soldiers 5 claymore targe leather\n"
    "side \"Bruce\" human\n"
    "  clan \"McBruce\"\n"
    "  army 138.5 249.5\n"
    "  soldiers 5 shortaxe none none\n"
    "side \"Comyn\" human\n"
    "  clan \"McComyn\"\n"
    "  army 133.5 249.5\n"
    "  soldiers 5 mace none none\n";

// A machine of the test's own, joined through the session as the program's
// joiners are, offering the battle file's key.  Pumped while it waits.
struct Peer {
    NetSession session;
    std::vector<NetMessage> heard;
    bool Join(const std::string& port, const std::string& fileBytes) {
        char key[16];
        snprintf(key, sizeof key, "%08X", battleNet_FileHash(fileBytes));
        std::string error;
        for (int i = 0; i < 2000 && session.LocalId() == 0; ++i) {
            if (!session.IsOpen()) session.Join("127.0.0.1", uint16_t(std::stoi(port)), key, &error);
            Pump();
        }
        return session.LocalId() != 0;
    }
    void Pump() {
        session.Pump();
        for (NetMessage& m : session.Queue()) heard.push_back(std::move(m));
        session.Queue().clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Send(uint32_t to, const std::vector<uint8_t>& bytes) { session.Send(to, bytes.data(), bytes.size()); }
    static std::vector<uint8_t> Word(uint8_t mark, uint32_t value) {
        return {mark, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    }
    // Plays its side as a joiner does for `ticks` ticks (no orders, a hash
    // of its own); false when the battle did not get that far.
    int tick = 0;
    bool Play(int ticks) {
        // Its place's side: the sides are the battle's first players.
        const uint32_t player = session.Place() - 1;
        std::vector<uint8_t> index = Word(0, player);
        index.erase(index.begin());
        Send(kNetAllPlayers, index);
        // Every other machine's player index (or its role message, which
        // repeats it), then its own role message.
        std::vector<uint32_t> named;
        for (int i = 0; i < 6000 && named.size() < 2; ++i) {
            Pump();
            for (const NetMessage& m : heard)
                if (m.kind == NET_MESSAGE && m.data.size() == 4 &&
                    std::find(named.begin(), named.end(), m.sender) == named.end())
                    named.push_back(m.sender);
        }
        if (named.size() < 2) return false;
        Send(kNetAllPlayers, index);
        heard.clear();
        Send(kNetServerPlayer, Word('I', 0));
        return PlayOn(ticks, false);
    }
    // Plays on to `ticks`, its hashes all for tick 0 when stale; false when
    // the battle did not get that far.
    bool PlayOn(int ticks, bool stale) {
        for (int i = 0; i < 20000 && tick < ticks && session.IsOpen(); ++i) {
            Pump();
            for (const NetMessage& m : heard) {
                if (m.kind != NET_MESSAGE || m.sender != kNetServerPlayer || m.data.size() != 1) continue;
                std::vector<uint8_t> hash = Word('H', stale ? 0 : uint32_t(tick));
                hash.insert(hash.end(), 4, 0);
                Send(kNetServerPlayer, hash);
                Send(kNetServerPlayer, Word('I', uint32_t(++tick)));
            }
            heard.clear();
        }
        return tick >= ticks;
    }
};

// A third machine that plays fifty ticks and then says it gave up on a host
// that was there, throws junk at the other joiner, says it leaves and then
// throws junk, or sends its inputs with every hash for tick 0, does not end
// the battle: the host closes on it, its side is lost, the host and the
// other joiner fight on.
TEST_F(NetRun, AThirdMachineThatSaysItGaveUpOrThrowsJunkAtAJoinerLeavesAndTheOthersFightOn) {
    const struct Case {
        const char* what;
        std::function<int(Peer&)> act;  // the messages it sent
        int most;                       // the host closes on it by then
    } cases[] = {
        {"says it gave up on the host",
         [](Peer& p) {
             p.Send(kNetServerPlayer, {'G', 0});
             return 1;
         },
         1},
        {"throws junk at the other joiner",
         [](Peer& p) {
             const std::vector<uint8_t> junk(33, 0x5A);
             int sent = 0;
             for (; sent < 5000 && p.session.IsOpen(); ++sent) {
                 p.Send(2, junk);
                 if (sent % 16 == 0) p.Pump();
             }
             return sent;
         },
         1000},
        {"says it leaves, then throws junk",
         [](Peer& p) {
             p.Send(kNetServerPlayer, {7, 0, 0, 0, 0, 0, 0, 0});
             const std::vector<uint8_t> junk(33, 0x5A);
             int sent = 0;
             for (; sent < 5000 && p.session.IsOpen(); ++sent) {
                 p.Send(kNetAllPlayers, junk);
                 if (sent % 16 == 0) p.Pump();
             }
             return sent;
         },
         320},
        {"sends its inputs, every hash for tick 0",
         [](Peer& p) {
             // Its hashes lag at once: the host waits, saying each second
             // that it does and for whom, then gives the machine up.
             const int from = p.tick;
             p.PlayOn(1000, true);
             return p.tick - from;
         },
         int(kNetHashLead) + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static int round = 0;
        const std::string where = std::to_string(std::stoi(port) + 20003 + 7 * round++);
        for (const char* dir : {"a", "b"}) {
            ASSERT_TRUE(Spit(std::string(dir) + "/trio.txt", kTrio));
            ASSERT_EQ(RunIn(dir, "battle make trio.txt trio").status, 0);
            std::filesystem::remove(std::string(dir) + "/out");
        }
        std::filesystem::remove("a/corvelai/data/trace.txt");
        const pid_t host = Spawn("a", {"net", "run", "--host", where, "--players", "3", "--max-ticks", "150",
                                       "--give-up", "3", "trio"});
        Peer third;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The second machine first, so that the peer is machine 3.
        const pid_t joiner = Spawn("b", {"net", "run", "--join", "127.0.0.1:" + where, "--max-ticks", "150",
                                         "--give-up", "3", "trio"});
        ToolResult found{};
        for (int i = 0; i < 200 && !Has(found.output, "\t2/3"); ++i) found = RunIn(".", "net find " + where);
        ASSERT_TRUE(Has(found.output, "\t2/3")) << found.output;
        ASSERT_TRUE(third.Join(where, Slurp("a/trio")));
        EXPECT_EQ(third.session.LocalId(), 3u);
        const uint32_t side = third.session.Place() - 1;
        ASSERT_TRUE(third.Play(50));
        const int sent = c.act(third);
        for (int i = 0; i < 400 && third.session.IsOpen(); ++i) third.Pump();
        EXPECT_FALSE(third.session.IsOpen());  // the host dropped it
        EXPECT_LE(sent, c.most);
        third.session.Close();
        EXPECT_EQ(Reap(host, 120), 0);
        EXPECT_EQ(Reap(joiner, 60), 0);
        const std::string names[] = {"Alba", "Bruce", "Comyn"};
        for (const char* dir : {"a/out", "b/out"}) {
            const std::string out = Slurp(dir);
            EXPECT_TRUE(Has(out, "ticks\t150\n")) << out;
            EXPECT_TRUE(Has(out, "result\tundecided")) << out;
            EXPECT_TRUE(Has(out, "player\t" + names[side] + "\tlost")) << out;
            EXPECT_TRUE(Has(out, "gone\t" + std::to_string(side) + "\n")) << out;
            EXPECT_FALSE(Has(out, "player\tAlba\tlost") && side != 0) << out;
        }
    }
}

// A machine that names itself a player and then says nothing holds no
// place: the real joiner after it is admitted and the battle runs, the
// staller dropped.  A cut battle file is named before anything listens.
TEST_F(NetRun, AMachineThatNamesItselfAndStallsHoldsNoPlaceAndACutFileIsNamedAtOnce) {
    const pid_t host = Spawn("a", {"net", "run", "--host", port, "--players", "2", "--max-ticks", "40", "duel"});
    Peer staller;
    ASSERT_TRUE(staller.Join(port, Slurp("a/duel")));
    // Admitted; from now on it says nothing, not even a sign of life.
    ToolResult found{};
    for (int i = 0; i < 100 && !Has(found.output, "\t2/2"); ++i) found = RunIn(".", "net find " + port);
    ASSERT_TRUE(Has(found.output, "\t2/2")) << found.output;
    const ToolResult joiner = Join("--max-ticks 40");
    EXPECT_EQ(joiner.status, 0) << joiner.output;
    EXPECT_TRUE(Has(joiner.output, "ticks\t40\n")) << joiner.output;
    EXPECT_EQ(Reap(host, 60), 0);
    EXPECT_TRUE(Has(Slurp("a/out"), "ticks\t40\n")) << Slurp("a/out");
    // Dropped when the real joiner took its place, and told to ask again:
    // until the battle began that place could have opened again.
    for (int i = 0; i < 400 && staller.session.IsOpen(); ++i) staller.Pump();
    EXPECT_FALSE(staller.session.IsOpen());
    EXPECT_EQ(staller.session.Refusal(), NET_REFUSED_BUSY);
    staller.session.Close();

    const std::string bytes = Slurp("a/duel");
    ASSERT_TRUE(Spit("a/cut", bytes.substr(0, bytes.size() / 2)));
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& role : {"--host " + port + " --players 2", "--join 127.0.0.1:" + port}) {
        const ToolResult cut = RunIn("a", "net run " + role + " cut");
        EXPECT_EQ(cut.status, 1) << cut.output;
        EXPECT_TRUE(Has(cut.output, "\"cut\" is not a battle game file (Out of synch")) << cut.output;
        // A description, which "battle make" makes the game file from, is named as one.
        const ToolResult text = RunIn("a", "net run " + role + " duel.txt");
        EXPECT_EQ(text.status, 1) << text.output;
        EXPECT_TRUE(Has(text.output, "\"duel.txt\" is a battle description, not a battle game file: \"glentool "
                                     "battle make duel.txt GAMEFILE\" makes the game file from it"))
            << text.output;
        EXPECT_FALSE(Has(text.output, "Out of synch")) << text.output;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(NetRun, ASecondMachineInOneDataFolderIsRefusedAtOnce) {
    // Each would write the other's "Dummy" and "Results": the second is
    // turned away before it touches either, and says why.
    const pid_t host = Spawn("a", {"net", "run", "--host", port, "--players", "2", "duel"});
    bool listening = false;
    for (int i = 0; i < 100 && !listening; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        listening = Has(RunIn(".", "net find " + port).output, "session\t");
    }
    ASSERT_TRUE(listening);
    const auto start = std::chrono::steady_clock::now();
    const ToolResult second = RunIn("a", "net run --join 127.0.0.1:" + port + " duel");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_TRUE(Has(second.output, "another machine of a networked battle is running in this data folder"))
        << second.output;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(Has(second.output, "result\t"));
    kill(host, SIGKILL);
    Reap(host, 5);
}

}  // namespace
