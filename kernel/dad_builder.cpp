// dad_builder.cpp -- writing archives: the tree being built, its writer, and
// the two ways of filling it from host folders.
#include "kernel/dad_builder.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kernel/dad.h"
#include "kernel/dad_tree.h"
#include "kernel/trace.h"

namespace fs = std::filesystem;

// Builds an archive in memory and writes it out in one go. Files come in by archive path or are
// gathered from host folders, and their bytes are held in a tree of folders under one root.
// Writing walks that tree three times in the same order: to fix the data offsets, to write the
// tree with those offsets in it, and to write the data. The folder and script functions at the end
// fill a builder through its add calls, so path cleaning and the duplicate check are shared.
struct DadBuildFile {
    std::string name;
    std::string bytes;
    uint32_t flag = 0;
};

// Children are held through pointers, so a folder keeps its address when its parent's list grows
// and MakeFolders can return raw pointers.
struct DadBuildDirectory {
    std::string name;
    std::vector<DadBuildFile> files;
    std::vector<std::unique_ptr<DadBuildDirectory>> directories;
};

namespace {

// An archive path as the lower-case names of its folders and file.
std::vector<std::string> ArchiveComponents(const char* path) {
    if (!path) dad_Fail("Illegal Directory String");
    std::string text(path);
    std::replace(text.begin(), text.end(), '/', '\\');
    dad_CleanPath(text.data());
    if (text.compare(0, 5, "dad:\\") == 0) text.erase(0, 5);
    std::vector<std::string> parts;
    // For "textures\grass.3df" (18 characters) the first part ends at 8 and start becomes 9; the
    // second ends at 18 and start becomes 19, which stops the loop.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // ".." could never be reached by a lookup; a name longer than the
        // name field could never be read back.
        if (part == ".." || part.size() >= size_t(kDadNameSize) ||
            parts.size() == size_t(kDadComponents))
            dad_Fail("Illegal Directory String");
        parts.push_back(part);
    }
    return parts;
}

// Follows the first count names down from the root, making each folder that is not there yet, and
// returns the last one; with count 0 that is the root itself. Names are compared exactly, which
// works because ArchiveComponents has lower-cased them.
DadBuildDirectory* MakeFolders(DadBuildDirectory* root, const std::vector<std::string>& parts,
                               size_t count) {
    DadBuildDirectory* directory = root;
    for (size_t i = 0; i < count; ++i) {
        DadBuildDirectory* found = nullptr;
        for (auto& child : directory->directories)
            if (child->name == parts[i]) found = child.get();
        if (!found) {
            directory->directories.push_back(std::make_unique<DadBuildDirectory>());
            found = directory->directories.back().get();
            found->name = parts[i];
        }
        directory = found;
    }
    return directory;
}

std::string ReadHostFile(const char* hostFile) {
    FILE* f = fopen(hostFile, "rb");
    if (!f) dad_Fail("Cannot Open File %s", hostFile);
    std::string bytes;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    // fread gives 0 both at the end and on an error, so the error flag tells them apart; it has to
    // be read before fclose ends the stream.
    bool failed = ferror(f) != 0;
    if (fclose(f) != 0 || failed) dad_Fail("Could not close add file %s", hostFile);
    return bytes;
}

// Writes what follows the header to a stream it borrows; the caller opens and closes it.
// AssignOffsets, Tree and Data must visit files in one order, a folder's own files first and then
// its subfolders, or offsets would point at another file's bytes.
class ArchiveWriter {
public:
    explicit ArchiveWriter(FILE* f) : mFile(f) {}

    void Word(uint32_t v) {
        // The low byte goes first whatever the host's byte order: 304 is written as 48, 1, 0, 0.
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4, "DAD Write has failed");
    }
    void Name(const std::string& name) {
        Bytes(name.c_str(), name.size() + 1, "DAD Write has failed");
    }
    void Bytes(const void* data, size_t n, const char* message) {
        if (n && fwrite(data, 1, n, mFile) != n) dad_Fail("%s", message);
    }

    // Offsets follow the order in which the data is written, which is the
    // tree's order, not the order in which files were added.
    void AssignOffsets(const DadBuildDirectory& d, uint64_t* total, std::vector<uint32_t>* offsets) {
        for (const DadBuildFile& f : d.files) {
            // The sum is kept in 64 bits so that it can be tested before it is cut to a 32-bit
            // offset. Files of 10, 0 and 5 bytes get offsets 0, 10 and 10.
            if (*total + f.bytes.size() > UINT32_MAX) dad_Fail("DAD Write has failed");
            offsets->push_back(uint32_t(*total));
            *total += f.bytes.size();
        }
        for (const auto& child : d.directories) AssignOffsets(*child, total, offsets);
    }

    // Writes one folder's record, its files' records and then its subfolders, depth first. The
    // counter next is shared by the whole recursion, so each file takes the offset that
    // AssignOffsets pushed for it.
    void Tree(const DadBuildDirectory& d, const std::vector<uint32_t>& offsets, size_t* next) {
        Word(uint32_t(d.name.size() + 1));
        Word(uint32_t(d.files.size()));
        Word(uint32_t(d.directories.size()));
        Name(d.name);
        for (const DadBuildFile& f : d.files) {
            Word(uint32_t(f.name.size() + 1));
            Word(offsets[(*next)++]);
            Word(uint32_t(f.bytes.size()));
            Word(uint32_t(f.bytes.size()));  // no packing: stored as it is
            Word(f.flag);
            Name(f.name);
        }
        for (const auto& child : d.directories) Tree(*child, offsets, next);
    }

    void Data(const DadBuildDirectory& d) {
        for (const DadBuildFile& f : d.files)
            Bytes(f.bytes.data(), f.bytes.size(), "Could not complete write of to file");
        for (const auto& child : d.directories) Data(*child);
    }

