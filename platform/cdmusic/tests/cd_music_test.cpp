// The CD music player over drives of the tests' own: the disc table, the
// drive search, music to tracks, pause and volume, and what it records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cdmusic/cd_music.h"
#include "testsupport/test_env.h"

namespace {

// What every fake drive did, kept here because the player owns (and
// deletes) the drives themselves.
struct DriveLog {
    std::vector<std::string> calls;
    int opened = 0;
    int deleted = 0;
};
DriveLog gLog;

struct FakeDisc {
    int status = CD_STOPPED;
    int tracks = 14;
    uint32_t id = 0;
};
std::vector<FakeDisc> gDiscs;

class FakeDrive;
FakeDrive* gLastDrive = nullptr;

class FakeDrive : public TCdDrive {
public:
    explicit FakeDrive(const FakeDisc& disc) : mDisc(disc) { gLastDrive = this; }
    ~FakeDrive() override { ++gLog.deleted; }
    int Status() override { return mDisc.status; }
    int Tracks() override { return mDisc.tracks; }
    void TrackInfo(int track, uint32_t* start, uint32_t* end) override {
        // Track t lasts t seconds, laid end to end.
        *start = uint32_t(1000 * (track - 1) * track / 2);
        *end = *start + uint32_t(1000 * track);
    }
    uint32_t Id() override { return mDisc.id; }
    int Volume() override { return mVolume; }
    void SetVolume(int volume) override {
        mVolume = volume;
        gLog.calls.push_back("volume " + std::to_string(volume));
    }
    void Play(uint32_t start, uint32_t end) override {
        gLog.calls.push_back("play " + std::to_string(start) + "-" + std::to_string(end));
        mDisc.status = CD_PLAYING;
    }
    void Pause() override {
        gLog.calls.push_back("pause");
        mDisc.status = CD_PAUSED;
    }
    void Resume() override {
        gLog.calls.push_back("resume");
        mDisc.status = CD_PLAYING;
    }
    void Stop() override {
        gLog.calls.push_back("stop");
        mDisc.status = CD_STOPPED;
    }
    FakeDisc mDisc;
    int mVolume = 100;
};

TCdDrive* OpenFake(int drive) {
    if (drive < 0 || size_t(drive) >= gDiscs.size()) return nullptr;
    ++gLog.opened;
    return new FakeDrive(gDiscs[size_t(drive)]);
}

class CdMusicTest : public testing::Test {
protected:
    void SetUp() override {
        gLog = DriveLog{};
        gDiscs.clear();
        cdDrive_SetOpener(OpenFake);
    }
    void TearDown() override { cdDrive_SetOpener(nullptr); }
    void Table(const std::string& text) { dir.WriteFile("snd\\data\\redbook.txt", text); }
    TempDataDir dir;
};

TEST_F(CdMusicTest, AOneRowTableLeavesTheOtherRowsZeroSoIdentifierZeroMatchesRowTwo) {
    Table("# one disc\n777, 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    gDiscs = {{CD_STOPPED, 14, 0}};
    Tsndcd cd;
    cd.Open();
    EXPECT_EQ(cd.TableEntry(0, 0), 777);
    EXPECT_EQ(cd.TableEntry(0, 13), 14);
    EXPECT_EQ(cd.TableEntry(1, 0), 0);
    EXPECT_EQ(cd.MatchedRow(), 2);
    EXPECT_FALSE(cd.RefreshPending());
}

TEST_F(CdMusicTest, AShortRowEndsTheTableAndRowsPastTheFourthAreIgnored) {
    std::string rows;
    for (int r = 1; r <= 5; ++r) {
        rows += std::to_string(100 * r);
        for (int c = 1; c < 14; ++c) rows += " " + std::to_string(r);
        rows += "\n";
    }
    Table(rows);
    gDiscs = {{CD_STOPPED, 14, 500}};
    Tsndcd cd;
    cd.Open();
    EXPECT_EQ(cd.TableEntry(3, 0), 400);
    EXPECT_EQ(cd.MatchedRow(), 0);  // the fifth row is never read

    Table("100 1 1 1 1 1 1 1 1 1 1 1 1 1\n200 2 2 2\n");
    gDiscs = {{CD_STOPPED, 14, 200}};
    cd.Open();
    EXPECT_EQ(cd.TableEntry(1, 0), 0);
    EXPECT_EQ(cd.MatchedRow(), 0);
}

TEST_F(CdMusicTest, MusicIndexTakesItsColumnOfTheMatchedRowAndNeverRestartsTheCurrentTrack) {
    Table("11 1 1 1 1 1 1 1 1 1 1 1 1 1\n22 2 3 4 5 6 9 8 9 10 11 12 13 14\n");
    gDiscs = {{CD_STOPPED, 14, 22}};
    Tsndcd cd;
    cd.Open();
    ASSERT_EQ(cd.MatchedRow(), 2);
    gLog.calls.clear();
    // Music 5 is column 6 of row 2: track 9, which lasts 9 seconds.
    EXPECT_EQ(cd.PlayMusic(5), 9000);
    EXPECT_EQ(cd.CurrentTrack(), 9);
    EXPECT_EQ(cd.Calls().lastTrack, 9);
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"play 36000-45000"}));
    // Music 7 is track 9 too: nothing is stopped or played again, even once
    // the track has ended.
    EXPECT_EQ(cd.PlayMusic(7), 9000);
    cd.Stop();
    gLog.calls.clear();
    EXPECT_EQ(cd.PlayTrack(9), 9000);
    EXPECT_TRUE(gLog.calls.empty());
    // Another track while playing: the drive stops first.
    cd.PlayTrack(3);
    cd.PlayTrack(4);
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"play 3000-6000", "stop", "play 6000-10000"}));
}

