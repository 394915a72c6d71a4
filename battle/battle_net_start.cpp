// battle_net_start.cpp -- the session's forming and each machine's battle file.
#include "battle/battle_net_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

#include "battle/battle_handover.h"
#include "kernel/game_blocks.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/net/net_dplay.h"
#include "kernel/game_file.h"
#include "platform/net/net_session.h"

// Turns a battle file into a networked battle that this machine is ready to fight.
// battleNet_StartFromFile drives the work: it hashes the file, claims the data folder, hands the
// file over as "Dummy", lets a host check its human sides, forms the session, then rewrites
// "Dummy" for the place the session gave. The hash goes into the session key, so the host and its
// joiners must hold byte-identical files. The game file steps share the one global gGameFile, so
// each closes it before the next opens it. Failures return false with the reason in *why, which is
// written without a null check.
bool battleNet_ParseAddress(const char* text, bool allowPortOnly, std::string* address, uint16_t* port,
                            std::string* why) {
    const std::string s = text ? text : "";
    // The last colon splits the text, so an address may hold colons itself: "::1:4000" gives "::1"
    // and port 4000.
    const size_t colon = s.rfind(':');
    const std::string portText = colon == std::string::npos ? s : s.substr(colon + 1);
    *address = colon == std::string::npos ? "" : s.substr(0, colon);
    // The address is already written here, even if the call goes on to fail; the port is written
    // only on success.
    if (colon == std::string::npos && !allowPortOnly) {
        *why = "\"" + s + "\" is no ADDRESS:PORT";
        return false;
    }
    if (colon != std::string::npos && address->empty()) {
        *why = "\"" + s + "\" has no address before its port";
        return false;
    }
    char* end = nullptr;
    // An empty port becomes -1, so the range test fails before *end is read, while end is still
    // null. For "80x" the value is 80 but end stops at the x, and the text is refused.
    const long value = portText.empty() ? -1 : strtol(portText.c_str(), &end, 10);
    if (value < 1 || value > 65535 || *end != 0) {
        *why = "\"" + portText + "\" is no port (1 to 65535)";
        return false;
    }
    *port = uint16_t(value);
    return true;
}

