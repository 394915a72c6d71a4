// battle_net_end.cpp -- the account of how a networked battle ended.
#include "battle/battle_net_end.h"

#include <algorithm>
#include <cstdio>

#include "battle/battle_net.h"

namespace {

NetBattleEnd sLastEnd;

void AddDeparture(NetBattleEnd* end, const char* name, NetDepartureKind kind, bool local) {
    if (end->count >= kNetEndMostDepartures) return;
    NetDeparture& d = end->departures[end->count++];
    snprintf(d.name, sizeof d.name, "%s", name ? name : "");
    d.kind = kind;
    d.local = local ? 1 : 0;
}

}  // namespace

const NetBattleEnd& battleNet_LastEnd() { return sLastEnd; }

void battleNet_SetLastEnd(const NetBattleEnd& end) { sLastEnd = end; }

NetBattleEnd battleNet_DescribeEnd(const NetLockstep& lockstep, int localPlayer, const std::vector<int>& givenUp,
                                   bool abandoned, const std::function<const char*(int player)>& name) {
    NetBattleEnd end{};
    // The lock-step ended with the session lost: a joiner knows the host's
    // side was the one; a host knows no machine.
    const bool lost = lockstep.Gone() == -1;
    if (lost && lockstep.DepartedPlayer() < 0) end.sessionLost = 1;
    for (int player : lockstep.LeftPlayers()) {
        NetDepartureKind kind = NET_DEPARTURE_LEFT;
        // Only a word that the others gave up on this machine ends its
        // lock-step with its own player gone.
        if (player == localPlayer || lockstep.WasGivenUp(player) ||
            std::find(givenUp.begin(), givenUp.end(), player) != givenUp.end())
            kind = lockstep.GivenUpForLateness(player) ? NET_DEPARTURE_LATE : NET_DEPARTURE_GIVEN_UP;
        else if (lost && player == lockstep.DepartedPlayer())
            kind = NET_DEPARTURE_LOST;
        AddDeparture(&end, name ? name(player) : nullptr, kind, player == localPlayer);
    }
    if (abandoned) AddDeparture(&end, name ? name(localPlayer) : nullptr, NET_DEPARTURE_LEFT, true);
    return end;
}
