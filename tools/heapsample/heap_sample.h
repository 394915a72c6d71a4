// heap_sample.h -- a small kernel heap and a valid image of it.  The heap
// image fuzz target loads its inputs into this heap, and "glentool heap
// sample" writes the image as the target's seed: both take the kernel, the
// class and the pointer variable from here, so the image's class layout and
// variable count are the target's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/kernel.h"

class CSampleNode : public CKernelObject {
public:
    void Relocate(const KernelRelocation& r) override { r.Move(mNext); }
    CSampleNode* mNext = nullptr;
};

// The sample state's one registered pointer variable.
extern CSampleNode* gSampleRoot;

struct HeapSample {
    CKernel* kernel;     // the global kernel, 64 KB, in the sample state
    std::string folder;  // a scratch folder (absolute and lower case, as program paths are)
};

// The first call makes the kernel the global one and registers the class
// and the variable (once per process: registering twice is fatal); false
// when the scratch folder cannot be made.
bool heapSample_Get(HeapSample** sample);

// Empties the heap, puts the sample in it (the root and the node it leads
// to), writes its image into the scratch folder and gives the image's bytes;
// the heap is emptied again.  False when the image cannot be written.
bool heapSample_Image(std::vector<uint8_t>* bytes);
