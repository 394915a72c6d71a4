// rle.cpp -- the run-length compressor's buffer side.
#include "kernel/rle.h"

#include <cstdlib>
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

// A run of k copies of b: pieces of 255 while it lasts, then the rest, a
// token from two bytes on, else the byte alone (the escape as its pair).
static uint8_t* PutRun(uint8_t* out, uint8_t b, uint64_t k) {
    for (; k >= 255; k -= 255) {
        out[0] = kRleEscape;
        out[1] = 255;
        out[2] = b;
        out += 3;
    }
    if (k >= 2) {
        out[0] = kRleEscape;
        out[1] = uint8_t(k);
        out[2] = b;
        out += 3;
    } else if (k == 1 && b == kRleEscape) {
        out[0] = kRleEscape;
        out[1] = 0;
        out += 2;
    } else if (k == 1) {
        *out++ = b;
    }
    return out;
}

// Compresses n bytes after the run the bytes before them ended in (a zero
// length for none), leaving the run these end in for the next bytes or the
// end: every run is whole before it is cut into tokens, so pieces make the
// form of the whole.  Heap images are long runs of zeros between stretches
// of bytes that differ from their neighbours; both are found sixteen bytes
// at a time.  The output has room for twice the bytes not yet written.
static uint8_t* Encode(uint8_t* out, const uint8_t* in, size_t n, uint8_t* carriedByte, uint64_t* carriedLength) {
    // Held apart from the output while the bytes are compressed: a store
    // of an output byte may otherwise stand for a store into either.
    uint8_t runByteHeld = *carriedByte;
    uint64_t runLengthHeld = *carriedLength;
    uint8_t* const runByte = &runByteHeld;
    uint64_t* const runLength = &runLengthHeld;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i escapes = _mm_set1_epi8(static_cast<char>(kRleEscape));
#endif
    while (i < n) {
        if (*runLength) {
            const uint8_t b = *runByte;
            size_t j = i;
#if defined(__SSE2__)
            const __m128i same = _mm_set1_epi8(static_cast<char>(b));
            bool ended = false;
            while (n - j >= 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
                unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, same))) & 0xFFFFu;
                if (differ) {
                    j += unsigned(__builtin_ctz(differ));
                    ended = true;
                    break;
                }
                j += 16;
            }
            if (!ended)
#endif
                while (j < n && in[j] == b) ++j;
            *runLength += j - i;
            i = j;
            if (i == n) break;
            out = PutRun(out, b, *runLength);
            *runLength = 0;
        }
        // Literals: bytes unlike the next one, other than the escape.  The
        // last byte waits: the next piece may go on with it.
        // Sixteen bytes are stored whole and only those before the stop
        // counted: the output has room for twice what is left of the input.
        size_t j = i;
#if defined(__SSE2__)
        bool stopped = false;
        while (n - j >= 17) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
            __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j + 1));
            unsigned stop = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, after), _mm_cmpeq_epi8(v, escapes))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            if (stop) {
                const unsigned k = unsigned(__builtin_ctz(stop));
                j += k;
                out += k;
                stopped = true;
                break;
            }
            j += 16;
            out += 16;
        }
        if (!stopped)
#endif
            while (j + 1 < n && in[j] != in[j + 1] && in[j] != kRleEscape) *out++ = in[j++];
        *runByte = in[j];
        *runLength = 1;
        i = j + 1;
    }
    *carriedByte = runByteHeld;
    *carriedLength = runLengthHeld;
    return out;
}

uint32_t rle_CompressBuffer(uint8_t* output, const uint8_t* input, uint32_t n) {
    if (n > kRleMaxExpandedSize) {
        trace_Warning("Too much data to compress: %u bytes.", n);
        return 0;
    }
    uint8_t runByte = 0;
    uint64_t runLength = 0;
    uint8_t* out = Encode(output + kRleHeaderSize, input, n, &runByte, &runLength);
    out = PutRun(out, runByte, runLength);
    uint32_t total = uint32_t(out - output);
    PutU32(output, total);
    PutU32(output + 4, n);
    return total;
}

