// spritebank_writer.cpp -- the sprite bank file, field by field.
#include "gfx2d/spritebank_writer.h"

#include <cstddef>

namespace {

// Builds the bank in one forward pass, headers first and pixels after, growing a single byte
// vector. Values go out low byte first through shifts, so the result does not depend on the host's
// byte order.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, uint16_t(v));
    Put16(out, uint16_t(v >> 16));
}

}  // namespace

std::vector<uint8_t> spriteBank_Write(const std::vector<SpriteArt>& frames) {
    std::vector<uint8_t> out;
    Put16(out, uint16_t(frames.size()));
    uint32_t total = 0;
    for (const SpriteArt& f : frames) {
        Put16(out, uint16_t(f.width));
        Put16(out, uint16_t(f.height));
        Put16(out, uint16_t(f.xOffset));
        Put16(out, uint16_t(f.yOffset));
        Put32(out, 0);
        total += 2u * uint32_t(f.width) * uint32_t(f.height);
    }
    Put32(out, total);
    for (const SpriteArt& f : frames) {
        size_t count = size_t(f.width) * size_t(f.height);
        // Short pixel lists are padded with transparent zeros and long ones cut, keeping the data
        // in step with total: 3 x 2 gives 12 bytes.
        for (size_t i = 0; i < count; ++i) Put16(out, i < f.pixels.size() ? f.pixels[i] : 0);
    }
    return out;
}
