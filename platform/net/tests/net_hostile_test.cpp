// Hostile machines against a host with a player in its session: strangers
// that never offer a password, that offer a wrong one or stream behind it,
// silent connections filling the room for joiners, and admitted machines that flood, never read or
// fall silent.  Each is dropped with a trace line naming its address and
// why, and the player already there goes on being heard.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/net_session.h"
#include "platform/net/tests/net_pump.h"
#include "testsupport/test_env.h"

namespace {

// A machine that speaks the wire form by hand; its receive buffer small
// when asked, so that one which never reads fills up soon.
int Connect(uint16_t port, bool smallBuffer = false) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (smallBuffer) {
        int size = 4096;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    return fd;
}

std::string Name(int fd) {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
}

void SendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return;  // the host has had enough: that is what is tested
        done += size_t(n);
    }
}

std::vector<uint8_t> Frame(uint8_t kind, uint32_t sender, uint32_t addressee, std::vector<uint8_t> payload) {
    return net_EncodeFrame(NetFrame{kind, sender, addressee, std::move(payload)});
}

const char kPassword[] = "secret";
std::vector<uint8_t> Password() { return Frame(NET_FRAME_PASSWORD, 0, 0, {kPassword, kPassword + 6}); }
// The password and the naming that follows it: what takes a player's place.
std::vector<uint8_t> Admission() {
    std::vector<uint8_t> bytes = Password();
    const std::vector<uint8_t> named = Frame(NET_FRAME_NAMED, 0, 0, {});
    bytes.insert(bytes.end(), named.begin(), named.end());
    return bytes;
}

