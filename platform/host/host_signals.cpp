// host_signals.cpp -- SIGTERM and SIGINT as the window's close: the first
// asks the program to end through its own loop, as a closed window does; a
// second, or one that comes while a message box holds the program, ends the
// process at once.  A box may be drawn by a child process forked for it:
// such a child ends with the program, whatever ends the program.
#include <pthread.h>
#include <sys/prctl.h>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "platform/host/host.h"

namespace {

volatile sig_atomic_t sSignal = 0;
volatile sig_atomic_t sInBox = 0;
volatile sig_atomic_t sHeard = 0;
pid_t sBoxParent = 0;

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

// In a child forked while a box is shown (the box itself): it is ended when
// the thread that forked it ends, and at once should that have happened
// already, so that no box outlives its program.
void BoxChildEndsWithParent() {
    if (!sInBox) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != sBoxParent) _exit(0);
}

}  // namespace

void hostSignal_Install() {
    static bool sForkWatched = false;
    if (!sForkWatched) {
        pthread_atfork(nullptr, nullptr, BoxChildEndsWithParent);
        sForkWatched = true;
    }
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

void hostSignal_InBox(bool shown) {
    sBoxParent = getpid();
    sInBox = shown ? 1 : 0;
}
