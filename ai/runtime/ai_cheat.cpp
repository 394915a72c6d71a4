// ai_cheat.cpp -- the tick's cheat step.
#include "ai/runtime/ai_cheat.h"

#include "ai/runtime/ai_kernel.h"

void ai_CheckTypedText() { ai_kernel.typedText[0] = 0; }
