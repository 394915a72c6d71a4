// Fuzz target for the ".3df" reader over the memory source: any bytes as a
// texture file.  A refused header or short data must say why; an accepted
// texture must have a consistent chain, decode in full, and come back the
// same through the writer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine3d/tex3df.h"
#include "engine3d/tex3df_decode.h"
#include "engine3d/tex3df_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TexSource source = texSource_Memory(data, size);
    Tex3dfImage image;
    if (!tex_Read3df(source, &image)) {
        if (!source.error) abort();
        return 0;
    }
    Tex3dfInfo& info = image.info;
    if (info.width < 1 || info.width > 256 || info.height < 1 || info.height > 256 ||
        info.largeLod < 0 || info.largeLod > info.smallLod || info.smallLod > 8)
        abort();
    uint32_t total = 0;
    const uint32_t texel = tex_Is16Bit(info.format) ? 2 : 1;
    for (int level = 0; level < tex_LevelCount(info); ++level) {
        int32_t w, h;
        uint32_t offset;
        tex_LevelSize(info, level, &w, &h, &offset);
        if (offset != total) abort();
        total += uint32_t(w) * uint32_t(h) * texel;
    }
    if (total != info.dataSize || image.texels.size() != info.dataSize) abort();
    std::vector<uint8_t> rgba(size_t(info.dataSize / texel) * 4);
    tex_DecodeTexels(info.format, image.texels.data(), info.dataSize / texel, info.table,
                     rgba.data());

    info.data = image.texels.data();
    std::vector<uint8_t> file;
    if (!tex_Write3df(info, &file)) abort();
    TexSource again = texSource_Memory(file.data(), file.size());
    Tex3dfImage back;
    if (!tex_Read3df(again, &back)) abort();
    if (back.texels != image.texels || back.info.format != info.format ||
        back.info.aspect != info.aspect || back.info.smallLod != info.smallLod ||
        back.info.largeLod != info.largeLod)
        abort();
    if (memcmp(back.info.table, info.table, sizeof info.table) != 0) abort();
    return 0;
}
