// rle_file.cpp -- the run-length compressor on whole files.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/file.h"
#include "kernel/rle.h"
#include "kernel/trace.h"

namespace {

// The scratch file beside the output: same folder, so the rename that
// finishes the job never crosses a file system.
constexpr char kScratchSuffix[] = ".rl~";

// Reads the whole named file; false after the given warning when it cannot
// be opened, or after the file object's own warning when it cannot be read.
bool ReadWhole(const char* path, const char* openWarning, uint64_t limit,
               const char* limitWarning, std::vector<uint8_t>* bytes) {
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(path) || !file.Open(CFile::MODE_READ)) {
        trace_Warning("%s", openWarning);
        return false;
    }
    long length = file.Length();
    if (length < 0) return false;
    if (uint64_t(length) > limit) {
        trace_Warning("%s", limitWarning);
        return false;
    }
    bytes->resize(size_t(length));
    bool ok = length == 0 || file.Read(bytes->data(), int(length));
    return file.Close() && ok;
}

// Writes the bytes to a scratch file and renames it over the path.
bool WriteWhole(const char* path, const uint8_t* bytes, uint32_t n) {
    char scratch[CFile::kNameSize];
    if (strlen(path) + sizeof kScratchSuffix > sizeof scratch) {
        trace_Warning("Cannot open file for write.");
        return false;
    }
    snprintf(scratch, sizeof scratch, "%s%s", path, kScratchSuffix);
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(scratch) || !file.Open(CFile::MODE_WRITE)) {
        trace_Warning("Cannot open file for write.");
        return false;
    }
    bool ok = n == 0 || file.Write(bytes, int(n));
    ok = file.Close() && ok;
    if (ok && file.Rename(path)) return true;
    file.Delete();
    return false;
}

}  // namespace

int rle_CompressFile(const char* inputPath, const char* outputPath) {
    std::vector<uint8_t> input;
    if (!ReadWhole(inputPath, "Cannot open file for read.", kRleMaxExpandedSize,
                   "File too large to compress.", &input))
        return 0;
    std::vector<uint8_t> form(rle_WorstCaseSize(input.size()));
    uint32_t total = rle_CompressBuffer(form.data(), input.data(), uint32_t(input.size()));
    if (total == 0) return 0;
    return WriteWhole(outputPath, form.data(), total) ? 1 : 0;
}

int rle_DecompressFile(const char* inputPath, const char* outputPath) {
    std::vector<uint8_t> form;
    if (!ReadWhole(inputPath, "Cannot open file for decompression.",
                   rle_WorstCaseSize(kRleMaxExpandedSize),
                   "Compressed data is damaged: larger than any compressed heap image.", &form))
        return 0;
    uint32_t size = 0;
    if (!rle_ReadHeader(form.data(), uint32_t(form.size()), &size)) return 0;
    std::vector<uint8_t> output(size);
    if (rle_ExpandBuffer(output.data(), size, form.data(), uint32_t(form.size())) < 0) return 0;
    return WriteWhole(outputPath, output.data(), size) ? 1 : 0;
}
