// cmd_net.cpp -- "glentool net": one machine of a networked battle without
// frames, the sessions answering on the network, and garbage thrown at a
// host to show that it holds.
//
//   net run (--host PORT --players N | --join ADDR:PORT) [--orders F] [--hash F] [--max-ticks N]
//           [--give-up SECONDS] FILE
//     In a data folder: forms the session (the host waits for every
//     machine), writes "Dummy" from the game file FILE for this machine,
//     reads it as "battle run" does (no 3D characters) and ticks in
//     lock-step with the others to a result or the cap; writes "results".
//     Orders ("TICK select U", "TICK deselect U", "TICK member U M",
//     "TICK clear", "TICK order N X Z [H]", "TICK message TEXT") go through
//     the command ring's encoders before the tick of that number.
//   net find [ADDR:]PORT   the sessions that answer there
//   net garbage ADDR:PORT  random, forged, oversized, slow and silent frames, each on a
//     connection of its own, then a flood of connections at once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_settings.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/battle_commands.h"
#include "battle/battle_description.h"
#include "battle/battle_net.h"
#include "battle/battle_net_start.h"
#include "battle/battle_state.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/gl_dispatch.h"
#include "kernel/game_file.h"
#include "kernel/trace.h"
#include "platform/net/net_dplay.h"
#include "platform/net/net_session.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr long kMostTicks = 20L * 60 * 60 * 24;
// How long a joiner's start may stall (the game's waits for Escape).
constexpr int kStallSeconds = 60;
constexpr long kGiveUpSeconds = kNetGiveUpSeconds;
constexpr long kAgentSampleTicks = 1200;

int Usage() {
    fprintf(stderr,
            "usage: glentool net run (--host PORT --players N | --join ADDR:PORT) [--orders F] [--hash F]\n"
            "                        [--max-ticks N] [--give-up SECONDS] FILE\n"
            "       glentool net find [ADDR:]PORT\n"
            "       glentool net garbage ADDR:PORT\n");
    return 2;
}

struct Order {
    long tick;
    std::string verb;
    std::vector<std::string> words;
    std::string text;
};

bool ReadOrders(const char* path, std::vector<Order>* orders, std::string* why) {
    std::ifstream in(path);
    if (!in) {
        *why = std::string("cannot read \"") + path + "\"";
        return false;
    }
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::istringstream words(line);
        std::string tickWord;
        if (!(words >> tickWord) || tickWord[0] == '#') continue;
        Order o;
        const std::string where = std::string(path) + " line " + std::to_string(lineNumber) + ": ";
        if (!glentool_ParseLong(tickWord.c_str(), 0, kMostTicks, &o.tick) || !(words >> o.verb)) {
            *why = where + "give TICK VERB ...";
            return false;
        }
        if (o.verb == "message") {
            std::getline(words, o.text);
            if (!o.text.empty() && o.text[0] == ' ') o.text.erase(0, 1);
            orders->push_back(o);
            continue;
        }
        for (std::string w; words >> w;) o.words.push_back(w);
        const size_t n = o.words.size();
        const bool ok = (o.verb == "select" && n == 1) || (o.verb == "deselect" && n == 1) ||
                        (o.verb == "member" && n == 2) || (o.verb == "clear" && n == 0) ||
                        (o.verb == "order" && (n == 3 || n == 4));
        if (!ok) {
            *why = where + "unknown order \"" + o.verb + "\" or wrong words";
            return false;
        }
        // Every number is checked here, so that a bad one stops the run
        // before the battle rather than going to the ring as 0.
        for (size_t i = 0; i < n; ++i) {
            const bool point = o.verb == "order" && (i == 1 || i == 2);
            char* end = nullptr;
            const float f = point ? strtof(o.words[i].c_str(), &end) : 0.0f;
            long v = 0;
            const long hi = o.verb == "order" ? (i == 0 ? 127 : 0x7fff) : (o.verb == "member" && i == 1 ? 31 : 255);
            const bool good = point ? (*end == 0 && std::isfinite(f))
                                    : glentool_ParseLong(o.words[i].c_str(), o.verb == "order" && i == 3 ? -1 : 0, hi, &v);
            if (!good) {
                *why = where + "\"" + o.words[i] + "\" is no number the order takes";
                return false;
            }
        }
        orders->push_back(o);
    }
    return true;
}

