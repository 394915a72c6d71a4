// The lock-step exchange between a host and a joiner in this process:
// packets gathered into slots, frames sent to all, missed frames asked for
// again, leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/net_dplay.h"
#include "platform/net/tests/net_pump.h"
#include "platform/net/net_exchange.h"
#include "testsupport/test_env.h"

namespace {

size_t Messages(NetSession& s) {
    size_t n = 0;
    for (const NetMessage& m : s.Queue()) n += m.kind == NET_MESSAGE ? 1 : 0;
    return n;
}

class NetExchangeTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Host("", 0, 8, "", &error));
        ASSERT_TRUE(slave.Join("127.0.0.1", host.Port(), "", &error));
        ASSERT_TRUE(net_PumpUntil([&] { return slave.LocalId() == 2 && host.Players().size() == 2; }, {&host, &slave}));
        hostSide->SetPlayers({1, 2});
        slaveSide->SetPlayers({1, 2});
    }
    static void Packet(NetExchange& e, uint8_t tag) {
        uint8_t p[kNetPacketBytes] = {};
        p[0] = tag;
        e.SetPending(p);
    }
    // The host's frame goes out and reaches the joiner's queue.
    void HostFrame() {
        const size_t before = Messages(slave);
        ASSERT_EQ(hostSide->Exchange(1), 0);
        ASSERT_TRUE(net_PumpUntil([&] { return Messages(slave) > before; }, {&host, &slave}));
    }

    TempDataDir dir;
    NetSession host, slave;
    std::unique_ptr<NetExchange> hostSide = std::make_unique<NetExchange>(host);
    std::unique_ptr<NetExchange> slaveSide = std::make_unique<NetExchange>(slave);
};

TEST_F(NetExchangeTest, EveryMachinesPacketLandsInItsSlotOfTheFrame) {
    Packet(*hostSide, 11);
    HostFrame();
    ASSERT_EQ(slaveSide->Exchange(1), 0);
    EXPECT_EQ(slaveSide->Frame(), 1u);
    EXPECT_EQ(slaveSide->History(0, 0)[0], 11);
    // From its second frame on the joiner sends what it has pending.
    Packet(*slaveSide, 22);
    ASSERT_EQ(slaveSide->Exchange(1), 0);
    ASSERT_TRUE(net_PumpUntil([&] { return Messages(host) > 0; }, {&host, &slave}));
    Packet(*hostSide, 12);
    HostFrame();
    EXPECT_EQ(hostSide->History(1, 0)[0], 12);
    EXPECT_EQ(hostSide->History(1, 1)[0], 22);
    ASSERT_EQ(slaveSide->Exchange(1), 0);
    EXPECT_EQ(slaveSide->History(1, 1)[0], 22);
    const std::vector<std::string> marks = {"out", "R1", "RD"};
    EXPECT_EQ(slaveSide->Marks(), marks);
}

TEST_F(NetExchangeTest, AJoinerTwoFramesBehindAsksOnceAndGetsThemInOrder) {
    for (uint8_t tag : {1, 2, 3}) {
        Packet(*hostSide, tag);
        HostFrame();
    }
    // Frames 1 and 2 were lost on the way.
    std::deque<NetMessage>& q = slave.Queue();
    bool first = true;
    for (auto it = q.begin(); it != q.end();) {
        if (it->kind == NET_MESSAGE && !first) {
            it = q.erase(it);
            continue;
        }
        first = first && it->kind != NET_MESSAGE;
        ++it;
    }
    ASSERT_EQ(slaveSide->Exchange(1), 0);  // takes frame 0
    EXPECT_EQ(slaveSide->Frame(), 1u);
    Packet(*hostSide, 4);
    HostFrame();  // frame 3
    Packet(*hostSide, 5);
    HostFrame();  // frame 4
    ASSERT_EQ(slaveSide->Exchange(1), 0);
    EXPECT_EQ(slaveSide->Frame(), 1u);  // both beyond it: ignored
    ASSERT_TRUE(net_PumpUntil([&] { return Messages(host) == 1; }, {&host, &slave}));  // one request
    Packet(*hostSide, 6);
    HostFrame();  // answers with frames 1 to 4, then frame 5
    ASSERT_TRUE(net_PumpUntil([&] { return Messages(slave) == 5; }, {&host, &slave}));
    ASSERT_EQ(slaveSide->Exchange(1), 0);
    EXPECT_EQ(slaveSide->Frame(), 6u);
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(slaveSide->History(f, 0)[0], f + 1) << f;
}

TEST_F(NetExchangeTest, ALeaveClearsThePlayerAndTheHostsEndEndsTheJoiner) {
    uint8_t leave[8] = {};
    leave[0] = uint8_t(kNetLeaveKind);
    ASSERT_EQ(net_SendOn(slave, kNetServerPlayer, leave, sizeof leave), kNetOk);
    ASSERT_TRUE(net_PumpUntil([&] { return Messages(host) == 1; }, {&host, &slave}));
    HostFrame();
    EXPECT_EQ(hostSide->PlayerId(1), -1);
    // The frame told the joiner, whose slot mark is cleared as it is taken.
    ASSERT_EQ(slaveSide->Exchange(1), 0);
    EXPECT_EQ(slaveSide->PlayerId(1), -1);
    // A frame whose host slot says the host has gone ends the joiner's
    // exchange.
    uint8_t slots[kNetExchangeSlots][kNetPacketBytes] = {};
    memset(slots[0], 0xFF, 4);
    const std::vector<uint8_t> m = hostSide->FrameMessage(1, slots);
    ASSERT_EQ(net_SendOn(host, 2, m.data(), uint32_t(m.size())), kNetOk);
    ASSERT_TRUE(net_PumpUntil([&] { return Messages(slave) == 1; }, {&host, &slave}));
    EXPECT_EQ(slaveSide->Exchange(1), -1);
}

}  // namespace
