// textdb_source.h -- the text database's source, data/textdb.txt, made into
// the two files the game reads: per line an id, the form the game formats
// the text with (0 plain) and the quoted 8-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextDbEntry {
    int id;
    int form;
    std::string text;
    int line;
};

struct TextDbFiles {
    std::vector<uint8_t> pool;     // "gamedata.bin"
    std::vector<uint8_t> offsets;  // "gameoffs.bin"
};

// One line of data/textdb_uses.txt: a run of ids the game shows, how it
// prints them ("-" as they stand, "f" through their form, or one letter per
// argument it passes, "s" a name and "d" a number) and where.
struct TextDbUse {
    int first;
    int last;
    std::string shape;
    std::string role;
    int line;
};

// Reads the source.  Refuses, naming the line: a malformed line, a repeated
// id, a form outside 0 to 43, a placeholder that does not fit its form, and
// an entry 1928 other than "LAST_ENTRY".
bool textDbSource_Parse(const std::string& source, std::vector<TextDbEntry>* entries, std::string* error);
// The files of parsed entries: every id up to the highest (at least 1928),
// those without a line empty.
TextDbFiles textDbSource_Build(const std::vector<TextDbEntry>& entries);
// Both steps over data/textdb.txt of a source folder.
bool textDbSource_BuildFile(const std::string& path, TextDbFiles* files, std::string* error);
// Reads the table of used ids; refuses, naming the line, a malformed id
// list, a range backwards or past the last id, an unknown shape, and a
// block of several ids that shares ids with another such block.  A
// comma list of ids gives one use per run.
bool textDbSource_ParseUses(const std::string& source, std::vector<TextDbUse>* uses, std::string* error);
// True when every used id has a text of its use's shape; otherwise false
// naming the first id that has none or the wrong one.
bool textDbSource_CheckUses(const std::vector<TextDbUse>& uses, const std::vector<TextDbEntry>& entries,
                            std::string* error);
// A text with 8-bit bytes, quotes and backslashes escaped as the source
// writes them ("\xNN", "\"", "\\").
std::string textDbSource_Escape(const std::string& text);