long Number(const std::string& word, long lo, long hi, bool* ok) {
    long v = 0;
    if (!glentool_ParseLong(word.c_str(), lo, hi, &v)) *ok = false;
    return v;
}

bool Give(const Order& o) {
    bool ok = true;
    if (o.verb == "select") {
        cmd_SelectUnit(int(Number(o.words[0], 0, 255, &ok)));
    } else if (o.verb == "deselect") {
        cmd_DeselectUnit(int(Number(o.words[0], 0, 255, &ok)));
    } else if (o.verb == "member") {
        cmd_ToggleMember(int(Number(o.words[0], 0, 255, &ok)), int(Number(o.words[1], 0, 31, &ok)));
    } else if (o.verb == "clear") {
        cmd_ClearSelection();
    } else if (o.verb == "message") {
        cmd_SendMessage(o.text.c_str());
    } else {
        gPendingOrder.order = int32_t(Number(o.words[0], 0, 127, &ok));
        gPendingOrder.x = strtof(o.words[1].c_str(), nullptr);
        gPendingOrder.z = strtof(o.words[2].c_str(), nullptr);
        gPendingOrder.heading = int16_t(o.words.size() == 4 ? Number(o.words[3], -1, 0x7fff, &ok) : 0x7fff);
        if (ok) cmd_GiveOrder();
    }
    return ok;
}

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

