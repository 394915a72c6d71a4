// script_value.cpp -- the value tree of the AI script language.
#include "ai/runtime/script_value.h"

#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ai/runtime/script.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

// ---------------------------------------------------------------------------
// Helpers shared by the value classes.

static void DumpToTrace(int level, const char* line) {
    // The indent is raised for this one line and taken back by the same amount, so a dump leaves
    // the trace's own indent as it found it.
    trace_Indent(level);
    trace_Print("%s", line);
    trace_Indent(-level);
}

// Must not become null, because DumpLine calls it unchecked; script_SetDumpOutput puts DumpToTrace
// in place of a null.
static ScriptDumpOutput gDumpOutput = DumpToTrace;
// Raised and lowered in pairs by CNameSpace::Dump, so nested members reach the output with a
// deeper level.
static int gDumpLevel = 0;

// Returns the output it replaces so that the caller can put it back afterwards; null selects the
// trace again.
ScriptDumpOutput script_SetDumpOutput(ScriptDumpOutput output) {
    ScriptDumpOutput old = gDumpOutput;
    gDumpOutput = output ? output : DumpToTrace;
    return old;
}

static void DumpLine(const char* format, ...) GLEN_PRINTF(1, 2);
static void DumpLine(const char* format, ...) {
    // vsnprintf cuts a longer line to this size and still terminates it.
    char line[kTraceTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gDumpOutput(gDumpLevel, line);
}

std::string script_FormatFloat(float value) {
    // "%f" never depends on the locale here: the program never calls
    // setlocale, so the C library stays in the "C" locale.
    char text[64];
    // "%f" writes six decimals, so 0.5 becomes "0.500000". The largest float has 39 digits before
    // the point, which with sign, point and decimals still fits the buffer.
    snprintf(text, sizeof text, "%f", double(value));
    return text;
}

// True only if the number takes up the whole text: "1.5" is accepted, "1.5x", "+1" and "" are not.
bool script_ParseReal(const char* text, float* value) {
    const char* end = text + strlen(text);
    if (text == end) return false;
    // from_chars reads in the C locale whatever the user's locale is.
    auto result = std::from_chars(text, end, *value, std::chars_format::general);
    // A well-formed number outside the float range, such as "1e99", still counts as read, but
    // from_chars leaves *value as it was. Callers must therefore set it beforehand, as
    // CFloat::SetText does with 0.
    if (result.ec == std::errc::result_out_of_range) return result.ptr == end;
    return result.ec == std::errc() && result.ptr == end;
}

// The leading part of a text as a real, 0 when there is none (a string's
// value read as a number).
static float LeadingReal(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (*p == '+') ++p;
    float value = 0.0f;
    auto result = std::from_chars(p, text.c_str() + text.size(), value, std::chars_format::general);
    return result.ec == std::errc() ? value : 0.0f;
}

// The leading part of a text as a decimal integer, wrapping as the program's
// 32-bit arithmetic does; 0 when there is none.
static int LeadingDecimal(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // Unsigned, because signed overflow would be undefined while this wraps: "4294967297" gives 1.
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10u + uint32_t(*p++ - '0');
    // Negating in unsigned arithmetic also covers the lowest integer: "-2147483648" has no
    // positive int counterpart to negate.
    return int(negative ? 0u - value : value);
}

// Reads up to the first character that is no digit of the base, so "1012" in base 2 stops at the 2
// and gives 5. No digits give 0, and long numbers wrap.
static int DigitsInBase(const char* p, unsigned base) {
    uint32_t value = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = unsigned(*p - '0');
        else if (*p >= 'a' && *p <= 'f') digit = unsigned(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F') digit = unsigned(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return int(value);
}

// ---------------------------------------------------------------------------
// CVariant

static int gLiveVariants = 0;
// Head of a doubly linked list through every constructed reference, newest first.
// CReference::Forget walks it to find who still points at a variant being deleted.
static CReference* gLiveReferences = nullptr;

CVariant::CVariant(const char* name, int kind) : mKind(kind) {
    // Paths are split at dots, so a name containing one could never be found again.
    if (name && strchr(name, '.')) trace_Error("Invalid Variant definition '%s'", name);
    if (gLiveVariants >= kScriptMaxVariants) trace_Error("Cannot create Variant '%s'", name ? name : "");
    if (name) mName = name;
    // Counted after the checks, since a constructor left by an exception runs no destructor that
    // would take the count back.
    ++gLiveVariants;
}

CVariant::~CVariant() {
    --gLiveVariants;
    // mReferrers counts the target and type pointers aimed at this variant. When it is zero, the
    // walk through all live references is skipped.
    if (mReferrers > 0) CReference::Forget(this);
}

int CVariant::Depth() const {
    int depth = 0;
    for (const CVariant* v = mParent; v; v = v->mParent) ++depth;
    return depth;
}

// A plain value has no members, so these defaults let callers query any node without testing its
// kind first.
CVariant* CVariant::FirstMember() { return nullptr; }
CVariant* CVariant::LastMember() { return nullptr; }
// AddMember takes ownership in every class, so a value that cannot hold members frees what it is
// given.
void CVariant::AddMember(CVariant* member) { delete member; }
CVariant* CVariant::FindMember(const char*) { return nullptr; }
void CVariant::RemoveMember(CVariant*) {}
CVariant* CVariant::FindPath(const char*) { return nullptr; }
CVariant* CVariant::MemberAt(int) { return nullptr; }
CVariant* CVariant::GetType() { return nullptr; }

// "Anonymous" is for display only. Code that needs the real name checks IsNamed first, as
// CNameSpace::Assign does.
const char* CVariant::GetName() const { return mName.empty() ? "Anonymous" : mName.c_str(); }

std::string CVariant::GetFullName() const {
    if (!mParent) return GetName();
    return mParent->GetFullName() + "." + GetName();
}

void CVariant::ParseValue(CScript*) {}
void CVariant::SetText(const char*) {}
void CVariant::SetInteger(int) {}
void CVariant::SetFloat(float) {}
void CVariant::Assign(CVariant*) {}
std::string CVariant::ToText() { return std::string(); }
int CVariant::GetInteger() { return 0; }
float CVariant::GetFloat() { return 0.0f; }

// Position among the visible members: after "_Type" and "a", "b" has index 1. Without a parent it
// is -1.
int CVariant::IndexInParent() {
    if (!mParent) return -1;
    int index = 0;
    for (CVariant* m = mParent->FirstMember(); m; m = m->mNext) {
        if (m == this) return index;
        if (!m->IsHidden()) ++index;
    }
    return -1;
}

const char* CVariant::TypeName() { return "Variant"; }

void CVariant::Dump() { DumpLine("%s (%s)", GetFullName().c_str(), TypeName()); }

// Members are linked forwards only, so this walks from the parent's first member. The first member
// has no predecessor and gives null.
CVariant* CVariant::Previous() const {
    if (!mParent) return nullptr;
    CVariant* before = nullptr;
    for (CVariant* m = mParent->FirstMember(); m && m != this; m = m->mNext) before = m;
    return before;
}

// The walk starts at the variant itself, so a variant counts as within itself. CNameSpace::Assign
// relies on this to refuse copying a namespace into itself.
bool CVariant::IsWithin(const CVariant* ancestor) const {
    for (const CVariant* v = this; v; v = v->mParent)
        if (v == ancestor) return true;
    return false;
}

// ---------------------------------------------------------------------------
// CNameSpace

CNameSpace::CNameSpace(const char* name) : CVariant(name, VARIANT_NAMESPACE) {}

CNameSpace::~CNameSpace() { Clear(); }

void CNameSpace::Clear() {
    // Newest first: references are declared after what they name, and a
    // reference that goes first spares its target the search through every
    // live reference that deleting a still-named variant costs.
    CVariant* m = nullptr;
    // Reverses the list in place through mNext, turning a, b, c into c, b, a, without allocating.
    for (CVariant* v = mFirst; v;) {
        CVariant* next = v->mNext;
        v->mNext = m;
        m = v;
        v = next;
    }
    // The namespace is emptied before the first delete, so no lookup through it can reach a member
    // that is being destroyed.
    mFirst = mLast = nullptr;
    mCount = 0;
    mIndex.reset();
    while (m) {
        CVariant* next = m->mNext;
        delete m;
        m = next;
    }
}

// Takes ownership of the member even on failure: a refused member is deleted before the error is
// raised. Callers must not touch it afterwards.
void CNameSpace::AddMember(CVariant* member) {
    if (!member) return;
    if (member->IsNamed() && FindMember(member->mName.c_str())) {
        // The newcomer is not in the tree yet: free it before stopping.
        std::string name = member->mName;
        delete member;
        trace_Error("Duplicate name '%s'", name.c_str());
    }
    // Only the member's own depth is measured, not that of anything below it. Attach a namespace
    // first and fill it afterwards, as Assign and the parser do.
    if (Depth() + 1 > kScriptMaxDepth) {
        std::string name = member->GetName();
        delete member;
        trace_Error("%s is nested too deeply in %s", name.c_str(), GetFullName().c_str());
    }
    member->mParent = this;
    member->mNext = nullptr;
    if (mLast) mLast->mNext = member;
    else mFirst = member;
    mLast = member;
    ++mCount;
    // Small namespaces are searched linearly. The index is built once the count reaches kIndexFrom
    // and then kept up to date until Clear, even if removals shrink the namespace again.
    if (mIndex) {
        if (member->IsNamed()) mIndex->emplace(member->mName, member);
    } else if (mCount >= kIndexFrom) {
        IndexMembers();
    }
}

void CNameSpace::IndexMembers() {
    mIndex = std::make_unique<Index>();
    // Space for twice the members lets the index grow for a while without rehashing.
    mIndex->reserve(size_t(mCount) * 2);
    for (CVariant* m = mFirst; m; m = m->mNext)
        if (m->IsNamed()) mIndex->emplace(m->mName, m);
}

// A member whose name equals the text, or equals the text up to its first
// "."; anonymous members have no name to match.
CVariant* CNameSpace::FindMember(const char* name) {
    if (!name) return nullptr;
    std::string_view wanted(name, strcspn(name, "."));
    // An empty text would otherwise match the empty name of an anonymous member in the linear
    // search below.
    if (wanted.empty()) return nullptr;
    if (mIndex) {
        auto found = mIndex->find(wanted);
        return found == mIndex->end() ? nullptr : found->second;
    }
    for (CVariant* m = mFirst; m; m = m->mNext)
        if (m->mName == wanted) return m;
    return nullptr;
}

// Unlinks and deletes the member. A pointer that is not a direct member is left alone and not
// freed.
void CNameSpace::RemoveMember(CVariant* member) {
    CVariant* before = nullptr;
    for (CVariant* m = mFirst; m; before = m, m = m->mNext) {
        if (m != member) continue;
        if (before) before->mNext = m->mNext;
        else mFirst = m->mNext;
        // Removing the last member moves the tail back, to null if it was the only one; AddMember
        // appends there.
        if (mLast == m) mLast = before;
        --mCount;
        // Must come before the delete, because the key is the member's own name.
        if (mIndex && m->IsNamed()) mIndex->erase(m->mName);
        delete m;
        return;
    }
}

// Follows a dotted name one namespace at a time and returns null, without an error, when a name is
// missing.
CVariant* CNameSpace::LookupPath(const char* dottedName) {
    CVariant* found = FindMember(dottedName);
    if (!found) return nullptr;
    const char* dot = strchr(dottedName, '.');
    // Only namespaces are descended into. If "a" is an integer, "a.b" ends at "a" and returns it.
    if (dot && found->Kind() == VARIANT_NAMESPACE)
        return static_cast<CNameSpace*>(found)->LookupPath(dot + 1);
    return found;
}

// The same walk as LookupPath for callers that need the member to exist: a missing name is an
// error at the level where it is missing.
CVariant* CNameSpace::FindPath(const char* dottedName) {
    CVariant* found = FindMember(dottedName);
    if (!found) trace_Error("%s is not a member of %s", dottedName, GetName());
    const char* dot = strchr(dottedName, '.');
    if (dot && found->Kind() == VARIANT_NAMESPACE) return found->FindPath(dot + 1);
    return found;
}

// Counts hidden members too, unlike IndexInParent: with "_Type", "a", "b", index 1 is "a".
// Negative indexes and those past the end give null.
CVariant* CNameSpace::MemberAt(int index) {
    if (index < 0) return nullptr;
    CVariant* m = mFirst;
    while (m && index-- > 0) m = m->mNext;
    return m;
}

// The type is whatever the "_Type" reference points at. Null means there is no such reference, or
// that its target has since been deleted and forgotten.
CVariant* CNameSpace::GetType() {
    CVariant* type = FindMember("_Type");
    if (!type || type->Kind() != VARIANT_REFERENCE) return nullptr;
    return static_cast<CReference*>(type)->Target();
}

// Makes this namespace an instance of another: old members go, "_Type" records the source, and
// visible members are copied with their values. With S holding a = 1, the instance holds "_Type"
// and its own a = 1. Sources of other kinds are ignored.
void CNameSpace::Assign(CVariant* from) {
    if (!from || from->Kind() != VARIANT_NAMESPACE) return;
    // Copying a structure into itself or into one of its own members would
    // never end, and emptying an ancestor of the structure would delete it
    // while it is being copied.
    if (IsWithin(from) || from->IsWithin(this))
        trace_Error("%s cannot be an instance of %s, which contains it",
                    GetFullName().c_str(), from->GetFullName().c_str());
    Clear();
    CReference* type = new CReference("_Type", from);
    // Set directly, because SetText would look for the target among the members of the structure
    // rather than take the structure itself.
    type->SetTarget(from);
    AddMember(type);
    for (CVariant* m = from->FirstMember(); m; m = m->Next()) {
        // Skips the source's own "_Type", since this instance has just received one naming the
        // source.
        if (m->IsHidden()) continue;
        // GetName would turn a nameless member into one really called "Anonymous", and a second
        // such copy would be refused as a duplicate.
        const char* name = m->IsNamed() ? m->GetName() : nullptr;
        CVariant* copy;
        switch (m->Kind()) {
        case VARIANT_NAMESPACE: copy = new CNameSpace(name); break;
        case VARIANT_INTEGER: copy = new CInteger(name); break;
        case VARIANT_FLOAT: copy = new CFloat(name); break;
        case VARIANT_STRING: copy = new CString(name); break;
        case VARIANT_REFERENCE:
            copy = new CReference(name, static_cast<CReference*>(m)->Type());
            break;
        default: continue;
        }
        // Attached before it is filled, because the depth and containment checks inside the nested
        // Assign follow the parent links.
        AddMember(copy);
        // Copies the value, or recurses for a namespace, whose "_Type" then names the structure's
        // member m and not m's own type.
        copy->Assign(m);
    }
}

void CNameSpace::Dump() {
    DumpLine("%s (%s) contains", GetFullName().c_str(), TypeName());
    ++gDumpLevel;
    for (CVariant* m = mFirst; m; m = m->Next()) m->Dump();
    --gDumpLevel;
}

// ---------------------------------------------------------------------------
// CInteger

void CInteger::SetText(const char* text) {
    if (!text) text = "";
    // The sign is taken off first so that it also works before a prefix: "-0x1F" reads 31 and
    // stores -31, and "0b101" stores 5.
    bool negative = text[0] == '-';
    const char* p = negative ? text + 1 : text;
    int value;
    if (p[0] && p[1] == 'x') value = DigitsInBase(p + 2, 16);
    else if (p[0] && p[1] == 'b') value = DigitsInBase(p + 2, 2);
    else value = LeadingDecimal(p);
    mValue = negative ? int(0u - uint32_t(value)) : value;
}

void CInteger::SetFloat(float value) { mValue = num_TruncToInt(value); }

std::string CInteger::ToText() { return std::to_string(mValue); }

void CInteger::Dump() { DumpLine("%s (%s) = %d", GetFullName().c_str(), TypeName(), mValue); }

// ---------------------------------------------------------------------------
// CFloat

void CFloat::SetText(const char* text) {
    float value = 0.0f;
    // Text that is not wholly a number falls back to its leading part, so "2.5 m" gives 2.5; null
    // and plain words give 0.
    mValue = text && script_ParseReal(text, &value) ? value : LeadingReal(text ? text : "");
}

std::string CFloat::ToText() { return script_FormatFloat(mValue); }

int CFloat::GetInteger() { return num_TruncToInt(mValue); }

void CFloat::Dump() {
    DumpLine("%s (%s) = %s", GetFullName().c_str(), TypeName(), script_FormatFloat(mValue).c_str());
}

// ---------------------------------------------------------------------------
// CString

void CString::SetText(const char* text) {
    // Null and empty text are treated alike, and both read as 0 in the number getters.
    mHasText = text && *text;
    mText = mHasText ? text : "";
}

void CString::SetInteger(int value) { SetText(std::to_string(value).c_str()); }

// Keeps only the six decimals of the text form: 0.0000001 is stored as "0.000000" and reads back
// as 0.
void CString::SetFloat(float value) { SetText(script_FormatFloat(value).c_str()); }

// Accepts a source of any kind by way of its text, so an integer 7 becomes "7". The source must
// not be null.
void CString::Assign(CVariant* from) { SetText(from->ToText().c_str()); }

// Decimal only: "0x10" stops at the x and gives 0, whereas CInteger::SetText reads it as 16.
int CString::GetInteger() { return mHasText ? LeadingDecimal(mText.c_str()) : 0; }

float CString::GetFloat() { return mHasText ? LeadingReal(mText) : 0.0f; }

void CString::Dump() {
    DumpLine("%s = \"%s\" (%s)", GetFullName().c_str(), mText.c_str(), TypeName());
}

// ---------------------------------------------------------------------------
// CReference

CReference::CReference(const char* name, CVariant* type) : CVariant(name, VARIANT_REFERENCE) {
    // The type must be a namespace because names and numbers are resolved by searching its
    // members.
    if (!type || type->Kind() != VARIANT_NAMESPACE) {
        // Still whole here, so the unwinding destructor finds it consistent.
        trace_Error("Referenced %s type is not namespace", type ? type->GetName() : "NULL");
    }
    mType = type;
    // The type is counted like a target, so deleting it also makes Forget clear mType.
    ++type->mReferrers;
    mNextLive = gLiveReferences;
    if (gLiveReferences) gLiveReferences->mPrevLive = this;
    gLiveReferences = this;
}

CReference::~CReference() {
    // Forget nulls pointers to deleted variants, so whatever is still set here is alive and its
    // count can be lowered.
    if (mTarget) --mTarget->mReferrers;
    if (mType) --mType->mReferrers;
    if (mPrevLive) mPrevLive->mNextLive = mNextLive;
    else if (gLiveReferences == this) gLiveReferences = mNextLive;
    if (mNextLive) mNextLive->mPrevLive = mPrevLive;
}

// Clears every pointer to a variant that is being destroyed, and stops as soon as its count
// reaches zero.
void CReference::Forget(CVariant* gone) {
    for (CReference* r = gLiveReferences; r && gone->mReferrers > 0; r = r->mNextLive) {
        if (r->mTarget == gone) {
            r->mTarget = nullptr;
            --gone->mReferrers;
        }
        // Tested separately from the target, since one reference may hold both: a "_Type" made by
        // Assign counts twice on its structure.
        if (r->mType == gone) {
            r->mType = nullptr;
            --gone->mReferrers;
        }
    }
}

// Keeps the referrer counts in step, so mTarget must not be changed elsewhere without adjusting
// them. Null clears the target, and setting the same target again leaves its count unchanged.
void CReference::SetTarget(CVariant* target) {
    if (mTarget) --mTarget->mReferrers;
    mTarget = target;
    if (mTarget) ++mTarget->mReferrers;
}

// Takes a member's name, while ToText returns that member's value: with B = 5, setting "B" reads
// back as "5". An unknown name raises an error before the old target is touched.
void CReference::SetText(const char* text) {
    CVariant* target = mType ? mType->FindMember(text ? text : "") : nullptr;
    if (!target) trace_Error("%s is not a type of %s", text ? text : "", TypeText());
    SetTarget(target);
}

// The first member with this value wins, so with A = 1 and B = 1 the number 1 selects A.
void CReference::SetInteger(int value) {
    for (CVariant* m = mType ? mType->FirstMember() : nullptr; m; m = m->Next()) {
        if (m->GetInteger() == value) {
            SetTarget(m);
            return;
        }
    }
    trace_Error("%d is not a type of %s", value, TypeText());
}

// Needs exact equality. Without a match the target stays as it was and nothing is reported, unlike
// SetInteger.
void CReference::SetFloat(float value) {
    for (CVariant* m = mType ? mType->FirstMember() : nullptr; m; m = m->Next()) {
        if (m->GetFloat() == value) {
            SetTarget(m);
            return;
        }
    }
}

void CReference::Assign(CVariant* from) {
    if (!from || from->Kind() != VARIANT_REFERENCE) return;
    CVariant* target = static_cast<CReference*>(from)->Target();
    // A source without a target leaves this reference unchanged instead of clearing it.
    if (!target) return;
    // The target must be a direct member of this reference's type. A "_Type" reference points at
    // the type itself, which is why CNameSpace::Assign sets it by SetTarget.
    if (!mType || target->Parent() != mType)
        trace_Error("%s is not a type of %s", target->GetName(), TypeText());
    SetTarget(target);
}

// Reads pass through to the target; with none, the text is "NULL" and the numbers are 0.
std::string CReference::ToText() { return mTarget ? mTarget->ToText() : std::string("NULL"); }

int CReference::GetInteger() { return mTarget ? mTarget->GetInteger() : 0; }

float CReference::GetFloat() { return mTarget ? mTarget->GetFloat() : 0.0f; }

// Gives the target's place within the type, not the reference's place in its own parent: pointing
// at C in A, B, C gives 2. It is -1 without a target, or when the target is not among the type's
// members.
int CReference::IndexInParent() {
    if (!mTarget) return -1;
    int index = 0;
    for (CVariant* m = mType ? mType->FirstMember() : nullptr; m; m = m->Next()) {
        if (m == mTarget) return index;
        if (!m->IsHidden()) ++index;
    }
    return -1;
}

void CReference::Dump() {
    if (mTarget)
        DumpLine("%s = %s (%s)", GetFullName().c_str(), mTarget->GetName(), TypeText());
    else
        DumpLine("%s = NULL (%s) ", GetFullName().c_str(), TypeText());
}
