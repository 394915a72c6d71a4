// net_session.h -- a session of the networked battle over TCP: one host,
// which listens, and up to seven joiners, each connected to the host only.
// Every message goes through the host, which stamps its sender (a joiner
// cannot speak for another) and relays what is meant for others, so each
// machine gets whole messages in order per sender.
//
// Player ids: the host is 1 (the server player), joiners 2, 3 ... in the
// order they joined; 0 addresses all players.  Nothing here blocks: Pump
// accepts, reads and routes what has arrived, and the queue it fills is
// read by the receive calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/net_judge.h"
#include "platform/net/net_trace_limit.h"

constexpr uint32_t kNetAllPlayers = 0;
constexpr uint32_t kNetServerPlayer = 1;
constexpr int kNetMostPlayers = 8;
// The longest message a frame may carry; a longer one closes the connection.
constexpr size_t kNetMostMessage = 2048;

// What a received message is.
enum NetMessageKind : uint8_t {
    NET_MESSAGE = 0,          // a player's message
    NET_PLAYER_JOINED = 1,    // a system message: sender is the new player
    NET_PLAYER_LEFT = 2,      // a system message: sender is the player gone
    NET_SESSION_LOST = 3,     // a system message: the host is gone
};

struct NetMessage {
    NetMessageKind kind = NET_MESSAGE;
    uint32_t sender = 0;
    uint32_t addressee = 0;
    std::vector<uint8_t> data;
};

// The wire form of one frame: u32 payload length, u8 kind, u32 sender,
// u32 addressee, the payload.  Frame kinds beyond the messages': 4 welcome
// (payload: u32 the joiner's id, u32 its place: which of the battle's
// human sides it plays, the host's being 1), 5 a password offered by a joiner, 6 a
// sign of life (no payload) sent by a machine that has had nothing else to
// send for a second, 7 the host's refusal of a machine (payload: u8 why,
// NetRefusal) just before it closes the connection, 8 a joiner's naming
// of itself as a player of the battle (no payload), which follows its
// password: a machine that has done both is admitted and offered a place,
// which it holds once the battle has its player index (HoldPlace).
constexpr size_t kNetFrameHeader = 13;
constexpr size_t kNetMostFrame = kNetFrameHeader + kNetMostMessage;
enum NetFrameKind : uint8_t {
    NET_FRAME_MESSAGE = 0,
    NET_FRAME_JOINED = 1,
    NET_FRAME_LEFT = 2,
    NET_FRAME_WELCOME = 4,
    NET_FRAME_PASSWORD = 5,
    NET_FRAME_ALIVE = 6,
    NET_FRAME_REFUSED = 7,
    NET_FRAME_NAMED = 8,
};
// Why the host turned a machine away: only a busy host is worth asking again.
enum NetRefusal : uint8_t {
    NET_REFUSED_NONE = 0,       // no word came: the connection just closed
    NET_REFUSED_PASSWORD = 1,   // a wrong password or another battle
    NET_REFUSED_FULL = 2,       // the battle has begun: every place is taken for good
    NET_REFUSED_BUSY = 3,       // too many machines joining at once, or every place held while one may still open
};