int Run(int argc, char** argv) {
    NetStartOptions start;
    bool haveRole = false;
    long players = 2, maxTicks = 20L * 60 * 30, giveUpSeconds = kGiveUpSeconds;
    const char* ordersPath = nullptr;
    const char* hashPath = nullptr;
    const char* file = nullptr;
    std::string why;
    for (int i = 0; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (strcmp(argv[i], "--host") == 0 && more) {
            if (!battleNet_ParseAddress(argv[++i], true, &start.address, &start.port, &why)) {
                fprintf(stderr, "glentool net run: %s\n", why.c_str());
                return 2;
            }
            start.host = true;
            haveRole = true;
        } else if (strcmp(argv[i], "--join") == 0 && more) {
            if (!battleNet_ParseAddress(argv[++i], false, &start.address, &start.port, &why)) {
                fprintf(stderr, "glentool net run: %s\n", why.c_str());
                return 2;
            }
            start.host = false;
            haveRole = true;
        } else if (strcmp(argv[i], "--players") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 2, kNetMostPlayers, &players)) {
                fprintf(stderr, "glentool net run: \"%s\" is no count of machines (2 to %d)\n", argv[i],
                        kNetMostPlayers);
                return 2;
            }
        } else if (strcmp(argv[i], "--max-ticks") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 1, kMostTicks, &maxTicks)) {
                fprintf(stderr, "glentool net run: \"%s\" is no tick count (1 to %ld)\n", argv[i], kMostTicks);
                return 2;
            }
        } else if (strcmp(argv[i], "--give-up") == 0 && more) {
            if (!glentool_ParseLong(argv[++i], 1, 3600, &giveUpSeconds)) {
                fprintf(stderr, "glentool net run: \"%s\" is no number of seconds (1 to 3600)\n", argv[i]);
                return 2;
            }
        } else if (strcmp(argv[i], "--orders") == 0 && more) {
            ordersPath = argv[++i];
        } else if (strcmp(argv[i], "--hash") == 0 && more) {
            hashPath = argv[++i];
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return Usage();
        }
    }
    if (!file || !haveRole) return Usage();
    start.players = int(players);
    std::vector<Order> orders;
    if (ordersPath && !ReadOrders(ordersPath, &orders, &why)) {
        fprintf(stderr, "glentool net run: %s\n", why.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!glentool_ReadHost(file, &bytes)) {
        fprintf(stderr, "glentool net run: no file \"%s\" here\n", file);
        return 1;
    }
    // The battle is checked before any machine is met, as the game does,
    // so that a damaged one is named rather than failing after the joins.
    std::string damage;
    if (!gameFile_CheckBytes(bytes.data(), bytes.size(), &damage)) {
        // A description's text read as blocks would only name a byte far past its end.
        BattleDescription description;
        std::string error;
        if (battleDesc_Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &description, &error)) {
            fprintf(stderr,
                    "glentool net run: \"%s\" is a battle description, not a battle game file: "
                    "\"glentool battle make %s GAMEFILE\" makes the game file from it\n",
                    file, file);
        } else {
            fprintf(stderr, "glentool net run: \"%s\" is not a battle game file (%s)\n", file, damage.c_str());
        }
        return 1;
    }
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool net run: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    // The trace the game keeps, here too: what it says about the other
    // machines can be read of a battle without frames.
    trace_Open();
    start.fileHash = battleNet_FileHash(std::string(bytes.begin(), bytes.end()));
    if (!battleNet_ClaimFolder(&why)) {
        fprintf(stderr, "glentool net run: %s\n", why.c_str());
        return 1;
    }
    if (start.host && !battleNet_CheckHumans(file, start.players, &start.sides, &why)) {
        fprintf(stderr, "glentool net run: \"%s\": %s\n", file, why.c_str());
        return 1;
    }

    NetSession& session = net_Session();
    if (!battleNet_FormSession(session, start, nullptr, &why)) {
        fprintf(stderr, "glentool net run: %s\n", why.c_str());
        return 1;
    }
    printf("machine\t%u\n", session.LocalId());
    if (!glentool_StartHeadlessImage("net run", false)) return 1;
    gl_UseLibrary();
    battle_Start3D();
    if (!battleNet_WriteMachineFile(file, "Dummy", session.Place(), &why)) {
        fprintf(stderr, "glentool net run: %s\n", why.c_str());
        return 1;
    }
    aiPolicy_CreateFile(kPolicyBattleSeed);
    aiSetup_ReadGameFile("Dummy");
    anim_LoadTimings();
    cmd_ResetRing();
    cmd_SetNetworked(true);

    DplayLink link;
    NetLockstep::Battle battle;
    battle.hash = battleNet_WorldHash;
    if (!ai_HumanPlayer()) {
        fprintf(stderr, "glentool net run: the battle has no human player of this machine\n");
        return 1;
    }
    NetLockstep lockstep(link, ai_HumanPlayer()->index, int(ai_kernel.playerCount), battleNet_HumanPlayers(), battle);
    FILE* hashLog = hashPath ? fopen(hashPath, "w") : nullptr;
    if (hashPath && !hashLog) fprintf(stderr, "glentool net run: cannot write \"%s\"\n", hashPath);
    if (hashLog) setvbuf(hashLog, nullptr, _IOLBF, 0);  // a line a tick, readable as it runs
    lockstep.SetHashLog(hashLog);
    lockstep.SetGiveUpMs(int64_t(giveUpSeconds) * 1000);
    lockstep.SetTicksPerSecond(ai_kernel.ticksPerSecond);

    using Clock = std::chrono::steady_clock;
    // The host gives up on a start that moves on no further for its give-up
    // time (no player named, no role message); a joiner waits for its host,
    // here for kStallSeconds without a step at most.
    lockstep.StartHandshake();
    NetLockstep::Progress progress;
    while ((progress = lockstep.PollHandshake()) == NetLockstep::WAITING) {
        if (lockstep.StartStalled() || (!lockstep.IsHost() && lockstep.StartStoodMs() > kStallSeconds * 1000L))
            break;
        Nap();
    }
    const bool started = progress == NetLockstep::READY;

    size_t nextOrder = 0;
    long ticks = 0;
    uint32_t mostAgents = 0;
    while (started && ai_GetGameResult() == 0 && ticks < maxTicks) {
        lockstep.Receive();
        if (lockstep.Gone() != -2) break;
        // The orders of the tick about to run enter the ring before this
        // machine's inputs for it go (a joiner's) or its exchange (the host's).
        for (; nextOrder < orders.size() && orders[nextOrder].tick <= ticks; ++nextOrder)
            if (!Give(orders[nextOrder]))
                fprintf(stderr, "glentool net run: order at tick %ld has a bad number\n", orders[nextOrder].tick);
        lockstep.SendInputs(ai_kernel.tick);
        // A host ticks as fast as it can, within reach of its joiners' hashes.
        if (!lockstep.MayTick()) {
            // The game's rule of waiting: a machine that keeps this one
            // waiting, at once or a little at each tick, is given up on; the
            // host plays on, a joiner's battle ends.
            lockstep.Wait();
            if (lockstep.Gone() != -2) break;
            Nap();
            continue;
        }
        lockstep.Tick(ai_kernel.tick);
        battle_Tick();
        lockstep.AfterTick(ai_kernel.tick);
        ++ticks;
        // The live agents, a line a simulated minute and the most at the
        // end: what a long battle of orders keeps.
        mostAgents = std::max(mostAgents, ai_kernel.agentCount);
        if (ticks % kAgentSampleTicks == 0) printf("agents\t%ld\t%u\n", ticks, ai_kernel.agentCount);
    }
    // A battle that ends before its first tick never started: a joiner's
    // host may give up its start after the joiner has named every player.
    const bool fought = started && ticks > 0;
    // A machine gone or silent under the battle does not win: the one that
    // stays keeps the field, or all stay undecided.
    if (fought && lockstep.Gone() != -2) {
        battleNet_SettleDeparture(lockstep.DepartedPlayer());
    } else if (fought && ai_GetGameResult() == 0 && ticks < maxTicks) {
        battleNet_SettleDeparture(-1);
    }
    if (hashLog) fclose(hashLog);

    const int32_t result = ai_GetGameResult();
    if (!fought) {
        // Nothing was fought, so nothing is reported as a result.
        std::string waiting = lockstep.StartWaitText(-1, [](int player, uint32_t id) {
            const CAIPlayer* p = uint32_t(player) < ai_kernel.playerCount ? ai_kernel.players[player] : nullptr;
            const std::string who = p && p->name ? p->name : "player " + std::to_string(player);
            const std::string address = net_Session().PeerAddress(id);
            return address.empty() ? who : who + " at " + address;
        });
        const char* cause = !started && (lockstep.IsHost() || lockstep.Gone() == -2) ? "the handshake stalled"
                           : lockstep.IsHost() ? "it ended before its first tick"
                                               : "the host's start ended before its first tick";
        if (started) waiting.clear();
        fprintf(stderr, "glentool net run: the battle never started: %s%s%s\n", cause, waiting.empty() ? "" : "; ",
                waiting.c_str());
    } else {
        printf("ticks\t%ld\n", ticks);
        printf("result\t%s\n", result == 0 ? "undecided" : std::to_string(result).c_str());
        printf("agents most\t%u\n", mostAgents);
        for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) {
            const CAIPlayer* player = ai_kernel.players[i];
            if (player)
                printf("player\t%s\t%s\n", player->name ? player->name : "", aiPlayer_OutcomeName(player->outcome));
        }
        for (const auto& [player, tick] : lockstep.OutOfStep()) printf("out of step\t%d\t%u\n", player, tick);
        // Every machine that left, the ones the others played on without first.
        for (int player : lockstep.LeftPlayers()) printf("gone\t%d\n", player);
        // How each machine given up on (this one's own, as its stalls say) came to be.
        for (int player : lockstep.LeftPlayers())
            if (lockstep.GivenUpForLateness(player)) printf("late\t%d\n", player);
    }

    battle_Stop3D();
    if (fought) {
        aiSetup_WriteResults();
    } else {
        aiResults_RunEndHooks();
    }
    cmd_SetNetworked(false);
    if (session.IsHost()) {
        // The joiners end after their last tick; the host stays until they have.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (session.IsOpen() && session.Players().size() > 1 && Clock::now() < until) {
            session.Pump();
            Nap();
        }
        session.Close();
    } else if (session.IsOpen()) {
        dplay_EndSession();
    }
    return fought ? 0 : 1;
}

