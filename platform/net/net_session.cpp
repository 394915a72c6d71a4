// net_session.cpp -- the session over non-blocking TCP sockets.
#include "platform/net/net_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

int net_DecodeFrameAt(const uint8_t* p, size_t size, NetFrame* frame, size_t* used) {
    if (size < kNetFrameHeader) return 0;
    const uint32_t length = Get32(p);
    const uint8_t kind = p[4];
    const bool known = kind == NET_FRAME_MESSAGE || kind == NET_FRAME_JOINED || kind == NET_FRAME_LEFT ||
                       kind == NET_FRAME_WELCOME || kind == NET_FRAME_PASSWORD || kind == NET_FRAME_ALIVE ||
                       kind == NET_FRAME_REFUSED || kind == NET_FRAME_NAMED;
    if (!known || length > kNetMostMessage) return -1;
    if (size - kNetFrameHeader < length) return 0;
    frame->kind = kind;
    frame->sender = Get32(p + 5);
    frame->addressee = Get32(p + 9);
    frame->payload.assign(p + kNetFrameHeader, p + kNetFrameHeader + length);
    *used = kNetFrameHeader + length;
    return 1;
}

int net_DecodeFrame(std::vector<uint8_t>* bytes, NetFrame* frame) {
    size_t used = 0;
    const int r = net_DecodeFrameAt(bytes->data(), bytes->size(), frame, &used);
    if (r == 1) bytes->erase(bytes->begin(), bytes->begin() + ptrdiff_t(used));
    return r;
}

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The machine's address and port ("127.0.0.1:40112"), and its address alone.
std::string PeerName(int fd, uint32_t* address = nullptr) {
    sockaddr_in at{};
    socklen_t length = sizeof at;
    if (address) *address = 0;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) return "an unknown machine";
    if (address) *address = ntohl(at.sin_addr.s_addr);
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &at.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(at.sin_port));
}

// Addresses whose wrong passwords are remembered at most; past them the
// ones whose wait is over are forgotten first.
constexpr size_t kMostWrongKeyAddresses = 4096;

// The messages waiting for this machine beyond which the host reads no
// more from its peers until they are taken (the sockets hold the rest).
constexpr size_t kMostQueued = 4096;

}  // namespace

struct NetSession::Peer {
    int fd = -1;
    uint32_t id = 0;          // 0 until admitted (the host's side) or welcomed
    bool admitted = false;
    bool keyed = false;       // the host's side: its password was right, its naming still to come
    // The host's side, once admitted: the place offered, whether its first
    // message (its player index) has come, and whether the battle took it.
    uint32_t place = 0;
    bool named = false;
    bool placed = false;
    // Its naming as it came, for a machine admitted after it.
    std::vector<uint8_t> naming;
    int64_t admittedMs = 0;
    bool gone = false;
    std::string name;         // address:port, for the trace
    uint32_t address = 0;     // the IPv4 address alone
    bool keyWaited = false;   // the host's side: its password waited behind a wrong one
    // Received bytes: whole frames are taken from the front by moving an
    // offset, and only the unfinished rest is moved down, once a read.
    std::vector<uint8_t> in = std::vector<uint8_t>(kNetReceiveRoom);
    size_t inSize = 0;
    // Bytes to send, from outStart on.
    std::vector<uint8_t> out;
    size_t outStart = 0;
    int64_t connectedMs = 0, heardMs = 0, sentMs = 0;
    int64_t secondStartMs = 0;
    size_t secondBytes = 0;
};

NetSession::NetSession() = default;
NetSession::~NetSession() { Close(); }

bool NetSession::IsOpen() const { return mListen >= 0 || !mPeers.empty(); }

