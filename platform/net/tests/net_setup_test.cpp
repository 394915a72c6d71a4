// Forming a session through the set-up calls: hosting, listing the
// sessions that answer, joining one with the right password and not with a
// wrong one, the player list and the machine's role.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/net_dplay.h"
#include "platform/net/net_setup.h"
#include "testsupport/test_env.h"

namespace {

class NetSetupTest : public testing::Test {
protected:
    void TearDown() override {
        dplay_CloseSession();
        stop = true;
        if (pump.joinable()) pump.join();
    }
    // Another machine hosting, pumped on a thread of its own.
    void HostElsewhere(const char* password) {
        std::string error;
        ASSERT_TRUE(host.Host("", 0, 3, password, &error)) << error;
        pump = std::thread([this] {
            while (!stop) {
                host.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    TempDataDir dir;
    NetSession host;
    std::thread pump;
    std::atomic<bool> stop{false};
};

TEST_F(NetSetupTest, AJoinerFindsTheSessionAndNeedsItsPassword) {
    HostElsewhere("ford");
    ASSERT_EQ(dplay_EnumSessions("127.0.0.1", host.Port(), 300), 1);
    EXPECT_EQ(dplay_SessionName(0), "127.0.0.1:" + std::to_string(host.Port()) + " (1/3)");
    EXPECT_EQ(dplay_SessionName(1), "");
    EXPECT_EQ(dplay_JoinSession(0, "bridge", 3000), 15);  // refused: the wrong password
    EXPECT_EQ(dplay_SessionRole(), 0);
    ASSERT_EQ(dplay_JoinSession(0, "ford", 3000), 0);
    EXPECT_EQ(dplay_SessionRole(), 2);
    ASSERT_GE(dplay_EnumPlayers(), 2);
    EXPECT_EQ(dplay_PlayerId(0), 1u);
    EXPECT_EQ(dplay_PlayerId(99), 0u);
    EXPECT_EQ(dplay_CloseSession(), 0);
    EXPECT_EQ(dplay_SessionRole(), 0);
}

TEST_F(NetSetupTest, AHostIsTheServerPlayerOfOneSession) {
    EXPECT_EQ(dplay_HostSession("", 0, 9, ""), 14);  // more machines than a session holds
    ASSERT_EQ(dplay_HostSession("", 0, 2, ""), 0);
    EXPECT_EQ(dplay_SessionRole(), 3);
    EXPECT_EQ(dplay_HostSession("", 0, 2, ""), 12);  // already open
    EXPECT_EQ(dplay_JoinSession(5, "", 10), 14);     // no such listed session
}

}  // namespace