int Find(int argc, char** argv) {
    if (argc != 1) return Usage();
    std::string address, why;
    uint16_t port = 0;
    if (!battleNet_ParseAddress(argv[0], true, &address, &port, &why)) {
        fprintf(stderr, "glentool net find: %s\n", why.c_str());
        return 2;
    }
    NetFinder finder;
    if (!finder.Ask(address.empty() ? "127.0.0.1" : address, port, &why)) {
        fprintf(stderr, "glentool net find: %s\n", why.c_str());
        return 1;
    }
    for (int i = 0; i < 100; ++i) {
        finder.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const NetSessionInfo& s : finder.Sessions())
        printf("session\t%s:%u\t%d/%d\n", s.address.c_str(), s.port, s.players, s.most);
    printf("sessions\t%zu\n", finder.Sessions().size());
    return 0;
}

int Connect(const std::string& address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the host closes the connection within the time (a reset counts);
// what it says before (a refusal) is read past.
bool ClosedWithin(int fd, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int reads = 0; reads < 64; ++reads) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        timeval wait{time_t(left.count() / 1000000), suseconds_t(left.count() % 1000000)};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        uint8_t answer[256];
        const ssize_t n = recv(fd, answer, sizeof answer, 0);
        if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
        if (n < 0) return false;
    }
    return false;
}

