// The sample banks over the sound object on the null output: the levels'
// loudness rule, random runs of slots drawn from a seeded generator, the
// banks' loads and the one event voice at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "platform/host/audio.h"
#include "platform/sound/battle_sound.h"
#include "platform/sound/sound.h"
#include "testsupport/test_env.h"

namespace {

std::string TinyWav() {
    const int16_t samples[8] = {8000, 8000, 8000, 8000, 8000, 8000, 8000, 8000};
    return sound_WavImage({1, 1, 44100, 88200, 2, 16}, reinterpret_cast<const uint8_t*>(samples), sizeof samples);
}

std::string EventPath(int32_t code) {
    char path[128];
    return bsnd_EventVoicePath(code, path, int(sizeof path));
}

// Every bank file and three event voices (folder 20's first and tenth,
// folder 0's first) hold the same tiny sample.
class BankTest : public testing::Test {
protected:
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        CDadBuilder builder;
        const std::string wav = TinyWav();
        const bsnd_BankEntry* entries = nullptr;
        for (int pass = 0; pass < 2; ++pass) {
            const int n = pass ? bsnd_ScreenBank(&entries) : bsnd_BattleBank(&entries);
            for (int i = 0; i < n; ++i)
                if (!builder.Contains(entries[i].path)) builder.AddBytes(entries[i].path, wav.data(), wav.size());
        }
        for (int32_t code : {20 * 256 + 0, 20 * 256 + 9, 0})
            builder.AddBytes(EventPath(code).c_str(), wav.data(), wav.size());
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        gSound.Init();
        gSound.ReleaseAll();
        gSound.ForgetPlays();
        gSound.SetEffectsVolume(1.0f);
        gSound.SetVoiceVolume(1.0f);
        bsnd_ResetRecord();
        crand_Seed(1);
    }
    void TearDown() override {
        bsnd_Shutdown();
        gSound.Init();
        dad_CloseArchive();
        kernel_SetGlobal(previous);
    }
    // Stops everything, so every entry is free for the next play.
    void Quiet() {
        gSound.StopAll();
        gSound.ForgetPlays();
    }

    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel;
    CKernel* previous = nullptr;
};

TEST(BankVolume, TheLevelsAndTheAttenuationGiveTheSoundObjectsValue) {
    struct Case {
        float master, effects, voice;
        int32_t slot;
        float attenuation;
        int32_t volume;
    } cases[] = {
        {1, 1, 1, 40, 0.0f, 1},     // the loudest
        {1, 1, 1, 40, 1.0f, 2},     // 2^0.12 + 1
        {1, 1, 1, 40, 9.0f, 10},    // 10^0.12 + 9
        {1, 1, 0.5f, 10, 1.0f, 70}, // a voice slot at half voice: 2^6.12 + 1
        {1, 1, 0.5f, 40, 1.0f, 2},  // an effect ignores the voice level
        {1, 0.5f, 1, 4, 1.0f, 2},   // and the first voice slot the effects level
        {1, 0.5f, 1, 34, 1.0f, 70}, // the first effect after the voices
        {1, 0.5f, 1, 3, 1.0f, 70},
        {0.005f, 1, 1, 40, 0.0f, -1},  // master below 0.01
        {1, 0.009f, 1, 40, 0.0f, -1},  // the slot's level below 0.01
        {1, 1, 0.009f, 33, 0.0f, -1},
        {1, 1, 0.009f, 34, 0.0f, 1},
        {1, 1, 1, 40, -0.5f, 0},       // below 1: nothing will play
        {1, 1, 1, 40, -2.0f, -1},      // no power of a negative: silence
        {1, 1, 1, 40, 1e30f, 10000},   // as quiet as the sound object goes
    };
    for (const Case& c : cases) {
        gBsndLevels = {c.master, c.effects, c.voice};
        EXPECT_EQ(bsnd_Volume(c.slot, c.attenuation), c.volume)
            << c.master << " " << c.effects << " " << c.voice << " slot " << c.slot << " at " << c.attenuation;
    }
    gBsndLevels = {};
}

