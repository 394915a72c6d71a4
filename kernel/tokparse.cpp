// tokparse.cpp -- FDtokParse over the file object.
#include "kernel/tokparse.h"

#include <cstring>

#include "kernel/path.h"
#include "kernel/trace.h"

// Feeds the tok_ readers one character at a time from the file through NextChar; the pointer
// GetToken returns is to the object's own mInteger or mString, so the next token of that kind
// overwrites it.
FDtokParse::FDtokParse() : mInteger(0), mRecordEnd(0) { memset(mString, 0, sizeof mString); }

FDtokParse::~FDtokParse() {
    if (IsOpen()) Close();
}

int FDtokParse::Open(const char* path) {
    Name(path);
    if (!Exists()) trace_Error("Script source file \"%s\" does not exist.", path_ToHost(path).c_str());
    int readable = 0;
    Access(&readable, nullptr, nullptr);
    if (!readable) Access(1, 0, 0);
    return CFile::Open(MODE_READ);
}

int FDtokParse::NextChar(void* self) { return static_cast<FDtokParse*>(self)->Get(); }

void* FDtokParse::GetToken(int kind) {
    // Cleared first, since tok_ReadInteger only sets it; a string token leaves it 0.
    mRecordEnd = 0;
    TokSource source = {&FDtokParse::NextChar, this};
    if (kind == TOKEN_INTEGER) return tok_ReadInteger(&mInteger, &mRecordEnd, source, GetName());
    if (kind == TOKEN_STRING) return tok_ReadString(mString, source, GetName());
    return nullptr;
}
