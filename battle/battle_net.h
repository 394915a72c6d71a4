// battle_net.h -- the networked battle's lock-step.  Every machine runs the
// same battle from the same file and seed and carries out the same command
// packets in the same player order before each tick.  The host ticks on its
// own clock, relays every packet and follows each tick's packets with a
// one-byte frame confirmation; a joiner (a slave) ticks only once that has
// come.  After each tick every machine hashes its world; joiners send theirs
// and the host reports a machine out of step.
//
// The lock-step speaks to its session through NetLink, so that it runs as
// well over an in-memory hub (tests) as over the TCP session.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_commands.h"
#include "platform/net/net_judge.h"
#include "platform/net/net_trace_limit.h"

class NetSession;

void battleNet_PlayerLeft(int player);

// A machine's view of its session.  Ids are the session's: the host 1,
// joiners 2, 3 ...; addressee 0 is everyone else.
class NetLink {
public:
    enum Kind { DATA, LEFT, LOST };
    struct Message {
        Kind kind = DATA;
        uint32_t sender = 0;
        std::vector<uint8_t> data;
        // Whom the sender addressed: 0 all; on the host 1 itself, or another
        // joiner, which the host sees too.
        uint32_t addressee = 0;
    };
    virtual ~NetLink() = default;
    virtual bool IsHost() const = 0;
    virtual uint32_t LocalId() const = 0;
    virtual bool Send(uint32_t addressee, const uint8_t* data, size_t size) = 0;
    // The oldest message waiting; false when none is.
    virtual bool Receive(Message* message) = 0;
    // How many messages wait now (what has arrived taken in first): a pass
    // takes no more, however fast others come.
    virtual size_t Waiting() = 0;
    // The handshake is over: from now on the battle's messages come.
    virtual void BattleStarted() {}
    // The host closes a machine's connection (it is heard no more).
    virtual void Drop(uint32_t /*sender*/, const char* /*why*/) {}
    // The host: the machine has named its player, and holds its place.
    virtual void Hold(uint32_t /*sender*/) {}
};

// NetLink over the process's session through the network layer's calls, as
// the battle has always spoken to it: the handshake's words go to all with
// TInput::NetSend and are read with TInput::NetMessageCount/NetReceive
// (from any machine); once the battle runs, the host sends with
// dplay_HostSend and reads with dplay_HostReceive, a joiner with
// dplay_SlaveSend and reads the host's messages as dplay_SlaveReceive
// does, but with the sender of a leave kept: with three machines or more,
// the one that left may be another joiner.  A message longer than the
// battle's buffer comes whole, to be counted as malformed.
class DplayLink : public NetLink {
public:
    bool IsHost() const override;
    uint32_t LocalId() const override;
    bool Send(uint32_t addressee, const uint8_t* data, size_t size) override;
    bool Receive(Message* message) override;
    size_t Waiting() override;
    // The host admits nobody more once the battle runs.
    void BattleStarted() override;
    void Drop(uint32_t sender, const char* why) override;
    void Hold(uint32_t sender) override;

private:
    bool ReceiveHandshake(Message* message);
    bool mBattle = false;
    bool mLostSaid = false;
};

constexpr uint32_t kNetPlayerBuffer = 2000;
constexpr int kNetHashHistory = 256;
// The host runs at most this many ticks past the last tick that every
// joiner has hashed, so that each hash can still be compared: a joiner
// whose hashes lag further keeps the battle waiting, as one whose inputs
// have not come does, and is given up on alike.
constexpr int64_t kNetHashLead = 16;
// How long a machine waits for another that sends nothing for the battle
// before it gives up on it, and how long a host's start may stall.  A
// machine's waits add up: one that has kept the others waiting that long in
// all within kNetLatenessWindows give-up times is given up on alike, so
// that no machine can keep the others waiting more than a third of the
// time, all at once or a little at each tick, and two in turn cannot either.
constexpr int kNetGiveUpSeconds = 30;
constexpr int kNetLatenessWindows = 3;
// The part of each wait not counted against the machine waited for, unless
// the battle's tick is longer: every tick may wait a little for the slower
// clock, a round trip or a frame drawn.  This machine, standing still
// longer between two of its passes, counts the rest as its own stall.
constexpr int64_t kNetWaitGraceMs = 250;
// A wait is shown from this long, or from the first wait once the machine
// awaited has kept this one waiting this long in all.
constexpr int64_t kNetWaitShownMs = 1000;

// What a pass that waits for other machines finds (NetLockstep::Wait).
struct NetWait {
    bool waiting = false;       // the tick is due and may not run yet
    bool shown = false;         // the wait is long, or the machine awaited is late again
    int64_t waitedMs = 0;       // how long this wait has lasted
    int secondsLeft = 0;        // of waiting before this machine gives up on the latest awaited machine
    std::vector<int> givenUp;   // the players whose machines were given up on in this pass
};

