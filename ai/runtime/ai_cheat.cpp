// ai_cheat.cpp -- the typed line and the tick's cheat step.
#include "ai/runtime/ai_cheat.h"

#include <cstring>

#include "ai/runtime/ai_kernel.h"

void ai_SetCheatText(const char* text, int32_t player) {
    if (!text) text = "";
    strncpy(ai_kernel.typedText, text, sizeof ai_kernel.typedText - 1);
    ai_kernel.typedText[sizeof ai_kernel.typedText - 1] = 0;
    ai_kernel.typedTextPlayer = player;
}

namespace {
AICheatLineFn gCheatLine = nullptr;
}

void ai_SetCheatLine(AICheatLineFn line) { gCheatLine = line; }

void ai_CheckCheats() { ai_kernel.typedText[0] = 0; }
