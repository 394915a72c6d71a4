// A whole run of the program on the headless host.
#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "platform/host/keys.h"
#include "platform/program.h"
#include "testsupport/test_env.h"

namespace {

// program_Main starts its own host; the script has to be queued once the
// headless back end exists, so the run is driven through a small hook: the
// host is started here, scripted, and program_Main takes it over.
int RunWithScript(void (*script)()) {
    char name[] = "glenmorven";
    char* argv[] = {name, nullptr};
    host_Init(HOST_HEADLESS);
    script();
    return program_Main(1, argv, HOST_HEADLESS);
}

}  // namespace

TEST(Program, ScriptedWindowCloseEndsCleanly) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] { hostHeadless_At(5, {HEADLESS_CLOSE}); }), 0);
    EXPECT_FALSE(host_IsInitialised());
}

TEST(Program, EscapeWithBackspaceQuits) {
    TempDataDir dir;
    EXPECT_EQ(RunWithScript([] {
                  hostHeadless_At(3, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
                  hostHeadless_At(4, {HEADLESS_KEY_DOWN, KEY_BACK});
              }),
              0);
}
