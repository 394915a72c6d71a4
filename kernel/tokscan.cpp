// tokscan.cpp -- the text-data tokenizer's character rules.
#include "kernel/tokscan.h"

#include <climits>
#include <cstring>

#include "kernel/path.h"
#include "kernel/trace.h"

namespace {

constexpr int kEnd = 255;

int Next(const TokSource& s) { return s.get(s.context); }

// Skips a comment up to and including its line feed; false at the end.
bool SkipComment(const TokSource& s) {
    for (;;) {
        int c = Next(s);
        if (c == kEnd) return false;
        if (c == '\n') return true;
    }
}

// The file is named as the data folder holds it, not as the program names
// it inside.
[[noreturn]] void SyntaxError(const char* fileName, const char* what) {
    trace_Error("Syntax error in script file \"%s\": %s ", path_ToHost(fileName).c_str(), what);
}

bool IsSeparator(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

}  // namespace

int32_t* tok_ReadInteger(int32_t* integer, int32_t* recordEnd, TokSource source,
                         const char* fileName) {
    *integer = 0;
    bool begun = false;
    for (;;) {
        int c = Next(source);
        if (c == kEnd) return nullptr;
        if (c >= '0' && c <= '9') {
            // A number too long for 32 bits stops at the largest one rather
            // than wrapping to a negative count.
            int digit = c - '0';
            *integer = *integer > (INT32_MAX - digit) / 10 ? INT32_MAX : *integer * 10 + digit;
            begun = true;
        } else if (c == '"' || c == '\'') {
            SyntaxError(fileName, "Integer expected.");
        } else if (c == '#') {
            // A comment inside a number does not end it: "12#x" then "34" on
            // the next line reads as 1234.
            if (!SkipComment(source)) return nullptr;
        } else if (c == ';') {
            *recordEnd = 1;
            if (begun) return integer;
        } else if (IsSeparator(c)) {
            if (begun) return integer;
        } else {
            SyntaxError(fileName, "Unknown symbol found.");
        }
    }
}

char* tok_ReadString(char* string, TokSource source, const char* fileName) {
    memset(string, 0, kTokStringSize);
    int c;
    for (;;) {
        c = Next(source);
        if (c == kEnd) return nullptr;
        if (c == '"' || c == '\'') break;
        if (c == '#') {
            if (!SkipComment(source)) return nullptr;
        } else if (c >= '0' && c <= '9') {
            SyntaxError(fileName, "String expected.");
        }
    }
    // Either quote closes the string, whichever opened it.  Characters past
    // the field's room are read and dropped, so the next token starts after
    // the closing quote as usual.
    int length = 0;
    for (;;) {
        c = Next(source);
        if (c == kEnd) return nullptr;
        if (c == '"' || c == '\'') return string;
        if (length < kTokStringSize - 1) string[length++] = char(c);
    }
}
