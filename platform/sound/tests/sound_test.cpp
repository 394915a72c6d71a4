// The sound object on the null output: WAV files read from an archive,
// slots and their ten buffers, the groups' volume shifts, releases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "platform/host/audio.h"
#include "platform/sound/sound.h"
#include "testsupport/test_env.h"

namespace {

// Builds small WAV images byte by byte and runs them through TSound, first through the static
// chunk walk alone, then through the global gSound on the null output. The fixture writes one good
// and one broken file into a temporary archive, opens it and empties gSound, which outlives a
// single test. The tests then load, play and release slots and check the results against gSound's
// entries and recorded plays, the host's buffer and sample counts, and the mixed output itself.
void Put32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
// Low byte first, as RIFF stores its numbers: 8000 is 0x1F40 and goes in as 40 1F.
void Put16(std::string* s, uint16_t v) {
    s->push_back(static_cast<char>(v & 0xFFu));
    s->push_back(static_cast<char>(v >> 8));
}

// A WAV image chunk by chunk; the RIFF size is filled in at the end unless
// given.
struct Wav {
    std::string chunks;
    // The length cuts or zero-fills the body once all fields are in it: 12 loses the block and
    // bits fields, 14 only the bits.
    Wav& Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits,
                uint32_t length = 16) {
        std::string body;
        Put16(&body, tag);
        Put16(&body, channels);
        Put32(&body, rate);
        Put32(&body, rate * align);
        Put16(&body, align);
        Put16(&body, bits);
        body.resize(length, '\0');
        return Chunk("fmt ", body);
    }
    // A stated length replaces the body's true size. It is 64 bits wide so that 0xFFFFFFF0 stays
    // positive and is not taken for the -1 that asks for the true size.
    Wav& Chunk(const char* id, const std::string& body, int64_t statedLength = -1) {
        chunks += id;
        Put32(&chunks, statedLength < 0 ? uint32_t(body.size()) : uint32_t(statedLength));
        chunks += body;
        // RIFF chunks start at even offsets; the pad byte is not counted in the chunk's size.
        if (body.size() & 1) chunks.push_back('\0');
        return *this;
    }
    std::string Image(int64_t riffSize = -1) const {
        std::string s = "RIFF";
        // The size counts "WAVE" and the chunks but not the eight bytes before them. The good case
        // gives 4 + 24 + 16 = 44; a stated 28 ends right after the "fmt " chunk.
        Put32(&s, riffSize < 0 ? uint32_t(4 + chunks.size()) : uint32_t(riffSize));
        return s + "WAVE" + chunks;
    }
};

std::string Samples16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) Put16(&s, static_cast<uint16_t>(v));
    return s;
}

struct Parsed {
    int32_t ok;
    SoundWaveFormat format;
    uint32_t size;
    size_t offset;  // of the data in the image
};
Parsed Parse(const std::string& image) {
    Parsed p{};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.data());
    const uint8_t* data = nullptr;
    p.ok = TSound::ParseWav(bytes, uint32_t(image.size()), &p.format, &data, &p.size);
    // With no data pointer the offset stays 0, which is the RIFF header and so never a place for
    // samples.
    p.offset = data ? size_t(data - bytes) : 0;
    return p;
}

