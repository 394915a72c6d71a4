// script.h -- one AI script being read: the root namespace of its value
// tree, the file it reads (the ".txt" source, or its scrambled ".tas" copy
// when there is no source), the copy it writes while it reads a source, and
// the lexer and parser that turn the file's bytes into declarations and
// keyword calls.  Several files may be executed into one script; their
// declarations accumulate in one tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/runtime/script_value.h"
#include "kernel/trace.h"

class CFile;

// The character the lexer sees at the end of the file.
constexpr int kScriptEnd = 255;
// Characters a token may hold.
constexpr int kScriptTokenMax = 252;

class CScript : public CNameSpace {
public:
    CScript();
    ~CScript() override;

    // Runs a script file to its end; 1 on success.  The name has no
    // extension.  Errors in the file are fatal.
    int Execute(const char* name);
    // Runs text held in memory as if it were a source file called label
    // (no copy is written).  Used by tools, tests and fuzzing.
    int ExecuteText(const char* label, const char* text, size_t length);
    int Open(const char* name);
    void Close();

    // Lexer: each reader skips blanks first.
    void Identifier();
    int Integer();
    float Real();
    void String();
    void Punctuation(const char* expected);
    int IsPunctuation(const char* text) const;
    int MoreIdentifiers();
    void IntegerArgs(int* values, int count);
    void RealArgs(float* values, int count);
    int ToInteger();
    // An integer token that may be written as a real (enumerator values).
    int IntegerOrReal();

    [[noreturn]] void SyntaxError(const char* format, ...) GLEN_PRINTF(2, 3);
    [[noreturn]] void Expected(const char* what);
    void Warning(const char* format, ...) GLEN_PRINTF(2, 3);

    // Parser.
    void Statement();
    void EndDeclaration(CVariant* declared);
    void EndReference(CReference* declared);
    void Scope(const char* name);
    void CheckRequired();

    const char* Token() const { return mToken; }
    unsigned Line() const { return mCurLine; }
    // The file being read as the data folder holds it ("corvelai/data/aistat.txt"),
    // or the label of a text run from memory.
    const std::string& FileName() const { return mFileName; }
    CNameSpace* CurrentScope() { return mScope ? mScope : this; }
    void SetScope(CNameSpace* scope) { mScope = scope == this ? nullptr : scope; }
    CNameSpace* Structures() { return mStructures; }
    CNameSpace* Enumerators() { return mEnumerators; }
    int CurrentChar() const { return mCur; }
    void SkipBlanks();
    // Puts the character that could not begin a token into the token, so
    // that an error message shows what was found.
    void SetTokenToCurrent();

    CVariant* FindPath(const char* dottedName) override;
    CVariant* MemberAt(int index) override;
    CVariant* GetType() override { return nullptr; }
    void ParseValue(CScript*) override {}
    void Assign(CVariant*) override {}

    // Statements up to the closing "}" (which is read), with the scope as
    // the current scope; the previous scope comes back afterwards.
    void ParseBlock(CNameSpace* scope);
    // A namespace's value is being read or declarations are being made in
    // it: replacing one of its ancestors' members now would pull the tree
    // out from under the reader.
    void CheckReplaceable(CNameSpace* target);

    // Bookkeeping of what is being read, so that nesting stays bounded and
    // the tree cannot be replaced under the reader's feet.
    class Nesting {
    public:
        Nesting(CScript* script, CNameSpace* active);
        ~Nesting();
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        CScript* mScript;
    };

private:
    struct Source;

    int RawPeek(int ahead);
    int RawTake();
    int FilterNext(unsigned* line);
    void Advance();
    void ResetLexer();
    void ClearToken() { mTokenLength = 0, mToken[0] = 0; }
    void Append(int c, const char* tooLong);
    [[noreturn]] void SyntaxErrorAt(unsigned line, const char* message);
    void RunOpenFile();
    void WriteCopy(int c);
    void FinishCopy(bool keep);
    void DeclareNamespaceStatement(CNameSpace* structure);

    std::unique_ptr<CFile> mSource;
    std::unique_ptr<CFile> mCopy;
    std::unique_ptr<Source> mText;
    std::string mFileName;
    std::string mCopyFinalName;
    int mWritingCopy = 0;
    int mLineComment = 0;
    int mCommentDepth = 0;
    unsigned mCommentStartLine = 0;
    unsigned mLine = 1;
    int mTokenLength = 0;
    CNameSpace* mScope = nullptr;
    CNameSpace* mStructures = nullptr;
    CNameSpace* mEnumerators = nullptr;
    char mToken[kScriptTokenMax + 2];
    int mPrev = ' ', mCur = ' ', mNext = ' ';
    unsigned mCurLine = 1, mNextLine = 1;
    std::vector<CNameSpace*> mActive;
    // The script lists being run, so that a list naming itself stops.
    std::vector<std::string> mRunningLists;
    int mNestingDepth = 0;
};
