// test_env.cpp -- shared test fixtures.
#include "testsupport/test_env.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/path.h"
#include "kernel/trace.h"
#include "platform/host/host.h"
#include "platform/host/input.h"

namespace fs = std::filesystem;

namespace {

// The test process's own temporary folder, made current for it and its
// children through TMPDIR.  A child that inherited one (a death test run
// again in a new process) works inside it rather than making another, so
// that its folders go with its parent's at the end.
const char* const kRootVariable = "GLEN_TEST_TMPDIR";

void EnterRoot() {
    const char* inherited = getenv(kRootVariable);
    const char* tmp = getenv("TMPDIR");
    if (inherited && tmp && strcmp(inherited, tmp) == 0 && fs::is_directory(inherited)) return;
    static const ScratchFolder root("glen_tests");
    if (!root.Made()) return;
    setenv("TMPDIR", root.Path().c_str(), 1);
    setenv(kRootVariable, root.Path().c_str(), 1);
}

// The tag of a test's folder, once the process's own folder is there to
// hold it.
const char* TestFolderTag() {
    EnterRoot();
    return "glen_test";
}

}  // namespace

TempDataDir::TempDataDir()
    : mPrevious(fs::current_path().string()), mFolder(TestFolderTag()), mPath(mFolder.Path()) {
    if (!mFolder.Made()) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    fs::create_directories(fs::path(mPath) / "corvelai" / "data");
    fs::current_path(mPath);
    trace_Open();
}

// The folder itself goes with mFolder, once the test is back where it was.
TempDataDir::~TempDataDir() { fs::current_path(mPrevious); }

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
