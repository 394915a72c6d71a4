// battle_handover.cpp -- a battle started from a file or a command line
// rather than by the strategic game or the front end.
#include "battle/battle_handover.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "kernel/file.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"

namespace {

bool gHandedOver = false;


// The whole file, or false when it cannot be read.  A game file's offsets
// are 32-bit words, so anything longer is refused before it is read.
bool ReadWhole(const char* path, std::vector<uint8_t>* bytes, std::string* why) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        *why = std::string("\"") + path + "\" is not a file";
        return false;
    }
    FILE* f = fopen(path, "rb");
    if (!f) {
        *why = std::string("cannot open \"") + path + "\"";
        return false;
    }
    bool ok = fseek(f, 0, SEEK_END) == 0;
    const long length = ok ? ftell(f) : -1;
    ok = ok && length >= 0 && length <= long(INT32_MAX) && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(size_t(length));
        ok = length == 0 || fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
    fclose(f);
    if (!ok) *why = std::string("cannot read \"") + path + "\"";
    return ok;
}

bool WriteDummy(const std::vector<uint8_t>& bytes, std::string* why) {
    CFile out;
    out.SetWarnOnly(1);
    bool ok = out.Name("Dummy") && out.Open(CFile::MODE_WRITE);
    if (ok && !bytes.empty()) ok = out.Write(bytes.data(), int(bytes.size())) != 0;
    if (out.IsOpen() && !out.Close()) ok = false;
    if (!ok) *why = "cannot write the game file \"Dummy\" in the data folder";
    return ok;
}

}  // namespace

bool battle_HandOver(const char* file, std::string* why) {
    if (file) {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(file, &bytes, why)) return false;
        // The whole chain is walked here, so that a damaged file is named
        // as the user gave it, not as the copy the battle reads.
        std::string what;
        if (!gameFile_CheckBytes(bytes.data(), bytes.size(), &what)) {
            *why = std::string("\"") + file + "\" is not a battle game file (" + what + ")";
            return false;
        }
        if (!WriteDummy(bytes, why)) return false;
        // Left open, as the strategic game leaves the file it hands over:
        // that is how the battle start knows there is one.
        gameFile_OpenRead("Dummy");
    } else {
        gameFile_Close();
    }
    gHandedOver = true;
    gKernel->SetState(STATE_BATTLE);
    return true;
}

bool battle_HandedOver() { return gHandedOver; }

int battle_EndState(int returnState) {
    if (gHandedOver) return STATE_QUIT;
    return returnState == STATE_STRATEGIC ? STATE_STRATEGIC : STATE_FRONTEND_RESULTS;
}

void battle_ResetHandOver() { gHandedOver = false; }
