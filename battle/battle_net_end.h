// battle_net_end.h -- how this machine's last networked battle ended beyond
// what "Results" says: whose machines left it, and how.  The front end's page
// after the battle tells it; the account lives outside every heap, as the
// page comes after the battle's heap has gone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class NetLockstep;

enum NetDepartureKind : uint8_t {
    NET_DEPARTURE_LEFT = 1,      // its machine left (or, this machine's own side, Escape)
    NET_DEPARTURE_LOST = 2,      // the connection to its machine, the host, was lost
    NET_DEPARTURE_GIVEN_UP = 3,  // its machine sent nothing for the give-up time: given up on
    NET_DEPARTURE_LATE = 4,      // its machine kept the others waiting the give-up time in all: given up on
};

constexpr int kNetEndNameSize = 64;  // as a Player block's name
constexpr int kNetEndMostDepartures = 16;

struct NetDeparture {
    char name[kNetEndNameSize];  // the side's player name
    uint8_t kind;                // NetDepartureKind
    uint8_t local;               // 1: this machine's own side
};

struct NetBattleEnd {
    int32_t count;  // departures, in the order this machine heard of them
    NetDeparture departures[kNetEndMostDepartures];
    int32_t sessionLost;  // the host's session failed, no machine known
};

// The account of the last networked battle; empty before any.
const NetBattleEnd& battleNet_LastEnd();
void battleNet_SetLastEnd(const NetBattleEnd& end);

// The account a lock-step that has run gives: every player whose machine
// left, in order, given up on where this machine gave up on it (givenUp) or
// where the others gave up on this one (for one silence, or for lateness
// that added up), lost where the session with the host was; abandoned (this machine's Escape) adds its own side as left.
// name gives a player's name (null or "" leaves the name empty).
NetBattleEnd battleNet_DescribeEnd(const NetLockstep& lockstep, int localPlayer, const std::vector<int>& givenUp,
                                   bool abandoned, const std::function<const char*(int player)>& name);
