// host_file.cpp -- whole host files for the commands.
#include "tools/glentool/host_file.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

bool glentool_HostFileExists(const char* path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a folder does not.
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A file that cannot be opened leaves the vector as it was; an empty one gives true and an empty
// vector.
bool glentool_ReadHost(const char* path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
