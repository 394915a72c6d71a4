// cd_music.h -- the one CD music player.  The rest of the program asks for
// music by index (0 the front end, 1 the strategic game, the battle its
// own); a table of known discs turns the index into a track of the disc in
// the drive.  The drive is the data folder's disc (cd_drive.h); without it
// there is no drive and every call does nothing.
//
// The player also keeps count of what it was asked, for tests: headless, or
// without an audio device, the music plays silently but is still recorded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cdmusic/cd_drive.h"

class Tsndcd {
public:
    Tsndcd() = default;
    ~Tsndcd();
    Tsndcd(const Tsndcd&) = delete;
    Tsndcd& operator=(const Tsndcd&) = delete;

    // What the program does once at boot, after the trace log opens: reads
    // the disc table "snd\data\redbook.txt" (missing: fatal), takes the
    // first drive that answers and reads its disc.  Opening again lets the
    // old drive go first.
    void Open();
    // Reads the disc's tracks and identifier when they are to be read again
    // (the identifier), else the drive's status.
    int ReadDisc();
    // Music 0..12 (-1, the battle's first, reads the table's identifier
    // column): the track's length in the drive's units, 0 when nothing
    // plays.
    int PlayMusic(int music);
    // Tracks 1-19; asking for the current track never restarts it.
    int PlayTrack(int track);
    void TogglePause();
    // 0 to 1; other values change nothing.
    void SetVolume(float volume);
    float GetVolume();
    void Stop();
    // Called on each pass while music may be playing.
    void Idle();
    // The window's close hook: the music stops (after Stop).
    void Close();
    // What the end of the program does: stops and lets the drive go, or
    // traces that there was none.  The destructor does it when the program
    // did not.
    void Shutdown();

    bool HasDrive() const { return mDrive != nullptr; }
    // The open drive's disc identifier, 0 with no drive.
    uint32_t DiscId() const { return mDrive ? mDrive->Id() : 0; }
    int MatchedRow() const { return mMatchedRow; }
    int CurrentTrack() const { return mCurrentTrack; }
    int TrackCount() const { return mTrackCount; }
    bool RefreshPending() const { return mRefresh != 0; }
    int32_t TableEntry(int row, int column) const { return mDiscTable[row][column]; }
    // Track 1-20 as read from the disc (0 and 0 for others).
    void TrackRange(int track, uint32_t* start, uint32_t* end) const {
        const bool known = track >= 1 && track <= kCdMaxTracks;
        *start = known ? mTrackTable[track - 1][0] : 0;
        *end = known ? mTrackTable[track - 1][1] : 0;
    }

    // What was asked, for tests: call counts, the first indices asked for in
    // order with the track each chose from the disc table (2 for a disc no
    // row names, 0 for an index past the row; kept whether or not a drive
    // plays it), a long run counting on but no longer keeping, and the track
    // the last PlayMusic played (0 for none).
    static constexpr size_t kKeptIndices = 64;
    struct Record {
        int playCalls = 0;
        int idleCalls = 0;
        int stopCalls = 0;
        int closeCalls = 0;
        int toggleCalls = 0;
        int lastMusic = -1;
        int lastTrack = 0;
        size_t keptCount = 0;
        int kept[kKeptIndices] = {};
        int keptTracks[kKeptIndices] = {};
    };
    const Record& Calls() const { return mRecord; }
    void ResetCalls() { mRecord = Record(); }

    static constexpr int kRows = 4;
    static constexpr int kColumns = 14;  // identifier, then music 0 to 12

private:
    void ReadTable();
    void ReleaseDrive();

    TCdDrive* mDrive = nullptr;
    int32_t mTrackCount = 0;
    uint32_t mTrackTable[kCdMaxTracks][2] = {};
    uint8_t mRefresh = 0;
    int32_t mDiscTable[kRows][kColumns] = {};
    uint8_t mMatchedRow = 0;
    uint8_t mCurrentTrack = 0;

    bool mShutDown = false;
    Record mRecord;
};

extern Tsndcd gSndcd;
