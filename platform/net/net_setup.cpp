// net_setup.cpp -- the session's forming and its lists over NetSession.
#include "platform/net/net_setup.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/net/net_dplay.h"
#include "platform/net/net_results.h"

namespace {

// The result of the last dplay_EnumSessions. Indexes given to dplay_SessionName and
// dplay_JoinSession point into it, so they hold only until the next enumeration, which clears it
// first.
std::vector<NetSessionInfo> gSessions;
// A copy taken by dplay_EnumPlayers, so indexes stay steady while Pump changes the session's own
// list.
std::vector<uint32_t> gPlayers;

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

}  // namespace

int32_t dplay_HostSession(const char* address, uint16_t port, int32_t players, const char* password) {
    NetSession& s = net_Session();
    if (s.IsOpen()) return dplay_OpenResult(kNetResultAlreadyOpen);
    // The count includes the host, so 2 means a single joiner.
    if (players < 2 || players > kNetMostPlayers) return dplay_OpenResult(kNetResultInvalidArg);
    std::string error;
    if (!s.Host(address ? address : "", port, players, password ? password : "", &error))
        return dplay_OpenResult(kNetResultConnecting);
    return dplay_OpenResult(kNetResultOk);
}

int32_t dplay_EnumSessions(const char* address, uint16_t port, int32_t waitMs) {
    gSessions.clear();
    NetFinder finder;
    std::string error;
    if (!finder.Ask(address ? address : "", port, &error)) return 0;
    // Time is counted in naps, not read from a clock: a waitMs of 12 gives three naps, at least 15
    // ms.
    for (int32_t waited = 0; waited < waitMs; waited += 5) {
        finder.Poll();
        Nap();
    }
    // Picks up answers that came during the last nap, and is the only poll when waitMs is 0.
    finder.Poll();
    gSessions = finder.Sessions();
    if (gSessions.size() > size_t(kNetMostSessions)) gSessions.resize(size_t(kNetMostSessions));
    return int32_t(gSessions.size());
}

int32_t dplay_SessionCount() { return int32_t(gSessions.size()); }

std::string dplay_SessionName(int32_t index) {
    if (index < 0 || size_t(index) >= gSessions.size()) return "";
    const NetSessionInfo& s = gSessions[size_t(index)];
    return s.address + ":" + std::to_string(s.port) + " (" + std::to_string(s.players) + "/" + std::to_string(s.most) +
           ")";
}

int32_t dplay_JoinSession(int32_t index, const char* password, int32_t waitMs) {
    if (index < 0 || size_t(index) >= gSessions.size()) return dplay_OpenResult(kNetResultInvalidArg);
    NetSession& s = net_Session();
    if (s.IsOpen()) return dplay_OpenResult(kNetResultAlreadyOpen);
    const NetSessionInfo& info = gSessions[size_t(index)];
    std::string error;
    if (!s.Join(info.address, info.port, password ? password : "", &error))
        return dplay_OpenResult(kNetResultConnecting);
    // The id arrives through Pump; <= makes even a waitMs of 0 pump once.
    for (int32_t waited = 0; waited <= waitMs; waited += 5) {
        s.Pump();
        if (s.LocalId() != 0) return dplay_OpenResult(kNetResultOk);
        if (!s.IsOpen()) return dplay_OpenResult(kNetResultInvalidPassword);
        Nap();
    }
    // Left open, the unfinished session would make the next host or join attempt answer
    // kNetResultAlreadyOpen.
    s.Close();
    return dplay_OpenResult(kNetResultTimeout);
}

int32_t dplay_EnumPlayers() {
    gPlayers = net_Session().Players();
    return int32_t(gPlayers.size());
}

uint32_t dplay_PlayerId(int32_t index) {
    // 0 addresses all players and is no player's id, so it can mark a bad index.
    return index >= 0 && size_t(index) < gPlayers.size() ? gPlayers[size_t(index)] : 0;
}

// Gives 3 for the host, 2 for a joiner with its id, 0 with no session or while still joining.
int32_t dplay_SessionRole() {
    const NetSession& s = net_Session();
    if (!s.IsOpen() || s.LocalId() == 0) return 0;
    return s.IsHost() ? 3 : 2;
}

int32_t dplay_CloseSession() {
    net_Session().Close();
    // The session list stays, so its indexes can still be joined.
    gPlayers.clear();
    return dplay_SessionResult(kNetResultOk);
}
