// window.cpp -- the message queue, the pump and the basic window procedure.
#include "platform/host/window.h"

#include <deque>

#include "platform/host/host.h"
#include "platform/host/input.h"

int32_t gAppActive = 0;
int32_t gCursorShown = 1;
uint8_t gNetHost = 0;
uint8_t gNoNet = 0, gNoScene = 0;

namespace {

struct Message {
    int message;
    int param;
};

std::deque<Message> sQueue;
WinProc sProc = win_BasicWindowProc;
bool sQuitPosted = false;

}  // namespace

void win_SetWindowProc(WinProc proc) { sProc = proc ? proc : win_BasicWindowProc; }

void win_SendMessage(int message, int param) { sProc(message, param); }

void win_PostMessage(int message, int param) { sQueue.push_back({message, param}); }

void win_PostQuitMessage(int) { sQuitPosted = true; }

int win_PumpMessages() {
    host_CollectEvents();
    // A SIGTERM or SIGINT closes the window as its own close button does.
    if (hostSignal_TakeClose()) sQueue.push_back({WIN_CLOSE, 0});
    // A message may post others; they are taken in the same pump.
    while (!sQueue.empty()) {
        Message m = sQueue.front();
        sQueue.pop_front();
        // As the system does before the window hears of it: the foreground
        // devices stop delivering with the focus.
        if (m.message == WIN_KILLFOCUS) gInput.LoseForeground();
        sProc(m.message, m.param);
    }
    return sQuitPosted || hostSignal_Pending() ? 1 : 0;
}

void win_DefWindowProc(int message, int) {
    if (message == WIN_CLOSE) host_CloseWindow();
}

void win_BasicWindowProc(int message, int param) {
    switch (message) {
    case WIN_ACTIVATE:
        gAppActive = param && !host_IsMinimised() ? 1 : 0;
        if (gAppActive) gInput.Acquire();
        break;
    case WIN_KILLFOCUS:
    case WIN_MINIMISE: gAppActive = 0; break;
    case WIN_DESTROY:
        gAppActive = 0;
        win_PostQuitMessage(0);
        break;
    default: win_DefWindowProc(message, param); break;
    }
}

void win_Reset() {
    sQueue.clear();
    sQuitPosted = false;
    gAppActive = 0;
}

int host_QuitRequested() { return sQuitPosted || hostSignal_Pending() ? 1 : 0; }
void host_ClearQuit() { sQuitPosted = false; }
