// textdb_source.cpp -- the text database's source reader and file writer.
#include "tools/databuild/textdb_source.h"

#include <fstream>
#include <map>
#include <sstream>

#include "strategy/sim/text_db.h"

namespace {

// The error texts below spell this limit out as 4095, so a change here needs them changed too.
constexpr int kMaxId = 4095;

// The -1 for a non-digit also covers the string's closing zero, so ReadQuoted can test p[0] and
// then p[1] without reading past the end of a line.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text from p; false with the reason when it is malformed.
bool ReadQuoted(const char*& p, std::string* out, std::string* why) {
    if (*p != '"') {
        *why = "the text must be in double quotes";
        return false;
    }
    // From here p always stands one past the character being judged, so on success it is left just
    // after the closing quote and the caller goes on from there.
    ++p;
    for (;;) {
        char c = *p++;
        if (c == 0) {
            *why = "the text has no closing quote";
            return false;
        }
        if (c == '"') return true;
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        char e = *p++;
        // A backslash at the very end of the line makes e the closing zero; it matches no escape
        // and is refused before p is read again.
        if (e == '"' || e == '\\') {
            out->push_back(e);
        } else if (e == 'x' && HexDigit(p[0]) >= 0 && HexDigit(p[1]) >= 0) {
            // Exactly two digits are taken: \x41 gives 4 * 16 + 1 = 65, and a hex letter after
            // them is ordinary text.
            int v = HexDigit(p[0]) * 16 + HexDigit(p[1]);
            // Texts are stored zero-terminated in the pool, so a zero inside one would end it
            // early.
            if (v == 0) {
                *why = "a text cannot hold a zero byte";
                return false;
            }
            out->push_back(char(v));
            p += 2;
        } else {
            *why = "unknown escape (use \\xNN, \\\" or \\\\)";
            return false;
        }
    }
}

// Reads an unsigned decimal after optional blanks and leaves p on the blank that must follow it. A
// number that ends the line or touches another character fails, and so does a minus sign, so no
// negative value gets through.
bool ReadInt(const char*& p, int* value) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    // The loop stops once v passes 100000, which keeps it from overflowing. For 1234567 it stops
    // at 123456 with the 7 unread, and the test for a following blank then fails. Values that do
    // get through are still held to the caller's own limit.
    long v = 0;
    while (*p >= '0' && *p <= '9' && v <= 100000) v = v * 10 + (*p++ - '0');
    if (p == start || (*p != ' ' && *p != '\t')) return false;
    *value = int(v);
    return true;
}

}  // namespace

// Works line by line and stops at the first fault. Entries are appended as they pass, so after a
// failure the vector still holds those read before it; it is not cleared at the start either.
bool textDbSource_Parse(const std::string& source, std::vector<TextDbEntry>* entries, std::string* error) {
    std::istringstream in(source);
    std::string line;
    // Id to the line that first used it, so a repeat can name both lines.
    std::map<int, int> seen;
    int lineNo = 0;
    // Captures lineNo by reference, so each message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        *error = "textdb.txt line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    bool haveLast = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with CR LF line ends leave a CR here, which would otherwise be refused as words
        // after the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const char* p = line.c_str();
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == 0 || *p == '#') continue;
        TextDbEntry e{0, 0, "", lineNo};
        if (!ReadInt(p, &e.id) || e.id > kMaxId) return fail("expected an id from 0 to 4095");
        if (!ReadInt(p, &e.form) || e.form > kMessageFormCount) return fail("expected a form from 0 to 43");
        while (*p == ' ' || *p == '\t') ++p;
        std::string why;
        if (!ReadQuoted(p, &e.text, &why)) return fail(why);
        while (*p == ' ' || *p == '\t') ++p;
        if (*p && *p != '#') return fail("unexpected words after the text");
        auto [it, added] = seen.emplace(e.id, lineNo);
        if (!added) return fail("id " + std::to_string(e.id) + " repeats line " + std::to_string(it->second));
        // The placeholders are checked only when the form is known and its argument count is not
        // negative; otherwise the text is taken as it stands.
        if (const textDb_Form* f = textDb_FormOf(e.form); f && f->count >= 0) {
            msgArgKind kinds[kMessageMaxArgs];
            for (int i = 0; i < f->count; ++i) kinds[i] = textDb_ParamKind(f->params[i]);
            if (!msgFormat_Check(e.text.c_str(), kinds, f->count, &why))
                return fail("id " + std::to_string(e.id) + " form " + std::to_string(e.form) + ": " + why);
        }
        if (e.id == kTextDbLastEntry) {
            if (e.text != "LAST_ENTRY") return fail("entry 1928 must be \"LAST_ENTRY\"");
            haveLast = true;
        }
        entries->push_back(e);
    }
    if (!haveLast) {
        lineNo = 0;
        *error = "textdb.txt: entry 1928 \"LAST_ENTRY\" is missing";
        return false;
    }
    return true;
}

// Relies on ids that are unique and not negative, as textDbSource_Parse leaves them, because each
// id is used directly as an index into the offsets.
TextDbFiles textDbSource_Build(const std::vector<TextDbEntry>& entries) {
    int count = kTextDbLastEntry + 1;
    for (const TextDbEntry& e : entries)
        if (e.id + 1 > count) count = e.id + 1;
    // Offset 0 is the pool's leading zero byte, so ids without a line read as empty texts with no
    // further work.
    std::vector<uint32_t> offsets(size_t(count), 0);
    TextDbFiles files;
    files.pool.push_back(0);  // every empty entry shares the first byte
    for (const TextDbEntry& e : entries) {
        if (e.text.empty()) continue;
        // The offset is taken before the text is added. With "Hi" as the first text, it gets
        // offset 1, the pool becomes 0, 'H', 'i', 0, and the next text starts at 4.
        offsets[size_t(e.id)] = uint32_t(files.pool.size());
        files.pool.insert(files.pool.end(), e.text.begin(), e.text.end());
        files.pool.push_back(0);
    }
    // Four bytes an id, lowest byte first whatever the host's byte order: offset 258 is written 2,
    // 1, 0, 0.
    for (uint32_t o : offsets)
        for (int b = 0; b < 4; ++b) files.offsets.push_back(uint8_t(o >> (8 * b)));
    return files;
}

