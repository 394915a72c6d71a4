// sound.cpp -- the sound object's slots over the host's sample buffers.
#include "platform/sound/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/audio.h"

// Keeps samples in numbered slots, each with several buffers of one sample so that it can overlap
// itself. Load reads a file, has ParseWav find its samples, creates the slot's first buffer and
// duplicates it into the others; Play starts the first buffer that is not already playing. A
// handle carries the slot in its low 16 bits and the entry above them. Load and Play do nothing
// until Init has run, and a slot counts as free when its entry 0 has no buffer.
TSound gSound;

namespace {

// Bounds the list only; mPlayCount goes on counting past it.
constexpr size_t kMostPlaysKept = 16384;
constexpr uint16_t kPcm = 1;

// Assembled byte by byte because WAV fields are little-endian and the pointer may have any
// alignment.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

HostAudioFormat HostFormat(const SoundWaveFormat& f) {
    // Two channels when bit 1 of the count is set, as the file's count is
    // read; anything else plays as one.
    const uint16_t channels = (f.channels & 2) ? 2 : 1;
    return {f.rate, channels, f.bits, f.blockAlign};
}

}  // namespace

TSound::TSound() = default;
TSound::~TSound() { Shutdown(); }

// Becomes ready even without a device, so loading and play records work there too. A second call
// rebuilds the device list and leaves the slots alone.
int32_t TSound::Init() {
    hostAudio_Open();
    mDevices.clear();
    if (hostAudio_HasDevice()) {
        const int n = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < n && int(mDevices.size()) < kSoundMostDevices; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            mDevices.push_back({name ? name : "", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : ""});
        }
    } else {
        mDevices.push_back({"Null output", "null"});
    }
    mReady = 1;
    return 0;
}

int32_t TSound::FindFreeSlot() const {
    for (int32_t s = 0; s < kSoundSlots; ++s)
        if (mSlots[s][0].buffer == 0) return s;
    return -1;
}

// On success data points into the image, not at a copy, so the image must outlive it. On failure
// data is null and size 0, but format may already be filled in.
int32_t TSound::ParseWav(const uint8_t* image, uint32_t imageSize, SoundWaveFormat* format, const uint8_t** data,
                         uint32_t* size) {
    *format = SoundWaveFormat{};
    *data = nullptr;
    *size = 0;
    if (!image || imageSize < 12 || memcmp(image, "RIFF", 4) != 0 || memcmp(image + 8, "WAVE", 4) != 0) return 0;
    // Chunks count while they start before the RIFF size's end, and the
    // walk never leaves the image.
    const uint64_t riffEnd = std::min<uint64_t>(uint64_t(U32(image + 4)) + 8, imageSize);
    bool haveFormat = false, haveData = false;
    const uint8_t* samples = nullptr;
    uint64_t sampleBytes = 0;
    uint64_t at = 12;
    while (at + 8 <= riffEnd && !(haveFormat && haveData)) {
        const uint8_t* chunk = image + at;
        const uint64_t length = U32(chunk + 4);
        const uint64_t body = at + 8;
        // Cannot wrap: the loop test keeps the 8-byte chunk header inside the image.
        const uint64_t room = imageSize - body;
        if (!haveFormat && memcmp(chunk, "fmt ", 4) == 0) {
            // The fields up to the block size take 14 bytes, which must be both declared and
            // present.
            if (length < 14 || std::min(length, room) < 14) return 0;
            const uint8_t* f = image + body;
            format->tag = U16(f);
            format->channels = U16(f + 2);
            format->rate = U32(f + 4);
            format->bytesPerSecond = U32(f + 8);
            // Also yields the sample width when the chunk is too short to state it: a 4-byte block
            // of 2 channels gives 8 * 4 / 2 = 16 bits.
            format->blockAlign = U16(f + 12);
            // A 14- or 15-byte chunk has no bits field: the block tells them.
            if (length >= 16 && room >= 16)
                format->bits = U16(f + 14);
            else
                format->bits = static_cast<uint16_t>(format->channels ? 8u * format->blockAlign / format->channels : 0u);
            haveFormat = true;
        } else if (!haveData && memcmp(chunk, "data", 4) == 0) {
            samples = image + body;
            // A chunk declaring more than the image holds is cut to what is there.
            sampleBytes = std::min(length, room);
            haveData = true;
        }
        // Chunks are padded to an even length.
        at = body + length + (length & 1u);
    }
    if (!haveFormat || !haveData || format->tag != kPcm) return 0;
    // Must precede the rounding below, which divides by the block size. That rounding drops a
    // partial last block: 1003 bytes in blocks of 4 become 1000.
    if (!hostAudio_FormatUsable({format->rate, format->channels, format->bits, format->blockAlign})) return 0;
    *data = samples;
    *size = static_cast<uint32_t>(sampleBytes - sampleBytes % format->blockAlign);
    return 1;
}

