// net_judge.h -- the host's one table of what a joiner may send in a
// networked battle, checked once for every message a joiner sends, whatever
// its addressee, before the host relays or handles it.
//
//   what             payload                          to      when                        how many
//   naming           u32: the side of its place       all     before anything else        once
//   role message     u32: the same side               all     after its naming            once
//   command packet   17-80 bytes: u32 size = length,  host    after its role message      kNetMostPacketsATick
//                    i32 count >= 1, u8 its side                                          between two ends of inputs
//   end of inputs    'I', u32 tick: one past the      host    after its role message      one a tick the host
//                    last, no further than the                                            has confirmed
//                    host has confirmed
//   world hash       'H', u32 tick, u32 hash: a tick  host    after its role message      one between two ends
//                    past the last hashed, run                                            of inputs
//   given up         'G', 0                           host    after its role message      once
//   leave            u32 7, u32 (8 bytes)             host    any time                    once; nothing after
//
// A naming of another side than that of the machine's place, or of none of
// the battle's, gets its machine dropped at once; any other message that
// the table does not allow is malformed: it goes to no one and counts
// against its sender, who is dropped at the kNetMostMalformed-th.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The command packets a player can give in one tick: the packs that room in
// the command ring forced out early, and the tick's own.
constexpr int kNetMostPacketsATick = 25;
// The malformed messages after which the host drops their machine (lines
// about them are kNetMostTraceLines a second, the rest counted).
constexpr int kNetMostMalformed = 64;

class NetJudge {
public:
    enum Verdict { PASS, MALFORMED, DROP };
    // The player index of each place's side, the host's first.  Without
    // them the judge lets everything pass (a session that carries no battle).
    void SetSides(std::vector<uint32_t> sides) { mSides = std::move(sides); }
    bool Active() const { return !mSides.empty(); }
    // A machine admitted to a place (1 is the host's), and one gone.
    void Admit(uint32_t id, uint32_t place);
    void Forget(uint32_t id) { mMachines.erase(id); }
    // The host sent a message: a frame confirmation (one byte to all) lets
    // every joiner send the inputs of one more tick.
    void HostSent(uint32_t addressee, size_t size);
    // One message of an admitted machine; why says what was wrong.
    Verdict Judge(uint32_t id, uint32_t addressee, const uint8_t* data, size_t size, std::string* why);
    // Counts a malformed message: true at the kNetMostMalformed-th.
    bool CountMalformed(uint32_t id);
    bool Named(uint32_t id) const;

private:
    struct Machine {
        uint32_t side = UINT32_MAX, place = 0;
        bool named = false, role = false, gaveUp = false, left = false;
        int64_t inputs = -1, hashed = -1;
        int packets = 0, hashes = 0;  // since its last end of inputs
        int malformed = 0;
    };
    std::vector<uint32_t> mSides;
    std::map<uint32_t, Machine> mMachines;
    int64_t mConfirmed = 0;  // frame confirmations the host has sent
};