// What the host allows a peer, so that no stranger or player can stall or
// swamp the others.  A machine must offer its password and name itself a
// player within kNetJoinSeconds of connecting (one that offers the key and
// then nothing holds no place and is dropped); at most kNetMostJoining machines may be
// connected without having done so, and a newcomer past them takes the
// place of the one that has waited longest (told that the host is busy), so
// that silent connections cannot keep a real machine out; an admitted machine that says nothing
// (not even a sign of life) for kNetSilentSeconds (long enough for a slow
// machine to load its battle without a word), that sends more than
// kNetMostBytesASecond in a second, or that leaves more than
// kNetMostUnsent bytes unread, is dropped.
//
// An admitted machine holds no place until it has named its player in the
// battle's handshake (its first message, four bytes to all: the side of its
// place, SetSides) and the battle has taken it (HoldPlace): until then its
// place stays open and the next machine to come is admitted, offered the
// same place when no other is free.  One that has not named its own side
// within kNetPlaceSeconds of its admission (long enough to load its battle,
// and for the host to see every machine come), or whose place another has
// taken, is dropped; so is every machine still without a place once the
// battle begins.  At most kNetMostJoining admitted machines wait for a
// place; past them the one that has waited longest makes room.  A place
// whose side has been named is offered to no one: a newcomer that finds
// every place so held is told that the host is busy, to ask again, since
// until the battle begins a machine that named its side and then leaves,
// or says nothing (not even a sign of life) for kNetStartSilentSeconds,
// leaves its place open again.  A newcomer hears the namings of the
// machines already there, as it would have had it been there.
//
// After a wrong password (or another battle's key) from an address, the
// next password from that address waits kNetWrongKeyMs before it is judged,
// as a login waits after a failure, so that passwords cannot be guessed at
// speed; machines from other addresses are not held up.
constexpr int kNetJoinSeconds = 5;
constexpr int kNetWrongKeyMs = 1000;
constexpr int kNetPlaceSeconds = 30;
constexpr int kNetMostJoining = 8;
constexpr int kNetSilentSeconds = 90;
constexpr int kNetStartSilentSeconds = 10;
constexpr size_t kNetMostBytesASecond = size_t(4) << 20;
constexpr size_t kNetMostUnsent = size_t(256) << 10;
struct NetLimits {
    int joinMs = kNetJoinSeconds * 1000;
    int silentMs = kNetSilentSeconds * 1000;
    int placeMs = kNetPlaceSeconds * 1000;
    int startSilentMs = kNetStartSilentSeconds * 1000;
    int wrongKeyMs = kNetWrongKeyMs;
    size_t bytesASecond = kNetMostBytesASecond;
    size_t mostUnsent = kNetMostUnsent;
};
// A peer's receive buffer: one frame's largest size before the password,
// this much after it.
constexpr size_t kNetReceiveRoom = 4 * kNetMostFrame;
struct NetFrame {
    uint8_t kind = 0;
    uint32_t sender = 0, addressee = 0;
    std::vector<uint8_t> payload;
};
std::vector<uint8_t> net_EncodeFrame(const NetFrame& frame);
// Takes one whole frame off the front of the bytes.  1 with a frame, 0 when
// more bytes are needed, -1 for a frame no peer may send (unknown kind,
// payload over kNetMostMessage).
int net_DecodeFrame(std::vector<uint8_t>* bytes, NetFrame* frame);
// The same on bytes in place: *used says how many bytes the frame took.
int net_DecodeFrameAt(const uint8_t* bytes, size_t size, NetFrame* frame, size_t* used);

// A session answering on the network: where, how full.
struct NetSessionInfo {
    std::string address;
    uint16_t port = 0;
    int players = 0, most = 0;
};

// Looks for sessions: a query to an address and port (a broadcast address
// asks the whole network), the answers collected as they come.
class NetFinder {
public:
    NetFinder() = default;
    ~NetFinder();
    NetFinder(const NetFinder&) = delete;
    NetFinder& operator=(const NetFinder&) = delete;
    bool Ask(const std::string& address, uint16_t port, std::string* error);
    // Takes the answers that have arrived (32 sessions at most).
    void Poll();
    const std::vector<NetSessionInfo>& Sessions() const { return mSessions; }

private:
    int mSocket = -1;
    std::vector<NetSessionInfo> mSessions;
};
constexpr int kNetMostSessions = 32;

