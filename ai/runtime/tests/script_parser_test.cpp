// Tests of the script parser: declarations, values, scopes and keywords.
#include <gtest/gtest.h>

#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

namespace {

const char kStructureP[] = "structure P { integer x = 1; float y = 2.5; };\n";

TEST(ScriptParser, EnumeratorsCountOnFromAnExplicitValue) {
    TempDataDir dir;
    CScript script;
    // Counting starts at 0 and goes on from the explicit 5, so Up is 6. The enumerator itself is
    // kept under `_Enumerator`, which leaves `d` at place 2 of the script, right after the two
    // built-in namespaces.
    RunText(script, "enumerator Dir { Left, Right = 5, Up };\nDir d = Up;\nDir e;\n");
    EXPECT_EQ(script.FindPath("_Enumerator.Dir.Left")->GetInteger(), 0);
    EXPECT_EQ(script.FindPath("_Enumerator.Dir.Right")->GetInteger(), 5);
    EXPECT_EQ(script.FindPath("_Enumerator.Dir.Up")->GetInteger(), 6);
    EXPECT_EQ(script.FindPath("d")->GetInteger(), 6);
    EXPECT_EQ(script.FindPath("d")->IndexInParent(), 2);
    EXPECT_EQ(script.FindPath("e")->ToText(), "NULL");
    CScript bad;
    EXPECT_FATAL(RunText(bad, "enumerator Dir { Left };\nDir d = Down;"), "Down is not a type of Dir");
}

TEST(ScriptParser, StructuresInstancesAndLists) {
    TempDataDir dir;
    CScript script;
    // Values in round brackets fill the members in their declared order, with a colon as good as a
    // comma. Braces assign by name, leave the other members at their defaults and may add new
    // ones, as `extra` does.
    RunText(script, std::string(kStructureP) +
                        "P a;\n"
                        "P b = (3, 4.0);\n"
                        "P c = (5 : 6.5);\n"
                        "P d = { y = 9.0; integer extra = 4; };\n"
                        "P list[] = [one, two = { x = 7; }];\n");
    EXPECT_EQ(script.FindPath("a.x")->GetInteger(), 1);
    EXPECT_FLOAT_EQ(script.FindPath("a.y")->GetFloat(), 2.5f);
    EXPECT_EQ(script.FindPath("b.x")->GetInteger(), 3);
    EXPECT_FLOAT_EQ(script.FindPath("b.y")->GetFloat(), 4.0f);
    EXPECT_FLOAT_EQ(script.FindPath("c.y")->GetFloat(), 6.5f);
    EXPECT_EQ(script.FindPath("d.x")->GetInteger(), 1);
    EXPECT_FLOAT_EQ(script.FindPath("d.y")->GetFloat(), 9.0f);
    EXPECT_EQ(script.FindPath("d.extra")->GetInteger(), 4);
    CVariant* p = script.FindPath("_Structure.P");
    CVariant* list = script.FindPath("list");
    // Pointers are compared: the list and its element both refer to the one structure node, not to
    // copies of it.
    EXPECT_EQ(list->GetType(), p);
    EXPECT_EQ(list->FindPath("one")->GetType(), p);
    EXPECT_EQ(script.FindPath("list.one.x")->GetInteger(), 1);
    EXPECT_EQ(script.FindPath("list.two.x")->GetInteger(), 7);
    EXPECT_FLOAT_EQ(script.FindPath("list.two.y")->GetFloat(), 2.5f);
    EXPECT_EQ(script.FindPath("list.two")->IndexInParent(), 1);
}

TEST(ScriptParser, PositionalValuesStopAtTheLastMember) {
    TempDataDir dir;
    CScript partial;
    RunText(partial, std::string(kStructureP) + "P b = (3);");
    EXPECT_FLOAT_EQ(partial.FindPath("b.y")->GetFloat(), 2.5f);
    CScript tooMany;
    // Once 3 and 4.0 have filled `x` and `y` no member is left, so the reader wants the closing
    // bracket and stops at the 5.
    EXPECT_FATAL(RunText(tooMany, std::string(kStructureP) + "P b = (3, 4.0, 5);"), "Expected ')' but found '5'");
    CScript wrongForm;
    EXPECT_FATAL(RunText(wrongForm, std::string(kStructureP) + "P b = 3;"), "Expected '(', '{' or '['");
}

TEST(ScriptParser, VariablesAssignReferToAndFollowDots) {
    TempDataDir dir;
    CScript script;
    // Assigning with braces changes the members named and keeps the rest: `inner.j` is still 5
    // after `i` is set to 3. The target of `r` is looked up inside `n`, as the script itself has
    // no `i`.
    RunText(script,
            "namespace n = { integer i = 1; namespace inner = { integer j = 2; }; };\n"
            "n.inner.j = 5;\n"
            "n = { i = 3; };\n"
            "n & r = i;\n"
            "n & q;\n");
    EXPECT_EQ(script.FindPath("n.inner.j")->GetInteger(), 5);
    EXPECT_EQ(script.FindPath("n.i")->GetInteger(), 3);
    EXPECT_EQ(script.FindPath("r")->GetInteger(), 3);
    EXPECT_EQ(script.FindPath("q")->ToText(), "NULL");
    CScript bad;
    EXPECT_FATAL(RunText(bad, "integer i;\ni : 3;"), "Expected '&' or '=' but found ':'");
    CScript notNs;
    EXPECT_FATAL(RunText(notNs, "integer i;\ni & r;"), "Referenced i type is not namespace");
}

TEST(ScriptParser, DuplicateDeclarationsAreFatal) {
    TempDataDir dir;
    // Names clash whatever their types, and within each kind of scope: the script, the structures,
    // one enumerator and a nested namespace.
    const char* texts[] = {"integer x;\nfloat x;", "structure S {};\nstructure S {};",
                           "enumerator E { A, A };", "namespace n = { integer a; integer a; };"};
    for (const char* t : texts) {
        CScript script;
        EXPECT_FATAL(RunText(script, t), "Duplicate name");
    }
}

TEST(ScriptParser, WithMovesTheScopeAndPutsItBack) {
    TempDataDir dir;
    CScript script;
    // The path after `with` may be parted by blanks. From `a.b`, `_Parent` leads to `a` and
    // `_Root` to the script, and each closing brace returns to the scope before it, so `after`
    // lands at the top.
    RunText(script,
            "namespace a = { namespace b; };\n"
            "with a b { integer inB = 1; with _Parent { integer inA = 2; }; with _Root { integer top = 3; }; };\n"
            "integer after = 4;\n");
    EXPECT_EQ(script.FindPath("a.b.inB")->GetInteger(), 1);
    EXPECT_EQ(script.FindPath("a.inA")->GetInteger(), 2);
    EXPECT_EQ(script.FindPath("top")->GetInteger(), 3);
    EXPECT_EQ(script.FindPath("after")->GetInteger(), 4);
    EXPECT_EQ(script.CurrentScope(), &script);
    CScript unknown;
    EXPECT_FATAL(RunText(unknown, "with nowhere { integer x; };"), "nowhere is not a member of script");
    CScript notNs;
    EXPECT_FATAL(RunText(notNs, "integer i;\nwith i { };"), "i is not a namespace");
}

TEST(ScriptParser, SelfContainingStructuresAndReplacedAncestorsStop) {
    TempDataDir dir;
    CScript self;
    EXPECT_FATAL(RunText(self, "structure S { integer a; S inner; };"), "which contains it");
    CScript ancestor;
    // From inside `a.b` the name `a` is still found further out. Its list would remove `b`, the
    // very scope being read, so the assignment must be refused before anything is freed.
    EXPECT_FATAL(RunText(ancestor, "namespace a = { namespace b; };\nwith a.b { a = [x]; };"),
                 "Cannot replace script.a while reading inside it");
    CScript nested;
    // The same danger without `with`: here the braces of the values themselves are what is still
    // being read.
    EXPECT_FATAL(RunText(nested, "namespace a = { namespace b = { a = [x]; }; };"), "Cannot replace script.a");
    // A list replacing members that references point at leaves the
    // references empty, never dangling.
    CScript refs;
    // The dump runs after the list has dropped `a`, so it walks over `r` when its target is
    // already gone.
    RunText(refs, "namespace n = [a, b];\nn & r = a;\nn = [c];\nScript_Dump();\n");
    EXPECT_EQ(refs.FindPath("r")->ToText(), "NULL");
}

// A list value makes each element an instance of the namespace's type;
// the type may go while the list is read, or lie inside the namespace the
// list empties.  Neither may leave the reader holding a freed type.
TEST(ScriptParser, AListOutlivesItsType) {
    TempDataDir dir;
    CScript inside;
    EXPECT_FATAL(RunText(inside, "namespace n;\nwith n { namespace t = { integer x = 3; }; n & _Type = t; };\n"
                                 "n = [e];\n"),
                 "line 3 : script.n cannot be an instance of script.n.t, which contains it");
    CScript dropped;
    // The braces of `a` replace all structures with a lone `z` while the list of T is still being
    // read. By then `a` has its own `x`, which therefore outlives T.
    RunText(dropped, "structure T { integer x = 3; };\n"
                     "T list[] = [a = { _Structure = [z]; }, b];\n");
    EXPECT_EQ(dropped.FindPath("list.a.x")->GetInteger(), 3);
    // The type went with the old structures: b is a plain namespace.
    EXPECT_EQ(dropped.FindPath("list.b")->FirstMember(), nullptr);
}

TEST(ScriptParser, DeepNestingIsAnErrorNotACrash) {
    TempDataDir dir;
    std::string text = "namespace n = ";
    // No brace is ever closed, so the depth limit has to stop the reader before it meets the end
    // of the text, which would give another message.
    for (int i = 0; i < 500; ++i) text += "{ namespace m = ";
    CScript script;
    EXPECT_FATAL(RunText(script, text), "Nested too deeply");
}

// Globals, because a handler is a plain function given only the script and has no other way to
// report back to the test.
int gCalls = 0;
int gArgs[2];
void CountingHandler(CScript* script) {
    ++gCalls;
    // The handler takes its own arguments from the script, here exactly two integers.
    script->IntegerArgs(gArgs, 2);
}

TEST(ScriptParser, KeywordsCallTheirHandlersAndRegisterOnce) {
    TempDataDir dir;
    RegisterScriptKeywordsOnce();
    // The registry lasts the process: the keyword is made on the test's
    // first run only, and a run before this one has called it.
    static const uint32_t id = aiScript_CreateKeyword("Test_Counting", CountingHandler, 1);
    gCalls = 0;
    EXPECT_EQ(id, aiScript_KeywordHash("Test_Counting"));
    ASSERT_NE(aiScript_FindKeyword(id), nullptr);
    EXPECT_NE(aiScript_FindKeyword(id)->required, 0);
    // An earlier run in this process leaves 2 here, the mark of a keyword that has been called.
    // Setting it back to 1 makes the keyword count as still missing, which the warning below
    // depends on.
    aiScript_FindKeyword(id)->required = 1;
    // A second registration is fatal even with the same handler, which is why the first one sits
    // in a static.
    EXPECT_FATAL(aiScript_CreateKeyword("Test_Counting", CountingHandler, 0), "Duplicate tokens for Test_Counting");
    {
        CScript script;
        // This has to come before the text runs: the call below marks the keyword as made, and
        // there would be nothing left to warn about.
        script.CheckRequired();
        RunText(script, "Test_Counting(4, -5);\nScript_Tracing(1);\n");
    }
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gArgs[0], 4);
    EXPECT_EQ(gArgs[1], -5);
    EXPECT_EQ(gScriptTracing, 1);
    EXPECT_EQ(aiScript_FindKeyword(id)->required, 2);
    bool warned = false;
    for (const std::string& line : dir.TraceLines())
        warned = warned || line == "Warning : Missing function call(s) - guess which one(s)!";
    EXPECT_TRUE(warned);
    CScript missingSemicolon;
    EXPECT_FATAL(RunText(missingSemicolon, "Script_Tracing(0)"), "Expected ';'");
}

