// glentool gfx: sprite sheets and text lines as PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "gfx2d/font.h"
#include "gfx2d/spritebank_writer.h"
#include "png/png_rgba.h"
#include "testsupport/test_env.h"
#include "tools/tests/tool_run.h"

namespace {

// The ASSERT inside this helper leaves only the helper, so a test whose file cannot be opened is
// marked failed but still runs on. Mode "wb" empties a file that exists, which lets a test write a
// damaged bank over a good one at the same path.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Reads the size through libpng's simplified API, which needs the structure zeroed and its version
// set before the first call. On failure neither output is written, so callers start theirs at 0.
bool PngSize(const std::string& path, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    *width = int(image.width);
    *height = int(image.height);
    // Needed because the read stops after the header: png_image_finish_read would have released
    // the reader's memory, and it is not called here.
    png_image_free(&image);
    return true;
}

}  // namespace

TEST(GfxTool, SheetOfABankFile) {
    TempDataDir dir;
    std::vector<SpriteArt> frames;
    // Widths run from 4 to 10 and heights from 3 to 7. Because 7 and 5 share no factor, the first
    // 35 frames all differ in size; frame 39, for example, is 8 x 7.
    for (int i = 0; i < 40; ++i) {
        SpriteArt a;
        a.width = int16_t(4 + i % 7);
        a.height = int16_t(3 + i % 5);
        a.pixels.assign(size_t(a.width) * a.height, uint16_t(0xF800 + i));
        frames.push_back(a);
    }
    std::string bank = dir.Path() + "/bank.bin", out = dir.Path() + "/sheet.png";
    WriteBytes(bank, spriteBank_Write(frames));
    std::string text;
    ASSERT_EQ(RunTool("gfx sheet " + bank + " " + out, &text), 0) << text;
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(out, &w, &h));
    // The widest frame is 10 pixels and the tallest 7, so these bounds cannot be met by a picture
    // of a single bare frame. They leave the exact layout open.
    EXPECT_GT(w, 40);
    EXPECT_GT(h, 20);

    // A damaged bank is the loader's fatal message, not a picture.
    std::vector<uint8_t> bad = spriteBank_Write(frames);
    // Half the bytes are kept, so the file exists and opens but is cut short. That separates this
    // failure from the missing file below, which must end with status 1 and a different message.
    bad.resize(bad.size() / 2);
    WriteBytes(bank, bad);
    EXPECT_NE(RunTool("gfx sheet " + bank + " " + out, &text), 0);
    EXPECT_NE(text.find("is damaged"), std::string::npos) << text;
    EXPECT_EQ(RunTool("gfx sheet " + dir.Path() + "/missing.bin " + out, &text), 1);
    EXPECT_NE(text.find("no bank"), std::string::npos) << text;
}

TEST(GfxTool, ASheetTooLargeToDrawIsRefused) {
    // One frame 32,000 pixels wide leaves no room for its cell's margins
    // within the blits' co-ordinates.
    TempDataDir dir;
    std::vector<SpriteArt> frames(3);
    // Only the middle frame is given a size, so the message has to name index 1 and not just the
    // first or last frame. A width of 32,000 still fits the 16-bit field (at most 32,767), so the
    // frame can be described and it is the sheet that is refused.
    frames[1].width = 32000;
    frames[1].height = 1;
    frames[1].pixels.assign(32000, 0xF800);
    std::string bank = dir.Path() + "/wide.bin", out = dir.Path() + "/sheet.png", text;
    WriteBytes(bank, spriteBank_Write(frames));
    EXPECT_EQ(RunTool("gfx sheet " + bank + " " + out, &text), 1);
    EXPECT_NE(text.find("frame 1 of"), std::string::npos) << text;
    EXPECT_NE(text.find("too large for a sheet"), std::string::npos) << text;
}

TEST(GfxTool, ALargeBankIsPagedAndARangeCanBeDrawn) {
    // 1,000 frames of 34 x 80 do not fit one readable page: every frame
    // lands on exactly one of the pages, in order.
    TempDataDir dir;
    std::vector<SpriteArt> frames(1000);
    for (SpriteArt& a : frames) {
        a.width = 34;
        a.height = 80;
        a.pixels.assign(34 * 80, 0x07E0);
    }
    std::string bank = dir.Path() + "/big.bin", out = dir.Path() + "/sheet.png", text;
    WriteBytes(bank, spriteBank_Write(frames));
    ASSERT_EQ(RunTool("gfx sheet " + bank + " " + out, &text), 0) << text;
    int w = 0, h = 0;
    // When the sheet is split, the page number goes in before the extension: sheet.png becomes
    // sheet-1.png, sheet-2.png and so on.
    ASSERT_TRUE(PngSize(dir.Path() + "/sheet-1.png", &w, &h)) << text;
    EXPECT_LE(w, 1600);
    EXPECT_LE(h, 2400);
    EXPECT_NE(text.find("sheet-1.png: frames 0-"), std::string::npos) << text;
    EXPECT_NE(text.find("sheet-2.png: frames "), std::string::npos) << text;
    // Frames count from 0, so the last page's range must end at 999 for the whole bank to have
    // been drawn.
    EXPECT_NE(text.find("-999\n"), std::string::npos) << text;
    // The plain name must not appear beside the numbered pages. This has to be checked before the
    // next run, which does write that file.
    EXPECT_FALSE(std::filesystem::exists(out));
    // A range on one page of its own.
    ASSERT_EQ(RunTool("gfx sheet " + bank + " " + out + " --from 990 --count 5", &text), 0) << text;
    ASSERT_TRUE(PngSize(out, &w, &h));
    // A 34-pixel frame takes a 40-pixel cell, so frames 990 to 994 side by side make a picture 200
    // pixels wide.
    EXPECT_EQ(w, 5 * 40);
    // The last frame is 999, so 1000 is the first start outside the bank. The line after it gives
    // --count with no value.
    EXPECT_NE(RunTool("gfx sheet " + bank + " " + out + " --from 1000", &text), 0);
    EXPECT_NE(RunTool("gfx sheet " + bank + " " + out + " --count", &text), 0);
}

