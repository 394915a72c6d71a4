// script_parser.cpp -- statements, values and scopes of the AI script
// language.  Declarations and assignments build the value tree; keyword
// calls run the handlers the program's modules registered.
#include <cstring>
#include <memory>
#include <string>

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"

namespace {

// How many blocks and values may nest inside one another while reading.
constexpr int kMaxNesting = 2 * kScriptMaxDepth;

CNameSpace* AsNameSpace(CVariant* v) {
    return v && v->Kind() == VARIANT_NAMESPACE ? static_cast<CNameSpace*>(v) : nullptr;
}

// Saves the current scope and puts it back however the block ends.
class ScopeSaver {
public:
    explicit ScopeSaver(CScript* script) : mScript(script), mSaved(script->CurrentScope()) {}
    ~ScopeSaver() { mScript->SetScope(mSaved); }
    ScopeSaver(const ScopeSaver&) = delete;
    ScopeSaver& operator=(const ScopeSaver&) = delete;

private:
    CScript* mScript;
    CNameSpace* mSaved;
};

}  // namespace

// ---------------------------------------------------------------------------
// Bookkeeping

CScript::Nesting::Nesting(CScript* script, CNameSpace* active) : mScript(script) {
    if (++script->mNestingDepth > kMaxNesting) {
        --script->mNestingDepth;
        script->SyntaxError("Nested too deeply");
    }
    script->mActive.push_back(active);
}

CScript::Nesting::~Nesting() {
    --mScript->mNestingDepth;
    mScript->mActive.pop_back();
}

void CScript::CheckReplaceable(CNameSpace* target) {
    auto within = [target](CNameSpace* n) { return n && n != target && n->IsWithin(target); };
    bool busy = within(mScope);
    for (CNameSpace* n : mActive) busy = busy || within(n);
    if (busy) SyntaxError("Cannot replace %s while reading inside it", target->GetFullName().c_str());
}

CVariant* CScript::FindPath(const char* dottedName) {
    if (mScope) return mScope->FindPath(dottedName);
    return CNameSpace::FindPath(dottedName);
}

CVariant* CScript::MemberAt(int index) {
    if (mScope) return mScope->MemberAt(index);
    return CNameSpace::MemberAt(index);
}

// ---------------------------------------------------------------------------
// Statements

void CScript::ParseBlock(CNameSpace* scope) {
    Nesting nesting(this, scope);
    ScopeSaver saver(this);
    SetScope(scope);
    for (;;) {
        SkipBlanks();
        if (CurrentChar() == '}') break;
        Identifier();
        Statement();
    }
    Punctuation("}");
}

void CScript::Scope(const char* name) {
    CNameSpace* scope = CurrentScope();
    if (strcmp(name, "_Parent") == 0) {
        SetScope(scope->Parent() ? scope->Parent() : this);
        return;
    }
    if (strcmp(name, "_Root") == 0) {
        SetScope(this);
        return;
    }
    CVariant* found = scope->LookupPath(name);
    // Declarations made in the wrong place go unnoticed until a battle
    // misbehaves, so an unknown name is an error rather than the root.
    if (!found) SyntaxError("%s is not a member of %s", name, scope->GetName());
    if (!AsNameSpace(found)) trace_Error("%s is not a namespace", name);
    SetScope(AsNameSpace(found));
}

void CScript::CheckRequired() {
    for (ScriptKeyword* k = aiScript_FirstKeyword(); k; k = k->next) {
        if (k->required == 1) {
            Warning("Missing function call(s) - guess which one(s)!");
            return;
        }
    }
}

// "X [name] [[]] [= value];" with X a structure: an instance of X, or with
// the brackets a list of instances.
// The end of a declaration, its next token already read: ";" or
// "= value;".
void CScript::EndDeclaration(CVariant* declared) {
    if (IsPunctuation("=")) {
        declared->ParseValue(this);
        Punctuation(";");
    } else if (!IsPunctuation(";")) {
        Expected(";");
    }
}

