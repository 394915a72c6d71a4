// rle.h -- the run-length compressor.  One escape byte; every run of two or
// more equal bytes folds into a three-byte token.  The save slots keep their
// heap images in this form, and heap images are mostly runs of zeros.
//
// Compressed form, little-endian:
//   u32 total size of the form, these 8 header bytes included
//   u32 size of the uncompressed data
//   tokens: a byte b other than 0x80 stands for b; 0x80, 0 for one 0x80;
//           0x80, n, b (n 1..255) for n copies of b.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

constexpr uint8_t kRleEscape = 0x80;
constexpr uint32_t kRleHeaderSize = 8;

// The largest uncompressed size either side accepts, so a form that claims
// more than this is damaged, not big.  A heap image is not the heap byte for
// byte: each block's 8-byte header becomes a 12-byte tag and size, so a heap
// full of bare blocks makes an image half as big again as the heap.  The
// slack covers the image's header and pointer table.
constexpr uint32_t kRleMaxExpandedSize = kKernelHeapSize + kKernelHeapSize / 2 + (1u << 20);

// Room the compressed form of n bytes can need: every escape byte alone
// takes two.
constexpr uint64_t rle_WorstCaseSize(uint64_t n) { return kRleHeaderSize + 2 * n; }

// Writes the compressed form of n input bytes, header included, into the
// output (which has room for rle_WorstCaseSize(n)) and returns its total
// size.  More than kRleMaxExpandedSize bytes are refused with a warning and
// a result of 0, since no expander would take them back.
uint32_t rle_CompressBuffer(uint8_t* output, const uint8_t* input, uint32_t n);

// Checks the header of a compressed form of `length` bytes and answers the
// uncompressed size it declares; false, with the warning, when the header
// cannot belong to a sound form of that length.
bool rle_ReadHeader(const uint8_t* compressed, uint32_t length, uint32_t* expandedSize);

// Decodes a compressed form of `length` bytes into an output of `capacity`
// bytes and returns the number of bytes written, which is always the size
// its header declares.  A damaged form (bad header, a token that would read
// past the form or write past the declared size, or fewer bytes than
// declared) gets the warning and -1; nothing is written beyond the output.
int32_t rle_ExpandBuffer(uint8_t* output, uint32_t capacity, const uint8_t* compressed,
                         uint32_t length);

// Whether a compressed form of `length` bytes is sound: its header, every
// token whole, and exactly the declared number of bytes.  Answers as
// rle_ExpandBuffer would, with the same warnings, without the output.
bool rle_CheckForm(const uint8_t* compressed, uint32_t length);

// The compressed form built as the bytes come, piece by piece, so that what
// is compressed is never held whole: the form is byte for byte the one
// rle_CompressBuffer makes of all the pieces put together.
class rle_Encoder final : public CImageSink {
public:
    rle_Encoder() = default;
    ~rle_Encoder();
    rle_Encoder(const rle_Encoder&) = delete;
    rle_Encoder& operator=(const rle_Encoder&) = delete;
    // False, with the warning, once the pieces pass kRleMaxExpandedSize or
    // memory runs out; everything after is refused.
    bool Put(const void* bytes, size_t n) override;
    // Ends the form and answers its total size, header included; 0 after a
    // refused piece.  Form() is valid until the encoder goes.
    uint32_t Finish();
    const uint8_t* Form() const { return mForm; }

private:
    bool Reserve(uint64_t bytes);
    uint8_t* mForm = nullptr;
    uint64_t mUsed = kRleHeaderSize, mCapacity = 0, mInput = 0;
    // The run the last piece ended in: it may go on in the next one.
    uint64_t mRunLength = 0;
    uint8_t mRunByte = 0;
    bool mRefused = false, mFinished = false;
};

// The bytes of a compressed form given out as they are asked for, never
// expanded whole.  A form that runs out short of a request, or whose tokens
// are cut short, gets the warning and a failed Get; nothing is read outside
// the form nor written beyond the request.
class rle_Decoder final : public CImageSource {
public:
    // A header rle_ReadHeader would refuse makes the form damaged from the
    // start: nothing to get, no warning beyond the reader's own.
    rle_Decoder(const uint8_t* compressed, uint32_t length);
    bool Get(void* bytes, size_t n) override;
    // Whether a Get found the form damaged.
    bool Damaged() const { return mDamaged; }
    // Whether every declared byte was given and every token used: a form
    // read to its end was sound.
    bool AtEnd() const { return !mDamaged && mLeft == 0 && mRunLeft == 0 && mPos == mLength; }

private:
    bool Fail(const char* why);
    const uint8_t* mForm;
    uint32_t mLength, mPos = kRleHeaderSize;
    uint32_t mLeft = 0;  // the declared bytes not yet given
    uint32_t mRunLeft = 0;
    uint8_t mRunByte = 0;
    bool mDamaged = false;
};

// Whole files, named by program paths.  Each answers 1 on success and 0 on
// failure, after its warning in the trace log; the caller reports a failed
// save.  The output is written to a scratch file in its folder and renamed
// over the output path only when complete, so the two paths may name the
// same file and a failure never loses what was there.
int rle_CompressFile(const char* inputPath, const char* outputPath);
int rle_DecompressFile(const char* inputPath, const char* outputPath);
