// cd_music.cpp -- the CD music player over the drive interface.
#include "platform/cdmusic/cd_music.h"

#include "kernel/numeric.h"
#include "kernel/tokparse.h"
#include "kernel/trace.h"

// Plays CD tracks chosen by music index. Open reads the table of known discs, takes a drive and
// has ReadDisc copy the track ranges and match the disc's identifier to a table row. PlayMusic
// then turns an index into a track through that row, and PlayTrack starts it on the drive. The
// player owns the drive from Open until ReleaseDrive.
Tsndcd gSndcd;

namespace {

constexpr int kProbeDrives = 26;

}  // namespace

Tsndcd::~Tsndcd() {
    // Past the end of the program nothing may be traced: only the drive goes.
    if (!mShutDown) ReleaseDrive();
}

void Tsndcd::ReleaseDrive() {
    if (mDrive) {
        mDrive->Stop();
        delete mDrive;
    }
    mDrive = nullptr;
}

void Tsndcd::ReadTable() {
    for (auto& row : mDiscTable)
        for (int32_t& v : row) v = 0;
    FDtokParse tok;
    tok.Open("snd\\data\\redbook.txt");
    for (int row = 0; row < kRows; ++row) {
        // Gathered aside and copied only when all 14 values have come, so a row cut short by the
        // end of the file leaves nothing half-filled in mDiscTable. Rows are told apart by count
        // alone; mRecordEnd is not looked at.
        int32_t values[kColumns];
        int n = 0;
        for (; n < kColumns; ++n) {
            const int32_t* v = static_cast<const int32_t*>(tok.GetToken(FDtokParse::TOKEN_INTEGER));
            if (!v) break;
            values[n] = *v;
        }
        // A short row ends the table; the rows after it stay zero.
        if (n < kColumns) break;
        for (int c = 0; c < kColumns; ++c) mDiscTable[row][c] = values[c];
    }
}

void Tsndcd::Open() {
    ReleaseDrive();
    mShutDown = false;
    mTrackCount = 0;
    for (auto& t : mTrackTable) t[0] = t[1] = 0;
    mMatchedRow = 0;
    ReadTable();
    // The first drive that opens and reports a status other than "not
    // ready"; a drive that cannot be opened ends the search.
    for (int d = 0; d < kProbeDrives; ++d) {
        TCdDrive* drive = cdDrive_Open(d);
        if (!drive) break;
        if (drive->Status() != CD_NOT_READY) {
            mDrive = drive;
            break;
        }
        delete drive;
    }
    mCurrentTrack = 0;
    // Must be set before the call below, or ReadDisc would only return the drive's status.
    mRefresh = 1;
    ReadDisc();
}

int Tsndcd::ReadDisc() {
    if (!mDrive) return 0;
    if (mRefresh) {
        const int status = mDrive->Status();
        // Tracks are read only from a stopped drive. In any other state mRefresh stays set, so a
        // later call tries again.
        if (status != CD_STOPPED) return status;
        mTrackCount = mDrive->Tracks();
        // mTrackTable has room for kCdMaxTracks entries, so the loop is held to that; mTrackCount
        // keeps the number the drive gave.
        const int count = mTrackCount < 0 ? 0 : mTrackCount > kCdMaxTracks ? kCdMaxTracks : mTrackCount;
        for (int t = 1; t <= count; ++t) mDrive->TrackInfo(t, &mTrackTable[t - 1][0], &mTrackTable[t - 1][1]);
        const uint32_t id = mDrive->Id();
        for (int row = 0; row < kRows; ++row) {
            if (static_cast<uint32_t>(mDiscTable[row][0]) == id) {
                // Stored one higher than the row's index so that 0 can mean no match: row 2 is
                // kept as 3.
                mMatchedRow = static_cast<uint8_t>(row + 1);
                break;
            }
        }
        mRefresh = 0;
        return static_cast<int>(id);
    }
    const int status = mDrive->Status();
    if (status == CD_NOT_READY) mRefresh = 1;
    return status;
}

int Tsndcd::PlayMusic(int music) {
    ++mRecord.playCalls;
    mRecord.lastMusic = music;
    mRecord.lastTrack = 0;
    // Past the row's last column there is nothing to read.
    const bool inRow = music >= -1 && music <= kColumns - 2;
    // Column 0 holds the identifier, so music m sits in column m + 1: music 12 reads column 13,
    // the last, and -1 reads column 0. A disc that matched no row gets track 2 for any index in
    // range.
    const int track = !inRow ? 0 : mMatchedRow ? mDiscTable[mMatchedRow - 1][music + 1] : 2;
    if (mRecord.keptCount < kKeptIndices) {
        mRecord.kept[mRecord.keptCount] = music;
        mRecord.keptTracks[mRecord.keptCount++] = track;
    }
    if (!inRow) return 0;
    const int length = PlayTrack(track);
    if (mDrive && track >= 1 && track <= 19) mRecord.lastTrack = track;
    return length;
}

int Tsndcd::PlayTrack(int track) {
    if (!mDrive || track < 1 || track > 19) return 0;
    if (track != mCurrentTrack) {
        if (mDrive->Status() == CD_PLAYING) mDrive->Stop();
        mDrive->Play(mTrackTable[track - 1][0], mTrackTable[track - 1][1]);
    }
    mCurrentTrack = static_cast<uint8_t>(track);
    return static_cast<int>(mTrackTable[track - 1][1] - mTrackTable[track - 1][0]);
}

void Tsndcd::TogglePause() {
    ++mRecord.toggleCalls;
    if (!mDrive) return;
    const int status = mDrive->Status();
    if (status == CD_PLAYING) mDrive->Pause();
    else if (status == CD_PAUSED) mDrive->Resume();
}

void Tsndcd::SetVolume(float volume) {
    // The range test is negated as a whole so that NaN, which fails both comparisons, is turned
    // away too.
    if (!mDrive || !(volume >= 0.0f && volume <= 1.0f)) return;
    mDrive->SetVolume(num_TruncToInt(volume * 127.0f));
}

float Tsndcd::GetVolume() {
    if (!mDrive) return 0.9f;
    return static_cast<float>(mDrive->Volume()) / 127.0f;
}

void Tsndcd::Stop() {
    ++mRecord.stopCalls;
    if (mDrive) mDrive->Stop();
}

void Tsndcd::Idle() { ++mRecord.idleCalls; }

void Tsndcd::Close() {
    ++mRecord.closeCalls;
    if (mDrive) mDrive->Stop();
}

void Tsndcd::Shutdown() {
    if (mShutDown) return;
    if (!mDrive) trace_Print("snd: Redbook unopened at close. Exitting normally.");
    ReleaseDrive();
    // From here the destructor leaves the drive alone and a repeated Shutdown traces nothing; Open
    // clears the flag again.
    mShutDown = true;
}
