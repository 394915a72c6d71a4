// Fuzz target: heap images read into a small kernel.  The fuzzer's bytes
// follow a valid header (or stand alone when the first byte is odd, so the
// header checks are fuzzed too); whatever the image, the load either
// succeeds with a sound chain or fails with an empty heap, and the measure
// of the same bytes takes every image the load takes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "testsupport/fatal_catch.h"
#include "tools/heapsample/heap_sample.h"

namespace {

struct Setup {
    Setup() {
        // The sample heap, whose image "glentool heap sample" writes as the
        // seed.  Its scratch folder is absolute: the fuzzer's own working
        // folder (a relative corpus, its crash files) stays as it is.
        HeapSample* sample = nullptr;
        if (!heapSample_Get(&sample)) abort();
        kernel = sample->kernel;
        image = sample->folder + "/image.hp";
        // A real image's header, to put in front of the fuzzer's bytes.
        std::vector<uint8_t> bytes;
        if (!heapSample_Image(&bytes) || bytes.size() < sizeof header) abort();
        std::copy(bytes.begin(), bytes.begin() + sizeof header, header);
    }
    CKernel* kernel;
    std::string image;
    unsigned char header[32];
};

// The image's bytes as the measure asks for them.
class Bytes final : public CImageSource {
public:
    explicit Bytes(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}
    bool Get(void* out, size_t n) override {
        if (mBytes.size() - mAt < n) return false;
        std::copy(mBytes.begin() + long(mAt), mBytes.begin() + long(mAt + n), static_cast<uint8_t*>(out));
        mAt += n;
        return true;
    }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mAt = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    FILE* f = fopen(setup.image.c_str(), "wb");
    if (!f) abort();
    if (size == 0 || (data[0] & 1) == 0) fwrite(setup.header, 1, sizeof setup.header, f);
    if (size > 1) fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    std::vector<uint8_t> image;
    if (size == 0 || (data[0] & 1) == 0) image.assign(setup.header, setup.header + sizeof setup.header);
    if (size > 1) image.insert(image.end(), data + 1, data + size);
    CKernel& k = *setup.kernel;
    ScopedFatalCatch fatal;
    try {
        // The measure reads the same bytes and writes nothing; an image the
        // load takes it takes too, over the extent the load lays out.
        Bytes source(image);
        kernel_ImageMeasure measure;
        const bool measured = kernel_MeasureImage(k, source, k.State(), &measure, nullptr);
        if (k.LoadHeap(setup.image.c_str())) {
            if (!measured || measure.extent != k.Chain().top || measure.liveBytes > measure.extent) abort();
            k.Contains(nullptr);  // both chains walk without a fault
            // Every object's pointer leads into the loaded heap or nowhere.
            const BlockChain& c = k.Chain();
            for (uint64_t b = 0; chain_Header(&c, b) != 0;
                 b = chain_Header(&c, b) & ~uint64_t(3)) {
                if ((chain_Header(&c, b) & 3) != BLOCK_OBJECT) continue;
                auto* node = static_cast<CSampleNode*>(chain_Payload(&c, b));
                uint8_t* next = reinterpret_cast<uint8_t*>(node->mNext);
                if (next && (next < k.HeapStart() || next > k.HeapStart() + c.top)) abort();
            }
            if (gSampleRoot && (reinterpret_cast<uint8_t*>(gSampleRoot) <= k.HeapStart() ||
                                reinterpret_cast<uint8_t*>(gSampleRoot) >=
                                    k.HeapStart() + k.Chain().top))
                abort();
        } else if (k.TotalUsed() != 0 || gSampleRoot) {
            abort();
        }
        k.Reset();
    } catch (const FatalErrorCaught&) {
        k.Reset();
    }
    return 0;
}
