// net_exchange.cpp -- the lock-step exchange on the host and on a joiner.
#include "platform/net/net_exchange.h"

#include <algorithm>
#include <cstring>

#include "platform/net/net_dplay.h"

namespace {

// Keeps the machines in step by numbered frames of eight 80-byte slots. SetPending stores this
// machine's packet, and Exchange then takes the host's or the joiner's path. The host drains its
// queue into the slots, sends the frame to all, files it in the history and moves to the next
// number. A joiner sends its packet, then applies the waiting frames and asks again for any it
// missed. Neither path waits for a message to arrive: the frame number, slots and pending packet
// carry the state from one call to the next.
constexpr uint32_t kPacketKind = 4, kFrameKind = 5, kRequestKind = 6;
constexpr int32_t kLeft = -1;

uint32_t Word(const uint8_t* p) {
    // Copied rather than cast, since a word may lie at an unaligned address. The bytes are taken
    // in the machine's own order.
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
void PutWord(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
bool IsLeft(const uint8_t* slot) { return int32_t(Word(slot)) == kLeft; }

}  // namespace

NetExchange& net_Exchange() {
    // Allocated once and never deleted; the history alone takes 512 x 8 x 80 = 327,680 bytes.
    static NetExchange* exchange = new NetExchange(net_Session());
    return *exchange;
}

int32_t dplay_ExchangeBattleData(int32_t repeats) { return net_Exchange().Exchange(repeats); }

void NetExchange::SetPlayers(const std::vector<uint32_t>& ids) {
    // Ids past the eighth are ignored. A player who leaves later gets id -1 but the count stays,
    // so the others keep their slots.
    mPlayerCount = static_cast<uint8_t>(std::min<size_t>(ids.size(), kNetExchangeSlots));
    for (int i = 0; i < kNetExchangeSlots; ++i) mIds[i] = i < mPlayerCount ? int32_t(ids[size_t(i)]) : -1;
}

void NetExchange::SetPending(const uint8_t packet[kNetPacketBytes]) { memcpy(mPending, packet, kNetPacketBytes); }

int NetExchange::SlotOf(uint32_t id) const {
    for (int i = 0; i < mPlayerCount; ++i)
        if (mIds[i] == int32_t(id)) return i;
    return -1;
}

std::vector<uint8_t> NetExchange::FrameMessage(uint32_t frame, const uint8_t (*slots)[kNetPacketBytes]) const {
    std::vector<uint8_t> m(kNetFrameMessageBytes);
    PutWord(m.data(), kFrameKind);
    PutWord(m.data() + 4, frame);
    memcpy(m.data() + 8, slots, kNetExchangeSlots * kNetPacketBytes);
    return m;
}

std::vector<uint8_t> NetExchange::HostLeavingMessage() {
    // The message bears the number of the frame not yet sent, so a joiner that is up to date takes
    // it as its next frame, finds slot 0 left and returns -1.
    PutWord(mSlots[0], uint32_t(kLeft));
    return FrameMessage(mFrame, mSlots);
}

int32_t NetExchange::Exchange(int32_t repeats) {
    mMarks.clear();
    Mark("out");
    return mSession.IsHost() ? HostExchange(repeats) : SlaveExchange(repeats);
}

int32_t NetExchange::HostExchange(int32_t repeats) {
    Mark("h1");
    memcpy(mSlots[0], mPending, kNetPacketBytes);
    uint8_t buffer[kNetReceiveBuffer];
    uint32_t size = 0, sender = 0;
    int32_t code;
    while ((code = net_ReceiveOn(mSession, buffer, &size, &sender, false)) == kNetOk) {
        if (size < 4) continue;
        const uint32_t kind = Word(buffer);
        const int slot = SlotOf(sender);
        if (kind == kPacketKind && slot >= 0 && size >= 4 + kNetPacketBytes) {
            // A second packet from the same player before the frame goes out replaces the first.
            memcpy(mSlots[slot], buffer + 4, kNetPacketBytes);
        } else if (kind == kRequestKind && size >= 8) {
            // Frames the joiner missed, again, from the history that still
            // holds them.
            const uint32_t first = Word(buffer + 4);
            // At mFrame 600 the history holds frames 88 to 599, so a request from 50 on starts at
            // 88. Row 88 is overwritten by frame 600 only after this loop, since 600 % 512 = 88.
            const uint32_t oldest = mFrame > kNetHistoryFrames ? mFrame - kNetHistoryFrames : 0;
            for (uint32_t f = first < oldest ? oldest : first; f < mFrame; ++f) {
                const std::vector<uint8_t> m = FrameMessage(f, mHistory[f % kNetHistoryFrames]);
                if (net_SendOn(mSession, sender, m.data(), uint32_t(m.size())) != kNetOk) return -1;
            }
        } else if (kind == kNetLeaveKind && slot >= 0) {
            PutWord(mSlots[slot], uint32_t(kLeft));
        }
    }
    if (code != kNetNothingWaiting) {
        Mark("Error receiving data");
        return -1;
    }
    for (int32_t r = 0; r < repeats; ++r) {
        const std::vector<uint8_t> m = FrameMessage(mFrame, mSlots);
        // A failure up to here leaves mFrame and mPending as they were, so the next call builds
        // the same frame number again.
        if (net_SendOn(mSession, kNetAllPlayers, m.data(), uint32_t(m.size())) != kNetOk) {
            Mark("Can't send data");
            return -1;
        }
        Mark("SD");
    }
    // Done after the sends, so the frame that went out still shows the -1. From then on SlotOf no
    // longer finds the player, and the history row holds 0 in that word.
    for (int i = 0; i < mPlayerCount; ++i)
        if (IsLeft(mSlots[i])) {
            mIds[i] = -1;
            PutWord(mSlots[i], 0);
        }
    memcpy(mHistory[mFrame % kNetHistoryFrames], mSlots, sizeof mSlots);
    // By index rather than over the rows: gcc -O3 otherwise warns of a write
    // past the array that no row makes.
    for (int i = 0; i < kNetExchangeSlots; ++i) PutWord(&mSlots[i][0], 0);
    // Without this the host's packet would go out again in the next frame.
    memset(mPending, 0, sizeof mPending);
    ++mFrame;
    return 0;
}

int32_t NetExchange::SlaveExchange(int32_t repeats) {
    // A joiner sends nothing until it has taken its first frame from the host.
    if (mFrame != 0) {
        for (int32_t r = 0; r < repeats; ++r) {
            if (Word(mPending) == 0) continue;
            uint8_t m[4 + kNetPacketBytes];
            PutWord(m, kPacketKind);
            memcpy(m + 4, mPending, kNetPacketBytes);
            if (net_SendOn(mSession, kNetServerPlayer, m, sizeof m) != kNetOk) return -1;
            // A zero first word means no packet, so nothing more is sent until SetPending supplies
            // a new one.
            memset(mPending, 0, sizeof mPending);
        }
    }
    uint8_t buffer[kNetReceiveBuffer];
    uint32_t size = 0;
    int32_t code;
    while ((code = net_ReceiveOn(mSession, buffer, &size, nullptr, true)) == kNetOk) {
        Mark("R1");
        if (size < kNetFrameMessageBytes || Word(buffer) != kFrameKind) continue;
        const uint32_t frame = Word(buffer + 4);
        // The early frame itself is dropped. A joiner waiting for 10 that sees 12 asks from 10; a
        // host by then at 13 sends 10, 11 and 12 from its history, then 13.
        if (frame > mFrame) {
            // Frames were missed: ask once for them from here on.
            if (!mRequested) {
                uint8_t request[8];
                PutWord(request, kRequestKind);
                PutWord(request + 4, mFrame);
                if (net_SendOn(mSession, kNetServerPlayer, request, sizeof request) != kNetOk) return -1;
                mRequested = true;
            }
            continue;
        }
        Mark("RD");
        // Caught up: a later gap may be asked for again, or the joiner
        // would wait for it for ever.
        mRequested = false;
        // A repeat of the frame just taken does no harm: with mFrame at 6, frame 5 sets it back to
        // 5, writes the same row and ends at 6 again.
        mFrame = frame;
        memcpy(mSlots, buffer + 8, sizeof mSlots);
        if (IsLeft(mSlots[0])) return -1;  // the host has gone
        for (int i = 1; i < kNetExchangeSlots; ++i)
            if (IsLeft(mSlots[i])) {
                mIds[i] = -1;
                PutWord(mSlots[i], 0);
            }
        memcpy(mHistory[mFrame % kNetHistoryFrames], mSlots, sizeof mSlots);
        ++mFrame;
    }
    if (code == kNetNothingWaiting) return 0;
    Mark("Error receiving data");
    return -1;
}
