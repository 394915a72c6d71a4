// net_dplay.cpp -- the battle's send and receive calls over the session.
#include "platform/net/net_dplay.h"

#include <algorithm>
#include <cstring>

// Carries battle messages over one session, made on first use and shared by the whole process. The
// host and joiner calls choose an addressee or a filter and leave the work to net_SendOn and
// net_ReceiveOn. Sending checks its arguments and the addressee before the session gets the bytes.
// Receiving pumps the session, then takes entries off the front of its queue until one is for the
// caller or the queue is empty.
NetSession& net_Session() {
    static NetSession session;
    return session;
}

int32_t net_SendOn(NetSession& s, uint32_t addressee, const void* data, uint32_t size) {
    if (!data && size > 0) return kNetSendInvalid;
    // Arguments are judged before the session, so an oversized message gives 26 even when the
    // session is closed.
    if (size > kNetMostMessage) return kNetSendInvalid;
    if (!s.IsOpen() || s.LocalId() == 0) return kNetSendLost;
    const std::vector<uint32_t>& players = s.Players();
    if (addressee != kNetAllPlayers && std::find(players.begin(), players.end(), addressee) == players.end())
        return kNetSendNoPlayer;
    return s.Send(addressee, static_cast<const uint8_t*>(data), size) ? kNetOk : kNetSendLost;
}

int32_t net_ReceiveOn(NetSession& s, void* buffer, uint32_t* size, uint32_t* sender, bool hostOnly,
                      uint32_t* addressee) {
    *size = kNetReceiveBuffer;
    s.Pump();
    std::deque<NetMessage>& queue = s.Queue();
    while (!queue.empty()) {
        NetMessage& m = queue.front();
        switch (m.kind) {
        case NET_SESSION_LOST:
            // Stays queued: every later call says so too.
            return kNetSessionLost;
        case NET_PLAYER_LEFT: {
            const uint32_t words[2] = {kNetLeaveKind, 0};
            memcpy(buffer, words, sizeof words);
            *size = sizeof words;
            if (sender) *sender = m.sender;
            queue.pop_front();
            return kNetOk;
        }
        // A join is passed over and the loop goes on, so a queue holding joins alone ends as
        // nothing waiting.
        case NET_PLAYER_JOINED:
            queue.pop_front();
            continue;
        case NET_MESSAGE:
            if ((hostOnly && m.sender != kNetServerPlayer) ||
                (!addressee && m.addressee != kNetAllPlayers && m.addressee != s.LocalId())) {
                queue.pop_front();
                continue;
            }
            if (addressee) *addressee = m.addressee;
            // The message stays at the front, so the next call meets it again before anything
            // behind it. *size is still 2,000 here, not the length needed.
            if (m.data.size() > kNetReceiveBuffer) return kNetBufferTooSmall;
            memcpy(buffer, m.data.data(), m.data.size());
            *size = static_cast<uint32_t>(m.data.size());
            if (sender) *sender = m.sender;
            // m refers into the queue, so its bytes and sender must be copied out before this pop.
            queue.pop_front();
            return kNetOk;
        }
        queue.pop_front();
    }
    return kNetNothingWaiting;
}

int32_t dplay_HostSend(uint32_t player, const void* data, uint32_t size, int32_t /*guaranteed*/) {
    // Every message is delivered in order, asked for or not: a lost one
    // would put the machines out of step.
    return net_SendOn(net_Session(), player, data, size);
}

int32_t dplay_SlaveSend(const void* data, uint32_t size, int32_t /*guaranteed*/) {
    return net_SendOn(net_Session(), kNetServerPlayer, data, size);
}

int32_t dplay_HostReceive(void* buffer, uint32_t* size, uint32_t* sender) {
    return net_ReceiveOn(net_Session(), buffer, size, sender, false);
}

int32_t dplay_SlaveReceive(void* buffer, uint32_t* size) {
    return net_ReceiveOn(net_Session(), buffer, size, nullptr, true);
}