// The caller owns the returned image and frees it with gKernel->Free once done with data. Null
// means failure, with the file closed and nothing left allocated.
uint8_t* TSound::LoadWav(const char* path, SoundWaveFormat* format, const uint8_t** data, uint32_t* size) {
    const int handle = dad_Open(path);
    if (handle < 0) return nullptr;
    const uint32_t bytes = dad_FileSize(handle);
    auto* image = static_cast<uint8_t*>(bytes ? gKernel->AllocUp(bytes) : nullptr);
    if (!image) {
        dad_Close(handle);
        return nullptr;
    }
    // A short read is the archive's own fatal error.
    dad_Read(handle, num_Narrow<int>(std::min<uint32_t>(bytes, 0x7FFFFFFF)), image);
    dad_Close(handle);
    if (!ParseWav(image, std::min<uint32_t>(bytes, 0x7FFFFFFF), format, data, size)) {
        gKernel->Free(image);
        return nullptr;
    }
    return image;
}

// Uses format and data only for an empty slot; in a filled one it duplicates entry 0 into the next
// free entry. Gives the entry number, or -1 when the slot is full or the host makes no buffer.
int32_t TSound::CreateBuffer(int32_t slot, int32_t* entry, const SoundWaveFormat& format, const uint8_t* data,
                             uint32_t size) {
    *entry = -1;
    if (!SlotValid(slot)) return -1;
    SoundEntry* entries = mSlots[slot];
    if (entries[0].buffer == 0) {
        entries[0].buffer = hostAudio_BufferCreate(HostFormat(format), data, size);
        if (entries[0].buffer == 0) return -1;
        // Counts slots, not buffers, so duplicates do not add to it.
        ++mLoadedSlots;
        return *entry = 0;
    }
    for (int32_t e = 1; e < kSoundEntries; ++e) {
        if (entries[e].buffer != 0) continue;
        entries[e].buffer = hostAudio_BufferDuplicate(entries[0].buffer);
        return entries[e].buffer ? (*entry = e) : -1;
    }
    return -1;
}

int32_t TSound::Load(const char* path, int32_t slot, int32_t voice) {
    if (!mReady) return 0;
    if (slot == -1) slot = FindFreeSlot();
    if (!SlotValid(slot)) return -1;
    SoundWaveFormat format;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint8_t* image = LoadWav(path, &format, &data, &size);
    if (!image) return -1;
    int32_t entry = -1;
    if (CreateBuffer(slot, &entry, format, data, size) < 0) {
        gKernel->Free(image);
        return -1;
    }
    // The flag sits on entry 0 and speaks for the whole slot.
    mSlots[slot][0].voice = voice;
    // Failures are ignored here: one buffer is enough to play, with less overlap.
    for (int i = 0; i < kSoundEntries - 1; ++i) CreateBuffer(slot, &entry, format, data, size);
    gKernel->Free(image);
    return slot;
}

int32_t TSound::Play(int32_t slot, int32_t /*flags*/, int32_t volume) {
    if (mMute || !mReady) return 1;
    if (!SlotValid(slot)) return -1;
    SoundEntry* entries = mSlots[slot];
    const int32_t shift = entries[0].voice ? mVoiceShift : mEffectsShift;
    // Entries fill in order, so the first empty one ends the search. When all are sounding the new
    // play is dropped and none is cut off.
    for (int32_t e = 0; e < kSoundEntries && entries[e].buffer != 0; ++e) {
        const int32_t buffer = entries[e].buffer;
        if (hostAudio_BufferPlaying(buffer)) continue;
        // Each shift step doubles the distance from full volume: -5 at shift 3 becomes -40. The
        // 64-bit product cannot overflow before it is clamped.
        const int64_t shifted = std::max<int64_t>(int64_t(volume) * (int64_t(1) << shift), kSoundSilent);
        const int32_t played = static_cast<int32_t>(std::min<int64_t>(shifted, 0));
        SetBufferVolume(sound_Handle(slot, e), played);
        hostAudio_BufferSetPosition(buffer, 0);
        hostAudio_BufferPlay(buffer);
        if (!hostAudio_HasDevice()) {
            ++mPlayCount;
            if (mPlays.size() < kMostPlaysKept) mPlays.push_back({slot, e, played});
        }
        return sound_Handle(slot, e);
    }
    return -1;
}

