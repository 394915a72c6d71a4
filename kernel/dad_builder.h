// dad_builder.h -- writing archives.  The game never writes one; the data
// builder and glentool do, through these calls only, so the format lives in
// one place.  Every failure is fatal through err_FatalError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct DadBuildDirectory;

// Where the builder's progress lines go (null: nowhere).
using DadReport = void (*)(const char* text);

class CDadBuilder {
public:
    CDadBuilder();
    ~CDadBuilder();
    CDadBuilder(const CDadBuilder&) = delete;
    CDadBuilder& operator=(const CDadBuilder&) = delete;

    // Adds a file at an archive path ("Textures\Grass.3df"; names are stored
    // in lower case), making its folders.  A path already present keeps its
    // first file and the call answers false.
    bool AddBytes(const char* path, const void* data, size_t size, uint32_t flag = 0);
    bool AddHostFile(const char* path, const char* hostFile, uint32_t flag = 0);
    bool Contains(const char* path) const;
    int FileCount() const { return mFileCount; }

    // Writes the archive anew at the host path: header, tree, then the data
    // of every file in tree order.
    void Write(const char* hostArchive);
    void SetReport(DadReport report) { mReport = report; }

private:
    std::unique_ptr<DadBuildDirectory> mRoot;
    int mFileCount = 0;
    DadReport mReport = nullptr;
};

// The build-script form: two lines skipped, then one line per host file
// pattern ("textures\*.3df") with "-s" to descend into subfolders and "-c"
// to flag the files; every match not yet present is added in its folder.
void dadBuild_FromScript(const char* hostScript, const char* hostArchive, DadReport report);
// Every file below a host folder, at its path from there in lower case.
void dadBuild_PackFolder(const char* hostFolder, const char* hostArchive, DadReport report);
// Adds every file below a host folder to a builder under an archive prefix
// ("" for the root).  Two host names that differ only in case are fatal.
void dadBuild_AddFolder(CDadBuilder* builder, const char* hostFolder, const char* archivePrefix);