TEST(GfxTool, TextLines) {
    TempDataDir dir;
    std::string out = dir.Path() + "/text.png", text;
    ASSERT_EQ(RunTool("gfx text 11 'Army of 250 men' " + out, &text), 0) << text;
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(out, &w, &h));
    // The line has 15 characters counting its spaces, so this asks for more than 4 pixels a
    // character on average, enough to show that the whole line was drawn.
    EXPECT_GT(w, 15 * 4);
    EXPECT_GE(h, 16);
    // UTF-8 from the shell is the same picture as the game's 8-bit text.
    std::string a = dir.Path() + "/a.png", b = dir.Path() + "/b.png";
    // The literal is split after \xA3 because a hex escape in C++ takes in every hex digit that
    // follows, and the 5 would become part of it. The text is a pound sign, 5, a space and a word
    // with two accented letters.
    ASSERT_EQ(RunTool("gfx text 0 '\xC2\xA3" "5 \xC3\xA9t\xC3\xA9' " + a).status, 0);
    // The shell's printf makes the single bytes 0xA3 and 0xE9 from octal escapes. Those stop after
    // three digits, so the 5 after \243 stays a character, and the double quotes keep the text
    // with its space as one argument.
    ASSERT_EQ(RunTool("gfx text 0 \"$(printf '\\2435 \\351t\\351')\" " + b).status, 0);
    int wa = 0, ha = 0, wb = 0, hb = 0;
    ASSERT_TRUE(PngSize(a, &wa, &ha) && PngSize(b, &wb, &hb));
    // The UTF-8 form is 9 bytes for 6 characters. Drawn byte by byte it would have three
    // characters more than the other form, which the widths would be expected to show.
    EXPECT_EQ(wa, wb);
    // Each of these stands where the font number goes. The quotes in the command keep the empty
    // one as an argument of its own; without them the shell would drop it and Hello would move
    // into its place.
    for (const char* bad : {"20", "-1", "x", ""}) {
        EXPECT_EQ(RunTool(std::string("gfx text '") + bad + "' Hello " + out, &text), 2) << bad;
    }
    EXPECT_EQ(RunTool("gfx", &text), 2);
}

TEST(GfxTool, DrawScriptsOnBothForms) {
    TempDataDir dir;
    const std::string script = dir.Path() + "/all.txt", out = dir.Path() + "/all.png";
    // Besides the drawings, the script covers a comment, a blank line, a negative value and
    // colours written as rgb, hexadecimal and decimal.
    ASSERT_TRUE(Spit(script, "# one of each\n"
                             "fill rgb:2,3,6\n"
                             "line 1 2 30 10 0xF800\n\n"
                             "fillrect 5 5 -3 4 rgb:31,0,0\n"
                             "rect 40 2 20 10 65535\n"
                             "grid 10 20 40 30 10 10 rgb:0,31,0\n"
                             "circle 80 40 rgb:31,31,0 12\n"
                             "pie 0 20 40 0 1\n"
                             "bevel 60 60 30 10 15 15 2\n"
                             "tri 10 60 0 0 100 90 70 64 0 200 30 110 0 64 30 0\n"
                             "dim\n"
                             "invert\n"
                             "fade rgb:0,0,31 2\n"));
    std::string text;
    // The second form carries its own trailing space so that the command joins up either way. The
    // size is deliberately not square: swapped width and height would fail.
    for (const char* form : {"", "--555 "}) {
        ASSERT_EQ(RunTool(std::string("gfx draw ") + form + "--size 120x130 " + script + " " + out, &text), 0) << text;
        int w = 0, h = 0;
        ASSERT_TRUE(PngSize(out, &w, &h));
        EXPECT_EQ(w, 120);
        EXPECT_EQ(h, 130);
    }
    ASSERT_EQ(RunTool("gfx draw " + script + " " + out, &text), 0) << text;
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(out, &w, &h));
    EXPECT_EQ(w, 800);  // the screen's size unless told
}

