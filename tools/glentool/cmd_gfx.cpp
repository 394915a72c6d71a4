// cmd_gfx.cpp -- "glentool gfx sheet BANK OUT.png [--from F] [--count N]"
// draws every frame of a sprite bank (or N from frame F) with its number,
// on pages OUT-1.png, OUT-2.png ... when one would be too large to read; "glentool gfx text FONT TEXT OUT.png" draws a
// line in one of our fonts.  Both draw with the game's own 2D kit, labels
// and text in the generated fonts.
//
// BANK is a host file, or else a path in the archive "DAD.IO" of the
// current folder.  TEXT may be given in UTF-8; it is turned into the game's
// 8-bit text.
//
// "glentool gfx draw [--555] [--size WxH] SCRIPT OUT.png" runs a script of
// the kit's drawing calls (tools/drawscript/drawscript.h) on a black image.
//
// "glentool gfx montage OUT.png [--columns N] [--half] IN.png..." lays PNG
// files out in a grid, row by row in the order given (each cell as large
// as the largest picture, or half that with --half), so that a whole set
// of screen shots can be looked over in one picture.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <png.h>
#include <string>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "png/png16.h"
#include "png/png_rgba.h"
#include "tools/databuild/spritegen.h"
#include "tools/drawscript/drawscript.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

constexpr uint16_t kSheetBackground = 0x2945;  // dark slate: clear pixels stay visible
constexpr int16_t kLabelFont = 12;
constexpr int64_t kMaxSheetPixels = int64_t(64) << 20;

bool ReadArchive(const char* path, std::vector<uint8_t>* bytes) {
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) return false;
    dad_Init();
    dad_OpenArchive();
    int h = dad_Open(path);
    if (h < 0) return false;
    bytes->resize(dad_FileSize(h));
    if (!bytes->empty()) dad_Read(h, int(bytes->size()), bytes->data());
    dad_Close(h);
    return true;
}

// Our fonts as the resident bank, so that labels and text can be drawn.
void LoadFonts() {
    kernel_Create();
    gPixelFormat = 1;
    std::vector<uint8_t> fonts = spriteBank_Write(spriteGen_FontBlock());
    draw2d_LoadSpriteBankBytes("fonts", fonts.data(), fonts.size());
    draw2d_InitFont();
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
}

surface_type* StartImage(int width, int height) {
    if (display_StartHeadless(uint32_t(width), uint32_t(height)) != 1) return nullptr;
    draw2d_BeginFrame();
    int16_t screen;
    draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    surface_type* s = &gSurfaces[screen];
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            reinterpret_cast<uint16_t*>(s->pixels + size_t(y) * size_t(s->pitch))[x] = kSheetBackground;
    return s;
}

int NoImage() {
    fprintf(stderr, "glentool gfx: cannot make the image\n");
    return 1;
}

int WritePng(const char* out) {
    if (!png_Write16(out, reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2,
                     gLockDesc.width, gLockDesc.height, false)) {
        fprintf(stderr, "glentool gfx: cannot write \"%s\"\n", out);
        return 1;
    }
    return 0;
}

// Labels are drawn straight from our font art, not through the pools, so
// that the bank shown may fill the pools alone.
int DrawLabel(surface_type* s, const std::vector<SpriteArt>& fonts, int x, int y, int number) {
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    for (const char* p = text; *p; ++p) {
        const SpriteArt& a = fonts[size_t(kLabelFont) * kGlyphsPerFont + size_t(*p - '0') + 52];
        for (int r = 0; r < a.height; ++r)
            for (int c = 0; c < a.width; ++c) {
                int px = x + a.xOffset + c, py = y + a.yOffset + r;
                uint16_t v = a.pixels[size_t(r) * size_t(a.width) + size_t(c)];
                if (v && px >= 0 && py >= 0 && px < s->width && py < s->height)
                    reinterpret_cast<uint16_t*>(s->pixels + size_t(py) * size_t(s->pitch))[px] = v;
            }
        x += a.width + a.xOffset;
    }
    return x;
}

// Cells of one page: as wide and tall as its widest and tallest frame.
struct SheetPage {
    int32_t first, count;
    int cellW, cellH, columns, rows;
};

