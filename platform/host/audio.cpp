// audio.cpp -- the one audio device (SDL, queued from the main thread) or
// the null output, and the mixer both share.
#include "platform/host/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/host/host.h"

namespace {

// Mixes one resampled stream and a set of sound buffers into 16-bit stereo, for an SDL queue or
// for a null output that follows the host clock. The stream and buffer calls change state in the
// single Output; hostAudio_Pump then has hostAudio_Mix produce enough frames to stay kAheadFrames
// ahead. Starting a stream or creating a buffer opens the output by itself. Nothing here takes a
// lock, so calls belong on one thread, and the pump must run often enough that the queue does not
// run dry.
constexpr uint32_t kAheadFrames = kHostAudioRate * kHostAudioAheadMs / 1000;
// The null output never mixes more than this at once: a clock that jumps by
// hours in a test drops what it skipped rather than mixing it all.
constexpr uint64_t kMostFramesAtOnce = uint64_t(kHostAudioRate) * 5;
// Bounds the mixing arrays on the stack; longer requests are done in several rounds.
constexpr uint32_t kChunkFrames = 1024;

// The samples are mono and stay at their own rate, with the step doing the conversion. A position
// of 3.5 samples is stored as 3 x 65536 + 32768 = 229376.
struct Stream {
    std::vector<int16_t> samples;
    uint64_t position = 0;  // in samples, 16 bits of fraction
    uint64_t step = 0;      // samples per output frame, 16 bits of fraction
    int volume = kHostAudioMaxVolume;
    bool active = false;
    bool paused = false;
};

// Gains are 1.15 fixed point: 32768 as recorded.
constexpr int32_t kUnityGain = 32768;

// A sound already converted to the output rate. Duplicates share the frames but have their own
// position, volume and pan. The gains are derived from volume and pan, so a change to either must
// go through Regain. A slot that is not live is free for reuse.
struct Buffer {
    std::shared_ptr<const std::vector<int16_t>> frames;  // interleaved by channel
    uint16_t channels = 1;
    uint32_t length = 0;    // frames
    uint32_t position = 0;  // next frame to mix
    bool live = false;
    bool playing = false;
    int32_t volume = 0, pan = 0;
    int32_t gainLeft = kUnityGain, gainRight = kUnityGain;
};

// Ten minutes of sound, after which capturing adds nothing more.
constexpr size_t kMostCapturedFrames = size_t(kHostAudioRate) * 600;

struct Output {
    bool open = false;
    SDL_AudioDeviceID device = 0;
    bool audioSubsystem = false;
    uint32_t openTick = 0;
    uint64_t mixed = 0;
    Stream stream;
    std::vector<Buffer> buffers;  // id = index + 1
    bool capturing = false;
    std::vector<int16_t> captured;
};

Output& Out() {
    // Never destroyed: a global player may still stop its stream while the
    // process ends.
    static Output* out = new Output;
    return *out;
}

// On failure the device stays 0, which the rest of the code takes as the null output, so callers
// get no error. The audio subsystem is given back if the device cannot be opened.
void OpenDevice(Output& o) {
    if (!host_IsInitialised() || host_Kind() != HOST_SDL) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    o.audioSubsystem = true;
    SDL_AudioSpec want{}, have{};
    want.freq = int(kHostAudioRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // The last 0 allows no change of format, so SDL converts where needed and the mixer can count
    // on 16-bit stereo at kHostAudioRate.
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (o.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.audioSubsystem = false;
        return;
    }
    // SDL opens a device paused; without this the queue would never drain.
    SDL_PauseAudioDevice(o.device, 0);
}

// The queue holds the finished mix, so this drops what was queued of the stream and of the buffers
// alike.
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

// Closes the device before leaving its subsystem. Clearing the buffers ends every id handed out,
// and the stream's volume returns to its default.
void hostAudio_Close() {
    Output& o = Out();
    if (o.device) SDL_CloseAudioDevice(o.device);
    if (o.audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    o.device = 0;
    o.audioSubsystem = false;
    o.open = false;
    o.mixed = 0;
    o.stream = Stream{};
    o.buffers.clear();
    o.capturing = false;
    o.captured.clear();
}

bool hostAudio_IsOpen() { return Out().open; }
bool hostAudio_HasDevice() { return Out().device != 0; }

// The old stream ends even if the new one is refused; only the volume carries over. The test on
// firstSample also refuses an empty vector. At half the output rate the step is 32768, half a
// sample for each frame.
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
    // Clearing makes the change heard at once and not after the queued sound; a repeated call with
    // the same value leaves the queue alone.
    if (s.paused != paused) ClearQueue();
    s.paused = paused;
}

// The position is left as it is, so it can still be read after a stop.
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
// In samples of the stream's own rate, counted up to what has been mixed, which runs ahead of what
// is heard.
uint32_t hostAudio_StreamPosition() { return static_cast<uint32_t>(Out().stream.position >> 16); }
uint64_t hostAudio_FramesMixed() { return Out().mixed; }

namespace {

// Gives null for zero, negative, unknown and released ids. The pointer is good only until the
// vector grows or is cleared.
Buffer* Find(int32_t id) {
    std::vector<Buffer>& all = Out().buffers;
    if (id <= 0 || size_t(id) > all.size()) return nullptr;
    Buffer& b = all[size_t(id) - 1];
    return b.live ? &b : nullptr;
}

// Turns hundredths of a decibel into a 1.15 gain, with 2000 units for each factor of ten. For
// example -600 gives 32768 x 0.5012, or 16423; -10000 and below is silence.
int32_t Gain(double hundredthsDb) {
    if (hundredthsDb <= -10000.0) return 0;
    if (hundredthsDb >= 0.0) return kUnityGain;
    return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, hundredthsDb / 2000.0)));
}

