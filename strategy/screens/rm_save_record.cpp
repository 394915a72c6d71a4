// rm_save_record.cpp -- the slot file: its 158 bytes field by field, the
// check of every field, the running game's record, and the check of a slot
// before the game is left for it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/path.h"
#include "kernel/rle.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/clan_data.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {

// Index of the final "x" in the rm_SlotStem template: "savedata" takes 0 to 7, "games" 9 to 13 and
// "slot" 15 to 18. A change to the template has to move this with it.
constexpr int kDigitAt = 19;
constexpr uint16_t kPanelWidth = 407, kPanelHeight = 406;
// Width then height, indexed by secondCampaign; a slot must match its own campaign's row exactly.
constexpr uint16_t kMapSizes[2][2] = {{712, 843}, {839, 1003}};
// First and last clan of each campaign, both ends included.
constexpr int kCampaignClans[2][2] = {{1, 61}, {CAMPAIGN2_FIRST, CLAN_LAST}};
constexpr int kScreenLast = 13;

// Lays values down at a running position, low byte first whatever the host's byte order. It checks
// no bounds, so the buffer must hold everything written to it: 158 bytes for a slot file.
class Writer {
public:
    explicit Writer(uint8_t* out) : mOut(out) {}
    void Bytes(const void* p, int n) {
        std::memcpy(mOut + mAt, p, size_t(n));
        mAt += n;
    }
    void U8(uint8_t v) { mOut[mAt++] = v; }
    // Low byte first: 407 (0x0197) goes out as 97 01.
    void U16(uint16_t v) {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    // The float's bit pattern is copied unchanged, so a value reads back bit for bit; 1.0f is
    // stored as 00 00 80 3F.
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    int At() const { return mAt; }

private:
    uint8_t* mOut;
    int mAt = 0;
};

// The mirror of Writer, equally without bounds checks: rm_DecodeSlotRecord makes sure of the exact
// length before it builds one.
class Reader {
public:
    explicit Reader(const uint8_t* in) : mIn(in) {}
    void Bytes(void* p, int n) {
        std::memcpy(p, mIn + mAt, size_t(n));
        mAt += n;
    }
    uint8_t U8() { return mIn[mAt++]; }
    uint16_t U16() {
        // The low byte is taken in a statement of its own because each U8 moves the position; two
        // calls in one expression could run in either order.
        const uint16_t lo = U8();
        return uint16_t(lo | uint16_t(U8()) << 8);
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        const uint32_t u = U32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }

private:
    const uint8_t* mIn;
    int mAt = 0;
};

bool Flag(uint8_t v) { return v <= 1; }
bool Finite(float v) { return std::isfinite(v); }

// The first field out of range, or null.
const char* CheckRecord(const rm_SlotRecord& r) {
    // Code that later treats the description as a C string relies on a terminator somewhere in the
    // 80 bytes.
    if (!std::memchr(r.description, 0, sizeof r.description)) return "its description has no end";
    if (!Flag(r.secondCampaign)) return "its campaign flag is not 0 or 1";
    // Used below to index the size and clan tables, which is why the flag has to be proved 0 or 1
    // first.
    const int campaign = r.secondCampaign;
    // The finite test is needed besides the range: a NaN compares false with both limits and would
    // pass them.
    if (!Finite(r.clockSpeed) || r.clockSpeed < 0.0f || r.clockSpeed > kCalendarTopSpeed)
        return "its clock speed is outside 0 to 90";
    if (!Flag(r.pagesShowing) || !Flag(r.dayRun) || !Flag(r.pageHold) || !Flag(r.clanChosen) ||
        !Flag(r.randomResources))
        return "a flag is not 0 or 1";
    if (r.currentScreen > kScreenLast || r.pendingScreen > kScreenLast) return "a screen number is above 13";
    // Both sides must agree: 407 x 406 or 0 x 0 pass, 407 x 0 does not.
    if (!((r.mapPanelWidth == kPanelWidth && r.mapPanelHeight == kPanelHeight) ||
          (r.mapPanelWidth == 0 && r.mapPanelHeight == 0)))
        return "its map panel size is neither 407 x 406 nor 0";
    const uint16_t w = kMapSizes[campaign][0], h = kMapSizes[campaign][1];
    if (r.mapWidth != w || r.mapHeight != h || r.mapWidth2 != w || r.mapHeight2 != h)
        return "its map size is not its campaign's";
    if (!Finite(r.mapScale) || r.mapScale <= 0.0f) return "its map scale is not a positive number";
    // The load hands both values to clan_SetTurnCursors without testing them again, so this is
    // where they are held in range. The position stops short of CLAN_TURN_ENTRIES, while the
    // counter may equal CLAN_LAST.
    if (r.clanTurnPosition < 0 || r.clanTurnPosition >= CLAN_TURN_ENTRIES || r.clanTurnCounter < 0 ||
        r.clanTurnCounter > CLAN_LAST)
        return "its clan turn is out of range";
    if (r.locationCount == 0) return "it has no locations";
    if (!Finite(r.dayOfYear) || r.dayOfYear < 0.0f || r.dayOfYear >= 366.0f) return "its day of the year is out of range";
    // A full table is allowed, so the count may equal ROUTE_TABLE_SIZE. ImageDisagrees later
    // compares both counts with the tables the image brought back.
    if (r.activeRoutes < 0 || r.activeRoutes > ROUTE_TABLE_SIZE || r.secondRoutes < 0 ||
        r.secondRoutes > ROUTE_TABLE_SIZE)
        return "a route count is outside its table";
    for (float v : r.marketValues)
        if (!Finite(v)) return "a market value is not a number";
    // The day of the month counts from 0, so 30 is the 31st; the month likewise runs from 0 to 11.
    if (r.second > 59 || r.minute > 59 || r.hour > 23 || r.dayOfMonth > 30 || r.weekday > 6 || r.month > 11)
        return "its date is out of range";
    if (r.horizon < ECO_HORIZON_MIN || r.horizon > ECO_HORIZON_MAX) return "its forecast horizon is outside 5 to 365";
    // The load narrows this to int16_t, where 32768 would turn into a negative day count.
    if (r.graphDays > INT16_MAX) return "its graph day count is out of range";
    if (r.currentClan < kCampaignClans[campaign][0] || r.currentClan > kCampaignClans[campaign][1])
        return "its clan is not one of its campaign's";
    return nullptr;
}

// A caller that wants no reason may pass null or a size of 0; a reason too long for the buffer is
// cut and still terminated.
void SetWhy(char* why, size_t whySize, const char* text) {
    if (why && whySize) std::snprintf(why, whySize, "%s", text);
}

}  // namespace