std::string NetSession::PeerAddress(uint32_t id) const {
    for (const auto& p : mPeers)
        if (p->admitted && !p->gone && p->id == id) return p->name;
    return "";
}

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
        listen(mListen, 64) != 0 || !NonBlocking(mListen)) {
        *error = std::string("cannot listen there: ") + strerror(errno);
        Close();
        return false;
    }
    socklen_t length = sizeof at;
    getsockname(mListen, reinterpret_cast<sockaddr*>(&at), &length);
    mPort = ntohs(at.sin_port);
    mHost = true;
    mLocalId = kNetServerPlayer;
    mPlace = 1;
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
    if (password.size() > kNetMostMessage) {
        *error = "the password is too long";
        return false;
    }
    mRefusal = NET_REFUSED_NONE;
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
    peer->name = PeerName(fd);
    peer->connectedMs = peer->heardMs = peer->sentMs = NowMs();
    mPeers.push_back(std::move(peer));
    NetFrame offer;
    offer.kind = NET_FRAME_PASSWORD;
    offer.payload.assign(password.begin(), password.end());
    NetFrame named;
    named.kind = NET_FRAME_NAMED;
    if (!Write(*mPeers.back(), offer) || !Write(*mPeers.back(), named)) {
        *error = "cannot reach the host";
        Close();
        return false;
    }
    return true;
}

void NetSession::Close() {
    // What is still to send (a last leave) gets a moment to go.
    const int64_t until = NowMs() + 300;
    for (auto& p : mPeers) {
        while (!p->gone && p->outStart < p->out.size() && NowMs() < until) {
            Flush(*p);
            if (!p->gone && p->outStart < p->out.size()) usleep(1000);
        }
        if (p->fd >= 0) close(p->fd);
        p->fd = -1;
    }
    mPeers.clear();
    mAdmissionTrace.Flush();
    mJudgeTrace.Flush();
    if (mListen >= 0) close(mListen);
    mListen = -1;
    if (mAnswer >= 0) close(mAnswer);
    mAnswer = -1;
    mHost = false;
    mLocalId = 0;
    mPlace = 0;
    mPort = 0;
    mNextId = 2;
    mPlayers.clear();
    mQueue.clear();
    mPassword.clear();
    mJudge = NetJudge();
    mWrongKeys.clear();
    mAdmitting = true;
}

