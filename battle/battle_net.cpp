// battle_net.cpp -- the lock-step of a networked battle, its session link and
// the world hash.
#include "battle/battle_net.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_settings.h"
#include "battle/ai_setup.h"
#include "kernel/trace.h"
#include "platform/host/input.h"
#include "platform/net/net_dplay.h"
#include "platform/net/net_exchange.h"
#include "platform/net/net_session.h"

// ---- The session link ----------------------------------------------------------

namespace {

uint32_t LeWord(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

}  // namespace

bool DplayLink::IsHost() const { return net_Session().IsHost(); }

void DplayLink::BattleStarted() {
    mBattle = true;
    if (IsHost()) net_Session().StopAdmitting();
}

void DplayLink::Drop(uint32_t sender, const char* why) { net_Session().DropPlayer(sender, why); }

void DplayLink::Hold(uint32_t sender) { net_Session().HoldPlace(sender); }

uint32_t DplayLink::LocalId() const { return net_Session().LocalId(); }

bool DplayLink::Send(uint32_t addressee, const uint8_t* data, size_t size) {
    if (size > kNetMostMessage) return false;
    const uint32_t bytes = uint32_t(size);
    // The handshake goes to all machines, guaranteed.
    if (addressee == kNetAllPlayers && !mBattle) return gInput.NetSend(data, bytes) == kNetOk;
    if (IsHost()) return dplay_HostSend(addressee, data, bytes, 0) == kNetOk;
    return dplay_SlaveSend(data, bytes, 0) == kNetOk;
}

bool DplayLink::ReceiveHandshake(Message* message) {
    NetSession& session = net_Session();
    while (gInput.NetMessageCount() > 0) {
        // What the system message is about is seen before NetReceive turns
        // it into a text: a leave names the machine gone.
        const NetMessage& next = session.Queue().front();
        const NetMessageKind kind = next.kind;
        const uint32_t sender = next.sender;
        const uint32_t addressee = next.addressee;
        const size_t size = next.data.size();
        uint8_t buffer[kNetMostMessage + 1];
        const int32_t from = gInput.NetReceive(buffer, sizeof buffer);
        if (kind == NET_PLAYER_LEFT || kind == NET_SESSION_LOST) {
            message->kind = kind == NET_PLAYER_LEFT ? LEFT : LOST;
            message->sender = sender;
            message->data.clear();
            mLostSaid = mLostSaid || kind == NET_SESSION_LOST;
            return true;
        }
        if (from < 0 || size_t(from) >= session.Players().size()) continue;  // a join's text
        // A machine that says it leaves before the battle runs leaves, as it does once it runs.
        const bool leave = size == 8 && LeWord(buffer) == kNetLeaveKind;
        message->kind = leave ? LEFT : DATA;
        message->sender = session.Players()[size_t(from)];
        message->addressee = addressee;
        message->data.assign(buffer, buffer + (leave ? 0 : size));
        return true;
    }
    if (!session.IsOpen() && !mLostSaid) {
        mLostSaid = true;
        message->kind = LOST;
        message->sender = kNetServerPlayer;
        message->data.clear();
        return true;
    }
    return false;
}

size_t DplayLink::Waiting() {
    NetSession& session = net_Session();
    session.Pump();
    return session.Queue().size() + (!session.IsOpen() && !mLostSaid ? 1 : 0);
}

bool DplayLink::Receive(Message* message) {
    if (!mBattle) return ReceiveHandshake(message);
    uint8_t buffer[kNetReceiveBuffer];
    for (;;) {
        uint32_t size = 0, sender = kNetServerPlayer, addressee = kNetAllPlayers;
        // A joiner reads as dplay_SlaveReceive does, the host's messages
        // only, but keeps the sender of a leave: it may be another joiner's.
        // The host reads as dplay_HostReceive does, but also what one joiner
        // sent another, with whom it was for, to judge it.
        const int32_t code = IsHost() ? net_ReceiveOn(net_Session(), buffer, &size, &sender, false, &addressee)
                                      : net_ReceiveOn(net_Session(), buffer, &size, &sender, true);
        if (code == kNetNothingWaiting) return false;
        if (code == kNetBufferTooSmall) {
            // No battle message is so long: it goes whole to the lock-step,
            // which counts it against its sender, rather than blocking the rest.
            NetSession& session = net_Session();
            NetMessage& next = session.Queue().front();
            message->kind = DATA;
            message->sender = next.sender;
            message->addressee = next.addressee;
            message->data = std::move(next.data);
            session.Queue().pop_front();
            return true;
        }
        if (code == kNetSessionLost) {
            if (mLostSaid) return false;
            mLostSaid = true;
            message->kind = LOST;
            message->sender = kNetServerPlayer;
            message->data.clear();
            return true;
        }
        if (code != kNetOk) return false;
        const bool leave = size == 8 && LeWord(buffer) == kNetLeaveKind;
        // The host's last word at its end: its own slot of a frame marked left.
        const bool hostEnds = !IsHost() && size == kNetFrameMessageBytes && LeWord(buffer) == 5 &&
                              LeWord(buffer + 8) == 0xFFFFFFFFu;
        message->kind = hostEnds ? LOST : leave ? LEFT : DATA;
        message->sender = sender;
        message->addressee = addressee;
        message->data.assign(buffer, buffer + (leave || hostEnds ? 0 : size));
        return true;
    }
}

// ---- The lock-step ---------------------------------------------------------------

namespace {

constexpr size_t kWordMessage = 4;
constexpr size_t kConfirmationMessage = 1;
// A hash is 'H', the tick and the hash: nine bytes, never taken for an
// eight-byte leave.
constexpr size_t kHashMessage = 9;
constexpr uint8_t kHashMark = 'H';
constexpr size_t kInputsMessage = 5;
constexpr uint8_t kInputsMark = 'I';
// Two-byte words, a mark and a byte: 'G' and a zero, to a machine given up
// on (the host's to a joiner, a joiner's to its host); 'L' and a player,
// the host's word that the player's machine has left, before the tick on
// which every machine runs that departure; 'W' and a player, the host's
// word each second while it waits for another machine, that it is still
// there and whose machine it waits for.
constexpr size_t kShortWordMessage = 2;
constexpr uint8_t kGivenUpMark = 'G';
constexpr uint8_t kLeftMark = 'L';
constexpr uint8_t kWaitingMark = 'W';
constexpr int64_t kWaitingWordMs = 1000;
// The host's session lets a joiner send as many packets a tick as its ring can give.
static_assert(kNetMostPacketsATick == kCmdEarlyPacketRoom + 1);

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Holds(const std::vector<int>& players, int player) {
    return std::find(players.begin(), players.end(), player) != players.end();
}

void PutWord(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint32_t Word(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

}  // namespace

NetLockstep::NetLockstep(NetLink& link, int localPlayer, int playerCount, std::vector<int> humans, Battle battle)
    : mLink(link),
      mBattle(battle),
      mHost(link.IsHost()),
      mLocalPlayer(localPlayer),
      mPlayerCount(playerCount),
      mHumans(std::move(humans)),
      mBuffers(size_t(playerCount > 0 ? playerCount : 0)),
      mPending(size_t(playerCount > 0 ? playerCount : 0), false) {
    for (int h : mHumans)
        if (h >= 0 && h < mPlayerCount && h != mLocalPlayer) mPending[size_t(h)] = true;
    for (uint32_t& t : mHashTicks) t = 0xFFFFFFFFu;
}

bool NetLockstep::IsHuman(int player) const {
    for (int h : mHumans)
        if (h == player) return true;
    return false;
}

int NetLockstep::PlayerOfSender(uint32_t sender) const {
    const auto found = mSenders.find(sender);
    return found == mSenders.end() ? -1 : found->second.player;
}

bool NetLockstep::Left(uint32_t sender) const {
    const auto found = mSenders.find(sender);
    return found != mSenders.end() && found->second.left;
}

int64_t NetLockstep::Now() const { return mBattle.clockMs ? mBattle.clockMs() : SteadyMs(); }

void NetLockstep::StartHandshake() {
    // The host answers each joiner's index with its own (Handle).
    if (mHost) return;
    uint8_t word[kWordMessage];
    PutWord(word, uint32_t(mLocalPlayer));
    if (!mLink.Send(0, word, sizeof word)) trace_Warning("Cannot send this machine's player index");
}

NetLockstep::Progress NetLockstep::PollHandshake() {
    NetLink::Message m;
    for (size_t n = mLink.Waiting(); n > 0 && mGone == -2 && mLink.Receive(&m); --n) Handle(m, true);
    NoteStartSteps();
    if (mGone != -2) return FAILED;
    for (bool pending : mPending)
        if (pending) return WAITING;
    if (!mHost) {
        if (!mRoleSent) {
            uint8_t word[kWordMessage];
            PutWord(word, uint32_t(mLocalPlayer));
            if (!mLink.Send(0, word, sizeof word)) trace_Warning("Cannot send this machine's role message");
            mRoleSent = true;
        }
        return Begin();
    }
    // The host waits for a role message from every machine that named a player.
    size_t roles = 0;
    for (const auto& [id, s] : mSenders)
        if (s.player >= 0 && s.words >= 2 && !s.left) ++roles;
    if (roles + 1 < mHumans.size()) return WAITING;
    return Begin();
}

NetLockstep::Progress NetLockstep::Begin() {
    if (!mStarted) trace_Print("This machine is %s the host", mHost ? "" : "not");
    mStarted = true;
    mLastSentMs = mLastPassMs = Now();
    mLink.BattleStarted();
    return READY;
}

void NetLockstep::SetGone(int32_t player, const char* what) {
    if (mGone != -2) return;
    mGone = player;
    // A joiner that loses its host knows whose machine that was.
    mDeparted = player >= 0 ? player : mHost ? -1 : PlayerOfSender(kNetServerPlayer);
    NoteLeft(mDeparted);
    if (player >= 0)
        trace_Print("Player %d %s: the networked battle ends", player, what);
    else
        trace_Print("The network session %s: the networked battle ends", what);
}

void NetLockstep::Reopen(uint32_t sender, const char* what) {
    Sender& s = mSenders[sender];
    const int player = s.player;
    s.left = true;
    s.player = -1;
    if (player < 0) return;
    // Its naming is undone: the next machine to name the side takes the
    // place, and nothing this one sent runs.
    mPending[size_t(player)] = true;
    mBuffers[size_t(player)].read = mBuffers[size_t(player)].write = 0;
    trace_Print("Player %d (machine %u) %s before the battle began: its place is open again", player, sender, what);
}

void NetLockstep::NoteLeft(int player) {
    if (player >= 0 && !Holds(mLeftPlayers, player)) mLeftPlayers.push_back(player);
}

void NetLockstep::Leave(uint32_t sender, const char* what) {
    Sender& s = mSenders[sender];
    if (s.left) return;
    s.left = true;
    const int player = PlayerOfSender(sender);
    trace_Print("Player %d (machine %u) %s", player, sender, what);
    if (mHost && player >= 0 && !Holds(mDepartures, player)) mDepartures.push_back(player);
}

void NetLockstep::Handle(const NetLink::Message& message, bool handshake) {
    if (message.kind == NetLink::LOST) {
        SetGone(-1, "is lost");
        return;
    }
    const uint32_t sender = message.sender;
    if (message.kind == NetLink::LEFT) {
        // A machine that says it leaves is heard no more: whatever it sends
        // after would only be relayed to the others.
        if (mHost && sender != kNetServerPlayer) mLink.Drop(sender, "it said it leaves");
        // Before the battle runs, a joiner that leaves leaves its place open
        // for the next machine, as one that named none or the wrong side
        // does; once it runs, only the host's leaving ends it for a joiner.
        if (sender != kNetServerPlayer && (handshake || PlayerOfSender(sender) < 0)) {
            Reopen(sender, "has left");
        } else if (handshake || (!mHost && sender == kNetServerPlayer)) {
            SetGone(PlayerOfSender(sender), "has left");
        } else {
            Leave(sender, "has left");
        }
        return;
    }
    const size_t size = message.data.size();
    const uint8_t* data = message.data.data();
    // What a machine sends once it has left (the session gave it up) counts for nothing.
    if (Left(sender)) return;
    // The battle never has one joiner send another a message of its own.
    if (mHost && message.addressee != kNetAllPlayers && message.addressee != kNetServerPlayer) {
        Malformed(sender, "A message of %zu bytes from machine %u to machine %u, another joiner: dropped", size, sender,
                  message.addressee);
        return;
    }
    if (size == kWordMessage) {
        if (!mHost && sender != kNetServerPlayer && !handshake) return;  // a joiner hears the host alone
        Sender& s = mSenders[sender];
        const int words = ++s.words;
        // The second is the role message; an honest machine sends no more.
        if (words == 2) return;
        if (words > 2) {
            Malformed(sender, "A third player index from machine %u: dropped", sender);
            return;
        }
        const int32_t player = int32_t(Word(data));
        if (player < 0 || player >= mPlayerCount || !IsHuman(player) || !mPending[size_t(player)]) {
            Malformed(sender, "Machine %u names player %d, which is no free human player: dropped", sender, player);
            return;
        }
        mPending[size_t(player)] = false;
        s.player = player;
        if (mHost) {
            // The machine holds its place, and hears the host's player.
            mLink.Hold(sender);
            uint8_t word[kWordMessage];
            PutWord(word, uint32_t(mLocalPlayer));
            if (!mLink.Send(sender, word, sizeof word)) trace_Warning("Cannot send this machine's player index");
        }
        return;
    }
    // A joiner whose role message has come may send its first tick's
    // inputs while the host still waits for another's role; anything else
    // before the battle starts can only be a fault.
    if (handshake && !(mHost && PlayerOfSender(sender) >= 0 && mSenders[sender].words >= 2)) {
        Malformed(sender, "A message of %zu bytes from machine %u during the handshake: dropped", size, sender);
        return;
    }
    if (!mHost && sender != kNetServerPlayer) return;  // a joiner hears the host alone
    if (!mHost) ++mHeardFromHost;
    // Every shape below is one an honest machine sends; anything else is
    // malformed and counts against its sender, whatever its size.
    if (size > kNetPlayerBuffer) {
        Malformed(sender, "A message of %zu bytes from machine %u dropped: the battle's are at most %u", size, sender,
                  kNetPlayerBuffer);
        return;
    }
    if (size == kShortWordMessage) {
        if (data[0] == kGivenUpMark && data[1] == 0) {
            GivenUp(sender);
        } else if (!mHost && data[0] == kLeftMark && data[1] < mPlayerCount) {
            if (!Holds(mDepartures, data[1]) && !Holds(mLeftPlayers, data[1])) mDepartures.push_back(data[1]);
            // The machine the host said it waited for did not leave: the host
            // gave up on it, after one silence as long as this machine's own
            // wait for the host, or for lateness that added up.
            if (data[1] == mHostWaitsFor && !Holds(mGivenUp, data[1])) {
                mGivenUp.push_back(data[1]);
                if (mWaitStartMs < 0 || Now() - mWaitStartMs < mGiveUpMs) mLateGivenUp.push_back(data[1]);
            }
        } else if (!mHost && data[0] == kWaitingMark && data[1] < mPlayerCount) {
            mHostWaitsFor = data[1];
            mHostWaitedMs = Now();
        } else {
            Malformed(sender, "A two-byte message %02X %02X from machine %u: dropped", data[0], data[1], sender);
        }
        return;
    }
    if (size == kConfirmationMessage) {
        if (mHost) {
            Malformed(sender, "A frame confirmation from machine %u, which only the host sends: dropped", sender);
            return;
        }
        // Whatever the host's start kept this machine waiting before its
        // first tick was the start's, which the host bounds: not lateness.
        if (mNextTick == 0) mLate.clear();
        mConfirmation = data[0];
        mConfirmed = true;
        mHostWaitsFor = -1;
        return;
    }
    if (size == kHashMessage) {
        if (mHost && data[0] == kHashMark && PlayerOfSender(sender) >= 0 && Word(data + 1) < mNextTick) {
            TakeHash(sender, data + 1);
        } else {
            Malformed(sender, "A nine-byte message from machine %u that is no world hash of a tick run: dropped",
                      sender);
        }
        return;
    }
    if (size == kInputsMessage) {
        if (mHost && data[0] == kInputsMark && PlayerOfSender(sender) >= 0) {
            mSenders[sender].inputs = int64_t(Word(data + 1));
        } else {
            Malformed(sender, "A five-byte message from machine %u that is no end of inputs: dropped", sender);
        }
        return;
    }
    command_packet packet;
    std::string why;
    if (!cmd_ReadPacket(data, int(size), &packet, &why)) {
        Malformed(sender, "Command packet from machine %u dropped: %s", sender, why.c_str());
        return;
    }
    if (mHost && PlayerOfSender(sender) != int(packet.player)) {
        Malformed(sender, "Command packet from machine %u speaks for player %u: dropped", sender, packet.player);
        return;
    }
    if (!Checked(sender, packet)) return;
    StoreReceived(sender, data, uint32_t(size));
}

void NetLockstep::GivenUp(uint32_t sender) {
    // The host gave this joiner up, or a joiner gave up on this host: this
    // machine is the one that stopped, if its own clock says it was silent
    // to the sender for the give-up time, or that its loop stood still as
    // long (as a machine stopped and woken is, even one that sent again on
    // waking).  Otherwise the sender is the one that stopped playing: it leaves.
    const int64_t silentMs = Now() - mLastSentMs;
    const bool stoodStill = mWokeMs >= 0 && Now() - mWokeMs < mGiveUpMs;
    // Lateness that added up shows in this machine's own stalls: it is
    // believed once they come to half the give-up time within the window
    // (the sender counted the give-up time of waits; a machine that never
    // stood still cannot have kept anyone waiting so).
    const int64_t stalledMs = OwnStallMs();
    const bool late = stalledMs * 2 >= mGiveUpMs;
    if (mStarted && (silentMs >= mGiveUpMs || stoodStill || late)) {
        mGivenUp.push_back(mLocalPlayer);
        if (silentMs < mGiveUpMs && !stoodStill) {
            mLateGivenUp.push_back(mLocalPlayer);
            trace_Warning("Net: machine %u gave up on this machine, whose own loop stood still %lld ms in all within "
                          "the last %lld ms",
                          sender, static_cast<long long>(stalledMs),
                          static_cast<long long>(kNetLatenessWindows * mGiveUpMs));
        }
        SetGone(mLocalPlayer, mHost ? "(this machine, the host) was given up on by a joiner"
                                    : "(this machine) kept the battle waiting");
        return;
    }
    trace_Warning("Net: machine %u gave up on this machine, which had sent to it %lld ms before: %s", sender,
                  static_cast<long long>(silentMs), mHost ? "it leaves" : "the host leaves");
    if (!mHost) {
        SetGone(PlayerOfSender(kNetServerPlayer), "(the host) gave up on this machine while it played");
        return;
    }
    mLink.Drop(sender, "it gave up on a host that was there");
    if (!mStarted) {
        Reopen(sender, "gave up on the host");
        return;
    }
    Leave(sender, "gave up on the host while the host was there");
}

void NetLockstep::Receive() {
    // The count of lines left out is said at the latest a pass after its second.
    mTraceLimit.Poll();
    // A machine whose own loop stood still for the give-up time was
    // stopped, whatever it sent since it woke: a word that it was given up
    // on, read now or soon, is about that.
    const int64_t passMs = Now();
    if (mStarted && passMs - mLastPassMs >= mGiveUpMs) {
        mWokeMs = passMs;
        trace_Warning("Net: this machine stood still for %lld ms", static_cast<long long>(passMs - mLastPassMs));
    }
    // What the others count against this machine, it counts itself: the
    // time its loop stood still, past what a pass may take.
    if (mStarted && passMs - mLastPassMs > kNetWaitGraceMs) AddSpan(mStalls, mLastPassMs + kNetWaitGraceMs, passMs);
    mLastPassMs = passMs;
    // A pass takes what was waiting when it began, and no more: a machine
    // that keeps sending cannot hold this one in its pass.
    NetLink::Message m;
    for (size_t n = mLink.Waiting(); n > 0 && mGone == -2 && (mHost || !mConfirmed) && mLink.Receive(&m); --n)
        Handle(m, false);
    // A host kept waiting by a machine says each second to the others that
    // it is still there, and for whom it waits, so that they never take it
    // for the one stopped; the first time before they count a wait against
    // it, as a machine late by less than a second at every tick would
    // otherwise have them count.
    if (mHost && mGone == -2 && mStarted && !MayTick()) {
        const int64_t now = Now();
        const std::vector<uint32_t> awaited = Awaited();
        const int64_t every = mSaidWaiting ? kWaitingWordMs : kNetWaitGraceMs / 2;
        if (now - mLastSentMs >= every && !awaited.empty()) {
            mSaidWaiting = true;
            const uint8_t word[kShortWordMessage] = {kWaitingMark, uint8_t(PlayerOfSender(awaited.front()))};
            // Stamped before the send: a machine stopped inside it must not
            // take the time it woke for the time it last spoke.
            mLastSentMs = now;
            mLink.Send(0, word, sizeof word);
        }
    }
}

void NetLockstep::Malformed(uint32_t sender, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    mTraceLimit.Warn("%s", text);
    if (!mHost || sender == kNetServerPlayer) return;
    if (++mSenders[sender].malformed != kNetMostMalformed) return;
    // An honest machine never sends one; this one keeps at it.
    char why[96];
    snprintf(why, sizeof why, "%d malformed battle messages", kNetMostMalformed);
    trace_Warning("Net: machine %u dropped: %s", sender, why);
    mLink.Drop(sender, why);
    // Before the battle runs, its place is open again.
    if (!mStarted) {
        Reopen(sender, "sent malformed messages and was dropped");
        return;
    }
    if (PlayerOfSender(sender) < 0) return;
    Leave(sender, "sent malformed messages and was dropped");
}

bool NetLockstep::Checked(uint32_t sender, const command_packet& packet) {
    std::string why;
    if (!mBattle.check || mBattle.check(packet, &why)) return true;
    if (sender == mLink.LocalId())
        mTraceLimit.Warn("This machine's command packet dropped: %s", why.c_str());
    else
        Malformed(sender, "Command packet from machine %u dropped: %s", sender, why.c_str());
    return false;
}

void NetLockstep::StoreReceived(uint32_t sender, const uint8_t* data, uint32_t size) {
    const int player = data[12];
    if (player >= mPlayerCount) {
        Malformed(sender, "Command packet for player %d, who is no player of this battle: dropped", player);
        return;
    }
    PlayerBuffer& b = mBuffers[size_t(player)];
    if (b.write + size > kNetPlayerBuffer) {
        Malformed(sender, "Net-player buffer exceeded! Lost packet");
        return;
    }
    memcpy(b.bytes + b.write, data, size);
    b.write += size;
}

void NetLockstep::SendPacket(const command_packet& packet) {
    uint8_t bytes[kCmdPacketMax];
    const int size = cmd_WritePacket(packet, bytes);
    if (mHost) {
        mLastSentMs = Now();
        if (!mLink.Send(0, bytes, size_t(size))) trace_Warning("Host cannot send packet");
    } else if (!mLink.Send(kNetServerPlayer, bytes, size_t(size))) {
        trace_Warning("Slave cannot send packet");
    }
}

void NetLockstep::SendConfirmation() {
    mLastSentMs = Now();
    if (!mLink.Send(0, &mConfirmation, 1)) trace_Warning("Host cannot send new frame confirmation");
    mConfirmation = uint8_t(mConfirmation + 1);
}

void NetLockstep::SendInputs(uint32_t aiTick) {
    const uint32_t tick = aiTick + 1;
    if (mHost || mInputsSent == int64_t(tick)) return;
    mInputsSent = int64_t(tick);
    mLastSentMs = Now();
    command_packet packet;
    while (cmd_TakeEarlyPacket(&packet)) SendPacket(packet);
    if (mBattle.pack(mLocalPlayer, &packet) > 0) SendPacket(packet);
    uint8_t done[kInputsMessage] = {kInputsMark};
    PutWord(done + 1, tick);
    if (!mLink.Send(kNetServerPlayer, done, sizeof done)) trace_Warning("Slave cannot send its inputs for a tick");
}

bool NetLockstep::MayTick() const {
    if (!mHost) return mConfirmed && mInputsSent == int64_t(mNextTick);
    return Awaited().empty();
}

std::vector<uint32_t> NetLockstep::Awaited() const {
    std::vector<uint32_t> ids;
    if (!mHost) return ids;
    for (const auto& [id, s] : mSenders)
        if (s.player >= 0 && !s.left && (s.inputs != int64_t(mNextTick) || HashLags(s))) ids.push_back(id);
    return ids;
}

bool NetLockstep::GiveUpOn(uint32_t sender, bool late) {
    // What came while this machine was itself stopped is read first: one
    // woken late must not give up on the machine that gave up on it, nor on
    // one whose word has just come.
    const uint64_t heard = mHeardFromHost;
    Receive();
    if (mGone != -2 || (!mHost && (mHeardFromHost != heard || mConfirmed))) return false;
    if (mHost) {
        const std::vector<uint32_t> awaited = Awaited();
        if (std::find(awaited.begin(), awaited.end(), sender) == awaited.end()) return false;
    }
    if (late)
        trace_Warning("Net: machine %u kept this machine waiting too long in all: given up on", sender);
    else if (mHost && HashLags(mSenders[sender]))
        trace_Warning("Net: machine %u sent no world hash past tick %lld for too long", sender,
                      static_cast<long long>(mSenders[sender].hashTick));
    else
        trace_Warning("Net: machine %u sent nothing for %s for too long", sender,
                      mHost ? "its player's next tick" : "this machine's next tick (the host)");
    mGivenUp.push_back(PlayerOfSender(sender));
    if (late) mLateGivenUp.push_back(PlayerOfSender(sender));
    const uint8_t word[kShortWordMessage] = {kGivenUpMark, 0};
    // The word waits in its socket should it wake; the place is given up.
    mLink.Send(sender, word, sizeof word);
    if (!mHost) {
        SetGone(PlayerOfSender(kNetServerPlayer), "(the host) kept the battle waiting");
        return true;
    }
    mLink.Drop(sender, "it kept the battle waiting");
    Leave(sender, "kept the battle waiting");
    return true;
}

int64_t NetLockstep::WithinWindow(Spans& spans, int64_t now) const {
    const int64_t from = now - kNetLatenessWindows * mGiveUpMs;
    std::erase_if(spans, [&](const auto& span) { return span.second <= from; });
    int64_t within = 0;
    for (const auto& [start, end] : spans) within += end - std::max(start, from);
    return within;
}

void NetLockstep::AddSpan(Spans& spans, int64_t from, int64_t now) {
    if (from >= now) return;
    if (!spans.empty() && spans.back().second == from)
        spans.back().second = now;
    else
        spans.emplace_back(from, now);
}

int64_t NetLockstep::Lateness(uint32_t id, int64_t now) { return WithinWindow(mLate[id], now); }

int64_t NetLockstep::OwnStallMs() { return WithinWindow(mStalls, Now()); }

bool NetLockstep::GivenUpForLateness(int player) const { return Holds(mLateGivenUp, player); }

bool NetLockstep::WasGivenUp(int player) const { return Holds(mGivenUp, player); }

NetWait NetLockstep::Wait() {
    NetWait wait;
    const int64_t now = Now();
    if (mGone != -2 || !mStarted || MayTick()) {
        mWaitStartMs = -1;
        return wait;
    }
    const std::vector<uint32_t> awaited = mHost ? Awaited() : std::vector<uint32_t>{kNetServerPlayer};
    if (mWaitStartMs < 0) mWaitStartMs = mWaitedUntilMs = now;
    // What this pass waited counts against each machine awaited, past the
    // tick's own time; a host that says each second that it waits for
    // another machine is not the one late.
    int64_t from = std::max(mWaitedUntilMs, mWaitStartMs + OwnWaitMs());
    if (!mHost && mHostWaitsFor >= 0) from = std::max(from, mHostWaitedMs + 2 * kWaitingWordMs);
    // Nor is the time this machine itself stood still: the others may have
    // answered meanwhile.
    if (!mStalls.empty()) from = std::max(from, mStalls.back().second);
    mWaitedUntilMs = now;
    const int64_t quarter = std::max<int64_t>(1, mGiveUpMs / 4);
    int64_t latest = 0;
    for (uint32_t id : awaited) {
        AddSpan(mLate[id], from, now);
        const int64_t late = Lateness(id, now);
        latest = std::max(latest, late);
        // A machine whose waits recur is named as its lateness grows, a
        // line each quarter of the give-up time.
        int64_t& told = mLateTold[id];
        if (late / quarter < told) told = late / quarter;
        if (late / quarter > told && late < mGiveUpMs) {
            told = late / quarter;
            trace_Warning("Net: machine %u (player %d) keeps this machine waiting: %lld ms in all within the last %lld "
                          "ms, given up on at %lld",
                          id, PlayerOfSender(id), static_cast<long long>(late),
                          static_cast<long long>(kNetLatenessWindows * mGiveUpMs), static_cast<long long>(mGiveUpMs));
        }
    }
    wait.waiting = true;
    wait.waitedMs = now - mWaitStartMs;
    wait.shown = wait.waitedMs >= kNetWaitShownMs || latest >= kNetWaitShownMs;
    wait.secondsLeft = int(std::max<int64_t>(0, mGiveUpMs - latest) / 1000);
    if (latest < mGiveUpMs) return wait;
    // The host gives up on each machine that has kept it waiting that long
    // and plays on; a joiner gives up on its host, and its battle ends.
    // Silence is a wait that alone lasted the give-up time past the tick's
    // own; anything less is lateness that added up.
    const bool silent = now - mWaitStartMs - OwnWaitMs() >= mGiveUpMs;
    for (uint32_t id : awaited) {
        const int64_t late = Lateness(id, now);
        if (late < mGiveUpMs) continue;
        const int player = PlayerOfSender(id);
        trace_Warning("Net: machine %u kept this machine waiting %lld ms within the last %lld ms", id,
                      static_cast<long long>(late), static_cast<long long>(kNetLatenessWindows * mGiveUpMs));
        if (GiveUpOn(id, !silent)) wait.givenUp.push_back(player);
    }
    wait.waiting = mGone == -2 && !MayTick();
    return wait;
}

void NetLockstep::NoteStartSteps() {
    // The start moves on when more players are named, or (the host) more
    // role messages have come, than ever before: a place named again after
    // its machine left is no step, so that machines naming a side and
    // leaving in turn cannot hold the start for ever.
    uint64_t steps = 0;
    for (int player : mHumans)
        if (player >= 0 && player < mPlayerCount && player != mLocalPlayer && !mPending[size_t(player)]) ++steps;
    if (mHost)
        for (const auto& [id, s] : mSenders)
            if (s.player >= 0 && !s.left && s.words >= 2) ++steps;
    if (mStartStepMs < 0 || steps > mStartSteps) {
        mStartSteps = steps;
        mStartStepMs = Now();
    }
}

int64_t NetLockstep::StartStoodMs() {
    NoteStartSteps();
    return Now() - mStartStepMs;
}

bool NetLockstep::StartStalled(int* seconds) {
    const int64_t stood = StartStoodMs();
    if (seconds) *seconds = mHost ? int(std::max<int64_t>(0, mGiveUpMs - stood) / 1000) : -1;
    return mHost && stood >= mGiveUpMs;
}

std::string NetLockstep::WaitText(int seconds, const std::function<std::string(uint32_t)>& name) const {
    auto who = [&](uint32_t id) {
        const std::string named = name ? name(id) : "";
        return named.empty() ? "player " + std::to_string(PlayerOfSender(id)) : named;
    };
    char text[160];
    if (!mHost) {
        // The host says whose machine it waits for: named by that machine's id where this one knows it.
        std::string whom;
        if (mHostWaitsFor == mLocalPlayer) {
            whom = ", which waits for this machine";
        } else if (mHostWaitsFor >= 0) {
            uint32_t id = 0;
            for (const auto& [sender, s] : mSenders)
                if (s.player == mHostWaitsFor) id = sender;
            const std::string named = id != 0 && name ? name(id) : "";
            whom = ", which waits for " + (named.empty() ? "player " + std::to_string(mHostWaitsFor) : named);
        }
        snprintf(text, sizeof text, "Waiting for the host, %s%s (gives up in %d s)", who(kNetServerPlayer).c_str(),
                 whom.c_str(), seconds);
        return text;
    }
    const std::vector<uint32_t> ids = Awaited();
    if (ids.empty()) return "";
    std::string all;
    for (uint32_t id : ids) all += (all.empty() ? "" : ", ") + who(id);
    snprintf(text, sizeof text, "Waiting for %s (gives up in %d s)", all.c_str(), seconds);
    return text;
}

std::string NetLockstep::StartWaitText(int seconds,
                                       const std::function<std::string(int player, uint32_t id)>& name) const {
    std::string all;
    auto add = [&](int player, uint32_t id) {
        const std::string named = name ? name(player, id) : "";
        all += (all.empty() ? "" : ", ") + (named.empty() ? "player " + std::to_string(player) : named);
    };
    for (int player : mHumans)
        if (player >= 0 && player < mPlayerCount && mPending[size_t(player)]) add(player, 0);
    if (mHost)
        for (const auto& [id, s] : mSenders)
            if (s.player >= 0 && !s.left && s.words < 2) add(s.player, id);
    if (all.empty()) return "";
    char text[160];
    if (seconds >= 0)
        snprintf(text, sizeof text, "Waiting for %s to start (gives up in %d s)", all.c_str(), seconds);
    else
        snprintf(text, sizeof text, "Waiting for %s to start", all.c_str());
    return text;
}

void NetLockstep::Tick(uint32_t aiTick) {
    mNextTick = aiTick + 2;
    mSaidWaiting = false;
    mWaitStartMs = -1;  // a tick runs: whatever wait there was is over
    // Departures first, on the same tick everywhere: the host says each to
    // the others before this tick's packets and confirmation.
    const std::vector<int> departures = std::move(mDepartures);
    mDepartures.clear();
    for (int player : departures) {
        if (mHost) {
            const uint8_t word[kShortWordMessage] = {kLeftMark, uint8_t(player)};
            if (!mLink.Send(0, word, sizeof word)) trace_Warning("Host cannot send that player %d has left", player);
        }
        NoteLeft(player);
        trace_Print("Player %d has left: the others play on", player);
        if (mBattle.depart) mBattle.depart(player);
    }
    for (int i = 0; i < mPlayerCount; ++i) {
        // A joiner has sent its own commands already (SendInputs) and runs
        // them when the host's relay brings them back.
        if (i == mLocalPlayer && mHost) {
            // Packs the ring forced out while it filled go first.
            // Judged as a joiner's are, so that what every machine runs is the same.
            command_packet packet;
            while (cmd_TakeEarlyPacket(&packet)) {
                if (!Checked(mLink.LocalId(), packet)) continue;
                SendPacket(packet);
                mBattle.execute(packet);
            }
            if (mBattle.pack(i, &packet) > 0 && Checked(mLink.LocalId(), packet)) {
                SendPacket(packet);
                mBattle.execute(packet);
            }
        }
        PlayerBuffer& b = mBuffers[size_t(i)];
        while (b.read < b.write) {
            command_packet packet;
            std::string why;
            const uint32_t size = Word(b.bytes + b.read + 8);
            // Stored packets passed the check; read them as the wire gave them.
            if (!cmd_ReadPacket(b.bytes + b.read, int(size), &packet, &why)) break;
            if (mHost) SendPacket(packet);
            mBattle.execute(packet);
            b.read += size;
        }
        b.read = b.write = 0;
    }
    if (((aiTick + 1) & 255) != mConfirmation) mTraceLimit.Print("Confirm is invalid!");
    if (mHost) SendConfirmation();
    mConfirmed = false;
}

void NetLockstep::AfterTick(uint32_t aiTick) {
    const uint32_t hash = mBattle.hash ? mBattle.hash() : 0;
    mHashes[aiTick % kNetHashHistory] = hash;
    mHashTicks[aiTick % kNetHashHistory] = aiTick;
    if (mHashLog) fprintf(mHashLog, "%u %08X\n", aiTick, hash);
    if (mHost) return;
    uint8_t message[kHashMessage] = {kHashMark};
    PutWord(message + 1, aiTick);
    PutWord(message + 5, hash);
    if (!mLink.Send(kNetServerPlayer, message, sizeof message)) trace_Warning("Slave cannot send its world hash");
}

void NetLockstep::TakeHash(uint32_t sender, const uint8_t* data) {
    const uint32_t tick = Word(data);
    const uint32_t hash = Word(data + 4);
    const size_t slot = tick % kNetHashHistory;
    mSenders[sender].hashTick = tick;
    // A tick that has left the history cannot be compared.
    if (mHashTicks[slot] != tick || mHashes[slot] == hash) return;
    const int player = PlayerOfSender(sender);
    for (const auto& seen : mOutOfStep)
        if (seen.first == player) return;  // once out of step, always: say it once
    mOutOfStep.emplace_back(player, tick);
    char text[kCmdRingSize];
    snprintf(text, sizeof text, "Out of step with player %d at tick %u", player, tick);
    trace_Warning("%s", text);
    memcpy(gBattleMessageLine, text, sizeof text);
}

bool NetLockstep::HashLags(const Sender& s) const { return s.hashTick + kNetHashLead < int64_t(mNextTick); }

void battleNet_PlayerLeft(int player) {
    if (ai_GetGameResult() != 0) return;
    CAIPlayer* gone = player >= 0 && uint32_t(player) < ai_kernel.playerCount && player < kAIMaxPlayers
                          ? ai_kernel.players[player]
                          : nullptr;
    if (!gone || gone->outcome != AI_OUTCOME_UNDECIDED) return;
    // Its side left the field: lost.  The players' own rule says whether
    // that decides the battle (one side left) or the rest fight on.
    CAIPlayer::SetOutcome(gone, AI_OUTCOME_LOST);
    // Decided by a departure, not by the fighting: reported now, so that no
    // one waits out a countdown for a machine that is not there.
    if (ai_kernel.gameResult != 0) ai_kernel.resultCountdown = -1;
}

void battleNet_SettleDeparture(int32_t player) {
    if (ai_GetGameResult() != 0) return;
    battleNet_PlayerLeft(player);
    // No machine is there to fight on with: what is decided is reported now
    // (a battle already counting down too), and never as an abandoned
    // battle, which would cost the staying side its soldiers and perhaps
    // its leader.
    if (ai_kernel.gameResult != 0) {
        ai_kernel.resultCountdown = -1;
    } else {
        ai_SetGameResult(1, 0);
    }
}

// ---- The world hash --------------------------------------------------------------

namespace {

struct Fnv {
    uint32_t h = 2166136261u;
    void Byte(uint8_t b) {
        h ^= b;
        h *= 16777619u;
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) {
        uint32_t bits;
        memcpy(&bits, &f, sizeof bits);
        U32(bits);
    }
};

// What each machine sees from its own side: the owner code and relation are
// taken from the local human, the viewer and minimap bits serve its display.
constexpr uint32_t kMachineStateBits =
    kArtefactOwnerCodeMask | kArtefactRelationMask | kArtefactViewerBit | kArtefactMinimapBit;

}  // namespace

std::vector<int> battleNet_HumanPlayers() {
    std::vector<int> humans;
    for (uint32_t i = 0; i < ai_kernel.playerCount && i < uint32_t(kAIMaxPlayers); ++i) {
        const CAIPlayer* p = ai_kernel.players[i];
        if (p && (p->controlType == AI_CONTROL_LOCAL || p->controlType == AI_CONTROL_REMOTE)) humans.push_back(int(i));
    }
    return humans;
}

uint32_t battleNet_WorldHash() {
    Fnv f;
    f.U32(ai_kernel.tick);
    for (int32_t w : gBattleRandom) f.I32(w);
    f.U32(aiMath_RandomState());
    for (int i = 0; i < kRandStateWords; ++i) f.I32(aiPolicy_RandomState()[i]);
    f.U32(ai_kernel.playerCount);
    for (uint32_t i = 0; i < ai_kernel.playerCount && i < uint32_t(kAIMaxPlayers); ++i) {
        const CAIPlayer* p = ai_kernel.players[i];
        if (!p) {
            f.I32(-1);
            continue;
        }
        // Not the control type: each machine sees its own side as the local one.
        f.I32(p->outcome);
        f.I32(p->strengthBalance);
        f.I32(p->orderMode);
    }
    f.U32(ai_kernel.actorCount);
    for (uint32_t i = 0; i < ai_kernel.actorCount && i < uint32_t(kAIMaxActors); ++i) {
        const CAIActor* a = ai_kernel.actors[i];
        if (!a) {
            f.I32(-1);
            continue;
        }
        f.U32(a->GetClassId());
        f.F32(a->x);
        f.F32(a->y);
        f.I32(a->facing);
        f.F32(a->health);
        f.U32(a->state & ~kMachineStateBits);
        f.U32(a->actorFlags);
    }
    f.U32(ai_kernel.agentCount);
    for (uint32_t i = 0; i < ai_kernel.agentCount && i < uint32_t(kAIMaxAgents); ++i) {
        const CAIAgent* g = ai_kernel.agents[i];
        if (!g) {
            f.I32(-1);
            continue;
        }
        f.U32(g->GetClassId());
        f.U32(g->memberCount);
    }
    return f.h;
}