// The same for a reference, whose value is the name of the member it means.
void CScript::EndReference(CReference* declared) {
    if (IsPunctuation("=")) {
        Identifier();
        declared->SetText(mToken);
        Punctuation(";");
    } else if (!IsPunctuation(";")) {
        Expected(";");
    }
}

void CScript::DeclareNamespaceStatement(CNameSpace* structure) {
    std::string name;
    if (MoreIdentifiers()) {
        Identifier();
        name = mToken;
    }
    Punctuation(nullptr);
    bool list = IsPunctuation("[");
    if (list) {
        Punctuation("]");
        Punctuation(nullptr);
    }
    CNameSpace* ns = new CNameSpace(name.c_str());
    CurrentScope()->AddMember(ns);
    if (list) {
        CReference* type = new CReference("_Type", structure);
        ns->AddMember(type);
        type->SetTarget(structure);
    } else {
        ns->Assign(structure);
    }
    EndDeclaration(ns);
}

void CScript::Statement() {
    Nesting nesting(this, nullptr);
    std::string x = mToken;
    CNameSpace* scope = CurrentScope();

    // 1. A keyword: its handler reads its own arguments.
    if (ScriptKeyword* keyword = aiScript_FindKeywordByName(x.c_str())) {
        if (keyword->required == 1) keyword->required = 2;
        keyword->handler(this);
        Punctuation(";");
        return;
    }

    // 2. An enumerator type: "E name [= member];" declares a reference.
    if (CNameSpace* enumerator = AsNameSpace(mEnumerators->FindMember(x.c_str()))) {
        Identifier();
        CReference* ref = new CReference(mToken, enumerator);
        scope->AddMember(ref);
        Punctuation(nullptr);
        EndReference(ref);
        return;
    }

    // 3. A structure type.
    if (CNameSpace* structure = AsNameSpace(mStructures->FindMember(x.c_str()))) {
        DeclareNamespaceStatement(structure);
        return;
    }

    // 4. Plain values.
    if (x == "integer" || x == "float" || x == "string") {
        Identifier();
        CVariant* v;
        if (x == "integer") v = new CInteger(mToken);
        else if (x == "float") v = new CFloat(mToken);
        else v = new CString(mToken);
        scope->AddMember(v);
        Punctuation(nullptr);
        EndDeclaration(v);
        return;
    }

    // 5. "enumerator E { A, B = n, C };"
    if (x == "enumerator") {
        Identifier();
        CNameSpace* e = new CNameSpace(mToken);
        mEnumerators->AddMember(e);
        Punctuation("{");
        int value = 0;
        for (;;) {
            Identifier();
            CInteger* member = new CInteger(mToken);
            e->AddMember(member);
            Punctuation(nullptr);
            if (IsPunctuation("=")) {
                value = IntegerOrReal();
                Punctuation(nullptr);
            }
            member->SetInteger(value++);
            if (IsPunctuation("}")) break;
            if (!IsPunctuation(",")) Expected(",");
        }
        Punctuation(";");
        return;
    }

    // 6. "structure S { statements } [= value];"
    if (x == "structure") {
        Identifier();
        CNameSpace* s = new CNameSpace(mToken);
        mStructures->AddMember(s);
        Punctuation("{");
        ParseBlock(s);
        Punctuation(nullptr);
        EndDeclaration(s);
        return;
    }

    // 7. "namespace name [= value];"
    if (x == "namespace") {
        Identifier();
        CNameSpace* ns = new CNameSpace(mToken);
        scope->AddMember(ns);
        Punctuation(nullptr);
        EndDeclaration(ns);
        return;
    }

    // 8. A variable, looked up from the current scope outwards.  A dotted
    // name is followed to the member it names.
    CVariant* v = nullptr;
    for (CNameSpace* s = scope; s && !v; s = s == this ? nullptr : (s->Parent() ? s->Parent() : this))
        v = strchr(x.c_str(), '.') ? s->LookupPath(x.c_str()) : s->FindMember(x.c_str());
    if (!v) Expected("identifier");
    Punctuation(nullptr);
    if (IsPunctuation("=")) {
        v->ParseValue(this);
        Punctuation(";");
        return;
    }
    if (IsPunctuation("&")) {
        Identifier();
        CReference* ref = new CReference(mToken, v);
        scope->AddMember(ref);
        Punctuation(nullptr);
        EndReference(ref);
        return;
    }
    Expected("&' or '=");
}

