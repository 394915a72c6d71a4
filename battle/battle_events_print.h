// battle_events_print.h -- the "events" printer of "battle play": per frame
// the timed 3D events run (render time, due time, name, subject, value and
// result), the missiles drawn and the fire lights' intensities.
#pragma once

#include <cstdint>
#include <cstdio>

// Starts (1) or stops (0) collecting what each frame runs and draws.
void battleEvents_Collect(int on);
// Writes and forgets what was collected since the last call, then the
// fire lights as they stand.
void battleEvents_Print(FILE* out, uint32_t frame);
// Registers the printer as "events" and starts collecting (called from the
// printers' registration of "battle play").
bool battleEvents_Register();
