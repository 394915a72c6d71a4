// cmd_sound.cpp -- glentool sound: a WAV file as the sound object reads it,
// the sample banks as the data folder's archive holds them, and a mix of
// bank slots played at given times, as the null output hears it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/host/audio.h"
#include "platform/sound/battle_sound.h"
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
    // The parser takes a 32-bit length. The size is tested before the cast, since a larger file
    // would wrap round to a small length.
    if (bytes.size() > 0xFFFFFFFFu ||
        !TSound::ParseWav(bytes.data(), static_cast<uint32_t>(bytes.size()), &f, &data, &size)) {
        printf("%s: not usable: the sound object plays RIFF WAVE files of PCM, 1 or 2 channels, 8 or 16 bits, "
               "1,000 to 192,000 Hz, with a format chunk of 14 bytes or more and a data chunk\n",
               path);
        return 1;
    }
    // A frame is one sample for each channel, so 176,400 bytes with a block of 4 make 44,100
    // frames. A partial frame at the end is dropped by the division.
    const uint32_t frames = size / f.blockAlign;
    // The milliseconds are worked out in 64 bits: frames * 1000 would overflow 32 bits past
    // 4,294,967 frames, about 97 seconds at 44,100 Hz. The printed data offset is a pointer
    // difference, as the parser's data pointer lies inside bytes.
    printf("%s: PCM %u channel%s %u Hz %u bits, block %u, %u data bytes at %zu, %u frames, %u ms\n", path,
           unsigned(f.channels), f.channels == 1 ? "" : "s", f.rate, unsigned(f.bits), unsigned(f.blockAlign), size,
           size_t(data - bytes.data()), frames, unsigned(uint64_t(frames) * 1000u / f.rate));
    return 0;
}

bool OpenArchive() {
    // Both spellings are tried because a host file system may tell upper from lower case.
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool sound: no DAD.IO here: run it in a data folder\n");
        return false;
    }
    kernel_Create();
    dad_Init();
    dad_OpenArchive();
    return true;
}

// The format of an archive file, or why it cannot be played.
std::string Describe(const char* path) {
    const int handle = dad_Open(path);
    // SoundBank compares the returned text with "missing" and "not usable" to count bad files, so
    // a change of either wording must be made there as well.
    if (handle < 0) return "missing";
    std::vector<uint8_t> bytes(dad_FileSize(handle));
    // dad_Read takes an int length, hence the clamp. A file longer than that is read only in part
    // and then turned down by the size test below; an empty one skips the read and goes to the
    // parser with length 0.
    if (!bytes.empty()) dad_Read(handle, int(std::min<size_t>(bytes.size(), 0x7FFFFFFF)), bytes.data());
    dad_Close(handle);
    SoundWaveFormat f;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (bytes.size() > 0x7FFFFFFF || !TSound::ParseWav(bytes.data(), uint32_t(bytes.size()), &f, &data, &size))
        return "not usable";
    const uint32_t frames = size / f.blockAlign;
    char text[96];
    snprintf(text, sizeof text, "%u Hz %u bits %s, %u frames, %u ms", f.rate, unsigned(f.bits),
             f.channels == 1 ? "mono" : "stereo", frames, unsigned(uint64_t(frames) * 1000u / f.rate));
    return text;
}

// Returns 2 for an unknown bank name, before the archive is touched, and 1 when the archive is
// absent or any file is missing or unusable. This makes it fit for a script to test.
int SoundBank(const char* which) {
    const bsnd_BankEntry* entries = nullptr;
    int count = 0;
    if (strcmp(which, "battle") == 0) count = bsnd_BattleBank(&entries);
    else if (strcmp(which, "screen") == 0) count = bsnd_ScreenBank(&entries);
    else {
        fprintf(stderr, "glentool sound bank: battle or screen, not \"%s\"\n", which);
        return 2;
    }
    if (!OpenArchive()) return 1;
    int unusable = 0;
    for (int i = 0; i < count; ++i) {
        const std::string what = Describe(entries[i].path);
        if (what == "missing" || what == "not usable") ++unusable;
        printf("%3d %-5s %-52s %s\n", int(entries[i].slot), entries[i].voice ? "voice" : "", entries[i].path,
               what.c_str());
    }
    // The battle bank has more than its slot table: the event voices, kept by folder, are checked
    // too. Only the bad ones get a line, while the total counts them all.
    if (strcmp(which, "battle") == 0) {
        printf("%3d empty\n", kBsndEmptyBattleSlot);
        char path[128];
        int voices = 0;
        for (int32_t folder = 0; folder < kBsndEventFolders; ++folder)
            for (int32_t v = 0; v < bsnd_EventFolderVoices(folder); ++v, ++voices) {
                // An event voice's number is its folder times 256 plus its place there: folder 2,
                // voice 3 is 515.
                const std::string what = Describe(bsnd_EventVoicePath(folder * 256 + v, path, int(sizeof path)));
                if (what == "missing" || what == "not usable") {
                    ++unusable;
                    printf("event voice %s: %s\n", path, what.c_str());
                }
            }
        printf("%d event voices in %d folders\n", voices, kBsndEventFolders);
    }
    // The first figure counts table entries only, but the second includes bad event voices, so for
    // the battle bank it can be the larger.
    printf("%d slots, %d files missing or not usable\n", count, unusable);
    return unusable ? 1 : 0;
}

// One play asked for on the command line: a bank slot and its start in milliseconds from the
// beginning of the mix.
struct MixPlay {
    int32_t slot;
    uint32_t ms;
};

constexpr uint32_t kMostMixMs = 600000;     // the capture's ten minutes
constexpr uint32_t kMostTailMs = 60000;    // mixed after the last play at most

