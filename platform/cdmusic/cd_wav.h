// cd_wav.h -- the disc's tracks as WAV files: a checked reader (PCM, 8 or
// 16 bits, mono or stereo, taken down to 16-bit mono) and the writer the
// data builder makes them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CdWav {
    uint32_t rate = 0;
    std::vector<int16_t> samples;  // mono
    // Length in milliseconds, rounded down.
    uint32_t LengthMs() const;
};

// False with a reason when the bytes are no usable WAV: the chunk walk
// stays inside the bytes, the data chunk is clipped to them in whole
// blocks, and only PCM of 1 or 2 channels, 8 or 16 bits and 1,000 to
// 192,000 Hz is taken.
bool cdWav_Parse(const uint8_t* bytes, size_t size, CdWav* wav, const char** why);
// Reads a file of the data folder (a program path).
bool cdWav_Load(const char* programPath, CdWav* wav, const char** why);
// 16-bit mono PCM.
std::string cdWav_Write(const int16_t* samples, size_t count, uint32_t rate);
