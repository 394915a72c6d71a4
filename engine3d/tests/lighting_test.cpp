// Time of day: the tables from the archive, the step of the day and the
// lighting update, with the fog read back from the recording GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine3d/gl_fake.h"
#include "engine3d/lighting.h"
#include "engine3d/pal_file.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "testsupport/test_env.h"

namespace {

// Entry i of table k: (i, k, 255 - i) and a spare 7.
std::string Table(int k, size_t size = kPalFileSize) {
    uint8_t entries[kPalEntries][4];
    for (int i = 0; i < kPalEntries; ++i) {
        // Entry 100 of table 2 is (100, 2, 155, 7), so a colour read back tells both its table and
        // its entry.
        entries[i][0] = uint8_t(i);
        entries[i][1] = uint8_t(k);
        entries[i][2] = uint8_t(255 - i);
        entries[i][3] = 7;
    }
    std::vector<uint8_t> file = pal_Write(entries);
    // A smaller size cuts the end off the file, which is how a test gets a table that is too
    // short.
    file.resize(size);
    return std::string(file.begin(), file.end());
}

// GL calls go to the recorder for the length of a test. The teardown closes the archive even after
// tests that opened none, then puts the real library back.
class Lighting : public ::testing::Test {
protected:
    void SetUp() override { glFake_Install(); }
    void TearDown() override {
        dad_CloseArchive();
        gl_UseLibrary();
    }

    // Writes an archive of the three tables, numbered as in gTime_palettes: 0 fog, 1 sun, 2
    // ambient. The ambient table can be cut short and the sun left out, to provoke the two loading
    // errors.
    void Archive(size_t ambientSize = kPalFileSize, bool withSun = true) {
        CDadBuilder builder;
        const std::string fog = Table(0), sun = Table(1), ambient = Table(2, ambientSize);
        builder.AddBytes("corvel3d\\data\\tarp0.pal", fog.data(), fog.size());
        if (withSun) builder.AddBytes("corvel3d\\data\\tarp.pal", sun.data(), sun.size());
        builder.AddBytes("corvel3d\\data\\tarp2.pal", ambient.data(), ambient.size());
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }

    // Every table's entry i := the colour.
    static void Entry(int table, int i, uint8_t r, uint8_t g, uint8_t b) {
        // The fourth byte of the entry keeps its value.
        gTime_palettes[table][i][0] = r;
        gTime_palettes[table][i][1] = g;
        gTime_palettes[table][i][2] = b;
    }

    TempDataDir dir;
};

}  // namespace

TEST_F(Lighting, LoadingReadsTheTablesRepeatsTheNightAndStartsAtMidnight) {
    Archive();
    EXPECT_EQ(terrain_LoadTimeOfDayPalettes(), 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(gTime_palettes[k][0][0], 0);
        EXPECT_EQ(gTime_palettes[k][0][1], k);
        // 255 - 100, from the third byte of the test's entries.
        EXPECT_EQ(gTime_palettes[k][100][2], 155);
        for (int i = 256; i < kTimeSteps; ++i)
            ASSERT_EQ(0, memcmp(gTime_palettes[k][i], gTime_palettes[k][255], 4)) << k << " " << i;
    }
    EXPECT_FLOAT_EQ(gTime_of_day, 352.0f);
    // Stamp 2 after loading, and the first update raises it.
    EXPECT_EQ(gLight_stamp, 3);
    // Step 352 lies past the last stored entry, so the fog comes from entry 255 of table 0, which
    // is (255, 0, 0).
    EXPECT_EQ(gFog_colour[0], 255);
    EXPECT_EQ(gFog_colour[1], 0);
    EXPECT_EQ(gFog_colour[2], 0);
}

TEST_F(Lighting, AMissingOrShortTableIsFatalNamingIt) {
    Archive(kPalFileSize - 1);
    EXPECT_FATAL(terrain_LoadTimeOfDayPalettes(), "corvel3d\\data\\tarp2.pal\": shorter than 1032");
    // The second archive is written to the same path, so the first is closed before that.
    dad_CloseArchive();
    Archive(kPalFileSize, false);
    EXPECT_FATAL(terrain_LoadTimeOfDayPalettes(), "corvel3d\\data\\tarp.pal\": missing");
}

