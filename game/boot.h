// boot.h -- the one registration sequence of the program.
//
// Classes, script keywords, trace switches and saved pointer variables are
// registered by one function per module, called here in a fixed order, never
// from static initialisers (a static library drops objects nothing refers
// to, and the order of initialisers across files is unspecified).  The
// program calls it once before the kernel runs; tests call it too.
#pragma once

// Runs every module's registration once; later calls do nothing.
void boot_RegisterAll();
// The strategic game's pointer variables, registered with the kernel that
// is global now, in the order the program's start registers them: the
// order is what lets two kernels read each other's heap images.
// boot_RegisterAll calls it for the kernel of its time; a later kernel of
// the same process (a test's, a benchmark's) calls it for its own.  A
// variable already registered with the kernel is not listed again.
void boot_RegisterStrategicPointers();
