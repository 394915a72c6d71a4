// script_lexer.cpp -- characters, comments and tokens of the AI script
// language.  The lexer sees the file through a window of three characters
// (previous, current, next) in which comments, line ends and control
// characters have already become blanks and a run of blanks is one blank.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ai/runtime/script.h"
#include "kernel/numeric.h"

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// strchr also finds the terminating zero of its list, so a zero character has to be ruled out
// separately.
bool IsPunctuationChar(int c) { return c >= 0 && c < 256 && strchr(",{}:;=()[]&", c) && c != 0; }
// Blanks: the space and every control character, and everything above 128.
bool IsBlankChar(int c) { return c <= 32 || c > 128; }

}  // namespace

// ---------------------------------------------------------------------------
// Characters

int CScript::FilterNext(unsigned* line) {
    bool blank = false;
    unsigned startLine = mLine;
    for (;;) {
        int c = RawPeek(0);
        if (c < 0) {
            if (mCommentDepth > 0) {
                char text[96];
                snprintf(text, sizeof text, "Unterminated comment from line %u", mCommentStartLine);
                SyntaxErrorAt(mLine, text);
            }
            mLineComment = 0;
            break;
        }
        if (mLineComment) {
            RawTake();
            if (c == '\n') ++mLine, mLineComment = 0;
            blank = true;
            continue;
        }
        if (mCommentDepth > 0) {
            RawTake();
            if (c == '\n') ++mLine;
            else if (c == '/' && RawPeek(0) == '*') RawTake(), ++mCommentDepth;
            else if (c == '*' && RawPeek(0) == '/') RawTake(), --mCommentDepth;
            blank = true;
            continue;
        }
        if (c == '/' && RawPeek(1) == '/') {
            RawTake(), RawTake();
            mLineComment = 1;
            blank = true;
            continue;
        }
        if (c == '/' && RawPeek(1) == '*') {
            RawTake(), RawTake();
            mCommentDepth = 1;
            mCommentStartLine = mLine;
            blank = true;
            continue;
        }
        if (c == '*' && RawPeek(1) == '/') SyntaxErrorAt(mLine, "Unexpected end of comment");
        // A stored byte 255 counts as a blank here, so it can never be mistaken for kScriptEnd,
        // which has the same value.
        if (IsBlankChar(c)) {
            RawTake();
            if (c == '\n') ++mLine;
            blank = true;
            continue;
        }
        // The character stays unread in the look-ahead. This call returns the blank, with the line
        // on which the run began, and the next call returns the character with its own line.
        if (blank) break;
        RawTake();
        *line = mLine;
        return c;
    }
    *line = startLine;
    // Blanks before the end of the file still yield one blank. The following call finds nothing
    // but the end and returns kScriptEnd.
    return blank ? ' ' : kScriptEnd;
}

// Shifts the window by one character. The end is sticky: once it is current, further calls change
// neither mCur nor mNext. The copy receives each character as it enters the window, so it holds
// the filtered text, without comments or line ends.
void CScript::Advance() {
    mPrev = mCur;
    mCur = mNext;
    mCurLine = mNextLine;
    if (mCur == kScriptEnd) {
        mNext = kScriptEnd;
        return;
    }
    mNext = FilterNext(&mNextLine);
    if (mWritingCopy && mNext != kScriptEnd) WriteCopy(mNext);
}

void CScript::ResetLexer() {
    mLine = 1;
    mLineComment = 0;
    mCommentDepth = 0;
    mCommentStartLine = 0;
    // Starting with blanks lets the first SkipBlanks pull the real characters in: the first call
    // to Advance fetches one into mNext, the second makes it current.
    mPrev = mCur = mNext = ' ';
    mCurLine = mNextLine = 1;
    ClearToken();
}

void CScript::SkipBlanks() {
    while (mCur == ' ') Advance();
}

// ---------------------------------------------------------------------------
// Errors

void CScript::SyntaxErrorAt(unsigned line, const char* message) {
    // The dump has to come first, because trace_Error must not return: this function is declared
    // noreturn.
    trace_Print("\nDump:");
    Dump();
    trace_Error("Syntax error in \"%s\" line %u : %s", mFileName.c_str(), line, message);
}

