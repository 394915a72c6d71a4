// cmd_gamefile.cpp -- "glentool gamefile dump [--fields] FILE" and
// "glentool gamefile make LISTING FILE": game files by hand.
//
// One line per block, in file order: "<code> <size> <hex>", the hex being the
// block record as the reading calls return it.  make reads the same lines
// back; its first line must be block 0, whose record gives the title.
// Both go through the game's own reader and writer, so what they show is
// what the battle and the strategic game see.  "--fields" prints each block
// by the battle's field table instead, for people to read.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "tools/glentool/commands.h"

namespace {

struct ListingBlock {
    uint32_t code;
    std::vector<uint8_t> bytes;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line of a listing; false with the reason in `error`.
bool ParseLine(const std::string& line, ListingBlock* block, std::string* error) {
    std::istringstream in(line);
    std::string codeText, sizeText, hex, extra;
    if (!(in >> codeText >> sizeText >> hex) || (in >> extra)) {
        *error = "expected \"<code> <size> <hex>\"";
        return false;
    }
    auto Number = [](const std::string& text, long* value) {
        if (text.empty() || text.size() > 6) return false;
        for (char c : text)
            if (!isdigit(uint8_t(c))) return false;
        *value = strtol(text.c_str(), nullptr, 10);
        return true;
    };
    long code, size;
    if (!Number(codeText, &code) || gameFile_CodeSize(uint32_t(code)) < 0) {
        *error = "unknown block code \"" + codeText + "\"";
        return false;
    }
    if (!Number(sizeText, &size) || size != gameFile_CodeSize(uint32_t(code))) {
        *error = "block code " + codeText + " has size " +
                 std::to_string(gameFile_CodeSize(uint32_t(code))) + ", not " + sizeText;
        return false;
    }
    if (hex.size() != size_t(size) * 2) {
        *error = "expected " + std::to_string(size * 2) + " hex digits, found " +
                 std::to_string(hex.size());
        return false;
    }
    block->code = uint32_t(code);
    block->bytes.resize(size_t(size));
    for (size_t i = 0; i < size_t(size); ++i) {
        int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            *error = "not a hex digit in the record";
            return false;
        }
        block->bytes[i] = uint8_t(high << 4 | low);
    }
    // The file keeps only the code's pieces, and text pieces come back with
    // a NUL in their last byte: a record the reader would not give back as
    // written is refused rather than quietly changed.
    uint8_t record[kGameFileRecordSize] = {}, stored[kGameFileRecordSize], back[kGameFileRecordSize];
    memcpy(record, block->bytes.data(), block->bytes.size());
    gameFile_Pack(block->code, record, stored);
    gameFile_Unpack(block->code, stored, back);
    for (long i = 0; i < size; ++i) {
        if (back[i] != record[i]) {
            *error = "byte " + std::to_string(i) + " of block code " + codeText +
                     " is not kept by the file (text fields end in a NUL, padding is 0)";
            return false;
        }
    }
    return true;
}

// The game names its files as program paths, which it lower-cases; the
// tool is given host paths.  So it moves into the file's folder, spelt as
// given, and names the file there; the file's own name must already be
// lower case or the game would not find it either.
bool EnterFolderOf(const char* hostPath, std::string* name) {
    std::string path = hostPath;
    size_t slash = path.rfind('/');
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char c : *name) {
        if (isupper(uint8_t(c)) || c == '\\') {
            fprintf(stderr, "glentool gamefile: \"%s\": game file names are lower case, "
                            "as the game looks them up\n", name->c_str());
            return false;
        }
    }
    if (name->empty()) {
        fprintf(stderr, "glentool gamefile: \"%s\" names no file\n", hostPath);
        return false;
    }
    if (slash != std::string::npos) {
        std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        if (chdir(folder.c_str()) != 0) {
            fprintf(stderr, "glentool gamefile: no folder \"%s\"\n", folder.c_str());
            return false;
        }
    }
    return true;
}

void PrintBlock() {
    printf("%u %u ", gGameFile.mCode, gGameFile.mSize);
    for (uint32_t i = 0; i < gGameFile.mSize; ++i) printf("%02x", gGameFile.mRecord[i]);
    printf("\n");
}

