// tokscan.h -- the character rules of the text-data tokenizer, apart from
// the file it reads: unsigned decimal integers and quoted strings separated
// by blanks, tabs, line ends and commas, ";" ending a record and "#" starting
// a comment that runs to the line feed.  FDtokParse feeds it from its file;
// tests feed it from memory.
#pragma once

#include <cstdint>

// The longest string token kept; longer ones are cut to this many characters.
constexpr int kTokStringSize = 64;

// Where characters come from: the next character, or 255 at the end.
struct TokSource {
    int (*get)(void* context);
    void* context;
};

// The next integer into *integer; answers integer, or null at the end of
// the input (also when digits were read).  Sets *recordEnd on ";".  A quote
// or any other stray character is a fatal syntax error naming the file.
int32_t* tok_ReadInteger(int32_t* integer, int32_t* recordEnd, TokSource source,
                         const char* fileName);

// The next quoted string into string[kTokStringSize]; answers string, or
// null at the end of the input.  A digit before the opening quote is a fatal
// syntax error naming the file.
char* tok_ReadString(char* string, TokSource source, const char* fileName);