// The order of these calls is the file format. The 80 description bytes and 78 bytes of fields
// make exactly 158, with none of the padding the struct has in memory. Any change here must be
// made in rm_DecodeSlotRecord too, and moves the offsets of all later fields.
void rm_EncodeSlotRecord(const rm_SlotRecord& r, uint8_t out[RM_SLOT_FILE_SIZE]) {
    Writer w(out);
    w.Bytes(r.description, RM_SLOT_DESCRIPTION_SIZE);
    w.U8(r.secondCampaign);
    w.F32(r.clockSpeed);
    w.U8(r.pagesShowing);
    w.U8(r.dayRun);
    w.U8(r.pageHold);
    w.U8(r.clanChosen);
    w.U8(r.currentScreen);
    w.U8(r.pendingScreen);
    w.U16(r.mapPanelWidth);
    w.U16(r.mapPanelHeight);
    w.U16(r.mapWidth);
    w.U16(r.mapHeight);
    w.U16(r.mapWidth2);
    w.U16(r.mapHeight2);
    w.F32(r.mapScale);
    w.I32(r.clanTurnPosition);
    w.I32(r.clanTurnCounter);
    w.U16(r.locationCount);
    w.F32(r.dayOfYear);
    w.I32(r.activeRoutes);
    w.I32(r.secondRoutes);
    w.U16(r.marketCounter);
    for (float v : r.marketValues) w.F32(v);
    w.U8(r.randomResources);
    w.U8(r.gameSecondsLow);
    w.U8(r.second);
    w.U8(r.minute);
    w.U8(r.hour);
    w.U8(r.dayOfMonth);
    w.U8(r.weekday);
    w.U8(r.month);
    w.U16(r.year);
    w.U16(r.horizon);
    w.U16(r.graphDays);
    w.U8(r.currentClan);
}

