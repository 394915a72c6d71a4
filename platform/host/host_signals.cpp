// host_signals.cpp -- SIGTERM and SIGINT as the window's close: the first
// asks the program to end through its own loop, as a closed window does; a
// second, or one that comes while a message box holds the program, ends the
// process at once.
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "platform/host/host.h"

namespace {

volatile sig_atomic_t sSignal = 0;
volatile sig_atomic_t sInBox = 0;
volatile sig_atomic_t sHeard = 0;

void Say(const char* text) {
    ssize_t ignored = write(2, text, strlen(text));
    (void)ignored;
}

void OnSignal(int signal) {
    if (sSignal != 0 || sInBox) {
        // Nothing of the loop will run again: end here.
        Say(sInBox ? "glenmorven: stopped while a message was shown\n" : "glenmorven: stopped\n");
        _exit(128 + signal);
    }
    sSignal = signal;
}

}  // namespace

void hostSignal_Install() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int hostSignal_Pending() { return sSignal; }

bool hostSignal_TakeClose() {
    if (sSignal == 0 || sHeard) return false;
    sHeard = 1;
    return true;
}

void hostSignal_Reset() {
    sSignal = 0;
    sHeard = 0;
    sInBox = 0;
}

void hostSignal_InBox(bool shown) { sInBox = shown ? 1 : 0; }