class NetLockstep {
public:
    // What the lock-step does to the battle; the defaults are the command
    // ring's pack and checked execution and the world hash.
    struct Battle {
        std::function<int(int player, command_packet* packet)> pack = cmd_PackRing;
        std::function<bool(const command_packet& packet)> execute = cmd_ExecutePacket;
        // What a packet must be in this battle before any machine stores,
        // relays or runs it (the host's own too): its player a side, every
        // unit it names one of that side's, every object it names a live one.
        std::function<bool(const command_packet& packet, std::string* why)> check = cmd_CheckPeerPacket;
        std::function<uint32_t()> hash;
        // A player's machine has left while the others play on: run before
        // the same tick on every machine, as the host announced it.
        std::function<void(int player)> depart = battleNet_PlayerLeft;
        // This machine's clock in milliseconds (the steady clock when unset).
        std::function<int64_t()> clockMs;
    };
    // The battle's players: how many, which are humans (one machine each),
    // and which is this machine's.
    NetLockstep(NetLink& link, int localPlayer, int playerCount, std::vector<int> humans, Battle battle);
    ~NetLockstep() { mTraceLimit.Flush(); }
    NetLockstep(const NetLockstep&) = delete;
    NetLockstep& operator=(const NetLockstep&) = delete;

    // How long this machine waits for another before giving up on it
    // (kNetGiveUpSeconds unless set): a word that this machine was given up
    // on is believed only when its own clock shows it had been silent to
    // the sender that long, or that its own loop had stood still that long.
    void SetGiveUpMs(int64_t ms) { mGiveUpMs = ms; }
    // The battle's ticks a second: a wait up to a tick long (and never less
    // than kNetWaitGraceMs) is the tick's own and counts against no one.
    void SetTicksPerSecond(uint32_t ticks) { mTickMs = ticks > 0 ? 1000 / int64_t(ticks) : 0; }

    // ---- Start ----
    // A joiner sends its player index to all.  The host sends its own to
    // each joiner as that joiner names its player, so that one admitted
    // after the handshake began, into a place another left open, hears it too.
    void StartHandshake();
    enum Progress { WAITING, READY, FAILED };
    // Takes what has come; READY once every human has named its machine and
    // (on the host) every joiner has sent its role message; FAILED when the
    // host leaves or the session is lost.  A joiner that leaves before the
    // battle runs (closes, says it leaves, or is dropped) leaves the player
    // it named free for the next machine to name.
    Progress PollHandshake();
    bool IsHost() const { return mHost; }
    // Whom the start waits for ("" when nobody): the human players whose
    // machine has not named them, and on the host those named whose role
    // message has not come.  name says who a player is (with the session id
    // of its machine, 0 when none has named it); seconds < 0 leaves out
    // when this machine gives up.
    std::string StartWaitText(int seconds, const std::function<std::string(int player, uint32_t id)>& name) const;

    // How long the start has stood still, in milliseconds: no more players
    // named, and no more role messages, than ever before since.
    int64_t StartStoodMs();
    // The host: its start has stood still for its give-up time, and it
    // gives up on the start; a joiner's start waits for its host's.
    // seconds says how long is left (for the wait shown).
    bool StartStalled(int* seconds = nullptr);

    // ---- Each pass ----
    // Takes messages: the host everything waiting; a joiner up to the next
    // frame confirmation.
    void Receive();
    // A joiner: packs and sends this machine's commands for the tick after
    // aiTick, once (later calls for the same tick do nothing), so that what
    // was given before the call runs on that tick.  The host packs in Tick.
    void SendInputs(uint32_t aiTick);
    // The host once every joiner has sent its inputs for the next tick and
    // its world hash within kNetHashLead ticks of it; a joiner once its
    // inputs are sent and the confirmation has come.
    bool MayTick() const;
    // The host: the machines (session ids) whose inputs for the next tick
    // have not come, or whose hashes lag, for a wait shown to the player.
    std::vector<uint32_t> Awaited() const;
    // The host gives up on a machine that keeps the battle waiting: its
    // player leaves as if its machine had, and the machine is told so
    // (should it wake, it knows that it was the one that stopped).  A
    // joiner gives up on its host (sender 1) the same way: the battle ends
    // for it with the host's side gone, and a host that wakes hears that
    // it was given up on.  What has come meanwhile is read first: false,
    // and nothing given up, when the machine has been heard after all or
    // this machine's lock-step has ended.
    // late: for lateness that added up, not one silence.
    bool GiveUpOn(uint32_t sender, bool late = false);
    // The one rule of waiting, called each pass while a tick is due: the
    // time each awaited machine keeps this one waiting past the tick's own
    // time is added to that machine's lateness (a joiner's host not while it
    // says it waits for another, nor while this machine itself stood still),
    // and a machine whose lateness within the last kNetLatenessWindows
    // give-up times reaches the give-up time is given up on (GiveUpOn): the
    // host plays on without it, a joiner's battle ends.
    NetWait Wait();
    // Messages heard from the host so far (a joiner): frame confirmations,
    // and while the host waits for another machine, its word that it is
    // still there (which names the player it waits for), before a joiner
    // counts the wait and each second after.  A joiner gives up on a host
    // that says nothing for its give-up time.
    uint64_t HeardFromHost() const { return mHeardFromHost; }
    // What the wait for other machines shows the player ("" when nothing
    // is awaited): whom the host waits for, or that a joiner waits for its
    // host (and for whom the host said it waits), and the seconds before it
    // gives up.  name says who a session
    // id's machine is ("" or none: "player N").
    std::string WaitText(int seconds, const std::function<std::string(uint32_t)>& name = nullptr) const;
    // Before the tick: every player's packets in player order, the host's
    // relays and its confirmation.  aiTick is the tick count before the tick
    // (it starts at -1).
    void Tick(uint32_t aiTick);
    // After the tick: the world's hash for the tick just run; a joiner sends it.
    void AfterTick(uint32_t aiTick);

