// sound.h -- the sound object: 300 numbered slots, each one WAV file of the
// data archive in up to ten buffers (the loaded one and nine duplicates
// sharing its samples), so one sound can be heard ten times at once.
//
// Sounds are voices or effects; each group has a volume that attenuates what
// a caller asks for.  The buffers play through the host's one audio output,
// or its null output headless and in tests, where every play is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSoundSlots = 300;
constexpr int kSoundEntries = 10;
constexpr int kSoundMostDevices = 100;
// Volumes are hundredths of a decibel: 0 full, this and below silent.
constexpr int32_t kSoundSilent = -10000;

// A handle: slot | entry << 16.
inline int32_t sound_Handle(int32_t slot, int32_t entry) { return slot | entry << 16; }

struct SoundWaveFormat {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bits;
};

struct SoundEntry {
    int32_t buffer;  // the host's buffer, 0 none
    int32_t voice;   // counts only in entry 0
};

struct SoundDevice {
    std::string description;
    std::string module;
};

// A play the null output heard.
struct SoundPlay {
    int32_t slot, entry, volume;  // volume as played, after the group's shift
};

class TSound {
public:
    TSound();
    ~TSound();
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    // Lists the devices and takes the output; answers 0.
    int32_t Init();
    // Loads the archive's WAV file into the slot (-1: the first free one).
    // The slot used; -1 with no free slot or entry, a slot outside 0-299 or
    // no usable WAV file; 0 when not ready.
    int32_t Load(const char* path, int32_t slot, int32_t voice);
    // Plays the slot's first idle buffer from its start; its handle, -1 when
    // all ten play or the slot is outside 0-299, 1 when muted or not ready.
    int32_t Play(int32_t slot, int32_t flags, int32_t volume);
    // 0 to 1; the group's shift is its attenuation x 10, truncated.
    void SetEffectsVolume(float volume);
    void SetVoiceVolume(float volume);
    void SetBufferVolume(int32_t handle, int32_t volume);
    void SetBufferPan(int32_t handle, int32_t pan);
    void Stop(int32_t handle);
    void Release(int32_t slot);
    int32_t ReleaseAll();
    void StopAll();
    // Releases every slot; not ready until the next Init.
    void Shutdown();
    int32_t FindFreeSlot() const;
    // The archive's file read whole onto the kernel heap and parsed: the
    // block (the caller frees it), or null when it is missing or unusable.
    uint8_t* LoadWav(const char* path, SoundWaveFormat* format, const uint8_t** data, uint32_t* size);
    // The RIFF chunk walk: 1 with the first "fmt " and "data" chunks found
    // in a usable PCM format, the data clipped to the image in whole blocks;
    // 0 otherwise.
    static int32_t ParseWav(const uint8_t* image, uint32_t imageSize, SoundWaveFormat* format, const uint8_t** data,
                            uint32_t* size);
    // A buffer of the samples in entry 0 of the slot, or the first empty
    // entry of 1-9 as a duplicate of entry 0; the entry, or -1 when all ten
    // are taken or the buffer cannot be made.
    int32_t CreateBuffer(int32_t slot, int32_t* entry, const SoundWaveFormat& format, const uint8_t* data,
                         uint32_t size);

    int32_t Ready() const { return mReady; }
    float EffectsAttenuation() const { return mEffectsAttenuation; }
    float VoiceAttenuation() const { return mVoiceAttenuation; }
    int32_t EffectsShift() const { return mEffectsShift; }
    int32_t VoiceShift() const { return mVoiceShift; }
    int32_t LoadedSlots() const { return mLoadedSlots; }
    const SoundEntry& Entry(int32_t slot, int32_t entry) const { return mSlots[slot][entry]; }
    const std::vector<SoundDevice>& Devices() const { return mDevices; }
    // What the null output played since the last ForgetPlays (the first
    // 16,384; later ones are counted only).
    const std::vector<SoundPlay>& Plays() const { return mPlays; }
    uint64_t PlayCount() const { return mPlayCount; }
    void ForgetPlays();

private:
    static bool SlotValid(int32_t slot) { return slot >= 0 && slot < kSoundSlots; }
    SoundEntry* EntryOf(int32_t handle);
    void ReleaseSlot(int32_t slot);

    int32_t mMute = 0;
    int32_t mReady = 1;
    SoundEntry mSlots[kSoundSlots][kSoundEntries] = {};
    float mVoiceAttenuation = 0.0f, mEffectsAttenuation = 0.0f;
    int32_t mVoiceShift = 0, mEffectsShift = 0;
    std::vector<SoundDevice> mDevices;
    int32_t mLoadedSlots = 0;
    std::vector<SoundPlay> mPlays;
    uint64_t mPlayCount = 0;
};

extern TSound gSound;

// A RIFF WAVE image of PCM samples in the format (its tag, channels, rate,
// block and bits; the bytes a second follow from them): a 16-byte "fmt "
// chunk and a "data" chunk of the bytes, padded to an even length.
std::string sound_WavImage(const SoundWaveFormat& format, const uint8_t* data, size_t bytes);
