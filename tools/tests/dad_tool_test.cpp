// glentool dad and glentool data build, run as the separate processes people
// run them as.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs glentool with its standard output and error kept apart.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

ToolRun Tool(const TempDataDir& dir, const std::string& arguments) {
    std::string outFile = dir.Path() + "/tool.out", errFile = dir.Path() + "/tool.err";
    std::string command = std::string(GLENTOOL_PATH) + " " + arguments + " >" + outFile + " 2>" + errFile;
    ToolRun run;
    int status = system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(outFile);
    run.err = Slurp(errFile);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DadTool, PackThenListAndCatGiveEveryFileBackByteForByte) {
    TempDataDir dir;
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += char((i * 31) & 0xFF);
    struct File { const char* host; const char* archive; std::string bytes; } files[] = {
        {"Empty.DAT", "empty.dat", ""},
        {"readme.txt", "readme.txt", "line one\r\nline two\r\n"},
        {"Models/Ship.BIN", "models\\ship.bin", binary},
        {"Models/Parts/a b.txt", "models\\parts\\a b.txt", "spaced"},
    };
    for (const File& f : files) Spit(dir.Path() + "/src/" + f.host, f.bytes);
    std::string archive = dir.Path() + "/out.io";

    ToolRun pack = Tool(dir, "dad pack " + dir.Path() + "/src " + archive);
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(Lines(pack.out).back(), "DAD file creation complete 4 files added");

    ToolRun list = Tool(dir, "dad list " + archive);
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> expected;
    for (const File& f : files) expected.push_back(std::string(f.archive) + "\t" + std::to_string(f.bytes.size()));
    EXPECT_EQ(Lines(list.out), expected);

    for (const File& f : files) {
        ToolRun cat = Tool(dir, "dad cat " + archive + " '" + f.archive + "'");
        ASSERT_EQ(cat.status, 0) << cat.err;
        EXPECT_EQ(cat.out, f.bytes) << f.archive;
    }
    // Any spelling of the path finds the file.
    EXPECT_EQ(Tool(dir, "dad cat " + archive + " 'DAD:\\MODELS\\Ship.bin'").out, binary);
}

TEST(DadTool, ScriptBuildAddsTheNamedFiles) {
    TempDataDir dir;
    Spit(dir.Path() + "/art/a.spr", "a");
    Spit(dir.Path() + "/art/sub/b.spr", "bb");
    Spit(dir.Path() + "/art/c.txt", "c");
    Spit(dir.Path() + "/build.scr", "title\nsecond\nart\\*.spr -s\n");
    ToolRun build = Tool(dir, "dad build build.scr out.io");  // the tool runs in the test folder
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(Lines(build.out).front(), "Adding art\\*.spr ... ");
    ToolRun list = Tool(dir, "dad list out.io");
    EXPECT_EQ(Lines(list.out), (std::vector<std::string>{"art\\a.spr\t1", "art\\sub\\b.spr\t2"}));
}