SheetPage Measure(int32_t first, int32_t count) {
    SheetPage p{first, count, 40, 0, 1, 1};
    int frameH = 0;
    for (int32_t i = first; i < first + count; ++i) {
        const sprite_frame* h = draw2d_Frame(i);
        p.cellW = std::max(p.cellW, h->width + std::max<int>(h->xOffset, 0) + 6);
        frameH = std::max(frameH, h->height + std::max<int>(h->yOffset, 0));
    }
    p.cellH = frameH + 14 + 6;
    p.columns = std::max(1, std::min<int>(count, 1600 / p.cellW));
    p.rows = std::max(1, (count + p.columns - 1) / p.columns);
    return p;
}

// Pages of frames in order, each at most about 1600 x 2400 pixels (a
// frame wider or taller than that has a page of its own), so that a large
// bank gives sheets a person can open and read.
std::vector<SheetPage> Paginate(int32_t first, int32_t count) {
    std::vector<SheetPage> pages;
    int32_t start = first;
    for (int32_t i = first; i < first + count; ++i) {
        const SheetPage with = Measure(start, i - start + 1);
        if (i > start && (with.rows * with.cellH > 2400 || with.columns * with.cellW > 1600)) {
            pages.push_back(Measure(start, i - start));
            start = i;
        }
    }
    if (start < first + count) pages.push_back(Measure(start, first + count - start));
    return pages;
}

std::string PageName(const char* out, size_t page, size_t pages) {
    if (pages == 1) return out;
    std::string name = out;
    const size_t dot = name.rfind('.');
    char suffix[24];
    snprintf(suffix, sizeof suffix, "-%zu", page + 1);
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

int Sheet(const char* bank, const char* out, int32_t from, int32_t wanted) {
    std::vector<uint8_t> bytes;
    if (!(glentool_HostFileExists(bank) ? glentool_ReadHost(bank, &bytes) : ReadArchive(bank, &bytes))) {
        fprintf(stderr, "glentool gfx: no bank \"%s\" (neither a file nor in DAD.IO here)\n", bank);
        return 1;
    }
    kernel_Create();
    gPixelFormat = 1;
    draw2d_LoadSpriteBankBytes(bank, bytes.data(), bytes.size());
    const int32_t total = gResidentFrames;
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
    if (from < 0 || from >= total) {
        fprintf(stderr, "glentool gfx: the bank has frames 0 to %d\n", int(total) - 1);
        return 2;
    }
    const int32_t count = wanted > 0 ? std::min(wanted, total - from) : total - from;
    const std::vector<SpriteArt> fonts = spriteGen_FontBlock();
    const std::vector<SheetPage> pages = Paginate(from, count);
    for (size_t n = 0; n < pages.size(); ++n) {
        const SheetPage& p = pages[n];
        // Each side stays within the blits' 16-bit co-ordinates, and the
        // whole sheet within 64 M pixels.
        if (int64_t(p.rows) * p.cellH > 32000 || int64_t(p.columns) * p.cellW > 32000 ||
            int64_t(p.rows) * p.cellH * p.columns * p.cellW > kMaxSheetPixels) {
            fprintf(stderr, "glentool gfx: frame %d of \"%s\" is too large for a sheet\n", int(p.first), bank);
            return 1;
        }
        surface_type* s = StartImage(p.columns * p.cellW, p.rows * p.cellH);
        if (!s) return NoImage();
        for (int32_t k = 0; k < p.count; ++k) {
            const int32_t i = p.first + k;
            int x = (k % p.columns) * p.cellW + 3, y = (k / p.columns) * p.cellH + 3;
            DrawLabel(s, fonts, x, y - 2, i);
            draw2d_BlitSprite(s, int16_t(x), int16_t(y + 14), int16_t(i));
        }
        const std::string name = PageName(out, n, pages.size());
        if (WritePng(name.c_str())) return 1;
        if (pages.size() > 1) printf("%s: frames %d-%d\n", name.c_str(), int(p.first), int(p.first + p.count - 1));
    }
    return 0;
}

// UTF-8 sequences of the first 256 code points become single bytes; any
// other byte stands as it is (the text was 8-bit already).
std::string To8Bit(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if ((p[0] == 0xC2 || p[0] == 0xC3) && (p[1] & 0xC0) == 0x80) {
            out += char(((p[0] & 0x03) << 6) | (p[1] & 0x3F));
            ++p;
        } else if (p[0] == 0xCB && p[1] == 0x9C) {  // small tilde
            out += char(152);
            ++p;
        } else {
            out += char(*p);
        }
    }
    return out;
}