// Decodes into a local record and copies it out only once CheckRecord has passed it, so a refused
// file leaves the caller's record untouched. Both record and why may be null; on success why is
// set to null.
bool rm_DecodeSlotRecord(const uint8_t* bytes, size_t n, rm_SlotRecord* record, const char** why) {
    const char* reason = nullptr;
    rm_SlotRecord r{};
    // The length is settled before a Reader exists, since reading a short buffer would run past
    // its end.
    if (n != RM_SLOT_FILE_SIZE) {
        reason = n < RM_SLOT_FILE_SIZE ? "its slot file is cut short" : "its slot file is too long";
    } else {
        Reader in(bytes);
        in.Bytes(r.description, RM_SLOT_DESCRIPTION_SIZE);
        r.secondCampaign = in.U8();
        r.clockSpeed = in.F32();
        r.pagesShowing = in.U8();
        r.dayRun = in.U8();
        r.pageHold = in.U8();
        r.clanChosen = in.U8();
        r.currentScreen = in.U8();
        r.pendingScreen = in.U8();
        r.mapPanelWidth = in.U16();
        r.mapPanelHeight = in.U16();
        r.mapWidth = in.U16();
        r.mapHeight = in.U16();
        r.mapWidth2 = in.U16();
        r.mapHeight2 = in.U16();
        r.mapScale = in.F32();
        r.clanTurnPosition = in.I32();
        r.clanTurnCounter = in.I32();
        r.locationCount = in.U16();
        r.dayOfYear = in.F32();
        r.activeRoutes = in.I32();
        r.secondRoutes = in.I32();
        r.marketCounter = in.U16();
        for (float& v : r.marketValues) v = in.F32();
        r.randomResources = in.U8();
        r.gameSecondsLow = in.U8();
        r.second = in.U8();
        r.minute = in.U8();
        r.hour = in.U8();
        r.dayOfMonth = in.U8();
        r.weekday = in.U8();
        r.month = in.U8();
        r.year = in.U16();
        r.horizon = in.U16();
        r.graphDays = in.U16();
        r.currentClan = in.U8();
        reason = CheckRecord(r);
    }
    if (why) *why = reason;
    if (reason) return false;
    if (record) *record = r;
    return true;
}

// One 32-bit hash runs on over both pieces, wrapping on overflow as unsigned arithmetic does.
// Starting the slot file at byte 80 leaves out the description and the seal kept in its tail, so
// the seal does not depend on itself and a different description text gives the same value.
uint32_t rm_SlotSeal(const uint8_t* image, size_t imageBytes, const uint8_t slotFile[RM_SLOT_FILE_SIZE]) {
    uint32_t h = 2166136261u;
    auto add = [&h](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    };
    add(image, imageBytes);
    add(slotFile + RM_SLOT_DESCRIPTION_SIZE, RM_SLOT_FILE_SIZE - RM_SLOT_DESCRIPTION_SIZE);
    return h;
}

// Must come after the last change to the record's fields: the hash covers their encoded bytes, so
// a field altered afterwards would make the pair fail its check. The image given must be the exact
// compressed bytes that go to disk.
void rm_SealSlotRecord(rm_SlotRecord* record, const uint8_t* image, size_t imageBytes) {
    uint8_t bytes[RM_SLOT_FILE_SIZE];
    rm_EncodeSlotRecord(*record, bytes);
    const uint32_t seal = rm_SlotSeal(image, imageBytes, bytes);
    char* tail = record->description + RM_SLOT_TEXT_SIZE;
    std::memcpy(tail, RM_SLOT_SEAL_TAG, 4);
    // Low byte first, as rm_CheckSlotFiles and PairSeals put it together again: 0x12345678 is
    // stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) tail[4 + i] = char(uint8_t(seal >> (8 * i)));
}

