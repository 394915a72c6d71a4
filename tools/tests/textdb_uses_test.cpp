// The table of the texts the game uses, data/textdb_uses.txt: the builder's
// refusals, the shipped texts against it, and the code's text ids against
// the table (read from the sources, so that an id added to a screen without
// its text fails here rather than showing an empty line).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "strategy/sim/army.h"
#include "strategy/sim/text_db.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/databuild/databuild_textdb.h"
#include "tools/databuild/textdb_source.h"
#include "tools/tests/tool_run.h"

namespace {

const char kLastEntry[] = "1928 0 \"LAST_ENTRY\"\n";

std::vector<TextDbEntry> Entries(const std::string& source) {
    std::vector<TextDbEntry> entries;
    std::string error;
    EXPECT_TRUE(textDbSource_Parse(source, &entries, &error)) << error;
    return entries;
}

std::vector<TextDbUse> Uses(const std::string& source) {
    std::vector<TextDbUse> uses;
    std::string error;
    EXPECT_TRUE(textDbSource_ParseUses(source, &uses, &error)) << error;
    return uses;
}

std::string Source(const std::string& name) { return Slurp(std::string(GLEN_SOURCE_DIR) + "/data/" + name); }

// ---- the code's text ids, read from its sources ----
//
// A text id is named in a call of textDb_Text or textDb_Format, or of a
// screen's own short wrapper (Text, Tip), by a number or by a constant (or
// an array of constants) that the file or a header defines.  Only the
// first argument counts, and an operand of *, / or - is an offset or a
// factor, not an id.

std::string StripComments(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (s[i] == '"') {
            // Strings may hold digits and parentheses: skip them whole.
            out += '"';
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            out += '"';
        } else if (s[i] == '\'' && i + 2 < s.size()) {
            size_t end = s.find('\'', i + (s[i + 1] == '\\' ? 3 : 2));
            out += "' '";
            i = end == std::string::npos ? s.size() : end;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

using Constants = std::map<std::string, std::vector<int>>;

// The whole integers of text (not parts of words or of decimals).
std::vector<int> Integers(const std::string& text) {
    std::vector<int> out;
    for (size_t k = 0; k < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[k])) || (k > 0 && (IsWord(text[k - 1]) || text[k - 1] == '.'))) {
            ++k;
            continue;
        }
        size_t e = k;
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
        if ((e == text.size() || (text[e] != '.' && !IsWord(text[e]))) && e - k < 6)
            out.push_back(std::stoi(text.substr(k, e - k)));
        k = e;
    }
    return out;
}

// The name that ends just before position end of text, skipping spaces and
// array bounds ("kIds[3]").
std::string NameBefore(const std::string& text, size_t end) {
    size_t n = end;
    for (;;) {
        while (n > 0 && text[n - 1] == ' ') --n;
        if (n > 0 && text[n - 1] == ']') {
            const size_t open = text.rfind('[', n - 1);
            if (open == std::string::npos) return "";
            n = open;
            continue;
        }
        break;
    }
    size_t b = n;
    while (b > 0 && IsWord(text[b - 1])) --b;
    if (b == n || std::isdigit(static_cast<unsigned char>(text[b]))) return "";
    return text.substr(b, n - b);
}

// Names given integer values in constexpr or const declarations:
// "constexpr int kA = 5, kB = 6;" and "const int kC[] = {1, 2};".
void CollectConstants(const std::string& s, Constants* out) {
    for (size_t pos = s.find("const"); pos != std::string::npos; pos = s.find("const", pos + 5)) {
        if (pos > 0 && IsWord(s[pos - 1])) continue;
        size_t word = pos + 5;
        if (s.compare(pos, 9, "constexpr") == 0) word = pos + 9;
        if (word < s.size() && IsWord(s[word])) continue;
        const size_t end = s.find(';', pos);
        if (end == std::string::npos) break;
        const std::string decl = s.substr(word, end - word);
        if (decl.find('(') != std::string::npos) continue;  // a function or a cast
        const size_t brace = decl.find('{');
        if (brace != std::string::npos) {
            const size_t eq = decl.rfind('=', brace);
            if (eq == std::string::npos) continue;
            const std::string name = NameBefore(decl, eq);
            std::vector<int> values = Integers(decl.substr(brace));
            if (!name.empty() && !values.empty()) out->emplace(name, values);
            continue;
        }
        for (size_t eq = decl.find('='); eq != std::string::npos; eq = decl.find('=', eq + 1)) {
            size_t v = eq + 1;
            while (v < decl.size() && decl[v] == ' ') ++v;
            size_t e = v;
            while (e < decl.size() && std::isdigit(static_cast<unsigned char>(decl[e]))) ++e;
            if (e == v || e - v > 5 || (e < decl.size() && (decl[e] == '.' || IsWord(decl[e])))) continue;
            const std::string name = NameBefore(decl, eq);
            if (!name.empty()) out->emplace(name, std::vector<int>{std::stoi(decl.substr(v, e - v))});
        }
    }
}

