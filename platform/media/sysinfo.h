// sysinfo.h -- a description of the machine: processor type, MMX, speed,
// memory and the free space of the data folder's disk, each -1 when it
// cannot be told, and a check of it against a minimum.
#pragma once

#include <cstdint>

struct SysInfo {
    int32_t speed = -1;     // MHz
    int32_t cpuType = -1;   // low 16 bits of the processor signature
    int32_t mmx = -1;       // 1 or 0
    int32_t memoryMB = -1;
    int32_t diskMB = -1;
};

// The drive letter names no disk here: the data folder's is measured.
SysInfo sysinfo_Measure(char drive);
int32_t sysinfo_FreeDiskMB(char drive);
// 0 when a known speed, type, memory or disk is below the requirement or a
// known MMX flag differs from it; else 1.
int sysinfo_MeetsRequirement(const SysInfo& measured, const SysInfo& required);
// The first "cpu MHz" line of a /proc/cpuinfo text, truncated; -1 without
// one (or with a value that is no positive number).
int32_t sysinfo_ParseCpuMhz(const char* text);
