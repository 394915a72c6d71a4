// test_env.cpp -- shared test fixtures.
#include "testsupport/test_env.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/path.h"
#include "kernel/trace.h"
#include "platform/host/host.h"

namespace fs = std::filesystem;

TempDataDir::TempDataDir() {
    mPrevious = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "glen-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    mPath = buffer.data();
    fs::create_directories(fs::path(mPath) / "corvelai" / "data");
    fs::current_path(mPath);
    trace_Open();
}

TempDataDir::~TempDataDir() {
    fs::current_path(mPrevious);
    std::error_code ignored;
    if (!mPath.empty()) fs::remove_all(mPath, ignored);
}

std::string TempDataDir::HostPath(const char* programPath) const {
    return mPath + "/" + path_ToHost(programPath);
}

std::string TempDataDir::ReadFile(const char* programPath) const {
    std::ifstream in(HostPath(programPath), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempDataDir::WriteFile(const char* programPath, const std::string& bytes) const {
    fs::path p = HostPath(programPath);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::vector<std::string> TempDataDir::TraceLines() const {
    std::vector<std::string> lines;
    std::ifstream in(trace_Path());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

HeadlessHostScope::HeadlessHostScope() { host_Init(HOST_HEADLESS); }
HeadlessHostScope::~HeadlessHostScope() { host_Shutdown(); }

bool png_Write16(const char* file, const uint16_t* pixels, int pitch, int width, int height,
                 bool is555) {
    FILE* f = fopen(file, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[size_t(y) * pitch + x];
            int r, g, b;
            if (is555) {
                r = (p >> 10) & 31; g = (p >> 5) & 31; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
            } else {
                r = (p >> 11) & 31; g = (p >> 5) & 63; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
            }
            row[size_t(x) * 3] = png_byte(r);
            row[size_t(x) * 3 + 1] = png_byte(g);
            row[size_t(x) * 3 + 2] = png_byte(b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return true;
}
