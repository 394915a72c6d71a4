// heap_sample.cpp -- the sample heap that the heap image fuzz target and its
// seed share.
#include "tools/heapsample/heap_sample.h"

#include <unistd.h>

#include <cstdio>

#include "kernel/kernel_classes.h"
#include "kernel/path.h"
#include "testsupport/scratch_folder.h"

CSampleNode* gSampleRoot;

namespace {

constexpr uint32_t kSampleNodeKey = 0x53414D31;  // "SAM1"
constexpr int kSampleState = 6;
constexpr uint32_t kSampleHeapSize = 64 * 1024;

}  // namespace

bool heapSample_Get(HeapSample** sample) {
    static HeapSample made{nullptr, ""};
    if (!made.kernel) {
        // The kernel lower-cases every path it opens; the scratch folder's
        // name is lower case, so that what it opens is what was made.
        static const ScratchFolder scratch("glen_heap_sample");
        if (!scratch.Made() || path_ToHost(scratch.Path().c_str()) != scratch.Path()) return false;
        made.folder = scratch.Path();
        made.kernel = new CKernel(kSampleHeapSize, kKernelAnyBase);
        kernel_SetGlobal(made.kernel);
        kernel_RegisterClass<CSampleNode>(kSampleNodeKey, "CSampleNode");
        made.kernel->RegisterBss(&gSampleRoot, kSampleState);
        made.kernel->SetState(kSampleState);
    }
    *sample = &made;
    return true;
}

bool heapSample_Image(std::vector<uint8_t>* bytes) {
    HeapSample* sample = nullptr;
    if (!heapSample_Get(&sample)) return false;
    CKernel& k = *sample->kernel;
    k.Reset();
    gSampleRoot = new CSampleNode;
    gSampleRoot->mNext = new CSampleNode;
    std::string path = sample->folder + "/sample.hp";
    bool ok = k.SaveHeap(path.c_str()) != 0;
    k.Reset();
    gSampleRoot = nullptr;
    bytes->clear();
    FILE* f = ok ? fopen(path.c_str(), "rb") : nullptr;
    if (!f) return false;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    fclose(f);
    remove(path.c_str());
    return !bytes->empty();
}
