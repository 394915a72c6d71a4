// cd_wav.cpp -- WAV tracks read with every size checked against the file.
#include "platform/cdmusic/cd_wav.h"

#include <cstdio>
#include <cstring>

#include "kernel/numeric.h"
#include "kernel/path.h"

namespace {

// Turns WAV bytes into mono 16-bit samples, and such samples back into WAV bytes. cdWav_Load reads
// the whole file into memory and passes it to cdWav_Parse, which walks the chunks in order, keeps
// the format and converts the first data chunk after it. On failure the result is left empty and
// why names the reason. Numbers are put together byte by byte, low byte first, so the host's byte
// order and alignment do not matter.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void Put16(std::string* s, uint16_t v) {
    s->push_back(static_cast<char>(v & 0xFFu));
    s->push_back(static_cast<char>(v >> 8));
}

}  // namespace

uint32_t CdWav::LengthMs() const {
    if (rate == 0) return 0;
    // Multiplied in 64 bits: in 32 the product would overflow past 4,294,967 samples, about 97
    // seconds at 44,100 Hz.
    return static_cast<uint32_t>(uint64_t(samples.size()) * 1000u / rate);
}

bool cdWav_Parse(const uint8_t* bytes, size_t size, CdWav* wav, const char** why) {
    *wav = CdWav{};
    if (size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) {
        *why = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, align = 0;
    uint32_t rate = 0;
    size_t at = 12;
    // at never passes size, because a step larger than the room left ends the walk, so this
    // subtraction cannot wrap. Fewer than 8 bytes cannot hold a chunk header.
    while (size - at >= 8) {
        const uint8_t* chunk = bytes + at;
        const size_t length = U32(chunk + 4);
        const size_t body = at + 8;
        const size_t room = size - body;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > room) {
                *why = "format chunk too short or past the end of the file";
                return false;
            }
            if (U16(chunk + 8) != 1) {
                *why = "not PCM";
                return false;
            }
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            align = U16(chunk + 20);
            bits = U16(chunk + 22);
            // The block size must agree with the rest: 2 channels of 16 bits need 4. This also
            // keeps align from being 0, which the data chunk's size is divided by.
            if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
                align != channels * bits / 8 || rate < 1000 || rate > 192000) {
                *why = "PCM of a kind not played (1 or 2 channels, 8 or 16 bits, 1,000-192,000 Hz)";
                return false;
            }
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                *why = "data before the format chunk";
                return false;
            }
            // A data chunk longer than the file is cut to the file, in whole
            // blocks.
            const size_t blocks = (length < room ? length : room) / align;
            const uint8_t* p = bytes + body;
            wav->rate = rate;
            wav->samples.resize(blocks);
            for (size_t i = 0; i < blocks; ++i) {
                int32_t v = 0;
                for (uint16_t c = 0; c < channels; ++c) {
                    const uint8_t* s = p + i * align + size_t(c) * (bits / 8u);
                    // 8-bit samples are unsigned around 128 and are brought to the 16-bit range: 0
                    // becomes -32768, 128 becomes 0 and 255 becomes 32512.
                    v += bits == 16 ? int32_t(static_cast<int16_t>(U16(s))) : (int32_t(s[0]) - 128) * 256;
                }
                // Stereo is averaged to mono, so 1000 and 3000 give 2000; an average of 16-bit
                // values still fits 16 bits.
                wav->samples[i] = num_Narrow<int16_t>(v / channels);
            }
            return true;
        }
        // Chunks are padded to an even length.
        const size_t step = length + (length & 1u);
        if (step > room) break;
        at = body + step;
    }
    *why = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool cdWav_Load(const char* programPath, CdWav* wav, const char** why) {
    *wav = CdWav{};
    FILE* f = fopen(path_ToHost(programPath).c_str(), "rb");
    if (!f) {
        *why = "cannot open the file";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return cdWav_Parse(bytes.data(), bytes.size(), wav, why);
}

std::string cdWav_Write(const int16_t* samples, size_t count, uint32_t rate) {
    std::string s;
    const uint32_t dataBytes = static_cast<uint32_t>(count * 2);
    s += "RIFF";
    // The 36 covers what follows this field besides the samples: 4 bytes of "WAVE", 24 of format
    // chunk and 8 of data header.
    Put32(&s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(&s, 16);
    Put16(&s, 1);  // PCM
    Put16(&s, 1);  // mono
    Put32(&s, rate);
    Put32(&s, rate * 2);
    Put16(&s, 2);
    Put16(&s, 16);
    s += "data";
    Put32(&s, dataBytes);
    for (size_t i = 0; i < count; ++i) Put16(&s, static_cast<uint16_t>(samples[i]));
    return s;
}
