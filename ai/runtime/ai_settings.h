// ai_settings.h -- the battle-wide settings that the set-up fixes once per
// battle (tick rate, game type, drama type, local human player) and the
// battle result with its countdown.  They are fields of ai_kernel.
#pragma once

#include <cstdint>

uint32_t ai_SetTicksPerSecond(uint32_t n);
// The first non-zero request wins; reported once `ticks` ticks have ended.
int32_t ai_SetGameResult(int32_t value, int32_t ticks);
int32_t ai_GetGameResult();
void ai_SetDrama(int32_t type);
int32_t ai_GetDrama();
void ai_SetGameType(int32_t type);
int32_t ai_GetGameType();
void ai_SetHumanPlayer(int32_t index);
int32_t ai_GetHumanPlayer();
// The local human player, or null when there is none (index -1 or a slot
// not filled): the one way to reach it, so -1 never indexes a table.
class CAIPlayer* ai_HumanPlayer();
