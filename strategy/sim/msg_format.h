// msg_format.h -- the checked message formatter.  Message texts come from
// the text database, a data file, so they never reach printf: the formatter
// walks the text knowing the arguments its message passes and their kinds.
//
// It applies %s, %d, %i and %u (flags "-" and "0", a width and a precision
// of at most two digits each) and %%.  A placeholder takes the next argument
// and prints it only when the kinds match; a mismatched one is copied as it
// stands and still uses up its argument, so later placeholders keep their
// places.  Anything else -- another conversion, a longer width, a
// placeholder past the last argument, a lone "%" -- is copied as it stands
// and takes nothing.  Output is cut to fit the buffer with its end mark.
#pragma once

#include <cstdint>
#include <string>

enum msgArgKind : uint8_t { MSG_STRING = 0, MSG_INTEGER = 1 };

struct msgArg {
    msgArgKind kind;
    const char* text;  // MSG_STRING: null prints as empty
    int32_t maxLength; // MSG_STRING: characters at most (a record's fixed field), < 0 none
    int32_t number;    // MSG_INTEGER
};

// A placeholder as read from a text.
struct msgPlaceholder {
    char conversion;  // 's', 'd', 'i', 'u' or '%'
    bool leftAlign;
    bool zeroPad;
    int width;        // -1 none
    int precision;    // -1 none
    int length;       // characters of the placeholder in the text
};

// Reads the placeholder at p (which points at a '%'); false when it is not
// one the formatter applies.
bool msgFormat_ReadPlaceholder(const char* p, msgPlaceholder* placeholder);

// Formats text into out (size bytes with the end mark, size >= 1) and
// returns the characters written.
int msgFormat_Apply(char* out, int size, const char* text, const msgArg* args, int argCount);

// For the data builder: true when every '%' of the text is a placeholder
// the formatter applies, in order, to an argument of its kind.  Otherwise
// false with the reason in *why.
bool msgFormat_Check(const char* text, const msgArgKind* kinds, int kindCount, std::string* why);