class NetHostile : public testing::Test {
protected:
    void SetUp() override {
        NetLimits limits;
        limits.joinMs = 400;
        limits.silentMs = 600;
        limits.bytesASecond = 256 << 10;
        limits.mostUnsent = 64 << 10;
        // Every machine here comes from one address: a wrong password holds
        // the next one back only briefly.
        limits.wrongKeyMs = 100;
        host.SetLimits(limits);
        player.SetLimits(limits);
        std::string error;
        ASSERT_TRUE(host.Host("", 0, 3, kPassword, &error)) << error;
        ASSERT_TRUE(player.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(Until([&] { return player.LocalId() != 0; }));
    }
    bool Until(const std::function<bool()>& done) { return net_PumpUntil(done, {&host, &player}); }
    bool Traced(const std::string& who, const std::string& why) const {
        for (const std::string& line : dir.TraceLines())
            if (line.find(who) != std::string::npos && line.find(why) != std::string::npos) return true;
        return false;
    }
    // The player already in the session is still heard.
    void PlayerStillHeard() {
        host.Queue().clear();
        const uint8_t hello[] = {'h', 'i'};
        ASSERT_TRUE(player.Send(kNetServerPlayer, hello, sizeof hello));
        ASSERT_TRUE(Until([&] { return !host.Queue().empty(); }));
        EXPECT_EQ(host.Queue().front().sender, player.LocalId());
    }

    TempDataDir dir;
    NetSession host, player;
};

TEST_F(NetHostile, EachHostileMachineIsDroppedWithItsAddressAndWhy) {
    // The right password, one byte at a time: too slow to count.
    const std::vector<uint8_t> slowPassword =
        Frame(NET_FRAME_PASSWORD, 0, 0, std::vector<uint8_t>(kNetMostMessage, 'x'));
    size_t slow = 0;
    struct Case {
        const char* what;
        bool admitted;      // offers the right password first
        bool smallBuffer;
        std::function<void(int fd, uint32_t id)> act;  // what the machine does, over and over
        const char* why;    // the trace line's reason
    } cases[] = {
        {"silent stranger", false, false, [](int, uint32_t) {}, "no password within"},
        {"a byte at a time", false, false,
         [&](int fd, uint32_t) {
             if (slow < slowPassword.size()) SendAll(fd, {slowPassword[slow++]});
         },
         "no password within"},
        {"a message first", false, false, [](int fd, uint32_t) { SendAll(fd, Frame(NET_FRAME_MESSAGE, 1, 0, {1, 2})); },
         "its first frame is no password"},
        {"a wrong password", false, false, [](int fd, uint32_t) { SendAll(fd, Frame(NET_FRAME_PASSWORD, 0, 0, {'n', 'o'})); },
         "a wrong password"},
        {"a stream behind a password's header", false, false,
         [](int fd, uint32_t) {
             std::vector<uint8_t> bytes = Frame(NET_FRAME_PASSWORD, 0, 0, std::vector<uint8_t>(kNetMostMessage, 'x'));
             bytes.resize(64 << 10, 'x');
             SendAll(fd, bytes);
         },
         "a wrong password"},
        {"a length past the limit", false, false,
         [](int fd, uint32_t) { SendAll(fd, {0xFF, 0xFF, 0xFF, 0, NET_FRAME_PASSWORD, 0, 0, 0, 0, 0, 0, 0, 0}); },
         "over 2,048 bytes"},
        {"an unknown kind", false, false, [](int fd, uint32_t) { SendAll(fd, Frame(9, 0, 0, {})); }, "unknown kind"},
        {"a flooding player", true, false,
         [](int fd, uint32_t id) {
             const std::vector<uint8_t> one = Frame(NET_FRAME_MESSAGE, id, 1, std::vector<uint8_t>(kNetMostMessage));
             for (int i = 0; i < 64; ++i) SendAll(fd, one);
         },
         "a flood"},
        {"a player that never reads", true, true, [](int fd, uint32_t id) { SendAll(fd, Frame(NET_FRAME_ALIVE, id, 1, {})); },
         "it reads nothing"},
        {"a silent player", true, false, [](int, uint32_t) {}, "silent for"},
        {"a forged sender", true, false, [](int fd, uint32_t) { SendAll(fd, Frame(NET_FRAME_MESSAGE, 1, 1, {1})); },
         "a forged sender"},
    };
    for (Case& c : cases) {
        const int fd = Connect(host.Port(), c.smallBuffer);
        const std::string name = Name(fd);
        const size_t players = host.Players().size();
        host.Queue().clear();
        if (c.admitted) {
            SendAll(fd, Admission());
            ASSERT_TRUE(Until([&] { return host.Players().size() == players + 1; })) << c.what;
        }
        const uint32_t id = host.Players().back();
        const std::vector<uint8_t> chunk(kNetMostMessage, 7);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Until([&] {
            c.act(fd, id);
            // Something for the one that never reads to leave unread.
            for (int i = 0; c.smallBuffer && i < 16; ++i) host.Send(id, chunk.data(), chunk.size());
            return Traced(name, c.why);
        })) << c.what;
        // Never a stall: the host went on within a second or so of its limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.what;
        EXPECT_EQ(host.Players().size(), players) << c.what;
        // A stranger's bytes never reach the players.
        size_t taken = 0;
        for (const NetMessage& m : host.Queue()) taken += m.kind == NET_MESSAGE ? 1 : 0;
        EXPECT_TRUE(c.admitted || taken == 0) << c.what;
        close(fd);
        PlayerStillHeard();
    }
}

