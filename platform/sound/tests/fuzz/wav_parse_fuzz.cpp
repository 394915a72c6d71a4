// Fuzz target for the sound object's WAV chunk walk: any bytes as a file.
// A file that parses must hand back samples inside the bytes, in whole
// blocks of a format the mixer takes.
#include <cstdint>
#include <cstdlib>

#include "platform/host/audio.h"
#include "platform/sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundWaveFormat format;
    const uint8_t* samples = nullptr;
    uint32_t bytes = 0;
    if (size > 0xFFFFFFFFu) return 0;
    if (!TSound::ParseWav(data, static_cast<uint32_t>(size), &format, &samples, &bytes)) return 0;
    if (!hostAudio_FormatUsable({format.rate, format.channels, format.bits, format.blockAlign})) abort();
    if (samples < data || samples + bytes > data + size || bytes % format.blockAlign != 0) abort();
    return 0;
}
