// The policy file: its size and repeatability, loading and storing records,
// the clan's choice of course by the weather, the learning routines, and a
// damaged file refused with a clear message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/runtime/ai_policy.h"
#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/random.h"
#include "kernel/time_seed.h"
#include "testsupport/test_env.h"

namespace {

// A folder of the test's own, a kernel heap for the loaded records and calm
// weather unless the test asks for other.
class AiPolicy : public ::testing::Test {
protected:
    AiPolicy() : kernel(1 << 22, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        aiPolicy_SetWeatherQuery(nullptr);
    }
    ~AiPolicy() override {
        aiPolicy_FreeLoadedRecords();
        aiPolicy_SetWeatherQuery(nullptr);
        kernel_SetGlobal(previous);
    }

    std::string FileBytes() const { return dir.ReadFile(kPolicyFileName); }

    static float FloatAt(const std::string& bytes, size_t offset) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | uint8_t(bytes[offset + size_t(b)]);
        float f;
        memcpy(&f, &v, 4);
        return f;
    }

    // A record whose every weight is 0, to be filled by the test.
    static aiPolicy_Record Blank() {
        aiPolicy_Record r;
        memset(&r, 0, sizeof r);
        r.action = kPolicyActionToChoose;
        return r;
    }
    static float& Weight(aiPolicy_Record& r, int action, int row, int feature) {
        return r.actions[action * 15 + row * 5 + feature];
    }

    TempDataDir dir;
    CKernel kernel;
    CKernel* previous;
};

aiPolicy_Weather gWeather;
aiPolicy_Weather TestWeather() { return gWeather; }

TEST_F(AiPolicy, TheFileHoldsOneHundredAndTwentyRecordsThatFollowFromTheSeedAlone) {
    aiPolicy_CreateFile(kPolicyBattleSeed);
    const std::string first = FileBytes();
    EXPECT_EQ(first.size(), 12479520u);
    // Whatever the generator did before, the same seed writes the same file.
    for (int i = 0; i < 1000; ++i) rand_Float(aiPolicy_RandomState(), 1.0f);
    aiPolicy_CreateFile(kPolicyBattleSeed);
    EXPECT_EQ(FileBytes(), first);
    aiPolicy_CreateFile(-kPolicyBattleSeed);  // the magnitude is the seed
    EXPECT_EQ(FileBytes(), first);
    aiPolicy_CreateFile(12345);
    EXPECT_NE(FileBytes(), first);
    // Every weight of every record lies in [0.25, 0.75); each record ends with
    // action 4 and balance row 1.
    const std::string bytes = FileBytes();
    for (int n = 0; n < kPolicyRecords; ++n) {
        const size_t base = size_t(n) * kPolicyRecordBytes;
        for (int w = 0; w < kPolicyPairWeights + kPolicyActionWeights; w += 97) {
            const float f = FloatAt(bytes, base + size_t(w) * 4);
            ASSERT_TRUE(f >= 0.25f && f < 0.75f) << n << " " << w << " " << f;
        }
        EXPECT_EQ(bytes[base + 103980], 4) << n;
        EXPECT_EQ(bytes[base + 103984], 1) << n;
    }
}

// The other machine of a battle played on one computer shares the data
// folder: a file it opened before this battle's rewrite must stay whole
// under it, and the rewrite leaves nothing beside the file.
TEST_F(AiPolicy, ARewriteLeavesAReaderTheWholeFileItOpenedAndNothingBeside) {
    aiPolicy_CreateFile(12345);
    const std::string old = FileBytes();
    CFile reader;
    reader.Name(kPolicyFileName);
    ASSERT_TRUE(reader.Open(CFile::MODE_READ));
    aiPolicy_CreateFile(kPolicyBattleSeed);
    EXPECT_EQ(reader.Length(), long(old.size()));
    std::string held(old.size(), '\0');
    ASSERT_TRUE(reader.Read(held.data(), int(held.size())));
    reader.Close();
    // Compared whole, not printed: the files are 12 MB.
    EXPECT_TRUE(held == old);
    EXPECT_FALSE(FileBytes() == old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind(kPolicyFileName, 0) == 0)
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{kPolicyFileName});
}

