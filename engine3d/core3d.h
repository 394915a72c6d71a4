// core3d.h -- the 3D engine's lowest layer: allocation over the kernel heap,
// the floating-point set-up around a battle, whole-file loads from the
// archive, the engine's fatal exit, the frame clock, and thin wrappers over
// the archive's current folder.
#pragma once

#include <cstdint>

// A zero-filled plain block of the kernel heap; exhaustion is fatal in the
// kernel, so this never returns null.
void* core3d_Alloc(uint32_t size);
void core3d_Free(void* block);

// Masks the zero-divide, overflow and underflow exceptions for the battle
// (a division by zero in the maths gives an infinity, never a trap) after
// saving the control words found on entry; FpuRestore puts them back (and
// does nothing when no set-up saved them).
int core3d_FpuSetup();
int core3d_FpuRestore();

// Loads a whole file of the archive's current folder.  Missing: null, and
// neither size nor buffer is touched.  Otherwise size := the file's size and
// the file is read into buffer, or into a new block of exactly that size (one
// byte more, zeroed, when nullTerminate is set: text parsers write a zero
// behind the last byte) when buffer is null.
void* core3d_LoadWholeFile(const char* path, uint32_t* size, void* buffer,
                           bool nullTerminate = false);
// The same into a caller's buffer of capacity bytes; a larger file ends the
// program, naming it.
void* core3d_LoadWholeFileInto(const char* path, uint32_t* size, void* buffer, uint32_t capacity);

// Writes the text and a line break to standard output and ends the program
// with status -1.
[[noreturn]] void core3d_FatalExit(const char* text);
int core3d_Print(const char* text);

void core3d_ChangeDir(const char* path);
// Capacity of the buffer core3d_GetDir fills.
constexpr int kCore3dDirSize = 260;
void core3d_GetDir(char* buffer);

// The frame clock, in seconds since the program started.
struct Core3dClock {
    float current;
    float previous;
    float step;
};
extern Core3dClock gCore3dClock;
// previous := current; current := now; step := current - previous.
void core3d_ClockTick();
// current := previous := now, step 0 (the battle's start-up).
void core3d_ClockReset();

void core3d_ResetCount1();
void core3d_AddCount1();
uint32_t core3d_GetCount1();
void core3d_ResetCount2();
void core3d_AddCount2();
uint32_t core3d_GetCount2();

void core3d_TimerStart();
float core3d_TimerSeconds();
