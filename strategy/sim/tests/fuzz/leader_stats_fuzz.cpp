// Fuzz target: the leader statistics reader on arbitrary text; an accepted
// file's leaders are then copied into the array and named.
#include <cstdint>

#include "kernel/kernel.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/screen_link.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(8u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        return k;
    }();
    ScopedFatalCatch fatalCatch;
    try {
        leader_InitStaticTable();
        leader_LoadStatsText("fuzz.txt", reinterpret_cast<const char*>(data), uint32_t(size), 12345);
        leader_CreateAll();
        char name[64];
        for (int i = 0; i <= LEADER_COUNT + 1; ++i) leader_FullName(i, name, sizeof name);
    } catch (const FatalErrorCaught&) {
    }
    leader_FreeArray();
    kernel->Reset();
    return 0;
}