// 32-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^32.
uint32_t battleNet_FileHash(const std::string& bytes) {
    uint32_t h = 2166136261u;
    for (char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would give machines different hashes for the same file.
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

namespace {

// What a joiner offers and the host expects: the battle's hash, then the
// password when one is set (never traced or shown).
std::string SessionKey(uint32_t fileHash) {
    char text[16];
    // Padded to eight digits: 0xBEEF gives "0000BEEF", and with the password "pw" the key is
    // "0000BEEF:pw". A password that is set but empty still adds the colon, so that key differs
    // from one with no password set.
    snprintf(text, sizeof text, "%08X", fileHash);
    std::string key = text;
    if (const char* password = getenv("GLENMORVEN_NET_PASSWORD")) key += std::string(":") + password;
    return key;
}

}  // namespace

std::vector<std::string> battleNet_WaitLines(const NetSession& session, const NetStartOptions& options,
                                             int secondsLeft) {
    std::vector<std::string> lines;
    char text[160];
    const std::string where = (options.address.empty() ? "127.0.0.1" : options.address) + ":" +
                              std::to_string(options.host ? session.Port() : options.port);
    if (options.host) {
        snprintf(text, sizeof text, "Hosting a networked battle at %s", where.c_str());
        lines.push_back(text);
        snprintf(text, sizeof text, "%zu of %d players connected", session.Players().size(), options.players);
        lines.push_back(text);
        for (uint32_t id : session.Players()) {
            // Kept in a local so that the pointer from c_str() stays valid through the snprintf
            // below.
            const std::string address = session.PeerAddress(id);
            snprintf(text, sizeof text, "  Player %u: %s", id,
                     id == session.LocalId() ? "this machine" : address.c_str());
            lines.push_back(text);
        }
    } else {
        snprintf(text, sizeof text, "Joining the networked battle at %s", where.c_str());
        lines.push_back(text);
        lines.push_back(session.IsOpen() ? "Connected: waiting for the host's welcome"
                                         : "Waiting for the host to be there");
    }
    snprintf(text, sizeof text, "Waiting %d seconds more (Escape gives up)", secondsLeft);
    lines.push_back(text);
    return lines;
}

// Polls in passes of about 5 ms until the session is complete, refused, given up or out of time.
// The wait is counted in passes, not read from a clock, so time spent inside Join, Pump or show
// lengthens it.
bool battleNet_FormSession(NetSession& session, const NetStartOptions& options, const std::function<bool()>& giveUp,
                           std::string* why, const std::function<void(const std::vector<std::string>&)>& show) {
    const std::string key = SessionKey(options.fileHash);
    if (options.host) {
        if (!session.Host(options.address, options.port, options.players, key, why)) return false;
        session.SetSides(options.sides);
    }
    constexpr int kPassesASecond = 200;
    // 300 seconds make 60000 passes; with 0 seconds the loop never runs and the call fails at
    // once.
    const int waits = options.waitSeconds * kPassesASecond;
    bool tried = false;
    for (int i = 0; i < waits; ++i) {
        // A joiner started before its host tries again each second.
        if (!options.host && !session.IsOpen() && (!tried || i % kPassesASecond == 0)) {
            std::string error;
            if (!session.Join(options.address, options.port, key, &error) && !tried)
                trace_Print("Net: no host at %s:%u yet (%s): trying each second", options.address.c_str(),
                            unsigned(options.port), error.c_str());
            tried = true;
        }
        // Comparing before and after Pump picks out a connection that closed during this pass. A
        // Join that merely found no host leaves the session closed on both sides of it and is not
        // taken for a refusal.
        const bool wasOpen = session.IsOpen();
        session.Pump();
        if (wasOpen && !session.IsOpen()) {
            if (options.host) {
                *why = "the session closed";
                return false;
            }
            // A wrong key or a full battle ends the wait, since asking again would not help; other
            // closings fall through to the next try.
            if (session.Refusal() == NET_REFUSED_PASSWORD) {
                *why = "the host refused this machine: it fights another battle, or the password differs";
                return false;
            }
            if (session.Refusal() == NET_REFUSED_FULL) {
                *why = "the host's battle has all the machines it needs";
                return false;
            }
            // A busy host, or one that closed without a word: asked again.
            trace_Print("Net: the host at %s:%u %s: trying again", options.address.c_str(), unsigned(options.port),
                        session.Refusal() == NET_REFUSED_BUSY ? "is busy (machines joining, or no place free yet)"
                                                              : "closed the connection");
        }
        // The host counts itself among the players, so a battle for 2 needs one joiner. A joiner
        // is in once it has a nonzero id. This is tested before giveUp, so a session completed in
        // this pass wins over an Escape.
        if (options.host ? int(session.Players().size()) >= options.players : session.LocalId() != 0) return true;
        if (giveUp && giveUp()) {
            *why = "given up";
            session.Close();
            return false;
        }
        // Every 50th pass, the first included. The seconds are rounded down: at pass 250 of 60000
        // it shows 298.
        if (show && i % (kPassesASecond / 4) == 0) show(battleNet_WaitLines(session, options, (waits - i) / kPassesASecond));
        usleep(1000000 / kPassesASecond);
    }
    *why = options.host ? "not every machine joined in time" : "no welcome from the host in time";
    session.Close();
    return false;
}

bool battleNet_CheckHumans(const char* file, int machines, std::vector<uint32_t>* sides, std::string* why) {
    gameFile_OpenRead(file);
    // The battle numbers its players in the order of their blocks.
    std::vector<uint32_t> humanSides;
    uint32_t players = 0;
    while (gameFile_NextBlock()) {
        if (gGameFile.mCode != BLOCK_PLAYER) continue;
        PlayerBlock player;
        block_Get(gGameFile.mRecord, &player);
        // The index counts all player blocks, not just the human ones: human, computer, human
        // gives sides 0 and 2. Remote sides count too, as battleNet_WriteMachineFile deals both
        // kinds out afresh.
        if (player.control == CONTROL_HUMAN || player.control == CONTROL_REMOTE) humanSides.push_back(players);
        ++players;
    }
    gameFile_Close();
    const int humans = int(humanSides.size());
    if (humans >= machines) {
        if (sides) *sides = humanSides;
        return true;
    }
    char text[200];
    snprintf(text, sizeof text,
             "the battle has %d human side%s, one for each of %d machines is needed (a side's control \"human\")",
             humans, humans == 1 ? "" : "s", machines);
    *why = text;
    return false;
}

// Reads all blocks into memory before writing, so source and out may be the same file, as they are
// when battleNet_StartFromFile calls it.
bool battleNet_WriteMachineFile(const char* source, const char* out, uint32_t place, std::string* why) {
    struct Block {
        uint32_t code;
        uint8_t record[kGameFileRecordSize];
    };
    std::vector<Block> blocks;
    gameFile_OpenRead(source);
    TitleBlock title{};
    // The title is taken from the record that opening leaves current, before gameFile_NextBlock
    // moves on.
    block_Get(gGameFile.mRecord, &title);
    while (const uint8_t* record = gameFile_NextBlock()) {
        Block b;
        b.code = gGameFile.mCode;
        memcpy(b.record, record, sizeof b.record);
        blocks.push_back(b);
    }
    gameFile_Close();

    int humans = 0;
    bool mine = false;
    for (Block& b : blocks) {
        if (b.code == BLOCK_GAME) {
            GameBlock game;
            block_Get(b.record, &game);
            game.gameType = GAME_MULTI;
            block_Put(game, b.record);
        } else if (b.code == BLOCK_PLAYER) {
            PlayerBlock player;
            block_Get(b.record, &player);
            if (player.control != CONTROL_HUMAN && player.control != CONTROL_REMOTE) continue;
            ++humans;
            // Places count from 1 over the human sides only. With human, computer, remote and
            // place 2, the third block becomes this machine's human and the first becomes remote.
            // Place 0 matches nothing.
            const bool ours = uint32_t(humans) == place;
            mine = mine || ours;
            player.control = ours ? CONTROL_HUMAN : CONTROL_REMOTE;
            block_Put(player, b.record);
        }
    }
    // Tested before the file is opened for writing, so a failure here leaves out untouched.
    if (!mine) {
        char text[128];
        snprintf(text, sizeof text, "the battle has %d human players: none for place %u", humans, place);
        *why = text;
        return false;
    }
    gameFile_OpenWrite(out, title.title);
    // The blocks keep their order, so the player indexes found by battleNet_CheckHumans still hold
    // in the rewritten file.
    for (const Block& b : blocks) memcpy(gameFile_NewBlock(b.code), b.record, sizeof b.record);
    gameFile_Close();
    return true;
}

bool battleNet_ClaimFolder(std::string* why) {
    static int sLock = -1;
    static std::string sFolder;
    char here[4096];
    const std::string folder = getcwd(here, sizeof here) ? here : "";
    // A repeated call must stop here: a second open of the lock file would conflict with the flock
    // this process already holds.
    if (sLock >= 0 && folder == sFolder) return true;
    // A process that moved on (the tools' tests) holds the folder it is in.
    if (sLock >= 0) close(sLock);
    // Cleared so that a failure below does not leave a closed descriptor looking like a claim.
    sLock = -1;
    // The claim is the flock, not the file's existence, so a lock file left from an earlier run
    // does no harm. O_CLOEXEC keeps a program started by exec from inheriting the descriptor and
    // holding the lock on.
    const int fd = open("netbattle.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = std::string("cannot make the lock file \"netbattle.lock\" in the data folder: ") + strerror(errno);
        return false;
    }
    // The lock goes with the process, however it ends.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        *why =
            "another machine of a networked battle is running in this data folder; "
            "give each machine a data folder of its own";
        return false;
    }
    sLock = fd;
    sFolder = folder;
    return true;
}

