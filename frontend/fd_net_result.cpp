// fd_net_result.cpp -- the page after a networked battle: read from the
// results and the battle's account, and told in the game's words.
#include "frontend/fd_net_result.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "battle/battle_net.h"
#include "kernel/game_blocks.h"
#include "strategy/sim/text_db.h"

// Collects a networked battle's outcome into one page record and turns it into English sentences.
// fd_ReadNetResult fills the record from the player blocks of the results file, which must be
// open, and from the battle's own account of who left. The text functions only read that record
// and build their strings anew at each call. Sides with the same outcome, and other machines that
// left in the same way, are grouped into one sentence to keep the page short.
fd_NetResultPage gFdNetResult;

namespace {

// Texts of the database: a player without a name, and a session that failed.
constexpr int kNamelessPlayer = 1610;
// Added as the outcome's last sentence when the session itself was lost.
constexpr int kNetworkFailed = 1611;

// Stands in for a null or empty name, so a sentence never has a gap where a player should be.
std::string Name(const char* name) { return name && *name ? name : textDb_Text(kNamelessPlayer); }

std::string Possessive(const std::string& name) {
    // "Bruce" becomes "Bruce's", and "Douglas" becomes "Douglas'".
    return name + (!name.empty() && (name.back() == 's' || name.back() == 'S') ? "'" : "'s");
}

// The first side under human control, or null if there is none. The pointer leads into
// gFdNetResult itself, which lets fd_NetResultOutcome recognise the side by address.
const fd_NetSide* OwnSide() {
    for (int i = 0; i < gFdNetResult.sides; ++i)
        if (gFdNetResult.side[i].control == CONTROL_HUMAN) return &gFdNetResult.side[i];
    return nullptr;
}

// "A", "A and B", "A, B and C".
std::string List(const std::vector<std::string>& names) {
    std::string list;
    // The separator goes before each name but the first, and the last one gets " and ". The
    // parentheses are needed, since + binds tighter than ?: and the name would otherwise join only
    // the final branch.
    for (size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

// This machine's own departure, told to its player.
std::string OwnDeparture(uint8_t kind) {
    char text[192];
    switch (kind) {
    case NET_DEPARTURE_GIVEN_UP:
        snprintf(text, sizeof text, "This machine sent nothing for %d seconds, and the others gave up on it.",
                 kNetGiveUpSeconds);
        return text;
    case NET_DEPARTURE_LATE:
        snprintf(text, sizeof text,
                 "This machine kept the others waiting %d seconds in all within %d seconds, and they gave up on it.",
                 kNetGiveUpSeconds, kNetGiveUpSeconds * kNetLatenessWindows);
        return text;
    case NET_DEPARTURE_LOST: return "This machine's connection was lost.";
    // Any kind without a case of its own is told as a plain departure, here and in Departures.
    default: return "You left the battle.";
    }
}

// The other machines that went one way, in one sentence ("Bruce's and
// Comyn's machines left the battle."): with seven joiners the page could
// not hold a sentence each.
std::string Departures(uint8_t kind, const std::vector<std::string>& names) {
    // Each name is made possessive before joining, so two give "Bruce's and Comyn's", not "Bruce
    // and Comyn's".
    std::vector<std::string> possessives;
    for (const std::string& name : names) possessives.push_back(Possessive(name));
    const std::string whose = List(possessives);
    // Chooses between machine and machines, was and were. The list must not be empty; the caller
    // always passes at least the departure it stands at.
    const bool many = names.size() > 1;
    const char* machines = many ? "machines" : "machine";
    // snprintf cuts a sentence that does not fit, so very long names lose its end rather than
    // overrun the buffer.
    char text[512];
    switch (kind) {
    case NET_DEPARTURE_GIVEN_UP:
        snprintf(text, sizeof text, "%s %s sent nothing for %d seconds and %s given up on.", whose.c_str(), machines,
                 kNetGiveUpSeconds, many ? "were" : "was");
        return text;
    case NET_DEPARTURE_LATE:
        snprintf(text, sizeof text, "%s %s kept the others waiting %d seconds in all within %d seconds and %s given up on.",
                 whose.c_str(), machines, kNetGiveUpSeconds, kNetGiveUpSeconds * kNetLatenessWindows,
                 many ? "were" : "was");
        return text;
    case NET_DEPARTURE_LOST:
        snprintf(text, sizeof text, "The %s to %s %s %s lost.", many ? "connections" : "connection", whose.c_str(),
                 machines, many ? "were" : "was");
        return text;
    default: snprintf(text, sizeof text, "%s %s left the battle.", whose.c_str(), machines); return text;
    }
}

}  // namespace

void fd_ReadNetResult() {
    // Entries of an earlier battle may remain beyond the new count, so readers must stop at sides.
    gFdNetResult.sides = 0;
    PlayerBlock p;
    while (block_Find(&p)) {
        // Further blocks are read but not stored, so the array cannot overflow.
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
        // Two sides give "A against B."; three give "A, B and C, each against the others."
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
    // Puts a space before each sentence but the first, so any of the parts below may be absent.
    auto add = [&text](const std::string& sentence) { text += (text.empty() ? "" : " ") + sentence; };
    const fd_NetSide* own = OwnSide();
    if (own) {
        const std::string name = Name(own->name);
        if (own->outcome == OUTCOME_WON) add("Victory: your side, " + name + ", won the battle.");
        else if (own->outcome == OUTCOME_LOST) add("Defeat: your side, " + name + ", lost the battle.");
        else add("The battle ended with your side, " + name + ", undecided.");
    }
    // The other sides of one outcome in one sentence, where the first of
    // them stands.
    auto outcomeOf = [](const fd_NetSide& side) {
        // Folds every other outcome value into undecided, so that unexpected values share one
        // sentence.
        return side.outcome == OUTCOME_WON || side.outcome == OUTCOME_LOST ? side.outcome : OUTCOME_UNDECIDED;
    };
    for (int i = 0; i < gFdNetResult.sides; ++i) {
        const fd_NetSide& side = gFdNetResult.side[i];
        const int32_t outcome = outcomeOf(side);
        if (&side == own) continue;
        std::vector<std::string> names;
        int first = -1;
        // Gathers every side with this outcome, the player's own left out. If sides 1 and 3 lost
        // and side 2 won, side 1 tells of both losers, side 2 of itself, and side 3 finds first at
        // 1 and is skipped.
        for (int j = 0; j < gFdNetResult.sides; ++j) {
            if (&gFdNetResult.side[j] == own || outcomeOf(gFdNetResult.side[j]) != outcome) continue;
            if (first < 0) first = j;
            names.push_back(Name(gFdNetResult.side[j].name));
        }
        // Told once, at the first of its outcome.
        if (first != i) continue;
        const std::string list = List(names);
        if (outcome == OUTCOME_WON) add(list + " won.");
        else if (outcome == OUTCOME_LOST) add(list + " lost.");
        else add(list + (names.size() > 1 ? " were" : " was") + " left undecided.");
    }
    const NetBattleEnd& end = gFdNetResult.end;
    // Each way of going told once, where it was first heard of.
    const int count = std::min<int>(end.count, kNetEndMostDepartures);
    for (int i = 0; i < count; ++i) {
        const NetDeparture& d = end.departures[i];
        // This machine's own departure is addressed to the player as "you" or "this machine", so
        // it is never grouped with the others.
        if (d.local) {
            add(OwnDeparture(d.kind));
            continue;
        }
        bool told = false;
        // Looks for an earlier departure of the same kind by another machine; its sentence has
        // already named this one.
        for (int j = 0; j < i; ++j) told = told || (!end.departures[j].local && end.departures[j].kind == d.kind);
        if (told) continue;
        std::vector<std::string> names;
        // Starting at i is enough, since the check above found none of this kind before it.
        for (int j = i; j < count; ++j)
            if (!end.departures[j].local && end.departures[j].kind == d.kind) names.push_back(Name(end.departures[j].name));
        add(Departures(d.kind, names));
    }
    if (end.sessionLost) add(textDb_Text(kNetworkFailed));
    return text;
}
