// host.cpp -- the one current back end and the calls that reach it.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/host/backend.h"
#include "platform/host/keys.h"

unsigned char keyState[256];

static THostBackend* gHost = nullptr;
static HostBackendKind gHostKind = HOST_HEADLESS;
static const char* gHostError = "";

bool host_Init(HostBackendKind kind) {
    host_Shutdown();
    THostBackend* backend = kind == HOST_SDL ? host_NewSdlBackend() : host_NewHeadlessBackend();
    if (!backend->Init()) {
        static char why[512];
        snprintf(why, sizeof why, "%s", backend->LastError());
        gHostError = why;
        delete backend;
        return false;
    }
    gHost = backend;
    gHostKind = kind;
    return true;
}

void host_Shutdown() {
    delete gHost;
    gHost = nullptr;
}

bool host_IsInitialised() { return gHost != nullptr; }
HostBackendKind host_Kind() { return gHostKind; }
const char* host_LastError() { return gHostError; }

bool host_OpenWindow(const char* title, int width, int height, bool fullscreen) {
    return gHost && gHost->OpenWindow(title, width, height, fullscreen);
}

void host_CloseWindow() {
    if (gHost) gHost->CloseWindow();
}

bool host_HasWindow() { return gHost && gHost->HasWindow(); }

int host_PumpEvents() {
    if (!gHost) return 0;
    gHost->Pump();
    return gHost->mQuit ? 1 : 0;
}

int host_QuitRequested() { return gHost && gHost->mQuit ? 1 : 0; }

void host_ClearQuit() {
    if (gHost) gHost->mQuit = false;
}

int host_AppActive() { return gHost && gHost->mActive ? 1 : 0; }

void host_ReadKeyboard(unsigned char state[256]) {
    if (!gHost) {
        for (int i = 0; i < 256; ++i) state[i] = 0;
        return;
    }
    gHost->Pump();
    gHost->KeyboardState(state);
}

void host_ReadMouse(HostMouse* mouse) {
    *mouse = HostMouse{};
    if (!gHost) return;
    gHost->Pump();
    gHost->MouseState(mouse);
}

uint32_t host_TickCount() { return gHost ? gHost->TickCount() : 0; }

void host_MessageBox(const char* caption, const char* text, HostBoxKind kind) {
    if (gHost) {
        gHost->MessageBox(caption, text, kind);
        return;
    }
    fprintf(stderr, "%s: %s\n", caption, text);
}

void host_Present16(const uint16_t* pixels, int pitch, int width, int height, bool is555) {
    if (gHost) gHost->Present16(pixels, pitch, width, height, is555);
}

void host_Exit(int status) {
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}
