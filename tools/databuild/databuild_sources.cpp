// databuild_sources.cpp -- the step that takes the text sources of data/.
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "kernel/path.h"
#include "tools/databuild/databuild_step.h"

namespace fs = std::filesystem;

namespace {

const char kArchiveFolder[] = "dad";

// A folder's entries sorted by name, so that builds repeat exactly.
bool Sorted(const fs::path& folder, std::vector<fs::directory_entry>* out, std::string* error) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out->push_back(*it);
    if (ec) {
        *error = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(out->begin(), out->end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return true;
}

bool ReadHost(const fs::path& file, std::string* bytes, std::string* error) {
    FILE* f = fopen(file.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + file.string();
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, got);
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) *error = "cannot read " + file.string();
    return !failed;
}

// Walks a source folder; each file goes to `take` with its path from the
// folder, written with backslashes as the game writes paths.
template <typename Take>
bool Walk(const fs::path& folder, const std::string& prefix, Take take, std::string* error) {
    std::vector<fs::directory_entry> entries;
    if (!Sorted(folder, &entries, error)) return false;
    for (const fs::directory_entry& entry : entries) {
        std::string path = prefix.empty() ? entry.path().filename().string()
                                          : prefix + "\\" + entry.path().filename().string();
        std::error_code ec;
        if (entry.is_directory(ec)) {
            // A linked folder could lead back up the tree and never end.
            if (entry.is_symlink(ec)) continue;
            if (!Walk(entry.path(), path, take, error)) return false;
        } else if (entry.is_regular_file(ec)) {
            std::string bytes;
            if (!ReadHost(entry.path(), &bytes, error) || !take(path, bytes)) return false;
        }
    }
    return true;
}

}  // namespace

bool databuild_Sources(DataBuild& build, std::string* error) {
    std::error_code ec;
    fs::path source(build.sourceDir);
    if (!fs::is_directory(source, ec)) {
        *error = "no data sources at " + build.sourceDir;
        return false;
    }
    std::vector<fs::directory_entry> entries;
    if (!Sorted(source, &entries, error)) return false;
    // Host spellings already written: two sources that differ only in case
    // would land on one file, and the later would silently win.
    std::set<std::string> written;
    for (const fs::directory_entry& entry : entries) {
        // Files at the top (the folder's own notes) are not data.
        if (!entry.is_directory(ec)) continue;
        std::string name = entry.path().filename().string();
        bool ok;
        if (name == kArchiveFolder) {
            ok = Walk(entry.path(), "", [&](const std::string& path, const std::string& bytes) {
                if (build.AddToArchive(path.c_str(), bytes)) return true;
                *error = "data/dad holds " + path + " twice (names differ only in case)";
                return false;
            }, error);
        } else {
            ok = Walk(entry.path(), name, [&](const std::string& path, const std::string& bytes) {
                if (!written.insert(path_ToHost(path.c_str())).second) {
                    *error = "data holds " + path + " twice (names differ only in case)";
                    return false;
                }
                return build.WriteFile(path.c_str(), bytes.data(), bytes.size(), error);
            }, error);
        }
        if (!ok) return false;
    }
    return true;
}
