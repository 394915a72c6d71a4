// tga_writer.cpp -- 8-bit colour-mapped and 16-bit true-colour TGA files.
#include "tools/databuild/tga_writer.h"

#include <cstddef>

namespace {

void PutU16(std::vector<uint8_t>* out, int v) {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}

}  // namespace

std::vector<uint8_t> tga_WritePaletted(int width, int height, const uint32_t* palette,
                                       const uint8_t* pixels) {
    std::vector<uint8_t> out;
    if (width < 1 || width > 65535 || height < 1 || height > 65535) return out;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    out.reserve(18 + 768 + w * h);
    out.push_back(0);  // no ID field
    out.push_back(1);  // a colour map follows
    out.push_back(1);  // colour-mapped, uncompressed
    PutU16(&out, 0);   // first colour map entry
    PutU16(&out, 256); // colour map entries
    out.push_back(24); // bits an entry
    PutU16(&out, 0);   // x origin
    PutU16(&out, 0);   // y origin
    PutU16(&out, width);
    PutU16(&out, height);
    out.push_back(8);  // bits a pixel
    out.push_back(0);  // no alpha bits, origin bottom left
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(palette[i]));
        out.push_back(static_cast<uint8_t>(palette[i] >> 8));
        out.push_back(static_cast<uint8_t>(palette[i] >> 16));
    }
    for (size_t row = h; row-- > 0;) out.insert(out.end(), pixels + row * w, pixels + (row + 1) * w);
    return out;
}

std::vector<uint8_t> tga_Write555(int width, int height, const uint16_t* pixels) {
    std::vector<uint8_t> out;
    if (width < 1 || width > 65535 || height < 1 || height > 65535) return out;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    out.reserve(18 + 2 * w * h);
    out.push_back(0);  // no ID field
    out.push_back(0);  // no colour map
    out.push_back(2);  // true colour, uncompressed
    PutU16(&out, 0);   // colour map fields, unused
    PutU16(&out, 0);
    out.push_back(0);
    PutU16(&out, 0);   // x origin
    PutU16(&out, 0);   // y origin
    PutU16(&out, width);
    PutU16(&out, height);
    out.push_back(16); // bits a pixel
    out.push_back(0);  // no alpha bits, origin bottom left
    for (size_t row = h; row-- > 0;)
        for (size_t x = 0; x < w; ++x) PutU16(&out, pixels[row * w + x]);
    return out;
}
