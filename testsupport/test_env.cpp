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
#include "platform/host/input.h"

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

// The window is open and active and the input object has its devices, as
// in the program once it has started.
HeadlessHostScope::HeadlessHostScope() {
    host_Init(HOST_HEADLESS);
    host_OpenWindow("Glenmorven", 800, 600, false);
    gInput.Init();
}
HeadlessHostScope::~HeadlessHostScope() {
    gInput.Destroy();
    host_Shutdown();
}

std::vector<uint8_t> test_ReadPng(const std::string& file, bool alpha, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return pixels;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    *width = int(image.width);
    *height = int(image.height);
    return pixels;
}
