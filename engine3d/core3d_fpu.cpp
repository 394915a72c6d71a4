// core3d_fpu.cpp -- the floating-point set-up around a battle.
//
// On x86-64 the engine's floats live in SSE registers, which evaluate in
// single precision already, so only the exception masks matter.  We mask
// zero-divide, overflow and underflow in both SSE and the x87 unit (long
// doubles still use it) and leave rounding and precision as found.
#include "engine3d/core3d.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>

static uint32_t sSavedMxcsr = 0;
static uint16_t sSavedX87 = 0;
// A battle shutdown also runs after a start-up that failed before the
// set-up: restoring words that were never saved would load zeros, which
// unmask every exception (the next inexact result would trap).
static bool sSaved = false;

// Exception mask bits: zero-divide, overflow, underflow.
static const uint32_t kMxcsrMasks = _MM_MASK_DIV_ZERO | _MM_MASK_OVERFLOW | _MM_MASK_UNDERFLOW;
static const uint16_t kX87Masks = 0x04 | 0x08 | 0x10;

int core3d_FpuSetup() {
    sSavedMxcsr = _mm_getcsr();
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    sSavedX87 = cw;
    sSaved = true;
    _mm_setcsr(sSavedMxcsr | kMxcsrMasks);
    cw = uint16_t(cw | kX87Masks);
    __asm__ volatile("fldcw %0" : : "m"(cw));
    return 1;
}

int core3d_FpuRestore() {
    if (!sSaved) return 1;
    sSaved = false;
    _mm_setcsr(sSavedMxcsr);
    uint16_t cw = sSavedX87;
    __asm__ volatile("fldcw %0" : : "m"(cw));
    return 1;
}

#else
#include <fenv.h>

static fenv_t sSavedEnv;
static bool sSaved = false;

int core3d_FpuSetup() {
    fegetenv(&sSavedEnv);
    sSaved = true;
    fedisableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    return 1;
}

int core3d_FpuRestore() {
    if (!sSaved) return 1;
    sSaved = false;
    fesetenv(&sSavedEnv);
    return 1;
}
#endif
