// Fuzz target: heap images read into a small kernel.  The fuzzer's bytes
// follow a valid header (or stand alone when the first byte is odd, so the
// header checks are fuzzed too); whatever the image, the load either
// succeeds with a sound chain or fails with an empty heap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "kernel/kernel_classes.h"
#include "kernel/path.h"
#include "kernel/trace.h"
#include "testsupport/fatal_catch.h"

namespace {

class CFuzzNode : public CKernelObject {
public:
    void Relocate(const KernelRelocation& r) override { r.Move(mNext); }
    CFuzzNode* mNext = nullptr;
};

CFuzzNode* gVariable;

struct Setup {
    Setup() {
        // Absolute, lower-case paths in a scratch folder: the fuzzer's own
        // working folder (a relative corpus, its crash files) stays as it is.
        char folder[] = "/tmp/glen-image-fuzz-XXXXXX";
        if (!mkdtemp(folder)) abort();
        std::string lower = path_ToHost(folder);
        if (lower != folder && rename(folder, lower.c_str()) != 0) abort();
        seed = lower + "/seed.hp";
        image = lower + "/image.hp";
        kernel = new CKernel(64 * 1024, kKernelAnyBase);
        kernel_SetGlobal(kernel);
        kernel_RegisterClass<CFuzzNode>(0x46555A31, "CFuzzNode");
        kernel->RegisterBss(&gVariable, 6);
        kernel->SetState(6);
        // A real image's header, to put in front of the fuzzer's bytes.
        gVariable = new CFuzzNode;
        gVariable->mNext = new CFuzzNode;
        if (!kernel->SaveHeap(seed.c_str())) abort();
        FILE* f = fopen(seed.c_str(), "rb");
        if (!f || fread(header, 1, sizeof header, f) != sizeof header) abort();
        fclose(f);
    }
    CKernel* kernel;
    std::string seed, image;
    unsigned char header[32];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    FILE* f = fopen(setup.image.c_str(), "wb");
    if (!f) abort();
    if (size == 0 || (data[0] & 1) == 0) fwrite(setup.header, 1, sizeof setup.header, f);
    if (size > 1) fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    CKernel& k = *setup.kernel;
    ScopedFatalCatch fatal;
    try {
        if (k.LoadHeap(setup.image.c_str())) {
            k.Contains(nullptr);  // both chains walk without a fault
            // Every object's pointer leads into the loaded heap or nowhere.
            const BlockChain& c = k.Chain();
            for (uint64_t b = 0; chain_Header(&c, b) != 0;
                 b = chain_Header(&c, b) & ~uint64_t(3)) {
                if ((chain_Header(&c, b) & 3) != BLOCK_OBJECT) continue;
                auto* node = static_cast<CFuzzNode*>(chain_Payload(&c, b));
                uint8_t* next = reinterpret_cast<uint8_t*>(node->mNext);
                if (next && (next < k.HeapStart() || next > k.HeapStart() + c.top)) abort();
            }
            if (gVariable && (reinterpret_cast<uint8_t*>(gVariable) <= k.HeapStart() ||
                              reinterpret_cast<uint8_t*>(gVariable) >=
                                  k.HeapStart() + k.Chain().top))
                abort();
        } else if (k.TotalUsed() != 0 || gVariable) {
            abort();
        }
        k.Reset();
    } catch (const FatalErrorCaught&) {
        k.Reset();
    }
    return 0;
}