TEST(ScriptParser, KeywordHashMatchesItsDefinition) {
    // h := (c XOR h*256) mod 8945937 per character, then the length folded in.
    uint32_t h = 0;
    // The remainder keeps `h` below 8945937, so `h * 256` stays under 2^32 and never wraps. For
    // "with" it goes 119, 30569, 7825780, 8455833, and folding in the length 4 gives 8722435. The
    // cast to `uint8_t` keeps a negative `char` from spreading its sign into the upper bits.
    for (char c : std::string("with")) h = (uint32_t(uint8_t(c)) ^ (h * 256u)) % 8945937u;
    EXPECT_EQ(aiScript_KeywordHash("with"), (4u ^ (h * 256u)) % 8945937u);
    EXPECT_EQ(aiScript_KeywordHash(""), 0u);
}

TEST(ScriptParser, ScriptDumpWritesTheTree) {
    TempDataDir dir;
    CScript script;
    // The capture must exist before the text runs, as `Script_Dump` writes while the script is
    // being read.
    DumpCapture capture;
    RunText(script, "integer a = 2;\nScript_Dump();\n");
    // The two built-in namespaces come first even when empty, and each level is indented by two
    // blanks.
    EXPECT_EQ(capture.Text(),
              "script (NameSpace) contains\n"
              "  script._Structure (NameSpace) contains\n"
              "  script._Enumerator (NameSpace) contains\n"
              "  script.a (Integer) = 2\n");
}

}  // namespace
