// art_check.cpp -- the unfinished-art finder over frames, land textures,
// battle sprite pages and a whole data folder.
#include "tools/databuild/art_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "engine3d/overlay.h"
#include "engine3d/tex3df.h"
#include "engine3d/tex3df_decode.h"
#include "kernel/dad.h"
#include "tools/databuild/font_glyphs.h"
#include "tools/databuild/gfx_sprites.h"
#include "tools/databuild/spritegen.h"

namespace {

constexpr uint16_t Rgb(int r5, int g6, int b5) { return uint16_t((r5 << 11) | (g6 << 5) | b5); }

// The number painter's colours: a rim, a dark field and white digits.
constexpr uint16_t kLabelRim = Rgb(20, 40, 20);
constexpr uint16_t kLabelField = Rgb(6, 12, 6);
constexpr uint16_t kLabelInk = Rgb(31, 63, 31);

// Checks no bounds: the caller keeps x and y inside the frame, and artCheck_Frame has made sure
// that the pixels fill it.
uint16_t At(const SpriteArt& f, int x, int y) { return f.pixels[size_t(y) * size_t(f.width) + size_t(x)]; }

// A label of w x h at (x0, y0): a rim all round, inside only the field and
// the digits' ink, with some of each.
bool LabelAt(const SpriteArt& f, int x0, int y0, int w, int h) {
    // A centred label can start below 0, or at 0 though one pixel too wide, as (10 - 11) / 2
    // truncates to 0; so both ends are tested. Under 3 pixels a side there is no inside.
    if (x0 < 0 || y0 < 0 || x0 + w > f.width || y0 + h > f.height || w < 3 || h < 3) return false;
    int ink = 0, field = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t p = At(f, x0 + x, y0 + y);
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (edge) {
                if (p != kLabelRim) return false;
            } else if (p == kLabelInk) {
                ++ink;
            } else if (p == kLabelField) {
                ++field;
            } else {
                return false;
            }
        }
    // A rimmed box with no ink carries no number, and digits cover less than half of the inside.
    return ink > 0 && field > ink;
}

// The painter's label for a number of `digits` digits is as tall as a glyph
// and 4 pixels, as wide as the digits with a gap each and 4; alone it is
// the whole frame, in a picture it is centred.
bool IsNumberedBox(const SpriteArt& f) {
    // One glyph's width stands for every digit. Were it 5, a one-digit label would be 4 + 6 = 10
    // wide and a five-digit one 34.
    const int glyphWidth = int(fontGlyphs_Rows(53)[0].size());
    const int h = kGlyphRows + 4;
    for (int digits = 1; digits <= 5; ++digits) {
        const int w = 4 + digits * (glyphWidth + 1);
        if (f.width == w && f.height == h && LabelAt(f, 0, 0, w, h)) return true;
        if (LabelAt(f, (f.width - w) / 2, (f.height - h) / 2, w, h)) return true;
    }
    return false;
}

}  // namespace

const char* artCheck_FaultName(ArtFault fault) {
    switch (fault) {
    case ArtFault::kPlaceholder: return "placeholder";
    case ArtFault::kEmpty: return "empty";
    case ArtFault::kFlat: return "flat";
    default: return "drawn";
    }
}

// The numbered box is looked for before colours are counted: its rim, field and ink make three
// colours, so the flat test would let it pass as drawn.
ArtFault artCheck_Frame(const SpriteArt& f) {
    // A negative side counts as 0, since turned straight into size_t it would become a huge area.
    const size_t area = size_t(std::max(0, int(f.width))) * size_t(std::max(0, int(f.height)));
    if (area == 0 || f.pixels.size() < area) return ArtFault::kEmpty;
    if (IsNumberedBox(f)) return ArtFault::kPlaceholder;
    std::map<uint16_t, size_t> colours;
    // Pixel value 0 is clear and stays out of both counts.
    size_t opaque = 0;
    for (size_t i = 0; i < area; ++i)
        if (f.pixels[i]) ++opaque, ++colours[f.pixels[i]];
    if (opaque == 0) return ArtFault::kEmpty;
    // A ring or a mark over the frame's clear middle is a shape; a box of
    // one or two colours over most of the frame is a stand-in.
    if (area >= 16 && colours.size() < 3 && opaque * 2 > area) return ArtFault::kFlat;
    // A 4 x 4 frame in two colours is flat with 9 opaque pixels and passes with 8; below 16 pixels
    // a frame is too small to be called flat.
    return ArtFault::kNone;
}