TEST(DadTool, BadArchivesAndPathsGiveAMessageAndAFailingStatus) {
    TempDataDir dir;
    Spit(dir.Path() + "/src/x.txt", "x");
    std::string good = dir.Path() + "/good.io";
    ASSERT_EQ(Tool(dir, "dad pack " + dir.Path() + "/src " + good).status, 0);
    std::string bytes = Slurp(good);
    Spit(dir.Path() + "/cut.io", bytes.substr(0, bytes.size() - 1));
    Spit(dir.Path() + "/junk.io", std::string(400, '\xFF'));

    struct Case { std::string arguments; const char* message; } cases[] = {
        {"dad list " + dir.Path() + "/none.io", "Could not open dad file"},
        {"dad list " + dir.Path() + "/cut.io", "DAD directory tree is corrupt"},
        {"dad list " + dir.Path() + "/junk.io", "DAD directory tree is corrupt"},
        {"dad cat " + dir.Path() + "/junk.io x.txt", "DAD directory tree is corrupt"},
        {"dad cat " + good + " y.txt", "y.txt is not in"},
        {"dad pack " + dir.Path() + "/nowhere " + dir.Path() + "/o.io", "Cannot Open File"},
        {"dad build " + dir.Path() + "/none.scr " + dir.Path() + "/o.io", "Can not open script file"},
    };
    for (const Case& c : cases) {
        ToolRun run = Tool(dir, c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_EQ(Tool(dir, "dad list").status, 2);
}

namespace {

const char* const kScreenNames[] = {"cmap",     "csettle", "cleaders", "carmy",    "cstores",
                                    "ctrade",   "cmessage", "tmain",   "tworkers", "tmilitar",
                                    "ttrade",   "tnews",   "tmess_mock"};

// What the builder generates whatever the sources hold, behind the listed
// files: the battle terrain's height map and land textures, the strategic
// screens' backgrounds (a header and 800 x 600 16-bit pixels) and the
// interface's sound samples.
std::vector<std::string> WithTerrain(std::vector<std::string> lines) {
    lines.push_back("corvel3d\\data\\scot.tga\t658186");
    for (int n = 0; n < 496; ++n) lines.push_back("land\\land" + std::to_string(n) + ".3df\t2435");
    for (const char* name : kScreenNames)
        lines.push_back(std::string("hollo\\data\\graphics\\screens\\") + name + ".tga\t960018");
    // The front end's twenty backgrounds follow.
    for (const char* name : {"mainmenu", "options", "keys", "raid", "skirmish", "feature"})
        lines.push_back(std::string("fenwy\\data\\screens\\demoset\\") + name + ".tga\t960018");
    for (int n = 1; n <= 14; ++n)
        lines.push_back(std::string("fenwy\\data\\screens\\demoset\\sshot\\") + (n < 10 ? "0" : "") +
                        std::to_string(n) + ".tga\t960018");
    // Then, behind the models, the sound samples.
    for (const char* sample : {"button.wav\t3572", "arrow.wav\t1808", "toggle.wav\t5336"})
        lines.push_back(std::string("sound\\2d_gui_fx\\") + sample);
    return lines;
}

// An archive listing without the generated 3D models, front-end banks and
// leader portraits, and of the made sound samples only the front end's
// three clicks (the sound tool's tests look at the banks' samples).
std::vector<std::string> WithoutModels(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) {
        const bool click = line.rfind("sound\\2d_gui_fx\\button.wav\t", 0) == 0 ||
                           line.rfind("sound\\2d_gui_fx\\arrow.wav\t", 0) == 0 ||
                           line.rfind("sound\\2d_gui_fx\\toggle.wav\t", 0) == 0;
        return line.rfind("objects\\", 0) == 0 || line.rfind("fenwy\\data\\sprites\\demoset\\", 0) == 0 ||
               line.rfind("hollo\\data\\graphics\\sprites\\leader", 0) == 0 ||
               (line.rfind("sound\\", 0) == 0 && !click);
    });
    return lines;
}

}  // namespace

