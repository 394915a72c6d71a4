// The battle's send and receive calls on the process's session, with
// other machines as sessions of their own in this process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/net_dplay.h"
#include "platform/net/tests/net_pump.h"
#include "testsupport/test_env.h"

namespace {

// The process's own session is one global object shared by the tests, while the other machines are
// members made afresh for each test. Whichever side the global session plays, host or joiner, is
// the side whose dplay calls are under test.
class NetDplayTest : public testing::Test {
protected:
    // Without this, the next test would find the shared session still open from the last one.
    void TearDown() override { net_Session().Close(); }
    TempDataDir dir;
    NetSession other, third;
    std::string error;
    // The receive calls are told no capacity, so the buffer must have the full kNetReceiveBuffer
    // bytes they may write.
    uint8_t buffer[kNetReceiveBuffer];
    uint32_t size = 0, sender = 0;
};

TEST_F(NetDplayTest, TheHostHearsMessagesLeavesAndNothing) {
    NetSession& host = net_Session();
    // Port 0 leaves the choice to the system, so the joiner has to ask host.Port() for the real
    // one.
    ASSERT_TRUE(host.Host("", 0, 8, "", &error));
    ASSERT_TRUE(other.Join("127.0.0.1", host.Port(), "", &error));
    ASSERT_TRUE(net_PumpUntil([&] { return other.LocalId() != 0 && host.Players().size() == 2; }, {&host, &other}));
    EXPECT_EQ(dplay_HostReceive(buffer, &size, &sender), kNetNothingWaiting);  // the join is skipped

    const std::string packet = "orders";
    const std::vector<uint8_t> big(kNetReceiveBuffer + 1, 1);
    // Sent first so that it stands at the front of the queue, ahead of the packet that fits.
    ASSERT_TRUE(other.Send(kNetServerPlayer, big.data(), big.size()));
    ASSERT_TRUE(other.Send(kNetServerPlayer, reinterpret_cast<const uint8_t*>(packet.data()), packet.size()));
    ASSERT_TRUE(net_PumpUntil([&] { return host.Queue().size() == 2; }, {&host, &other}));
    // Longer than the buffer: said, and left where it is.
    EXPECT_EQ(dplay_HostReceive(buffer, &size, &sender), kNetBufferTooSmall);
    EXPECT_EQ(host.Queue().size(), 2u);
    // The refused message would be met again by each receive, so it is taken out by hand to reach
    // the packet behind it.
    host.Queue().pop_front();
    EXPECT_EQ(dplay_HostReceive(buffer, &size, &sender), kNetOk);
    EXPECT_EQ(size, packet.size());
    EXPECT_EQ(sender, 2u);
    EXPECT_EQ(memcmp(buffer, packet.data(), packet.size()), 0);

    EXPECT_EQ(dplay_HostSend(2, "x", 1, 1), kNetOk);
    // Addressee 0 reaches the joiner as well, which is why two messages are awaited below; 5 is no
    // player's id.
    EXPECT_EQ(dplay_HostSend(0, "y", 1, 1), kNetOk);
    EXPECT_EQ(dplay_HostSend(5, "z", 1, 1), kNetSendNoPlayer);
    auto messages = [&] {
        return std::count_if(other.Queue().begin(), other.Queue().end(),
                             [](const NetMessage& m) { return m.kind == NET_MESSAGE; });
    };
    ASSERT_TRUE(net_PumpUntil([&] { return messages() == 2; }, {&host, &other}));

    // A player leaving mid-battle reads as his leave.
    other.Close();
    ASSERT_TRUE(net_PumpUntil([&] { return !host.Queue().empty(); }, {&host}));
    EXPECT_EQ(dplay_HostReceive(buffer, &size, &sender), kNetOk);
    EXPECT_EQ(sender, 2u);
    uint32_t kind;
    // The leave arrives as an ordinary successful receive, told apart by the kind in its first
    // four bytes.
    memcpy(&kind, buffer, 4);
    EXPECT_EQ(kind, kNetLeaveKind);
    EXPECT_EQ(dplay_HostReceive(buffer, &size, &sender), kNetNothingWaiting);
}

TEST_F(NetDplayTest, AJoinerHearsTheHostOnlyUntilTheHostIsLost) {
    ASSERT_TRUE(other.Host("", 0, 8, "", &error));
    NetSession& me = net_Session();
    ASSERT_TRUE(me.Join("127.0.0.1", other.Port(), "", &error));
    // Waiting here before the third machine joins fixes the ids: 2 for this machine, 3 for the
    // other.
    ASSERT_TRUE(net_PumpUntil([&] { return me.LocalId() == 2; }, {&other, &me}));
    ASSERT_TRUE(third.Join("127.0.0.1", other.Port(), "", &error));
    ASSERT_TRUE(net_PumpUntil([&] { return third.LocalId() == 3 && me.Players().size() == 3; }, {&other, &me, &third}));

    // Another joiner's message straight to this one is skipped; the host's read.
    ASSERT_TRUE(third.Send(2, reinterpret_cast<const uint8_t*>("psst"), 4));
    ASSERT_TRUE(other.Send(2, reinterpret_cast<const uint8_t*>("\x01"), 1));
    // Only two messages were sent here, so a third entry is something else, such as the notice of
    // a joining.
    ASSERT_TRUE(net_PumpUntil([&] { return me.Queue().size() >= 3; }, {&other, &me, &third}));
    EXPECT_EQ(dplay_SlaveReceive(buffer, &size), kNetOk);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buffer[0], 1);
    // The skipped message was consumed, not left for later.
    EXPECT_EQ(dplay_SlaveReceive(buffer, &size), kNetNothingWaiting);

    EXPECT_EQ(dplay_SlaveSend("hello", 5, 1), kNetOk);
    ASSERT_TRUE(net_PumpUntil([&] { return !other.Queue().empty() && other.Queue().back().kind == NET_MESSAGE; },
                      {&other, &me, &third}));
    EXPECT_EQ(other.Queue().back().sender, 2u);

    other.Close();
    ASSERT_TRUE(net_PumpUntil([&] { return !me.IsOpen(); }, {&me}));
    EXPECT_EQ(dplay_SlaveReceive(buffer, &size), kNetSessionLost);
    // The loss is a lasting state, not an event reported once.
    EXPECT_EQ(dplay_SlaveReceive(buffer, &size), kNetSessionLost);
    EXPECT_EQ(dplay_SlaveSend("late", 4, 1), kNetSendLost);
}

}  // namespace
