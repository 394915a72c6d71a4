// cd_drive.cpp -- the drive opener and the disc identifier.
#include "platform/cdmusic/cd_drive.h"

namespace {

CdDriveOpener gOpener = nullptr;

}  // namespace

TCdDrive* cdDrive_Open(int drive) {
    return gOpener ? gOpener(drive) : cdDrive_OpenFolderDisc(drive);
}

void cdDrive_SetOpener(CdDriveOpener opener) { gOpener = opener; }

uint32_t cdDisc_Identifier(int trackCount, const uint32_t* lengthsMs) {
    // FNV-1a over the count and each length, little-endian bytes.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    };
    const int count = trackCount < 0 ? 0 : trackCount > kCdMaxTracks ? kCdMaxTracks : trackCount;
    mix(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) mix(lengthsMs[i]);
    return h % 2000000000u + 20u;
}