TEST_F(CdMusicTest, MusicIndexesOutsideTheRowAndTheBattlesFirstIndex) {
    const struct {
        uint32_t discId;
        int music;
        int track;  // 0: nothing plays
    } cases[] = {
        {22, -1, 0},  // known disc: the identifier column is no track
        {99, -1, 2},  // unknown disc: track 2 whatever the index
        {99, 12, 2},
        {22, 12, 14},
        {22, 13, 0},  // past the row
        {22, -2, 0},
        {99, 13, 0},
        {99, 1000000, 0},
    };
    Table("22 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    for (const auto& c : cases) {
        gDiscs = {{CD_STOPPED, 14, c.discId}};
        Tsndcd cd;
        cd.Open();
        gLog.calls.clear();
        const int length = cd.PlayMusic(c.music);
        EXPECT_EQ(cd.CurrentTrack(), c.track) << c.discId << " " << c.music;
        EXPECT_EQ(length, c.track ? 1000 * c.track : 0) << c.discId << " " << c.music;
        EXPECT_EQ(gLog.calls.size(), c.track ? 1u : 0u) << c.discId << " " << c.music;
        EXPECT_EQ(cd.Calls().lastMusic, c.music);
    }
}

TEST_F(CdMusicTest, VolumeTakesZeroToOneOnly) {
    Table("1 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    gDiscs = {{CD_STOPPED, 14, 1}};
    Tsndcd cd;
    cd.Open();
    gLog.calls.clear();
    cd.SetVolume(1.5f);
    cd.SetVolume(-0.1f);
    EXPECT_TRUE(gLog.calls.empty());
    cd.SetVolume(0.5f);
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"volume 63"}));
    EXPECT_FLOAT_EQ(cd.GetVolume(), 63.0f / 127.0f);
}

TEST_F(CdMusicTest, WithoutADriveEverythingIsQuietAndTheEndSaysSo) {
    Table("1 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    Tsndcd cd;
    cd.Open();
    EXPECT_FALSE(cd.HasDrive());
    EXPECT_FLOAT_EQ(cd.GetVolume(), 0.9f);
    EXPECT_EQ(cd.PlayMusic(0), 0);
    EXPECT_EQ(cd.Calls().lastTrack, 0);
    EXPECT_EQ(cd.ReadDisc(), 0);
    cd.TogglePause();
    cd.SetVolume(0.5f);
    cd.Shutdown();
    const std::vector<std::string> lines = dir.TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("snd: Redbook unopened at close. Exitting normally."), std::string::npos);
}

