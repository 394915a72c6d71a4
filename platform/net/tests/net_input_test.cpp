// The input object's network calls, the retry loops and the end of a
// session.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/net/net_dplay.h"
#include "platform/net/tests/net_pump.h"
#include "testsupport/test_env.h"

namespace {

// Runs the game-facing network calls against real sessions over loopback in one process. The
// fixture's `host` takes id 1, the process-wide `net_Session()` that `TInput` and the dplay calls
// act on joins as id 2, and `third`, where a test needs it, becomes id 3. Nothing moves until a
// session is pumped, so each step sends and then pumps until the effect shows. The stub here
// stands in for the game's text table and supplies the endings from which the join lines are
// built.
const char* Texts(int id) { return id == 1608 ? " has joined" : id == 1609 ? " has left" : "?"; }

class NetInputTest : public testing::Test {
protected:
    void SetUp() override {
        // The text source is global, so it is set before any join can need a text and taken out
        // again in `TearDown`.
        net_SetTextSource(&Texts);
        // Port 0 lets the system choose a free port; joiners read it back through `host.Port()`.
        ASSERT_TRUE(host.Host("", 0, 8, "", &error));
    }
    void TearDown() override {
        net_SetTextSource(nullptr);
        // This session outlives the fixture, so one left open would carry its connection and queue
        // into the next test.
        net_Session().Close();
    }
    void JoinAsMe() {
        ASSERT_TRUE(net_Session().Join("127.0.0.1", host.Port(), "", &error));
        // The host has id 1, so the first joiner gets 2. Later checks of sender 2 rest on this
        // wait.
        ASSERT_TRUE(net_PumpUntil([&] { return net_Session().LocalId() == 2; }, {&host, &net_Session()}));
    }
    // Members are destroyed in reverse order, so the input object and the sessions go before the
    // headless host and the data directory.
    TempDataDir dir;
    HeadlessHostScope headless;
    NetSession host, third;
    std::string error;
    TInput input;
};

// Fifteen characters still pass unchanged. A longer name first has its forename cut to an initial;
// if it is still too long, or has no second word, it keeps 12 characters and gains two dots, 14 in
// all.
TEST(NetNames, LongNamesAreShortened) {
    struct Case {
        const char* name;
        const char* shortened;
    } cases[] = {
        {"Angus", "Angus"},
        {"Fifteen letters", "Fifteen letters"},
        {"Alexander MacGregor", "A. MacGregor"},
        {"Alexander Mac-Gregor-Stuart", "A. Mac-Grego.."},
        {"Alexandermacgregor", "Alexandermac.."},
        {"", ""},
    };
    char out[256];
    for (const Case& c : cases) {
        TInput::ShortenName(c.name, out);
        EXPECT_STREQ(out, c.shortened) << c.name;
    }
}

TEST_F(NetInputTest, MessagesToAllAreRelayedWithTheirSenderAndJoinsBecomeTexts) {
    JoinAsMe();
    ASSERT_TRUE(third.Join("127.0.0.1", host.Port(), "", &error));
    ASSERT_TRUE(net_PumpUntil([&] { return third.LocalId() == 3 && net_Session().Players().size() == 3; },
                      {&host, &net_Session(), &third}));
    char buffer[256];
    // The host joined before this machine, the third after.
    EXPECT_EQ(input.NetReceive(buffer, sizeof buffer), -1);
    // A join notice comes back as text with result -1, which no player index can equal.
    EXPECT_STREQ(buffer, "Player 1 has joined");
    EXPECT_EQ(input.NetReceive(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "Player 3 has joined");

    // The count of 5 takes in the terminating zero of "role".
    EXPECT_EQ(input.NetSend("role", 5), kNetOk);
    ASSERT_TRUE(net_PumpUntil([&] { return !third.Queue().empty() && third.Queue().back().kind == NET_MESSAGE; },
                      {&host, &net_Session(), &third}));
    EXPECT_EQ(third.Queue().back().sender, 2u);

    const std::string longer(200, 'x');
    ASSERT_TRUE(third.Send(kNetAllPlayers, reinterpret_cast<const uint8_t*>(longer.data()), longer.size()));
    // `net_Session()` is not among the machines pumped, so the message arrives only because asking
    // for the count also services that session.
    ASSERT_TRUE(net_PumpUntil([&] { return input.NetMessageCount() == 1; }, {&host, &third}));
    uint8_t small[100];
    // 200 bytes do not fit in 100: the call answers -2 and leaves the message queued, so a larger
    // buffer can still fetch it.
    EXPECT_EQ(input.NetReceive(small, sizeof small), -2);
    EXPECT_EQ(input.NetMessageCount(), 1);  // still waiting
    uint8_t big[256];
    EXPECT_EQ(input.NetReceive(big, sizeof big), 2);  // the third player of the list
}

TEST_F(NetInputTest, APeersTextAlwaysCarriesItsName) {
    JoinAsMe();
    ASSERT_TRUE(third.Join("127.0.0.1", host.Port(), "", &error));
    ASSERT_TRUE(net_PumpUntil([&] { return third.LocalId() == 3 && net_Session().Players().size() == 3; },
                              {&host, &net_Session(), &third}));
    char line[1024];
    while (input.NetMessageCount() > 0) input.NetReceiveText(line);  // the joins
    // A line that starts with "@" would pass for one of this machine's own.
    const std::string fake = "@You are now hosting the game";
    ASSERT_TRUE(third.Send(kNetAllPlayers, reinterpret_cast<const uint8_t*>(fake.c_str()), fake.size() + 1));
    ASSERT_TRUE(net_PumpUntil([&] { return input.NetMessageCount() == 1; }, {&host, &third}));
    // The result is the sender's index in the player list, counted from 0: ids 1, 2, 3 put machine
    // 3 at index 2.
    EXPECT_EQ(input.NetReceiveText(line), 2);
    EXPECT_STREQ(line, "Player 3: @You are now hosting the game");
    EXPECT_EQ(input.NetReceiveText(line), -2);  // nothing more
}

TEST_F(NetInputTest, HoldingQEndsARetryAfterItsFirstFailure) {
    JoinAsMe();
    host.Close();
    ASSERT_TRUE(net_PumpUntil([&] { return !net_Session().IsOpen(); }, {&net_Session()}));
    uint8_t buffer[kNetReceiveBuffer];
    uint32_t size = 0;
    // The key press is scripted for the current pass and takes effect only when `host_BeginPass`
    // runs, so that call must come before the retry.
    hostHeadless_At(hostHeadless_Pass(), {HEADLESS_KEY_DOWN, KEY_Q});
    host_BeginPass();
    const uint32_t before = host_TickCount();
    EXPECT_EQ(dplay_SlaveSendRetry("x", 1, 0, 250, 1), kNetSendLost);
    // An unchanged tick count shows that the retry gave up without waiting.
    EXPECT_EQ(host_TickCount(), before);
    // Without retries the first answer stands.
    EXPECT_EQ(dplay_SlaveReceiveRetry(buffer, &size, 250, 0), kNetSessionLost);
}

TEST_F(NetInputTest, AJoinerEndingItsSessionTellsTheHostItLeaves) {
    JoinAsMe();
    EXPECT_EQ(dplay_EndSession(), 0);
    EXPECT_FALSE(net_Session().IsOpen());
    // The queue was not emptied after the join, so the leave message is expected at index 1 and
    // two entries are awaited.
    ASSERT_TRUE(net_PumpUntil([&] { return host.Queue().size() >= 2; }, {&host}));
    const NetMessage& m = host.Queue()[1];
    ASSERT_EQ(m.kind, NET_MESSAGE);
    uint32_t kind;
    memcpy(&kind, m.data.data(), 4);
    EXPECT_EQ(kind, kNetLeaveKind);
    EXPECT_EQ(m.sender, 2u);
}

}  // namespace
