// Tests of script files: the ".txt" source, its scrambled ".tas" copy, and
// what happens to the copy when the source is bad or the folder read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

namespace {

const char kSource[] =
    "// sample\n"
    "enumerator Dir { North, East = 4, South };\n"
    "structure P { integer x = 1; float y = 2.5; string s = \"a b\"; Dir d = East; };\n"
    "P list[] = [one, two = (3, 4.5, \"c\")];\n"
    "/* block /* nested */ */ string tail = \"end\";\n";

std::string DumpOfFile(const char* name) {
    CScript script;
    RegisterScriptKeywordsOnce();
    EXPECT_EQ(script.Execute(name), 1);
    return DumpOf(&script);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(ScriptFile, SourceWritesACopyThatReadsTheSame) {
    TempDataDir dir;
    dir.WriteFile("CorvelAI\\Data\\Sample.txt", kSource);
    std::string fromSource = DumpOfFile("CorvelAI\\Data\\Sample");
    ASSERT_TRUE(Exists(dir.HostPath("CorvelAI\\Data\\Sample.tas")));
    EXPECT_FALSE(Exists(dir.HostPath("CorvelAI\\Data\\Sample.tas.tmp")));
    std::string copy = dir.ReadFile("CorvelAI\\Data\\Sample.tas");
    // Scrambled: the text does not show through.
    EXPECT_EQ(copy.find("enumerator"), std::string::npos);

    unlink(dir.HostPath("CorvelAI\\Data\\Sample.txt").c_str());
    // Another spelling of the same file reads the same.
    std::string fromCopy = DumpOfFile("corvelai\\DATA\\sample");
    EXPECT_EQ(fromCopy, fromSource);
    EXPECT_NE(fromSource.find("script.list.two.s = \"c\" (String)"), std::string::npos);
    // Read alone, the copy is left as it was.
    EXPECT_EQ(dir.ReadFile("CorvelAI\\Data\\Sample.tas"), copy);
}

TEST(ScriptFile, ASourceWithAnErrorLeavesNoCopy) {
    TempDataDir dir;
    dir.WriteFile("CorvelAI\\Data\\Bad.txt", "integer a = 1;\n\n\nfloat b = x;\n");
    {
        CScript script;
        EXPECT_FATAL(script.Execute("CorvelAI\\Data\\Bad"), "Syntax error in \"corvelai/data/bad.txt\" line 4");
    }
    // The source did not read whole: no copy replaced anything.
    EXPECT_FALSE(Exists(dir.HostPath("CorvelAI\\Data\\Bad.tas")));
    EXPECT_FALSE(Exists(dir.HostPath("CorvelAI\\Data\\Bad.tas.tmp")));
}

TEST(ScriptFile, ABadSourceKeepsTheGoodCopy) {
    TempDataDir dir;
    dir.WriteFile("CorvelAI\\Data\\Keep.txt", "integer a = 1;\n");
    DumpOfFile("CorvelAI\\Data\\Keep");
    std::string good = dir.ReadFile("CorvelAI\\Data\\Keep.tas");
    dir.WriteFile("CorvelAI\\Data\\Keep.txt", "integer a = 1;\ninteger = ;\n");
    {
        CScript script;
        EXPECT_FATAL(script.Execute("CorvelAI\\Data\\Keep"), "line 2");
    }
    EXPECT_EQ(dir.ReadFile("CorvelAI\\Data\\Keep.tas"), good);
}

TEST(ScriptFile, ErrorsInACopyNameLineOne) {
    TempDataDir dir;
    // Good on its own terms, but it needs a namespace another script makes.
    dir.WriteFile("Late.txt", "integer a = 1;\n\n\nwith n { integer b; };\n");
    {
        CScript script;
        RunText(script, "namespace n;");
        EXPECT_EQ(script.Execute("Late"), 1);
    }
    unlink(dir.HostPath("Late.txt").c_str());
    dir.WriteFile("Late2.txt", "integer a = 1;\n\n\nwith n { integer b; };\n");
    CScript fromSource;
    EXPECT_FATAL(fromSource.Execute("Late2"), "\"late2.txt\" line 4 : n is not a member of script");
    CScript fromCopy;
    EXPECT_FATAL(fromCopy.Execute("Late"), "\"late.tas\" line 1 : n is not a member of script");
}

TEST(ScriptFile, ACopyThatCannotBeWrittenIsOnlyAWarning) {
    TempDataDir dir;
    dir.WriteFile("Common\\Data\\Ro.txt", "integer a = 7;\n");
    // A folder where the copy would go stands for a read-only data folder,
    // and works for every user, root included.
    mkdir(dir.HostPath("Common\\Data\\Ro.tas.tmp").c_str(), 0755);
    {
        CScript script;
        RegisterScriptKeywordsOnce();
        EXPECT_EQ(script.Execute("Common\\Data\\Ro"), 1);
        EXPECT_EQ(script.FindPath("a")->GetInteger(), 7);
    }
    EXPECT_FALSE(Exists(dir.HostPath("Common\\Data\\Ro.tas")));
    bool warned = false;
    for (const std::string& line : dir.TraceLines()) warned = warned || line.rfind("Warning: File", 0) == 0;
    EXPECT_TRUE(warned);
}

TEST(ScriptFile, MissingFilesAndScriptLists) {
    TempDataDir dir;
    {
        CScript script;
        EXPECT_FATAL(script.Execute("Common\\Data\\Nothing"), "Cannot find file \"common/data/nothing.txt\"");
    }
    dir.WriteFile("A.txt", "integer a = 1;\n");
    dir.WriteFile("B.txt", "integer b = 2;\n");
    CScript script;
    RunText(script, "namespace all = { string first = \"A\"; string second = \"B\"; };");
    EXPECT_EQ(script.Execute("all"), 1);
    EXPECT_EQ(script.FindPath("b")->GetInteger(), 2);
    bool traced = false;
    for (const std::string& line : dir.TraceLines()) traced = traced || line == "Executing a.txt";
    EXPECT_TRUE(traced);
}

// A list of scripts that names itself, directly or through another list,
// would run for ever: it stops with a message instead of a stack overflow.
TEST(ScriptFile, AScriptListThatRunsItselfStops) {
    TempDataDir dir;
    RegisterScriptKeywordsOnce();
    CScript direct;
    RunText(direct, "namespace loop = { string again = \"loop\"; };");
    EXPECT_FATAL(direct.Execute("loop"), "Script list loop runs itself");
    CScript indirect;
    RunText(indirect, "namespace a = { string next = \"b\"; };\nnamespace b = { string next = \"a\"; };");
    EXPECT_FATAL(indirect.Execute("a"), "Script list a runs itself");
}

}  // namespace
