// fd_net_result.h -- the page the front end shows after a networked battle:
// the sides, who won and who lost, and whose machine left the battle or was
// given up on.  It is read from the battle's "Results" and the battle's own
// account of the departures, and it touches nothing of the demo campaign:
// a networked battle has no campaign and no leader of the demo's.
#pragma once

#include <cstdint>
#include <string>

#include "battle/battle_net_end.h"

constexpr int kFdNetMostSides = 16;
constexpr int kFdNetNameSize = 64;

struct fd_NetSide {
    char name[kFdNetNameSize];
    int32_t control;  // CONTROL_: human is this machine's
    int32_t outcome;  // OUTCOME_
};

struct fd_NetResultPage {
    // The skirmish screen shows this page in place of the demo's until the
    // main menu is entered.
    int32_t shown;
    int32_t sides;
    fd_NetSide side[kFdNetMostSides];
    NetBattleEnd end;
};
extern fd_NetResultPage gFdNetResult;

// Reads the Player blocks of the results file open for reading (its Game
// block said multiplayer) and the battle's account of the departures, and
// shows the page.
void fd_ReadNetResult();
// The main menu forgets the page.
inline void fd_ForgetNetResult() { gFdNetResult.shown = 0; }

// The page's texts: its heading, the sides (and which was this machine's),
// the result's heading, and how it went.
const char* fd_NetResultHeading();
std::string fd_NetResultSides();
const char* fd_NetResultOutcomeHeading();
std::string fd_NetResultOutcome();
