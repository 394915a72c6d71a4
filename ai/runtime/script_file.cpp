// script_file.cpp -- script files: the ".txt" source or its scrambled ".tas"
// copy, the copy written while a source is read, and the run of a file.
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/script.h"
#include "kernel/file.h"
#include "kernel/path.h"

// Where the lexer's raw characters come from: a file, or text in memory.
struct CScript::Source {
    CFile* file = nullptr;
    const unsigned char* text = nullptr;
    size_t length = 0;
    size_t position = 0;
    int ahead[2];
    int count = 0;

    int Fetch() {
        if (file) {
            int c = file->Get();
            // A stored 0xFF is a character; only the stream's end ends it.
            if (c == 255 && file->Eof()) return -1;
            return c;
        }
        return position < length ? text[position++] : -1;
    }
};

namespace {

// The scrambling is seeded from the script's lower-case base name, so the
// same file reads the same whoever spells its path, and the copy written
// under a temporary name chains exactly as the finished copy is read.
std::string TumblerSeed(const char* name) {
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    std::string seed;
    for (const char* p = base; *p; ++p) seed += char(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    return seed;
}

}  // namespace

CScript::CScript() : CNameSpace("script") {
    mStructures = new CNameSpace("_Structure");
    AddMember(mStructures);
    mEnumerators = new CNameSpace("_Enumerator");
    AddMember(mEnumerators);
    mSource = std::make_unique<CFile>();
    mCopy = std::make_unique<CFile>();
    ClearToken();
}

CScript::~CScript() {
    // A run cut short by an error leaves no half-written copy behind.
    if (mWritingCopy) FinishCopy(false);
    if (mSource->IsOpen()) mSource->Close();
}

// ---------------------------------------------------------------------------
// Raw characters

int CScript::RawPeek(int ahead) {
    while (mText->count <= ahead) mText->ahead[mText->count++] = mText->Fetch();
    return mText->ahead[ahead];
}

int CScript::RawTake() {
    int c = RawPeek(0);
    mText->ahead[0] = mText->ahead[1];
    --mText->count;
    return c;
}

void CScript::WriteCopy(int c) {
    if (!mCopy->Put(c)) {
        // The copy is a convenience: a full disk costs the copy, not the run.
        FinishCopy(false);
    }
}

void CScript::FinishCopy(bool keep) {
    mWritingCopy = 0;
    if (mCopy->IsOpen() && !mCopy->Close()) keep = false;
    if (keep) {
        mCopy->Rename(mCopyFinalName.c_str());
    } else if (mCopy->GetState() == CFile::STATE_NAMED && mCopy->Exists()) {
        mCopy->Delete();
    }
    mCopy->SetTumbler(0);
    mCopy->Name(nullptr);
}

// ---------------------------------------------------------------------------
// Files

int CScript::Open(const char* name) {
    if (!name) name = "";
    std::string seed = TumblerSeed(name);
    std::string txt = std::string(name) + ".txt";
    std::string tas = std::string(name) + ".tas";
    // Every message about the file names it as the data folder holds it.
    const std::string shownTxt = path_ToHost(txt.c_str()), shownTas = path_ToHost(tas.c_str());
    mSource->SetTumbler(0);
    if (!mSource->Name(txt.c_str())) trace_Error("Cannot open file \"%s\"", shownTxt.c_str());
    if (mSource->Exists()) {
        if (!mSource->Open(CFile::MODE_READ)) trace_Error("Cannot open file \"%s\"", shownTxt.c_str());
        // The copy goes to a temporary name and replaces the old one only
        // when the source has been read whole: a source with an error must
        // not destroy a good copy.  A copy that cannot be written (a
        // read-only data folder) is a warning, not a failure.
        mCopyFinalName = tas;
        std::string temporary = tas + ".tmp";
        mCopy->SetWarnOnly(1);
        mCopy->SetTumbler(0);
        if (mCopy->Name(tas.c_str()) && mCopy->Exists()) {
            int writable = 1;
            if (mCopy->Access(nullptr, &writable, nullptr) && !writable) mCopy->Access(1, 1, 0);
        }
        if (mCopy->Name(temporary.c_str()) && mCopy->Open(CFile::MODE_WRITE)) {
            mCopy->SetTumbler(1);
            mCopy->SeedTumbler(seed.c_str());
            mWritingCopy = 1;
        } else {
            mCopy->Name(nullptr);
        }
    } else {
        if (!mSource->Name(tas.c_str()) || !mSource->Exists()) trace_Error("Cannot find file \"%s\"", shownTxt.c_str());
        if (!mSource->Open(CFile::MODE_READ)) trace_Error("Cannot open file \"%s\"", shownTas.c_str());
        mSource->SetTumbler(1);
        mSource->SeedTumbler(seed.c_str());
    }
    mFileName = path_ToHost(mSource->GetName());
    mText = std::make_unique<Source>();
    mText->file = mSource.get();
    trace_Print("Executing %s", mFileName.c_str());
    ResetLexer();
    return 1;
}

void CScript::Close() {
    if (mWritingCopy) FinishCopy(true);
    if (mSource->IsOpen()) mSource->Close();
    mSource->Name(nullptr);
    mSource->SetTumbler(0);
    mText.reset();
}

void CScript::RunOpenFile() {
    SkipBlanks();
    while (mCur != kScriptEnd) {
        Identifier();
        Statement();
        SkipBlanks();
    }
}

int CScript::Execute(const char* name) {
    if (!name) return 0;
    // A namespace named like the script lists the scripts to run instead.
    CVariant* list = CNameSpace::FindMember(name);
    if (list && list->Kind() == VARIANT_NAMESPACE && !strchr(name, '.')) {
        for (const std::string& running : mRunningLists)
            if (running == name) trace_Error("Script list %s runs itself", name);
        std::vector<std::string> names;
        for (CVariant* m = list->FirstMember(); m; m = m->Next())
            if (m->Kind() == VARIANT_STRING && !static_cast<CString*>(m)->IsNull()) names.push_back(m->ToText());
        mRunningLists.push_back(name);
        int ok = 1;
        for (const std::string& n : names)
            if (!Execute(n.c_str())) {
                ok = 0;
                break;
            }
        mRunningLists.pop_back();
        return ok;
    }
    if (!Open(name)) return 0;
    RunOpenFile();
    Close();
    return 1;
}

int CScript::ExecuteText(const char* label, const char* text, size_t length) {
    mFileName = label ? label : "";
    mText = std::make_unique<Source>();
    mText->text = reinterpret_cast<const unsigned char*>(text);
    mText->length = text ? length : 0;
    trace_Print("Executing %s", mFileName.c_str());
    ResetLexer();
    RunOpenFile();
    mText.reset();
    return 1;
}
