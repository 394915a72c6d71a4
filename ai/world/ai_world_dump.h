// ai_world_dump.h -- the battle world's tree as text: every player with its
// side's counts and balance, its clans, their armies with their slots and
// leaders, and every unit's roster with the state of each soldier.
//
// The tree is walked by the upward indices, so a world that the census
// has not yet counted (or counted wrongly) still shows where each object
// thinks it belongs; the census's own lists show beside them (slot holders,
// roster order).  Tests print it when they fail.
#pragma once

// A line at a time to `line`, or to the trace log when none is given.
void aiWorld_Dump(void (*line)(void* context, const char* text) = nullptr, void* context = nullptr);
