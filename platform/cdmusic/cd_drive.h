// cd_drive.h -- what the music player asks of a CD drive, and where drives
// come from.
//
// A drive reports a status, the disc's tracks (start and end in
// milliseconds, tracks end to end), the disc's identifier and a volume, and
// plays a range of positions, pauses, resumes and stops.  Our one real drive
// is the data folder's "cdaudio\" (cd_folder_disc.cpp); tests hand the
// player drives of their own through cdDrive_SetOpener.
#pragma once

#include <cstdint>

enum CdStatus { CD_NOT_READY = 0, CD_PLAYING = 1, CD_PAUSED = 2, CD_STOPPED = 3 };

class TCdDrive {
public:
    virtual ~TCdDrive() = default;
    virtual int Status() = 0;
    virtual int Tracks() = 0;
    // Track 1 .. Tracks(); others give 0 and 0.
    virtual void TrackInfo(int track, uint32_t* start, uint32_t* end) = 0;
    virtual uint32_t Id() = 0;
    virtual int Volume() = 0;  // 0..127
    virtual void SetVolume(int volume) = 0;
    virtual void Play(uint32_t start, uint32_t end) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
};

// Opens drive n (0, 1, 2 ...): null when there is no such drive.  The
// caller owns the drive and deletes it to close it.
using CdDriveOpener = TCdDrive* (*)(int drive);
TCdDrive* cdDrive_Open(int drive);
// Replaces the opener; null puts the data folder's disc back.
void cdDrive_SetOpener(CdDriveOpener opener);
// The data folder's disc as drive 0; no other drive.
TCdDrive* cdDrive_OpenFolderDisc(int drive);

constexpr int kCdMaxTracks = 20;
// A disc's identifier from its track count and the lengths of its tracks in
// milliseconds: the drive reports it, and the data builder writes it into
// the track table.  Never a track number (1-19) and never above 2^31 - 1,
// so the table's reader takes it as it is.
uint32_t cdDisc_Identifier(int trackCount, const uint32_t* lengthsMs);
