// Fuzz target: the text database loader on arbitrary bytes, split into the
// pool and the offsets by the first two bytes; every text it accepted is
// then read whole, and ids around the ends are looked up.
#include <cstdint>
#include <cstring>

#include "kernel/kernel.h"
#include "strategy/sim/text_db.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(8u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        return k;
    }();
    size_t split = (size_t(data[0]) | size_t(data[1]) << 8) % (size - 1);
    const uint8_t* pool = data + 2;
    size_t rest = size - 2;
    if (split > rest) split = rest;
    ScopedFatalCatch fatalCatch;
    try {
        textDb_LoadBytes(pool, uint32_t(split), pool + split, uint32_t(rest - split));
        size_t total = 0;
        for (int id = -2; id < textDb_Count() + 2; ++id) total += std::strlen(textDb_Text(id));
        (void)total;
    } catch (const FatalErrorCaught&) {
    }
    rm_FreeTextAndLeaders();
    kernel->Reset();
    return 0;
}
