// The made sound samples and the sound tools: every file the banks and the
// event folders name is in the archive, loads, lasts under a second and
// sounds like its kind; "sound bank", "sound mix" and "run --audio" write
// what the null output hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/host/audio.h"
#include "platform/sound/battle_sound.h"
#include "platform/sound/sound.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_sounds.h"
#include "tools/databuild/databuild_step.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

struct Heard {
    SoundWaveFormat format{};
    std::vector<double> first;  // the first channel, -1 to 1
};

bool Hear(const std::string& image, Heard* heard) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!TSound::ParseWav(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()), &heard->format,
                          &data, &size))
        return false;
    const SoundWaveFormat& f = heard->format;
    for (uint32_t at = 0; at + f.blockAlign <= size; at += f.blockAlign) {
        if (f.bits == 8) heard->first.push_back((double(data[at]) - 128.0) / 128.0);
        else heard->first.push_back(double(int16_t(uint16_t(data[at] | data[at + 1] << 8))) / 32768.0);
    }
    return true;
}

// The energy-weighted mean frequency: from how much the signal changes
// from one sample to the next against how large it is.
double Brightness(const Heard& h) {
    double energy = 0, change = 0;
    for (size_t i = 1; i < h.first.size(); ++i) {
        energy += h.first[i] * h.first[i];
        change += (h.first[i] - h.first[i - 1]) * (h.first[i] - h.first[i - 1]);
    }
    if (energy <= 0) return 0;
    const double c = std::clamp(1.0 - change / energy / 2.0, -1.0, 1.0);
    return double(h.format.rate) * std::acos(c) / (2.0 * 3.14159265358979);
}

std::vector<std::string> EveryNamedFile() {
    std::vector<std::string> paths;
    const bsnd_BankEntry* entries = nullptr;
    for (int n = bsnd_BattleBank(&entries), i = 0; i < n; ++i) paths.push_back(entries[i].path);
    for (int n = bsnd_ScreenBank(&entries), i = 0; i < n; ++i) paths.push_back(entries[i].path);
    char path[128];
    for (int32_t folder = 0; folder < kBsndEventFolders; ++folder)
        for (int32_t v = 0; v < bsnd_EventFolderVoices(folder); ++v)
            paths.push_back(bsnd_EventVoicePath(folder * 256 + v, path, int(sizeof path)));
    return paths;
}

// The sound step alone, written as the data folder's archive.
class SoundDataTest : public testing::Test {
protected:
    void SetUp() override {
        build.outDir = dir.Path();
        build.sourceDir = GLEN_SOURCE_DIR "/data";
        std::string error;
        ASSERT_TRUE(databuild_Sounds(build, &error)) << error;
        build.archive.Write(dir.HostPath("DAD.IO").c_str());
    }
    TempDataDir dir;
    DataBuild build;
};

TEST_F(SoundDataTest, EveryNamedFileLoadsInEveryFormatUnderASecond) {
    CKernel kernel;
    CKernel* previous = kernel_SetGlobal(&kernel);
    dad_Init();
    dad_OpenArchive();
    std::set<std::tuple<uint32_t, uint16_t, uint16_t>> formats;
    for (const std::string& path : EveryNamedFile()) {
        const int handle = dad_Open(path.c_str());
        ASSERT_GE(handle, 0) << path;
        std::string bytes(dad_FileSize(handle), '\0');
        dad_Read(handle, int(bytes.size()), bytes.data());
        dad_Close(handle);
        Heard h;
        ASSERT_TRUE(Hear(bytes, &h)) << path;
        EXPECT_GT(h.first.size(), 0u) << path;
        EXPECT_LT(h.first.size(), h.format.rate) << path << " lasts a second or more";
        formats.insert({h.format.rate, h.format.bits, h.format.channels});
    }
    for (uint32_t rate : {11025u, 22050u, 44100u})
        for (uint16_t bits : {8, 16})
            for (uint16_t channels : {1, 2})
                EXPECT_TRUE(formats.count({rate, bits, channels})) << rate << " Hz " << bits << " bits " << channels;

    HeadlessHostScope host;
    gSound.Init();
    bsnd_LoadBattleBank();
    EXPECT_EQ(gSound.LoadedSlots(), 130);
    bsnd_Shutdown();
    gSound.Init();
    dad_CloseArchive();
    kernel_SetGlobal(previous);
}