// Reads "12@500" as slot 12 at 500 ms. The whole text must fit, and *play is written only on
// success.
bool ParsePlay(const char* text, MixPlay* play) {
    char* end = nullptr;
    const long slot = strtol(text, &end, 10);
    // end == text catches a missing number, as in "@500". A number too big for long comes back as
    // LONG_MAX and fails the range test.
    if (end == text || *end != '@' || slot < 0 || slot >= kSoundSlots) return false;
    const char* at = end + 1;
    const long ms = strtol(at, &end, 10);
    if (end == at || *end || ms < 0 || ms > long(kMostMixMs)) return false;
    play->slot = int32_t(slot);
    play->ms = uint32_t(ms);
    return true;
}

// Appends frames of stereo, two samples each, to the mix. The output's clock moves only through
// these calls, so the length of the vector is also the present time. The write pointer is taken
// after the resize, which may move the storage.
void MixFrames(std::vector<int16_t>* out, uint64_t frames) {
    const size_t start = out->size();
    out->resize(start + size_t(frames) * 2);
    if (frames) hostAudio_Mix(out->data() + start, uint32_t(frames));
}

int SoundMix(int argc, char** argv) {
    const char* outPath = argv[0];
    std::vector<MixPlay> plays;
    for (int i = 1; i < argc; ++i) {
        MixPlay p;
        if (!ParsePlay(argv[i], &p)) {
            fprintf(stderr, "glentool sound mix: \"%s\" is no SLOT@MS (slot 0-299, 0 to %u ms)\n", argv[i],
                    unsigned(kMostMixMs));
            return 2;
        }
        plays.push_back(p);
    }
    // The mix can only run forward, so the plays must be in time order. The stable sort keeps
    // plays of the same millisecond in the order they were typed.
    std::stable_sort(plays.begin(), plays.end(), [](const MixPlay& a, const MixPlay& b) { return a.ms < b.ms; });
    if (!OpenArchive()) return 1;
    gSound.Init();
    bsnd_LoadBattleBank();
    std::vector<int16_t> mix;
    std::vector<int32_t> buffers;
    for (const MixPlay& p : plays) {
        // The start as a frame number: 500 ms at 44,100 Hz is frame 22,050. Only the gap from the
        // frames already mixed is filled, so two plays due together start on the same frame.
        const uint64_t due = uint64_t(p.ms) * kHostAudioRate / 1000;
        if (due > mix.size() / 2) MixFrames(&mix, due - mix.size() / 2);
        const int32_t handle = gSound.Play(p.slot, 0, 0);
        // Ready and not muted, so a handle is a slot's entry (1 is slot 1's first).
        const int32_t buffer = handle >= 0 ? gSound.Entry(p.slot, handle >> 16).buffer : 0;
        // A silent slot is reported and skipped; it does not fail the command.
        if (!buffer) {
            printf("%u ms: slot %d holds nothing to play\n", unsigned(p.ms), int(p.slot));
            continue;
        }
        buffers.push_back(buffer);
        printf("%u ms: slot %d, %u ms long\n", unsigned(p.ms), int(p.slot),
               unsigned(uint64_t(hostAudio_BufferFrames(buffer)) * 1000u / kHostAudioRate));
    }
    // On until the last play has ended.
    const uint32_t step = kHostAudioRate / 100;
    // Runs in steps of a hundredth of a second, 441 frames at 44,100 Hz, so the file may go on for
    // up to one step after the last sound. The limit ends the loop even if a buffer keeps playing.
    // With no buffers it stops at once.
    for (uint64_t tail = 0; tail < uint64_t(kMostTailMs) * kHostAudioRate / 1000; tail += step) {
        if (std::none_of(buffers.begin(), buffers.end(), hostAudio_BufferPlaying)) break;
        MixFrames(&mix, step);
    }
    // PCM, two channels, the rate, bytes per second, bytes per frame and bits: 2 channels of 2
    // bytes give 4 a frame, hence rate * 4.
    const SoundWaveFormat format{1, 2, kHostAudioRate, kHostAudioRate * 4, 4, 16};
    const std::string image =
        sound_WavImage(format, reinterpret_cast<const uint8_t*>(mix.data()), mix.size() * sizeof(int16_t));
    FILE* f = fopen(outPath, "wb");
    const bool written = f && fwrite(image.data(), 1, image.size(), f) == image.size();
    // Buffered data may reach the disk only on closing, so a failed fclose counts as a failed
    // write; the null f carries that to the test below. The file is closed even after a short
    // fwrite.
    if (f && fclose(f) != 0) f = nullptr;
    if (!written || !f) {
        fprintf(stderr, "glentool sound mix: cannot write \"%s\"\n", outPath);
        return 1;
    }
    printf("%s: %zu frames, %zu ms, 44100 Hz 16 bits stereo\n", outPath, mix.size() / 2,
           size_t(uint64_t(mix.size() / 2) * 1000u / kHostAudioRate));
    gSound.Shutdown();
    return 0;
}

}  // namespace

int glentool_Sound(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "info") == 0) return SoundInfo(argv[1]);
    if (argc == 2 && strcmp(argv[0], "bank") == 0) return SoundBank(argv[1]);
    // SoundMix gets the list without the word "mix", so its argv[0] is the output path. No plays
    // at all is allowed and gives a WAV of zero frames.
    if (argc >= 2 && strcmp(argv[0], "mix") == 0) return SoundMix(argc - 1, argv + 1);
    fprintf(stderr, "glentool sound: info FILE | bank battle|screen | mix OUT.wav SLOT@MS ...\n");
    return 2;
}