    // -2 while this machine's lock-step goes on.  Otherwise it has ended:
    // the player whose leave ended it (the host left during the
    // handshake, this machine given up on, a joiner's host given up on),
    // -1 for the session with the host lost.
    int32_t Gone() const { return mGone; }
    // The player whose departure ended the lock-step, as far as this
    // machine can tell: the one named by a leave, the host's player when
    // the session with the host is lost or the host was given up on, this
    // machine's own when it was given up on; -1 when none is known (the
    // battle ends undecided).
    int32_t DepartedPlayer() const { return mDeparted; }
    // Every player whose machine has left the battle, in the order this
    // machine heard it: those the others played on without (once their
    // departure ran) and the one that ended the lock-step.
    const std::vector<int>& LeftPlayers() const { return mLeftPlayers; }
    // Whether the player's machine was given up on: by this machine, by the
    // host (the machine it said it waited for), or this machine's own by the
    // others.
    bool WasGivenUp(int player) const;
    // Whether the player's machine was given up on for lateness that added
    // up rather than one silence: by this machine, or (this machine's own
    // player) by the others, as its own stalls say.
    bool GivenUpForLateness(int player) const;
    // How long this machine's own loop stood still within the lateness
    // window that ends now, past kNetWaitGraceMs at each stall.
    int64_t OwnStallMs();
    // Machines found out of step, in order, as "player, tick".
    const std::vector<std::pair<int, uint32_t>>& OutOfStep() const { return mOutOfStep; }
    uint8_t ConfirmationByte() const { return mConfirmation; }
    // The player a session id speaks for (-1 none yet).
    int PlayerOfSender(uint32_t sender) const;
    // Lines about dropped messages left out of the trace so far.
    int DropLinesLeftOut() const { return mTraceLimit.LeftOut(); }
    // Each tick's hash line goes here when set ("-nethash").
    void SetHashLog(FILE* file) { mHashLog = file; }

private:
    struct PlayerBuffer {
        uint8_t bytes[kNetPlayerBuffer];
        uint32_t read = 0, write = 0;
    };
    void Handle(const NetLink::Message& message, bool handshake);
    void StoreReceived(uint32_t sender, const uint8_t* data, uint32_t size);
    // A message of a machine that no honest machine sends: traced within
    // the limit and counted; the host drops a machine that keeps at it.
    void Malformed(uint32_t sender, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SendPacket(const command_packet& packet);
    void SendConfirmation();
    void TakeHash(uint32_t sender, const uint8_t* data);
    void SetGone(int32_t player, const char* what);
    // The sender's word that it gave up on this machine.
    void GivenUp(uint32_t sender);
    // A joiner's machine is gone while the battle runs (the host's side):
    // it is awaited no more, and its player's departure runs before the
    // next tick, announced to the others.
    void Leave(uint32_t sender, const char* what);
    // A joiner's machine is gone before the battle runs: the player it
    // named is free again for the next machine to name.
    void Reopen(uint32_t sender, const char* what);
    void NoteLeft(int player);
    bool IsHuman(int player) const;

    NetLink& mLink;
    Battle mBattle;
    bool mHost;
    int mLocalPlayer;
    int mPlayerCount;
    std::vector<int> mHumans;
    std::vector<PlayerBuffer> mBuffers;
    // Handshake: players not yet named, 4-byte messages per sender, and the
    // player each sender named.
    std::vector<bool> mPending;
    // What the host knows of each machine by its session id (a joiner of
    // the host only): the player it named, its 4-byte messages, the last
    // tick it hashed, the last tick its inputs are done for, its malformed
    // messages, and whether it has gone.
    struct Sender {
        int player = -1;
        int words = 0;
        int64_t hashTick = -1;
        int64_t inputs = -1;
        int malformed = 0;
        bool left = false;
    };
    std::map<uint32_t, Sender> mSenders;
    bool Left(uint32_t sender) const;
    // The start is over: the battle's messages come from now on.
    Progress Begin();
    // Whether a packet may be stored, relayed or run (mBattle.check).
    bool Checked(uint32_t sender, const command_packet& packet);
    // The time this machine has been kept waiting by a machine (its session
    // id) within the window that ends now, the spans past it forgotten.
    int64_t Lateness(uint32_t id, int64_t now);
    using Spans = std::vector<std::pair<int64_t, int64_t>>;
    // The time within the lateness window that ends now that spans cover,
    // the spans past it forgotten.
    int64_t WithinWindow(Spans& spans, int64_t now) const;
    // A span from..now added to spans (the last one stretched when it ends at from).
    static void AddSpan(Spans& spans, int64_t from, int64_t now);
    std::map<uint32_t, Spans> mLate;
    // Each machine's lateness last told in the trace, in quarters of the give-up time.
    std::map<uint32_t, int64_t> mLateTold;
    // This machine's own stalls: its loop standing still between two passes.
    Spans mStalls;
    std::vector<int> mGivenUp;
    std::vector<int> mLateGivenUp;
    int64_t mTickMs = 0;
    // The part of each wait that is the tick's own.
    int64_t OwnWaitMs() const { return std::max(mTickMs, kNetWaitGraceMs); }
    // The host has said in this tick's wait that it waits for another machine.
    bool mSaidWaiting = false;
    int64_t mWaitStartMs = -1;    // when the wait under way began (-1: none)
    int64_t mWaitedUntilMs = -1;  // its last Wait
    int64_t mHostWaitedMs = 0;    // a joiner: when its host last said it waits for another
    uint64_t mStartSteps = 0;  // the most steps the start has made
    void NoteStartSteps();
    int64_t mStartStepMs = -1;
    bool HashLags(const Sender& s) const;
    int64_t Now() const;
    std::vector<int> mLeftPlayers;
    // Departures to run before the next tick: the host's to announce, a
    // joiner's as the host announced them.
    std::vector<int> mDepartures;
    uint64_t mHeardFromHost = 0;
    // The host: when it last sent to all; a joiner: when it last sent its
    // inputs (the host waits for nothing else).  Set when the battle starts,
    // and stamped before each send.
    int64_t mLastSentMs = 0;
    // When this machine's loop last took messages, and when it last woke
    // from standing still for the give-up time (-1: never).
    int64_t mLastPassMs = 0;
    int64_t mWokeMs = -1;
    // A joiner: the player whose machine the host said it waits for (-1: none said).
    int mHostWaitsFor = -1;
    int64_t mGiveUpMs = int64_t(kNetGiveUpSeconds) * 1000;
    NetTraceLimit mTraceLimit{"dropped messages"};
    uint32_t mNextTick = 0;               // the tick about to run
    int64_t mInputsSent = -1;             // a joiner: the last tick its inputs went for
    bool mRoleSent = false;
    bool mStarted = false;                // the handshake is over
    uint8_t mConfirmation = 0;
    bool mConfirmed = false;
    int32_t mGone = -2;
    int32_t mDeparted = -1;
    uint32_t mHashes[kNetHashHistory] = {};
    uint32_t mHashTicks[kNetHashHistory] = {};
    std::vector<std::pair<int, uint32_t>> mOutOfStep;
    FILE* mHashLog = nullptr;
};

// This machine's battle ends because a machine left or stopped answering
// (player: its side, -1 when unknown): it does not win.  Its side is lost;
// a side left alone on the field keeps it; with two or more still
// undecided they stay so.  Nobody loses soldiers or a leader by it, and the
// result is reported at once.
void battleNet_SettleDeparture(int32_t player);
// A player's machine left while the others play on: its side is lost.
// Where that leaves one side undecided, that side keeps the field and the
// result is reported at once; where two or more are left, as a battle of
// several sides allows, they fight on.  Nobody loses soldiers or a leader.
void battleNet_PlayerLeft(int player);

// The battle's human players, local and remote: one machine each.
std::vector<int> battleNet_HumanPlayers();

// The world's hash after a tick: the tick, the generators, the players, the
// actors' positions, headings, health and states, and the agents, by field
// in that order (never raw memory: pointers differ between processes).
uint32_t battleNet_WorldHash();
