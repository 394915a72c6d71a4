// battle_play.h -- what "battle play" prints after each frame of a battle
// run headless: printers by name, run in the order they were asked for.
//
// Each module that has something to print registers its printer in
// battlePlay_RegisterPrinters (battle_play.cpp), one line each; nothing is
// registered from a static initialiser.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes one frame's lines.  Frames count from 0, one per pass of the
// battle that did not run a tick (60 of them a simulated second).
using BattlePlayPrinter = void (*)(FILE* out, uint32_t frame);

// Adds a printer under a name (up to 31 characters); a name given again
// replaces the printer.  False when the name is empty or too long or the
// table is full.
bool battlePlay_AddPrinter(const char* name, BattlePlayPrinter printer);
// The printer of that name, or null.
BattlePlayPrinter battlePlay_FindPrinter(const char* name);
// Every registered name in registration order, for usage texts.
uint32_t battlePlay_PrinterCount();
const char* battlePlay_PrinterName(uint32_t index);
// Registers the battle's printers ("camera", ...).  Safe to call again.
void battlePlay_RegisterPrinters();

// The printers to run after each frame, in order, and where they write.
// False when the name is not registered or the run list is full.
bool battlePlay_Select(const char* name);
void battlePlay_ClearSelection();
void battlePlay_SetOutput(FILE* out);

// Called by the battle state at the end of each pass that did not run a
// tick: runs the selected printers for the frame, then the frame hook.
// Returns the frame's number.
uint32_t battlePlay_FrameEnded();
// Frames ended since the last reset.
uint32_t battlePlay_FrameCount();
// The tool's own step after every frame (its clock, script and end).
using BattlePlayFrameHook = void (*)(uint32_t frame);
void battlePlay_SetFrameHook(BattlePlayFrameHook hook);
// Forgets the frame count, selection, output and hook (not the registry).
void battlePlay_Reset();

// The "soldiers" printer (battle_play_soldiers.cpp).
bool battlePlay_RegisterSoldiers();

// The camera printer: mode, subject, target and displayed positions, the
// ground under the target, field of view and distance parameter, the point
// kept in view and the way the displayed view faces.
void battlePlay_PrintCamera(FILE* out, uint32_t frame);
