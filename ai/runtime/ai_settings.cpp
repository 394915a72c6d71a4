// ai_settings.cpp -- tick rate, game and drama types, human player, result.
#include "ai/runtime/ai_settings.h"

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "kernel/trace.h"

// Stores and reads the battle-wide settings in ai_kernel. The tick rate is kept with its
// reciprocal, so both must be set through here. The result is held back by a countdown, and a
// change of human player also changes the control of the player who had that role.
uint32_t ai_SetTicksPerSecond(uint32_t n) {
    // A rate of 0 would divide by zero in every tick.
    if (n == 0) trace_Error("Bad tick rate on ai_SetTicksPerSecond(%u)", n);
    ai_kernel.ticksPerSecond = n;
    ai_kernel.secondsPerTick = float(1.0L / static_cast<long double>(n));
    return n;
}

int32_t ai_SetGameResult(int32_t value, int32_t ticks) {
    if (ai_kernel.gameResult == 0 && value != 0) {
        ai_kernel.gameResult = value;
        // The result shows once the countdown is below zero: 3 ticks start it at 2, which takes
        // three decrements, and 0 ticks start it at -1, so it shows at once.
        ai_kernel.resultCountdown = ticks - 1;
    }
    return value;
}

int32_t ai_GetGameResult() { return ai_kernel.resultCountdown < 0 ? ai_kernel.gameResult : 0; }

void ai_SetDrama(int32_t type) {
    if (ai_kernel.dramaType != 0) trace_Error("Cannot change drama mid-game");
    ai_kernel.dramaType = type;
}

int32_t ai_GetDrama() { return ai_kernel.dramaType; }

void ai_SetGameType(int32_t type) {
    if (ai_kernel.gameType != 0) trace_Error("Cannot switch game types");
    ai_kernel.gameType = type;
}

int32_t ai_GetGameType() { return ai_kernel.gameType; }

CAIPlayer* ai_HumanPlayer() {
    int32_t index = ai_kernel.humanPlayer;
    if (index < 0 || index >= kAIMaxPlayers) return nullptr;
    return ai_kernel.players[index];
}

void ai_SetHumanPlayer(int32_t index) {
    // Looked up before the index is overwritten, as the lookup reads that same index.
    CAIPlayer* previous = ai_HumanPlayer();
    // Naming the same player again must not demote it.
    if (previous && ai_kernel.humanPlayer != index) {
        previous->SetControl(ai_kernel.gameType == AI_GAME_SINGLE ? AI_CONTROL_COMPUTER
                                                                  : AI_CONTROL_REMOTE);
    }
    ai_kernel.humanPlayer = index;
}

int32_t ai_GetHumanPlayer() { return ai_kernel.humanPlayer; }
