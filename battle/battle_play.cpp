// battle_play.cpp -- the printers of "battle play" and the per-frame step
// that runs them.
#include "battle/battle_play.h"

#include "battle/battle_events_print.h"

#include <cstring>

namespace {

// Keeps a fixed table of named print functions and, as each frame ends, runs the ones picked from
// it. Names are registered first and selected afterwards, since a selection looks its name up at
// once and fails on an unknown one. Selection, output, frame count and hook belong to one run and
// are cleared together, while the table outlives a reset.
constexpr uint32_t kMostPrinters = 16;
constexpr size_t kNameSize = 32;

struct Entry {
    char name[kNameSize];
    BattlePlayPrinter printer;
};

Entry sPrinters[kMostPrinters];
uint32_t sPrinterCount = 0;
BattlePlayPrinter sSelected[kMostPrinters];
uint32_t sSelectedCount = 0;
FILE* sOut = nullptr;
uint32_t sFrames = 0;
BattlePlayFrameHook sHook = nullptr;

Entry* Find(const char* name) {
    for (uint32_t i = 0; i < sPrinterCount; ++i)
        if (strcmp(sPrinters[i].name, name) == 0) return &sPrinters[i];
    return nullptr;
}

}  // namespace

bool battlePlay_AddPrinter(const char* name, BattlePlayPrinter printer) {
    if (!name || !*name || strlen(name) >= kNameSize || !printer) return false;
    if (Entry* e = Find(name)) {
        // Changes only the table: a selection made earlier keeps running the old function, because
        // sSelected holds function pointers and not names.
        e->printer = printer;
        return true;
    }
    if (sPrinterCount == kMostPrinters) return false;
    Entry& e = sPrinters[sPrinterCount++];
    memcpy(e.name, name, strlen(name) + 1);
    e.printer = printer;
    return true;
}

BattlePlayPrinter battlePlay_FindPrinter(const char* name) {
    const Entry* e = name ? Find(name) : nullptr;
    return e ? e->printer : nullptr;
}

uint32_t battlePlay_PrinterCount() { return sPrinterCount; }

const char* battlePlay_PrinterName(uint32_t index) { return index < sPrinterCount ? sPrinters[index].name : nullptr; }

void battlePlay_RegisterPrinters() {
    battlePlay_AddPrinter("camera", battlePlay_PrintCamera);
    battleEvents_Register();
    battlePlay_RegisterSoldiers();
}

bool battlePlay_Select(const char* name) {
    BattlePlayPrinter printer = battlePlay_FindPrinter(name);
    if (!printer || sSelectedCount == kMostPrinters) return false;
    // A name selected twice takes two places and prints twice a frame.
    sSelected[sSelectedCount++] = printer;
    return true;
}

void battlePlay_ClearSelection() { sSelectedCount = 0; }

void battlePlay_SetOutput(FILE* out) { sOut = out; }

uint32_t battlePlay_FrameEnded() {
    // The count moves on before anything runs, so a printer or hook that asks
    // battlePlay_FrameCount during frame 0 gets 1.
    const uint32_t frame = sFrames++;
    if (sOut)
        for (uint32_t i = 0; i < sSelectedCount; ++i) sSelected[i](sOut, frame);
    // Runs with or without an output, after the frame's lines have been written.
    if (sHook) sHook(frame);
    return frame;
}

uint32_t battlePlay_FrameCount() { return sFrames; }

void battlePlay_SetFrameHook(BattlePlayFrameHook hook) { sHook = hook; }

void battlePlay_Reset() {
    sSelectedCount = 0;
    sOut = nullptr;
    sFrames = 0;
    sHook = nullptr;
}
