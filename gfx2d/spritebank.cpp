// spritebank.cpp -- reading bank files into the header and pixel pools.
#include "gfx2d/spritebank.h"

#include <cstdio>
#include <cstring>

#include "platform/display/display.h"
#include "gfx2d/pix16.h"
#include "gfx2d/spritebank_source.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/kernel_block_size.h"
#include "kernel/trace.h"

sprite_frame* gFrameHeaders = nullptr;
uint8_t* gFramePixels = nullptr;
int16_t gResidentFrames = 0;
uint32_t gResidentPixelBytes = 0;
int16_t gAppendedFrames = 0;
uint32_t gAppendedPixelBytes = 0;
const sprite_frame* gCurrentFrame = nullptr;

namespace {

int32_t sLastBadFrame = -1;

[[noreturn]] void BadBank(const char* name, const char* why) {
    char text[kTraceTextSize];
    snprintf(text, sizeof text, "Sprite bank \"%s\" is damaged: %s", name, why);
    err_FatalError(text);
}

bool ReadU16(BankSource& src, uint16_t* v) {
    uint8_t b[2];
    if (!src.Read(b, 2)) return false;
    *v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool ReadU32(BankSource& src, uint32_t* v) {
    uint8_t b[4];
    if (!src.Read(b, 4)) return false;
    *v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

int16_t I16(const uint8_t* b) { return int16_t(uint16_t(b[0] | (b[1] << 8))); }

// Reads one bank to header slot firstFrame and pixel byte firstByte of the
// pools.  Every count is checked against the file and the pools before a
// byte is stored; returns N and P.
void ReadBank(BankSource& src, int32_t firstFrame, uint32_t firstByte, int32_t* frames,
              uint32_t* pixelBytes) {
    const char* name = src.Name();
    uint16_t n;
    if (!ReadU16(src, &n)) BadBank(name, "no frame count");
    if (firstFrame + int32_t(n) > kMaxFrames) {
        char why[128];
        snprintf(why, sizeof why, "%u frames do not fit behind %d loaded (at most %d)", unsigned(n),
                 int(firstFrame), int(kMaxFrames));
        BadBank(name, why);
    }
    if (src.Remaining() < size_t(n) * 12 + 4) BadBank(name, "the frame headers are cut short");

    sprite_frame* headers = gFrameHeaders + firstFrame;
    uint64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t b[12];
        if (!src.Read(b, 12)) BadBank(name, "the frame headers are cut short");
        sprite_frame h;
        h.width = I16(b);
        h.height = I16(b + 2);
        h.xOffset = I16(b + 4);
        h.yOffset = I16(b + 6);
        if (h.width < 0 || h.height < 0) {
            char why[64];
            snprintf(why, sizeof why, "frame %d has a negative size", int(i));
            BadBank(name, why);
        }
        h.framePixels = uint32_t(firstByte + sum);
        sum += uint64_t{2} * uint64_t(h.width) * uint64_t(h.height);
        if (sum > kPixelPoolBytes) BadBank(name, "its frames are larger than the pixel pool");
        headers[i] = h;
    }
    uint32_t p;
    if (!ReadU32(src, &p)) BadBank(name, "no pixel byte count");
    if (uint64_t(p) != sum) BadBank(name, "the pixel byte count does not match the frames");
    if (uint64_t(firstByte) + p > kPixelPoolBytes) BadBank(name, "its pixels do not fit in the pixel pool");
    if (src.Remaining() < p) BadBank(name, "the pixels are cut short");
    uint8_t* pixels = gFramePixels + firstByte;
    if (!src.Read(pixels, p)) BadBank(name, "the pixels are cut short");
    // Converted once, here, never while drawing.
    if (display_Is555()) pix16_Convert565To555(pixels, p);
    *frames = n;
    *pixelBytes = p;
}

// A pool is pinned: the blits and the fonts hold its address from frame to
// frame, so compaction must not move it.
void* AllocPool(uint32_t bytes) {
    void* pool = kernel_Alloc(bytes);
    gKernel->Pin(pool);
    return pool;
}

// A new resident bank takes new pools; the old ones went with the heap of
// the previous game state.  The pixel pool comes first: the header pool is
// small enough to be carved from a hole anywhere, and pinned high in a
// loaded heap it would leave the pixels only the room above it, however
// much compaction could win below.
void AllocPools() {
    gFramePixels = static_cast<uint8_t*>(AllocPool(kPixelPoolBytes));
    gFrameHeaders = static_cast<sprite_frame*>(AllocPool(kHeaderPoolBytes));
}

void ForgetFrames() {
    gResidentFrames = 0;
    gResidentPixelBytes = 0;
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
}

// The pools a heap image restored are taken back when both are blocks of
// the pools' sizes, and pinned again: the image keeps no pins.
void LoadResident(BankSource& src, bool keepPools = false) {
    if (keepPools && kernel_PlainBlockBytes(*gKernel, gFrameHeaders) >= kHeaderPoolBytes &&
        kernel_PlainBlockBytes(*gKernel, gFramePixels) >= kPixelPoolBytes) {
        gKernel->Pin(gFrameHeaders);
        gKernel->Pin(gFramePixels);
    } else {
        AllocPools();
    }
    // Frames appended to the old pools are gone with them; counting them
    // behind the new resident bank would number headers past the header
    // pool's end.
    ForgetFrames();
    int32_t n;
    uint32_t p;
    ReadBank(src, 0, 0, &n, &p);
    gResidentFrames = int16_t(n);
    gResidentPixelBytes = p;
}

int32_t Append(BankSource& src) {
    if (!gFrameHeaders || !gFramePixels) BadBank(src.Name(), "no resident bank is loaded");
    int32_t n;
    uint32_t p;
    ReadBank(src, gResidentFrames + gAppendedFrames, gResidentPixelBytes + gAppendedPixelBytes, &n, &p);
    gAppendedFrames = int16_t(gAppendedFrames + n);
    gAppendedPixelBytes += p;
    return n;
}

}  // namespace

void draw2d_LoadSpriteBank(const char* path) {
    ArchiveBankSource src(path);
    LoadResident(src);
}

void draw2d_ReloadSpriteBank(const char* path) {
    ArchiveBankSource src(path);
    LoadResident(src, true);
}

void draw2d_ReserveSpriteBank() {
    AllocPools();
    ForgetFrames();
}

int32_t draw2d_AppendSpriteBank(const char* path) {
    ArchiveBankSource src(path);
    return Append(src);
}

int32_t draw2d_ReplaceAppendedBanks(const char* path) {
    gAppendedFrames = 0;
    gAppendedPixelBytes = 0;
    return draw2d_AppendSpriteBank(path);
}

void draw2d_DropLastFrame() {
    // With nothing appended there is nothing of the screens' to forget; the
    // resident bank stays whole.
    if (gAppendedFrames <= 0 || !gFrameHeaders) return;
    const sprite_frame& h = gFrameHeaders[gResidentFrames + gAppendedFrames - 1];
    gAppendedFrames = int16_t(gAppendedFrames - 1);
    gAppendedPixelBytes -= 2u * uint32_t(h.width) * uint32_t(h.height);
}

int32_t draw2d_ReplaceLastFrame(const char* path) {
    draw2d_DropLastFrame();
    return draw2d_AppendSpriteBank(path);
}

void draw2d_FreeSpriteBanks() {
    kernel_Free(gFrameHeaders);
    kernel_Free(gFramePixels);
    gFrameHeaders = nullptr;
    gFramePixels = nullptr;
    ForgetFrames();
    gCurrentFrame = nullptr;
}

void draw2d_LoadSpriteBankBytes(const char* name, const uint8_t* data, size_t size) {
    MemoryBankSource src(name, data, size);
    LoadResident(src);
}

int32_t draw2d_AppendSpriteBankBytes(const char* name, const uint8_t* data, size_t size) {
    MemoryBankSource src(name, data, size);
    return Append(src);
}

int32_t draw2d_FrameCount() {
    if (!gFrameHeaders) return 0;
    return int32_t(gResidentFrames) + int32_t(gAppendedFrames);
}

const sprite_frame* draw2d_Frame(int32_t frame) {
    if (frame >= 0 && frame < draw2d_FrameCount()) return &gFrameHeaders[frame];
    // Warned once per number: a screen asks again every frame.
    if (frame != sLastBadFrame) {
        sLastBadFrame = frame;
        trace_Warning("Sprite frame %d is not loaded (%d frames)", int(frame), int(draw2d_FrameCount()));
    }
    return nullptr;
}