// A bank is a 16-bit frame count, 12 bytes for each frame, a 32-bit byte length of all pixels,
// then the pixels, 16 bits each. Other .bin files are told apart by these sizes not agreeing. The
// caller's frames change only on success.
bool artCheck_ParseBank(const std::vector<uint8_t>& bytes, std::vector<SpriteArt>* frames) {
    // Low byte first and no bounds check, so each size test has to come before the reads that rely
    // on it.
    auto u16 = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    if (bytes.size() < 6) return false;
    const size_t count = u16(0);
    // Two frames put the pixels at 2 + 24 + 4 = 30, with their length in the four bytes before, at
    // 26.
    const size_t pixelsAt = 2 + 12 * count + 4;
    if (count == 0 || bytes.size() < pixelsAt) return false;
    const uint32_t total = uint32_t(u16(pixelsAt - 4)) | uint32_t(u16(pixelsAt - 2)) << 16;
    if (bytes.size() != pixelsAt + size_t(total)) return false;
    // Held in 64 bits because 65535 frames of the largest size would wrap a 32-bit sum, which
    // could then match the total by chance.
    uint64_t sum = 0;
    std::vector<SpriteArt> out(count);
    for (size_t i = 0; i < count; ++i) {
        SpriteArt& a = out[i];
        a.width = int16_t(u16(2 + 12 * i));
        a.height = int16_t(u16(4 + 12 * i));
        a.xOffset = int16_t(u16(6 + 12 * i));
        a.yOffset = int16_t(u16(8 + 12 * i));
        if (a.width < 0 || a.height < 0) return false;
        sum += 2u * uint64_t(a.width) * uint64_t(a.height);
    }
    // This equality keeps the pixel loop inside the file, as it reads exactly the bytes summed
    // here.
    if (sum != total) return false;
    size_t at = pixelsAt;
    for (SpriteArt& a : out) {
        a.pixels.resize(size_t(a.width) * size_t(a.height));
        for (uint16_t& p : a.pixels) p = u16(at), at += 2;
    }
    *frames = std::move(out);
    return true;
}

// Counts the leading frames that equal the generated font block, stopping at the first that
// differs. artCheck_Folder starts after them, so a blank glyph among them is not reported as
// empty.
int artCheck_FontFrames(const std::vector<SpriteArt>& frames) {
    static const std::vector<SpriteArt> block = spriteGen_FontBlock();
    size_t n = 0;
    while (n < frames.size() && n < block.size() && frames[n].width == block[n].width &&
           frames[n].height == block[n].height && frames[n].pixels == block[n].pixels)
        ++n;
    return int(n);
}

ArtFault artCheck_LandTexels(const std::vector<uint32_t>& rgb, int width, int height) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height)) return ArtFault::kEmpty;
    std::set<uint32_t> colours(rgb.begin(), rgb.begin() + ptrdiff_t(width) * height);
    // Ground has grain from texel to texel; a checker is flat in blocks.
    const int block = std::max(1, std::min(width, height) / 8);
    // A 64 x 64 texture gives blocks of 8, and texel (13, 10) must equal its block's corner (8,
    // 8). With a side under 16 the block is 1 and every texel would match itself, so the test is
    // left out.
    bool blocky = block >= 2 && colours.size() > 1;
    for (int y = 0; y < height && blocky; ++y)
        for (int x = 0; x < width && blocky; ++x)
            blocky = rgb[size_t(y) * size_t(width) + size_t(x)] ==
                     rgb[size_t(y - y % block) * size_t(width) + size_t(x - x % block)];
    if (blocky) return ArtFault::kPlaceholder;
    // A texture of one colour skips the checker test and ends here as flat.
    return colours.size() < 4 ? ArtFault::kFlat : ArtFault::kNone;
}

