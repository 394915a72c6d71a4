// Fuzz target: a model folder in the raw form (see model_fuzz_common.h).
#include "engine3d/tests/fuzz/model_fuzz_common.h"

// Feeds the shared model loader body with the raw form's file names, covering two level folders
// and the files beside them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A name byte picks an entry modulo 14, so reordering or adding names changes what saved
    // inputs mean.
    static const char* const kNames[] = {
        "MODEL.INF",    "0\\OBJECTS.BIN", "0\\FACES.BIN",   "0\\POINTS.BIN", "0\\TEX.BIN",
        "0\\USED.ASC",  "0\\TEXDEFN.BIN", "0\\000.3df",     "1\\OBJECTS.BIN", "1\\FACES.BIN",
        "1\\POINTS.BIN", "1\\TEX.BIN",    "1\\USED.ASC",    "TEXDEFN_GLIDE.BIN"};
    return modelFuzz_Run(data, size, kNames, sizeof kNames / sizeof kNames[0]);
}
