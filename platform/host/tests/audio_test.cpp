// The audio output's mixer and its null output on the scripted clock.
#include <gtest/gtest.h>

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

}  // namespace