// Pan only weakens the far side. With volume -500 and pan 1000, the left gets -1500 and the right
// stays at -500.
void Regain(Buffer& b) {
    b.gainLeft = Gain(double(b.volume) - double(std::max(b.pan, 0)));
    b.gainRight = Gain(double(b.volume) + double(std::min(b.pan, 0)));
}

// Fills the first free slot before growing, and slots never move, so live ids stay valid. A
// released id may be handed out again.
int32_t NewBuffer(Buffer b) {
    std::vector<Buffer>& all = Out().buffers;
    b.live = true;
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i].live) {
            all[i] = std::move(b);
            return static_cast<int32_t>(i + 1);
        }
    all.push_back(std::move(b));
    return static_cast<int32_t>(all.size());
}

bool AnythingPlays() {
    const Output& o = Out();
    if (o.stream.active && !o.stream.paused) return true;
    for (const Buffer& b : o.buffers)
        if (b.live && b.playing) return true;
    return false;
}

// Takes the sample at or below the position, without interpolation, and adds it to both sides. At
// the end the samples are freed but the position stays.
void MixStream(Stream& s, int32_t* acc, uint32_t frames) {
    if (!s.active || s.paused) return;
    const uint64_t end = uint64_t(s.samples.size()) << 16;
    const int32_t volume = s.volume;
    for (uint32_t i = 0; i < frames && s.position < end; ++i) {
        const int32_t v = int32_t(s.samples[size_t(s.position >> 16)]) * volume / kHostAudioMaxVolume;
        acc[2 * i] += v;
        acc[2 * i + 1] += v;
        s.position += s.step;
    }
    if (s.position >= end) {
        s.active = false;
        s.samples.clear();
    }
}

void MixBuffer(Buffer& b, int32_t* acc, uint32_t frames) {
    // The inner minimum keeps the unsigned subtraction from wrapping if the position were past the
    // end.
    const uint32_t n = std::min(frames, b.length - std::min(b.position, b.length));
    const int16_t* p = b.frames->data() + size_t(b.position) * b.channels;
    const int32_t gl = b.gainLeft, gr = b.gainRight;
    if (b.channels == 2) {
        for (uint32_t i = 0; i < n; ++i) {
            // A full-scale sample at unity gain is 2 to the power 30 in size, so the product fits
            // 32 bits; the shift takes the gain's fraction off again.
            acc[2 * i] += (int32_t(p[2 * i]) * gl) >> 15;
            acc[2 * i + 1] += (int32_t(p[2 * i + 1]) * gr) >> 15;
        }
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            acc[2 * i] += (int32_t(p[i]) * gl) >> 15;
            acc[2 * i + 1] += (int32_t(p[i]) * gr) >> 15;
        }
    }
    b.position += n;
    if (b.position >= b.length) b.playing = false;
}

}  // namespace