// Texel 0 is the clear one, and a cell of nothing else is empty. The exact box for this number is
// compared first, then the number is looked for in the picture.
ArtFault artCheck_BattleCell(const std::vector<uint8_t>& texels, int number, int width, int height) {
    if (width <= 0 || height <= 0 || texels.size() < size_t(width) * size_t(height)) return ArtFault::kEmpty;
    bool any = false;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) any = any || texels[i] != 0;
    if (!any) return ArtFault::kEmpty;
    const std::vector<uint8_t> box = gfxSprites_PlaceholderCell(number, width, height);
    // An empty box must not be compared, because std::equal over no elements is true and would
    // condemn the cell.
    if (!box.empty() && std::equal(box.begin(), box.end(), texels.begin())) return ArtFault::kPlaceholder;
    // Any picture that carries its own sprite number written on it is a
    // stand-in too, whatever its ground.
    return gfxSprites_ShowsNumber(texels, width, height, number) ? ArtFault::kPlaceholder : ArtFault::kNone;
}

namespace {

// An empty file succeeds without a read, and the handle is closed even when the read fails.
bool ReadArchiveFile(const char* path, std::vector<uint8_t>* bytes) {
    const int h = dad_Open(path);
    if (h < 0) return false;
    bytes->resize(dad_FileSize(h));
    const bool ok = bytes->empty() || dad_Read(h, int(bytes->size()), bytes->data()) != 0;
    dad_Close(h);
    return ok;
}

void Collect(const char* path, uint32_t, uint32_t, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(path);
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = strlen(tail);
    // The length test comes first, since s.size() - n would wrap for a string shorter than the
    // tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The largest level of a texture as 0xRRGGBB words; false when unreadable.
bool LargestLevel(const std::vector<uint8_t>& bytes, std::vector<uint32_t>* rgb, int* width, int* height) {
    TexSource source = texSource_Memory(bytes.data(), bytes.size());
    Tex3dfImage image;
    if (!tex_Read3df(source, &image) || !tex_CanDecode(image.info.format)) return false;
    int32_t w, h;
    uint32_t offset;
    tex_LevelSize(image.info, 0, &w, &h, &offset);
    const size_t texel = tex_Is16Bit(image.info.format) ? 2 : 1;
    // The level must lie wholly inside the texels before decoding: 256 x 256 at 16 bits needs
    // 131072 bytes from the offset on.
    if (w <= 0 || h <= 0 || offset + size_t(w) * size_t(h) * texel > image.texels.size()) return false;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    tex_DecodeTexels(image.info.format, image.texels.data() + offset, size_t(w) * size_t(h), image.info.table,
                     rgba.data());
    rgb->resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < rgb->size(); ++i)
        (*rgb)[i] = uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
    *width = w;
    *height = h;
    return true;
}

// gfx.txd's rectangles on their p8 pages.
void CheckBattleSprites(std::vector<std::string>* findings) {
    std::vector<uint8_t> txd;
    // An archive without gfx.txd adds no finding.
    if (!ReadArchiveFile("sprites\\gfx.txd", &txd)) return;
    // Pages are kept by number, as many sprites can share one. A std::map leaves its elements in
    // place when it grows, so the pointers handed out stay good.
    std::map<int, std::vector<uint8_t>> pages;
    auto page = [&](int number) -> const std::vector<uint8_t>* {
        auto found = pages.find(number);
        if (found != pages.end()) return found->second.empty() ? nullptr : &found->second;
        // The entry is made before loading, so a page that fails stays there empty and is not read
        // again.
        std::vector<uint8_t>& texels = pages[number];
        char name[8] = {};
        r3d_SpritePageName(number, name);
        std::vector<uint8_t> bytes;
        TexSource source{};
        Tex3dfImage image;
        if (ReadArchiveFile((std::string("sprites\\") + name + ".3df").c_str(), &bytes)) {
            source = texSource_Memory(bytes.data(), bytes.size());
            if (tex_Read3df(source, &image) && image.info.format == TEX3DF_P8 && image.info.width == 256 &&
                image.info.height == 256 && image.texels.size() >= 256 * 256)
                texels.assign(image.texels.begin(), image.texels.begin() + 256 * 256);
        }
        return texels.empty() ? nullptr : &texels;
    };
    auto i32 = [&](size_t at) {
        return int32_t(uint32_t(txd[at]) | uint32_t(txd[at + 1]) << 8 | uint32_t(txd[at + 2]) << 16 |
                       uint32_t(txd[at + 3]) << 24);
    };
    // A record is five 32-bit numbers, 20 bytes: page, x, y, width, height. Skipped records still
    // advance n, which is the sprite number to be looked for in the picture.
    for (size_t n = 0; (n + 1) * 20 <= txd.size(); ++n) {
        const int32_t p = i32(n * 20), x = i32(n * 20 + 4), y = i32(n * 20 + 8), w = i32(n * 20 + 12),
                      h = i32(n * 20 + 16);
        if (p < 0 || p > 200 || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > 256 || y + h > 256) continue;
        const std::vector<uint8_t>* texels = page(p);
        if (!texels) continue;
        std::vector<uint8_t> cell(size_t(w) * size_t(h));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) cell[size_t(r * w + c)] = (*texels)[size_t(y + r) * 256 + size_t(x + c)];
        // A blank glyph is the fonts' space, empty by right; only the
        // numbered boxes are unfinished here.
        const ArtFault fault = artCheck_BattleCell(cell, int(n), w, h);
        if (fault == ArtFault::kPlaceholder)
            findings->push_back("sprites\\gfx.txd sprite " + std::to_string(n) + ": " + artCheck_FaultName(fault));
    }
}

}  // namespace

