// tokparse.h -- FDtokParse: the reader of simple text data files (the front
// end's lists, the CD track table), one token at a time.  The caller says
// which kind it expects next: an unsigned integer or a quoted string.
#pragma once

#include <cstdint>

#include "kernel/file.h"
#include "kernel/tokscan.h"

class FDtokParse : public CFile {
public:
    enum { TOKEN_INTEGER = 1, TOKEN_STRING = 2 };

    FDtokParse();
    virtual ~FDtokParse();

    // Names and opens the file for reading; a missing file is fatal.  A file
    // without read permission is made read-only first.
    int Open(const char* path);
    // TOKEN_INTEGER: &mInteger; TOKEN_STRING: mString; null at the end of the
    // file or for any other kind.
    void* GetToken(int kind);

    int32_t mInteger;
    char mString[kTokStringSize];
    // 1 when a ";" was read by the last integer token.
    int32_t mRecordEnd;

private:
    static int NextChar(void* self);
};
