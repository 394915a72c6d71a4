// sysinfo.cpp -- measuring the machine from what Linux and SDL tell.
#include "platform/media/sysinfo.h"

#include <SDL.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// Collects figures about the machine from separate sources and compares them with a minimum.
// sysinfo_Measure asks the processor, /proc/cpuinfo, SDL and the file system in turn, and a figure
// that cannot be had becomes -1. sysinfo_MeetsRequirement passes over a measured -1, so an unknown
// figure does not fail the machine.
int32_t CpuType() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) return static_cast<int32_t>(a & 0xFFFFu);
#endif
    return -1;
}

int32_t CpuMhz() {
    FILE* f = fopen("/proc/cpuinfo", "r");
    if (!f) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 20)) text.append(buffer, n);
    fclose(f);
    return sysinfo_ParseCpuMhz(text.c_str());
}

}  // namespace

int32_t sysinfo_ParseCpuMhz(const char* text) {
    for (const char* line = text; line && *line;) {
        const char* end = strchr(line, '\n');
        if (strncmp(line, "cpu MHz", 7) == 0) {
            const char* colon = strchr(line, ':');
            // A colon beyond the line's end belongs to a later line, so this one has no value.
            if (!colon || (end && colon > end)) return -1;
            char* after = nullptr;
            const double mhz = strtod(colon + 1, &after);
            // Written as a negation so that NaN, which fails both comparisons, is refused too; the
            // upper bound keeps the cast within range.
            if (after == colon + 1 || !(mhz >= 1.0 && mhz < 1e6)) return -1;
            return static_cast<int32_t>(mhz);
        }
        line = end ? end + 1 : nullptr;
    }
    return -1;
}

int32_t sysinfo_FreeDiskMB(char drive) {
    (void)drive;
    struct statvfs st;
    if (statvfs(".", &st) != 0) return -1;
    // Widened before multiplying: 2,621,440 blocks of 4096 bytes come to 10,240 MB.
    const unsigned long long mb = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize / (1024u * 1024u);
    return mb > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int32_t>(mb);
}

SysInfo sysinfo_Measure(char drive) {
    SysInfo s;
    s.cpuType = CpuType();
    s.mmx = SDL_HasMMX() ? 1 : 0;
    s.speed = CpuMhz();
    const int ram = SDL_GetSystemRAM();
    s.memoryMB = ram > 0 ? ram : -1;
    s.diskMB = sysinfo_FreeDiskMB(drive);
    return s;
}

int sysinfo_MeetsRequirement(const SysInfo& m, const SysInfo& r) {
    if (m.speed != -1 && m.speed < r.speed) return 0;
    if (m.cpuType != -1 && m.cpuType < r.cpuType) return 0;
    // The flag must match exactly, while the other figures need only reach the requirement.
    if (m.mmx != -1 && m.mmx != r.mmx) return 0;
    if (m.memoryMB != -1 && m.memoryMB < r.memoryMB) return 0;
    if (m.diskMB != -1 && m.diskMB < r.diskMB) return 0;
    return 1;
}