rle_Encoder::~rle_Encoder() { std::free(mForm); }

// The most a run of k bytes and what extends it within a piece can need
// beyond two bytes for each byte of the piece.
static uint64_t RunRoom(uint64_t k) { return 3 * (k / 255 + 2); }

bool rle_Encoder::Reserve(uint64_t bytes) {
    if (bytes <= mCapacity) return true;
    uint64_t capacity = mCapacity * 2 > bytes ? mCapacity * 2 : bytes;
    if (capacity < (uint64_t(1) << 20)) capacity = uint64_t(1) << 20;
    void* grown = std::realloc(mForm, size_t(capacity));
    if (!grown) {
        trace_Warning("Too much data to compress: no memory for %llu bytes.",
                      static_cast<unsigned long long>(capacity));
        return false;
    }
    mForm = static_cast<uint8_t*>(grown);
    mCapacity = capacity;
    return true;
}

bool rle_Encoder::Put(const void* bytes, size_t n) {
    if (mRefused || mFinished) return false;
    if (n > kRleMaxExpandedSize - mInput) {
        trace_Warning("Too much data to compress: %llu bytes.", static_cast<unsigned long long>(mInput + n));
        mRefused = true;
        return false;
    }
    // Room for the run carried in, cut into tokens, and twice the piece.
    if (!Reserve(mUsed + RunRoom(mRunLength) + 2 * uint64_t(n))) {
        mRefused = true;
        return false;
    }
    mInput += n;
    uint8_t* out = Encode(mForm + mUsed, static_cast<const uint8_t*>(bytes), n, &mRunByte, &mRunLength);
    mUsed = uint64_t(out - mForm);
    return true;
}

uint32_t rle_Encoder::Finish() {
    if (mRefused || !Reserve(mUsed + RunRoom(mRunLength))) return 0;
    if (!mFinished) {
        mUsed = uint64_t(PutRun(mForm + mUsed, mRunByte, mRunLength) - mForm);
        mRunLength = 0;
        PutU32(mForm, uint32_t(mUsed));
        PutU32(mForm + 4, uint32_t(mInput));
        mFinished = true;
    }
    return uint32_t(mUsed);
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

// The whole form expanded at once: the expansion as the bytes are asked
// for, in one request of the declared size, and a form that goes on past
// it refused.  Nothing is ever written past the declared size, whatever the
// form says.
int32_t rle_ExpandBuffer(uint8_t* output, uint32_t capacity, const uint8_t* compressed,
                         uint32_t length) {
    uint32_t size = 0;
    if (!rle_ReadHeader(compressed, length, &size)) return -1;
    if (size > capacity) {
        Damaged("it does not fit the buffer given for it");
        return -1;
    }
    rle_Decoder decoder(compressed, length);
    if (!decoder.Get(output, size)) return -1;
    if (!decoder.AtEnd()) {
        Damaged("it holds more data than its header says");
        return -1;
    }
    return int32_t(size);
}

// The first escape from pos on, or the length: literal stretches are short
// between the tokens, too short for a call to pay.
static uint32_t FindEscape(const uint8_t* form, uint32_t pos, uint32_t length) {
#if defined(__SSE2__)
    const __m128i escapes = _mm_set1_epi8(static_cast<char>(kRleEscape));
    while (length - pos >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(form + pos));
        unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escapes)));
        if (found) return pos + unsigned(__builtin_ctz(found));
        pos += 16;
    }
#endif
    while (pos < length && form[pos] != kRleEscape) ++pos;
    return pos;
}