TEST_F(AiPolicy, RandomisingSetsActionFourRowOneAndFreshWeights) {
    aiPolicy_Record r = Blank();
    aiPolicy_Randomise(&r);
    EXPECT_EQ(r.action, 4);
    EXPECT_EQ(r.balanceRow, 1);
    float lowest = 1.0f, highest = 0.0f;
    for (float w : r.pairs) lowest = std::fmin(lowest, w), highest = std::fmax(highest, w);
    for (float w : r.actions) lowest = std::fmin(lowest, w), highest = std::fmax(highest, w);
    EXPECT_GE(lowest, 0.25f);
    EXPECT_LT(highest, 0.75f);
    EXPECT_LT(lowest, 0.26f);  // the whole range is drawn from
    EXPECT_GT(highest, 0.74f);
}

TEST_F(AiPolicy, ARecordLoadsFromItsHalfWithItsActionToBeChosen) {
    aiPolicy_CreateFile(kPolicyBattleSeed);
    const std::string bytes = FileBytes();
    struct Case {
        bool leader;
        int32_t n;
        size_t offset;
    } cases[] = {{false, 0, 0},
                 {false, 59, 59u * 103996},
                 // A second campaign's clan reads on into the leader half.
                 {false, 68, 68u * 103996},
                 {true, 0, 6239760},
                 {true, 3, 6239760 + 3u * 103996}};
    for (const Case& c : cases) {
        aiPolicy_Record* r = c.leader ? aiPolicy_LoadLeaderRecord(c.n) : aiPolicy_LoadClanRecord(c.n);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(gKernel->Contains(r));
        EXPECT_EQ(r->action, kPolicyActionToChoose) << c.n;
        EXPECT_EQ(r->balanceRow, 1);
        EXPECT_EQ(r->pairs[0], FloatAt(bytes, c.offset));
        EXPECT_EQ(r->pairs[25919], FloatAt(bytes, c.offset + 25919 * 4));
        EXPECT_EQ(r->actions[74], FloatAt(bytes, c.offset + 103976));
    }
    EXPECT_EQ(aiPolicy_LoadedCount(), 5);
    aiPolicy_FreeLoadedRecords();
    EXPECT_EQ(aiPolicy_LoadedCount(), 0);
}

TEST_F(AiPolicy, AStoredRecordIsWrittenAtItsPlaceAndFreed) {
    aiPolicy_CreateFile(kPolicyBattleSeed);
    const std::string before = FileBytes();
    aiPolicy_Record* r = aiPolicy_LoadLeaderRecord(5);
    r->actions[0] = 9.5f;
    aiPolicy_StoreLeaderRecord(5, r);
    EXPECT_EQ(aiPolicy_LoadedCount(), 0);
    const std::string after = FileBytes();
    const size_t at = 6239760 + 5u * 103996;
    EXPECT_EQ(FloatAt(after, at + 103680), 9.5f);
    EXPECT_EQ(after[at + 103980], 5);  // the action it was loaded with
    // Nothing else of the file changed.
    EXPECT_EQ(after.substr(0, at), before.substr(0, at));
    EXPECT_EQ(after.substr(at + 103996), before.substr(at + 103996));
    EXPECT_EQ(aiPolicy_LoadLeaderRecord(5)->actions[0], 9.5f);
}

TEST_F(AiPolicy, AMissingShortOrMisaddressedFileIsRefusedClearly) {
    EXPECT_FATAL(aiPolicy_LoadClanRecord(0), "aipolicy.bin");
    aiPolicy_CreateFile(kPolicyBattleSeed);
    const std::string whole = FileBytes();
    EXPECT_FATAL(aiPolicy_LoadClanRecord(-1), "no clan record -1");
    EXPECT_FATAL(aiPolicy_LoadClanRecord(120), "no clan record 120");
    EXPECT_FATAL(aiPolicy_LoadLeaderRecord(60), "no leader record 60");
    // Cut inside the last leader record: the records before it still load.
    dir.WriteFile(kPolicyFileName, whole.substr(0, whole.size() - 10));
    EXPECT_NE(aiPolicy_LoadLeaderRecord(58), nullptr);
    EXPECT_FATAL(aiPolicy_LoadLeaderRecord(59), "too short for leader record 59");
    dir.WriteFile(kPolicyFileName, "");
    EXPECT_FATAL(aiPolicy_LoadClanRecord(0), "too short for clan record 0");
    EXPECT_EQ(aiPolicy_LoadedCount(), 1);
}

