// tex_gl.cpp -- turning a ".3df" file into a GL texture of the battle's
// table: the file's levels expanded into the one upload buffer, the chain
// completed to 1 x 1 as mipmapped minification needs.
#include <cstdio>
#include <cstring>

#include "engine3d/core3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/palette.h"
#include "engine3d/r3d.h"
#include "engine3d/tex3df_decode.h"
#include "engine3d/tex_load.h"
#include "engine3d/tex_load_internal.h"
#include "kernel/dad.h"
#include "kernel/failure.h"

namespace {

// One level at a time, reused by every level of every texture.
alignas(4) uint8_t sUpload[kTexUploadBufferSize];

const int32_t kSmallestSizes[9] = {256, 128, 64, 32, 16, 8, 4, 2, 1};

int32_t Half(int32_t side) { return side > 1 ? side / 2 : 1; }

void Upload(int level, int32_t width, int32_t height, GLenum type) {
    gGl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_RGBA, type, sUpload);
}

// Levels below the file's last, down to 1 x 1, each the first texels of
// the buffer as the last file level left it.
void CompleteChain(int level, int32_t width, int32_t height, GLenum type) {
    while (width > 1 || height > 1) {
        width = Half(width);
        height = Half(height);
        Upload(level++, width, height, type);
    }
}

void ExpandPaletted(const uint8_t* texels, uint32_t count) {
    if (gPacked_pixels) {
        uint16_t* out = reinterpret_cast<uint16_t*>(sUpload);
        for (uint32_t i = 0; i < count; ++i) out[i] = gCurrent_palette.packed[texels[i]];
    } else {
        uint8_t* out = sUpload;
        for (uint32_t i = 0; i < count; ++i, out += 4) memcpy(out, gCurrent_palette.rgba[texels[i]], 4);
    }
}

void Expand1555(const uint16_t* texels, uint32_t count) {
    uint8_t* out = sUpload;
    for (uint32_t i = 0; i < count; ++i, out += 4) {
        const uint32_t t = texels[i];
        out[0] = tex_Widen((t >> 10) & 31u, 5);
        out[1] = tex_Widen((t >> 5) & 31u, 5);
        out[2] = tex_Widen(t & 31u, 5);
        // The file's alpha bit marks a texel that is kept; GL's alpha 0 is
        // what the alpha test keeps.
        out[3] = (t & 0x8000u) ? 0 : 255;
    }
}

// The file's levels through expand, then the completion.  A level's side
// halves but never below 1, as the reader lays the levels out.
template <typename Texel, typename Expand>
void UploadChain(int32_t width, int32_t height, const Texel* texels, int32_t smallestSize, GLenum type,
                 Expand expand) {
    const int32_t largest = width > height ? width : height;
    int levels = 0;
    for (int32_t size = largest; size >= smallestSize && size >= 1; size /= 2) ++levels;
    int level = 0;
    for (; level < levels; ++level) {
        if (level > 0) {
            width = Half(width);
            height = Half(height);
        }
        const uint32_t count = uint32_t(width) * uint32_t(height);
        expand(texels, count);
        Upload(level, width, height, type);
        texels += count;
    }
    CompleteChain(level, width, height, type);
}

}  // namespace

void tex_UploadPaletted(int32_t width, int32_t height, const uint8_t* texels, int32_t smallestSize) {
    const GLenum type = gPacked_pixels ? GL_UNSIGNED_SHORT_5_5_5_1 : GL_UNSIGNED_BYTE;
    UploadChain(width, height, texels, smallestSize, type, ExpandPaletted);
}

void tex_Upload16(int32_t width, int32_t height, const uint16_t* texels, int32_t smallestSize) {
    UploadChain(width, height, texels, smallestSize, GL_UNSIGNED_BYTE, Expand1555);
}

TexHandle tex_Load3df(const char* name) {
    if (!gGl.SurfaceOpen()) return tex_ReadWithoutGl(name);
    if (!name) return kTexLoadFailed;
    char path[kDadNameSize];
    if (snprintf(path, sizeof path, "%s.3df", name) >= int(sizeof path)) return kTexLoadFailed;
    const int handle = dad_Open(path);
    if (handle < 0) return kTexLoadFailed;
    Tex3dfInfo info{};
    if (!tex_Read3dfHeader(handle, &info) || !tex_CanUpload(info.format)) {
        dad_Close(handle);
        return kTexLoadFailed;
    }
    if (gTexture_count >= kTextureTableSize) {
        dad_Close(handle);
        char text[kDadNameSize + 100];
        snprintf(text, sizeof text, "Too many textures: \"%s\" would be texture %d; a battle holds %d", path,
                 kTextureTableSize + 1, kTextureTableSize);
        err_FatalError(text);
    }
    info.data = static_cast<uint8_t*>(core3d_Alloc(info.dataSize));
    // A short file ends the program in the archive; the read answers 1.
    tex_Read3dfData(handle, &info);

    TextureRecord* record = &gTexture_table[gTexture_count++];
    gGl.GenTextures(1, &record->name);
    record->priority = 0.0f;
    gGl.PrioritizeTextures(1, &record->name, &record->priority);
    gGl.BindTexture(GL_TEXTURE_2D, record->name);
    // Rows of 1-texel levels in the 16-bit form are 2 bytes long.
    gGl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int32_t smallest = kSmallestSizes[info.smallLod];
    if (info.format == TEX3DF_P8)
        tex_UploadPaletted(info.width, info.height, info.data, smallest);
    else
        tex_Upload16(info.width, info.height, reinterpret_cast<const uint16_t*>(info.data), smallest);
    // The loader's bind is not the cache's: whatever drawing bound last is
    // no longer bound.
    gBound_texture = 0;

    core3d_Free(info.data);
    dad_Close(handle);
    return reinterpret_cast<TexHandle>(record);
}

TexHandle tex_LoadSprite3df(const char* name) {
    r3d_UsePalette(&gSprite_palette);
    const TexHandle texture = tex_Load3df(name);
    r3d_UsePalette(&gGame_palette);
    return texture == kTexLoadFailed ? 0 : texture;
}