TEST(DataTool, BuildMakesTheFoldersAndTheSameArchiveEveryTime) {
    TempDataDir dir;
    std::string source = dir.Path() + "/source";
    Spit(source + "/README.md", "notes");
    Spit(source + "/dad/Lists/Units.txt", "1 2 3\r\n");
    Spit(source + "/dad/Lists/Clans.txt", "clan\r\n");
    // The shipped tuning, under names of another case: the builder refuses a
    // tuning that would stop a soldier from fighting.
    const std::string tuning = Slurp(std::string(GLEN_SOURCE_DIR) + "/data/corvelai/data/aistat.txt");
    Spit(source + "/CorvelAI/Data/AIStat.txt", tuning);
    // The builder insists on every AI boot script and the animation table.
    for (const char* ai : {"AIModels", "AIStockade", "AICastle_sm", "AICastle_md", "AICastle_lg", "AIFortress"})
        Spit(source + "/Common/Data/" + ai + ".txt", "");
    Spit(source + "/animations.txt", Slurp(std::string(GLEN_SOURCE_DIR) + "/data/animations.txt"));

    for (const char* out : {"/one", "/two"}) {
        ToolRun run = Tool(dir, "data build " + dir.Path() + out + " " + source);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string one = dir.Path() + "/one";
    // Compared byte for byte: a failure names the first difference instead of
    // diffing megabytes of archive line by line, which took gigabytes.
    const std::string first = Slurp(one + "/dad.io"), second = Slurp(dir.Path() + "/two/dad.io");
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_TRUE(first == second) << "the archives differ from byte " << (differ.first - first.begin())
                                 << " (sizes " << first.size() << " and " << second.size() << ")";
    EXPECT_TRUE(fs::is_directory(one + "/corvelai/data"));
    EXPECT_TRUE(fs::is_directory(one + "/savedata/games"));
    EXPECT_EQ(Slurp(one + "/corvelai/data/aistat.txt"), tuning);
    EXPECT_FALSE(fs::exists(one + "/readme.md"));
    EXPECT_FALSE(fs::exists(one + "/README.md"));

    ToolRun list = Tool(dir, "dad list " + one + "/dad.io");
    // The palettes, the time-of-day tables, the terrain and the default
    // models are generated whatever the sources hold.
    EXPECT_NE(list.out.find("objects\\skybox\\model.bin\t68\n"), std::string::npos);
    EXPECT_EQ(WithoutModels(Lines(list.out)), WithTerrain({"lists\\clans.txt\t6", "lists\\units.txt\t7",
                                                           "palettes\\game.3df\t1327", "palettes\\sprite.3df\t1327",
                                                           "corvel3d\\data\\tarp0.pal\t1032",
                                                           "corvel3d\\data\\tarp.pal\t1032",
                                                           "corvel3d\\data\\tarp2.pal\t1032"}));

    ToolRun missing = Tool(dir, "data build " + dir.Path() + "/three " + dir.Path() + "/nosource");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no data sources at"), std::string::npos) << missing.err;
}

// Sources that would land on one file are refused, whichever side of the
// data folder they go to; a linked folder is not followed round in a loop.
TEST(DataTool, CaseTwinSourcesAreRefusedAndLinkedFoldersSkipped) {
    TempDataDir dir;
    auto Source = [&](const std::string& name) {
        std::string source = dir.Path() + "/" + name;
        for (const char* ai : {"AIModels", "AIStockade", "AICastle_sm", "AICastle_md", "AICastle_lg", "AIFortress"})
            Spit(source + "/common/data/" + ai + ".txt", "");
        // The shipped tuning: the builder refuses one that would stop a
        // soldier from fighting.
        Spit(source + "/corvelai/data/aistat.txt", Slurp(std::string(GLEN_SOURCE_DIR) + "/data/corvelai/data/aistat.txt"));
        Spit(source + "/dad/lists/units.txt", "u");
        Spit(source + "/animations.txt", Slurp(std::string(GLEN_SOURCE_DIR) + "/data/animations.txt"));
        return source;
    };
    std::string looped = Source("looped");
    fs::create_directory_symlink("..", looped + "/dad/lists/up");
    fs::create_directory_symlink("..", looped + "/corvelai/up");
    ToolRun run = Tool(dir, "data build " + dir.Path() + "/out " + looped);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutModels(Lines(Tool(dir, "dad list " + dir.Path() + "/out/dad.io").out)),
              WithTerrain({"lists\\units.txt\t1", "palettes\\game.3df\t1327",
                           "palettes\\sprite.3df\t1327", "corvel3d\\data\\tarp0.pal\t1032",
                           "corvel3d\\data\\tarp.pal\t1032", "corvel3d\\data\\tarp2.pal\t1032"}));

    std::string twins = Source("twins");
    Spit(twins + "/CorvelAI/Data/AIStat.txt", "theirs");
    run = Tool(dir, "data build " + dir.Path() + "/out2 " + twins);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("twice (names differ only in case)"), std::string::npos) << run.err;
}

TEST(DataTool, BuildsFromTheProjectsOwnData) {
    TempDataDir dir;
    // The test run's shared data set is this very build (glentool data build
    // from the project's data, which must succeed for the set to exist), so
    // its copy is what the build made; a binary run alone builds its own.
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path() + "/game", &error)) << error;
    ToolRun list = Tool(dir, "dad list " + dir.Path() + "/game/dad.io");
    ASSERT_EQ(list.status, 0);
    // The strategic screens' assets: every background whole, every bank of
    // theirs present; their data script lies in the data folder.
    std::map<std::string, long> sizes;
    for (const std::string& line : Lines(list.out)) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) sizes[line.substr(0, tab)] = std::stol(line.substr(tab + 1));
    }
    for (const char* name : kScreenNames)
        EXPECT_EQ(sizes[std::string("hollo\\data\\graphics\\screens\\") + name + ".tga"], 960018) << name;
    for (const char* bank : {"clan\\clansprs.bin", "cmap\\cmapsprs.bin", "clead\\cldsprs.bin", "tmil\\tmilsprs.bin",
                             "town\\townsprs.bin", "twork\\twksprs.bin", "ttrade\\ttrsprs.bin"})
        EXPECT_GT(sizes[std::string("hollo\\data\\graphics\\sprites\\") + bank], 0) << bank;
    EXPECT_TRUE(fs::exists(dir.Path() + "/game/hollo/data/2dman.txt"));
}

}  // namespace