TEST_F(AiPolicy, FeaturesAreTheWeatherAndWhatIsLeftOfClearSky) {
    float f[kPolicyFeatures];
    aiPolicy_Features(f);
    EXPECT_EQ(f[4], 2.0f);
    gWeather = {0.3f, 0.0f, 0.4f, 0.0f};
    aiPolicy_SetWeatherQuery(TestWeather);
    aiPolicy_Features(f);
    EXPECT_EQ(f[0], 0.3f);
    EXPECT_EQ(f[2], 0.4f);
    EXPECT_NEAR(f[4], 1.5f, 1e-6f);
}

TEST_F(AiPolicy, InCalmWeatherOnlyTheClearWeightsOfTheRowChoose) {
    gWeather = {0.0f, 0.0f, 0.0f, 0.0f};
    aiPolicy_SetWeatherQuery(TestWeather);
    // Only one action of the row has a clear weight; the weather weights of
    // the others and every other row count for nothing in calm weather.
    for (int chosen = 0; chosen < kPolicyActions; ++chosen) {
        aiPolicy_Record r = Blank();
        for (int a = 0; a < kPolicyActions; ++a)
            for (int row = 0; row < 3; ++row)
                for (int k = 0; k < 4; ++k) Weight(r, a, row, k) = 5.0f;
        Weight(r, (chosen + 1) % 5, 0, 4) = 7.0f;
        Weight(r, chosen, 2, 4) = 0.5f;
        for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(aiPolicy_Choose(&r, 2, 30, 40), chosen);
        EXPECT_EQ(r.action, chosen);
        EXPECT_EQ(r.balanceRow, 2);
        EXPECT_EQ(r.ownStrength, 30);
        EXPECT_EQ(r.othersStrength, 40);
    }
    // Two clear weights in the ratio 1:3 take their shares of the draws: the
    // values are twice the weights, so the draw spans 2 x (1 + 3).
    aiPolicy_Record r = Blank();
    Weight(r, 1, 1, 4) = 1.0f;
    Weight(r, 3, 1, 4) = 3.0f;
    rand_Seed(aiPolicy_RandomState(), 99);
    int32_t expected[kRandStateWords];
    memcpy(expected, aiPolicy_RandomState(), sizeof expected);
    int ones = 0;
    for (int i = 0; i < 400; ++i) {
        const float x = rand_Float(expected, 8.0f);
        const int32_t a = aiPolicy_Choose(&r, 1, 1, 1);
        ASSERT_EQ(a, x < 2.0f ? 1 : 3) << i;
        ones += a == 1;
    }
    EXPECT_NEAR(ones, 100, 30);
}

TEST_F(AiPolicy, WithNothingToDrawFromTheClanTakesTheLastCourseWithoutADraw) {
    // Heavy weather turns clear negative; with only clear weights the sum
    // of the values is below 0.
    gWeather = {1.5f, 1.5f, 0.0f, 0.0f};
    aiPolicy_SetWeatherQuery(TestWeather);
    struct Case {
        const char* name;
        float clear;
    } cases[] = {{"negative sum", 1.0f}, {"zero sum", 0.0f}};
    for (const Case& c : cases) {
        aiPolicy_Record r = Blank();
        for (int a = 0; a < kPolicyActions; ++a) Weight(r, a, 0, 4) = c.clear;
        rand_Seed(aiPolicy_RandomState(), 7);
        int32_t before[kRandStateWords];
        memcpy(before, aiPolicy_RandomState(), sizeof before);
        EXPECT_EQ(aiPolicy_Choose(&r, 0, 10, 12), 4) << c.name;
        EXPECT_EQ(r.action, 4);
        EXPECT_EQ(memcmp(before, aiPolicy_RandomState(), sizeof before), 0) << c.name << ": drew";
    }
}

