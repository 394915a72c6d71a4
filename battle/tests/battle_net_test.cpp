// The networked battle's lock-step on an in-memory session: the handshake,
// packets run in the same order on every machine, relays, the frame
// confirmations, full player buffers, forged players, leaves and the world
// hash compared at the host.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/battle_commands.h"
#include "battle/battle_net.h"
#include "battle/battle_net_end.h"
#include "battle/net_memory_hub.h"
#include "platform/net/net_dplay.h"
#include "platform/net/tests/net_pump.h"
#include "testsupport/test_env.h"

namespace {

// One machine: its lock-step, the packets its player sends at each of its
// ticks, and every command it ran as "player:first payload byte".
struct Machine {
    Machine(NetMemoryHub& hub, uint32_t id, int player, int players, std::vector<int> humans) : link(hub.Add(id)) {
        NetLockstep::Battle battle;
        battle.pack = [this](int p, command_packet* packet) {
            std::vector<uint8_t> bytes;
            if (!toSend.empty()) {
                bytes = toSend.front();
                toSend.pop_front();
            }
            packet->player = uint8_t(p);
            packet->count = bytes.empty() ? 0 : 1;
            memcpy(packet->payload, bytes.data(), bytes.size());
            packet->size = int32_t(bytes.size()) + 16;
            return int(bytes.size());
        };
        battle.execute = [this](const command_packet& packet) {
            ran.push_back(std::to_string(packet.player) + ":" + std::to_string(packet.payload[1]));
            ranAt.push_back(ran.back() + "@" + std::to_string(tick + 1));
            return true;
        };
        battle.hash = [this] { return hash; };
        battle.depart = [this](int p) { departed.push_back(std::to_string(p) + "@" + std::to_string(tick + 1)); };
        battle.clockMs = [this] { return now; };
        // The packets here name no world's units; a test that judges them sets its own check.
        battle.check = [this](const command_packet& packet, std::string* why) { return !check || check(packet, why); };
        lockstep = std::make_unique<NetLockstep>(link, player, players, humans, battle);
    }
    NetLink& link;
    std::unique_ptr<NetLockstep> lockstep;
    std::deque<std::vector<uint8_t>> toSend;
    std::vector<std::string> ran;
    std::vector<std::string> ranAt;  // the same with the tick each ran on
    std::vector<std::string> departed;  // "player@tick" of each departure run
    uint32_t tick = 0xFFFFFFFFu;
    uint32_t hash = 0x1234;
    int64_t now = 1000000;  // this machine's clock, ms: a machine stopped and woken has it moved on
    bool staleHashes = false;  // a joiner that reports every hash as tick 0
    std::function<bool(const command_packet&, std::string*)> check;
    // One pass: receive, and tick when allowed.
    bool Pass() {
        lockstep->Receive();
        lockstep->SendInputs(tick);
        if (!lockstep->MayTick()) return false;
        lockstep->Tick(tick);
        tick += 1;
        lockstep->AfterTick(staleHashes ? 0 : tick);
        return true;
    }
};

std::vector<uint8_t> Select(int unit) { return {CMD_SELECT_UNIT, uint8_t(unit)}; }

// Every machine names its player and hears the others'.
void ShakeHands(const std::vector<Machine*>& machines) {
    for (Machine* m : machines) m->lockstep->StartHandshake();
    for (int round = 0; round < 4; ++round)
        for (Machine* m : machines) m->lockstep->PollHandshake();
}

// Players 0 (host), 2 and 1 are humans on machines 1, 2, 3; player 3 is the computer's.
class Lockstep : public ::testing::Test {
protected:
    Lockstep() { StandUp(); }
    // The three machines afresh, on a hub of their own.
    void StandUp() {
        host.reset();
        a.reset();
        b.reset();
        hub = NetMemoryHub();
        cmd_ResetRing();
        const std::vector<int> humans = {0, 1, 2};
        host = std::make_unique<Machine>(hub, 1, 0, 4, humans);
        a = std::make_unique<Machine>(hub, 2, 2, 4, humans);
        b = std::make_unique<Machine>(hub, 3, 1, 4, humans);
    }
    void Handshake() {
        ShakeHands(All());
        for (Machine* m : All()) ASSERT_EQ(m->lockstep->PollHandshake(), NetLockstep::READY);
    }
    // The host passes, then each joiner.
    void Round() {
        for (Machine* m : All()) m->Pass();
    }
    std::vector<Machine*> All() { return {host.get(), a.get(), b.get()}; }
    NetMemoryHub hub;
    std::unique_ptr<Machine> host, a, b;
};

TEST_F(Lockstep, TheHandshakeMapsEachMachineToItsPlayer) {
    Handshake();
    EXPECT_TRUE(host->lockstep->IsHost());
    EXPECT_FALSE(a->lockstep->IsHost());
    EXPECT_EQ(host->lockstep->PlayerOfSender(2), 2);
    EXPECT_EQ(host->lockstep->PlayerOfSender(3), 1);
    EXPECT_EQ(a->lockstep->PlayerOfSender(1), 0);
}

TEST_F(Lockstep, AMachineNamingNoFreeHumanIsDropped) {
    // Machine 3 names the computer's player, then the host's: both refused.
    host->lockstep->StartHandshake();
    a->lockstep->StartHandshake();
    uint8_t word[4] = {3, 0, 0, 0};
    hub.At(3).Send(0, word, 4);
    for (int round = 0; round < 3; ++round) EXPECT_EQ(host->lockstep->PollHandshake(), NetLockstep::WAITING);
    EXPECT_EQ(host->lockstep->PlayerOfSender(3), -1);
}

TEST_F(Lockstep, EveryMachineRunsTheSamePacketsInTheSameOrder) {
    Handshake();
    host->toSend = {Select(10), {}, Select(11)};
    a->toSend = {Select(20), Select(21), {}, Select(22)};
    b->toSend = {{}, Select(30)};
    for (int r = 0; r < 8; ++r) Round();
    ASSERT_FALSE(host->ran.empty());
    EXPECT_EQ(a->ran, host->ran);
    EXPECT_EQ(b->ran, host->ran);
    EXPECT_EQ(host->ran.size(), 6u);
    EXPECT_EQ(host->tick, a->tick);
    // The first confirmation is 0 and the joiners tick on it.
    EXPECT_EQ(host->lockstep->ConfirmationByte(), uint8_t(host->tick + 1));
}

TEST_F(Lockstep, AJoinersCommandRunsOnTheTickItWasGivenForWhateverTheTiming) {
    // The same commands with machines keeping step, and with the host
    // passing five times to each joiner's once and machine 3 slower still.
    struct Timing {
        int hostPasses, aPasses, bEvery;
    } timings[] = {{1, 1, 1}, {5, 1, 3}, {1, 4, 2}};
    std::vector<std::string> first;
    for (const Timing& t : timings) {
        NetMemoryHub fresh;
        cmd_ResetRing();
        Machine h(fresh, 1, 0, 4, {0, 1, 2}), ma(fresh, 2, 2, 4, {0, 1, 2}), mb(fresh, 3, 1, 4, {0, 1, 2});
        ShakeHands({&h, &ma, &mb});
        h.toSend = {{}, Select(10)};
        ma.toSend = {{}, {}, {}, Select(20)};
        mb.toSend = {{}, {}, Select(30)};
        for (int r = 0; r < 100; ++r) {
            for (int i = 0; i < t.hostPasses; ++i) h.Pass();
            for (int i = 0; i < t.aPasses; ++i) ma.Pass();
            if (r % t.bEvery == 0) mb.Pass();
        }
        const std::vector<std::string> expected = {"0:10@1", "1:30@2", "2:20@3"};
        EXPECT_EQ(h.ranAt, expected);
        EXPECT_EQ(ma.ranAt, expected);
        EXPECT_EQ(mb.ranAt, expected);
        EXPECT_GT(h.tick, 10u);
        if (first.empty()) first = h.ranAt;
        EXPECT_EQ(h.ranAt, first);
    }
}

TEST_F(Lockstep, TheHostWaitsForAJoinersInputs) {
    Handshake();
    for (int i = 0; i < 5; ++i) host->Pass();
    EXPECT_EQ(host->tick, 0xFFFFFFFFu);  // no tick without the joiners' inputs
    EXPECT_EQ(host->lockstep->Awaited(), (std::vector<uint32_t>{2, 3}));
    a->Pass();
    host->Pass();
    EXPECT_EQ(host->lockstep->Awaited(), (std::vector<uint32_t>{3}));
    b->Pass();
    EXPECT_TRUE(host->Pass());
    // A machine that keeps the battle waiting is given up on: its player is gone.
    a->Pass();  // the first tick
    a->Pass();  // its inputs for the second
    host->Pass();
    ASSERT_EQ(host->lockstep->Awaited(), (std::vector<uint32_t>{3}));
    EXPECT_EQ(host->lockstep->WaitText(7), "Waiting for player 1 (gives up in 7 s)");
    EXPECT_EQ(host->lockstep->WaitText(7, [](uint32_t id) { return "Bruce at 10.0.0." + std::to_string(id); }),
              "Waiting for Bruce at 10.0.0.3 (gives up in 7 s)");
    EXPECT_EQ(b->lockstep->WaitText(4), "Waiting for the host, player 0 (gives up in 4 s)");
    host->lockstep->GiveUpOn(3);
    // The host and the other joiner play on without it.
    EXPECT_EQ(host->lockstep->Gone(), -2);
    EXPECT_TRUE(host->lockstep->Awaited().empty());
    EXPECT_TRUE(host->Pass());
    EXPECT_EQ(host->lockstep->LeftPlayers(), std::vector<int>{1});
    // Should the machine given up on wake, it hears that it was the one
    // that stopped, not that the host left (after the tick whose
    // confirmation came before the word).
    b->now += 31000;
    b->Pass();
    b->Pass();
    EXPECT_EQ(b->lockstep->Gone(), 1);
    EXPECT_EQ(b->lockstep->DepartedPlayer(), 1);
}

// A joiner that sends its inputs but holds its hashes back keeps the host
// waiting once it is kNetHashLead ticks behind: the host says each second
// that it waits and for whom, so the other joiner never takes it for the
// one stopped, and gives the laggard up as one whose inputs stop.
TEST_F(Lockstep, AJoinerWhoseHashesLagIsAwaitedAndGivenUpOn) {
    Handshake();
    b->staleHashes = true;  // machine 3, player 1
    for (int r = 0; r < 40; ++r) Round();
    EXPECT_EQ(host->tick, uint32_t(kNetHashLead));
    EXPECT_EQ(a->tick, host->tick);
    ASSERT_EQ(host->lockstep->Awaited(), std::vector<uint32_t>{3});
    EXPECT_EQ(host->lockstep->WaitText(7), "Waiting for player 1 (gives up in 7 s)");
    const uint64_t heard = a->lockstep->HeardFromHost();
    host->now += 1000;
    host->Pass();
    a->Pass();
    EXPECT_GT(a->lockstep->HeardFromHost(), heard);
    const auto name = [](uint32_t id) { return std::string(id == 1 ? "Alba" : id == 3 ? "Bruce" : ""); };
    EXPECT_EQ(a->lockstep->WaitText(5, name), "Waiting for the host, Alba, which waits for Bruce (gives up in 5 s)");
    EXPECT_TRUE(host->lockstep->GiveUpOn(3));
    for (int r = 0; r < 12; ++r) {
        host->Pass();
        a->Pass();
    }
    EXPECT_GT(host->tick, uint32_t(kNetHashLead) + 3);
    EXPECT_EQ(a->tick, host->tick);
    for (Machine* m : {host.get(), a.get()}) {
        EXPECT_EQ(m->lockstep->Gone(), -2);
        EXPECT_EQ(m->lockstep->LeftPlayers(), std::vector<int>{1});
    }
    EXPECT_EQ(a->departed, host->departed);
}

// A machine that says it leaves is heard no more: the host closes its
// connection at once, so nothing it sends after reaches the others.
TEST_F(Lockstep, AMachineThatSaysItLeavesIsClosed) {
    Handshake();
    Round();
    hub.At(1).mQueue.push_back({NetLink::LEFT, 3, {}});  // its leave, while it is still connected
    host->Pass();
    const uint8_t junk[33] = {9, 9, 9};
    EXPECT_FALSE(hub.At(3).Send(0, junk, sizeof junk));
    EXPECT_EQ(host->lockstep->LeftPlayers(), std::vector<int>{1});
}

TEST_F(Lockstep, TwoPacketsOfOnePlayerRunInArrivalOrderAndAFullBufferDropsTheLast) {
    Handshake();
    // 25 packets of 80 bytes fill a player's 2,000 bytes; the 26th is lost.
    for (int i = 0; i < 26; ++i) {
        command_packet p{};
        p.player = 2;
        p.count = 1;
        p.size = 80;
        p.payload[0] = CMD_MESSAGE;
        memset(p.payload + 1, 'a' + i % 26, 62);
        p.payload[63] = 0;
        uint8_t bytes[kCmdPacketMax];
        hub.At(2).Send(1, bytes, size_t(cmd_WritePacket(p, bytes)));
    }
    a->Pass();
    b->Pass();
    host->Pass();
    ASSERT_EQ(host->ran.size(), 25u);
    EXPECT_EQ(host->ran.front(), "2:97");
    EXPECT_EQ(host->ran[1], "2:98");
}

TEST_F(Lockstep, AJoinerCannotSpeakForAnotherPlayer) {
    Handshake();
    command_packet p{};
    p.player = 0;  // the host's player, sent by machine 2
    p.count = 1;
    p.size = 17;
    p.payload[0] = CMD_CLEAR_SELECTION;
    uint8_t bytes[kCmdPacketMax];
    hub.At(2).Send(1, bytes, size_t(cmd_WritePacket(p, bytes)));
    a->Pass();
    b->Pass();
    ASSERT_TRUE(host->Pass());  // the tick ran, without the forged packet
    EXPECT_TRUE(host->ran.empty());
}

// Three machines, and one of them goes: it leaves, it is dropped for junk,
// or it freezes and is given up on.  The host and the other joiner record
// that same player, run its departure before the same tick and play on;
// the machine given up on learns, should it wake, that it was the one.
TEST_F(Lockstep, WhenOneOfThreeMachinesGoesEveryOtherRecordsItAndPlaysOn) {
    const struct Case {
        const char* what;
        std::function<void()> go;
        int32_t goneOnB;  // what machine 3 itself records (-2: nothing, it is gone)
    } cases[] = {
        {"leaves", [this] { hub.Leave(3); }, -2},
        {"sends junk",
         [this] {
             const uint8_t junk[33] = {9, 9, 9};
             for (int i = 0; i < kNetMostMalformed; ++i) hub.At(3).Send(1, junk, sizeof junk);
         },
         -2},
        {"freezes",
         [this] {
             for (int i = 0; i < 3; ++i) {
                 host->Pass();
                 a->Pass();
             }
             ASSERT_EQ(host->lockstep->Awaited(), std::vector<uint32_t>{3});
             EXPECT_TRUE(host->lockstep->GiveUpOn(3));
             b->now += 31000;  // it was stopped all that time
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandUp();
        Handshake();
        for (int r = 0; r < 4; ++r) Round();
        c.go();
        const uint32_t before = host->tick;
        for (int r = 0; r < 12; ++r) {
            host->Pass();
            a->Pass();
        }
        for (Machine* m : {host.get(), a.get()}) {
            EXPECT_EQ(m->lockstep->Gone(), -2);
            EXPECT_EQ(m->lockstep->LeftPlayers(), std::vector<int>{1});
            ASSERT_EQ(m->departed.size(), 1u);
        }
        // The same tick on both, and both tick on after it.
        EXPECT_EQ(a->departed, host->departed);
        EXPECT_GT(host->tick, before + 3);
        EXPECT_EQ(a->tick, host->tick);
        // The trace names the player who left, never the host's.
        b->Pass();
        b->Pass();
        EXPECT_EQ(b->lockstep->Gone(), c.goneOnB);
        if (c.goneOnB != -2) EXPECT_EQ(b->lockstep->DepartedPlayer(), 1);
    }
}

// A joiner that hears nothing from a stopped host gives up on it; the host,
// woken past that time, hears that it was given up on: both record the
// host's side as the one gone, so neither can claim the win.
TEST(LockstepOfTwo, AStoppedHostWokenLateKnowsItWasGivenUpOn) {
    NetMemoryHub hub;
    cmd_ResetRing();
    Machine host(hub, 1, 0, 2, {0, 1}), joiner(hub, 2, 1, 2, {0, 1});
    ShakeHands({&host, &joiner});
    for (int r = 0; r < 5; ++r) {
        host.Pass();
        joiner.Pass();
    }
    // The host stops; the joiner waits, hears nothing more, and gives up.
    const uint64_t heard = joiner.lockstep->HeardFromHost();
    for (int r = 0; r < 5; ++r) EXPECT_FALSE(joiner.Pass());
    EXPECT_EQ(joiner.lockstep->HeardFromHost(), heard);
    joiner.lockstep->GiveUpOn(kNetServerPlayer);
    EXPECT_EQ(joiner.lockstep->Gone(), 0);
    EXPECT_EQ(joiner.lockstep->DepartedPlayer(), 0);
    hub.Leave(2);  // its battle over, the joiner ends its session
    // The host wakes, its clock past the give-up time.
    host.now += 31000;
    host.Pass();
    EXPECT_EQ(host.lockstep->Gone(), 0);
    EXPECT_EQ(host.lockstep->DepartedPlayer(), 0);
    EXPECT_EQ(host.lockstep->LeftPlayers(), std::vector<int>{0});
}

// A host stopped, given up on by its joiner and woken, records its own side
// as the one gone wherever it stood still: inside a send (its last word
// stamped before the send, not when it woke), or between two passes,
// sending again before it reads the word (its own loop stood still for
// the give-up time).
TEST(LockstepOfTwo, AStoppedHostKnowsItWasGivenUpOnWhereverItStood) {
    for (const bool inSend : {true, false}) {
        SCOPED_TRACE(inSend ? "inside a send" : "between two passes");
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 2, {0, 1}), joiner(hub, 2, 1, 2, {0, 1});
        ShakeHands({&host, &joiner});
        for (int r = 0; r < 5; ++r) {
            host.Pass();
            joiner.Pass();
        }
        joiner.Pass();  // its inputs for the next tick are sent: it waits for the host
        auto stop = [&] {
            host.now += 31000;
            EXPECT_TRUE(joiner.lockstep->GiveUpOn(kNetServerPlayer));
            EXPECT_EQ(joiner.lockstep->Gone(), 0);
        };
        if (inSend) {
            static_cast<NetMemoryHub::Link&>(host.link).duringSend = stop;
            EXPECT_TRUE(host.Pass());  // the tick, and the confirmation it sends
        } else {
            host.lockstep->Receive();
            ASSERT_TRUE(host.lockstep->MayTick());
            stop();
            host.lockstep->Tick(host.tick);  // sends at once on waking
            host.tick += 1;
            host.lockstep->AfterTick(host.tick);
        }
        host.Pass();
        EXPECT_EQ(host.lockstep->Gone(), 0);
        EXPECT_EQ(host.lockstep->DepartedPlayer(), 0);
        EXPECT_EQ(host.lockstep->LeftPlayers(), std::vector<int>{0});
    }
}

// Every shape of message that no honest joiner sends counts toward the
// limit: the 64th drops its machine, and the others play on without it.
TEST(LockstepOfTwo, EveryShapeOfJunkCountsAndThe64thDropsItsSender) {
    const struct Shape {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t to = kNetServerPlayer;  // the machine it is addressed to
    } shapes[] = {
        {"33 bytes that are no packet", std::vector<uint8_t>(33, 0x5A)},
        {"2001 bytes", std::vector<uint8_t>(2001, 1)},
        {"2048 bytes", std::vector<uint8_t>(2048, 1)},
        {"9 bytes that are no hash", {'X', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"5 bytes that are no inputs", {'X', 0, 0, 0, 0}},
        {"a confirmation only the host sends", {7}},
        {"2 bytes that are no word", {'Q', 1}},
        {"a third player index", {1, 0, 0, 0}},
        {"a hash of a tick not yet run", {'H', 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
        // The battle never has one joiner send another anything: whatever it is.
        {"33 bytes to the other joiner", std::vector<uint8_t>(33, 0x5A), 2},
        {"a hash to the other joiner", {'H', 0, 0, 0, 0, 0, 0, 0, 0}, 2},
        {"a word that it gave up, to the other joiner", {'G', 0}, 2},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        TempDataDir dir;
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 3, {0, 1, 2}), a(hub, 2, 1, 3, {0, 1, 2}), b(hub, 3, 2, 3, {0, 1, 2});
        ShakeHands({&host, &a, &b});
        for (int r = 0; r < 3; ++r)
            for (Machine* m : {&host, &a, &b}) m->Pass();
        for (int i = 0; i < kNetMostMalformed - 1; ++i) hub.At(3).Send(shape.to, shape.bytes.data(), shape.bytes.size());
        host.Pass();
        EXPECT_TRUE(host.lockstep->LeftPlayers().empty());
        hub.At(3).Send(shape.to, shape.bytes.data(), shape.bytes.size());
        for (int r = 0; r < 3; ++r) {
            host.Pass();
            a.Pass();
        }
        EXPECT_EQ(host.lockstep->LeftPlayers(), std::vector<int>{2});
        EXPECT_EQ(a.lockstep->LeftPlayers(), std::vector<int>{2});
        EXPECT_EQ(host.lockstep->Gone(), -2);
        bool traced = false;
        for (const std::string& line : dir.TraceLines())
            traced = traced || line.find("machine 3 dropped: 64 malformed battle messages") != std::string::npos;
        EXPECT_TRUE(traced);
    }
}

// "I gave up on you" ends the battle of the machine that hears it only when
// that machine's own clock says it had been silent to the sender for the
// give-up time (its loop passing all the while, so that no stall of its own
// speaks for it); otherwise the sender is the one that stopped playing: a
// joiner leaves (its side lost, the others play on), a host is left.
TEST(LockstepOfThree, AGiveUpWordIsBelievedOnlyAfterTheHearersOwnSilence) {
    const struct Case {
        const char* what;
        uint32_t from, to;   // machines: 1 the host (player 0), 2 player 2, 3 player 1
        int64_t silentMs;    // how long the hearer's clock moved on since it last sent
        bool passing;        // its loop passing all the while (else it was stopped)
        int32_t gone;        // the hearer's Gone(): -2 plays on
        std::vector<int> left;
    } cases[] = {
        {"a joiner's word to a host that sent this tick: the joiner leaves", 3, 1, 0, true, -2, {1}},
        {"a joiner's word to a host whose loop ran all the while: the joiner leaves", 3, 1, 29999, true, -2, {1}},
        {"a joiner's word to a host silent for the give-up time: the host is lost", 3, 1, 30000, false, 0, {0}},
        {"the host's word to a joiner that sent its inputs this tick: the host is left", 1, 3, 0, true, 0, {0}},
        {"the host's word to a joiner silent for the give-up time: it is lost", 1, 3, 30000, true, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 3, {0, 1, 2}), a(hub, 2, 2, 3, {0, 1, 2}), b(hub, 3, 1, 3, {0, 1, 2});
        ShakeHands({&host, &a, &b});
        for (int r = 0; r < 4; ++r)
            for (Machine* m : {&host, &a, &b}) m->Pass();
        Machine& hearer = c.to == 1 ? host : b;
        const int64_t step = c.passing ? 100 : c.silentMs;
        for (int64_t silent = 0; silent < c.silentMs; silent += std::min(step, c.silentMs - silent)) {
            hearer.now += std::min(step, c.silentMs - silent);
            hearer.lockstep->Receive();
        }
        const uint8_t word[2] = {'G', 0};
        hub.At(c.from).Send(c.to, word, sizeof word);
        hearer.lockstep->Receive();
        EXPECT_EQ(hearer.lockstep->Gone(), c.gone);
        if (c.gone != -2) {
            EXPECT_EQ(hearer.lockstep->LeftPlayers(), c.left);
            continue;
        }
        // The host and the other joiner run the leaver's departure on one
        // tick and fight on.
        const uint32_t before = host.tick;
        for (int r = 0; r < 6; ++r) {
            host.Pass();
            a.Pass();
        }
        EXPECT_GT(host.tick, before + 2);
        EXPECT_EQ(a.tick, host.tick);
        EXPECT_EQ(host.lockstep->LeftPlayers(), c.left);
        EXPECT_EQ(a.lockstep->LeftPlayers(), c.left);
        EXPECT_EQ(a.departed, host.departed);
        EXPECT_EQ(a.lockstep->Gone(), -2);
    }
}

// A machine admitted to the session that never names its player holds no
// place: the next one to come names the same player, takes the place and
// the battle runs; the silent one going later changes nothing.
TEST(LockstepOfTwo, AMachineThatNamesNoPlayerHoldsNoPlaceAndTheNextTakesIt) {
    NetMemoryHub hub;
    cmd_ResetRing();
    Machine host(hub, 1, 0, 2, {0, 1});
    hub.Add(2);  // the staller: in the session, silent
    host.lockstep->StartHandshake();
    EXPECT_EQ(host.lockstep->PollHandshake(), NetLockstep::WAITING);
    EXPECT_EQ(host.lockstep->StartWaitText(30, nullptr), "Waiting for player 1 to start (gives up in 30 s)");
    Machine real(hub, 3, 1, 2, {0, 1});
    ShakeHands({&host, &real});
    ASSERT_EQ(host.lockstep->PollHandshake(), NetLockstep::READY);
    ASSERT_EQ(real.lockstep->PollHandshake(), NetLockstep::READY);
    EXPECT_EQ(hub.At(1).held, std::vector<uint32_t>{3});
    EXPECT_EQ(host.lockstep->PlayerOfSender(3), 1);
    // The host's player index went to the machine that named its own, alone.
    for (const NetLink::Message& m : hub.At(2).mQueue) EXPECT_NE(m.sender, kNetServerPlayer);
    EXPECT_EQ(real.lockstep->PlayerOfSender(1), 0);
    hub.Leave(2);  // dropped at the deadline
    for (int r = 0; r < 6; ++r) {
        host.Pass();
        real.Pass();
    }
    EXPECT_GE(host.tick, 1u);  // ticks 0 and 1 at least ran
    EXPECT_NE(host.tick, 0xFFFFFFFFu);
    EXPECT_EQ(real.tick, host.tick);
    EXPECT_EQ(host.lockstep->Gone(), -2);
    EXPECT_TRUE(host.lockstep->LeftPlayers().empty());
}

// Three machines; the one of player 1 names its side and then goes before
// the battle begins: it closes, says it leaves while still connected, or
// is dropped for junk, and the other joiner had or had not yet heard every
// side named.  Nobody's start ends: the side is free again, a later
// machine names it (hearing the namings already made), every machine
// starts, and the battle runs on all three with nobody gone.
TEST_F(Lockstep, AMachineThatNamesItsSideAndGoesBeforeTheBattleLeavesItsPlaceToALaterOne) {
    const struct Case {
        const char* what;
        std::function<void()> go;
        bool otherStarted;  // the other joiner had heard every side named
    } cases[] = {
        {"closes", [this] { hub.Leave(3); }, true},
        {"closes before the other joiner heard every side", [this] { hub.Leave(3); }, false},
        {"says it leaves", [this] { hub.At(1).mQueue.push_back({NetLink::LEFT, 3, {}}); }, true},
        {"sends junk",
         [this] {
             const uint8_t junk[33] = {9, 9, 9};
             for (int i = 0; i < kNetMostMalformed; ++i) hub.At(3).Send(1, junk, sizeof junk);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandUp();
        for (Machine* m : All()) m->lockstep->StartHandshake();
        EXPECT_EQ(host->lockstep->PollHandshake(), NetLockstep::WAITING);  // both named: it answers each
        if (c.otherStarted) ASSERT_EQ(a->lockstep->PollHandshake(), NetLockstep::READY);
        c.go();
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(host->lockstep->PollHandshake(), NetLockstep::WAITING);
            if (c.otherStarted)
                a->Pass();
            else
                EXPECT_EQ(a->lockstep->PollHandshake(), NetLockstep::WAITING);
        }
        EXPECT_EQ(host->lockstep->PlayerOfSender(3), -1);
        // The side is awaited again (and, where the other joiner had not heard it named, that joiner's role).
        EXPECT_EQ(host->lockstep->StartWaitText(-1, nullptr),
                  c.otherStarted ? "Waiting for player 1 to start" : "Waiting for player 1, player 2 to start");
        Machine late(hub, 4, 1, 4, std::vector<int>{0, 1, 2});
        late.lockstep->StartHandshake();
        std::vector<Machine*> starting = {host.get(), &late};
        if (!c.otherStarted) starting.push_back(a.get());
        for (int round = 0; round < 3; ++round)
            for (Machine* m : starting) m->lockstep->PollHandshake();
        for (Machine* m : starting) ASSERT_EQ(m->lockstep->PollHandshake(), NetLockstep::READY);
        EXPECT_EQ(host->lockstep->PlayerOfSender(4), 1);
        host->toSend = {Select(10)};
        late.toSend = {Select(12)};
        for (int r = 0; r < 8; ++r)
            for (Machine* m : {host.get(), a.get(), &late}) m->Pass();
        EXPECT_GE(host->tick, 3u);
        EXPECT_NE(host->tick, 0xFFFFFFFFu);
        for (Machine* m : {host.get(), a.get(), &late}) {
            EXPECT_EQ(m->lockstep->Gone(), -2);
            EXPECT_TRUE(m->lockstep->LeftPlayers().empty());
            EXPECT_TRUE(m->departed.empty());
            EXPECT_EQ(m->ran, host->ran);
            EXPECT_EQ(m->tick, host->tick);
        }
        EXPECT_EQ(host->ran, (std::vector<std::string>{"0:10", "1:12"}));
    }
}

// The start stands still until more sides are named, or more role
// messages have come, than ever before: machines that name a side and go
// in turn cannot hold it, and the host gives it up its give-up time after
// the last real step.  The joiner that had started hears the session end
// before any tick: its battle never ran.
TEST(LockstepOfThree, MachinesNamingASideAndGoingInTurnCannotHoldTheStart) {
    NetMemoryHub hub;
    cmd_ResetRing();
    const std::vector<int> humans = {0, 1, 2};
    Machine host(hub, 1, 0, 3, humans), joiner(hub, 2, 1, 3, humans);
    host.lockstep->StartHandshake();
    joiner.lockstep->StartHandshake();
    uint32_t id = 3;
    // A machine names the last side; the first time, the joiner hears every
    // side named and starts.
    auto comeAndGo = [&](int64_t after) {
        Machine x(hub, id, 2, 3, humans);
        x.lockstep->StartHandshake();
        host.lockstep->PollHandshake();
        if (id == 3) ASSERT_EQ(joiner.lockstep->PollHandshake(), NetLockstep::READY);
        host.lockstep->PollHandshake();
        host.now += after;
        hub.Leave(id++);
        ASSERT_EQ(host.lockstep->PollHandshake(), NetLockstep::WAITING);
    };
    comeAndGo(0);
    EXPECT_EQ(host.lockstep->StartStoodMs(), 0);
    for (int i = 0; i < 5; ++i) {
        comeAndGo(5000);
        EXPECT_FALSE(host.lockstep->StartStalled());
    }
    host.now += 5000;
    EXPECT_EQ(host.lockstep->StartStoodMs(), 30000);
    EXPECT_TRUE(host.lockstep->StartStalled());
    hub.Leave(1);  // the host gives its start up
    for (int i = 0; i < 3; ++i) joiner.Pass();
    EXPECT_EQ(joiner.lockstep->Gone(), -1);
    EXPECT_EQ(joiner.tick, 0xFFFFFFFFu);
}

// A joiner that has heard every side named waits for its host's first
// tick while the host's start waits for a later machine in a place left
// open: that wait was the start's, bounded by the host, and once the first
// tick comes none of it counts against the host.
TEST_F(Lockstep, AJoinerKeptWaitingByItsHostsStartCountsNoneOfItAgainstTheHost) {
    for (Machine* m : All()) m->lockstep->StartHandshake();
    host->lockstep->PollHandshake();
    ASSERT_EQ(a->lockstep->PollHandshake(), NetLockstep::READY);
    hub.Leave(3);
    for (int s = 0; s < 25; ++s) {  // 25 s of the host's start
        a->now += 1000;
        a->Pass();
        ASSERT_TRUE(a->lockstep->Wait().waiting);
        EXPECT_EQ(host->lockstep->PollHandshake(), NetLockstep::WAITING);
    }
    Machine late(hub, 4, 1, 4, {0, 1, 2});
    late.lockstep->StartHandshake();
    for (int round = 0; round < 3; ++round)
        for (Machine* m : {host.get(), &late}) m->lockstep->PollHandshake();
    for (int r = 0; r < 3; ++r)
        for (Machine* m : {host.get(), a.get(), &late}) m->Pass();
    ASSERT_NE(a->tick, 0xFFFFFFFFu);
    // The host then keeps it waiting 10 s: far from the give-up time.
    for (int s = 0; s < 10; ++s) {
        a->now += 1000;
        a->Pass();
        a->lockstep->Wait();
    }
    EXPECT_EQ(a->lockstep->Gone(), -2);
}

TEST_F(Lockstep, ALostHostEndsTheBattle) {
    Handshake();
    Round();
    hub.Leave(1);
    a->Pass();
    EXPECT_EQ(a->lockstep->Gone(), -1);
    EXPECT_EQ(a->lockstep->DepartedPlayer(), 0);  // the host's player is the one gone
}

TEST_F(Lockstep, AnAdmittedMachineSendingMalformedPacketsIsBoundedInTheTraceAndDropped) {
    TempDataDir dir;
    Handshake();
    Round();
    // Small malformed battle messages, far more than the host will read.
    const uint8_t junk[20] = {1, 2, 3};
    for (int i = 0; i < 5000; ++i) hub.At(2).Send(1, junk, sizeof junk);
    host->Pass();
    EXPECT_EQ(host->lockstep->Gone(), -2);
    size_t lines = 0;
    for (const std::string& line : dir.TraceLines()) lines += line.find("from machine 2 dropped") != std::string::npos;
    // Sixteen lines a second at most (the burst may straddle a second's turn).
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, size_t(2 * kNetMostTraceLines));
    EXPECT_GT(host->lockstep->DropLinesLeftOut(), 0);
    // The others hear that it has gone, and play on.
    b->Pass();
    host->Pass();
    b->Pass();
    EXPECT_EQ(host->lockstep->LeftPlayers(), std::vector<int>{2});
    EXPECT_EQ(b->lockstep->LeftPlayers(), std::vector<int>{2});
    EXPECT_EQ(b->lockstep->Gone(), -2);
}

// The session link of the process's own session, as a joiner: a leave
// names the machine that left, which with three machines may be the other
// joiner, not the host; a message over the battle's buffer comes whole.
TEST(DplayLinkOfTheSession, AJoinerHearsWhoLeftAndAnOversizedMessageWhole) {
    TempDataDir dir;
    NetSession host, other;
    std::string error;
    ASSERT_TRUE(host.Host("", 0, 3, "", &error)) << error;
    NetSession& mine = net_Session();
    ASSERT_TRUE(mine.Join("127.0.0.1", host.Port(), "", &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return mine.LocalId() != 0; }, {&host, &mine}));
    ASSERT_TRUE(other.Join("127.0.0.1", host.Port(), "", &error)) << error;
    ASSERT_TRUE(net_PumpUntil([&] { return other.LocalId() == 3 && mine.Players().size() == 3; }, {&host, &mine, &other}));
    mine.Queue().clear();
    DplayLink link;
    link.BattleStarted();
    const std::vector<uint8_t> big(2001, 'x');
    ASSERT_TRUE(host.Send(mine.LocalId(), big.data(), big.size()));
    other.Close();
    std::vector<NetLink::Message> heard;
    for (int i = 0; i < 2000 && heard.size() < 2; ++i) {
        host.Pump();
        NetLink::Message m;
        if (link.Receive(&m)) heard.push_back(m);
        usleep(500);
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, NetLink::DATA);
    EXPECT_EQ(heard[0].sender, kNetServerPlayer);
    EXPECT_EQ(heard[0].data.size(), 2001u);
    EXPECT_EQ(heard[1].kind, NetLink::LEFT);
    EXPECT_EQ(heard[1].sender, 3u);
    mine.Close();
    mine.Queue().clear();
}

TEST_F(Lockstep, AJoinerOutOfStepIsReportedOnce) {
    Handshake();
    Round();  // the joiners' inputs for the first tick go
    Round();  // the first tick (0) runs everywhere
    Round();
    b->hash = 0x9999;  // its world differs from the second tick (1) on
    for (int r = 0; r < 4; ++r) Round();
    const auto& out = host->lockstep->OutOfStep();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, 1);
    EXPECT_EQ(out[0].second, 1u);
    EXPECT_STREQ(gBattleMessageLine, "Out of step with player 1 at tick 1");
}


// A joiner that plays every tick and also sends valid ends of inputs as
// fast as the host takes them: the host's pass takes what was waiting when
// it began and returns, and the battle goes on.  With the session's judge
// (the hub judging as the host's session does) the stream counts as
// malformed and its machine is dropped at the 64th, the others playing on.
TEST(LockstepOfThree, AJoinerThatKeepsSendingCannotHoldTheHostsPass) {
    for (const bool judged : {false, true}) {
        SCOPED_TRACE(judged ? "judged" : "not judged");
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 3, {0, 1, 2}), a(hub, 2, 1, 3, {0, 1, 2}), b(hub, 3, 2, 3, {0, 1, 2});
        if (judged) hub.Judge({0, 1, 2});
        ShakeHands({&host, &a, &b});
        for (int r = 0; r < 3; ++r)
            for (Machine* m : {&host, &a, &b}) m->Pass();
        const uint32_t before = host.tick;
        // Two more ends of inputs each time the host takes a message, for
        // good (bounded here, so that a pass that never returned fails the test).
        int sent = 0;
        hub.At(1).duringReceive = [&] {
            for (int i = 0; i < 2 && sent < 100000; ++i, ++sent) {
                const uint32_t tick = b.tick + 1;
                const uint8_t inputs[5] = {'I', uint8_t(tick), uint8_t(tick >> 8), uint8_t(tick >> 16),
                                           uint8_t(tick >> 24)};
                hub.At(3).Send(kNetServerPlayer, inputs, sizeof inputs);
            }
        };
        host.Pass();
        EXPECT_LT(sent, 100);
        for (int r = 0; r < 200 && host.tick < before + 10; ++r)
            for (Machine* m : {&host, &a, &b}) m->Pass();
        EXPECT_GE(host.tick, before + 10);
        EXPECT_EQ(a.tick, host.tick);
        EXPECT_EQ(host.lockstep->Gone(), -2);
        EXPECT_EQ(a.lockstep->Gone(), -2);
        if (judged) {
            EXPECT_EQ(hub.malformed[3], kNetMostMalformed);
            EXPECT_EQ(host.lockstep->LeftPlayers(), std::vector<int>{2});
            EXPECT_EQ(a.lockstep->LeftPlayers(), std::vector<int>{2});
        } else {
            EXPECT_TRUE(host.lockstep->LeftPlayers().empty());
        }
    }
}

// Machines on one clock, stepped a tenth of a second at a time as the
// game's loop passes: each machine that is not stopped passes and waits;
// one stopped does nothing, its clock moving on all the same.  A machine
// whose battle has ended leaves the session, as the game's does.
struct Field {
    Field(NetMemoryHub& h, std::vector<Machine*> m, std::function<bool(size_t, const Machine&, int64_t)> s)
        : hub(h), machines(std::move(m)), stopped(std::move(s)) {}
    NetMemoryHub& hub;
    std::vector<Machine*> machines;
    // Whether machine i is stopped at t (ms from the start), asked before its pass.
    std::function<bool(size_t i, const Machine& m, int64_t t)> stopped;
    int64_t t = 0;
    std::vector<int64_t> endedAt;                // when each machine's lock-step ended (-1: it goes on)
    std::vector<std::vector<int>> gaveUpOn;      // the players each gave up on
    int64_t firstGiveUpAt = -1;
    void Run(int64_t untilMs) {
        endedAt.resize(machines.size(), -1);
        gaveUpOn.resize(machines.size());
        const int64_t start = machines[0]->now - t;
        for (; t < untilMs; t += 100) {
            for (size_t i = 0; i < machines.size(); ++i) {
                Machine& m = *machines[i];
                m.now = start + t;
                if (endedAt[i] >= 0 || stopped(i, m, t)) continue;
                m.Pass();
                const NetWait wait = m.lockstep->Wait();
                if (!wait.givenUp.empty() && firstGiveUpAt < 0) firstGiveUpAt = t;
                gaveUpOn[i].insert(gaveUpOn[i].end(), wait.givenUp.begin(), wait.givenUp.end());
                if (m.lockstep->Gone() != -2) {
                    endedAt[i] = t;
                    hub.Leave(m.link.LocalId());
                }
            }
        }
    }
};

// Stopped for ms after each tick it runs: a machine late at every tick.
std::function<bool(const Machine&, int64_t)> LateAtEachTick(int64_t ms, int parity = -1) {
    return [ms, parity, seen = 0xFFFFFFFFu, until = int64_t(-1)](const Machine& m, int64_t t) mutable {
        if (m.tick != seen) {
            seen = m.tick;
            if (parity < 0 || int(m.tick % 2) == parity) until = t + ms;
        }
        return t < until;
    };
}

// Stopped stopMs and run runMs in turn from fromMs on.
std::function<bool(const Machine&, int64_t)> StoppedInTurn(int64_t fromMs, int64_t stopMs, int64_t runMs) {
    return [=](const Machine&, int64_t t) { return t >= fromMs && (t - fromMs) % (stopMs + runMs) < stopMs; };
}

std::function<bool(const Machine&, int64_t)> Never() {
    return [](const Machine&, int64_t) { return false; };
}

bool Traced(const TempDataDir& dir, const std::string& text) {
    for (const std::string& line : dir.TraceLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Lateness adds up, whatever the length of each wait: a joiner late by
// under a second or by two at every tick, one silent, and two late by four
// seconds on alternate ticks are each given up on within twice the give-up
// time (three for the pair), named in the trace as their waits recur, and
// the machine given up on agrees that it was, as its own stalls say; one
// late by less than a quarter second at every tick is only slow.
TEST(LockstepOfThree, LatenessThatAddsUpIsGivenUpOnWithinABound) {
    constexpr int64_t kGiveUpMs = 10000;
    const struct Case {
        const char* what;
        std::function<bool(const Machine&, int64_t)> a, b;  // machines 2 (player 1) and 3 (player 2)
        std::vector<int> left;                              // the players given up on, in order
        int64_t within;                                     // ms from the start to the first give-up
        bool late;                                          // for lateness, not for one silence
    } cases[] = {
        {"late 0.95 s at every tick", Never(), LateAtEachTick(950), {2}, 2 * kGiveUpMs, true},
        {"late 1.9 s at every tick", Never(), LateAtEachTick(1900), {2}, 2 * kGiveUpMs, true},
        {"silent, then woken", Never(), StoppedInTurn(2000, kGiveUpMs + 3000, 100000), {2}, kGiveUpMs + 3000, false},
        {"two late 4 s on alternate ticks", LateAtEachTick(4000, 0), LateAtEachTick(4000, 1), {1, 2}, 3 * kGiveUpMs,
         true},
        {"late 0.2 s at every tick", Never(), LateAtEachTick(200), {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 3, {0, 1, 2}), a(hub, 2, 1, 3, {0, 1, 2}), b(hub, 3, 2, 3, {0, 1, 2});
        for (Machine* m : {&host, &a, &b}) m->lockstep->SetGiveUpMs(kGiveUpMs);
        ShakeHands({&host, &a, &b});
        auto aStops = c.a, bStops = c.b;
        Field field(hub, {&host, &a, &b}, [&](size_t i, const Machine& m, int64_t t) {
            return i == 1 ? aStops(m, t) : i == 2 ? bStops(m, t) : false;
        });
        field.Run(6 * kGiveUpMs);
        EXPECT_EQ(host.lockstep->LeftPlayers(), c.left);
        EXPECT_EQ(host.lockstep->Gone(), -2);
        if (c.left.empty()) {
            EXPECT_EQ(field.firstGiveUpAt, -1);
            EXPECT_GT(host.tick, 100u);
            EXPECT_EQ(a.tick, host.tick);
            continue;
        }
        EXPECT_GE(field.firstGiveUpAt, 0);
        EXPECT_LE(field.firstGiveUpAt, c.within);
        EXPECT_EQ(field.gaveUpOn[0], c.left);
        for (int player : c.left) {
            Machine& late = player == 1 ? a : b;
            // The machine given up on knows it, and why.
            EXPECT_EQ(late.lockstep->Gone(), player);
            ASSERT_FALSE(late.lockstep->LeftPlayers().empty());
            EXPECT_EQ(late.lockstep->LeftPlayers().back(), player);
            EXPECT_EQ(late.lockstep->GivenUpForLateness(player), c.late);
            EXPECT_EQ(host.lockstep->GivenUpForLateness(player), c.late);
        }
        if (c.left.size() == 1) {
            // The other joiner plays on with the host, without it.
            EXPECT_EQ(a.lockstep->Gone(), -2);
            EXPECT_EQ(a.lockstep->LeftPlayers(), c.left);
            EXPECT_EQ(a.tick, host.tick);
            EXPECT_EQ(a.departed, host.departed);
        }
        const std::string name = "machine " + std::to_string(c.left.back() == 1 ? 2 : 3);
        EXPECT_TRUE(Traced(dir, name + " (player " + std::to_string(c.left.back()) + ") keeps this machine waiting"));
        EXPECT_TRUE(Traced(dir, name + " kept this machine waiting"));
    }
}

// Honest machines are never given up on: one stopped for half a second to
// three seconds every ten to thirty seconds (the host, or a joiner), or all
// three on a busy core, each now and then missing a pass.
TEST(LockstepOfThree, AnHonestMachineStoppedNowAndThenIsNeverGivenUpOn) {
    for (size_t who : {size_t(0), size_t(2), size_t(3)}) {
        SCOPED_TRACE(who == 3 ? "all three busy" : who == 0 ? "the host stops" : "a joiner stops");
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 3, {0, 1, 2}), a(hub, 2, 1, 3, {0, 1, 2}), b(hub, 3, 2, 3, {0, 1, 2});
        ShakeHands({&host, &a, &b});
        std::mt19937 random(7);
        std::vector<std::pair<int64_t, int64_t>> stops;  // [from, to) ms
        for (int64_t at = 0; at < 600000;) {
            at += std::uniform_int_distribution<int64_t>(10000, 30000)(random);
            const int64_t length = std::uniform_int_distribution<int64_t>(500, 3000)(random);
            stops.emplace_back(at, at + length);
            at += length;
        }
        int64_t longest = 0;
        for (const auto& [from, to] : stops) longest = std::max(longest, to - from);
        ASSERT_GE(longest, 2800);
        Field field(hub, {&host, &a, &b}, [&](size_t i, const Machine&, int64_t t) {
            if (who == 3) return std::uniform_int_distribution<int>(0, 3)(random) == 0;
            if (i != who) return false;
            for (const auto& [from, to] : stops)
                if (t >= from && t < to) return true;
            return false;
        });
        field.Run(600000);
        for (Machine* m : {&host, &a, &b}) {
            EXPECT_EQ(m->lockstep->Gone(), -2);
            EXPECT_TRUE(m->lockstep->LeftPlayers().empty());
        }
        EXPECT_EQ(field.firstGiveUpAt, -1);
        EXPECT_GT(host.tick, 1000u);
    }
}

// A machine given up on for lateness that added up (stopped three seconds
// and run 0.4 in turn), host or joiner, of two machines or three, records
// the same loser as the others, and every account says it was lateness.
TEST(LockstepOfThree, AMachineGivenUpOnForLatenessRecordsTheSameLoserAsTheOthers) {
    constexpr int64_t kGiveUpMs = 5000;
    const struct Case {
        const char* what;
        int machines;
        size_t stopped;  // 0 the host (player 0), 1 machine 2 (player 1)
    } cases[] = {
        {"of two, the joiner stopped in turn", 2, 1},
        {"of two, the host stopped in turn", 2, 0},
        {"of three, a joiner stopped in turn", 3, 1},
        {"of three, the host stopped in turn", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetMemoryHub hub;
        cmd_ResetRing();
        const std::vector<int> humans = c.machines == 2 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
        std::vector<std::unique_ptr<Machine>> owned;
        std::vector<Machine*> all;
        for (int i = 0; i < c.machines; ++i) {
            owned.push_back(std::make_unique<Machine>(hub, uint32_t(i + 1), i, c.machines, humans));
            owned.back()->lockstep->SetGiveUpMs(kGiveUpMs);
            all.push_back(owned.back().get());
        }
        ShakeHands(all);
        const auto stops = StoppedInTurn(3000, 3000, 400);
        Field field(hub, all, [&](size_t i, const Machine& m, int64_t t) { return i == c.stopped && stops(m, t); });
        field.Run(12 * kGiveUpMs);
        const int loser = int(c.stopped);
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE("machine " + std::to_string(i + 1));
            const NetLockstep& l = *all[i]->lockstep;
            // Every machine records the stopped one's side as gone, and only it.
            EXPECT_EQ(l.LeftPlayers(), std::vector<int>{loser});
            EXPECT_TRUE(l.GivenUpForLateness(loser));
            // The account of the page after the battle: given up on for lateness.
            std::vector<int> gaveUp = field.gaveUpOn[i];
            const NetBattleEnd end = battleNet_DescribeEnd(l, int(i), gaveUp, false, nullptr);
            ASSERT_EQ(end.count, 1);
            EXPECT_EQ(end.departures[0].kind, NET_DEPARTURE_LATE);
            EXPECT_EQ(end.departures[0].local, i == c.stopped ? 1 : 0);
        }
        // The stopped machine's battle is over: it knows that it was the one.
        EXPECT_EQ(all[c.stopped]->lockstep->Gone(), loser);
        if (c.stopped != 0 || c.machines == 2) continue;
        // The joiners of a host given up on end their battles with its side gone, not their own.
        for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i]->lockstep->Gone(), 0);
    }
}

}  // namespace

