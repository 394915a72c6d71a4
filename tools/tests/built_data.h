// built_data.h -- a test suite over the default data set, which the data
// builder writes once for the whole suite into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"

class BuiltDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildDefaultData(); }
    static void TearDownTestSuite() { FreeDefaultData(); }
    void SetUp() override { ASSERT_TRUE(gBuilt); }

    static void BuildDefaultData() {
        gDir = new TempDataDir();
        std::string error;
        gBuilt = databuild_Build(gDir->Path(), std::string(GLEN_SOURCE_DIR) + "/data", &error);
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
