// battle_net_standin.cpp -- state 10 until the networked battle exists.
#include "battle/battle_state.h"
#include "kernel/trace.h"

// There is no game file to hand over yet, so a networked battle cannot start.
void battle_NetStartup() { trace_Error("No transfer file for network game"); }
void battle_NetFrameStep() {}
void battle_NetShutdown() {}
