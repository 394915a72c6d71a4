// Fuzz target for the policy file as the battle reads it back: any bytes as
// "aipolicy.bin", then a clan's and a leader's record loaded, a choice made
// from one and the learning run on it.  A short file must end in its fatal
// error, never a read past its end; any weights, NaN and infinities
// included, must choose a course without a bad index.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ai/runtime/ai_policy.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CKernel* kernel = nullptr;
    if (!kernel) {
        char folder[] = "/tmp/policy_fuzz_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0) abort();
        kernel = new CKernel(1u << 22, kKernelAnyBase);
        kernel_SetGlobal(kernel);
    }
    if (size < 2) return 0;
    const int32_t n = int32_t(data[0] % 64), row = int32_t(data[1] % 3);
    FILE* f = fopen(kPolicyFileName, "wb");
    if (!f) abort();
    fwrite(data + 2, 1, size - 2, f);
    fclose(f);
    ScopedFatalCatch catcher;
    try {
        aiPolicy_Record* clan = aiPolicy_LoadClanRecord(n);
        aiPolicy_Choose(clan, row, 10, 20);
        aiPolicy_Reinforce(clan, 5, 5);
        aiPolicy_LoadLeaderRecord(n);
    } catch (const FatalErrorCaught&) {
    }
    aiPolicy_FreeLoadedRecords();
    return 0;
}
