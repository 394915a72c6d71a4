// cmd_save.cpp -- "glentool save info FILE.dta": a save slot's file, each
// field with its offset and size, or why the game would refuse it.  The
// file is named by a host path of any spelling; the heap image beside it is
// not read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "strategy/screens/rm_save.h"
#include "tools/glentool/commands.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool save info FILE.dta\n");
    return 2;
}

// Prints one row under the four column heads that Info writes, tab between columns. Offset and
// size are printed as handed in; nothing here checks them against the record.
void Line(int offset, int size, const char* field, const std::string& value) {
    printf("%d\t%d\t%s\t%s\n", offset, size, field, value.c_str());
}
std::string Num(long long v) { return std::to_string(v); }
// Nine significant digits are enough to tell any two floats apart, so the text reads back as the
// same value: 0.1f prints as 0.100000001.
std::string Real(float v) {
    char text[48];
    snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

// Returns 1 for a file that cannot be read or that the decoder refuses, 0 after the listing.
// Standard output stays empty until decoding has succeeded, so a refused file never leaves half a
// table.
int Info(const char* path) {
    std::error_code error;
    // The error_code form reports trouble by returning false instead of throwing. A directory
    // stops here too, before the stream tries to open it.
    if (!std::filesystem::is_regular_file(path, error)) {
        fprintf(stderr, "glentool save: cannot read \"%s\"\n", path);
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    // One byte past the size is enough to tell a long file.
    std::vector<uint8_t> bytes(RM_SLOT_FILE_SIZE + 1);
    // A file of the right size ends this read one byte short and sets the stream's fail bit, so
    // the bit says nothing useful. The count from gcount is what matters, and the decoder gets
    // that true length.
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    rm_SlotRecord r{};
    const char* why = nullptr;
    if (!rm_DecodeSlotRecord(bytes.data(), bytes.size(), &r, &why)) {
        fprintf(stderr, "glentool save: \"%s\" is refused: %s\n", path, why);
        return 1;
    }
    printf("offset\tsize\tfield\tvalue\n");
    // strnlen stops at the array's end, so a description that fills it with no terminating null is
    // still read within bounds.
    Line(0, 80, "description", std::string(r.description, strnlen(r.description, RM_SLOT_TEXT_SIZE)));
    // Each offset is the one before plus its size: 80 + 1 = 81, then 81 + 4 = 85, up to 157 + 1 =
    // 158 at the end. They are literals describing the packed file, where floats may sit at odd
    // offsets, and not the layout of rm_SlotRecord. A changed size moves every offset after it.
    Line(80, 1, "second campaign", Num(r.secondCampaign));
    Line(81, 4, "clock speed", Real(r.clockSpeed));
    Line(85, 1, "pages showing", Num(r.pagesShowing));
    Line(86, 1, "day run", Num(r.dayRun));
    Line(87, 1, "page hold", Num(r.pageHold));
    Line(88, 1, "clan chosen", Num(r.clanChosen));
    Line(89, 1, "current screen", Num(r.currentScreen));
    Line(90, 1, "pending screen", Num(r.pendingScreen));
    Line(91, 2, "map panel width", Num(r.mapPanelWidth));
    Line(93, 2, "map panel height", Num(r.mapPanelHeight));
    Line(95, 2, "map width", Num(r.mapWidth));
    Line(97, 2, "map height", Num(r.mapHeight));
    Line(99, 2, "map width 2", Num(r.mapWidth2));
    Line(101, 2, "map height 2", Num(r.mapHeight2));
    Line(103, 4, "map scale", Real(r.mapScale));
    Line(107, 4, "clan turn position", Num(r.clanTurnPosition));
    Line(111, 4, "clan turn counter", Num(r.clanTurnCounter));
    Line(115, 2, "locations", Num(r.locationCount));
    Line(117, 4, "day of year", Real(r.dayOfYear));
    Line(121, 4, "active routes", Num(r.activeRoutes));
    Line(125, 4, "second routes", Num(r.secondRoutes));
    Line(129, 2, "market counter", Num(r.marketCounter));
    Line(131, 4, "market value 1", Real(r.marketValues[0]));
    Line(135, 4, "market value 2", Real(r.marketValues[1]));
    Line(139, 4, "market value 3", Real(r.marketValues[2]));
    Line(143, 1, "random resources", Num(r.randomResources));
    Line(144, 1, "game seconds low byte", Num(r.gameSecondsLow));
    Line(145, 1, "second", Num(r.second));
    Line(146, 1, "minute", Num(r.minute));
    Line(147, 1, "hour", Num(r.hour));
    Line(148, 1, "day of month", Num(r.dayOfMonth));
    Line(149, 1, "day of week", Num(r.weekday));
    Line(150, 1, "month", Num(r.month));
    Line(151, 2, "year", Num(r.year));
    Line(153, 2, "forecast horizon", Num(r.horizon));
    Line(155, 2, "graph days", Num(r.graphDays));
    Line(157, 1, "current clan", Num(r.currentClan));
    return 0;
}

}  // namespace

int glentool_Save(int argc, char** argv) {
    // argv[0] is the word after "save", not the program's name. Exactly one file is taken; a
    // second one gets the usage text and status 2.
    if (argc == 2 && strcmp(argv[0], "info") == 0) return Info(argv[1]);
    return Usage();
}
