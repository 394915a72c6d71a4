// The host's table of what a joiner may send: an honest machine's whole
// battle passes; each message out of its kind, shape, addressee, phase or
// count is malformed, and a naming of another side drops its machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/net_judge.h"
#include "platform/net/net_session.h"

namespace {

// Feeds hand-built messages from machine 2 to a `NetJudge` and checks the verdict and the reason
// given for each. The small builders make the wire bytes, a list of steps makes a battle, and
// `Play` judges the steps in order until one does not pass. The judge remembers what came before,
// so a message's verdict depends on the steps ahead of it and every scenario needs a fresh judge.
// Naming a side that belongs to another place gives `DROP`; the other offences tried here give
// `MALFORMED`.
struct JudgedSent {
    std::vector<uint8_t> bytes;
    uint32_t to = kNetServerPlayer;
};

// Low byte first whatever the machine's own order: 17 becomes 17, 0, 0, 0.
std::vector<uint8_t> LeWord(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// One mark byte, then four bytes a word: an inputs end is 5 bytes long, a world hash 9.
std::vector<uint8_t> MarkedWords(uint8_t mark, std::vector<uint32_t> words) {
    std::vector<uint8_t> out = {mark};
    for (uint32_t w : words)
        for (uint8_t b : LeWord(w)) out.push_back(b);
    return out;
}
JudgedSent InputsEnd(uint32_t tick) { return {MarkedWords('I', {tick})}; }
JudgedSent WorldHash(uint32_t tick) { return {MarkedWords('H', {tick, 0xABCD})}; }
// A command packet of player `player`: one clear-selection command.
JudgedSent ClearPacket(uint8_t player, uint32_t to = kNetServerPlayer) {
    // Three words make 12 bytes, then come the player byte, the command byte and three zeros: 17
    // bytes in all, the same number as the third word. Anything added to the packet must keep the
    // two equal.
    std::vector<uint8_t> p = LeWord(0);
    for (uint32_t w : {1u, 17u})
        for (uint8_t b : LeWord(w)) p.push_back(b);
    p.push_back(player);
    p.push_back(6);
    p.insert(p.end(), {0, 0, 0});  // the three bytes that make up the size
    return {p, to};
}
// A bare word without a mark. The same bytes serve twice in a battle: the first is the naming, the
// second stands for the role message, and a third is malformed.
JudgedSent NamingOf(uint32_t side, uint32_t to = kNetAllPlayers) { return {LeWord(side), to}; }
JudgedSent LeaveMarker() { return {{7, 0, 0, 0, 0, 0, 0, 0}}; }

// Machine 2 holds place 2, whose side is player 1; the host confirms a tick
// when `confirm` is set before the message.
struct JudgedStep {
    JudgedSent sent;
    // The confirmation comes before this step's message is judged, not after it.
    bool confirm = false;
};

// The order is the rule being tested: naming, role message, packets, then the inputs end for tick
// 0. Each later round opens with a confirmation and the hash of the tick before. So inputs for
// tick 1 follow one confirmation, and those for tick 3 follow three.
std::vector<JudgedStep> HonestBattle() {
    std::vector<JudgedStep> steps = {{NamingOf(1)}, {NamingOf(1)}, {ClearPacket(1)}, {ClearPacket(1)}, {InputsEnd(0)}};
    for (uint32_t t = 1; t <= 3; ++t) {
        // The hash of tick t - 1 passes only once that tick is confirmed; without the flag this
        // would be the "hash of a tick not run" case below.
        steps.push_back({WorldHash(t - 1), true});
        steps.push_back({ClearPacket(1)});
        steps.push_back({InputsEnd(t)});
    }
    steps.push_back({{{'G', 0}}});
    steps.push_back({LeaveMarker()});
    return steps;
}

NetJudge PlaceTwo() {
    NetJudge judge;
    // Places count from 1, so place 2 takes the second entry, side 1. Sides 0 and 2 belong to
    // others, which the naming cases rely on.
    judge.SetSides({0, 1, 2});
    judge.Admit(2, 2);
    return judge;
}

NetJudge::Verdict Play(NetJudge& judge, const std::vector<JudgedStep>& steps, std::string* why) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].confirm) judge.HostSent(kNetAllPlayers, 1);
        const JudgedSent& s = steps[i].sent;
        const NetJudge::Verdict v = judge.Judge(2, s.to, s.bytes.data(), s.bytes.size(), why);
        // Stopping here keeps `why` as the offending message left it.
        if (v != NetJudge::PASS) return v;
    }
    return NetJudge::PASS;
}

