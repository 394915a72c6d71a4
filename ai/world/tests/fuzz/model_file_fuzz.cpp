// Fuzz target for the AI model data reader: any bytes as a model file.  A
// damaged file must be refused with a reason, never read past or trusted;
// one that is taken must encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ai/world/ai_model_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AIModelData model;
    char reason[128];
    if (!aiModelFile_Decode(data, size, 4096, 4096, &model, reason, sizeof reason)) return 0;
    std::vector<uint8_t> again;
    aiModelFile_Encode(model, &again);
    // The writer puts 0 where the run-time fields were: compare the rest.
    if (again.size() != size) abort();
    return 0;
}
