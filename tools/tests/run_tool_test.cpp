// glentool run: the script reader's lines and errors, and a whole headless
// run of the program that writes a picture of a shown frame.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/host/keys.h"
#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/runscript/run_script.h"
#include "tools/tests/tool_run.h"

// Tests the script reader on its own and then through the run command. The reader turns each
// line's pass number and action into timed input events or picture requests, and reports the first
// bad line by number. The command tests write a script to a temporary folder, run the tool on it
// and check the exit status, the message and the pictures it wrote.
TEST(RunScript, ReadsEveryKindOfLine) {
    RunScript s;
    int bad = 0;
    std::string why;
    ASSERT_TRUE(runScript_Parse("# a comment\n"
                                "2 key ESCAPE tap   # trailing comment\n"
                                "\n"
                                "3 key F1 down\r\n"
                                "4 mouse -5 600\n"
                                "4 button middle up\n"
                                "5 wheel -2\n"
                                "6 clock 1000\n"
                                "7 shot out.png\n"
                                "9 close\n",
                                &s, &bad, &why))
        << bad << ": " << why;
    // The tap makes two events, while the shot goes to its own list and comments and blank lines
    // make none: 2 for the tap and one each for key down, mouse, button, wheel, clock and close.
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[0].pass, 2u);
    EXPECT_EQ(s.events[0].event.kind, HEADLESS_KEY_DOWN);
    EXPECT_EQ(s.events[0].event.a, KEY_ESCAPE);
    // A tap written for pass 2 lets the key go in pass 3, so the key is held from one pass into
    // the next.
    EXPECT_EQ(s.events[1].pass, 3u);
    EXPECT_EQ(s.events[1].event.kind, HEADLESS_KEY_UP);
    // This line ended in a carriage return and line feed, so the reader must not take the carriage
    // return as part of the last word.
    EXPECT_EQ(s.events[2].event.a, KEY_F1);
    EXPECT_EQ(s.events[3].event.kind, HEADLESS_MOUSE_MOVE);
    EXPECT_EQ(s.events[3].event.a, -5);
    EXPECT_EQ(s.events[3].event.b, 600);
    EXPECT_EQ(s.events[4].event.kind, HEADLESS_BUTTON_UP);
    EXPECT_EQ(s.events[4].event.a, 2);
    EXPECT_EQ(s.events[5].event.a, -2);
    EXPECT_EQ(s.events[6].event.kind, HEADLESS_CLOCK);
    EXPECT_EQ(s.events[7].event.kind, HEADLESS_CLOSE);
    ASSERT_EQ(s.shots.size(), 1u);
    EXPECT_EQ(s.shots[0].pass, 7u);
    EXPECT_EQ(s.shots[0].file, "out.png");
    EXPECT_TRUE(s.closes);
    EXPECT_EQ(s.lastPass, 9u);
}

// A pressed key goes up within its own pass, as the program's next read of
// the keyboard there finds it: the release a waiting key handler needs.
TEST(RunScript, APressReleasesTheKeyWithinItsPass) {
    RunScript s;
    int bad = 0;
    std::string why;
    ASSERT_TRUE(runScript_Parse("4 key HOME press\n", &s, &bad, &why)) << why;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].pass, 4u);
    EXPECT_EQ(s.events[0].event.kind, HEADLESS_KEY_DOWN);
    // Both events carry pass 4, so this flag is what tells the release apart from input given with
    // the press.
    EXPECT_FALSE(s.events[0].duringPass);
    EXPECT_EQ(s.events[1].pass, 4u);
    EXPECT_EQ(s.events[1].event.kind, HEADLESS_KEY_UP);
    EXPECT_EQ(s.events[1].event.a, KEY_HOME);
    EXPECT_TRUE(s.events[1].duringPass);
    EXPECT_EQ(s.lastPass, 4u);
}

TEST(RunScript, BadLinesAreNamedByNumber) {
    // Line numbers count from 1 and include blank and comment lines, so the bad line after "\n#
    // fine\n" is number 3. In the last case two good lines come first, and the parse must still
    // fail as a whole.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"1 key NOSUCH tap\n", 1},
        {"1 key ESCAPE\n", 1},
        {"1 key KEY_ESCAPE tap\n", 1},       // names go without the prefix
        {"1 key escape tap\n", 1},
        {"1 key ESCAPE hold\n", 1},
        {"\n# fine\nx key ESCAPE tap\n", 3},
        {"-1 close\n", 1},
        {"100000001 close\n", 1},
        {"1 mouse 10\n", 1},
        {"1 mouse 10 y\n", 1},
        {"1 mouse 40000 0\n", 1},
        {"1 button left\n", 1},
        {"1 button top down\n", 1},
        {"1 wheel 1.5\n", 1},
        {"1 clock -3\n", 1},
        {"1 shot picture.bmp\n", 1},
        {"1 shot a b.png\n", 1},
        {"1 overlay list.png\n", 1},
        {"1 overlay #.txt\n", 1},  // the comment leaves no file
        {"1 close now\n", 1},
        {"1\n", 1},
        {"1 jump\n", 1},
        {"1 close\n2 close\n3 wheel\n", 3},
    };
    for (const auto& c : cases) {
        // A new script for each case, so nothing read from one text can reach the next.
        RunScript s;
        int bad = 0;
        std::string why;
        EXPECT_FALSE(runScript_Parse(c.text, &s, &bad, &why)) << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
        EXPECT_FALSE(why.empty()) << c.text;
    }
}

TEST(RunTool, RunsTheProgramHeadlessAndWritesAShownFrame) {
    TempDataDir dir;
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(".", &error)) << error;
    // The first tap takes up passes 2 and 3, so the picture in pass 5 comes after the key is up
    // again. The second Escape waits until pass 7, after both pictures have been asked for.
    ASSERT_TRUE(Spit(dir.Path() + "/script.txt",
                     "# the intro's card, Escape to the front end, its screen, then Escape quits\n"
                     "1 shot intro.png\n"
                     "2 key ESCAPE tap\n"
                     "5 shot front.png\n"
                     "7 key ESCAPE tap\n"));
    ToolResult r = RunTool("run --args \"-v5\" " + dir.Path() + "/script.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    const struct {
        const char* file;
        unsigned width, height;
    } shots[] = {{"/intro.png", 640, 480}, {"/front.png", 800, 600}};
    for (const auto& shot : shots) {
        png_image image{};
        // libpng checks the version before it reads, so it must be set on the zeroed structure
        // first.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir.Path() + shot.file).c_str())) << r.output;
        EXPECT_EQ(image.width, shot.width) << shot.file;
        EXPECT_EQ(image.height, shot.height) << shot.file;
        // Only the header was read, so the read is never finished and what libpng holds for it
        // must be freed here.
        png_image_free(&image);
    }
}

TEST(RunTool, ABadLineStopsBeforeTheRunWithItsNumber) {
    TempDataDir dir;
    // The second line lacks the mouse's y. The good line before it shows that the number reported
    // is the bad line's own.
    ASSERT_TRUE(Spit(dir.Path() + "/script.txt", "1 key ESCAPE tap\n2 mouse 1\n"));
    ToolResult r = RunTool("run " + dir.Path() + "/script.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("script.txt:2:"), std::string::npos) << r.output;
    r = RunTool("run");
    // Leaving out the script is a usage error with status 2, while a script that does not parse
    // gives 1.
    EXPECT_EQ(r.status, 2);
}