bool battleNet_StartFromFile(const NetStartOptions& options, const char* file, const std::function<bool()>& giveUp,
                             std::string* why, const std::function<void(const std::vector<std::string>&)>& show) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *why = std::string("cannot read the battle \"") + file + "\"";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy, because the hash and the host's sides are filled in here and the caller's options
    // are const.
    NetStartOptions start = options;
    start.fileHash = battleNet_FileHash(bytes);
    if (!battleNet_ClaimFolder(why)) return false;
    NetSession& session = net_Session();
    // The file is handed over first, so that a host whose battle has too
    // few human sides says so before anyone joins.
    if (!battle_HandOver(file, why)) return false;
    gameFile_Close();
    if (options.host && !battleNet_CheckHumans("Dummy", options.players, &start.sides, why)) return false;
    if (!battleNet_FormSession(session, start, giveUp, why, show)) return false;
    // The handed-over file is rewritten for this machine, then left open
    // again, as the battle's start expects it.
    if (!battleNet_WriteMachineFile("Dummy", "Dummy", session.Place(), why)) {
        // The session has already formed by now, so it has to be ended explicitly.
        dplay_EndSession();
        return false;
    }
    // battle_NetStartup reports an error if it finds the game file merely named or unnamed, so the
    // file must be open before state 10 begins.
    gameFile_OpenRead("Dummy");
    gKernel->SetState(STATE_NETBATTLE);
    return true;
}
