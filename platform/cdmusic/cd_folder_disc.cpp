// cd_folder_disc.cpp -- our disc: "track01.wav" onwards in the data folder's
// "cdaudio\", laid end to end from position 0.  A track that is not a
// usable WAV stays on the disc with no length and plays nothing.  Playing
// streams the track through the host's audio output; the position follows
// the host clock, so a track ends (status stopped) when its length has
// passed, with or without a device.
#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "kernel/path.h"
#include "kernel/trace.h"
#include "platform/cdmusic/cd_drive.h"
#include "platform/cdmusic/cd_wav.h"
#include "platform/host/audio.h"
#include "platform/host/host.h"

namespace {

void TrackPath(int track, char* out, size_t size) {
    snprintf(out, size, "cdaudio\\track%02d.wav", track);
}

bool Exists(const char* programPath) {
    struct stat st;
    return stat(path_ToHost(programPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class TFolderDisc : public TCdDrive {
public:
    // False when the folder holds no first track: no disc, no drive.
    bool Load() {
        char path[64];
        for (int t = 1; t <= kCdMaxTracks; ++t) {
            TrackPath(t, path, sizeof path);
            if (!Exists(path)) break;
            CdWav wav;
            const char* why = "";
            uint32_t length = 0;
            if (cdWav_Load(path, &wav, &why)) length = wav.LengthMs();
            else trace_Warning("CD track \"%s\" is not playable: %s", path, why);
            mLength[mCount] = length;
            mStart[mCount] = mCount == 0 ? 0 : mStart[mCount - 1] + mLength[mCount - 1];
            ++mCount;
        }
        mId = cdDisc_Identifier(mCount, mLength);
        return mCount > 0;
    }

    ~TFolderDisc() override {
        if (mStatus == CD_PLAYING || mStatus == CD_PAUSED) hostAudio_StreamStop();
    }

    int Status() override {
        if (mStatus == CD_PLAYING && Position() >= mTo) Finish();
        return mStatus;
    }
    int Tracks() override { return mCount; }
    void TrackInfo(int track, uint32_t* start, uint32_t* end) override {
        *start = *end = 0;
        if (track < 1 || track > mCount) return;
        *start = mStart[track - 1];
        *end = mStart[track - 1] + mLength[track - 1];
    }
    uint32_t Id() override { return mId; }
    int Volume() override { return mVolume; }
    void SetVolume(int volume) override {
        mVolume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
        hostAudio_StreamSetVolume(mVolume);
    }

    void Play(uint32_t start, uint32_t end) override {
        Finish();
        int track = 0;
        for (int t = 0; t < mCount; ++t)
            if (start >= mStart[t] && start < mStart[t] + mLength[t]) track = t + 1;
        if (track == 0 || end <= start) return;
        char path[64];
        TrackPath(track, path, sizeof path);
        CdWav wav;
        const char* why = "";
        if (!cdWav_Load(path, &wav, &why)) return;
        const uint32_t offsetMs = start - mStart[track - 1];
        const uint64_t first = uint64_t(offsetMs) * wav.rate / 1000u;
        hostAudio_StreamSetVolume(mVolume);
        hostAudio_StreamPlay(std::move(wav.samples), wav.rate, static_cast<uint32_t>(first));
        mFrom = start;
        mTo = end;
        mTick = host_TickCount();
        mStatus = CD_PLAYING;
    }

    void Pause() override {
        if (Status() != CD_PLAYING) return;
        mFrom = Position();
        hostAudio_StreamPause(true);
        mStatus = CD_PAUSED;
    }

    void Resume() override {
        if (mStatus != CD_PAUSED) return;
        mTick = host_TickCount();
        hostAudio_StreamPause(false);
        mStatus = CD_PLAYING;
    }

    void Stop() override { Finish(); }

private:
    uint32_t Position() const {
        if (mStatus != CD_PLAYING) return mFrom;
        return mFrom + (host_TickCount() - mTick);
    }

    void Finish() {
        if (mStatus == CD_PLAYING || mStatus == CD_PAUSED) hostAudio_StreamStop();
        mStatus = CD_STOPPED;
    }

    int mCount = 0;
    uint32_t mStart[kCdMaxTracks] = {};
    uint32_t mLength[kCdMaxTracks] = {};
    uint32_t mId = 0;
    int mStatus = CD_STOPPED;
    int mVolume = 127;
    uint32_t mFrom = 0, mTo = 0, mTick = 0;
};

}  // namespace

TCdDrive* cdDrive_OpenFolderDisc(int drive) {
    if (drive != 0) return nullptr;
    auto* disc = new TFolderDisc;
    if (!disc->Load()) {
        delete disc;
        return nullptr;
    }
    return disc;
}
