// path.cpp -- the one conversion from program paths to host paths.
#include "kernel/path.h"

std::string path_ToHost(const char* programPath) {
    std::string out;
    if (!programPath) return out;
    for (const char* p = programPath; *p; ++p) {
        char c = *p;
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        out += c;
    }
    return out;
}
