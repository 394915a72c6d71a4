// Fuzz target: the map image reader on arbitrary bytes against a small map
// whose size the first byte chooses, with and without cells and inversion.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "strategy/screens/rm_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const int width = 1 + (data[0] & 15), height = 1 + (data[0] >> 4);
    std::vector<uint8_t> cells(size_t(width * height));
    uint8_t palette[MAP_TGA_PALETTE];
    const char* why = nullptr;
    rm_ReadMapImage(data + 1, uint32_t(size - 1), width, height, palette, cells.data(), data[0] & 1, &why);
    rm_ReadMapImage(data + 1, uint32_t(size - 1), 0, 0, palette, nullptr, 0, &why);
    return 0;
}
