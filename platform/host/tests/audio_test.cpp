// The audio output's mixer and its null output on the scripted clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/audio.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"

namespace {

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        host_Init(HOST_HEADLESS);
        hostHeadless_SetClock(5000);
    }
    void TearDown() override { host_Shutdown(); }
};

TEST_F(AudioTest, TheStreamIsResampledToStereoAtItsVolumeAndEndsInSilence) {
    // 11,025 Hz: each input sample lasts four output frames.
    std::vector<int16_t> samples = {1000, -2000, 3000};
    hostAudio_StreamPlay(samples, 11025, 0);
    EXPECT_FALSE(hostAudio_HasDevice());  // headless: the null output
    int16_t out[2 * 16];
    hostAudio_Mix(out, 16);
    const int16_t expected[16] = {1000, 1000, 1000, 1000, -2000, -2000, -2000, -2000,
                                  3000, 3000, 3000, 3000, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    EXPECT_FALSE(hostAudio_StreamActive());

    hostAudio_StreamSetVolume(63);
    hostAudio_StreamPlay(samples, 11025, 2);  // from the third sample
    hostAudio_Mix(out, 1);
    EXPECT_EQ(out[0], 3000 * 63 / 127);
    hostAudio_StreamSetVolume(500);  // held to 127
    hostAudio_Mix(out, 1);
    EXPECT_EQ(out[0], 3000);
}

TEST_F(AudioTest, APausedStreamMixesSilenceAndKeepsItsPlace) {
    hostAudio_StreamPlay(std::vector<int16_t>(100, 500), 44100, 0);
    int16_t out[2 * 10];
    hostAudio_Mix(out, 10);
    hostAudio_StreamPause(true);
    hostAudio_Mix(out, 10);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(hostAudio_StreamPosition(), 10u);
    hostAudio_StreamPause(false);
    hostAudio_Mix(out, 10);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(hostAudio_StreamPosition(), 20u);
    hostAudio_StreamStop();
    EXPECT_FALSE(hostAudio_StreamActive());
    // A start past the end or an unplayable rate plays nothing.
    hostAudio_StreamPlay(std::vector<int16_t>(10, 1), 44100, 10);
    EXPECT_FALSE(hostAudio_StreamActive());
    hostAudio_StreamPlay(std::vector<int16_t>(10, 1), 999, 0);
    EXPECT_FALSE(hostAudio_StreamActive());
}

TEST_F(AudioTest, TheNullOutputKeepsPaceWithTheClockSixtyMillisecondsAhead) {
    hostAudio_Open();
    hostAudio_Pump();
    EXPECT_EQ(hostAudio_FramesMixed(), 2646u);
    hostHeadless_AdvanceClock(1000);
    host_BeginPass();  // each pass pumps
    EXPECT_EQ(hostAudio_FramesMixed(), 44100u + 2646u);
    // An hour in one step mixes at most five seconds.
    hostHeadless_AdvanceClock(3600u * 1000u);
    hostAudio_Pump();
    EXPECT_EQ(hostAudio_FramesMixed(), uint64_t(3601) * 44100u + 2646u);
    // A clock set back starts the count again.
    hostHeadless_SetClock(0);
    hostAudio_Pump();
    hostAudio_Pump();
    EXPECT_EQ(hostAudio_FramesMixed(), 2646u);
    host_Shutdown();
    EXPECT_FALSE(hostAudio_IsOpen());
    host_Init(HOST_HEADLESS);
}

// 8-bit mono at 11,025 Hz: four output frames a source frame, linear
// between them; 128 is silence.
std::vector<uint8_t> Ramp8() { return {128, 160, 192, 128}; }
constexpr HostAudioFormat kMono8{11025, 1, 8, 1};

TEST_F(AudioTest, ABufferIsConvertedOnceAndPlaysToItsEndOnce) {
    const std::vector<uint8_t> bytes = Ramp8();
    const int32_t b = hostAudio_BufferCreate(kMono8, bytes.data(), bytes.size());
    ASSERT_GT(b, 0);
    EXPECT_EQ(hostAudio_BufferFrames(b), 16u);
    EXPECT_FALSE(hostAudio_BufferPlaying(b));
    int16_t out[2 * 20];
    hostAudio_Mix(out, 20);
    for (int16_t v : out) EXPECT_EQ(v, 0);  // not started
    hostAudio_BufferPlay(b);
    hostAudio_Mix(out, 20);
    // (160 - 128) x 256 = 8192 at frame 4, halfway to it at frame 2.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2 * 2], 4096);
    EXPECT_EQ(out[2 * 4], 8192);
    EXPECT_EQ(out[2 * 4 + 1], 8192);
    EXPECT_EQ(out[2 * 8], 16384);
    EXPECT_EQ(out[2 * 17], 0);  // past its end: silence
    EXPECT_FALSE(hostAudio_BufferPlaying(b));
    // Played again it stays at its end until its position goes back.
    hostAudio_BufferPlay(b);
    EXPECT_FALSE(hostAudio_BufferPlaying(b));
    hostAudio_BufferSetPosition(b, 0);
    hostAudio_BufferPlay(b);
    EXPECT_TRUE(hostAudio_BufferPlaying(b));
}

TEST_F(AudioTest, DuplicatesShareTheSampleAndMixTogetherWithinTheOutputsRange) {
    const std::vector<uint8_t> loud(8, 255);  // 127 x 256 = 32512
    const int32_t a = hostAudio_BufferCreate(kMono8, loud.data(), loud.size());
    const int32_t b = hostAudio_BufferDuplicate(a);
    ASSERT_GT(b, 0);
    EXPECT_EQ(hostAudio_BufferCount(), 2u);
    EXPECT_EQ(hostAudio_SampleCount(), 1u);
    hostAudio_BufferPlay(a);
    hostAudio_BufferPlay(b);
    int16_t out[2 * 4];
    hostAudio_Mix(out, 4);
    EXPECT_EQ(out[0], 32767);  // two at once clip, not wrap
    // The first released, its duplicate keeps the sample.
    hostAudio_BufferRelease(a);
    EXPECT_EQ(hostAudio_BufferCount(), 1u);
    EXPECT_FALSE(hostAudio_BufferPlaying(a));
    hostAudio_Mix(out, 4);
    EXPECT_EQ(out[0], 32512);
    hostAudio_BufferRelease(b);
    EXPECT_EQ(hostAudio_SampleCount(), 0u);
    // Released ids answer nothing.
    EXPECT_EQ(hostAudio_BufferDuplicate(b), 0);
    EXPECT_EQ(hostAudio_BufferFrames(b), 0u);
}

TEST_F(AudioTest, VolumeAndPanAreHundredthsOfADecibel) {
    const std::vector<uint8_t> bytes(8, 208);  // 80 x 256 = 20480
    const int32_t b = hostAudio_BufferCreate(kMono8, bytes.data(), bytes.size());
    struct Case {
        int32_t volume, pan;
        int16_t left, right;
    } cases[] = {
        {0, 0, 20480, 20480},
        {-2000, 0, 2048, 2048},      // a tenth
        {-10000, 0, 0, 0},           // silent
        {-20000, 0, 0, 0},           // held to silent
        {0, 2000, 2048, 20480},      // to the right: the left quietens
        {0, -10000, 20480, 0},
        {-2000, -2000, 2048, 204},
    };
    int16_t out[2];
    for (const Case& c : cases) {
        hostAudio_BufferSetVolume(b, c.volume);
        hostAudio_BufferSetPan(b, c.pan);
        hostAudio_BufferSetPosition(b, 0);
        hostAudio_BufferPlay(b);
        hostAudio_Mix(out, 1);
        EXPECT_NEAR(out[0], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1) << c.volume << " " << c.pan;
    }
}

TEST_F(AudioTest, OnlyFormatsTheMixerTakesMakeBuffers) {
    const uint8_t bytes[8] = {};
    const HostAudioFormat bad[] = {
        {11025, 3, 8, 3}, {11025, 1, 12, 2}, {11025, 2, 16, 2}, {999, 1, 8, 1}, {192001, 1, 8, 1},
    };
    for (const HostAudioFormat& f : bad) EXPECT_EQ(hostAudio_BufferCreate(f, bytes, sizeof bytes), 0);
    // A part block at the end is dropped; stereo 16-bit keeps both sides.
    const int16_t stereo[5] = {100, -100, 200, -200, 7};
    const int32_t b = hostAudio_BufferCreate({44100, 2, 16, 4}, reinterpret_cast<const uint8_t*>(stereo),
                                             sizeof stereo);
    EXPECT_EQ(hostAudio_BufferFrames(b), 2u);
    hostAudio_BufferPlay(b);
    int16_t out[2 * 2];
    hostAudio_Mix(out, 2);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], -100);
    EXPECT_EQ(out[3], -200);
}

TEST_F(AudioTest, TheNullOutputCapturesWhatItMixes) {
    const std::vector<uint8_t> bytes(11025, 200);  // a second
    const int32_t b = hostAudio_BufferCreate(kMono8, bytes.data(), bytes.size());
    hostAudio_CaptureStart();
    hostAudio_BufferPlay(b);
    hostAudio_Pump();
    hostHeadless_AdvanceClock(100);
    hostAudio_Pump();
    const std::vector<int16_t> mix = hostAudio_CaptureTake();
    // 160 ms mixed by now: 60 ahead of the 100 gone.
    ASSERT_EQ(mix.size(), size_t(2 * 7056));
    EXPECT_EQ(mix[1000], (200 - 128) * 256);
    hostHeadless_AdvanceClock(100);
    hostAudio_Pump();
    EXPECT_TRUE(hostAudio_CaptureTake().empty());  // no longer capturing
}

}  // namespace
