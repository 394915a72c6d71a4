// scratch_folder.h -- a folder of the process's own under the temporary
// folder, removed whole (files and subfolders) when its owner goes.
//
// Benchmarks, fuzz targets and tests build data sets of many megabytes; a
// folder left behind by every run fills the machine.  Made once per process,
// the owner is a function-local static, so that a normal end (main returning,
// exit(), libFuzzer's exit) destroys it:
//
//     static const ScratchFolder folder("glen_year_bench");
//     if (!folder.Made() || chdir(folder.Path().c_str()) != 0) ...
//
// Header only: the benchmarks, the fuzz targets and the tools link no test
// library.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    // Makes <temporary folder>/<tag>_<eight letters or digits>, the name in
    // lower case as every name the game opens is; Made() is false when it
    // could not be made.
    explicit ScratchFolder(const char* tag) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        // mkdir is the claim: it fails on a name that exists, so a folder
        // another process made is never taken over.  The names only need to
        // differ between processes and calls, not to be unguessable.
        static std::atomic<uint64_t> calls{0};
        uint64_t seed = (uint64_t(getpid()) << 32) ^
                        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        for (int attempt = 0; attempt < 100 && mPath.empty(); ++attempt) {
            uint64_t z = (seed += 0x9E3779B97F4A7C15ull + ++calls);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            std::string name = std::string(tag) + "_";
            for (int i = 0; i < 8; ++i, z /= 36) name += "abcdefghijklmnopqrstuvwxyz0123456789"[z % 36];
            const fs::path made = base / name;
            if (mkdir(made.c_str(), 0700) == 0) {
                // Kept in its canonical form, so that the current folder
                // (always canonical) can be compared with it at the end.
                const fs::path canonical = fs::canonical(made, ec);
                mPath = ec ? made.string() : canonical.string();
            } else if (errno != EEXIST) {
                return;
            }
        }
        mHome = fs::current_path(ec);
        mOwner = getpid();
    }

    ~ScratchFolder() { Remove(); }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !mPath.empty(); }
    const std::string& Path() const { return mPath; }

    // The folder's file or subfolder `name`, as a host path.
    std::string File(const std::string& name) const { return mPath + "/" + name; }

    // Takes the folder away now; a later call does nothing.
    void Remove() {
        namespace fs = std::filesystem;
        if (mPath.empty()) return;
        // A forked child (a death test's) that ends through exit() runs the
        // destructors of its copy: the folder is still its parent's.
        if (getpid() != mOwner) {
            mPath.clear();
            return;
        }
        std::error_code ec;
        // A process whose current folder is inside would be left standing
        // in a deleted folder: it goes back to where it was when the folder
        // was made, or to the folder's parent when that is gone.
        const fs::path cwd = fs::current_path(ec);
        if (!ec && Contains(cwd)) {
            fs::current_path(mHome, ec);
            if (ec || Contains(fs::current_path(ec))) fs::current_path(fs::path(mPath).parent_path(), ec);
        }
        fs::remove_all(mPath, ec);
        mPath.clear();
    }

private:
    bool Contains(const std::filesystem::path& p) const {
        const std::string s = p.string();
        return s.compare(0, mPath.size(), mPath) == 0 && (s.size() == mPath.size() || s[mPath.size()] == '/');
    }

    std::string mPath;
    std::filesystem::path mHome;
    pid_t mOwner = 0;
};