TEST(GfxTool, ABadDrawLineIsReportedByItsNumber) {
    TempDataDir dir;
    const std::string script = dir.Path() + "/bad.txt", out = dir.Path() + "/bad.png";
    // Each case pairs one bad line with a part of the message it must give. The first has 3 of the
    // 5 values a line takes, and the last has a hexadecimal prefix with no digits after it.
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"line 1 2 3", "takes 5 values, not 3"},
        {"circle 1 2 rgb:32,0,0 5", "rgb:R,G,B"},
        {"rect 1 2 3 40000 5", "outside -32768 to 32767"},
        {"fill 65536", "outside 0 to 65535"},
        {"pie 4 1 1 0 1", "outside 0 to 3"},
        {"pie 0 nan 1 0 1", "not a number"},
        {"fade 0 16", "outside 0 to 15"},
        {"blot 1 2", "unknown drawing"},
        {"line 1 2 3 4 0x", "not a whole number"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Spit(script, std::string("fill 0\n# fine so far\n") + c.line + "\nfill 1\n"));
        std::string text;
        EXPECT_EQ(RunTool("gfx draw " + script + " " + out, &text), 1) << c.line;
        EXPECT_NE(text.find("line 3: "), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    std::string text;
    // The script still holds the last bad case, which alone would give status 1. Status 2
    // therefore shows that the size is refused before the script's error is reported.
    for (const char* size : {"0x10", "10x", "5000x10", "10x1537", "axb"})
        EXPECT_EQ(RunTool(std::string("gfx draw --size ") + size + " " + script + " " + out, &text), 2) << size;
    EXPECT_EQ(RunTool("gfx draw --bright " + script + " " + out, &text), 2);
    EXPECT_EQ(RunTool("gfx draw " + dir.Path() + "/missing.txt " + out, &text), 1);
}

TEST(GfxTool, AMontageLaysPicturesOutRowByRow) {
    TempDataDir dir;
    // Three pictures of different sizes and colours: red 8 x 6, green 4 x 4,
    // blue 6 x 2; two columns, halved: cells of 4 x 3 with 4-pixel gaps.
    const struct {
        int w, h;
        uint8_t r, g, b;
    } kPictures[] = {{8, 6, 255, 0, 0}, {4, 4, 0, 255, 0}, {6, 2, 0, 0, 255}};
    std::string inputs;
    for (int i = 0; i < 3; ++i) {
        const auto& p = kPictures[i];
        // Four bytes a pixel with no padding between rows, and alpha 255 so that the colours are
        // fully opaque.
        std::vector<uint8_t> rgba(size_t(p.w * p.h) * 4);
        for (size_t k = 0; k < rgba.size(); k += 4) rgba[k] = p.r, rgba[k + 1] = p.g, rgba[k + 2] = p.b, rgba[k + 3] = 255;
        const std::string path = dir.Path() + "/in" + std::to_string(i) + ".png";
        ASSERT_TRUE(png_WriteRgba(path.c_str(), rgba.data(), p.w, p.w, p.h));
        inputs += " " + path;
    }
    const std::string out = dir.Path() + "/montage.png";
    std::string text;
    ASSERT_EQ(RunTool("gfx montage " + out + " --columns 2 --half" + inputs, &text), 0) << text;
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = test_ReadPng(out, false, &w, &h);
    // The largest picture, 8 x 6, halves to 4 x 3 and sets the cell. A gap leads and one follows
    // each cell, giving 20 x 18 pixels.
    ASSERT_EQ(w, 4 + 2 * (4 + 4));
    ASSERT_EQ(h, 4 + 2 * (3 + 4));
    // The picture was read as three bytes a pixel, row after row, so pixel (12, 4) of the 20-pixel
    // rows starts at byte (4 * 20 + 12) * 3 = 276.
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    // Cells start at x 4 and 12 and at y 4 and 11. The halved red picture covers x 4 to 7 and y 4
    // to 6, so the next check is its far corner.
    EXPECT_EQ(at(4, 4), (std::array<int, 3>{255, 0, 0}));      // first cell, first row
    EXPECT_EQ(at(7, 6), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(12, 4), (std::array<int, 3>{0, 255, 0}));     // second cell beside it
    EXPECT_NE(at(12, 6), (std::array<int, 3>{0, 255, 0}));     // the green one is only 2 high halved
    EXPECT_EQ(at(4, 11), (std::array<int, 3>{0, 0, 255}));     // third cell, next row
    EXPECT_NE(at(2, 2), (std::array<int, 3>{255, 0, 0}));      // the ground between cells

    // No pictures, or one that is not a PNG: a message, no picture.
    EXPECT_EQ(RunTool("gfx montage " + out, &text), 2);
    // Three bytes are fewer than the eight of a PNG signature, so the file cannot be taken for a
    // picture.
    WriteBytes(dir.Path() + "/bad.png", {1, 2, 3});
    EXPECT_EQ(RunTool("gfx montage " + out + " " + dir.Path() + "/bad.png", &text), 1);
    EXPECT_NE(text.find("cannot read"), std::string::npos) << text;
}
