// The program draws its random numbers only from its own generators, and
// never reads the processor clock through the C library: a call to either
// anywhere in the sources fails this test.  Comments and string literals may
// name them (the formulas we port are written in those terms).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The names are assembled so that this file does not trip its own check.
const std::string kForbidden[] = {std::string("s") + "rand", std::string("ra") + "nd",
                                   std::string("cl") + "ock"};

bool IsWordChar(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A call: the name standing alone, then "(" after any blanks.
bool HasCall(const std::string& line) {
    for (const std::string& name : kForbidden) {
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
            if (at > 0 && IsWordChar(line[at - 1])) continue;
            size_t k = at + name.size();
            while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
            if (k < line.size() && line[k] == '(') return true;
        }
    }
    return false;
}

// Blanks out comments, string and character literals, keeping line breaks
// so that a hit reports its line.
std::string CodeOnly(const std::string& text) {
    std::string out = text;
    size_t i = 0, n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < n) {
        if (text.compare(i, 2, "//") == 0) {
            size_t end = text.find('\n', i);
            if (end == std::string::npos) end = n;
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == '"' || text[i] == '\'') {
            char quote = text[i];
            size_t k = i + 1;
            while (k < n && text[k] != quote && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<std::string> Offences(const std::string& text, const std::string& file) {
    std::vector<std::string> hits;
    std::istringstream lines(CodeOnly(text));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
        if (HasCall(line)) hits.push_back(file + ":" + std::to_string(number));
    return hits;
}

TEST(NoSystemRandom, TheCheckFindsCallsAndIgnoresOurOwnNames) {
    const std::string r = "ra" "nd", c = "clo" "ck";
    EXPECT_EQ(Offences("int x = " + r + "();\n", "f").size(), 1u);
    EXPECT_EQ(Offences("std::s" + r + " (1);\n", "f").size(), 1u);
    EXPECT_EQ(Offences("a = " + c + "();", "f").size(), 1u);
    EXPECT_TRUE(Offences(r + "_Float(s, 1); crand_Next(); host_" + c + "(); mClock();\n", "f").empty());
    EXPECT_TRUE(Offences("// " + r + "() x 24\n/* s" + r + "(1) */ \"" + c + "()\"\n", "f").empty());
}

TEST(NoSystemRandom, NoSourceFileCallsTheCLibraryGeneratorOrClock) {
    fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    ASSERT_TRUE(fs::exists(root / "kernel" / "random.h")) << root;
    std::vector<std::string> hits;
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        std::string name = p.filename().string();
        if (it->is_directory() && (name == ".git" || name.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        std::string ext = p.extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".c" && ext != ".hpp" && ext != ".inl") continue;
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++files;
        for (const std::string& hit : Offences(text.str(), fs::relative(p, root).string()))
            hits.push_back(hit);
    }
    EXPECT_GT(files, 10);
    EXPECT_TRUE(hits.empty()) << "calls to the C library generator or clock at:\n"
                              << ::testing::PrintToString(hits);
}

}  // namespace