// The account the page after the battle tells: whose machine left, was
// given up on (by this machine, or this one by the others) or was lost with
// the session, and this machine's own Escape.
TEST(LockstepOfTwo, TheAccountOfTheEndSaysWhoseMachineWentAndHow) {
    const struct Case {
        const char* what;
        bool onHost;  // whose account
        std::function<bool(NetMemoryHub&, Machine& host, Machine& joiner)> go;  // true: this machine gave up
        bool abandoned;
        std::vector<std::string> account;  // "name kind local"
    } cases[] = {
        {"the joiner leaves", true, [](NetMemoryHub& hub, Machine&, Machine&) { hub.Leave(2); return false; }, false,
         {"P1 1 0"}},
        {"the host gives up on a stopped joiner", true,
         [](NetMemoryHub&, Machine& host, Machine&) {
             for (int r = 0; r < 3; ++r) host.Pass();
             return host.lockstep->GiveUpOn(2);
         },
         false, {"P1 3 0"}},
        {"the joiner gives up on a stopped host", false,
         [](NetMemoryHub&, Machine&, Machine& joiner) {
             for (int r = 0; r < 3; ++r) joiner.Pass();
             return joiner.lockstep->GiveUpOn(kNetServerPlayer);
         },
         false, {"P0 3 0"}},
        {"the stopped host wakes late", true,
         [](NetMemoryHub& hub, Machine& host, Machine& joiner) {
             for (int r = 0; r < 3; ++r) joiner.Pass();
             joiner.lockstep->GiveUpOn(kNetServerPlayer);
             hub.Leave(2);
             host.now += 31000;
             return false;
         },
         false, {"P0 3 1"}},
        {"the host is lost", false, [](NetMemoryHub& hub, Machine&, Machine&) { hub.Leave(1); return false; }, false,
         {"P0 2 0"}},
        {"this machine's Escape", true, [](NetMemoryHub&, Machine&, Machine&) { return false; }, true, {"P0 1 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetMemoryHub hub;
        cmd_ResetRing();
        Machine host(hub, 1, 0, 2, {0, 1}), joiner(hub, 2, 1, 2, {0, 1});
        ShakeHands({&host, &joiner});
        for (int r = 0; r < 5; ++r) {
            host.Pass();
            joiner.Pass();
        }
        const bool gaveUp = c.go(hub, host, joiner);
        for (int r = 0; r < 3; ++r) (c.onHost ? host : joiner).Pass();
        Machine& m = c.onHost ? host : joiner;
        std::vector<int> givenUp;
        if (gaveUp) givenUp.push_back(c.onHost ? 1 : 0);
        const NetBattleEnd end = battleNet_DescribeEnd(*m.lockstep, c.onHost ? 0 : 1, givenUp, c.abandoned,
                                                       [](int player) { return player == 0 ? "P0" : "P1"; });
        std::vector<std::string> account;
        for (int i = 0; i < end.count; ++i)
            account.push_back(std::string(end.departures[i].name) + " " + std::to_string(end.departures[i].kind) + " " +
                              std::to_string(end.departures[i].local));
        EXPECT_EQ(account, c.account);
        EXPECT_EQ(end.sessionLost, 0);
    }
}