// True means that the scan ran, not that the art is finished: that is told by findings, which is
// added to and not cleared. error is set only when there is no archive.
bool artCheck_Folder(const std::string& folder, std::vector<std::string>* findings, std::string* error) {
    std::string archive;
    for (const char* name : {"DAD.IO", "dad.io"}) {
        std::error_code ec;
        // Where both spellings exist the later one, dad.io, is taken.
        if (std::filesystem::is_regular_file(folder + "/" + name, ec)) archive = folder + "/" + name;
    }
    if (archive.empty()) {
        *error = "no DAD.IO in " + folder;
        return false;
    }
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    std::vector<std::string> paths;
    // The paths are gathered first, so files are opened only after the walk has ended.
    dad_ForEachFile(Collect, &paths);
    for (const std::string& path : paths) {
        std::vector<uint8_t> bytes;
        if (EndsWith(path, ".bin")) {
            std::vector<SpriteArt> frames;
            if (!ReadArchiveFile(path.c_str(), &bytes) || !artCheck_ParseBank(bytes, &frames)) continue;
            for (size_t i = size_t(artCheck_FontFrames(frames)); i < frames.size(); ++i) {
                const ArtFault fault = artCheck_Frame(frames[i]);
                if (fault != ArtFault::kNone)
                    findings->push_back(path + " frame " + std::to_string(i) + ": " + artCheck_FaultName(fault));
            }
        } else if (path.rfind("land\\", 0) == 0 && EndsWith(path, ".3df")) {
            std::vector<uint32_t> rgb;
            int w = 0, h = 0;
            // Starting from kEmpty makes a texture that cannot be read or decoded a finding,
            // whereas a .bin that is no bank is passed over.
            ArtFault fault = ArtFault::kEmpty;
            if (ReadArchiveFile(path.c_str(), &bytes) && LargestLevel(bytes, &rgb, &w, &h))
                fault = artCheck_LandTexels(rgb, w, h);
            if (fault != ArtFault::kNone)
                findings->push_back(path + ": " + (fault == ArtFault::kEmpty ? "unreadable" : artCheck_FaultName(fault)));
        }
    }
    // Has to run before the archive is closed, because it reads gfx.txd and the pages from it.
    CheckBattleSprites(findings);
    dad_CloseArchive();
    return true;
}