void CScript::SyntaxError(const char* format, ...) {
    char message[kTraceTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    SyntaxErrorAt(mCurLine, message);
}

void CScript::Expected(const char* what) { SyntaxError("Expected '%s' but found '%s'", what, mToken); }

void CScript::Warning(const char* format, ...) {
    char message[kTraceTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    trace_Print("Warning : %s", message);
    trace_Print("%s line %u", mFileName.c_str(), mCurLine);
}

// ---------------------------------------------------------------------------
// Tokens

void CScript::Append(int c, const char* tooLong) {
    // mToken has two bytes more than kScriptTokenMax, so the terminator fits after the 252nd
    // character; the 253rd is an error. The token is terminated after each character, which lets
    // an error message show a partial token.
    if (mTokenLength >= kScriptTokenMax) SyntaxError("%s", tooLong);
    mToken[mTokenLength++] = char(c);
    mToken[mTokenLength] = 0;
}

// The character that could not begin a token, shown in the error message.
void CScript::SetTokenToCurrent() {
    ClearToken();
    if (mCur != kScriptEnd) mToken[0] = char(mCur), mToken[1] = 0, mTokenLength = 1;
}

// A quoted name may hold any character except the quote, as there is no escape, and may be empty.
// An unquoted one includes its dots, so "a.b.c" is a single token.
void CScript::Identifier() {
    SkipBlanks();
    ClearToken();
    if (mCur == '"') {
        Advance();
        while (mCur != '"') {
            if (mCur == kScriptEnd) SyntaxError("Unexpected end of file in identifier");
            Append(mCur, "Identifier too long");
            Advance();
        }
        Advance();
        return;
    }
    if (!IsLetter(mCur) && mCur != '_') {
        SetTokenToCurrent();
        Expected("identifier");
    }
    while (IsLetter(mCur) || IsDigit(mCur) || mCur == '_' || mCur == '.') {
        Append(mCur, "Line too long");
        Advance();
    }
}

// Checks the spelling while collecting the token, then leaves the value to ToInteger. Characters
// that break a rule are appended before the error so that the message shows them.
int CScript::Integer() {
    SkipBlanks();
    ClearToken();
    if (mCur == '-') Append(mCur, "Line too long"), Advance();
    if (!IsDigit(mCur)) {
        if (mCur != kScriptEnd && mCur != ' ') Append(mCur, "Line too long");
        Expected("integer");
    }
    if (mCur == '0' && (mNext == 'x' || mNext == 'b')) {
        bool hex = mNext == 'x';
        Append('0', "Line too long"), Advance();
        Append(mCur, "Line too long"), Advance();
        int digits = 0;
        while (hex ? IsHexDigit(mCur) : (mCur == '0' || mCur == '1')) {
            Append(mCur, "Line too long"), Advance();
            ++digits;
        }
        // In "0b102" the loop stops at the 2, which is reported here instead of being left over as
        // the start of another token.
        if (digits == 0 || (!hex && IsDigit(mCur))) Expected(hex ? "hexadecimal integer" : "binary integer");
    } else if (mCur == '0' && IsDigit(mNext)) {
        Append('0', "Line too long"), Advance();
        Append(mCur, "Line too long");
        Expected("decimal integer");
    } else {
        while (IsDigit(mCur)) Append(mCur, "Line too long"), Advance();
        if (mCur == 'x') Expected("hexadecimal integer");
        if (mCur == 'b') Expected("binary integer");
    }
    // A number must not run into a letter, dot or underscore, so "12.5" is refused here;
    // IntegerOrReal is the reader that takes it.
    if (IsLetter(mCur) || IsDigit(mCur) || mCur == '.' || mCur == '_') {
        Append(mCur, "Line too long");
        Expected("integer");
    }
    return ToInteger();
}

float CScript::Real() {
    SkipBlanks();
    ClearToken();
    if (mCur == '-') Append(mCur, "Line too long"), Advance();
    if (!IsDigit(mCur) && mCur != '.') {
        if (mCur != kScriptEnd && mCur != ' ') Append(mCur, "Line too long");
        Expected("real");
    }
    // A leading zero stands alone or begins a fraction.
    if (mCur == '0' && !(mNext == '.' || mNext == ' ' || mNext == kScriptEnd || IsPunctuationChar(mNext))) {
        Append('0', "Line too long"), Advance();
        Append(mCur, "Line too long");
        Expected("real");
    }
    // This only gathers characters that can occur in a real. Something like "1-2" is collected
    // whole, and script_ParseReal decides whether it is a number.
    while (IsDigit(mCur) || mCur == '.' || mCur == 'e' || mCur == '+' || mCur == '-')
        Append(mCur, "Line too long"), Advance();
    if (IsLetter(mCur) || mCur == '_') {
        Append(mCur, "Line too long");
        Expected("real");
    }
    float value = 0.0f;
    if (!script_ParseReal(mToken, &value)) Expected("real");
    return value;
}

void CScript::String() {
    SkipBlanks();
    ClearToken();
    if (mCur == '"') {
        Advance();
        while (mCur != '"') {
            if (mCur == kScriptEnd) SyntaxError("Unexpected end of file in string");
            Append(mCur, "String too long");
            Advance();
        }
        Advance();
        return;
    }
    // An unquoted string ends only at a blank or the end of the file, so punctuation touching it
    // becomes part of it: "abc);" is one token.
    while (mCur != ' ' && mCur != kScriptEnd) {
        Append(mCur, "String too long");
        Advance();
    }
}

// Reads exactly one punctuation character. A null expected accepts whichever one comes, and the
// caller can then test it with IsPunctuation.
void CScript::Punctuation(const char* expected) {
    SkipBlanks();
    ClearToken();
    if (IsPunctuationChar(mCur)) {
        Append(mCur, "Line too long");
        Advance();
        if (expected && strcmp(mToken, expected) != 0) Expected(expected);
        return;
    }
    SetTokenToCurrent();
    Expected(expected ? expected : ",{}:;=()[]&");
}

int CScript::IsPunctuation(const char* text) const { return strcmp(mToken, text) == 0; }

int CScript::MoreIdentifiers() {
    SkipBlanks();
    return IsLetter(mCur) || mCur == '_' || mCur == '"';
}

// With a count of 0 this just reads "()" and never touches values, which may then be null, as
// Script_Dump passes it.
void CScript::IntegerArgs(int* values, int count) {
    Punctuation("(");
    for (int i = 0; i < count; ++i) {
        if (i > 0) Punctuation(",");
        values[i] = Integer();
    }
    Punctuation(")");
}

void CScript::RealArgs(float* values, int count) {
    Punctuation("(");
    for (int i = 0; i < count; ++i) {
        if (i > 0) Punctuation(",");
        values[i] = Real();
    }
    Punctuation(")");
}

int CScript::ToInteger() {
    const char* text = mToken;
    bool negative = text[0] == '-';
    const char* p = negative ? text + 1 : text;
    uint32_t value = 0;
    // Tested before the search for ".e", since the e in "0x1e" is a digit and not an exponent.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'b')) {
        unsigned base = p[1] == 'x' ? 16 : 2;
        if (!p[2]) Expected("integer");
        for (const char* d = p + 2; *d; ++d) {
            // Setting bit 0x20 turns 'A' into 'a', so both cases give 10. The 99 exceeds either
            // base and makes the check below fail.
            unsigned digit = IsDigit(*d) ? unsigned(*d - '0')
                             : IsHexDigit(*d) ? unsigned((*d | 0x20) - 'a' + 10)
                                              : 99;
            if (digit >= base) Expected("integer");
            value = value * base + digit;
        }
    } else if (strpbrk(text, ".e")) {
        Warning("Conversion may lose significant digits");
        float real = 0.0f;
        if (!script_ParseReal(text, &real)) Expected("integer");
        return num_TruncToInt(real);
    } else {
        if (!*p) Expected("integer");
        if (p[0] == '0' && p[1]) Expected("decimal integer");
        for (const char* d = p; *d; ++d) {
            if (!IsDigit(*d)) Expected("integer");
            value = value * 10u + unsigned(*d - '0');
        }
    }
    // The arithmetic is unsigned, so large values wrap instead of being reported: 0xFFFFFFFF
    // becomes -1. The sign applies to prefixed numbers too, and "-0x10" is -16.
    return int(negative ? 0u - value : value);
}

int CScript::IntegerOrReal() {
    SkipBlanks();
    ClearToken();
    // Takes everything up to a blank or punctuation and lets ToInteger judge it: "2.7" gives 2
    // with a warning, "2y" is an error.
    while (mCur != ' ' && mCur != kScriptEnd && !IsPunctuationChar(mCur)) {
        Append(mCur, "Line too long");
        Advance();
    }
    if (!mTokenLength) {
        SetTokenToCurrent();
        Expected("integer");
    }
    return ToInteger();
}
