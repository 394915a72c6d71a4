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
