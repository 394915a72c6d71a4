// The machine's description: the requirement check and the processor speed
// read from a cpuinfo text.
#include <gtest/gtest.h>

#include "platform/media/sysinfo.h"

TEST(SysInfo, MeetsRequirementIgnoresWhatIsUnknown) {
    const SysInfo need = {200, 0x0500, 1, 32, 100};
    const struct {
        const char* what;
        SysInfo measured;
        int meets;
    } cases[] = {
        {"all above", {450, 0x0600, 1, 64, 500}, 1},
        {"all equal", {200, 0x0500, 1, 32, 100}, 1},
        {"slow", {199, 0x0600, 1, 64, 500}, 0},
        {"old processor", {450, 0x04FF, 1, 64, 500}, 0},
        {"no MMX", {450, 0x0600, 0, 64, 500}, 0},
        {"little memory", {450, 0x0600, 1, 31, 500}, 0},
        {"full disk", {450, 0x0600, 1, 64, 99}, 0},
        {"nothing known", {-1, -1, -1, -1, -1}, 1},
        {"slow, the rest unknown", {100, -1, -1, -1, -1}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(sysinfo_MeetsRequirement(c.measured, need), c.meets) << c.what;
    // MMX must match, not exceed: a machine with it fails a requirement
    // without it.
    EXPECT_EQ(sysinfo_MeetsRequirement({450, 0x0600, 1, 64, 500}, {200, 0x0500, 0, 32, 100}), 0);
}

TEST(SysInfo, TheSpeedIsTheFirstCpuMhzLine) {
    const char* cpuinfo =
        "processor\t: 0\nvendor_id\t: SomeVendor\nmodel name\t: A Processor\n"
        "cpu MHz\t\t: 2893.204\ncache size\t: 512 KB\n\nprocessor\t: 1\ncpu MHz\t\t: 1200.000\n";
    EXPECT_EQ(sysinfo_ParseCpuMhz(cpuinfo), 2893);
    EXPECT_EQ(sysinfo_ParseCpuMhz("processor : 0\nBogoMIPS : 48.00\n"), -1);  // none given
    EXPECT_EQ(sysinfo_ParseCpuMhz("cpu MHz : fast\n"), -1);
    EXPECT_EQ(sysinfo_ParseCpuMhz("cpu MHz\n: 100\n"), -1);  // the value is on another line
    EXPECT_EQ(sysinfo_ParseCpuMhz(""), -1);
}

TEST(SysInfo, ThisMachineIsMeasured) {
    const SysInfo s = sysinfo_Measure('c');
    EXPECT_GT(s.memoryMB, 0);
    EXPECT_GE(s.diskMB, 0);
    EXPECT_TRUE(s.mmx == 0 || s.mmx == 1);
    EXPECT_EQ(sysinfo_FreeDiskMB('d') >= 0, true);
}