uint32_t RecordWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Texts are 8-bit: anything outside printable ASCII is shown as \xNN.
void PrintText(const uint8_t* text) {
    putchar('"');
    for (int i = 0; i < kBlockTextSize && text[i]; ++i) {
        uint8_t c = text[i];
        if (c == '"' || c == '\\') printf("\\%c", c);
        else if (c >= 32 && c < 127) putchar(c);
        else printf("\\x%02x", c);
    }
    putchar('"');
}

void PrintFields() {
    const uint8_t* record = gGameFile.mRecord;
    printf("%u %s\n", gGameFile.mCode, block_Name(gGameFile.mCode));
    int count;
    const BlockField* fields = block_Fields(gGameFile.mCode, &count);
    for (int f = 0; f < count; ++f) {
        const BlockField& field = fields[f];
        const uint8_t* at = record + field.offset;
        if (field.type == FIELD_TEXT) {
            printf("  %s = ", field.name);
            PrintText(at);
            printf("\n");
            continue;
        }
        bool anySet = false;
        for (int i = 0; i < field.count; ++i) anySet |= RecordWord(at + 4 * i) != 0;
        if (field.reserved && !anySet) continue;  // reserved and 0, as it should be
        printf("  %s =", field.name);
        bool outside = false;
        for (int i = 0; i < field.count; ++i) {
            uint32_t word = RecordWord(at + 4 * i);
            double value;
            if (field.type == FIELD_F32) {
                float f32;
                memcpy(&f32, &word, 4);
                value = double(f32);
                printf(" %g", value);
            } else {
                value = int32_t(word);
                printf(" %d", int32_t(word));
            }
            outside |= !block_InRange(field, value);
        }
        if (field.reserved) printf("  (reserved: should be 0)");
        if (outside) printf("  (outside %g..%g)", field.min, field.max);
        printf("\n");
    }
}

int Dump(const char* hostPath, bool fields) {
    std::string file;
    if (!EnterFolderOf(hostPath, &file)) return 1;
    // Errors in the file are the reader's own fatal messages, with status 1.
    void (*print)() = fields ? PrintFields : PrintBlock;
    gameFile_OpenRead(file.c_str());
    print();
    while (gameFile_NextBlock()) print();
    gameFile_Close();
    return 0;
}

int Make(const char* listingName, const char* hostPath) {
    std::ifstream listing(listingName);
    if (!listing) {
        fprintf(stderr, "glentool gamefile make: cannot read \"%s\"\n", listingName);
        return 1;
    }
    // Everything is checked before the file is begun, so a bad listing leaves
    // no half-written game file behind.
    std::vector<ListingBlock> blocks;
    std::string line;
    for (int number = 1; std::getline(listing, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ListingBlock block;
        std::string error;
        if (!ParseLine(line, &block, &error)) {
            fprintf(stderr, "glentool gamefile make: %s line %d: %s\n", listingName, number,
                    error.c_str());
            return 1;
        }
        if (blocks.empty() && block.code != 0) {
            fprintf(stderr, "glentool gamefile make: %s line %d: the first block must be 0, the title\n",
                    listingName, number);
            return 1;
        }
        blocks.push_back(std::move(block));
    }
    if (blocks.empty()) {
        fprintf(stderr, "glentool gamefile make: %s holds no blocks\n", listingName);
        return 1;
    }
    std::string file;
    if (!EnterFolderOf(hostPath, &file)) return 1;
    char title[kGameFileTitleSize] = {};
    memcpy(title, blocks[0].bytes.data(), kGameFileTitleSize - 1);
    gameFile_OpenWrite(file.c_str(), title);
    // The whole record, so that bytes after the title's NUL survive too.
    memcpy(gGameFile.mRecord, blocks[0].bytes.data(), blocks[0].bytes.size());
    for (size_t i = 1; i < blocks.size(); ++i) {
        uint8_t* record = gameFile_NewBlock(blocks[i].code);
        memcpy(record, blocks[i].bytes.data(), blocks[i].bytes.size());
    }
    gameFile_Close();
    return 0;
}

}  // namespace

int glentool_Gamefile(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "dump") == 0) return Dump(argv[1], false);
    if (argc == 3 && strcmp(argv[0], "dump") == 0 && strcmp(argv[1], "--fields") == 0)
        return Dump(argv[2], true);
    if (argc == 3 && strcmp(argv[0], "make") == 0) return Make(argv[1], argv[2]);
    fprintf(stderr, "usage: glentool gamefile dump [--fields] FILE\n"
                    "       glentool gamefile make LISTING FILE\n");
    return 2;
}
