// glentool gl: the GL surface headless, the lighting of a time of day, the
// palettes' texel forms and a drawn test frame, from a built data folder;
// and the builder's time-of-day tables.
#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine3d/pal_file.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/databuild/databuild_timeofday.h"
#include "tools/tests/tool_run.h"

namespace {

// Splits at newlines and drops them. A newline at the very end adds no empty line, so the counts
// checked below are the lines the tool printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The four keys land at entries 0, 128, 254 and 255. Entries between two keys are blended: entry
// 64 is half way from 10 to 138, which is 10 + 128 / 2 = 74. Entry 255 stands apart from the blend
// and holds the last key.
TEST(TimeOfDayTables, DawnNoonDuskAndTheNight) {
    const TimeOfDayKeys keys = {{10, 20, 30}, {138, 148, 158}, {12, 22, 32}, {1, 2, 3}};
    uint8_t entries[kPalEntries][4];
    databuild_TimeOfDayTable(keys, entries);
    EXPECT_EQ(entries[0][0], 10);
    EXPECT_EQ(entries[64][0], 74);  // half way to noon
    EXPECT_EQ(entries[128][2], 158);
    EXPECT_EQ(entries[254][1], 22);
    EXPECT_EQ(entries[255][0], 1);
    EXPECT_EQ(entries[255][2], 3);
    // The file the game reads back.
    const std::vector<uint8_t> file = pal_Write(entries);
    ASSERT_EQ(file.size(), kPalFileSize);
    uint8_t back[kPalEntries][4];
    ASSERT_TRUE(pal_Parse(file.data(), file.size(), back));
    EXPECT_EQ(0, memcmp(back, entries, sizeof back));
    // One byte short is enough for the parser to refuse the file.
    EXPECT_FALSE(pal_Parse(file.data(), file.size() - 1, back));
}

TEST(GlTool, InfoLightPaletteAndFrameInABuiltDataFolder) {
    TempDataDir dir;
    std::string out;
    ASSERT_EQ(RunTool("gl info", &out), 0) << out;
    EXPECT_NE(out.find("renderer\t"), std::string::npos) << out;
    EXPECT_NE(out.find("alpha bits\t0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("depth bits\t16\n"), std::string::npos) << out;
    // This must run while the folder is still empty: info works without any data, but light has to
    // report what is absent. The data is put in place just below.
    EXPECT_NE(RunTool("gl light 12:00", &out), 0);
    EXPECT_NE(out.find("no DAD.IO"), std::string::npos) << out;

    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &error)) << error;
    ASSERT_EQ(RunTool("gl light 12:00", &out), 0) << out;
    const std::vector<std::string> light = Lines(out);
    ASSERT_EQ(light.size(), 7u) << out;
    // Noon comes out as entry 128, where the table test above finds its second key, and midnight
    // further down as entry 255, the night's.
    EXPECT_EQ(light[0], "t\t128.000");
    EXPECT_EQ(light[1], "entry\t128");
    // Compared as text, so the sign of the zero and the four decimals count as well.
    EXPECT_EQ(light[2], "sun direction\t-0.0000 0.8944 -0.4472");
    EXPECT_EQ(light[5], "fog\t168 186 204");
    ASSERT_EQ(RunTool("gl light 00:00", &out), 0) << out;
    EXPECT_EQ(Lines(out)[1], "entry\t255");
    // An impossible hour ends with status 1, while the unknown palette and the --time without a
    // value below end with 2.
    EXPECT_EQ(RunTool("gl light 25:00", &out), 1);

    ASSERT_EQ(RunTool("gl palette sprite", &out), 0) << out;
    const std::vector<std::string> palette = Lines(out);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[0], "  0\t  0   0   0\t255\t0x0001");
    EXPECT_EQ(RunTool("gl palette other", &out), 2);

    // The picture is named without a folder and is then looked for in the data folder.
    ASSERT_EQ(RunTool("gl frame --time 12:00 noon.png", &out), 0) << out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir.Path() + "/noon.png").c_str()));
    // The format has to be chosen before the buffer is sized, because PNG_IMAGE_SIZE works from
    // it: 640 x 480 at three bytes a pixel is 921,600 bytes. The first three bytes are the top
    // left pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    // Away from the shapes the frame is noon's fog colour.
    EXPECT_EQ(rgb[0], 168);
    EXPECT_EQ(rgb[1], 186);
    EXPECT_EQ(rgb[2], 204);
    EXPECT_EQ(RunTool("gl frame --time", &out), 2);
}
