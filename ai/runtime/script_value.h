// script_value.h -- the value tree the AI script language builds while it
// reads a script: namespaces of named members, integers, floats, strings and
// references to a member of a namespace.  Every class answers every request;
// one that does not apply does nothing or answers 0 or null.  The tree lives
// in the general heap, owned by its script object, not in the AI heap.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CScript;
class CNameSpace;

enum {
    VARIANT_NAMESPACE = 0,
    VARIANT_INTEGER = 1,
    VARIANT_FLOAT = 2,
    VARIANT_STRING = 3,
    VARIANT_REFERENCE = 4,
};

class CVariant {
public:
    // A name holding "." is fatal; a null or empty name makes it anonymous.
    CVariant(const char* name, int kind);
    virtual ~CVariant();
    CVariant(const CVariant&) = delete;
    CVariant& operator=(const CVariant&) = delete;

    virtual CVariant* FirstMember();
    virtual CVariant* LastMember();
    virtual void AddMember(CVariant* member);
    virtual CVariant* FindMember(const char* name);
    virtual void RemoveMember(CVariant* member);
    virtual CVariant* FindPath(const char* dottedName);
    virtual CVariant* MemberAt(int index);
    virtual CVariant* GetType();
    const char* GetName() const;
    std::string GetFullName() const;
    virtual void ParseValue(CScript* script);
    virtual void SetText(const char* text);
    virtual void SetInteger(int value);
    virtual void SetFloat(float value);
    virtual void Assign(CVariant* from);
    virtual std::string ToText();
    virtual int GetInteger();
    virtual float GetFloat();
    virtual int IndexInParent();
    virtual const char* TypeName();
    virtual void Dump();

    CVariant* Next() const { return mNext; }
    CVariant* Previous() const;
    CNameSpace* Parent() const { return mParent; }
    int Kind() const { return mKind; }
    bool IsNamed() const { return !mName.empty(); }
    // True for the language's own members ("_Type", "_Structure", ...), which
    // positional values, indexes and instantiation skip.
    bool IsHidden() const { return !mName.empty() && mName[0] == '_'; }
    // True when this variant is the given one or lies somewhere below it.
    bool IsWithin(const CVariant* ancestor) const;

    // How deep below its root this variant lies (a root is 0).
    int Depth() const;

protected:
    std::string mName;
    int mKind;
    CNameSpace* mParent = nullptr;
    CVariant* mNext = nullptr;
    // References whose target or type this is; when it goes they are told.
    int mReferrers = 0;

    friend class CNameSpace;
    friend class CReference;
};

// Bounds that keep a hostile or mistaken script from exhausting the stack or
// the memory: how deep a tree may nest and how many values may live at once.
constexpr int kScriptMaxDepth = 64;
constexpr int kScriptMaxVariants = 1 << 20;

class CNameSpace : public CVariant {
public:
    explicit CNameSpace(const char* name);
    ~CNameSpace() override;

    CVariant* FirstMember() override { return mFirst; }
    CVariant* LastMember() override { return mLast; }
    void AddMember(CVariant* member) override;
    CVariant* FindMember(const char* name) override;
    void RemoveMember(CVariant* member) override;
    CVariant* FindPath(const char* dottedName) override;
    CVariant* MemberAt(int index) override;
    CVariant* GetType() override;
    void ParseValue(CScript* script) override;
    void Assign(CVariant* from) override;
    const char* TypeName() override { return "NameSpace"; }
    void Dump() override;

    // FindPath that answers null instead of stopping the program.
    CVariant* LookupPath(const char* dottedName);
    // Removes and deletes every member.
    void Clear();

private:
    // Named members by name, kept once a namespace grows past a few, so that
    // the duplicate check and lookups of a big namespace do not scan every
    // sibling.  The keys view the members' own names: a member's name never
    // changes, and values live in the general heap, which never moves them.
    // The list stays the one order of the members.
    using Index = std::unordered_map<std::string_view, CVariant*>;
    static constexpr int kIndexFrom = 32;
    void IndexMembers();

    CVariant* mFirst = nullptr;
    CVariant* mLast = nullptr;
    int mCount = 0;
    std::unique_ptr<Index> mIndex;
};

class CInteger : public CVariant {
public:
    explicit CInteger(const char* name) : CVariant(name, VARIANT_INTEGER) {}
    void ParseValue(CScript* script) override;
    void SetText(const char* text) override;
    void SetInteger(int value) override { mValue = value; }
    void SetFloat(float value) override;
    void Assign(CVariant* from) override { mValue = from->GetInteger(); }
    std::string ToText() override;
    int GetInteger() override { return mValue; }
    float GetFloat() override { return float(mValue); }
    const char* TypeName() override { return "Integer"; }
    void Dump() override;

private:
    int mValue = 0;
};

class CFloat : public CVariant {
public:
    explicit CFloat(const char* name) : CVariant(name, VARIANT_FLOAT) {}
    void ParseValue(CScript* script) override;
    void SetText(const char* text) override;
    void SetInteger(int value) override { mValue = float(value); }
    void SetFloat(float value) override { mValue = value; }
    void Assign(CVariant* from) override { mValue = from->GetFloat(); }
    std::string ToText() override;
    int GetInteger() override;
    float GetFloat() override { return mValue; }
    const char* TypeName() override { return "Float"; }
    void Dump() override;

private:
    float mValue = 0.0f;
};

class CString : public CVariant {
public:
    explicit CString(const char* name) : CVariant(name, VARIANT_STRING) {}
    void ParseValue(CScript* script) override;
    void SetText(const char* text) override;
    void SetInteger(int value) override;
    void SetFloat(float value) override;
    void Assign(CVariant* from) override;
    std::string ToText() override { return mText; }
    int GetInteger() override;
    float GetFloat() override;
    const char* TypeName() override { return "String"; }
    void Dump() override;
    bool IsNull() const { return !mHasText; }

private:
    std::string mText;
    bool mHasText = false;
};

class CReference : public CVariant {
public:
    // The type must be a namespace; its members are the possible targets.
    CReference(const char* name, CVariant* type);
    ~CReference() override;
    void ParseValue(CScript* script) override;
    void SetText(const char* text) override;
    void SetInteger(int value) override;
    void SetFloat(float value) override;
    void Assign(CVariant* from) override;
    std::string ToText() override;
    int GetInteger() override;
    float GetFloat() override;
    int IndexInParent() override;
    const char* TypeName() override { return "Reference"; }
    void Dump() override;

    CVariant* Target() const { return mTarget; }
    // Null once the type has been deleted.
    CVariant* Type() const { return mType; }
    void SetTarget(CVariant* target);

private:
    const char* TypeText() const { return mType ? mType->GetName() : "NULL"; }
    // A variant that goes away clears every reference to it.
    static void Forget(CVariant* gone);

    CVariant* mType = nullptr;
    CVariant* mTarget = nullptr;
    CReference* mPrevLive = nullptr;
    CReference* mNextLive = nullptr;

    friend class CVariant;
};

// Reals as the tree writes them, "%f" in the C locale.
std::string script_FormatFloat(float value);
// Reals as the tree reads them: the whole text as a decimal real in the C
// locale, whatever the user's locale.  False when the text is not one.
bool script_ParseReal(const char* text, float* value);

// Where Dump writes its lines: the trace log by default; glentool prints
// them.  The level is the nesting depth below the dumped variant.
using ScriptDumpOutput = void (*)(int level, const char* line);
ScriptDumpOutput script_SetDumpOutput(ScriptDumpOutput output);
