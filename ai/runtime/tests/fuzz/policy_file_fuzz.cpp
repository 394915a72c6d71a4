// Fuzz target for the policy file as the battle reads it back: a file made
// from the input, then a clan's and a leader's record loaded, a choice made
// from one and the learning run on it.  A short file must end in its fatal
// error, never a read past its end; any weights, NaN and infinities
// included, must choose a course without a bad index.
//
// Input: byte 0 the record number, byte 1 the balance row, bytes 2-4 the
// file's length (up to three records, little-endian, taken modulo), and the
// rest the bytes the file is tiled with, so that small inputs reach whole
// records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ai/runtime/ai_policy.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file has its one name in the current folder: each call works in
    // a scratch folder of its own and goes back, leaving the fuzzer's
    // relative corpus folders where they were.
    static const ScratchFolder scratch("glen_policy_fuzz");
    static const char* const folder = scratch.Path().c_str();
    static char home[4096];
    static CKernel* kernel = nullptr;
    if (!kernel) {
        if (!scratch.Made() || !getcwd(home, sizeof home)) abort();
        kernel = new CKernel(1u << 22, kKernelAnyBase);
        kernel_SetGlobal(kernel);
    }
    if (size < 5) return 0;
    if (chdir(folder) != 0) abort();
    const int32_t n = int32_t(data[0] % 4), row = int32_t(data[1] % 3);
    const size_t length = (size_t(data[2]) | size_t(data[3]) << 8 | size_t(data[4]) << 16) %
                          (3 * size_t(kPolicyRecordBytes) + 1);
    std::vector<uint8_t> file(length, 0);
    if (size > 5)
        for (size_t i = 0; i < length; ++i) file[i] = data[5 + i % (size - 5)];
    FILE* f = fopen(kPolicyFileName, "wb");
    if (!f) abort();
    if (length) fwrite(file.data(), 1, length, f);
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
    if (chdir(home) != 0) abort();
    return 0;
}