private:
    FILE* mFile;
};

}  // namespace

CDadBuilder::CDadBuilder() : mRoot(std::make_unique<DadBuildDirectory>()) {
    mRoot->name = "dad:\\";
}

CDadBuilder::~CDadBuilder() = default;

bool CDadBuilder::AddBytes(const char* path, const void* data, size_t size, uint32_t flag) {
    std::vector<std::string> parts = ArchiveComponents(path);
    size_t length = strlen(path);
    // A file needs a name: "folder\" names none.
    if (parts.empty() || path[length - 1] == '\\' || path[length - 1] == '/')
        dad_Fail("Illegal Directory String");
    if (size > UINT32_MAX) dad_Fail("DAD Write has failed");
    // Making the folders before the duplicate test leaves nothing behind when the answer is false:
    // a duplicate means that its folders were there already.
    DadBuildDirectory* directory = MakeFolders(mRoot.get(), parts, parts.size() - 1);
    for (const DadBuildFile& f : directory->files)
        if (f.name == parts.back()) return false;
    DadBuildFile file;
    file.name = parts.back();
    file.bytes.assign(static_cast<const char*>(data), size);
    file.flag = flag;
    directory->files.push_back(std::move(file));
    ++mFileCount;
    return true;
}

bool CDadBuilder::AddHostFile(const char* path, const char* hostFile, uint32_t flag) {
    // Asked first so that a host file whose archive path is taken is not read at all.
    if (Contains(path)) return false;
    std::string bytes = ReadHostFile(hostFile);
    return AddBytes(path, bytes.data(), bytes.size(), flag);
}

bool CDadBuilder::Contains(const char* path) const {
    std::vector<std::string> parts = ArchiveComponents(path);
    if (parts.empty()) return false;
    const DadBuildDirectory* directory = mRoot.get();
    // Looks the folders up without making them. The last part is left out as the file name, and a
    // missing folder turns directory null, which ends the loop.
    for (size_t i = 0; i + 1 < parts.size() && directory; ++i) {
        const DadBuildDirectory* found = nullptr;
        for (const auto& child : directory->directories)
            if (child->name == parts[i]) found = child.get();
        directory = found;
    }
    if (!directory) return false;
    for (const DadBuildFile& f : directory->files)
        if (f.name == parts.back()) return true;
    return false;
}

void CDadBuilder::Write(const char* hostArchive) {
    FILE* f = hostArchive ? fopen(hostArchive, "wb") : nullptr;
    if (!f) dad_Fail("DAD Write has failed");
    ArchiveWriter writer(f);

    uint8_t header[kDadHeaderSize] = {};
    size_t idLength = strlen(kBuildId);
    // At most 267 characters are copied into the zeroed header, so byte 267 stays a NUL and ends
    // the text before the count at 268.
    memcpy(header, kBuildId, idLength < size_t(kDadHeaderCountAt) ? idLength : kDadHeaderCountAt - 1);
    uint32_t count = uint32_t(mFileCount);
    for (int i = 0; i < 4; ++i) header[kDadHeaderCountAt + i] = uint8_t(count >> (8 * i));
    if (fwrite(header, 1, sizeof header, f) != sizeof header) {
        fclose(f);
        dad_Fail("Could not complete write of DAD header");
    }

    std::vector<uint32_t> offsets;
    uint64_t total = 0;
    // The tree carries the offsets but comes before the data, so they must be worked out first.
    // They count from the start of the data, not of the file.
    writer.AssignOffsets(*mRoot, &total, &offsets);
    size_t next = 0;
    writer.Tree(*mRoot, offsets, &next);
    writer.Data(*mRoot);
    // Buffered bytes may reach the disk only here, so a late write error shows up as a failed
    // close.
    if (fclose(f) != 0) dad_Fail("DAD Write has failed");

    char text[kTraceTextSize];
    snprintf(text, sizeof text, "DAD file creation complete %d files added", mFileCount);
    if (mReport) mReport(text);
}