int Text(const char* fontText, const char* text, const char* out) {
    char* end = nullptr;
    long font = strtol(fontText, &end, 10);
    if (!*fontText || *end || font < 0 || font > 19) {
        fprintf(stderr, "glentool gfx: FONT is a number from 0 to 19\n");
        return 2;
    }
    LoadFonts();
    std::string line = To8Bit(text);
    int width = draw2d_TextWidth(line.c_str(), int16_t(font));
    int height = 0;
    for (int g = 1; g <= kGlyphsPerFont; ++g)
        if (const sprite_frame* h = draw2d_Frame(draw2d_GlyphFrame(int32_t(font), g)))
            height = std::max<int>(height, h->height + h->yOffset);
    if (width > 30000) {
        fprintf(stderr, "glentool gfx: the text is too long for one image\n");
        return 1;
    }
    surface_type* s = StartImage(width + 8, height + 8);
    if (!s) return NoImage();
    draw2d_DrawText(s, 4, 4, line.c_str(), int16_t(font), 0);
    return WritePng(out);
}

// "WxH" with each side 1 to its limit.
bool ParseSize(const char* text, int* width, int* height) {
    char x = 0, extra = 0;
    return sscanf(text, "%d%c%d%c", width, &x, height, &extra) == 3 && x == 'x' && *width >= 1 &&
           *width <= 4096 && *height >= 1 && *height <= 1536;
}

int Draw(int argc, char** argv) {
    bool is555 = false;
    int width = 800, height = 600, i = 0;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (strcmp(argv[i], "--555") == 0) {
            is555 = true;
        } else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (!ParseSize(argv[++i], &width, &height)) {
                fprintf(stderr, "glentool gfx draw: --size is WxH, 1 to 4096 by 1 to 1536\n");
                return 2;
            }
        } else {
            fprintf(stderr, "glentool gfx draw: unknown option \"%s\"\n", argv[i]);
            return 2;
        }
    }
    if (argc - i != 2) {
        fprintf(stderr, "usage: glentool gfx draw [--555] [--size WxH] SCRIPT OUT.png\n");
        return 2;
    }
    std::vector<uint8_t> script;
    if (!glentool_ReadHost(argv[i], &script)) {
        fprintf(stderr, "glentool gfx draw: cannot read \"%s\"\n", argv[i]);
        return 1;
    }
    kernel_Create();
    gPixelFormat = is555 ? 0 : 1;
    draw2d_InitFont();
    // A black image: the script draws on nothing else.
    if (display_StartHeadless(uint32_t(width), uint32_t(height)) != 1) return NoImage();
    draw2d_BeginFrame();
    int16_t screen;
    draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    std::string error;
    int bad = drawScript_Run(&gSurfaces[screen], reinterpret_cast<const char*>(script.data()), script.size(), &error);
    drawScript_Reset();
    if (bad) {
        fprintf(stderr, "glentool gfx draw: %s: line %d: %s\n", argv[i], bad, error.c_str());
        return 1;
    }
    if (!png_Write16(argv[i + 1], reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2,
                     gLockDesc.width, gLockDesc.height, is555)) {
        fprintf(stderr, "glentool gfx draw: cannot write \"%s\"\n", argv[i + 1]);
        return 1;
    }
    return 0;
}

