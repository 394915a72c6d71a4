// cd_music.h -- the one CD music player.  The rest of the program asks for
// music by index (0 the front end, 1 the strategic game, the battle its
// own); this player is silent for now: it plays nothing and only keeps
// count of what it was asked, so that the callers can be built and checked
// before the drive support exists.
#pragma once

#include <cstddef>
#include <cstdint>

class Tsndcd {
public:
    // Asks for a music index; the length of what plays (nothing: 0).
    int PlayMusic(int music);
    // Called on each pass while music may be playing.
    void Idle();
    // Stops the music and lets the drive go: the window's close hook calls
    // both.
    void Stop();
    void Close();

    // What was asked, for tests: call counts and the first indices asked
    // for in order (a long run keeps counting but stops keeping).
    static constexpr size_t kKeptIndices = 64;
    struct Record {
        int playCalls = 0;
        int idleCalls = 0;
        int stopCalls = 0;
        int closeCalls = 0;
        int lastMusic = -1;
        size_t keptCount = 0;
        int kept[kKeptIndices] = {};
    };
    const Record& Calls() const { return mRecord; }
    void ResetCalls() { mRecord = Record(); }

private:
    Record mRecord;
};

extern Tsndcd gSndcd;