// Host folders -------------------------------------------------------------

namespace {

// A folder's entries in a fixed order, so that builds are repeatable.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec) dad_Fail("Cannot Open File %s", folder.string().c_str());
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().string() < b.path().filename().string();
              });
    return entries;
}

std::string JoinArchive(const std::string& prefix, const std::string& name) {
    return prefix.empty() ? name : prefix + "\\" + name;
}

void AddFolderTree(CDadBuilder* builder, const fs::path& folder, const std::string& prefix) {
    for (const fs::directory_entry& entry : SortedEntries(folder)) {
        std::string name = entry.path().filename().string();
        std::string archivePath = JoinArchive(prefix, name);
        std::error_code ec;
        // Links to folders are not followed, so a link back to a parent cannot make the recursion
        // endless. A link to a regular file is still packed, because is_regular_file looks at its
        // target.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
            AddFolderTree(builder, entry.path(), archivePath);
        } else if (entry.is_regular_file(ec)) {
            if (!builder->AddHostFile(archivePath.c_str(), entry.path().string().c_str()))
                dad_Fail("Two files would share the archive name %s", archivePath.c_str());
        }
    }
}

void AddMatches(CDadBuilder* builder, const fs::path& folder, const std::string& prefix,
                const std::string& pattern, bool descend, uint32_t flag) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    for (const fs::directory_entry& entry : SortedEntries(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory(ec)) {
            if (descend && !entry.is_symlink(ec))
                AddMatches(builder, entry.path(), JoinArchive(prefix, name), pattern, descend, flag);
        } else if (entry.is_regular_file(ec) &&
                   fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            // A false answer is let pass: a file that an earlier script line added keeps its bytes
            // and its flag, even if this line gives another flag.
            builder->AddHostFile(JoinArchive(prefix, name).c_str(), entry.path().string().c_str(),
                                 flag);
        }
    }
}

}  // namespace

void dadBuild_AddFolder(CDadBuilder* builder, const char* hostFolder, const char* archivePrefix) {
    AddFolderTree(builder, fs::path(hostFolder), archivePrefix ? archivePrefix : "");
}

void dadBuild_PackFolder(const char* hostFolder, const char* hostArchive, DadReport report) {
    std::error_code ec;
    if (!hostFolder || !fs::is_directory(hostFolder, ec))
        dad_Fail("Cannot Open File %s", hostFolder ? hostFolder : "(null)");
    CDadBuilder builder;
    builder.SetReport(report);
    dadBuild_AddFolder(&builder, hostFolder, "");
    builder.Write(hostArchive);
}

void dadBuild_FromScript(const char* hostScript, const char* hostArchive, DadReport report) {
    FILE* script = hostScript ? fopen(hostScript, "rb") : nullptr;
    if (!script) dad_Fail("Can not open script file");
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = fgetc(script)) != EOF;) {
        // Lines are cut at the newline alone; a carriage return before it stays in the line, and
        // dad_SplitWords later drops it as a separator.
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    fclose(script);

    CDadBuilder builder;
    builder.SetReport(report);
    for (size_t i = 2; i < lines.size(); ++i) {
        // dad_SplitWords appends, so without the clear the words of earlier lines would still
        // stand first.
        dad_ClearWords();
        dad_SplitWords(lines[i].c_str());
        if (dad_WordCount() == 0) continue;
        std::string word = dad_Word(0);
        bool descend = false;
        uint32_t flag = 0;
        for (int w = 1; w < dad_WordCount(); ++w) {
            if (strcmp(dad_Word(w), "-s") == 0) descend = true;
            if (strcmp(dad_Word(w), "-c") == 0) flag = 1;
        }
        char text[kTraceTextSize];
        snprintf(text, sizeof text, "Adding %s ... ", word.c_str());
        if (report) report(text);

        // The folder part names both the host folder and the archive folder.
        size_t cut = word.find_last_of("\\/");
        // For "Textures\*.3df" cut is 8, the folder is "Textures" and the pattern "*.3df". Without
        // a separator the folder is ".", which gives an empty prefix, so matches land in the
        // archive's root.
        std::string folder = cut == std::string::npos ? "." : word.substr(0, cut);
        std::string pattern = cut == std::string::npos ? word : word.substr(cut + 1);
        std::string hostFolder = folder;
        std::replace(hostFolder.begin(), hostFolder.end(), '\\', '/');
        std::string prefix;
        for (const std::string& part : ArchiveComponents(folder.c_str()))
            prefix = JoinArchive(prefix, part);
        AddMatches(&builder, fs::path(hostFolder.empty() ? "/" : hostFolder), prefix, pattern,
                   descend, flag);
    }
    dad_ClearWords();
    builder.Write(hostArchive);
}