TEST(WavParse, TheChunkWalkTakesUsablePcmOnlyAndStaysInsideTheFile) {
    const std::string four = Samples16({1, 2, 3, 4});
    // The size and bits count only where ok is 1. In the case claiming 4000 data bytes the file
    // has 10, and whole blocks of 4 leave 8.
    struct Case {
        const char* what;
        std::string image;
        int32_t ok;
        uint32_t size;
        uint16_t bits;
    } cases[] = {
        {"good", Wav().Format(1, 1, 22050, 2, 16).Chunk("data", four).Image(), 1, 8, 16},
        {"data first", Wav().Chunk("data", four).Format(1, 2, 22050, 4, 16).Image(), 1, 8, 16},
        {"fmt of 12", Wav().Format(1, 1, 22050, 2, 16, 12).Chunk("data", four).Image(), 0, 0, 0},
        // No bits field: eight times the block over the channels.
        {"fmt of 14", Wav().Format(1, 2, 11025, 2, 0, 14).Chunk("data", four).Image(), 1, 8, 8},
        {"odd chunk padded", Wav().Format(1, 1, 22050, 2, 16).Chunk("LIST", "abc").Chunk("data", four).Image(), 1,
         8, 16},
        // The data chunk claims more than the file has: cut, in whole blocks.
        {"data past the file", Wav().Format(1, 2, 22050, 4, 16).Chunk("data", four + "xy", 4000).Image(), 1, 8,
         16},
        {"not PCM", Wav().Format(3, 1, 22050, 4, 32).Chunk("data", four).Image(), 0, 0, 0},
        {"three channels", Wav().Format(1, 3, 22050, 6, 16).Chunk("data", four).Image(), 0, 0, 0},
        {"block not the sample size", Wav().Format(1, 1, 22050, 4, 16).Chunk("data", four).Image(), 0, 0, 0},
        {"rate too low", Wav().Format(1, 1, 999, 2, 16).Chunk("data", four).Image(), 0, 0, 0},
        // The data chunk starts after the end the RIFF size states.
        {"beyond the RIFF size", Wav().Format(1, 1, 22050, 2, 16).Chunk("data", four).Image(28), 0, 0, 0},
        {"no data", Wav().Format(1, 1, 22050, 2, 16).Image(), 0, 0, 0},
        {"chunk size past the end", Wav().Format(1, 1, 22050, 2, 16).Chunk("LIST", "ab", 0xFFFFFFF0u).Image(), 0, 0,
         0},
        {"not RIFF", "RIFX" + Wav().Format(1, 1, 22050, 2, 16).Chunk("data", four).Image().substr(4), 0, 0, 0},
        {"short", "RIFF", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.image);
        EXPECT_EQ(p.ok, c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(p.size, c.size) << c.what;
        EXPECT_EQ(p.format.bits, c.bits) << c.what;
        // Each accepted case holds the same eight sample bytes, so a match here shows that the
        // walk stepped over the right chunk headers.
        EXPECT_EQ(c.image.compare(p.offset, 8, four), 0) << c.what;
    }
}

class SoundTest : public testing::Test {
protected:
    // The members, the headless host among them, already exist here. The archive must be written
    // before it is opened, and full group volumes give a shift of 0, so plays keep the volume
    // asked.
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        CDadBuilder builder;
        const std::string wav = Wav().Format(1, 1, 44100, 2, 16).Chunk("data", Samples16({8000, 8000, 8000, 8000})).Image();
        builder.AddBytes("sound\\click.wav", wav.data(), wav.size());
        // Twelve bytes of header and no chunk: the file is found, but has neither format nor data.
        builder.AddBytes("sound\\broken.wav", "RIFFxxxxWAVE", 12);
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        gSound.Init();
        gSound.ReleaseAll();
        gSound.ForgetPlays();
        gSound.SetEffectsVolume(1.0f);
        gSound.SetVoiceVolume(1.0f);
    }
    void TearDown() override {
        gSound.ReleaseAll();
        dad_CloseArchive();
        // The global pointer goes back before the fixture's own kernel is destroyed.
        kernel_SetGlobal(previous);
    }

    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel;
    CKernel* previous = nullptr;
};

TEST_F(SoundTest, ALoadFillsTheFirstFreeSlotWithTenBuffersOfOneSample) {
    for (int s = 0; s < 5; ++s) ASSERT_EQ(gSound.Load("sound\\click.wav", s, 0), s);
    EXPECT_EQ(gSound.Load("sound\\click.wav", -1, 1), 5);
    EXPECT_EQ(gSound.LoadedSlots(), 6);
    for (int e = 0; e < kSoundEntries; ++e) EXPECT_NE(gSound.Entry(5, e).buffer, 0) << e;
    EXPECT_EQ(gSound.Entry(5, 0).voice, 1);
    // Six slots of ten buffers each, but only six samples, because the nine duplicates share the
    // loaded one's.
    EXPECT_EQ(hostAudio_BufferCount(), 60u);
    EXPECT_EQ(hostAudio_SampleCount(), 6u);

    struct Bad {
        const char* path;
        int32_t slot;
    } bad[] = {{"sound\\missing.wav", -1}, {"sound\\broken.wav", -1}, {"sound\\click.wav", 300},
               {"sound\\click.wav", -2}};
    // 300 is the first number past the last slot, and -2 is refused because only -1 asks for a
    // free slot.
    for (const Bad& b : bad) EXPECT_EQ(gSound.Load(b.path, b.slot, 0), -1) << b.path << " " << b.slot;
    EXPECT_EQ(gSound.LoadedSlots(), 6);
    // Loading into a full slot finds no entry free and changes nothing.
    EXPECT_EQ(gSound.Load("sound\\click.wav", 5, 0), -1);
    EXPECT_EQ(hostAudio_BufferCount(), 60u);
}

