// net_session.cpp -- the session over non-blocking TCP sockets.
#include "platform/net/net_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kernel/trace.h"

namespace {

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool NonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    // Lock-step sends small messages every tick: each must leave at once.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool Address(const std::string& text, uint16_t port, sockaddr_in* out) {
    *out = sockaddr_in{};
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    return inet_pton(AF_INET, text.empty() ? "127.0.0.1" : text.c_str(), &out->sin_addr) == 1;
}

}  // namespace

std::vector<uint8_t> net_EncodeFrame(const NetFrame& f) {
    std::vector<uint8_t> out;
    out.reserve(kNetFrameHeader + f.payload.size());
    Put32(&out, static_cast<uint32_t>(f.payload.size()));
    out.push_back(f.kind);
    Put32(&out, f.sender);
    Put32(&out, f.addressee);
    out.insert(out.end(), f.payload.begin(), f.payload.end());
    return out;
}

int net_DecodeFrame(std::vector<uint8_t>* bytes, NetFrame* frame) {
    if (bytes->size() < kNetFrameHeader) return 0;
    const uint8_t* p = bytes->data();
    const uint32_t length = Get32(p);
    const uint8_t kind = p[4];
    const bool known = kind == NET_FRAME_MESSAGE || kind == NET_FRAME_JOINED || kind == NET_FRAME_LEFT ||
                       kind == NET_FRAME_WELCOME || kind == NET_FRAME_PASSWORD;
    if (!known || length > kNetMostMessage) return -1;
    if (bytes->size() - kNetFrameHeader < length) return 0;
    frame->kind = kind;
    frame->sender = Get32(p + 5);
    frame->addressee = Get32(p + 9);
    frame->payload.assign(p + kNetFrameHeader, p + kNetFrameHeader + length);
    bytes->erase(bytes->begin(), bytes->begin() + ptrdiff_t(kNetFrameHeader + length));
    return 1;
}

struct NetSession::Peer {
    int fd = -1;
    uint32_t id = 0;          // 0 until admitted (the host's side) or welcomed
    bool admitted = false;
    std::vector<uint8_t> in;
    bool gone = false;
};

NetSession::NetSession() = default;
NetSession::~NetSession() { Close(); }

bool NetSession::IsOpen() const { return mListen >= 0 || !mPeers.empty(); }

