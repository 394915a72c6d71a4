// spritebank.h -- sprite banks: files of 16-bit pictures read into two pools,
// one resident bank with further banks appended behind it, every frame
// addressed by one number across them.
#pragma once

#include <cstddef>
#include <cstdint>

// One frame header, 12 bytes as in the file.  framePixels is the byte offset
// of the frame's first pixel in the pixel pool (an offset, not an address,
// so that it stays true wherever the pool lies).
struct sprite_frame {
    int16_t width;
    int16_t height;
    int16_t xOffset;
    int16_t yOffset;
    uint32_t framePixels;
};
static_assert(sizeof(sprite_frame) == 12, "frame headers are 12 bytes");

constexpr int32_t kHeaderPoolBytes = 40000;
constexpr int32_t kMaxFrames = kHeaderPoolBytes / 12;  // 3,333
constexpr uint32_t kPixelPoolBytes = 6000000;

extern sprite_frame* gFrameHeaders;
extern uint8_t* gFramePixels;
extern int16_t gResidentFrames;
extern uint32_t gResidentPixelBytes;
extern int16_t gAppendedFrames;
extern uint32_t gAppendedPixelBytes;
extern const sprite_frame* gCurrentFrame;

// Bank files from the archive.  A bank that does not fit the pools or whose
// headers disagree with its pixels is a fatal error.
void draw2d_LoadSpriteBank(const char* path);
// The same into the pools a strategic heap image brought back (registered
// with it), so that a loaded game does not leave them behind as dead blocks;
// new pools when the image brought none.
void draw2d_ReloadSpriteBank(const char* path);
// The pools alone, with no frames: the room a resident bank takes, held by
// a campaign that draws nothing (the day runner) so that its heap is laid
// out as a game's and its saves find the pools when loaded.
void draw2d_ReserveSpriteBank();
int32_t draw2d_AppendSpriteBank(const char* path);
int32_t draw2d_ReplaceAppendedBanks(const char* path);
void draw2d_DropLastFrame();
int32_t draw2d_ReplaceLastFrame(const char* path);
void draw2d_FreeSpriteBanks();

// The same from a bank's bytes in memory; name is for the messages.
void draw2d_LoadSpriteBankBytes(const char* name, const uint8_t* data, size_t size);
int32_t draw2d_AppendSpriteBankBytes(const char* name, const uint8_t* data, size_t size);

// Frames loaded now (resident and appended).
int32_t draw2d_FrameCount();
// The header of a loaded frame, or null (with a warning in the trace log)
// for a number outside the loaded frames.
const sprite_frame* draw2d_Frame(int32_t frame);
// A frame's first pixel.
inline const uint16_t* draw2d_FramePixels(const sprite_frame* h) {
    return reinterpret_cast<const uint16_t*>(gFramePixels + h->framePixels);
}
