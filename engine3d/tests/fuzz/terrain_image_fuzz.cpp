// Fuzz target for the height-map image reader: any bytes as the image.  A
// refusal must say why; an accepted image fills the whole map with heights
// of image values (0 to 2040 map units).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine3d/terrain.h"
#include "kernel/crand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<int32_t> map(size_t(kTerrainColumns) * kTerrainRows);
    const char* error = nullptr;
    crand_Seed(3399824);
    // An odd first byte: the next 18 bytes are the header and the rest is
    // repeated to a full image's length, so the sample loop is reached.
    static std::vector<uint8_t> image;
    if (size > 19 && (data[0] & 1)) {
        image.assign(data + 1, data + 19);
        while (image.size() < kTerrainImageSize + 64) image.insert(image.end(), data + 19, data + size);
        data = image.data();
        size = image.size() - data[0] % 64;
    }
    if (!terrain_ReadImage(data, size, map.data(), &error)) {
        if (!error) abort();
        return 0;
    }
    for (int32_t v : map)
        if (v < 0 || (v >> 16) > 2040) abort();
    return 0;
}