void rm_GatherSlotRecord(rm_SlotRecord* record, const char* description) {
    rm_SlotRecord& r = *record;
    // Clearing the whole record also zeroes the description's unused bytes, which are written to
    // disk along with the text.
    r = {};
    // Bounded by the text size of 72, not the array's 80, so that the text and its terminator end
    // before the seal's bytes. A null description gives an empty one.
    std::snprintf(r.description, RM_SLOT_TEXT_SIZE, "%s", description ? description : "");
    r.secondCampaign = gScreenLink.campaign;
    r.clockSpeed = gCalendar.clockSpeed;
    r.pagesShowing = gPagesShowing;
    r.dayRun = gScreenLink.fastMode;
    r.pageHold = gPageHold;
    r.clanChosen = gRmState.clanChosen;
    r.currentScreen = gRmScreen.currentScreen;
    r.pendingScreen = gPendingScreen;
    r.mapPanelWidth = gRmState.mapPanelWidth;
    r.mapPanelHeight = gRmState.mapPanelHeight;
    // The low 16 bits of each, as the file holds them.
    r.mapWidth = uint16_t(gScreenLink.mapWidth);
    r.mapHeight = uint16_t(gScreenLink.mapHeight);
    r.mapWidth2 = uint16_t(gRmState.mapWidth2);
    r.mapHeight2 = uint16_t(gRmState.mapHeight2);
    r.mapScale = gRmState.mapScale;
    r.clanTurnPosition = clan_TurnCursor();
    r.clanTurnCounter = clan_MinorCursor();
    r.locationCount = uint16_t(gStrat.locationCount);
    r.dayOfYear = gCalendar.dayOfYear;
    // A table not yet made counts as empty here, but ImageDisagrees refuses a loaded game that
    // lacks either table.
    r.activeRoutes = gRoute.roads ? gRoute.roads->count : 0;
    r.secondRoutes = gRoute.openings ? gRoute.openings->count : 0;
    // The load makes no use of this value; it holds two bytes of the layout so that the fields
    // behind it keep their offsets.
    r.marketCounter = 0;
    r.marketValues[0] = gStrat.marketDrift;
    r.marketValues[1] = gStrat.marketPrices[0];
    r.marketValues[2] = gStrat.marketPrices[1];
    r.randomResources = 0;
    // Keeps the count modulo 256: 1000 is stored as 232. The load compares it with the low byte of
    // the whole count in the image.
    r.gameSecondsLow = uint8_t(gCalendar.gameSeconds);
    r.second = gCalendar.second;
    r.minute = gCalendar.minute;
    r.hour = gCalendar.hour;
    r.dayOfMonth = gCalendar.dayOfMonth;
    r.weekday = gCalendar.weekday;
    r.month = gCalendar.month;
    r.year = gCalendar.year;
    r.horizon = uint16_t(eco_ForecastHorizon());
    r.graphDays = uint16_t(gStrat.graphHorizon);
    r.currentClan = gStrat.currentClan;
}

// A slot outside 0 to 9 gives the stem of slot 0 rather than a stray character, so callers have to
// refuse such a number themselves.
void rm_SlotStem(int slot, char stem[RM_SLOT_DESCRIPTION_SIZE]) {
    std::snprintf(stem, RM_SLOT_DESCRIPTION_SIZE, "savedata\\games\\slotx");
    stem[kDigitAt] = char('0' + (slot < 0 || slot >= RM_SAVE_SLOTS ? 0 : slot));
}

bool rm_CheckSlot(int slot, char* why, size_t whySize, rm_SlotCheckDepth depth) {
    // Refused before the stem is made, because rm_SlotStem would turn a bad number into slot 0 and
    // the wrong files would be checked.
    if (slot < 0 || slot >= RM_SAVE_SLOTS) {
        SetWhy(why, whySize, "there is no such slot");
        return false;
    }
    char stem[RM_SLOT_DESCRIPTION_SIZE];
    rm_SlotStem(slot, stem);
    return rm_CheckSlotFiles(stem, why, whySize, nullptr, nullptr, depth);
}

namespace {

// A whole file, at most `limit` bytes; false when it is missing, unreadable
// or larger.  A folder under the file's name opens, but its length is the
// folder's and it reads nothing: it is a file that cannot be read.
bool ReadFile(const char* path, size_t limit, std::vector<uint8_t>* bytes, bool* tooBig) {
    *tooBig = false;
    // With an error code the file query reports failure instead of throwing, and a missing file
    // simply counts as not regular.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_ToHost(path), error)) return false;
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(path) || !file.Exists() || !file.Open(CFile::MODE_READ)) return false;
    const long length = file.Length();
    // The limit is applied before the buffer grows, so an oversized file costs no memory. The flag
    // is set only for a real length over the limit, not for a negative one.
    if (length < 0 || size_t(length) > limit) {
        *tooBig = length >= 0;
        file.Close();
        return false;
    }
    bytes->resize(size_t(length));
    // An empty file is a successful read of no bytes; the callers' own checks then find it too
    // short.
    const bool ok = length == 0 || file.Read(bytes->data(), int(length));
    file.Close();
    return ok;
}

