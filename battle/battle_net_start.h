// battle_net_start.h -- forming the session of a networked battle and giving
// each machine its own copy of the battle: the host and its joiners meet on
// TCP, a joiner offering the battle file's hash (with the optional password
// of GLENMORVEN_NET_PASSWORD) so that machines with different battles never
// meet; then each writes "Dummy" as a multiplayer battle in which its own
// human player is the local one and the others' are remote.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NetSession;

// "[ADDR:]PORT" (the address optional only where allowPortOnly); false, with
// the reason, for anything else.
bool battleNet_ParseAddress(const char* text, bool allowPortOnly, std::string* address, uint16_t* port,
                            std::string* why);

// The battle file's hash, which the join carries.
uint32_t battleNet_FileHash(const std::string& bytes);

struct NetStartOptions {
    bool host = false;
    std::string address;  // the host's listening address (empty: 127.0.0.1) or the one to join
    uint16_t port = 0;
    int players = 2;      // machines, the host's included (host only)
    uint32_t fileHash = 0;
    int waitSeconds = 300;  // at most, for the others to come
    // The host: the player index of each place's side (battleNet_CheckHumans),
    // the only one a machine of that place may name.
    std::vector<uint32_t> sides;
};

// What a waiting machine shows: who is connected and how long it waits on.
std::vector<std::string> battleNet_WaitLines(const NetSession& session, const NetStartOptions& options,
                                             int secondsLeft);

// Hosts and waits until every machine has joined, or joins (trying again
// while the host is not yet there) and waits for the welcome.  giveUp
// (called while waiting) ends the wait: Escape, a closed window; show, when
// set, gets the wait's lines every quarter second.  False, with the reason,
// when the session cannot form.
bool battleNet_FormSession(NetSession& session, const NetStartOptions& options, const std::function<bool()>& giveUp,
                           std::string* why,
                           const std::function<void(const std::vector<std::string>&)>& show = nullptr);

// The human sides of the game file `file` of the data folder: one for each
// machine.  False, with the reason, when there are fewer than machines;
// otherwise sides, when given, gets each human side's player index in the
// order of the places (the host's first).
bool battleNet_CheckHumans(const char* file, int machines, std::vector<uint32_t>* sides, std::string* why);

// Rewrites the game file `source` of the data folder as `out` for the machine
// with this place in the session (NetSession::Place): a multiplayer battle
// whose place-th human player (the host's the first) is this machine's and
// every other human a remote one.  False, with the reason, when the file
// has no human player for this place.
bool battleNet_WriteMachineFile(const char* source, const char* out, uint32_t place, std::string* why);

// Claims the data folder (the current folder) for this process's machine
// of a networked battle, for as long as the process lives: two machines in
// one folder would write each other's "Dummy" and "Results".  False, with
// the reason, when another process holds it.
bool battleNet_ClaimFolder(std::string* why);

// The networked start of "-nethost"/"-netjoin" with "-netbattle FILE": the
// session forms (giveUp ends the wait), FILE is handed over as the battle
// and rewritten for this machine, and the kernel's next state is 10.  False,
// with the reason, when any of it fails.
bool battleNet_StartFromFile(const NetStartOptions& options, const char* file, const std::function<bool()>& giveUp,
                             std::string* why,
                             const std::function<void(const std::vector<std::string>&)>& show = nullptr);
