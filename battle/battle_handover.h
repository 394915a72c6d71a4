// battle_handover.h -- the one way a battle is started from outside the
// game's own states: a developer's "-battle FILE", "-testbattle", the
// networked start and the data tool's "battle play" all come through here.
#pragma once

#include <string>

// Hands the battle game file at the host path `file` over to the battle:
// its bytes become the game file "Dummy" in the data folder, left open for
// reading as a writer leaves it.  With `file` null nothing is handed over,
// so state 8 offers the built-in test battles.  Either way the kernel's
// next state is 8, and the end of that battle requests the quit state: the
// program ends with status 0 after the battle's shutdown.  Needs the kernel
// (its states reset) and the data folder's file layer.  False, with the
// reason in *why and nothing changed, when the file cannot be read or holds
// no game file header.
bool battle_HandOver(const char* file, std::string* why);

// Whether the running battle was started by the hand-over: its end quits.
bool battle_HandedOver();
// The state the battle requests when it ends: the quit state after a
// hand-over, else 6 back to the strategic game when it came from there,
// else the front end's results state 5.
int battle_EndState(int returnState);

// Tests: forgets a hand-over.
void battle_ResetHandOver();
