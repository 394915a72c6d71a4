// A session over loopback sockets in one process: joining, routing through
// the host, stamped senders, leaves, a lost host, refusals and bad frames.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/net/net_session.h"
#include "platform/net/tests/net_pump.h"
#include "testsupport/test_env.h"

namespace {

// Drives a host and its joiners through real loopback sockets in a single thread, so a message
// travels only while the machines at both ends are pumped. The fixture opens a host on a free
// port, `JoinBoth` brings in two joiners with known ids and empty queues, and the tests then send,
// close or misbehave and wait for the queues to show it. Some tests go below the session class and
// write frames to a plain socket, and the last looks for the host with a `NetFinder`.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class NetTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // At most four players, the host included; the bad-frame test fills the last place and the
        // finder test reads the number back.
        ASSERT_TRUE(host.Host("", 0, 4, "", &error)) << error;
    }
    // Pumps every machine until the condition holds (or a good while).
    bool Until(const std::function<bool()>& done, std::vector<NetSession*> machines = {}) {
        // A test names its own list when a machine has closed, or when only one side should make
        // progress.
        if (machines.empty()) machines = {&host, &a, &b};
        return net_PumpUntil(done, machines);
    }
    void JoinBoth() {
        std::string error;
        ASSERT_TRUE(a.Join("127.0.0.1", host.Port(), "", &error)) << error;
        // Waiting for a's id before b connects fixes the order: a is always 2 and b always 3.
        ASSERT_TRUE(Until([&] { return a.LocalId() != 0; }));
        ASSERT_TRUE(b.Join("127.0.0.1", host.Port(), "", &error)) << error;
        // Also waits until a has heard of b; otherwise that notice could land after the queues are
        // emptied and shift the indexes the tests use.
        ASSERT_TRUE(Until([&] { return b.LocalId() != 0 && a.Players().size() == 3; }));
        host.Queue().clear();
        a.Queue().clear();
        b.Queue().clear();
    }
    void Send(NetSession& from, uint32_t to, const std::string& text) {
        const std::vector<uint8_t> bytes = Bytes(text);
        // An ASSERT in a helper leaves only the helper, so a failed send is recorded but the
        // calling test runs on.
        ASSERT_TRUE(from.Send(to, bytes.data(), bytes.size()));
    }

    TempDataDir dir;
    NetSession host, a, b;
};

TEST_F(NetTest, JoinersGetIdsInOrderAndEveryoneKnowsThePlayers) {
    JoinBoth();
    EXPECT_EQ(host.LocalId(), kNetServerPlayer);
    EXPECT_EQ(a.LocalId(), 2u);
    EXPECT_EQ(b.LocalId(), 3u);
    const std::vector<uint32_t> all = {1, 2, 3};
    EXPECT_EQ(host.Players(), all);
    EXPECT_EQ(a.Players(), all);
    EXPECT_EQ(b.Players().size(), 3u);
}

TEST_F(NetTest, MessagesGoThroughTheHostInOrderWithTheirSenders) {
    JoinBoth();
    Send(a, kNetServerPlayer, "one");
    Send(a, kNetServerPlayer, "two");
    Send(a, kNetAllPlayers, "all");
    Send(a, 3, "direct");
    Send(host, 2, "to a");
    // The host collects "one", "two", "all" and "direct", b gets "all" and "direct", and a gets
    // only the host's "to a".
    ASSERT_TRUE(Until([&] { return host.Queue().size() == 4 && b.Queue().size() == 2 && a.Queue().size() == 1; }));
    EXPECT_EQ(host.Queue()[0].data, Bytes("one"));
    EXPECT_EQ(host.Queue()[1].data, Bytes("two"));
    EXPECT_EQ(host.Queue()[2].data, Bytes("all"));
    for (const NetMessage& m : host.Queue()) EXPECT_EQ(m.sender, 2u);
    // The host is shown what one joiner sends another, addressed as it was.
    EXPECT_EQ(host.Queue()[3].data, Bytes("direct"));
    EXPECT_EQ(host.Queue()[3].addressee, 3u);
    // The host relays what is meant for all and for one, sender kept.
    EXPECT_EQ(b.Queue()[0].data, Bytes("all"));
    EXPECT_EQ(b.Queue()[0].addressee, kNetAllPlayers);
    EXPECT_EQ(b.Queue()[1].data, Bytes("direct"));
    EXPECT_EQ(b.Queue()[1].sender, 2u);
    EXPECT_EQ(a.Queue()[0].sender, kNetServerPlayer);
    // No machine hears its own message to all.
    EXPECT_EQ(a.Queue().size(), 1u);
    // Nobody of that id; too long.
    const std::vector<uint8_t> big(kNetMostMessage + 1);
    // One byte is a legal size, so the refusal can only come from id 9, which nobody holds.
    EXPECT_FALSE(host.Send(9, big.data(), 1));
    // Here the addressee exists and the length is one byte over the most allowed.
    EXPECT_FALSE(a.Send(1, big.data(), big.size()));
}