// What is wrong with a compressed image's own form, or null when it is
// sound.  The form's header carries its whole length, so an image that
// lost its end is told from one damaged within.
const char* ImageFormFault(const std::vector<uint8_t>& image) {
    uint32_t declared = 0;
    // Below four bytes there is no length to put together, and the header size test that follows
    // deals with the file.
    if (image.size() >= 4)
        for (int i = 0; i < 4; ++i) declared |= uint32_t(image[size_t(i)]) << (8 * i);
    // Comes before the form check so that a file that lost its end is reported as cut short and
    // not as damaged.
    if (image.size() < kRleHeaderSize || declared > image.size()) return "its heap image is cut short";
    if (!rle_CheckForm(image.data(), uint32_t(image.size()))) return "its heap image is damaged";
    return nullptr;
}

// Whether the heap image's file is as long as its form says, from its size
// and its first bytes alone: an image cut short is told without reading it.
bool ImageLooksWhole(const char* path) {
    std::error_code error;
    const std::string host = path_ToHost(path);
    if (!std::filesystem::is_regular_file(host, error)) return false;
    const uintmax_t length = std::filesystem::file_size(host, error);
    // The error is looked at first, since file_size returns the largest possible value when it
    // fails.
    if (error || length < kRleHeaderSize || length > rle_WorstCaseSize(kRleMaxExpandedSize)) return false;
    CFile file;
    file.SetWarnOnly(1);
    uint8_t header[kRleHeaderSize];
    if (!file.Name(path) || !file.Open(CFile::MODE_READ)) return false;
    const bool read = file.Read(header, int(sizeof header)) != 0;
    file.Close();
    uint32_t expanded = 0;
    // The file's real length goes in with the header, to be set against what the header declares.
    // The header bytes are looked at only after a successful read, as the array is not
    // initialised.
    return read && rle_ReadHeader(header, uint32_t(length), &expanded);
}

}  // namespace

