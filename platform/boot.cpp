// boot.cpp -- every module's registration, in dependency order.
#include "platform/boot.h"

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_object.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/loc_ring.h"

void boot_RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    // Kernel and core services, then the AI runtime, the battle world, the
    // 3D engine, the battle, the strategic game and the front end: each
    // module adds its one call here in that order.
    kernel_Create();  // the registry of pointer variables lives in the kernel
    aiObject_Register();
    // The sine table is read by the AI, the battle world and the 3D side
    // from the first battle on; it is built once and never changes.
    aiMath_BuildSineTable();
    loc_RegisterPointers();
    rm_Register();
}