TEST_F(NetTest, ALeaveReachesEveryoneAndALostHostEndsTheJoinersSession) {
    JoinBoth();
    a.Close();
    // a is closed and no longer pumped; b has no connection to it and learns of the leave through
    // the host.
    ASSERT_TRUE(Until([&] { return !host.Queue().empty() && !b.Queue().empty(); }, {&host, &b}));
    EXPECT_EQ(host.Queue()[0].kind, NET_PLAYER_LEFT);
    EXPECT_EQ(host.Queue()[0].sender, 2u);
    EXPECT_EQ(b.Queue()[0].kind, NET_PLAYER_LEFT);
    EXPECT_EQ(b.Queue()[0].sender, 2u);
    EXPECT_EQ(host.Players().size(), 2u);
    host.Close();
    // Only b is pumped: it finds out from its own socket, and the lost session is queued behind
    // the earlier leave.
    ASSERT_TRUE(Until([&] { return b.Queue().size() == 2; }, {&b}));
    EXPECT_EQ(b.Queue()[1].kind, NET_SESSION_LOST);
    EXPECT_FALSE(b.IsOpen());
}

TEST_F(NetTest, AWrongPasswordAndAFullSessionAreTurnedAway) {
    std::string error;
    // Hosting again on the same object replaces the fixture's open session with one that has a
    // password and room for two. The port must be read afresh afterwards.
    ASSERT_TRUE(host.Host("", 0, 2, "secret", &error));
    // `Join` succeeds even with a wrong password, since it only starts the attempt; the refusal
    // shows later as a closed session that never got an id.
    ASSERT_TRUE(a.Join("127.0.0.1", host.Port(), "guess", &error));
    ASSERT_TRUE(Until([&] { return !a.IsOpen(); }));
    EXPECT_EQ(a.LocalId(), 0u);
    ASSERT_TRUE(a.Join("127.0.0.1", host.Port(), "secret", &error));
    ASSERT_TRUE(Until([&] { return a.LocalId() != 0; }));
    EXPECT_EQ(a.Place(), 2u);
    // Once the battle has a's player index, a holds its place.
    host.HoldPlace(a.LocalId());
    // Two players at most: a third machine is closed on at once.
    ASSERT_TRUE(b.Join("127.0.0.1", host.Port(), "secret", &error));
    ASSERT_TRUE(Until([&] { return !b.IsOpen(); }));
    EXPECT_EQ(host.Players().size(), 2u);
}

