// glentool script: the sample script in data/ dumps as the game reads it;
// a script with an error stops with the language's message and status 1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "testsupport/test_env.h"
#include "tools/tests/tool_run.h"

namespace {

// Runs the tool on script files and checks its exit status together with the text it prints. A
// good script gives status 0, and check then prints nothing; a script error or an unreadable file
// gives 1, and a check with no file gives 2. Faulty scripts are written to a temporary folder,
// while good ones come from the source tree. The last test starts a data build through a pipe of
// its own.
TEST(ScriptTool, DumpsTheSampleScript) {
    std::string sample = std::string(GLEN_SOURCE_DIR) + "/data/examples/script_sample.txt";
    ToolResult dump = RunTool("script dump " + sample);
    EXPECT_EQ(dump.status, 0) << dump.output;
    EXPECT_EQ(dump.output.rfind("script (NameSpace) contains\n", 0), 0u) << dump.output;
    EXPECT_NE(dump.output.find("\n      script.Towers.SouthTower.Y (Float) = -40.000000\n"), std::string::npos)
        << dump.output;
    EXPECT_NE(dump.output.find("script.Gate.Facing = South (Direction)"), std::string::npos);
    ToolResult check = RunTool("script check " + sample);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");
}

TEST(ScriptTool, ErrorsStopWithTheLanguagesMessage) {
    TempDataDir dir;
    dir.WriteFile("bad.txt", "integer a = 1;\nfloat b = 017x;\n");
    ToolResult check = RunTool("script check " + dir.Path() + "/bad.txt");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("bad.txt\" line 2 : Expected 'real'"), std::string::npos) << check.output;
    ToolResult missing = RunTool("script dump " + dir.Path() + "/none.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos);
    EXPECT_EQ(RunTool("script check").status, 2);
}

// Stronghold scripts need the model types: given after the model file,
// they are checked against it.
TEST(ScriptTool, ChecksStrongholdScriptsAfterTheModels) {
    std::string data = std::string(GLEN_SOURCE_DIR) + "/data/common/data/";
    ToolResult shipped = RunTool("script check " + data + "aimodels.txt " + data + "aistockade.txt " + data +
                                 "aifortress.txt");
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    EXPECT_EQ(shipped.output, "");
    TempDataDir dir;
    dir.WriteFile("moat.txt", "BeginStronghold(\"Stockade\");\nUses(0.0, 0.0, \"Moat\", North);\n");
    ToolResult unknown = RunTool("script check " + data + "aimodels.txt " + dir.Path() + "/moat.txt");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("moat.txt\" line 2 : Unknown model"), std::string::npos) << unknown.output;
}

}  // namespace

namespace {

TEST(AiScriptsStep, ABuildWithoutAnAiBootScriptFails) {
    TempDataDir dir;
    std::string source = dir.Path() + "/source";
    // One empty file makes the source folder exist while its AI boot script is still absent.
    dir.WriteFile("source/corvelai/data/aistat.txt", "");
    // popen passes on standard output alone, so standard error is joined to it to catch the
    // message.
    std::string command = std::string(GLENTOOL_PATH) + " data build " + dir.Path() + "/out " + source + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512] = {};
    // Reads at most 511 bytes, leaving room for the closing zero; the message looked for must fall
    // within them.
    size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    buffer[n] = 0;
    // pclose gives a wait status, not the plain exit code, so it is compared with zero only.
    int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_NE(std::string(buffer).find("AI script common/data/aimodels.txt is missing"), std::string::npos) << buffer;
}

}  // namespace