bool rle_CheckForm(const uint8_t* compressed, uint32_t length) {
    uint32_t size = 0;
    if (!rle_ReadHeader(compressed, length, &size)) return false;
    uint64_t out = 0;
    uint32_t pos = kRleHeaderSize;
    while (pos < length) {
        if (compressed[pos] != kRleEscape) {
            uint32_t stop = FindEscape(compressed, pos, length);
            out += stop - pos;
            pos = stop;
        } else if (length - pos < 2 || (compressed[pos + 1] != 0 && length - pos < 3)) {
            Damaged("its last token is cut short");
            return false;
        } else if (compressed[pos + 1] == 0) {
            out += 1;
            pos += 2;
        } else {
            out += compressed[pos + 1];
            pos += 3;
        }
        if (out > size) {
            Damaged("it holds more data than its header says");
            return false;
        }
    }
    if (out != size) {
        Damaged("it holds less data than its header says");
        return false;
    }
    return true;
}

rle_Decoder::rle_Decoder(const uint8_t* compressed, uint32_t length) : mForm(compressed), mLength(length) {
    if (length >= kRleHeaderSize && GetU32(compressed) == length && GetU32(compressed + 4) <= kRleMaxExpandedSize)
        mLeft = GetU32(compressed + 4);
    else
        mDamaged = true;
}

bool rle_Decoder::Fail(const char* why) {
    ::Damaged(why);
    mDamaged = true;
    return false;
}

bool rle_Decoder::Get(void* bytes, size_t n) {
    if (mDamaged) return false;
    if (n > mLeft) return Fail("it holds less data than its header says");
    // The decoder's state is held apart from the output while the bytes
    // are given: a store of an output byte may otherwise stand for a store
    // into it.  Where the request has room for a whole vector after the
    // bytes a token gives, the vector is stored whole, as the expander does.
    uint8_t* out = static_cast<uint8_t*>(bytes);
    uint8_t* const end = out + n;
    const uint8_t* const form = mForm;
    const uint32_t length = mLength;
    uint32_t pos = mPos, runLeft = mRunLeft;
    uint8_t runByte = mRunByte;
    const char* damage = nullptr;
#if defined(__SSE2__)
    const __m128i escapes = _mm_set1_epi8(static_cast<char>(kRleEscape));
#endif
    while (out < end) {
        const size_t want = size_t(end - out);
        if (runLeft) {
            const uint32_t k = want < runLeft ? uint32_t(want) : runLeft;
#if defined(__SSE2__)
            if (k <= 16 && want >= 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_set1_epi8(static_cast<char>(runByte)));
            else
#endif
                memset(out, runByte, k);
            out += k;
            runLeft -= k;
            continue;
        }
        if (pos >= length) {
            damage = "it holds less data than its header says";
            break;
        }
        if (form[pos] != kRleEscape) {
#if defined(__SSE2__)
            if (length - pos >= 16 && want >= 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(form + pos));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
                unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escapes)));
                const uint32_t k = found ? uint32_t(__builtin_ctz(found)) : 16;
                out += k;
                pos += k;
                continue;
            }
#endif
            uint32_t room = length - pos;
            if (want < room) room = uint32_t(want);
            const uint32_t k = FindEscape(form, pos, pos + room) - pos;
            memcpy(out, form + pos, k);
            out += k;
            pos += k;
            continue;
        }
        if (length - pos < 2 || (form[pos + 1] != 0 && length - pos < 3)) {
            damage = "its last token is cut short";
            break;
        }
        if (form[pos + 1] == 0) {
            *out++ = kRleEscape;
            pos += 2;
        } else {
            // A long run comes as pieces of 255: as much of it at once as
            // the request takes.
            runByte = form[pos + 2];
            runLeft = form[pos + 1];
            pos += 3;
            while (runLeft < want && length - pos >= 3 && form[pos] == kRleEscape && form[pos + 1] != 0 &&
                   form[pos + 2] == runByte) {
                runLeft += form[pos + 1];
                pos += 3;
            }
        }
    }
    mPos = pos;
    mRunLeft = runLeft;
    mRunByte = runByte;
    if (damage) return Fail(damage);
    mLeft -= uint32_t(n);
    return true;
}
