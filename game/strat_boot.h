// strat_boot.h -- the once-per-run boot step that gives the strategic game
// what the AI data read: the building types and the stronghold groups.  The
// strategic simulation keeps its own copies so that it needs the kernel
// alone.
#pragma once

// Copies the model types' definition values (types 1 to 81) and each
// stronghold's member building types, in layout order, into the strategic
// state.
void boot_CopyStrategicTypes();
// The kernel's boot step: the AI data, then the copies above.
void boot_Startup();