// A PNG file as 8-bit RGBA rows; false when it cannot be read.
bool ReadPng(const char* path, std::vector<uint8_t>* rgba, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGBA;
    // A picture over 16,384 pixels a side is no screen shot: refused
    // rather than allocated.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

int Montage(int argc, char** argv) {
    // montage OUT.png [--columns N] [--half] IN.png...
    const char* out = argc >= 1 ? argv[0] : nullptr;
    long columns = 8;
    bool half = false;
    std::vector<const char*> inputs;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--columns") == 0 && i + 1 < argc) {
            char* end = nullptr;
            columns = strtol(argv[++i], &end, 10);
            if (*end || columns < 1 || columns > 64) out = nullptr;
        } else if (strcmp(argv[i], "--half") == 0) {
            half = true;
        } else {
            inputs.push_back(argv[i]);
        }
    }
    if (!out || inputs.empty()) {
        fprintf(stderr, "usage: glentool gfx montage OUT.png [--columns N] [--half] IN.png...\n");
        return 2;
    }
    struct Picture {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
    };
    std::vector<Picture> pictures(inputs.size());
    int cellW = 0, cellH = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!ReadPng(inputs[i], &pictures[i].rgba, &pictures[i].width, &pictures[i].height)) {
            fprintf(stderr, "glentool gfx montage: cannot read \"%s\" as a PNG\n", inputs[i]);
            return 1;
        }
        cellW = std::max(cellW, pictures[i].width);
        cellH = std::max(cellH, pictures[i].height);
    }
    const int step = half ? 2 : 1, gap = 4;
    cellW = (cellW + step - 1) / step;
    cellH = (cellH + step - 1) / step;
    const int cols = int(std::min<size_t>(size_t(columns), pictures.size()));
    const int rows = int((pictures.size() + size_t(cols) - 1) / size_t(cols));
    const int64_t w = int64_t(cols) * (cellW + gap) + gap, h = int64_t(rows) * (cellH + gap) + gap;
    if (w * h > kMaxSheetPixels) {
        fprintf(stderr, "glentool gfx montage: %lld x %lld pixels is too large; use --half or fewer columns\n",
                static_cast<long long>(w), static_cast<long long>(h));
        return 1;
    }
    // A dark slate ground between the cells.
    std::vector<uint8_t> sheet(size_t(w) * size_t(h) * 4);
    for (size_t p = 0; p < sheet.size(); p += 4) sheet[p] = 40, sheet[p + 1] = 42, sheet[p + 2] = 48, sheet[p + 3] = 255;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& pic = pictures[i];
        const int x0 = gap + int(i % size_t(cols)) * (cellW + gap), y0 = gap + int(i / size_t(cols)) * (cellH + gap);
        for (int y = 0; y * step < pic.height; ++y)
            for (int x = 0; x * step < pic.width; ++x) {
                // Halving averages each 2 x 2 block that lies inside the picture.
                int sum[4] = {}, n = 0;
                for (int dy = 0; dy < step; ++dy)
                    for (int dx = 0; dx < step; ++dx) {
                        const int sx = x * step + dx, sy = y * step + dy;
                        if (sx >= pic.width || sy >= pic.height) continue;
                        const uint8_t* q = &pic.rgba[(size_t(sy) * size_t(pic.width) + size_t(sx)) * 4];
                        for (int c = 0; c < 4; ++c) sum[c] += q[c];
                        ++n;
                    }
                uint8_t* d = &sheet[(size_t(y0 + y) * size_t(w) + size_t(x0 + x)) * 4];
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / n);
                d[3] = 255;
            }
    }
    if (!png_WriteRgba(out, sheet.data(), int(w), int(w), int(h))) {
        fprintf(stderr, "glentool gfx montage: cannot write \"%s\"\n", out);
        return 1;
    }
    printf("%s: %zu pictures, %d x %d cells, %lld x %lld\n", out, pictures.size(), cellW, cellH,
           static_cast<long long>(w), static_cast<long long>(h));
    return 0;
}

}  // namespace

int glentool_Gfx(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[0], "sheet") == 0) {
        // sheet BANK OUT.png [--from F] [--count N]
        long from = 0, count = 0;
        bool ok = true;
        for (int i = 3; i < argc; i += 2) {
            char* end = nullptr;
            const long v = i + 1 < argc ? strtol(argv[i + 1], &end, 10) : -1;
            if (i + 1 >= argc || !*argv[i + 1] || *end || v < 0 || v > 65535) ok = false;
            else if (strcmp(argv[i], "--from") == 0) from = v;
            else if (strcmp(argv[i], "--count") == 0) count = v;
            else ok = false;
        }
        if (ok) return Sheet(argv[1], argv[2], int32_t(from), int32_t(count));
    }
    if (argc == 4 && strcmp(argv[0], "text") == 0) return Text(argv[1], argv[2], argv[3]);
    if (argc >= 1 && strcmp(argv[0], "draw") == 0) return Draw(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "montage") == 0) return Montage(argc - 1, argv + 1);
    fprintf(stderr, "usage: glentool gfx sheet BANK OUT.png [--from F] [--count N]\n"
                    "       glentool gfx text FONT TEXT OUT.png\n"
                    "       glentool gfx draw [--555] [--size WxH] SCRIPT OUT.png\n"
                    "       glentool gfx montage OUT.png [--columns N] [--half] IN.png...\n");
    return 2;
}