TEST_F(AiPolicy, ReinforcementGrowsTheChosenRowByHowTheBattleWent) {
    gWeather = {0.5f, 0.0f, 0.0f, 0.0f};
    aiPolicy_SetWeatherQuery(TestWeather);
    aiPolicy_Record r = Blank();
    for (float& w : r.actions) w = 1.0f;
    r.action = 2, r.balanceRow = 1, r.ownStrength = 100, r.othersStrength = 200;
    // Lost 10%, dealt 50%: g = 0.04.
    aiPolicy_Reinforce(&r, 90, 100);
    EXPECT_NEAR(Weight(r, 2, 1, 0), 1.0f + 0.04f * 0.5f, 1e-6f);
    EXPECT_NEAR(Weight(r, 2, 1, 4), 1.0f + 0.04f * 1.5f, 1e-6f);
    EXPECT_EQ(Weight(r, 2, 1, 1), 1.0f);  // no wind, no change
    EXPECT_EQ(Weight(r, 2, 0, 0), 1.0f);
    EXPECT_EQ(Weight(r, 1, 1, 0), 1.0f);
    // Nobody counted at the choice, or no choice made: nothing to learn.
    struct Case {
        int32_t action, own, others;
    } cases[] = {{2, 0, 200}, {2, 100, 0}, {kPolicyActionToChoose, 100, 200}};
    for (const Case& c : cases) {
        aiPolicy_Record z = Blank();
        for (float& w : z.actions) w = 1.0f;
        z.action = c.action, z.balanceRow = 1, z.ownStrength = c.own, z.othersStrength = c.others;
        aiPolicy_Reinforce(&z, 0, 0);
        for (float w : z.actions) ASSERT_EQ(w, 1.0f) << c.action << " " << c.own << " " << c.others;
    }
}

TEST_F(AiPolicy, PairBlocksAreReinforcedAndChosenByTheirCell) {
    gWeather = {1.0f, 0.0f, 0.0f, 0.0f};
    aiPolicy_SetWeatherQuery(TestWeather);
    aiPolicy_Record a = Blank(), b = Blank();
    // Block (x 3, y 4, i, j 2) starts at ((3 x 18 + 4) x 4 + 2) x 20 + i x 5.
    auto block = [](aiPolicy_Record& r, int i) { return &r.pairs[((3 * 18 + 4) * 4 + 2) * 20 + i * 5]; };
    block(a, 2)[0] = 1.0f;
    block(b, 1)[0] = 1.0f;
    float fraction = -1.0f;
    EXPECT_EQ(aiPolicy_ChoosePair(3, 4, 2, &a, nullptr, 0.0f, &fraction), 2);
    EXPECT_TRUE(fraction >= 0.0f && fraction < 1.0f);
    EXPECT_EQ(aiPolicy_ChoosePair(3, 4, 2, &a, &b, 1.0f, &fraction), 1);  // wholly the second record's
    aiPolicy_Record* both[] = {&a, nullptr, &b};
    aiPolicy_ReinforcePairs(both, 3, 3, 4, 2, 2, 1u << 0 | 1u << 4);
    EXPECT_NEAR(block(a, 2)[0], 1.001f, 1e-6f);
    EXPECT_EQ(block(b, 2)[0], 0.0f);
    EXPECT_FATAL(aiPolicy_ChoosePair(18, 0, 0, &a, nullptr, 0.0f, &fraction), "out of range");
}

TEST_F(AiPolicy, TheFileTravelsThroughAStreamWhole) {
    aiPolicy_CreateFile(kPolicyBattleSeed);
    const std::string original = FileBytes();
    {
        CFile out;
        out.Name("policy.copy");
        out.Open(CFile::MODE_WRITE);
        aiPolicy_ExportFile(&out);
        out.Close();
    }
    EXPECT_EQ(dir.ReadFile("policy.copy"), original);
    aiPolicy_CreateFile(1);
    CFile in;
    in.Name("policy.copy");
    in.Open(CFile::MODE_READ);
    aiPolicy_ImportFile(&in);
    in.Close();
    EXPECT_EQ(FileBytes(), original);
    // A stream that ends early is refused, not read past.
    dir.WriteFile("policy.short", original.substr(0, 5000));
    CFile shortIn;
    shortIn.Name("policy.short");
    shortIn.Open(CFile::MODE_READ);
    EXPECT_FATAL(aiPolicy_ImportFile(&shortIn), "policy.short");
}

TEST_F(AiPolicy, TheGeneratorsTakeTheirTimeOfDaySeedFromTheOneSource) {
    timeSeed_SetSource([] { return int32_t(4242); });
    int32_t reseeded[kRandStateWords], expected[kRandStateWords];
    aiPolicy_Reseed(reseeded);
    rand_Seed(expected, 4242);
    EXPECT_EQ(memcmp(reseeded, expected, sizeof expected), 0);
    aiPolicy_Init();
    EXPECT_EQ(memcmp(aiPolicy_RandomState(), expected, sizeof expected), 0);
    timeSeed_SetSource(nullptr);
    EXPECT_NE(timeSeed_Get(), 4242);
}

}  // namespace