// ---------------------------------------------------------------------------
// Values

void CNameSpace::ParseValue(CScript* script) {
    CScript::Nesting nesting(script, this);
    script->SkipBlanks();
    int first = script->CurrentChar();
    if (first != '[' && first != '(' && first != '{') {
        script->SetTokenToCurrent();
        script->Expected("(', '{' or '[");
    }
    script->Punctuation(nullptr);

    if (script->IsPunctuation("[")) {
        // A list: the members are replaced by one instance of the type per
        // element.
        script->CheckReplaceable(this);
        CVariant* type = GetType();
        // Emptying the namespace would delete a type that lies inside it.
        if (type && type->IsWithin(this))
            script->SyntaxError("%s cannot be an instance of %s, which contains it", GetFullName().c_str(),
                                type->GetFullName().c_str());
        Clear();
        if (type) {
            CReference* ref = new CReference("_Type", type);
            AddMember(ref);
            ref->SetTarget(type);
        }
        script->SkipBlanks();
        if (script->CurrentChar() == ']') {
            script->Punctuation("]");
            return;
        }
        for (;;) {
            script->Identifier();
            CNameSpace* element = new CNameSpace(script->Token());
            AddMember(element);
            // Asked afresh for every element: an element's value may replace
            // the type (the "_Type" reference then forgets it).
            type = GetType();
            if (type) element->Assign(type);
            script->Punctuation(nullptr);
            if (script->IsPunctuation("=")) {
                element->ParseValue(script);
                script->Punctuation(nullptr);
            }
            if (script->IsPunctuation("]")) return;
            if (!script->IsPunctuation(",")) script->Expected("]");
        }
    }

    if (script->IsPunctuation("(")) {
        // Positional: values in member order, "_" members skipped.
        CVariant* m = FirstMember();
        while (m && m->IsHidden()) m = m->Next();
        if (!m) {
            script->Punctuation(")");
            return;
        }
        for (;;) {
            m->ParseValue(script);
            script->Punctuation(nullptr);
            if (!script->IsPunctuation(",") && !script->IsPunctuation(":")) break;
            do m = m->Next();
            while (m && m->IsHidden());
            if (!m) {
                script->Punctuation(")");
                return;
            }
        }
        if (!script->IsPunctuation(")")) script->Expected(")");
        return;
    }

    if (script->IsPunctuation("{")) {
        // Named: "member = value;" items, or statements declared inside.
        for (;;) {
            script->SkipBlanks();
            if (script->CurrentChar() == '}') break;
            script->Identifier();
            CVariant* member = LookupPath(script->Token());
            if (member) {
                script->Punctuation("=");
                member->ParseValue(script);
                script->Punctuation(";");
            } else {
                ScopeSaver saver(script);
                script->SetScope(this);
                script->Statement();
            }
        }
        script->Punctuation("}");
        return;
    }

    script->Expected("(', '{' or '[");
}

void CInteger::ParseValue(CScript* script) { SetInteger(script->Integer()); }

void CFloat::ParseValue(CScript* script) { SetFloat(script->Real()); }

void CString::ParseValue(CScript* script) {
    script->String();
    SetText(script->Token());
}

void CReference::ParseValue(CScript* script) {
    script->Identifier();
    SetText(script->Token());
}