bool NetSession::Host(const std::string& address, uint16_t port, int players, const std::string& password,
                      std::string* error) {
    Close();
    sockaddr_in at;
    if (!Address(address, port, &at)) {
        *error = "not an address: " + address;
        return false;
    }
    mListen = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    if (mListen >= 0) setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (mListen < 0 || bind(mListen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(mListen, kNetMostPlayers) != 0 || !NonBlocking(mListen)) {
        *error = std::string("cannot listen there: ") + strerror(errno);
        Close();
        return false;
    }
    socklen_t length = sizeof at;
    getsockname(mListen, reinterpret_cast<sockaddr*>(&at), &length);
    mPort = ntohs(at.sin_port);
    mHost = true;
    mLocalId = kNetServerPlayer;
    mMostPlayers = std::clamp(players, 1, kNetMostPlayers);
    mPassword = password;
    mPlayers = {kNetServerPlayer};
    // Queries come to the same port number over UDP; a host that cannot
    // answer them can still be joined by its address.
    mAnswer = socket(AF_INET, SOCK_DGRAM, 0);
    at.sin_port = htons(mPort);
    if (mAnswer >= 0 && (bind(mAnswer, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || !NonBlocking(mAnswer))) {
        close(mAnswer);
        mAnswer = -1;
    }
    return true;
}

bool NetSession::Join(const std::string& address, uint16_t port, const std::string& password, std::string* error) {
    Close();
    sockaddr_in at;
    if (!Address(address, port, &at)) {
        *error = "not an address: " + address;
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || !NonBlocking(fd)) {
        *error = std::string("cannot reach the host: ") + strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    auto peer = std::make_unique<Peer>();
    peer->fd = fd;
    peer->id = kNetServerPlayer;
    peer->admitted = true;
    mPeers.push_back(std::move(peer));
    NetFrame offer;
    offer.kind = NET_FRAME_PASSWORD;
    offer.payload.assign(password.begin(), password.end());
    if (!Write(*mPeers.back(), offer)) {
        *error = "cannot reach the host";
        Close();
        return false;
    }
    return true;
}

void NetSession::Close() {
    for (auto& p : mPeers)
        if (p->fd >= 0) close(p->fd);
    mPeers.clear();
    if (mListen >= 0) close(mListen);
    mListen = -1;
    if (mAnswer >= 0) close(mAnswer);
    mAnswer = -1;
    mHost = false;
    mLocalId = 0;
    mPort = 0;
    mNextId = 2;
    mPlayers.clear();
    mQueue.clear();
    mPassword.clear();
}

bool NetSession::Write(Peer& peer, const NetFrame& frame) {
    if (peer.gone) return false;
    const std::vector<uint8_t> bytes = net_EncodeFrame(frame);
    size_t done = 0;
    // A full socket buffer is waited out: a frame is never half sent, and a
    // peer that takes nothing for long is as good as gone.
    for (int stalls = 0; done < bytes.size();) {
        const ssize_t n = send(peer.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalls < 5000) {
            usleep(1000);
            continue;
        }
        Drop(peer, "cannot send");
        return false;
    }
    return true;
}

void NetSession::Deliver(NetMessageKind kind, uint32_t sender, uint32_t addressee, std::vector<uint8_t> data) {
    mQueue.push_back({kind, sender, addressee, std::move(data)});
}

void NetSession::Broadcast(const NetFrame& frame, uint32_t except) {
    for (auto& p : mPeers)
        if (p->admitted && p->id != except) Write(*p, frame);
}

void NetSession::Drop(Peer& peer, const char* why) {
    if (peer.gone) return;
    peer.gone = true;
    if (peer.fd >= 0) close(peer.fd);
    peer.fd = -1;
    if (!mHost) {
        trace_Warning("Net: lost the host (%s)", why);
        Deliver(NET_SESSION_LOST, kNetServerPlayer, mLocalId, {});
        return;
    }
    if (!peer.admitted) return;
    trace_Warning("Net: player %u left (%s)", peer.id, why);
    mPlayers.erase(std::remove(mPlayers.begin(), mPlayers.end(), peer.id), mPlayers.end());
    Deliver(NET_PLAYER_LEFT, peer.id, kNetServerPlayer, {});
    NetFrame left;
    left.kind = NET_FRAME_LEFT;
    left.sender = peer.id;
    Broadcast(left, peer.id);
}

void NetSession::Accept() {
    for (;;) {
        const int fd = accept(mListen, nullptr, nullptr);
        if (fd < 0) return;
        const size_t joined = size_t(std::count_if(mPeers.begin(), mPeers.end(), [](const auto& p) { return !p->gone; }));
        if (joined + 1 >= size_t(mMostPlayers) || !NonBlocking(fd)) {
            trace_Warning("Net: a machine was turned away (the session is full)");
            close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        mPeers.push_back(std::move(peer));
    }
}

void NetSession::Route(Peer& peer, NetFrame& frame) {
    if (mHost) {
        if (!peer.admitted) {
            // The first frame of a machine is its password, whatever it is.
            const std::string offered(frame.payload.begin(), frame.payload.end());
            if (frame.kind != NET_FRAME_PASSWORD || offered != mPassword) {
                Drop(peer, "refused");
                return;
            }
            peer.admitted = true;
            peer.id = mNextId++;
            // The players already there first, so that the newcomer lists
            // every machine in joining order.
            for (uint32_t id : mPlayers) {
                NetFrame joined;
                joined.kind = NET_FRAME_JOINED;
                joined.sender = id;
                Write(peer, joined);
            }
            NetFrame welcome;
            welcome.kind = NET_FRAME_WELCOME;
            welcome.addressee = peer.id;
            Put32(&welcome.payload, peer.id);
            Write(peer, welcome);
            NetFrame news;
            news.kind = NET_FRAME_JOINED;
            news.sender = peer.id;
            Broadcast(news, peer.id);
            mPlayers.push_back(peer.id);
            Deliver(NET_PLAYER_JOINED, peer.id, kNetServerPlayer, {});
            return;
        }
        // A joiner speaks only for itself and only sends messages.
        if (frame.kind != NET_FRAME_MESSAGE || frame.sender != peer.id) {
            Drop(peer, frame.kind != NET_FRAME_MESSAGE ? "a frame only the host sends" : "a forged sender");
            return;
        }
        const uint32_t to = frame.addressee;
        if (to == kNetServerPlayer || to == kNetAllPlayers) Deliver(NET_MESSAGE, peer.id, to, frame.payload);
        if (to == kNetAllPlayers) {
            Broadcast(frame, peer.id);
        } else if (to != kNetServerPlayer) {
            for (auto& p : mPeers)
                if (p->admitted && p->id == to) Write(*p, frame);
        }
        return;
    }
    switch (frame.kind) {
    case NET_FRAME_WELCOME:
        if (frame.payload.size() == 4 && mLocalId == 0) {
            mLocalId = Get32(frame.payload.data());
            mPlayers.push_back(mLocalId);
        }
        break;
    case NET_FRAME_JOINED:
        if (std::find(mPlayers.begin(), mPlayers.end(), frame.sender) == mPlayers.end()) {
            mPlayers.push_back(frame.sender);
            Deliver(NET_PLAYER_JOINED, frame.sender, mLocalId, {});
        }
        break;
    case NET_FRAME_LEFT:
        mPlayers.erase(std::remove(mPlayers.begin(), mPlayers.end(), frame.sender), mPlayers.end());
        Deliver(NET_PLAYER_LEFT, frame.sender, mLocalId, {});
        break;
    case NET_FRAME_MESSAGE:
        Deliver(NET_MESSAGE, frame.sender, frame.addressee, std::move(frame.payload));
        break;
    default:
        Drop(peer, "a frame only a joiner sends");
        break;
    }
}

void NetSession::Read(Peer& peer) {
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = recv(peer.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            peer.in.insert(peer.in.end(), buffer, buffer + n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Whole frames that came before the close still count.
        NetFrame frame;
        while (!peer.gone && net_DecodeFrame(&peer.in, &frame) == 1) Route(peer, frame);
        Drop(peer, "the connection closed");
        return;
    }
    NetFrame frame;
    for (int r; !peer.gone && (r = net_DecodeFrame(&peer.in, &frame)) != 0;) {
        if (r < 0) {
            Drop(peer, "a frame of an unknown kind or over 2,048 bytes");
            return;
        }
        Route(peer, frame);
    }
}

namespace {
constexpr char kQuery[] = "Glenmorven?";
constexpr char kAnswerWord[] = "Glenmorven";
}  // namespace

void NetSession::AnswerQueries() {
    char buffer[64];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    for (ssize_t n; (n = recvfrom(mAnswer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length)) >= 0;
         length = sizeof from) {
        if (size_t(n) != sizeof kQuery - 1 || memcmp(buffer, kQuery, sizeof kQuery - 1) != 0) continue;
        char answer[64];
        const int size = snprintf(answer, sizeof answer, "%s %zu %d %u", kAnswerWord, mPlayers.size(), mMostPlayers,
                                  unsigned(mPort));
        sendto(mAnswer, answer, size_t(size), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
}

NetFinder::~NetFinder() {
    if (mSocket >= 0) close(mSocket);
}

bool NetFinder::Ask(const std::string& address, uint16_t port, std::string* error) {
    if (mSocket < 0) {
        mSocket = socket(AF_INET, SOCK_DGRAM, 0);
        int one = 1;
        if (mSocket < 0 || setsockopt(mSocket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0 ||
            !NonBlocking(mSocket)) {
            *error = std::string("cannot ask: ") + strerror(errno);
            return false;
        }
    }
    sockaddr_in to;
    if (!Address(address, port, &to)) {
        *error = "not an address: " + address;
        return false;
    }
    if (sendto(mSocket, kQuery, sizeof kQuery - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        *error = std::string("cannot ask: ") + strerror(errno);
        return false;
    }
    return true;
}

void NetFinder::Poll() {
    if (mSocket < 0) return;
    char buffer[64];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    for (ssize_t n; (n = recvfrom(mSocket, buffer, sizeof buffer - 1, 0, reinterpret_cast<sockaddr*>(&from), &length)) >= 0;
         length = sizeof from) {
        buffer[n] = 0;
        char word[16];
        int players = 0, most = 0;
        unsigned port = 0;
        if (sscanf(buffer, "%15s %d %d %u", word, &players, &most, &port) != 4 || strcmp(word, kAnswerWord) != 0 ||
            port == 0 || port > 65535 || players < 0 || most < 1 || most > kNetMostPlayers)
            continue;
        char host[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
        NetSessionInfo info{host, uint16_t(port), players, most};
        const bool known = std::any_of(mSessions.begin(), mSessions.end(), [&](const NetSessionInfo& s) {
            return s.address == info.address && s.port == info.port;
        });
        if (!known && mSessions.size() < size_t(kNetMostSessions)) mSessions.push_back(info);
    }
}

void NetSession::Pump() {
    if (mHost && mAnswer >= 0) AnswerQueries();
    if (mHost && mListen >= 0) Accept();
    for (size_t i = 0; i < mPeers.size(); ++i)
        if (!mPeers[i]->gone) Read(*mPeers[i]);
    mPeers.erase(std::remove_if(mPeers.begin(), mPeers.end(), [](const auto& p) { return p->gone; }), mPeers.end());
}

bool NetSession::Send(uint32_t addressee, const uint8_t* data, size_t size) {
    if (mLocalId == 0 || size > kNetMostMessage) return false;
    NetFrame frame;
    frame.kind = NET_FRAME_MESSAGE;
    frame.sender = mLocalId;
    frame.addressee = addressee;
    frame.payload.assign(data, data + size);
    if (!mHost) return !mPeers.empty() && Write(*mPeers.front(), frame);
    if (addressee == kNetAllPlayers) {
        Broadcast(frame, mLocalId);
        return true;
    }
    for (auto& p : mPeers)
        if (p->admitted && !p->gone && p->id == addressee) return Write(*p, frame);
    return false;
}
