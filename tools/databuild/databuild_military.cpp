// databuild_military.cpp -- the leaders' portrait banks and the military
// screen's fit in the sprite pools.
#include "tools/databuild/databuild_military.h"

#include <cstdio>

#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "tools/databuild/databuild_spritebanks.h"
#include "tools/databuild/icon_art.h"

namespace {

// Makes three portrait banks for each leader and checks that the military screen's sprites fit the
// pools. databuild_Military adds the portraits to the archive first, then fetches the manifest's
// banks and hands them to the fit check. That check reads frame and pixel counts out of the bank
// bytes, but works out the portraits' share from the size table, which also sets the size they are
// drawn at.
constexpr const char* kSprites = "hollo\\data\\graphics\\sprites\\";
const char* const kScreenBanks[] = {"base\\basesprs.bin", "town\\townsprs.bin", "tmil\\tmilsprs.bin"};
constexpr const char* kEventFolder = "event\\";

struct PortraitSize {
    int bank, width, height;
};
constexpr PortraitSize kPortraits[] = {{0, 76, 81}, {3, 76, 81}, {5, 27, 27}};

// Little-endian: bytes 34 12 read as 0x1234. The range is not checked here, so callers compare
// sizes first.
uint32_t Get(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
    return v;
}

}  // namespace

std::string databuild_PortraitPath(int leader, int bank) {
    char path[96];
    snprintf(path, sizeof path, "%sleader%02d\\ld0%d.bin", kSprites, leader, bank);
    return path;
}

std::vector<GeneratedBank> databuild_LeaderPortraits(int leader) {
    std::vector<GeneratedBank> banks;
    for (const PortraitSize& p : kPortraits)
        banks.push_back({databuild_PortraitPath(leader, p.bank),
                         spriteBank_Write({iconArt_Face(leader, p.width, p.height)})});
    return banks;
}

// A bank is a 2-byte frame count, 12 bytes a frame, a 4-byte pixel total, then the pixels. With
// one frame the total sits at offset 14 and the pixels start at 18. The outputs are written only
// on success.
bool databuild_BankSize(const std::vector<uint8_t>& bytes, int64_t* frames, int64_t* pixelBytes) {
    if (bytes.size() < 6) return false;
    const uint32_t count = Get(bytes, 0, 2);
    const size_t totalAt = 2 + size_t(count) * 12;
    if (bytes.size() < totalAt + 4) return false;
    const uint32_t total = Get(bytes, totalAt, 4);
    // The check above keeps this subtraction from wrapping; adding a huge total instead could
    // overflow a 32-bit size_t. Bytes left over after the pixels are accepted.
    if (bytes.size() - (totalAt + 4) < total) return false;
    *frames = count;
    *pixelBytes = total;
    return true;
}

bool databuild_MilitaryFits(const std::vector<GeneratedBank>& manifestBanks, std::string* error) {
    int64_t frames = 0, bytes = 0;
    for (const char* name : kScreenBanks) {
        const std::string path = std::string(kSprites) + name;
        bool found = false;
        for (const GeneratedBank& b : manifestBanks) {
            if (b.path != path) continue;
            int64_t f = 0, p = 0;
            if (!databuild_BankSize(b.bytes, &f, &p)) {
                *error = path + " is not a sprite bank";
                return false;
            }
            frames += f;
            bytes += p;
            found = true;
        }
        if (!found) {
            *error = "the sprite bank manifest has no " + path;
            return false;
        }
    }
    // An event page may be open over the screen: the largest page bank.
    int64_t pageFrames = 0, pageBytes = 0;
    for (const GeneratedBank& b : manifestBanks) {
        // Searching from position 0 matches only at the start, so this keeps just the paths under
        // the event folder.
        if (b.path.rfind(std::string(kSprites) + kEventFolder, 0) != 0) continue;
        int64_t f = 0, p = 0;
        if (databuild_BankSize(b.bytes, &f, &p) && p > pageBytes) pageFrames = f, pageBytes = p;
    }
    frames += pageFrames;
    bytes += pageBytes;
    // Each leader adds 2 frames and 2 * (76 * 81 + 27 * 27) = 13,770 bytes, so all 60 take 120
    // frames and 826,200 bytes.
    for (int leader = 0; leader < kLeaderPortraitLeaders; ++leader)
        for (const PortraitSize& p : kPortraits) {
            if (p.bank == 0) continue;  // the screen loads ld03 and ld05
            frames += 1;
            bytes += 2 * int64_t(p.width) * p.height;
        }
    if (frames > kMaxFrames || bytes > int64_t(kPixelPoolBytes)) {
        *error = "the military screen with a page open and " + std::to_string(kLeaderPortraitLeaders) +
                 " portraits needs " + std::to_string(frames) + " frames of " + std::to_string(bytes) +
                 " pixel bytes; at most " + std::to_string(kMaxFrames) + " frames and " +
                 std::to_string(kPixelPoolBytes) + " bytes fit";
        return false;
    }
    return true;
}

bool databuild_Military(DataBuild& build, std::string* error) {
    for (int leader = 0; leader < kLeaderPortraitLeaders; ++leader)
        for (const GeneratedBank& b : databuild_LeaderPortraits(leader))
            build.AddToArchive(b.path.c_str(), std::string(b.bytes.begin(), b.bytes.end()));
    std::vector<GeneratedBank> banks;
    if (!databuild_ManifestBanks(build, &banks, error)) return false;
    // With no manifest banks there is nothing to measure, and the check would fail on the first
    // screen bank it looked for.
    return banks.empty() || databuild_MilitaryFits(banks, error);
}
