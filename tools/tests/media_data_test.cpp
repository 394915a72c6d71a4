// Our disc and our movies as the data builder writes them, and the glentool
// commands that show them and the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "battle/battle_state.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/media/movie.h"
#include "platform/media/rpl_file.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_media.h"
#include "tools/tests/tool_run.h"

namespace {

// Writes the disc's tracks and the movies into the folder. A failed ASSERT leaves only this
// helper, so the calling test goes on after it. Calling it twice on one folder is allowed, and the
// first test does so to compare builds.
void BuildMedia(const TempDataDir& dir) {
    DataBuild build;
    build.outDir = dir.Path();
    std::string error;
    ASSERT_TRUE(databuild_CdAudio(build, &error)) << error;
    ASSERT_TRUE(databuild_Movies(build, &error)) << error;
}

TEST(MediaData, TheDiscIsKnownToItsTableAndEveryMusicHasATrackOfItsOwn) {
    TempDataDir dir;
    BuildMedia(dir);
    cdDrive_SetOpener(nullptr);
    Tsndcd cd;
    cd.Open();
    ASSERT_TRUE(cd.HasDrive());
    // One silent track and 13 tunes make 14.
    EXPECT_EQ(cd.TrackCount(), 14);
    EXPECT_EQ(cd.MatchedRow(), 1);
    uint32_t start = 0, end = 0;
    cd.TrackRange(1, &start, &end);
    EXPECT_EQ(end - start, 1000u);  // a second of silence
    // Music n is on track n + 2, so 0 plays track 2 and 12 plays track 14. Track 1, the silence,
    // is never chosen by a music number.
    for (int music = 0; music <= 12; ++music) {
        cd.PlayMusic(music);
        EXPECT_EQ(cd.CurrentTrack(), music + 2) << music;
    }
    // Each tune differs from every other, and the same bytes come every build.
    std::set<std::vector<int16_t>> tunes;
    // The set keeps equal tunes only once, so tracks 2 to 14 give 13 entries only if no two are
    // alike.
    for (int t = 2; t <= 14; ++t) tunes.insert(databuild_CdTrack(t));
    EXPECT_EQ(tunes.size(), 13u);
    // The bytes are copied out before the second build writes the track again; read afterwards,
    // they would be compared with themselves.
    const std::string first = dir.ReadFile("cdaudio\\track07.wav");
    BuildMedia(dir);
    EXPECT_EQ(dir.ReadFile("cdaudio\\track07.wav"), first);
    const std::vector<int16_t> silence = databuild_CdTrack(1);
    // The range above gives this track 1000 units for its second, and here it is 22,050 samples,
    // so the builder makes 22,050 samples a second.
    EXPECT_EQ(silence.size(), 22050u);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](int16_t s) { return s == 0; }));
}

TEST(MediaData, TheIntroAndEveryQueuedCodeHaveAMovie) {
    TempDataDir dir;
    BuildMedia(dir);
    std::set<std::string> titles;
    // Code 0 stands for the intro only in this loop, to put it through the same checks as codes 1
    // to 16. From battle_OutcomeMovie, 0 means that no movie is queued.
    for (int code = 0; code <= 16; ++code) {
        const char* path = code == 0 ? kIntroMoviePath : movie_PathOfCode(code);
        RplMovie m;
        const char* why = "";
        ASSERT_TRUE(rpl_Load(path, &m, &why)) << path << ": " << why;
        titles.insert(m.title);
    }
    EXPECT_EQ(titles.size(), 17u);  // each its own title
}