TEST(NetJudge, AnHonestMachinesBattlePasses) {
    NetJudge judge = PlaceTwo();
    std::string why;
    EXPECT_EQ(Play(judge, HonestBattle(), &why), NetJudge::PASS) << why;
    EXPECT_TRUE(judge.Named(2));
    // Without the battle's sides nothing is judged.
    NetJudge open;
    const JudgedSent junk = ClearPacket(5, 3);
    EXPECT_EQ(open.Judge(2, junk.to, junk.bytes.data(), junk.bytes.size(), &why), NetJudge::PASS);
}

TEST(NetJudge, EachMessageOutOfTheTableIsMalformedOrDrops) {
    std::vector<JudgedStep> perTick = {{NamingOf(1)}, {NamingOf(1)}};
    // One packet more than the limit: with the 25 named in the expected reason, 25 pass and the
    // 26th is refused. No inputs end comes between them, so they all count towards one tick.
    for (int i = 0; i < kNetMostPacketsATick + 1; ++i) perTick.push_back({ClearPacket(1)});
    const struct Case {
        const char* what;
        std::vector<JudgedStep> steps;
        NetJudge::Verdict verdict;
        // Only a part of the reason, enough to show that the intended rule refused the message and
        // not some other one.
        const char* why;
    } cases[] = {
        {"another place's side, to all", {{NamingOf(2)}}, NetJudge::DROP, "named player 2, not the side of its place 2"},
        {"another place's side, to the host alone", {{NamingOf(2, 1)}}, NetJudge::DROP, "named player 2"},
        {"another place's side, to a joiner alone", {{NamingOf(0, 3)}}, NetJudge::DROP, "named player 0"},
        {"its own side to a joiner alone", {{NamingOf(1, 3)}}, NetJudge::MALFORMED, "naming to machine 3 alone"},
        {"a packet before its naming", {{ClearPacket(1)}}, NetJudge::MALFORMED, "before its naming"},
        {"a packet before its role message", {{NamingOf(1)}, {ClearPacket(1)}}, NetJudge::MALFORMED, "before its role"},
        {"a third player index", {{NamingOf(1)}, {NamingOf(1)}, {NamingOf(1)}}, NetJudge::MALFORMED, "after its naming"},
        {"a packet for another player", {{NamingOf(1)}, {NamingOf(1)}, {ClearPacket(2)}}, NetJudge::MALFORMED, "player 2"},
        {"a packet to another joiner", {{NamingOf(1)}, {NamingOf(1)}, {ClearPacket(1, 3)}}, NetJudge::MALFORMED, "to machine 3"},
        {"more packets than a tick holds", perTick, NetJudge::MALFORMED, "over 25 command packets"},
        {"inputs again for the same tick", {{NamingOf(1)}, {NamingOf(1)}, {InputsEnd(0)}, {InputsEnd(0)}}, NetJudge::MALFORMED,
         "inputs for tick 0 after those for 0"},
        {"inputs beyond the ticks confirmed", {{NamingOf(1)}, {NamingOf(1)}, {InputsEnd(0)}, {InputsEnd(1)}},
         NetJudge::MALFORMED, "with 0 ticks confirmed"},
        {"a hash of a tick not run", {{NamingOf(1)}, {NamingOf(1)}, {InputsEnd(0)}, {WorldHash(0)}}, NetJudge::MALFORMED,
         "a world hash of tick 0"},
        {"two hashes in a tick", {{NamingOf(1)}, {NamingOf(1)}, {InputsEnd(0)}, {WorldHash(0), true}, {WorldHash(1), true}},
         NetJudge::MALFORMED, "a world hash of tick 1"},
        {"a second give-up", {{NamingOf(1)}, {NamingOf(1)}, {{{'G', 0}}}, {{{'G', 0}}}}, NetJudge::MALFORMED, "second"},
        {"a confirmation", {{NamingOf(1)}, {NamingOf(1)}, {{{0}}}}, NetJudge::MALFORMED, "no machine sends"},
        {"a message after its leave", {{NamingOf(1)}, {LeaveMarker()}, {NamingOf(1)}}, NetJudge::MALFORMED, "after its leave"},
        {"a leave to all", {{NamingOf(1)}, {{LeaveMarker().bytes, kNetAllPlayers}}}, NetJudge::MALFORMED, "a leave to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Namings, ticks and packet counts build up inside the judge, so one shared between cases
        // would refuse the later ones for the wrong reason.
        NetJudge judge = PlaceTwo();
        std::string why;
        EXPECT_EQ(Play(judge, c.steps, &why), c.verdict);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(NetJudge, TheSixtyFourthMalformedMessageIsTheOneThatDrops) {
    NetJudge judge = PlaceTwo();
    // Starting at 1 makes one call fewer than the limit: for a limit of 64, 63 calls answer false
    // and the next one answers true.
    for (int i = 1; i < kNetMostMalformed; ++i) EXPECT_FALSE(judge.CountMalformed(2));
    EXPECT_TRUE(judge.CountMalformed(2));
}

}  // namespace
