// The scratch folder of the benchmarks, fuzz targets and tools: there while
// its owner lives, gone whole after, and never taking the current folder
// with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/scratch_folder.h"
#include "testsupport/test_env.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Puts the test's current folder back whatever a case did to it.
class ScratchFolderTest : public ::testing::Test {
protected:
    void TearDown() override { fs::current_path(mStart); }
    const fs::path mStart = fs::current_path();
};

}  // namespace

TEST_F(ScratchFolderTest, LivesWithItsOwnerAndGoesWholeAfter) {
    std::string path;
    {
        const ScratchFolder folder("glen_probe");
        ASSERT_TRUE(folder.Made());
        path = folder.Path();
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(fs::path(path).parent_path(), fs::canonical(fs::temp_directory_path()));
        // Lower case, as every name the game opens is, and named by its tag.
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(name.rfind("glen_probe_", 0), 0u) << name;
        for (char c : name) EXPECT_FALSE(isupper(static_cast<unsigned char>(c))) << name;
        Write(folder.File("top.bin"), "bytes");
        Write(folder.File("corvelai/data/deep.txt"), "text");
        fs::create_directories(folder.File("empty/inner"));
        EXPECT_TRUE(fs::exists(fs::path(path) / "corvelai" / "data" / "deep.txt"));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ScratchFolderTest, TwoOwnersOfOneTagHaveTwoFolders) {
    const ScratchFolder first("glen_probe");
    std::string second;
    {
        const ScratchFolder other("glen_probe");
        ASSERT_TRUE(first.Made() && other.Made());
        second = other.Path();
        EXPECT_NE(first.Path(), second);
    }
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::is_directory(first.Path()));
}

TEST_F(ScratchFolderTest, LeavesTheFolderWhenTheCurrentOneIsInside) {
    std::string path;
    {
        const ScratchFolder folder("glen_probe");
        ASSERT_TRUE(folder.Made());
        path = folder.Path();
        fs::create_directories(folder.File("a/b"));
        fs::current_path(folder.File("a/b"));
    }
    EXPECT_FALSE(fs::exists(path));
    // Back where the folder was made, not standing in a deleted folder.
    EXPECT_EQ(fs::current_path(), mStart);
}

TEST_F(ScratchFolderTest, GoesToTheParentWhenWhereItWasMadeIsGoneToo) {
    ScratchFolder home("glen_probe");
    ASSERT_TRUE(home.Made());
    const std::string homePath = home.Path();
    fs::current_path(homePath);
    std::string path;
    {
        const ScratchFolder folder("glen_probe");
        ASSERT_TRUE(folder.Made());
        path = folder.Path();
        fs::current_path(path);
        home.Remove();
        EXPECT_FALSE(fs::exists(homePath));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(fs::current_path(), fs::path(path).parent_path());
}

TEST_F(ScratchFolderTest, RemoveTakesItAwayAtOnceAndOnlyOnce) {
    ScratchFolder folder("glen_probe");
    ASSERT_TRUE(folder.Made());
    const std::string path = folder.Path();
    Write(folder.File("x/y.txt"), "y");
    folder.Remove();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(folder.Made());
    // A folder made later under the same name is not the owner's to take.
    fs::create_directories(path);
    folder.Remove();
    EXPECT_TRUE(fs::is_directory(path));
    fs::remove_all(path);
}

// The benchmarks and fuzz targets keep theirs in a function-local static, and
// end through exit() (libFuzzer's included): that end removes it.
TEST_F(ScratchFolderTest, AStaticOwnerGoesWhenTheProcessExits) {
    const ScratchFolder record("glen_probe");
    ASSERT_TRUE(record.Made());
    const std::string note = record.File("path.txt");
    // The child is forked here, so that it writes the note this process reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            static const ScratchFolder folder("glen_probe_exit");
            Write(folder.File("data/dad.io"), "archive");
            if (chdir(folder.Path().c_str()) != 0) _exit(2);
            std::ofstream(note) << folder.Path();
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::string made;
    std::ifstream(note) >> made;
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(fs::path(made).filename().string().rfind("glen_probe_exit_", 0), 0u) << made;
    EXPECT_FALSE(fs::exists(made));
}

// A forked child runs the destructors of its copies when it ends through
// exit(): the folders are still the parent's, and stay.
TEST_F(ScratchFolderTest, AForkedChildLeavesItsParentsFolder) {
    ScratchFolder folder("glen_probe");
    ASSERT_TRUE(folder.Made());
    const std::string path = folder.Path();
    Write(folder.File("keep.txt"), "keep");
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            folder.Remove();
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(fs::path(path) / "keep.txt"));
}

// A death test run again in a new process makes its test folder and dies
// without removing it: the folder is made inside the test process's own, so
// that it goes when this process ends.
TEST_F(ScratchFolderTest, ADeathTestsChildMakesItsFolderInsideTheProcesssOwn) {
    TempDataDir dir;
    const char* root = getenv("GLEN_TEST_TMPDIR");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(fs::path(dir.Path()).parent_path(), fs::path(root));
    const std::string note = std::string(root) + "/child.txt";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::ofstream(note) << dir.Path();
            abort();
        },
        "");
    std::string childFolder;
    std::ifstream(note) >> childFolder;
    ASSERT_FALSE(childFolder.empty());
    EXPECT_NE(childFolder, dir.Path());
    EXPECT_EQ(fs::path(childFolder).parent_path(), fs::path(root));
}
