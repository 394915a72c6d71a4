// databuild.cpp -- the data builder's top level.
#include "tools/databuild/databuild.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Folders the program writes into: the trace log and AI caches, and saves.
const char* const kWrittenFolders[] = {"corvelai/data", "savedata/games"};

}  // namespace

bool databuild_Build(const std::string& outDir, const std::string& sourceDir, std::string* error) {
    std::error_code ec;
    for (const char* folder : kWrittenFolders) {
        fs::create_directories(fs::path(outDir) / folder, ec);
        if (ec) {
            *error = "cannot make " + (fs::path(outDir) / folder).string() + ": " + ec.message();
            return false;
        }
    }
    (void)sourceDir;
    return true;
}