TEST(EventVoicePick, AFractionOfTheFoldersVoices) {
    struct Case {
        int32_t folder;
        float fraction;
        int32_t code;
    } cases[] = {
        {15, 0.99f, 3847}, {0, 0.0f, 0}, {20, 0.95f, 20 * 256 + 9}, {37, 0.5f, 37 * 256 + 2},
        {38, 0.5f, -1},    {-1, 0.5f, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(bsnd_PickEventVoice(c.folder, c.fraction), c.code) << c.folder;
}

TEST(EventVoicePath, TheVoiceNumberPlusOneInTwoDigits) {
    EXPECT_EQ(EventPath(0), "sound\\kinro\\events\\general\\Event01.wav");
    EXPECT_EQ(EventPath(20 * 256 + 8), "sound\\kinro\\events\\sub 18a\\Event09.wav");
    EXPECT_EQ(EventPath(20 * 256 + 9), "sound\\kinro\\events\\sub 18a\\Event10.wav");
    // Past the folder's voices, past the folders, or no code: no file.
    for (int32_t code : {18 * 256 + 3, 38 * 256, -1}) EXPECT_EQ(EventPath(code), "") << code;
    char tiny[8];
    EXPECT_STREQ(bsnd_EventVoicePath(0, tiny, int(sizeof tiny)), "");
}

TEST_F(BankTest, TheBattleBankFillsEverySlotButEightyEight) {
    gSound.Load("sound\\2d_gui_fx\\page.wav", 200, 0);  // released first
    gBsndLevels = {0.2f, 0.3f, 0.4f};
    bsnd_LoadBattleBank();
    EXPECT_EQ(gSound.LoadedSlots(), 130);
    EXPECT_EQ(gSound.Entry(88, 0).buffer, 0);
    EXPECT_EQ(gSound.Entry(200, 0).buffer, 0);
    for (int32_t slot = 0; slot < kBsndBattleBankSlots; ++slot) {
        if (slot == 88) continue;
        EXPECT_EQ(gSound.Entry(slot, 0).voice, slot >= 4 && slot <= 33 ? 1 : 0) << slot;
    }
    EXPECT_EQ(gBsndLevels.master, 1.0f);
    EXPECT_EQ(gBsndLevels.effects, 1.0f);
    EXPECT_EQ(gBsndLevels.voice, 1.0f);

    bsnd_LoadScreenBank();
    EXPECT_EQ(gSound.LoadedSlots(), 7);
    for (int32_t slot : {1, 5, 6, 7, 10, 11, 12}) EXPECT_NE(gSound.Entry(slot, 0).buffer, 0) << slot;
}

// The first seed from this one whose first draw picks a slot at or above
// the floor from the run.
uint32_t SeedPicking(int32_t slot, int32_t variants, int32_t floor, uint32_t seed) {
    for (;; ++seed) {
        crand_Seed(seed);
        if (slot + variants * crand_Next() / 32768 >= floor) return seed;
    }
}

// The slot played is first + variants x r / 32768 for the next r; a slot
// of the other class is heard at its own level, or not at all.
TEST_F(BankTest, ARunOfSlotsPlaysOnePickedAtRandom) {
    bsnd_LoadBattleBank();
    struct Case {
        const char* what;
        float effects, voice;
        int32_t slot, variants;
        float attenuation;
        int32_t floor;  // the pick made at least this slot
        int32_t volume; // the sound object's value, 0 nothing played
    } cases[] = {
        {"a death cry", 1, 1, 21, 3, 0.0f, 21, -1},
        {"the last death cry", 1, 1, 21, 3, 0.0f, 23, -1},
        {"one variant", 1, 1, 40, 1, 1.0f, 40, -2},
        {"no variants", 1, 1, 40, 0, 1.0f, 40, -2},
        {"a voice run reaching the effects", 0.5f, 1, 30, 6, 1.0f, 34, -70},
        {"into silenced effects", 0.0f, 1, 30, 6, 0.0f, 34, 0},
        {"the empty slot", 1, 1, 88, 1, 0.0f, 88, 0},
    };
    for (const Case& c : cases) {
        const uint32_t seed = SeedPicking(c.slot, c.variants, c.floor, 1);
        crand_Seed(seed);
        const int32_t chosen = c.slot + c.variants * crand_Next() / 32768;
        ASSERT_LT(chosen, c.slot + std::max(c.variants, 1)) << c.what;
        Quiet();
        bsnd_ResetRecord();
        gBsndLevels = {1.0f, c.effects, c.voice};
        crand_Seed(seed);
        bsnd_Play(c.slot, c.variants, c.attenuation);
        if (c.volume == 0) {
            EXPECT_TRUE(gSound.Plays().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(gSound.Plays().size(), 1u) << c.what;
        EXPECT_EQ(gSound.Plays()[0].slot, chosen) << c.what;
        EXPECT_EQ(gSound.Plays()[0].volume, c.volume) << c.what;
        EXPECT_EQ(gBsndRecord.slotPlays[chosen], 1) << c.what;
    }
    gBsndLevels = {};
}

TEST_F(BankTest, SilenceDrawsNoNumberAndPlaysNothing) {
    bsnd_LoadBattleBank();
    crand_Seed(5);
    const int first = crand_Next();
    const int second = crand_Next();

    gBsndLevels.master = 0.005f;
    crand_Seed(5);
    bsnd_Play(21, 3, 0.0f);
    EXPECT_TRUE(gSound.Plays().empty());
    EXPECT_EQ(gBsndRecord.plays, 0);
    EXPECT_EQ(crand_Next(), first);

    gBsndLevels = {};
    crand_Seed(5);
    bsnd_Play(40, 1, 0.0f);  // one variant still draws
    EXPECT_EQ(crand_Next(), second);
    EXPECT_EQ(gSound.Plays().size(), 1u);
}

TEST_F(BankTest, OneEventVoiceAtATime) {
    bsnd_LoadBattleBank();
    bsnd_PlayEventVoice(20 * 256 + 9);  // "Event10.wav"
    EXPECT_EQ(bsnd_EventVoiceSlot(), 88);  // the first free slot
    EXPECT_EQ(gSound.Entry(88, 0).voice, 1);
    ASSERT_EQ(gSound.Plays().size(), 1u);
    EXPECT_EQ(gSound.Plays()[0].slot, 88);
    EXPECT_EQ(gSound.LoadedSlots(), 131);

    // The next voice releases the last.
    bsnd_PlayEventVoice(0);
    EXPECT_EQ(bsnd_EventVoiceSlot(), 88);
    EXPECT_EQ(gSound.LoadedSlots(), 131);
    EXPECT_EQ(gSound.Plays().size(), 2u);

    // A voice the archive lacks stops the last and marks none.
    bsnd_PlayEventVoice(20 * 256 + 3);
    EXPECT_EQ(bsnd_EventVoiceSlot(), -1);
    EXPECT_EQ(gSound.LoadedSlots(), 130);
    EXPECT_EQ(gSound.Plays().size(), 2u);

    bsnd_PlayEventVoice(20 * 256);
    bsnd_StopEventVoice();
    EXPECT_EQ(bsnd_EventVoiceSlot(), -1);
    EXPECT_EQ(gSound.Entry(88, 0).buffer, 0);
}

// A bank load takes the voice's slot with every other; stopping the voice
// afterwards must not free the bank's sample loaded there since.
TEST_F(BankTest, ABankLoadForgetsTheEventVoice) {
    bsnd_LoadScreenBank();
    bsnd_PlayEventVoice(0);
    EXPECT_EQ(bsnd_EventVoiceSlot(), 0);
    bsnd_LoadBattleBank();
    EXPECT_EQ(bsnd_EventVoiceSlot(), -1);
    bsnd_StopEventVoice();
    EXPECT_NE(gSound.Entry(0, 0).buffer, 0);
    EXPECT_EQ(gSound.LoadedSlots(), 130);
}

TEST_F(BankTest, ShutdownReleasesAllUntilTheNextStart) {
    bsnd_LoadBattleBank();
    bsnd_PlayEventVoice(0);
    bsnd_Shutdown();
    EXPECT_EQ(gSound.LoadedSlots(), 0);
    EXPECT_EQ(gSound.Ready(), 0);
    EXPECT_EQ(gBsndRecord.shutdowns, 1);
    EXPECT_EQ(bsnd_EventVoiceSlot(), -1);
    // Not ready: an event voice loads nothing and takes no slot.
    bsnd_PlayEventVoice(0);
    EXPECT_EQ(bsnd_EventVoiceSlot(), -1);
    bsnd_LoadScreenBank();  // starts the sound object again
    EXPECT_EQ(gSound.Ready(), 1);
    EXPECT_EQ(gSound.LoadedSlots(), 7);
}

}  // namespace