bool rm_CheckSlotFiles(const char* stem, char* why, size_t whySize, std::vector<uint8_t>* kept,
                       rm_SlotRecord* record, rm_SlotCheckDepth depth) {
    // The 16 spare bytes leave room for the longest suffix, ".hp.old": a stem of 79 characters
    // needs 87 with the terminator.
    char path[RM_SLOT_DESCRIPTION_SIZE + 16];
    std::vector<uint8_t> bytes;
    bool tooBig = false;
    std::snprintf(path, sizeof path, "%s.dta", stem);
    // The limit is the exact file size, so 159 bytes are refused here as too long, while a shorter
    // file passes and is refused by the decoder.
    if (!ReadFile(path, RM_SLOT_FILE_SIZE, &bytes, &tooBig)) {
        SetWhy(why, whySize, tooBig ? "its slot file is too long" : "its slot file cannot be read");
        return false;
    }
    const char* reason = nullptr;
    // The caller's record is filled at this point, before the image is looked at, so it means
    // something only when the whole function returns true.
    if (!rm_DecodeSlotRecord(bytes.data(), bytes.size(), record, &reason)) {
        SetWhy(why, whySize, reason);
        return false;
    }
    std::snprintf(path, sizeof path, "%s.hp", stem);
    // Listed, a slot whose image is as long as it says is taken as sound:
    // reading every slot's image whole would hold up the page.  One that
    // is not gets the whole check of its files, and its reason.
    if (depth == RM_CHECK_LISTED && ImageLooksWhole(path)) return true;
    // The slot file needs its own copy because the image is read into the same buffer next, while
    // the seal test still needs these bytes.
    const std::vector<uint8_t> slotFile = bytes;
    const uint8_t* tail = slotFile.data() + RM_SLOT_TEXT_SIZE;
    uint32_t seal = 0;
    for (int i = 0; i < 4; ++i) seal |= uint32_t(tail[4 + i]) << (8 * i);
    // The tag is compared first, so an unsealed slot file matches no image and no time goes into
    // hashing one.
    auto belongs = [&](const std::vector<uint8_t>& image) {
        return std::memcmp(tail, RM_SLOT_SEAL_TAG, 4) == 0 &&
               seal == rm_SlotSeal(image.data(), image.size(), slotFile.data());
    };
    std::snprintf(path, sizeof path, "%s.hp", stem);
    const bool read = ReadFile(path, size_t(rle_WorstCaseSize(kRleMaxExpandedSize)), &bytes, &tooBig);
    // The read result has to be tested first: after a failed read the buffer may still hold the
    // slot file.
    if (!read || !belongs(bytes)) {
        // A save stopped between putting its new image in place and its
        // new slot file: the slot file is still the old one, whose image
        // waits beside it.
        std::vector<uint8_t> old;
        // A separate flag, so that the reason given below still describes the ".hp" file and not
        // the older image.
        bool oldTooBig = false;
        std::snprintf(path, sizeof path, "%s.hp.old", stem);
        if (ReadFile(path, size_t(rle_WorstCaseSize(kRleMaxExpandedSize)), &old, &oldTooBig) && belongs(old)) {
            // From here on the older image stands in for the one beside the slot file and goes
            // through the same checks.
            bytes = std::move(old);
        } else if (!read) {
            SetWhy(why, whySize, tooBig ? "its heap image is too large" : "its heap image cannot be read");
            return false;
        } else {
            // Only two sound files can be of two saves; an image whose own
            // form is broken says so, cut short above all.
            const char* fault = ImageFormFault(bytes);
            SetWhy(why, whySize, fault ? fault : "its slot file and heap image do not belong together");
            return false;
        }
    }
    uint32_t size = 0;
    // A matching seal shows that the pair was saved together; whether this form can be expanded is
    // still to be made sure of. The size taken here is the expanded one.
    if (!rle_ReadHeader(bytes.data(), uint32_t(bytes.size()), &size)) {
        SetWhy(why, whySize, "its heap image is damaged");
        return false;
    }
    // The whole form is made sure of without expanding it, unless it is
    // kept for the load, which makes sure of it as it expands it; the image's
    // header is the one part expanded here.
    if (!kept && !rle_CheckForm(bytes.data(), uint32_t(bytes.size()))) {
        SetWhy(why, whySize, "its heap image is damaged");
        return false;
    }
    uint8_t header[kKernelImageHeaderSize];
    // An image that expands to less than a kernel header is read only as far as it goes, and the
    // true count is passed on for the header check to judge.
    const size_t headerBytes = size < sizeof header ? size : sizeof header;
    rle_Decoder image(bytes.data(), uint32_t(bytes.size()));
    if (!image.Get(header, headerBytes)) {
        SetWhy(why, whySize, "its heap image is damaged");
        return false;
    }
    const char* unfit = nullptr;
    if (!kernel_ImageHeaderFits(*gKernel, header, headerBytes, STATE_STRATEGIC, &unfit)) {
        SetWhy(why, whySize, unfit);
        return false;
    }
    if (depth == RM_CHECK_WHOLE) {
        // The whole image read through as the load reads it, and its room:
        // a load that would not fit is refused before the game is left.
        rle_Decoder whole(bytes.data(), uint32_t(bytes.size()));
        kernel_ImageMeasure measure;
        // An image that measures well but leaves compressed data over is refused too, as the load
        // would refuse it; no reason is set in that case, hence the fallback text.
        if (!kernel_MeasureImage(*gKernel, whole, STATE_STRATEGIC, &measure, &unfit) || !whole.AtEnd()) {
            SetWhy(why, whySize, unfit ? unfit : "its heap image is damaged");
            return false;
        }
        // Nothing is loaded yet, so the live variables say nothing about this save: what a
        // variable will hold is looked up in the values measured from the image. One that is not
        // registered counts as holding nothing, and testing the index first keeps a negative one
        // out of the array.
        auto holds = [&](const void* variable, uint64_t) {
            const int at = gKernel->RegisteredIndex(variable, STATE_STRATEGIC);
            return at >= 0 && measure.values[size_t(at)] != 0;
        };
        // The same test rm_LoadGame makes after reading the image, here with the measured live
        // bytes in place of the heap's top and the bottom the heap will have once emptied.
        const bool fits = rm_LoadFits(measure.liveBytes, rm_EmptiedHeapBottom(), holds);
        if (!fits) {
            SetWhy(why, whySize, "it needs more room than the heap has");
            return false;
        }
    }
    // Handed over last, so a refused slot leaves the caller's buffer as it was. After a stopped
    // save this is the ".hp.old" image, which is why the load expands these bytes and does not
    // read the file again.
    if (kept) *kept = std::move(bytes);
    return true;
}
