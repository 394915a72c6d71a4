// rle.cpp -- the run-length compressor's buffer side.
#include "kernel/rle.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/trace.h"

static void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

static uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static void Damaged(const char* why) { trace_Warning("Compressed data is damaged: %s.", why); }

uint32_t rle_CompressBuffer(uint8_t* output, const uint8_t* input, uint32_t n) {
    if (n > kRleMaxExpandedSize) {
        trace_Warning("Too much data to compress: %u bytes.", n);
        return 0;
    }
    uint8_t* out = output + kRleHeaderSize;
    uint32_t i = 0;
    while (i < n) {
        uint8_t b = input[i];
        // A run is cut into pieces of at most 255; each piece of two or more
        // becomes a token, even a piece of exactly two.
        uint32_t end = i + 1;
        while (end < n && end - i < 255 && input[end] == b) ++end;
        uint32_t k = end - i;
        if (k >= 2) {
            out[0] = kRleEscape;
            out[1] = uint8_t(k);
            out[2] = b;
            out += 3;
        } else if (b == kRleEscape) {
            out[0] = kRleEscape;
            out[1] = 0;
            out += 2;
        } else {
            *out++ = b;
        }
        i = end;
    }
    uint32_t total = uint32_t(out - output);
    PutU32(output, total);
    PutU32(output + 4, n);
    return total;
}

bool rle_ReadHeader(const uint8_t* compressed, uint32_t length, uint32_t* expandedSize) {
    if (length < kRleHeaderSize) {
        Damaged("shorter than its header");
        return false;
    }
    uint32_t total = GetU32(compressed);
    uint32_t size = GetU32(compressed + 4);
    if (total != length) {
        Damaged("its size field does not match its length");
        return false;
    }
    if (size > kRleMaxExpandedSize) {
        Damaged("it claims more data than a heap image holds");
        return false;
    }
    *expandedSize = size;
    return true;
}

// Expansion is what loading a save slot waits for, so it works in vectors
// where the machine has them.  A vector is stored whole whenever the output
// has room for one before its declared end, and only the bytes the token
// stands for are counted: the rest are written over by the tokens after it.
// Nothing is ever written past the declared size, whatever the form says.
int32_t rle_ExpandBuffer(uint8_t* output, uint32_t capacity, const uint8_t* compressed,
                         uint32_t length) {
    uint32_t size = 0;
    if (!rle_ReadHeader(compressed, length, &size)) return -1;
    if (size > capacity) {
        Damaged("it does not fit the buffer given for it");
        return -1;
    }
#if defined(__SSE2__)
    const __m128i escapes = _mm_set1_epi8(static_cast<char>(kRleEscape));
#endif
    uint32_t pos = kRleHeaderSize;
    uint32_t out = 0;
    while (pos < length) {
        if (compressed[pos] != kRleEscape) {
#if defined(__SSE2__)
            // Up to sixteen literals at once, ending before the first escape.
            if (length - pos >= 16 && size - out >= 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(compressed + pos));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(output + out), v);
                unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escapes)));
                uint32_t n = found ? uint32_t(__builtin_ctz(found)) : 16;
                pos += n;
                out += n;
                continue;
            }
#endif
            // Literals come in stretches; copy each stretch at once.
            const void* escape = memchr(compressed + pos, kRleEscape, length - pos);
            uint32_t stop = escape ? uint32_t(static_cast<const uint8_t*>(escape) - compressed)
                                   : length;
            uint32_t n = stop - pos;
            if (n > size - out) {
                Damaged("it holds more data than its header says");
                return -1;
            }
            memcpy(output + out, compressed + pos, n);
            out += n;
            pos = stop;
            continue;
        }
        if (length - pos < 2) {
            Damaged("its last token is cut short");
            return -1;
        }
        uint32_t n = compressed[pos + 1];
        if (n == 0) {
            if (out >= size) {
                Damaged("it holds more data than its header says");
                return -1;
            }
            output[out++] = kRleEscape;
            pos += 2;
            continue;
        }
        if (length - pos < 3) {
            Damaged("its last token is cut short");
            return -1;
        }
        uint8_t b = compressed[pos + 2];
        pos += 3;
        // A long run comes as pieces of 255: fill the whole run at once.
        while (n <= size - out && length - pos >= 3 && compressed[pos] == kRleEscape &&
               compressed[pos + 1] != 0 && compressed[pos + 2] == b) {
            n += compressed[pos + 1];
            pos += 3;
        }
        if (n > size - out) {
            Damaged("it holds more data than its header says");
            return -1;
        }
#if defined(__SSE2__)
        if (n <= 16 && size - out >= 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output + out), _mm_set1_epi8(static_cast<char>(b)));
            out += n;
            continue;
        }
#endif
        memset(output + out, b, n);
        out += n;
    }
    if (out != size) {
        Damaged("it holds less data than its header says");
        return -1;
    }
    return int32_t(out);
}