// A machine that speaks the wire form by hand.
int RawConnect(uint16_t port) {
    // The caller owns the descriptor and must close it.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    // The port goes into the address in network byte order.
    at.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    return fd;
}
void RawSend(int fd, const NetFrame& f) {
    const std::vector<uint8_t> bytes = net_EncodeFrame(f);
    // The host may already have closed the connection; `MSG_NOSIGNAL` turns that into a failed
    // send instead of a signal that would end the test program.
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// Each case first joins properly with a password frame and a name frame, then sends one bad thing.
// In the raw rows the 13 bytes are a length word, a kind byte, a sender word and an addressee
// word, low byte first: 0x01, 0x08 declares 2049 bytes of payload, though none follow.
TEST_F(NetTest, AForgedSenderOrABadFrameClosesThatConnectionAlone) {
    JoinBoth();
    struct Case {
        const char* what;
        NetFrame frame;
        std::vector<uint8_t> raw;
    } cases[] = {
        {"forged sender", {NET_FRAME_MESSAGE, 2, 1, Bytes("as a")}, {}},
        {"host's frame", {NET_FRAME_JOINED, 4, 0, {}}, {}},
        {"unknown kind", {}, {0, 0, 0, 0, 9, 4, 0, 0, 0, 1, 0, 0, 0}},
        {"oversize", {}, {0x01, 0x08, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (Case& c : cases) {
        const int fd = RawConnect(host.Port());
        RawSend(fd, {NET_FRAME_PASSWORD, 0, 0, {}});
        RawSend(fd, {NET_FRAME_NAMED, 0, 0, {}});
        // Taken before the host is pumped again, so the new connection is not yet counted.
        const size_t players = host.Players().size();
        ASSERT_TRUE(Until([&] { return host.Players().size() == players + 1; }, {&host})) << c.what;
        // Players are listed in order of joining, so the last one is this connection.
        const uint32_t id = host.Players().back();
        if (c.raw.empty()) {
            RawSend(fd, c.frame);
        } else {
            EXPECT_EQ(send(fd, c.raw.data(), c.raw.size(), MSG_NOSIGNAL), ssize_t(c.raw.size()));
        }
        // The host, a and b leave a single free place of the four, so the next case can join only
        // after this one has been removed.
        ASSERT_TRUE(Until([&] { return host.Players().size() == players; }, {&host})) << c.what;
        close(fd);
        for (const NetMessage& m : host.Queue()) {
            EXPECT_NE(m.kind, NET_MESSAGE) << c.what;  // nothing it sent was taken
            if (m.kind == NET_PLAYER_LEFT) {
                EXPECT_EQ(m.sender, id) << c.what;
            }
        }
        // Emptied so that the next case checks only its own notices.
        host.Queue().clear();
    }
    // The others carry on.
    Send(a, kNetServerPlayer, "still here");
    ASSERT_TRUE(Until([&] { return !host.Queue().empty(); }));
    EXPECT_EQ(host.Queue().back().sender, 2u);
}

TEST(NetFrame, AFrameIsTakenWholeOrNotAtAll) {
    const NetFrame f{NET_FRAME_MESSAGE, 2, 0, {1, 2, 3}};
    std::vector<uint8_t> bytes = net_EncodeFrame(f);
    ASSERT_EQ(bytes.size(), kNetFrameHeader + 3);
    // One byte short of a whole frame: decoding answers 0 and must leave the buffer as it was, so
    // that the rest can be appended later.
    std::vector<uint8_t> part(bytes.begin(), bytes.end() - 1);
    NetFrame out;
    EXPECT_EQ(net_DecodeFrame(&part, &out), 0);
    EXPECT_EQ(part.size(), bytes.size() - 1);
    bytes.push_back(7);  // the start of the next
    // Exactly one frame is taken off the front; the extra byte stays as the beginning of the next.
    EXPECT_EQ(net_DecodeFrame(&bytes, &out), 1);
    EXPECT_EQ(out.payload, f.payload);
    EXPECT_EQ(out.sender, 2u);
    EXPECT_EQ(bytes.size(), 1u);
}

}  // namespace

namespace {

TEST_F(NetTest, AHostAnswersThoseLookingForSessions) {
    NetFinder finder;
    std::string error;
    ASSERT_TRUE(finder.Ask("127.0.0.1", host.Port(), &error)) << error;
    ASSERT_TRUE(finder.Ask("127.0.0.1", host.Port(), &error)) << error;  // asked twice, listed once
    ASSERT_TRUE(Until([&] {
        // The finder is not a session and is not pumped by the helper, so the condition polls it.
        finder.Poll();
        return !finder.Sessions().empty();
    }, {&host}));
    // The wait above ends at the first answer. These pauses and the extra pump give the second
    // answer time to arrive, without which a count of one would not prove that duplicates are
    // merged.
    usleep(20000);
    host.Pump();
    usleep(20000);
    finder.Poll();
    ASSERT_EQ(finder.Sessions().size(), 1u);
    const NetSessionInfo& s = finder.Sessions()[0];
    EXPECT_EQ(s.address, "127.0.0.1");
    EXPECT_EQ(s.port, host.Port());
    // The host counts itself, and nobody has joined.
    EXPECT_EQ(s.players, 1);
    EXPECT_EQ(s.most, 4);
}

}  // namespace