// Sums in 32 bits and clips once at the end, so 30000 + 10000 becomes 32767 and does not wrap.
// Mixing moves the stream and buffers on, so each call yields the next stretch of sound.
void hostAudio_Mix(int16_t* out, uint32_t frames) {
    Output& o = Out();
    int32_t acc[kChunkFrames * 2];
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(frames - done, kChunkFrames);
        std::fill(acc, acc + 2 * n, 0);
        MixStream(o.stream, acc, n);
        for (Buffer& b : o.buffers)
            if (b.live && b.playing) MixBuffer(b, acc, n);
        for (uint32_t i = 0; i < 2 * n; ++i)
            out[2 * done + i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
        done += n;
    }
}

bool hostAudio_FormatUsable(const HostAudioFormat& f) {
    return (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16) &&
           f.blockAlign == f.channels * f.bits / 8 && f.rate >= 1000 && f.rate <= 192000;
}

// Converts the sound to the output rate once, here, so that mixing only has to scale and add.
// Returns 0 for an unusable format; null data gives a valid buffer of no length. An incomplete
// last block is dropped.
int32_t hostAudio_BufferCreate(const HostAudioFormat& f, const uint8_t* data, size_t bytes) {
    if (!hostAudio_FormatUsable(f)) return 0;
    hostAudio_Open();
    const size_t blocks = data ? bytes / f.blockAlign : 0;
    // At most a little over a day at the slowest rate: the converted length
    // stays within 32 bits of frames.
    const uint64_t length = std::min<uint64_t>(uint64_t(blocks) * kHostAudioRate / f.rate, 0x7FFFFFFFu);
    auto frames = std::make_shared<std::vector<int16_t>>(size_t(length) * f.channels);
    auto sample = [&](size_t block, uint16_t channel) -> int32_t {
        const uint8_t* s = data + block * f.blockAlign + size_t(channel) * (f.bits / 8u);
        // Sixteen-bit data is read low byte first. Eight-bit data is unsigned about 128, so 0
        // becomes -32768 and 255 becomes 32512.
        return f.bits == 16 ? int32_t(static_cast<int16_t>(s[0] | s[1] << 8)) : (int32_t(s[0]) - 128) * 256;
    };
    // Linear between the two source frames about each output frame.
    for (uint64_t i = 0; i < length; ++i) {
        // With a source at half the output rate, output frame 3 falls at source frame 1.5: a is 1,
        // b is 2, and t is half the output rate, giving the midpoint.
        const uint64_t at = i * f.rate;  // in source frames x the output rate
        const size_t a = size_t(at / kHostAudioRate);
        // Past the last source frame the last one is repeated. The loop runs only if there is at
        // least one block, so the subtraction cannot wrap.
        const size_t b = std::min(a + 1, blocks - 1);
        const int64_t t = int64_t(at % kHostAudioRate);
        for (uint16_t c = 0; c < f.channels; ++c) {
            const int64_t va = sample(a, c), vb = sample(b, c);
            (*frames)[size_t(i) * f.channels + c] =
                static_cast<int16_t>(va + (vb - va) * t / int64_t(kHostAudioRate));
        }
    }
    Buffer b;
    b.frames = std::move(frames);
    b.channels = f.channels;
    b.length = static_cast<uint32_t>(length);
    return NewBuffer(std::move(b));
}