// The text ids named in the first argument of the text calls of s.
void CollectIds(const std::string& s, const Constants& constants, std::set<int>* ids) {
    static const char* kCalls[] = {"textDb_Text", "textDb_Format", "Text", "Tip"};
    for (const char* call : kCalls) {
        const std::string name = call;
        size_t pos = 0;
        while ((pos = s.find(name, pos)) != std::string::npos) {
            const size_t at = pos;
            pos += name.size();
            if ((at > 0 && IsWord(s[at - 1])) || pos >= s.size()) continue;
            size_t open = pos;
            while (open < s.size() && s[open] == ' ') ++open;
            if (open >= s.size() || s[open] != '(') continue;
            // The first argument: up to a comma or the closing parenthesis
            // at depth 0.
            int depth = 0;
            size_t end = open + 1;
            for (; end < s.size(); ++end) {
                const char c = s[end];
                if (c == '(' || c == '[' || c == '{') ++depth;
                else if (c == ')' || c == ']' || c == '}') {
                    if (depth == 0) break;
                    --depth;
                } else if (c == ',' && depth == 0) break;
            }
            const std::string arg = s.substr(open + 1, end - open - 1);
            // A lone number is an id whatever its size ("Text(21)").
            const size_t first = arg.find_first_not_of(' '), last = arg.find_last_not_of(' ');
            if (first != std::string::npos && arg.find_first_not_of("0123456789", first) > last && last - first < 5) {
                const int v = std::stoi(arg.substr(first, last - first + 1));
                if (v >= 2 && v <= 1928) ids->insert(v);
                continue;
            }
            for (size_t k = 0; k < arg.size();) {
                if (!IsWord(arg[k]) || (k > 0 && (IsWord(arg[k - 1]) || arg[k - 1] == '.'))) {
                    ++k;
                    continue;
                }
                size_t e = k;
                while (e < arg.size() && IsWord(arg[e])) ++e;
                const std::string token = arg.substr(k, e - k);
                size_t b = k;
                while (b > 0 && arg[b - 1] == ' ') --b;
                const char before = b > 0 ? arg[b - 1] : 0;
                size_t a = e;
                while (a < arg.size() && arg[a] == ' ') ++a;
                const char after = a < arg.size() ? arg[a] : 0;
                k = e;
                if (before == '*' || before == '/' || before == '-' || before == '%' || before == '>' ||
                    after == '*' || after == '/' || after == '(' || after == '.')
                    continue;
                std::vector<int> values;
                if (std::isdigit(static_cast<unsigned char>(token[0]))) {
                    if (token.find_first_not_of("0123456789") == std::string::npos && std::stoi(token) >= 28)
                        values.push_back(std::stoi(token));
                } else if (auto it = constants.find(token); it != constants.end()) {
                    values = it->second;
                }
                for (int v : values)
                    if (v >= 2 && v <= 1928) ids->insert(v);
            }
        }
    }
}

// Every text id that the strategic game and the front end name, with the
// file that names it.
std::map<int, std::string> CodeTextIds() {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> sources;
    for (const char* folder : {"strategy/screens", "strategy/sim", "frontend"}) {
        for (const auto& e : fs::recursive_directory_iterator(std::string(GLEN_SOURCE_DIR) + "/" + folder)) {
            const std::string path = e.path().string();
            if (!e.is_regular_file() || path.find("/tests/") != std::string::npos) continue;
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            sources[path] = StripComments(Slurp(path));
        }
    }
    Constants headers;
    for (const auto& [path, text] : sources)
        if (path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0) CollectConstants(text, &headers);
    std::map<int, std::string> named;
    for (const auto& [path, text] : sources) {
        Constants constants = headers;
        Constants own;
        CollectConstants(text, &own);
        for (auto& [k, v] : own) constants[k] = v;
        std::set<int> ids;
        CollectIds(text, constants, &ids);
        for (int id : ids) named.emplace(id, std::filesystem::path(path).filename().string());
    }
    return named;
}

}  // namespace