class NetSession {
public:
    NetSession();
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Listens on the address (127.0.0.1 when empty) and port (0: any; Port
    // says which); players counts the host.  A joiner must offer the
    // password when one is set.
    bool Host(const std::string& address, uint16_t port, int players, const std::string& password, std::string* error);
    // Connects to a host; the session is joined once LocalId is not 0
    // (Pump until then).
    bool Join(const std::string& address, uint16_t port, const std::string& password, std::string* error);
    void Close();

    // Accepts, reads and routes what has arrived.
    void Pump();

    bool IsOpen() const;
    bool IsHost() const { return mHost; }
    uint32_t LocalId() const { return mLocalId; }
    // Which of the battle's human sides this machine plays, in their order
    // in the battle file: 1 on the host, a joiner's from its welcome (0
    // until then).
    uint32_t Place() const { return mPlace; }
    uint16_t Port() const { return mPort; }
    // The players in the session, this machine's included, in joining order.
    const std::vector<uint32_t>& Players() const { return mPlayers; }

    // From this machine to one player or (0) to all the others.  False when
    // the player is not in the session or the connection is gone.
    bool Send(uint32_t addressee, const uint8_t* data, size_t size);

    // The messages for this machine, oldest first.
    std::deque<NetMessage>& Queue() { return mQueue; }

    // The remote machines' addresses ("127.0.0.1:40112") by player id, for
    // the host's waiting screen; empty for an id not in the session.
    std::string PeerAddress(uint32_t id) const;
    // The allowances above (tests shorten the times).
    void SetLimits(const NetLimits& limits) { mLimits = limits; }
    // The host closes an admitted machine's connection, as if it had left.
    void DropPlayer(uint32_t id, const char* why);
    // A joiner: why the host turned this machine away (NET_REFUSED_NONE
    // when it did not say).
    NetRefusal Refusal() const { return mRefusal; }
    // The host admits no more machines: the battle has begun.  Admitted
    // machines without a place are dropped, and newcomers told it is full.
    void StopAdmitting();
    // The host: the battle has taken the player index of this admitted
    // machine, which now holds its place; any other machine offered that
    // place is dropped.
    void HoldPlace(uint32_t id);
    // The host: the player index of each place's side, the host's first.
    // A machine's naming of its player is then taken only for the side of
    // its own place: one that names another side, or none of the battle's,
    // is dropped at once and its naming goes to no one.  With them, every
    // message of a joiner is judged against what a machine may send
    // (NetJudge) before it is relayed or handled; without them any message
    // is passed on for the battle to judge.
    void SetSides(std::vector<uint32_t> sides);

private:
    struct Peer;
    void Accept();
    void Read(Peer& peer);
    void Flush(Peer& peer);
    void Watch(Peer& peer, int64_t now);
    void Refused(const std::string& who, const char* why);
    // Whether the password of this machine waits behind a wrong one from its address.
    bool KeyWaits(const Peer& peer, int64_t now) const;
    void SendRefusal(int fd, NetRefusal why);
    void Route(Peer& peer, NetFrame& frame);
    void Drop(Peer& peer, const char* why);
    bool Write(Peer& peer, const NetFrame& frame);
    void Deliver(NetMessageKind kind, uint32_t sender, uint32_t addressee, std::vector<uint8_t> data);
    void Broadcast(const NetFrame& frame, uint32_t except);
    void AnswerQueries();
    uint32_t OfferPlace() const;

    bool mHost = false;
    int mListen = -1;
    int mAnswer = -1;  // the UDP socket a host answers queries on
    uint16_t mPort = 0;
    int mMostPlayers = 0;
    uint32_t mNextId = 2;
    uint32_t mLocalId = 0;
    uint32_t mPlace = 0;
    NetRefusal mRefusal = NET_REFUSED_NONE;
    bool mAdmitting = true;
    std::string mPassword;
    NetJudge mJudge;
    std::vector<std::unique_ptr<Peer>> mPeers;  // the host's joiners, or a joiner's host
    std::vector<uint32_t> mPlayers;
    std::deque<NetMessage> mQueue;
    NetLimits mLimits;
    // When each address last offered a wrong password (the host's).
    std::map<uint32_t, int64_t> mWrongKeys;
    // Lines about machines joining, refused or dropped: a flood of
    // connections cannot flood the trace.
    NetTraceLimit mAdmissionTrace{"machines joining, refused or dropped"};
    // Lines about joiners' messages judged malformed.
    NetTraceLimit mJudgeTrace{"malformed messages"};
};
