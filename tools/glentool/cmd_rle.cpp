// cmd_rle.cpp -- "glentool rle compress IN OUT" and "glentool rle expand IN
// OUT": the save slots' run-length form by hand.
//
// The tool takes host paths of any spelling, so it does its own file work
// and hands the bytes to the game's compressor.  OUT is written beside
// itself and renamed into place, so IN and OUT may be the same file and a
// failure leaves OUT as it was.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/rle.h"
#include "tools/glentool/commands.h"

namespace {

bool ReadAll(const char* path, uint64_t limit, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        fprintf(stderr, "glentool rle: cannot read \"%s\"\n", path);
        return false;
    }
    // A folder opens like a file, with a length that is no length at all.
    std::error_code error;
    std::streamoff size = in.tellg();
    if (!std::filesystem::is_regular_file(path, error) || size < 0) {
        fprintf(stderr, "glentool rle: cannot read \"%s\"\n", path);
        return false;
    }
    if (uint64_t(size) > limit) {
        fprintf(stderr, "glentool rle: \"%s\" is larger than any heap image (%u bytes)\n", path,
                kRleMaxExpandedSize);
        return false;
    }
    bytes->resize(size_t(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size)) {
        fprintf(stderr, "glentool rle: cannot read \"%s\"\n", path);
        return false;
    }
    return true;
}

bool WriteAll(const char* path, const uint8_t* bytes, size_t n) {
    std::string scratch = std::string(path) + ".rl~";
    FILE* out = fopen(scratch.c_str(), "wb");
    bool ok = out && (n == 0 || fwrite(bytes, 1, n, out) == n);
    if (out && fclose(out) != 0) ok = false;
    if (ok && rename(scratch.c_str(), path) == 0) return true;
    remove(scratch.c_str());
    fprintf(stderr, "glentool rle: cannot write \"%s\"\n", path);
    return false;
}

int Compress(const char* in, const char* out) {
    std::vector<uint8_t> input;
    if (!ReadAll(in, kRleMaxExpandedSize, &input)) return 1;
    std::vector<uint8_t> form(rle_WorstCaseSize(input.size()));
    uint32_t total = rle_CompressBuffer(form.data(), input.data(), uint32_t(input.size()));
    return WriteAll(out, form.data(), total) ? 0 : 1;
}

int Expand(const char* in, const char* out) {
    std::vector<uint8_t> form;
    if (!ReadAll(in, rle_WorstCaseSize(kRleMaxExpandedSize), &form)) return 1;
    uint32_t size = 0;
    std::vector<uint8_t> output;
    if (rle_ReadHeader(form.data(), uint32_t(form.size()), &size)) {
        output.resize(size);
        if (rle_ExpandBuffer(output.data(), size, form.data(), uint32_t(form.size())) >= 0)
            return WriteAll(out, output.data(), size) ? 0 : 1;
    }
    fprintf(stderr, "glentool rle: \"%s\" is not a whole run-length form (damaged or cut short)\n", in);
    return 1;
}

}  // namespace

int glentool_Rle(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[0], "compress") == 0) return Compress(argv[1], argv[2]);
    if (argc == 3 && strcmp(argv[0], "expand") == 0) return Expand(argv[1], argv[2]);
    fprintf(stderr, "usage: glentool rle compress IN OUT\n"
                    "       glentool rle expand IN OUT\n");
    return 2;
}