// One connection: the bytes, then whether the host closed it within the
// time (-1: no connection at all).
int Throw(const std::string& address, uint16_t port, const std::vector<uint8_t>& bytes, int waitMs = 300) {
    const int fd = Connect(address, port);
    if (fd < 0) return -1;
    (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    const bool closed = ClosedWithin(fd, waitMs);
    close(fd);
    return closed ? 1 : 0;
}

int Garbage(int argc, char** argv) {
    if (argc != 1) return Usage();
    std::string address, why;
    uint16_t port = 0;
    if (!battleNet_ParseAddress(argv[0], false, &address, &port, &why)) {
        fprintf(stderr, "glentool net garbage: %s\n", why.c_str());
        return 2;
    }
    std::mt19937 random(12345);
    auto frame = [](uint8_t kind, uint32_t sender, uint32_t addressee, std::vector<uint8_t> payload) {
        NetFrame f;
        f.kind = kind;
        f.sender = sender;
        f.addressee = addressee;
        f.payload = std::move(payload);
        return net_EncodeFrame(f);
    };
    struct Attack {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Attack> attacks;
    std::vector<uint8_t> noise(600);
    for (uint8_t& b : noise) b = uint8_t(random());
    attacks.push_back({"random bytes", noise});
    attacks.push_back({"a message before the password", frame(NET_FRAME_MESSAGE, 1, 0, {1, 2, 3, 4})});
    attacks.push_back({"a wrong password", frame(NET_FRAME_PASSWORD, 0, 0, {'n', 'o'})});
    attacks.push_back({"an unknown kind", frame(9, 0, 0, {})});
    std::vector<uint8_t> huge = frame(NET_FRAME_PASSWORD, 0, 0, {});
    huge[0] = huge[1] = huge[2] = 0xFF;  // a length past anything a peer may send
    attacks.push_back({"a length past the limit", huge});
    attacks.push_back({"a forged welcome", frame(NET_FRAME_WELCOME, 1, 2, {2, 0, 0, 0})});
    std::vector<uint8_t> stream = frame(NET_FRAME_PASSWORD, 0, 0, std::vector<uint8_t>(kNetMostMessage, 'x'));
    stream.resize(size_t(64) << 10, 'x');  // more behind the password, which is never buffered
    attacks.push_back({"a stream behind a password", stream});
    // Silent, or a password's start and no more: closed once the time to join is up.
    attacks.push_back({"a silent connection", {}});
    attacks.push_back({"half a password", std::vector<uint8_t>(huge.begin(), huge.begin() + 5)});
    int closed = 0;
    for (const Attack& a : attacks) {
        const bool waits = a.bytes.size() < kNetFrameHeader;
        // A password waits its turn behind a wrong one from this address.
        const bool key = !waits && a.bytes[4] == NET_FRAME_PASSWORD && a.bytes[0] != 0xFF;
        const int wasClosed =
            Throw(address, port, a.bytes, waits ? (kNetJoinSeconds + 2) * 1000 : key ? kNetWrongKeyMs + 1000 : 300);
        if (wasClosed < 0) {
            fprintf(stderr, "glentool net garbage: nothing answers at %s:%u\n", address.c_str(), port);
            return 1;
        }
        printf("%s\t%s\n", a.name, wasClosed ? "closed" : "not closed");
        closed += wasClosed;
    }
    // A flood of connections at once: past the few allowed to be joining,
    // each newcomer turns the oldest silent one away.
    std::vector<int> flood;
    for (int i = 0; i < 2 * kNetMostJoining; ++i) flood.push_back(Connect(address, port));
    int turnedAway = 0;
    for (int fd : flood) {
        if (fd >= 0 && ClosedWithin(fd, 100)) ++turnedAway;
        if (fd >= 0) close(fd);
    }
    printf("a flood of %zu connections\t%d turned away\n", flood.size(), turnedAway);
    printf("closed\t%d/%zu\n", closed, attacks.size());
    return 0;
}

}  // namespace

int glentool_Net(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "run") == 0) return Run(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "find") == 0) return Find(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "garbage") == 0) return Garbage(argc - 1, argv + 1);
    return Usage();
}
