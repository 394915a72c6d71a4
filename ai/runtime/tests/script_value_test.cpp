// Tests of the script value tree: lookups, conversions, instantiation,
// references and their safety when what they point at goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/runtime/script_value.h"
#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

namespace {

// FindMember compares only up to the first dot, so "a.b" yields a, while FindPath walks on to b. A
// missing part is fatal in FindPath but gives null from LookupPath, which suits a caller that only
// wants to ask.
TEST(ScriptValue, FindMemberMatchesTheFirstPartAndFindPathFollowsTheDots) {
    TempDataDir dir;
    CNameSpace root("root");
    CNameSpace* a = new CNameSpace("a");
    root.AddMember(a);
    CInteger* b = new CInteger("b");
    a->AddMember(b);
    EXPECT_EQ(root.FindMember("a.b"), a);
    EXPECT_EQ(root.FindPath("a.b"), b);
    // The dot is needed: "ab" must not be taken for a followed by b.
    EXPECT_EQ(root.FindMember("ab"), nullptr);
    EXPECT_EQ(root.LookupPath("a.c"), nullptr);
    EXPECT_FATAL(root.FindPath("a.c"), "c is not a member of a");
    EXPECT_FATAL(root.FindPath("z"), "z is not a member of root");
    EXPECT_EQ(b->GetFullName(), "root.a.b");
    EXPECT_EQ(b->Previous(), nullptr);
    EXPECT_EQ(root.MemberAt(0), a);
    EXPECT_EQ(root.MemberAt(1), nullptr);
}

// The character after any leading zero picks the base: x means hexadecimal and b binary, while
// another digit leaves the text decimal, so "017" is 17 and not octal 15. A minus sign is taken
// off first, which makes "-0x10" -16. Values past the signed range wrap in 32 bits: 4294967295 has
// all bits set and reads back as -1.
TEST(ScriptValue, IntegerTextsByTheirSecondCharacter) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"0x1F", 31}, {"0b101", 5}, {"017", 17}, {"-12", -12}, {"-0x10", -16}, {"4294967295", -1}};
    for (const Case& c : cases) {
        CInteger i("i");
        i.SetText(c.text);
        EXPECT_EQ(i.GetInteger(), c.value) << c.text;
    }
}

TEST(ScriptValue, ConversionsBetweenKinds) {
    CFloat f("f");
    f.SetFloat(2.9f);
    // Conversion drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2, not -3.
    EXPECT_EQ(f.GetInteger(), 2);
    f.SetFloat(-2.9f);
    EXPECT_EQ(f.GetInteger(), -2);
    f.SetFloat(1e30f);
    EXPECT_EQ(f.GetInteger(), INT32_MIN);  // out of range, as the x86 answers
    f.SetText("0.25");
    EXPECT_EQ(f.ToText(), "0.250000");

    CString s("s");
    EXPECT_TRUE(s.IsNull());
    EXPECT_EQ(s.GetInteger(), 0);
    // A string holds a number as its text with six decimals, and reading it as a number parses
    // that text again.
    s.SetFloat(2.5f);
    EXPECT_EQ(s.ToText(), "2.500000");
    EXPECT_FLOAT_EQ(s.GetFloat(), 2.5f);
    s.SetInteger(-7);
    EXPECT_EQ(s.GetInteger(), -7);
    // Empty text counts as no value, the same state as a newly made string.
    s.SetText("");
    EXPECT_TRUE(s.IsNull());

    CInteger i("i");
    f.SetFloat(-1e30f);
    // Assigning from another kind follows the same conversion rules as the direct setters, out of
    // range values included.
    i.Assign(&f);
    EXPECT_EQ(i.GetInteger(), INT32_MIN);
    i.SetFloat(-3.7f);
    EXPECT_EQ(i.GetInteger(), -3);
}

TEST(ScriptValue, NamesAreCheckedAndDuplicatesAreFatal) {
    TempDataDir dir;
    // A dot would make the name unreachable, since lookups treat it as the separator between path
    // parts.
    EXPECT_FATAL(CInteger("a.b"), "Invalid Variant definition 'a.b'");
    CNameSpace ns("ns");
    ns.AddMember(new CInteger("x"));
    EXPECT_FATAL(ns.AddMember(new CInteger("x")), "Duplicate name 'x'");
    // Null and empty names both become "Anonymous" and are exempt from the duplicate check, so two
    // of them can stand side by side. The final index of 2 counts x and the two unnamed members;
    // the refused second x takes no place.
    ns.AddMember(new CInteger(nullptr));
    ns.AddMember(new CInteger(""));
    EXPECT_STREQ(ns.LastMember()->GetName(), "Anonymous");
    EXPECT_EQ(ns.LastMember()->IndexInParent(), 2);
}

