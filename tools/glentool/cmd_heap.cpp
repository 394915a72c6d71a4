// cmd_heap.cpp -- "glentool heap sample IMAGE": a valid heap image of the
// sample heap that the heap image fuzz target loads into, as its seed.
//
// The image is written beside IMAGE and renamed into place, so a failure
// leaves IMAGE as it was.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/glentool/commands.h"
#include "tools/heapsample/heap_sample.h"

namespace {

int Sample(const char* out) {
    std::vector<uint8_t> bytes;
    bool made = heapSample_Image(&bytes);
    if (!made) {
        fprintf(stderr, "glentool heap: cannot make the sample image\n");
        return 1;
    }
    std::string scratch = std::string(out) + ".hp~";
    FILE* f = fopen(scratch.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && fclose(f) != 0) ok = false;
    if (ok && rename(scratch.c_str(), out) == 0) return 0;
    remove(scratch.c_str());
    fprintf(stderr, "glentool heap: cannot write \"%s\"\n", out);
    return 1;
}

}  // namespace

int glentool_Heap(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "sample") == 0) return Sample(argv[1]);
    fprintf(stderr, "usage: glentool heap sample IMAGE\n");
    return 2;
}
