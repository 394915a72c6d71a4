// cmd_sound.cpp -- glentool sound: a WAV file as the sound object reads it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sound/sound.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

int SoundInfo(const char* path) {
    std::vector<uint8_t> bytes;
    if (!glentool_ReadHost(path, &bytes)) {
        fprintf(stderr, "glentool sound: cannot read %s\n", path);
        return 1;
    }
    SoundWaveFormat f;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (bytes.size() > 0xFFFFFFFFu ||
        !TSound::ParseWav(bytes.data(), static_cast<uint32_t>(bytes.size()), &f, &data, &size)) {
        printf("%s: not usable: the sound object plays RIFF WAVE files of PCM, 1 or 2 channels, 8 or 16 bits, "
               "1,000 to 192,000 Hz, with a format chunk of 14 bytes or more and a data chunk\n",
               path);
        return 1;
    }
    const uint32_t frames = size / f.blockAlign;
    printf("%s: PCM %u channel%s %u Hz %u bits, block %u, %u data bytes at %zu, %u frames, %u ms\n", path,
           unsigned(f.channels), f.channels == 1 ? "" : "s", f.rate, unsigned(f.bits), unsigned(f.blockAlign), size,
           size_t(data - bytes.data()), frames, unsigned(uint64_t(frames) * 1000u / f.rate));
    return 0;
}

}  // namespace

int glentool_Sound(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "info") == 0) return SoundInfo(argv[1]);
    fprintf(stderr, "glentool sound: info FILE\n");
    return 2;
}
