// databuild.cpp -- the data builder's top level: the folders the game writes
// into, every step in turn, then the archive.
#include "tools/databuild/databuild.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "kernel/path.h"
#include "tools/databuild/databuild_step.h"

namespace fs = std::filesystem;

namespace {

// Folders the program writes into: the trace log and AI caches, and saves.
const char* const kWrittenFolders[] = {"CorvelAI\\Data", "Savedata\\Games"};

}  // namespace

// The path is in the program's own form and is taken relative to outDir; parent folders are made
// as needed, so steps can write in any order.
bool DataBuild::WriteFile(const char* programPath, const void* bytes, size_t size,
                          std::string* error) {
    fs::path file = fs::path(outDir) / path_ToHost(programPath);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    FILE* f = ec ? nullptr : fopen(file.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + file.string();
        return false;
    }
    // An empty file is valid, and then bytes is not read.
    bool ok = (size == 0 || fwrite(bytes, 1, size, f) == size);
    // Closing flushes buffered data, so a full disk may show only here. fclose stands first in the
    // expression so that the file is closed even after a failed write.
    ok = (fclose(f) == 0) && ok;
    if (!ok) *error = "cannot write " + file.string();
    return ok;
}

bool DataBuild::AddToArchive(const char* archivePath, const std::string& bytes) {
    return archive.AddBytes(archivePath, bytes.data(), bytes.size());
}

bool databuild_Build(const std::string& outDir, const std::string& sourceDir, std::string* error) {
    std::error_code ec;
    for (const char* folder : kWrittenFolders) {
        fs::path made = fs::path(outDir) / path_ToHost(folder);
        // A folder that already exists is no error, so building over an earlier output works.
        fs::create_directories(made, ec);
        if (ec) {
            *error = "cannot make " + made.string() + ": " + ec.message();
            return false;
        }
    }
    DataBuild build;
    build.outDir = outDir;
    build.sourceDir = sourceDir;
    int count = 0;
    const DataStep* steps = databuild_Steps(&count);
    for (int i = 0; i < count; ++i) {
        // The steps share one DataBuild and run in table order; the first failure ends the build
        // with the step's name before its message.
        if (!steps[i].run(build, error)) {
            *error = std::string(steps[i].name) + ": " + *error;
            return false;
        }
    }
    // Written last, once every step has added its entries; a failed step returns before this,
    // leaving loose files but no new archive.
    build.archive.Write((fs::path(outDir) / path_ToHost("DAD.IO")).c_str());
    return true;
}