TEST_F(SoundTest, TheEleventhPlayOfABusySlotPlaysNothing) {
    gSound.Load("sound\\click.wav", 7, 0);
    // Nothing is mixed between these plays, so no buffer ends and each play moves on to the next
    // entry; entry 3 answers 7 + 3 x 65536 = 196615.
    for (int e = 0; e < kSoundEntries; ++e) EXPECT_EQ(gSound.Play(7, 0, 0), sound_Handle(7, e));
    EXPECT_EQ(gSound.Play(7, 0, 0), -1);
    EXPECT_EQ(gSound.Plays().size(), 10u);
    // Once mixed to its end an entry is idle again.
    int16_t out[2 * 8];
    // Eight stereo frames outlast the four-sample click, so all ten entries finish.
    hostAudio_Mix(out, 8);
    EXPECT_EQ(gSound.Play(7, 0, 0), sound_Handle(7, 0));
    EXPECT_EQ(gSound.Play(300, 0, 0), -1);
}

// The shift doubles the attenuation asked for: at 0.5 it is 5, and -100 x 32 = -3200. At 0 it is
// 10, and -102400 stops at -10000. A request of 0 stays 0 at any shift.
TEST_F(SoundTest, EachGroupsVolumeShiftsWhatTheCallerAsks) {
    gSound.Load("sound\\click.wav", 0, 0);  // an effect
    gSound.Load("sound\\click.wav", 1, 1);  // a voice
    struct Case {
        float effects, voices;
        int32_t slot, asked, played;
    } cases[] = {
        {0.5f, 1.0f, 0, -100, -3200}, {0.0f, 1.0f, 0, -100, -10000}, {0.0f, 1.0f, 0, 0, 0},
        {1.0f, 0.5f, 0, -100, -100},  {1.0f, 0.5f, 1, -100, -3200},  {0.7f, 1.0f, 0, -1, -8},
    };
    for (const Case& c : cases) {
        gSound.SetEffectsVolume(c.effects);
        gSound.SetVoiceVolume(c.voices);
        gSound.ForgetPlays();
        gSound.Play(c.slot, 0, c.asked);
        ASSERT_EQ(gSound.Plays().size(), 1u);
        EXPECT_EQ(gSound.Plays()[0].volume, c.played) << c.effects << " " << c.voices << " " << c.asked;
        gSound.StopAll();
    }
    gSound.SetEffectsVolume(0.5f);
    EXPECT_EQ(gSound.EffectsShift(), 5);
    EXPECT_FLOAT_EQ(gSound.EffectsAttenuation(), 0.5f);
}

TEST_F(SoundTest, APlayIsHeardAtItsVolume) {
    gSound.Load("sound\\click.wav", 0, 0);
    gSound.Play(0, 0, -2000);  // a tenth
    int16_t out[2 * 2];
    hostAudio_Mix(out, 2);
    // -2000 is -20 dB, a tenth of 8000. Output is interleaved stereo, so these are the first
    // frame's left and the second frame's right.
    EXPECT_NEAR(out[0], 800, 1);
    EXPECT_NEAR(out[3], 800, 1);
}

TEST_F(SoundTest, ReleasesFreeTheBuffersAndShutdownStopsUntilTheNextInit) {
    gSound.Load("sound\\click.wav", 0, 0);
    gSound.Load("sound\\click.wav", 1, 0);
    gSound.Release(0);
    EXPECT_EQ(gSound.LoadedSlots(), 1);
    EXPECT_EQ(gSound.Entry(0, 0).buffer, 0);
    EXPECT_EQ(hostAudio_BufferCount(), 10u);
    // An empty or outside slot leaves the count alone.
    gSound.Release(0);
    gSound.Release(300);
    EXPECT_EQ(gSound.LoadedSlots(), 1);
    EXPECT_EQ(gSound.FindFreeSlot(), 0);

    gSound.Shutdown();
    EXPECT_EQ(gSound.LoadedSlots(), 0);
    EXPECT_EQ(hostAudio_BufferCount(), 0u);
    EXPECT_EQ(gSound.Ready(), 0);
    // These answers also look like a slot and a handle, so only Ready() tells them apart.
    EXPECT_EQ(gSound.Load("sound\\click.wav", -1, 0), 0);
    EXPECT_EQ(gSound.Play(0, 0, 0), 1);
    gSound.Init();
    EXPECT_EQ(gSound.Ready(), 1);
    EXPECT_EQ(gSound.Load("sound\\click.wav", 3, 0), 3);
    ASSERT_FALSE(gSound.Devices().empty());
}

}  // namespace
