// ai_cheat.h -- the battle's typed text compared with the cheat codes.
#pragma once

#include <cstdint>

// Keeps a typed line (its first 127 bytes) and its typist's player index for
// the next tick's check.
void ai_SetCheatText(const char* text, int32_t player);
// The tick's cheat step, run while typed text is waiting: compares the line
// with the codes, acts, confirms, and always empties the line.
void ai_CheckCheats();

// Where an accepted code's confirmation goes.  The battle installs its message
// line here; with nothing installed the confirmation is only traced.  Passing
// nullptr removes the installed line.
using AICheatLineFn = void (*)(const char* text);
void ai_SetCheatLine(AICheatLineFn line);