void TSound::ForgetPlays() {
    mPlays.clear();
    mPlayCount = 0;
}

// Turns loudness into 0 to 10 doublings: 0.75 leaves 0.25, times 10 is 2.5, cut to 2, so volumes
// are multiplied by 4. Buffers already playing keep their volume.
void TSound::SetEffectsVolume(float volume) {
    mEffectsAttenuation = 1.0f - volume;
    mEffectsShift = std::clamp(num_TruncToInt(mEffectsAttenuation * 10.0f), 0, 10);
}

void TSound::SetVoiceVolume(float volume) {
    mVoiceAttenuation = 1.0f - volume;
    mVoiceShift = std::clamp(num_TruncToInt(mVoiceAttenuation * 10.0f), 0, 10);
}

// Handle 65541 is 0x10005, slot 5 and entry 1. The entry returned may still hold no buffer.
SoundEntry* TSound::EntryOf(int32_t handle) {
    const int32_t slot = handle & 0xFFFF, entry = (handle >> 16) & 0xFFFF;
    if (!mReady || !SlotValid(slot) || entry >= kSoundEntries) return nullptr;
    return &mSlots[slot][entry];
}

void TSound::SetBufferVolume(int32_t handle, int32_t volume) {
    if (SoundEntry* e = EntryOf(handle)) hostAudio_BufferSetVolume(e->buffer, volume);
}

void TSound::SetBufferPan(int32_t handle, int32_t pan) {
    if (SoundEntry* e = EntryOf(handle)) hostAudio_BufferSetPan(e->buffer, pan);
}

void TSound::Stop(int32_t handle) {
    SoundEntry* e = EntryOf(handle);
    if (e && !mMute) hostAudio_BufferStop(e->buffer);
}

// Leaves range checks and mLoadedSlots to its callers, and clears the voice flag along with the
// buffers.
void TSound::ReleaseSlot(int32_t slot) {
    for (SoundEntry& e : mSlots[slot]) {
        if (e.buffer != 0) hostAudio_BufferRelease(e.buffer);
        e = SoundEntry{};
    }
}

void TSound::Release(int32_t slot) {
    // Releasing an empty slot leaves the count of loaded ones alone.
    if (!SlotValid(slot) || mSlots[slot][0].buffer == 0) return;
    ReleaseSlot(slot);
    --mLoadedSlots;
}

int32_t TSound::ReleaseAll() {
    for (int32_t s = 0; s < kSoundSlots; ++s) ReleaseSlot(s);
    mLoadedSlots = 0;
    return 1;
}

void TSound::StopAll() {
    for (auto& slot : mSlots)
        for (SoundEntry& e : slot)
            if (e.buffer != 0) hostAudio_BufferStop(e.buffer);
}

// May run twice, as when the destructor follows an explicit call: emptied slots have nothing more
// to release.
void TSound::Shutdown() {
    ReleaseAll();
    mReady = 0;
}

std::string sound_WavImage(const SoundWaveFormat& format, const uint8_t* data, size_t bytes) {
    std::string out;
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFFu));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t length = static_cast<uint32_t>(bytes);
    out += "RIFF";
    // The RIFF size omits its own 8-byte header but includes the pad byte: 5 data bytes give 36 +
    // 5 + 1 = 42.
    put32(4 + 8 + 16 + 8 + length + (length & 1u));
    out += "WAVEfmt ";
    put32(16);
    put16(format.tag);
    put16(format.channels);
    put32(format.rate);
    put32(format.rate * format.blockAlign);
    put16(format.blockAlign);
    put16(format.bits);
    out += "data";
    put32(length);
    out.append(reinterpret_cast<const char*>(data), bytes);
    // The pad byte keeps the chunk even and is not counted in the data length.
    if (length & 1u) out.push_back('\0');
    return out;
}