// Shares the samples, but starts at frame 0, stopped, with default volume and pan. The new buffer
// is filled in before NewBuffer is called, because growing the vector would invalidate the source
// pointer.
int32_t hostAudio_BufferDuplicate(int32_t id) {
    const Buffer* from = Find(id);
    if (!from) return 0;
    Buffer b;
    b.frames = from->frames;
    b.channels = from->channels;
    b.length = from->length;
    return NewBuffer(std::move(b));
}

// Empties the slot without removing it, so other ids keep their meaning. The samples go when the
// last buffer sharing them does.
void hostAudio_BufferRelease(int32_t id) {
    if (Buffer* b = Find(id)) *b = Buffer{};
}

// Continues from the current position. A buffer that has played out stays at its end, so it must
// be set back before it will play again.
void hostAudio_BufferPlay(int32_t id) {
    if (Buffer* b = Find(id)) b->playing = b->position < b->length;
}

void hostAudio_BufferStop(int32_t id) {
    if (Buffer* b = Find(id)) b->playing = false;
}

void hostAudio_BufferSetPosition(int32_t id, uint32_t frame) {
    if (Buffer* b = Find(id)) b->position = std::min(frame, b->length);
}

void hostAudio_BufferSetVolume(int32_t id, int32_t volume) {
    if (Buffer* b = Find(id)) {
        b->volume = std::clamp(volume, -10000, 0);
        Regain(*b);
    }
}

void hostAudio_BufferSetPan(int32_t id, int32_t pan) {
    if (Buffer* b = Find(id)) {
        b->pan = std::clamp(pan, -10000, 10000);
        Regain(*b);
    }
}

bool hostAudio_BufferPlaying(int32_t id) {
    const Buffer* b = Find(id);
    return b && b->playing;
}

uint32_t hostAudio_BufferFrames(int32_t id) {
    const Buffer* b = Find(id);
    return b ? b->length : 0;
}

size_t hostAudio_BufferCount() {
    size_t n = 0;
    for (const Buffer& b : Out().buffers) n += b.live ? 1 : 0;
    return n;
}

// Counts distinct sample blocks, so a buffer and its duplicates count once.
size_t hostAudio_SampleCount() {
    std::vector<const void*> seen;
    for (const Buffer& b : Out().buffers)
        if (b.live && std::find(seen.begin(), seen.end(), b.frames.get()) == seen.end()) seen.push_back(b.frames.get());
    return seen.size();
}

void hostAudio_CaptureStart() {
    Output& o = Out();
    o.capturing = true;
    o.captured.clear();
}

std::vector<int16_t> hostAudio_CaptureTake() {
    Output& o = Out();
    o.capturing = false;
    return std::exchange(o.captured, {});
}

void hostAudio_Pump() {
    Output& o = Out();
    if (!o.open) return;
    int16_t chunk[kChunkFrames * 2];
    if (o.device) {
        // Four bytes a frame: two channels of 16 bits.
        const uint32_t queued = SDL_GetQueuedAudioSize(o.device) / 4;
        // Nothing is queued while all is silent, so a new sound does not wait behind queued
        // silence.
        if (!AnythingPlays() || queued >= kAheadFrames) return;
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
    // What should have been mixed by now, plus the lead. Unlike the device path, this goes on
    // through silence, so a capture keeps its timing.
    const uint64_t due = uint64_t(elapsed) * kHostAudioRate / 1000 + kAheadFrames;
    if (due <= o.mixed) return;
    uint64_t want = due - o.mixed;
    if (want > kMostFramesAtOnce) {
        // The skipped frames are counted as mixed, or the next pump would try to catch up on them.
        o.mixed += want - kMostFramesAtOnce;
        want = kMostFramesAtOnce;
    }
    while (want > 0) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(want, kChunkFrames));
        hostAudio_Mix(chunk, n);
        if (o.capturing && o.captured.size() / 2 < kMostCapturedFrames) {
            // Trims the last chunk so that the capture ends exactly at its limit.
            const size_t keep = std::min<size_t>(n, kMostCapturedFrames - o.captured.size() / 2);
            o.captured.insert(o.captured.end(), chunk, chunk + 2 * keep);
        }
        o.mixed += n;
        want -= n;
    }
}
