// A battle's AI for one test: a kernel of its own, an AI heap in it, the AI
// kernel reset; all of it gone afterwards.
#pragma once

#include "ai/world/harness/ai_battle_harness.h"

using AIWorldScope = AIBattleScope;
