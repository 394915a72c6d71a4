// net_judge.cpp -- the table of what a joiner may send.
#include "platform/net/net_judge.h"

#include <cstdarg>
#include <cstdio>

#include "platform/net/net_session.h"

namespace {

// Decides whether a machine's message fits the point it has reached in the battle. Admit opens a
// record for each machine with the side of its place, and Judge moves that record on: first a
// naming, then a role message, then inputs, hashes, command packets or giving up, with a leave
// accepted at any stage before it has left. HostSent counts the confirmed ticks that bound the
// inputs and hashes of all machines. A refused message leaves the record unchanged and its reason
// in why; Judge does not count it, which is left to CountMalformed.
uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint32_t kLeaveKind = 7;
constexpr size_t kPacketHeader = 16;
constexpr size_t kMostPacket = kPacketHeader + 64;

std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 159 characters and still ends with a zero.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace

void NetJudge::Admit(uint32_t id, uint32_t place) {
    Machine m;
    m.place = place;
    // Places count from 1, so place 1 takes mSides[0]. Admitting an id again replaces its record,
    // so its naming, ticks and malformed count start over.
    if (place >= 1 && place <= mSides.size()) m.side = mSides[place - 1];
    mMachines[id] = m;
}

void NetJudge::HostSent(uint32_t addressee, size_t size) {
    // A one-byte message to all is what confirms a tick; other sends by the host leave the count
    // alone.
    if (addressee == kNetAllPlayers && size == 1) ++mConfirmed;
}

bool NetJudge::Named(uint32_t id) const {
    const auto found = mMachines.find(id);
    return found != mMachines.end() && found->second.named;
}

// True only on the call that reaches the limit, not on those after it.
bool NetJudge::CountMalformed(uint32_t id) { return ++mMachines[id].malformed == kNetMostMalformed; }

NetJudge::Verdict NetJudge::Judge(uint32_t id, uint32_t to, const uint8_t* data, size_t size, std::string* why) {
    if (!Active()) return PASS;
    const auto found = mMachines.find(id);
    if (found == mMachines.end()) {
        *why = "a message of a machine without a place";
        return MALFORMED;
    }
    Machine& m = found->second;
    const bool toHost = to == kNetServerPlayer, toAll = to == kNetAllPlayers;
    if (m.left) {
        *why = Text("a message of %zu bytes after its leave", size);
        return MALFORMED;
    }
    // Tested before the naming, so a machine may leave without ever having named its side.
    if (size == 8 && Word(data) == kLeaveKind) {
        if (!toHost) {
            *why = Text("a leave to machine %u", to);
            return MALFORMED;
        }
        m.left = true;
        return PASS;
    }
    // Whatever it is addressed to, a machine's first message is its naming:
    // a naming of another side, even to one machine alone, would start that
    // machine's battle with a player it does not have.
    if (!m.named) {
        if (size != 4) {
            *why = Text("a message of %zu bytes before its naming", size);
            return MALFORMED;
        }
        const uint32_t player = Word(data);
        // A wrong side gives DROP, whatever the addressee, and named stays false, so a correct
        // naming can still follow.
        if (m.side == UINT32_MAX || player != m.side) {
            *why = Text("it named player %u, not the side of its place %u", player, m.place);
            return DROP;
        }
        if (!toAll) {
            *why = Text("its naming to machine %u alone", to);
            return MALFORMED;
        }
        m.named = true;
        return PASS;
    }
    if (size == 4) {
        // The role message has the form of the naming: four bytes, the same side, to all. It
        // passes once, so a third such message is malformed.
        if (m.role || !toAll || Word(data) != m.side) {
            *why = Text("a player index %u to machine %u after its naming%s", Word(data), to,
                        m.role ? " and role message" : "");
            return MALFORMED;
        }
        m.role = true;
        return PASS;
    }
    if (!m.role) {
        *why = Text("a message of %zu bytes before its role message", size);
        return MALFORMED;
    }
    // Everything else of the battle goes to the host alone.
    if (!toHost) {
        *why = Text("a message of %zu bytes to machine %u", size, to);
        return MALFORMED;
    }
    if (size == 2 && data[0] == 'G' && data[1] == 0) {
        if (m.gaveUp) {
            *why = "a second word that it gave up";
            return MALFORMED;
        }
        m.gaveUp = true;
        return PASS;
    }
    if (size == 5 && data[0] == 'I') {
        // Held in 64 bits, so a tick word above 2^31 stays positive in the comparisons.
        const int64_t tick = Word(data + 1);
        // Ticks come one by one and never ahead of the host. With inputs at 4 and 6 ticks
        // confirmed, 5 and then 6 pass, but 7 must wait for the next confirmation.
        if (tick != m.inputs + 1 || tick > mConfirmed) {
            *why = Text("inputs for tick %lld after those for %lld, with %lld ticks confirmed", static_cast<long long>(tick),
                        static_cast<long long>(m.inputs), static_cast<long long>(mConfirmed));
            return MALFORMED;
        }
        m.inputs = tick;
        // The limits on packets and hashes run from one inputs message to the next.
        m.packets = m.hashes = 0;
        return PASS;
    }
    if (size == 9 && data[0] == 'H') {
        const int64_t tick = Word(data + 1);
        // One hash per inputs message, for a later tick than the last hash and below the confirmed
        // count. With hashed at 3 and 6 confirmed, 4 or 5 passes and 6 does not.
        if (m.hashes >= 1 || tick <= m.hashed || tick >= mConfirmed) {
            *why = Text("a world hash of tick %lld after that of %lld, with %lld ticks confirmed",
                        static_cast<long long>(tick), static_cast<long long>(m.hashed),
                        static_cast<long long>(mConfirmed));
            return MALFORMED;
        }
        m.hashed = tick;
        ++m.hashes;
        return PASS;
    }
    if (size > kPacketHeader && size <= kMostPacket) {
        // Read as signed, so a count word with its top bit set is negative and fails the test for
        // at least 1.
        const int32_t count = int32_t(Word(data + 4));
        if (Word(data + 8) != size || count < 1 || data[12] != m.side) {
            *why = Text("a command packet of %zu bytes saying %u bytes, %d commands, player %u", size, Word(data + 8),
                        count, data[12]);
            return MALFORMED;
        }
        if (m.packets >= kNetMostPacketsATick) {
            *why = Text("over %d command packets in a tick", kNetMostPacketsATick);
            return MALFORMED;
        }
        ++m.packets;
        return PASS;
    }
    *why = Text("a message of %zu bytes that no machine sends", size);
    return MALFORMED;
}