// What the player reads after each kind of battle, won and lost: the card
// of the movie the battle's end queues, or none.
TEST(MediaData, TheCardABattlesEndPlaysSaysHowItWentForThePlayer) {
    TempDataDir dir;
    BuildMedia(dir);
    // Each row goes the whole way from a battle's kind and result to a movie code, then to a path,
    // then to the text stored in the file. A change to any of these steps can fail the row.
    struct Case {
        int32_t drama;
        int32_t status;
        const char* title;  // null: no movie
        const char* subtitle;
    } cases[] = {
        {1, AI_OUTCOME_WON, "THE FIELD IS OURS", "THE ENEMY BREAKS AND RUNS"},
        {1, AI_OUTCOME_LOST, "UTTER DEFEAT", "THE CLAN IS SCATTERED"},
        {2, AI_OUTCOME_WON, "THE CASTLE FALLS", "ITS WALLS ARE BROKEN"},
        {2, AI_OUTCOME_LOST, nullptr, nullptr},
        {3, AI_OUTCOME_WON, nullptr, nullptr},
        {4, AI_OUTCOME_WON, "THE VILLAGE BURNS", "NO ONE IS LEFT TO TELL"},
        {4, AI_OUTCOME_LOST, nullptr, nullptr},
        {5, AI_OUTCOME_WON, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The assertions are shared by all the rows, so the trace tells which kind and result
        // failed.
        SCOPED_TRACE(testing::Message() << "drama " << c.drama << " status " << c.status);
        const int32_t code = battle_OutcomeMovie(c.drama, c.status);
        // A row without a title must give code 0, and there is then no file to load, so the loop
        // moves on.
        if (!c.title) {
            EXPECT_EQ(code, 0);
            continue;
        }
        const char* path = movie_PathOfCode(code);
        ASSERT_NE(path, nullptr);
        RplMovie m;
        const char* why = "";
        ASSERT_TRUE(rpl_Load(path, &m, &why)) << path << ": " << why;
        // Compares the characters and not the pointers, as the movie holds text of its own read
        // from the file.
        EXPECT_STREQ(m.title, c.title);
        EXPECT_STREQ(m.subtitle, c.subtitle);
    }
}

TEST(MediaTool, CdInfoAndPlayShowTheDiscAndTheTrackChosen) {
    TempDataDir dir;
    BuildMedia(dir);
    ToolResult info = RunTool("cd info");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("tracks 14"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("matched row 1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("music 12 -> track 14"), std::string::npos) << info.output;
    // Music 3 is on track 5 by the same step of two. The time limit lets the command end by
    // itself, and the output must still report the track as playing.
    ToolResult play = RunTool("cd play 3 --for 100");
    EXPECT_EQ(play.status, 0) << play.output;
    EXPECT_NE(play.output.find("music 3 -> track 5"), std::string::npos) << play.output;
    EXPECT_NE(play.output.find("status playing"), std::string::npos) << play.output;
    EXPECT_EQ(RunTool("cd play x").status, 2);
}

TEST(MediaTool, MovieInfoAndPngAndTheirRefusals) {
    TempDataDir dir;
    BuildMedia(dir);
    // The single quotes keep the shell from taking the backslash as an escape.
    ToolResult info = RunTool("movie info 'rpl\\Intro.rpl'");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("width 320\nheight 240\n"), std::string::npos) << info.output;
    // The 320 x 240 picture is doubled each way, which fills 640 x 480 from the corner 0,0.
    EXPECT_NE(info.output.find("placed 0,0-640,480 flags 0x9D (doubled)"), std::string::npos) << info.output;
    ToolResult png = RunTool("movie png 'rpl\\Intro.rpl' 20 card.png");
    EXPECT_EQ(png.status, 0) << png.output;
    // Shows only that a file of some substance was written; its pixels are not looked at.
    EXPECT_GT(Slurp(dir.Path() + "/card.png").size(), 100u);
    EXPECT_EQ(RunTool("movie png 'rpl\\Intro.rpl' 40 card.png").status, 2);  // frames 0-39
    // The file can be opened but is just four bytes long. The fault lies in the file and not in
    // the command line, hence status 1 where the frame out of range gave 2.
    dir.WriteFile("bad.rpl", "RPLC");
    ToolResult bad = RunTool("movie info bad.rpl");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("not a movie file"), std::string::npos) << bad.output;
}

// The values depend on the machine running the test, so only the labels are looked for, and either
// answer to the requirement passes. The option is given five numbers, a negative one among them;
// two are refused as bad usage.
TEST(MediaTool, SysinfoDescribesThisMachineAndChecksARequirement) {
    ToolResult info = RunTool("sysinfo --require 1 0 -1 1 0");
    EXPECT_EQ(info.status, 0) << info.output;
    for (const char* line : {"speed ", "type ", "mmx ", "memory ", "disk ", "meets the requirement: "})
        EXPECT_NE(info.output.find(line), std::string::npos) << line << "\n" << info.output;
    EXPECT_EQ(RunTool("sysinfo --require 1 2").status, 2);
}

}  // namespace