TEST_F(CdMusicTest, DrivesNotReadyArePassedOverAndTheSearchEndsAtTheFirstMissing) {
    Table("5 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    gDiscs = {{CD_NOT_READY, 14, 4}, {CD_STOPPED, 14, 5}, {CD_STOPPED, 14, 6}};
    {
        Tsndcd cd;
        cd.Open();
        EXPECT_EQ(gLog.opened, 2);
        EXPECT_EQ(gLog.deleted, 1);  // the drive that was not ready
        EXPECT_EQ(cd.MatchedRow(), 1);
    }
    EXPECT_EQ(gLog.deleted, 2);  // the player lets its drive go at the end
    gLog = DriveLog{};
    gDiscs = {{CD_NOT_READY, 14, 4}};
    Tsndcd cd;
    cd.Open();
    EXPECT_FALSE(cd.HasDrive());
    EXPECT_EQ(gLog.deleted, 1);
}

TEST_F(CdMusicTest, ReadDiscWaitsForAStoppedDriveAndRefreshesAfterNotReady) {
    Table("8 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    gDiscs = {{CD_PLAYING, 14, 8}};
    Tsndcd cd;
    cd.Open();
    // Playing when opened: the disc is not read yet and the flag stays.
    EXPECT_TRUE(cd.RefreshPending());
    EXPECT_EQ(cd.MatchedRow(), 0);
    EXPECT_EQ(cd.ReadDisc(), CD_PLAYING);
    cd.Stop();
    EXPECT_EQ(cd.ReadDisc(), 8);  // read: the identifier
    EXPECT_EQ(cd.MatchedRow(), 1);
    EXPECT_EQ(cd.TrackCount(), 14);
    EXPECT_FALSE(cd.RefreshPending());
    EXPECT_EQ(cd.ReadDisc(), CD_STOPPED);
    EXPECT_FALSE(cd.RefreshPending());
    // A drive that is not ready (the disc taken out) is read again later.
    gLastDrive->mDisc.status = CD_NOT_READY;
    EXPECT_EQ(cd.ReadDisc(), CD_NOT_READY);
    EXPECT_TRUE(cd.RefreshPending());
}

TEST_F(CdMusicTest, TogglePauseGoesBothWaysAndLeavesAStoppedDriveAlone) {
    Table("1 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    gDiscs = {{CD_STOPPED, 14, 1}};
    Tsndcd cd;
    cd.Open();
    gLog.calls.clear();
    cd.TogglePause();  // stopped: nothing
    cd.PlayMusic(0);
    cd.TogglePause();
    cd.TogglePause();
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"play 1000-3000", "pause", "resume"}));
    EXPECT_EQ(cd.Calls().toggleCalls, 3);
}

TEST_F(CdMusicTest, RecordsTheIndicesAskedForAndALongRunStopsKeeping) {
    Table("1 2 3 4 5 6 7 8 9 10 11 12 13 14\n");
    Tsndcd cd;
    cd.Open();
    EXPECT_EQ(cd.PlayMusic(0), 0);
    EXPECT_EQ(cd.PlayMusic(-1), 0);
    cd.Idle();
    EXPECT_EQ(cd.Calls().playCalls, 2);
    EXPECT_EQ(cd.Calls().idleCalls, 1);
    ASSERT_EQ(cd.Calls().keptCount, 2u);
    EXPECT_EQ(cd.Calls().kept[1], -1);
    for (int i = 0; i < 1000; ++i) cd.PlayMusic(i % 13);
    EXPECT_EQ(cd.Calls().playCalls, 1002);
    EXPECT_EQ(cd.Calls().keptCount, Tsndcd::kKeptIndices);
    EXPECT_EQ(cd.Calls().lastMusic, 999 % 13);
    cd.ResetCalls();
    EXPECT_EQ(cd.Calls().keptCount, 0u);
}

TEST_F(CdMusicTest, RecordsTheTrackEachIndexChoseWithOrWithoutADrive) {
    Table("7 21 22 23 24 25 26 27 28 29 30 31 32 33\n");
    // No drive: a disc no row names, so every index chooses track 2 and
    // nothing plays; an index past the row chooses none.
    {
        Tsndcd cd;
        cd.Open();
        cd.PlayMusic(3);
        cd.PlayMusic(13);
        ASSERT_EQ(cd.Calls().keptCount, 2u);
        EXPECT_EQ(cd.Calls().keptTracks[0], 2);
        EXPECT_EQ(cd.Calls().keptTracks[1], 0);
        EXPECT_EQ(cd.Calls().lastTrack, 0);
    }
    // A known disc: the row's column for each index, played or not (the
    // row's numbers past 19 are no tracks a drive plays).
    gDiscs = {{CD_STOPPED, 14, 7}};
    Tsndcd cd;
    cd.Open();
    cd.PlayMusic(4);
    cd.PlayMusic(12);
    ASSERT_EQ(cd.Calls().keptCount, 2u);
    EXPECT_EQ(cd.Calls().kept[0], 4);
    EXPECT_EQ(cd.Calls().keptTracks[0], 25);
    EXPECT_EQ(cd.Calls().keptTracks[1], 33);
    EXPECT_EQ(cd.Calls().lastTrack, 0);
}

TEST_F(CdMusicTest, AMissingTableIsFatal) {
    EXPECT_FATAL({
        Tsndcd cd;
        cd.Open();
    }, "redbook.txt");
}

}  // namespace
