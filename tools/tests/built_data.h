// built_data.h -- the default data set for tests that run over it.  A test
// run builds it once (the ctest fixture that GLEN_DEFAULT_DATA names) and each
// test copies it into its own folder, which costs a small part of a build
// under the sanitizers; a test binary run alone builds its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"

// Puts the default data set in dir (which may exist, as the test's current
// folder does).  The shared build counts only once its stamp is written, so a
// build that failed half-way is never copied.
inline bool testdata_DefaultDataInto(const std::string& dir, std::string* error) {
    namespace fs = std::filesystem;
    const char* shared = std::getenv("GLEN_DEFAULT_DATA");
    if (shared && *shared && fs::exists(std::string(shared) + ".ok")) {
        std::error_code failed;
        fs::create_directories(dir, failed);
        fs::copy(shared, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 failed);
        if (!failed) return true;
        *error = "cannot copy the default data set from " + std::string(shared) + ": " +
                 failed.message();
        return false;
    }
    return databuild_Build(dir, std::string(GLEN_SOURCE_DIR) + "/data", error);
}

class BuiltDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildDefaultData(); }
    static void TearDownTestSuite() { FreeDefaultData(); }
    void SetUp() override { ASSERT_TRUE(gBuilt); }

    static void BuildDefaultData() {
        gDir = new TempDataDir();
        std::string error;
        gBuilt = testdata_DefaultDataInto(gDir->Path(), &error);
        EXPECT_TRUE(gBuilt) << error;
    }
    static void FreeDefaultData() {
        delete gDir;
        gDir = nullptr;
    }

    // Width and height from a PNG's header.
    static std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
        if (bytes.size() < 24) return {0, 0};
        auto be = [&](size_t at) {
            return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                   uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
        };
        return {be(16), be(20)};
    }

    static inline TempDataDir* gDir = nullptr;
    static inline bool gBuilt = false;
};