TEST(TextDbUses, RefusesBadTablesAndTextsNamingTheLine) {
    const std::string texts = std::string(kLastEntry) + "5 0 \"Yes\"\n6 0 \"%d men\"\n7 0 \"Put %s %s to death?\"\n" +
                              "8 15 \"%d days\"\n";
    const std::vector<TextDbEntry> entries = Entries(texts);
    struct Case {
        std::string uses;
        const char* error;  // null: accepted
    } cases[] = {
        {"# role table\n\n5 - a button\n6 d a count\n7 ss a question\n8 f a message\n", nullptr},
        {"5-7,8 f any\n", nullptr},
        {"4 - a button\n", "line 1: text 4 (a button) is empty"},
        {"5 - yes\n3-5 - words\n", "line 2: text 3 (words) is empty"},
        {"6 - a label\n", "line 1: text 6 (a label) does not fit its shape \"-\""},
        {"7 s one name\n", "text 7 (one name) does not fit its shape \"s\""},
        {"6 s a name\n", "prints a number where"},
        {"5\n", "line 1: expected a shape"},
        {"5 -\n", "line 1: the ids 5 have no role"},
        {"5 x a button\n", "unknown shape \"x\""},
        {"7-5 - backwards\n", "the range 7-5 runs backwards"},
        {"5;6 - two\n", "expected ids as FIRST-LAST"},
        {"9999 - far\n", "expected an id from 0 to 4095"},
        // A block computed as base + offset must not reach into another.
        {"5-7 - orders\n6-8 - name words\n",
         "line 2: the block 6-8 (name words) runs into the block 5-7 of line 1 (orders)"},
        {"5-8 f any\n6 d one of them with a role of its own\n", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<TextDbUse> uses;
        std::string error;
        const bool ok = textDbSource_ParseUses(c.uses, &uses, &error) &&
                        textDbSource_CheckUses(uses, entries, &error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.uses << " gave: " << error;
        } else {
            EXPECT_FALSE(ok) << c.uses;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.uses << " gave: " << error;
        }
    }
}

TEST(TextDbUses, TheShippedTextsFillEveryUseInItsShape) {
    const std::vector<TextDbUse> uses = Uses(Source("textdb_uses.txt"));
    ASSERT_GT(uses.size(), 150u);
    std::string error;
    EXPECT_TRUE(textDbSource_CheckUses(uses, Entries(Source("textdb.txt")), &error)) << error;
}

TEST(TextDbUses, EveryTextIdTheCodeNamesIsInTheTable) {
    const std::vector<TextDbUse> uses = Uses(Source("textdb_uses.txt"));
    auto listed = [&](int id) {
        for (const TextDbUse& u : uses)
            if (id >= u.first && id <= u.last) return true;
        return false;
    };
    auto rangeStart = [&](int id) {
        for (const TextDbUse& u : uses)
            if (id == u.first) return true;
        return false;
    };
    const std::map<int, std::string> named = CodeTextIds();
    // The reader finds the screens' constants: a sample the table lists.
    for (int id : {9, 159, 702, 834, 1019, 1656, 1694, 1778, 1822, 1832})
        EXPECT_TRUE(named.count(id)) << "the source reader missed text " << id;
    for (const auto& [id, file] : named)
        EXPECT_TRUE(listed(id) || rangeStart(id + 1))
            << "text " << id << " named in " << file << " is not in data/textdb_uses.txt";
}

// Every order code an army can hold prints a status of the orders' block and
// a name word of the names' block, never a text of some other block (an
// army stationed at its target read "Warband" as its order).
TEST(TextDbUses, EveryOrderCodeReadsATextOfItsOwnBlock) {
    const std::vector<TextDbUse> uses = Uses(Source("textdb_uses.txt"));
    std::map<int, std::string> text;
    for (const TextDbEntry& e : Entries(Source("textdb.txt"))) text[e.id] = e.text;
    auto roles = [&](int id) {
        std::vector<std::string> out;
        for (const TextDbUse& u : uses)
            if (id >= u.first && id <= u.last) out.push_back(u.role);
        return out;
    };
    auto onlyIn = [&](int id, const char* role) {
        const std::vector<std::string> found = roles(id);
        if (found.empty()) return false;
        for (const std::string& r : found)
            if (r.find(role) == std::string::npos) return false;
        return true;
    };
    std::set<std::string> statuses;
    for (int order = ARMY_IDLE; order <= ARMY_STATIONED; ++order) {
        const int status = army_OrderStatusText(order), word = army_OrderWordText(order);
        EXPECT_TRUE(onlyIn(status, "army orders")) << "order " << order << " prints text " << status;
        EXPECT_TRUE(onlyIn(word, "an army's name")) << "order " << order << " names with text " << word;
        EXPECT_FALSE(text[status].empty()) << "order " << order;
        statuses.insert(text[status]);
    }
    EXPECT_EQ(statuses.size(), size_t(ARMY_STATIONED + 1)) << "two orders read alike";
    EXPECT_EQ(text[army_OrderStatusText(ARMY_TRAINING)], "Training");
    EXPECT_EQ(text[army_OrderStatusText(ARMY_STATIONED)], "Stationed");
    // A code past the last (a damaged save) reads as unknown, in no block.
    for (int order : {ARMY_STATIONED + 1, 255}) {
        EXPECT_EQ(text[army_OrderStatusText(order)], "Unknown") << order;
        EXPECT_EQ(text[army_OrderWordText(order)], "Unknown") << order;
    }
}

// A clan's relation level is told in two places, beside its name on the
// leaders screen and in its grid cell's tooltip: both say one thing, level
// 1 the friendliest and 5 the most hostile.
TEST(TextDbUses, EachRelationLevelReadsAlikeBesideTheNameAndInTheTooltip) {
    std::map<int, std::string> text;
    for (const TextDbEntry& e : Entries(Source("textdb.txt"))) text[e.id] = e.text;
    const char* const words[] = {"unknown", "allied", "friendly", "neutral", "unfriendly", "hostile"};
    for (int level = 0; level <= 5; ++level) {
        std::string beside = text[609 + level];
        for (char& c : beside) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(beside, words[level]) << "level " << level;
        EXPECT_EQ(text[907 + level], std::string("A clan: ") + words[level]) << "level " << level;
    }
}

TEST(TextDbUses, TheBuilderRefusesAnEmptyUsedText) {
    TempDataDir dir;
    const std::string src = dir.Path() + "/src";
    std::filesystem::create_directories(src);
    ASSERT_TRUE(Spit(src + "/textdb.txt", std::string(kLastEntry) + "1191 0 \"OK\"\n"));
    ASSERT_TRUE(Spit(src + "/textdb_uses.txt", "1191 - button set 1\n1187 - button set 3\n"));
    DataBuild build;
    build.outDir = dir.Path() + "/out";
    build.sourceDir = src;
    std::string error;
    EXPECT_FALSE(databuild_TextDb(build, &error));
    EXPECT_NE(error.find("textdb_uses.txt line 2: text 1187 (button set 3) is empty"), std::string::npos) << error;
    EXPECT_FALSE(build.archive.Contains(kTextDbPoolPath));

    ASSERT_TRUE(Spit(src + "/textdb_uses.txt", "1191 - button set 1\n"));
    error.clear();
    EXPECT_TRUE(databuild_TextDb(build, &error)) << error;
    EXPECT_TRUE(build.archive.Contains(kTextDbPoolPath));
}

TEST(TextDbUses, CountsAndPlacesReadAsEnglish) {
    std::map<int, std::string> text;
    for (const TextDbEntry& e : Entries(Source("textdb.txt"))) text[e.id] = e.text;
    // The screens print a count with the singular text for one, the plural
    // for more, and the text for none alone: "%d %s." on the news and
    // caravan panels, "%d %s" in titles and the clan status bar.
    struct Count {
        int one, many, none;  // none -1: the count is printed as it is
        const char* end;
        const char* lines[3];  // for 0, 1 and 3
    } counts[] = {
        {1779, 1778, 1780, ".", {"No news.", "1 news item.", "3 news items."}},
        {1753, 1754, 1752, ".", {"No caravans.", "1 caravan.", "3 caravans."}},
        {718, 719, -1, "", {"0 locations", "1 location", "3 locations"}},
        {618, 619, 620, "", {"No leaders", "1 Leader", "3 Leaders"}},
        {706, 707, -1, "", {"0 armies", "1 army", "3 armies"}},
        {22, 23, -1, "", {"0 locations", "1 location", "3 locations"}},
        {26, 27, -1, "", {"0 leaders", "1 leader", "3 leaders"}},
    };
    for (const Count& c : counts) {
        const int numbers[3] = {0, 1, 3};
        for (int k = 0; k < 3; ++k) {
            const int n = numbers[k];
            const std::string line = n == 0 && c.none >= 0
                                         ? text[c.none] + c.end
                                         : std::to_string(n) + " " + text[n == 1 ? c.one : c.many] + c.end;
            EXPECT_EQ(line, c.lines[k]) << "texts " << c.one << "/" << c.many;
        }
    }
    // Words that a screen sets before a name, read with the name after them.
    struct Before {
        int id;
        const char* name;
        const char* line;
    } before[] = {
        {721, "MacAlpin", "Clan MacAlpin"},
        {1782, "Dunmore", "Stronghold at Dunmore"},
        {1787, "Dunmore.", "Spying on Dunmore."},
        {1773, "Dunmore.", "Going home to Dunmore."},
    };
    for (const Before& b : before) {
        const std::string& t = text[b.id];
        const bool spaced = !t.empty() && t.back() == ' ';
        EXPECT_EQ(t + (spaced ? "" : " ") + b.name, b.line) << "text " << b.id;
    }
}
