// Fuzz target for the text-data tokenizer: any bytes as a data file, read as
// a run of integers and strings in an order the first byte picks.  Bad text
// must end in the tokenizer's fatal syntax error, never a bad read or write.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kernel/tokscan.h"
#include "testsupport/fatal_catch.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t pos;
    static int Get(void* context) {
        Bytes* b = static_cast<Bytes*>(context);
        return b->pos < b->size ? b->data[b->pos++] : 255;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t kinds = data[0];
    Bytes text = {data + 1, size - 1, 0};
    TokSource source = {&Bytes::Get, &text};
    ScopedFatalCatch catcher;
    try {
        for (int call = 0; text.pos < text.size; ++call) {
            size_t before = text.pos;
            if (kinds >> (call % 8) & 1) {
                char string[kTokStringSize + 1];
                string[kTokStringSize] = 'G';  // a guard past the field
                char* s = tok_ReadString(string, source, "fuzz.txt");
                if (string[kTokStringSize] != 'G') abort();
                if (s && strlen(s) >= size_t(kTokStringSize)) abort();
            } else {
                int32_t integer = 0, recordEnd = 0;
                int32_t* n = tok_ReadInteger(&integer, &recordEnd, source, "fuzz.txt");
                if (n && *n < 0) abort();  // unsigned numbers never turn negative
            }
            // Every call reads at least one character, so the run ends.
            if (text.pos == before) abort();
        }
    } catch (const FatalErrorCaught&) {
    }
    return 0;
}