TEST_F(NetHostile, SilentConnectionsCannotKeepARealJoinerOut) {
    // Deadlines long enough that none passes in the test: what lets the
    // joiner in is the room that the oldest silent connection gives up.
    NetLimits limits;
    limits.joinMs = 60000;
    host.SetLimits(limits);
    std::vector<int> flood;
    for (int i = 0; i < kNetMostJoining; ++i) flood.push_back(Connect(host.Port()));
    for (int i = 0; i < 50; ++i) {  // the host takes them all in
        host.Pump();
        usleep(1000);
    }
    NetSession late;
    std::string error;
    ASSERT_TRUE(late.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return late.LocalId() != 0; }, {&host, &player, &late}));
    EXPECT_EQ(host.Players().size(), 3u);
    EXPECT_TRUE(Traced(Name(flood.front()), "the oldest of too many machines joining at once"));
    // The one turned out is told why: the host is busy, worth asking again.
    std::vector<uint8_t> said(64);
    timeval wait{2, 0};
    setsockopt(flood.front(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const ssize_t n = recv(flood.front(), said.data(), said.size(), 0);
    ASSERT_GT(n, 0);
    said.resize(size_t(n));
    NetFrame refusal;
    ASSERT_EQ(net_DecodeFrame(&said, &refusal), 1);
    EXPECT_EQ(refusal.kind, NET_FRAME_REFUSED);
    EXPECT_EQ(refusal.payload, std::vector<uint8_t>{NET_REFUSED_BUSY});
    for (int fd : flood) close(fd);
    PlayerStillHeard();
}

// A machine that offers the battle's key and then nothing takes no place:
// the real joiner that comes after it is admitted as the battle's second
// player, and the silent one is dropped once the time to join is up.
TEST_F(NetHostile, AMachineOfferingTheKeyAndThenNothingHoldsNoPlace) {
    NetSession twoHost;
    NetLimits limits;
    limits.joinMs = 400;
    twoHost.SetLimits(limits);
    std::string error;
    ASSERT_TRUE(twoHost.Host("", 0, 2, kPassword, &error)) << error;
    const int staller = Connect(twoHost.Port());
    const std::string name = Name(staller);
    SendAll(staller, Password());
    for (int i = 0; i < 20; ++i) {  // the host reads its key
        twoHost.Pump();
        usleep(1000);
    }
    EXPECT_EQ(twoHost.Players().size(), 1u);
    NetSession real;
    ASSERT_TRUE(real.Join("127.0.0.1", twoHost.Port(), kPassword, &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return real.LocalId() != 0; }, {&twoHost, &real}));
    EXPECT_EQ(real.LocalId(), 2u);
    EXPECT_EQ(twoHost.Players(), (std::vector<uint32_t>{1, 2}));
    ASSERT_TRUE(net_PumpUntil([&] { return Traced(name, "its password, but no player named within 400 ms"); },
                              {&twoHost, &real}));
    EXPECT_EQ(twoHost.Players().size(), 2u);
    // A second frame that is not the naming is dropped at once.
    const int other = Connect(host.Port());
    const std::string otherName = Name(other);
    std::vector<uint8_t> bytes = Password();
    const std::vector<uint8_t> message = Frame(NET_FRAME_MESSAGE, 0, 1, {1});
    bytes.insert(bytes.end(), message.begin(), message.end());
    SendAll(other, bytes);
    ASSERT_TRUE(Until([&] { return Traced(otherName, "its second frame does not name it a player"); }));
    close(staller);
    close(other);
}