// Each kind where its sound lies: thunder and blows low, birds and rain
// high, a clash of blades brighter than a body's fall.
TEST(SoundData, EachSoundsLikeItsName) {
    struct Case {
        const char* path;
        double low, high;  // Hz
    } cases[] = {
        {"sound\\ambient\\weather\\thunder1.wav", 0, 600},
        {"sound\\ai_sfx\\bodyfall\\grass.wav", 0, 600},
        {"sound\\ambient\\water\\waves1_temp.wav", 0, 2000},
        {"sound\\ambient\\weather\\gust1.wav", 0, 1500},
        {"sound\\ambient\\birds\\bird1.wav", 2000, 6000},
        {"sound\\ambient\\birds\\owl1.WAV", 300, 600},
        {"sound\\ambient\\weather\\rain.wav", 2500, 10000},
        {"sound\\ai_sfx\\strike\\weapons\\parries\\metal1.wav", 700, 6000},
        {"sound\\ai_sfx\\voices\\pain\\sol_hit1.wav", 200, 2500},
        {"sound\\kinro\\events\\general\\Event01.wav", 200, 2500},
    };
    for (const Case& c : cases) {
        Heard h;
        ASSERT_TRUE(Hear(databuild_SynthesiseWav(c.path, 44100, 16, 1), &h)) << c.path;
        const double b = Brightness(h);
        EXPECT_GE(b, c.low) << c.path;
        EXPECT_LE(b, c.high) << c.path;
    }
    // The same path makes the same bytes; another path other bytes.
    EXPECT_EQ(databuild_SynthesiseWav(cases[0].path, 22050, 8, 2), databuild_SynthesiseWav(cases[0].path, 22050, 8, 2));
    EXPECT_NE(databuild_SynthesiseWav("sound\\ambient\\birds\\bird1.wav", 22050, 8, 1),
              databuild_SynthesiseWav("sound\\ambient\\birds\\bird2.wav", 22050, 8, 1));
}

TEST_F(SoundDataTest, TheBankToolListsEverySlotsFormat) {
    ToolResult r = RunTool("sound bank battle");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("130 slots, 0 files missing or not usable"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 88 empty"), std::string::npos) << r.output;
    r = RunTool("sound bank screen");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("7 slots, 0 files"), std::string::npos) << r.output;
    EXPECT_EQ(RunTool("sound bank music").status, 2);
}

// Thunder at the start and a click 1.2 s in: heard where they were put,
// silence between once the thunder has ended.
TEST_F(SoundDataTest, TheMixToolWritesWhatTheNullOutputHears) {
    ToolResult r = RunTool("sound mix mix.wav 1@1200 125@0 88@100");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("slot 88 holds nothing"), std::string::npos) << r.output;
    Heard h;
    ASSERT_TRUE(Hear(Slurp(dir.Path() + "/mix.wav"), &h));
    EXPECT_EQ(h.format.rate, 44100u);
    EXPECT_EQ(h.format.channels, 2);
    EXPECT_EQ(h.format.bits, 16);
    auto loudest = [&](double fromMs, double toMs) {
        double most = 0;
        for (size_t i = size_t(fromMs * 44.1); i < size_t(toMs * 44.1) && i < h.first.size(); ++i)
            most = std::max(most, std::fabs(h.first[i]));
        return most;
    };
    EXPECT_GT(loudest(0, 100), 0.1);       // the thunder's crack
    EXPECT_EQ(loudest(1000, 1190), 0.0);   // between the two
    EXPECT_GT(loudest(1200, 1250), 0.1);   // the click
    // It runs until the click has ended: 1.2 s and its 0.1.
    EXPECT_GE(h.first.size(), size_t(44100 * 1.29));

    for (const char* bad : {"1@x", "300@0", "1@-5", "1", "1@600001"})
        EXPECT_EQ(RunTool(std::string("sound mix m.wav ") + bad).status, 2) << bad;
}

// The front end's menu music plays throughout; the button's click is the
// one sample started, in the pass after the release.
TEST(RunAudio, AScriptedRunRecordsTheButtonClick) {
    TempDataDir dir;
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(".", &error)) << error;
    ASSERT_TRUE(Spit(dir.Path() + "/script.txt",
                     "2 key ESCAPE tap\n"
                     "6 mouse 200 400     # the options button\n"
                     "8 clock 500\n"
                     "9 button left down\n"
                     "10 button left up\n"
                     "12 clock 500\n"
                     "14 key ESCAPE tap\n"
                     "16 key ESCAPE tap\n"));
    ToolResult r = RunTool("run --audio out.wav " + dir.Path() + "/script.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("pass 11: sample slot 29 entry 0 at -2\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("sample slot", r.output.find("sample slot") + 1), std::string::npos) << r.output;
    Heard h;
    ASSERT_TRUE(Hear(Slurp(dir.Path() + "/out.wav"), &h)) << r.output;
    EXPECT_EQ(h.format.channels, 2);
    // The clock's second and the output's 60 ms ahead.
    EXPECT_NEAR(double(h.first.size()), 44100 * 1.06, 44100 * 0.02);
    EXPECT_TRUE(std::any_of(h.first.begin(), h.first.end(), [](double v) { return v != 0; }));
}

}  // namespace