// Small namespaces scan their members and big ones index them by name; both
// must answer alike, keep the members in the order they came, and follow
// removals, re-additions and clearing.
TEST(ScriptValue, SmallAndBigNamespacesFindRefuseAndOrderAlike) {
    TempDataDir dir;
    for (int count : {5, 31, 32, 300}) {
        SCOPED_TRACE(count);
        CNameSpace ns("ns");
        std::vector<CVariant*> added;
        auto add = [&](CVariant* v) {
            added.push_back(v);
            ns.AddMember(v);
        };
        for (int i = 0; i < count; ++i) {
            // Anonymous members in between take places but have no name.
            if (i % 7 == 3) add(new CInteger(nullptr));
            // The numbered member follows any anonymous one, so the last member always has a name.
            // A count of 5 makes six members: m0, m1, m2, an unnamed one, m3 and m4.
            add(new CInteger(("m" + std::to_string(i)).c_str()));
        }
        std::vector<CVariant*> order;
        for (CVariant* m = ns.FirstMember(); m; m = m->Next()) order.push_back(m);
        EXPECT_EQ(order, added);
        const std::string last = "m" + std::to_string(count - 1);
        EXPECT_EQ(ns.FindMember("m0"), added[0]);
        // The search stops at the dot here too, for the last member as for the first: with a count
        // of 5, "m4.x" finds m4.
        EXPECT_EQ(ns.FindMember((last + ".x").c_str()), ns.LastMember());
        // "m" begins every name but equals none, and an empty first part must not find the
        // anonymous members.
        EXPECT_EQ(ns.FindMember("m"), nullptr);
        EXPECT_EQ(ns.FindMember(""), nullptr);
        EXPECT_EQ(ns.FindMember(".m0"), nullptr);
        EXPECT_FATAL(ns.AddMember(new CInteger("m0")), "Duplicate name 'm0'");
        EXPECT_FATAL(ns.AddMember(new CInteger(last.c_str())), ("Duplicate name '" + last + "'").c_str());
        // The refused additions must leave the chain of members as it was.
        EXPECT_EQ(ns.LastMember(), added.back());

        // A removed name is free again, and comes back at the end.
        ns.RemoveMember(added[0]);
        EXPECT_EQ(ns.FindMember("m0"), nullptr);
        CInteger* again = new CInteger("m0");
        ns.AddMember(again);
        EXPECT_EQ(ns.FindMember("m0"), again);
        EXPECT_EQ(ns.LastMember(), again);
        // With m0 gone, m1 moves up to the front; the new m0 does not take back the old place.
        EXPECT_EQ(ns.FirstMember(), added[1]);

        ns.Clear();
        // No name may survive clearing, or the lookup would return a deleted member and the next
        // m1 would be refused as a duplicate.
        EXPECT_EQ(ns.FindMember("m1"), nullptr);
        ns.AddMember(new CInteger("m1"));
        EXPECT_EQ(ns.FindMember("m1"), ns.FirstMember());
    }
}

// Members whose names start with an underscore are left out of the count: A is 0, _B is skipped
// and C is 1. Without a target the index is -1.
TEST(ScriptValue, ReferenceIndexSkipsHiddenMembersAndChecksTargets) {
    TempDataDir dir;
    CNameSpace type("T");
    type.AddMember(new CInteger("A"));
    type.AddMember(new CInteger("_B"));
    CInteger* c = new CInteger("C");
    c->SetInteger(9);
    type.AddMember(c);
    CReference ref("r", &type);
    EXPECT_EQ(ref.IndexInParent(), -1);
    EXPECT_EQ(ref.ToText(), "NULL");
    ref.SetText("C");
    EXPECT_EQ(ref.IndexInParent(), 1);
    // The number read through a reference is the target's own value, 9, and not its index, 1.
    EXPECT_EQ(ref.GetInteger(), 9);
    EXPECT_FATAL(ref.SetText("D"), "D is not a type of T");
    // Text or an integer that matches no member is fatal, unlike a float, which is ignored.
    EXPECT_FATAL(ref.SetInteger(4), "4 is not a type of T");
    ref.SetFloat(123.0f);  // no such member: the target stays
    EXPECT_EQ(ref.Target(), c);
    CInteger notNamespace("n");
    EXPECT_FATAL(CReference("bad", &notNamespace), "Referenced n type is not namespace");
}