// A machine that names itself a player and then says nothing more holds no
// place: the real joiner after it is admitted, offered the same place, and
// holds it once the battle has its player index; the staller is dropped at
// its deadline, or as soon as its place is taken.  A later machine is told
// to ask again until the battle begins, and then that it is full.
TEST_F(NetHostile, AMachineThatNamesItselfAndStallsLeavesItsPlaceToTheNext) {
    const struct Case {
        const char* what;
        bool holdAtOnce;  // the battle takes the real joiner's index before the staller's deadline
        const char* why;  // the staller's trace line
    } cases[] = {
        {"the deadline passes", false, "no player index within 300 ms of its admission"},
        {"its place is taken", true, "its place was taken by player 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetSession twoHost;
        NetLimits limits;
        limits.placeMs = 300;
        twoHost.SetLimits(limits);
        std::string error;
        ASSERT_TRUE(twoHost.Host("", 0, 2, kPassword, &error)) << error;
        const int staller = Connect(twoHost.Port());
        const std::string name = Name(staller);
        SendAll(staller, Admission());
        ASSERT_TRUE(net_PumpUntil([&] { return twoHost.Players().size() == 2; }, {&twoHost}));
        NetSession real;
        ASSERT_TRUE(real.Join("127.0.0.1", twoHost.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(net_PumpUntil([&] { return real.LocalId() != 0; }, {&twoHost, &real}));
        EXPECT_EQ(real.LocalId(), 3u);
        EXPECT_EQ(real.Place(), 2u);  // the staller's place, still open
        const uint8_t index[4] = {1, 0, 0, 0};
        ASSERT_TRUE(real.Send(kNetAllPlayers, index, sizeof index));
        if (c.holdAtOnce) {
            ASSERT_TRUE(net_PumpUntil([&] { return !twoHost.Queue().empty() && twoHost.Queue().back().kind == NET_MESSAGE; },
                                      {&twoHost, &real}));
            twoHost.HoldPlace(real.LocalId());
        }
        ASSERT_TRUE(net_PumpUntil([&] { return Traced(name, c.why); }, {&twoHost, &real}));
        twoHost.HoldPlace(real.LocalId());
        EXPECT_EQ(twoHost.Players(), (std::vector<uint32_t>{1, 3}));
        EXPECT_TRUE(real.IsOpen());
        // Until the battle begins the place may open again: a later machine is told to ask again.
        NetSession late;
        ASSERT_TRUE(late.Join("127.0.0.1", twoHost.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(net_PumpUntil([&] { return !late.IsOpen(); }, {&twoHost, &real, &late}));
        EXPECT_EQ(late.Refusal(), NET_REFUSED_BUSY);
        twoHost.StopAdmitting();
        ASSERT_TRUE(late.Join("127.0.0.1", twoHost.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(net_PumpUntil([&] { return !late.IsOpen(); }, {&twoHost, &real, &late}));
        EXPECT_EQ(late.Refusal(), NET_REFUSED_FULL);
        close(staller);
    }
}

TEST_F(NetHostile, AJoinerWithAWrongPasswordIsToldSoAndNotThatTheHostIsBusy) {
    // Only a busy host is worth asking again.
    NetSession wrong;
    std::string error;
    ASSERT_TRUE(wrong.Join("127.0.0.1", host.Port(), "wrong", &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return !wrong.IsOpen(); }, {&host, &player, &wrong}));
    EXPECT_EQ(wrong.Refusal(), NET_REFUSED_PASSWORD);
}

// After a wrong password the next from that address waits unjudged, the
// right one too, as a login waits after a failure: guesses come no faster
// than one a wait.  The machines already there are heard meanwhile.
TEST_F(NetHostile, AfterAWrongPasswordTheNextFromItsAddressWaits) {
    NetLimits limits;
    limits.wrongKeyMs = 60000;
    limits.joinMs = 60000;
    host.SetLimits(limits);
    NetSession wrong;
    std::string error;
    ASSERT_TRUE(wrong.Join("127.0.0.1", host.Port(), "wrong", &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return !wrong.IsOpen(); }, {&host, &player, &wrong}));
    EXPECT_EQ(wrong.Refusal(), NET_REFUSED_PASSWORD);
    // Five more guesses at once, and then the right password.
    std::vector<int> guesses;
    for (int i = 0; i < 5; ++i) {
        guesses.push_back(Connect(host.Port()));
        SendAll(guesses.back(), Frame(NET_FRAME_PASSWORD, 0, 0, {'g', uint8_t('0' + i)}));
    }
    const int right = Connect(host.Port());
    SendAll(right, Admission());
    for (int i = 0; i < 200; ++i) {
        host.Pump();
        player.Pump();
        usleep(500);
    }
    size_t judged = 0;
    for (const std::string& line : dir.TraceLines()) judged += line.find("a wrong password") != std::string::npos;
    EXPECT_EQ(judged, 1u);
    EXPECT_EQ(host.Players().size(), 2u);
    PlayerStillHeard();
    // Once the wait is over, each is judged in its turn.
    limits.wrongKeyMs = 0;
    host.SetLimits(limits);
    ASSERT_TRUE(Until([&] { return host.Players().size() == 3; }));
    for (int fd : guesses) EXPECT_TRUE(Traced(Name(fd), "a wrong password"));
    for (int fd : guesses) close(fd);
    close(right);
}

// Machines that join and go as fast as they can leave a trace of at most
// sixteen lines a second about it, and the count of the rest.
TEST_F(NetHostile, AFloodOfAdmissionsLeavesABoundedTraceWithTheCount) {
    constexpr int kMachines = 300;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMachines; ++i) {
        const int fd = Connect(host.Port());
        SendAll(fd, Admission());
        ASSERT_TRUE(Until([&] { return host.Players().size() == 3; }));
        close(fd);
        ASSERT_TRUE(Until([&] { return host.Players().size() == 2; }));
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    host.Close();  // says what is still to say
    size_t lines = 0;
    long leftOut = 0;
    for (const std::string& line : dir.TraceLines()) {
        if (line.find(") joined") != std::string::npos || line.find(") dropped: ") != std::string::npos) ++lines;
        long n = 0;
        if (sscanf(line.c_str(), "Warning: Net: %ld more lines about machines joining, refused or dropped left out",
                   &n) == 1)
            leftOut += n;
    }
    // Every admission's two lines (and the player's own) are told or counted.
    EXPECT_EQ(long(lines) + leftOut, 2L * kMachines + 1);
    EXPECT_GT(leftOut, 0);
    EXPECT_LE(lines, size_t(kNetMostTraceLines) * size_t(seconds.count() + 2));
}

// A host of a battle of three sides, and two joiners admitted in turn to
// places 2 and 3, each knowing every machine.
void HostAndTwoJoiners(NetSession& host, NetSession& second, NetSession& third) {
    std::string error;
    ASSERT_TRUE(host.Host("", 0, 3, kPassword, &error)) << error;
    host.SetSides({0, 1, 2});
    ASSERT_TRUE(second.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return second.LocalId() != 0; }, {&host, &second}));
    ASSERT_TRUE(third.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return third.LocalId() != 0 && second.Players().size() == 3; },
                              {&host, &second, &third}));
}

// In a battle of three sides, the machine of place 2 names a side: only
// its own is taken.  One that names another place's side, or none of the
// battle's, is dropped before anyone hears it, whether it says so to all,
// to the host alone or to the other joiner alone, and a later machine takes
// its place and completes the start.
TEST(NetNaming, OnlyTheSideOfAMachinesOwnPlaceIsTaken) {
    const struct Case {
        const char* what;
        uint32_t named;
        bool held;
        uint32_t to = kNetAllPlayers;
    } cases[] = {
        {"its own side", 1, true},
        {"the side of place 3", 2, false},
        {"the host's side", 0, false},
        {"no side of the battle", 7, false},
        {"the side of place 3, to the host alone", 2, false, kNetServerPlayer},
        {"the host's side, to the host alone", 0, false, kNetServerPlayer},
        {"the side of place 3, to that place's joiner alone", 2, false, 3},
        {"the host's side, to the other joiner alone", 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        NetSession host, second, third;
        std::string error;
        ASSERT_NO_FATAL_FAILURE(HostAndTwoJoiners(host, second, third));
        ASSERT_EQ(second.Place(), 2u);
        ASSERT_EQ(third.Place(), 3u);
        host.Queue().clear();
        third.Queue().clear();
        // The battle takes each naming that reaches it, as the host's battle does.
        auto take = [&] {
            for (const NetMessage& m : host.Queue())
                if (m.kind == NET_MESSAGE && m.data.size() == 4) host.HoldPlace(m.sender);
            host.Queue().clear();
        };
        const uint8_t naming[4] = {uint8_t(c.named), 0, 0, 0};
        ASSERT_TRUE(second.Send(c.to, naming, sizeof naming));
        const uint8_t thirdNaming[4] = {2, 0, 0, 0};
        ASSERT_TRUE(third.Send(kNetAllPlayers, thirdNaming, sizeof thirdNaming));
        ASSERT_TRUE(net_PumpUntil(
            [&] {
                take();
                return c.held ? second.Players().size() == 3 && host.Players().size() == 3 && !third.Queue().empty()
                              : !second.IsOpen();
            },
            {&host, &second, &third}));
        // The third machine heard the naming only where it was taken.
        size_t heard = 0;
        for (const NetMessage& m : third.Queue()) heard += m.kind == NET_MESSAGE && m.sender == second.LocalId();
        EXPECT_EQ(heard, c.held ? 1u : 0u);
        EXPECT_EQ(third.Place(), 3u);
        EXPECT_EQ(third.LocalId(), 3u);
        NetSession late;
        ASSERT_TRUE(late.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
        if (c.held) {
            ASSERT_TRUE(net_PumpUntil([&] { return !late.IsOpen(); }, {&host, &second, &third, &late}));
            EXPECT_EQ(late.Refusal(), NET_REFUSED_BUSY);  // the battle has not begun
            EXPECT_EQ(host.Players(), (std::vector<uint32_t>{1, 2, 3}));
            continue;
        }
        bool traced = false;
        const std::string why = "named player " + std::to_string(c.named) + ", not the side of its place 2";
        for (const std::string& line : dir.TraceLines()) traced = traced || line.find(why) != std::string::npos;
        EXPECT_TRUE(traced) << why;
        // The place is open again: the late machine is offered it, names its side and the start is complete.
        ASSERT_TRUE(net_PumpUntil([&] { return late.LocalId() != 0; }, {&host, &third, &late}));
        EXPECT_EQ(late.Place(), 2u);
        const uint8_t lateNaming[4] = {1, 0, 0, 0};
        ASSERT_TRUE(late.Send(kNetAllPlayers, lateNaming, sizeof lateNaming));
        ASSERT_TRUE(net_PumpUntil(
            [&] {
                take();
                return late.Players().size() == 3 && host.Players().size() == 3;
            },
            {&host, &third, &late}));
        host.StopAdmitting();  // the battle begins: every machine holds its place
        EXPECT_EQ(host.Players(), (std::vector<uint32_t>{1, 3, 4}));
        EXPECT_TRUE(late.IsOpen());
        EXPECT_TRUE(third.IsOpen());
    }
}

// Places while the battle has not begun, in a battle of three sides.  A
// naming that came while the host was busy holds its place before a
// newcomer in the same pass could be offered it (the newcomer stands in for
// the machine that has not named); once every place is held a newcomer is
// told to ask again, not that the battle is full, since until the battle
// begins a machine that named its side may still close or fall silent and
// leave its place open.  The one that then takes it hears the naming
// already made.  Once the battle begins, the session is full.
TEST(NetPlaces, UntilTheBattleBeginsAMachineFindingEveryPlaceHeldIsToldToAskAgain) {
    const struct Case {
        const char* what;
        bool close;  // the third machine closes; otherwise it falls silent
        const char* why;
    } cases[] = {
        {"closes", true, "the connection closed"},
        {"falls silent", false, "silent for 400 ms after naming its side, before the battle began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        NetSession host, second, third, late, last;
        // Signs of life every 200 ms, so that the start's silence can be short.
        NetLimits limits;
        limits.silentMs = 600;
        limits.startSilentMs = 400;
        for (NetSession* s : {&host, &second, &third, &late, &last}) s->SetLimits(limits);
        ASSERT_NO_FATAL_FAILURE(HostAndTwoJoiners(host, second, third));
        const std::vector<NetSession*> all = {&host, &second, &third, &late};
        const uint8_t secondNaming[4] = {1, 0, 0, 0}, thirdNaming[4] = {2, 0, 0, 0};
        ASSERT_TRUE(second.Send(kNetAllPlayers, secondNaming, sizeof secondNaming));
        std::string error;
        ASSERT_TRUE(late.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
        usleep(50000);  // the naming and the newcomer's frames are both waiting
        host.Pump();
        ASSERT_TRUE(net_PumpUntil([&] { return late.LocalId() != 0; }, all));
        EXPECT_EQ(late.Place(), 3u);  // the third's, not yet named; the second's is held
        // The third names its side and the battle holds it: the stand-in may still find a place.
        ASSERT_TRUE(third.Send(kNetAllPlayers, thirdNaming, sizeof thirdNaming));
        ASSERT_TRUE(net_PumpUntil(
            [&] {
                return std::any_of(host.Queue().begin(), host.Queue().end(), [&](const NetMessage& m) {
                    return m.sender == third.LocalId() && m.data.size() == 4;
                });
            },
            all));
        host.HoldPlace(third.LocalId());
        ASSERT_TRUE(net_PumpUntil([&] { return !late.IsOpen(); }, all));
        EXPECT_EQ(late.Refusal(), NET_REFUSED_BUSY);
        // Every place held: asked again, busy again.
        ASSERT_TRUE(late.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(net_PumpUntil([&] { return !late.IsOpen(); }, all));
        EXPECT_EQ(late.Refusal(), NET_REFUSED_BUSY);
        EXPECT_EQ(host.Players(), (std::vector<uint32_t>{1, 2, 3}));
        // The third goes: its place is open again, and the newcomer asking again takes it.
        if (c.close) third.Close();
        ASSERT_TRUE(net_PumpUntil([&] { return host.Players().size() == 2; }, {&host, &second}));
        bool traced = false;
        for (const std::string& line : dir.TraceLines())
            traced = traced || (line.find("player 3 ") != std::string::npos && line.find(c.why) != std::string::npos);
        EXPECT_TRUE(traced) << c.why;
        late.Queue().clear();
        ASSERT_TRUE(late.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(net_PumpUntil([&] { return late.LocalId() != 0 && !late.Queue().empty() &&
                                               late.Queue().back().kind == NET_MESSAGE; },
                                  {&host, &second, &late}));
        EXPECT_EQ(late.Place(), 3u);
        EXPECT_EQ(late.Queue().back().sender, second.LocalId());
        EXPECT_EQ(late.Queue().back().data, std::vector<uint8_t>(secondNaming, secondNaming + 4));
        // The battle begins: a newcomer now finds it full for good.
        host.HoldPlace(late.LocalId());
        host.StopAdmitting();
        ASSERT_TRUE(last.Join("127.0.0.1", host.Port(), kPassword, &error)) << error;
        ASSERT_TRUE(net_PumpUntil([&] { return !last.IsOpen(); }, {&host, &second, &late, &last}));
        EXPECT_EQ(last.Refusal(), NET_REFUSED_FULL);
        EXPECT_TRUE(late.IsOpen());
    }
}

// Over the session: a joiner that has named its side and sent its role
// message, then streams ends of inputs for a tick the host has not
// confirmed, to the host and to all.  Not one reaches the other joiner or
// the host's battle; the 64th drops the machine, and the trace names it.
TEST(NetJudgeOfTheSession, AStreamOfInputsReachesNoOneAndItsMachineIsDropped) {
    TempDataDir dir;
    NetSession host, second, third;
    ASSERT_NO_FATAL_FAILURE(HostAndTwoJoiners(host, second, third));
    host.Queue().clear();
    third.Queue().clear();
    const uint8_t side[4] = {1, 0, 0, 0};
    ASSERT_TRUE(second.Send(kNetAllPlayers, side, sizeof side));  // its naming
    ASSERT_TRUE(second.Send(kNetAllPlayers, side, sizeof side));  // its role message
    const uint8_t inputs[5] = {'I', 0, 0, 0, 0};
    ASSERT_TRUE(second.Send(kNetServerPlayer, inputs, sizeof inputs));  // the first tick's: taken
    const uint8_t ahead[5] = {'I', 1, 0, 0, 0};
    for (int i = 0; i < 2 * kNetMostMalformed; ++i) second.Send(i % 2 ? kNetAllPlayers : kNetServerPlayer, ahead, 5);
    ASSERT_TRUE(net_PumpUntil([&] { return !second.IsOpen(); }, {&host, &second, &third}));
    size_t toHost = 0, toThird = 0;
    for (const NetMessage& m : host.Queue()) toHost += m.kind == NET_MESSAGE && m.sender == second.LocalId();
    for (const NetMessage& m : third.Queue()) toThird += m.kind == NET_MESSAGE && m.sender == second.LocalId();
    EXPECT_EQ(toHost, 3u);   // the naming, the role message and the first inputs
    EXPECT_EQ(toThird, 2u);  // the naming and the role message
    // The count of the lines left out comes within a second or two of the
    // flood's end, while the session goes on, not when it closes.
    const auto floodEnded = std::chrono::steady_clock::now();
    bool counted = false;
    while (!counted && std::chrono::steady_clock::now() - floodEnded < std::chrono::milliseconds(2500)) {
        host.Pump();
        third.Pump();
        for (const std::string& line : dir.TraceLines())
            counted = counted || line.find("more lines about malformed messages left out") != std::string::npos;
        usleep(20000);
    }
    EXPECT_TRUE(counted);
    host.Close();
    bool dropped = false;
    for (const std::string& line : dir.TraceLines())
        dropped = dropped || line.find("dropped: 64 malformed messages") != std::string::npos;
    EXPECT_TRUE(dropped);
}

TEST(NetFrameAt, FramesAreTakenInPlaceOneAfterAnother) {
    std::vector<uint8_t> bytes = net_EncodeFrame({NET_FRAME_MESSAGE, 2, 0, {1, 2, 3}});
    const std::vector<uint8_t> second = net_EncodeFrame({NET_FRAME_ALIVE, 2, 0, {}});
    bytes.insert(bytes.end(), second.begin(), second.end());
    NetFrame f;
    size_t used = 0;
    ASSERT_EQ(net_DecodeFrameAt(bytes.data(), bytes.size(), &f, &used), 1);
    EXPECT_EQ(used, kNetFrameHeader + 3);
    ASSERT_EQ(net_DecodeFrameAt(bytes.data() + used, bytes.size() - used, &f, &used), 1);
    EXPECT_EQ(f.kind, NET_FRAME_ALIVE);
    EXPECT_EQ(net_DecodeFrameAt(bytes.data(), kNetFrameHeader - 1, &f, &used), 0);
}

}  // namespace
