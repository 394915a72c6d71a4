// The data folder's disc: tracks from WAV files, the identifier from their
// lengths, playing through the host's null output on the scripted clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cdmusic/cd_music.h"
#include "platform/cdmusic/cd_wav.h"
#include "platform/host/audio.h"
#include "platform/host/headless.h"
#include "testsupport/test_env.h"

namespace {

// A constant level at 22,050 Hz, so a test can tell the exact sample value to expect. The count
// rounds down: 500 ms gives 11,025 samples and 100 ms gives 2,205.
std::string Tone(uint32_t ms, int16_t level) {
    std::vector<int16_t> samples(size_t(22050) * ms / 1000, level);
    return cdWav_Write(samples.data(), samples.size(), 22050);
}

class FolderDiscTest : public testing::Test {
protected:
    void SetUp() override {
        // With no opener of a test's own set, the player finds the disc in the data folder's WAV
        // files.
        cdDrive_SetOpener(nullptr);
        dir.WriteFile("cdaudio\\track01.wav", Tone(1000, 0));
        dir.WriteFile("cdaudio\\track02.wav", Tone(500, 3000));
        dir.WriteFile("cdaudio\\track03.wav", "RIFF\x10\0\0\0WAVEdata");  // damaged
        // The damaged third track still counts as a track, with length 0. The identifier must be
        // made from the same three lengths the drive reports, or the row below would not match.
        const uint32_t lengths[] = {1000, 500, 0};
        // The row maps music 0 to track 2 and music 1 to track 1, so a test can tell a music index
        // from a track number.
        dir.WriteFile("snd\\data\\redbook.txt",
                      std::to_string(cdDisc_Identifier(3, lengths)) + " 2 1 3 4 5 6 7 8 9 10 11 12 13\n");
        hostHeadless_SetClock(1000);
    }
    // Members are destroyed in reverse order, so the headless host goes before the data folder.
    TempDataDir dir;
    HeadlessHostScope host;
};

TEST_F(FolderDiscTest, TheDiscIsKnownByItsTrackLengthsAndATrackPlaysItsLengthOnTheClock) {
    Tsndcd cd;
    cd.Open();
    ASSERT_TRUE(cd.HasDrive());
    EXPECT_EQ(cd.TrackCount(), 3);
    EXPECT_EQ(cd.MatchedRow(), 1);
    // Music 0 takes the first column after the identifier, which is track 2, and the return value
    // is its length in milliseconds.
    EXPECT_EQ(cd.PlayMusic(0), 500);
    EXPECT_EQ(cd.Calls().lastTrack, 2);
    EXPECT_TRUE(hostAudio_StreamActive());
    // One millisecond short of the end. With the 60 ms lead, the mixer has reached 559 ms, which
    // is 24,651 whole frames at 44,100 Hz.
    hostHeadless_AdvanceClock(499);
    hostAudio_Pump();
    EXPECT_EQ(cd.ReadDisc(), CD_PLAYING);
    // The null output mixed what the clock reached, 60 ms ahead.
    EXPECT_EQ(hostAudio_FramesMixed(), uint64_t(44100) * 559 / 1000);
    hostHeadless_AdvanceClock(1);
    EXPECT_EQ(cd.ReadDisc(), CD_STOPPED);
    EXPECT_FALSE(hostAudio_StreamActive());
}

TEST_F(FolderDiscTest, PausedMusicHoldsItsPlaceWhileTheClockRuns) {
    Tsndcd cd;
    cd.Open();
    cd.PlayMusic(1);  // track 1, a second long
    // Only unpaused time counts: 300 ms here and 699 ms after the pause make 999 of the track's
    // 1,000 ms, and the last millisecond ends it. The 5,000 ms between add nothing.
    hostHeadless_AdvanceClock(300);
    cd.TogglePause();
    EXPECT_EQ(cd.ReadDisc(), CD_PAUSED);
    EXPECT_TRUE(hostAudio_StreamPaused());
    hostHeadless_AdvanceClock(5000);
    EXPECT_EQ(cd.ReadDisc(), CD_PAUSED);
    cd.TogglePause();
    hostHeadless_AdvanceClock(699);
    EXPECT_EQ(cd.ReadDisc(), CD_PLAYING);
    hostHeadless_AdvanceClock(1);
    EXPECT_EQ(cd.ReadDisc(), CD_STOPPED);
}

TEST_F(FolderDiscTest, ADamagedTrackPlaysNothingAndTheVolumeReachesTheStream) {
    Tsndcd cd;
    cd.Open();
    // The track exists on the disc but has no usable samples, so its length is 0 and no stream is
    // started.
    EXPECT_EQ(cd.PlayTrack(3), 0);
    EXPECT_EQ(cd.ReadDisc(), CD_STOPPED);
    EXPECT_FALSE(hostAudio_StreamActive());
    // The volume is kept in whole steps of 127: 0.5 gives 63.5, cut to 63, so reading it back
    // gives 63/127 and not 0.5.
    cd.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(cd.GetVolume(), 63.0f / 127.0f);
    cd.PlayTrack(2);
    // Room for four stereo frames. Track 2 holds 3000 throughout, so the first frame shows the
    // volume alone: 3000 * 63 / 127 is 1488, the same on both sides.
    int16_t out[8];
    hostAudio_Mix(out, 4);
    EXPECT_EQ(out[0], 3000 * 63 / 127);
    EXPECT_EQ(out[1], out[0]);
    cd.Close();
    EXPECT_FALSE(hostAudio_StreamActive());
}

TEST_F(FolderDiscTest, NoFolderNoDrive) {
    // Tracks 2 and 3 are still there, but without track 1 the folder is no disc.
    std::remove(dir.HostPath("cdaudio\\track01.wav").c_str());
    Tsndcd cd;
    cd.Open();
    EXPECT_FALSE(cd.HasDrive());
}

TEST(CdWav, DamagedFilesAreRefusedAndLongDataIsCutToTheFile) {
    const std::string good = Tone(100, 7);
    CdWav wav;
    const char* why = "";
    ASSERT_TRUE(cdWav_Parse(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &wav, &why));
    EXPECT_EQ(wav.samples.size(), 2205u);
    EXPECT_EQ(wav.LengthMs(), 100u);

    // Overwrites bytes in place, so the file keeps its size and the later offsets still hold.
    // Values with zero bytes are passed with an explicit length, since a plain literal would end
    // at the first zero.
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The offsets are those of a plain 44-byte WAV header: the format fields start at 20, the data
    // size is at 40. One byte off the end leaves 4,409 data bytes, which is 2,204 whole samples.
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
        size_t samples;
    } cases[] = {
        {"too short", good.substr(0, 11), false, 0},
        {"not RIFF", with(0, "RIFX"), false, 0},
        {"format chunk of 12", with(16, std::string("\x0C\0\0\0", 4)), false, 0},
        {"format past the end", with(16, std::string("\xFF\xFF\0\0", 4)), false, 0},
        {"not PCM", with(20, std::string("\x03\0", 2)), false, 0},
        {"three channels", with(22, std::string("\x03\0", 2)), false, 0},
        {"rate 0", with(24, std::string("\0\0\0\0", 4)), false, 0},
        {"alignment wrong", with(32, std::string("\x04\0", 2)), false, 0},
        {"data longer than the file", with(40, std::string("\xFF\xFF\xFF\x7F", 4)), true, 2205},
        {"data cut mid-sample", good.substr(0, good.size() - 1), true, 2204},
        {"no data chunk", good.substr(0, 36), false, 0},
    };
    // The same wav is used for each case, so a refused file must also leave no samples behind from
    // the case before it.
    for (const auto& c : cases) {
        const bool ok = cdWav_Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &wav, &why);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << why;
        EXPECT_EQ(wav.samples.size(), c.samples) << c.what;
    }
}

}  // namespace
