// ai_cheat.h -- the battle's typed text compared with the cheat codes.
#pragma once

#include <cstdint>

// Keeps a typed line (its first 127 bytes) and its typist's player index for
// the next tick's check.
void ai_SetCheatText(const char* text, int32_t player);
// The tick's cheat step, run while typed text is waiting.  The codes arrive
// with the battle's cheat input; until then the text is simply consumed.
void ai_CheckTypedText();