void NetSession::Flush(Peer& peer) {
    while (!peer.gone && peer.outStart < peer.out.size()) {
        const ssize_t n = send(peer.fd, peer.out.data() + peer.outStart, peer.out.size() - peer.outStart, MSG_NOSIGNAL);
        if (n > 0) {
            peer.outStart += size_t(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        Drop(peer, "the connection failed while sending");
        return;
    }
    if (peer.outStart == peer.out.size()) {
        peer.out.clear();
        peer.outStart = 0;
    } else if (peer.outStart > peer.out.size() / 2) {
        // The sent half goes once it is the larger part: each byte moves at most once.
        peer.out.erase(peer.out.begin(), peer.out.begin() + ptrdiff_t(peer.outStart));
        peer.outStart = 0;
    }
}

bool NetSession::Write(Peer& peer, const NetFrame& frame) {
    if (peer.gone) return false;
    // Nothing waits on a peer: what its socket cannot take now is kept, and
    // a peer that leaves too much untaken is dropped rather than stalling
    // every other machine.
    const std::vector<uint8_t> bytes = net_EncodeFrame(frame);
    if (peer.out.size() - peer.outStart + bytes.size() > mLimits.mostUnsent) {
        char why[96];
        snprintf(why, sizeof why, "it reads nothing (over %zu bytes waiting for it)", mLimits.mostUnsent);
        Drop(peer, why);
        return false;
    }
    peer.out.insert(peer.out.end(), bytes.begin(), bytes.end());
    peer.sentMs = NowMs();
    Flush(peer);
    return !peer.gone;
}

void NetSession::Deliver(NetMessageKind kind, uint32_t sender, uint32_t addressee, std::vector<uint8_t> data) {
    mQueue.push_back({kind, sender, addressee, std::move(data)});
}

void NetSession::Broadcast(const NetFrame& frame, uint32_t except) {
    for (size_t i = 0; i < mPeers.size(); ++i) {
        Peer& p = *mPeers[i];
        if (p.admitted && p.id != except) Write(p, frame);
    }
}

void NetSession::Refused(const std::string& who, const char* why) {
    mAdmissionTrace.Warn("Net: %s refused: %s", who.c_str(), why);
}

bool NetSession::KeyWaits(const Peer& peer, int64_t now) const {
    const auto wrong = mWrongKeys.find(peer.address);
    return wrong != mWrongKeys.end() && now - wrong->second < mLimits.wrongKeyMs;
}

void NetSession::SendRefusal(int fd, NetRefusal why) {
    // A last word before the close, never waited for: a machine that does
    // not read it learns only that it was turned away.
    NetFrame refusal;
    refusal.kind = NET_FRAME_REFUSED;
    refusal.payload = {uint8_t(why)};
    const std::vector<uint8_t> bytes = net_EncodeFrame(refusal);
    (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

uint32_t NetSession::OfferPlace() const {
    // The first place nobody holds or has been offered; with none, the
    // place of the machine that has waited longest without naming its
    // player; 0 when a machine has named the side of every place.  A place
    // whose naming has come is held, whether or not the battle has read it.
    const Peer* oldest = nullptr;
    for (uint32_t place = 2; place <= uint32_t(mMostPlayers); ++place) {
        bool held = false;
        const Peer* first = nullptr;
        for (const auto& p : mPeers) {
            if (p->gone || !p->admitted || p->place != place) continue;
            if (p->placed || p->named) held = true;
            else if (!first || p->admittedMs < first->admittedMs) first = p.get();
        }
        if (held) continue;
        if (!first) return place;
        if (!oldest || first->admittedMs < oldest->admittedMs) oldest = first;
    }
    return oldest ? oldest->place : 0;
}

void NetSession::HoldPlace(uint32_t id) {
    Peer* holder = nullptr;
    for (auto& p : mPeers)
        if (p->admitted && !p->gone && p->id == id) holder = p.get();
    if (!mHost || !holder || holder->placed) return;
    holder->placed = true;
    char why[64];
    snprintf(why, sizeof why, "its place was taken by player %u", id);
    for (auto& p : mPeers) {
        if (p.get() == holder || p->gone || !p->admitted || p->placed || p->place != holder->place) continue;
        // Until the battle begins another place may still open: it asks again.
        if (p->fd >= 0) SendRefusal(p->fd, NET_REFUSED_BUSY);
        Drop(*p, why);
    }
}

void NetSession::StopAdmitting() {
    mAdmitting = false;
    if (!mHost) return;
    for (auto& p : mPeers) {
        if (p->gone || !p->admitted || p->placed) continue;
        if (p->fd >= 0) SendRefusal(p->fd, NET_REFUSED_FULL);
        Drop(*p, "the battle began without it");
    }
}

void NetSession::SetSides(std::vector<uint32_t> sides) {
    mJudge.SetSides(std::move(sides));
}

void NetSession::DropPlayer(uint32_t id, const char* why) {
    for (auto& p : mPeers)
        if (p->admitted && !p->gone && p->id == id) Drop(*p, why);
}

void NetSession::Drop(Peer& peer, const char* why) {
    if (peer.gone) return;
    peer.gone = true;
    if (peer.fd >= 0) close(peer.fd);
    peer.fd = -1;
    if (!mHost) {
        trace_Warning("Net: lost the host %s (%s)", peer.name.c_str(), why);
        Deliver(NET_SESSION_LOST, kNetServerPlayer, mLocalId, {});
        return;
    }
    if (!peer.admitted) {
        Refused(peer.name, why);
        return;
    }
    mAdmissionTrace.Warn("Net: player %u (%s) dropped: %s", peer.id, peer.name.c_str(), why);
    mJudge.Forget(peer.id);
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
        uint32_t address = 0;
        const std::string name = PeerName(fd, &address);
        size_t joined = 0, joining = 0;
        Peer* oldest = nullptr;
        for (const auto& p : mPeers) {
            if (p->gone) continue;
            if (p->placed || p->named) ++joined;
            if (!p->admitted) ++joining;
            if (!p->admitted && (!oldest || p->connectedMs < oldest->connectedMs)) oldest = p.get();
        }
        // Only a machine whose place is held fills the session; those still to
        // offer a password are few and brief, and the one that has waited
        // longest makes room for the newcomer: a real machine offers its
        // password at once, so silent ones cannot keep it out.
        if (joined + 1 < size_t(mMostPlayers) && joining >= size_t(kNetMostJoining) && oldest) {
            if (oldest->fd >= 0) SendRefusal(oldest->fd, NET_REFUSED_BUSY);
            Drop(*oldest, "the oldest of too many machines joining at once, for a newcomer");
        }
        // Every place held is final only once the battle has begun: until
        // then a machine that named its side may still leave it open.
        const bool held = joined + 1 >= size_t(mMostPlayers);
        const char* why = !mAdmitting ? "the battle has begun"
                          : held      ? "every place is held (one may still open: it asks again)"
                          : !NonBlocking(fd) ? "its socket cannot be set up"
                                             : nullptr;
        if (why) {
            SendRefusal(fd, !mAdmitting ? NET_REFUSED_FULL : NET_REFUSED_BUSY);
            Refused(name, why);
            close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->name = name;
        peer->address = address;
        peer->connectedMs = peer->heardMs = peer->sentMs = NowMs();
        mPeers.push_back(std::move(peer));
        // A password already there is taken now, before any later newcomer
        // could take this machine's place.
        Read(*mPeers.back());
    }
}

void NetSession::Route(Peer& peer, NetFrame& frame) {
    if (frame.kind == NET_FRAME_ALIVE) return;  // it has been heard: that is all it says
    if (mHost) {
        if (!peer.admitted) {
            // The first frame of a machine is its password, whatever it is;
            // the second names it a player.  Until then it holds no place.
            if (!peer.keyed) {
                const std::string offered(frame.payload.begin(), frame.payload.end());
                if (frame.kind != NET_FRAME_PASSWORD) {
                    Drop(peer, "its first frame is no password");
                    return;
                }
                if (offered != mPassword) {
                    if (mWrongKeys.size() >= kMostWrongKeyAddresses) {
                        const int64_t now = NowMs();
                        std::erase_if(mWrongKeys, [&](const auto& w) { return now - w.second >= mLimits.wrongKeyMs; });
                        if (mWrongKeys.size() >= kMostWrongKeyAddresses) mWrongKeys.erase(mWrongKeys.begin());
                    }
                    mWrongKeys[peer.address] = NowMs();
                    SendRefusal(peer.fd, NET_REFUSED_PASSWORD);
                    Drop(peer, "a wrong password or another battle");
                    return;
                }
                peer.keyed = true;
                return;
            }
            if (frame.kind != NET_FRAME_NAMED || !frame.payload.empty()) {
                Drop(peer, "its second frame does not name it a player");
                return;
            }
            size_t waiting = 0;
            Peer* oldest = nullptr;
            for (const auto& p : mPeers) {
                if (p->gone || !p->admitted || p->placed) continue;
                // One that has named its player goes only after every one that has not.
                ++waiting;
                if (!oldest || (oldest->named && !p->named) ||
                    (oldest->named == p->named && p->admittedMs < oldest->admittedMs))
                    oldest = p.get();
            }
            if (!mAdmitting) {
                SendRefusal(peer.fd, NET_REFUSED_FULL);
                Drop(peer, "the battle has begun");
                return;
            }
            // A place is offered only while no machine has named its side;
            // until the battle begins one may still leave it open.
            const uint32_t place = OfferPlace();
            if (place == 0) {
                SendRefusal(peer.fd, NET_REFUSED_BUSY);
                Drop(peer, "every place is held (one may still open: it asks again)");
                return;
            }
            // Machines that have not named their player make room for a
            // newcomer, so that a crowd of them cannot keep a real one out.
            if (waiting >= size_t(kNetMostJoining) && oldest) {
                if (oldest->fd >= 0) SendRefusal(oldest->fd, NET_REFUSED_BUSY);
                Drop(*oldest, "the oldest of too many machines without a place, for a newcomer");
            }
            peer.admitted = true;
            peer.id = mNextId++;
            peer.place = place;
            peer.admittedMs = NowMs();
            mJudge.Admit(peer.id, peer.place);
            mAdmissionTrace.Print("Net: player %u (%s) joined", peer.id, peer.name.c_str());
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
            Put32(&welcome.payload, peer.place);
            Write(peer, welcome);
            // The namings it missed, as it would have heard them had it been
            // there: a machine that takes a place another left open hears
            // every side named, as each machine's start needs.
            for (const auto& p : mPeers) {
                if (p.get() == &peer || p->gone || !p->admitted || p->naming.empty()) continue;
                NetFrame naming;
                naming.kind = NET_FRAME_MESSAGE;
                naming.sender = p->id;
                naming.addressee = kNetAllPlayers;
                naming.payload = p->naming;
                Write(peer, naming);
            }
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
        // Every message is judged once, whatever its addressee, before
        // anyone hears it.
        std::string why;
        const NetJudge::Verdict verdict = mJudge.Judge(peer.id, to, frame.payload.data(), frame.payload.size(), &why);
        if (verdict == NetJudge::DROP) {
            Drop(peer, why.c_str());
            return;
        }
        if (verdict == NetJudge::MALFORMED) {
            mJudgeTrace.Warn("Net: a message of player %u (%s) dropped: %s", peer.id, peer.name.c_str(), why.c_str());
            if (mJudge.CountMalformed(peer.id)) {
                char text[64];
                snprintf(text, sizeof text, "%d malformed messages", kNetMostMalformed);
                Drop(peer, text);
            }
            return;
        }
        // The battle's handshake opens with the player index, four bytes to
        // all; without the battle's sides the first such message is taken.
        if (!peer.named && (mJudge.Active() ? mJudge.Named(peer.id) : to == kNetAllPlayers && frame.payload.size() == 4)) {
            peer.named = true;
            if (to == kNetAllPlayers) peer.naming = frame.payload;
        }
        // What one joiner sends another is passed on and also shown to the
        // host, addressed as it was, so that the host's battle can judge it.
        Deliver(NET_MESSAGE, peer.id, to, frame.payload);
        if (to == kNetAllPlayers) {
            Broadcast(frame, peer.id);
        } else if (to != kNetServerPlayer) {
            for (size_t i = 0; i < mPeers.size(); ++i)
                if (mPeers[i]->admitted && mPeers[i]->id == to) Write(*mPeers[i], frame);
        }
        return;
    }
    switch (frame.kind) {
    case NET_FRAME_WELCOME:
        if (frame.payload.size() == 8 && mLocalId == 0) {
            mLocalId = Get32(frame.payload.data());
            mPlace = Get32(frame.payload.data() + 4);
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
    case NET_FRAME_REFUSED:
        mRefusal = frame.payload.size() == 1 && frame.payload[0] >= NET_REFUSED_PASSWORD &&
                           frame.payload[0] <= NET_REFUSED_BUSY
                       ? NetRefusal(frame.payload[0])
                       : NET_REFUSED_NONE;
        Drop(peer, "the host turned this machine away");
        break;
    default:
        Drop(peer, "a frame only a joiner sends");
        break;
    }
}

void NetSession::Read(Peer& peer) {
    // Before its password a machine is given room for one frame at most.
    const size_t room = peer.admitted ? kNetReceiveRoom : kNetMostFrame;
    // A pass reads a bounded amount from each peer, so that one cannot
    // starve the others.
    size_t budget = 4 * kNetReceiveRoom;
    bool closed = false;
    while (!peer.gone && budget > 0) {
        if (peer.inSize < room) {
            const ssize_t n = recv(peer.fd, peer.in.data() + peer.inSize, room - peer.inSize, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                closed = true;
            } else if (n > 0) {
                const int64_t now = NowMs();
                peer.heardMs = now;
                if (now - peer.secondStartMs >= 1000) {
                    peer.secondStartMs = now;
                    peer.secondBytes = 0;
                }
                peer.secondBytes += size_t(n);
                if (mHost && peer.secondBytes > mLimits.bytesASecond) {
                    char why[96];
                    snprintf(why, sizeof why, "a flood (over %zu bytes in a second)", mLimits.bytesASecond);
                    Drop(peer, why);
                    return;
                }
                peer.inSize += size_t(n);
                budget -= std::min(budget, size_t(n));
            }
        }
        // Every whole frame, taken by moving an offset; the unfinished rest
        // (less than a frame) moves to the front once.
        size_t at = 0;
        NetFrame frame;
        for (;;) {
            size_t used = 0;
            const int r = net_DecodeFrameAt(peer.in.data() + at, peer.inSize - at, &frame, &used);
            if (r == 0) break;
            if (r < 0) {
                Drop(peer, "a frame of an unknown kind or over 2,048 bytes");
                return;
            }
            // A password waits, unread, while its address is held back;
            // the next pass looks again.
            if (mHost && !peer.admitted && !peer.keyed && frame.kind == NET_FRAME_PASSWORD && KeyWaits(peer, NowMs())) {
                peer.keyWaited = true;
                if (closed) Drop(peer, "the connection closed");
                return;
            }
            at += used;
            Route(peer, frame);
            if (peer.gone) return;
        }
        if (at > 0) {
            memmove(peer.in.data(), peer.in.data() + at, peer.inSize - at);
            peer.inSize -= at;
        }
        if (mHost && !peer.admitted && peer.inSize >= kNetFrameHeader &&
            peer.in[4] != (peer.keyed ? NET_FRAME_NAMED : NET_FRAME_PASSWORD)) {
            Drop(peer, peer.keyed ? "its second frame does not name it a player" : "its first frame is no password");
            return;
        }
        if (closed) {
            Drop(peer, "the connection closed");
            return;
        }
        // Nothing more waiting: the socket said so, or the room was not filled.
        int waiting = 0;
        if (ioctl(peer.fd, FIONREAD, &waiting) != 0 || waiting <= 0) return;
    }
}

void NetSession::Watch(Peer& peer, int64_t now) {
    if (peer.gone) return;
    if (mHost && !peer.admitted) {
        if (now - peer.connectedMs > mLimits.joinMs) {
            char why[80];
            if (peer.keyed)
                snprintf(why, sizeof why, "its password, but no player named within %d ms", mLimits.joinMs);
            else if (peer.keyWaited)
                snprintf(why, sizeof why, "its password waited behind a wrong one from its address for %d ms",
                         mLimits.joinMs);
            else
                snprintf(why, sizeof why, "no password within %d ms", mLimits.joinMs);
            Drop(peer, why);
        }
        return;
    }
    if (mHost && !peer.named && now - peer.admittedMs > mLimits.placeMs) {
        char why[80];
        snprintf(why, sizeof why, "no player index within %d ms of its admission", mLimits.placeMs);
        Drop(peer, why);
        return;
    }
    // A machine that has named its side is in its start, which sends a
    // sign of life each second: one silent this long holds its place no more.
    if (mHost && peer.named && mAdmitting && now - peer.heardMs > mLimits.startSilentMs) {
        char why[96];
        snprintf(why, sizeof why, "silent for %d ms after naming its side, before the battle began",
                 mLimits.startSilentMs);
        Drop(peer, why);
        return;
    }
    if (now - peer.heardMs > mLimits.silentMs) {
        char why[64];
        snprintf(why, sizeof why, "silent for %d ms", mLimits.silentMs);
        Drop(peer, why);
        return;
    }
    // Signs of life come often enough that a live machine is never taken for a silent one.
    if (now - peer.sentMs >= std::min(1000, mLimits.silentMs / 3) && (mHost || mLocalId != 0)) {
        NetFrame alive;
        alive.kind = NET_FRAME_ALIVE;
        alive.sender = mLocalId;
        Write(peer, alive);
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
    // The counts of lines left out are said within a second of a flood's end.
    mAdmissionTrace.Poll();
    mJudgeTrace.Poll();
    if (mHost && mAnswer >= 0) AnswerQueries();
    const int64_t now = NowMs();
    for (size_t i = 0; i < mPeers.size(); ++i) {
        Peer& p = *mPeers[i];
        if (!p.gone) Flush(p);
        // A full queue is left to be taken before more is read.
        if (!p.gone && mQueue.size() < kMostQueued) Read(p);
        Watch(p, now);
    }
    // Newcomers after what the others sent has been read: a naming that
    // came while this machine was busy (loading its battle) holds its place
    // before a newcomer could be offered it.
    if (mHost && mListen >= 0) Accept();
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
    mJudge.HostSent(addressee, size);
    if (addressee == kNetAllPlayers) {
        Broadcast(frame, mLocalId);
        return true;
    }
    for (size_t i = 0; i < mPeers.size(); ++i)
        if (mPeers[i]->admitted && !mPeers[i]->gone && mPeers[i]->id == addressee) return Write(*mPeers[i], frame);
    return false;
}