TEST_F(Lighting, TheStepOfTheDayAndItsEntry) {
    struct Case {
        float start;    // t before, or -1 to set from minutes
        float minutes;
        float t;
        int entry;
    } cases[] = {
        {-1, 0, 352, 255},            // midnight uses entry 255
        {-1, 720, 128, 128},          // noon
        {-1, 6 * 60, 16, 16},         // 06:00, the sun level in +x
        {440, 60, 10.6667f, 10},      // round midnight
        {5, -60, 434.3333f, 255},     // backwards past dawn stays inside the day
        {-1, -1440 * 3, 352, 255},    // a whole number of days back
    };
    // The expected values fit a day of 448 steps, 56 for three hours, with midnight at 352. Noon
    // is 352 + 224 - 448 = 128; an hour after 440 is 440 + 18.6667 - 448 = 10.6667.
    for (const Case& c : cases) {
        if (c.start < 0) {
            terrain_SetTimeOfDay(c.minutes);
        } else {
            gTime_of_day = c.start;
            terrain_AdvanceTimeOfDay(c.minutes);
        }
        EXPECT_NEAR(gTime_of_day, c.t, 1e-3) << c.start << " + " << c.minutes;
        // Steps past 255 repeat entry 255, so they are compared as 255. Otherwise the fraction is
        // dropped: 10.6667 uses entry 10.
        EXPECT_EQ(std::min(terrain_TimeEntry(gTime_of_day), 255), c.entry);
    }
}

TEST_F(Lighting, SunAmbientAndStampFromTheTables) {
    Entry(1, 10, 200, 220, 100);  // sun
    Entry(2, 10, 30, 90, 255);    // ambient
    Entry(0, 10, 153, 102, 51);   // fog
    // The stamp starts at the top of a byte: it goes on at 2, passing over 0 and 1, and then
    // counts up by one.
    gLight_stamp = 255;
    gTime_of_day = 10.5f;
    glFake_ClearCalls();
    terrain_UpdateLighting();
    // The sun is the entry times 1.2, held to 255: 200 gives 240, 220 would give 264 and 100 gives
    // 120.
    EXPECT_EQ(gSun_colour[0], 240);
    EXPECT_EQ(gSun_colour[1], 255);
    EXPECT_EQ(gSun_colour[2], 120);
    // The ambient light is a third of the entry but not below 22: 30 would give 10, while 90 gives
    // 30 and 255 gives 85.
    EXPECT_EQ(gAmbient_colour[0], 22);
    EXPECT_EQ(gAmbient_colour[1], 30);
    EXPECT_EQ(gAmbient_colour[2], 85);
    EXPECT_EQ(gLight_stamp, 2);
    terrain_UpdateLighting();
    EXPECT_EQ(gLight_stamp, 3);
    // The fog and clear colour come from table 0, density 2.674.
    bool cleared = false;
    // The flag is needed because the loop would also pass if no ClearColor had been recorded.
    for (const GlCall& call : glFake_Calls()) {
        if (call.name == "Fogf") {
            EXPECT_NEAR(call.args[1], 2.674, 0.001);
        }
        if (call.name != "ClearColor") continue;
        cleared = true;
        EXPECT_FLOAT_EQ(float(call.args[0]), 153 / 255.0f);
        EXPECT_FLOAT_EQ(float(call.args[1]), 102 / 255.0f);
        EXPECT_FLOAT_EQ(float(call.args[2]), 51 / 255.0f);
    }
    EXPECT_TRUE(cleared);
}

TEST_F(Lighting, TheSunRisesInPlusXAndStandsHighestAtNoon) {
    // The length factor of (1, 0, -0.5), about 0.894. The sun circles in x and y with a fixed lean
    // toward -z, so its direction stays a unit vector.
    const float k = 1.0f / std::sqrt(1.25f);
    gTime_of_day = 16.0f;
    terrain_UpdateLighting();
    EXPECT_NEAR(gSun_direction.x, k, 1e-5);
    EXPECT_NEAR(gSun_direction.y, 0.0f, 1e-5);
    EXPECT_NEAR(gSun_direction.z, -0.5f * k, 1e-5);
    gTime_of_day = 128.0f;
    terrain_UpdateLighting();
    EXPECT_NEAR(gSun_direction.x, 0.0f, 1e-5);
    EXPECT_NEAR(gSun_direction.y, k, 1e-5);
    EXPECT_NEAR(gSun_direction.z, -0.5f * k, 1e-5);
    // From 16 at sunrise to 128 at noon is a quarter turn in 112 steps; sunset is then at 240, and
    // at 300 the sun is below the horizon.
    gTime_of_day = 300.0f;
    terrain_UpdateLighting();
    EXPECT_LT(gSun_direction.y, 0.0f);
}
