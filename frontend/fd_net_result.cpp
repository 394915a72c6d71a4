// fd_net_result.cpp -- the page after a networked battle: read from the
// results and the battle's account, and told in the game's words.
#include "frontend/fd_net_result.h"

#include <cstdio>

#include "battle/battle_net.h"
#include "kernel/game_blocks.h"
#include "strategy/sim/text_db.h"

fd_NetResultPage gFdNetResult;

namespace {

// Texts of the database: a player without a name, and a session that failed.
constexpr int kNamelessPlayer = 1610;
constexpr int kNetworkFailed = 1611;

std::string Name(const char* name) { return name && *name ? name : textDb_Text(kNamelessPlayer); }

std::string Possessive(const std::string& name) {
    return name + (!name.empty() && (name.back() == 's' || name.back() == 'S') ? "'" : "'s");
}

const fd_NetSide* OwnSide() {
    for (int i = 0; i < gFdNetResult.sides; ++i)
        if (gFdNetResult.side[i].control == CONTROL_HUMAN) return &gFdNetResult.side[i];
    return nullptr;
}

std::string Departure(const NetDeparture& d) {
    const std::string whose = Possessive(Name(d.name));
    char text[192];
    switch (d.kind) {
    case NET_DEPARTURE_GIVEN_UP:
        if (d.local)
            snprintf(text, sizeof text, "This machine sent nothing for %d seconds, and the others gave up on it.",
                     kNetGiveUpSeconds);
        else
            snprintf(text, sizeof text, "%s machine sent nothing for %d seconds and was given up on.", whose.c_str(),
                     kNetGiveUpSeconds);
        return text;
    case NET_DEPARTURE_LATE:
        if (d.local)
            snprintf(text, sizeof text,
                     "This machine kept the others waiting %d seconds in all within %d seconds, and they gave up on it.",
                     kNetGiveUpSeconds, kNetGiveUpSeconds * kNetLatenessWindows);
        else
            snprintf(text, sizeof text,
                     "%s machine kept the others waiting %d seconds in all within %d seconds and was given up on.",
                     whose.c_str(), kNetGiveUpSeconds, kNetGiveUpSeconds * kNetLatenessWindows);
        return text;
    case NET_DEPARTURE_LOST: return "The connection to " + whose + " machine was lost.";
    default: return d.local ? "You left the battle." : whose + " machine left the battle.";
    }
}

}  // namespace

void fd_ReadNetResult() {
    gFdNetResult.sides = 0;
    PlayerBlock p;
    while (block_Find(&p)) {
        if (gFdNetResult.sides >= kFdNetMostSides) continue;
        fd_NetSide& side = gFdNetResult.side[gFdNetResult.sides++];
        snprintf(side.name, sizeof side.name, "%s", p.name);
        side.control = p.control;
        side.outcome = p.outcome;
    }
    gFdNetResult.end = battleNet_LastEnd();
    gFdNetResult.shown = 1;
}

const char* fd_NetResultHeading() { return "The networked battle"; }

const char* fd_NetResultOutcomeHeading() { return "How the battle went"; }

std::string fd_NetResultSides() {
    std::string sides;
    const int n = gFdNetResult.sides;
    for (int i = 0; i < n; ++i) {
        if (i > 0) sides += n == 2 ? " against " : i + 1 == n ? " and " : ", ";
        sides += Name(gFdNetResult.side[i].name);
    }
    if (n > 2) sides += ", each against the others";
    if (n > 0) sides += ".";
    if (const fd_NetSide* own = OwnSide()) sides += " You led " + Name(own->name) + ".";
    return sides;
}

std::string fd_NetResultOutcome() {
    std::string text;
    auto add = [&text](const std::string& sentence) { text += (text.empty() ? "" : " ") + sentence; };
    const fd_NetSide* own = OwnSide();
    if (own) {
        const std::string name = Name(own->name);
        if (own->outcome == OUTCOME_WON) add("Victory: your side, " + name + ", won the battle.");
        else if (own->outcome == OUTCOME_LOST) add("Defeat: your side, " + name + ", lost the battle.");
        else add("The battle ended with your side, " + name + ", undecided.");
    }
    for (int i = 0; i < gFdNetResult.sides; ++i) {
        const fd_NetSide& side = gFdNetResult.side[i];
        if (&side == own) continue;
        const std::string name = Name(side.name);
        if (side.outcome == OUTCOME_WON) add(name + " won.");
        else if (side.outcome == OUTCOME_LOST) add(name + " lost.");
        else add(name + " was left undecided.");
    }
    const NetBattleEnd& end = gFdNetResult.end;
    for (int i = 0; i < end.count && i < kNetEndMostDepartures; ++i) add(Departure(end.departures[i]));
    if (end.sessionLost) add(textDb_Text(kNetworkFailed));
    return text;
}
