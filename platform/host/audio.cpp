// audio.cpp -- the one audio device (SDL, queued from the main thread) or
// the null output, and the mixer both share.
#include "platform/host/audio.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/host/host.h"

namespace {

constexpr uint32_t kAheadFrames = kHostAudioRate * kHostAudioAheadMs / 1000;
// The null output never mixes more than this at once: a clock that jumps by
// hours in a test drops what it skipped rather than mixing it all.
constexpr uint64_t kMostFramesAtOnce = uint64_t(kHostAudioRate) * 5;
constexpr uint32_t kChunkFrames = 1024;

struct Stream {
    std::vector<int16_t> samples;
    uint64_t position = 0;  // in samples, 16 bits of fraction
    uint64_t step = 0;      // samples per output frame, 16 bits of fraction
    int volume = kHostAudioMaxVolume;
    bool active = false;
    bool paused = false;
};

struct Output {
    bool open = false;
    SDL_AudioDeviceID device = 0;
    bool audioSubsystem = false;
    uint32_t openTick = 0;
    uint64_t mixed = 0;
    Stream stream;
};

Output& Out() {
    // Never destroyed: a global player may still stop its stream while the
    // process ends.
    static Output* out = new Output;
    return *out;
}

void OpenDevice(Output& o) {
    if (!host_IsInitialised() || host_Kind() != HOST_SDL) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    o.audioSubsystem = true;
    SDL_AudioSpec want{}, have{};
    want.freq = int(kHostAudioRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (o.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.audioSubsystem = false;
        return;
    }
    SDL_PauseAudioDevice(o.device, 0);
}

void ClearQueue() {
    Output& o = Out();
    if (o.device) SDL_ClearQueuedAudio(o.device);
}

}  // namespace

void hostAudio_Open() {
    Output& o = Out();
    if (o.open) return;
    OpenDevice(o);
    o.open = true;
    o.openTick = host_TickCount();
    o.mixed = 0;
}

void hostAudio_Close() {
    Output& o = Out();
    if (o.device) SDL_CloseAudioDevice(o.device);
    if (o.audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    o.device = 0;
    o.audioSubsystem = false;
    o.open = false;
    o.mixed = 0;
    o.stream = Stream{};
}

bool hostAudio_IsOpen() { return Out().open; }
bool hostAudio_HasDevice() { return Out().device != 0; }

void hostAudio_StreamPlay(std::vector<int16_t> samples, uint32_t rate, uint32_t firstSample) {
    hostAudio_Open();
    Stream& s = Out().stream;
    const int volume = s.volume;
    s = Stream{};
    s.volume = volume;
    ClearQueue();
    if (rate < 1000 || rate > 192000 || firstSample >= samples.size()) return;
    s.samples = std::move(samples);
    s.position = uint64_t(firstSample) << 16;
    s.step = (uint64_t(rate) << 16) / kHostAudioRate;
    s.active = true;
}

void hostAudio_StreamPause(bool paused) {
    Stream& s = Out().stream;
    if (s.paused != paused) ClearQueue();
    s.paused = paused;
}

void hostAudio_StreamStop() {
    Stream& s = Out().stream;
    if (s.active) ClearQueue();
    s.active = false;
    s.paused = false;
    s.samples.clear();
}

void hostAudio_StreamSetVolume(int volume) {
    Out().stream.volume = std::clamp(volume, 0, kHostAudioMaxVolume);
}

bool hostAudio_StreamActive() { return Out().stream.active; }
bool hostAudio_StreamPaused() { return Out().stream.paused; }
uint32_t hostAudio_StreamPosition() { return static_cast<uint32_t>(Out().stream.position >> 16); }
uint64_t hostAudio_FramesMixed() { return Out().mixed; }

void hostAudio_Mix(int16_t* out, uint32_t frames) {
    Stream& s = Out().stream;
    uint32_t i = 0;
    if (s.active && !s.paused) {
        const uint64_t end = uint64_t(s.samples.size()) << 16;
        const int32_t volume = s.volume;
        for (; i < frames && s.position < end; ++i) {
            const int32_t v = int32_t(s.samples[size_t(s.position >> 16)]) * volume / kHostAudioMaxVolume;
            const int16_t sample = static_cast<int16_t>(v);
            out[2 * i] = sample;
            out[2 * i + 1] = sample;
            s.position += s.step;
        }
        if (s.position >= end) {
            s.active = false;
            s.samples.clear();
        }
    }
    for (; i < frames; ++i) out[2 * i] = out[2 * i + 1] = 0;
}

void hostAudio_Pump() {
    Output& o = Out();
    if (!o.open) return;
    int16_t chunk[kChunkFrames * 2];
    if (o.device) {
        const uint32_t queued = SDL_GetQueuedAudioSize(o.device) / 4;
        if (!o.stream.active || o.stream.paused || queued >= kAheadFrames) return;
        uint32_t want = kAheadFrames - queued;
        while (want > 0) {
            const uint32_t n = std::min(want, kChunkFrames);
            hostAudio_Mix(chunk, n);
            SDL_QueueAudio(o.device, chunk, n * 4);
            o.mixed += n;
            want -= n;
        }
        return;
    }
    // The null output keeps pace with the host clock.
    const int32_t elapsed = static_cast<int32_t>(host_TickCount() - o.openTick);
    if (elapsed < 0) {
        // A clock set back: start counting again from here.
        o.openTick = host_TickCount();
        o.mixed = 0;
        return;
    }
    const uint64_t due = uint64_t(elapsed) * kHostAudioRate / 1000 + kAheadFrames;
    if (due <= o.mixed) return;
    uint64_t want = due - o.mixed;
    if (want > kMostFramesAtOnce) {
        o.mixed += want - kMostFramesAtOnce;
        want = kMostFramesAtOnce;
    }
    while (want > 0) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(want, kChunkFrames));
        hostAudio_Mix(chunk, n);
        o.mixed += n;
        want -= n;
    }
}
