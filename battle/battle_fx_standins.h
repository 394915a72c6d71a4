// battle_fx_standins.h -- the effects and the interface's deselection that
// the timed 3D events call, as recording stand-ins until the effects and
// the selection code carry their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Installs the table of effect calls the engine's timed events use.
void battleFx_InstallEventCalls();

// What the stand-ins were asked, oldest first: the call's name, up to four
// numbers, and the answer given (fire slots).
struct BattleFxCall {
    std::string name;
    float args[5];
    int32_t answer;
};
const std::vector<BattleFxCall>& battleFx_Calls();
void battleFx_ResetCalls();
// Fires the stand-in accepts before refusing (-1), five by default.
void battleFx_SetFireSlots(int32_t slots);