// The output is assigned only after the parse succeeds, so a failure leaves *files as it was.
bool textDbSource_BuildFile(const std::string& path, TextDbFiles* files, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TextDbEntry> entries;
    if (!textDbSource_Parse(text.str(), &entries, error)) return false;
    *files = textDbSource_Build(entries);
    return true;
}

// Each line is the id list, the shape, then the role as the rest of the line. A # starts a comment
// only at the head of a line; later on it belongs to the role.
bool textDbSource_ParseUses(const std::string& source, std::vector<TextDbUse>* uses, std::string* error) {
    std::istringstream in(source);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        *error = "textdb_uses.txt line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string ids, shape;
        if (!(words >> ids) || ids[0] == '#') continue;
        if (!(words >> shape)) return fail("expected a shape after the ids");
        std::string role;
        std::getline(words, role);
        while (!role.empty() && (role[0] == ' ' || role[0] == '\t')) role.erase(0, 1);
        if (role.empty()) return fail("the ids " + ids + " have no role");
        if (shape != "-" && shape != "f" && shape.find_first_not_of("sd") != std::string::npos)
            return fail("unknown shape \"" + shape + "\" (use -, f or letters s and d)");
        // textDbSource_CheckUses fills a fixed array with one kind per letter and relies on this
        // limit.
        if (shape.size() > size_t(kMessageMaxArgs)) return fail("more arguments than the formatter takes");
        std::istringstream runs(ids);
        std::string run;
        while (std::getline(runs, run, ',')) {
            const char* p = run.c_str();
            // Stops as soon as n passes the last id, so long digit strings cannot overflow; an
            // empty run, as in "5,,7", fails because no digit was read.
            auto number = [&](int* v) {
                const char* start = p;
                long n = 0;
                while (*p >= '0' && *p <= '9' && n <= kMaxId) n = n * 10 + (*p++ - '0');
                *v = int(n);
                return p != start && n <= kMaxId;
            };
            TextDbUse use{0, 0, shape, role, lineNo};
            if (!number(&use.first)) return fail("expected an id from 0 to 4095 in \"" + ids + "\"");
            use.last = use.first;
            if (*p == '-') {
                ++p;
                if (!number(&use.last)) return fail("expected an id from 0 to 4095 in \"" + ids + "\"");
            }
            if (*p) return fail("expected ids as FIRST-LAST separated by commas in \"" + ids + "\"");
            if (use.last < use.first) return fail("the range " + run + " runs backwards");
            // A block is a base plus an offset: one that shares ids with
            // another block means an offset reaches the other's texts (an
            // order's status printing a name word).  One id may still serve
            // in a block and in a role of its own.
            for (const TextDbUse& other : *uses) {
                if (use.first == use.last || other.first == other.last) continue;
                // Ends are inclusive: 10-20 and 15-30 clash, while 10-20 and 21-30 do not. Runs of
                // the same line are compared too, since each is added before the next is read.
                if (use.first > other.last || other.first > use.last) continue;
                return fail("the block " + run + " (" + role + ") runs into the block " +
                            std::to_string(other.first) + "-" + std::to_string(other.last) + " of line " +
                            std::to_string(other.line) + " (" + other.role + ")");
            }
            uses->push_back(use);
        }
    }
    return true;
}

bool textDbSource_CheckUses(const std::vector<TextDbUse>& uses, const std::vector<TextDbEntry>& entries,
                            std::string* error) {
    std::map<int, const TextDbEntry*> byId;
    // The pointers refer into the caller's vector, which stays unchanged during the call.
    for (const TextDbEntry& e : entries) byId[e.id] = &e;
    for (const TextDbUse& use : uses) {
        for (int id = use.first; id <= use.last; ++id) {
            const std::string at = "textdb_uses.txt line " + std::to_string(use.line) + ": text " + std::to_string(id);
            auto it = byId.find(id);
            // This comes before the "f" shortcut, so texts printed through their form must exist
            // as well.
            if (it == byId.end() || it->second->text.empty()) {
                *error = at + " (" + use.role + ") is empty";
                return false;
            }
            if (use.shape == "f") continue;  // its form already holds its placeholders
            msgArgKind kinds[kMessageMaxArgs];
            // Stays 0 for "-", so such a text is checked against no arguments at all.
            int count = 0;
            if (use.shape != "-")
                for (char c : use.shape) kinds[count++] = c == 'd' ? MSG_INTEGER : MSG_STRING;
            std::string why;
            if (!msgFormat_Check(it->second->text.c_str(), kinds, count, &why)) {
                *error = at + " (" + use.role + ") does not fit its shape \"" + use.shape + "\": " + why;
                return false;
            }
        }
    }
    return true;
}

// The inverse of ReadQuoted for any text without a zero byte, which that reader refuses.
std::string textDbSource_Escape(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Where char is signed, bytes from 128 up would be negative and spoil both the range test
        // and the digit lookup. Byte 233 gives digits 14 and 9, written \xE9.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c >= 127) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}
