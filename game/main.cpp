// main.cpp -- the entry point of glenmorven.
#include "game/program.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "platform/host/host.h"

// Wraps one SDL-hosted run between handler set-up and kernel teardown.
int main(int argc, char** argv) {
    err_InstallFaultHandlers();
    hostSignal_Install();
    int status = program_Main(argc, argv, HOST_SDL);
    // Early error returns from program_Main get here before it has created a kernel.
    kernel_Destroy();
    return status;
}