TEST(ScriptValue, InstancesCopyTheStructureAndRefuseToContainThemselves) {
    TempDataDir dir;
    CNameSpace root("root");
    CNameSpace* p = new CNameSpace("P");
    root.AddMember(p);
    CInteger* x = new CInteger("x");
    x->SetInteger(1);
    p->AddMember(x);
    p->AddMember(new CInteger("_hidden"));
    CFloat* y = new CFloat("y");
    y->SetFloat(2.5f);
    p->AddMember(y);
    CNameSpace* a = new CNameSpace("a");
    root.AddMember(a);
    // Assigning a namespace makes p the type of a and gives a its own members with p's values.
    // Hidden members are not carried over.
    a->Assign(p);
    EXPECT_EQ(a->GetType(), p);
    EXPECT_EQ(a->FindPath("x")->GetInteger(), 1);
    EXPECT_FLOAT_EQ(a->FindPath("y")->GetFloat(), 2.5f);
    EXPECT_EQ(a->FindMember("_hidden"), nullptr);

    CNameSpace* inner = new CNameSpace("inner");
    p->AddMember(inner);
    // An instance of P inside P would have to hold a copy of itself without end, so the check
    // covers the containing namespaces as well as the namespace itself.
    EXPECT_FATAL(inner->Assign(p), "cannot be an instance of root.P, which contains it");
    EXPECT_FATAL(p->Assign(p), "which contains it");
}

TEST(ScriptValue, ReferencesForgetWhatIsDeleted) {
    TempDataDir dir;
    CNameSpace root("root");
    CNameSpace* type = new CNameSpace("T");
    root.AddMember(type);
    CInteger* member = new CInteger("m");
    type->AddMember(member);
    CReference* ref = new CReference("r", type);
    root.AddMember(ref);
    ref->SetText("m");
    // Losing the target clears only the target; the type stays until it is removed in its turn.
    type->RemoveMember(member);
    EXPECT_EQ(ref->Target(), nullptr);
    root.RemoveMember(type);
    EXPECT_EQ(ref->Type(), nullptr);
    EXPECT_EQ(DumpOf(ref), "root.r = NULL (NULL) \n");
    // With its type gone the reference has nowhere to look up a name, so setting one must end in
    // the ordinary fatal message, with NULL in place of the type's name.
    EXPECT_FATAL(ref->SetText("m"), "m is not a type of NULL");
}

// Clearing a namespace deletes its members newest first; references before
// and after their type in it, and one outside it, all stay sound.
TEST(ScriptValue, ClearingFreesReferencesOnEitherSideOfTheirType) {
    TempDataDir dir;
    CNameSpace outside("outside");
    CNameSpace* ns = new CNameSpace("ns");
    outside.AddMember(ns);
    CNameSpace* type = new CNameSpace("T");
    type->AddMember(new CInteger("m"));
    CReference* before = new CReference("before", type);
    ns->AddMember(before);
    ns->AddMember(type);
    // Newest first means this reference goes while its type still exists. The type goes next and
    // must clear the links held by the other two, so that "before" is deleted without touching
    // freed memory.
    CReference* after = new CReference("after", type);
    ns->AddMember(after);
    // This one lives outside the cleared namespace, so it can still be examined afterwards.
    CReference* far = new CReference("far", type);
    outside.AddMember(far);
    for (CReference* r : {before, after, far}) r->SetText("m");
    ns->Clear();
    EXPECT_EQ(ns->FirstMember(), nullptr);
    EXPECT_EQ(far->Target(), nullptr);
    EXPECT_EQ(far->Type(), nullptr);
}

TEST(ScriptValue, DumpFormats) {
    CNameSpace root("root");
    CInteger* i = new CInteger("i");
    i->SetInteger(3);
    root.AddMember(i);
    CFloat* f = new CFloat("f");
    f->SetFloat(0.5f);
    root.AddMember(f);
    CString* s = new CString("s");
    s->SetText("hi");
    root.AddMember(s);
    // Strings print their kind after the quoted value, the other kinds before it. Members show
    // their full path, and the indent comes from DumpCapture, two spaces for one level.
    EXPECT_EQ(DumpOf(&root),
              "root (NameSpace) contains\n"
              "  root.i (Integer) = 3\n"
              "  root.f (Float) = 0.500000\n"
              "  root.s = \"hi\" (String)\n");
}

}  // namespace
